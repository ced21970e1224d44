#include "engine/resources/Data.h"

#include "engine/core/Log.h"
#include "engine/core/SaturatingCast.h"
#include "engine/core/ShortText.h"
#include "engine/core/StringUtils.h"
#include "engine/resources/CorvaneReadFile.h"
#include "engine/resources/FileSystem.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Whether the text equals the lower-case word with its letters A-Z in either case.
bool equalsIgnoringAsciiCase(std::string_view text, std::string_view lower)
{
    if (text.size() != lower.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != lower[i]) {
            return false;
        }
    }
    return true;
}

bool hasDigit(std::string_view text)
{
    return text.find_first_of("0123456789") != std::string_view::npos;
}

bool isDigit(std::string_view text, std::size_t index)
{
    return index < text.size() && text[index] >= '0' && text[index] <= '9';
}

// Whether "%lf" finds a number at the start: an optional '-', then a digit, or a '.' and a
// digit.
bool startsWithDecimalNumber(std::string_view text)
{
    const std::size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    return isDigit(text, start) || (start < text.size() && text[start] == '.' && isDigit(text, start + 1));
}

// The reading of a whole number of 1 to 9 digits with an optional '-' in front, exact in a
// double and in an integer alike ("-0" reads as minus zero, as the decimal reader gives); false
// for any other text.
bool readShortInteger(std::string_view value, double& number, std::int32_t& integer)
{
    const bool negative = !value.empty() && value[0] == '-';
    const std::string_view digits = value.substr(negative ? 1 : 0);
    if (digits.empty() || digits.size() > 9) {
        return false;
    }
    std::int32_t magnitude = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return false;
        }
        magnitude = magnitude * 10 + (c - '0');
    }
    number = negative ? -static_cast<double>(magnitude) : static_cast<double>(magnitude);
    integer = negative ? -magnitude : magnitude;
    return true;
}

// The reading of a decimal of the form [-]digits.digits with at most 9 digits before the point
// and 15 in all, the same as the decimal reader gives (the digits and the power of ten are exact
// in a double, so their quotient is the correctly rounded number); the integer reading is the
// part before the point. False for any other text.
bool readShortDecimal(std::string_view value, double& number, std::int32_t& integer)
{
    constexpr std::size_t maxWholeDigits = 9;
    constexpr std::size_t maxDigits = 15;
    static constexpr double powersOfTen[] = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12,
        1e13, 1e14, 1e15 };
    const bool negative = !value.empty() && value[0] == '-';
    const std::string_view digits = value.substr(negative ? 1 : 0);
    const std::size_t point = digits.find('.');
    if (point == 0 || point == std::string_view::npos || point > maxWholeDigits || point + 1 == digits.size()
        || digits.size() - 1 > maxDigits) {
        return false;
    }
    std::int64_t whole = 0;
    for (std::size_t i = 0; i < point; ++i) {
        const char c = digits[i];
        if (c < '0' || c > '9') {
            return false;
        }
        whole = whole * 10 + (c - '0');
    }
    std::int64_t all = whole;
    for (std::size_t i = point + 1; i < digits.size(); ++i) {
        const char c = digits[i];
        if (c < '0' || c > '9') {
            return false;
        }
        all = all * 10 + (c - '0');
    }
    const double magnitude = static_cast<double>(all) / powersOfTen[digits.size() - point - 1];
    number = negative ? -magnitude : magnitude;
    integer = static_cast<std::int32_t>(negative ? -whole : whole);
    return true;
}

#if defined(__SSE2__)
constexpr std::ptrdiff_t vectorBytes = 16;

__m128i loadVector(const char* from)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
}

// The bits of the bytes of `bytes` equal to `c`, one per byte from the lowest.
unsigned int bytesEqual(__m128i bytes, char c)
{
    return static_cast<unsigned int>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c))));
}
#endif

// The first `c` in [from, end), or null. Names, keys and values are mostly a few bytes long, so
// the first bytes are looked at a vector at a time (one branch per 16 bytes instead of one per
// byte, whose exit is hard to foresee) before the library search takes the rest.
const char* findByte(const char* from, const char* end, char c)
{
    constexpr std::ptrdiff_t shortRun = 64;
    const char* const stop = end - from > shortRun ? from + shortRun : end;
#if defined(__SSE2__)
    for (; stop - from >= vectorBytes; from += vectorBytes) {
        if (const unsigned int found = bytesEqual(loadVector(from), c); found != 0) {
            return from + std::countr_zero(found);
        }
    }
#endif
    for (; from != stop; ++from) {
        if (*from == c) {
            return from;
        }
    }
    return from == end ? nullptr : static_cast<const char*>(std::memchr(from, c, static_cast<std::size_t>(end - from)));
}

bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The first byte in [from, end) that is no XML space, or `end`.
const char* skipXmlSpace(const char* from, const char* end)
{
    // Text and tags mostly follow a tag directly.
    if (from == end || !isXmlSpace(*from)) {
        return from;
    }
#if defined(__SSE2__)
    // A vector at a time, as findByte: the line break and indentation between tags are one run.
    for (; end - from >= vectorBytes; from += vectorBytes) {
        const __m128i bytes = loadVector(from);
        const unsigned int spaces
            = bytesEqual(bytes, ' ') | bytesEqual(bytes, '\t') | bytesEqual(bytes, '\n') | bytesEqual(bytes, '\r');
        if (spaces != 0xFFFF) {
            return from + std::countr_one(spaces);
        }
    }
#endif
    while (from != end && isXmlSpace(*from)) {
        ++from;
    }
    return from;
}

// A reader's scratch for the depth, made when first reached. Each depth's scratch is held apart
// so that it stays where it is while deeper ones are added.
template <class Scratch> Scratch& scratchAt(std::vector<std::unique_ptr<Scratch>>& scratch, int depth)
{
    const auto index = static_cast<std::size_t>(depth);
    while (scratch.size() <= index) {
        scratch.push_back(std::make_unique<Scratch>());
    }
    return *scratch[index];
}

// Reads the XML subset from a cursor over the text.
class XmlReader {
public:
    explicit XmlReader(std::string_view document)
        : end_(document.data() + document.size())
        , at_(document.data())
    {
    }

    void read(Data& root)
    {
        skipSpace();
        if (at_ == end_ || *at_ != '<') {
            return;
        }
        const char* const close = find('>', at_ + 1);
        if (close == nullptr) {
            return;
        }
        const std::string_view outerTag(at_ + 1, static_cast<std::size_t>(close - at_ - 1));
        at_ = close + 1;
        readElements(root, outerTag, 1);
    }

private:
    static constexpr std::string_view badTag = "!=bad=!";

    std::size_t remaining() const { return static_cast<std::size_t>(end_ - at_); }

    // The first `c` from `from` on, or null.
    const char* find(char c, const char* from) const
    {
        return findByte(from, end_, c);
    }
    // The first `what` from `from` on, or null.
    const char* find(std::string_view what, const char* from) const
    {
        const std::size_t found = std::string_view(from, static_cast<std::size_t>(end_ - from)).find(what);
        return found == std::string_view::npos ? nullptr : from + found;
    }

    void skipSpace() { at_ = skipXmlSpace(at_, end_); }

    bool at(std::string_view what) const { return remaining() >= what.size() && sameShortBytes(at_, what.data(), what.size()); }

    bool atClosingTag(std::string_view tag) const
    {
        return remaining() >= tag.size() + 3 && at_[0] == '<' && at_[1] == '/' && at_[2 + tag.size()] == '>'
            && sameShortBytes(at_ + 2, tag.data(), tag.size());
    }

    static bool isNumberTag(std::string_view tag)
    {
        const char first = tag.empty() ? '\0' : tag[0];
        return (first == '-' || first == '.' || (first >= '0' && first <= '9')) && isNumber(tag);
    }

    std::string_view readTag()
    {
        for (;;) {
            skipSpace();
            if (at_ == end_ || *at_ != '<') {
                return badTag;
            }
            if (at("<!--")) {
                const char* const end = find("-->", at_ + 4);
                at_ = end == nullptr ? end_ : end + 3;
                continue;
            }
            const char* const close = find('>', at_ + 1);
            if (close == nullptr) {
                at_ = end_;
                return badTag;
            }
            const std::string_view tag(at_ + 1, static_cast<std::size_t>(close - at_ - 1));
            at_ = close + 1;
            if (isNumberTag(tag)) {
                return badTag;
            }
            return tag;
        }
    }

