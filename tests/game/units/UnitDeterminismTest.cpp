/*
 * Runs one scripted battle twice in the same process and requires the same state hash after every
 * turn and the same captured lines. Between the runs the fixture is torn down and set up by hand,
 * so state that leaks from the first battle into the second shows up as a differing hash. The
 * hashes are compared turn by turn, which points to the turn where the two runs part.
 */
#include "game/data/CharacterEquipmentObject.h"
#include "game/data/LockstepLog.h"
#include "tests/game/units/UnitFixture.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int32_t HUMANS = 0;
constexpr std::int32_t GOBLOCKS = 1;
constexpr std::int32_t MACHETE = 2;
constexpr std::int32_t MACHINE_GUN = 3;
constexpr std::int32_t MED_PACK = 10;
constexpr std::int32_t SUPER_SOLDIER = 17;
constexpr std::int32_t JUMP_PACK = 40;
constexpr std::int32_t TURNS = 90;

struct BattleRecord {
    std::vector<std::uint64_t> hashes;
    std::vector<std::string> lines;
};

} // namespace

class UnitDeterminismTest : public UnitTest {
public:
    // Two commanders send squads and heroes with equipment; items self-destruct through the
    // attack sound's roll; every turn's hash and the ">> " lines are recorded.
    BattleRecord battle()
    {
        BattleRecord record;
        LockstepCapture capture;
        makeTerrain(20, 4, 20);
        // Machine guns break with a chance on every shot.
        getCharacterEquipment(MACHINE_GUN)->selfDestructChance = 0.2f;
        PlayerCommander& west = side(1, 1);
        west.startCell = { 4.0f, 1.0f, 10.0f };
        PlayerCommander& east = side(2, 2, 1);
        east.startCell = { 15.0f, 1.0f, 10.0f };
        NPCUnitType& humans = makeType(150, HUMANS, 1, { MACHINE_GUN, MED_PACK, SUPER_SOLDIER });
        humans.squadSize = 4;
        humans.sizeMin = 0.9f;
        humans.sizeMax = 1.1f;
        NPCUnitType& goblocks = makeType(151, GOBLOCKS, 2, { MACHETE, JUMP_PACK, MACHINE_GUN });
        goblocks.squadSize = 3;
        NPCUnitType& hero = makeType(152, HUMANS, 2, { MACHINE_GUN, MACHETE });
        hero.category = CATEGORY_HERO_TYPE;
        west.spawnHero(&hero);
        east.spawnHero(&hero);
        for (int turn = 0; turn < TURNS; ++turn) {
            // Squads arrive on turns 0, 30 and 60, so new units join while earlier ones are
            // already in play.
            if (turn % 30 == 0) {
                west.spawnSquad(&humans, -1.0f, -1.0f, -1.0f);
                east.spawnSquad(&goblocks, -1.0f, -1.0f, -1.0f);
            }
            if (turn % 7 == 3) {
                // Runs on turns 3, 10, 17 and so on up to 87. The id order matters: each call can
                // roll for breakage, and in another order the same draws would fall to other
                // units.
                for (const TerrainCharacter* c : charactersInIdOrder(*terrain)) {
                    auto* unit = dynamic_cast<NPCUnit*>(const_cast<TerrainCharacter*>(c));
                    if (unit != nullptr && unit->rangedWeapon != nullptr) {
                        unit->playAttackSound(unit->rangedWeapon.get());
                    }
                }
            }
            turns(1);
            // The XOR folds both hashes into one value, which changes whenever just one of them
            // does.
            record.hashes.push_back(unitStateHash() ^ stateHash());
        }
        record.lines = capture.take();
        return record;
    }
    // Units go before the commanders they report to. The triggers are emptied here because
    // TearDown leaves them, and SetUp comes last so that the framework's closing TearDown finds a
    // built fixture.
    void resetBattle()
    {
        made.clear();
        terrain.reset();
        Object::runPendingDeletions();
        sides.clear();
        types.clear();
        triggers.clear();
        TearDown();
        SetUp();
    }
};

TEST_F(UnitDeterminismTest, TwoBattlesInOneProcessHashAlike)
{
    const BattleRecord first = battle();
    resetBattle();
    const BattleRecord second = battle();
    ASSERT_EQ(first.hashes.size(), second.hashes.size());
    for (std::size_t turn = 0; turn < first.hashes.size(); ++turn) {
        ASSERT_EQ(first.hashes[turn], second.hashes[turn]) << "turn " << turn;
    }
    EXPECT_EQ(first.lines, second.lines);
    EXPECT_FALSE(first.lines.empty());
    // The battle did something: units were fielded and items broke.
    EXPECT_NE(first.hashes.front(), first.hashes.back());
}
