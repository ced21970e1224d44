// A squad of swordsmen sent against a squad of machine-gunners on an open floor: the swordsmen
// walk up to the gunners that shoot at them from afar and strike them again and again, and the
// gunners keep firing while their targets stay in reach.
#include "engine/core/DelayObject.h"
#include "game/data/LockstepLog.h"
#include "game/units/WeaponProjectile.h"
#include "tests/game/units/AttackFixture.h"
#include "tests/game/units/UnitFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace {

constexpr std::int32_t HUMANS = 0;
constexpr std::int32_t GOBLOCKS = 1;
constexpr std::int32_t MACHINE_GUN = 3;
constexpr std::int32_t BACKPACK = 8;
constexpr std::int32_t SMALL_SHIELD = 27;
constexpr std::int32_t SWORD = 29;
constexpr int TURNS = 900;

} // namespace

class MeleeAgainstRangedTest : public UnitTest {
public:
    void SetUp() override
    {
        UnitTest::SetUp();
        DelayObject::resetForTests();
        resetProjectileList();
    }
    void TearDown() override
    {
        made.clear();
        terrain.reset();
        Object::runPendingDeletions();
        DelayObject::resetForTests();
        resetProjectileList();
        UnitTest::TearDown();
    }
    void turn() { runUnitsTurn(*terrain); }
    // The two squads march out of bases 33 cells apart; the gunners' reach (650) lies well
    // beyond the distance at which a swordsman looks for an enemy (550). Returns the lockstep
    // lines; the gunners left alive are counted.
    std::vector<std::string> battle()
    {
        LockstepCapture capture;
        makeTerrain(40, 4, 10);
        PlayerCommander& west = side(1, 1);
        west.startCell = { 3.0f, 1.0f, 5.0f };
        PlayerCommander& east = side(2, 2, 1);
        east.startCell = { 36.0f, 1.0f, 5.0f };
        NPCUnitType& gunners = makeType(150, HUMANS, 1, { MACHINE_GUN, BACKPACK });
        gunners.squadSize = 3;
        NPCUnitType& swordsmen = makeType(151, GOBLOCKS, 1, { SWORD, SMALL_SHIELD });
        swordsmen.squadSize = 3;
        west.spawnSquad(&gunners, -1.0f, -1.0f, -1.0f);
        east.spawnSquad(&swordsmen, -1.0f, -1.0f, -1.0f);
        for (int i = 0; i < TURNS; ++i) {
            turn();
        }
        for (const TerrainCharacter* c : charactersInIdOrder(*terrain)) {
            gunnersLeft += c->team == west.team && c->isAlive() ? 1 : 0;
        }
        return capture.take();
    }
    int gunnersLeft = 0;
};

// Counts, per unit id, the lines that match the pattern (its first group is the unit id).
std::map<std::string, int> countByUnit(const std::vector<std::string>& lines, const std::regex& pattern)
{
    std::map<std::string, int> counts;
    for (const std::string& line : lines) {
        std::smatch found;
        if (std::regex_search(line, found, pattern)) {
            ++counts[found[1].str()];
        }
    }
    return counts;
}

TEST_F(MeleeAgainstRangedTest, SwordsmenWalkUpToTheGunnersShootingThemAndCutThemDown)
{
    const std::vector<std::string> lines = battle();
    const std::map<std::string, int> strikes
        = countByUnit(lines, std::regex(R"(^>> (\d+): finish attack3 with Sword \(29\) -- )"));
    const std::map<std::string, int> shooters
        = countByUnit(lines, std::regex(R"(^>> (\d+): finish attack1 with Machine Gun \(3\) )"));
    int total = 0;
    for (const auto& [id, count] : strikes) {
        total += count;
    }
    // The gunners fire first, from afar; the swordsmen still reach them and strike, each of
    // them again after its cool-down, until no gunner is left.
    EXPECT_EQ(shooters.size(), 3U) << "every gunner fires";
    EXPECT_GE(strikes.size(), 2U) << "swordsmen strike";
    EXPECT_GE(total, 6) << "strikes follow one another";
    EXPECT_EQ(gunnersLeft, 0) << "the swordsmen cut the gunners down";
}
