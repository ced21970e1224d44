// Two instances of one seeded battle in one process, with a full reset between them: shooters
// with instant hits, area shots and projectiles, melee fighters with the delayed strike, and a
// launch of every projectile type (MIRVs that split, vertical drops on a followed character).
// Every turn's hash of the characters, the terrain, the projectiles and the pending strikes,
// and every turn's ">> " lines, must agree.
#include "tests/game/units/AttackFixture.h"

#include <string>
#include <vector>

namespace {

// Well above the 28 launch turns, so shells fired last still have 62 turns to fly, split and land.
constexpr int BATTLE_TURNS = 90;
constexpr std::int32_t PROJECTILE_TYPES = 28;

struct TurnRecord {
    std::uint64_t hash = 0;
    std::vector<std::string> lines;
};

} // namespace

// The raw pointers handed around below are non-owning: battle() keeps them in local lists, and
// fullReset() may run once those lists are gone.
class AttackDeterminismTest : public AttackTest {
public:
    struct Armed {
        TerrainNPC* npc;
        TerrainNPC* foe;
    };

    // readyWeapon sets both damage bounds to 6, so raising the maximum to 9 leaves a span instead
    // of a fixed value. currentWeapon is taken from the member after the move, since the local
    // pointer is empty by then.
    void arm(TerrainNPC& npc, bool melee, float range, int32_t kind, float aoe)
    {
        auto weapon = readyWeapon(melee, range, 6.0f, kind);
        weapon->aoe = aoe;
        weapon->coolDownDuration = 0.5f;
        weapon->maxDamage = 9.0f;
        weapon->spread = 20.0f;
        if (melee) {
            npc.meleeWeapon = std::move(weapon);
            npc.currentWeapon = npc.meleeWeapon.get();
        } else {
            npc.rangedWeapon = std::move(weapon);
            npc.currentWeapon = npc.rangedWeapon.get();
        }
        npc.accuracy = 0.7f;
    }

    std::vector<TurnRecord> battle()
    {
        // Seeding comes before anything is built, so both runs start from the same point of the
        // random sequence.
        setSyncedRandomSeed(2024);
        makeTerrain(24, 10, 8);
        for (std::int32_t z = 1; z < 7; ++z) {
            terrain->createBlockAt(ROCK, 18, 1, z, 2, -1);
        }
        std::vector<Armed> pairs;
        // Shooters of both sides facing each other across 300 units, by weapon kind.
        const std::int32_t kinds[] = { 1, 1, 5, 3, 22, 25 };
        const float areas[] = { 0.0f, 80.0f, 0.0f, 60.0f, 0.0f, 40.0f };
        // The second side reads the tables backwards, so opponents carry different weapons: at z =
        // 1 kind 1 faces kind 25, at z = 3 kind 5 without area faces kind 3 with area 60.
        for (std::int32_t z = 1; z < 7; ++z) {
            TerrainNPC* a = fighter(1, 2, z);
            TerrainNPC* b = fighter(2, 8, z);
            arm(*a, false, 400.0f, kinds[z - 1], areas[z - 1]);
            arm(*b, false, 400.0f, kinds[6 - z], areas[6 - z]);
            pairs.push_back({ a, b });
            pairs.push_back({ b, a });
        }
        // Melee pairs, one of them slowed.
        for (std::int32_t z = 1; z < 4; ++z) {
            TerrainNPC* a = fighter(1, 12, z);
            TerrainNPC* b = fighter(2, 13, z);
            arm(*a, true, 100.0f, 1, z == 3 ? 50.0f : 0.0f);
            arm(*b, true, 100.0f, 1, 0.0f);
            b->slowTime = z == 2 ? 5.0f : 0.0f;
            pairs.push_back({ a, b });
            pairs.push_back({ b, a });
        }
        // A block breaker.
        TerrainNPC* breaker = fighter(1, 15, 5);
        arm(*breaker, false, 400.0f, 1, 0.0f);
        // Set after arm(), which is what puts the weapon into rangedWeapon.
        breaker->rangedWeapon->impactFlag = true;

        // All launches share this weapon through a raw pointer; it is owned here and so outlives
        // the turn loop.
        auto shellWeapon = readyWeapon(false, 2000.0f, 5.0f, 0);
        shellWeapon->aoe = 60.0f;
        shellWeapon->force = 1.0f;
        TerrainNPC* marked = pairs[1].npc;

        std::vector<TurnRecord> turns;
        for (int t = 0; t < BATTLE_TURNS; ++t) {
            // A new capture each turn, opened before the attacks, so their lines count towards the
            // same turn as those of turn().
            LockstepCapture capture;
            for (const Armed& pair : pairs) {
                if (pair.npc->isDeadOrDestroyed() || pair.foe->isDeadOrDestroyed()) {
                    continue;
                }
                // Aiming again sets the state and the facing, so a fighter already attacking is
                // left to carry on.
                if (pair.npc->characterState() != TerrainCharacter::STATE_ATTACKING) {
                    aimAtUnit(*pair.npc, *pair.foe);
                }
                pair.npc->updateAttack(nullptr);
            }
            if (!breaker->isDeadOrDestroyed()) {
                if (breaker->characterState() != TerrainCharacter::STATE_ATTACKING) {
                    // Picks the standing block with the lowest z, so the target moves along the
                    // wall as blocks break.
                    for (std::int32_t z = 1; z < 7; ++z) {
                        if (terrain->blockAt(18, 1, z) != nullptr) {
                            aimAtBlock(*breaker, 18, 1, z);
                            break;
                        }
                    }
                }
                breaker->updateAttack(nullptr);
            }
            // The turn number doubles as the projectile type: turn 9 launches type 9 from z = 75 +
            // 25 * 1 = 100.
            if (t < PROJECTILE_TYPES) {
                WeaponProjectile* p = launch(t, shellWeapon.get(), 1, { 125.0f, 300.0f, 75.0f + 25.0f * (t % 8) });
                if (t == WeaponProjectile::TYPE_MIRV) {
                    p->setVelocity(12.0f, 14.0f, 0.0f);
                } else {
                    p->aimAt(425.0f, 90.0f, 125.0f);
                }
                // The marked character is the team 2 shooter at x = 8, z = 1, an enemy of the
                // launching team 1.
                if (t == WeaponProjectile::TYPE_HOMING_DROP && !marked->isDeadOrDestroyed()) {
                    p->targetCharacterId = marked->unitId;
                }
            }
            turn();
            // One hasher takes all three parts, so a difference in any of them shows in a single
            // value per turn.
            HashingWriter writer;
            writeAttackFields(writer, terrain.get());
            writeCharacterDigests(writer, *terrain);
            addTerrainToStateHash(*terrain, writer.hasher);
            turns.push_back({ writer.hasher.value(), capture.take() });
        }
        return turns;
    }

