// What the game-flow tests share: a network with players, a fixture that resets the game
// state, its commanders, catalogues and hooks, and helpers for a running game.
#pragma once

#include "game/world/EnvironmentHooks.h"

#include "engine/core/FrameRate.h"
#include "engine/core/Log.h"
#include "engine/core/RandomGenerator.h"
#include "engine/core/Object.h"
#include "engine/online/IGameNetwork.h"
#include "game/data/EquipmentCatalogue.h"
#include "game/data/GameCurrency.h"
#include "game/data/GameRace.h"
#include "game/data/LockstepLog.h"
#include "game/flow/CommanderList.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameState.h"
#include "game/flow/MatchPlayerSetup.h"
#include "game/units/CharacterWorld.h"
#include "game/units/UnitWorld.h"
#include "game/units/CommanderWorld.h"
#include "game/units/PlayerCommander.h"
#include "game/world/WorldHooks.h"
#include "tests/engine/online/InstalledGameNetwork.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

// A connected network whose local player and remote players the test chooses.
class PlayersNetwork : public IGameNetwork {
public:
    bool isConnected() const override { return connected; }
    bool isMatchActive() const override { return matchActive; }
    bool isInOnlineMatch() const override { return onlineMatch; }
    int32_t localPlayerId() const override { return localPlayer; }
    // The map is ordered, so the ids come in ascending order whatever the order of adding. The
    // local player is listed only if the test added him.
    std::vector<int32_t> playerIds() const override
    {
        std::vector<int32_t> ids;
        for (const auto& [number, record] : players)
            ids.push_back(number);
        return ids;
    }
    // The second argument is ignored. An unknown number gives null; otherwise the pointer leads
    // into the map and stays valid while other players are added.
    const GamePlayerRecord* getPlayerByNumber(int32_t number, bool) const override
    {
        const auto found = players.find(number);
        return found != players.end() ? &found->second : nullptr;
    }
    std::string getLocalPlayerName() const override { return "me"; }
    void addNumberedPlayer(int32_t number, const std::string& name)
    {
        GamePlayerRecord record;
        // The record holds the number in one byte while the map key is wider, so the two agree for
        // 0 to 255.
        record.playerNumber = static_cast<uint8_t>(number);
        record.displayName = name;
        // Adding a number again replaces the earlier record.
        players[number] = record;
    }

    bool connected = true;
    // By default the network is connected and in an online match that is not yet active, with
    // local player 1 and no player records.
    bool matchActive = false;
    bool onlineMatch = true;
    int32_t localPlayer = 1;
    std::map<int32_t, GamePlayerRecord> players;
};

// Counts the game events it hears.
class EventCounter : public Object {
public:
    void hear(Event* event)
    {
        (void)event;
        ++count;
    }
    int count = 0;
};

// The game state lives outside the fixture and outlasts a test, so it is reset both before and
// after each one. The first reset protects a test from what another fixture left behind.
class GameFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetAll();
        // The reset has just released both catalogues, so they are built again before the test can
        // ask for a race or equipment.
        buildRaceCatalogue();
        buildEquipmentCatalogue();
        network = &installGameNetwork<PlayersNetwork>();
        installGameStateHooks();
        // Reads the member at call time, so a test may change the screen at any moment after
        // setup.
        gameFlowHooks().shownScreenId = [this] { return screen; };
    }
    void TearDown() override
    {
        // The writer refers to this fixture and must not outlive it. Dropping it first also keeps
        // lines written during the reset out of the capture.
        setLockstepLogWriter(nullptr);
        resetAll();
    }
    static void resetAll()
    {
        // The list's commanders are the objects' own; the local one goes with the list.
        for (PlayerCommander* commander : commanders()) {
            // Commanders are destroyed while the world, the hooks and the catalogues still stand.
            // The local one is skipped because the list reset that follows takes care of him;
            // destroying him here would end him twice.
            if (commander != getLocalCommander())
                commander->destroy(false);
        }
        resetCommandersForTests();
        resetMatchPlayerSetupsForTests();
        resetGameFlowForTests();
        resetGameStateForTests();
        resetCommanderWorldForTests();
        resetCharacterWorldForTests();
        resetUnitWorldForTests();
        resetWorldHooks();
        resetEnvironmentHooks();
        resetGameNetworkForTests();
        releaseEquipmentCatalogue();
        releaseRaceCatalogue();
        resetFrameRateForTests();
        // Comes after the resets of the lists and catalogues, which still deal with objects.
        Object::resetForTests();
        resetSyncedRandomForTests();
        Log::resetForTests();
        // Has to follow the log reset, so that the reset cannot turn file logging on again.
        Log::setLogToFile(false);
    }
    // A game of the type in phase 6 on the game screen, with the sub-state given.
    void playing(int32_t type, int32_t subState)
    {
        // The screen is set first, so that code asking for it during the phase change already sees
        // the game screen. The sub-state comes last, on top of the playing phase.
        screen = GAME_SCREEN_ID;
        newGame(type);
        setGamePhase(GAME_PHASE_PLAYING);
        setPlaySubState(subState);
    }
    // Nothing is recorded until this is called, so a test calls it just before the step whose
    // lines it wants.
    void captureLines()
    {
        setLockstepLogWriter([this](const std::string& line) { lines.push_back(line); });
    }

    // Refers to the network installed in SetUp. The reset at the end of the test takes that
    // network away, so the pointer is for use within the test body.
    PlayersNetwork* network = nullptr;
    int32_t screen = 0;
    std::vector<std::string> lines;
};
