// String utilities: formatting, parsing, paths, splitting and replacing, character-wise UTF-8
// operations, and the MurmurHash3 hash of the text caches.
#include "engine/core/StringUtils.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <locale>
#include <sstream>

namespace {

// Formatted texts up to this size, terminator included, need no heap buffer.
constexpr std::size_t stackFormatBytes = 2048;

// ---- UTF-8 decoding --------------------------------------------------------------------

bool isContinuation(unsigned char byte)
{
    // Continuation bytes have the form 10xxxxxx. The mask keeps the top two bits, so 0xA9 gives
    // 0x80 and passes, while the lead byte 0xC3 gives 0xC0 and does not.
    return (byte & 0xC0) == 0x80;
}

// The most bytes one character takes.
constexpr std::size_t utf8MaxBytes = 4;

// Byte length of the character that starts with `lead`.
std::size_t leadLength(unsigned char lead)
{
    // A stray continuation byte (0x80 to 0xBF) also counts as one byte, so a walk over malformed
    // text still moves forward.
    if (lead < 0xC0) {
        return 1;
    }
    if (lead < 0xE0) {
        return 2;
    }
    if (lead < 0xF0) {
        return 3;
    }
    return 4;
}

// The bytes of `text` (at least `limit` long) before `limit` that end with a whole character:
// `limit`, or the start of the character whose lead byte promises bytes beyond it. Only the
// last few bytes before the limit can belong to such a character.
std::size_t wholeCharactersBefore(std::string_view text, std::size_t limit)
{
    // The lead of a cut character lies at most three bytes before the limit: from four bytes back,
    // even the longest character ends at the limit. A small limit stops the search at the start of
    // the text.
    const std::size_t nearest = limit > utf8MaxBytes - 1 ? limit - (utf8MaxBytes - 1) : 0;
    for (std::size_t at = limit; at > nearest; --at) {
        const auto byte = static_cast<unsigned char>(text[at - 1]);
        if (!isContinuation(byte)) {
            // With limit 5 and a three-byte lead at index 3, 3 + 3 exceeds 5, so the cut moves
            // back to 3. With that lead at index 2 the character ends exactly at 5 and the limit
            // stands.
            return at - 1 + leadLength(byte) > limit ? at - 1 : limit;
        }
    }
    // Just continuation bytes were seen. They may finish a four-byte character or be malformed;
    // either way the limit stays.
    return limit;
}

// The text as the character-wise functions see it: up to the first zero byte.
std::string_view cText(std::string_view text)
{
    const auto zero = text.find('\0');
    return zero == std::string_view::npos ? text : text.substr(0, zero);
}

// A character of a text: where it starts, how many bytes it has (clipped at the end of the
// text) and its code point (missing continuation bytes count as zero bits).
struct Decoded {
    // At least 1 for a position inside the text, which is what ends the loops that add it to their
    // index.
    std::size_t length = 0;
    std::uint32_t codePoint = 0;
};

// `at` must lie inside the text, because the lead byte is read without a check. The code point
// follows the length that the lead byte promises, while `length` is clipped to the bytes that are
// present.
Decoded decodeAt(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) -> std::uint32_t {
        // A byte beyond the end reads as 0x80, whose six payload bits are zero, so a character cut
        // off at the end still gets a code point.
        return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0x80U;
    };
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = leadLength(lead);
    Decoded decoded;
    decoded.length = std::min(length, text.size() - at);
    switch (length) {
    case 1:
        decoded.codePoint = lead;
        break;
    case 2:
        // For the bytes C3 A9, 0xC3 & 0x1F is 3, shifted to 0xC0, and 0xA9 & 0x3F is 0x29;
        // together they give 0xE9.
        decoded.codePoint = (lead & 0x1FU) << 6 | (byte(1) & 0x3FU);
        break;
    case 3:
        decoded.codePoint = (lead & 0x0FU) << 12 | (byte(1) & 0x3FU) << 6 | (byte(2) & 0x3FU);
        break;
    default:
        decoded.codePoint = (lead & 0x07U) << 18 | (byte(1) & 0x3FU) << 12 | (byte(2) & 0x3FU) << 6 | (byte(3) & 0x3FU);
        break;
    }
    return decoded;
}

// Code points of every character of a text, in order.
std::vector<std::uint32_t> codePoints(std::string_view text)
{
    std::vector<std::uint32_t> points;
    for (std::size_t at = 0; at < text.size();) {
        const Decoded decoded = decodeAt(text, at);
        points.push_back(decoded.codePoint);
        at += decoded.length;
    }
    return points;
}

// Appends the shortest form of the code point, the reverse of decodeAt. 0xC9 needs two bytes: 0xC0
// | 3 = 0xC3, then 0x80 | 9 = 0x89.
void encodeUtf8(std::uint32_t point, std::string& out)
{
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | ((point >> 18) & 0x07));
        out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

