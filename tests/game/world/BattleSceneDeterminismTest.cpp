// Two instances with a full reset run one seeded battle of two commanders through the battle
// scene's own set-up - a generated jungle (its seed drawn from generator B), the human's and the
// computer's barracks on their foundations, the wind - then a farm, a flare, a storage and a
// lamp at work, and the computer's barracks battered until it is destroyed and the match ends.
// The battle camera takes drags and inspecting taps on one instance only. The state hash, the
// draw count, the game phases and the ">> " lines agree every turn, and a second match equals
// the first.
#include "engine/core/InputEvent.h"
#include "engine/core/RandomGenerator.h"
#include "engine/core/WeakReference.h"
#include "engine/display/Camera.h"
#include "game/data/GameCurrency.h"
#include "game/world/Barracks.h"
#include "game/world/BattlefieldHooks.h"
#include "game/world/Environment.h"
#include "game/world/FlareBlock.h"
#include "game/world/FlareLight.h"
#include "game/world/FoodBlock.h"
#include "game/world/LightBlock.h"
#include "game/world/StorageBlock.h"
#include "game/world/WorldStateHash.h"
#include "tests/game/world/FakeActiveBlocks.h"
#include "tests/game/world/FakeSceneHooks.h"
#include "tests/game/world/FakeUtilityHooks.h"
#include "tests/game/world/WorldTestHarness.h"

#include <algorithm>
#include <set>

namespace {

constexpr int turns = 240;
constexpr std::int32_t battleSeed = 4711;
constexpr std::int32_t jungle = 7;
constexpr std::int32_t human = 0;
constexpr std::int32_t computer = 1;
constexpr std::int32_t humanTeam = 1;
constexpr std::int32_t computerTeam = 2;
constexpr std::int32_t defeatedState = 7655;
constexpr std::int32_t inspectMode = 9;
// The battering: from this turn on, one blow a turn on the computer's barracks until it falls.
constexpr int firstBlowTurn = 120;
constexpr float blow = 400.0f;
constexpr std::int32_t gameOverPhase = 7;

struct TurnRecord {
    std::uint64_t hash = 0;
    std::int32_t draws = 0;
    std::vector<std::int32_t> phases;
    std::vector<std::string> lines;
    bool operator==(const TurnRecord&) const = default;
};

struct BattleRun {
    std::vector<TurnRecord> turns;
    int barracksFellOn = -1;
    bool allUtilitiesPlaced = false;
};

BlockAction order(std::int32_t type, float amount)
{
    BlockAction action;
    action.type = type;
    action.actingPlayer = human;
    action.parameters[0] = amount;
    return action;
}

// A block of the type on the ground of the column, when its top is plain ground (not a tree,
// a mineral cube or a structure's block) with room above.
Block* placeOnGround(Terrain& terrain, std::int32_t code, std::int32_t x, std::int32_t z)
{
    for (std::int32_t y = terrain.gridHeight() - 2; y >= 0; --y) {
        Block* top = terrain.blockAt(x, y, z);
        if (top == nullptr)
            continue;
        if (top->kind == BlockKind::tree || top->typeCode == 52 || top->structure != nullptr)
            return nullptr;
        return placeOfType(terrain, code, x, y + 1, z, humanTeam, 0, human);
    }
    return nullptr;
}

// The first column from (x, z) on, walking along x, that takes the block.
Block* placeNear(Terrain& terrain, std::int32_t code, std::int32_t x, std::int32_t z)
{
    for (std::int32_t along = x; along < terrain.gridWidth() - 3; ++along) {
        if (Block* placed = placeOnGround(terrain, code, along, z))
            return placed;
    }
    return nullptr;
}

BattleRun runBattle(bool cameraInput)
{
    resetWorldForTests();
    setSyncedRandomSeed(battleSeed);
    SeamRecorder seams;
    seams.gameType = GAME_TYPE_COOP;
    SceneHookRecorder scene;
    scene.mode = inspectMode;
    scene.team = humanTeam;
    UtilityHookRecorder utilities;
    worldHooks().localPlayer = [] { return human; };
    std::set<std::int32_t> defeated;
    std::vector<std::int32_t> phases;
    EnvironmentHooks& hooks = environmentHooks();
    hooks.matchSettings = [] {
        MatchSettings settings;
        settings.terrainMapType = jungle;
        return settings;
    };
    hooks.commanders = [&defeated] {
        SceneCommander one;
        one.player = human;
        one.team = humanTeam;
        one.human = true;
        one.local = true;
        SceneCommander two;
        two.player = computer;
        two.team = computerTeam;
        two.race = 2;
        for (SceneCommander* c : { &one, &two }) {
            if (defeated.count(c->player) != 0)
                c->state = defeatedState;
        }
        return std::vector<SceneCommander> { one, two };
    };
    std::vector<WeakPointer<Barracks>> barracks;
    hooks.makeBarracks = [&barracks](Terrain& terrain, const SceneCommander& commander) -> BlockStructure* {
        auto* made = new Barracks(&terrain, commander.team, commander.player, commander.race);
        barracks.emplace_back(made);
        return made;
    };
    hooks.setGamePhase = [&phases](std::int32_t phase) { phases.push_back(phase); };
    battlefieldHooks().gamePhase = [] { return BATTLEFIELD_PHASE_PLAYING; };
    battlefieldHooks().barracksDestroyed = [&defeated](std::int32_t player, Barracks&) {
        defeated.insert(player);
        return true;
    };
    GameCurrency* minerals = registerCurrency("minerals", "Minerals", "", "", 0, -1);
    minerals->category = CURRENCY_CATEGORY_MATCH;
    createPlayerWallet(human, nullptr);
    setPlayerCurrency("minerals", 500, human);
    LockstepCapture capture;
    BattleRun run;
    {
        Environment environment;
        environment.buildContent();
        environment.setUpBattlefield();
        EXPECT_TRUE(environment.battlefieldReady);
        Terrain& terrain = *environment.terrain;
        EXPECT_EQ(barracks.size(), 2u);
        auto* farm = dynamic_cast<FoodBlock*>(placeNear(terrain, FoodBlock::farmType, 14, 8));
        auto* flare = dynamic_cast<FlareBlock*>(placeNear(terrain, FlareBlock::flareType, 14, 12));
        auto* storage = dynamic_cast<StorageBlock*>(placeNear(terrain, StorageBlock::storageType, 14, 16));
        auto* lamp = dynamic_cast<LightBlock*>(placeNear(terrain, LightBlock::lampType, 14, 20));
        run.allUtilitiesPlaced = farm != nullptr && flare != nullptr && storage != nullptr && lamp != nullptr;
        if (!run.allUtilitiesPlaced || barracks.size() != 2)
            return run;
        farm->setGrowth(0.0f, 0.0f);
        capture.take();
        for (int turn = 1; turn <= turns; ++turn) {
            seams.turn = turn;
            // The turn's orders, chosen from generator B.
            const std::int32_t choice = syncedRandomInt(0, 9);
            if (choice == 0) {
                flare->performAction(order(BlockActionType::use, 0.0f));
            } else if (choice == 1) {
                flare->performAction(order(BlockActionType::reload, 0.0f));
            } else if (choice == 2) {
                storage->performAction(order(BlockActionType::deposit, static_cast<float>(syncedRandomInt(0, 80))));
            } else if (choice == 3) {
                storage->performAction(order(BlockActionType::withdraw, static_cast<float>(syncedRandomInt(0, 40))));
            } else if (choice == 4 && turn % 50 == 0) {
                farm->setGrowth(0.0f, 0.1f);
            }
            if (turn % 40 == 0)
                raiseFlareLight(flareBurstSeconds);
            Barracks* target = barracks[computer].get();
            if (turn >= firstBlowTurn && target != nullptr && target->isAlive()) {
                const std::vector<Block*> blocks = target->getBlocks();
                if (!blocks.empty())
                    blocks.front()->takeDamage(blow, 0, 0.0f);
                if (!target->isAlive())
                    run.barracksFellOn = turn;
            }
            environment.updateTimeOfDay(1.0f / 30.0f);
            terrain.update();
            for (const WeakPointer<Barracks>& one : barracks) {
                if (Barracks* alive = one.get(); alive != nullptr && alive->isAlive())
                    alive->update();
            }
            deleteDeferredBlocks();
            environment.checkGameOver();
            if (cameraInput) {
                // Drawn frames with a drag and an inspecting tap: local only.
                scene.fingers = 1;
                InputEvent down;
                down.phase = InputEvent::TOUCH_BEGAN;
                down.x = 100.0f + static_cast<float>(turn % 7);
                down.y = 80.0f + static_cast<float>(turn % 5);
                InputEvent moved = down;
                moved.phase = InputEvent::TOUCH_MOVED;
                moved.dx = 12.0f;
                moved.x += 12.0f;
                environment.handleTouch(&down);
                environment.handleTouch(&moved);
                environment.update();
                scene.fingers = 0;
                InputEvent tap = down;
                tap.phase = InputEvent::TOUCH_TAPPED;
                environment.handleTouch(&down);
                environment.update();
                environment.handleTouch(&tap);
                environment.update();
            }
            TurnRecord record;
            StateHasher hasher;
            addTerrainToStateHash(terrain, hasher);
            addSceneToStateHash(hasher);
            record.hash = hasher.value();
            record.draws = syncedRandomCount();
            record.phases = phases;
            record.lines = capture.take();
            run.turns.push_back(std::move(record));
        }
    }
    clearPlayerWallets();
    resetCurrenciesForTests();
    resetBattlefieldHooks();
    resetEnvironmentHooks();
    return run;
}

} // namespace

