// The battle scene's presentation: a scene that built its content lends its terrain, camera and
// shared effects to the combat looks and the world's particle hooks until it goes (a successor
// keeps its own in place), and a battle fought with the looks drawn hashes every turn exactly
// as the same battle with every look dropped.
#include "game/hud/BattlePresentation.h"

#include "engine/core/AnimatorObject.h"
#include "engine/core/DelayObject.h"
#include "engine/display/Camera.h"
#include "engine/effects/PixelExplosionEffect.h"
#include "engine/effects/ShootingEffects.h"
#include "engine/effects/SingleParticleEffects.h"
#include "game/units/CombatLookHooks.h"
#include "game/units/ProjectileStateFields.h"
#include "game/units/ProjectileVisuals.h"
#include "game/units/RangedDischargeEffects.h"
#include "game/world/Environment.h"
#include "game/world/EnvironmentHooks.h"
#include "game/world/FaceAddOnHooks.h"
#include "game/world/TurretHooks.h"
#include "game/world/WorldHooks.h"
#include "tests/game/units/AttackFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The hooks are installed before any scene exists, and each test makes its scene itself, because
// the moment at which the effects are lent is part of what is tested.
class BattlePresentationTest : public AttackTest {
protected:
    void SetUp() override
    {
        AttackTest::SetUp();
        resetCombatPresentation();
        installBattlePresentationHooks();
    }
    void TearDown() override
    {
        // The attacks in flight are dropped while the scene still stands; then the scene goes, and
        // the deletions it queued are run before the hooks and the base fixture are reset.
        resetProjectileList();
        scene.reset();
        Object::runPendingDeletions();
        resetCombatPresentation();
        AttackTest::TearDown();
    }

    // Whether any particle or look hook is filled.
    static bool anyParticleHook()
    {
        // True as soon as one of the six is filled, so a false answer proves that all of them are
        // empty.
        return worldHooks().spawnParticle || worldHooks().spawnBurst || worldHooks().spawnMovingParticle
            || faceAddOnHooks().burstPixels || faceAddOnHooks().spawnFadedParticle || turretHooks().spawnFireParticle;
    }

    // A computer-moved character of the team on the block top of the scene's terrain at (x, 0, z).
    TerrainNPC* standOnScene(std::int32_t team, std::int32_t x, std::int32_t z)
    {
        Terrain& field = *scene->terrain;
        auto* npc = new TerrainNPC(&field, 1);
        npc->team = team;
        npc->playerId = team;
        npc->maxHp = ample;
        npc->hp = ample;
        // The block is read without a null check, so (x, 0, z) must hold one. Its corner height
        // plus its own height gives the top face, where the feet go.
        const Block* block = field.blockAt(x, 0, z);
        npc->setCharacterPosition(block->centreX, block->cornerY + block->height, block->centreZ);
        npc->attachToBlockFace(FaceIndex::top, x, 0, z);
        // Comes after the position is set, so that the cell is worked out from the new place.
        npc->updateCell();
        return npc;
    }

    std::unique_ptr<Environment> scene;
};

