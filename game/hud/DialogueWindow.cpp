/*
 * Shows a list of dialogue entries one page at a time, each with a body, a title and an icon, and
 * lets two buttons or hot keys move through them. Entries are either appended by addDialogue,
 * which shows nothing yet, or replaced by the set methods, which go straight to the first page.
 * All paging ends in showEntry, where an index outside the list closes the window, so stepping
 * past the last page is how a dialogue ends. It fills the fields and then calls updateLayout,
 * since the positions depend on the new text. Opening starts again at page 0, and hiding releases
 * the hot keys.
 */
#include "game/hud/DialogueWindow.h"

#include "engine/core/Animation.h"
#include "engine/core/AnimatorObject.h"
#include "engine/core/SoundCalls.h"
#include "engine/core/StringUtils.h"
#include "engine/display/Layer2D.h"
#include "engine/display/Sprite.h"
#include "engine/display/UIBounds.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/text/FontSlots.h"
#include "engine/text/TextField.h"
#include "engine/ui/Button.h"

#include <algorithm>

namespace {

constexpr float coverAlpha = 0.95f;
constexpr std::int32_t titleFontSize = 6;
constexpr std::int32_t bodyFontSize = 5;
constexpr std::int32_t gridRows = 8;
constexpr std::int32_t gridColumns = 9;
constexpr float textLineSpacing = 8.0f;
constexpr std::uint32_t bodyColour = 0xCCCCCC;
constexpr std::int32_t hitAreaColour = 0xFF0000;
constexpr float hitAreaShare = 0.35f;
constexpr float pageFadeSeconds = 0.2f;
constexpr float windowFadeSeconds = 0.3f;
constexpr float nextFadeSeconds = 0.1f;
constexpr float blockPadding = 5.0f;
constexpr float ownerCoverOverlap = 10.0f;
constexpr float ownerTextOffsetY = 2.0f;
constexpr float ownerNextFadeDelay = 0.6f;
constexpr int linear = 0;

// Returns the animation so that callers can wait for its end; the window's open and close fades
// allow for a null result.
Animation* fadeTo(DisplayObject& object, float target, float seconds, float delay)
{
    return AnimatorObject::animateAlpha(
        defaultAnimator(), &object, linear, &object.alpha, AnimatorObject::START_CANCEL_NOW, seconds, target, delay);
}

} // namespace

DialogueWindow::DialogueWindow()
{
    className = "DialogueWindow";
    level = windowLevel;
    desktopScaling = true;
    const corvane::UIBounds& bounds = corvane::uiBounds();
    setChildColorAlpha(WindowChild::background, 0x000000, coverAlpha, bounds.getScreenWidth(), bounds.getScreenHeight());
    // The close button stays a child of the window and is only made fully transparent.
    if (Button* close = getCloseButton(); close != nullptr)
        close->setAlpha(0.0f);

    auto* heading = new TextField(FontSlots::instance().getFontSlotName(0), titleFontSize, gridRows, gridColumns);
    heading->setWordWrap(true);
    heading->setLineSpacing(textLineSpacing);
    // Wrapping needs a width, so both fields are fixed at half the window's width as it is here;
    // updateLayout later moves them but does not resize them.
    heading->setWidth(width / 2.0f);
    addChildWithId(titleId, heading);
    titleText = heading;
    auto* body = new TextField(FontSlots::instance().getFontSlotName(1), bodyFontSize, gridRows, gridColumns);
    body->setTextColor(bodyColour);
    body->setWordWrap(true);
    body->setLineSpacing(textLineSpacing);
    body->setWidth(width / 2.0f);
    addChildWithId(bodyId, body);
    bodyText = body;
    auto* portrait = new Sprite();
    addChildWithId(iconId, portrait);
    icon = portrait;

    // Null asks replaceButton for its default hit areas, sized from the window's current width and
    // height.
    setNextButton(nullptr);
    setPreviousButton(nullptr);
}

DialogueWindow::~DialogueWindow()
{
    clearEntries();
}

// Switches the window to one-time use by a layer: all entries become its own to destroy, hiding
// empties the list, and a click anywhere turns the page. Whoever passes entries in after this must
// not keep using them once they are cleared.
void DialogueWindow::configureForOwner(Layer2D& layer)
{
    setChildColorAlpha(WindowChild::background, 0x000000, coverAlpha,
        screenMetrics().baseStageWidth + ownerCoverOverlap, screenMetrics().baseStageHeight + ownerCoverOverlap);
    textOffsetY = ownerTextOffsetY;
    nextButtonFadeDelay = ownerNextFadeDelay;
    ownsEntries = true;
    clearOnHide = true;
    fullWindowNextButton = true;
    marginX = 0.0f;
    layer.addWindow(this);
}

