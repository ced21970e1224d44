// Two instances with a full reset run one seeded battle of utility blocks - farms growing and
// eaten, flares launched and reloaded, deposits and withdrawals, lamps losing and regaining
// power - with the battle camera taking input on one of them: the state hash and the ">> "
// lines agree every turn.
#include "game/data/GameCurrency.h"
#include "game/world/Environment.h"
#include "game/world/FlareBlock.h"
#include "game/world/FlareLight.h"
#include "game/world/FoodBlock.h"
#include "game/world/LightBlock.h"
#include "game/world/PowerGridBlock.h"
#include "game/world/StorageBlock.h"
#include "game/world/WorldStateHash.h"
#include "tests/game/world/FakeActiveBlocks.h"
#include "tests/game/world/FakeSceneHooks.h"
#include "tests/game/world/FakeUtilityHooks.h"
#include "tests/game/world/WorldTestHarness.h"

namespace {

// Turn numbers run from 1 to this value, so a complete run returns 400 records.
constexpr int turns = 400;
constexpr std::int32_t side = 16;
constexpr std::int32_t player = 2;

// The defaulted comparison covers the hash and the lines together, so one assertion per turn
// catches a difference in either.
struct TurnRecord {
    std::uint64_t hash = 0;
    std::vector<std::string> lines;
    bool operator==(const TurnRecord&) const = default;
};

// The amount travels in the first parameter slot. Deposits and withdrawals read a drawn amount
// from there, while use and reload orders pass 0.
BlockAction order(std::int32_t type, float amount)
{
    BlockAction action;
    action.type = type;
    action.actingPlayer = player;
    action.parameters[0] = amount;
    return action;
}

// Builds the whole world afresh, plays the turns and returns one record per turn. The flag adds
// input after the turn's simulation and changes nothing else, so a hash that differs between two
// runs points at camera state reaching the world.
std::vector<TurnRecord> runBattle(bool cameraInput)
{
    // World state and the synced generator are process-wide. Without this reset and the fixed
    // seed, a later run would start from what the earlier one left and draw other orders.
    resetWorldForTests();
    setSyncedRandomSeed(31);
    SeamRecorder seams;
    seams.gameType = GAME_TYPE_COOP;
    SceneHookRecorder scene;
    UtilityHookRecorder hooks;
    worldHooks().localPlayer = [] { return player; };
    GameCurrency* minerals = registerCurrency("minerals", "Minerals", "", "", 0, -1);
    minerals->category = CURRENCY_CATEGORY_MATCH;
    createPlayerWallet(player, nullptr);
    setPlayerCurrency("minerals", 500, player);
    LockstepCapture capture;
    std::vector<TurnRecord> records;
    {
        // The inner scope destroys the environment while the recorders and the capture still live,
        // and before the currencies are reset below.
        Environment environment;
        seams.useLayer(&environment);
        auto made = std::make_unique<Terrain>(side, 8, side);
        // Fills level 0 with 16 x 16 = 256 blocks, the ground for the utility blocks placed at
        // level 1.
        for (std::int32_t x = 0; x < side; ++x) {
            for (std::int32_t z = 0; z < side; ++z) {
                made->createBlockAt(42, x, 0, z, 0, -1);
            }
        }
        made->setBuildStage(Terrain::buildStageLive);
        // release() gives up the unique_ptr's ownership, so from here the terrain is reached
        // through the environment.
        environment.adoptTerrain(made.release());
        Terrain& terrain = *environment.terrain;
        auto* farm = dynamic_cast<FoodBlock*>(placeOfType(terrain, FoodBlock::farmType, 2, 1, 2, 1, 0, player));
        auto* flare = dynamic_cast<FlareBlock*>(placeOfType(terrain, FlareBlock::flareType, 5, 1, 5, 1, 0, player));
        auto* storage = dynamic_cast<StorageBlock*>(placeOfType(terrain, StorageBlock::storageType, 8, 1, 8, 1, 0, player));
        auto* lamp = dynamic_cast<LightBlock*>(placeOfType(terrain, LightBlock::lampType, 11, 1, 10, 1, 0, player));
        Block* generator = placeOfType(terrain, PowerGridBlock::humanGeneratorType, 10, 0, 10, 1, 0);
        EXPECT_TRUE(farm != nullptr && flare != nullptr && storage != nullptr && lamp != nullptr && generator != nullptr);
        // The expectation above reports a failed placement but does not stop the function.
        // Returning here avoids null pointers in the loop, and the empty result then fails the
        // size check in the test.
        if (farm == nullptr || flare == nullptr || storage == nullptr || lamp == nullptr || generator == nullptr) {
            return records;
        }
        farm->setGrowth(0.0f, 0.0f);
        for (int turn = 1; turn <= turns; ++turn) {
            seams.turn = turn;
            // The turn's orders, chosen from generator B.
            const std::int32_t choice = syncedRandomInt(0, 9);
            // Values 5 to 9 give no order, so the blocks also get turns in which they run
            // undisturbed.
            if (choice == 0) {
                flare->performAction(order(BlockActionType::use, 0.0f));
            } else if (choice == 1) {
                flare->performAction(order(BlockActionType::reload, 0.0f));
            } else if (choice == 2) {
                // The amount is drawn inside the branch, so the number of draws in a turn depends
                // on the choice. Instances in step make the same choice and stay in step; one that
                // differs once is likely to differ from then on.
                storage->performAction(order(BlockActionType::deposit, static_cast<float>(syncedRandomInt(0, 80))));
            } else if (choice == 3) {
                storage->performAction(order(BlockActionType::withdraw, static_cast<float>(syncedRandomInt(0, 40))));
            } else if (choice == 4 && turn % 50 == 0) {
                // Reached only on turns 50, 100, 150 and so on that also draw 4, at most eight
                // times in 400 turns.
                farm->setGrowth(0.0f, 0.1f);
            }
            // The generator is gone from turn 150 until the new one on turn 250. The pointer is
            // not read in between, which matters because the removed block may already be deleted.
            if (turn == 150) {
                terrain.removeBlock(generator);
            }
            if (turn == 250) {
                generator = placeOfType(terrain, PowerGridBlock::humanGeneratorType, 10, 1, 12, 1, 0);
            }
            if (turn % 40 == 0) {
                raiseFlareLight(flareBurstSeconds);
            }
            // A fixed step of a thirtieth of a second, not measured time: 400 turns advance the
            // day by about 13.3 seconds on any machine.
            environment.updateTimeOfDay(1.0f / 30.0f);
            terrain.update();
            deleteDeferredBlocks();
            // The frame runs after the turn's update and before the hash is taken, so any change
            // it made to the terrain would show in this same turn's record.
            if (cameraInput) {
                // A drawn frame with a drag and a tap: local only.
                scene.fingers = 1;
                InputEvent down;
                down.phase = InputEvent::TOUCH_BEGAN;
                // The start of the drag shifts between 100 and 106 with the turn. On turn 10, 10 %
                // 7 = 3 gives 103, and the move ends at 115, where the tap lands too.
                down.x = 100.0f + static_cast<float>(turn % 7);
                down.y = 80.0f;
                InputEvent moved = down;
                moved.phase = InputEvent::TOUCH_MOVED;
                moved.dx = 12.0f;
                moved.x += 12.0f;
                environment.handleTouch(&down);
                environment.handleTouch(&moved);
                environment.update();
                scene.fingers = 0;
                InputEvent tap = moved;
                tap.phase = InputEvent::TOUCH_TAPPED;
                environment.handleTouch(&tap);
                environment.update();
            }
            TurnRecord record;
            record.hash = terrainStateHash(terrain);
            record.lines = capture.take();
            records.push_back(std::move(record));
        }
    }
    resetCurrenciesForTests();
    return records;
}

} // namespace

class UtilityDeterminismTest : public WorldTest { };

TEST_F(UtilityDeterminismTest, TwoInstancesAgreeEveryTurnAndCameraInputChangesNoHash)
{
    const std::vector<TurnRecord> first = runBattle(false);
    const std::vector<TurnRecord> second = runBattle(true);
    // Guards the loop below: two runs that both stopped early would return equal, empty vectors
    // and agree without testing anything.
    ASSERT_EQ(first.size(), static_cast<std::size_t>(turns));
    ASSERT_EQ(second.size(), first.size());
    for (std::size_t turn = 0; turn < first.size(); ++turn) {
        ASSERT_EQ(first[turn], second[turn]) << "turn " << turn + 1;
    }
    // The battle did change the world: the hash moved over the run.
    EXPECT_NE(first.front().hash, first.back().hash);
    // Repeats the first run after a run with camera input, so it also shows that the input left
    // nothing behind that the reset misses.
    const std::vector<TurnRecord> again = runBattle(false);
    EXPECT_EQ(again, first) << "a second match equals the first";
}
