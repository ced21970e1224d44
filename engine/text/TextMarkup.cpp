/*
 * Turns markup into display text, inline objects and style runs, and can wrap the occurrences of a
 * substring in a style tag. MarkupWalk goes over the source once from left to right, copying the
 * text before a tag when it reaches that tag; `copied_` marks how far the source is used up. An
 * object tag adds entries but no text, while a string tag adds its inner text and a run. One
 * malformed tag makes the whole markup plain text. wrapOccurrences cuts the source at the
 * positions parse has recorded, then parses its own result to make sure the displayed text is the
 * same.
 */
#include "engine/text/TextMarkup.h"

#include "engine/core/Log.h"
#include "engine/text/TextStyle.h"
#include "engine/text/Utf8Cursor.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace {
// Stored as an entry's vertical alignment, which the layout's finalPlacement compares with the
// TextAlign values, so the numbers have to agree with those.
constexpr std::uint8_t alignTop = 0;
constexpr std::uint8_t alignBottom = 1;
constexpr std::uint8_t alignCentre = 6;
constexpr std::size_t hexPrefixLength = 2;
constexpr std::uint32_t maxColor = 0xFFFFFF;
constexpr std::string_view autoSize = "auto";

// std::from_chars takes no leading '+', so it is removed first. It does accept "inf" and "nan",
// hence the finite test. Characters after the number are ignored: "12px" reads as 12.
std::optional<float> readFloat(std::string_view text)
{
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    float value = 0.0f;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Good for one run(), which moves the result out. The markup and the context are not copied and
// have to outlive the walk.
class MarkupWalk {
public:
    MarkupWalk(std::string_view markup, const MarkupContext& context)
        : markup_(markup)
        , context_(context)
    {
    }

    MarkupResult run();

private:
    // On `advanced` the tag function has moved the position past its tag; on `malformed` it has
    // left it alone.
    enum class Step { advanced, notATag, malformed };
    Step objectTag(std::size_t& position);
    Step stringTag(std::size_t& position);
    void copySourceUpTo(std::size_t position);
    bool applyKey(std::string_view key, std::string_view value, InlineObjectEntry& entry);
    void moveToLineEnd(std::int32_t index);
    bool opensTag(std::size_t from, std::size_t to) const;

    std::string_view markup_;
    const MarkupContext& context_;
    MarkupResult result_;
    std::size_t copied_ = 0;
};

MarkupResult MarkupWalk::run()
{
    const TagDelimiters& objects = context_.objectTags;
    const TagDelimiters& strings = context_.stringTags;
    std::size_t position = 0;
    while (position < markup_.size()) {
        const std::size_t remaining = markup_.size() - position;
        Step step = Step::notATag;
        // Object tags are tried first, so they win where both opening markers match. A rest
        // shorter than totalLength() is not tried as a tag and stays text.
        if (remaining >= objects.totalLength() && markup_.compare(position, objects.open.size(), objects.open) == 0) {
            step = objectTag(position);
        } else if (remaining >= strings.totalLength()
            && markup_.compare(position, strings.open.size(), strings.open) == 0) {
            step = stringTag(position);
        }
        if (step == Step::malformed) {
            // Everything gathered so far is dropped, and the markup is shown as written, tags
            // included.
            MarkupResult plain;
            plain.displayText = std::string(markup_);
            plain.processed = false;
            return plain;
        }
        if (step == Step::notATag) {
            ++position;
        }
    }
    copySourceUpTo(markup_.size());
    const std::int32_t count = countUtf8Characters(result_.displayText);
    moveToLineEnd(count);
    // A member is not moved by a plain return, so without std::move the text and the lists would
    // be copied.
    return std::move(result_);
}

// Also records the source range in bytes, from which wrapOccurrences works. Between two adjacent
// tags there is nothing to copy and no span is added.
void MarkupWalk::copySourceUpTo(std::size_t position)
{
    if (position > copied_) {
        result_.displayText.append(markup_.substr(copied_, position - copied_));
        result_.plainSpans.emplace_back(copied_, position);
    }
    copied_ = position;
}

bool MarkupWalk::opensTag(std::size_t from, std::size_t to) const
{
    const std::string_view inside = markup_.substr(from, to - from);
    return inside.find(context_.objectTags.open) != std::string_view::npos
        || inside.find(context_.stringTags.open) != std::string_view::npos;
}

void MarkupWalk::moveToLineEnd(std::int32_t index)
{
    // An image that ends a line (or the text) stays after the character before it.
    if (index <= 0) {
        return;
    }
    for (InlineObjectEntry& entry : result_.objects) {
        if (entry.characterIndex == index) {
            entry.characterIndex = index - 1;
            entry.before = 0;
        }
    }
}

// Reads a body of the form name:key:value:key:value. From "coin:w:20:num:3" come three equal
// entries for the image "coin", each 20 wide.
MarkupWalk::Step MarkupWalk::objectTag(std::size_t& position)
{
    const TagDelimiters& tags = context_.objectTags;
    const std::size_t bodyStart = position + tags.open.size();
    const std::size_t close = markup_.find(tags.close, bodyStart);
    if (close == std::string_view::npos) {
        logMessage("TextMarkup::parse - an object tag has no closing marker");
        return Step::malformed;
    }
    // The first closing marker found may belong to a later tag when this one was left open; an
    // opening marker in between shows that.
    if (opensTag(bodyStart, close)) {
        logMessage("TextMarkup::parse - a tag opens inside an object tag");
        return Step::malformed;
    }
    // The text before the tag has to be in the display text first, because the entry's index is
    // the number of characters there.
    copySourceUpTo(position);
    InlineObjectEntry entry;
    entry.characterIndex = countUtf8Characters(result_.displayText);
    entry.color = context_.configured ? InlineObjectEntry::white : context_.fieldColor;
    const std::string_view body = markup_.substr(bodyStart, close - bodyStart);
    const std::size_t colon = body.find(':');
    entry.imageName = std::string(body.substr(0, colon));
    // The image's own size goes in before the keys are read, so "w" and "h" can replace it and
    // "size" has a height to work with.
    if (!entry.imageName.empty() && context_.imageSize) {
        const auto [w, h] = context_.imageSize(entry.imageName);
        entry.w = w;
        entry.h = h;
    }
    std::int32_t copies = 1;
    if (colon != std::string_view::npos) {
        std::string_view pieces = body.substr(colon + 1);
        // "num" is read here; the other keys go to the entry.
        std::size_t start = 0;
        while (start <= pieces.size()) {
            std::size_t end = pieces.find(':', start);
            const std::string_view key = pieces.substr(start, end == std::string_view::npos ? end : end - start);
            // A last key with no colon after it has no value and is dropped.
            if (end == std::string_view::npos) {
                break;
            }
            std::size_t valueEnd = pieces.find(':', end + 1);
            const std::string_view value = pieces.substr(
                end + 1, valueEnd == std::string_view::npos ? std::string_view::npos : valueEnd - end - 1);
            if (key == "num") {
                std::int32_t n = 0;
                const auto parsed = std::from_chars(value.data(), value.data() + value.size(), n);
                // A refused number leaves the count as it was, 1 unless an earlier "num" set it.
                // Zero is accepted and yields no entry at all.
                if (parsed.ec != std::errc() || n < 0 || n > TextMarkup::maxCopies) {
                    logMessage(
                        "TextMarkup::parse - \"num\" %.*s ignored", static_cast<int>(value.size()), value.data());
                } else {
                    copies = n;
                }
            } else if (!applyKey(key, value, entry)) {
                // An unknown key stands alone: the piece after it is read as a key.
                start = end + 1;
                continue;
            }
            if (valueEnd == std::string_view::npos) {
                break;
            }
            start = valueEnd + 1;
        }
    }
    // Both positions go past the tag; if `copied_` stayed behind, the next copy would put the
    // tag's source into the display text.
    position = close + tags.close.size();
    copied_ = position;
    if (position < markup_.size() && markup_[position] == '\n') {
        result_.objects.push_back(entry);
        moveToLineEnd(entry.characterIndex);
        entry = result_.objects.back();
        result_.objects.pop_back();
    }
    for (std::int32_t i = 0; i < copies; ++i) {
        result_.objects.push_back(entry);
    }
    return Step::advanced;
}

// Returns whether the key is known, not whether its value was accepted. A refused value is still
// used up, so that the caller does not read it as the next key.
bool MarkupWalk::applyKey(std::string_view key, std::string_view value, InlineObjectEntry& entry)
{
    struct FloatKey {
        std::string_view name;
        float InlineObjectEntry::*field;
        float low;
        float high;
    };
    static const FloatKey floatKeys[] = {
        { "x", &InlineObjectEntry::x, -TextMarkup::maxExtent, TextMarkup::maxExtent },
        { "y", &InlineObjectEntry::y, -TextMarkup::maxExtent, TextMarkup::maxExtent },
        { "w", &InlineObjectEntry::w, 0.0f, TextMarkup::maxExtent },
        { "h", &InlineObjectEntry::h, 0.0f, TextMarkup::maxExtent },
        { "mw", &InlineObjectEntry::mw, 0.0f, TextMarkup::maxExtent },
        { "mh", &InlineObjectEntry::mh, 0.0f, TextMarkup::maxExtent },
        { "scale", &InlineObjectEntry::scale, 0.0f, TextMarkup::maxScale },
        { "rotation", &InlineObjectEntry::rotation, -TextMarkup::maxRotation, TextMarkup::maxRotation },
        { "marginLeft", &InlineObjectEntry::marginLeft, -TextMarkup::maxExtent, TextMarkup::maxExtent },
        { "marginRight", &InlineObjectEntry::marginRight, -TextMarkup::maxExtent, TextMarkup::maxExtent },
    };
    for (const FloatKey& floatKey : floatKeys) {
        if (key == floatKey.name) {
            const std::optional<float> number = readFloat(value);
            // The limits themselves are allowed. A value outside them is ignored rather than
            // clamped: "w:-5" keeps the width the entry had.
            if (!number || *number < floatKey.low || *number > floatKey.high) {
                logMessage("TextMarkup::parse - \"%.*s\" value %.*s ignored", static_cast<int>(key.size()), key.data(),
                    static_cast<int>(value.size()), value.data());
            } else {
                entry.*floatKey.field = *number;
            }
            return true;
        }
    }
    if (key == "color") {
        // The first two characters are dropped without being looked at: "0xFF8000" leaves
        // "FF8000". Unlike the number keys, the whole rest has to be readable, so one stray
        // character refuses the colour.
        const std::string_view digits = value.size() > hexPrefixLength ? value.substr(hexPrefixLength) : "";
        std::uint32_t color = 0;
        const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), color, 16);
        if (digits.empty() || parsed.ec != std::errc() || parsed.ptr != digits.data() + digits.size()
            || color > maxColor) {
            logMessage(
                "TextMarkup::parse - colour %.*s is not hexadecimal", static_cast<int>(value.size()), value.data());
        } else {
            entry.color = color;
        }
        return true;
    }
    // Any other value keeps the alignment the entry had, without a log line.
    if (key == "vAlign") {
        if (value == "t") {
            entry.verticalAlignment = alignTop;
        } else if (value == "b") {
            entry.verticalAlignment = alignBottom;
        } else if (value == "c") {
            entry.verticalAlignment = alignCentre;
        }
        return true;
    }
    // The value is the height wanted, turned into a scale of the entry's current height. With a
    // line height of 40 and an entry 80 high, "auto" gives 0.5, "auto-8" gives 32 / 80 = 0.4 and
    // "20" gives 0.25. Order matters: an "h" that comes after "size" does not change the scale.
    if (key == "size") {
        std::optional<float> target;
        if (value.starts_with(autoSize)) {
            const std::string_view rest = value.substr(autoSize.size());
            const float line = context_.lineHeight;
            if (rest.empty()) {
                target = line;
            } else if (const std::optional<float> n = readFloat(rest.substr(1)); n) {
                switch (rest.front()) {
                case '+':
                    target = line + *n;
                    break;
                case '-':
                    target = line - *n;
                    break;
                case '*':
                    target = line * *n;
                    break;
                // An unknown sign leaves the target empty, which ends in the refusal below.
                default:
                    break;
                }
            }
        } else {
            target = readFloat(value);
        }
        // The -1 stands for no usable scale: the value could not be read or the entry has no
        // height. It fails the range test below, as does a negative target.
        const float scale = target && entry.h > 0.0f ? *target / entry.h : -1.0f;
        if (!std::isfinite(scale) || scale < 0.0f || scale > TextMarkup::maxScale) {
            logMessage("TextMarkup::parse - \"size\" %.*s ignored", static_cast<int>(value.size()), value.data());
        } else {
            entry.scale = scale;
        }
        return true;
    }
    return false;
}

