#include "engine/resources/Data.h"

#include "engine/core/Log.h"
#include "engine/core/SaturatingCast.h"
#include "engine/core/ShortText.h"
#include "engine/core/StringUtils.h"
#include "engine/resources/CorvaneReadFile.h"
#include "engine/resources/FileSystem.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <vector>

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

bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

class XmlReader {
public:
    explicit XmlReader(std::string_view document)
        : text(document)
    {
    }

    void read(Data& root)
    {
        skipSpace();
        if (position >= text.size() || text[position] != '<') {
            return;
        }
        const std::size_t close = text.find('>', position + 1);
        if (close == std::string_view::npos) {
            return;
        }
        const std::string_view outerTag = text.substr(position + 1, close - position - 1);
        position = close + 1;
        readElements(root, outerTag, 1);
    }

private:
    static constexpr std::string_view badTag = "!=bad=!";

    void skipSpace()
    {
        while (position < text.size() && isXmlSpace(text[position])) {
            ++position;
        }
    }

    bool at(std::string_view what) const { return sameShortText(text.substr(position, what.size()), what); }

    bool atClosingTag(std::string_view tag) const
    {
        return position + tag.size() + 3 <= text.size() && text[position] == '<' && text[position + 1] == '/'
            && sameShortText(text.substr(position + 2, tag.size()), tag) && text[position + 2 + tag.size()] == '>';
    }

    std::string_view readTag()
    {
        for (;;) {
            skipSpace();
            if (position >= text.size() || text[position] != '<') {
                return badTag;
            }
            if (at("<!--")) {
                const std::size_t end = text.find("-->", position + 4);
                position = end == std::string_view::npos ? text.size() : end + 3;
                continue;
            }
            const std::size_t close = text.find('>', position + 1);
            if (close == std::string_view::npos) {
                position = text.size();
                return badTag;
            }
            const std::string_view tag = text.substr(position + 1, close - position - 1);
            position = close + 1;
            if (isNumber(tag)) {
                return badTag;
            }
            return tag;
        }
    }

    // The elements of one level while it is read, each with its tag's group, and the distinct
    // tags with their counts; when the level ends its node gets its children, and each child its
    // repeats, in blocks of their exact size.
    struct Pending {
        Pending(std::string_view name, std::uint32_t index)
            : tag(name)
            , group(index)
        {
        }
        std::string_view tag;
        std::uint32_t group;
        Data node;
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
        std::vector<Group> groups;
        // The groups in byte-wise order of their tags.
        std::vector<std::uint32_t> byTag;
        std::uint32_t lastGroup = 0;
    };

    // The group of the tag on the level, added when new (the tag just seen is tried first, as
    // repeats tend to follow one another).
    static std::uint32_t groupOf(Level& level, std::string_view tag)
    {
        if (level.lastGroup < level.groups.size() && sameShortText(level.groups[level.lastGroup].tag, tag)) {
            ++level.groups[level.lastGroup].count;
            return level.lastGroup;
        }
        const auto place = std::lower_bound(level.byTag.begin(), level.byTag.end(), tag,
            [&level](std::uint32_t index, std::string_view wanted) {
                return compareShortText(level.groups[index].tag, wanted) < 0;
            });
        const auto low = static_cast<std::size_t>(place - level.byTag.begin());
        std::uint32_t group;
        if (low < level.byTag.size() && sameShortText(level.groups[level.byTag[low]].tag, tag)) {
            group = level.byTag[low];
        } else {
            group = static_cast<std::uint32_t>(level.groups.size());
            level.groups.push_back(Group { tag, level.elements.size() });
            level.byTag.insert(level.byTag.begin() + static_cast<std::ptrdiff_t>(low), group);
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
            group.child = parent.children.tryEmplaceLast(group.tag, std::move(level.elements[group.first].node)).first;
            if (group.count > 1) {
                group.child->items.reserve(group.count - 1);
            }
        }
        // Exactly reserved, so no child has moved since it was added.
        for (std::size_t i = 0; i < level.elements.size(); ++i) {
            Pending& pending = level.elements[i];
            Group& group = level.groups[pending.group];
            if (group.first != i) {
                group.child->items.obtain(
                    static_cast<std::int32_t>(group.child->items.size()) + 1, std::move(pending.node));
            }
        }
        level.elements.clear();
        level.groups.clear();
        level.byTag.clear();
        level.lastGroup = 0;
    }

    // Reads the elements of a level into the node. A node that has no children yet (every
    // element the reader makes) gathers them first and gets them in exactly sized blocks; one
    // that has (a node read into again) takes each as it comes.
    void readElements(Data& parent, std::string_view parentTag, int depth)
    {
        const auto index = static_cast<std::size_t>(depth);
        if (!parent.children.empty()) {
            readLevel(&parent, parentTag, depth);
            return;
        }
        if (levels.size() <= index) {
            levels.resize(index + 1);
        }
        readLevel(nullptr, parentTag, depth);
        finish(parent, levels[index]);
    }

