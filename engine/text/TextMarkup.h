// TextMarkup: the inline markup of rich text - object tags that place images in the text and
// string tags that give runs of characters a named style - read into a display text.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class DisplayObject;
struct TextStyle;

// An opening and a closing marker of 1 to 7 bytes.
struct TagDelimiters {
    static constexpr std::size_t maxLength = 7;
    std::string open;
    std::string close;
    std::size_t totalLength() const { return open.size() + close.size(); }
    // Cuts markers to 7 bytes; false (and nothing changed) for an empty one.
    bool set(std::string_view openMarker, std::string_view closeMarker);
};

struct InlineObjectEntry {
    static constexpr std::uint32_t white = 0xFFFFFF;
    std::string imageName;
    DisplayObject* object = nullptr;
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    float mw = 0.0f;
    float mh = 0.0f;
    float marginLeft = 0.0f;
    float marginRight = 0.0f;
    float scale = 1.0f;
    float rotation = 0.0f;
    std::uint32_t color = white;
    std::int32_t characterIndex = 0;
    std::uint8_t verticalAlignment = 6;
    std::uint8_t before = 1;
    std::int32_t lineIndex = 0;
    // Set by the layout: the pen position on its line, and the final place in the field.
    float lineX = 0.0f;
    float placedX = 0.0f;
    float placedY = 0.0f;
};

struct StringRun {
    std::size_t openPosition = 0;
    std::size_t textPosition = 0;
    std::size_t closePosition = 0;
    std::size_t endPosition = 0;
    std::int32_t startCharacter = 0;
    std::int32_t endCharacter = 0;
    std::string styleName;
    TextStyle* style = nullptr;
};

// What the markup reader needs to know of the field.
struct MarkupContext {
    TagDelimiters objectTags { "[{", "}]" };
    TagDelimiters stringTags { "[[", "]]" };
    bool configured = false;
    std::uint32_t fieldColor = InlineObjectEntry::white;
    float lineHeight = 0.0f;
    // The natural size of an image (the sprite made for it); "fill" and unknown images 0 x 0.
    std::function<std::pair<float, float>(const std::string&)> imageSize;
};

struct MarkupResult {
    std::string displayText;
    std::vector<StringRun> runs;
    std::vector<InlineObjectEntry> objects;
    // False when malformed markup left the text unprocessed (markers shown).
    bool processed = true;
};

class TextMarkup {
public:
    // Copies ("num") above this are refused: each copy makes a sprite.
    static constexpr std::int32_t maxCopies = 64;
    static constexpr float maxScale = 100.0f;
    static constexpr float maxExtent = 10000.0f;
    static constexpr float maxRotation = 100000.0f;

    static MarkupResult parse(std::string_view markup, const MarkupContext& context);
};