Object* DialogueWindow::getCurrentEntry() const
{
    // The index is -1 before the first page and is not reset when the list is cleared, so both
    // ends are checked. An index of 2 with an empty list gives null.
    if (currentIndex < 0 || static_cast<std::size_t>(currentIndex) >= entries.size())
        return nullptr;
    return entries[static_cast<std::size_t>(currentIndex)];
}

Object* DialogueWindow::makeEntry(const std::string& body, const std::string& title, const std::string& iconName) const
{
    auto* entry = new Object();
    entry->addStringProperty(titleKey, title);
    entry->addStringProperty(bodyKey, body);
    entry->addStringProperty(iconKey, iconName);
    // This mark tells clearEntries that the window made the object and must destroy it, even when
    // it does not own entries passed in from outside.
    entry->addIntProperty(temporaryProperty, 1);
    return entry;
}

// With separator "|" the body "A|B" becomes two pages sharing one title and icon. The argument
// order differs from setDialogue, where the separator comes second; as all four are strings, a
// mix-up still compiles.
void DialogueWindow::addDialogue(
    const std::string& body, const std::string& title, const std::string& iconName, const std::string& separator)
{
    if (separator.empty()) {
        entries.push_back(makeEntry(body, title, iconName));
        return;
    }
    for (const std::string& piece : splitString(body, separator))
        entries.push_back(makeEntry(piece, title, iconName));
}

void DialogueWindow::setDialogue(
    const std::string& body, const std::string& separator, const std::string& title, const std::string& iconName)
{
    const std::vector<std::string> lines
        = separator.empty() ? std::vector<std::string> { body } : splitString(body, separator);
    setDialogueLines(lines, title, iconName);
}

// A null entry is allowed and shows as a blank page, because showEntry falls back to empty
// strings.
void DialogueWindow::setEntry(Object* entry)
{
    setEntries(std::vector<Object*> { entry });
}

// An empty list of lines leaves no page 0, so the call then closes the window.
void DialogueWindow::setDialogueLines(
    const std::vector<std::string>& lines, const std::string& title, const std::string& iconName)
{
    std::vector<Object*> made;
    made.reserve(lines.size());
    for (const std::string& line : lines)
        made.push_back(makeEntry(line, title, iconName));
    setEntries(made);
}

void DialogueWindow::setEntries(const std::vector<Object*>& list)
{
    // The window's own list is kept: clearing it first would empty what is to be shown.
    if (&list != &entries) {
        const std::vector<Object*> copy = list;
        clearEntries();
        entries = copy;
    }
    // Makes page 0 count as a new page. If the index were still 0, an open window would change its
    // content without the page sound.
    currentIndex = -1;
    showEntry(0);
}

// Entries that came from outside are only forgotten, unless ownsEntries is set. The fields keep
// their last text, so a window that is fading out does not go blank.
void DialogueWindow::clearEntries()
{
    for (Object* entry : entries)
        if (entry != nullptr && (ownsEntries || entry->getIntProperty(temporaryProperty) != 0))
            entry->destroy(true);
    entries.clear();
}

void DialogueWindow::showNext()
{
    showEntry(currentIndex + 1);
}

void DialogueWindow::showPrevious()
{
    // From page 0 this would give -1 and close the window, but showEntry keeps the previous button
    // disabled there.
    showEntry(currentIndex - 1);
}

