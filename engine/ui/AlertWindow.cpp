/*
 * Builds a fixed-size window whose close button covers it completely, and places one message field
 * in it. Setting a message lays the window out again, because the position depends on the height
 * of the wrapped text. The confirm pad button is taken off the close button on opening and put
 * back when the open animation ends.
 */
#include "engine/ui/AlertWindow.h"

#include "engine/core/StringUtils.h"
#include "engine/display/Sprite.h"
#include "engine/text/FontSlots.h"
#include "engine/text/TextField.h"
#include "engine/ui/Button.h"

#include <cstdarg>

AlertWindow::AlertWindow()
{
    className = "AlertWindow";
    alertKind = AlertKind::plain;
    level = alertLevel;
    showsPointer = false;
    setWidth(alertWidth);
    setHeight(alertHeight);
    setChildColor(WindowChild::background, alertColor, alertWidth, alertHeight);
    if (Button* button = getCloseButton(); button != nullptr) {
        // The background child must exist before it is given a colour and size. At alpha 0 it is
        // invisible while the button spans the window's 200 by 120.
        if (button->getChildById(WindowChild::background) == nullptr)
            button->addChildWithId(WindowChild::background, new Sprite());
        button->setChildColorAlpha(WindowChild::background, 0x000000, 0.0f, alertWidth, alertHeight);
        button->setWidth(alertWidth);
        button->setHeight(alertHeight);
    }
    auto* field = new TextField(
        FontSlots::instance().getFontSlotName(messageFontSlot), messageFontSize, messageGridRows, messageGridColumns);
    field->setLineSpacing(messageLineSpacing);
    field->setWordWrap(true);
    field->setAlignment(messageAlignment, -1);
    field->enableRichText();
    addChildWithId(AlertChild::message, field);
}

AlertWindow::~AlertWindow() = default;

TextField* AlertWindow::getMessageField() const
{
    // Null when the child is missing or is not a text field; callers test for it.
    return dynamic_cast<TextField*>(getChildById(AlertChild::message));
}

void AlertWindow::setMessage(const std::string& text)
{
    Window::setMessage(text);
    if (TextField* field = getMessageField(); field != nullptr)
        field->assignText(text);
    updateLayout();
}

void AlertWindow::setMessageFormat(const char* format, ...)
{
    // Without a format the previous message stays.
    if (format == nullptr) {
        KM_LOG_ERROR("AlertWindow::setMessageFormat - no format given");
        return;
    }
    std::va_list args;
    va_start(args, format);
    // One byte is kept back from the 2048, which leaves 2047 for text. The result is a string of
    // its own, so the argument list can be ended before it is used.
    std::string text = formatStringLimitedV(formatBufferBytes - 1, format, args);
    va_end(args);
    setMessage(text);
}

void AlertWindow::onOpen()
{
    Window::onOpen();
    // From here until the open animation is done, this pad button does not act on the close
    // button.
    if (Button* button = getCloseButton(); button != nullptr)
        button->removePadButton(confirmPadButton);
}

void AlertWindow::onOpenAnimationDone(Event* event)
{
    Window::onOpenAnimationDone(event);
    if (Button* button = getCloseButton(); button != nullptr)
        button->addPadButton(confirmPadButton);
}

void AlertWindow::onClose()
{
    Window::onClose();
    // If the base call leaves the window open, the listeners must stay for the close that follows
    // later.
    if (isOpen())
        return;
    // A listener hears one answer only; the host keeps hearing the alert's events.
    removeAllEventListeners();
    if (DisplayObject* host = getParent(); host != nullptr)
        addAnyEventListener(Functor(host, &DisplayObject::onEvent));
}

void AlertWindow::layoutMessageBox()
{
    Window::updateLayout();
    TextField* field = getMessageField();
    if (field == nullptr)
        return;
    // The width is set first, since the x below is worked out from it. With a window width of 200
    // and a marginX of 10 the field is 180 wide and its x is 10.
    field->setWidth(width - 2.0f * marginX);
    const double w = width;
    const double x
        = field->alignment == messageAlignment ? (w - field->width) / 2.0 : (w - field->getTextWidth(false)) / 2.0;
    field->setPosition(static_cast<float>(x), field->y, field->z);
}

void AlertWindow::centreMessageText()
{
    TextField* field = getMessageField();
    if (field == nullptr)
        return;
    // For a window of 200, text of 80 and an inset of 50, x becomes 60 - 50 = 10, and the text
    // itself starts at 60.
    const float inset = field->getTextLeft() - field->x;
    field->setPosition((width - field->getTextWidth(false)) / 2.0f - inset, field->y, field->z);
}

void AlertWindow::updateLayout()
{
    // With a layout root the base class places everything, and the arithmetic below is skipped.
    if (layout.getRoot() != nullptr) {
        Window::updateLayout();
        return;
    }
    // Comes before the text height is read, because the field's width decides how the text wraps.
    layoutMessageBox();
    TextField* field = getMessageField();
    if (field == nullptr)
        return;
    Button* button = getCloseButton();
    const double h = height;
    const double c = button != nullptr ? button->height : 0.0;
    const double t = field->getTextHeight(false);
    const double s = field->lineSpacing;
    double y = 0.0;
    // A button lower than half the window keeps its strip: height 120, button 20, text 30 and
    // spacing 6 give y = 32. A taller one, like the full-size button from the constructor, shares
    // the space with the text: the same numbers give 42, and the button is centred on the window.
    // messageOffsetY is added in both cases.
    if (h / 2.0 > c) {
        y = (h - c - t - s) / 2.0 + messageOffsetY;
    } else {
        y = (h - t - s) / 2.0 + messageOffsetY;
        if (button != nullptr)
            button->centerOn(this, false);
    }
    field->setPosition(field->x, static_cast<float>(y), field->z);
}