TEST_F(BattlePresentationTest, ASceneLendsItsEffectsOnceBuiltAndTakesThemBackWhenItGoes)
{
    scene = std::make_unique<Environment>();
    EXPECT_EQ(combatPresentation(), nullptr) << "nothing is lent before the content";
    EXPECT_FALSE(anyParticleHook());
    // The lending happens here and not in the constructor, as the two checks above show.
    scene->buildContent();
    CombatPresentation* look = combatPresentation();
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look, battlePresentation());
    EXPECT_EQ(look->terrain, scene->terrain);
    EXPECT_EQ(look->particles, scene->singleParticles);
    EXPECT_EQ(look->shooting, scene->shooting);
    EXPECT_EQ(look->pixels, scene->pixelExplosions);
    EXPECT_EQ(look->blood, scene->blood);

    // The looks' camera is the scene's.
    Camera* camera = scene->getCamera();
    ASSERT_NE(camera, nullptr);
    // The camera is moved after the effects were lent, so an eye point copied at that time would
    // no longer match.
    camera->setPosition(120.0f, 640.0f, -80.0f);
    const Vector3 eye = camera->getPosition();
    ASSERT_TRUE(look->cameraEye().has_value());
    EXPECT_EQ(*look->cameraEye(), (CombatPresentation::Point { eye.x, eye.y, eye.z }));
    // Asserted so that the shaking seen afterwards can only come from the look's call.
    ASSERT_FALSE(camera->isShaking());
    look->shakeCamera(6, 8.0f, 0.5f);
    EXPECT_TRUE(camera->isShaking());

    // Every particle hook lands in the scene's shared effects.
    struct Case {
        // Each case names the particle system its call should reach and the least number of
        // particles it should add there.
        const char* name;
        std::function<void()> call;
        ParticleSystem* into;
        int atLeast;
    };
    const Case cases[] = {
        { "a particle", [] { worldHooks().spawnParticle(0, 255, 136, 0, 20.0f, 50.0f, 60.0f, 70.0f); },
            scene->singleParticles, 1 },
        { "a moving particle",
            [] { worldHooks().spawnMovingParticle(4, 60, 55, 49, 30.0f, 50.0f, 60.0f, 70.0f, 0.0f, 1.0f, 0.0f); },
            scene->singleParticles, 1 },
        { "a burst", [] { worldHooks().spawnBurst(12, 7, 255, 136, 0, 8.0f, 50.0f, 60.0f, 70.0f, 10.0f); },
            scene->singleParticles, 7 },
        { "a faded particle",
            [] { faceAddOnHooks().spawnFadedParticle(18, 200, 255, 0, 30.0f, 50.0f, 60.0f, 70.0f, 0.4f); },
            scene->singleParticles, 1 },
        { "a fire particle of the kind's colour",
            [] { turretHooks().spawnFireParticle(1, -1, 40.0f, 50.0f, 60.0f, 70.0f); }, scene->singleParticles, 1 },
        { "a fire particle of its own colour",
            [] { turretHooks().spawnFireParticle(1, 0xFF8800, 40.0f, 50.0f, 60.0f, 70.0f); }, scene->singleParticles,
            1 },
        { "an add-on's pixel shower",
            [] { faceAddOnHooks().burstPixels(15, 255, 204, 51, 50.0f, 60.0f, 70.0f, 0.5f, 6.0f, 3.0f); },
            scene->pixelExplosions, 15 },
    };
    for (const Case& c : cases) {
        // Counted anew for each case, because most cases share one system that still holds the
        // particles of those before. A burst of 7, for example, has to raise the count by at least
        // 7.
        const int before = c.into->getParticleCount();
        c.call();
        EXPECT_GE(c.into->getParticleCount() - before, c.atLeast) << c.name;
    }
    // A look rule draws with them too: a heavy shell's impact bursts in the single particles
    // and leaves its explosion on the terrain.
    const int particlesBefore = scene->singleParticles->getParticleCount();
    const int terrainChildrenBefore = scene->terrain->getNumChildren();
    playProjectileImpactEffects(4, 0.0f, { 50.0f, 60.0f, 70.0f }, { 1.0f, 0.0f, 0.0f }, { 255, 255, 255 });
    EXPECT_GT(scene->singleParticles->getParticleCount(), particlesBefore);
    EXPECT_GT(scene->terrain->getNumChildren(), terrainChildrenBefore);

    // The look pointer taken above is not used past this line; the presentation is asked for again
    // and has to be gone.
    scene.reset();
    EXPECT_EQ(combatPresentation(), nullptr);
    EXPECT_EQ(battlePresentation(), nullptr);
    EXPECT_FALSE(anyParticleHook()) << "nothing left installed after the scene";
}

