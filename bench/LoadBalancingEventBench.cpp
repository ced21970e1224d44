// 1 KB events raised between two clients in a room of the loopback service, against the realtime peer's reliable
// round trip of the same bytes through the service's echo, in the same run.
#include "libraries/ios/realtime/common/ValueObject.h"
#include "libraries/ios/realtime/loadbalancing/Client.h"
#include "tools/realtime_service/LoopbackService.h"

#include "PollUntil.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace Nexus::LoadBalancing;
using Nexus::Common::JString;
using Nexus::Common::nByte;

constexpr int PAYLOAD_BYTES = 1024;

class CountingListener : public Nexus::Realtime::RealtimeListener {
public:
    void onDebugOutput(int, const JString&) override { }
    void onOperationResponse(const Nexus::Realtime::OperationResponse&) override { ++responses; }
    // Latches: once status 1024 has arrived, a later status of another value leaves the flag true.
    void onStatusChanged(int status) override { connected = connected || status == 1024; }
    void onEvent(const Nexus::Realtime::EventData&) override { }
    int responses = 0;
    bool connected = false;
};

// Counts what the room benchmark waits for; nothing is formatted or kept, so the clients'
// own work is what is measured.
class EventCountingListener : public Listener {
public:
    void onDebugOutput(int, const JString&) override { }
    void onConnected(int errorCode, const JString&, const JString&, const JString&) override
    {
        // Follows the latest call instead of latching: 0 sets the flag, any other code clears it.
        connected = errorCode == 0;
    }
    // Counts custom events of any sender and code, so the loop below keeps one event under way at
    // a time.
    void onCustomEvent(int, nByte, const Nexus::Common::Object&) override { ++events; }
    bool connected = false;
    int events = 0;
};

// Baseline: one reliable operation of 1 KB and its echoed answer.
void BM_PeerEchoRoundTrip1KB(benchmark::State& state)
{
    LoopbackRealtime::ServiceOptions options;
    LoopbackRealtime::LoopbackService service(options);
    if (!service.start()) {
        state.SkipWithError("no loopback service");
        return;
    }
    CountingListener listener;
    Nexus::Realtime::RealtimePeer peer(listener);
    // If connect() refuses, the poll is not entered. Otherwise the setup goes on only after the
    // listener has seen status 1024.
    if (!peer.connect(JString(service.nameServerAddress().c_str()), JString(L"krellmarkloopback"))
        || !pollUntil([&] { peer.service(); }, [&] { return listener.connected; })) {
        state.SkipWithError("no connection");
        return;
    }
    const std::vector<nByte> payload(PAYLOAD_BYTES, 0x5A);
    // The request is built once outside the loop, which keeps filling the parameters out of the
    // timing.
    Nexus::Realtime::OperationParameters parameters;
    parameters.put(ParameterCode::DATA, Nexus::Common::ValueObject<nByte>(payload.data(), PAYLOAD_BYTES));
    const Nexus::Realtime::OperationRequest request(7, parameters);
    for (auto _ : state) {
        // Read before the send, so an answer cannot slip in uncounted: with 41 responses so far,
        // the poll ends when the count passes 41.
        const int before = listener.responses;
        if (!peer.opCustom(request, true)) {
            // SkipWithError only marks the run as failed. The break leaves the loop, and
            // disconnect() and stop() still run.
            state.SkipWithError("not queued");
            break;
        }
        if (!pollUntil([&] { peer.service(); }, [&] { return listener.responses > before; })) {
            state.SkipWithError("no answer");
            break;
        }
    }
    peer.disconnect();
    service.stop();
}
// Wall-clock time is used because a round trip includes waiting, which the CPU time of this thread
// can leave out.
BENCHMARK(BM_PeerEchoRoundTrip1KB)->UseRealTime();

// Target: at most 1.5x the baseline (one 1 KB event from one client of a room to the other; measured about 1.1x).
void BM_RaiseEventBetweenClients1KB(benchmark::State& state)
{
    LoopbackRealtime::ServiceOptions options;
    options.loadBalancing = true;
    options.echo = false;
    options.regions = { "us" };
    LoopbackRealtime::LoopbackService service(options);
    if (!service.start()) {
        state.SkipWithError("no loopback service");
        return;
    }
    const JString address(service.nameServerAddress().c_str());
    // Declared after the service and before the clients: locals are destroyed in reverse, so on an
    // early return the clients go first, while their listeners and the service still exist.
    EventCountingListener listeners[2];
    std::unique_ptr<Client> clients[2];
    for (int i = 0; i < 2; ++i) {
        clients[i] = std::make_unique<Client>(listeners[i], JString(L"krellmark-loopback"), JString(L"1.0"));
        clients[i]->connect(AuthenticationValues(), JString(L"p"), address);
    }
    // Both clients are driven from this one thread, so each poll has to service the sender and the
    // receiver in turn.
    auto step = [&] {
        clients[0]->service();
        clients[1]->service();
    };
    // The order matters: client 0 must be in the room before client 1 joins it by name. The first
    // step that fails skips the rest and leaves ready false.
    const bool ready = pollUntil(step, [&] { return listeners[0].connected && listeners[1].connected; })
        && clients[0]->opCreateRoom(JString(L"bench"))
        && pollUntil(step, [&] { return clients[0]->getState() == ClientState::JOINED; })
        && clients[1]->opJoinRoom(JString(L"bench"))
        && pollUntil(step, [&] { return clients[1]->getState() == ClientState::JOINED; });
    if (!ready) {
        state.SkipWithError("no room");
        return;
    }
    const std::vector<nByte> payload(PAYLOAD_BYTES, 0x5A);
    for (auto _ : state) {
        const int before = listeners[1].events;
        clients[0]->opRaiseEvent(true, payload.data(), PAYLOAD_BYTES, 1);
        if (!pollUntil(step, [&] { return listeners[1].events > before; })) {
            state.SkipWithError("no event");
            break;
        }
    }
    // The clients are destroyed while the service is still running, and only then is it stopped.
    for (auto& client : clients)
        client.reset();
    service.stop();
}
BENCHMARK(BM_RaiseEventBetweenClients1KB)->UseRealTime();

} // namespace
