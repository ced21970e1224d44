/*
 * Builds and places what hangs on a Button: icon, badge, highlight, key hint, tooltip and touch
 * padding. Most setters store alignment and offsets first, then create or swap the object and call
 * updateLayout, which takes the button's size and runs the placement steps. The objects sit in
 * slots that can become empty, so code tests the slot before it uses one. For the key hint,
 * updateKeyHint picks the codes, makeKeyHint copies the look of a shared template and applyKeyHint
 * chooses image, icon and text. The tooltip stands apart: its parent is a screen-wide layer
 * instead of the button, so it is placed in that layer's space and pushed back inside its bounds.
 */
#include "engine/core/AnimatorObject.h"
#include "engine/core/EngineGlobals.h"
#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/IGamePad.h"
#include "engine/core/Initializer.h"
#include "engine/core/KeyTable.h"
#include "engine/display/Fill.h"
#include "engine/display/Sprite.h"
#include "engine/display/UIBounds.h"
#include "engine/text/TextField.h"
#include "engine/ui/Button.h"
#include "engine/ui/ButtonServices.h"
#include "engine/ui/LabelBox.h"

#include <algorithm>
#include <array>
#include <cmath>

// When this is not empty, padLook writes it on the plain button image in place of the pause
// picture.
std::string Button::pauseGlyphText;

namespace {

// The names shown in the key hints, by key code of the input layer.
constexpr std::array<const char*, Button::keyNameCount> keyNames { "UNDEFINED", "SHIFT", "CTRL", "CMD", "FN", "A", "B",
    "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y",
    "Z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10",
    "F11", "F12", "F13", "F14", "F15", "F16", "F17", "F18", "F19", "SPACE", "~", "TAB", "-", "+", "{", "}", "\\", ";",
    "'", ",", ".", "/", "ENTER", "BACKSPACE", "ESC", "LEFT", "RIGHT", "UP", "DOWN", "HOME", "END", "DELETE", "PAGE_UP",
    "PAGE_DOWN", "NUMPAD_0", "NUMPAD_1", "NUMPAD_2", "NUMPAD_3", "NUMPAD_4", "NUMPAD_5", "NUMPAD_6", "NUMPAD_7",
    "NUMPAD_8", "NUMPAD_9", "NUMPAD_PERIOD", "NUMPAD_ENTER", "NUMPAD_PLUS", "NUMPAD_MINUS", "NUMPAD_ASTERISK",
    "NUMPAD_FWD_SLASH", "NUMPAD_EQUALS", "NUMPAD_CLEAR" };

// Indexed by pad-button code, so the order must agree with HintPad below: "D-Pad" is entry 8,
// "Pause" 11 and "RS" 17.
constexpr std::array<const char*, Button::padNameCount> padNames { "A", "B", "X", "Y", "L1", "L2", "R1", "R2", "D-Pad",
    "L-Stick", "R-Stick", "Pause", "D-Up", "D-Down", "D-Left", "D-Right", "LS", "RS" };

// Key codes with their own glyph.
namespace HintKey {
// These are positions in keyNames counted from 0: "A" is 5, "Z" 30, "F1" 41 and "SPACE" 60. An
// entry inserted in the table shifts the later ones, and these constants must follow.
constexpr std::int32_t shift = 1;
constexpr std::int32_t cmd = 3;
constexpr std::int32_t fn = 4;
constexpr std::int32_t space = 60;
constexpr std::int32_t tab = 62;
constexpr std::int32_t enter = 73;
constexpr std::int32_t esc = 75;
constexpr std::int32_t left = 76;
constexpr std::int32_t right = 77;
constexpr std::int32_t up = 78;
constexpr std::int32_t down = 79;
} // namespace HintKey

// Pad-button codes with their own glyph.
namespace HintPad {
// Codes 0 to 7 are drawn as their name on the plain button image; later codes go through the
// switch in padLook.
constexpr std::int32_t lastNamed = 7;
constexpr std::int32_t dpad = 8;
constexpr std::int32_t leftStick = 9;
constexpr std::int32_t rightStick = 10;
constexpr std::int32_t pause = 11;
constexpr std::int32_t dpadUp = 12;
constexpr std::int32_t dpadDown = 13;
constexpr std::int32_t dpadLeft = 14;
constexpr std::int32_t dpadRight = 15;
constexpr std::int32_t leftStickPress = 16;
constexpr std::int32_t rightStickPress = 17;
} // namespace HintPad

// Angles are relative to the arrow image as loaded, which is used unrotated for the up key.
constexpr float arrowLeftDegrees = -90.0f;
constexpr float arrowRightDegrees = 90.0f;
constexpr float arrowDownDegrees = 180.0f;

bool padActive()
{
    // Just the pad in slot 0 counts; the hints ignore pads in other slots.
    return IGamePad::instance()->isConnected(0);
}

// The coordinate of an edge-aligned object: the matching entry of the three codes, or the old
// value for any other code.
float pick(std::int32_t code, std::int32_t a, float va, std::int32_t b, float vb, std::int32_t c, float vc, float old)
{
    // The first matching code wins. All three candidate values are computed by the caller
    // beforehand, so they must be valid to evaluate whichever code is set.
    if (code == a)
        return va;
    if (code == b)
        return vb;
    if (code == c)
        return vc;
    return old;
}

} // namespace

