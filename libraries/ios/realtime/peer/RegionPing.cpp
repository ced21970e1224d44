/*
 * Measures round trips to a server on a detached thread that owns its connection and its listener.
 * run() polls until the connect is reported, then sends the same request pingCount times, each
 * time waiting for the send and receive counters to catch up. The callbacks run inside poll() on
 * that same thread, so the counters need no lock. Only the results are shared with the peer, and
 * they are written under the process-wide mutex. A ping that fails is still recorded, as 800 ms.
 */
#include "libraries/ios/realtime/peer/RegionPing.h"

#include "libraries/ios/realtime/common/EGTime.h"
#include "libraries/ios/realtime/peer/EnetConnect.h"
#include "libraries/ios/realtime/peer/TConnect.h"
#include "libraries/ios/realtime/peer/WrappingTime.h"

#include <chrono>
#include <new>
#include <thread>

namespace Nexus::Realtime::Internal {

namespace {
// Wait between polls while the host name is being looked up (there is no socket to block on yet).
constexpr auto RESOLVE_POLL_INTERVAL = std::chrono::milliseconds(1);
constexpr int TCP_PROTOCOL = 1;

int elapsedSince(int start)
{
    return elapsed(Common::getTimeMs(), start);
}

// Polls until `done` holds, the connection failed or the ping's time is up; blocks on the socket.
template <class Done> void pollUntil(SocketConnect& connection, PingListener& listener, int start, Done done)
{
    while (!done() && !listener.failed && elapsedSince(start) < RegionPing::PING_TIMEOUT_MS) {
        connection.poll();
        // Checked again because the callbacks ran inside poll(); waiting now would add idle time
        // to a ping whose reply is already in.
        if (done() || listener.failed)
            return;
        // The wait shrinks with the time used: 300 ms after the start it is at most 500 ms.
        connection.waitForInput(RegionPing::PING_TIMEOUT_MS - elapsedSince(start));
    }
}
} // namespace

const std::array<Common::nByte, RegionPing::REQUEST_SIZE>& RegionPing::requestBytes()
{
    static const std::array<Common::nByte, REQUEST_SIZE> bytes
        = { 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x00 };
    return bytes;
}

std::mutex& RegionPing::resultsMutex()
{
    // Never destroyed: ping threads may still finish while the process exits.
    alignas(std::mutex) static unsigned char storage[sizeof(std::mutex)];
    // Placement new registers no destructor for exit, and a local static is initialised once even
    // when several threads arrive together.
    static std::mutex* mutex = new (storage) std::mutex();
    return *mutex;
}

std::shared_ptr<RealtimeConnect> RegionPing::createConnection(int connectionProtocol, RealtimeConnectListener& listener)
{
    if (connectionProtocol == TCP_PROTOCOL)
        return std::make_shared<TConnect>(listener);
    return std::make_shared<EnetConnect>(listener);
}

bool RegionPing::start(
    int connectionProtocol, const Common::JString& address, int pingCount, const std::shared_ptr<PingResults>& results)
{
    try {
        // Everything is captured by value, since the thread may outlive the caller's arguments.
        std::thread([connectionProtocol, address, pingCount, results] {
            run(connectionProtocol, address, pingCount, results);
        }).detach();
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void RegionPing::run(
    int connectionProtocol, const Common::JString& address, int pingCount, const std::shared_ptr<PingResults>& results)
{
    PingListener listener;
    // Declared after the listener and so destroyed before it, as the connection holds a plain
    // pointer to it.
    const std::shared_ptr<RealtimeConnect> shared = createConnection(connectionProtocol, listener);
    // Needed for waitForInput(), which RealtimeConnect does not have; both kinds made by
    // createConnection() must therefore be SocketConnects.
    auto& connection = static_cast<SocketConnect&>(*shared);
    if (connection.startConnection(address)) {
        while (listener.connects == 0) {
            connection.poll();
            if (listener.connects == 0) {
                if (connection.getState() == ConnectionState::RESOLVING)
                    std::this_thread::sleep_for(RESOLVE_POLL_INTERVAL);
                else
                    connection.waitForInput(1);
            }
        }
    } else
        listener.failed = true;
    const auto& request = requestBytes();
    // Runs even after a failed connect, so that the peer still gets pingCount entries.
    for (int i = 1; i <= pingCount; ++i) {
        const int start = Common::getTimeMs();
        int time = PING_TIMEOUT_MS;
        if (!listener.failed && connection.send(request.data(), REQUEST_SIZE) == 0) {
            pollUntil(connection, listener, start, [&] { return listener.sendsCompleted >= i; });
            pollUntil(connection, listener, start, [&] { return listener.received >= i; });
            time = listener.received >= i ? elapsedSince(start) : PING_TIMEOUT_MS;
        }
        // Held for the push_back only and released at the end of each pass, so earlier results can
        // be read while later pings run.
        std::lock_guard<std::mutex> lock(resultsMutex());
        results->results.push_back({ address, time });
    }
    connection.stopConnection();
}

} // namespace Nexus::Realtime::Internal
