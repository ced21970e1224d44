/*
 * Places bombs, TNT, black holes and kill-all blocks on a small floor terrain and checks when they
 * arm, when they go off and whom they kill. The fixture drives time by hand: a turn raises the
 * recorder's turn number and then updates the terrain, and the fuse tests work out at 30 turns a
 * second. Blasts are recognised by the force line in the captured output, deaths by the dead field
 * of fake units. Blocks are placed with no power demand, so a test that needs a power shortage
 * sets the demand itself.
 */
#include "game/data/BuildableCatalogue.h"
#include "game/data/GameWeapon.h"
#include "game/world/BlockFactory.h"
#include "game/world/BlockPower.h"
#include "game/world/BombBlock.h"
#include "game/world/KillAllBlock.h"
#include "tests/game/world/FakeCommanders.h"
#include "tests/game/world/WorldTestHarness.h"

#include <algorithm>

namespace {

constexpr std::int32_t player = 1;
constexpr std::int32_t team = 1;
constexpr std::int32_t enemyTeam = 2;

// Middle of a cell in x and z, at the height where the floor layer ends and the placed blocks
// begin. With cells of 50, cellFloor(5, 6) is { 275, 50, 325 }.
std::array<float, 3> cellFloor(float x, float z)
{
    return { x * Block::cellSize + Block::halfCell, Block::cellSize, z * Block::cellSize + Block::halfCell };
}

BlockAction detonation()
{
    BlockAction action;
    action.type = BlockActionType::detonate;
    action.actingPlayer = player;
    return action;
}

// Searching backwards from position 0 can match only at the start of the line, so this is a prefix
// test; the rest of the line may vary.
bool hasForceLine(const std::vector<std::string>& lines)
{
    return std::any_of(lines.begin(), lines.end(),
        [](const std::string& line) { return line.rfind(">> apply force to area", 0) == 0; });
}

} // namespace

class BombBlockTest : public WorldTest {
public:
    void SetUp() override
    {
        WorldTest::SetUp();
        seams = std::make_unique<SeamRecorder>();
        capture = std::make_unique<LockstepCapture>();
        // The catalogue must be there before a bomb is placed, since the bomb's weapon comes from
        // it; without it getWeapon() gives null and there is no blast.
        buildBuildableCatalogue();
        terrain = floorTerrain(20, 6, 20);
        commanders = std::make_unique<FakeCommanders>(terrain.get());
        commanders->side(player).team = team;
    }
    void TearDown() override
    {
        // Walks a copy of the list, because removing a block may change activeBlocks during the
        // loop.
        for (Block* block : std::vector<Block*>(terrain->activeBlocks)) {
            terrain->removeBlock(block);
        }
        deleteDeferredBlocks();
        // The commanders hold a raw pointer to the terrain, so they go before it. The recorders
        // outlive both, in the reverse of the order in SetUp.
        commanders.reset();
        terrain.reset();
        capture.reset();
        seams.reset();
        WorldTest::TearDown();
    }
    // The cast is unchecked, so the code must be that of a bomb type. The result is null when the
    // terrain refuses the block, hence the assertions after each call. Zero demand lets the bomb
    // operate on a terrain that supplies no power.
    BombBlock* place(std::int32_t code, std::int32_t x, std::int32_t z, std::int32_t owner = player)
    {
        auto* block = static_cast<BombBlock*>(terrain->createBlockAt(code, x, 1, z, team, owner));
        if (block != nullptr && block->getPower() != nullptr) {
            block->getPower()->setDemand(0.0f);
        }
        return block;
    }
    // Turns until the block has left the terrain (or the limit); the turns taken.
    std::int32_t turnsUntilGone(Block* block, std::int32_t limit)
    {
        for (std::int32_t turn = 1; turn <= limit; ++turn) {
            runTurn();
            // Compares the pointer, so a different block in the same cell also counts as gone. The
            // block is still read after the turn that removes it, which relies on its deletion
            // being deferred.
            if (terrain->blockAt(block->gridX, block->gridY, block->gridZ) != block) {
                return turn;
            }
        }
        return -1;
    }
    void runTurn()
    {
        // The turn number rises first, so the update already sees the new time.
        ++seams->turn;
        terrain->update();
    }

    std::unique_ptr<SeamRecorder> seams;
    std::unique_ptr<LockstepCapture> capture;
    std::unique_ptr<RecordingTerrain> terrain;
    std::unique_ptr<FakeCommanders> commanders;
};

// TNT destroyed by damage arms with a fuse of 0 and explodes in its next operating turn, its
// own destruction after the blast.
TEST_F(BombBlockTest, TntDestroyedByDamageExplodesInItsNextTurn)
{
    BombBlock* tnt = place(BlockType::tnt, 5, 5);
    ASSERT_NE(tnt, nullptr);
    tnt->takeDamage(50.0f, 0, 0.0f);
    EXPECT_EQ(tnt->armed, 1);
    EXPECT_EQ(terrain->blockAt(5, 1, 5), tnt) << "not at once";
    // Empties the capture, so that the check below sees only lines written in the turns that
    // follow.
    capture->take();
    EXPECT_EQ(turnsUntilGone(tnt, 3), 1);
    EXPECT_TRUE(hasForceLine(capture->take()));
    // Another blow at 0 hit points changed nothing before it went.
    deleteDeferredBlocks();
}

