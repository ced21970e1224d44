// The fixture of the lockstep tests: a game network stand-in with a local player and remote
// players, a controller that records what it is asked to carry out, and the resets of the
// process-wide state the queue touches.
#pragma once

#include "engine/core/FrameRate.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/Log.h"
#include "engine/core/RandomGenerator.h"
#include "engine/online/IGameNetwork.h"
#include "tests/engine/online/InstalledGameNetwork.h"
#include "engine/platform/CorvaneApplication.h"
#include "game/multiplayer/DesyncRecorder.h"
#include "game/multiplayer/GameActionController.h"
#include "game/multiplayer/LockstepQueue.h"
#include "game/multiplayer/StateHash.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

// A network with a local player number and remote players that it may "know" or not.
class FakeGameNetwork : public IGameNetwork {
public:
    bool isMatchActive() const override { return matchActive; }
    bool isInOnlineMatch() const override { return onlineMatch; }
    int32_t localPlayerId() const override { return localPlayer; }
    std::vector<int32_t> playerIds() const override
    {
        std::vector<int32_t> ids;
        for (const auto& [number, record] : known) {
            ids.push_back(number);
        }
        return ids;
    }
    const GamePlayerRecord* getPlayerByNumber(int32_t number, bool includeLeft) const override
    {
        (void)includeLeft;
        const auto found = known.find(number);
        return found != known.end() ? &found->second : nullptr;
    }
    void disconnect(int32_t reason) override { disconnects.push_back(reason); }

    void addRemote(int32_t number)
    {
        GamePlayerRecord record;
        record.playerNumber = static_cast<uint8_t>(number);
        known[number] = record;
    }

    bool matchActive = false;
    bool onlineMatch = false;
    int32_t localPlayer = 1;
    std::map<int32_t, GamePlayerRecord> known;
    std::vector<int32_t> disconnects;
};

// Records every record it is asked to carry out; counts its own destruction.
class RecordingController : public GameActionController {
public:
    explicit RecordingController(int* destroyed = nullptr)
        : destroyedCount(destroyed)
    {
    }
    ~RecordingController() override
    {
        if (destroyedCount != nullptr) {
            ++*destroyedCount;
        }
    }
    int32_t applyAction(const ActionRecord& record) override
    {
        applied.push_back(record);
        return 0;
    }
    std::vector<ActionRecord> applied;
    int* destroyedCount = nullptr;
};

class LockstepTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetAll();
    }
    void TearDown() override
    {
        resetAll();
        resetGameNetworkForTests();
    }

    // Installs a recording controller (which resets the queue) and returns it.
    RecordingController& installRecorder()
    {
        auto owned = std::make_unique<RecordingController>();
        RecordingController& controller = *owned;
        installLockstepController(std::move(owned));
        return controller;
    }

    // Opens turns until the latest turn is `turn` (within the window).
    static void openUntil(int32_t turn)
    {
        while (getLatestTurn() < turn) {
            const int32_t before = getLatestTurn();
            advanceLatestTurn();
            ASSERT_GT(getLatestTurn(), before) << "the window is full";
        }
    }

    FakeGameNetwork& network = installGameNetwork<FakeGameNetwork>();

    // Every process-wide state the queue and its tools touch, back to the start.
    static void resetAll()
    {
        resetDesyncRecorderForTests();
        resetStateHashForTests();
        resetLockstepForTests();
        GlobalEvents::resetForTests();
        resetSyncedRandomForTests();
        resetUpdateStepsForTests();
        resetFrameRateForTests();
        Log::resetForTests();
        Log::setLogToFile(false);
    }
};
