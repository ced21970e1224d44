// TextStyle: the process-wide named text styles, the style descriptions of layout documents,
// colour lists and the compact font strings.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class Data;

namespace TextAlign {
inline constexpr std::int32_t top = 0;
inline constexpr std::int32_t bottom = 1;
inline constexpr std::int32_t left = 2;
inline constexpr std::int32_t right = 3;
inline constexpr std::int32_t centre = 6;
inline constexpr std::int32_t leave = -1;
} // namespace TextAlign

struct TextStyle {
    static constexpr float defaultShadowAlpha = 0.6f;

    std::string fontName;
    std::int32_t fontSize = 0;
    float lineSpacing = 0.0f;
    float letterSpacing = 0.0f;
    // 0xRRGGBB, or -1 to leave the field's colour.
    std::int32_t color = -1;
    std::int32_t alignment = TextAlign::leave;
    std::int32_t verticalAlignment = TextAlign::leave;
    bool shadowOn = false;
    std::uint32_t shadowColor = 0;
    float shadowAlpha = defaultShadowAlpha;
    float shadowOffsetX = -1.0f;
    float shadowOffsetY = -1.0f;
    std::int32_t registrationNumber = 0;
    std::int32_t fontSlot = -1;
};

class TextStyleRegistry {
public:
    static TextStyleRegistry& instance();
    static void resetForTests();

    // Creates the style when the name is new (with a new registration number), then sets
    // every given value; the vertical alignment keeps its value.
    TextStyle& registerTextStyle(const std::string& name, const std::string& font, std::int32_t size,
        std::int32_t color, std::int32_t alignment, bool shadowOn, std::uint32_t shadowColor, float lineSpacing,
        float letterSpacing, float shadowAlpha, float shadowOffsetX, float shadowOffsetY);
    // Reads a "textstyle" description and registers it; null without a name.
    TextStyle* registerTextStyleFromData(const Data& node);
    TextStyle* findTextStyle(const std::string& name);
    bool hasTextStyle(const std::string& name) const { return styles_.count(name) != 0; }
    // Every style, by name (ordered, so walks over them are the same on every run).
    std::map<std::string, std::unique_ptr<TextStyle>>& styles() { return styles_; }

private:
    std::map<std::string, std::unique_ptr<TextStyle>> styles_;
    std::int32_t nextNumber_ = 1;
};

// A colour list: one number gives grey, two give red and green = blue, three red, green and
// blue (decimal, spaces ignored); each channel keeps its low 8 bits.
std::uint32_t parseColorList(std::string_view text, std::uint32_t emptyColor);
// "r"/"R" right, "c"/"C" centred, else left.
std::int32_t parseHorizontalAlignment(std::string_view text);
// "t"/"T" top, "c"/"C" centred, "b"/"B" bottom, else leave.
std::int32_t parseVerticalAlignment(std::string_view text);
// A style's "font" value: a slot code, a file name, or "file,slotcode" which also makes the
// file that slot's font in every language.
std::string resolveStyleFont(std::string_view value);

// The pieces of a font string ("font,size,align,lineSpacing,shadow").
struct FontStringPieces {
    enum class Kind { empty, nameOnly, pieces };
    Kind kind = Kind::empty;
    std::string font;
    std::int32_t size = 0;
    std::optional<std::int32_t> alignment;
    std::optional<float> lineSpacing;
    std::optional<float> shadowAlpha;
    bool shadowRight = false;
};
FontStringPieces parseFontSpec(std::string_view spec);
