/*
 * Fights a scripted battle of many turret kinds against twelve circling units and checks that two
 * runs with one seed agree on every turn. The battle function installs hooks and a log writer that
 * append to one shared list of lines, then steps the world turn by turn. At the end of each turn
 * it moves those lines into a record, together with a hash of the terrain state and a count of lit
 * target lights. The test compares the records of a run with animation frames against a run
 * without them, so an animation that touches the simulation shows up as a difference. It also
 * demands a minimum of attacks, launches, strikes and block uses, so that two idle battles cannot
 * pass as agreement.
 */
#include "engine/core/DelayObject.h"
#include "engine/core/RandomGenerator.h"
#include "game/data/GameWeapon.h"
#include "game/world/BlockFactory.h"
#include "game/world/BlockPower.h"
#include "game/world/ChargeUpBlock.h"
#include "game/world/TargetLightBlock.h"
#include "game/world/TerrainLight.h"
#include "game/world/TurretBlock.h"
#include "game/world/TurretHooks.h"
#include "game/world/WorldStateHash.h"
#include "tests/game/world/FakeTarget.h"
#include "tests/game/world/WorldTestHarness.h"

#include <cmath>
#include <memory>

namespace {

// Bounds the turn loop, so each battle returns 900 records, with turn 1 at index 0.
constexpr std::int32_t battleTurns = 900;
constexpr float unitHealth = 400.0f;

struct TurnRecord {
    std::uint64_t hash = 0;
    std::vector<std::string> lines;
    // The target lights shining at the end of the turn.
    std::int32_t lightsOn = 0;
};

// A projectile whose launch the battle records into the turn's lines.
class LoggedProjectile : public ITurretProjectile {
public:
    // Keeps a reference to the battle's list, not a copy, so the list has to outlive the
    // projectile.
    explicit LoggedProjectile(std::vector<std::string>& log)
        : log(log)
    {
    }
    void launchFrom(std::int32_t sourceId, float x, float y, float z) override
    {
        // The %a format prints the exact binary value in hexadecimal, so two lines are equal only
        // when the floats agree to the last bit. A decimal format could round a small drift away.
        log.push_back(formatString("projectile from %d at %a %a %a", sourceId, static_cast<double>(x),
            static_cast<double>(y), static_cast<double>(z)));
    }
    void aimAt(float x, float y, float z) override
    {
        log.push_back(
            formatString("aim %a %a %a", static_cast<double>(x), static_cast<double>(y), static_cast<double>(z)));
    }
    void setVelocityFlight(bool) override { }
    void setVelocity(float vx, float vy, float vz) override
    {
        log.push_back(formatString(
            "velocity %a %a %a", static_cast<double>(vx), static_cast<double>(vy), static_cast<double>(vz)));
    }
    std::vector<std::string>& log;
};

// Every turret kind against units walking circles around the field, for 900 turns. With
// frames, the animations run between turns as a drawn frame would.
std::vector<TurnRecord> runBattle(std::int32_t seed, bool framesBetweenTurns)
{
    // The world is reset before seeding and before the hooks are set, so that a second battle in
    // the same process starts from the same state as the first.
    resetWorldForTests();
    setSyncedRandomSeed(seed);
    buildBuildableCatalogue();
    SeamRecorder seams;
    std::vector<std::string> lines;
    // The writer captures a local by reference, which is why it is taken out again before the
    // function returns.
    setLockstepLogWriter([&lines](const std::string& line) { lines.push_back(line); });
    // Owns the projectiles for the whole battle, since the hook hands out plain pointers. It is
    // declared before the terrain and therefore outlives it.
    std::vector<std::unique_ptr<LoggedProjectile>> projectiles;
    turretHooks().createWeaponProjectile = [&](Terrain*, std::int32_t, GameWeapon*, std::int32_t) {
        projectiles.push_back(std::make_unique<LoggedProjectile>(lines));
        return projectiles.back().get();
    };
    // The strikes of the three lasers and the uses of the charged blocks join the lines.
    turretHooks().fireTurret = [&lines](GameWeapon*, Block* block, float, float, std::int32_t count, float, float,
                                   float, float tx, float ty, float tz) {
        // Single shots are left out of the log here, and a battery firing together is logged with
        // its count.
        if (count > 1) {
            lines.push_back(formatString("strike of %d by %d at %a %a %a", count, block->id, static_cast<double>(tx),
                static_cast<double>(ty), static_cast<double>(tz)));
        }
    };
    turretHooks().triggerBlockEffect = [&lines](Block* block, std::int32_t mode) {
        // The charging effect is filtered out, so that the uses stand out in the lines.
        if (mode != ChargeUpBlock::effectCharging) {
            lines.push_back(formatString("block effect %d of %d", mode, block->id));
        }
    };

    auto terrain = std::make_unique<RecordingTerrain>(24, 6, 24);
    terrain->setBuildStage(Terrain::buildStageLive);
    // Every turret kind, a battery of three orbital lasers, both target lights, dischargers and a
    // teleporter.
    const std::int32_t types[] = { 76, 77, 78, 79, 80, 81, 85, 92, 93, 94, 95, 116, 117, 118, 127, 128, 130, 131, 135,
        136, 137, 22, 129, 129, 129, 140, 141, 119, 134 };
    std::int32_t index = 0;
    std::vector<ChargeUpBlock*> chargers;
    std::vector<TargetLightBlock*> lights;
    for (std::int32_t type : types) {
        std::unique_ptr<Block> made = createBlock(terrain.get(), type, 1, 0);
        Block* block = made.get();
        EXPECT_NE(block, nullptr) << type;
        // Lays the blocks out six to a row, four cells apart. Index 7, for example, lands at x = 2
        // + 1 * 4 = 6 and z = 2 + 1 * 4 = 6.
        const std::int32_t x = 2 + (index % 6) * 4;
        const std::int32_t z = 2 + (index / 6) * 4;
        // A refused block is still owned by the unique_ptr and is freed at the end of the pass.
        // The index advances all the same, so the blocks after it keep their cells.
        if (block == nullptr || terrain->placeBlock(block, x, 0, z) == nullptr) {
            ++index;
            continue;
        }
        // Ownership is given up only once the placement has succeeded; releasing earlier would
        // leak a refused block.
        made.release();
        // There is no power network in this field, so the demand is set to zero to let the block
        // work without one.
        block->getPower()->setDemand(0.0f);
        block->setOrientation(index % 2 == 0 ? 0 : 4);
        if (auto* charger = dynamic_cast<ChargeUpBlock*>(block)) {
            chargers.push_back(charger);
        }
        if (auto* light = dynamic_cast<TargetLightBlock*>(block)) {
            lights.push_back(light);
        }
        ++index;
    }
    // A stack of two more dischargers on the first.
    for (std::int32_t level = 1; level <= 2 && !chargers.empty(); ++level) {
        // The two extra blocks are not added to the chargers list, so the use action below goes
        // directly to the listed blocks alone.
        const Block* bottom = chargers.front();
        Block* placed = terrain->createBlockAt(119, bottom->gridX, level, bottom->gridZ, 1, 0);
        EXPECT_NE(placed, nullptr);
        if (placed != nullptr) {
            placed->getPower()->setDemand(0.0f);
        }
    }
    std::vector<std::unique_ptr<FakeTarget>> units;
    std::vector<float> damage;
    for (std::int32_t i = 0; i < 12; ++i) {
        // The starting centre is a placeholder: the route overwrites it on turn 1 before the
        // terrain updates.
        units.push_back(std::make_unique<FakeTarget>(i + 1, 2, std::array<float, 3> { 0.0f, 37.5f, 0.0f }));
        damage.push_back(0.0f);
        terrain->addCharacter(units.back().get());
    }
    std::vector<TurnRecord> records;
    for (std::int32_t turn = 1; turn <= battleTurns; ++turn) {
        seams.turn = turn;
        // The scripted routes: circles of different radii and speeds around the field's middle.
        for (std::size_t i = 0; i < units.size(); ++i) {
            FakeTarget& unit = *units[i];
            if (unit.killed) {
                continue;
            }
            // Unit 0 advances 0.01 radians a turn on a radius of 150, and unit 11 advances 0.032
            // on a radius of 590. The phase is computed from the turn number instead of being
            // accumulated, so the route depends on nothing but the turn and the index.
            const float phase = static_cast<float>(turn) * (0.01f + 0.002f * static_cast<float>(i));
            const float radius = 150.0f + 40.0f * static_cast<float>(i);
            unit.centre = { 600.0f + radius * std::cos(phase), 37.5f + 25.0f * static_cast<float>(i % 3),
                600.0f + radius * std::sin(phase) };
            // The focus passes to the next unit every 200 turns: unit 0 has it on turns 1 to 199,
            // unit 1 on 200 to 399, and unit 4 from turn 800 to the end.
            unit.focus = (turn / 200) % 12 == static_cast<std::int32_t>(i);
        }
        // The players use their charged blocks now and then.
        if (turn % 150 == 0) {
            // Happens on turns 150, 300 and so on up to 900, six times in all, and before the
            // update so that the same turn sees the effect.
            BlockAction use;
            use.type = BlockActionType::use;
            use.actingPlayer = 0;
            for (ChargeUpBlock* charger : chargers) {
                charger->performAction(use);
            }
        }
        terrain->update();
        // Hits taken this turn count against each unit's health; the dead leave the field.
        for (std::size_t i = 0; i < units.size(); ++i) {
            FakeTarget& unit = *units[i];
            float taken = 0.0f;
            for (const FakeTarget::Hit& hit : unit.hits) {
                taken += hit.damage;
            }
            // Cleared for dead units too, so that no hit is counted in two turns.
            unit.hits.clear();
            damage[i] += taken;
            // The comparison is strict: a total of exactly 400 leaves the unit alive. The killed
            // flag keeps a unit from dying twice.
            if (!unit.killed && damage[i] > unitHealth) {
                unit.die();
                terrain->removeCharacter(&unit);
                unit.dispatch(ITerrainCharacter::EVENT_CHARACTER_REMOVED);
            }
        }
        // The weapons' cool-downs run on the delay manager, a part of every turn; a drawn
        // frame adds the animations.
        DelayObject::defaultManager().tick();
        // This is the sole difference between the two modes, so a mismatch between runs with equal
        // seeds points at the animators or at something not reset.
        if (framesBetweenTurns) {
            AnimatorObject::updateClockedAnimators();
        }
        // Deferred blocks go after the update, the delays and the animations, and before the hash,
        // so the hash sees the settled state of the turn.
        deleteDeferredBlocks();
        TurnRecord record;
        record.hash = terrainStateHash(*terrain);
        // The swap empties the shared list for the next turn while the vector itself stays in
        // place, so the references held by the hooks and projectiles remain valid.
        record.lines.swap(lines);
        for (const TargetLightBlock* light : lights) {
            const TerrainLight* shining = light->getTerrainLight();
            record.lightsOn += shining != nullptr && shining->intensity > 0.0f ? 1 : 0;
        }
        records.push_back(std::move(record));
    }
    for (auto& unit : units) {
        // Killed units already left the terrain in the turn they died.
        if (!unit->killed) {
            terrain->removeCharacter(unit.get());
        }
    }
    // The terrain goes while the units, the projectiles and the list of lines still exist, so
    // anything its destruction touches is alive.
    terrain.reset();
    setLockstepLogWriter(nullptr);
    return records;
}

} // namespace

