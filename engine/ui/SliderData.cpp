// Slider: the keys a UI definition node gives a slider, in their fixed order.
#include "engine/core/Log.h"
#include "engine/display/HostedWindow.h"
#include "engine/display/Sprite.h"
#include "engine/resources/Data.h"
#include "engine/text/TextField.h"
#include "engine/ui/Button.h"
#include "engine/ui/ButtonDataKeys.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UILayoutValue.h"
#include "engine/ui/UITweenParsers.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Sizes and scales from a document beyond this are refused.
constexpr double largestSize = 16384.0;

const Data* childOf(const Data& node, const std::string& key)
{
    return node.findChild(key);
}

// The key's number; a key that is there but holds no finite number (its whole text read) is
// logged and not used.
bool finiteNumber(const Data& node, const std::string& key, double& out)
{
    const Data* child = childOf(node, key);
    if (child == nullptr)
        return false;
    const std::string& text = child->text;
    double number = std::nan("");
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // from_chars accepts "inf" and "nan", hence the finite check, and stops without an error at
    // the first character it cannot use, hence the end check: "12px" is refused.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(number)) {
        logMessage("Slider::applyData - \"%s\" is not a finite number; kept", key.c_str());
        return false;
    }
    out = number;
    return true;
}

// The comma-separated numbers of a text; a piece that is not a number reads NaN.
std::vector<double> numbersOf(const std::string& value)
{
    std::string compact = value;
    // from_chars does not skip leading spaces, so "10, 20" would lose its second number.
    std::erase(compact, ' ');
    std::vector<double> out;
    for (const std::string& piece : splitUiText(compact, ',')) {
        double number = std::nan("");
        const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), number);
        // Only the start of a piece has to be a number, so "12px" reads 12 here, unlike in
        // finiteNumber. A bad piece keeps its slot, so the numbers after it stay in their places.
        out.push_back(error == std::errc() && end != piece.data() ? number : std::nan(""));
    }
    return out;
}

// Sets the channels a colour text gives (0..255 each); true when all three were given.
bool applyChannels(DisplayObject& target, const std::string& value)
{
    std::vector<double> parts = numbersOf(value);
    // Extra numbers are dropped and absent ones become -1, which channel takes as not given.
    parts.resize(3, -1.0);
    const std::int32_t rgb = target.getColor();
    std::int32_t red = (rgb >> 16) & 0xff;
    std::int32_t green = (rgb >> 8) & 0xff;
    std::int32_t blue = rgb & 0xff;
    // On the colour 0x102030 the text "300,x,16" gives red 255, leaves green at 32 and sets blue
    // to 16.
    const auto channel = [](double given, std::int32_t fallback) {
        // A missing or unreadable channel keeps its value.
        return std::isfinite(given) && given >= 0.0 ? static_cast<std::int32_t>(std::fmin(given, 255.0)) : fallback;
    };
    red = channel(parts[0], red);
    green = channel(parts[1], green);
    blue = channel(parts[2], blue);
    target.setColorComponents(red, green, blue, -1.0f);
    // Asked again with -1 as the fallback, which no given channel can yield. The channels that
    // were given have been set even when the answer is false.
    return channel(parts[0], -1) >= 0 && channel(parts[1], -1) >= 0 && channel(parts[2], -1) >= 0;
}

bool sensibleSize(double value)
{
    return std::isfinite(value) && value >= 0.0 && value <= largestSize;
}

} // namespace

// The base class reads the node into the slider's own size and alpha first; these are then passed
// on to the track, and the slider's own look is cleared. Labels and handle follow, and the layout
// comes last because it places them from the new sizes, offsets and prefixes.
void Slider::applyData(Data* node)
{
    UIComponent::applyData(node);
    if (node == nullptr)
        return;
    Button* bar = track();
    // The picture goes first, since the colour step below asks whether the track's background has
    // a texture.
    if (bar != nullptr)
        applyTrackImage(*bar, *node);
    if (bar != nullptr) {
        // The component read "w", "h" and "wh_balance" as layout values; the track takes them.
        if (childOf(*node, "w") != nullptr && sensibleSize(width))
            bar->setWidth(width);
        if (childOf(*node, "h") != nullptr && sensibleSize(height))
            bar->setHeight(height);
        DisplayObject* look = bar->getChildById(WidgetChild::background);
        // On a picture the colour is only a tint. Without one, a full colour of three channels
        // turns the track into a plain block of its new size, so width and height must be set by
        // now.
        if (const Data* colour = childOf(*node, "color"); colour != nullptr && look != nullptr)
            if (applyChannels(*look, colour->text) && look->texture == nullptr)
                setChildColorAlpha(SliderChild::track, look->getColor(), 1.0f, bar->width, bar->height);
        // Taken over before the slider's own alpha is reset to 1; the handle and the labels do not
        // get it.
        bar->setAlpha(alpha);
    }
    // Only the children are seen: the slider's own look goes.
    setAlpha(1.0f);
    setImage("", 0.0f, 0.0f);
    setSolidColor(false);
    useSingleQuad();
    applyLabelKeys(*node);
    applyHandleKeys(*node);
    updateLayout();
}

