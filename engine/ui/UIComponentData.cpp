// UIComponent: the applier of the UI definition keys, nine-slice insets and aspect fitting.
#include "engine/core/Log.h"
#include "engine/core/StringUtils.h"
#include "engine/display/UIBounds.h"
#include "engine/resources/Data.h"
#include "engine/ui/UIComponent.h"
#include "engine/ui/UILayoutValue.h"
#include "engine/ui/UITweenParsers.h"

#include <algorithm>
#include <cmath>

namespace {

using TweenParser = float (*)(std::int32_t, const std::string&, DisplayObject*, float*);

// Counts, rows and channel numbers beyond this do not fit the int they are stored in.
constexpr double largestWholeNumber = 2.0e9;
constexpr std::int32_t channelMask = 0xFF;

bool fitsWholeNumber(double value)
{
    return std::isfinite(value) && std::fabs(value) < largestWholeNumber;
}

// The value of a key through its parser; false (logged) when it is not finite, so that the
// property keeps its value.
bool parsedValue(UIComponent& component, const std::string& text, std::int32_t propertyIndex, TweenParser parser,
    float* field, float& value)
{
    // The value is written even when the check below fails, so a caller may use it only after a
    // true result.
    value = parser(propertyIndex, text, &component, field);
    if (std::isfinite(value))
        return true;
    logMessage("UIComponent::applyData - \"%.40s\" is not a finite number; the property is kept", text.c_str());
    return false;
}

const std::string* keyText(const Data& node, const char* key)
{
    return node.findChildText(key);
}

// A frame grid of outside data is bounded to what a sheet can hold.
constexpr float largestSheetGrid = 256.0f;

// A sheet key's number ("true" counts as 1), or the fallback when absent or not finite (logged).
float sheetKey(const Data& node, const char* key, float fallback)
{
    const std::string* text = node.findChildText(key);
    if (text == nullptr)
        return fallback;
    if (*text == "true")
        return 1.0f;
    const float value = parseFloat(*text);
    if (std::isfinite(value))
        return value;
    logMessage("UIComponent::applyTextureKeys - \"%s\" is not a finite number; %g is used", key,
        static_cast<double>(fallback));
    return fallback;
}

} // namespace

// Each key's result is stored before the next key is parsed, so later keys see the component as
// earlier ones left it. The order matters: the texture comes before the sizes, the sizes before
// the pivots that take fractions of them, and the position before the alignment that receives x
// and y. A null node changes nothing.
void UIComponent::applyData(Data* node)
{
    if (node == nullptr)
        return;
    float value = 0.0f;
    if (const std::string* text = keyText(*node, "otype");
        text != nullptr && parsedValue(*this, *text, UIProperty::objectType, parseTweenInt, &objectType, value))
        objectType = std::trunc(value);
    if (const std::string* text = keyText(*node, "texture"); text != nullptr)
        applyTextureKeys(*node, *text);
    if (const std::string* text = keyText(*node, "a");
        text != nullptr && parsedValue(*this, *text, UIProperty::alpha, parseTweenAlpha, &alpha, value))
        setAlpha(value);
    if (const std::string* text = keyText(*node, "x");
        text != nullptr && parsedValue(*this, *text, UIProperty::x, parseTweenX, &x, value))
        setPosition(value, y, z);
    if (const std::string* text = keyText(*node, "y");
        text != nullptr && parsedValue(*this, *text, UIProperty::y, parseTweenY, &y, value))
        setPosition(x, value, z);
    // Taken after the texture keys and before "w" and "h", so the aspect to keep is that of the
    // size the component had up to here.
    const float previousWidth = width;
    const float previousHeight = height;
    if (const std::string* text = keyText(*node, "w");
        text != nullptr && parsedValue(*this, *text, UIProperty::width, parseTweenWidth, &width, value))
        setWidth(value);
    if (const std::string* text = keyText(*node, "h");
        text != nullptr && parsedValue(*this, *text, UIProperty::height, parseTweenHeight, &height, value))
        setHeight(value);
    // An empty text or "0" leaves the size alone; "1" or a text starting with "Max" fills the box,
    // and any other text fits inside it.
    if (const std::string* text = keyText(*node, "wh_balance"); text != nullptr && !text->empty() && *text != "0")
        fitSizeToAspect(*text == "1" || text->starts_with("Max"), previousWidth, previousHeight);
    const std::string* type = keyText(*node, "type");
    // A root whose width and height are both still zero after its own keys takes the size of the
    // UI bounds in points; one non-zero side is enough to prevent it.
    if (type != nullptr && *type == "base" && width == 0.0f && height == 0.0f) {
        setWidth(corvane::uiBounds().getWidthInPoints());
        setHeight(corvane::uiBounds().getHeightInPoints());
    }
    applyScaleKeys(*node);
    applyPivotKey(*node, "rx", true);
    applyPivotKey(*node, "ry", false);
    if (const std::string* text = keyText(*node, "r");
        text != nullptr && parsedValue(*this, *text, UIProperty::rotation, parseTweenRotation, &rotationZ, value))
        setRotation(rotationX, rotationY, value);
    if (const std::string* text = keyText(*node, "color"); text != nullptr)
        applyColorKey(*text);
    applyAlignmentKey(*node);
    if (type != nullptr && *type == "sprite")
        setEnabled(false, 0.0f);
}

