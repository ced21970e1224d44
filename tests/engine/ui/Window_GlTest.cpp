// A titled window drawn on llvmpipe over the dimming cover of level 1: the window's frame is a
// big panel with the placeholder frame image of the built assets, its title a text field in an
// installed font; the scene under the cover shows through dimmed.
#include "UIPictureTest.h"
#include "engine/display/Fill.h"
#include "engine/display/Layer2D.h"
#include "engine/text/TextField.h"
#include "engine/ui/FocusManager.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/Window.h"

namespace {

constexpr float unitsWide = 480.0f;

class WindowGl : public uipicture::UIPictureTest {
protected:
    using Base = uipicture::UIPictureTest;
    void SetUp() override
    {
        Base::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Window::resetWindowStatics();
        FocusManager::resetForTests();
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            root_.reset();
            Object::runPendingDeletions();
            Window::resetWindowStatics();
            FocusManager::resetForTests();
        }
        Base::TearDown();
    }
};

TEST_P(WindowGl, ATitledWindowOverTheLevelOneCover)
{
    DisplayObject& top = root(unitsWide);
    // The scene under the cover: two bright blocks.
    auto* left = new Fill(0xE04020, 140.0f, 200.0f, 1.0f, 0.0f, 0.0f);
    left->setPosition(20.0f, 60.0f, 0.0f);
    top.addChild(left);
    auto* right = new Fill(0x30C060, 140.0f, 200.0f, 1.0f, 0.0f, 0.0f);
    right->setPosition(320.0f, 60.0f, 0.0f);
    top.addChild(right);
    // The cover of levels 1 to 3 at its full fade.
    auto* cover = new Fill(0x000000, unitsWide, 320.0f, Layer2D::coverBackgroundAlpha, 0.0f, 0.0f);
    top.addChild(cover);

    auto* window = new Window();
    window->removeChildById(WindowChild::background, true);
    auto* panel = new UIPanel(UIPanel::skinBig, UIPanel::windowColor);
    ASSERT_GT(panel->width, 0.0f) << "the big frame image loads";
    window->addChildWithId(WindowChild::background, panel);
    window->setChildIndex(panel, 0);
    TextField* title = window->getTitle();
    title->setFont("Arial.ttf", 12);
    title->setWidth(200.0f);
    title->setText("PAUSED");
    window->updateLayout();
    window->setPosition((unitsWide - window->width) / 2.0f, (320.0f - window->height) / 2.0f, 0.0f);
    top.addChild(window);
    step(3);
    expectPicture("ui_window_titled_cover");
}

INSTANTIATE_TEST_SUITE_P(Contexts, WindowGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
