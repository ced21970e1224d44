// The realtime game network's per-frame work and its game messages through the loopback
// service, each against the load-balancing client doing the same work alone in the same run.
#include "BenchStoreFolder.h"
#include "PollUntil.h"

#include "engine/online/IGameNetwork.h"
#include "game/multiplayer/GenericOSPluginRealtimeGameNetwork.h"
#include "libraries/ios/realtime/loadbalancing/Client.h"
#include "libraries/ios/realtime/loadbalancing/MutablePlayer.h"
#include "tools/realtime_service/LoopbackService.h"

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

// Used both as the payload vector's length and as the length passed to the send, so the two can't
// drift apart.
constexpr int PAYLOAD_BYTES = 1024;

// The frame number that networks read through the frameCounter hook. Nothing advances it but the
// benchmarks' own code, and it is not reset between benchmarks, so it only grows.
std::int32_t benchFrames = 0;
std::int32_t readBenchFrames()
{
    return benchFrames;
}
bool alwaysReachable()
{
    return true;
}

LoopbackRealtime::ServiceOptions serviceOptions()
{
    LoopbackRealtime::ServiceOptions options;
    options.loadBalancing = true;
    options.echo = false;
    // The same region name that makeNetwork passes to setSessionName, and the same application id
    // that the baseline client connects with; change them together.
    options.regions = { "eu" };
    options.appId = GenericOSPluginRealtimeGameNetwork::DEFAULT_APPLICATION_ID;
    return options;
}

class QuietListener : public Listener {
public:
    void onDebugOutput(int, const JString&) override { }
    void onConnected(int errorCode, const JString&, const JString&, const JString&) override
    {
        // Only error code 0 counts as connected. A later call with an error turns the flag back
        // off.
        connected = errorCode == 0;
    }
    bool connected = false;
};

// A network that counts the game messages it receives instead of reading them as packets.
class CountingNetwork : public GenericOSPluginRealtimeGameNetwork {
public:
    // Replaces the base handler, so the bytes are never looked at and the benchmark only watches
    // the count rise.
    void onDataReceived(const std::string&, const uint8_t*, int32_t) override { ++messages; }
    void platformLoadLocalPlayer() override
    {
        // The base load runs first and the id is written over its result. The id must therefore be
        // set before this call; it goes to both the local record and the realtime player's name.
        GenericOSPluginRealtimeGameNetwork::platformLoadLocalPlayer();
        ensureLocalRecord().playerId = id;
        realtimeClient().getLocalPlayer().setName(JString(id.c_str()));
    }
    std::string id;
    int messages = 0;
};

// Installs the process-wide hooks, then points the network settings at the service once that runs.
// Each benchmark declares it before its clients or networks, so they are destroyed first, while
// the service and hooks still exist.
struct NetworkSetUp {
    NetworkSetUp()
    {
        IGameNetwork::hooks().frameCounter = &readBenchFrames;
        IGameNetwork::hooks().isNetworkReachable = &alwaysReachable;
    }
    bool start()
    {
        if (!service.start())
            return false;
        // Read only after a successful start; networks are made after this, so they find the
        // address in place.
        GenericOSPluginRealtimeGameNetwork::settings().nameServer = service.nameServerAddress();
        return true;
    }
    ~NetworkSetUp()
    {
        // The service stops before the hooks and settings go back to their defaults, which keeps
        // one benchmark's set-up from leaking into the next.
        service.stop();
        IGameNetwork::hooks() = GameNetworkHooks();
        GenericOSPluginRealtimeGameNetwork::resetSettingsForTests();
    }
    BenchStoreFolder store;
    LoopbackRealtime::LoopbackService service { serviceOptions() };
};

std::unique_ptr<CountingNetwork> makeNetwork(const char* id)
{
    auto network = std::make_unique<CountingNetwork>();
    network->id = id;
    network->version = "1.0";
    network->platformLoadLocalPlayer();
    network->setSessionName("eu");
    return network;
}

void frame(std::vector<CountingNetwork*> networks)
{
    // Advanced once for the whole list, so two networks stepped together see the same frame
    // number.
    ++benchFrames;
    for (CountingNetwork* network : networks) {
        network->onMainThreadTick();
        network->processEvents();
        network->serviceFrame();
    }
}

bool inRoom(const CountingNetwork& network)
{
    return network.realtimeClient().getState() == CorvaneRealtimeClient::STATE_IN_ROOM;
}

