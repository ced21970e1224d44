// The top layer's ping read-out with the fonts the pictures load: it is made in the
// application's default font (the first font slot), so it measures and draws its text; a
// field made without a font drew nothing, and the read-out never showed.
#include "UIPictureTest.h"
#include "engine/display/UIBounds.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/text/FontSlots.h"
#include "engine/text/Text.h"
#include "engine/text/TextField.h"
#include "engine/ui/FocusManager.h"
#include "engine/ui/TopLayer.h"
#include "engine/ui/Window.h"

namespace {

class TopLayerPingFontGl : public uipicture::UIPictureTest { };

TEST_P(TopLayerPingFontGl, TheReadOutIsInTheDefaultFontAndDrawsItsText)
{
    Window::resetWindowStatics();
    FocusManager::resetForTests();
    screenMetrics().stageWidth = 480.0f;
    screenMetrics().stageHeight = 320.0f;
    corvane::uiBounds().publishInsetRect();
    Text::initialize(std::make_unique<Text>());
    FontSlots::instance().setFontSlots("CharriotDeluxe.ttf", "", "", "");
    topLayerHooks().isInOnlineMatch = [] { return true; };
    topLayerHooks().pingTime = [] { return 60; };
    DisplayObject& top = root(480.0f);
    auto* layer = new TopLayer();
    top.addChild(layer);
    layer->update();
    TextField* field = layer->pingText.get();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->fontName, "CharriotDeluxe.ttf");
    EXPECT_GT(field->getTextWidth(false), 0.0f);
    step(1);
    draw();
    EXPECT_GT(field->drawing().positionStream().count(), 0u) << "the read-out's glyphs are drawn";
    root_.reset();
    Object::runPendingDeletions();
    topLayerHooks() = TopLayerHooks {};
    FontSlots::resetForTests();
    Text::resetForTests();
    Window::resetWindowStatics();
    FocusManager::resetForTests();
}

INSTANTIATE_TEST_SUITE_P(Contexts, TopLayerPingFontGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
