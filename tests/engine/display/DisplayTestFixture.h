// The fixture every display test uses: it empties the process-wide display tables before and
// after each test.
#pragma once

#include "engine/display/Camera.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Layer.h"

#include <gtest/gtest.h>

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override { resetAll(); }
    void TearDown() override { resetAll(); }

    static void resetAll()
    {
        DisplayObject::resetDisplayTablesForTests();
        Camera::resetCameraListForTests();
        displayHooks() = DisplayHooks {};
    }
};
