// String utilities: formatting, parsing, paths, splitting and replacing, character-wise UTF-8
// operations, and the MurmurHash3 hash of the text caches.
//
// Texts are byte strings holding UTF-8. The character-wise functions (utf8*) decode by the
// lead byte alone: below 0xC0 one byte (a stray continuation byte counts as a character of
// its own), below 0xE0 two, below 0xF0 three, else four; nothing is validated. A character
// whose continuation bytes are cut off by the end of the text is taken as the bytes that
// remain, so no function reads past the end. Character-wise functions see a text up to its
// first zero byte. Numbers are read and written independently of the process locale.
// None of these functions has state except `straightenQuotes`'s language query.
#pragma once

#include "engine/core/Log.h" // KM_PRINTF_FORMAT

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A decoded character: its code point and its raw bytes (the rest zero).
struct Utf8Char {
    std::uint32_t codePoint = 0;
    std::uint8_t bytes[4] = { 0, 0, 0, 0 };

    // 1 when the second byte is 0, 2 when the third is, 3 when the fourth is, else 4.
    int byteLength() const;
};

// --- Formatting -------------------------------------------------------------------------

// The longest text formatString gives, in bytes.
constexpr std::size_t formatStringMaxBytes = 1023;

// printf into a string of at most formatStringMaxBytes bytes; a longer result is cut there, or
// before the character that would cross it (cutAtCharacterBoundary).
std::string formatString(const char* format, ...) KM_PRINTF_FORMAT(1, 2);
std::string formatStringV(const char* format, std::va_list args) KM_PRINTF_FORMAT(1, 0);
// printf into a string of at most maxBytes bytes, cut like formatString. A null format or one
// that cannot be written gives an empty text and a logged error.
std::string formatStringLimited(std::size_t maxBytes, const char* format, ...) KM_PRINTF_FORMAT(2, 3);
std::string formatStringLimitedV(std::size_t maxBytes, const char* format, std::va_list args) KM_PRINTF_FORMAT(2, 0);
std::string intToString(int value);
std::string int64ToString(std::int64_t value);
// "%d" with "+" in front of values that are not negative (0 gives "+0").
std::string intToSignedString(int value);
// "%f": six decimals.
std::string floatToString(float value);
// The float, widened to double, through a printf format with exactly one floating conversion
// (%f, %e, %g, %a and their capitals, with flags, width and precision; "%%" allowed). Any other
// format gives an empty text.
std::string formatFloat(const char* format, float value);
// 20 significant digits, general notation.
std::string doubleToString(double value);
// "%lld" with "," between groups of three digits (-1234 gives "-1,234").
std::string int64ToGroupedString(std::int64_t value);
// The whole part grouped like int64ToGroupedString, then, for decimals > 0, "." and exactly
// that many digits of the fraction, cut rather than rounded (1234.5678, 2 gives "1,234.56").
std::string formatNumberGrouped(int decimals, double value);
// "0:05", "01:00", "01:00:05", "01:01:01:01" (days, hours, minutes, seconds with the separator).
std::string formatDuration(std::string_view separator, double seconds);
// strftime conversions on a seconds-since-epoch time, local or UTC; at most 127 bytes.
std::string formatTime(std::int32_t time, const char* format, bool local);
// formatTime with "%d-%m-%Y %I:%M:%S" (12-hour clock, no AM/PM mark).
std::string formatDateTime(std::int32_t time, bool local);
// English plural of `word` for `count`, optionally with the count in front ("3 enemies",
// "1 day", "wolves", "1,500 crystals" when grouped).
std::string pluralize(std::string_view word, std::int64_t count, bool grouped, bool showCount);

// --- Parsing and tests ------------------------------------------------------------------

