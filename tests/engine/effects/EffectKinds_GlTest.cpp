// Effect kinds drawn on llvmpipe through their render items at 0.2 s, 0.4 s and 0.6 s of a
// 30-frame-a-second run with generator A seeded: a pixel shower and an implosion of the pixel
// effect, a dirt burst, a shock wave's sparks, rings and glow disc, a lightning bolt, a
// light-beam burst, the sun's discs, a snow field around a camera, and the massive, spark,
// energy, energy-pillar, energy-sphere and fire explosions, a burst of single particles, a
// laser with its muzzle flash, two auras and a light aura (scaled to clip units: the
// transform is skipped).
#include "ParticleGlFixture.h"
#include "engine/effects/AuraEffect.h"
#include "engine/effects/DirtExplosionEffect.h"
#include "engine/effects/EnergyExplosionEffect.h"
#include "engine/effects/EnergyPillarExplosion.h"
#include "engine/effects/EnergySphereExplosionEffect.h"
#include "engine/effects/EnvironmentEffects.h"
#include "engine/effects/ExplosionEffect.h"
#include "engine/effects/LightAuraEffect.h"
#include "engine/effects/LightBeamExplosionEffect.h"
#include "engine/effects/LightningEffect.h"
#include "engine/effects/MassiveExplosionEffect.h"
#include "engine/effects/PixelExplosionEffect.h"
#include "engine/effects/ShockwaveExplosionEffect.h"
#include "engine/effects/ShootingEffects.h"
#include "engine/effects/SingleParticleEffects.h"
#include "engine/effects/SparkExplosionEffect.h"
#include "engine/effects/SunEffect.h"

#include <functional>
#include <string>

