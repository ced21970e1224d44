/*
 * Follows a barracks from construction through levelling, damage warnings, doors and the upgrade
 * action to its destruction, and checks which parts of it enter the terrain's state hash. The
 * fixture points the global hooks at its own vectors, so a test acts on a barracks and then reads
 * which messages, alerts, sounds and triggers came out. Some tests use a barracks that is never
 * placed; those that need grid cells, doors or actions place one on a small floor. Except where
 * damage kills it, a barracks is taken down with destroyWithBlocks before the terrain goes.
 */
#include "game/data/GameCurrency.h"
#include "game/data/GameCurrencyAmount.h"
#include "game/world/Barracks.h"
#include "game/world/BarracksDoor.h"
#include "game/world/BattlefieldHooks.h"
#include "game/world/Block.h"
#include "game/world/PowerGridBlock.h"
#include "game/world/TerrainMap.h"
#include "game/world/TerrainModel.h"
#include "game/world/WorldStateHash.h"
#include "tests/game/world/WorldTestHarness.h"

#include <gtest/gtest.h>

#include <map>

namespace {

constexpr std::int32_t localPlayer = 0;

// Hears the barracks' destruction event.
struct DestructionListener : ReferenceObject {
    void hear(Event* /*event*/) { heard = true; }
    bool heard = false;
};

class BarracksTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        registerCurrency("minerals", "Minerals", "", "", 0, -1);
        createPlayerWallet(localPlayer, nullptr);
        createPlayerWallet(1, nullptr);
        worldHooks().localPlayer = [] { return localPlayer; };
        worldHooks().fireScenarioTrigger = [this](std::int32_t kind, float value, float value2, float) {
            triggers.push_back({ static_cast<float>(kind), value, value2 });
        };
        BattlefieldHooks& hooks = battlefieldHooks();
        hooks.showMessage = [this](const std::string& text, std::int32_t slot, float seconds) {
            EXPECT_EQ(slot, -1);
            EXPECT_EQ(seconds, 2.0f);
            messages.push_back(text);
        };
        hooks.showAlert = [this](const std::string& text, std::int32_t) { alerts.push_back(text); };
        hooks.wallClockSeconds = [this] { return clock; };
        hooks.playSoundAt = [this](const std::string& name, float, float, float) { sounds.push_back(name); };
        terrain = floorTerrain(12, 8, 12);
    }
    void TearDown() override
    {
        // The terrain goes while the wallets, the currencies and the base set-up still stand, the
        // reverse of the order in SetUp.
        terrain.reset();
        clearPlayerWallets();
        resetCurrenciesForTests();
        WorldTest::TearDown();
    }
    // A barracks placed on the floor with its corner at (x, 1, z).
    Barracks* placed(std::int32_t race, std::int32_t player, std::int32_t x = 4, std::int32_t z = 4)
    {
        // placeStructure hands back the structure it was given when placement works, so comparing
        // the pointers is the success check. The corner is at y 1 because the floor's blocks fill
        // y 0.
        auto* barracks = new Barracks(terrain.get(), 1, player, race);
        EXPECT_EQ(terrain->placeStructure(barracks, x, 1, z), barracks);
        return barracks;
    }
    // Larger than 32 bits can hold: cut down to 32 bits it would read 705032704, and the check of
    // the stored warning time would fail.
    std::int64_t clock = 5000000000;
    std::vector<std::string> messages;
    std::vector<std::string> alerts;
    std::vector<std::string> sounds;
    std::vector<std::array<float, 3>> triggers;
    std::unique_ptr<RecordingTerrain> terrain;
};

} // namespace