    // The elements of one level while it is read, each with its tag's group, and the distinct
    // tags with their counts; when the level ends its node gets its children, and each child its
    // repeats, in blocks of their exact size.
    // An element of the level: a text element keeps its text as a view of the document until
    // it gets its node, so that the text is written once, into the node where it stays; any other
    // element is read into a node of the level's `nodes`, which then moves there. So text
    // elements, most of a document's, cost no node of their own while the level is read.
    static constexpr std::uint32_t textElement = std::numeric_limits<std::uint32_t>::max();
    struct Pending {
        explicit Pending(std::uint32_t index)
            : group(index)
        {
        }
        std::uint32_t group;
        // The element's place in `nodes`, or textElement.
        std::uint32_t node = textElement;
        std::string_view text;
    };
    struct Group {
        std::string_view tag;
        // The position of the first element of the tag.
        std::size_t first = 0;
        std::uint32_t count = 0;
        Data* child = nullptr;
    };
    struct Level {
        std::vector<Pending> elements;
        std::vector<Data> nodes;
        std::vector<Group> groups;
        // The groups in byte-wise order of their tags.
        std::vector<std::uint32_t> byTag;
        std::uint32_t lastGroup = 0;
    };

    // The group of the tag on the level, added when new (the tag just seen is tried first, as
    // repeats tend to follow one another, then the last in order, as new tags often come last).
    static std::uint32_t groupOf(Level& level, std::string_view tag)
    {
        if (level.lastGroup < level.groups.size() && sameShortText(level.groups[level.lastGroup].tag, tag)) {
            ++level.groups[level.lastGroup].count;
            return level.lastGroup;
        }
        auto place = level.byTag.end();
        if (!level.byTag.empty() && !(compareShortText(level.groups[level.byTag.back()].tag, tag) < 0)) {
            place = std::lower_bound(level.byTag.begin(), level.byTag.end(), tag,
                [&level](std::uint32_t index, std::string_view wanted) {
                    return compareShortText(level.groups[index].tag, wanted) < 0;
                });
        }
        std::uint32_t group;
        if (place != level.byTag.end() && sameShortText(level.groups[*place].tag, tag)) {
            group = *place;
        } else {
            group = static_cast<std::uint32_t>(level.groups.size());
            level.groups.push_back(Group { tag, level.elements.size() });
            level.byTag.insert(place, group);
        }
        ++level.groups[group].count;
        level.lastGroup = group;
        return group;
    }

    // A level's elements become the children of the node, which had none: the first of each
    // tag the child of that name, the rest its items 1, 2, 3 ... in document order, as if added
    // one by one.
    static void finish(Data& parent, Level& level)
    {
        if (level.elements.empty()) {
            return;
        }
        parent.children.reserve(level.groups.size());
        for (const std::uint32_t index : level.byTag) {
            Group& group = level.groups[index];
            const Pending& first = level.elements[group.first];
            if (first.node == textElement) {
                group.child = &parent.children.appendInOrder(group.tag);
                group.child->setText(first.text);
            } else {
                group.child = &parent.children.appendInOrder(group.tag, std::move(level.nodes[first.node]));
            }
            if (group.count > 1) {
                group.child->items.reserve(group.count - 1);
            }
        }
        // Exactly reserved, so no child has moved since it was added. A level of distinct tags
        // has no repeats.
        if (level.elements.size() != level.groups.size()) {
            for (std::size_t i = 0; i < level.elements.size(); ++i) {
                const Pending& pending = level.elements[i];
                const Group& group = level.groups[pending.group];
                if (group.first == i) {
                    continue;
                }
                if (pending.node == textElement) {
                    group.child->items.appendNext().setText(pending.text);
                } else {
                    group.child->items.appendNext(std::move(level.nodes[pending.node]));
                }
            }
        }
        level.elements.clear();
        level.nodes.clear();
        level.groups.clear();
        level.byTag.clear();
        level.lastGroup = 0;
    }

    Level& levelAt(int depth) { return scratchAt(levels_, depth); }

    // Reads the elements of a level into the node. A node that has no children yet (every
    // element the reader makes) gathers them first and gets them in exactly sized blocks; one
    // that has (a node read into again) takes each as it comes.
    void readElements(Data& parent, std::string_view parentTag, int depth)
    {
        if (!parent.children.empty()) {
            readLevel(&parent, nullptr, parentTag, depth);
            return;
        }
        Level& level = levelAt(depth);
        readLevel(nullptr, &level, parentTag, depth);
        finish(parent, level);
    }

