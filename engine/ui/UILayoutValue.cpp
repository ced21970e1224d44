/*
 * Turns the text of a definition property into a number. Global variables are put in first; a
 * property other than a position or size then yields its leading number. For positions and sizes,
 * the layout letters choose a base length and an edge offset, comma terms adjust either of the
 * two, and the first number is read as points or as a fraction of the base. The scene document's
 * version decides which comma term goes where.
 */
#include "engine/ui/UILayoutValue.h"

#include "engine/display/UIBounds.h"
#include "engine/ui/UIComponent.h"
#include "engine/ui/UIDefinition.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace {

bool containsAny(const std::string& text, const char* letters)
{
    return text.find_first_of(letters) != std::string::npos;
}

void removeAll(std::string& text, const char* letters)
{
    std::erase_if(text, [letters](char c) { return std::string_view(letters).find(c) != std::string_view::npos; });
}

// The lengths the letters of an expression refer to, in points.
struct Lengths {
    float base = 0.0f;
    float offset = 0.0f;
};

// Steps 3 and 4: the base length (usable area, screen with g, parent with p) and the edge
// offset (b, t, l, r; o negates), taking the letters out of the text.
Lengths readLetters(std::string& text, bool vertical, bool isPosition, const UIComponent* component)
{
    const corvane::UIBounds& bounds = corvane::uiBounds();
    Lengths lengths;
    lengths.base = vertical ? bounds.getHeightInPoints() : bounds.getWidthInPoints();
    if (containsAny(text, "gG")) {
        lengths.base = vertical ? bounds.getScreenHeightInPoints() : bounds.getScreenWidthInPoints();
        removeAll(text, "gG");
    }
    const DisplayObject* parent = component != nullptr ? component->getParent() : nullptr;
    // Without a parent the usable area or screen stays the base, and the letter stays in the text.
    if (parent != nullptr && containsAny(text, "pP")) {
        lengths.base = vertical ? parent->height : parent->width;
        removeAll(text, "pP");
    }
    // Margins widen a size but move a position back towards the near screen edge. With 20 points
    // at the top and 34 at the bottom, height "1bt" on a usable height of 700 gives 54 + 1 * 700 =
    // 754, while y "0b" gives -20.
    const float sign = isPosition ? -1.0f : 1.0f;
    const char* nearLetters = vertical ? "bB" : "lL";
    const char* farLetters = vertical ? "tT" : "rR";
    if (containsAny(text, nearLetters)) {
        lengths.offset = sign * (vertical ? bounds.getTopInPoints() : bounds.getLeftInPoints());
        removeAll(text, nearLetters);
    }
    if (containsAny(text, farLetters)) {
        lengths.offset += vertical ? bounds.getBottomMarginInPoints() : bounds.getRightMarginInPoints();
        removeAll(text, farLetters);
    }
    if (lengths.offset != 0.0f && containsAny(text, "oO"))
        lengths.offset = -lengths.offset;
    return lengths;
}

bool isLayoutProperty(std::int32_t propertyIndex)
{
    return propertyIndex == UIProperty::x || propertyIndex == UIProperty::y || propertyIndex == UIProperty::width
        || propertyIndex == UIProperty::height;
}

} // namespace

std::vector<std::string> splitUiText(const std::string& text, char separator)
{
    // Gets at least one piece, even from empty text, so callers read the first without a check.
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        pieces.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return pieces;
        start = end + 1;
    }
}

std::string substituteUiVariables(const std::string& text)
{
    const auto& variables = globalUiVariables();
    if (variables.empty())
        return text;
    if (text.find(',') == std::string::npos) {
        // The replacement is not looked up again, so a variable cannot refer to another.
        const auto found = variables.find(text);
        return found == variables.end() ? text : found->second;
    }
    std::string joined;
    for (const std::string& piece : splitUiText(text, ',')) {
        if (!joined.empty())
            joined += ',';
        const auto found = variables.find(piece);
        joined += found == variables.end() ? piece : found->second;
    }
    return joined;
}

double readLeadingNumber(const std::string& text)
{
    std::size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    std::size_t end = start;
    if (end < text.size() && (text[end] == '-' || text[end] == '+'))
        ++end;
    const std::size_t digitsStart = end;
    bool point = false;
    while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || (text[end] == '.' && !point))) {
        point = point || text[end] == '.';
        ++end;
    }
    // A sign or point without a digit is no number. Otherwise the scan stops at the first
    // character that does not fit: "-.5x" gives -0.5, "1.2.3" gives 1.2 and "1e3" gives 1.
    if (end == digitsStart || (end == digitsStart + 1 && point))
        return 0.0;
    // from_chars takes no '+'.
    const std::size_t from = text[start] == '+' ? start + 1 : start;
    double value = 0.0;
    const auto result = std::from_chars(text.data() + from, text.data() + end, value);
    if (result.ec == std::errc::result_out_of_range)
        return text[start] == '-' ? -HUGE_VAL : HUGE_VAL;
    return result.ec == std::errc() ? value : 0.0;
}

float evaluateLayoutValue(std::int32_t propertyIndex, const std::string& text, const UIComponent* component)
{
    std::string expression = substituteUiVariables(text);
    if (!isLayoutProperty(propertyIndex))
        return static_cast<float>(readLeadingNumber(expression));
    // A w or h swaps the axis before readLetters runs, so the edge letters follow the swapped
    // axis: a height with w answers to l and r.
    bool vertical = propertyIndex == UIProperty::y || propertyIndex == UIProperty::height;
    if (vertical && containsAny(expression, "wW"))
        vertical = false;
    else if (!vertical && containsAny(expression, "hH"))
        vertical = true;
    removeAll(expression, "wWhH");
    const bool isPosition = propertyIndex == UIProperty::x || propertyIndex == UIProperty::y;
    Lengths lengths = readLetters(expression, vertical, isPosition, component);

    std::string valueText = expression;
    if (expression.find(',') != std::string::npos) {
        const std::vector<std::string> pieces = splitUiText(expression, ',');
        valueText = pieces.front();
        const bool firstVersion = documentVersion() == 1;
        for (std::size_t i = 1; i < pieces.size(); ++i) {
            const auto term = static_cast<float>(readLeadingNumber(pieces[i]));
            // For "0.5,-20,8" on a base of 400, version 1 gives 8 + 0.5 * 380 = 198; other
            // versions swap the roles and give -20 + 0.5 * 408 = 184.
            const bool toBase = (i == 1) == firstVersion;
            (toBase ? lengths.base : lengths.offset) += term;
        }
    }
    const auto number = static_cast<float>(readLeadingNumber(valueText));
    bool fraction = valueText.find('.') != std::string::npos;
    // A size from 0 to 1 counts as a fraction even without a point: width "1" is the whole base, x
    // "1" is one point and x "1.0" the whole base.
    if (!isPosition && number >= 0.0f && number <= 1.0f)
        fraction = true;
    return lengths.offset + (fraction ? number * lengths.base : number);
}
