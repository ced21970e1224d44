/*
 * Puts a text label on a button, places it by anchor and alignment, and reads its look from a UI
 * definition node. Text setters write to the label child and end in layoutLabel, which only moves
 * or widens the label; updateLayout also sizes the button and background when the button follows
 * its text. applyData runs the key readers in a fixed order, background before label box, because
 * later steps use sizes set by earlier ones. Formatted text is built by a local printf-like
 * formatter that checks each argument's kind before using it.
 */
#include "engine/ui/LabelButton.h"

#include "engine/core/Log.h"
#include "engine/core/StringUtils.h"
#include "engine/display/Sprite.h"
#include "engine/resources/Data.h"
#include "engine/text/TextField.h"
#include "engine/ui/ButtonDataKeys.h"
#include "engine/ui/UIDefinition.h"
#include "engine/ui/UILayoutValue.h"
#include "engine/ui/UITweenParsers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr std::size_t maxLabelBytes = 2047;
// Kept beyond the limit so that the final cut finds whole characters.
constexpr std::size_t conversionSlack = 8;

// Formats one conversion into out, bounded to a little over the label limit.
template <typename T> bool appendFormatted(std::string& out, const std::string& spec, T value)
{
    // The first pass writes nothing and returns the length without the terminator. A negative
    // result is an encoding error, and then nothing is appended.
    const int needed = std::snprintf(nullptr, 0, spec.c_str(), value);
    if (needed < 0)
        return false;
    // A huge width in the format cannot force a huge buffer: at most 2047 + 8 bytes are kept. The
    // extra byte below holds the terminator, which resize then drops.
    const std::size_t kept = std::min(static_cast<std::size_t>(needed), maxLabelBytes + conversionSlack);
    std::string piece(kept + 1, '\0');
    std::snprintf(piece.data(), piece.size(), spec.c_str(), value);
    piece.resize(kept);
    out += piece;
    return true;
}

// The conversion letter and the argument's kind must agree, because snprintf reads the value
// blindly by its spec. Nothing is converted between kinds: an integer offered to %f returns false,
// and out stays unchanged.
bool appendConversion(std::string& out, const std::string& spec, char conversion, const TextArgument& argument)
{
    const bool integer = std::string_view("diuxXoc").find(conversion) != std::string_view::npos;
    const bool floating = std::string_view("fFeEgG").find(conversion) != std::string_view::npos;
    if (integer && argument.kind() == TextArgument::Kind::Integer) {
        if (conversion == 'c')
            return appendFormatted(out, spec, static_cast<int>(argument.integer()));
        std::string wide = spec;
        // The length goes just before the conversion letter and matches the long long passed
        // below: "%05d" becomes "%05lld". The %c case returns earlier because it takes a plain
        // int.
        wide.insert(wide.size() - 1, 2, 'l');
        return appendFormatted(out, wide, static_cast<long long>(argument.integer()));
    }
    if (floating && argument.kind() == TextArgument::Kind::Floating)
        return appendFormatted(out, spec, argument.floating());
    if (conversion == 's' && argument.kind() == TextArgument::Kind::Text) {
        // The copy supplies the terminated string that %s needs and keeps it alive during the
        // call.
        const std::string text(argument.text());
        return appendFormatted(out, spec, text.c_str());
    }
    return false;
}

} // namespace

