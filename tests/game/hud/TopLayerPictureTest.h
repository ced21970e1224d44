// The picture fixture of the game's top layer: windows on a 480 x 320 stage, the start-up
// atlases' regions, the string table and the first font slot, the game's small text styles and
// the UI toolkit's hooks; a top layer made under the picture's root is the application's.
#pragma once

#include "StartupAtlasTestRegions.h"
#include "engine/display/UIBounds.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/text/FontSlots.h"
#include "engine/text/Text.h"
#include "engine/text/TextStyle.h"
#include "engine/ui/FocusManager.h"
#include "engine/ui/TopLayer.h"
#include "engine/ui/UIToolkit.h"
#include "engine/ui/Window.h"
#include "game/hud/TopLayerRZ.h"
#include "tests/engine/ui/UIPictureTest.h"

#include <memory>

class TopLayerPictureTest : public uipicture::UIPictureTest {
protected:
    using Base = uipicture::UIPictureTest;
    static constexpr float unitsWide = 480.0f;
    static constexpr float unitsHigh = 320.0f;

    void SetUp() override
    {
        Base::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        uipicture::freshWindowsOnStage(unitsWide, unitsHigh);
        corvane::uiBounds().publishInsetRect();
        registerStartupAtlasTestRegions();
        // The string table first: starting it changes the language, which empties the font of
        // every style registered before.
        Text::initialize(std::make_unique<Text>());
        FontSlots::instance().setFontSlots("CharriotDeluxe.ttf", "", "", "");
        for (const char* style : { "tinyText", "smallText", "tinyButtonText", "smallButtonText" })
            TextStyleRegistry::instance().registerTextStyle(
                style, "CharriotDeluxe.ttf", 6, 0xFFFFFF, -1, false, 0, 0, 0, 0.5f, -1, -1);
        installUIToolkitHooks();
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            CorvaneApplication::setTopLayerForTests(nullptr);
            root_.reset();
            Object::runPendingDeletions();
            topLayerHooks() = TopLayerHooks {};
            layer2DHooks() = Layer2DHooks {};
            Text::resetForTests();
            Window::resetWindowStatics();
            FocusManager::resetForTests();
        }
        Base::TearDown();
    }
    // A game top layer under the picture's root, so that its windows are drawn.
    TopLayerRZ& topLayer(DisplayObject& top)
    {
        auto* layer = new TopLayerRZ();
        top.addChild(layer);
        CorvaneApplication::setTopLayerForTests(layer);
        return *layer;
    }
};