TEST_F(BattlePresentationTest, ASceneGoingAfterItsSuccessorLentItsEffectsLeavesTheSuccessorsInPlace)
{
    auto first = std::make_unique<Environment>();
    first->buildContent();
    scene = std::make_unique<Environment>();
    scene->buildContent();
    ASSERT_NE(battlePresentation(), nullptr);
    // The presentation holds a reference to its scene, so comparing addresses shows which of the
    // two scenes it serves.
    EXPECT_EQ(&battlePresentation()->scene, scene.get());
    // The first scene also lent its effects once. Its going must not clear hooks that by now point
    // into the second.
    first.reset();
    ASSERT_NE(combatPresentation(), nullptr);
    EXPECT_EQ(combatPresentation()->particles, scene->singleParticles);
    ASSERT_TRUE(worldHooks().spawnParticle);
    const int before = scene->singleParticles->getParticleCount();
    worldHooks().spawnParticle(0, 255, 136, 0, 20.0f, 50.0f, 60.0f, 70.0f);
    EXPECT_GT(scene->singleParticles->getParticleCount(), before);
    scene.reset();
    EXPECT_EQ(combatPresentation(), nullptr);
    EXPECT_FALSE(anyParticleHook());
}

// One battle on the scene's terrain: shooters of team 1 fire machine guns and shells of six
// looks at team 2 standing by rock pillars, with areas that break blocks; every turn runs what
// a lockstep turn runs of the units and is hashed with the characters, the attacks in flight,
// the terrain, generator B and the serial counter.
struct Fight {
    // One hash per turn, so a difference can be traced to the turn where it began. The other two
    // fields are the number of synced draws and the peak particle count.
    std::vector<std::uint64_t> hashes;
    std::int32_t draws = 0;
    int mostParticles = 0;
};

class BattleLooksDeterminismTest : public BattlePresentationTest {
protected:
    static constexpr int turns = 90;

