// ProgressBar: the keys a UI definition node gives a bar, in their fixed order.
#include "engine/core/FastMath.h"
#include "engine/core/Log.h"
#include "engine/resources/Data.h"
#include "engine/text/TextField.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/UILayoutValue.h"
#include "engine/ui/UITweenParsers.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Null for a missing key, which callers tell apart from a key given with empty text.
const std::string* text(const Data& node, const char* key)
{
    return node.findChild(key) != nullptr ? node.findChildText(key) : nullptr;
}

// A missing key and a number that is infinite or not a number both give the fallback.
double number(const Data& node, const char* key, double fallback)
{
    const Data* child = node.findChild(key);
    if (child == nullptr)
        return fallback;
    return std::isfinite(child->number) ? child->number : fallback;
}

// Present with a non-zero number; the text "true" counts as 1.
bool flag(const Data& node, const char* key)
{
    const Data* child = node.findChild(key);
    if (child == nullptr)
        return false;
    return child->text == "true" || (std::isfinite(child->number) && child->number != 0.0);
}

// The three channels of a colour text (spaces removed, split at commas); -1 where missing.
std::vector<double> channels(const std::string& value)
{
    std::string compact = value;
    std::erase(compact, ' ');
    std::vector<double> out;
    for (const std::string& piece : splitUiText(compact, ','))
        out.push_back(readLeadingNumber(piece));
    // Pads short lists and cuts long ones, so callers can index 0 to 2 freely: "255,128" becomes
    // 255, 128, -1.
    out.resize(3, -1.0);
    return out;
}

float safeFloat(double value)
{
    return std::isfinite(value) ? static_cast<float>(value) : 0.0f;
}

// The sprite's size fitted to the aspect of its size before (the component's aspect fit, run
// on a stand-in of the sprite's size); whether a fit was made.
bool fitToAspect(Sprite& sprite, bool cover, float previousWidth, float previousHeight)
{
    UIComponent standIn;
    standIn.setWidth(sprite.width);
    standIn.setHeight(sprite.height);
    if (!standIn.fitSizeToAspect(cover, previousWidth, previousHeight))
        return false;
    sprite.setWidth(standIn.width);
    sprite.setHeight(standIn.height);
    return true;
}

// The "9h_bar" and "9v_bar" insets measured against the fill image's own size.
std::array<float, 4> fillImageInsets(const std::string& image, const std::string& h, const std::string& v)
{
    UIComponent probe;
    probe.setImage(image, 0.0f, 0.0f);
    return parseNineSliceInsets(h, v, &probe);
}

} // namespace

void ProgressBar::setBarTexture(
    const std::string& image, std::int32_t frames, bool autoSize, float barWidth, float barHeight)
{
    singleTexturedFill = !image.empty();
    if (!image.empty() && (barWidth <= 0.0f || barHeight <= 0.0f)) {
        Sprite probe;
        probe.setImage(image, 0.0f, 0.0f);
        if (barWidth <= 0.0f)
            barWidth = probe.width;
        if (barHeight <= 0.0f)
            barHeight = probe.height;
    }
    // The bar takes the scaled size while setSegments gets the unscaled one: an image 200 wide at
    // a scale of 0.5 makes a bar of 100 with a fill size of 200.
    setWidth(barWidth * textureScale[0]);
    setHeight(barHeight * textureScale[1]);
    setSegments(image, frames, autoSize, 0.0, 0.0f, barWidth, barHeight);
}