    // Reads the elements of a level, into `direct` when given, else into the level's scratch.
    void readLevel(Data* direct, std::string_view parentTag, int depth)
    {
        const auto index = static_cast<std::size_t>(depth);
        while (position < text.size()) {
            const std::string_view tag = readTag();
            if (sameShortText(tag, badTag)) {
                return;
            }
            // A new name is a child; a repeated one a new item of that child.
            Data* element;
            if (direct != nullptr) {
                const auto [named, added] = direct->children.tryEmplace(tag, Data {});
                element = added ? named : &named->item(static_cast<std::int32_t>(named->items.size()) + 1);
            } else {
                Level& level = levels[index];
                const std::uint32_t group = groupOf(level, tag);
                element = &level.elements.emplace_back(tag, group).node;
            }
            skipSpace();
            constexpr std::string_view cdataStart = "<![CDATA[";
            if (at(cdataStart) || at("</") || position >= text.size() || text[position] != '<') {
                std::string_view value;
                if (at(cdataStart)) {
                    const std::size_t start = position + cdataStart.size();
                    const std::size_t end = text.find("]]>", start);
                    value = text.substr(start, (end == std::string_view::npos ? text.size() : end) - start);
                    position = end == std::string_view::npos ? text.size() : end + 3;
                } else {
                    const std::size_t end = text.find('<', position);
                    value = text.substr(position, (end == std::string_view::npos ? text.size() : end) - position);
                    position = end == std::string_view::npos ? text.size() : end;
                }
                element->setText(value);
                if (!atClosingTag(tag)) {
                    return;
                }
                position += tag.size() + 3;
            } else {
                if (depth >= Data::maxNestingDepth) {
                    return;
                }
                readElements(*element, tag, depth + 1);
            }
            skipSpace();
            if (atClosingTag(parentTag)) {
                position += parentTag.size() + 3;
                return;
            }
            if (position + parentTag.size() + 3 > text.size()) {
                return;
            }
        }
    }

    std::string_view text;
    std::size_t position = 0;
    // Scratch for each depth, reused by the levels read at that depth.
    std::vector<Level> levels;
};

class JsonReader {
public:
    JsonReader(std::string_view document, std::size_t& cursor)
        : text(document)
        , position(cursor)
    {
    }