// Characters counted as the bytes that are not continuation bytes.
std::size_t characterCount(std::string_view text)
{
    // Lead bytes and ASCII are what remains, so a character cut off at the end still counts as
    // one.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return !isContinuation(static_cast<unsigned char>(c)); }));
}

// ---- Numbers -----------------------------------------------------------------------------

std::string grouped(std::string digits)
{
    // A minus is set apart so that it does not count as a digit; otherwise "-123456" would become
    // "-,123,456".
    const std::size_t first = (!digits.empty() && digits[0] == '-') ? 1 : 0;
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    const std::size_t count = digits.size() - first;
    out.append(digits, 0, first);
    for (std::size_t i = 0; i < count; ++i) {
        // A comma goes before a digit when the digits still to be written are a multiple of three.
        // "1234567" has 6 left at i = 1 and 3 left at i = 4, which gives "1,234,567".
        if (i != 0 && (count - i) % 3 == 0) {
            out += ',';
        }
        out += digits[first + i];
    }
    return out;
}

// Drops the fraction toward zero and saturates at the int32 limits. The range is tested first
// because converting a double that does not fit is undefined. NaN needs its own test, since it
// fails both comparisons.
std::int32_t truncateToInt32(double value)
{
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 2147483647.0) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value <= -2147483648.0) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

std::string_view skipSpace(std::string_view text)
{
    std::size_t at = 0;
    // The range from tab to carriage return also holds line feed, vertical tab and form feed.
    // Together with the space this is what isspace accepts in the C locale, but the current locale
    // plays no part.
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) {
        ++at;
    }
    return text.substr(at);
}

// The power of ten of a decimal number's first significant digit ("123.4" 2, "0.05" -2,
// "0.5e-3" -4), saturated far beyond the range of a double. The number is one that the
// standard reader found out of range, so its sign tells overflow from underflow.
std::int64_t decimalPowerOf(std::string_view number)
{
    // The cap keeps `exponent * 10 + digit` within 64 bits however many exponent digits follow.
    constexpr std::int64_t limit = std::int64_t { 1 } << 40;
    const std::size_t mark = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(0, mark);
    const std::size_t point = mantissa.find('.');
    const std::string_view integer = mantissa.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : mantissa.substr(point + 1);
    std::int64_t power = 0;
    if (const std::size_t digit = integer.find_first_not_of('0'); digit != std::string_view::npos) {
        // Counts the integer digits after the first significant one; leading zeros drop out.
        // "00123" has size 5 and its first such digit at 2, so the power is 5 - 2 - 1 = 2.
        power = static_cast<std::int64_t>(integer.size() - digit) - 1;
    } else if (const std::size_t first = fraction.find_first_not_of('0'); first != std::string_view::npos) {
        // For "0.05" the fraction is "05" with its first significant digit at 1, so the power is
        // -1 - 1 = -2.
        power = -static_cast<std::int64_t>(first) - 1;
    } else {
        return -limit; // all zeros
    }
    std::int64_t exponent = 0;
    if (mark != std::string_view::npos) {
        std::string_view digits = number.substr(mark + 1);
        bool negative = false;
        if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
            negative = digits[0] == '-';
            digits.remove_prefix(1);
        }
        for (const char c : digits) {
            exponent = std::min<std::int64_t>(exponent * 10 + (c - '0'), limit);
        }
        exponent = negative ? -exponent : exponent;
    }
    return power + exponent;
}

// Whether a printf format has exactly one conversion, a floating one, and nothing that reads
// further arguments or writes through a pointer.
bool isSingleFloatFormat(const char* format)
{
    if (format == nullptr) {
        return false;
    }
    int conversions = 0;
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            continue;
        }
        ++p;
        // "%%" prints a percent sign and takes no argument, so it is not counted.
        if (*p == '%') {
            continue;
        }
        while (*p != '\0' && std::strchr("-+ #0", *p) != nullptr) {
            ++p;
        }
        // Width and precision may be digits but not `*`, which would read an int argument that
        // formatFloat does not pass. A `*` stops the scan and is refused by the conversion test
        // below.
        while (*p >= '0' && *p <= '9') {
            ++p;
        }
        if (*p == '.') {
            ++p;
            while (*p >= '0' && *p <= '9') {
                ++p;
            }
        }
        // The terminator needs its own test because strchr also finds the zero that ends its list.
        // Without it a lone "%" at the end would count as a conversion and the loop would step
        // past the text. Length modifiers such as `L` are refused here as well.
        if (*p == '\0' || std::strchr("fFeEgGaA", *p) == nullptr) {
            return false;
        }
        ++conversions;
    }
    return conversions == 1;
}