void ProgressBar::applyBackgroundKeys(Data& node)
{
    Sprite* back = childSprite(ProgressBarChild::background);
    if (back == nullptr)
        return;
    if (const std::string* image = text(node, "texture"); image != nullptr)
        applyTextureKeysTo(*back, node, *image, true);
    // Measured after the texture keys and before "w" and "h", so that the aspect fit below works
    // from the proportions the sprite had before those keys changed it.
    const float naturalWidth = back->width;
    const float naturalHeight = back->height;
    if (const std::string* w = text(node, "w"); w != nullptr)
        back->setWidth(evaluateLayoutValue(UIProperty::width, *w, this));
    if (const std::string* h = text(node, "h"); h != nullptr)
        back->setHeight(evaluateLayoutValue(UIProperty::height, *h, this));
    backgroundAspectFitted = false;
    // Empty text and "0" mean no fit; "1" or a text beginning with "Max" asks for the covering
    // fit, and anything else for the other one.
    if (const std::string* balance = text(node, "wh_balance");
        balance != nullptr && !balance->empty() && *balance != "0")
        backgroundAspectFitted
            = fitToAspect(*back, *balance == "1" || balance->starts_with("Max"), naturalWidth, naturalHeight);
    const bool untextured = back->texture == nullptr;
    std::vector<double> base;
    if (const std::string* value = text(node, "color"); value != nullptr) {
        base = channels(*value);
        if (base[0] >= 0.0) {
            back->setColor(static_cast<std::int32_t>(
                               makeColorFromFloats(safeFloat(base[0]), safeFloat(base[1]), safeFloat(base[2]))),
                -1.0f);
            if (base[2] >= 0.0 && untextured)
                back->setSolidColor(true);
        }
    }
    // The fill takes the background's colour unless "color_bar" is given, which replaces all three
    // channels together. The list stays empty when neither key is there, hence the test before its
    // first element is read.
    std::vector<double> bar = base;
    if (const std::string* value = text(node, "color_bar"); value != nullptr)
        bar = channels(*value);
    if (!bar.empty() && bar[0] >= 0.0) {
        setBarColor(
            static_cast<std::int32_t>(makeColorFromFloats(safeFloat(bar[0]), safeFloat(bar[1]), safeFloat(bar[2]))));
        if (bar[2] >= 0.0 && untextured)
            back->setSolidColor(true);
    }
    if (node.findChild("bar_a") != nullptr) {
        // The order matters: the component's alpha is handed to the background before it is reset
        // to 1. From then on the background and the fill have separate alphas.
        back->setAlpha(alpha);
        setAlpha(1.0f);
        setBarAlpha(safeFloat(number(node, "bar_a", 1.0)));
    }
}

void ProgressBar::applyLabelKeys(Data& node)
{
    TextField* field = label();
    if (field == nullptr)
        return;
    if (const std::string* suffix = text(node, "lbl_t"); suffix != nullptr) {
        std::string lines;
        // Turns a backslash followed by n into a line break and skips both characters; any other
        // backslash, one at the very end included, is copied as it is.
        for (std::size_t i = 0; i < suffix->size(); ++i) {
            if ((*suffix)[i] == '\\' && i + 1 < suffix->size() && (*suffix)[i + 1] == 'n') {
                lines += '\n';
                ++i;
            } else {
                lines += (*suffix)[i];
            }
        }
        labelSuffix = lines;
        labelShown = labelShown || !lines.empty();
    }
    if (const std::string* spec = text(node, "lbl_st"); spec != nullptr && !spec->empty()) {
        field->setFontSpec(*spec);
        labelShown = true;
    }
    labelCentred = flag(node, "lbl_c");
    field->setWordWrap(flag(node, "lbl_ww"));
    if (const std::string* x = text(node, "lbl_x"); x != nullptr)
        labelOffset[0] = evaluateLayoutValue(UIProperty::x, *x, this);
    if (const std::string* y = text(node, "lbl_y"); y != nullptr)
        labelOffset[1] = evaluateLayoutValue(UIProperty::y, *y, this);
    if (const std::string* value = text(node, "lbl_color"); value != nullptr) {
        const std::vector<double> rgb = channels(*value);
        std::uint32_t packed = field->color;
        // Each given channel replaces its own byte at shift 16, 8 or 0, and missing ones keep the
        // field's present colour: "16" alone turns 0xFFFFFF into 0x10FFFF. The limit of 255 stops
        // a channel from spilling into its neighbour.
        for (int i = 0; i < 3; ++i) {
            if (rgb[static_cast<std::size_t>(i)] < 0.0)
                continue;
            const auto channel = static_cast<std::uint32_t>(std::min(rgb[static_cast<std::size_t>(i)], 255.0));
            const int shift = 16 - 8 * i;
            packed = (packed & ~(0xFFU << shift)) | (channel << shift);
        }
        field->setTextColor(packed);
    }
}