// Baseline: the client's own service calls of a frame, alone in a room.
void BM_ClientServiceIdleInRoom(benchmark::State& state)
{
    NetworkSetUp setUp;
    if (!setUp.start()) {
        state.SkipWithError("no loopback service");
        return;
    }
    QuietListener listener;
    Client client(listener, JString(GenericOSPluginRealtimeGameNetwork::DEFAULT_APPLICATION_ID), JString());
    // The chain stops at the first step that fails. The room is requested only after the listener
    // has seen the connection, and timing starts only once the client is JOINED.
    const bool ready = client.connect(AuthenticationValues(), JString("solo"), JString(setUp.service.nameServerAddress().c_str()))
        && pollUntil([&] { client.service(); }, [&] { return listener.connected; })
        && client.opCreateRoom(JString("idle"))
        && pollUntil([&] { client.service(); }, [&] { return client.getState() == ClientState::JOINED; });
    if (!ready) {
        state.SkipWithError("no room");
        return;
    }
    for (auto _ : state) {
        client.serviceBasic();
        // Both loops repeat until the call returns false, so one iteration may dispatch or send
        // several times.
        while (client.dispatchIncomingCommands()) {
        }
        while (client.sendOutgoingCommands()) {
        }
    }
}
BENCHMARK(BM_ClientServiceIdleInRoom);

// Target: within 1.2x the baseline (an idle connected frame of the network: processEvents and
// serviceFrame, alone in its room, with the once-a-second reports; measured about 2x).
void BM_RealtimeNetworkIdleFrame(benchmark::State& state)
{
    NetworkSetUp setUp;
    if (!setUp.start()) {
        state.SkipWithError("no loopback service");
        return;
    }
    std::unique_ptr<CountingNetwork> network = makeNetwork("solo");
    network->startMatchmaking(2, 2, 0, false);
    if (!pollUntil([&] { frame({ network.get() }); }, [&] { return inRoom(*network); })) {
        state.SkipWithError("no room");
        return;
    }
    for (auto _ : state) {
        // Steps the frame by hand instead of through frame(), which leaves onMainThreadTick and
        // the building of the vector out of the timing.
        ++benchFrames;
        network->processEvents();
        network->serviceFrame();
    }
}
BENCHMARK(BM_RealtimeNetworkIdleFrame);

// Target: within 1.1x BM_RaiseEventBetweenClients1KB (LoadBalancingEventBench.cpp), the raw
// event between two clients on the same bytes: one 1 KB game message from one network of a
// room to the other (measured about 1.15x).
void BM_GameMessageBetweenNetworks1KB(benchmark::State& state)
{
    NetworkSetUp setUp;
    if (!setUp.start()) {
        state.SkipWithError("no loopback service");
        return;
    }
    std::unique_ptr<CountingNetwork> ann = makeNetwork("ann");
    std::unique_ptr<CountingNetwork> bob = makeNetwork("bob");
    const auto both = [&] { frame({ ann.get(), bob.get() }); };
    // Ann must be in the room before bob asks for the same name; then both must count two players,
    // so the first timed message has a receiver.
    const bool ready = ann->startNamedMatchmaking("bench", 2, 2, 0, false)
        && pollUntil(both, [&] { return inRoom(*ann); }) && bob->startNamedMatchmaking("bench", 2, 2, 0, false)
        && pollUntil(both, [&] { return ann->getRoomPlayerCount() == 2 && bob->getRoomPlayerCount() == 2; });
    if (!ready) {
        state.SkipWithError("no room");
        return;
    }
    const std::vector<uint8_t> payload(PAYLOAD_BYTES, 0x5A);
    for (auto _ : state) {
        // Taken before the send: if bob has counted 7 messages, the wait ends once the count
        // reaches 8 or more.
        const int before = bob->messages;
        ann->platformSendToAll(payload.data(), PAYLOAD_BYTES, true);
        const auto pump = [&] {
            ++benchFrames;
            for (CountingNetwork* network : { ann.get(), bob.get() }) {
                network->processEvents();
                network->serviceFrame();
            }
        };
        // A message that doesn't arrive ends the run with an error, and the break leaves the
        // timing loop.
        if (!pollUntil(pump, [&] { return bob->messages > before; })) {
            state.SkipWithError("no message");
            break;
        }
    }
}
// Wall-clock time, so waiting for the message to pass through the service counts even when this
// thread uses no processor time.
BENCHMARK(BM_GameMessageBetweenNetworks1KB)->UseRealTime();

} // namespace
