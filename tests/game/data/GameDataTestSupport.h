// GameDataTest: the fixture of the game data tests, which resets the process-wide state they
// touch before and after each test.
#pragma once

#include "engine/core/AnimatorObject.h"
#include "engine/core/DelayObject.h"
#include "engine/core/FastMath.h"
#include "engine/core/FrameRate.h"
#include "engine/core/Object.h"
#include "engine/core/RandomGenerator.h"
#include "game/data/DataCollection.h"

#include <gtest/gtest.h>

class GameDataTest : public ::testing::Test {
protected:
    void SetUp() override { resetAll(); }
    void TearDown() override { resetAll(); }

    // Advances the default delay manager by whole update steps.
    static void runSteps(int steps)
    {
        for (int i = 0; i < steps; ++i) {
            DelayObject::defaultManager().tick();
        }
    }
    // Advances by the steps of that many seconds at the current frame rate.
    static void runSeconds(float seconds) { runSteps(static_cast<int>(seconds * frameRate() + 0.5f)); }

private:
    static void resetAll()
    {
        Object::runPendingDeletions();
        DelayObject::resetForTests();
        resetProcessCollectionsForTests();
        resetSyncedRandomForTests();
        resetUniqueIdsForTests();
        setFrameRate(30);
    }
};