TEST_F(BarracksTest, EveryRaceBuildsItsBlocksAroundAPowerGridHeartAndADoor)
{
    struct Case {
        std::int32_t race;
        std::int32_t built;
        std::size_t blocks;
        std::int32_t rangeX;
    };
    // A race without a barracks (7, -1) builds race 0's.
    const Case cases[] = { { 0, 0, 18, 300 }, { 1, 1, 18, 300 }, { 2, 2, 27, 5 }, { 3, 3, 27, 300 },
        { 4, 4, 27, 300 }, { 7, 0, 18, 300 }, { -1, 0, 18, 300 } };
    for (const Case& c : cases) {
        // Not placed on the terrain, so the cells read below are offsets from the barracks' own
        // corner.
        Barracks barracks(terrain.get(), 1, 2, c.race);
        EXPECT_EQ(barracks.race, c.built);
        EXPECT_EQ(barracks.kind, StructureKind::barracks);
        ASSERT_EQ(barracks.getBlocks().size(), c.blocks) << c.race;
        EXPECT_EQ(barracks.level, 1);
        EXPECT_EQ(barracks.hp, 1500.0f);
        EXPECT_EQ(barracks.maxHp, 1500.0f);
        EXPECT_EQ(barracks.upgradeCost->get("minerals"), 100);
        std::map<std::array<std::int32_t, 3>, Block*> cells;
        for (Block* block : barracks.getBlocks()) {
            cells[{ block->gridX, block->gridY, block->gridZ }] = block;
            EXPECT_EQ(block->team, 1);
            EXPECT_EQ(block->player, 2);
        }
        const std::array<std::int32_t, 3> heartCell { 1, 1, 1 };
        const std::array<std::int32_t, 3> doorCell { 1, 0, 1 };
        // Indexing the map with a missing cell adds a null entry; the cast passes the null on and
        // the assertion stops the test before the heart is used.
        auto* heart = dynamic_cast<PowerGridBlock*>(cells[heartCell]);
        ASSERT_NE(heart, nullptr) << c.race;
        EXPECT_EQ(heart->race, c.built);
        EXPECT_EQ(heart->rangeX, c.rangeX);
        EXPECT_EQ(heart->rangeY, c.built == 2 ? 300 : 500);
        EXPECT_EQ(barracks.getDoorBlock(), cells[doorCell]);
        EXPECT_EQ(barracks.getDoorBlock()->typeCode, 20);
        ASSERT_NE(barracks.getBarracksModel(), nullptr);
        const float vertical = c.built == 4 ? 1.15f : (c.built == 2 ? 0.86f : 1.0f);
        EXPECT_EQ(barracks.getBarracksModel()->scaleY, vertical);
        EXPECT_FLOAT_EQ(barracks.getBarracksModel()->pivot.y, -0.1f);
        barracks.destroyWithBlocks();
        deleteDeferredBlocks();
    }
}

// One barracks goes through all the steps, so each row starts from the one before. Each rise adds
// 500 to the maximum: 1500, 2000, 2500. Repeating the current level adds nothing and a step down
// takes nothing away, so climbing from 1 back to 2 gives 3000 where the first climb gave 2000.
TEST_F(BarracksTest, LevelsSetHitPointsAndCostsAndAStepDownKeepsTheHitPoints)
{
    Barracks barracks(terrain.get(), 1, 2, 0);
    struct Step {
        std::int32_t target;
        float maxHp;
        std::int32_t cost;
    };
    const Step steps[] = { { 2, 2000, 200 }, { 3, 2500, 200 }, { 3, 2500, 200 }, { 2, 2500, 200 }, { 1, 2500, 100 },
        { 2, 3000, 200 } };
    for (const Step& s : steps) {
        barracks.upgradeTo(s.target, false);
        EXPECT_EQ(barracks.level, s.target);
        EXPECT_EQ(barracks.maxHp, s.maxHp) << s.target;
        EXPECT_EQ(barracks.hp, s.maxHp) << s.target;
        EXPECT_EQ(barracks.upgradeCost->get("minerals"), s.cost) << s.target;
    }
    // The last row left the barracks at level 2. This brings it to 3, the top, where canUpgrade
    // and a further upgradeTo must both refuse.
    barracks.upgradeTo(3, false);
    EXPECT_FALSE(barracks.canUpgrade(false));
    EXPECT_FALSE(barracks.upgradeTo(4, false));
    barracks.destroyWithBlocks();
}