namespace {

class EffectKindsGl : public ParticleGlTest { };

// A burst kind kept after it ends, played at once.
std::unique_ptr<Effect> burst(std::unique_ptr<Effect> e)
{
    e->removeWhenFinished = false;
    e->play(0.0f);
    return e;
}

struct KindScene {
    const char* name;
    std::function<std::unique_ptr<Effect>(CameraLayer&)> make;
};

TEST_P(EffectKindsGl, KindsDrawTheirParticlesAtThreeTimes)
{
    const KindScene scenes[] = {
        { "pixel_shower",
            [](CameraLayer&) {
                auto e = std::make_unique<PixelExplosionEffect>(0.01f);
                e->burstCount = 0;
                e->removeWhenFinished = false;
                e->play(0.0f);
                e->burstAt(40, 255, 204, 51, 0.0f, 0.0f, 0.0f, 0.004f, 0.3f, 0.05f);
                e->implodeAt(20, 80, 160, 255, 0.3f, 0.3f, 0.0f, 0.03f, 0.5f, 0.04f);
                return e;
            } },
        { "dirt_burst",
            [](CameraLayer&) {
                auto e = std::make_unique<DirtExplosionEffect>(0.004f);
                e->removeWhenFinished = false;
                e->setPrimaryColor(160, 110, 60, 1.0f);
                e->play(0.0f);
                return e;
            } },
        { "shockwave_burst",
            [](CameraLayer&) {
                auto e = std::make_unique<ShockwaveExplosionEffect>(0.004f);
                e->removeWhenFinished = false;
                e->play(0.0f);
                return e;
            } },
        { "lightning_bolt",
            [](CameraLayer&) {
                auto e = std::make_unique<LightningEffect>(-0.8f, -0.1f, 0.0f, 0.8f, 0.2f, 0.0f, 0.006f);
                e->removeWhenFinished = false;
                e->displacement = 0.4f;
                e->play(0.0f);
                e->strike();
                return e;
            } },
        { "light_beams",
            [](CameraLayer&) {
                auto e = std::make_unique<LightBeamExplosionEffect>(0.001f);
                e->removeWhenFinished = false;
                e->setPrimaryColor(120, 200, 255, 1.0f);
                e->play(0.0f);
                return e;
            } },
        { "sun_discs",
            [](CameraLayer&) {
                auto e = std::make_unique<SunEffect>(0.0004f, 1.0f);
                e->removeWhenFinished = false;
                e->play(0.0f);
                return e;
            } },
        { "environment_snow",
            [](CameraLayer& layer) {
                // Flakes a few pixels wide in a field that fits the clip square.
                auto e = std::make_unique<EnvironmentEffects>(layer.camera.get(), 0.004f, 0.1f);
                e->radius = 0.9f;
                e->height = 1.6f * e->radius;
                e->snowEnabled = true;
                e->wind = { 0.002f, 0.0f, 0.0f };
                e->play(0.0f);
                return e;
            } },
        { "massive_explosion",
            [](CameraLayer&) { return burst(std::make_unique<MassiveExplosionEffect>(0, 0.002f)); } },
        { "spark_explosion", [](CameraLayer&) { return burst(std::make_unique<SparkExplosionEffect>(0.004f)); } },
        { "energy_explosion", [](CameraLayer&) { return burst(std::make_unique<EnergyExplosionEffect>(0.004f)); } },
        { "energy_pillar", [](CameraLayer&) { return burst(std::make_unique<EnergyPillarExplosion>(0.004f)); } },
        { "energy_sphere", [](CameraLayer&) { return burst(std::make_unique<EnergySphereExplosionEffect>(0.004f)); } },
        { "fire_explosion", [](CameraLayer&) { return burst(std::make_unique<ExplosionEffect>(0, 0.004f)); } },
        { "single_particles",
            [](CameraLayer&) {
                auto e = std::make_unique<SingleParticleEffects>();
                e->removeWhenFinished = false;
                e->play(0.0f);
                e->spawnSphereBurst(0, 24, 255, 160, 60, 0.06f, { 0.0f, 0.0f, 0.0f }, 0.01f, 0.03f, 0.1f, 1.0f);
                e->spawnRing(1, 16, 90, 200, 255, 0.05f, { 0.0f, -0.3f, 0.0f }, 0.02f, 1.0f);
                return e;
            } },
        { "laser_and_flash",
            [](CameraLayer&) {
                auto e = std::make_unique<ShootingEffects>(0.004f);
                e->removeWhenFinished = false;
                e->play(0.0f);
                e->addLaser(255, 60, 40, { -0.8f, -0.2f, 0.0f }, { 0.8f, 0.3f, 0.0f }, 0.05f, 1.0f, 1.0f);
                e->addMuzzleFlash(255, 220, 120, { -0.8f, -0.2f, 0.0f }, { 0.8f, 0.3f, 0.0f }, 0.2f);
                return e;
            } },
        { "auras",
            [](CameraLayer&) {
                auto e = std::make_unique<AuraEffect>(0.01f);
                e->play(0.0f);
                e->addAura("glow", 0, 80, 255, 200, 0.5f, 0.0f, -1.0f, 0.0f);
                e->addAura("disc", 12, 255, 200, 80, 0.5f, 0.0f, -1.0f, 0.0f);
                e->updateSystem();
                return e;
            } },
        { "light_aura",
            [](CameraLayer&) {
                auto e = std::make_unique<LightAuraEffect>(0.004f);
                e->removeWhenFinished = false;
                e->play(0.0f);
                return e;
            } },
    };
    for (const KindScene& scene : scenes) {
        cosmeticRandomGenerator().seed(77);
        CameraLayer layer;
        std::unique_ptr<Effect> effect = scene.make(layer);
        effect->setLayer(&layer);
        effect->cullMode = 1;
        effect->setTextureSize(4, 4);
        int frame = 0;
        for (int target : { 6, 12, 18 }) {
            for (; frame < target; ++frame)
                effect->updateSystem();
            ASSERT_GT(effect->getParticleCount(), 0) << scene.name << " at frame " << target;
            const std::vector<std::uint8_t> out = draw(*effect);
            expectMatchesGolden(
                std::string("effect_") + scene.name + "_" + std::to_string(target), targetSize, targetSize, out, 3, 12);
        }
        effect->setLayer(nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Contexts, EffectKindsGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