std::string Button::keyName(std::int32_t code)
{
    // Negative codes and codes past the table give an empty text instead of an index outside the
    // array.
    if (code < 0 || code >= keyNameCount)
        return {};
    return keyNames[static_cast<std::size_t>(code)];
}

std::string Button::padButtonName(std::int32_t code)
{
    if (code < 0 || code >= padNameCount)
        return {};
    return padNames[static_cast<std::size_t>(code)];
}

WeakPointer<LabelBox>& Button::keyHintTemplate()
{
    // A function-local static is built on the first call, so startup code in other source files
    // can store a template without depending on initialisation order.
    static WeakPointer<LabelBox> model;
    return model;
}

void Button::registerKeyHintTeardown()
{
    GlobalEvents::addEventListener(GlobalEvent::applicationTeardown, Functor(&Button::onApplicationTeardown));
}

void Button::onApplicationTeardown(Event* event)
{
    (void)event;
    // The static holder lasts until the process ends, so the template is destroyed explicitly here
    // and the holder emptied; a later updateKeyHint then finds no template and builds nothing.
    if (LabelBox* model = keyHintTemplate().get(); model != nullptr)
        model->destroy(true);
    keyHintTemplate() = nullptr;
}

INITIALIZER(ButtonKeyHintTeardown, { Button::registerKeyHintTeardown(); }, {});

DisplayObject* Button::addChild(DisplayObject* child)
{
    DisplayObject* added = UIComponent::addChild(child);
    // Keeps the badge in front: a newly added child would otherwise cover it, so the badge goes
    // back to the last index. The parent test is needed because the slot is filled before the
    // sprite is attached.
    if (Sprite* shown = badge.get(); shown != nullptr && child != shown && shown->getParent() == this)
        setChildIndex(shown, getNumChildren() - 1);
    return added;
}

// ---- Icon ----

void Button::setIconOffset(float ox, float oy)
{
    iconOffsetX = ox;
    iconOffsetY = oy;
    // Centring both axes makes the offsets count from the middle of the button, whatever alignment
    // was set before.
    iconAlignH = sideCentre;
    iconAlignV = sideCentre;
    updateLayout();
}

DisplayObject* Button::setIcon(DisplayObject* shown)
{
    // Handing in the current icon again keeps it alive; a different object or null destroys the
    // old one.
    if (DisplayObject* old = icon.get(); old != nullptr && old != shown)
        old->destroy(true);
    icon = shown;
    if (shown != nullptr)
        addChildWithId(iconId, shown);
    else
        childrenById[iconId] = nullptr;
    updateLayout();
    return shown;
}

Sprite* Button::ensureDecorationSprite(WeakPointer<Sprite>& slot, std::int32_t id, const std::string& name)
{
    // An existing sprite is reused, and its image changes just when the name differs, so its scale
    // and its place among the children carry over.
    Sprite* shown = slot.get();
    if (shown == nullptr) {
        shown = new Sprite(name, 0.0f, 0.0f);
        slot = shown;
        addChildWithId(id, shown);
    } else if (shown->getImageName() != name) {
        shown->setImage(name, 0.0f, 0.0f);
    }
    return shown;
}

void Button::setIconTexture(const std::string& name)
{
    auto* shown = dynamic_cast<Sprite*>(icon.get());
    // The icon may be any display object. The cast gives null both for an empty slot and for an
    // icon that is no Sprite; the latter is destroyed before a sprite takes its place.
    if (shown == nullptr) {
        if (DisplayObject* old = icon.get(); old != nullptr)
            old->destroy(true);
        shown = new Sprite(name, 0.0f, 0.0f);
        icon = shown;
        addChildWithId(iconId, shown);
    } else if (shown->getImageName() != name) {
        shown->setImage(name, 0.0f, 0.0f);
    }
    updateLayout();
}

void Button::setIconTextureScaled(const std::string& name, float scale)
{
    setIconTexture(name);
    // The scale comes after the texture, since the icon may only just have been created.
    // setIconTexture has laid out with the old scale, hence the second layout. While iconFill is
    // above 0, placeIcon replaces this scale again.
    if (DisplayObject* shown = icon.get(); shown != nullptr)
        shown->setScale(scale, scale, scale);
    updateLayout();
}

void Button::setIconTextureAt(const std::string& name, float scale, float ox, float oy)
{
    // Stored before the call, because the layout inside it already reads the offsets.
    iconOffsetX = ox;
    iconOffsetY = oy;
    setIconTextureScaled(name, scale);
}