    // Reads the elements of a level, into `direct` when given, else into the level's scratch.
    void readLevel(Data* direct, Level* level, std::string_view parentTag, int depth)
    {
        constexpr std::string_view cdataStart = "<![CDATA[";
        constexpr std::string_view cdataEnd = "]]>";
        while (at_ != end_) {
            const std::string_view tag = readTag();
            if (sameShortText(tag, badTag)) {
                return;
            }
            // A new name is a child; a repeated one a new item of that child.
            Data* element = nullptr;
            Pending* pending = nullptr;
            if (direct != nullptr) {
                const auto [named, added] = direct->children.tryEmplace(tag, Data {});
                element = added ? named : &named->item(static_cast<std::int32_t>(named->items.size()) + 1);
            } else {
                pending = &level->elements.emplace_back(groupOf(*level, tag));
            }
            skipSpace();
            const bool cdata = at(cdataStart);
            if (cdata || at_ == end_ || *at_ != '<' || (remaining() >= 2 && at_[1] == '/')) {
                const char* start = at_;
                const char* end;
                if (cdata) {
                    start += cdataStart.size();
                    end = find(cdataEnd, start);
                    at_ = end == nullptr ? end_ : end + cdataEnd.size();
                } else {
                    end = find('<', start);
                    at_ = end == nullptr ? end_ : end;
                }
                const std::string_view text(start, static_cast<std::size_t>((end == nullptr ? end_ : end) - start));
                if (pending != nullptr) {
                    pending->text = text;
                } else {
                    element->setText(text);
                }
                if (!atClosingTag(tag)) {
                    return;
                }
                at_ += tag.size() + 3;
            } else {
                if (pending != nullptr) {
                    // Deeper levels read into their own scratch, so this node stays where it is.
                    pending->node = static_cast<std::uint32_t>(level->nodes.size());
                    element = &level->nodes.emplace_back();
                }
                if (depth >= Data::maxNestingDepth) {
                    return;
                }
                readElements(*element, tag, depth + 1);
            }
            skipSpace();
            if (atClosingTag(parentTag)) {
                at_ += parentTag.size() + 3;
                return;
            }
            if (remaining() < parentTag.size() + 3) {
                return;
            }
        }
    }

    const char* const end_;
    const char* at_;
    // Scratch for each depth, reused by the levels read at that depth.
    std::vector<std::unique_ptr<Level>> levels_;
};

// Reads JSON from a cursor over the text. Values are read straight into the node that keeps
// them: the top node, element 0 of an array (the array's own node), or a slot of the scratch of
// their depth, from which a finished array or object moves them into its block of items or
// children.
class JsonReader {
public:
    JsonReader(std::string_view document, std::size_t position)
        : begin_(document.data())
        , end_(document.data() + document.size())
        , at_(begin_ + position)
    {
    }

    std::size_t position() const { return static_cast<std::size_t>(at_ - begin_); }

    // Reads the value at the cursor into a node that has no value, children or items yet.
    void readValueInto(Data& node, int depth)
    {
        skipSpace();
        if (end_ - at_ >= 2 && at_[0] == '/' && at_[1] == '*') {
            const std::size_t end = std::string_view(at_ + 2, static_cast<std::size_t>(end_ - at_ - 2)).find("*/");
            if (end == std::string_view::npos) {
                at_ = end_;
                return;
            }
            at_ += 2 + end + 2;
            skipSpace();
        }
        if (at_ == end_ || depth > Data::maxNestingDepth) {
            return;
        }
        const char c = *at_;
        if (c == '"') {
            ++at_;
            node.setText(readQuoted());
        } else if (c == '-' || c == '.' || (c >= '0' && c <= '9')) {
            readNumber(node);
        } else if (c == 't' || c == 'T') {
            node.number = 1.0;
            node.intValue = 1;
            node.floatValue = 1.0f;
            node.text = "1";
            advance(4);
        } else if (c == 'f' || c == 'F') {
            node.number = 0.0;
            node.intValue = 0;
            node.floatValue = 0.0f;
            node.text.clear();
            advance(5);
        } else if (c == 'n' || c == 'N') {
            // null: an empty node; the word is consumed so that the container goes on.
            while (at_ != end_ && std::isalpha(static_cast<unsigned char>(*at_)) != 0) {
                ++at_;
            }
        } else if (c == '[') {
            readArray(node, depth);
        } else if (c == '{') {
            readObject(node, depth);
        }
    }

private:
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    static bool isNumberCharacter(char c) { return (c >= '0' && c <= '9') || c == '.' || c == '-'; }

