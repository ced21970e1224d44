// Particle emitters drawn on llvmpipe through their render items: a point fountain with colour
// variation and a frame animation, a circle ring, and a sphere burst with random bursts and a
// trail (the ring tilted by the emission transform), each at 0.5 s, 1 s and 2 s of a 30-frame-a-second run with
// generator A seeded.
#include "ParticleGlFixture.h"
#include "engine/core/Easing.h"
#include "engine/display/Camera.h"
#include "engine/display/Layer3D.h"
#include "engine/graphics/CvFramebuffer.h"
#include "engine/graphics/CvTexture.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/graphics/TextureData.h"
#include "engine/resources/Data.h"
#include "tests/engine/graphics/gl/GlTestSupport.h"
#include "tests/engine/graphics/gl/GoldenImage.h"

#include <memory>
#include <string>

namespace {

constexpr int size = targetSize;

struct Scene {
    const char* name;
    const char* definition;
    // The emission transform's x angle (0: none).
    float tiltX = 0.0f;
};

// Sizes and positions are in clip units (the screen spans -1..1).
const Scene scenes[] = {
    { "fountain",
        R"({".texture": "frames.png", ".texture_frame_width": "0.12", ".texture_frame_height": "0.12",
        ".texture_num_rows": "2", ".texture_num_cols": "2", "lifeTime": "3",
        ".emission_end_p0f0": "40", ".emission_time_p0f0": "2",
        ".x_start_p0f0": "-0.1,0.1", ".x_end_p0f0": "-0.4,0.4,+", ".x_time_p0f0": "1.5",
        ".y_start_p0f0": "-0.8", ".y_end_p0f0": "0.6,1.2,+", ".y_time_p0f0": "1.5", ".y_ease_p0f0": "Regular.easeOut",
        ".color_start_p0f0": "255, 200, 60", ".color_prev_p0f0": "0.3",
        ".frame_start_p0f0": "0", ".frame_end_p0f0": "4", ".frame_time_p0f0": "1",
        ".alpha_start_p0f0": "1", ".alpha_end_p0f0": "0", ".alpha_time_p0f0": "1.5"})" },
    { "ring",
        R"({".texture": "frames.png", ".texture_frame_width": "0.1", ".texture_frame_height": "0.1", "lifeTime": "3",
        ".emission_end_p0f0": "12", ".emission_time_p0f0": "1.2",
        ".shape_prev_p0f0": "Circle", ".shape_cur_p0f0": "Circle",
        ".x_start_p0f0": "0.2", ".x_end_p0f0": "0.7", ".x_time_p0f0": "2",
        ".color_start_p0f0": "80, 160, 255"})",
        -70.0f },
    { "burst",
        R"({".texture": "frames.png", ".texture_frame_width": "0.08", ".texture_frame_height": "0.08", "lifeTime": "3",
        ".blend_type": "Additive",
        ".emission_end_p0f0": "60", ".emission_time_p0f0": "R,1",
        ".shape_prev_p0f0": "Sphere", ".shape_cur_p0f0": "Sphere",
        ".x_start_p0f0": "0.05", ".x_end_p0f0": "0.6", ".x_time_p0f0": "1.5", ".x_ease_p0f0": "Strong.easeOut",
        ".trail_end_p0f0": "6", ".trail_cur_p0f0": "1", ".trail_time_p0f0": "1.5",
        ".color_start_p0f0": "255, 90, 40",
        ".emission_end_p1f0": "0", ".alpha_start_p1f0": "0.6", ".alpha_end_p1f0": "0", ".alpha_time_p1f0": "0.5",
        ".color_start_p1f0": "255, 255, 120", ".sx_start_p1f0": "0.6"})" },
};

class ParticleEmitterGl : public ParticleGlTest { };

TEST_P(ParticleEmitterGl, EmittersDrawTheirParticlesAtHalfOneAndTwoSeconds)
{
    for (const Scene& scene : scenes) {
        cosmeticRandomGenerator().seed(77);
        // The identity camera makes the written positions the clip-space positions the skipped
        // transform draws.
        CameraLayer layer;
        Data node = Data::fromJson(scene.definition);
        ParticleEmitter emitter;
        // The object id would make the streams depend on what ran before.
        emitter.seedBase = 1000;
        emitter.setLayer(&layer);
        emitter.cullMode = 1;
        emitter.applyData(&node);
        emitter.setTextureSize(4, 4);
        if (scene.tiltX != 0.0f)
            emitter.applyEmissionTransform(scene.tiltX, 0.0f, 0.0f, 1.0f);
        emitter.play();
        int frame = 0;
        for (int target : { 15, 30, 60 }) {
            for (; frame < target; ++frame)
                emitter.updateSystem();
            ASSERT_GT(emitter.getParticleCount(), 0) << scene.name << " at frame " << target;
            const std::vector<std::uint8_t> out = draw(emitter);
            expectMatchesGolden(
                std::string("particles_") + scene.name + "_" + std::to_string(target), size, size, out, 3, 12);
        }
        emitter.setLayer(nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Contexts, ParticleEmitterGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