// With keep false the fill acts on this one layout and is then cleared, so later layouts leave the
// icon's scale as it is instead of following the button's size.
void Button::setIconInset(float fill, bool keep)
{
    iconFill = fill;
    if (icon.get() != nullptr)
        updateLayout();
    if (!keep)
        iconFill = 0.0f;
}

// ---- Badge ----

void Button::setBadgeTexture(const std::string& name)
{
    ensureDecorationSprite(badge, badgeId, name);
    updateLayout();
}

void Button::setBadgeTextureScaled(const std::string& name, float scale)
{
    setBadgeTexture(name);
    // The slot needs no test here: setBadgeTexture has just made sure that a sprite is in it.
    badge.get()->setScale(scale, scale, scale);
    updateLayout();
}

void Button::setBadgeTextureAt(const std::string& name, float scale, float ox, float oy)
{
    badgeOffsetX = ox;
    badgeOffsetY = oy;
    setBadgeTextureScaled(name, scale);
}

void Button::setBadgeAlignment(
    const std::string& name, std::int32_t alignH, std::int32_t alignV, float scale, float ox, float oy)
{
    // The badge setters build on one another: alignment is stored here, offsets in
    // setBadgeTextureAt, then texture and scale follow. Every layout on the way thus sees the
    // final alignment.
    badgeAlignH = alignH;
    badgeAlignV = alignV;
    setBadgeTextureAt(name, scale, ox, oy);
}

TextField* Button::setBadgeText(const std::string& text, const std::string& style)
{
    // The text lives inside the badge sprite, so without a badge there is nothing to attach it to
    // and null is returned.
    Sprite* shown = badge.get();
    if (shown == nullptr)
        return nullptr;
    TextField* field = badgeText.get();
    if (field == nullptr) {
        field = new TextField("", badgeFontSize, badgeGridRows, badgeGridColumns);
        badgeText = field;
        shown->addChild(field);
    }
    field->setStyle(style);
    field->setAlignment(sideCentre, field->verticalAlignment);
    field->setText(text);
    // Measured after setText so that the size belongs to the new text. With a pivot of 0, a field
    // 24 wide in a badge 40 wide starts at 8.
    field->setPosition2D((shown->width - field->width * field->scaleX) / 2.0f - shown->pivot.x,
        (shown->height - field->getTextHeight()) / 2.0f - shown->pivot.y);
    return field;
}

void Button::removeBadge()
{
    if (Sprite* shown = badge.get(); shown != nullptr)
        shown->destroy(true);
    badge = nullptr;
    // The text field is a child of the badge sprite, so its slot is emptied along with the
    // badge's; the next setBadgeText then creates a new field.
    badgeText = nullptr;
    childrenById.erase(badgeId);
}

// ---- Highlight ----

void Button::setHighlight(
    DisplayObject* shown, std::int32_t alignH, std::int32_t alignV, bool showNow, float ox, float oy, float holdTime)
{
    if (DisplayObject* old = highlight.get(); old != nullptr && old != shown)
        old->destroy(true);
    // Cleared even when the same object is set again, because showHighlight returns at once while
    // the flag is true.
    highlightShown = false;
    highlight = shown;
    if (shown == nullptr)
        return;
    highlightSideH = alignH;
    highlightSideV = alignV;
    highlightShiftX = ox;
    highlightShiftY = oy;
    addChild(shown);
    updateLayout();
    if (showNow)
        showHighlight(highlightShowDuration, holdTime);
}

void Button::showHighlight(float duration, float holdTime)
{
    DisplayObject* shown = highlight.get();
    // Calling this again while the highlight counts as shown does nothing, so a running fade does
    // not restart.
    if (highlightShown || shown == nullptr)
        return;
    highlightShown = true;
    updateLayout();
    if (duration <= 0.0f)
        shown->setAlpha(1.0f);
    else
        AnimatorObject::animateAlpha(defaultAnimator(), shown, 0, &shown->alpha, 0, duration, 1.0f, 0.0f);
    // The hold time counts from this call, not from the end of the fade-in: with a duration of
    // 0.25 and a hold of 1, the highlight is full at 0.25 and begins to fade out at 1.
    if (holdTime > 0.0f)
        // Delayed, it takes over from the fade-in only once it starts.
        AnimatorObject::animateAlpha(defaultAnimator(), shown, 0, &shown->alpha, 0, duration, 0.0f, holdTime);
}

void Button::hideHighlight(float duration)
{
    DisplayObject* shown = highlight.get();
    if (!highlightShown || shown == nullptr)
        return;
    highlightShown = false;
    if (duration <= 0.0f)
        shown->setAlpha(0.0f);
    else
        AnimatorObject::animateAlpha(defaultAnimator(), shown, 0, &shown->alpha, 0, duration, 0.0f, 0.0f);
}

bool Button::isHighlightShown() const
{
    const DisplayObject* shown = highlight.get();
    // The timed fade-out leaves highlightShown set, so the alpha has to be checked as well.
    return highlightShown && shown != nullptr && shown->alpha > 0.0f;
}

// ---- Touch padding ----