void DialogueWindow::showEntry(std::int32_t index)
{
    // Returns before anything is changed, so the last page stays visible and current while the
    // window closes.
    if (index < 0 || static_cast<std::size_t>(index) >= entries.size()) {
        close(true);
        return;
    }
    // Silent when the same page is shown again or while the window is not open, so filling it in
    // advance makes no noise.
    if (!pageSound.empty() && index != currentIndex && isOpen())
        playSound(pageSound);
    currentIndex = index;
    Object* entry = entries[static_cast<std::size_t>(index)];
    if (TextField* heading = titleText.get(); heading != nullptr)
        heading->assignText(entry != nullptr ? entry->getStringProperty(titleKey) : std::string());
    if (TextField* body = bodyText.get(); body != nullptr)
        body->assignText(entry != nullptr ? entry->getStringProperty(bodyKey) : std::string());
    if (Sprite* portrait = icon.get(); portrait != nullptr) {
        const std::string image = entry != nullptr ? entry->getStringProperty(iconKey) : std::string();
        // The width doubles as the sign that there is an icon: updateLayout reserves room only
        // when it is above zero, so an empty name must reset what the previous page left.
        if (image.empty())
            portrait->setWidth(0.0f);
        else
            portrait->setImage(image, 0.0f, 0.0f);
    }
    if (Button* previous = previousButton.get(); previous != nullptr) {
        // The enabled state shows whether the button has already been switched, so its fade starts
        // only on crossing between page 0 and the later ones, not on each page.
        if (index == 0 && previous->isEnabled()) {
            fadeTo(*previous, 0.0f, pageFadeSeconds, 0.0f);
            previous->disable();
        } else if (index >= 1 && !previous->isEnabled()) {
            fadeTo(*previous, 1.0f, pageFadeSeconds, 0.0f);
            previous->enable();
        }
    }
    updateLayout();
}

// The slot's old button is destroyed first, so the argument must be a different button. The new
// one becomes a child of the window and gets the matching click handler; the slot holds only a
// weak pointer to it.
Button* DialogueWindow::replaceButton(Button* button, bool next)
{
    WeakPointer<Button>& slot = next ? nextButton : previousButton;
    if (Button* old = slot.get(); old != nullptr) {
        old->removeFromParent();
        old->destroy(true);
    }
    if (button == nullptr) {
        button = new Button();
        // The background is invisible but gives the button its clickable size. In a window 400
        // wide the area is 140 wide; with a marginX of 10 the next button starts at 400 - 140 - 10
        // = 250.
        button->setChildColorAlpha(WindowChild::background, hitAreaColour, 0.0f, width * hitAreaShare, height);
    }
    const float bx = next ? width - button->width - marginX : marginX;
    button->setPosition(bx, (height - button->height) / 2.0f, button->z);
    button->addEventListener(ButtonEventType::click,
        next ? Functor(this, &DialogueWindow::onNextButton) : Functor(this, &DialogueWindow::onPreviousButton));
    addChildWithId(next ? nextButtonId : previousButtonId, button);
    slot = button;
    return button;
}

Button* DialogueWindow::setNextButton(Button* button)
{
    return replaceButton(button, true);
}

Button* DialogueWindow::setPreviousButton(Button* button)
{
    return replaceButton(button, false);
}

void DialogueWindow::onNextButton(Event* event)
{
    (void)event;
    TextField* body = bodyText.get();
    // While the text is still being typed out, the first press completes it and the second turns
    // the page. Without a body field there is nothing to wait for.
    if (body == nullptr || body->isTypewriterDone()) {
        showNext();
        return;
    }
    body->completeTypewriter();
}

void DialogueWindow::onPreviousButton(Event* event)
{
    (void)event;
    showPrevious();
}

void DialogueWindow::updateLayout()
{
    Window::updateLayout();
    const float w = width;
    const float h = height;
    TextField* heading = titleText.get();
    TextField* body = bodyText.get();
    if (heading != nullptr && body != nullptr) {
        const float bodyH = body->getTextHeight(false);
        const float iconW = icon.get() != nullptr ? icon.get()->width : 0.0f;
        const float iconSpace = iconW > 0.0f ? iconW + iconGap : 0.0f;
        // The title and its gap count only when there is a title, so a page without one is centred
        // on its body alone. With a height of 600 and body text 95 high the block is 100, and the
        // body's y is 250 plus textOffsetY.
        float blockH = bodyH + blockPadding;
        if (!heading->getText().empty())
            blockH += heading->getTextHeight(false) + titleGap;
        // Beside an icon the fixed field width is used, so icon and text do not shift sideways
        // with the length of each page. For a width of 800, a body of 400, an icon of 64 and an
        // iconGap of 16, the margin is (800 - 400 - 80) / 2 = 160; the icon goes to 160 and the
        // body to 240 plus textOffsetX.
        const float contentW
            = iconW > 0.0f ? body->width : std::max(heading->getTextWidth(false), body->getTextWidth(false));
        const float margin = (w - contentW - iconSpace) / 2.0f;
        body->setPosition(iconSpace + margin + textOffsetX, (h - blockH) / 2.0f + textOffsetY, body->z);
        heading->setPosition(body->x, body->y + bodyH + blockPadding, heading->z);
        if (Sprite* portrait = icon.get(); portrait != nullptr)
            portrait->setPosition(margin, (h - portrait->height) / 2.0f, portrait->z);
    }
    if (Button* next = nextButton.get(); next != nullptr) {
        if (fullWindowNextButton) {
            // A button takes the size of its background.
            next->setChildSize(WindowChild::background, w, h);
            next->setSize(w, h);
            next->setPosition((w - next->width) / 2.0f, (h - next->height) / 2.0f, next->z);
        } else {
            next->setPosition(w - next->width - marginX, (h - next->height) / 2.0f, next->z);
        }
    }
    if (Button* previous = previousButton.get(); previous != nullptr) {
        // The next button now covers the whole window, so the previous one is moved to
        // hiddenButtonX rather than laid over it.
        if (fullWindowNextButton)
            previous->setPosition(hiddenButtonX, 0.0f, previous->z);
        else
            previous->setPosition(marginX, (h - previous->height) / 2.0f, previous->z);
    }
}