std::string streamGeneral(double value, int precision)
{
    std::ostringstream out;
    // The classic locale fixes '.' as the decimal point and groups no digits, whatever the global
    // locale is. formatNumberGrouped relies on this when it searches the result for the point.
    out.imbue(std::locale::classic());
    out.precision(precision);
    out << value;
    return out.str();
}

// ---- Plurals -------------------------------------------------------------------------------

// The word ends in the pattern when the pattern's first occurrence lies at its end.
bool endsInPattern(std::string_view lower, std::string_view pattern)
{
    // Without this test the subtraction below would wrap around for a pattern longer than the
    // word.
    if (pattern.size() > lower.size()) {
        return false;
    }
    return lower.find(pattern) == lower.size() - pattern.size();
}

bool lastLetterIs(std::string_view lower, char letter)
{
    return !lower.empty() && lower.back() == letter;
}

bool letterBeforeLastIsIn(std::string_view lower, std::string_view letters)
{
    return lower.size() >= 2 && letters.find(lower[lower.size() - 2]) != std::string_view::npos;
}

// Applies the first rule that matches, so their order matters. The tests read a lower-case copy
// while the edits go to the original spelling; this works because utf8ToLower keeps the byte
// count, so both strings end at the same position. "Knife" becomes "Knives".
std::string pluralOf(std::string_view word)
{
    const std::string lower = utf8ToLower(word);
    std::string plural(word);
    if (lastLetterIs(lower, 'y')) {
        // A vowel before the `y` keeps it: "day" gives "days", while "city" gives "cities".
        if (letterBeforeLastIsIn(lower, "aeiou")) {
            plural += 's';
        } else {
            plural.replace(plural.size() - 1, 1, "ies");
        }
        return plural;
    }
    if (lastLetterIs(lower, 's')) {
        // "class" gives "classes". A word with a single final `s`, such as "swords", is taken as
        // plural already and stays as it is.
        if (letterBeforeLastIsIn(lower, "s")) {
            plural += "es";
        }
        return plural;
    }
    if (endsInPattern(lower, "man")) {
        plural.replace(plural.size() - 3, 3, "men");
        return plural;
    }
    // These words are the same in the plural. The test compares the whole word, so it does not
    // cover compounds.
    if (lower == "mana" || lower == "gold" || lower == "wood" || lower == "iron") {
        return plural;
    }
    // "wolf" gives "wolves". A double `f` falls through to the last rule, so "staff" gives
    // "staffs".
    if (lastLetterIs(lower, 'f') && !endsInPattern(lower, "ff")) {
        plural.replace(plural.size() - 1, 1, "ves");
        return plural;
    }
    if (endsInPattern(lower, "fe")) {
        plural.replace(plural.size() - 2, 2, "ves");
        return plural;
    }
    if (lastLetterIs(lower, 'o')) {
        constexpr std::string_view takesEs[] = { "potato", "tomato", "echo", "hero", "veto", "embargo", "torpedo" };
        // Compared as endings, so compounds follow their last part: "superhero" takes "es" like
        // "hero", while "piano" gets a plain `s`.
        const bool es = std::any_of(std::begin(takesEs), std::end(takesEs),
            [&](std::string_view ending) { return endsInPattern(lower, ending); });
        plural += es ? "es" : "s";
        return plural;
    }
    plural += 's';
    return plural;
}

// Set by setAvailableLanguageCountQuery and read by straightenQuotesInPlace. While it is null,
// quotes are straightened.
std::atomic<int (*)()> availableLanguageCountQuery { nullptr };

} // namespace

// The first zero byte after the lead marks the end, so unused bytes must be zero. The answer is at
// least 1, even for a value whose bytes are all zero.
int Utf8Char::byteLength() const
{
    if (bytes[1] == 0) {
        return 1;
    }
    if (bytes[2] == 0) {
        return 2;
    }
    if (bytes[3] == 0) {
        return 3;
    }
    return 4;
}

// ---- Formatting ----------------------------------------------------------------------------

std::string formatString(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    // The called function consumes the argument list, so nothing may read `args` after this except
    // va_end.
    std::string text = formatStringV(format, args);
    va_end(args);
    return text;
}

std::string formatStringLimited(std::size_t maxBytes, const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    std::string text = formatStringLimitedV(maxBytes, format, args);
    va_end(args);
    return text;
}

std::string formatStringV(const char* format, std::va_list args)
{
    return formatStringLimitedV(formatStringMaxBytes, format, args);
}