DisplayObject* Button::setTouchPadding(float left, float top, float right, float bottom)
{
    // A negative right or bottom repeats the opposite side: 10, 5, -1, -1 becomes 10, 5, 10, 5. A
    // button of 100 by 40 then gets an area of 120 by 50 at (-10, -5).
    if (right < 0.0f)
        right = left;
    if (bottom < 0.0f)
        bottom = top;
    // The padding area is an invisible child, so hit tests have to take hidden children into
    // account for it to count.
    hitTestIncludesHidden = true;
    // The old area is found by name and removed first, so repeated calls do not stack areas. With
    // no positive side left, the call amounts to a removal.
    if (DisplayObject* old = getChildByName(paddingName); old != nullptr)
        old->destroy(false);
    if (left <= 0.0f && top <= 0.0f && right <= 0.0f && bottom <= 0.0f)
        return nullptr;
    auto* area = new Fill(-1, 0.0f, 0.0f, 1.0f, width + left + right, height + top + bottom);
    area->setName(paddingName);
    area->visible = false;
    // The y axis points up, so the lower left corner is moved by the bottom padding, not by the
    // top one.
    area->setPosition(-left, -bottom, 0.0f);
    addChild(area);
    return area;
}

// ---- Layout ----

void Button::updateLayout()
{
    UIComponent::updateLayout();
    startUpdatingIfNeeded();
    // Must precede the placement calls, which read width and height. A background without a
    // positive size is ignored, as it would shrink the button to nothing.
    if (const Sprite* background = getBackground();
        sizeFromBackground && background != nullptr && background->width > 0.0f && background->height > 0.0f) {
        setWidth(background->width);
        setHeight(background->height);
    }
    placeKeyHint();
    placeIcon();
    placeBadge();
    placeTooltip();
    placeHighlight();
}

void Button::placeKeyHint()
{
    LabelBox* box = keyHint.get();
    if (box == nullptr)
        return;
    // With the flag set, the pivot is aligned by the same codes as the anchor. Otherwise the box
    // keeps the pivot it has, which applyKeyHint puts at the centre.
    if (keyHintAlignsPivot)
        box->alignPivot(keyHintAlignH, keyHintAlignV, AlignCode::centre);
    // The anchor is a point on the button's edge or its middle. Right and top on a button of 120
    // by 40 give (120, 40), to which the offsets are added.
    const float px = pick(keyHintAlignH, sideLeft, 0.0f, sideRight, width, sideCentre, width / 2.0f, box->x);
    const float py = pick(keyHintAlignV, sideTop, height, sideBottom, 0.0f, sideCentre, height / 2.0f, box->y);
    box->setPosition2D(px + keyHintOffsetX, py + keyHintOffsetY);
}

void Button::placeIcon()
{
    DisplayObject* shown = icon.get();
    // When iconFollowsLayout is off, neither scale nor position is touched, and whoever cleared it
    // is in charge of both.
    if (shown == nullptr || !iconFollowsLayout)
        return;
    if (iconFill > 0.0f && shown->width > 0.0f && shown->height > 0.0f) {
        // Fits the icon's longer side into the button's shorter one. A fill of 0.8 on a 100 by 60
        // button with a 64 by 32 icon gives 0.8 * 60 / 64 = 0.75, so it is drawn 48 by 24. The
        // checks above rule out a division by 0.
        const float scale = iconFill * std::min(width, height) / std::max(shown->width, shown->height);
        shown->setScale(scale, scale, scale);
    }
    shown->alignPivot(AlignCode::centre, AlignCode::centre, AlignCode::centre);
    const float w = shown->width * shown->scaleX;
    const float h = shown->height * shown->scaleY;
    // These are the icon's left and lower edges; the scaled pivot is added below because a
    // position refers to the pivot. An icon 48 wide as drawn in a button of 100 has its edge at
    // 26, and a scaled pivot of 24 puts x at 50.
    const float px = pick(iconAlignH, sideCentre, (width - w) / 2.0f, sideRight, width - w, sideLeft, 0.0f, shown->x);
    const float py = pick(iconAlignV, sideCentre, (height - h) / 2.0f, sideTop, height - h, sideBottom, 0.0f, shown->y);
    shown->setPosition2D(
        px + shown->pivot.x * shown->scaleX + iconOffsetX, py + shown->pivot.y * shown->scaleY + iconOffsetY);
}

void Button::placeBadge()
{
    Sprite* shown = badge.get();
    if (shown == nullptr)
        return;
    const float w = shown->width * shown->scaleX;
    const float h = shown->height * shown->scaleY;
    // Left and right let the badge straddle the edge, half in and half out: a badge 20 wide on a
    // button of 100 spans 90 to 110 on the right and -10 to 10 on the left. Top and bottom work
    // alike.
    shown->x
        = pick(badgeAlignH, sideCentre, (width - w) / 2.0f, sideRight, width - w / 2.0f, sideLeft, -w / 2.0f, shown->x);
    shown->y = pick(
        badgeAlignV, sideTop, height - h / 2.0f, sideBottom, -h / 2.0f, sideCentre, (height - h) / 2.0f, shown->y);
    shown->setPosition2D(shown->x + shown->pivot.x * shown->scaleX + badgeOffsetX,
        shown->y + shown->pivot.y * shown->scaleY + badgeOffsetY);
}

