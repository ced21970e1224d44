/*
 * Lets the player type a text over a darkened screen: a native input field kept off-screen takes
 * the typing, and the window draws a copy of its text with a blinking caret. When the open
 * animation ends, the field receives its initial text and focus, and updateTextDisplay then copies
 * the text every frame. The end of native editing reaches onEvent, which calls validateEditedText;
 * checkEnteredText decides whether the text is empty, rejected or accepted. Accepted text goes out
 * in a textEntered event before the window closes, and hiding the window stops the per-frame copy.
 */
#include "game/hud/InputTextFieldWindow.h"

#include "engine/core/AnimatorObject.h"
#include "engine/core/Animation.h"
#include "engine/core/FrameRate.h"
#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/InputTextFieldContract.h"
#include "engine/core/StringUtils.h"
#include "engine/display/Fill.h"
#include "engine/display/Layer2D.h"
#include "engine/display/UIBounds.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/text/FontSlots.h"
#include "engine/text/StringIds.h"
#include "engine/text/Text.h"
#include "engine/text/TextField.h"
#include "engine/text/WordFilter.h"
#include "engine/ui/InputTextField.h"
#include "engine/ui/TopLayer.h"

#include <cmath>

namespace {

constexpr std::int32_t centreAlignment = 6;
constexpr std::int32_t topAlignment = 0;
constexpr std::int32_t titleFontSize = 6;
constexpr std::int32_t textFontSize = 8;
constexpr std::int32_t gridRows = 8;
constexpr std::int32_t gridColumns = 9;
constexpr std::uint32_t titleColour = 0xCCCCCC;
constexpr std::uint32_t textColour = 0xFFFFFF;
constexpr std::int32_t caretColour = 0xFFFFFF;
constexpr float caretWidth = 2.0f;
constexpr float caretHeight = 10.0f;
constexpr float caretDrop = 2.0f;
constexpr float coverAlpha = 0.8f;
constexpr float nativeFieldHeight = 80.0f;
constexpr float nativeFieldWidthShare = 0.6f;
constexpr float offScreen = -1000.0f;
constexpr float wideTextShare = 0.5f;
constexpr float tallTextShare = 0.8f;
constexpr float textHeightShare = 0.7f;
constexpr float openSeconds = 0.15f;
constexpr float closeSeconds = 0.2f;
constexpr int quadraticOut = 2;

// Counts only the space character, so a tab is not blank. An empty string also gives true, which
// is why checkEnteredText tests for empty itself.
bool onlySpaces(const std::string& text)
{
    return text.find_first_not_of(' ') == std::string::npos;
}

// The text cut to its first maxLength characters; no cut for a maximum of 0 or less.
std::string cutToLength(const std::string& text, std::int32_t maxLength)
{
    if (maxLength <= 0)
        return text;
    return utf8Substr(text, 0, maxLength);
}

TopLayer* topLayer()
{
    return CorvaneApplication::topLayer();
}

} // namespace

InputTextFieldWindow::InputTextFieldWindow()
    : InputTextFieldWindow(nullptr)
{
}

InputTextFieldWindow::InputTextFieldWindow(std::unique_ptr<InputTextField> field)
    : nativeField(std::move(field))
{
    className = "InputTextFieldWindow";
    level = windowLevel;
    focusPointerMode = false;
    createTextField();
}

// The listeners on outside dispatchers are bound to this window, so they must go before it does,
// or a later event would call into a destroyed object.
InputTextFieldWindow::~InputTextFieldWindow()
{
    GlobalEvents::removeEventListener(GlobalEvent::updateEvent, Functor(this, &InputTextFieldWindow::updateTextDisplay));
    GlobalEvents::removeEventListener(GlobalEvent::screenResized, Functor(this, &InputTextFieldWindow::onScreenResized));
    InputTextField::events().removeListenersOf(this);
    if (TopLayer* top = topLayer(); top != nullptr)
        top->removeListenersOf(this);
    if (const WindowHooks& hooks = windowHooks(); hooks.globalDispatcher)
        if (EventDispatcher* global = hooks.globalDispatcher(); global != nullptr)
            global->removeListenersOf(this);
}