std::string formatStringLimitedV(std::size_t maxBytes, const char* format, std::va_list args)
{
    if (format == nullptr) {
        KM_LOG_ERROR("StringUtils::formatString - no format given; the text is empty");
        return {};
    }
    // Texts of the usual limits are formatted on the stack; the terminator takes one byte.
    std::array<char, stackFormatBytes> stack {};
    std::vector<char> heap;
    char* buffer = stack.data();
    // The buffer needs maxBytes + 1 bytes, so 2047 is the largest limit the stack array serves;
    // 2048 already goes to the heap. The vector allocates nothing until it is resized.
    if (maxBytes >= stack.size()) {
        heap.resize(maxBytes + 1);
        buffer = heap.data();
    }
    // The result is the length the whole text would have had, not the number of bytes stored. A
    // value above maxBytes therefore means that the text was cut.
    const int written = std::vsnprintf(buffer, maxBytes + 1, format, args);
    if (written < 0) {
        KM_LOG_ERROR("StringUtils::formatString - the format \"%s\" could not be written; the text is empty", format);
        return {};
    }
    // vsnprintf stops at the limit; the lead bytes before it tell whether a character is cut.
    const std::size_t length = static_cast<std::size_t>(written) > maxBytes
        ? wholeCharactersBefore(std::string_view(buffer, maxBytes), maxBytes)
        : static_cast<std::size_t>(written);
    return std::string(buffer, length);
}

std::string intToString(int value)
{
    return std::to_string(value);
}

std::string int64ToString(std::int64_t value)
{
    return std::to_string(value);
}

std::string intToSignedString(int value)
{
    // Zero counts as positive here and gives "+0".
    return value >= 0 ? "+" + std::to_string(value) : std::to_string(value);
}

std::string floatToString(float value)
{
    // "%f" writes six decimals, so 1.5 gives "1.500000".
    return formatString("%f", static_cast<double>(value));
}

std::string formatFloat(const char* format, float value)
{
    // The format is only known at run time, so the compiler cannot match it with the argument. An
    // unsuitable one gives an empty text instead of making vsnprintf read arguments that were not
    // passed. "%.2f" with 1.5 gives "1.50".
    if (!isSingleFloatFormat(format)) {
        return {};
    }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    return formatString(format, static_cast<double>(value));
#pragma GCC diagnostic pop
}

std::string doubleToString(double value)
{
    // Up to 20 significant digits, more than the 17 that are enough to restore a double. Trailing
    // zeros are dropped, so 0.5 stays "0.5".
    return streamGeneral(value, 20);
}

std::string int64ToGroupedString(std::int64_t value)
{
    return grouped(std::to_string(value));
}

// Joins the grouped whole part with decimals that are cut, not rounded, to the wanted count. For
// 1234.567 and 2 decimals the whole part is "1,234" and the fraction text "0.567", which gives
// "1,234.56".
std::string formatNumberGrouped(int decimals, double value)
{
    const std::int32_t whole = truncateToInt32(value);
    std::string text = grouped(std::to_string(whole));
    // A value between -1 and 0 loses its sign when truncated: -0.5 has the whole part 0. The minus
    // is put back, so one decimal gives "-0.5".
    if (value < 0.0 && text == "0") {
        text.insert(0, "-");
    }
    if (decimals > 0) {
        text += '.';
        const std::string fraction = streamGeneral(value - static_cast<double>(whole), 6);
        std::string digits;
        // An exponent form ("1.5e-05") stands for a fraction whose first decimals are zeros.
        const auto point = fraction.find('.');
        if (point != std::string::npos && fraction.find_first_of("eE") == std::string::npos) {
            // Taking the text after the point also drops the minus that the fraction of a negative
            // value carries.
            digits = fraction.substr(point + 1);
        }
        // This both pads and cuts: for two decimals "5" becomes "50" and "567" becomes "56".
        digits.resize(static_cast<std::size_t>(decimals), '0');
        text += digits;
    }
    return text;
}

// Starts with the largest field that is needed. With ":" as separator, 90061 gives "01:01:01:01",
// 3661 gives "01:01:01", 75 gives "01:15" and 5 gives "0:05".
std::string formatDuration(std::string_view separator, double seconds)
{
    const std::int32_t s = truncateToInt32(seconds);
    const std::int32_t days = s / 86400;
    const std::int32_t hours = (s / 3600) % 24;
    const std::int32_t rest = s % 3600;
    const std::int32_t minutes = rest / 60;
    // The remainder of a negative number is not positive, so this cuts it to 0. A negative
    // duration also fails the three tests below and ends as "0:00".
    const std::int32_t secs = std::max(rest % 60, 0);
    const auto field
        = [](std::int32_t value) { return value < 10 ? "0" + std::to_string(value) : std::to_string(value); };
    const std::string sep(separator);
    if (s >= 86400) {
        return field(days) + sep + field(hours) + sep + field(minutes) + sep + field(secs);
    }
    if (hours >= 1) {
        return field(hours) + sep + field(minutes) + sep + field(secs);
    }
    if (rest >= 60) {
        return field(minutes) + sep + field(secs);
    }
    return "0" + sep + field(secs);
}

