/*
 * Asks a yes or no question with two buttons and keeps the result in answer. Clicks on either
 * button arrive at onEvent, which tells them apart by pointer and calls onConfirm or onCancel;
 * these record the answer, send the matching event and close. Buttons can be replaced through
 * setButton, which repeats the key, pad and listener setup of the constructor. Positions are
 * computed here unless a layout document is loaded.
 */
#include "engine/ui/ConfirmWindow.h"

#include "engine/display/Layer2D.h"
#include "engine/text/FontSlots.h"
#include "engine/text/TextField.h"
#include "engine/ui/LabelButton.h"
#include "engine/ui/UIToolkit.h"

namespace {

constexpr const char* englishOk = "OK";
constexpr const char* englishCancel = "Cancel";

} // namespace

ConfirmWindow::ConfirmWindow()
{
    confirmKind = true;
    alertKind = AlertKind::confirm;
    level = confirmLevel;
    className = "ConfirmWindow";
    showsPointer = true;
    const std::string font = FontSlots::instance().getFontSlotName(0);
    // Both buttons share one setup and differ in id, keys and the member that keeps them. The
    // labels start empty and are filled by setDefaultButtonLabels, which needs both members
    // assigned.
    for (const std::int32_t id : { ConfirmChild::confirmButton, ConfirmChild::cancelButton }) {
        auto* button = new LabelButton();
        button->setChildColor(WindowChild::background, buttonColor, buttonWidth, buttonHeight);
        button->setChildText(ConfirmChild::buttonLabel, "", font, buttonFontSize, -1);
        const bool confirm = id == ConfirmChild::confirmButton;
        button->setHotKey(confirm ? confirmHotKey : cancelHotKey, true, false, false);
        button->setPadButton(confirm ? confirmPad : cancelPad, true, false, false);
        button->addAnyEventListener(Functor(this, &ConfirmWindow::onEvent));
        addChildWithId(id, button);
        (confirm ? confirmButton : cancelButton) = button;
    }
    // The close button is made transparent, not removed, so getCloseButton can still return it.
    if (Button* close = getCloseButton(); close != nullptr)
        close->setAlpha(0.0f);
    setDefaultButtonLabels();
    enable();
}

ConfirmWindow::~ConfirmWindow()
{
    destroyAllChildren();
}

void ConfirmWindow::onOpen()
{
    Window::onOpen();
}

// A reused window starts from false, so closing it without confirming does not leave an earlier
// true behind.
void ConfirmWindow::onShow()
{
    answer = false;
}

// A null button or a foreign id is handed back untouched. Otherwise the former button is
// destroyed, unless the same one is passed again, and the new one takes over its slot, id, keys
// and listener.
Button* ConfirmWindow::setButton(std::int32_t id, Button* button)
{
    if ((id != ConfirmChild::confirmButton && id != ConfirmChild::cancelButton) || button == nullptr)
        return button;
    WeakPointer<Button>& slot = id == ConfirmChild::confirmButton ? confirmButton : cancelButton;
    if (Button* old = slot.get(); old != nullptr && old != button)
        old->destroy(true);
    slot = button;
    button->setKeyHintPlacement(
        hintAlignH, hintAlignV, button->keyHintOffsetX, button->keyHintOffsetY, button->keyHintAlignsPivot);
    const bool confirm = id == ConfirmChild::confirmButton;
    button->setHotKey(confirm ? confirmHotKey : cancelHotKey, true, false, false);
    button->setPadButton(confirm ? confirmPad : cancelPad, true, false, false);
    button->addAnyEventListener(Functor(this, &ConfirmWindow::onEvent));
    // The id is recorded directly because a button placed by a layout document keeps its parent
    // and skips addChild below.
    childrenById[id] = button;
    // A button that a layout document placed stays where it is.
    if (layout.getRoot() == nullptr || button->getParent() == nullptr)
        addChild(button);
    return button;
}

