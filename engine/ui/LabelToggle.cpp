/*
 * Keeps two text fields as children of one toggle and shows one of them at a time by setting their
 * alphas to 1 and 0. Changes of size, selection or appearance all end in layoutLabels, which picks
 * the visible label and hands both to placeLabel for positioning. The definition loader,
 * applyData, first sizes the background, then feeds the labels from two key families with the same
 * suffixes, and settles the selection last. That order matters, because the label fit boxes are
 * taken from the background's size.
 */
#include "engine/ui/LabelToggle.h"

#include "engine/core/AnimatorObject.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtils.h"
#include "engine/display/Sprite.h"
#include "engine/resources/Data.h"
#include "engine/text/FontSlots.h"
#include "engine/text/TextField.h"
#include "engine/ui/ButtonDataKeys.h"
#include "engine/ui/UIDefinition.h"
#include "engine/ui/UILayoutValue.h"
#include "engine/ui/UITweenParsers.h"

#include <cmath>

namespace {

// A colour of "r,g,b" with every component given, or -1; the red component alone tells
// whether a colour is given at all.
struct StateColor {
    // Minus one means no value here, as no valid component is negative; packed stays at -1 unless
    // all three components are present and not negative.
    std::int32_t red = -1;
    std::int32_t packed = -1;
};

// Strips spaces, splits at commas and packs the first three pieces as 0xRRGGBB: "255, 128, 0"
// gives red 255 and packed 0xFF8000. A null text gives -1 in both fields, while "255,128" gives
// red 255 but packed -1. Pieces after the third are ignored.
StateColor stateColor(const std::string* text)
{
    StateColor color;
    if (text == nullptr)
        return color;
    std::string plain = *text;
    plain.erase(std::remove(plain.begin(), plain.end(), ' '), plain.end());
    const std::vector<std::string> pieces = splitString(plain, ",");
    std::int32_t channels[3] = { -1, -1, -1 };
    for (std::size_t i = 0; i < pieces.size() && i < 3; ++i)
        if (!pieces[i].empty())
            channels[i] = parseInt(pieces[i]);
    color.red = channels[0];
    // Each component is masked to its low 8 bits rather than clamped, so 256 would count as 0.
    if (channels[0] >= 0 && channels[1] >= 0 && channels[2] >= 0)
        color.packed = ((channels[0] & 0xFF) << 16) | ((channels[1] & 0xFF) << 8) | (channels[2] & 0xFF);
    return color;
}

constexpr std::int32_t whiteColor = 0xFFFFFF;

} // namespace

LabelToggle::LabelToggle()
{
    className = "LabelToggle";
    kindCode = displayKind;
    selected = false;
    const std::string& font = FontSlots::instance().getFontSlotName(0);
    // Both labels start out identical, with the font of slot 0. They are handed to the child list
    // under their ids, which is how the getters find them again.
    for (const std::int32_t id : { onLabelId, offLabelId }) {
        auto* label = new TextField(font, labelFontSize, labelGridRows, labelGridColumns);
        label->setAlignment(AlignCode::centre, label->verticalAlignment);
        addChildWithId(id, label);
    }
    // A virtual call from a constructor runs this class's version, so a subclass override is not
    // reached here.
    layoutLabels();
}

LabelToggle::~LabelToggle() = default;

// Looks the label up on each call instead of caching it; the cast yields null when the child under
// the id is no TextField, so callers check the result.
TextField* LabelToggle::getOnLabel() const
{
    return dynamic_cast<TextField*>(getChildById(onLabelId));
}

TextField* LabelToggle::getOffLabel() const
{
    return dynamic_cast<TextField*>(getChildById(offLabelId));
}

// Places the visible text, not just the field's box, against the toggle's edge or middle. Y grows
// upward: the top edge is at height, the bottom at 0. Since the text may sit at the top, middle or
// bottom of its own field, each mode needs three formulas. With toggle height 40, field height 30,
// text height 10 and centred text, mode top gives 40 - (30 + 10) / 2 = 20: the field spans 20 to
// 50 and its text 30 to 40, touching the top edge.
void LabelToggle::placeLabel(TextField& label, std::int32_t mode, float ox, float oy)
{
    // Dividing by the scale makes the scaled field as wide as the toggle: width 200 at scale 0.5
    // needs a field of 400. A zero scale is left out to avoid the division.
    if (labelsSpanWidth && label.scaleX != 0.0f)
        label.setWidth(width / label.scaleX);
    const float lx = (width - label.width * label.scaleX) / 2.0f + ox;
    const float fh = label.height * label.scaleY;
    const float th = label.getTextHeight(true);
    const float h = height;
    const bool alignedTop = label.verticalAlignment == top;
    const bool alignedCentre = label.verticalAlignment == centre;
    float ly = 0.0f;
    // Any mode other than top or bottom is treated as centre.
    if (mode == top)
        ly = alignedTop ? h - fh : (alignedCentre ? h - (fh + th) / 2.0f : h - th);
    else if (mode == bottom)
        ly = alignedTop ? th - fh : (alignedCentre ? (th - fh) / 2.0f : 0.0f);
    else
        ly = alignedTop ? h / 2.0f - fh + th / 2.0f : (alignedCentre ? (h - fh) / 2.0f : (h - th) / 2.0f);
    label.setPosition2D(lx, ly + oy);
}

