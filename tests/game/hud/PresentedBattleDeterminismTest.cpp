// One seeded battle of fielded units and heroes, run by two instances in one process with a full
// reset between them. The first draws every look in the battle scene's effects while its camera
// turns about over the fighting; the second drops every look, keeps its camera still and looking
// away from the field, and seeds the cosmetic generator otherwise. Units of both sides fire every
// ranged weapon look, the Heavy Plasma among them (its tracer projectile flies on both instances),
// shells carrying the west's Heavy Plasma are lobbed at the east's line (where one lands in view,
// the shot is drawn again: on the first instance only, and not for every shell), and heroes of
// every kind use their abilities in turn. The full state hash, generator B's draw count and the
// ">> " lines agree every turn.
#include "engine/core/DelayObject.h"
#include "engine/core/RandomGenerator.h"
#include "engine/display/Camera.h"
#include "engine/effects/SingleParticleEffects.h"
#include "engine/resources/SerialNumbers.h"
#include "game/hud/BattlePresentation.h"
#include "game/units/CharacterScaleFields.h"
#include "game/units/CombatLookHooks.h"
#include "game/units/CombatPresentation.h"
#include "game/units/ProjectileLooks.h"
#include "game/units/ProjectileStateFields.h"
#include "game/units/RangedDischargeEffects.h"
#include "game/units/SquadStateFields.h"
#include "game/units/WeaponProjectile.h"
#include "game/world/Environment.h"
#include "game/world/WorldHooks.h"
#include "tests/game/units/AttackFixture.h"
#include "tests/game/units/NPCHeroFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int battleTurns = 450;
constexpr std::int32_t battleSeed = 4242;
constexpr std::int32_t west = 1;
constexpr std::int32_t east = 2;
constexpr std::int32_t fieldWidth = 30;
constexpr std::int32_t fieldHeight = 6;
constexpr std::int32_t fieldDepth = 24;
// The sides' lines of shooters, along z, and the heroes' rows between them.
constexpr std::int32_t westLine = 11;
constexpr std::int32_t eastLine = 14;
constexpr std::int32_t heroRows[] = { 3, 20 };
constexpr std::int32_t turnsPerAbility = 24;
constexpr std::int32_t plasmaShellType = 3;
constexpr int plasmaShellPeriod = 20;
constexpr float plasmaShellRise = 60.0f;
// The shown camera turns once about the field's middle in this many turns.
constexpr int cameraTurnPeriod = 90;
constexpr float cameraHeight = 260.0f;
constexpr float cameraReach = 600.0f;
// The still camera stands beyond the field's near edge and looks away from it.
constexpr float stillCameraSetBack = 2000.0f;
// The point whose sight is counted lies this far along z from the field's middle.
constexpr float probeSetOff = 300.0f;
constexpr std::uint32_t shownCosmeticSeed = 5;
constexpr std::uint32_t droppedCosmeticSeed = 6;

using namespace WeaponLook;
const std::int32_t westWeapons[]
    = { machineGun, flameThrower, sniperRifle, minigun, rocketLauncher, gun, flamer, bigGun, disintegrator, heavyPlasma };
const std::int32_t eastWeapons[]
    = { arcBeam, heavyArcBeam, arcBlast, arcSpread, plasmaRifle, fireGun, laser, energyBlast, stasisGun, heavyPlasma };

struct TurnRecord {
    std::uint64_t hash = 0;
    std::int32_t draws = 0;
    std::vector<std::string> lines;
    bool operator==(const TurnRecord&) const = default;
};

struct BattleRun {
    std::vector<TurnRecord> turns;
    // The second discharges drawn where a Heavy Plasma projectile landed in view.
    int plasmaDischargesDrawn = 0;
    int plasmaShells = 0;
    int mostParticles = 0;
    // Turns on which the camera saw a point beside the field's middle, and on which it did not.
    int middleSeen = 0;
    int middleUnseen = 0;
};

} // namespace

class PresentedBattleDeterminismTest : public HeroTest {
public:
    void TearDown() override
    {
        endBattle();
        HeroTest::TearDown();
    }