// The leading decimal integer (white space, optional sign, digits); 0 when there is none;
// values beyond 32 bits saturate.
int parseInt(std::string_view text);
// The leading decimal floating-point number, narrowed to float; 0 when there is none.
float parseFloat(std::string_view text);
double parseDouble(std::string_view text);
// The leading decimal digits (after white space) as an unsigned 64-bit value; 0 without
// digits; the largest value when they do not fit.
std::uint64_t parseUInt64(std::string_view text);
// False for an empty text; true when every byte is a digit, "-" or ".", "-" only first and at
// most one "." (so "-", "." and "-." count).
bool isNumber(std::string_view text);
// True when every byte is a space, tab, line feed or carriage return (also for "").
bool isBlank(std::string_view text);
// Byte comparison of the text's end with the suffix.
bool endsWith(std::string_view text, std::string_view suffix);
// Whether `name` is one of the names of a list separated by spaces (an extension list of GL or
// EGL), whole: never inside a longer name. An empty name is in no list.
bool listHasName(std::string_view list, std::string_view name);

// --- Paths and replacing ----------------------------------------------------------------

std::string getFileName(std::string_view path);
std::string getFileBaseName(std::string_view path);
// Lower-cased (ASCII) bytes after the last "."; empty when there is none or it ends the name.
std::string getFileExtension(std::string_view name);
std::string ensureTrailingSlash(std::string_view path);
// "icon@2x.png" gives "icon.png", "a@b" gives "a"; names with the at sign first or last, or
// none, are unchanged.
std::string removeAtSuffix(std::string_view name);
// Pieces between separators, empty ones kept, the last one always added; "" gives none; an
// empty separator gives the whole text.
std::vector<std::string> splitString(std::string_view text, std::string_view separator);
// Every occurrence of `search` replaced; inserted replacements are not searched again.
std::string replaceAll(std::string_view search, std::string_view replacement, std::string_view text);
std::string replaceChar(char character, char replacement, std::string_view text);
// "%" first, then each of !*'();:@&=+$,/?#[] as "%xx" (lower-case hex), then " " as "%20".
std::string urlEncode(std::string_view text);

// --- UTF-8 -------------------------------------------------------------------------------

// The longest prefix of at most maxBytes bytes that splits no character: a character whose
// lead byte promises more bytes than fit is left out whole.
std::string_view cutAtCharacterBoundary(std::string_view text, std::size_t maxBytes);

// The characters start .. start + count - 1 (start below 0 means 0; count <= 0 gives "").
std::string utf8Substr(std::string_view text, int start, int count);
// utf8Substr(text, start, end - start); end -1 means to the end.
std::string utf8Slice(std::string_view text, int start, int end);
// At most maxCharacters characters, the ellipsis (when given) standing for the cut part.
std::string utf8Truncate(std::string_view text, int maxCharacters, std::string_view ellipsis);
// "A".."Z" lowered; everything else unchanged.
std::string utf8ToLower(std::string_view text);
// "a".."z" and the Latin-1 and Latin Extended letters raised by their fixed code point offsets.
std::string utf8ToUpper(std::string_view text);
// The text without every character whose code point is in `set`.
std::string utf8RemoveCharacters(std::string_view text, std::string_view set);
// Whether every character of `text` is in `allowed`; otherwise the first one that is not goes
// to `firstBad` when given.
bool utf8ContainsOnly(std::string_view text, std::string_view allowed, Utf8Char* firstBad = nullptr);
// Makes the text plain ASCII for single-language fonts: curly quotes become straight ones,
// other punctuation of the E2 80 block is removed, any other non-ASCII character becomes "?".
// Does nothing while the device reports two or more available languages.
std::string straightenQuotes(std::string_view text);
void straightenQuotesInPlace(std::string& text);
// The platform's device plug-in installs the query for the number of available languages
// (null: taken as one language).
void setAvailableLanguageCountQuery(int (*query)());

// --- Hashing -----------------------------------------------------------------------------

// MurmurHash3 x86 32-bit of `length` bytes. The text caches use seed 1.
void murmurHash3(const void* data, std::size_t length, std::uint32_t seed, std::uint32_t* out);
