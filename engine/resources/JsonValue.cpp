/*
 * Reads lenient JSON text into a tree of tagged values and gives access to it. Parsing is
 * recursive: parseAt looks at the next character and hands over to the number, string, array or
 * object reader, and the last two call it again for their children. They share one position, which
 * must not pass the end of the text, because skipSpace calls substr there and substr throws beyond
 * the end. The tree owns copies of its strings, so the text may go afterwards.
 */
#include "engine/resources/JsonValue.h"

#include "engine/resources/CorvaneReadFile.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isNumberStart(char c)
{
    return (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool isNumberChar(char c)
{
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e';
}

// The end reads as '\0', but so does a NUL byte in the text, so callers that must tell them apart
// also compare the position with the size.
char at(std::string_view text, std::size_t position)
{
    return position < text.size() ? text[position] : '\0';
}

// Clamps at the end, so stepping over a missing ']' or a cut-off "tru" keeps the position valid.
void advance(std::string_view text, std::size_t& position, std::size_t count)
{
    position = position + count > text.size() ? text.size() : position + count;
}

// The decimal reading of the text, locale-independent; out-of-range values saturate.
double toDouble(std::string_view digits)
{
    double value = 0.0;
    const char* first = digits.data();
    // from_chars accepts a leading '-' but no '+'.
    if (!digits.empty() && digits.front() == '+')
        ++first;
    const auto [end, error] = std::from_chars(first, digits.data() + digits.size(), value);
    (void)end;
    // from_chars leaves value untouched on a range error, so the result is chosen here: 1e-999
    // gives 0, 1e999 the largest double and -1e999 its negative.
    if (error == std::errc::result_out_of_range) {
        const bool negative = !digits.empty() && digits.front() == '-';
        // A tiny magnitude underflows; a large one saturates.
        std::size_t e = digits.find('e');
        const bool tiny = e != std::string_view::npos && at(digits, e + 1) == '-';
        if (tiny)
            return 0.0;
        return negative ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
    }
    if (error != std::errc())
        return 0.0;
    return value;
}

// Casting a double outside the integer range is undefined, so both ends are cut off first. The
// cast drops the fraction: 2.9 gives 2 and -2.9 gives -2.
std::int64_t saturateToInt64(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double limit = 9223372036854775807.0; // 2^63
    if (value >= limit)
        return std::numeric_limits<std::int64_t>::max();
    if (value <= -limit)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

// One scratch value per thread, emptied at each call: what a caller writes into it is lost at the
// next mismatch, and references to members made inside it die then.
JsonValue& detachedValue()
{
    thread_local JsonValue scratch;
    scratch.clear();
    return scratch;
}

} // namespace

void JsonValue::clear()
{
    kind_ = KIND_NONE;
    integer_ = 0;
    number_ = 0.0;
    string_.reset();
    array_.reset();
    object_.reset();
}

// The text must not view this value's own string, which clear frees before the copy is made.
void JsonValue::setString(std::string_view text)
{
    clear();
    kind_ = KIND_STRING;
    string_ = std::make_unique<std::string>(text);
}

void JsonValue::setDouble(double value)
{
    clear();
    kind_ = KIND_DOUBLE;
    number_ = value;
}

void JsonValue::setInteger(std::int64_t value)
{
    clear();
    kind_ = KIND_INTEGER;
    integer_ = value;
}

JsonValue& JsonValue::member(const std::string& key)
{
    if (kind_ == KIND_NONE) {
        kind_ = KIND_OBJECT;
        object_ = std::make_unique<Object>();
    }
    if (kind_ != KIND_OBJECT)
        return detachedValue();
    return (*object_)[key];
}

JsonValue& JsonValue::element(std::int32_t index)
{
    if (kind_ == KIND_NONE) {
        kind_ = KIND_ARRAY;
        array_ = std::make_unique<Array>();
    }
    if (kind_ != KIND_ARRAY)
        return detachedValue();
    return (*array_)[index];
}

const JsonValue* JsonValue::find(const std::string& key) const
{
    if (kind_ != KIND_OBJECT)
        return nullptr;
    const auto found = object_->find(key);
    return found == object_->end() ? nullptr : &found->second;
}

const std::string* JsonValue::memberString(const std::string& key) const
{
    const JsonValue* value = find(key);
    return value != nullptr && value->kind_ == KIND_STRING ? value->string_.get() : nullptr;
}

const std::string& JsonValue::string() const
{
    static const std::string empty;
    return string_ ? *string_ : empty;
}

std::string JsonValue::toString() const
{
    // Large enough for any double: the largest takes 309 digits, and a sign, a point and two
    // decimals make it 313 characters.
    char buffer[400];
    switch (kind_) {
    case KIND_INTEGER: {
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, integer_);
        return std::string(buffer, result.ptr);
    }
    case KIND_DOUBLE: {
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, number_, std::chars_format::fixed, 2);
        if (result.ec != std::errc())
            return {};
        return std::string(buffer, result.ptr);
    }
    case KIND_STRING:
        return *string_;
    default:
        return {};
    }
}