class TurretDeterminismTest : public WorldTest { };

TEST_F(TurretDeterminismTest, TwoInstancesOfABattleOfEveryKindAgreeEveryTurnWithOrWithoutFrames)
{
    const std::vector<TurnRecord> first = runBattle(2024, true);
    const std::vector<TurnRecord> second = runBattle(2024, false);
    ASSERT_EQ(first.size(), second.size());
    // The battle really fights: attacks start and projectiles leave muzzles.
    std::size_t attacks = 0;
    std::size_t launches = 0;
    for (const TurnRecord& record : first) {
        for (const std::string& line : record.lines) {
            // This text is written by none of the hooks above, so it comes in through the lockstep
            // log writer and may stand anywhere in the line. The launches are matched at the start
            // of the line.
            attacks += line.find("start attack1") != std::string::npos ? 1 : 0;
            launches += line.rfind("projectile from", 0) == 0 ? 1 : 0;
        }
    }
    EXPECT_GT(attacks, 100u);
    EXPECT_GT(launches, 10u);
    std::size_t strikes = 0;
    std::size_t uses = 0;
    for (const TurnRecord& record : first) {
        for (const std::string& line : record.lines) {
            // Three is the size of the orbital laser battery, so this proves that all three fired
            // as one.
            strikes += line.rfind("strike of 3", 0) == 0 ? 1 : 0;
            uses += line.rfind("block effect 0", 0) == 0 ? 1 : 0;
        }
    }
    EXPECT_GT(strikes, 0u);
    EXPECT_GT(uses, 0u);
    // The following light finds the walking units and shines on them for a while.
    std::size_t litTurns = 0;
    for (const TurnRecord& record : first) {
        litTurns += record.lightsOn > 0 ? 1 : 0;
    }
    EXPECT_GT(litTurns, 30u);
    // The lines are compared before the hash because a differing line tells what went wrong, while
    // a hash tells only that something did. The assertions stop at the first turn that differs, as
    // later ones would merely follow from it.
    for (std::size_t turn = 0; turn < first.size(); ++turn) {
        ASSERT_EQ(first[turn].lines, second[turn].lines) << "turn " << turn + 1;
        ASSERT_EQ(first[turn].hash, second[turn].hash) << "turn " << turn + 1;
        ASSERT_EQ(first[turn].lightsOn, second[turn].lightsOn) << "turn " << turn + 1;
    }
    // Another seed fights another battle.
    const std::vector<TurnRecord> other = runBattle(77, false);
    // The final hash is enough here, and it guards against a seed that has no influence at all.
    EXPECT_NE(other.back().hash, first.back().hash);
}
