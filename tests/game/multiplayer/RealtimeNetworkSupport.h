// The fixture of the realtime game network's tests: networks that record what reaches the
// game, an event log, and a loopback realtime service run in process.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/online/IGameNetwork.h"
#include "engine/resources/DataManager.h"
#include "engine/resources/FileSystem.h"
#include "game/multiplayer/GenericOSPluginRealtimeGameNetwork.h"
#include "libraries/ios/realtime/loadbalancing/MutablePlayer.h"
#include "tests/engine/resources/TempFolder.h"
#include "tools/realtime_service/LoopbackService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace RealtimeTest {

// A generous guard against a flow that never finishes; the flows take well under a second.
constexpr int FLOW_LIMIT_MS = 20000;

// A static inside an inline function is one object for the whole program, so every source file
// that includes this header shares the counter. It is returned by reference so that the fixture
// can zero it and advance it.
inline std::int32_t& frameCount()
{
    static std::int32_t frames = 0;
    return frames;
}

// Has the plain function form the frameCounter hook takes, and reads the counter afresh at each
// call, so networks see every frame the fixture counts.
inline std::int32_t readFrameCount()
{
    return frameCount();
}

// Stands in for the reachability hook, so the tests do not depend on the machine's own connection.
inline bool reachable()
{
    return true;
}

// Records the events a network dispatches, with their reasons.
class EventLog : public Object {
public:
    void onEvent(Event* event)
    {
        // Every event adds a type, but only a DataEvent carrying KEY_REASON adds a reason. The two
        // lists can differ in length, so an index in one does not point to the same event in the
        // other.
        types.push_back(event->type);
        if (auto* data = dynamic_cast<DataEvent*>(event)) {
            const auto reason = data->ints.find(IGameNetwork::KEY_REASON);
            if (reason != data->ints.end())
                reasons.push_back(reason->second);
        }
    }
    int count(int32_t type) const
    {
        int n = 0;
        for (int32_t t : types)
            n += t == type ? 1 : 0;
        return n;
    }
    std::vector<int32_t> types;
    std::vector<int32_t> reasons;
};

// A realtime network that records the game data handed to the interface.
class RecordingNetwork : public GenericOSPluginRealtimeGameNetwork {
public:
    using IGameNetwork::ensureLocalRecord;
    using IGameNetwork::localPlayerRecord;
    using IGameNetwork::matchPlayers;

    // Listens to the whole range of event types from the first constant to the last, both
    // included. A type numbered outside that range would not reach the log.
    RecordingNetwork()
    {
        for (int32_t type = IGameNetwork::AUTHENTICATION_FINISHED; type <= IGameNetwork::CONNECTED; ++type)
            addEventListener(type, Functor(&log, &EventLog::onEvent));
    }
    // The listeners point at the log member, which is destroyed before the base class's destructor
    // runs, so they have to be removed here, over the same range as in the constructor.
    ~RecordingNetwork() override
    {
        for (int32_t type = IGameNetwork::AUTHENTICATION_FINISHED; type <= IGameNetwork::CONNECTED; ++type)
            removeEventListener(type, Functor(&log, &EventLog::onEvent));
    }
    void onDataReceived(const std::string& senderId, const uint8_t* bytes, int32_t size) override
    {
        // The bytes are copied, so a test can examine them after the caller's buffer is gone.
        received.emplace_back(senderId, std::vector<uint8_t>(bytes, bytes + size));
        if (forward)
            GenericOSPluginRealtimeGameNetwork::onDataReceived(senderId, bytes, size);
    }
    void disconnect(int32_t reason) override
    {
        // Recorded before the base class acts, so the list shows each request and its reason,
        // whatever the base class then does with it.
        disconnects.push_back(reason);
        GenericOSPluginRealtimeGameNetwork::disconnect(reason);
    }
    void setSessionName(const std::string& name) override
    {
        sessionNames.push_back(name);
        GenericOSPluginRealtimeGameNetwork::setSessionName(name);
    }
    // A guest with a chosen id, kept whenever the identity is loaded again (two guests of one
    // process loaded in the same millisecond would share an id).
    void loadAs(const std::string& id)
    {
        // Must be set before the load, because the override below reads it.
        fixedId = id;
        platformLoadLocalPlayer();
    }
    void platformLoadLocalPlayer() override
    {
        // The base class picks its own identity first, and the fixed id then replaces it in both
        // the player record and the realtime client's local player, which have to agree. With no
        // fixed id the base's choice stands.
        GenericOSPluginRealtimeGameNetwork::platformLoadLocalPlayer();
        if (fixedId.empty())
            return;
        ensureLocalRecord().playerId = fixedId;
        realtimeClient().getLocalPlayer().setName(Nexus::Common::JString(fixedId.c_str()));
    }
    GamePlayerRecord* remote(const std::string& id)
    {
        // Uses find because indexing the map would add an empty record for an unknown id. The
        // pointer returned is null for such an id, and otherwise belongs to the map.
        const auto found = matchPlayers.find(id);
        return found != matchPlayers.end() ? found->second.get() : nullptr;
    }