    // The terrain goes first, then the deletions still queued, and last the shared lists, so that
    // nothing from the first battle reaches the second.
    void fullReset()
    {
        terrain.reset();
        Object::runPendingDeletions();
        deleteDeferredBlocks();
        resetAttacks();
        resetAll();
    }
};

TEST_F(AttackDeterminismTest, TwoInstancesOfABattleHashAndLogAlikeEveryTurn)
{
    const std::vector<TurnRecord> first = battle();
    fullReset();
    const std::vector<TurnRecord> second = battle();
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t t = 0; t < first.size(); ++t) {
        // Stops at the first turn that differs, which is where the runs parted; later turns would
        // merely repeat the damage.
        ASSERT_EQ(first[t].hash, second[t].hash) << "turn " << t;
        ASSERT_EQ(first[t].lines, second[t].lines) << "turn " << t;
    }
    // The battle did what it is meant to show.
    auto seen = [&](const std::string& part) {
        // Searching the first run is enough, as the second has just been shown to have the same
        // lines.
        for (const TurnRecord& turn : first) {
            for (const std::string& line : turn.lines) {
                if (line.find(part) != std::string::npos) {
                    return true;
                }
            }
        }
        return false;
    };
    // Two battles in which nothing happened would agree as well, so these lines prove that the
    // attacks and projectiles really ran.
    EXPECT_TRUE(seen("finish attack1"));
    EXPECT_TRUE(seen("finish attack2"));
    EXPECT_TRUE(seen("finish attack3"));
    EXPECT_TRUE(seen("updated projectile type 18"));
    EXPECT_TRUE(seen("updated projectile type 16"));
    EXPECT_TRUE(seen("updated projectile type 21"));
    EXPECT_TRUE(seen("updated projectile type 20"));
    EXPECT_TRUE(seen("apply force to area"));
    std::size_t distinct = 0;
    for (std::size_t t = 1; t < first.size(); ++t) {
        distinct += first[t].hash != first[t - 1].hash ? 1 : 0;
    }
    // With 90 turns there are 89 comparisons and at least 46 must differ, which rules out a hash
    // blind to the battle.
    EXPECT_GT(distinct, first.size() / 2);
}
