// RegionPing: region pings on detached threads, each with its own connection and PingListener, and the results they
// hand back.
#pragma once

#include "libraries/ios/realtime/common/JString.h"
#include "libraries/ios/realtime/peer/RealtimeConnect.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace Nexus::Realtime::Internal {

// Counts what a ping connection reports.
class PingListener : public RealtimeConnectListener {
public:
    void onConnect(int error) override
    {
        ++connects;
        failed = failed || error != 0;
    }
    void onReceiveData(const Common::nByte*, int, int error) override
    {
        if (error == 0)
            ++received;
        else
            failed = true;
    }
    void onSendCompleted(int error) override
    {
        ++sendsCompleted;
        failed = failed || error != 0;
    }

    int connects = 0;
    int received = 0;
    int sendsCompleted = 0;
    bool failed = false;
};

// The results of a peer's pings, shared by the peer and its ping threads, so that a destroyed
// peer is never touched by a thread; the mutex guarding them is process-wide and never destroyed,
// so it outlives the last thread.
struct PingResults {
    struct Result {
        Common::JString address;
        int pingMs;
    };
    std::vector<Result> results;
};

class RegionPing {
public:
    // A ping without reply counts this many milliseconds.
    static constexpr int PING_TIMEOUT_MS = 800;
    static constexpr int REQUEST_SIZE = 13;

    // Twelve 0x7D and one 0x00, the same for both transports.
    static const std::array<Common::nByte, REQUEST_SIZE>& requestBytes();
    // The process-wide mutex of every peer's results.
    static std::mutex& resultsMutex();
    // Starts a detached thread pinging `address` pingCount times over a connection of the given
    // protocol (0 UDP, 1 TCP); false when the thread could not start.
    static bool start(int connectionProtocol, const Common::JString& address, int pingCount,
        const std::shared_ptr<PingResults>& results);
    // The thread's work (also callable directly).
    static void run(int connectionProtocol, const Common::JString& address, int pingCount,
        const std::shared_ptr<PingResults>& results);
    // A new connection of a protocol's kind for a listener.
    static std::shared_ptr<RealtimeConnect> createConnection(int connectionProtocol, RealtimeConnectListener& listener);
};

} // namespace Nexus::Realtime::Internal
