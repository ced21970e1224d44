/*
 * Keeps named text styles in one process-wide registry and turns short text descriptions into
 * style values. A layout node passes through registerTextStyleFromData, which parses its colours,
 * alignments and numbers, resolves its font and hands the result to registerTextStyle. Parsing is
 * forgiving: unreadable numbers become zero, a fallback or an unset optional instead of an error.
 * Font slots are shared state outside the registry, and reading a style description can reassign
 * one, so fonts must be resolved before slot indices are looked up.
 */
#include "engine/text/TextStyle.h"

#include "engine/core/Log.h"
#include "engine/resources/Data.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/FontSlots.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace {
constexpr std::uint32_t white = 0xFFFFFF;
constexpr std::uint32_t black = 0;
constexpr std::int32_t defaultDescriptionSize = 6;
constexpr float defaultDescriptionShadowAlpha = 1.0f;
constexpr std::size_t maxSpecPieces = 5;
constexpr std::uint32_t channelMask = 0xFF;

// The pointer lives in a function-local static, so it exists from the first call on. Handing it
// out by reference lets instance() fill it and resetForTests() empty it.
std::unique_ptr<TextStyleRegistry>& storage()
{
    static std::unique_ptr<TextStyleRegistry> registry;
    return registry;
}

// A decimal integer at the start of the text (after spaces); 0 when there is none.
std::int64_t leadingInteger(std::string_view text)
{
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    std::int64_t value = 0;
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    // std::from_chars takes neither leading spaces nor a plus sign, hence the skipping above. It
    // stops at the first non-digit, so "12px" gives 12, while a number too big for 64 bits reports
    // an error and gives 0.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() ? value : 0;
}

std::optional<float> finiteFloat(std::string_view text)
{
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    float value = 0.0f;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also accepts "inf" and "nan", so the finite check is needed to keep them out of
    // layout values.
    if (result.ec != std::errc() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    // The loop runs one step past the last character so that the final piece is stored too. Empty
    // pieces are kept: "a,,b" gives three, and empty text gives one empty piece. The pieces are
    // views, so the text must outlive them.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == separator) {
            pieces.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return pieces;
}

// A single character that is a slot code yields the font name the slot holds at this moment; the
// returned copy does not follow later slot changes.
std::string slotOrFile(std::string_view value)
{
    if (value.size() == 1 && fontSlotOfCode(value[0]) >= 0) {
        return FontSlots::instance().getFontSlotName(fontSlotOfCode(value[0]));
    }
    return std::string(value);
}
} // namespace

TextStyleRegistry& TextStyleRegistry::instance()
{
    auto& registry = storage();
    if (!registry) {
        registry = std::make_unique<TextStyleRegistry>();
    }
    return *registry;
}

// Destroys every style, so references and pointers obtained earlier dangle; the next instance()
// call starts a new registry with numbering from 1.
void TextStyleRegistry::resetForTests()
{
    storage().reset();
}

TextStyle& TextStyleRegistry::registerTextStyle(const std::string& name, const std::string& font, std::int32_t size,
    std::int32_t color, std::int32_t alignment, bool shadowOn, std::uint32_t shadowColor, float lineSpacing,
    float letterSpacing, float shadowAlpha, float shadowOffsetX, float shadowOffsetY)
{
    // For a new name operator[] inserts a null pointer, which marks the style as new. An existing
    // style is overwritten in place, so pointers held to it stay valid and its number is kept.
    auto& slot = styles_[name];
    if (!slot) {
        slot = std::make_unique<TextStyle>();
        slot->registrationNumber = nextNumber_++;
    }
    TextStyle& style = *slot;
    style.fontName = font;
    style.fontSize = size;
    style.color = color;
    style.alignment = alignment;
    style.shadowOn = shadowOn;
    style.shadowColor = shadowColor;
    style.lineSpacing = lineSpacing;
    style.letterSpacing = letterSpacing;
    style.shadowAlpha = shadowAlpha;
    style.shadowOffsetX = shadowOffsetX;
    style.shadowOffsetY = shadowOffsetY;
    style.fontSlot = FontSlots::instance().getFontSlotIndex(font);
    return style;
}