    void skipSpace()
    {
        while (at_ != end_ && isSpace(*at_)) {
            ++at_;
        }
    }

    void advance(std::size_t count) { at_ += std::min(count, static_cast<std::size_t>(end_ - at_)); }

    // The text up to the next double quote not directly preceded by a backslash, with the cursor
    // moved just past that quote; the rest of the document when there is none.
    std::string_view readQuoted()
    {
        const char* const start = at_;
        const char* end = start;
        for (;;) {
            end = findByte(end, end_, '"');
            if (end == nullptr) {
                end = end_;
                break;
            }
            if (end == start || end[-1] != '\\') {
                break;
            }
            ++end;
        }
        at_ = end != end_ ? end + 1 : end_;
        return { start, static_cast<std::size_t>(end - start) };
    }

    // Just past an exponent ("e" or "E", an optional sign, digits) at `at`; `at` itself when there
    // is none.
    const char* exponentEndAt(const char* at) const
    {
        if (at == end_ || (*at != 'e' && *at != 'E')) {
            return at;
        }
        const char* end = at + 1;
        if (end != end_ && (*end == '+' || *end == '-')) {
            ++end;
        }
        if (end == end_ || *end < '0' || *end > '9') {
            return at;
        }
        while (end != end_ && *end >= '0' && *end <= '9') {
            ++end;
        }
        return end;
    }

    void readNumber(Data& node)
    {
        const char* const start = at_;
        while (at_ != end_ && isNumberCharacter(*at_)) {
            ++at_;
        }
        const std::string_view mantissa(start, static_cast<std::size_t>(at_ - start));
        // A short whole number without an exponent reads the same without the decimal reader.
        if (exponentEndAt(at_) == at_
            && (readShortInteger(mantissa, node.number, node.intValue)
                || readShortDecimal(mantissa, node.number, node.intValue))) {
            node.floatValue = static_cast<float>(node.number);
            return;
        }
        if (startsWithDecimalNumber(mantissa)) {
            const char* const exponentEnd = exponentEndAt(at_);
            if (exponentEnd != at_) {
                // An exponent: the number is read whole and the integer reading is that number
                // cut towards zero, so that the container goes on after it.
                at_ = exponentEnd;
                node.number = parseDouble(std::string_view(start, static_cast<std::size_t>(at_ - start)));
                node.intValue = saturatingTruncate<std::int32_t>(node.number);
                node.floatValue = static_cast<float>(node.number);
                return;
            }
        }
        const std::string_view integerPart = mantissa.substr(0, mantissa.find('.'));
        // As "%d" of the part before the first '.' and "%lf" of the whole text: a conversion
        // without digits leaves its value as it was.
        bool failed = false;
        if (!integerPart.empty()) {
            if (hasDigit(integerPart.substr(0, 2))) {
                node.intValue = parseInt(integerPart);
            } else {
                failed = true;
            }
        }
        if (startsWithDecimalNumber(mantissa)) {
            node.number = parseDouble(mantissa);
        } else {
            failed = true;
        }
        node.floatValue = static_cast<float>(node.number);
        if (failed) {
            logMessage("Data:\t\tError parsing number!");
        }
    }

    // The values of the arrays and objects being read at one depth: the elements after the
    // first, and the members with an index of them in byte-wise order of their keys. A container
    // reads its values into slots at the end and, once complete, moves them into one block of
    // their exact size; values inside them are read at the next depth, so the slots stay put.
    struct Member {
        explicit Member(std::string_view name)
            : key(name)
        {
        }
        std::string_view key;
        Data value;
    };
    struct Level {
        std::vector<Data> elements;
        std::vector<Member> members;
        std::vector<std::uint32_t> byKey;
    };

    Level& levelAt(int depth) { return scratchAt(levels_, depth); }