    Data readValue(int depth)
    {
        Data node;
        readValueInto(node, depth);
        return node;
    }

private:
    bool isSpace(char c) const { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    void skipSpace()
    {
        while (position < text.size() && isSpace(text[position])) {
            ++position;
        }
    }

    void advance(std::size_t count) { position = std::min(text.size(), position + count); }

    // Position just past the next double quote not directly preceded by a backslash, and the
    // text before it; the rest of the document when there is none.
    std::string_view readQuoted()
    {
        const std::size_t start = position;
        std::size_t end = start;
        for (;;) {
            end = text.find('"', end);
            if (end == std::string_view::npos) {
                end = text.size();
                break;
            }
            if (end == start || text[end - 1] != '\\') {
                break;
            }
            ++end;
        }
        const std::string_view value = text.substr(start, end - start);
        position = end < text.size() ? end + 1 : text.size();
        return value;
    }

    // The position just past an exponent ("e" or "E", an optional sign, digits) at the given
    // position; the position itself when there is none.
    std::size_t exponentEndAt(std::size_t at) const
    {
        if (at >= text.size() || (text[at] != 'e' && text[at] != 'E')) {
            return at;
        }
        std::size_t end = at + 1;
        if (end < text.size() && (text[end] == '+' || text[end] == '-')) {
            ++end;
        }
        if (!isDigit(text, end)) {
            return at;
        }
        while (isDigit(text, end)) {
            ++end;
        }
        return end;
    }

    void readNumber(Data& node)
    {
        const std::size_t start = position;
        while (position < text.size()
            && ((text[position] >= '0' && text[position] <= '9') || text[position] == '.' || text[position] == '-')) {
            ++position;
        }
        const std::string_view mantissa = text.substr(start, position - start);
        // A short whole number without an exponent reads the same without the decimal reader.
        if (exponentEndAt(position) == position && readShortInteger(mantissa, node.number, node.intValue)) {
            node.floatValue = static_cast<float>(node.number);
            return;
        }
        if (startsWithDecimalNumber(mantissa)) {
            const std::size_t exponentEnd = exponentEndAt(position);
            if (exponentEnd > position) {
                // An exponent: the number is read whole and the integer reading is that number
                // cut towards zero, so that the container goes on after it.
                position = exponentEnd;
                node.number = parseDouble(text.substr(start, position - start));
                node.intValue = saturatingTruncate<std::int32_t>(node.number);
                node.floatValue = static_cast<float>(node.number);
                return;
            }
        }
        const std::string_view numberText = mantissa;
        const std::string_view integerPart = numberText.substr(0, numberText.find('.'));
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
        if (startsWithDecimalNumber(numberText)) {
            node.number = parseDouble(numberText);
        } else {
            failed = true;
        }
        node.floatValue = static_cast<float>(node.number);
        if (failed) {
            logMessage("Data:\t\tError parsing number!");
        }
    }

    void readValueInto(Data& node, int depth)
    {
        skipSpace();
        if (text.substr(position, 2) == "/*") {
            const std::size_t end = text.find("*/", position + 2);
            if (end == std::string_view::npos) {
                position = text.size();
                return;
            }
            position = end + 2;
            skipSpace();
        }
        if (position >= text.size() || depth > Data::maxNestingDepth) {
            return;
        }
        const char c = text[position];
        if (c == '"') {
            ++position;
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
            while (position < text.size() && std::isalpha(static_cast<unsigned char>(text[position])) != 0) {
                ++position;
            }
        } else if (c == '[') {
            readArray(node, depth);
        } else if (c == '{') {
            readObject(node, depth);
        }
    }

    // The values of one array or object while it is read (elements after the first, or members
    // with the members in byte-wise order of their keys), reused by every container at that
    // depth, so that the node gets its items or children in one block of their exact size.
    struct Member {
        Member(std::string_view name, Data&& node)
            : key(name)
            , value(std::move(node))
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

    Level& levelAt(int depth)
    {
        const auto index = static_cast<std::size_t>(depth);
        if (levels.size() <= index) {
            levels.resize(index + 1);
        }
        return levels[index];
    }

    void readArray(Data& node, int depth)
    {
        ++position;
        skipSpace();
        std::int32_t index = 0;
        const std::size_t first = levelAt(depth).elements.size();
        while (position < text.size() && text[position] != ']') {
            Data element = readValue(depth + 1);
            // Assignment, as the stored form: element 0 replaces the node's own contents.
            if (index == 0) {
                node = std::move(element);
            } else {
                levelAt(depth).elements.push_back(std::move(element));
            }
            skipSpace();
            if (position >= text.size() || text[position] != ',') {
                break;
            }
            ++position;
            skipSpace();
            ++index;
        }
        // Elements 1, 2 ... in order, as if stored one by one after element 0.
        std::vector<Data>& elements = levelAt(depth).elements;
        if (node.items.empty()) {
            node.items.reserve(elements.size() - first);
        }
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
        elements.resize(first);
        advance(1);
    }

    // Stores a member: a new key is added, a repeated one's value replaced by assignment.
    static void storeMember(Level& level, std::size_t first, std::string_view key, Data&& value)
    {
        const auto place = std::lower_bound(level.byKey.begin() + static_cast<std::ptrdiff_t>(first), level.byKey.end(),
            key, [&level](std::uint32_t index, std::string_view wanted) {
                return compareShortText(level.members[index].key, wanted) < 0;
            });
        const auto low = static_cast<std::size_t>(place - level.byKey.begin());
        if (low < level.byKey.size() && sameShortText(level.members[level.byKey[low]].key, key)) {
            level.members[level.byKey[low]].value = std::move(value);
            return;
        }
        level.byKey.insert(
            level.byKey.begin() + static_cast<std::ptrdiff_t>(low), static_cast<std::uint32_t>(level.members.size()));
        level.members.emplace_back(key, std::move(value));
    }

    void readObject(Data& node, int depth)
    {
        ++position;
        skipSpace();
        // The level's members from `first` on are this object's (a member's value may be an
        // array that uses the level's elements, never its members).
        const std::size_t first = levelAt(depth).members.size();
        if (position < text.size() && text[position] != '}') {
            for (;;) {
                const std::size_t quote = text.find('"', position);
                if (quote == std::string_view::npos) {
                    position = text.size();
                    break;
                }
                position = quote + 1;
                const std::string_view key = readQuoted();
                skipSpace();
                advance(1); // the ':'
                skipSpace();
                Data value = readValue(depth + 1);
                // Stored by assignment (floatValue follows the number); a new key takes the
                // node as it is, which is the same.
                value.floatValue = static_cast<float>(value.number);
                storeMember(levelAt(depth), first, key, std::move(value));
                skipSpace();
                if (position >= text.size() || text[position] != ',') {
                    break;
                }
                ++position;
            }
        }
        Level& level = levelAt(depth);
        if (node.children.empty()) {
            node.children.reserve(level.members.size() - first);
        }
        for (std::size_t i = first; i < level.byKey.size(); ++i) {
            Member& member = level.members[level.byKey[i]];
            if (const auto [existing, added] = node.children.tryEmplaceLast(member.key, std::move(member.value));
                !added) {
                *existing = std::move(member.value);
            }
        }
        level.members.erase(level.members.begin() + static_cast<std::ptrdiff_t>(first), level.members.end());
        level.byKey.resize(first);
        skipSpace();
        advance(1);
    }

    std::string_view text;
    std::size_t& position;
    // Scratch for each depth.
    std::vector<Level> levels;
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
    text.assign(value.data(), value.size());
    if (readShortInteger(value, number, intValue)) {
        floatValue = static_cast<float>(number);
    } else if (isNumber(value)) {
        number = parseDouble(value);
        intValue = parseInt(value);
        floatValue = static_cast<float>(number);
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
    noValue = false;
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
    return reader.readValue(1);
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
