/*
 * Builds a confirmation window by laying a backdrop panel under the message and swapping the two
 * inherited buttons for flat ones that report to the inherited event handler. The constructor ends
 * in a layout pass, which centres the button pair; showing the window writes the captions again in
 * the game font. The weak button pointers of the base stay the link to the buttons, so labelling
 * and layout test them for null first.
 */
#include "engine/ui/ConfirmWindowRZ.h"

#include "engine/text/TextField.h"
#include "engine/ui/SolidButton.h"
#include "engine/ui/UIPanel.h"

#include <cmath>

namespace {

constexpr const char* gameFont = "CharriotDeluxe.ttf";
constexpr const char* messageStyle = "tinyText";
constexpr const char* okText = "OK";
constexpr const char* cancelText = "CANCEL";
constexpr std::int32_t panelSkin = 2;

} // namespace

ConfirmWindowRZ::ConfirmWindowRZ()
{
    className = "ConfirmWindowRZ";
    marginX = rzMarginX;
    marginY = rzMarginY;
    desktopScaling = true;
    messageOffsetY = rzMessageOffsetY;
    if (TextField* field = getMessageField(); field != nullptr) {
        field->setLineSpacing(rzMessageLineSpacing);
        field->setShadow(0x000000, 0.6f, -1.5f, -1.5f);
    }
    auto* panel = new UIPanel(panelSkin, UIPanel::windowColor);
    panel->applyStyle(UIPanel::styleDarkBackdrop);
    addChildAt(panel, 0);
    setChildColorAlpha(WindowChild::background, 0x000000, 0.0f, panel->width, panel->height);
    setChildText(AlertChild::message, "", messageStyle, 0.0f, -1);
    for (const std::int32_t id : { ConfirmChild::confirmButton, ConfirmChild::cancelButton }) {
        const bool confirm = id == ConfirmChild::confirmButton;
        // The inherited button goes before the new one takes over its child id and its pointer.
        if (Button* old = confirm ? confirmButton.get() : cancelButton.get(); old != nullptr)
            old->destroy(true);
        auto* button = new SolidButton(confirm ? okText : cancelText, solidColor, solidWidth, solidHeight, solidAlpha);
        button->setHotKey(confirm ? confirmHotKey : cancelHotKey, false, false, false);
        button->addAnyEventListener(Functor(static_cast<ConfirmWindow*>(this), &ConfirmWindow::onEvent));
        addChildWithId(id, button);
        (confirm ? confirmButton : cancelButton) = button;
    }
    // A virtual call in a constructor stops at the class being built, so this runs the version
    // below, not an override further down.
    updateLayout();
}

ConfirmWindowRZ::~ConfirmWindowRZ() = default;

void ConfirmWindowRZ::onShow()
{
    if (Button* button = confirmButton.get(); button != nullptr)
        button->setChildText(ConfirmChild::buttonLabel, okText, gameFont, labelSize, -1);
    if (Button* button = cancelButton.get(); button != nullptr)
        button->setChildText(ConfirmChild::buttonLabel, cancelText, gameFont, labelSize, -1);
    centreMessageText();
}

void ConfirmWindowRZ::updateLayout()
{
    ConfirmWindow::updateLayout();
    // The inset of 50 is twice the side margin of 25.
    if (TextField* field = getMessageField(); field != nullptr)
        field->setWidth(width - rzMessageInset);
    centreMessageText();
    Button* confirm = confirmButton.get();
    Button* cancel = cancelButton.get();
    if (confirm == nullptr || cancel == nullptr)
        return;
    // With buttons 80 wide the pair takes 80 + 80 + 4 = 164. In a window 301 wide, bx is 68.5 cut
    // to the whole pixel 68, and the cancel button starts at 68 + 80 + 4 = 152.
    const double bx = std::trunc((static_cast<double>(width) - confirm->width - cancel->width - buttonSpacing) / 2.0);
    confirm->setPosition(static_cast<float>(bx), buttonY, 0.0f);
    cancel->setPosition(static_cast<float>(bx) + confirm->width + buttonSpacing, buttonY, 0.0f);
}