void ProgressBar::applyFillKeys(Data& node)
{
    const double length = std::max(0.0, number(node, "bar_sz", 0.0));
    const double gap = number(node, "bar_sp", 0.0);
    const std::string* barImage = text(node, "bar_t");
    const std::string image = barImage != nullptr ? *barImage : std::string();
    segmentTiling = flag(node, "texture_bar_tile");
    const std::string* h = text(node, "9h_bar");
    const std::string* v = text(node, "9v_bar");
    if ((h != nullptr && !h->empty()) || (v != nullptr && !v->empty())) {
        const std::array<float, 4> insets = fillImageInsets(image, h ? *h : "", v ? *v : "");
        // The parser gives left, right, bottom and top, while the member is kept as left, top,
        // right, bottom.
        segmentInsets = { insets[0], insets[3], insets[1], insets[2] };
    }
    // Set directly, since setOrientation would rebuild pieces that are made again below. It must
    // come before that, as setSegments lays them out by it.
    orientation = flag(node, "bar_dirV") ? vertical : horizontal;
    fillWidth = width;
    fillHeight = height;
    if (Sprite* back = childSprite(ProgressBarChild::background); back != nullptr) {
        // The fill is measured against the background, so the bar takes its size before the pieces
        // are made.
        setWidth(back->width);
        setHeight(back->height);
    }
    const bool autoSize = flag(node, "bar_autoSz");
    // An image with neither length nor gap is one fill for the whole bar; a length or a gap makes
    // a row of pieces instead.
    if (!image.empty() && length == 0.0 && gap == 0.0) {
        if (autoSize) {
            autoSizeSingleFill(node, image);
        } else {
            setBarTexture(image, 1, false, width, height);
        }
        return;
    }
    double segment = length;
    // Given a gap but no length, the image's own width becomes the piece length: 12 wide with gap
    // 3 on a horizontal bar of 100 gives trunc(103 / 15) = 6 pieces. Without an image the length
    // stays 0 and one plain piece is made.
    if (!image.empty() && length == 0.0) {
        Sprite probe;
        probe.setImage(image, 0.0f, 0.0f);
        segment = probe.width;
    }
    setSegmentLength(image, 1, autoSize, segment, safeFloat(gap), width, height);
}

// One textured fill sized by its image; a given "w" or "h" scales the texture to it.
void ProgressBar::autoSizeSingleFill(Data& node, const std::string& image)
{
    Sprite* back = childSprite(ProgressBarChild::background);
    const float w = back != nullptr ? back->width : 0.0f;
    const float h = back != nullptr ? back->height : 0.0f;
    // A first pass at the image's own size gives the bar a width and height for the ratios below
    // to divide by.
    setBarTexture(image, 1, false, 0.0f, 0.0f);
    if (node.findChild("w") != nullptr || node.findChild("h") != nullptr) {
        const auto ratio = [](float wanted, float have) { return have > 0.0f ? wanted / have : 1.0f; };
        if (backgroundAspectFitted && (w > 0.0f || h > 0.0f)) {
            // After an aspect fit one ratio serves both axes, so the image is not distorted: a
            // background 100 wide and an image of 200 x 20 give 0.5 and a bar of 100 x 10.
            const float both = w > 0.0f ? ratio(w, width) : ratio(h, height);
            textureScale = { both, both };
        } else {
            if (w > 0.0f)
                textureScale[0] = ratio(w, width);
            if (h > 0.0f)
                textureScale[1] = ratio(h, height);
        }
        if (textureScale[0] != 1.0f || textureScale[1] != 1.0f)
            setBarTexture(image, 1, false, 0.0f, 0.0f);
    }
    if (back != nullptr) {
        // The background ends at the size of the fill, whatever was asked of it.
        back->setWidth(width);
        back->setHeight(height);
    }
}

