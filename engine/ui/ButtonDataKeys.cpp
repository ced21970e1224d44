/*
 * Turns the text values of a definition node into changes on a Button, its background sprite and
 * its icon. The apply functions look up a child text, evaluate it, often against the button
 * itself, and write the result through the button. Sizes, offsets and scales read here have to be
 * finite before they are written, so a bad text costs one setting and the remaining keys still
 * apply. The text helpers hold no state and touch no button. Placement belongs at the end of a
 * load, because alignment and layout values depend on the size that the other steps produce.
 */
#include "engine/ui/ButtonDataKeys.h"

#include "engine/core/Log.h"
#include "engine/core/StringUtils.h"
#include "engine/display/Sprite.h"
#include "engine/resources/Data.h"
#include "engine/ui/Button.h"
#include "engine/ui/UILayoutValue.h"
#include "engine/ui/UITweenParsers.h"

#include <algorithm>
#include <cmath>

namespace ButtonDataKeys {

namespace {

constexpr std::size_t channelCount = 3;
// The key-hint vertical codes of the list: 0 top, 1 bottom, 6 centre.
constexpr std::int32_t hintTop = 0;
constexpr std::int32_t hintBottom = 1;
constexpr std::int32_t hintCentre = 6;

// Takes its text by value, so the caller's string stays as it was. Just the space character goes;
// tabs and line breaks remain.
std::string withoutSpaces(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

} // namespace

float finiteOr(const std::string& text, float fallback)
{
    const float value = parseFloat(text);
    if (std::isfinite(value))
        return value;
    // The precision in the format caps the quoted text at 40 characters, so a long value cannot
    // fill the log.
    logMessage("Button::applyData - \"%.40s\" is not a finite number; %g is used", text.c_str(),
        static_cast<double>(fallback));
    return fallback;
}

float numberOr(const Data& node, const char* key, float fallback)
{
    const std::string* text = node.findChildText(key);
    // An absent key gives the fallback without a log entry; a message appears when text is present
    // but does not read as a finite number.
    return text != nullptr ? finiteOr(*text, fallback) : fallback;
}

void applyBackgroundTexture(Button& button, const Data& node)
{
    Sprite* background = button.getBackground();
    const std::string* image = node.findChildText("texture");
    // Without "texture" the related frame keys are not looked at either.
    if (background == nullptr || image == nullptr)
        return;
    button.applyTextureKeysTo(*background, node, *image, true);
    button.startUpdatingIfNeeded();
}

void applyBackgroundSize(Button& button, const Data& node)
{
    Sprite* background = button.getBackground();
    if (background == nullptr)
        return;
    // One body serves both axes: the property tells the evaluator which dimension the text
    // describes, and the flag picks the setter.
    const auto side = [&](const char* key, std::int32_t property, bool horizontal) {
        const std::string* text = node.findChildText(key);
        if (text == nullptr)
            return;
        const float value = evaluateLayoutValue(property, *text, &button);
        if (!std::isfinite(value)) {
            logMessage("Button::applyData - \"%.40s\" is no size; the background keeps its own", text->c_str());
            return;
        }
        if (horizontal)
            background->setWidth(value);
        else
            background->setHeight(value);
    };
    // Read before "w" and "h" are applied, because the calls below overwrite both fields and the
    // aspect step needs the old proportions.
    const float previousWidth = background->width;
    const float previousHeight = background->height;
    side("w", UIProperty::width, true);
    side("h", UIProperty::height, false);
    // An empty text or "0" skips the step. "1" and texts that start with "Max" pass true; any
    // other text still fits the size, but with false.
    if (const std::string* text = node.findChildText("wh_balance"); text != nullptr && !text->empty() && *text != "0")
        UIComponent::fitSizeToAspect(
            *background, *text == "1" || text->starts_with("Max"), previousWidth, previousHeight);
}

std::vector<std::int32_t> colorChannels(const std::string& text)
{
    std::vector<std::int32_t> channels;
    // Pieces past the third are dropped. "300,-1" gives 44 and 255, because the mask keeps the low
    // 8 bits.
    for (const std::string& piece : splitString(withoutSpaces(text), ","))
        if (channels.size() < channelCount)
            channels.push_back(parseInt(piece) & 0xFF);
    return channels;
}

std::int32_t withChannels(std::int32_t rgb, const std::vector<std::int32_t>& channels)
{
    for (std::size_t i = 0; i < channels.size() && i < channelCount; ++i) {
        // The shifts are 16, 8 and 0, so one channel 0xFF on 0x112233 gives 0xFF2233. Channels
        // must lie within 0 to 255, as colorChannels delivers them: a larger value would spill
        // into its neighbour.
        const int shift = 16 - 8 * static_cast<int>(i);
        rgb = (rgb & ~(0xFF << shift)) | (channels[i] << shift);
    }
    return rgb;
}

std::string withLineBreaks(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The length test comes first so that a backslash at the very end is copied as it stands.
        // Output is at most as long as the input, which makes the reserve above sufficient.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::optional<std::pair<float, float>> fitBox(const std::string& text, float baseWidth, float baseHeight)
{
    const std::vector<std::string> pieces = splitString(withoutSpaces(text), ",");
    const float dw = pieces.empty() ? 0.0f : parseFloat(pieces[0]);
    const float dh = pieces.size() < 2 ? 0.0f : parseFloat(pieces[1]);
    const auto side = [](float delta, float base) {
        // With a base of 200 by 50, "-0.5,-10" gives 0.5 * 200 = 100 and 50 - 10 = 40. A delta of
        // 1 doubles the side, and -1 makes it 0, which yields no box.
        return delta != 0.0f && delta >= -1.0f && delta <= 1.0f ? (1.0f + delta) * base : base + delta;
    };
    const float boxWidth = side(dw, baseWidth);
    const float boxHeight = side(dh, baseHeight);
    // Written as a negation so that NaN, for which both comparisons are false, also ends in no
    // box.
    if (!(boxWidth > 0.0f && boxHeight > 0.0f))
        return std::nullopt;
    return std::make_pair(boxWidth, boxHeight);
}

std::optional<float> applyIconKeys(Button& button, Data& node, DisplayObject* label)
{
    const std::string* name = node.findChildText("icon_t");
    if (name == nullptr || name->empty())
        return std::nullopt;
    float scale = 1.0f;
    const std::string* scaleText = node.findChildText("icon_sc");
    if (scaleText != nullptr) {
        if (const float value = parseFloat(*scaleText); std::isfinite(value))
            scale = value;
        else
            logMessage("Button::applyData - \"%.40s\" is no icon scale; 1 is used", scaleText->c_str());
    }
    // Absent and non-finite offsets both become 0, here without a log entry.
    const auto offset = [&](const char* key, std::int32_t property) {
        const std::string* found = node.findChildText(key);
        if (found == nullptr)
            return 0.0f;
        const float value = evaluateLayoutValue(property, *found, &button);
        return std::isfinite(value) ? value : 0.0f;
    };
    button.setIconTextureAt(*name, scale, offset("icon_x", UIProperty::x), offset("icon_y", UIProperty::y));
    // The index is asked of the button's own children, so a label that hangs elsewhere leaves the
    // order alone.
    if (DisplayObject* shown = button.getIcon(); shown != nullptr && label != nullptr && label->getParent() == &button)
        button.setChildIndex(shown, button.getChildIndex(label));
    // An "icon_sc" that did not read as a number still counts as given, and 1 is returned for it.
    if (scaleText == nullptr)
        return std::nullopt;
    return scale;
}

void applyHotKeyList(Button& button, const std::string& text)
{
    const std::vector<std::string> pieces = splitString(text, ",");
    const auto letter = [&pieces](std::size_t i) {
        // Setting bit 0x20 lowers an ASCII letter, so "R" and "r" act alike. A missing or empty
        // piece becomes a null character, matches no branch and keeps the present anchor.
        // "R,t,4,-2" sets right, top and the two offsets, and leaves the action alone.
        return i < pieces.size() && !pieces[i].empty() ? static_cast<char>(pieces[i][0] | 0x20) : '\0';
    };
    if (letter(0) == 'l')
        button.keyHintAlignH = AlignCode::left;
    else if (letter(0) == 'c')
        button.keyHintAlignH = AlignCode::centre;
    else if (letter(0) == 'r')
        button.keyHintAlignH = AlignCode::right;
    if (letter(1) == 'b')
        button.keyHintAlignV = hintBottom;
    else if (letter(1) == 'c')
        button.keyHintAlignV = hintCentre;
    else if (letter(1) == 't')
        button.keyHintAlignV = hintTop;
    if (pieces.size() > 2)
        button.keyHintOffsetX = finiteOr(pieces[2], button.keyHintOffsetX);
    if (pieces.size() > 3)
        button.keyHintOffsetY = finiteOr(pieces[3], button.keyHintOffsetY);
    if (pieces.size() > 4)
        button.setActionId(pieces[4]);
}

void applyPlacementKeys(Button& button, Data& node)
{
    button.applyPivotKey(node, "rx", true);
    button.applyPivotKey(node, "ry", false);
    // Starting from 0 makes the outcome independent of an earlier load; an axis whose text is
    // absent or not finite stays at 0.
    button.setPosition(0.0f, 0.0f, 0.0f);
    if (const std::string* text = node.findChildText("x"); text != nullptr)
        if (const float value = parseTweenX(UIProperty::x, *text, &button, &button.x); std::isfinite(value))
            button.setPosition(value, button.y, button.z);
    if (const std::string* text = node.findChildText("y"); text != nullptr)
        if (const float value = parseTweenY(UIProperty::y, *text, &button, &button.y); std::isfinite(value))
            button.setPosition(button.x, value, button.z);
    // Runs last, since it adjusts the position that "x" and "y" have just set.
    button.applyAlignmentKey(node);
}

} // namespace ButtonDataKeys