void LabelToggle::layoutLabels()
{
    TextField* on = getOnLabel();
    TextField* off = getOffLabel();
    if (on == nullptr || off == nullptr)
        return;
    // A pressed toggle previews the on label only when both texts are equal, so the press can
    // change the look but not the wording. With different texts the on label waits for the
    // selection.
    const bool showsOn = selected || (pressed && on->getText() == off->getText());
    on->setAlpha(showsOn ? 1.0f : 0.0f);
    off->setAlpha(showsOn ? 0.0f : 1.0f);
    // The hidden label is placed too, so its position is already right when the alphas swap.
    placeLabel(*on, onLabelVerticalMode, onLabelOffsetX, onLabelOffsetY);
    placeLabel(*off, offLabelVerticalMode, offLabelOffsetX, offLabelOffsetY);
}

void LabelToggle::setLabelAlignment(std::int32_t code)
{
    for (TextField* label : { getOnLabel(), getOffLabel() })
        if (label != nullptr)
            label->setAlignment(code, label->verticalAlignment);
    layoutLabels();
}

// Gives both labels the same text, which also enables the on label's preview while pressed. An
// empty style leaves the current styles alone; otherwise the style is set before the text.
void LabelToggle::setLabelText(const std::string& text, const std::string& style)
{
    for (TextField* label : { getOnLabel(), getOffLabel() }) {
        if (label == nullptr)
            continue;
        if (!style.empty())
            label->setStyle(style);
        label->setText(text);
    }
    layoutLabels();
}

// A box side of 0 or less is replaced by the background's side, or by the toggle's own when there
// is no background. Each axis is decided separately, so a box of 120 by 0 keeps its width and
// borrows only the height.
void LabelToggle::fitLabelsToBox(float boxWidth, float boxHeight)
{
    const Sprite* background = getBackground();
    const float bw = boxWidth > 0.0f ? boxWidth : (background != nullptr ? background->width : width);
    const float bh = boxHeight > 0.0f ? boxHeight : (background != nullptr ? background->height : height);
    for (TextField* label : { getOnLabel(), getOffLabel() })
        if (label != nullptr)
            label->fitToBox(bw, bh, 1.0f);
    updateLayout();
}

void LabelToggle::setLabelOffset(float ox, float oy)
{
    setLabelOffsetX(ox);
    setLabelOffsetY(oy);
}

// Only stores the value for both labels; they move at the next layoutLabels, so a caller that
// wants the change at once must trigger a layout.
void LabelToggle::setLabelOffsetX(float ox)
{
    onLabelOffsetX = offLabelOffsetX = ox;
}

void LabelToggle::setLabelOffsetY(float oy)
{
    onLabelOffsetY = offLabelOffsetY = oy;
}

void LabelToggle::setOnLabelText(const std::string& text)
{
    if (TextField* label = getOnLabel(); label != nullptr)
        label->assignText(text);
    layoutLabels();
}

void LabelToggle::setOffLabelText(const std::string& text)
{
    if (TextField* label = getOffLabel(); label != nullptr)
        label->assignText(text);
    layoutLabels();
}

std::string LabelToggle::getOnLabelText() const
{
    const TextField* label = getOnLabel();
    return label != nullptr ? label->getText() : std::string();
}

std::string LabelToggle::getOffLabelText() const
{
    const TextField* label = getOffLabel();
    return label != nullptr ? label->getText() : std::string();
}

void LabelToggle::updateLayout()
{
    Button::updateLayout();
    layoutLabels();
}

// The base switches the state first, because layoutLabels reads selected to choose the visible
// label.
void LabelToggle::setSelected(bool on)
{
    ToggleButton::setSelected(on);
    updateLayout();
}

void LabelToggle::updateAppearance()
{
    ToggleButton::updateAppearance();
    layoutLabels();
}

// ---- The UI definition keys ------------------------------------------------------------------