void ConfirmWindow::setButtonLabels(const std::string& confirmText, const std::string& cancelText)
{
    if (Button* button = confirmButton.get(); button != nullptr)
        button->setChildText(ConfirmChild::buttonLabel, confirmText, "", 0.0f, -1);
    if (Button* button = cancelButton.get(); button != nullptr)
        button->setChildText(ConfirmChild::buttonLabel, cancelText, "", 0.0f, -1);
}

void ConfirmWindow::setDefaultButtonLabels()
{
    setButtonLabels(toolkitString(okTextId, englishOk), toolkitString(cancelTextId, englishCancel));
}

void ConfirmWindow::fitButtonLabels()
{
    for (Button* button : { confirmButton.get(), cancelButton.get() })
        if (button != nullptr)
            if (auto* label = dynamic_cast<TextField*>(button->getChildById(ConfirmChild::buttonLabel));
                label != nullptr)
                label->fitOnceToCurrentSize();
}

void ConfirmWindow::onConfirm()
{
    // Once the window is closed, a further click or direct call changes neither the answer nor
    // sends a second event.
    if (!isOpen())
        return;
    // Set before the dispatch, so a listener that reads the answer sees the new one.
    answer = true;
    dispatch(Layer2DEvent::confirmed);
    close(true);
}

void ConfirmWindow::onCancel()
{
    if (!isOpen())
        return;
    answer = false;
    dispatch(Layer2DEvent::cancelled);
    close(true);
}

void ConfirmWindow::onEvent(Event* event)
{
    DisplayObject::onEvent(event);
    if (event == nullptr || event->type != ButtonEventType::click)
        return;
    // The null checks matter: get() is null once a button is gone, and an event without data would
    // then compare equal to it.
    if (event->data != nullptr && event->data == confirmButton.get())
        onConfirm();
    else if (event->data != nullptr && event->data == cancelButton.get())
        onCancel();
}

void ConfirmWindow::placeButtonsAndMessage()
{
    Button* confirm = confirmButton.get();
    Button* cancel = cancelButton.get();
    if (confirm != nullptr) {
        confirm->setPosition(width - marginX - confirm->width, marginY, 0.0f);
        // setPosition above is worked out for the button's corner; adding the pivot keeps that
        // corner in place when the pivot is not zero.
        confirm->moveBy(confirm->pivot.x, confirm->pivot.y, confirm->pivot.z);
    }
    if (cancel != nullptr) {
        // Taking the pivot off again recovers the confirm button's left edge. With no confirm
        // button, cancel moves up to the right margin.
        const float confirmX = confirm != nullptr ? confirm->x - confirm->pivot.x : width - marginX;
        cancel->setPosition(confirmX - cancel->width - buttonGap, marginY, 0.0f);
        cancel->moveBy(cancel->pivot.x, cancel->pivot.y, cancel->pivot.z);
    }
    TextField* field = getMessageField();
    if (field == nullptr)
        return;
    const double h = height;
    const double b = confirm != nullptr ? confirm->height : 0.0;
    const double yb = confirm != nullptr ? confirm->y : 0.0;
    const double t = field->getTextHeight(false);
    const double s = field->lineSpacing;
    // Centres the message in the space the buttons leave. With height 200, a button 30 high at y
    // 10, text 40 high, no line spacing, margin 10 and no offset, this gives 60 + 30 + 10 = 100,
    // so 60 remains on both sides of the text.
    field->setPosition(
        field->x, static_cast<float>((h - b - yb - t - s) / 2.0 + b + marginY + messageOffsetY), field->z);
}

void ConfirmWindow::updateLayout()
{
    // With a layout document loaded, the computed placement is skipped, since it would overwrite
    // the positions the document gave.
    if (layout.getRoot() != nullptr) {
        Window::updateLayout();
        return;
    }
    AlertWindow::updateLayout();
    placeButtonsAndMessage();
}