    // The battle on a fixture set up afresh (the test resets it between the instances).
    BattleRun battle(bool shown)
    {
        DelayObject::resetForTests();
        resetProjectileList();
        resetProjectileLooks();
        resetCombatPresentation();
        setSyncedRandomSeed(battleSeed);
        cosmeticRandomGenerator().seed(shown ? shownCosmeticSeed : droppedCosmeticSeed);
        BattleRun run;

        // The simulation's hooks, alike on both; the looks only on the first.
        installProjectileHooks();
        if (shown) {
            installCombatLookHooks();
            installBattlePresentationHooks();
            ProjectileLooks& looks = projectileLooks();
            looks.rangedDischarge = [&run, drawn = looks.rangedDischarge](GameWeapon* weapon,
                                        TerrainCharacter* shooter, float x, float y, float z) {
                if (weapon != nullptr && weapon->identifier == heavyPlasma) {
                    ++run.plasmaDischargesDrawn;
                }
                drawn(weapon, shooter, x, y, z);
            };
        }
        scene = std::make_unique<Environment>();
        scene->buildContent();
        worldHooks().gameLayer3D = [this]() -> Layer3D* { return scene.get(); };
        setLockstepLogWriter([this](const std::string& line) { lines.push_back(line); });

        // The floor with a pillar and a block between the lines for shots to break.
        makeTerrain(fieldWidth, fieldHeight, fieldDepth, { { 15, 1, 6 }, { 15, 2, 6 }, { 14, 1, 12 } });
        side(west, west);
        side(east, east);
        std::vector<NPCUnit*> shooters;
        std::int32_t typeId = 150;
        for (std::size_t i = 0; i < std::size(westWeapons); ++i) {
            const auto x = static_cast<std::int32_t>(2 + 2 * i + i / 5);
            shooters.push_back(&standingUnit(makeType(typeId++, 0, 1, { westWeapons[i] }), west, x, westLine));
            shooters.push_back(&standingUnit(makeType(typeId++, 3, 1, { eastWeapons[i] }), east, x + 1, eastLine));
        }
        for (NPCUnit* shooter : shooters) {
            shooter->getAi()->setMode(NPCAI::MODE_ATTACK);
            // The weapon models carry no muzzle node without the model files, which leaves the
            // muzzle where it is: at the shooter's centre here.
            shooter->muzzlePoint = shooter->getCenterPosition();
        }
        // Shells of the west's Heavy Plasma, lobbed at the east's line in turn: where one lands
        // in view, its shot is drawn again.
        NPCUnit& westPlasma = *shooters[2 * (std::size(westWeapons) - 1)];
        GameWeapon* plasma = westPlasma.currentWeapon;
        const std::array<float, 3> lobbedFrom = westPlasma.getCenterPosition();
        std::vector<NPCHero*> heroes;
        std::int32_t i = 0;
        for (const std::int32_t kind : everyHeroKind) {
            const std::int32_t player = i % 2 == 0 ? west : east;
            heroes.push_back(&heroOf(kind, player, 2 + (i / 2) * 3 + (i % 2), heroRows[i % 2]));
            ++i;
        }

        Camera* camera = scene->getCamera();
        const Block* middle = terrain->blockAt(fieldWidth / 2, 0, fieldDepth / 2);
        const float mx = middle->centreX;
        const float my = middle->cornerY;
        const float mz = middle->centreZ;
        const Block* nearEdge = terrain->blockAt(fieldWidth / 2, 0, 0);
        if (!shown) {
            camera->setPosition(mx, cameraHeight, nearEdge->centreZ - stillCameraSetBack);
            camera->lookAt(mx, cameraHeight, nearEdge->centreZ - 2.0f * stillCameraSetBack);
            camera->update();
        }

        for (int t = 0; t < battleTurns; ++t) {
            keepAlive();
            if (t % turnsPerAbility == 0) {
                useAbilities(heroes, static_cast<std::size_t>((t / turnsPerAbility) % 3));
            }
            if (t % plasmaShellPeriod == 0) {
                const std::size_t eastOne = (t / plasmaShellPeriod) % std::size(eastWeapons);
                const std::array<float, 3> at = shooters[2 * eastOne + 1]->getCenterPosition();
                WeaponProjectile* shell = createWeaponProjectile(terrain.get(), plasmaShellType, plasma, west);
                shell->launchFrom(-1, lobbedFrom[0], lobbedFrom[1] + plasmaShellRise, lobbedFrom[2]);
                shell->aimAt(at[0], at[1], at[2]);
                terrain->addChild(shell);
                ++run.plasmaShells;
            }
            runUnitsTurn(*terrain);
            if (shown) {
                // A drawn frame: the camera turns about the field's middle.
                const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(t % cameraTurnPeriod)
                    / static_cast<float>(cameraTurnPeriod);
                camera->setPosition(mx, cameraHeight, mz);
                camera->lookAt(mx + cameraReach * std::cos(angle), my, mz + cameraReach * std::sin(angle));
                camera->update();
                scene->update();
                run.mostParticles = std::max(run.mostParticles, scene->singleParticles->getParticleCount());
            }
            const bool seen = camera->isPointInFront(mx, my, mz + probeSetOff);
            run.middleSeen += seen ? 1 : 0;
            run.middleUnseen += seen ? 0 : 1;
            TurnRecord record;
            record.hash = fullStateHash();
            record.draws = syncedRandomCount();
            record.lines.swap(lines);
            run.turns.push_back(std::move(record));
        }
        return run;
    }