// The style name ends at the first colon, and the text runs to the next closing marker. The text
// may hold more colons, and an opening marker in it is shown as text, because the walk goes on
// only after the closing marker.
MarkupWalk::Step MarkupWalk::stringTag(std::size_t& position)
{
    const TagDelimiters& tags = context_.stringTags;
    const std::size_t nameStart = position + tags.open.size();
    const std::size_t colon = markup_.find(':', nameStart);
    const std::size_t close
        = colon == std::string_view::npos ? std::string_view::npos : markup_.find(tags.close, colon + 1);
    if (colon == std::string_view::npos || close == std::string_view::npos) {
        logMessage("TextMarkup::parse - a string tag has no \":\" or no closing marker");
        return Step::malformed;
    }
    copySourceUpTo(position);
    StringRun run;
    // The four positions are bytes in the source, while the start and end below count characters
    // in the display text, end excluded. After "ab", a run with the text "cde" goes from 2 to 5.
    run.openPosition = position;
    run.textPosition = colon + 1;
    run.closePosition = close;
    run.endPosition = close + tags.close.size();
    run.styleName = std::string(markup_.substr(nameStart, colon - nameStart));
    run.style = TextStyleRegistry::instance().findTextStyle(run.styleName);
    run.startCharacter = countUtf8Characters(result_.displayText);
    result_.displayText.append(markup_.substr(colon + 1, close - colon - 1));
    run.endCharacter = countUtf8Characters(result_.displayText);
    result_.runs.push_back(std::move(run));
    position = close + tags.close.size();
    copied_ = position;
    return Step::advanced;
}
} // namespace

