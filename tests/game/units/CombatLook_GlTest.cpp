// The combat looks drawn on llvmpipe and compared with golden images, generator A seeded and
// the scene fixed: a Machine Gun burst, an Arc Beam, a kind-8 explosion and an orbital laser of
// count 4. The battle's shared effect systems and the effect objects the rules hand over are
// real; each is scaled from battle units into the clip square (the transform is skipped) and
// all are drawn into one picture at 0.2 s.
#include "engine/effects/BloodEffects.h"
#include "engine/effects/Effect.h"
#include "engine/effects/PixelExplosionEffect.h"
#include "engine/effects/ShootingEffects.h"
#include "engine/effects/SingleParticleEffects.h"
#include "game/units/CombatEffects.h"
#include "game/units/RangedDischargeEffects.h"
#include "game/units/TurretShotEffects.h"
#include "tests/engine/effects/ParticleGlFixture.h"
#include "tests/game/units/CharacterFixture.h"

#include <functional>
#include <string>

namespace {

constexpr std::uint32_t pictureSeed = 4242;
// Battle units to clip units, and where the scene's origin lands.
constexpr float battleToClip = 1.0f / 320.0f;
constexpr std::array<float, 3> clipOrigin { -0.75f, -0.45f, 0.0f };
constexpr int framesShown = 6;

// The characters' fixture used as a helper inside the pixel fixture.
class BattleFloor : public CharacterTest {
public:
    void TestBody() override { }
};

// The battle's shared systems, real, with every effect object the rules hand over kept.
class KeptPresentation : public CombatPresentation {
public:
    KeptPresentation()
        : singles(std::make_unique<SingleParticleEffects>())
        , shots(std::make_unique<ShootingEffects>(1.0f))
        , pixelShower(std::make_unique<PixelExplosionEffect>(1.0f))
        , bleeding(std::make_unique<BloodEffects>())
    {
        particles = singles.get();
        shooting = shots.get();
        pixels = pixelShower.get();
        blood = bleeding.get();
        for (Effect* shared : { static_cast<Effect*>(singles.get()), static_cast<Effect*>(shots.get()),
                 static_cast<Effect*>(pixelShower.get()) }) {
            shared->removeWhenFinished = false;
            shared->play(0.0f);
        }
    }
    void addEffect(std::unique_ptr<Effect> effect, const Point& at, float delay) override
    {
        effect->x = at[0];
        effect->y = at[1];
        effect->z = at[2];
        effect->removeWhenFinished = false;
        effect->play(delay);
        kept.push_back(std::move(effect));
    }
    void addDisplayObject(std::unique_ptr<DisplayObject> /*object*/, DisplayObject* /*parent*/) override { }
    void playSound(const std::string&) override { }
    void playSoundAt(const std::string&, const Point&) override { }
    void playSoundAtDelayed(const std::string&, float, const Point&) override { }

    std::vector<ParticleSystem*> systems() const
    {
        std::vector<ParticleSystem*> all { singles.get(), shots.get(), pixelShower.get() };
        for (const auto& effect : kept) {
            all.push_back(effect.get());
        }
        return all;
    }

    std::unique_ptr<SingleParticleEffects> singles;
    std::unique_ptr<ShootingEffects> shots;
    std::unique_ptr<PixelExplosionEffect> pixelShower;
    std::unique_ptr<BloodEffects> bleeding;
    std::vector<std::unique_ptr<Effect>> kept;
};

class CombatLookGl : public ParticleGlTest {
protected:
    void SetUp() override
    {
        ParticleGlTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        floor.SetUp();
        floor.makeTerrain(8, 3, 8);
        cosmeticRandomGenerator().seed(pictureSeed);
        look = std::make_unique<KeptPresentation>();
        look->terrain = floor.terrain.get();
        setCombatPresentation(look.get());
    }
    void TearDown() override
    {
        resetCombatPresentation();
        if (look) {
            for (ParticleSystem* system : look->systems()) {
                system->setLayer(nullptr);
            }
        }
        look.reset();
        floor.TearDown();
        ParticleGlTest::TearDown();
    }

