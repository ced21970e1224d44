// Effect kinds drawn on llvmpipe through their render items at 0.2 s, 0.4 s and 0.6 s of a
// 30-frame-a-second run with generator A seeded: a pixel shower and an implosion of the pixel
// effect, a dirt burst and a shock wave's sparks, rings and glow disc (scaled to clip units: the transform is skipped).
#include "ParticleGlFixture.h"
#include "engine/effects/DirtExplosionEffect.h"
#include "engine/effects/PixelExplosionEffect.h"
#include "engine/effects/ShockwaveExplosionEffect.h"

#include <functional>
#include <string>

namespace {

class EffectKindsGl : public ParticleGlTest { };

struct KindScene {
    const char* name;
    std::function<std::unique_ptr<Effect>()> make;
};

TEST_P(EffectKindsGl, KindsDrawTheirParticlesAtThreeTimes)
{
    const KindScene scenes[] = {
        { "pixel_shower",
            [] {
                auto e = std::make_unique<PixelExplosionEffect>(0.01f);
                e->burstCount = 0;
                e->removeWhenFinished = false;
                e->play(0.0f);
                e->burstAt(40, 255, 204, 51, 0.0f, 0.0f, 0.0f, 0.004f, 0.3f, 0.05f);
                e->implodeAt(20, 80, 160, 255, 0.3f, 0.3f, 0.0f, 0.03f, 0.5f, 0.04f);
                return e;
            } },
        { "dirt_burst",
            [] {
                auto e = std::make_unique<DirtExplosionEffect>(0.004f);
                e->removeWhenFinished = false;
                e->setPrimaryColor(160, 110, 60, 1.0f);
                e->play(0.0f);
                return e;
            } },
        { "shockwave_burst",
            [] {
                auto e = std::make_unique<ShockwaveExplosionEffect>(0.004f);
                e->removeWhenFinished = false;
                e->play(0.0f);
                return e;
            } },
    };
    for (const KindScene& scene : scenes) {
        cosmeticRandomGenerator().seed(77);
        CameraLayer layer;
        std::unique_ptr<Effect> effect = scene.make();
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