bool TagDelimiters::set(std::string_view openMarker, std::string_view closeMarker)
{
    // Both markers are checked before either is stored, so a refused call keeps the old pair. A
    // marker longer than maxLength is cut to that many bytes.
    if (openMarker.empty() || closeMarker.empty()) {
        logMessage("TagDelimiters::set - an empty marker is refused");
        return false;
    }
    open = std::string(openMarker.substr(0, std::min(openMarker.size(), maxLength)));
    close = std::string(closeMarker.substr(0, std::min(closeMarker.size(), maxLength)));
    return true;
}

MarkupResult TextMarkup::parse(std::string_view markup, const MarkupContext& context)
{
    // An empty opening marker would match at every position, so the walk is not started at all.
    if (context.objectTags.open.empty() || context.objectTags.close.empty() || context.stringTags.open.empty()
        || context.stringTags.close.empty()) {
        logMessage("TextMarkup::parse - empty tag markers: the text stays plain");
        MarkupResult plain;
        plain.displayText = std::string(markup);
        plain.processed = false;
        return plain;
    }
    return MarkupWalk(markup, context).run();
}

namespace {
// Appends the text with each occurrence of the substring wrapped in a tag of the style, and
// each piece between occurrences passed to `rest`; false when there is no occurrence.
bool appendWrapped(std::string& out, std::string_view text, std::string_view substring,
    const std::function<void(std::string&, std::string_view)>& rest,
    const std::function<void(std::string&, std::string_view)>& wrapped)
{
    bool any = false;
    std::size_t from = 0;
    // Occurrences do not overlap: "aa" in "aaa" wraps the first two letters and leaves one. The
    // substring must not be empty, or the search would find the same place forever;
    // wrapOccurrences makes sure of that.
    for (std::size_t at = text.find(substring); at != std::string_view::npos; at = text.find(substring, from)) {
        rest(out, text.substr(from, at - from));
        wrapped(out, text.substr(at, substring.size()));
        from = at + substring.size();
        any = true;
    }
    rest(out, text.substr(from));
    return any;
}

// Entries are compared by anchor only, as wrapping text could shift nothing else about them. Lists
// of different lengths count as different.
bool sameObjectPlaces(const std::vector<InlineObjectEntry>& a, const std::vector<InlineObjectEntry>& b)
{
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(), [](const InlineObjectEntry& x, const InlineObjectEntry& y) {
            return x.characterIndex == y.characterIndex && x.before == y.before;
        });
}
} // namespace

