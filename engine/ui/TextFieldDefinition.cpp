/*
 * Turns the text and number keys of a layout node into calls on a text field. keyValue and
 * plainNumber reject missing and non-finite values, so a bad key is skipped and the rest still
 * applies. The order matters: the size is read before the pivot, which may be a fraction of it,
 * and the field needs its parent beforehand for the alignment. The size from the keys is
 * remembered and put back after text, scale and alignment, just before the fit box or automatic
 * size is chosen.
 */
#include "engine/ui/TextFieldDefinition.h"

#include "engine/core/Log.h"
#include "engine/resources/Data.h"
#include "engine/text/TextField.h"
#include "engine/text/TextStyle.h"
#include "engine/ui/ButtonDataKeys.h"
#include "engine/ui/UILayoutValue.h"
#include "engine/ui/UITweenParsers.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using TweenParser = float (*)(std::int32_t, const std::string&, DisplayObject*, float*);

// The value of a key through its parser; false (logged) when it is missing or not finite,
// so that the property keeps its value.
bool keyValue(TextField& field, const Data& node, const char* key, std::int32_t propertyIndex, TweenParser parser,
    float* target, float& value)
{
    // A missing key is not logged, unlike a value that parses to no finite number. The rejected
    // number is still left in value, so callers read it only after a true result.
    const std::string* text = node.findChildText(key);
    if (text == nullptr)
        return false;
    value = parser(propertyIndex, *text, &field, target);
    if (std::isfinite(value))
        return true;
    logMessage("TextFieldDefinition::applyTextFieldDefinition - \"%s\" of \"%.40s\" is not a finite number; the "
               "property is kept",
        key, text->c_str());
    return false;
}

// A plain number key; false when missing or not finite (logged).
bool plainNumber(const Data& node, const char* key, float& value)
{
    const Data* child = node.findChild(key);
    if (child == nullptr)
        return false;
    value = static_cast<float>(child->number);
    if (std::isfinite(value))
        return true;
    logMessage("TextFieldDefinition::applyTextFieldDefinition - \"%s\" is not a finite number; it is ignored", key);
    return false;
}

// A pivot value: 0 to 1 is a fraction of the length, anything else a length in units.
float pivotOf(float value, float length)
{
    // With length 200, 0.5 gives 100 and 1 gives 200, the far edge and not one unit; 30 stays 30
    // and -4 stays -4.
    return value >= 0.0f && value <= 1.0f ? value * length : value;
}

void applyPivotKeys(TextField& field, const Data& node)
{
    float value = 0.0f;
    if (plainNumber(node, "rx", value))
        field.setPivot(pivotOf(value, field.width), field.pivot.y, field.pivot.z);
    if (plainNumber(node, "ry", value)) {
        using namespace TextFieldKey;
        // The raw value picks the alignment: 0.505 lies within 0.01 of 0.5 and centres the text,
        // while 0.3 matches none and keeps the alignment the field had. The pivot is set either
        // way.
        if (std::fabs(value - bottomValue) <= alignmentSnap)
            field.verticalAlignment = TextAlign::bottom;
        else if (std::fabs(value - centreValue) <= alignmentSnap)
            field.verticalAlignment = TextAlign::centre;
        else if (std::fabs(value - topValue) <= alignmentSnap)
            field.verticalAlignment = TextAlign::top;
        field.setPivot(field.pivot.x, pivotOf(value, field.height), field.pivot.z);
    }
}

// "r,g,b" with spaces removed: each number given sets its channel (its low 8 bits).
void applyColorKey(TextField& field, const std::string& text)
{
    std::string compact = text;
    std::erase(compact, ' ');
    const std::vector<std::string> pieces = splitUiText(compact, ',');
    constexpr std::array<int, 3> shifts { 16, 8, 0 };
    // Starting from the present colour lets a short list keep the rest: "255,128" changes red and
    // green and leaves blue. Pieces after the third are ignored.
    std::uint32_t rgb = field.color;
    for (std::size_t i = 0; i < pieces.size() && i < shifts.size(); ++i) {
        const double number = readLeadingNumber(pieces[i]);
        // The range test comes before the cast, since converting NaN or a huge number to an
        // integer is undefined; such a piece counts as 0. The mask then wraps instead of clamping:
        // 300 becomes 44 and -1 becomes 255.
        const auto whole = std::isfinite(number) && std::fabs(number) < 2.0e9 ? static_cast<std::int64_t>(number) : 0;
        const auto channel = static_cast<std::uint32_t>(whole & 0xFF);
        rgb = (rgb & ~(0xFFu << shifts[i])) | (channel << shifts[i]);
    }
    field.setTextColor(rgb);
}

