// UI panels drawn on llvmpipe through their sprites' render items and the material shader,
// with the placeholder frame images of the built assets: the four skins with their glow, the
// dark-backdrop style and a flash halfway through its fade.
#include "UIPictureTest.h"
#include "engine/core/FrameRate.h"
#include "engine/graphics/CvShader.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/graphics/ShaderStateController.h"
#include "engine/graphics/TextureData.h"
#include "engine/graphics/VertexStream.h"
#include "engine/resources/BundleIndex.h"
#include "engine/ui/UIPanel.h"
#include "tests/engine/graphics/gl/GlTestSupport.h"
#include "tests/engine/graphics/gl/GoldenImage.h"

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Texture filtering of the scaled-down frames differs a little between Mesa builds.
class UIPanelGl : public uipicture::PictureTest<200, 120, 6, 40> { };

TEST_P(UIPanelGl, TheFourSkinsShowTheirFramesUnderTheGlow)
{
    DisplayObject& top = root(900.0f);
    const float places[4][2] = { { 10, 10 }, { 150, 10 }, { 370, 10 }, { 480, 250 } };
    for (std::int32_t skin = UIPanel::skinTiny; skin <= UIPanel::skinBig; ++skin) {
        auto* panel = new UIPanel(skin, UIPanel::windowColor);
        ASSERT_GT(panel->width, 0.0f) << "the frame image of skin " << skin << " loads";
        panel->setPosition(places[skin][0], places[skin][1], 0.0f);
        top.addChild(panel);
    }
    step(3);
    expectPicture("ui_panel_skins");
}

TEST_P(UIPanelGl, TheDarkStyleDrawsABackdropUnderTheFrame)
{
    DisplayObject& top = root(440.0f);
    auto* plain = new UIPanel(UIPanel::skinSmall, UIPanel::windowColor);
    plain->setPosition(10.0f, 10.0f, 0.0f);
    top.addChild(plain);
    auto* dark = new UIPanel(UIPanel::skinSmall, UIPanel::windowColor);
    dark->applyStyle(UIPanel::styleDarkBackdrop);
    dark->setPosition(230.0f, 10.0f, 0.0f);
    top.addChild(dark);
    step(3);
    expectPicture("ui_panel_style4");
}

TEST_P(UIPanelGl, AFlashHalfwayThroughItsFadeLightensTheInside)
{
    DisplayObject& top = root(220.0f);
    auto* panel = new UIPanel(UIPanel::skinSmall, UIPanel::windowColor);
    panel->setPosition(10.0f, 0.0f, 0.0f);
    top.addChild(panel);
    step(3);
    panel->flash(1.0f, 1.0f, 0.0f);
    step(static_cast<int>(std::lround(0.5f / frameTime())));
    expectPicture("ui_panel_flash_half");
}

INSTANTIATE_TEST_SUITE_P(Contexts, UIPanelGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