// Each row hits a fresh barracks once. Text is shown to the local owner, while the trigger of kind
// 2 fires whoever owns the barracks and carries the owner and the hit points left.
TEST_F(BarracksTest, WarningsGoToTheLocalOwnerByTheWallClockAndTriggerTwoFiresForEveryone)
{
    // sinceLast is the number of seconds since the previous warning. 150 - 60 = 90 shows two
    // messages after 100 seconds but just the final one after 8. Landing exactly on 100 (150 - 50)
    // brings no final warning, and going from 100.5 to 80 brings the middle one.
    struct Case {
        std::int32_t player;
        float before;
        float damage;
        std::int64_t sinceLast;
        std::vector<std::string> shown;
    };
    const std::string attack = "Your barracks is under attack!";
    const std::string weak = "Your barracks can't take much more damage!";
    const std::string last = "Your barracks is about to be destroyed!";
    const Case cases[] = {
        { localPlayer, 150.0f, 60.0f, 100, { attack, last } },
        { localPlayer, 150.0f, 50.0f, 100, { attack } },
        { localPlayer, 100.5f, 20.5f, 100, { weak } },
        { localPlayer, 150.0f, 60.0f, 8, { last } },
        { localPlayer, 150.0f, 10.0f, 3, {} },
        { 1, 150.0f, 60.0f, 100, {} },
    };
    for (const Case& c : cases) {
        Barracks barracks(terrain.get(), 1, c.player, 0);
        barracks.hp = c.before;
        barracks.lastWarningTime = clock - c.sinceLast;
        messages.clear();
        triggers.clear();
        EXPECT_TRUE(barracks.takeDamage(0, c.damage, 0.0f));
        EXPECT_EQ(messages, c.shown) << c.player << " " << c.before << " " << c.damage;
        ASSERT_EQ(triggers.size(), 1u);
        EXPECT_EQ(triggers[0], (std::array<float, 3> { 2.0f, static_cast<float>(c.player), c.before - c.damage }));
        // The time kept is the clock's, past 32 bits.
        EXPECT_EQ(barracks.lastWarningTime, c.shown.empty() ? clock - c.sinceLast : clock);
        barracks.destroyWithBlocks();
    }
}

// The cells tested lie two away from the door cell along x or z, just outside the three-by-three
// footprint. For the door at (5, 1, 5) they are x 3 or 7 at z 5, and z 3 or 7 at x 5.
TEST_F(BarracksTest, TheCellNearTheDoorIsTheNearestFreeOneOnABlock)
{
    Barracks* barracks = placed(0, 1);
    const std::array<float, 3> door = barracks->getDoorCell();
    ASSERT_EQ(door, (std::array<float, 3> { 5, 1, 5 }));
    // Toward a cell east of the door: two east.
    EXPECT_EQ(barracks->findCellNearDoorA(10, 1, 5), (std::array<float, 3> { 7, 1, 5 }));
    EXPECT_EQ(barracks->findCellNearDoorB(10, 1, 5), (std::array<float, 3> { 7, 1, 5 }));
    // Blocked: the next nearest (of the equal ones, the later).
    terrain->createBlockAt(54, 7, 1, 5, 0, -1);
    // With (7, 1, 5) taken, (5, 1, 3) and (5, 1, 7) are equally far from (10, 1, 5): the squared
    // distance is 25 + 4 = 29 for both, against 49 for (3, 1, 5).
    EXPECT_EQ(barracks->findCellNearDoorA(10, 1, 5), (std::array<float, 3> { 5, 1, 3 }));
    EXPECT_TRUE(barracks->isCellNearDoorA(3, 1, 5));
    EXPECT_TRUE(barracks->isCellNearDoorB(5, 1, 7));
    EXPECT_FALSE(barracks->isCellNearDoorA(7, 2, 5));
    EXPECT_FALSE(barracks->isCellNearDoorA(7, 1, 6));
    // The block beside the door toward a point.
    const std::array<float, 3> centre = barracks->getDoorPosition();
    // The larger offset from the door's centre picks the side: 500 along x outweighs 10 along z,
    // which gives the block one cell toward +x.
    EXPECT_EQ(barracks->getBlockBesideDoor(centre[0] + 500.0f, 0.0f, centre[2] + 10.0f), terrain->blockAt(6, 1, 5));
    EXPECT_EQ(barracks->getBlockBesideDoor(centre[0], 0.0f, centre[2] - 300.0f), terrain->blockAt(5, 1, 4));
    barracks->update();
    EXPECT_EQ(barracks->getGridAnchor(), (std::array<float, 3> { 4, 1, 4 }));
    barracks->destroyWithBlocks();
}