class BattleSceneDeterminismTest : public WorldTest { };

TEST_F(BattleSceneDeterminismTest, TwoInstancesAgreeEveryTurnThroughABarracksDestroyedAndCameraInputChangesNothing)
{
    const BattleRun first = runBattle(false);
    ASSERT_TRUE(first.allUtilitiesPlaced);
    const BattleRun second = runBattle(true);
    ASSERT_EQ(first.turns.size(), static_cast<std::size_t>(turns));
    ASSERT_EQ(second.turns.size(), first.turns.size());
    for (std::size_t turn = 0; turn < first.turns.size(); ++turn)
        ASSERT_EQ(first.turns[turn], second.turns[turn]) << "turn " << turn + 1;
    EXPECT_EQ(second.barracksFellOn, first.barracksFellOn);
    // The battle happened: the barracks fell, the match ended on that turn, the world moved
    // and wrote its lines.
    ASSERT_GT(first.barracksFellOn, firstBlowTurn);
    const TurnRecord& fallen = first.turns[static_cast<std::size_t>(first.barracksFellOn - 1)];
    EXPECT_EQ(fallen.phases, std::vector<std::int32_t> { gameOverPhase });
    EXPECT_TRUE(first.turns[static_cast<std::size_t>(first.barracksFellOn - 2)].phases.empty());
    EXPECT_NE(first.turns.front().hash, first.turns.back().hash);
    const auto lineCount = std::count_if(
        first.turns.begin(), first.turns.end(), [](const TurnRecord& record) { return !record.lines.empty(); });
    EXPECT_GT(lineCount, 0);
    const BattleRun again = runBattle(false);
    EXPECT_EQ(again.turns, first.turns) << "a second match equals the first";
}