    EventLog log;
    std::string fixedId;
    std::vector<std::string> sessionNames;
    std::vector<int32_t> disconnects;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> received;
    bool forward = true;
};

// The realtime service in process with the four probed regions, admitting the network's
// application identifier; the data folder is a temporary one.
class RealtimeNetworkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears process-wide state that an earlier test may have left, before the documents path
        // is pointed at this test's own folder.
        Log::resetForTests();
        Log::setLogToFile(false);
        resetFileSystemForTests();
        DataManager::resetForTests();
        setDocumentsPath(documents.path());
        GenericOSPluginRealtimeGameNetwork::resetSettingsForTests();
        IGameNetwork::hooks().frameCounter = &readFrameCount;
        IGameNetwork::hooks().isNetworkReachable = &reachable;
        frameCount() = 0;
    }
    void TearDown() override
    {
        // The networks are destroyed while the service and the hooks are still in place; only then
        // is the service stopped and the shared state reset.
        networks.clear();
        if (service)
            service->stop();
        IGameNetwork::hooks() = GameNetworkHooks();
        GenericOSPluginRealtimeGameNetwork::resetSettingsForTests();
        DataManager::resetForTests();
        resetFileSystemForTests();
    }
    void startService(LoopbackRealtime::ServiceOptions options = serviceOptions())
    {
        service = std::make_unique<LoopbackRealtime::LoopbackService>(options);
        // A failed ASSERT returns from this method only, leaving the name server unset while the
        // calling test goes on. The setting has to be made before a network connects, and after
        // SetUp, which resets it.
        ASSERT_TRUE(service->start());
        GenericOSPluginRealtimeGameNetwork::settings().nameServer = service->nameServerAddress();
    }
    static LoopbackRealtime::ServiceOptions serviceOptions()
    {
        LoopbackRealtime::ServiceOptions options;
        options.loadBalancing = true;
        options.echo = false;
        options.regions = { "us", "usw", "eu", "asia" };
        options.appId = GenericOSPluginRealtimeGameNetwork::DEFAULT_APPLICATION_ID;
        return options;
    }
    RecordingNetwork& addNetwork(const std::string& id, const std::string& region = "eu")
    {
        // The vector holds pointers, so the returned reference stays valid when later networks
        // make the vector grow.
        networks.push_back(std::make_unique<RecordingNetwork>());
        RecordingNetwork& network = *networks.back();
        network.version = "7.1";
        network.loadAs(id);
        // The region is passed as the session name.
        network.setSessionName(region);
        return network;
    }
    // One frame of every network: the main-thread tick, the pump and the service step.
    void frame()
    {
        // Counted once, ahead of the loop, so all networks see the same number within a frame.
        ++frameCount();
        for (auto& network : networks) {
            network->onMainThreadTick();
            network->processEvents();
            network->serviceFrame();
        }
        // Gives other threads a turn, as runUntil otherwise loops without a pause.
        std::this_thread::yield();
    }
    bool runUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(FLOW_LIMIT_MS);
        // The condition is tested before the first frame, so one that already holds runs none. The
        // deadline is looked at between frames and cannot interrupt a frame that blocks.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            frame();
        }
        return true;
    }
    static std::string describe(const RecordingNetwork& network)
    {
        std::string text = "state " + std::to_string(network.realtimeClient().getState()) + " room players "
            + std::to_string(network.getRoomPlayerCount()) + " records";
        for (const auto& [id, record] : network.matchPlayers)
            text += " " + id + "#" + std::to_string(record->numericId);
        text += " events";
        // Shows the last 40 events at most: of 100, those from index 60 on. Taking the minimum
        // first keeps the unsigned subtraction below from wrapping when there are fewer.
        const std::size_t shown = std::min<std::size_t>(network.log.types.size(), 40);
        for (std::size_t i = network.log.types.size() - shown; i < network.log.types.size(); ++i)
            text += " " + std::to_string(network.log.types[i]);
        text += " disconnects";
        for (int32_t reason : network.disconnects)
            text += " " + std::to_string(reason);
        return text + "\n";
    }
    std::string describeAll() const
    {
        std::string text;
        for (const auto& network : networks)
            text += describe(*network);
        return text;
    }
    static bool inRoom(const RecordingNetwork& network)
    {
        return network.realtimeClient().getState() == CorvaneRealtimeClient::STATE_IN_ROOM;
    }

    // Members are destroyed in reverse order, so the folder outlives the service and the networks.
    TempFolder documents;
    std::unique_ptr<LoopbackRealtime::LoopbackService> service;
    std::vector<std::unique_ptr<RecordingNetwork>> networks;
};

} // namespace RealtimeTest