// Walks the format once and uses the arguments from left to right: "%d/%d" with 3 and 10 gives
// "3/10". Surplus arguments are ignored.
std::string formatWithArguments(const std::string& format, std::span<const TextArgument> arguments)
{
    std::string out;
    std::size_t next = 0;
    // Once the output passes 2047 bytes the rest cannot be shown, so the walk stops early. The
    // last piece may overshoot, and the cut at the end brings the text back to the limit on a
    // character boundary.
    for (std::size_t i = 0; i < format.size() && out.size() <= maxLabelBytes; ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // Flags, width and precision; lengths are dropped (the argument's kind decides).
        std::size_t end = i + 1;
        std::string spec = "%";
        // A '*' is not accepted here, so a width or precision is never read from the arguments.
        // The spec is limited to 16 characters, the '%' included, before the conversion letter is
        // added.
        while (end < format.size() && std::string_view("-+ #0123456789.").find(format[end]) != std::string_view::npos
            && spec.size() < 16)
            spec += format[end++];
        // Skipping the length letters lets "%ld" and "%d" give the same spec; appendConversion
        // adds the length it needs itself.
        while (end < format.size() && std::string_view("hlLqjzt").find(format[end]) != std::string_view::npos)
            ++end;
        if (end >= format.size()) {
            // The text built so far is kept: "abc%5" gives "abc".
            logMessage("LabelButton::setLabelTextFormat - the format ends inside a conversion");
            break;
        }
        const char conversion = format[end];
        spec += conversion;
        // Moves to the conversion letter, so the loop's own increment continues behind it.
        i = end;
        if (next >= arguments.size() || !appendConversion(out, spec, conversion, arguments[next]))
            logMessage("LabelButton::setLabelTextFormat - conversion %zu (%%%c) has no fitting argument; left empty",
                next + 1, conversion);
        // The position advances even after a mismatch, so one wrong argument leaves its own place
        // empty without shifting the ones after it.
        ++next;
    }
    return std::string(cutAtCharacterBoundary(out, maxLabelBytes));
}

LabelButton::LabelButton()
{
    className = "LabelButton";
    kindCode = displayKind;
    auto* label = new TextField("", labelFontSize, labelGridRows, labelGridColumns);
    label->setAlignment(AlignCode::centre, label->verticalAlignment);
    addChildWithId(labelId, label);
}

LabelButton::~LabelButton()
{
    destroyAllChildren();
}

TextField* LabelButton::getLabel() const
{
    return dynamic_cast<TextField*>(getChildById(labelId));
}

// Each size that is zero or negative is replaced on its own by the background's size less
// fitInset, or by the button's size less fitInset if there is no background.
void LabelButton::fitLabelToBox(float boxWidth, float boxHeight)
{
    const Sprite* background = getBackground();
    const float bw = background != nullptr ? background->width : width;
    const float bh = background != nullptr ? background->height : height;
    if (TextField* label = getLabel(); label != nullptr)
        label->fitToBox(boxWidth > 0.0f ? boxWidth : bw - fitInset, boxHeight > 0.0f ? boxHeight : bh - fitInset, 1.0f);
    updateLayout();
}

// Works with y growing upwards and the label's position at its lower left corner. It reads the
// button's current size, so a change of size must come before this call.
void LabelButton::layoutLabel()
{
    TextField* label = getLabel();
    if (label == nullptr)
        return;
    if (sizedToLabel) {
        float lx = labelOffsetX;
        // Usually negative: the text's width less the field's. Text 40 wide in a field of 100
        // starts at 60 when aligned right and at 30 when centred, so moving the field by -60 or
        // -30 brings the text to x = 0, where the button sized to it begins.
        const float spare = label->getTextWidth(false) - label->width;
        if (label->alignment == AlignCode::right)
            lx = spare;
        else if (label->alignment == AlignCode::centre)
            lx = spare / 2.0f;
        label->setPosition2D(lx, labelOffsetY);
        return;
    }
    // The width is set before scaling: a button 200 wide with a label scale of 0.5 needs a field
    // of 400. A zero scale is left out because of the division.
    if (labelFitsWidth && label->scaleX != 0.0f)
        label->setWidth(width / label->scaleX);
    const float lx = (width - label->width * label->scaleX) / 2.0f + labelOffsetX;
    const float fh = label->height * label->scaleY;
    const float th = label->getTextHeight(true);
    const float h = height;
    // The label's vertical alignment in the same codes: 0 top, 6 centre, other bottom.
    const std::int32_t align = label->verticalAlignment;
    const bool alignedTop = align == LabelAnchor::top;
    const bool alignedCentre = align == LabelAnchor::centre;
    float ly = 0.0f;
    // The anchor places the visible text, not the field, so the empty part of the field is taken
    // out according to its vertical alignment. With h = 60, fh = 40, th = 20 and centred text, ly
    // is 30 for the top (text from 40 to 60), -10 for the bottom (0 to 20) and 10 for the centre
    // (20 to 40).
    if (labelAnchor == LabelAnchor::top)
        ly = alignedTop ? h - fh : (alignedCentre ? h - (fh + th) / 2.0f : h - th);
    else if (labelAnchor == LabelAnchor::bottom)
        ly = alignedTop ? th - fh : (alignedCentre ? -(fh - th) / 2.0f : 0.0f);
    else
        ly = alignedTop ? h / 2.0f - fh + th / 2.0f : (alignedCentre ? (h - fh) / 2.0f : (h - th) / 2.0f);
    label->setPosition2D(lx, ly + labelOffsetY);
}