// The pivot, the position and the alignment once more, now that the size is final.
void ProgressBar::applyPlacementKeys(Data& node)
{
    for (const auto& [key, horizontal] : { std::pair { "rx", true }, std::pair { "ry", false } }) {
        const Data* child = node.findChild(key);
        if (child == nullptr)
            continue;
        if (!std::isfinite(child->number)) {
            logMessage("ProgressBar::applyData - \"%s\" is not a finite number; the pivot is kept", key);
            continue;
        }
        const auto number = static_cast<float>(child->number);
        const float length = horizontal ? width : height;
        // From 0 to 1 the number is a share of the length, otherwise a distance: on a width of
        // 200, 0.5 gives 100 and 12 gives 12, while 1 means the whole width and not one unit.
        const float at = number >= 0.0f && number <= 1.0f ? number * length : number;
        setPivot(horizontal ? at : pivot.x, horizontal ? pivot.y : at, pivot.z);
    }
    setPosition(0.0f, 0.0f, 0.0f);
    if (const std::string* value = text(node, "x"); value != nullptr) {
        const float at = parseTweenX(UIProperty::x, *value, this, &x);
        if (std::isfinite(at))
            setPosition(at, y, z);
    }
    if (const std::string* value = text(node, "y"); value != nullptr) {
        const float at = parseTweenY(UIProperty::y, *value, this, &y);
        if (std::isfinite(at))
            setPosition(x, at, z);
    }
    const Data* ori = node.findChild("ori");
    DisplayObject* container = getParent();
    if (ori == nullptr || container == nullptr)
        return;
    DisplayObject* reference = container;
    if (const std::string* ref = text(node, "ref"); ref != nullptr) {
        DisplayObject* named = container->getChildByName(*ref);
        // A reference that names no child leaves the bar where it is.
        if (named == nullptr)
            return;
        // A bar that names itself is aligned to its container instead.
        if (named != this)
            reference = named;
    }
    alignTo(reference, ori->intValue, false, x, y);
}

void ProgressBar::applyCapKeys(Data& node)
{
    const struct {
        const char* prefix;
        std::int32_t id;
        std::array<float, 2>* offset;
    } caps[] = { { "cap1", ProgressBarChild::firstCap, &firstCapOffset },
        { "cap2", ProgressBarChild::secondCap, &secondCapOffset } };
    for (const auto& cap : caps) {
        const std::string prefix = cap.prefix;
        const std::string* image = text(node, (prefix + "_t").c_str());
        // Without an image the cap's offsets and scale are not read either.
        if (image == nullptr || image->empty())
            continue;
        setChildTexture(cap.id, *image);
        (*cap.offset)[0] = safeFloat(number(node, (prefix + "_x").c_str(), 0.0));
        (*cap.offset)[1] = safeFloat(number(node, (prefix + "_y").c_str(), 0.0));
        float sx = 1.0f;
        float sy = 1.0f;
        if (const std::string* scale = text(node, (prefix + "_sc").c_str()); scale != nullptr) {
            const std::vector<std::string> pieces = splitUiText(*scale, ',');
            // One number scales both axes: "0.5" gives 0.5 x 0.5 and "0.5,2" gives 0.5 x 2.
            sx = safeFloat(readLeadingNumber(pieces.front()));
            sy = pieces.size() >= 2 ? safeFloat(readLeadingNumber(pieces[1])) : sx;
        }
        if (DisplayObject* sprite = getChildById(cap.id); sprite != nullptr)
            sprite->setScale(sx, sy, 1.0f);
    }
}

// The order follows from what each step reads. The fill needs the background's size and settles
// the size of the bar; updateLayout then centres the background and overlay on it, and the pivot
// shares and alignment are worked out last from the final width and height. A null node changes
// nothing.
void ProgressBar::applyData(Data* node)
{
    if (node == nullptr)
        return;
    UIComponent::applyData(node);
    applyBackgroundKeys(*node);
    // Only the children are seen.
    setImage("", 0.0f, 0.0f);
    setSolidColor(false);
    useSingleQuad();
    applyLabelKeys(*node);
    applyFillKeys(*node);
    applyCapKeys(*node);
    updateLayout();
    applyPlacementKeys(*node);
    // Turned on last, so that building a new bar draws it at once and later value changes are
    // tweened.
    animateChanges = true;
}
