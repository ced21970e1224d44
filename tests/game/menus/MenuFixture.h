// The fixture of the menu tests: the UI toolkit's registries, a temporary data folder, a
// recording game network, a recording game flow and the game state, all reset around a test.
#pragma once

#include "engine/core/RandomGenerator.h"
#include "engine/online/IGameNetwork.h"
#include "engine/online/IStore.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/resources/DataManager.h"
#include "engine/resources/FileSystem.h"
#include "engine/ui/Window.h"
#include "game/data/Profile.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameState.h"
#include "game/flow/MatchPlayerSetup.h"
#include "game/menus/MainMenu.h"
#include "game/menus/SaveGameWindow.h"
#include "tests/engine/online/InstalledGameNetwork.h"
#include "tests/engine/resources/TempFolder.h"
#include "tests/engine/ui/UIFixture.h"

#include <string>
#include <vector>

// A network that reports what the menus ask of it; `live` reports a running match. Its local
// sessions keep the interface's peer tables; what the window asks of the platform for them, and
// its leaves, are listed in `sessionCalls`.
class RecordingMenuNetwork : public IGameNetwork {
public:
    bool isMatchActive() const override { return live; }
    // Kept twice: as a bare number for tests that look at reasons alone, and as text among the
    // session calls, where its place in the order matters.
    void disconnect(int32_t reason) override
    {
        disconnects.push_back(reason);
        sessionCalls.push_back("leave " + std::to_string(reason));
    }
    bool startMatchmaking(int32_t minimum, int32_t maximum, int32_t group, bool hostDecidesStart) override
    {
        // Noted even when the request is then refused. The four arguments become one row of
        // numbers, with the flag as 1 or 0: two players in group 0 with the host deciding give {
        // 2, 2, 0, 1 }.
        matchmaking.push_back({ minimum, maximum, group, hostDecidesStart ? 1 : 0 });
        // A request the transport takes over on its next tick.
        matchmakingRequested = matchmakingStarts;
        return matchmakingStarts;
    }
    bool isInLocalSession() const override { return localSession; }
    std::string platformCreateServerSession(const std::string& name, const std::string& session) override
    {
        // Once set by either kind of session, this stays true until a test clears it; disconnect
        // leaves it alone.
        localSession = true;
        sessionCalls.push_back("server " + name + " " + session);
        return {};
    }
    std::string platformCreateClientSession(const std::string& name, const std::string& session) override
    {
        localSession = true;
        sessionCalls.push_back("client " + name + " " + session);
        return {};
    }
    void platformAcceptPeer(const std::string& peerId) override { sessionCalls.push_back("accept " + peerId); }
    void platformDenyPeer(const std::string& peerId) override { sessionCalls.push_back("deny " + peerId); }
    void platformConnectToPeer(const std::string& peerId) override { sessionCalls.push_back("connect " + peerId); }
    // The count, the ids and the display names all come from `names`, so a test changes the whole
    // match by setting that one list.
    int32_t getMatchPlayerCount() const override { return static_cast<int32_t>(names.size()); }
    std::string getMatchPlayerId(int32_t index) const override
    {
        // Ids are built from the position: two names give "id0" and "id1", and an index outside
        // the list gives an empty id.
        return index >= 0 && index < getMatchPlayerCount() ? "id" + std::to_string(index) : std::string();
    }
    std::string getPlayerDisplayName(const std::string& playerId) const override
    {
        // The way back from getMatchPlayerId: "id1" finds the second name, and an unknown id ends
        // in an empty text.
        for (std::size_t i = 0; i < names.size(); ++i)
            if (playerId == "id" + std::to_string(i))
                return names[i];
        return {};
    }
    int32_t getConnectionQuality() const override { return quality; }
    // Notes the request and begins nothing, so an empty list proves that a session was not asked
    // to begin.
    void beginSession(bool noBroadcast) override { sessionBeginnings.push_back(noBroadcast); }

    bool live = false;
    bool localSession = false;
    // Set to false to play a network that refuses to search.
    bool matchmakingStarts = true;
    int32_t quality = 100;
    std::vector<std::string> names;
    std::vector<int32_t> disconnects;
    std::vector<std::vector<int32_t>> matchmaking;
    std::vector<bool> sessionBeginnings;
    std::vector<std::string> sessionCalls;
};

// Lists the game starts a menu asks for, in order. newGame also runs the real method, so the game
// state follows, while startScenario is noted and goes no further.
class RecordingMenuFlow : public GameFlow {
public:
    void newGame(int32_t type) override
    {
        calls.push_back("newGame " + std::to_string(type));
        GameFlow::newGame(type);
    }
    void startScenario(int32_t id) override { calls.push_back("startScenario " + std::to_string(id)); }
    std::vector<std::string> calls;
};

// Surrounds each test with the same full reset, so that state left by an earlier test does not
// reach it. The network, the flow and the folder are put in place after the reset, because the
// reset removes or clears them.
class MenuFixture : public UIFixture {
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        resetAll();
        setDocumentsPath(folder.path());
        network = &installGameNetwork<RecordingMenuNetwork>();
        installGameFlow(&flow);
        screen(480.0f, 320.0f);
    }
    void TearDown() override
    {
        // Runs while the network and the flow are still installed, so that objects waiting for
        // deletion can still reach them as they go.
        CorvaneApplication::runDeferredDeletions();
        resetGameNetworkForTests();
        resetAll();
        UIFixture::TearDown();
    }
    static void resetAll()
    {
        // The installed flow is a member of the fixture, so the global pointer has to be dropped
        // before the fixture is destroyed.
        installGameFlow(nullptr);
        resetGameFlowForTests();
        resetGameStateForTests();
        resetMatchPlayerSetupsForTests();
        resetInviteReceivedForTests();
        MainMenu::resetFirstMenuForTests();
        // A test's operation may hold references to its own locals, which are gone by the time of
        // the teardown.
        SaveGameWindow::saveOperation() = nullptr;
        Window::resetWindowStatics();
        resetProfilesForTests();
        DataManager::resetForTests();
        resetFileSystemForTests();
        setSyncedRandomSeed(0);
    }

    // A record of the player with a proposed map type and base texts.
    static MatchPlayerSetup record(int32_t player, int32_t mapType, const std::string& baseName = {},
        const std::string& baseKey = {}, const std::string& baseImage = {})
    {
        // The placeholder supplies the fields that are not set here. Texts left out are written as
        // empty, so record(1, 4) proposes map type 4 and no base.
        MatchPlayerSetup setup = MatchPlayerSetup::placeholder(player, false);
        setup.setInt32At(MatchPlayerSetup::mapTypeOffset, mapType);
        setup.setTextAt(MatchPlayerSetup::baseNameOffset, MatchPlayerSetup::baseNameSize, baseName);
        setup.setTextAt(MatchPlayerSetup::baseKeyOffset, MatchPlayerSetup::baseKeySize, baseKey);
        setup.setTextAt(MatchPlayerSetup::baseImageOffset, MatchPlayerSetup::baseImageSize, baseImage);
        return setup;
    }

    TempFolder folder;
    RecordingMenuNetwork* network = nullptr;
    RecordingMenuFlow flow;
};