// Gives no value when nothing was or could be wrapped, so a caller can keep its markup. An
// occurrence that lies partly in plain text and partly in a run is not found, since each piece is
// searched on its own.
std::optional<std::string> TextMarkup::wrapOccurrences(
    std::string_view markup, const MarkupContext& context, std::string_view substring, std::string_view style)
{
    if (substring.empty()) {
        return std::nullopt;
    }
    MarkupContext reading = context;
    // Only text and anchors matter here, so neither of the two parses asks for image sizes.
    reading.imageSize = nullptr;
    const MarkupResult before = parse(markup, reading);
    if (!before.processed) {
        logMessage("TextMarkup::wrapOccurrences - the markup is malformed; nothing is wrapped");
        return std::nullopt;
    }
    const TagDelimiters& tags = context.stringTags;
    const auto tagged = [&tags](std::string_view name) {
        return [&tags, name](std::string& out, std::string_view inner) {
            // An occurrence at the very start or end of a run leaves an empty piece beside it,
            // which would otherwise become an empty tag.
            if (!inner.empty()) {
                out.append(tags.open).append(name).append(":").append(inner).append(tags.close);
            }
        };
    };
    const auto plain = [](std::string& out, std::string_view inner) { out.append(inner); };
    const auto wrapped = tagged(style);

    std::string result;
    bool any = false;
    std::size_t copied = 0;
    std::size_t nextSpan = 0;
    std::size_t nextRun = 0;
    // Plain spans and runs in source order; what lies between them (object tags) is copied.
    while (nextSpan < before.plainSpans.size() || nextRun < before.runs.size()) {
        // Both lists rise in source order, so comparing their next starts merges them. At the end
        // of one list the other is used up.
        const bool spanFirst = nextRun >= before.runs.size()
            || (nextSpan < before.plainSpans.size()
                && before.plainSpans[nextSpan].first < before.runs[nextRun].openPosition);
        if (spanFirst) {
            const auto [begin, end] = before.plainSpans[nextSpan++];
            result.append(markup.substr(copied, begin - copied));
            any |= appendWrapped(result, markup.substr(begin, end - begin), substring, plain, wrapped);
            copied = end;
            continue;
        }
        const StringRun& run = before.runs[nextRun++];
        result.append(markup.substr(copied, run.openPosition - copied));
        const std::string_view runText = markup.substr(run.textPosition, run.closePosition - run.textPosition);
        if (runText.find(substring) == std::string_view::npos) {
            result.append(markup.substr(run.openPosition, run.endPosition - run.openPosition));
        } else {
            // String tags do not nest, so the run is split. Wrapping "two" in style b within a run
            // "one two" of style a gives one tag of a around "one " and one of b around "two".
            any |= appendWrapped(result, runText, substring, tagged(run.styleName), wrapped);
        }
        copied = run.endPosition;
    }
    result.append(markup.substr(copied));
    if (!any) {
        return std::nullopt;
    }
    // The new markers can change how the text is read: a style name with a colon would be cut
    // there and its rest displayed, and a substring holding the closing marker would end its tag
    // early. Such a result is thrown away whole.
    const MarkupResult after = parse(result, reading);
    if (!after.processed || after.displayText != before.displayText
        || !sameObjectPlaces(after.objects, before.objects)) {
        logMessage("TextMarkup::wrapOccurrences - a marker beside \"%.*s\" would change the text; nothing is wrapped",
            static_cast<int>(substring.size()), substring.data());
        return std::nullopt;
    }
    return result;
}
