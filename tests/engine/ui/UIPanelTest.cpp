/*
 * Builds panels over fake frame images of known size and checks their child sprites, colours and
 * animations. A panel starts with its glow as the only child; flashes append temporary rectangles,
 * and the dark style inserts a backdrop and a frame sprite below the glow. Child indices in the
 * tests therefore stand for drawing order. Time moves only through step(), which drives the shared
 * animator by whole frames.
 */
#include "engine/ui/UIPanel.h"

#include "UIFixture.h"
#include "engine/core/FrameRate.h"
#include "engine/display/Fill.h"

#include <cmath>

namespace {

class UIPanelTest : public UIFixture {
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        installDisplayTweenHooks();
        // The four sizes differ, so a panel's width and height reveal which image its skin picked.
        fakeImage("ui_window_tiny_new", 120.0f, 72.0f);
        fakeImage("ui_window_small_new", 200.0f, 120.0f);
        fakeImage("ui_window_medium_new", 300.0f, 180.0f);
        fakeImage("ui_window_big_new", 400.0f, 240.0f);
        fakeImage("ui_window_h_inner_glow", 64.0f, 64.0f);
    }
    // Advances the animations, clearing finished animators after each frame. Deferred deletions
    // run once at the end, so a child pointer taken before a step may dangle after it if the
    // child's animation ended.
    static void step(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            defaultAnimator().update(AnimatorObject::ALL_GROUPS);
            AnimatorObject::cleanupAllAnimators();
        }
        Object::runPendingDeletions();
    }
};

TEST_F(UIPanelTest, SkinsChooseTheFrameAndTheGlowFitsInsideIt)
{
    struct Case {
        std::int32_t skin;
        float width, height;
    };
    // Skins outside 0 to 3 get no image and no size; a zero width in a row also means that an
    // empty image name is expected.
    const Case cases[]
        = { { 0, 120, 72 }, { 1, 200, 120 }, { 2, 300, 180 }, { 3, 400, 240 }, { 5, 0, 0 }, { -1, 0, 0 } };
    for (const Case& c : cases) {
        UIPanel panel(c.skin, UIPanel::windowColor);
        EXPECT_EQ(panel.getImageName().empty(), c.width == 0.0f) << c.skin;
        EXPECT_FLOAT_EQ(panel.width, c.width) << c.skin;
        EXPECT_FLOAT_EQ(panel.height, c.height) << c.skin;
        Sprite* glow = panel.getInnerGlow();
        ASSERT_NE(glow, nullptr) << c.skin;
        EXPECT_EQ(glow->getParent(), &panel) << c.skin;
        // The glow is inset by 4 units on each side: 120 - 8 = 112. For an unknown skin the same
        // sum gives -8, so the glow exists even there.
        EXPECT_FLOAT_EQ(glow->width, c.width - 8.0f) << c.skin;
        EXPECT_FLOAT_EQ(glow->height, c.height - 8.0f) << c.skin;
        EXPECT_FLOAT_EQ(glow->x, 4.0f) << c.skin;
        EXPECT_FLOAT_EQ(glow->y, 4.0f) << c.skin;
        EXPECT_EQ(glow->getColor(), UIPanel::windowColor) << c.skin;
        EXPECT_EQ(panel.getColor(), UIPanel::windowColor) << c.skin;
    }
}

TEST_F(UIPanelTest, TheGlowBrightensForAFrameAndSettles)
{
    UIPanel panel(UIPanel::skinBig, UIPanel::windowColor);
    Sprite* glow = panel.getInnerGlow();
    step(1);
    EXPECT_NEAR(glow->alpha, 0.3f, 1e-4f);
    step(3);
    EXPECT_NEAR(glow->alpha, 0.35f, 1e-4f);
    // After four frames in all the tween must be gone, not merely resting at its end value.
    EXPECT_EQ(defaultAnimator().animationCountOf(glow), 0);
}