void Button::placeHighlight()
{
    DisplayObject* shown = highlight.get();
    if (shown == nullptr)
        return;
    // The highlight sits wholly outside the button unless centred: at the right it starts at the
    // button's width, at the left a 30 wide one starts at -30. Codes other than right and centre
    // count as left, and the vertical axis treats bottom the same way.
    shown->x = highlightSideH == sideRight ? width
        : highlightSideH == sideCentre     ? (width - shown->width) / 2.0f
                                           : -shown->width;
    shown->y = highlightSideV == sideTop ? height
        : highlightSideV == sideCentre   ? (height - shown->height) / 2.0f
                                         : -shown->height;
    shown->setPosition2D(shown->x + highlightShiftX, shown->y + highlightShiftY);
}

// ---- Key-glyph hint ----

void Button::updateKeyHint()
{
    const bool keyUsable = hotKey != noCode && KeyTable::keyboardAttached();
    const bool padUsable = padButton != noCode && padActive();
    LabelBox* box = keyHint.get();
    // The box is made transparent instead of being destroyed, so it can return at once when a
    // keyboard or pad comes back.
    if (!keyUsable && !padUsable) {
        if (box != nullptr)
            box->setAlpha(0.0f);
        return;
    }
    const LabelBox* model = keyHintTemplate().get();
    if (model == nullptr)
        return;
    if (box == nullptr)
        box = makeKeyHint(*model);
    else
        box->setAlpha(1.0f);
    // The hint codes change what is displayed, while hotKey and padButton remain the real
    // bindings. A connected pad clears the key code below, so the pad's glyph wins when both
    // devices are present.
    std::int32_t k = hintKeyCode != noCode ? hintKeyCode : hotKey;
    const std::int32_t p = hintPadCode != noCode ? hintPadCode : padButton;
    if (padActive())
        k = noCode;
    applyKeyHint(*box, *model, k, p);
}

LabelBox* Button::makeKeyHint(const LabelBox& model)
{
    // Layout, paddings, scale, colours and border come from the template one by one; image and
    // text are left to applyKeyHint, which updateKeyHint calls next.
    auto* box = new LabelBox();
    box->autoSize = false;
    // The template's layout mode: where its label sits vertically in the box.
    box->labelVAlign = model.labelVAlign;
    box->paddingTop = model.paddingTop;
    box->paddingBottom = model.paddingBottom;
    box->paddingLeft = model.paddingLeft;
    box->paddingRight = model.paddingRight;
    // Dividing by the button's own scale cancels it, so the hint keeps the template's size on a
    // scaled button: 0.5 on a button scaled by 2 gives 0.25.
    const auto perAxis = [](float own, float mine) { return mine == 0.0f ? own : own / mine; };
    // A button with a zero scale on some axis cannot be compensated for, so the template's scale
    // is taken unchanged.
    if (scaleX == 0.0f || scaleY == 0.0f || scaleZ == 0.0f)
        box->setScale(model.scaleX, model.scaleY, model.scaleZ);
    else
        box->setScale(perAxis(model.scaleX, scaleX), perAxis(model.scaleY, scaleY), perAxis(model.scaleZ, scaleZ));
    if (const TextField* from = model.label(); from != nullptr)
        if (TextField* to = box->label(); to != nullptr) {
            to->setAlignment(from->alignment, to->verticalAlignment);
            to->setTextColor(from->color);
        }
    // The box's own colour, drawn as a plain rectangle behind the glyph in solid-colour mode
    // (the background child shows the glyph image untinted).
    box->setSolidColor(model.solidColor);
    box->setColor(model.getColor(), -1.0f);
    if (model.getBorder() != nullptr) {
        const auto& c = model.borderColor;
        // Packs three separate channels into one colour value: 255, 128 and 0 become 0xFF8000.
        box->setBorder((c[0] << 16) | (c[1] << 8) | c[2], model.borderAlpha, model.borderWidth);
    }
    keyHint = box;
    addChild(box);
    // An offset of 0 counts as unset and takes the template's position. Non-zero offsets stored
    // earlier, for instance by applyHotKeyList, are kept.
    if (keyHintOffsetX == 0.0f)
        keyHintOffsetX = model.x;
    if (keyHintOffsetY == 0.0f)
        keyHintOffsetY = model.y;
    return box;
}