void LabelButton::setLabelAlignment(std::int32_t code)
{
    TextField* label = getLabel();
    if (label == nullptr)
        return;
    // Only the horizontal code changes. Setting the same text again afterwards also runs
    // layoutLabel, whose x depends on the alignment when the button is sized to its label.
    label->setAlignment(code, label->verticalAlignment);
    setLabelText(label->getText());
}

// Only the label is placed again. A button sized to its label takes the new text's size at the
// next updateLayout.
void LabelButton::setLabelText(const std::string& text)
{
    if (TextField* label = getLabel(); label != nullptr)
        label->setText(text);
    layoutLabel();
}

void LabelButton::assignLabelText(const std::string& text)
{
    if (TextField* label = getLabel(); label != nullptr)
        label->assignText(text);
    layoutLabel();
}

void LabelButton::setLabelTextFormat(const std::string& format, std::span<const TextArgument> arguments)
{
    assignLabelText(formatWithArguments(format, arguments));
}

std::string LabelButton::getLabelText() const
{
    const TextField* label = getLabel();
    return label != nullptr ? label->getText() : std::string();
}

void LabelButton::updateLayout()
{
    TextField* label = getLabel();
    Sprite* background = getBackground();
    // Starting again from the bare text size on each pass keeps the margin added below from piling
    // up over repeated layouts.
    if (sizedToLabel && label != nullptr) {
        const float tw = label->getTextWidth(false);
        const float th = label->getTextHeight(false);
        if (background != nullptr) {
            background->setWidth(tw);
            background->setHeight(th);
        }
        setWidth(tw);
        setHeight(th);
    }
    Button::updateLayout();
    if (sizedToLabel && background != nullptr) {
        // The margin is added after the base layout, and only to the background; the button itself
        // is not widened. With text of 80 by 20 and a margin of 4, the background becomes 88 by 28
        // at (-4, -4), which leaves the text centred on it.
        background->setWidth(background->width + 2.0f * labelMargin);
        background->setHeight(background->height + 2.0f * labelMargin);
        background->setPosition2D(-labelMargin, -labelMargin);
    }
    layoutLabel();
}

void LabelButton::setChildText(
    std::int32_t id, const std::string& text, const std::string& fontName, float fontSize, std::int32_t rgb)
{
    Button::setChildText(id, text, fontName, fontSize, rgb);
    if (id != labelId || fontName.empty())
        return;
    // A size below 1 means that the font name is a style name, which is remembered for
    // animateRelease. A real size drops the remembered style, so that a release does not put an
    // outdated one back. An empty name has already returned and changes nothing here.
    if (fontSize < 1.0f)
        labelStyle = fontName;
    else
        labelStyle.clear();
}

void LabelButton::setChildTextById(
    std::int32_t id, std::int32_t textId, const std::string& fontName, float fontSize, std::int32_t rgb)
{
    Button::setChildTextById(id, textId, fontName, fontSize, rgb);
    if (id != labelId)
        return;
    // Unlike in setChildText, an empty font name also clears the remembered style.
    if (!fontName.empty() && fontSize < 1.0f)
        labelStyle = fontName;
    else
        labelStyle.clear();
}

