// The fixture of the UI toolkit tests: resets the process-wide registries the toolkit uses.
#pragma once

#include "engine/core/AnimatorObject.h"
#include "engine/core/DelayObject.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/UIBounds.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/graphics/TextureData.h"
#include "engine/graphics/TextureRegistry.h"
#include "engine/ui/UIDefinition.h"

#include <gtest/gtest.h>

class UIFixture : public testing::Test {
public:
    static void reset()
    {
        AnimatorObject::resetForTests();
        DelayObject::resetForTests();
        DisplayObject::resetDisplayTablesForTests();
        resetScreenMetricsForTests();
        corvane::resetUIBoundsForTests();
        resetUIDefinitionForTests();
        resetTextureRegistryForTests();
    }

protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    // A loaded texture of the size, without graphics, and a region of it by the region name.
    static void fakeImage(const std::string& region, float w, float h)
    {
        TextureData* texture = TextureData::getOrCreate(region + ".png");
        texture->loaded = true;
        texture->textureWidth = static_cast<std::int32_t>(w);
        texture->textureHeight = static_cast<std::int32_t>(h);
        texture->imageWidth = texture->textureWidth;
        texture->imageHeight = texture->textureHeight;
        registerTextureRegion(region, region + ".png", w, h, 0.0f, 0.0f, 1.0f);
    }
    // A 480 x 320 usable area with the given insets (fractions).
    static void screen(float w, float h, float left = 0.0f, float right = 0.0f, float bottom = 0.0f, float top = 0.0f)
    {
        screenMetrics().stageWidth = w;
        screenMetrics().stageHeight = h;
        corvane::UIBounds& bounds = corvane::uiBounds();
        bounds.leftInset = left;
        bounds.rightInset = right;
        bounds.bottomInset = bottom;
        bounds.topInset = top;
        bounds.publishInsetRect();
    }
};