namespace {

// What a key hint shows: the glyph image (prefix + shade), an icon with its rotation and a text.
struct HintLook {
    // Prefix and shade join to form the image name: "key_dark" by default, "key_long_dark" for
    // shift and "button_dark_up" for up on the D-pad.
    std::string prefix = "key_";
    std::string shade = "dark";
    std::string icon;
    float rotation = 0.0f;
    std::string text;
    bool shown = true;
};

void padLook(HintLook& look, std::int32_t p)
{
    look.prefix = "button_";
    // The caller has already ruled out negative codes, so this covers 0 to 7.
    if (p <= HintPad::lastNamed) {
        look.text = Button::padButtonName(p);
        return;
    }
    switch (p) {
    case HintPad::dpad:
        look.shade += "_dpad";
        break;
    case HintPad::leftStick:
    case HintPad::rightStick:
        look.shade += "_stick";
        break;
    case HintPad::pause:
        if (Button::pauseGlyphText.empty())
            look.shade += "_pause";
        else
            look.text = Button::pauseGlyphText;
        break;
    case HintPad::dpadUp:
        look.shade += "_up";
        break;
    case HintPad::dpadDown:
        look.shade += "_down";
        break;
    case HintPad::dpadLeft:
        look.shade += "_left";
        break;
    case HintPad::dpadRight:
        look.shade += "_right";
        break;
    // A stick press shares the picture of the stick itself, so the name is added to tell the two
    // apart.
    case HintPad::leftStickPress:
    case HintPad::rightStickPress:
        look.shade += "_stick";
        look.text = Button::padButtonName(p);
        break;
    // Codes past the known ones keep the plain button image without text.
    default:
        break;
    }
}

void keyLook(HintLook& look, std::int32_t k)
{
    // Set for every key, including those that get an icon; applyKeyHint drops the text again when
    // an icon is present.
    look.text = Button::keyName(k);
    switch (k) {
    case HintKey::enter:
        look.icon = "key_icon_enter";
        look.prefix = "key_med_";
        break;
    case HintKey::tab:
    case HintKey::esc:
    case HintKey::cmd:
    case HintKey::fn:
        look.prefix = "key_med_";
        break;
    case HintKey::shift:
    case HintKey::space:
        look.prefix = "key_long_";
        break;
    case HintKey::left:
        look.icon = "key_icon_arrow";
        look.rotation = arrowLeftDegrees;
        break;
    case HintKey::right:
        look.icon = "key_icon_arrow";
        look.rotation = arrowRightDegrees;
        break;
    case HintKey::up:
        look.icon = "key_icon_arrow";
        break;
    case HintKey::down:
        look.icon = "key_icon_arrow";
        look.rotation = arrowDownDegrees;
        break;
    // Keys without a case, letters and digits among them, use the standard key image with their
    // name on it.
    default:
        break;
    }
}

} // namespace

void Button::applyKeyHint(LabelBox& box, const LabelBox& model, std::int32_t k, std::int32_t p)
{
    HintLook look;
    // The hidden flag decides first, then the pad, and the keyboard gets its turn when no pad is
    // connected. An explicit hint code is shown even if the general switch for that device,
    // padButtonHint or hotKeyHint, is off.
    if (!keyHintShown) {
        look.shown = false;
    } else if (p >= 0 && padActive() && (padButtonHint || hintPadCode != noCode)) {
        padLook(look, p);
    } else if (k < 0 || !KeyTable::keyboardAttached() || padActive() || (!hotKeyHint && hintKeyCode == noCode)) {
        look.shown = false;
    } else {
        keyLook(look, k);
    }
    // A hidden hint still runs through the steps below with whatever look was chosen, so the box
    // stays consistent while it is transparent.
    if (!look.shown)
        box.setAlpha(0.0f);
    if (!look.icon.empty())
        look.text.clear();
    box.setChildTexture(backgroundId, look.prefix + look.shade);
    const TextField* modelLabel = model.label();
    DisplayObject* glyph = box.getChildById(iconId);
    // The icon child is created when a key first needs it. Afterwards the same child is reused and
    // receives the new name, even an empty one, so that it does not go on showing the previous
    // key's icon.
    if (glyph == nullptr && !look.icon.empty())
        glyph = box.addChildWithId(iconId, new Sprite(look.icon, 0.0f, 0.0f));
    else if (glyph != nullptr)
        glyph->setImage(look.icon, 0.0f, 0.0f);
    if (glyph != nullptr) {
        // Applied each time, since the child is reused: going from the down arrow to the enter
        // icon has to undo the 180 degrees.
        glyph->setRotation(0.0f, 0.0f, look.rotation);
        if (modelLabel != nullptr)
            glyph->setColor(static_cast<std::int32_t>(modelLabel->color), -1.0f);
    }
    // The template's style name takes precedence over its font, size and colour; with no template
    // label, the text is plain white.
    if (modelLabel != nullptr && !modelLabel->styleName.empty()) {
        // A size below 1 names a style.
        box.setChildText(hintLabelId, look.text, modelLabel->styleName, 0.0f, -1);
    } else if (modelLabel != nullptr) {
        box.setChildText(hintLabelId, look.text, modelLabel->fontName, static_cast<float>(modelLabel->fontSize),
            static_cast<std::int32_t>(modelLabel->color));
    } else {
        box.setChildText(hintLabelId, look.text, "", 0.0f, white);
    }
    box.alignPivot(sideCentre, sideCentre, sideCentre);
    if (glyph != nullptr) {
        glyph->alignPivot(sideCentre, sideCentre, sideCentre);
        glyph->setPosition2D(box.width / 2.0f, box.height / 2.0f);
    }
    // Needed after the pivot change, because placeKeyHint positions the box by its pivot.
    updateLayout();
}