TextStyle* TextStyleRegistry::findTextStyle(const std::string& name)
{
    auto it = styles_.find(name);
    return it == styles_.end() ? nullptr : it->second.get();
}

TextStyle* TextStyleRegistry::registerTextStyleFromData(const Data& node)
{
    // Keeps a missing entry (nullopt) apart from an empty one; the view refers to text owned by
    // the node.
    auto text = [&node](const char* key) -> std::optional<std::string_view> {
        const std::string* value = node.findChildText(key);
        return value == nullptr ? std::nullopt : std::optional<std::string_view>(*value);
    };
    const std::string name(text("name").value_or(""));
    // Checked before the font is resolved, so a description without a name cannot change a font
    // slot.
    if (name.empty()) {
        logMessage("TextStyleRegistry::registerTextStyleFromData - a style without a name is ignored");
        return nullptr;
    }
    const std::string font = resolveStyleFont(text("font").value_or(""));
    std::int32_t size = defaultDescriptionSize;
    if (auto value = text("fontSize")) {
        // Clamped before narrowing, so 5000000000 becomes INT32_MAX instead of wrapping. An entry
        // without a readable number passes 0 to clampFontSize; the default size applies only when
        // the entry is missing.
        size = clampFontSize(
            static_cast<std::int32_t>(std::clamp<std::int64_t>(leadingInteger(*value), INT32_MIN, INT32_MAX)),
            "TextStyleRegistry::registerTextStyleFromData");
    }
    auto integerAsFloat = [&text](const char* key) {
        auto value = text(key);
        return value ? static_cast<float>(std::clamp<std::int64_t>(leadingInteger(*value), -1000, 1000)) : 0.0f;
    };
    auto floatOr = [&text](const char* key, float fallback) {
        auto value = text(key);
        return value ? finiteFloat(*value).value_or(fallback) : fallback;
    };
    const std::uint32_t color = text("color") ? parseColorList(*text("color"), white) : white;
    const float shadowAlpha = floatOr("shadowAlpha", defaultDescriptionShadowAlpha);
    const auto shadowColorText = text("shadowColor");
    const std::uint32_t shadowColor = shadowColorText ? parseColorList(*shadowColorText, black) : black;
    // The shadow needs both a shadowColor entry, even an empty one, and an alpha above zero. The
    // colour is at most 0xFFFFFF, so it never becomes the -1 that leaves the field's colour.
    TextStyle& style = registerTextStyle(name, font, size, static_cast<std::int32_t>(color),
        parseHorizontalAlignment(text("align").value_or("")), shadowColorText && shadowAlpha > 0.0f, shadowColor,
        integerAsFloat("lineSpacing"), integerAsFloat("letterSpacing"), shadowAlpha, floatOr("shadowOffsetX", -1.0f),
        floatOr("shadowOffsetY", -1.0f));
    // Set separately because registerTextStyle does not touch it; registering a name again without
    // alignY therefore resets it to leave.
    style.verticalAlignment = parseVerticalAlignment(text("alignY").value_or(""));
    return &style;
}

std::uint32_t parseColorList(std::string_view text, std::uint32_t emptyColor)
{
    std::string compact;
    for (char c : text) {
        if (c != ' ') {
            compact.push_back(c);
        }
    }
    if (compact.empty()) {
        return emptyColor;
    }
    // The pieces point into compact, which must stay alive until the channels are read. "255,128"
    // gives 0xFF8080, and "300" keeps 300 & 0xFF = 44, giving 0x2C2C2C. Pieces after the third are
    // ignored.
    const std::vector<std::string_view> pieces = split(compact, ',');
    auto channel
        = [&pieces](std::size_t i) { return static_cast<std::uint32_t>(leadingInteger(pieces[i])) & channelMask; };
    const std::uint32_t red = channel(0);
    const std::uint32_t green = pieces.size() >= 2 ? channel(1) : red;
    const std::uint32_t blue = pieces.size() >= 3 ? channel(2) : (pieces.size() == 2 ? green : red);
    return (red << 16) | (green << 8) | blue;
}

