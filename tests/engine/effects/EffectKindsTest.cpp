// What every effect kind shares: played for many frames it finishes by itself (or, for the
// kinds that live as long as their owner, stays), it is deleted only through the deletion
// queue, and it never draws from the synchronised generator.
#include "EffectsTestFixture.h"
#include "engine/effects/BloodEffects.h"
#include "engine/effects/DirtExplosionEffect.h"
#include "engine/effects/EnergyExplosionEffect.h"
#include "engine/effects/EnergyPillarExplosion.h"
#include "engine/effects/EnergySphereExplosionEffect.h"
#include "engine/effects/EnvironmentEffects.h"
#include "engine/effects/LightAuraEffect.h"
#include "engine/effects/LightBeamExplosionEffect.h"
#include "engine/effects/LightningEffect.h"
#include "engine/effects/MassiveExplosionEffect.h"
#include "engine/effects/PixelExplosionEffect.h"
#include "engine/effects/ShockwaveExplosionEffect.h"
#include "engine/effects/SparkExplosionEffect.h"
#include "engine/effects/SunEffect.h"

#include <functional>
#include <string>

namespace {

class EffectKindsTest : public EffectKindTest { };

struct Kind {
    std::string name;
    std::function<Effect*()> make;
    // Called after the first frame (for kinds that end only when stopped).
    std::function<void(Effect&)> afterStart;
    bool finishesByItself;
};

TEST_F(EffectKindsTest, EveryKindEndsAsItShouldAndLeavesTheSynchronisedGeneratorAlone)
{
    const auto nothing = [](Effect&) {};
    CameraLayer weatherLayer;
    Camera* weatherCamera = weatherLayer.camera.get();
    const std::vector<Kind> kinds {
        { "dirt", [] { return new DirtExplosionEffect(1.0f); }, nothing, true },
        { "dirt upward plumes",
            [] {
                auto* e = new DirtExplosionEffect(0.5f);
                e->upward = e->showPlumes = true;
                return e;
            },
            nothing, true },
        { "energy on the ground",
            [] {
                auto* e = new EnergyExplosionEffect(1.0f);
                e->onGround = true;
                return e;
            },
            nothing, true },
        { "spark with smoke",
            [] {
                auto* e = new SparkExplosionEffect(1.0f);
                e->smokeEnabled = true;
                return e;
            },
            nothing, true },
        { "energy pillar grounded",
            [] {
                auto* e = new EnergyPillarExplosion(1.0f);
                e->grounded = true;
                return e;
            },
            nothing, true },
        { "shock wave", [] { return new ShockwaveExplosionEffect(0.8f); }, nothing, true },
        { "energy sphere in one stage",
            [] {
                auto* e = new EnergySphereExplosionEffect(1.0f);
                e->twoStage = false;
                e->scorchEnabled = true;
                return e;
            },
            nothing, true },
        { "massive on the ground",
            [] {
                auto* e = new MassiveExplosionEffect(1, 0.8f);
                e->onGround = true;
                return e;
            },
            nothing, true },
        { "light beams", [] { return new LightBeamExplosionEffect(1.0f); }, nothing, true },
        { "lightning bolt with flickers",
            [] {
                auto* e = new LightningEffect(0, 0, 0, 300, 40, 0, 1.0f);
                e->addFlickers(3);
                return e;
            },
            [](Effect& e) { static_cast<LightningEffect&>(e).strike(); }, true },
        { "lightning series stopped",
            [] {
                auto* e = new LightningEffect(1.0f);
                e->startStrikeSeries(3, 200.0f, 0.5f);
                e->seriesTimeLeft = 2.0f;
                return e;
            },
            nothing, true },
        { "sun", [] { return new SunEffect(1.4f, 1.0f); }, nothing, false },
        { "weather",
            [weatherCamera] {
                auto* e = new EnvironmentEffects(weatherCamera, 1.0f, 0.75f);
                e->rainEnabled = e->snowEnabled = e->ashEnabled = e->leavesEnabled = true;
                e->dustEnabled = e->motesEnabled = e->windStreaksEnabled = true;
                e->wind = { 1.0f, 0.0f, -2.0f };
                return e;
            },
            nothing, false },
        { "pixel burst", [] { return new PixelExplosionEffect(1.0f); }, nothing, true },
        { "light aura stopped", [] { return new LightAuraEffect(1.0f); }, [](Effect& e) { e.stop(); }, true },
        { "blood",
            [] {
                auto* e = new BloodEffects();
                e->bleed(6, 0, 10, 0, 2.0f, 150, 0, 0, 1.0f, -1.0f);
                return e;
            },
            nothing, false },
    };
    for (const Kind& kind : kinds) {
        const std::int32_t before = syncedRandomCount();
        const RandomGenerator stateBefore = syncedRandomGenerator();
        Effect* effect = kind.make();
        WeakPointer<Effect> alive(effect);
        effect->play(0.0f);
        effect->updateSystem();
        kind.afterStart(*effect);
        for (int frame = 0; frame < 900 && !effect->isFinished(); ++frame) {
            AnimatorObject::updateClockedAnimators();
            effect->updateSystem();
        }
        EXPECT_EQ(effect->isFinished(), kind.finishesByItself) << kind.name;
        EXPECT_TRUE(alive) << kind.name << ": deleted only by the queue";
        if (!kind.finishesByItself)
            effect->destroy(true);
        Object::runPendingDeletions();
        EXPECT_FALSE(alive) << kind.name;
        EXPECT_EQ(syncedRandomCount(), before) << kind.name;
        EXPECT_TRUE(syncedRandomGenerator() == stateBefore) << kind.name << ": generator B moved";
    }
}

} // namespace
