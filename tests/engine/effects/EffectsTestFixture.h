// The fixture of the particle tests: empty pools, 30 frames a second, generator A seeded, and
// the emitter cache and quad limit back at their start values.
#pragma once

#include "engine/core/AnimatorObject.h"
#include "engine/core/FrameRate.h"
#include "engine/core/Object.h"
#include "engine/core/RandomGenerator.h"
#include "engine/display/Camera.h"
#include "engine/display/Layer3D.h"
#include "engine/effects/Effect.h"
#include "engine/effects/FixedPool.h"
#include "engine/effects/ParticleEmitter.h"
#include "engine/effects/ParticleIndexBuffer.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

class EffectsTest : public ::testing::Test {
public:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset()
    {
        resetFrameRateForTests();
        resetParticleIndexBufferForTests();
        ParticleEmitter::clearDefinitionCache();
        cosmeticRandomGenerator().seed(1234);
        AnimatorObject::resetForTests();
    }
};

// A 3-D layer with a camera of its own (identity view until the camera is moved).
class CameraLayer : public Layer3D {
public:
    CameraLayer()
        : camera(std::make_unique<Camera>(this))
    {
        setCameraPointer(camera.get());
    }
    ~CameraLayer() override { clearCamera(); }
    std::unique_ptr<Camera> camera;
};

// The fixture of the effect kinds: the effect switches back at their defaults and deferred
// deletions run at the end of each test.
class EffectKindTest : public EffectsTest {
public:
    void SetUp() override
    {
        EffectsTest::SetUp();
        Effect::resetForTests();
    }
    void TearDown() override
    {
        Object::runPendingDeletions();
        Effect::resetForTests();
        EffectsTest::TearDown();
    }
    // The live particles of a system by type.
    static std::map<int, int> countTypes(ParticleSystem& system)
    {
        std::map<int, int> counts;
        for (Particle* p = system.firstParticle(); p != nullptr; p = p->next)
            ++counts[p->type];
        return counts;
    }
};