    void readArray(Data& node, int depth)
    {
        ++at_;
        skipSpace();
        Level& level = levelAt(depth);
        const std::size_t first = level.elements.size();
        bool atFirst = true;
        while (at_ != end_ && *at_ != ']') {
            // Element 0 is the array's own node, as assigning it there would make it.
            Data& element = atFirst ? node : level.elements.emplace_back();
            readValueInto(element, depth + 1);
            if (atFirst) {
                node.floatValue = static_cast<float>(node.number);
                atFirst = false;
            }
            skipSpace();
            if (at_ == end_ || *at_ != ',') {
                break;
            }
            ++at_;
            skipSpace();
        }
        // Elements 1, 2 ... in order, as if stored one by one after element 0 (whose own items,
        // when it was an array, they replace by assignment).
        std::vector<Data>& elements = level.elements;
        if (node.items.empty()) {
            node.items.reserve(elements.size() - first);
            for (std::size_t i = first; i < elements.size(); ++i) {
                Data& element = elements[i];
                element.floatValue = static_cast<float>(element.number);
                node.items.appendNext(std::move(element));
            }
        } else {
            for (std::size_t i = first; i < elements.size(); ++i) {
                const auto itemIndex = static_cast<std::int32_t>(i - first + 1);
                Data& element = elements[i];
                if (node.items.isPastLast(itemIndex)) {
                    element.floatValue = static_cast<float>(element.number);
                    node.items.obtain(itemIndex, std::move(element));
                } else {
                    node.item(itemIndex) = std::move(element);
                }
            }
        }
        elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(first), elements.end());
        advance(1);
    }

    // Files the member just read (the last slot) in the key index; a repeated key's value
    // replaces the earlier one by assignment and the slot is dropped.
    static void fileLastMember(Level& level, std::size_t first)
    {
        const auto added = static_cast<std::uint32_t>(level.members.size() - 1);
        const std::string_view key = level.members[added].key;
        // Keys often come in order: then the new one goes last without a search.
        if (level.byKey.size() == first || compareShortText(level.members[level.byKey.back()].key, key) < 0) {
            level.byKey.push_back(added);
            return;
        }
        const auto place = std::lower_bound(level.byKey.begin() + static_cast<std::ptrdiff_t>(first), level.byKey.end(),
            key, [&level](std::uint32_t index, std::string_view wanted) {
                return compareShortText(level.members[index].key, wanted) < 0;
            });
        if (place != level.byKey.end() && sameShortText(level.members[*place].key, key)) {
            level.members[*place].value = std::move(level.members[added].value);
            level.members.pop_back();
            return;
        }
        level.byKey.insert(place, added);
    }

    void readObject(Data& node, int depth)
    {
        ++at_;
        skipSpace();
        Level& level = levelAt(depth);
        const std::size_t first = level.members.size();
        if (at_ != end_ && *at_ != '}') {
            for (;;) {
                const char* const quote = findByte(at_, end_, '"');
                if (quote == nullptr) {
                    at_ = end_;
                    break;
                }
                at_ = quote + 1;
                Member& member = level.members.emplace_back(readQuoted());
                skipSpace();
                advance(1); // the ':'
                skipSpace();
                readValueInto(member.value, depth + 1);
                // Stored by assignment (floatValue follows the number); a new key takes the
                // node as it is, which is the same.
                member.value.floatValue = static_cast<float>(member.value.number);
                fileLastMember(level, first);
                skipSpace();
                if (at_ == end_ || *at_ != ',') {
                    break;
                }
                ++at_;
            }
        }
        // The node has no children yet, and the keys are distinct and in order: each goes last.
        node.children.reserve(level.members.size() - first);
        for (std::size_t i = first; i < level.byKey.size(); ++i) {
            Member& member = level.members[level.byKey[i]];
            node.children.appendInOrder(member.key, std::move(member.value));
        }
        level.members.erase(level.members.begin() + static_cast<std::ptrdiff_t>(first), level.members.end());
        level.byKey.resize(first);
        skipSpace();
        advance(1);
    }

    const char* const begin_;
    const char* const end_;
    const char* at_;
    // Scratch for each depth.
    std::vector<std::unique_ptr<Level>> levels_;
};

} // namespace

Data& Data::operator=(const Data& other)
{
    if (this == &other) {
        floatValue = static_cast<float>(number);
        return *this;
    }
    std::string newText = other.text;
    text = std::move(newText);
    intValue = other.intValue;
    number = other.number;
    floatValue = static_cast<float>(other.number);
    noValue = other.noValue;
    // Copy first: `other` may be a descendant of this node, gone once the maps are replaced.
    auto newChildren = other.children;
    auto newItems = other.items;
    children = std::move(newChildren);
    items = std::move(newItems);
    return *this;
}