    // Plays the whole battle from a clean state and returns its record. The two runs differ in the
    // presentation and the cosmetic seed alone.
    Fight fight(bool shown)
    {
        // All that the hash covers is brought back to the same start, the synced seed included, or
        // the second run would begin where the first one left off.
        resetAll();
        resetAttacks();
        resetCombatPresentation();
        resetSyncedRandomForTests();
        setSyncedRandomSeed(17);
        // Another cosmetic generator for each run: the looks may differ, the battle may not.
        cosmeticRandomGenerator().seed(shown ? 5 : 6);
        // The reset above also dropped what SetUp had installed, so the other run has no looks at
        // all.
        if (shown) {
            installCombatLookHooks();
            installBattlePresentationHooks();
        }
        scene = std::make_unique<Environment>();
        scene->buildContent();
        Terrain& field = *scene->terrain;
        // Replaces the scene's own grid by a small one with a rock floor of 16 by 7 blocks at y 0.
        field.createGrid(16, 5, 7);
        for (std::int32_t x = 0; x < 16; ++x) {
            for (std::int32_t z = 0; z < 7; ++z) {
                field.createBlockAt(ROCK, x, 0, z, 0, -1);
            }
        }
        for (const std::array<std::int32_t, 3>& pillar :
            { std::array<std::int32_t, 3> { 12, 1, 1 }, { 12, 2, 1 }, { 12, 1, 5 }, { 13, 1, 3 }, { 11, 1, 3 } }) {
            field.createBlockAt(ROCK, pillar[0], pillar[1], pillar[2], 0, -1);
        }
        // The walk graph and the reservation grid are built from the finished blocks, so they come
        // after the floor and the pillars.
        field.setBuildStage(Terrain::buildStageLive);
        buildWalkGraph(field);
        buildPathReservationGrid(&field);

        std::vector<std::unique_ptr<GameWeapon>> guns;
        std::vector<TerrainNPC*> shooters;
        std::vector<TerrainNPC*> targets;
        for (std::int32_t i = 0; i < 4; ++i) {
            // For i from 0 to 3 the shooters stand at (1, 1), (2, 3), (1, 5) and (2, 1), and their
            // targets at (13, 1), (11, 2), (13, 4) and (11, 5), given as x and z.
            TerrainNPC* shooter = standOnScene(1, 1 + i % 2, 1 + 2 * (i % 3));
            TerrainNPC* target = standOnScene(2, 12 + (i % 2 == 0 ? 1 : -1), 1 + i + i / 2);
            auto gun = readyWeapon(false, 900.0f, 5.0f, std::array<std::int32_t, 4> { 3, 8, 10, 14 }[i]);
            gun->identifier = WeaponLook::machineGun;
            gun->aoe = 60.0f;
            shooter->accuracy = 0.5f;
            aimAtUnit(*shooter, *target);
            shooters.push_back(shooter);
            targets.push_back(target);
            // The guns are kept here for the whole battle, because the turns below use plain
            // pointers to them.
            guns.push_back(std::move(gun));
        }
        Fight run;
        for (int t = 0; t < turns; ++t) {
            DelayObject::tickAll();
            AnimatorObject::updateClockedAnimators();
            for (std::size_t i = 0; i < shooters.size(); ++i) {
                shooters[i]->updateAttack(guns[i].get());
                // Staggers the fire: shooters 0 and 3 discharge on turns 0, 3, 6 and so on,
                // shooter 1 on 1, 4, 7 and shooter 2 on 2, 5, 8. Over 90 turns each fires 30
                // times.
                if (t % 3 == static_cast<int>(i % 3)) {
                    const std::array<float, 3> at = targets[i]->getCenterPosition();
                    rangedDischarge(guns[i].get(), shooters[i], at[0], at[1], at[2]);
                }
            }
            field.update();
            updateProjectiles();
            // Deletions queued during the turn are carried out before hashing, so the hash sees
            // only what is left at the turn's end.
            Object::runPendingDeletions();
            deleteDeferredBlocks();
            AnimatorObject::cleanupAllAnimators();
            HashingWriter writer;
            writeCharacterDigests(writer, field);
            writeAttackFields(writer, &field);
            addTerrainToStateHash(field, writer.hasher);
            // With these counters in the hash, a look that made one synced draw or took one serial
            // number too many would show in that very turn.
            writer.hasher.addInt(syncedRandomCount());
            writer.hasher.addInt(currentSerialNumber());
            for (std::uint32_t word : { syncedRandomGenerator().x1, syncedRandomGenerator().carry }) {
                writer.hasher.addInt(static_cast<std::int32_t>(word));
            }
            run.hashes.push_back(writer.hasher.value());
            // The peak is kept because particles fade, and the count after the last turn could be
            // 0 even in the run that drew them.
            run.mostParticles = std::max(run.mostParticles, scene->singleParticles->getParticleCount());
        }
        run.draws = syncedRandomCount();
        // The same order as in TearDown: attacks first, then the scene, then the queued deletions,
        // so that the next run finds nothing left over.
        resetProjectileList();
        scene.reset();
        Object::runPendingDeletions();
        return run;
    }
};

} // namespace

TEST_F(BattleLooksDeterminismTest, ABattleWithItsLooksDrawnHashesEveryTurnAsTheSameBattleWithoutThem)
{
    const Fight shown = fight(true);
    const Fight dropped = fight(false);
    // Without this check the test would also pass if neither run had drawn anything.
    EXPECT_GT(shown.mostParticles, 0) << "the looks were drawn in the scene's effects";
    EXPECT_EQ(dropped.mostParticles, 0) << "and not without the presentation";
    ASSERT_EQ(shown.hashes.size(), dropped.hashes.size());
    for (std::size_t turn = 0; turn < shown.hashes.size(); ++turn) {
        // Stops at the first differing turn, since the state carries over and the later turns
        // would most likely differ as well.
        ASSERT_EQ(shown.hashes[turn], dropped.hashes[turn]) << "turn " << turn;
    }
    EXPECT_EQ(shown.draws, dropped.draws);
    EXPECT_GT(shown.draws, 0) << "the battle drew from generator B";
}