// The order matters: the size is set first, updatePlacement then works with it, and only
// afterwards are the scales read for the background.
void DialogueWindow::placeOnScreen()
{
    const corvane::UIBounds& bounds = corvane::uiBounds();
    width = bounds.getScreenWidth();
    height = bounds.getScreenHeight();
    updatePlacement(nullptr);
    if (Sprite* cover = getBackground(); cover != nullptr) {
        // The background is scaled along with the window, so its size is divided by the scale: for
        // a screen 1200 wide at scale 1.5 it is 800, which covers 1200 again. A scale of zero
        // skips the division.
        cover->setWidth(scaleX != 0.0f ? bounds.getScreenWidth() / scaleX : bounds.getScreenWidth());
        cover->setHeight(scaleY != 0.0f ? bounds.getScreenHeight() / scaleY : bounds.getScreenHeight());
    }
    updateLayout();
}

void DialogueWindow::playOpenAnimation()
{
    const WindowHooks& hooks = windowHooks();
    // The hook may be unset, so it is tested before it is called. This step can change the width
    // and height that the centring below uses.
    if (desktopScaling && hooks.isPointerDevice && hooks.isPointerDevice())
        placeOnScreen();
    const corvane::UIBounds& bounds = corvane::uiBounds();
    setPosition((bounds.getScreenWidth() - width) / 2.0f - bounds.getLeft(),
        (bounds.getScreenHeight() - height) / 2.0f - bounds.getTop(), z);
    Animation* fade = fadeTo(*this, 1.0f, windowFadeSeconds, 0.0f);
    // The opening is finished by the callback. Without an animation no event would come, so it is
    // called directly; closing works the same way.
    if (fade != nullptr)
        fade->addEventListener(Animation::ANIMATION_COMPLETE, Functor(this, &Window::onOpenAnimationDone));
    else
        onOpenAnimationDone(nullptr);
}

void DialogueWindow::playCloseAnimation()
{
    Animation* fade = fadeTo(*this, 0.0f, windowFadeSeconds, 0.0f);
    if (fade != nullptr)
        fade->addEventListener(Animation::ANIMATION_COMPLETE, Functor(this, &Window::onCloseAnimationDone));
    else
        onCloseAnimationDone(nullptr);
}

void DialogueWindow::onShow()
{
    if (!openSound.empty())
        playSound(openSound);
    // Must precede the alpha changes below, as it may start a fade on the previous button. With an
    // empty list it asks the window to close.
    showEntry(0);
    if (Button* previous = previousButton.get(); previous != nullptr) {
        previous->setAlpha(0.0f);
        previous->setHotKey(previousHotKey, false, false, false);
    }
    if (Button* next = nextButton.get(); next != nullptr) {
        next->setAlpha(0.0f);
        // The next button appears only after nextButtonFadeDelay, which configureForOwner sets to
        // 0.6 s.
        fadeTo(*next, 1.0f, nextFadeSeconds, nextButtonFadeDelay);
        next->setHotKey(nextHotKey, false, false, false);
    }
}

void DialogueWindow::onHide()
{
    if (!closeSound.empty())
        playSound(closeSound);
    // The key -1 takes the place of the ones bound in onShow, so that a hidden window does not
    // turn pages.
    if (Button* previous = previousButton.get(); previous != nullptr)
        previous->setHotKey(-1, false, false, false);
    if (Button* next = nextButton.get(); next != nullptr)
        next->setHotKey(-1, false, false, false);
    // After this the window needs new entries before it is shown again, or onShow finds no first
    // page.
    if (clearOnHide)
        clearEntries();
}