std::string formatTime(std::int32_t time, const char* format, bool local)
{
    const auto when = static_cast<std::time_t>(time);
    std::tm parts {};
    // The `_r` forms fill the caller's structure instead of one shared by the process. They return
    // null when the time cannot be converted, and the text is then empty.
    if ((local ? ::localtime_r(&when, &parts) : ::gmtime_r(&when, &parts)) == nullptr) {
        return {};
    }
    char buffer[128];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // strftime returns 0 when the text and its terminator do not fit into the buffer. The result
    // is then empty, and the buffer's content is not used.
    const std::size_t length = std::strftime(buffer, sizeof buffer, format, &parts);
#pragma GCC diagnostic pop
    return std::string(buffer, length);
}

std::string formatDateTime(std::int32_t time, bool local)
{
    return formatTime(time, "%d-%m-%Y %I:%M:%S", local);
}

std::string pluralize(std::string_view word, std::int64_t count, bool grouped, bool showCount)
{
    if (word.empty()) {
        return {};
    }
    // The singular is kept just when a "1" will stand before it: "sword" with count 1 gives "1
    // sword", but "swords" when the count is not shown.
    std::string result = (count == 1 && showCount) ? std::string(word) : pluralOf(word);
    // A negative count is not written, so just the plural word remains.
    if (showCount && count >= 0) {
        // The parameter `grouped` hides the helper function of that name, hence the call through
        // int64ToGroupedString.
        result = (grouped ? int64ToGroupedString(count) : int64ToString(count)) + " " + result;
    }
    return result;
}

// ---- Parsing and tests -------------------------------------------------------------------

int parseInt(std::string_view text)
{
    text = skipSpace(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // Stays 0 when no digit follows, so text without a number gives 0. Reading stops at the first
    // other character: "12px" gives 12.
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        // The cap at 2^32 keeps the product within 64 bits for any number of digits. It lies
        // beyond both int limits, so the clamp below still saturates: "99999999999" gives
        // 2147483647.
        value = std::min<std::int64_t>(value * 10 + (c - '0'), std::int64_t { 1 } << 32);
    }
    value = negative ? -value : value;
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

double parseDouble(std::string_view text)
{
    text = skipSpace(text);
    bool negative = false;
    // from_chars accepts a minus but no plus, so the sign is taken off here.
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
        // A second sign is refused by hand, because from_chars would accept the minus in "+-5" and
        // return a number.
        if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
            return 0.0;
        }
    }
    double value = 0.0;
    // Reads the longest prefix that forms a number, independent of the locale, so "1.5abc" gives
    // 1.5.
    const auto [end, error]
        = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        // Too large or too small for a double: infinity or zero, as the standard reader gives.
        const std::string_view number(text.data(), static_cast<std::size_t>(end - text.data()));
        // On this error from_chars leaves `value` untouched, so the direction is worked out from
        // the digits: "1e400" has power 400 and gives infinity, "1e-400" has power -400 and gives
        // 0.
        value = decimalPowerOf(number) >= 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (error != std::errc()) {
        return 0.0;
    }
    return negative ? -value : value;
}

float parseFloat(std::string_view text)
{
    return static_cast<float>(parseDouble(text));
}

std::uint64_t parseUInt64(std::string_view text)
{
    // No sign is accepted after the spaces, so "-5" stops at once and gives 0.
    text = skipSpace(text);
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests for overflow before multiplying. With value 1844674407370955161 a digit 5 still
        // fits, as the bound is that same number and the result is the maximum. A digit 6 lowers
        // the bound by one, so the maximum is returned early.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
            return std::numeric_limits<std::uint64_t>::max();
        }
        value = value * 10 + digit;
    }
    return value;
}

// Tests the shape alone, without converting: "-1.5" passes, while "+1", "1e5", "1.2.3" and text
// with spaces fail.
bool isNumber(std::string_view text)
{
    if (text.empty()) {
        return false;
    }
    bool point = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '-') {
            if (i != 0) {
                return false;
            }
        } else if (c == '.') {
            if (point) {
                return false;
            }
            point = true;
        } else if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