void Slider::applyTrackImage(Button& bar, Data& node)
{
    const Data* image = childOf(node, "texture");
    if (image == nullptr || image->text.empty())
        return;
    // The sheet, animation strip and tiling keys as a button's background takes them.
    ButtonDataKeys::applyBackgroundTexture(bar, node);
    if (Sprite* look = bar.getBackground(); look != nullptr) {
        const std::string* h = node.findChildText("9h");
        const std::string* v = node.findChildText("9v");
        if (h != nullptr || v != nullptr) {
            const std::array<float, 4> insets
                = parseNineSliceInsets(h != nullptr ? *h : "", v != nullptr ? *v : "", this);
            // Left, right, bottom, top into the sprite's top, right, bottom, left order.
            look->setNineSliceInsets(insets[3], insets[1], insets[2], insets[0]);
        }
    }
    bar.updateLayout();
}

void Slider::applyLabelKeys(Data& node)
{
    struct LabelKeys {
        const char* prefix;
        std::int32_t id;
        std::string* text;
    };
    // Each row's prefix is joined with the same endings, so "lbl_min_t", "lbl_max_t" and "lbl_t"
    // are the three texts.
    const LabelKeys labels[] = {
        { "lbl_min_", SliderChild::minimumLabel, &minimumLabelPrefix },
        { "lbl_max_", SliderChild::maximumLabel, &maximumLabelPrefix },
        { "lbl_", SliderChild::valueLabel, &valueLabelPrefix },
    };
    for (const LabelKeys& keys : labels) {
        TextField* shown = label(keys.id);
        if (shown == nullptr)
            continue;
        const std::string base = keys.prefix;
        if (const Data* t = childOf(node, base + "t"); t != nullptr && !t->text.empty())
            *keys.text = ButtonDataKeys::withLineBreaks(t->text);
        const Data* spec = childOf(node, base + "st");
        shown->setFontSpec(spec != nullptr ? spec->text : std::string());
        double shift = 0.0;
        // The shift goes into the pivot because the layout overwrites the label's position. It is
        // negated since a pivot counts against the position: 5 becomes -5 and moves the label 5 to
        // the right.
        if (finiteNumber(node, base + "x", shift))
            shown->setPivot(static_cast<float>(-shift), shown->pivot.y, shown->pivot.z);
        if (finiteNumber(node, base + "y", shift))
            shown->setPivot(shown->pivot.x, static_cast<float>(-shift), shown->pivot.z);
        // Hidden through alpha; a value other than 0 leaves the alpha as it is.
        if (const Data* shownFlag = childOf(node, base + "visible"); shownFlag != nullptr && shownFlag->number == 0.0)
            shown->alpha = 0.0f;
        if (const Data* colour = childOf(node, base + "color"); colour != nullptr)
            applyChannels(*shown, colour->text);
    }
    // The range stays the same; the call rewrites the end labels with the prefixes just read. The
    // value label follows in updateLayout.
    setRange(minimum, maximum);
}

void Slider::applyHandleKeys(Data& node)
{
    Button* knob = handle();
    if (knob == nullptr)
        return;
    if (const Data* look = childOf(node, "handle_t"); look != nullptr && !look->text.empty()) {
        // A comma tells sizes from a texture name: "20,40" makes a white block 20 wide and 40
        // high.
        if (look->text.find(',') != std::string::npos) {
            std::vector<double> size = numbersOf(look->text);
            size.resize(2, 0.0);
            if (sensibleSize(size[0]) && sensibleSize(size[1]))
                setChildColorAlpha(
                    SliderChild::handle, 0xffffff, 1.0f, static_cast<float>(size[0]), static_cast<float>(size[1]));
            else
                logMessage("Slider::applyData - \"handle_t\" \"%s\" is not two sizes; kept", look->text.c_str());
        } else {
            setChildTexture(SliderChild::handle, look->text);
        }
    }
    if (const Data* scale = childOf(node, "handle_sc"); scale != nullptr) {
        // When the node's text is empty its number is turned into text, so that both forms take
        // the same path.
        std::vector<double> factors = numbersOf(scale->text.empty() ? std::to_string(scale->number) : scale->text);
        // Two factors leave the depth at 1, while a single one scales all three axes.
        if (factors.size() >= 2 && std::isfinite(factors[0]) && std::isfinite(factors[1]))
            knob->setScale(static_cast<float>(factors[0]), static_cast<float>(factors[1]), 1.0f);
        else if (factors.size() == 1 && std::isfinite(factors[0]))
            knob->setScale(
                static_cast<float>(factors[0]), static_cast<float>(factors[0]), static_cast<float>(factors[0]));
        else
            logMessage("Slider::applyData - \"handle_sc\" \"%s\" is not a number; kept", scale->text.c_str());
    }
    double offset = 0.0;
    // updateLayout uses only the offset across the track: handle_y on a horizontal slider,
    // handle_x otherwise.
    if (finiteNumber(node, "handle_x", offset))
        handleOffset[0] = static_cast<float>(offset);
    if (finiteNumber(node, "handle_y", offset))
        handleOffset[1] = static_cast<float>(offset);
    if (const Data* colour = childOf(node, "handle_color"); colour != nullptr)
        applyChannels(*knob, colour->text);
}
