/*
 * Reads property texts that may carry a transition, in the form target{start or
 * target{duration,easing,delay{start. The per-property functions lead to parseTween, which
 * evaluates the numbers by the layout rules, replaces the component's transition for that property
 * and returns the target. Text without a brace is just evaluated and leaves the transitions alone.
 * Callers have to expect NaN, which marks a rejected transition. The nine-slice insets are parsed
 * separately and never animate.
 */
#include "engine/ui/UITweenParsers.h"

#include "engine/core/Log.h"
#include "engine/display/DisplayObject.h"
#include "engine/ui/UIComponent.h"
#include "engine/ui/UILayoutValue.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

struct EasingName {
    const char* name;
    std::int32_t code;
};

// Quadratic ("r"), quintic ("s"), bounce ("bo") and back ("ba"), each in, out and in-out.
constexpr EasingName easingNames[] = { { "ri", 1 }, { "ro", 2 }, { "rio", 3 }, { "si", 4 }, { "so", 5 }, { "sio", 6 },
    { "boi", 16 }, { "boo", 17 }, { "boio", 18 }, { "bai", 19 }, { "bao", 20 }, { "baio", 21 } };

// A decimal integer from the start of the text (0 without digits), saturating.
std::int64_t readLeadingInteger(const std::string& text)
{
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        i = 1;
    std::int64_t value = 0;
    constexpr std::int64_t cap = std::numeric_limits<std::int32_t>::max();
    // Capping at each digit keeps value * 10 well inside 64 bits however many digits follow.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(cap, value * 10 + (text[i] - '0'));
    return negative ? -value : value;
}

struct Timing {
    float duration = UITween::defaultDuration;
    std::int32_t easing = UITween::defaultEasing;
    float delay = 0.0f;
};

Timing parseTiming(const std::string& text)
{
    Timing timing;
    const std::vector<std::string> terms = splitUiText(text, ',');
    // A term left out keeps its default, but an empty duration reads as 0: ",ro" gives duration 0
    // and easing 2.
    timing.duration = static_cast<float>(readLeadingNumber(terms[0]));
    if (terms.size() > 1)
        timing.easing = parseEasingName(terms[1]);
    if (terms.size() > 2)
        timing.delay = static_cast<float>(readLeadingNumber(terms[2]));
    return timing;
}

float evaluate(std::int32_t propertyIndex, const std::string& text, DisplayObject* component)
{
    // A component that is not a UIComponent goes on as null, so "p" then finds no parent.
    const float value = evaluateLayoutValue(propertyIndex, text, dynamic_cast<const UIComponent*>(component));
    // Object types are whole numbers, cut towards zero: 2.7 gives 2.
    return propertyIndex == UIProperty::objectType ? std::trunc(value) : value;
}

// The shared body of the nine parsers.
float parseTween(std::int32_t propertyIndex, const std::string& text, DisplayObject* component, float* field)
{
    if (component == nullptr || text.find('{') == std::string::npos)
        return evaluate(propertyIndex, text, component);
    const std::vector<std::string> pieces = splitUiText(text, '{');
    Timing timing;
    std::string fromText = pieces[1];
    // For x, "100{0.5,ro,0.2{0" splits in three: duration 0.5, easing 2, delay 0.2, from 0 to 100.
    // Any other number of pieces keeps the default timing and takes the second as the start.
    if (pieces.size() == 3) {
        timing = parseTiming(pieces[1]);
        fromText = pieces[2];
    }
    const float target = evaluate(propertyIndex, pieces[0], component);
    const float from = evaluate(propertyIndex, fromText, component);
    // Checked before the component is touched, so a rejected text leaves its earlier transition in
    // place.
    if (!std::isfinite(target) || !std::isfinite(from) || !std::isfinite(timing.duration)
        || !std::isfinite(timing.delay)) {
        logMessage("UITweenParsers::parseTween - \"%.40s\" has a value that is not finite", text.c_str());
        return std::numeric_limits<float>::quiet_NaN();
    }
    // Two transitions would compete for the same property, so the earlier one is dropped before
    // the new one is added.
    std::erase_if(component->transitions,
        [propertyIndex](const DisplayObject::Transition& t) { return t.property == propertyIndex; });
    DisplayObject::Transition transition;
    transition.property = propertyIndex;
    transition.easing = timing.easing;
    transition.delay = timing.delay;
    transition.duration = timing.duration;
    transition.startValue = from;
    transition.endValue = target;
    transition.difference = target - from;
    // Kept as a raw pointer, so the float has to outlive the transition; nothing is written
    // through it here.
    transition.field = field;
    component->addTransition(transition);
    return target;
}

} // namespace