bool isBlank(std::string_view text)
{
    // all_of is true for an empty range, so an empty text counts as blank.
    return std::all_of(
        text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

bool endsWith(std::string_view text, std::string_view suffix)
{
    // The size test comes first, since the subtraction would wrap around for a suffix longer than
    // the text.
    return suffix.size() <= text.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool listHasName(std::string_view list, std::string_view name)
{
    if (name.empty())
        return false;
    // Each occurrence is tried until one has a space or an end of the list on both sides. For
    // "gold" in "goldmine gold" the match at 0 is followed by 'm', so the search goes on from 1
    // and accepts the match at 9.
    for (std::size_t at = list.find(name); at != std::string_view::npos; at = list.find(name, at + 1)) {
        const std::size_t end = at + name.size();
        const bool startOk = at == 0 || list[at - 1] == ' ';
        const bool endOk = end == list.size() || list[end] == ' ';
        if (startOk && endOk)
            return true;
    }
    return false;
}

// ---- Paths and replacing -----------------------------------------------------------------

std::string getFileName(std::string_view path)
{
    const auto slash = path.rfind('/');
    // A path that ends in a slash gives an empty name.
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string getFileBaseName(std::string_view path)
{
    std::string name = getFileName(path);
    // The directories are already gone, so a dot in one of them cannot be taken for the
    // extension's. Just the last extension goes: "a/b.tar.gz" gives "b.tar".
    const auto dot = name.rfind('.');
    if (dot != std::string::npos) {
        name.resize(dot);
    }
    return name;
}

std::string getFileExtension(std::string_view name)
{
    const auto dot = name.rfind('.');
    // Without a dot, or with nothing after the last one, there is no extension. "Image.PNG" gives
    // "png".
    if (dot == std::string_view::npos || dot + 1 == name.size()) {
        return {};
    }
    std::string extension(name.substr(dot + 1));
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return extension;
}

std::string ensureTrailingSlash(std::string_view path)
{
    std::string result(path);
    // An empty path becomes "/", which names the root directory.
    if (result.empty() || result.back() != '/') {
        result += '/';
    }
    return result;
}

std::string removeAtSuffix(std::string_view name)
{
    const auto at = name.find('@');
    // An '@' at either end marks no suffix, so such a name is returned unchanged.
    if (at == std::string_view::npos || at == 0 || at + 1 == name.size()) {
        return std::string(name);
    }
    std::string result(name.substr(0, at));
    const auto dot = name.find('.', at + 1);
    if (dot != std::string_view::npos) {
        result += name.substr(dot);
    }
    return result;
}

std::vector<std::string> splitString(std::string_view text, std::string_view separator)
{
    std::vector<std::string> pieces;
    // An empty text gives no pieces, not one empty piece.
    if (text.empty()) {
        return pieces;
    }
    // An empty separator would be found at every position without moving `from`, and the loop
    // below would not end.
    if (separator.empty()) {
        pieces.emplace_back(text);
        return pieces;
    }
    std::size_t from = 0;
    for (;;) {
        const auto found = text.find(separator, from);
        if (found == std::string_view::npos) {
            pieces.emplace_back(text.substr(from));
            return pieces;
        }
        // Neighbouring separators give empty pieces: "a,,b" becomes "a", "" and "b". A separator
        // at the end leaves one empty piece after it.
        pieces.emplace_back(text.substr(from, found - from));
        from = found + separator.size();
    }
}

std::string replaceAll(std::string_view search, std::string_view replacement, std::string_view text)
{
    // An empty search text would match at `from` forever, so the text is returned as it is.
    if (search.empty()) {
        return std::string(text);
    }
    std::string result;
    result.reserve(text.size());
    std::size_t from = 0;
    for (;;) {
        const auto found = text.find(search, from);
        if (found == std::string_view::npos) {
            result += text.substr(from);
            return result;
        }
        result += text.substr(from, found - from);
        result += replacement;
        // The search goes on in the source text behind the match, so inserted text is not searched
        // again and replacing "a" by "aa" ends.
        from = found + search.size();
    }
}

std::string replaceChar(char character, char replacement, std::string_view text)
{
    std::string result(text);
    std::replace(result.begin(), result.end(), character, replacement);
    return result;
}

std::string urlEncode(std::string_view text)
{
    // The percent sign must go first: done later, it would encode the signs that the other
    // replacements insert, and "%2f" would turn into "%252f".
    std::string result = replaceAll("%", "%25", text);
    for (const char c : std::string_view("!*'();:@&=+$,/?#[]")) {
        // Room for the percent sign, two hex digits and the terminator. The digits are lower case,
        // so '/' becomes "%2f".
        char code[4];
        std::snprintf(code, sizeof code, "%%%02x", static_cast<unsigned>(static_cast<unsigned char>(c)));
        result = replaceAll(std::string_view(&c, 1), code, result);
    }
    return replaceAll(" ", "%20", result);
}

// ---- UTF-8 ---------------------------------------------------------------------------------

std::string_view cutAtCharacterBoundary(std::string_view text, std::size_t maxBytes)
{
    // The helper needs a text at least maxBytes long; the size test guarantees that. The result
    // views the caller's bytes and lives no longer than they do.
    return text.size() <= maxBytes ? text : text.substr(0, wholeCharactersBefore(text, maxBytes));
}

std::string utf8Substr(std::string_view text, int start, int count)
{
    text = cText(text);
    if (count <= 0) {
        return {};
    }
    // A negative start counts as 0 and leaves the count unchanged.
    start = std::max(start, 0);
    std::size_t at = 0;
    // Positions count characters, so the bytes before the start have to be walked one character at
    // a time. A start beyond the end gives an empty text.
    for (int skipped = 0; skipped < start && at < text.size(); ++skipped) {
        at += decodeAt(text, at).length;
    }
    const std::size_t begin = at;
    for (int taken = 0; taken < count && at < text.size(); ++taken) {
        at += decodeAt(text, at).length;
    }
    return std::string(text.substr(begin, at - begin));
}

// Takes the characters from `start` up to but not including `end`, so 2 and 5 give three
// characters. An end of -1 means the rest of the text.
std::string utf8Slice(std::string_view text, int start, int end)
{
    if (end == -1) {
        return utf8Substr(text, start, std::numeric_limits<int>::max());
    }
    // The difference is formed in 64 bits so that the subtraction cannot overflow; an end before
    // the start gives a count of 0 and so an empty text.
    return utf8Substr(text, start, static_cast<int>(std::max<std::int64_t>(static_cast<std::int64_t>(end) - start, 0)));
}

std::string utf8Truncate(std::string_view text, int maxCharacters, std::string_view ellipsis)
{
    text = cText(text);
    ellipsis = cText(ellipsis);
    // A negative maximum skips this shortcut and ends in utf8Substr with a count below zero, which
    // gives an empty text.
    if (text.empty() || (maxCharacters >= 0 && characterCount(text) <= static_cast<std::size_t>(maxCharacters))) {
        return std::string(text);
    }
    if (!ellipsis.empty()) {
        const auto n = static_cast<std::int64_t>(characterCount(ellipsis));
        if (n <= maxCharacters) {
            // The ellipsis counts toward the maximum: "Hello world" cut to 8 with "..." keeps 5
            // characters and gives "Hello...".
            return utf8Substr(text, 0, static_cast<int>(maxCharacters - n)) + std::string(ellipsis);
        }
        // The ellipsis alone is longer than the maximum, so just its beginning is returned and
        // nothing of the text.
        return utf8Substr(ellipsis, 0, maxCharacters);
    }
    return utf8Substr(text, 0, maxCharacters);
}

// Changes ASCII letters and leaves other bytes alone, so the length in bytes stays the same.
// pluralOf depends on that.
std::string utf8ToLower(std::string_view text)
{
    std::string result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return result;
}

std::string utf8ToUpper(std::string_view text)
{
    text = cText(text);
    std::string result;
    result.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const Decoded decoded = decodeAt(text, at);
        const std::uint32_t p = decoded.codePoint;
        std::uint32_t upper = p;
        if (p >= 'a' && p <= 'z') {
            upper = p - 32;
        } else if (decoded.length >= 2 && p >= 224 && p <= 255) {
            upper = p - 32;
        } else if (decoded.length >= 2
            && ((p >= 256 && p <= 382) || (p >= 461 && p <= 476) || (p >= 478 && p <= 495) || (p >= 504 && p <= 543)
                || (p >= 546 && p <= 563))) {
            upper = p - 1;
        }
        if (upper == p) {
            // Unchanged characters keep their bytes exactly, malformed ones included.
            result.append(text.substr(at, decoded.length));
        } else {
            encodeUtf8(upper, result);
        }
        at += decoded.length;
    }
    return result;
}

std::string utf8RemoveCharacters(std::string_view text, std::string_view set)
{
    text = cText(text);
    // The set is decoded once, before the walk, so that the comparison is between characters and
    // not between bytes that different characters may share.
    const std::vector<std::uint32_t> removed = codePoints(cText(set));
    if (removed.empty()) {
        return std::string(text);
    }
    std::string result;
    result.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const Decoded decoded = decodeAt(text, at);
        if (std::find(removed.begin(), removed.end(), decoded.codePoint) == removed.end()) {
            // Kept characters are copied as their original bytes, without encoding them again.
            result.append(text.substr(at, decoded.length));
        }
        at += decoded.length;
    }
    return result;
}

// Stops at the first character that is not allowed. An empty text passes, and an empty allowed set
// refuses any other text. `firstBad` may be null and is written just on failure.
bool utf8ContainsOnly(std::string_view text, std::string_view allowed, Utf8Char* firstBad)
{
    text = cText(text);
    const std::vector<std::uint32_t> permitted = codePoints(cText(allowed));
    for (std::size_t at = 0; at < text.size();) {
        const Decoded decoded = decodeAt(text, at);
        if (std::find(permitted.begin(), permitted.end(), decoded.codePoint) == permitted.end()) {
            // The whole value is reset first, so the bytes behind a short character are zero,
            // which byteLength needs.
            if (firstBad != nullptr) {
                *firstBad = Utf8Char {};
                firstBad->codePoint = decoded.codePoint;
                for (std::size_t i = 0; i < decoded.length; ++i) {
                    firstBad->bytes[i] = static_cast<std::uint8_t>(text[at + i]);
                }
            }
            return false;
        }
        at += decoded.length;
    }
    return true;
}

void setAvailableLanguageCountQuery(int (*query)())
{
    // Passing null removes the query again.
    availableLanguageCountQuery.store(query);
}

void straightenQuotesInPlace(std::string& text)
{
    // Loaded once into a local, so the null test and the call use the same pointer even if another
    // thread replaces it in between.
    const auto query = availableLanguageCountQuery.load();
    // With two or more languages available the text is left untouched, so its non-ASCII characters
    // survive.
    if (query != nullptr && query() >= 2) {
        return;
    }
    std::string result;
    result.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) {
            result += static_cast<char>(byte);
            ++at;
            continue;
        }
        // The curly quotes are three-byte characters that begin with E2 80; the third byte tells
        // them apart, 9C and 9D for double quotes, 98 and 99 for single ones. The size test keeps
        // both reads inside the text.
        if (byte == 0xE2 && at + 2 < text.size() && static_cast<unsigned char>(text[at + 1]) == 0x80) {
            const auto third = static_cast<unsigned char>(text[at + 2]);
            if (third == 0x9C || third == 0x9D) {
                result += '"';
            } else if (third == 0x98 || third == 0x99) {
                result += '\'';
            }
            at += 3;
            continue;
        }
        // Characters outside the E2 80 group become one question mark each: the loop skips their
        // continuation bytes, so C3 A9 gives a single '?'.
        result += '?';
        ++at;
        while (at < text.size() && isContinuation(static_cast<unsigned char>(text[at]))) {
            ++at;
        }
    }
    text = std::move(result);
}