// Each door faces one side: door4 +x, door2 -x, door3 +z and door1 -z. The larger offset decides,
// so 100 along x beats 10 along z; at 50 and 50 neither is larger and z wins.
TEST_F(BarracksTest, DoorsOpenTowardThePointAndAnExactDiagonalTakesTheZDoors)
{
    Barracks* barracks = placed(0, 1);
    TerrainModel* model = barracks->getBarracksModel();
    ASSERT_NE(model, nullptr);
    // The barracks hangs its four doors on its model.
    std::map<std::string, DisplayObject*> doors;
    for (const char* name : { "door1", "door2", "door3", "door4" }) {
        DisplayObject* leaf = model->getChildByName(name);
        ASSERT_NE(dynamic_cast<BarracksDoor*>(leaf), nullptr) << name;
        doors[name] = leaf;
    }
    const std::array<float, 3> c = barracks->getDoorPosition();
    struct Case {
        float dx;
        float dz;
        const char* door;
    };
    for (const Case& k : { Case { 100, 10, "door4" }, Case { -100, 10, "door2" }, Case { 50, 50, "door3" },
             Case { -50, -50, "door1" } }) {
        for (auto& [name, leaf] : doors) {
            // Cleared first, so a speed seen below was set by this row's call and not left over
            // from an earlier one.
            leaf->animationSpeed = 0.0f;
        }
        barracks->openDoor(c[0] + k.dx, c[1], c[2] + k.dz);
        EXPECT_EQ(doors[k.door]->animationSpeed, 0.5f) << k.door;
        // closeDoor also picks its door from the point, so it needs the same point to shut the
        // same leaf.
        barracks->closeDoor(c[0] + k.dx, c[1], c[2] + k.dz);
        EXPECT_EQ(doors[k.door]->animationSpeed, -0.5f) << k.door;
    }
    EXPECT_EQ(sounds.size(), 8u);
    barracks->destroyWithBlocks();
}

TEST_F(BarracksTest, ADoorSwingsAQuarterTurnOpenInASecondAndShutsAgain)
{
    Barracks* barracks = placed(0, 1);
    auto* door = dynamic_cast<BarracksDoor*>(barracks->getBarracksModel()->getChildByName("door4"));
    ASSERT_NE(door, nullptr);
    const float shut = door->rotationY;
    EXPECT_FLOAT_EQ(shut, 270.0f);
    const std::array<float, 3> c = barracks->getDoorPosition();
    barracks->openDoor(c[0] + 100.0f, c[1], c[2]);
    ASSERT_TRUE(door->playing);
    // Half a door frame per frame step at 30 steps a second.
    const float step = 1.0f / 30.0f;
    for (std::int32_t frame = 0; frame < 30; ++frame) {
        door->advanceAnimation(false, step);
        // Starting from 270, an angle wrapped round to 0 at a full turn, or a swing the other way,
        // would drop below shut and fail here.
        EXPECT_GE(door->rotationY, shut);
    }
    EXPECT_NEAR(door->rotationY, shut + BarracksDoor::openTurn, 1e-3f);
    // Held open at its last frame.
    door->advanceAnimation(false, step);
    // One step is allowed past the thirty for the animation to meet its end and stop; the angle
    // must not move on in it.
    EXPECT_FALSE(door->playing);
    EXPECT_NEAR(door->rotationY, shut + BarracksDoor::openTurn, 1e-3f);
    barracks->closeDoor(c[0] + 100.0f, c[1], c[2]);
    for (std::int32_t frame = 0; frame < 31; ++frame) {
        door->advanceAnimation(false, step);
    }
    EXPECT_FALSE(door->playing);
    EXPECT_FLOAT_EQ(door->rotationY, shut);
    barracks->destroyWithBlocks();
}

TEST_F(BarracksTest, TheUpgradeActionPaysTheCostOrTellsOnlyTheLocalPlayerWhy)
{
    Barracks* barracks = placed(0, 1);
    Block* wall = barracks->getBlocks().back();
    BlockAction upgrade;
    upgrade.type = BlockActionType::upgradeBarracks;
    // Neither wallet covers the cost of 100, so both tries fail, yet one alert is recorded, the
    // local player's. The loop leaves actingPlayer at 1, and the later calls rely on that.
    for (std::int32_t player : { localPlayer, 1 }) {
        upgrade.actingPlayer = player;
        EXPECT_FALSE(wall->performAction(upgrade));
    }
    EXPECT_EQ(alerts, (std::vector<std::string> { "You don't have enough resources to upgrade your barracks." }));
    // Paid, without a commander: the barracks itself goes up.
    setPlayerCurrency("minerals", 250, 1);
    EXPECT_TRUE(wall->performAction(upgrade));
    EXPECT_EQ(barracks->level, 2);
    // 250 - 100, the price at level 1. The next upgrade costs 200, which is why the wallet is
    // later set to 200 and ends at 0.
    EXPECT_EQ(getPlayerCurrency("minerals", 1), 150);
    // With a commander: the commander levels up instead.
    std::vector<std::int32_t> levelled;
    // Captures a local by reference, so the hook must not be called once this test body has ended.
    battlefieldHooks().levelUpCommander = [&levelled](std::int32_t player) {
        levelled.push_back(player);
        return true;
    };
    setPlayerCurrency("minerals", 200, 1);
    EXPECT_TRUE(wall->performAction(upgrade));
    EXPECT_EQ(levelled, (std::vector<std::int32_t> { 1 }));
    EXPECT_EQ(getPlayerCurrency("minerals", 1), 0);
    // At the top level nothing is bought: refused before paying.
    barracks->upgradeTo(3, false);
    setPlayerCurrency("minerals", 500, 1);
    EXPECT_FALSE(wall->performAction(upgrade));
    EXPECT_EQ(getPlayerCurrency("minerals", 1), 500);
    barracks->destroyWithBlocks();
}

