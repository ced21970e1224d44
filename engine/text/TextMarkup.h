// TextMarkup: the inline markup of rich text - object tags that place images in the text and
// string tags that give runs of characters a named style - read into a display text.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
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
    // The source ranges [begin, end) copied into the display text outside runs, in order.
    std::vector<std::pair<std::size_t, std::size_t>> plainSpans;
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

    // The markup with every occurrence of the substring in its shown text wrapped in a string
    // tag of the style (written with the context's string-tag markers). An occurrence in plain
    // text gets a tag of its own; one inside a run splits the run, so that it takes the new
    // style and the rest of the run keeps its own. Markers, style names and object tags are
    // never touched, and an occurrence that crosses a tag is left as it is. None when nothing
    // is wrapped, when the markup is malformed, or when the wrapped markup would read as a
    // different text (a marker character beside an occurrence joining a new marker).
    static std::optional<std::string> wrapOccurrences(
        std::string_view markup, const MarkupContext& context, std::string_view substring, std::string_view style);
};