std::string straightenQuotes(std::string_view text)
{
    std::string result(text);
    straightenQuotesInPlace(result);
    return result;
}

// ---- Hashing -------------------------------------------------------------------------------

namespace {

std::uint32_t rotateLeft(std::uint32_t value, int by)
{
    // `by` must lie between 1 and 31, because shifting a 32-bit value by 32 is undefined. The
    // callers here use 13 and 15.
    return (value << by) | (value >> (32 - by));
}

// Spreads each input bit over the whole result, so that inputs differing in few bits end up far
// apart. Zero stays zero.
std::uint32_t finalMix(std::uint32_t h)
{
    h ^= h >> 16;
    h *= 0x85ebca6bU;
    h ^= h >> 13;
    h *= 0xc2b2ae35U;
    h ^= h >> 16;
    return h;
}

} // namespace

// Computes the 32-bit variant of the hash: whole four-byte blocks first, then up to three
// remaining bytes, then the length and the final mix. Equal bytes, length and seed give equal
// results on any platform; changing a constant or the order of steps changes the hashes.
void murmurHash3(const void* data, std::size_t length, std::uint32_t seed, std::uint32_t* out)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    constexpr std::uint32_t c1 = 0xcc9e2d51U;
    constexpr std::uint32_t c2 = 0x1b873593U;
    std::uint32_t h = seed;
    // A length of 7 makes one block and leaves bytes 4 to 6 for the tail.
    const std::size_t blocks = length / 4;
    for (std::size_t i = 0; i < blocks; ++i) {
        const std::uint8_t* block = bytes + i * 4;
        // Blocks are read little-endian whatever the alignment.
        std::uint32_t k = static_cast<std::uint32_t>(block[0]) | static_cast<std::uint32_t>(block[1]) << 8
            | static_cast<std::uint32_t>(block[2]) << 16 | static_cast<std::uint32_t>(block[3]) << 24;
        // The unsigned products wrap modulo 2^32, which the algorithm relies on.
        k *= c1;
        k = rotateLeft(k, 15);
        k *= c2;
        h ^= k;
        h = rotateLeft(h, 13);
        h = h * 5 + 0xe6546b64U;
    }
    const std::uint8_t* tail = bytes + blocks * 4;
    std::uint32_t k = 0;
    // The cases fall through on purpose, so that three remaining bytes collect all of them in `k`
    // before it is mixed once. With no bytes left `h` is not touched.
    switch (length & 3U) {
    case 3:
        k ^= static_cast<std::uint32_t>(tail[2]) << 16;
        [[fallthrough]];
    case 2:
        k ^= static_cast<std::uint32_t>(tail[1]) << 8;
        [[fallthrough]];
    case 1:
        // The tail goes into `h` without the rotation and multiplication that follow a full block.
        k ^= tail[0];
        k *= c1;
        k = rotateLeft(k, 15);
        k *= c2;
        h ^= k;
        break;
    default:
        break;
    }
    // The reference hashes a 32-bit length.
    h ^= static_cast<std::uint32_t>(length);
    *out = finalMix(h);
}