    // Every synchronised contributor of the battle, as the per-turn hash takes them.
    std::uint64_t fullStateHash() const
    {
        HashingWriter writer;
        writeCharacterDigests(writer, *terrain);
        writeCharacterScaleFields(writer, *terrain);
        writeAttackFields(writer, terrain.get());
        writeUnitDigests(writer, *terrain);
        writeHeroDigests(writer, *terrain);
        writeSquadAndAiFields(writer, terrain.get());
        addTerrainToStateHash(*terrain, writer.hasher);
        addPathsToStateHash(writer.hasher);
        writer.hasher.addInt(syncedRandomCount());
        writer.hasher.addInt(currentSerialNumber());
        const RandomGenerator& b = syncedRandomGenerator();
        for (const std::uint32_t word : { b.x1, b.x2, b.x3, b.x4, b.carry }) {
            writer.hasher.addInt(static_cast<std::int32_t>(word));
        }
        return writer.hasher.value();
    }

    void endBattle()
    {
        resetProjectileList();
        scene.reset();
        Object::runPendingDeletions();
        resetCombatPresentation();
        resetProjectileLooks();
    }

    std::unique_ptr<Environment> scene;
};

TEST_F(PresentedBattleDeterminismTest, ABattleDrawnUnderATurningCameraAgreesEveryTurnWithOneDrawnNotAtAll)
{
    const BattleRun shown = battle(true);
    TearDown();
    SetUp();
    const BattleRun dropped = battle(false);
    ASSERT_EQ(shown.turns.size(), static_cast<std::size_t>(battleTurns));
    ASSERT_EQ(dropped.turns.size(), shown.turns.size());
    for (std::size_t turn = 0; turn < shown.turns.size(); ++turn) {
        ASSERT_EQ(shown.turns[turn].hash, dropped.turns[turn].hash) << "turn " << turn;
        ASSERT_EQ(shown.turns[turn].draws, dropped.turns[turn].draws) << "turn " << turn;
        ASSERT_EQ(shown.turns[turn].lines, dropped.turns[turn].lines) << "turn " << turn;
    }

    // The looks were drawn on one instance only, and its camera saw the point beside the
    // field's middle on some turns and not on others; the other's never did.
    EXPECT_GT(shown.mostParticles, 0);
    EXPECT_EQ(dropped.mostParticles, 0);
    EXPECT_GT(shown.middleSeen, 0);
    EXPECT_GT(shown.middleUnseen, 0);
    EXPECT_EQ(dropped.middleSeen, 0);
    // Of the Heavy Plasma's shells, the turning camera saw some land and missed others.
    EXPECT_GT(shown.plasmaDischargesDrawn, 0);
    EXPECT_LT(shown.plasmaDischargesDrawn, shown.plasmaShells);
    EXPECT_EQ(dropped.plasmaDischargesDrawn, 0);

    // The battle had every weapon look fire, type-8 projectiles fly (the Heavy Plasma's tracers,
    // the Ancient's shots), projectiles of several types land and every ability used.
    std::map<std::int32_t, int> shotsByLook;
    std::map<std::int32_t, int> projectilesByType;
    std::map<std::int32_t, int> abilities;
    for (const TurnRecord& record : shown.turns) {
        for (const std::string& line : record.lines) {
            if (const std::size_t at = line.find("finish attack1 with "); at != std::string::npos) {
                const std::size_t open = line.find(" (", at);
                ++shotsByLook[std::stoi(line.substr(open + 2))];
            } else if (line.rfind(">> create projectile: ", 0) == 0) {
                ++projectilesByType[std::stoi(line.substr(std::string(">> create projectile: ").size()))];
            } else if (const std::size_t used = line.find("using ability "); used != std::string::npos) {
                ++abilities[std::stoi(line.substr(line.find('(', used) + 1))];
            }
        }
    }
    for (const std::int32_t id : westWeapons) {
        EXPECT_GT(shotsByLook[id], 0) << "weapon look " << id;
    }
    for (const std::int32_t id : eastWeapons) {
        EXPECT_GT(shotsByLook[id], 0) << "weapon look " << id;
    }
    EXPECT_GT(projectilesByType[tracerProjectileType], 0);
    EXPECT_GE(projectilesByType.size(), 4u);
    EXPECT_EQ(abilities.size(), static_cast<std::size_t>(HERO_ABILITY_COUNT));
}