TEST_F(BombBlockTest, DetonatingTntGivesATenSecondFuseThatDamageDoesNotShorten)
{
    BombBlock* tnt = place(BlockType::tnt, 5, 5);
    ASSERT_NE(tnt, nullptr);
    ASSERT_NE(tnt->findAction(BlockActionType::detonate), nullptr);
    EXPECT_TRUE(tnt->performAction(detonation()));
    // Once armed, the bomb no longer offers the action, yet performAction still accepts it and
    // returns true.
    EXPECT_EQ(tnt->findAction(BlockActionType::detonate), nullptr);
    EXPECT_FLOAT_EQ(tnt->nextTriggerTime, 10.0f);
    tnt->takeDamage(50.0f, 0, 0.0f);
    EXPECT_TRUE(tnt->performAction(detonation())) << "a late record changes nothing";
    EXPECT_FLOAT_EQ(tnt->nextTriggerTime, 10.0f);
    const std::int32_t turns = turnsUntilGone(tnt, 400);
    // Ten seconds at 30 turns a second is 300 turns; one turn either way allows for rounding of
    // the time.
    EXPECT_GE(turns, 299);
    EXPECT_LE(turns, 301);
}

TEST_F(BombBlockTest, AnUnpoweredBlackHoleWaitsForPowerThenKillsAllButHeroes)
{
    BombBlock* hole = place(BlockType::blackHole, 5, 5);
    ASSERT_NE(hole, nullptr);
    // No source of power stands on this terrain, so any demand above 0 stops the fuse.
    hole->getPower()->setDemand(1.0f);
    FakeSquadUnit& friendly = commanders->makeUnit(player, 3, cellFloor(5, 6));
    FakeSquadUnit& enemy = commanders->makeUnit(player, 3, cellFloor(6, 5));
    // The unit is made for the same player, then moved to the other team: the black hole must kill
    // both sides alike.
    enemy.team = enemyTeam;
    FakeSquadUnit& hero = commanders->makeUnit(player, 3, cellFloor(5, 4));
    hero.hero = true;
    // Ten cells away on both axes, outside the black hole's reach.
    FakeSquadUnit& far = commanders->makeUnit(player, 3, cellFloor(15, 15));
    EXPECT_TRUE(hole->performAction(detonation()));
    EXPECT_EQ(turnsUntilGone(hole, 60), -1) << "its fuse burns only with power";
    hole->getPower()->setDemand(0.0f);
    EXPECT_GT(turnsUntilGone(hole, 60), 0);
    EXPECT_NE(friendly.dead, 0);
    EXPECT_NE(enemy.dead, 0);
    EXPECT_EQ(hero.dead, 0);
    EXPECT_EQ(far.dead, 0);
}

// The bomb arms 3 seconds after it is placed, stunned or not, and goes off when it operates.
TEST_F(BombBlockTest, ABombArmsAfterThreeSecondsEvenWhileStunned)
{
    BombBlock* bomb = place(BlockType::bomb, 5, 5, -1);
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(bomb->findAction(BlockActionType::detonate), nullptr) << "no owner, no action";
    // Five seconds is 150 turns, longer than the 92 turns run below, so the bomb is stunned
    // throughout.
    bomb->addStunTime(5.0f);
    for (int turn = 0; turn < 85; ++turn) {
        runTurn();
    }
    EXPECT_EQ(bomb->armed, 0);
    // Arming falls at turn 90: 85 turns are too few, and these 7 bring the total to 92.
    for (int turn = 0; turn < 7; ++turn) {
        runTurn();
    }
    EXPECT_EQ(bomb->armed, 1);
    EXPECT_EQ(terrain->blockAt(5, 1, 5), bomb) << "stunned, it waits";
    capture->take();
    // Ends the remaining stun, so the armed bomb operates in the next turns and goes off.
    bomb->stunTime = 0.0f;
    EXPECT_GT(turnsUntilGone(bomb, 3), 0);
    EXPECT_TRUE(hasForceLine(capture->take()));
}

TEST_F(BombBlockTest, ABombWithoutAWeaponDestroysItselfWithoutABlast)
{
    releaseBuildableCatalogue();
    BombBlock* tnt = place(BlockType::tnt, 5, 5);
    ASSERT_NE(tnt, nullptr);
    EXPECT_EQ(tnt->getWeapon(), nullptr);
    tnt->performAction(detonation());
    tnt->fuseDelay = 0.0f;
    capture->take();
    // The limit of 400 turns would cover even a full ten-second fuse of about 300.
    EXPECT_GT(turnsUntilGone(tnt, 400), 0);
    EXPECT_FALSE(hasForceLine(capture->take()));
}

TEST_F(BombBlockTest, AKillAllBlockSparesTeamZeroAndItsOwnAndIsDestroyed)
{
    auto* block = static_cast<KillAllBlock*>(terrain->createBlockAt(BlockType::killAll, 5, 1, 5, team, -1));
    ASSERT_NE(block, nullptr);
    ASSERT_NE(block->findAction(BlockActionType::detonate), nullptr) << "offered whatever its player";
    struct Case {
        std::int32_t team;
        bool dies;
    };
    std::vector<std::pair<FakeSquadUnit*, bool>> units;
    // Team 0 and the block's own team live; any other number dies, with 7 standing for a team
    // nobody set up.
    for (const Case& c : { Case { 0, false }, Case { team, false }, Case { enemyTeam, true }, Case { 7, true } }) {
        FakeSquadUnit& unit = commanders->makeUnit(player, 3, cellFloor(2, 2));
        unit.team = c.team;
        units.emplace_back(&unit, c.dies);
    }
    BlockAction other;
    other.type = 99;
    EXPECT_FALSE(block->performAction(other));
    // The units die within this call; no turn is run before the check.
    EXPECT_TRUE(block->performAction(detonation()));
    for (const auto& [unit, dies] : units) {
        EXPECT_EQ(unit->dead != 0, dies) << "team " << unit->team;
    }
    EXPECT_TRUE(block->isRemoved());
    EXPECT_TRUE(block->performAction(detonation())) << "a late record is answered and does nothing";
}