TEST_F(BarracksTest, DeathSoundsTellsTheCommanderWhilePlayingAndAnnouncesItself)
{
    std::vector<std::int32_t> told;
    battlefieldHooks().gamePhase = [] { return BATTLEFIELD_PHASE_PLAYING; };
    // Clears the owner in the middle of the death; the number recorded is the argument, so it
    // still reads 1.
    battlefieldHooks().barracksDestroyed = [&told](std::int32_t player, Barracks& barracks) {
        told.push_back(player);
        barracks.player = -1;
        return true;
    };
    std::vector<Block*> effects;
    battlefieldHooks().triggerBlockEffect = [&effects](Block* block, std::int32_t kind) {
        EXPECT_EQ(kind, 1);
        effects.push_back(block);
    };
    Barracks* barracks = placed(0, 1);
    Block* door = barracks->getDoorBlock();
    DestructionListener listener;
    const Functor onDestroyed(&listener, &DestructionListener::hear);
    barracks->addEventListener(Barracks::destroyedEvent, onDestroyed);
    // A copy taken before the blow, so the loop at the end does not depend on what the dead
    // barracks still lists.
    const std::vector<Block*> blocks = barracks->getBlocks();
    barracks->takeDamage(0, 5000.0f, 0.0f);
    EXPECT_EQ(barracks->dead, 1);
    EXPECT_EQ(told, (std::vector<std::int32_t> { 1 }));
    EXPECT_EQ(effects, (std::vector<Block*> { door }));
    EXPECT_EQ(sounds, (std::vector<std::string> { "barracks_die.wav" }));
    EXPECT_TRUE(listener.heard);
    EXPECT_EQ(barracks->getDoorBlock(), nullptr);
    for (Block* block : blocks) {
        EXPECT_TRUE(block->dead != 0 || block->isRemoved());
    }
    // The listener is a local, so it is taken off before it goes out of scope. No
    // destroyWithBlocks follows, as the death has already dealt with the blocks.
    barracks->removeEventListener(Barracks::destroyedEvent, onDestroyed);
}

// Each change is compared with a hash taken just before it, so a difference can come from that one
// change alone.
TEST_F(BarracksTest, BarracksTreesAndTheMapJoinTheStateHash)
{
    Barracks* barracks = placed(0, 1);
    const std::uint64_t before = terrainStateHash(*terrain);
    barracks->upgradeTo(2, false);
    const std::uint64_t levelled = terrainStateHash(*terrain);
    EXPECT_NE(levelled, before);
    barracks->upgradeCost->set("minerals", 999);
    EXPECT_NE(terrainStateHash(*terrain), levelled);
    const std::uint64_t withoutMap = terrainStateHash(*terrain);
    terrain->map = std::make_unique<TerrainMap>(7, 3);
    const std::uint64_t withMap = terrainStateHash(*terrain);
    EXPECT_NE(withMap, withoutMap);
    // A draw of the map's own generator (a tree kind) shows.
    terrain->map->nextRandom();
    EXPECT_NE(terrainStateHash(*terrain), withMap);
    // A warning's wall-clock time does not.
    const std::uint64_t settled = terrainStateHash(*terrain);
    // Wall-clock time differs between machines and runs; hashed, it would tell apart worlds whose
    // game state is the same.
    barracks->lastWarningTime = 12345;
    EXPECT_EQ(terrainStateHash(*terrain), settled);
    barracks->destroyWithBlocks();
}