std::int32_t parseHorizontalAlignment(std::string_view text)
{
    const char first = text.empty() ? '\0' : text.front();
    if (first == 'r' || first == 'R') {
        return TextAlign::right;
    }
    if (first == 'c' || first == 'C') {
        return TextAlign::centre;
    }
    return TextAlign::left;
}

std::int32_t parseVerticalAlignment(std::string_view text)
{
    switch (text.empty() ? '\0' : text.front()) {
    case 't':
    case 'T':
        return TextAlign::top;
    case 'c':
    case 'C':
        return TextAlign::centre;
    case 'b':
    case 'B':
        return TextAlign::bottom;
    default:
        return TextAlign::leave;
    }
}

// The part before the comma is returned even when the code after it names no slot; the slot
// changes only for a known code and a non-empty file.
std::string resolveStyleFont(std::string_view value)
{
    const std::size_t comma = value.find(',');
    if (comma == std::string_view::npos) {
        return slotOrFile(value);
    }
    const std::string file(value.substr(0, comma));
    const std::string_view code = value.substr(comma + 1);
    const int slot = code.empty() ? -1 : fontSlotOfCode(code.front());
    if (slot >= 0 && !file.empty()) {
        FontSlots& slots = FontSlots::instance();
        std::string names[FontSlots::slotCount];
        // setFontSlots replaces all the slots at once, so the other names are read back and passed
        // unchanged.
        for (int i = 0; i < FontSlots::slotCount; ++i) {
            names[i] = i == slot ? file : slots.getFontSlotName(i);
        }
        slots.setFontSlots(names[0], names[1], names[2], names[3]);
    }
    return file;
}

FontStringPieces parseFontSpec(std::string_view spec)
{
    FontStringPieces result;
    if (spec.empty()) {
        return result;
    }
    // A lone name is stored as written, without translating a slot code. Past this point there is
    // a comma, so pieces[0] and pieces[1] exist.
    if (spec.find(',') == std::string_view::npos) {
        result.kind = FontStringPieces::Kind::nameOnly;
        result.font = std::string(spec);
        return result;
    }
    std::vector<std::string_view> pieces = split(spec, ',');
    if (pieces.size() > maxSpecPieces) {
        logMessage("parseFontSpec - pieces after the fifth are ignored");
        pieces.resize(maxSpecPieces);
    }
    result.kind = FontStringPieces::Kind::pieces;
    result.font = slotOrFile(pieces[0]);
    result.size = clampFontSize(
        static_cast<std::int32_t>(std::clamp<std::int64_t>(leadingInteger(pieces[1]), INT32_MIN, INT32_MAX)),
        "parseFontSpec");
    if (pieces.size() > 2 && !pieces[2].empty()) {
        const char first = pieces[2].front();
        // Tested first because parseHorizontalAlignment turns unknown text into left; here such
        // text leaves the alignment unset.
        if (first == 'r' || first == 'R' || first == 'c' || first == 'C' || first == 'l' || first == 'L') {
            result.alignment = parseHorizontalAlignment(pieces[2]);
        }
    }
    if (pieces.size() > 3) {
        result.lineSpacing = finiteFloat(pieces[3]);
    }
    if (pieces.size() > 4) {
        std::string alpha;
        // An r anywhere in the piece sets the flag and is dropped from the number: "0.5r" gives
        // alpha 0.5 with shadowRight, and "r" alone leaves the alpha unset.
        for (char c : pieces[4]) {
            if (c == 'r' || c == 'R') {
                result.shadowRight = true;
            } else {
                alpha.push_back(c);
            }
        }
        result.shadowAlpha = finiteFloat(alpha);
    }
    return result;
}