// Applies the rules in a fixed order: empty, cut, blank or offensive, then masking. Because the
// cut comes first, a limit of 3 turns three spaces followed by a word into three spaces, which are
// rejected unless allowBlank is set.
TextEntryResult InputTextFieldWindow::checkEnteredText(const std::string& text, const TextEntryRules& rules)
{
    TextEntryResult result;
    if (text.empty() && !rules.allowEmpty)
        return result;
    result.text = cutToLength(text, rules.maxLength);
    const bool blank = !rules.allowBlank && !result.text.empty() && onlySpaces(result.text);
    const bool offensive = rules.rejectOffensive && WordFilter::containsFilteredWord(result.text);
    if (blank || offensive) {
        result.outcome = TextEntryResult::Outcome::rejected;
        return result;
    }
    // Only text that passed the rejection gets here, so with rejectOffensive set a filtered word
    // is refused, not masked.
    if (rules.censorText)
        result.text = WordFilter::maskFilteredWords(result.text);
    result.outcome = TextEntryResult::Outcome::accepted;
    return result;
}

// The caller receives ownership of the returned window. The style is ignored.
Window* InputTextFieldWindow::createForTopLayer(const std::string& title, std::int32_t style, std::int32_t maxLength)
{
    (void)style;
    auto window = std::make_unique<InputTextFieldWindow>();
    // The constructor has already built the field with the earlier limit; this one reaches it in
    // onOpenAnimationDone.
    window->maxLength = maxLength;
    window->setTitle(title, std::string());
    return window.release();
}

void InputTextFieldWindow::createTextField()
{
    if (!nativeField) {
        nativeField = std::make_unique<InputTextField>(InputTextFieldContract::CENTRE, std::string(), width * 0.5f,
            height * 0.5f, width * nativeFieldWidthShare, nativeFieldHeight);
        nativeField->setMaxLength(maxLength);
    }
    // The field only takes input, so it is moved out of sight; it starts without interaction,
    // which onOpenAnimationDone turns on.
    nativeField->setPosition(offScreen, offScreen);
    nativeField->disableInteraction();

    if (TextField* heading = getTitle(); heading != nullptr) {
        heading->setFontSpec(FontSlots::instance().getFontSlotName(0));
        heading->setAlignment(centreAlignment, -1);
        heading->setTextColor(titleColour);
    }
    auto* display = new TextField(FontSlots::instance().getFontSlotName(1), textFontSize, gridRows, gridColumns);
    display->setAlignment(centreAlignment, topAlignment);
    display->setTextColor(textColour);
    display->setWordWrap(true);
    addChildWithId(textDisplayId, display);
    textDisplay = display;

    auto* mark = new Fill(caretColour, caretWidth, caretHeight, 0.0f, caretWidth, caretHeight);
    addChildWithId(caretId, mark);
    caret = mark;

    const corvane::UIBounds& bounds = corvane::uiBounds();
    setChildColorAlpha(WindowChild::background, 0x000000, coverAlpha, bounds.getScreenWidth(), bounds.getScreenHeight());

    // This dispatcher is shared by the native fields, so onEvent also checks that this window is
    // open.
    InputTextField::events().addAnyEventListener(Functor(this, &InputTextFieldWindow::onEvent));
    if (TopLayer* top = topLayer(); top != nullptr)
        top->addEventListener(Layer2DEvent::alertShown, Functor(this, &InputTextFieldWindow::onEvent));
    if (const WindowHooks& hooks = windowHooks(); hooks.globalDispatcher)
        if (EventDispatcher* global = hooks.globalDispatcher(); global != nullptr)
            global->addEventListener(WindowEvent::closed, Functor(this, &InputTextFieldWindow::onEvent));
    GlobalEvents::addEventListener(GlobalEvent::screenResized, Functor(this, &InputTextFieldWindow::onScreenResized));
}

void InputTextFieldWindow::setTitle(const std::string& titleText, const std::string& style)
{
    if (TextField* heading = getTitle(); heading != nullptr) {
        heading->setText(titleText);
        if (!style.empty())
            heading->setStyle(style);
    }
    updateLayout();
}

void InputTextFieldWindow::setText(const std::string& text, const std::string& style)
{
    const std::string shown = cutToLength(text, maxLength);
    if (nativeField)
        nativeField->setText(shown);
    if (TextField* display = textDisplay.get(); display != nullptr) {
        if (!style.empty())
            display->setStyle(style);
        display->setText(shown);
    }
}

