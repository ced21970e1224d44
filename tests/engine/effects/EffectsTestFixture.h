// The fixture of the particle tests: empty pools, 30 frames a second, generator A seeded, and
// the emitter cache and quad limit back at their start values.
#pragma once

#include "engine/core/AnimatorObject.h"
#include "engine/core/FrameRate.h"
#include "engine/core/RandomGenerator.h"
#include "engine/effects/FixedPool.h"
#include "engine/effects/ParticleEmitter.h"
#include "engine/effects/ParticleIndexBuffer.h"

#include <gtest/gtest.h>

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
