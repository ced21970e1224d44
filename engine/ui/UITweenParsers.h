// The transition parsers of the UI definitions ("rest{timing{from"), the easing names of
// their timing piece, and the nine-slice inset reader.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class DisplayObject;
class UIComponent;

namespace UITween {
inline constexpr float defaultDuration = 0.25f;
inline constexpr std::int32_t defaultEasing = 2;
inline constexpr std::int32_t highestEasing = 22;
} // namespace UITween

// The easing code of a timing piece's easing text.
std::int32_t parseEasingName(const std::string& text);

// Each returns the value to store at once; with a component and a brace in the text it also
// records the component's transition for the property (replacing an earlier one).
float parseTweenX(std::int32_t propertyIndex, const std::string& text, DisplayObject* component, float* field);
float parseTweenY(std::int32_t propertyIndex, const std::string& text, DisplayObject* component, float* field);
float parseTweenAlpha(std::int32_t propertyIndex, const std::string& text, DisplayObject* component, float* field);
float parseTweenRotation(std::int32_t propertyIndex, const std::string& text, DisplayObject* component, float* field);
float parseTweenScaleX(std::int32_t propertyIndex, const std::string& text, DisplayObject* component, float* field);
float parseTweenScaleY(std::int32_t propertyIndex, const std::string& text, DisplayObject* component, float* field);
float parseTweenWidth(std::int32_t propertyIndex, const std::string& text, DisplayObject* component, float* field);
float parseTweenHeight(std::int32_t propertyIndex, const std::string& text, DisplayObject* component, float* field);
float parseTweenInt(std::int32_t propertyIndex, const std::string& text, DisplayObject* component, float* field);

// Left, right, bottom, top from "9h" and "9v" texts; values strictly between 0 and 1 are
// fractions of the component's width (horizontal) or height (vertical).
std::array<float, 4> parseNineSliceInsets(
    const std::string& horizontal, const std::string& vertical, const UIComponent* component);