    // Every system with particles, advanced a few frames and drawn into one cleared picture.
    std::vector<std::uint8_t> drawScene()
    {
        const std::vector<ParticleSystem*> systems = look->systems();
        for (ParticleSystem* system : systems) {
            system->setLayer(&layer);
            system->cullMode = 1;
            system->setTextureSize(4, 4);
        }
        for (int frame = 0; frame < framesShown; ++frame) {
            for (ParticleSystem* system : systems) {
                system->updateSystem();
            }
        }
        // With the transform skipped the particles' own coordinates are drawn: they are moved
        // from the battle (their system's place added) into the clip square.
        for (ParticleSystem* system : systems) {
            for (Particle* p = system->firstParticle(); p != nullptr; p = p->next) {
                p->x = clipOrigin[0] + (p->x + system->x) * battleToClip;
                p->y = clipOrigin[1] + (p->y + system->y) * battleToClip;
                p->z = clipOrigin[2] + (p->z + system->z) * battleToClip;
                p->width *= battleToClip;
                p->height *= battleToClip;
            }
        }
        framebuffer_->bind();
        int drawn = 0;
        for (ParticleSystem* system : systems) {
            if (system->getParticleCount() == 0) {
                continue;
            }
            RenderItem* item = system->mainRenderItem();
            item->state.setFeature(Feature::SKIP_TRANSFORM, true);
            item->state.setTextureEnabled(true);
            item->state.setTexture(TextureSlot::DIFFUSE, texture_.get());
            item->state.setDepthTestEnabled(false);
            item->state.setShaderType(queueTag);
            item->state.rebuildKey();
            item->state.updateTextureUnits();
            item->state.setQueue(&handedOut_);
            handedOut_.items.clear();
            system->render();
            for (RenderItem* handed : handedOut_.items) {
                handed->uploadCustomVertices();
                EXPECT_TRUE(handed->draw());
                ++drawn;
            }
        }
        EXPECT_GT(drawn, 0) << "something is drawn";
        return readPixels(targetSize, targetSize);
    }

    BattleFloor floor;
    CameraLayer layer;
    std::unique_ptr<KeptPresentation> look;
};

struct LookScene {
    const char* name;
    std::function<void(BattleFloor&)> show;
};

TEST_P(CombatLookGl, CombatLooksDrawTheirRecipes)
{
    const LookScene scenes[] = {
        { "machine_gun_burst",
            [](BattleFloor& floor) {
                TerrainNPC* npc = floor.standingNpc(1, 1, 0, 1);
                npc->muzzlePoint = npc->getCenterPosition();
                auto weapon = BattleFloor::weaponOf(-1, 1, false);
                weapon->identifier = 3;
                for (int i = 0; i < 3; ++i) {
                    rangedDischarge(weapon.get(), npc, 380.0f, 60.0f + 10.0f * static_cast<float>(i), 75.0f);
                }
            } },
        { "arc_beam",
            [](BattleFloor& floor) {
                TerrainNPC* npc = floor.standingNpc(1, 1, 0, 1);
                npc->muzzlePoint = npc->getCenterPosition();
                auto weapon = BattleFloor::weaponOf(-1, 1, false);
                weapon->identifier = 55;
                rangedDischarge(weapon.get(), npc, 380.0f, 90.0f, 75.0f);
            } },
        { "explosion_kind_8",
            [](BattleFloor&) {
                spawnExplosion(ExplosionKind::explosion, 0, 109, 255, 240, "", 230.0f, 100.0f, 75.0f, 1.0f);
            } },
        { "orbital_laser_4",
            [](BattleFloor& floor) {
                Block* block = floor.terrain->blockAt(2, 0, 2);
                block->typeCode = 129;
                auto weapon = BattleFloor::weaponOf(-1, 1, false);
                weapon->aoe = 100.0f;
                fireTurret(weapon.get(), block, 0, 0, 4, 100, 60, 100, 230, 60, 75);
            } },
    };
    for (const LookScene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        // Each scene on its own: a fresh presentation, the same seed.
        resetCombatPresentation();
        look = std::make_unique<KeptPresentation>();
        look->terrain = floor.terrain.get();
        setCombatPresentation(look.get());
        cosmeticRandomGenerator().seed(pictureSeed);
        scene.show(floor);
        const std::vector<std::uint8_t> out = drawScene();
        expectMatchesGolden(std::string("combat_") + scene.name, targetSize, targetSize, out, 3, 12);
        for (ParticleSystem* system : look->systems()) {
            system->setLayer(nullptr);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Contexts, CombatLookGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