Data& Data::operator=(Data&& other) noexcept
{
    if (this == &other) {
        floatValue = static_cast<float>(number);
        return *this;
    }
    text = std::move(other.text);
    intValue = other.intValue;
    number = other.number;
    floatValue = static_cast<float>(other.number);
    noValue = other.noValue;
    // Move out first: `other` may be a descendant of this node.
    auto newChildren = std::move(other.children);
    auto newItems = std::move(other.items);
    children = std::move(newChildren);
    items = std::move(newItems);
    return *this;
}

void Data::setText(std::string_view value)
{
    // A new node's text is empty: appending to it skips the overlap handling of an assignment.
    if (text.empty()) {
        text.append(value.data(), value.size());
    } else {
        text.assign(value.data(), value.size());
    }
    noValue = false;
    // Only a number (which starts with a digit, '-' or '.') or a boolean has a reading.
    const char first = value.empty() ? '\0' : value[0];
    if (first == '-' || first == '.' || (first >= '0' && first <= '9')) {
        if (readShortInteger(value, number, intValue) || readShortDecimal(value, number, intValue)) {
            floatValue = static_cast<float>(number);
        } else if (isNumber(value)) {
            number = parseDouble(value);
            intValue = parseInt(value);
            floatValue = static_cast<float>(number);
        }
    } else if (equalsIgnoringAsciiCase(value, "true")) {
        number = 1.0;
        intValue = 1;
        floatValue = 1.0f;
        text = "true";
    } else if (equalsIgnoringAsciiCase(value, "false")) {
        number = 0.0;
        intValue = 0;
        floatValue = 0.0f;
        text = "false";
    }
}

void Data::setInt(std::int32_t value)
{
    intValue = value;
    number = value;
    floatValue = static_cast<float>(value);
    text = std::to_string(value);
    noValue = false;
}

Data& Data::child(std::string_view name)
{
    return *children.tryEmplace(name, Data {}).first;
}

Data* Data::findChild(std::string_view name)
{
    return children.findValue(name);
}

const Data* Data::findChild(std::string_view name) const
{
    return children.findValue(name);
}

const std::string* Data::findChildText(std::string_view name) const
{
    const Data* found = findChild(name);
    return found == nullptr ? nullptr : &found->text;
}

bool Data::hasChild(std::string_view name) const
{
    return children.findValue(name) != nullptr;
}

Data& Data::item(std::int32_t index)
{
    if (index == 0) {
        return *this;
    }
    return items.obtain(index, Data {});
}

const Data* Data::findItem(std::int32_t index) const
{
    if (index == 0) {
        return this;
    }
    const auto found = items.find(index);
    return found == items.end() ? nullptr : &found->second;
}

std::int32_t Data::itemCount() const
{
    if (noValue && children.empty() && items.empty()) {
        return 0;
    }
    return static_cast<std::int32_t>(items.size()) + 1;
}

void Data::merge(const Data& other, bool overwrite)
{
    if (noValue || (overwrite && !other.noValue)) {
        text = other.text;
        intValue = other.intValue;
        number = other.number;
        floatValue = static_cast<float>(other.number);
        noValue = other.noValue;
    }
    for (const auto& [name, otherChild] : other.children) {
        child(name).merge(otherChild, overwrite);
    }
    for (const auto& [index, otherItem] : other.items) {
        items.obtain(index, Data {}).merge(otherItem, overwrite);
    }
}

void Data::parseXml(std::string_view document)
{
    XmlReader reader(document);
    reader.read(*this);
}

Data Data::loadXmlFile(std::string_view name)
{
    Data node;
    CorvaneReadFile file(name, LocationBundle);
    if (file.isLoaded()) {
        node.parseXml(file.text());
    }
    return node;
}

Data Data::readJsonValue(std::string_view document, std::size_t& position)
{
    if (position > document.size()) {
        position = document.size();
    }
    JsonReader reader(document, position);
    Data node;
    reader.readValueInto(node, 1);
    position = reader.position();
    return node;
}

Data Data::fromJson(std::string_view document)
{
    std::size_t position = 0;
    return readJsonValue(document, position);
}

void Data::parseJson(std::string_view document)
{
    *this = fromJson(document);
}