void UIComponent::applyTextureKeys(Data& node, const std::string& image)
{
    applyTextureKeysTo(*this, node, image);
}

void UIComponent::applyTextureKeysTo(Sprite& target, const Data& node, const std::string& image, bool readsAnim) const
{
    float frameWidth = sheetKey(node, "texture_frame_width", 0.0f);
    float frameHeight = sheetKey(node, "texture_frame_height", 0.0f);
    // Clamped before the cast, so the conversion stays in range: 0 becomes 1, 2.9 becomes 2 and
    // 1000 becomes 256.
    auto rows = static_cast<std::int32_t>(std::clamp(sheetKey(node, "texture_num_rows", 1.0f), 1.0f, largestSheetGrid));
    auto columns
        = static_cast<std::int32_t>(std::clamp(sheetKey(node, "texture_num_cols", 1.0f), 1.0f, largestSheetGrid));
    // Without the key the whole grid counts: 4 rows of 8 columns give 32 frames. The upper bound
    // is 256 * 256 = 65536.
    auto frames
        = static_cast<std::int32_t>(std::clamp(sheetKey(node, "texture_num_frames", static_cast<float>(rows * columns)),
            1.0f, largestSheetGrid * largestSheetGrid));
    if (readsAnim && sheetKey(node, "anim", 0.0f) != 0.0f) {
        // Set first with zero frame sizes so that the target's width and height can be read for
        // the split. A target of 200 by 80 after this call gets two frames of 100 by 80, and these
        // values replace the ones from the sheet keys.
        target.setImage(image, 0.0f, 0.0f);
        frameWidth = target.width / 2.0f;
        frameHeight = target.height;
        frames = 2;
        rows = 1;
        columns = 2;
    }
    if (sheetKey(node, "texture_tile", 0.0f) != 0.0f)
        target.setTextureTiling(0, 0);
    target.setSolidColor(false);
    target.setImage(image, frameWidth, frameHeight);
    if (frames >= 2)
        target.setFrameGrid(frames, rows, columns);
    target.frameCount = frames;
    target.lastFrameIndex = frames - 1;
    applyNineSliceTo(target, node, "");
}

void UIComponent::applyScaleKeys(Data& node)
{
    const std::string* sx = keyText(node, "sx");
    const std::string* sy = keyText(node, "sy");
    float value = 0.0f;
    float newScaleX = scaleX;
    float newScaleY = scaleY;
    if (sx != nullptr && parsedValue(*this, *sx, UIProperty::scaleX, parseTweenScaleX, &scaleX, value))
        newScaleX = value;
    // A missing "sy" borrows the text of "sx" but is parsed against the vertical scale, so a lone
    // "sx" sets both axes. A value that is not finite leaves its axis at the present scale.
    const std::string* yText = sy != nullptr ? sy : sx;
    if (yText == nullptr)
        newScaleY = newScaleX;
    else if (parsedValue(*this, *yText, UIProperty::scaleY, parseTweenScaleY, &scaleY, value))
        newScaleY = value;
    setScale(newScaleX, newScaleY, scaleZ);
}

void UIComponent::applyPivotKey(Data& node, const char* key, bool horizontal)
{
    const Data* child = node.findChild(key);
    if (child == nullptr)
        return;
    const auto number = static_cast<float>(child->number);
    if (!std::isfinite(number)) {
        logMessage("UIComponent::applyData - \"%s\" is not a finite number; the pivot is kept", key);
        return;
    }
    const float length = horizontal ? width : height;
    // From 0 to 1, both ends included, the number is a fraction: 0.5 of a width of 200 puts the
    // pivot at 100, and 1 puts it at 200. Anything else, such as 2 or -5, is used as a distance.
    const float value = number >= 0.0f && number <= 1.0f ? number * length : number;
    if (horizontal)
        setPivot(value, pivot.y, pivot.z);
    else
        setPivot(pivot.x, value, pivot.z);
}

