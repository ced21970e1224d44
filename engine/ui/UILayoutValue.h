// The value rules of the UI definitions: positions and sizes with layout letters, comma
// terms and fractions of the usable area, and plain numbers for the other properties.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class UIComponent;

// Numbers of the properties the value rules and the transitions address.
namespace UIProperty {
inline constexpr std::int32_t x = 0;
inline constexpr std::int32_t y = 1;
inline constexpr std::int32_t alpha = 2;
inline constexpr std::int32_t rotation = 3;
inline constexpr std::int32_t scaleX = 4;
inline constexpr std::int32_t scaleY = 5;
inline constexpr std::int32_t width = 6;
inline constexpr std::int32_t height = 7;
inline constexpr std::int32_t objectType = 8;
} // namespace UIProperty

// The value of a property's text; the component (may be null) gives the parent for "p".
float evaluateLayoutValue(std::int32_t propertyIndex, const std::string& text, const UIComponent* component);
// The text with the global UI variables put in (whole text, or comma piece by piece).
std::string substituteUiVariables(const std::string& text);
// The longest decimal number at the start of the text; 0 when there is none.
double readLeadingNumber(const std::string& text);
// The text cut at every separator; empty pieces are kept.
std::vector<std::string> splitUiText(const std::string& text, char separator);