TEST_F(UIPanelTest, AFlashLightensThePanelColourAndFadesAway)
{
    struct Case {
        float alpha;
        std::int32_t rgb;
    };
    // 0xC8 = 200 and 0xDB = 219: c + max(alpha, 0.2) x (255 - c), truncated.
    const Case cases[] = { { 1.0f, 0xFFFFFF }, { 0.0f, 0xD3E2E2 }, { 0.5f, 0xE3EDED } };
    for (const Case& c : cases) {
        UIPanel panel(UIPanel::skinSmall, UIPanel::windowColor);
        panel.flash(c.alpha, 0.5f, 0.0f);
        ASSERT_EQ(panel.getNumChildren(), 2) << c.alpha;
        auto* light = dynamic_cast<Fill*>(panel.getChildAt(1));
        ASSERT_NE(light, nullptr) << c.alpha;
        EXPECT_EQ(light->getColor(), c.rgb) << c.alpha;
        // The 0.2 floor applies to the colour alone: a flash of alpha 0 is still tinted 0xD3E2E2
        // but stays fully transparent.
        EXPECT_FLOAT_EQ(light->alpha, c.alpha) << c.alpha;
        EXPECT_FLOAT_EQ(light->width, 192.0f) << c.alpha;
        EXPECT_FLOAT_EQ(light->x, 4.0f) << c.alpha;
    }
}

TEST_F(UIPanelTest, TwoFlashesAddTwoRectanglesThatEachRemoveThemselves)
{
    UIPanel panel(UIPanel::skinSmall, UIPanel::windowColor);
    panel.flash(0.8f, 0.2f, 0.0f);
    panel.flash(0.8f, 0.6f, 0.0f);
    EXPECT_EQ(panel.getNumChildren(), 3);
    // Length of the shorter flash in frames; at 60 frames a second 0.2 seconds would be 12.
    const int frames = static_cast<int>(std::lround(0.2f / frameTime()));
    step(frames / 2);
    const auto* first = panel.getChildAt(1);
    // Wide bounds around the middle of the fade from 0.8, so that rounding to whole frames does
    // not matter.
    EXPECT_GT(first->alpha, 0.1f);
    EXPECT_LT(first->alpha, 0.7f);
    // The two extra frames make up for the halves losing a frame when the count is odd, and carry
    // the first flash past its end. The longer one must survive this.
    step(frames / 2 + 2);
    EXPECT_EQ(panel.getNumChildren(), 2);
    step(3 * frames);
    EXPECT_EQ(panel.getNumChildren(), 1);
}

TEST_F(UIPanelTest, TheDarkStyleMovesTheFrameOverABackdrop)
{
    UIPanel panel(UIPanel::skinMedium, UIPanel::windowColor);
    // A copy, because the panel's own image name is empty once the style has been applied.
    const std::string frameImage = panel.getImageName();
    // Style 3 adds no children; the glow is still alone.
    panel.applyStyle(3);
    EXPECT_EQ(panel.getNumChildren(), 1);
    panel.applyStyle(UIPanel::styleDarkBackdrop);
    ASSERT_EQ(panel.getNumChildren(), 3);
    auto* backdrop = dynamic_cast<Fill*>(panel.getChildAt(0));
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->getColor(), 0x000000);
    EXPECT_FLOAT_EQ(backdrop->alpha, 0.6f);
    EXPECT_FLOAT_EQ(backdrop->width, 292.0f);
    const auto* frame = panel.getChildAt(1);
    EXPECT_EQ(frame->getImageName(), frameImage);
    EXPECT_TRUE(panel.getImageName().empty());
    // The panel keeps its size although its image moved to a child, so layout around it does not
    // shift.
    EXPECT_FLOAT_EQ(panel.width, 300.0f);
    EXPECT_EQ(panel.getChildAt(2), panel.getInnerGlow());
    // A second time: another backdrop and a frame sprite without an image.
    panel.applyStyle(UIPanel::styleDarkBackdrop);
    // Styling is not idempotent: each call adds two children, 3 + 2 = 5. The panel had already
    // given up its image, so the second frame sprite receives an empty name.
    ASSERT_EQ(panel.getNumChildren(), 5);
    EXPECT_TRUE(panel.getChildAt(1)->getImageName().empty());
}

} // namespace
