// The alert and the three confirmation looks drawn on llvmpipe with their messages and button
// labels: the plain alert, the plain confirmation with its two grey buttons, the game look on
// its panel with two flat buttons, and the quit question with three.
#include "UIPictureTest.h"
#include "engine/text/TextStyle.h"
#include "engine/ui/AlertWindow.h"
#include "engine/ui/ConfirmQuitWindow.h"
#include "engine/ui/ConfirmWindow.h"
#include "engine/ui/ConfirmWindowRZ.h"
#include "engine/ui/FocusManager.h"

namespace {

class ConfirmWindowGl : public uipicture::UIPictureTest { };

TEST_P(ConfirmWindowGl, TheAlertAndEachConfirmationLook)
{
    Window::resetWindowStatics();
    FocusManager::resetForTests();
    // The game's text styles of the flat buttons and the small message.
    for (const char* style : { "tinyText", "tinyButtonText", "smallButtonText" })
        TextStyleRegistry::instance().registerTextStyle(
            style, "CharriotDeluxe.ttf", 6, 0xFFFFFF, -1, false, 0, 0, 0, 0.5f, -1, -1);
    DisplayObject& top = root(560.0f);
    auto* alert = new AlertWindow();
    alert->setMessage("Connection lost");
    alert->setPosition(10.0f, 205.0f, 0.0f);
    auto* plain = new ConfirmWindow();
    plain->setChildColor(WindowChild::background, 0x333333, 250.0f, 150.0f);
    plain->setPosition(290.0f, 205.0f, 0.0f);
    plain->setMessage("Leave the match?");
    auto* rz = new ConfirmWindowRZ();
    rz->setPosition(5.0f, 5.0f, 0.0f);
    rz->setMessage("Sell this block?");
    auto* quit = new ConfirmQuitWindow();
    quit->setPosition(285.0f, 5.0f, 0.0f);
    for (Window* window : std::initializer_list<Window*> { alert, plain, rz, quit }) {
        top.addChild(window);
        window->updateLayout();
    }
    step(3);
    expectPicture("ui_alert_and_confirmations");
    Window::resetWindowStatics();
    FocusManager::resetForTests();
}

INSTANTIATE_TEST_SUITE_P(Contexts, ConfirmWindowGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
