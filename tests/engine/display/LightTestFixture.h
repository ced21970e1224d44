// The fixture of the light tests: the display tables, the light lists and the graphics light
// table are empty before and after each test.
#pragma once

#include "DisplayTestFixture.h"
#include "engine/display/Light.h"
#include "engine/graphics/LightTable.h"

class LightDisplayTest : public DisplayTest {
public:
    void SetUp() override
    {
        DisplayTest::SetUp();
        Light::resetLightsForTests();
        resetLightTableForTests();
    }
    void TearDown() override
    {
        Light::resetLightsForTests();
        resetLightTableForTests();
        DisplayTest::TearDown();
    }
};