void InputTextFieldWindow::updateTextDisplay(Event* event)
{
    (void)event;
    TextField* display = textDisplay.get();
    if (!isOpen() || display == nullptr || !nativeField)
        return;
    // The order matters: the caret is placed relative to the display, so the text and the layout
    // must be up to date first.
    display->setText(nativeField->getText());
    layoutContents();
    if (Fill* mark = caret.get(); mark != nullptr) {
        mark->setHeight(display->getLineHeight() - display->lineSpacing);
        const auto [endX, endY] = display->getCaretPosition();
        mark->setPosition(display->x + endX, display->y + endY - caretDrop, mark->z);
        // The caret toggles on the first frame whose time crosses a multiple of the period.
        const float now = gameTime();
        const float step = frameTime();
        // With a period of 0.5, a frame of 0.02 s ending at 1.01 gives floor(1.98) = 1 and
        // floor(2.02) = 2, so the caret toggles. A period of 0 or less stops the blinking.
        if (caretBlinkPeriod > 0.0f
            && std::floor((now - step) / caretBlinkPeriod) != std::floor(now / caretBlinkPeriod))
            mark->setAlpha(mark->alpha > 0.0f ? 0.0f : 1.0f);
    }
}

void InputTextFieldWindow::layoutContents()
{
    TextField* display = textDisplay.get();
    if (display == nullptr)
        return;
    // The text starts from 70% of the height, and a non-empty title shifts it by half of the
    // title's height plus the gap. For a height of 320 and no offset that is 224; a title 20 high
    // with a gap of 10 makes it 224 - 15 = 209.
    float textY = height * textHeightShare + textOffsetY;
    TextField* heading = getTitle();
    if (heading != nullptr && !heading->getText().empty())
        textY -= (heading->getTextHeight(false) + titleGap) / 2.0f;
    display->setPosition((width - display->width) / 2.0f + textOffsetX, textY, display->z);
    if (heading != nullptr)
        heading->setPosition(display->x, display->y + display->height + titleGap, heading->z);
}

void InputTextFieldWindow::updateLayout()
{
    Window::updateLayout();
    // A wide window gives the text half its width, a tall or square one 80%: 480 x 320 gives 240,
    // 320 x 480 gives 256. The widths must be set before layoutContents, which centres the display
    // by its width.
    const float share = width > height ? wideTextShare : tallTextShare;
    if (TextField* display = textDisplay.get(); display != nullptr)
        display->setWidth(width * share);
    if (TextField* heading = getTitle(); heading != nullptr)
        heading->setWidth(width * share);
    layoutContents();
}

void InputTextFieldWindow::onScreenResized(Event* event)
{
    (void)event;
    updateLayout();
}

void InputTextFieldWindow::onShow()
{
    enteredText.clear();
    // Empties both the field and the display after an earlier use; initialText goes in only when
    // the open animation is done.
    setText(std::string(), std::string());
    updateLayout();
}

void InputTextFieldWindow::onOpenAnimationDone(Event* event)
{
    if (nativeField) {
        // maxLength may have changed since the field was made, so it is set again before the text.
        nativeField->setMaxLength(maxLength);
        nativeField->setText(initialText);
        nativeField->enableInteraction();
        nativeField->focus();
    }
    // The flag keeps a single per-frame listener even if this runs twice before onHide.
    if (!listeningPerFrame_) {
        GlobalEvents::addEventListener(GlobalEvent::updateEvent, Functor(this, &InputTextFieldWindow::updateTextDisplay));
        listeningPerFrame_ = true;
    }
    Window::onOpenAnimationDone(event);
}

void InputTextFieldWindow::onHide()
{
    // Blinking stops with the per-frame listener, which could otherwise leave the caret lit.
    if (Fill* mark = caret.get(); mark != nullptr)
        mark->setAlpha(0.0f);
    if (nativeField)
        nativeField->disableInteraction();
    GlobalEvents::removeEventListener(GlobalEvent::updateEvent, Functor(this, &InputTextFieldWindow::updateTextDisplay));
    listeningPerFrame_ = false;
}

// Moves the window to the negated lower-left corner of the UI bounds, whose x and y name a
// different corner, or the centre, in each anchor mode. Centred bounds of 480 x 320 at (300, 160)
// have that corner at (60, 0), so the window goes to (-60, 0).
void InputTextFieldWindow::placeOverScreen()
{
    const corvane::UIBounds& b = corvane::uiBounds();
    // These values suit bounds anchored at the top right, and the default case keeps them.
    float px = -(b.x - b.width);
    float py = -(b.y - b.height);
    switch (b.anchorMode) {
    case corvane::Rectangle::anchorTopLeft:
        px = -b.x;
        py = -(b.y - b.height);
        break;
    case corvane::Rectangle::anchorBottomLeft:
        px = -b.x;
        py = -b.y;
        break;
    case corvane::Rectangle::anchorCentre:
        px = -(b.x - b.width / 2.0f);
        py = -(b.y - b.height / 2.0f);
        break;
    case corvane::Rectangle::anchorBottomRight:
        px = -(b.x - b.width);
        py = -b.y;
        break;
    default:
        break;
    }
    setPosition(px, py, z);
}