// ---- Tooltip ----

void Button::setTooltip(const std::string& text, const std::string& style)
{
    LabelBox* box = tooltip.get();
    // An empty text removes the tooltip, and no tooltipHidden event is sent for it.
    if (text.empty()) {
        if (box != nullptr)
            box->destroy(true);
        tooltip = nullptr;
        tooltipShown = false;
        return;
    }
    if (box == nullptr) {
        box = new LabelBox();
        tooltip = box;
        box->setPadding(tooltipBoxPadding, -1.0f, -1.0f, -1.0f);
        if (!style.empty())
            box->setChildText(hintLabelId, "", style, 0.0f, white);
    }
    box->autoSize = true;
    // Width and rich text are set before the text itself, so they are already in force when it
    // arrives.
    if (TextField* label = box->label(); label != nullptr) {
        label->setWidth(tooltipWidth);
        label->enableRichText();
    }
    box->setChildColorAlpha(backgroundId, black, tooltipBackgroundAlpha, tooltipWidth, tooltipHeight);
    box->setChildText(hintLabelId, text, style, 0.0f, white);
    // Here the box is prepared but transparent and, when new, without a parent; showTooltip
    // attaches it to the top layer and raises the alpha.
    box->setAlpha(0.0f);
    if (tooltipIsClickable)
        makeTooltipClickable();
    startUpdatingIfNeeded();
}

void Button::setTooltipClickable(bool on)
{
    if (on == tooltipIsClickable)
        return;
    tooltipIsClickable = on;
    makeTooltipClickable();
}

void Button::makeTooltipClickable()
{
    LabelBox* box = tooltip.get();
    // Can be called repeatedly: an existing click area is kept. If there is no tooltip yet nothing
    // happens, and setTooltip calls this again once the box exists.
    if (box == nullptr || tooltipClickArea.get() != nullptr)
        return;
    auto* area = new Button();
    area->acceptsAnywhere = true;
    area->setPassesTouches(true);
    // A fill with alpha 0 over the whole box cannot be seen, yet gives the area its size for
    // touches.
    area->setChildColorAlpha(backgroundId, tooltipAreaColor, 0.0f, box->width, box->height);
    area->addEventListener(ButtonEventType::press, Functor(this, &Button::onTooltipClicked));
    tooltipClickArea = area;
    box->addChild(area);
}

void Button::onTooltipClicked(Event* event)
{
    // Comes before the checks, so a press on the tooltip dismisses it even when the button is
    // disabled or out of sight.
    hideTooltip(tooltipDismissSeconds, tooltipHideDelay);
    const auto* pressEvent = dynamic_cast<ButtonEvent*>(event);
    if (tooltipClickArea.get() == nullptr || !isVisible() || !isEnabled() || pressEvent == nullptr
        || pressEvent->touch == nullptr)
        return;
    // The tooltip can lie over its own button. Disabling the button here keeps the touch that
    // dismissed the tooltip from acting on the button too.
    if (isInTouchRegion(pressEvent->touch))
        setEnabled(false, tooltipDismissSeconds);
}

void Button::showTooltip(float fadeIn, float delay)
{
    LabelBox* box = tooltip.get();
    if (tooltipSuppressed || tooltipShown || box == nullptr)
        return;
    tooltipShown = true;
    // Worked out afresh at each showing, because the UI scale may have changed since the last one.
    const float scale = tooltipBoxScale();
    box->setScale(scale, scale, scale);
    // topLayer is a callable that may be unset, so it is tested before the call. A box that
    // already has a parent stays there.
    if (box->getParent() == nullptr && buttonServices().topLayer)
        if (DisplayObject* top = buttonServices().topLayer(); top != nullptr)
            top->addChild(box);
    // Has to follow the attachment, since placeTooltip does nothing for a box without a parent.
    updateLayout();
    if (fadeIn <= 0.0f && delay <= 0.0f)
        box->setAlpha(1.0f);
    else
        AnimatorObject::animateAlpha(defaultAnimator(), box, 0, &box->alpha, 0, fadeIn, 1.0f, delay);
    // Sent as the tooltip starts to show, before a delay or fade has run its course.
    dispatchButtonEvent(ButtonEventType::tooltipShown, nullptr);
}

float Button::tooltipBoxScale() const
{
    const std::int32_t deviceClass = buttonServices().deviceClass;
    if (deviceClass == ButtonServices::pointerDeviceClass && tooltipFixedSize) {
        // Before the screen size is known the UI scale is unset: the usual scale stands in.
        if (const float ui = uiScale(); ui > 0.0f && std::isfinite(ui))
            return tooltipFixedScreenScale / ui;
    }
    return deviceClass == ButtonServices::phoneDeviceClass ? tooltipPhoneScale : tooltipScale;
}