void LabelToggle::applyData(Data* node)
{
    if (node == nullptr)
        return;
    // Calls UIComponent's version by name, so an applyData override in a class between it and this
    // one would not run.
    UIComponent::applyData(node);
    usesDefaultSounds = true;
    // Texture and size come before the label keys, which read the background's width and height
    // for their fit boxes.
    ButtonDataKeys::applyBackgroundTexture(*this, *node);
    ButtonDataKeys::applyBackgroundSize(*this, *node);
    if (const std::string* text = node->findChildText("a"); text != nullptr)
        applyAlphaKey(*text);
    applyScaleKeys(*node);
    applyColorKeys(*node);
    setImage("", 0.0f, 0.0f);
    setSolidColor(false);
    useSingleQuad();
    if (const std::string* text = node->findChildText("enabled"); text != nullptr)
        setEnabled(parseFloat(*text) != 0.0f, 0.0f);
    if (const std::string* text = node->findChildText("btnId"); text != nullptr)
        buttonId = parseInt(*text);
    if (const std::string* text = node->findChildText("actionId"); text != nullptr)
        commandId = parseInt(*text);
    if (const std::string* text = node->findChildText("sound"); text != nullptr)
        clickSound = *text;
    if (TextField* label = getOnLabel(); label != nullptr)
        applyLabelKeys(*node, "lbl_", *label, true);
    if (TextField* label = getOffLabel(); label != nullptr)
        applyLabelKeys(*node, "lbl_off_", *label, false);
    applyIconKeys(*node);
    if (const std::string* text = node->findChildText("tm"); text != nullptr)
        addStringProperty("toggleManagerType", *text);
    if (const std::string* text = node->findChildText("hotkey"); text != nullptr && !text->empty())
        ButtonDataKeys::applyHotKeyList(*this, *text);
    // Lays out with the new texts and offsets, then starts from the unselected state. A definition
    // without "sel" therefore ends unselected even when it is applied to a toggle that was on.
    updateLayout();
    setSelected(false);
    finishAnimationsOf(this, true);
    ButtonDataKeys::applyPlacementKeys(*this, *node);
    // Any number other than 0 selects; this runs after the reset above, which would otherwise undo
    // it.
    if (const std::string* text = node->findChildText("sel"); text != nullptr)
        setSelected(parseFloat(*text) != 0.0f);
    finishAnimationsOf(this, true);
}

void LabelToggle::applyIconKeys(Data& node)
{
    const std::optional<float> scale = ButtonDataKeys::applyIconKeys(*this, node, getOnLabel());
    // From this version on the scale is the icon's fill of the toggle, as on the label button.
    if (scale.has_value() && documentVersion() > ButtonDataKeys::iconFillDocumentVersion)
        setIconInset(*scale, true);
}

// Accepts one alpha or an "on,off" pair, aimed at the toggle or, with "bg" in the text, at its
// background. "bg1,0.4" becomes "1,0.4" and sets the background to 1 when on and 0.4 when off.
void LabelToggle::applyAlphaKey(const std::string& text)
{
    Sprite* background = getBackground();
    std::string value = text;
    const bool onBackground = text.size() > 1 && text.find("bg") != std::string::npos && background != nullptr;
    if (onBackground) {
        value.erase(
            std::remove_if(value.begin(), value.end(), [](char c) { return c == 'b' || c == 'g'; }), value.end());
        // With the alpha meant for the background, the toggle itself goes back to full opacity.
        setAlpha(1.0f);
    }
    const std::vector<std::string> pieces = splitString(value, ",");
    if (pieces.size() >= 2) {
        const float onValue = ButtonDataKeys::finiteOr(pieces[0], 0.0f);
        const float offValue = ButtonDataKeys::finiteOr(pieces[1], 0.0f);
        if (onBackground)
            setOnOffBackgroundAlpha(onValue, offValue);
        else
            setOnOffAlpha(onValue, offValue);
        return;
    }
    if (onBackground)
        background->setAlpha(ButtonDataKeys::finiteOr(value, background->alpha));
    else
        setAlpha(ButtonDataKeys::finiteOr(value, alpha));
}

// Nothing happens without "sx", even if "sy" is given. A pair such as "1.2,1" sets the on and off
// scales and returns before "sy" is read. A "{" marks a tween text, which goes to the tween parser
// instead of being split at its commas.
void LabelToggle::applyScaleKeys(Data& node)
{
    const std::string* sx = node.findChildText("sx");
    if (sx == nullptr)
        return;
    if (sx->find('{') == std::string::npos) {
        const std::vector<std::string> pieces = splitString(*sx, ",");
        if (pieces.size() >= 2) {
            setOnOffScale(ButtonDataKeys::finiteOr(pieces[0], -1.0f), ButtonDataKeys::finiteOr(pieces[1], -1.0f));
            return;
        }
        setScale(ButtonDataKeys::finiteOr(*sx, scaleX), scaleY, scaleZ);
    } else if (const float value = parseTweenScaleX(UIProperty::scaleX, *sx, this, &scaleX); std::isfinite(value)) {
        setScale(value, scaleY, scaleZ);
    }
    const std::string* sy = node.findChildText("sy");
    // Without "sy" the vertical scale copies the horizontal one, so "sx" of 0.5 alone scales both
    // axes to 0.5.
    setScale(scaleX, sy != nullptr ? ButtonDataKeys::finiteOr(*sy, scaleY) : scaleX, scaleZ);
}