std::int32_t parseEasingName(const std::string& text)
{
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
        [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    for (const EasingName& entry : easingNames) {
        if (lower == entry.name)
            return entry.code;
    }
    // An unknown name with one of these first letters gives the default; without this test it
    // would be read below as the number 0.
    if (!lower.empty() && (lower[0] == 'r' || lower[0] == 's' || lower[0] == 'b'))
        return UITween::defaultEasing;
    const std::int64_t code = readLeadingInteger(lower);
    // The range test comes before the narrowing cast; "-3" or a number above the highest code
    // gives the default.
    return code < 0 || code > UITween::highestEasing ? UITween::defaultEasing : static_cast<std::int32_t>(code);
}

// propertyIndex, not the function's name, decides which property is evaluated and animated; this
// holds for the sibling parsers below too.
float parseTweenX(std::int32_t propertyIndex, const std::string& text, DisplayObject* component, float* field)
{
    return parseTween(propertyIndex, text, component, field);
}

float parseTweenY(std::int32_t propertyIndex, const std::string& text, DisplayObject* component, float* field)
{
    return parseTween(propertyIndex, text, component, field);
}

float parseTweenAlpha(std::int32_t propertyIndex, const std::string& text, DisplayObject* component, float* field)
{
    return parseTween(propertyIndex, text, component, field);
}

float parseTweenRotation(std::int32_t propertyIndex, const std::string& text, DisplayObject* component, float* field)
{
    return parseTween(propertyIndex, text, component, field);
}

float parseTweenScaleX(std::int32_t propertyIndex, const std::string& text, DisplayObject* component, float* field)
{
    return parseTween(propertyIndex, text, component, field);
}

float parseTweenScaleY(std::int32_t propertyIndex, const std::string& text, DisplayObject* component, float* field)
{
    return parseTween(propertyIndex, text, component, field);
}

float parseTweenWidth(std::int32_t propertyIndex, const std::string& text, DisplayObject* component, float* field)
{
    return parseTween(propertyIndex, text, component, field);
}

float parseTweenHeight(std::int32_t propertyIndex, const std::string& text, DisplayObject* component, float* field)
{
    return parseTween(propertyIndex, text, component, field);
}

// The cut to a whole number happens in evaluate, and only when propertyIndex is objectType.
float parseTweenInt(std::int32_t propertyIndex, const std::string& text, DisplayObject* component, float* field)
{
    return parseTween(propertyIndex, text, component, field);
}

std::array<float, 4> parseNineSliceInsets(
    const std::string& horizontal, const std::string& vertical, const UIComponent* component)
{
    const auto sides = [](std::string text, float length) {
        std::erase(text, ' ');
        std::array<float, 2> values { 0.0f, 0.0f };
        if (text.empty())
            return values;
        const std::vector<std::string> pieces = splitUiText(text, ',');
        values[0] = static_cast<float>(readLeadingNumber(pieces[0]));
        values[1] = pieces.size() > 1 ? static_cast<float>(readLeadingNumber(pieces[1])) : values[0];
        for (float& value : values) {
            // Only values strictly between 0 and 1 are fractions, so 1 is one point here, unlike a
            // size in evaluateLayoutValue. On a width of 200, "0.25, 12" gives 50 and 12, and "8"
            // gives 8 and 8.
            if (value > 0.0f && value < 1.0f)
                value *= length;
        }
        return values;
    };
    // Without a component the lengths are 0, so fractions become 0 while point values stay.
    const float w = component != nullptr ? component->width : 0.0f;
    const float h = component != nullptr ? component->height : 0.0f;
    const std::array<float, 2> across = sides(horizontal, w);
    const std::array<float, 2> up = sides(vertical, h);
    return { across[0], across[1], up[0], up[1] };
}