// The label's style changes only if a pressed style is set; the base class handles the rest of the
// press.
void LabelButton::animatePress(InputEvent* record, bool restart)
{
    Button::animatePress(record, restart);
    if (TextField* label = getLabel(); label != nullptr && !pressedLabelStyle.empty())
        label->setStyle(pressedLabelStyle);
}

// Puts back the style that setChildText or setChildTextById remembered for the label.
void LabelButton::animateRelease(InputEvent* record, bool restart)
{
    Button::animateRelease(record, restart);
    if (TextField* label = getLabel(); label != nullptr && !labelStyle.empty())
        label->setStyle(labelStyle);
}

// ---- The UI definition keys ------------------------------------------------------------------

void LabelButton::applyData(Data* node)
{
    if (node == nullptr)
        return;
    UIComponent::applyData(node);
    usesDefaultSounds = true;
    // The background comes first because the label box below is measured against its size.
    applyBackgroundKeys(*node);
    // The button's own sprite shows nothing: the background does.
    setImage("", 0.0f, 0.0f);
    setSolidColor(false);
    useSingleQuad();
    if (const std::string* text = node->findChildText("a"); text != nullptr)
        applyAlphaKey(*text);
    // Any value other than zero enables the button.
    if (const std::string* text = node->findChildText("enabled"); text != nullptr)
        setEnabled(parseFloat(*text) != 0.0f, 0.0f);
    if (const std::string* text = node->findChildText("btnId"); text != nullptr)
        buttonId = parseInt(*text);
    if (const std::string* text = node->findChildText("actionId"); text != nullptr)
        commandId = parseInt(*text);
    if (const std::string* text = node->findChildText("sound"); text != nullptr)
        clickSound = *text;
    applyLabelKeys(*node);
    // An explicit label box wins. Without one, documents after version 1 fit the label to the
    // whole background. In that case labelFitsWidth is turned off, as layoutLabel would otherwise
    // replace the field's width with the button's.
    if (const std::string* text = node->findChildText("lbl_wh"); text != nullptr) {
        applyLabelBox(*text);
    } else if (documentVersion() > 1) {
        labelFitsWidth = false;
        const Sprite* background = getBackground();
        if (TextField* label = getLabel(); label != nullptr && background != nullptr)
            label->setFitBox(background->width, background->height, 1.0f);
    }
    applyIconKeys(*node);
    if (const std::string* text = node->findChildText("hotkey"); text != nullptr && !text->empty())
        ButtonDataKeys::applyHotKeyList(*this, *text);
    // The layout runs once all size and label keys are in; the placement keys are applied after
    // it.
    updateLayout();
    ButtonDataKeys::applyPlacementKeys(*this, *node);
}

void LabelButton::applyIconKeys(Data& node)
{
    // Without a scale the icon's inset stays as it was.
    const std::optional<float> scale = ButtonDataKeys::applyIconKeys(*this, node, getLabel());
    // From this version on the scale is the icon's fill of the button.
    if (scale.has_value() && documentVersion() > ButtonDataKeys::iconFillDocumentVersion)
        setIconInset(*scale, true);
}

void LabelButton::applyBackgroundKeys(Data& node)
{
    Sprite* background = getBackground();
    if (background == nullptr)
        return;
    ButtonDataKeys::applyBackgroundTexture(*this, node);
    ButtonDataKeys::applyBackgroundSize(*this, node);
    if (const std::string* text = node.findChildText("color"); text != nullptr) {
        const std::vector<std::int32_t> channels = ButtonDataKeys::colorChannels(*text);
        // The channels are merged into the present colour, and the present alpha is passed along
        // so that this key does not change it.
        background->setColor(ButtonDataKeys::withChannels(background->getColor(), channels), background->alpha);
        // A background without an image is filled with the colour only when exactly three channels
        // are given.
        if (channels.size() == 3 && background->getImageName().empty())
            background->setSolidColor(true);
    }
}