void LabelToggle::applyColorKeys(Data& node)
{
    const std::string* onText = node.findChildText("color");
    const std::string* offText = node.findChildText("color_off");
    if (onText == nullptr && offText == nullptr)
        return;
    StateColor on = stateColor(onText);
    // A missing "color_off" reuses the on colour, so "color" alone tints both states alike.
    StateColor off = offText != nullptr ? stateColor(offText) : on;
    // When just one state has a colour, the other becomes white: "color_off" of "0,0,255" alone
    // gives white for on and 0x0000FF for off.
    if (on.red >= 0 && off.red < 0)
        off = { 0xFF, whiteColor };
    else if (off.red >= 0 && on.red < 0)
        on = { 0xFF, whiteColor };
    if (on.red >= 0 && off.red >= 0)
        setOnOffColor(on.packed, off.packed);
    // A background without an image has nothing to tint, so it is switched to a solid fill.
    Sprite* background = getBackground();
    if (background != nullptr && (on.packed >= 0 || off.packed >= 0) && background->getImageName().empty())
        background->setSolidColor(true);
}

// Reads one label's keys by joining the prefix and a suffix, such as "lbl_" and "t" for the on
// label's text. The flag must match the prefix, as it selects which offset and mode members are
// written.
void LabelToggle::applyLabelKeys(Data& node, const std::string& prefix, TextField& label, bool on)
{
    const auto key = [&prefix](const char* suffix) { return prefix + suffix; };
    std::string text;
    if (const std::string* found = node.findChildText(key("t")); found != nullptr)
        text = ButtonDataKeys::withLineBreaks(*found);
    if (const std::string* found = node.findChildText(key("ww")); found != nullptr)
        label.setWordWrap(parseInt(*found) != 0);
    float& ox = on ? onLabelOffsetX : offLabelOffsetX;
    float& oy = on ? onLabelOffsetY : offLabelOffsetY;
    std::int32_t& mode = on ? onLabelVerticalMode : offLabelVerticalMode;
    if (const std::string* found = node.findChildText(key("x")); found != nullptr)
        if (const float value = evaluateLayoutValue(UIProperty::x, *found, this); std::isfinite(value))
            ox = value;
    if (const std::string* found = node.findChildText(key("y")); found != nullptr)
        if (const float value = evaluateLayoutValue(UIProperty::y, *found, this); std::isfinite(value))
            oy = value;
    if (const std::string* found = node.findChildText(key("ay")); found != nullptr && !found->empty()) {
        // Setting bit 0x20 lowers an ASCII letter, so "Top" and "t" both match; other first
        // letters leave the mode as it was.
        const char first = static_cast<char>((*found)[0] | 0x20);
        if (first == 't')
            mode = top;
        else if (first == 'b')
            mode = bottom;
    }
    if (const std::string* found = node.findChildText(key("color")); found != nullptr) {
        const std::vector<std::int32_t> channels = ButtonDataKeys::colorChannels(*found);
        label.setTextColor(
            static_cast<std::uint32_t>(ButtonDataKeys::withChannels(static_cast<std::int32_t>(label.color), channels)));
    }
    const std::string* spec = node.findChildText(key("st"));
    label.setFontSpec(spec != nullptr ? *spec : std::string());
    // An absent or empty text key keeps the label's present text.
    if (!text.empty())
        label.assignText(text);
    const Sprite* background = getBackground();
    const float bw = background != nullptr ? background->width : width;
    const float bh = background != nullptr ? background->height : height;
    if (const std::string* found = node.findChildText(key("wh")); found != nullptr) {
        if (const auto box = ButtonDataKeys::fitBox(*found, bw, bh); box.has_value()) {
            // This flag is shared, so a fit box on either label stops both from being widened to
            // the toggle; otherwise placeLabel would overwrite the box's width.
            labelsSpanWidth = false;
            label.setFitBox(box->first, box->second, 1.0f);
        }
    } else if (documentVersion() >= 2) {
        labelsSpanWidth = false;
        label.setFitBox(bw, bh, 1.0f);
    }
}
