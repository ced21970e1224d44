// The fixture base of the model pixel tests: the graphics object on llvmpipe with the material
// shaders, and every registry the models touch reset before and after each test.
#pragma once

#include "ModelTestFixture.h"
#include "engine/display/Light.h"
#include "engine/graphics/LightTable.h"
#include "tests/engine/graphics/gl/GlTestSupport.h"

class ModelGlTest : public GlGraphicsTest {
protected:
    void SetUp() override
    {
        DisplayTest::resetAll();
        Layer::resetLayerTableForTests();
        GlGraphicsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        resetModelRegistries();
        startMaterialShaders();
        shadersStarted_ = true;
    }
    void TearDown() override
    {
        resetModelRegistries();
        setBundlePath("/");
        DisplayTest::resetAll();
        Layer::resetLayerTableForTests();
        if (shadersStarted_)
            endMaterialShaders();
        GlGraphicsTest::TearDown();
    }

private:
    static void resetModelRegistries()
    {
        ModelData::resetForTest();
        Model::resetForTest();
        Light::resetLightsForTests();
        resetLightTableForTests();
    }

    bool shadersStarted_ = false;
};