// Reads the background's part of the alpha key. Text with neither "bg" nor a comma leaves the
// background alone.
void LabelButton::applyAlphaKey(const std::string& text)
{
    Sprite* background = getBackground();
    if (background == nullptr)
        return;
    if (text.find("bg") != std::string::npos) {
        std::string number = text;
        // "bg0.5" becomes "0.5". If the rest is not a finite number, the present alpha is passed
        // back in and so kept.
        number.erase(
            std::remove_if(number.begin(), number.end(), [](char c) { return c == 'b' || c == 'g'; }), number.end());
        background->setAlpha(ButtonDataKeys::finiteOr(number, background->alpha));
    }
    if (text.find(',') == std::string::npos)
        return;
    const std::vector<std::string> pieces = splitString(text, ",");
    if (pieces.size() < 2)
        return;
    // The second piece normally holds the background's alpha. Braces may contain commas of their
    // own, so with a '{' the last piece is taken: "1,{2,3},0.4" yields 0.4, where the second piece
    // would be "{2".
    const std::string& piece = text.find('{') != std::string::npos ? pieces.back() : pieces[1];
    const float value = parseTweenAlpha(UIProperty::alpha, piece, background, &background->alpha);
    if (std::isfinite(value))
        background->setAlpha(value);
    else
        logMessage("LabelButton::applyData - \"%.40s\" is no background alpha; it is kept", piece.c_str());
}

// Reads the text first but assigns it last, after word wrap, font and colour are set. Offsets that
// do not evaluate to a finite number leave the old ones in place.
void LabelButton::applyLabelKeys(Data& node)
{
    TextField* label = getLabel();
    if (label == nullptr)
        return;
    std::string text;
    if (const std::string* found = node.findChildText("lbl_t"); found != nullptr) {
        text = ButtonDataKeys::withLineBreaks(*found);
    }
    if (const std::string* found = node.findChildText("lbl_ww"); found != nullptr)
        label->setWordWrap(parseInt(*found) != 0);
    if (const std::string* found = node.findChildText("lbl_x"); found != nullptr)
        if (const float value = evaluateLayoutValue(UIProperty::x, *found, this); std::isfinite(value))
            labelOffsetX = value;
    if (const std::string* found = node.findChildText("lbl_y"); found != nullptr)
        if (const float value = evaluateLayoutValue(UIProperty::y, *found, this); std::isfinite(value))
            labelOffsetY = value;
    if (const std::string* found = node.findChildText("lbl_ay"); found != nullptr && !found->empty()) {
        // Only the first letter counts, in either case; other letters keep the current anchor.
        const char first = (*found)[0];
        if (first == 't' || first == 'T')
            labelAnchor = LabelAnchor::top;
        else if (first == 'b' || first == 'B')
            labelAnchor = LabelAnchor::bottom;
    }
    const std::string* spec = node.findChildText("lbl_st");
    label->setFontSpec(spec != nullptr ? *spec : std::string());
    if (const std::string* found = node.findChildText("lbl_color"); found != nullptr) {
        const std::vector<std::int32_t> channels = ButtonDataKeys::colorChannels(*found);
        label->setTextColor(static_cast<std::uint32_t>(
            ButtonDataKeys::withChannels(static_cast<std::int32_t>(label->color), channels)));
    }
    // An empty or missing text key leaves the label's present text in place. The property stores
    // the text with its line breaks already converted.
    if (!text.empty()) {
        label->assignText(text);
        label->addStringProperty("sdkText", text);
    }
}

void LabelButton::applyLabelBox(const std::string& text)
{
    const Sprite* background = getBackground();
    const float bw = background != nullptr ? background->width : width;
    const float bh = background != nullptr ? background->height : height;
    // If the text gives no usable box, both the label and labelFitsWidth stay unchanged. Otherwise
    // the width no longer follows the button, so the box set here survives the next layoutLabel.
    if (const auto box = ButtonDataKeys::fitBox(text, bw, bh); box.has_value()) {
        labelFitsWidth = false;
        if (TextField* label = getLabel(); label != nullptr)
            label->setFitBox(box->first, box->second, 1.0f);
    }
}
