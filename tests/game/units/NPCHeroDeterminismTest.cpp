/*
 * Plays the same battle twice and demands equal results turn by turn, as lockstep play needs. The
 * battle method fills a terrain with heroes and plain units, triggers abilities at fixed turns and
 * notes one state hash per turn along with the log lines. The test compares both runs, then checks
 * that the battle really used the full range of abilities and changed the state.
 */
#include "tests/game/units/NPCHeroFixture.h"

#include "game/data/UnitTypeIds.h"
#include "game/units/WeaponProjectile.h"
#include "game/world/BlockFace.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace {

constexpr std::int32_t OWN = 1;
constexpr std::int32_t FOE = 2;
constexpr std::int32_t TURNS_PER_ABILITY = 12;
// Three ability slots, each used twice and given 12 turns to play out: 12 * 3 * 2 = 72.
constexpr std::int32_t TURNS = TURNS_PER_ABILITY * 3 * 2;

struct BattleRun {
    std::vector<std::uint64_t> hashes;
    std::vector<std::string> lines;
    std::set<std::int32_t> used;
};

} // namespace

class HeroDeterminismTest : public HeroTest {
public:
    // Heroes of every kind on two sides, each using its three abilities in turn on a face
    // beside it or on the nearest enemy unit, the characters and projectiles moving every turn.
    BattleRun battle()
    {
        makeTerrain(30, 6, 30);
        side(OWN, OWN);
        side(FOE, FOE);
        std::vector<NPCHero*> heroes;
        std::int32_t i = 0;
        for (const std::int32_t kind : everyHeroKind) {
            // Sides alternate along the list, and the heroes stand in rows of five. The one at
            // index 7 joins FOE at x = 3 + 2 * 6 = 15 and z = 4 + 1 * 9 = 13.
            const std::int32_t player = i % 2 == 0 ? OWN : FOE;
            heroes.push_back(&heroOf(kind, player, 3 + (i % 5) * 6, 4 + (i / 5) * 9));
            ++i;
        }
        // Abilities that target an enemy need these units, because nearestEnemy passes over
        // heroes. Each side gets two.
        NPCUnitType& plain = makeType(150, 0, 1);
        for (std::int32_t n = 0; n < 4; ++n) {
            standingUnit(plain, n % 2 == 0 ? OWN : FOE, 5 + n * 5, 26);
        }
        BattleRun run;
        for (std::int32_t turn = 0; turn < TURNS; ++turn) {
            keepAlive();
            if (turn % TURNS_PER_ABILITY == 0) {
                // Turn 0 uses slot 0, turn 12 slot 1, turn 24 slot 2, and turn 36 starts again
                // with slot 0.
                useAbilities(heroes, static_cast<std::size_t>((turn / TURNS_PER_ABILITY) % 3));
            }
            // A copy is walked because a tick may add characters to the terrain's list or take
            // some out.
            std::vector<ITerrainCharacter*> list = terrain->characters;
            for (ITerrainCharacter* character : list) {
                if (TerrainCharacter* c = TerrainCharacter::of(character)) {
                    c->tick();
                }
            }
            const std::vector<WeaponProjectile*> shots = projectileList();
            for (WeaponProjectile* shot : shots) {
                if (shot->getParent() != nullptr) {
                    shot->update();
                }
            }
            run.hashes.push_back(heroHash() ^ unitStateHash());
        }
        for (const std::string& line : lines) {
            const std::size_t at = line.find("using ability ");
            if (at == std::string::npos) {
                continue;
            }
            // The id is the number in brackets: "using ability Inspire (0)" gives 0, as stoi stops
            // at the closing bracket.
            const std::size_t open = line.find('(', at);
            run.used.insert(std::stoi(line.substr(open + 1)));
        }
        // Copied out, because SetUp clears the fixture's lines before the second run.
        run.lines = lines;
        return run;
    }
};

TEST_F(HeroDeterminismTest, TwoRunsOfEveryAbilityAfterAFullResetHashAndLogAlike)
{
    const BattleRun first = battle();
    // Resets the whole world by hand between the runs, including the voice counter, so that the
    // second battle starts from the same state as the first.
    TearDown();
    SetUp();
    const BattleRun second = battle();
    ASSERT_EQ(first.hashes.size(), static_cast<std::size_t>(TURNS));
    EXPECT_EQ(first.hashes, second.hashes);
    ASSERT_EQ(first.lines.size(), second.lines.size());
    for (std::size_t n = 0; n < first.lines.size(); ++n) {
        ASSERT_EQ(first.lines[n], second.lines[n]) << "line " << n;
    }
    // The text after the check is built only on failure and lists the ids that were not used.
    EXPECT_EQ(first.used.size(), static_cast<std::size_t>(HERO_ABILITY_COUNT)) << [&first] {
        std::ostringstream missing;
        for (std::int32_t id = 0; id < HERO_ABILITY_COUNT; ++id) {
            if (first.used.count(id) == 0) {
                missing << id << " ";
            }
        }
        return missing.str();
    }();
    // The run moved: the hashes change over the turns.
    EXPECT_NE(first.hashes.front(), first.hashes.back());
}