void applyScaleKeys(TextField& field, const Data& node)
{
    float value = 0.0f;
    const float scaleYBefore = field.scaleY;
    float newScaleX = 1.0f;
    if (keyValue(field, node, "sx", UIProperty::scaleX, parseTweenScaleX, &field.scaleX, value))
        newScaleX = value;
    // Without "sy" the y scale copies x, so an x scale of 2 alone gives 2 by 2. With it, the value
    // multiplies the y scale the field had on entry: 3 on a field at 0.5 gives 1.5.
    float newScaleY = newScaleX;
    if (keyValue(field, node, "sy", UIProperty::scaleY, parseTweenScaleY, &field.scaleY, value))
        newScaleY = value * scaleYBefore;
    field.setScale(newScaleX, newScaleY, field.scaleZ);
}

void applyAlignmentKey(TextField& field, const Data& node)
{
    const Data* ori = node.findChild("ori");
    DisplayObject* container = field.getParent();
    if (ori == nullptr || container == nullptr)
        return;
    // The parent is the reference unless "ref" names another child of it; an unknown name, or one
    // that leads back to this field, falls back to the parent.
    DisplayObject* reference = container;
    if (const std::string* ref = node.findChildText("ref"); ref != nullptr) {
        DisplayObject* sibling = container->getChildByName(*ref);
        if (sibling != nullptr && sibling != &field && sibling->getName() != field.getName())
            reference = sibling;
    }
    field.alignTo(reference, ori->intValue, false, field.x, field.y);
}

} // namespace

void applyTextFieldDefinition(TextField& field, Data& node)
{
    float value = 0.0f;
    if (keyValue(field, node, "otype", UIProperty::objectType, parseTweenInt, &field.objectType, value))
        field.objectType = std::trunc(value);
    if (keyValue(field, node, "a", UIProperty::alpha, parseTweenAlpha, &field.alpha, value))
        field.setAlpha(value);
    if (keyValue(field, node, "x", UIProperty::x, parseTweenX, &field.x, value))
        field.setPosition(value, field.y, field.z);
    if (keyValue(field, node, "y", UIProperty::y, parseTweenY, &field.y, value))
        field.setPosition(field.x, value, field.z);
    if (keyValue(field, node, "w", UIProperty::width, parseTweenWidth, &field.width, value))
        field.setWidth(value);
    if (keyValue(field, node, "h", UIProperty::height, parseTweenHeight, &field.height, value))
        field.setHeight(value);
    const bool sizeGiven = node.findChild("w") != nullptr || node.findChild("h") != nullptr;
    const float boxWidth = field.width;
    const float boxHeight = field.height;
    applyPivotKeys(field, node);
    if (keyValue(field, node, "r", UIProperty::rotation, parseTweenRotation, &field.rotationZ, value))
        field.setRotation(field.rotationX, field.rotationY, value);
    if (const Data* wrap = node.findChild("lbl_ww"); wrap != nullptr)
        field.setWordWrap(wrap->intValue != 0);
    const std::string* label = node.findChildText("lbl_t");
    const std::string text = label != nullptr ? ButtonDataKeys::withLineBreaks(*label) : std::string();
    const std::string* spec = node.findChildText("lbl_st");
    field.setFontSpec(spec != nullptr ? *spec : std::string());
    // Layout texts are shown as written, never looked up as string keys.
    field.assignText(text);
    field.addStringProperty("sdkText", field.getMarkupText());
    if (const std::string* color = node.findChildText("color"); color != nullptr)
        applyColorKey(field, *color);
    applyScaleKeys(field, node);
    applyAlignmentKey(field, node);
    field.setWidth(boxWidth);
    field.setHeight(boxHeight);
    // With just "w" given, the box uses the height the field already had. Two zero lengths
    // describe no box, so the field sizes itself. scaleX is read after applyScaleKeys and is
    // therefore the new scale.
    if (!sizeGiven || (boxWidth == 0.0f && boxHeight == 0.0f))
        field.autoSize();
    else
        field.setFitBox(boxWidth, boxHeight, field.scaleX);
}

void installTextFieldDefinitionHook()
{
    textFieldHooks().applyDefinition = [](TextField& field, Data& node) { applyTextFieldDefinition(field, node); };
}