void UIComponent::applyColorKey(const std::string& text)
{
    std::string compact = text;
    std::erase(compact, ' ');
    const std::vector<std::string> pieces = splitUiText(compact, ',');
    // Starts from the present colour, so a short text such as "10,20" changes the first two
    // channels and keeps the third.
    std::array<std::int32_t, 3> channels { color[0], color[1], color[2] };
    const std::size_t given = std::min<std::size_t>(pieces.size(), channels.size());
    for (std::size_t i = 0; i < given; ++i) {
        const double number = readLeadingNumber(pieces[i]);
        // The low 8 bits of the whole number; a value out of any integer's range reads 0.
        const auto whole = fitsWholeNumber(number) ? static_cast<std::int64_t>(number) : 0;
        // Wraps instead of clamping: 256 gives 0, 300 gives 44 and -1 gives 255.
        channels[i] = static_cast<std::int32_t>(whole & channelMask);
    }
    setColorComponents(channels[0], channels[1], channels[2], -1.0f);
    // With fewer than three pieces, or with an image set, the solid-colour mode stays as it was.
    // The image must therefore be in place before the colour is applied.
    if (pieces.size() >= channels.size() && getImageName().empty())
        setSolidColor(true);
}

// Does nothing without a parent, so the object must be added before its data is applied, as
// buildEntry does. The "ref" sibling must exist by then too; an unknown name, or the component's
// own, falls back to the parent.
void UIComponent::applyAlignmentKey(Data& node)
{
    const Data* ori = node.findChild("ori");
    DisplayObject* container = getParent();
    if (ori == nullptr || container == nullptr)
        return;
    DisplayObject* reference = container;
    if (const std::string* ref = keyText(node, "ref"); ref != nullptr) {
        DisplayObject* sibling = container->getChildByName(*ref);
        if (sibling != nullptr && sibling != this)
            reference = sibling;
    }
    alignTo(reference, ori->intValue, false, x, y);
}

bool UIComponent::applyNineSlice(const Data& node, const std::string& suffix)
{
    return applyNineSliceTo(*this, node, suffix);
}

bool UIComponent::applyNineSliceTo(Sprite& target, const Data& node, const std::string& suffix) const
{
    const std::string* horizontal = node.findChildText("9h" + suffix);
    const std::string* vertical = node.findChildText("9v" + suffix);
    // A missing key is passed as an empty text. The result comes back as left, right, bottom, top,
    // which is not the order the sprite takes.
    const std::array<float, 4> insets = parseNineSliceInsets(
        horizontal != nullptr ? *horizontal : std::string(), vertical != nullptr ? *vertical : std::string(), this);
    const auto [left, right, bottom, top] = insets;
    if (left == 0.0f && right == 0.0f && bottom == 0.0f && top == 0.0f)
        return false;
    // The four insets are checked before the target is touched, so a bad one never leaves it half
    // changed.
    for (float inset : insets) {
        if (!std::isfinite(inset)) {
            logMessage("UIComponent::applyNineSlice - an inset is not a finite number; none applied");
            return false;
        }
    }
    // The sprite takes the insets from the top, right, bottom and left edges.
    target.setNineSliceInsets(top, right, bottom, left);
    return true;
}

bool UIComponent::fitSizeToAspect(bool cover, float previousWidth, float previousHeight)
{
    return fitSizeToAspect(*this, cover, previousWidth, previousHeight);
}

// Compares the present size with the previous one to decide which side follows the other. From 200
// by 100 to 300 by 300 the factors are 1.5 and 3: cover keeps the height and gives 600 by 300,
// while fit keeps the width and gives 300 by 150. If just one side changed, the other follows it:
// a new width of 400 gives a height of 200.
bool UIComponent::fitSizeToAspect(DisplayObject& target, bool cover, float previousWidth, float previousHeight)
{
    const float w = target.width;
    const float h = target.height;
    // A previous side of zero or less offers no ratio and cannot be divided by, so the new side is
    // made equal to the other and the result is square.
    const auto heightFromWidth
        = [&] { target.setHeight(previousWidth <= 0.0f ? w : w / previousWidth * previousHeight); };
    const auto widthFromHeight
        = [&] { target.setWidth(previousHeight <= 0.0f ? h : h / previousHeight * previousWidth); };
    if (w > 0.0f && h <= 0.0f) {
        if (w == previousWidth)
            return false;
        heightFromWidth();
    } else if (w > 0.0f) {
        const bool widthChanged = w != previousWidth;
        const bool heightChanged = h != previousHeight;
        if (widthChanged && heightChanged) {
            const float fx = previousWidth <= 0.0f ? w : w / previousWidth;
            const float fy = previousHeight <= 0.0f ? h : h / previousHeight;
            if (cover ? fx > fy : fx < fy)
                heightFromWidth();
            else
                widthFromHeight();
        } else if (widthChanged) {
            heightFromWidth();
        } else if (heightChanged) {
            widthFromHeight();
        } else {
            return false;
        }
    } else {
        if (h <= 0.0f || h == previousHeight)
            return false;
        widthFromHeight();
    }
    return target.width != w || target.height != h;
}