// True says only that the file loaded: when the text does not start with a value, the old contents
// of value stay.
bool JsonValue::loadFile(JsonValue& value, std::string_view name, int location)
{
    CorvaneReadFile file(name, location);
    if (!file.isLoaded())
        return false;
    std::size_t position = 0;
    parse(file.text(), position, value);
    return true;
}

void JsonValue::skipSpace(std::string_view text, std::size_t& position)
{
    std::size_t before;
    // Goes round until a pass moves nothing, because a comment may be followed by space or another
    // comment.
    do {
        before = position;
        while (position < text.size() && isSpace(text[position]))
            ++position;
        if (text.substr(position, 2) == "/*") {
            const std::size_t end = text.find("*/", position + 2);
            position = end == std::string_view::npos ? text.size() : end + 2;
        }
        if (text.substr(position, 2) == "//") {
            const std::size_t end = text.find('\n', position + 2);
            position = end == std::string_view::npos ? text.size() : end + 1;
        }
    } while (position != before);
}

void JsonValue::parse(std::string_view text, std::size_t& position, JsonValue& value)
{
    parseAt(text, position, value, 0);
}

// The depth limit bounds the recursion. A bracket beyond it is treated like any character that
// starts no value: the position stays on it, and the enclosing array or object stops reading
// there.
void JsonValue::parseAt(std::string_view text, std::size_t& position, JsonValue& value, int depth)
{
    skipSpace(text, position);
    const char c = at(text, position);
    if (position >= text.size())
        return;
    if (isNumberStart(c)) {
        parseNumber(text, position, value);
    } else if (c == '"') {
        std::string s;
        parseString(text, position, s);
        value.setString(s);
    } else if (c == 't' || c == 'T') {
        value.setInteger(1);
        advance(text, position, 4);
    } else if (c == 'f' || c == 'F') {
        value.setInteger(0);
        advance(text, position, 5);
    } else if (c == '[' && depth < maxNesting) {
        parseArray(text, position, value, depth + 1);
    } else if (c == '{' && depth < maxNesting) {
        parseObject(text, position, value, depth + 1);
    }
}

// Only a point makes a double: 2.50 is stored as the double 2.5, but 1e3 as the integer 1000 and
// 1e-3 as the integer 0.
void JsonValue::parseNumber(std::string_view text, std::size_t& position, JsonValue& value)
{
    const std::size_t start = position;
    while (position < text.size() && isNumberChar(text[position]))
        ++position;
    const std::string_view digits = text.substr(start, position - start);
    const double number = toDouble(digits);
    if (digits.find('.') != std::string_view::npos)
        value.setDouble(number);
    else
        value.setInteger(saturateToInt64(number));
}

// Must start on the opening quote, which makes text[end - 1] valid from the first round. Escapes
// are kept as written, so "a\"b" yields four characters including the backslash. Without a closing
// quote the string runs to the end of the text.
void JsonValue::parseString(std::string_view text, std::size_t& position, std::string& out)
{
    const std::size_t start = position + 1;
    std::size_t end = start;
    while (end < text.size() && !(text[end] == '"' && text[end - 1] != '\\'))
        ++end;
    out.assign(text.substr(start, end - start));
    position = end < text.size() ? end + 1 : text.size();
}

void JsonValue::parseArray(std::string_view text, std::size_t& position, JsonValue& value, int depth)
{
    ++position;
    skipSpace(text, position);
    value.clear();
    value.kind_ = KIND_ARRAY;
    value.array_ = std::make_unique<Array>();
    std::int32_t index = 0;
    while (position < text.size() && text[position] != ']') {
        parseAt(text, position, value.element(index), depth);
        skipSpace(text, position);
        if (at(text, position) != ',' || position >= text.size())
            break;
        ++position;
        // Skipping space before the loop test lets [1, ] end at the ']' with one element.
        skipSpace(text, position);
        if (index == std::numeric_limits<std::int32_t>::max())
            break;
        ++index;
    }
    advance(text, position, 1);
}

void JsonValue::parseObject(std::string_view text, std::size_t& position, JsonValue& value, int depth)
{
    ++position;
    skipSpace(text, position);
    value.clear();
    value.kind_ = KIND_OBJECT;
    value.object_ = std::make_unique<Object>();
    while (position < text.size() && text[position] != '}') {
        // The comma before a further key has not been consumed; the search for the quote passes
        // over it. In {"a":1,"b":2} the second round starts at position 6 and finds the quote at
        // 7.
        const std::size_t quote = text.find('"', position);
        if (quote == std::string_view::npos) {
            position = text.size();
            break;
        }
        position = quote;
        std::string key;
        parseString(text, position, key);
        skipSpace(text, position);
        advance(text, position, 1);
        skipSpace(text, position);
        // A repeated key yields the same member again, so a later value replaces the earlier one.
        parseAt(text, position, value.member(key), depth);
        skipSpace(text, position);
        if (at(text, position) != ',' || position >= text.size())
            break;
    }
    skipSpace(text, position);
    advance(text, position, 1);
}