void Button::hideTooltip(float duration, float delay)
{
    LabelBox* box = tooltip.get();
    if (!tooltipShown || box == nullptr)
        return;
    tooltipShown = false;
    // A delay alone is enough to go through the animator, even with no fade. There a negative
    // delay counts as 0.
    if (duration <= 0.0f && delay <= 0.0f)
        box->setAlpha(0.0f);
    else
        AnimatorObject::animateAlpha(defaultAnimator(), box, 0, &box->alpha, 0, duration, 0.0f, std::max(delay, 0.0f));
    dispatchButtonEvent(ButtonEventType::tooltipHidden, nullptr);
}

bool Button::isTooltipShown() const
{
    const LabelBox* box = tooltip.get();
    // During the delay before a fade-in the flag is already set but the alpha is still 0, so the
    // tooltip does not count as shown yet.
    return box != nullptr && tooltipShown && box->alpha > 0.0f && box->scaleX > 0.0f && box->scaleY > 0.0f
        && box->scaleZ > 0.0f;
}

void Button::placeTooltip()
{
    LabelBox* box = tooltip.get();
    if (box == nullptr || box->getParent() == nullptr)
        return;
    const ButtonServices& services = buttonServices();
    const DisplayObject* top = services.topLayer ? services.topLayer() : nullptr;
    const DisplayObject* screen = services.screenLayer ? services.screenLayer() : nullptr;
    DisplayObject* parent = box->getParent();
    // The arithmetic below yields coordinates in the UI area, which suit these two layers; under
    // another parent the box keeps its position.
    if (parent != top && parent != screen)
        return;
    // Brings the box's size up to date with its text before the size is used below.
    box->updateLayout();
    const corvane::UIBounds& bounds = corvane::uiBounds();
    // Starts from the middle of the button in global space and subtracts the bounds' origin to get
    // into the UI area.
    const Vector3 centre = localToGlobal3D(false, width / 2.0f, height / 2.0f, 0.0f);
    float ax = centre.x - bounds.getLeft();
    float ay = centre.y - bounds.getTop();
    if (tooltipAlignH != sideCentre || tooltipAlignV != sideCentre) {
        // The button's width is in its own units, so the scales up the parent chain are multiplied
        // together. A width of 100 at 0.5 inside a parent at 2 gives s = 1 and an edge 50 from the
        // centre. The same factor serves the height, which presumes uniform scaling.
        float s = scaleX;
        for (const DisplayObject* up = getParent(); up != nullptr; up = up->getParent())
            s *= up->scaleX;
        ax += tooltipAlignH == sideRight ? width * s / 2.0f : tooltipAlignH == sideLeft ? -width * s / 2.0f : 0.0f;
        ay += tooltipAlignV == sideTop ? height * s / 2.0f : tooltipAlignV == sideBottom ? -height * s / 2.0f : 0.0f;
    }
    const float w = box->width * box->scaleX;
    const float h = box->height * box->scaleY;
    box->x = ax + box->pivot.x * box->scaleX;
    box->y = ay + box->pivot.y * box->scaleY;
    // Moves the box to the outer side of its anchor. With the anchor at 200 and a box 80 wide, its
    // left edge lands at 200 for right, 120 for left and 160 for centre.
    box->x -= tooltipAlignH == sideLeft ? w : tooltipAlignH == sideCentre ? w / 2.0f : 0.0f;
    box->y -= tooltipAlignV == sideBottom ? h : tooltipAlignV == sideCentre ? h / 2.0f : 0.0f;
    box->x += tooltipOffsetX;
    box->y += tooltipOffsetY;
    // Into the UI area, one axis per pass, the box's paddings as margins.
    const float left = box->x - box->pivot.x * box->scaleX;
    const float bottom = box->y - box->pivot.y * box->scaleY;
    // A left edge at 5 with a padding of 12 is 7 short, so the box moves 7 to the right.
    if (left - box->paddingLeft < 0.0f)
        box->x -= left - box->paddingLeft;
    else if (bottom - box->paddingBottom < 0.0f)
        box->y -= bottom - box->paddingBottom;
    // Computed anew, as the first pass may have moved the box. This pass has the last word: a box
    // too wide for the area is held at the right edge and extends past the left.
    const float right = box->x - box->pivot.x * box->scaleX + w;
    const float topEdge = box->y - box->pivot.y * box->scaleY + h;
    if (right + box->paddingRight > bounds.getWidthInPoints())
        box->x -= right + box->paddingRight - bounds.getWidthInPoints();
    else if (topEdge + box->paddingTop > bounds.getHeightInPoints())
        box->y -= topEdge + box->paddingTop - bounds.getHeightInPoints();
    box->setPosition2D(box->x, box->y);
    // The last child is drawn on top, so the tooltip stays above whatever has joined the layer
    // since the previous layout.
    parent->setChildIndex(box, parent->getNumChildren() - 1);
}