void InputTextFieldWindow::playOpenAnimation()
{
    placeOverScreen();
    setAlpha(0.0f);
    Animation* fade = AnimatorObject::animateAlpha(
        defaultAnimator(), this, quadraticOut, &alpha, AnimatorObject::START_CANCEL_NOW, openSeconds, 1.0f, 0.0f);
    // Without an animation no completion event comes, so the step is called directly; otherwise
    // the field would not get its text and focus.
    if (fade != nullptr)
        fade->addEventListener(Animation::ANIMATION_COMPLETE, Functor(this, &InputTextFieldWindow::onOpenAnimationDone));
    else
        onOpenAnimationDone(nullptr);
}

void InputTextFieldWindow::playCloseAnimation()
{
    placeOverScreen();
    Animation* fade = AnimatorObject::animateAlpha(
        defaultAnimator(), this, quadraticOut, &alpha, AnimatorObject::START_CANCEL_NOW, closeSeconds, 0.0f, 0.0f);
    if (fade != nullptr)
        fade->addEventListener(Animation::ANIMATION_COMPLETE, Functor(this, &Window::onCloseAnimationDone));
    else
        onCloseAnimationDone(nullptr);
}

void InputTextFieldWindow::validateEditedText()
{
    const std::string text = nativeField ? nativeField->getText() : std::string();
    TextEntryRules rules;
    rules.censorText = censorText;
    rules.rejectOffensive = rejectOffensive;
    rules.allowBlank = allowBlank;
    rules.allowEmpty = allowEmpty;
    rules.maxLength = nativeField ? nativeField->record().maxLength : maxLength;
    const TextEntryResult result = checkEnteredText(text, rules);
    TopLayer* top = topLayer();
    switch (result.outcome) {
    case TextEntryResult::Outcome::empty:
        enteredText.clear();
        if (closeOnEmpty)
            close(true);
        else if (nativeField)
            nativeField->focus();
        return;
    case TextEntryResult::Outcome::rejected: {
        const std::string message = Text::localizedText(StringId::MESSAGE_INVALID_TEXT);
        // An alert drops the text and closes the window; a timed message keeps both, so the player
        // can correct the text.
        if (alertOnInvalid) {
            if (top != nullptr)
                top->showAlert(message, -1);
            setText(std::string(), std::string());
            close(true);
        } else {
            if (top != nullptr)
                top->showMessage(message, -1, invalidMessageSeconds);
            if (nativeField)
                nativeField->focus();
        }
        return;
    }
    case TextEntryResult::Outcome::accepted: {
        // Listeners get the cut and possibly masked text, not the raw input. enteredText keeps it
        // after the field and the display are cleared below, until the next show or an empty
        // entry.
        enteredText = result.text;
        DataEvent accepted(TopLayerEvent::textEntered, this);
        accepted.strings["text"] = enteredText;
        dispatchEvent(&accepted);
        close(true);
        setText(std::string(), std::string());
        return;
    }
    }
}

void InputTextFieldWindow::onEvent(Event* event)
{
    if (event == nullptr)
        return;
    // When another window closes, the field gets interaction and focus back; the alert branch
    // below takes interaction away, so typing does not go on behind the alert.
    if (isOpen() && event->type == WindowEvent::closed && event->data != this && nativeField) {
        nativeField->enableInteraction();
        nativeField->focus();
    } else if (isOpen() && event->type == Layer2DEvent::alertShown && nativeField) {
        nativeField->disableInteraction();
    }
    const bool fromNativeFields = event->data == &InputTextField::events();
    if (fromNativeFields && isOpen()) {
        // The window is invisible while native editing runs. It is shown again before validation,
        // so that a message or the closing fade finds it visible.
        if (event->type == InputTextFieldContract::EDITING_BEGAN) {
            setVisible(false);
        } else if (event->type == InputTextFieldContract::EDITING_ENDED) {
            setVisible(true);
            validateEditedText();
            return;
        }
    }
    Window::onEvent(event);
}
