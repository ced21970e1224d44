/*
 * Checks the text helpers: formatting, UTF-8 cutting and case changes, file names, number parsing,
 * splitting and a 32-bit hash. Functions that turn values into text share one large table, and the
 * others have small tables of their own. Much of the weight lies on odd input such as cut UTF-8
 * characters, numbers out of range, empty arguments and limits that fall inside a character.
 * straightenQuotes also depends on a global language query, which the test that sets it has to put
 * back.
 */
#include "engine/core/StringUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

// ---- Text to text functions, one table -----------------------------------------------------

struct TextCase {
    // Printed when the row fails, as the comparison itself shows only the two texts.
    const char* what;
    // Already computed when the row is built, so the call under test runs inside textCases and not
    // in the loop that compares.
    std::string result;
    std::string expected;
};

// Builds the rows on each call. A crash in one function therefore happens before the first
// comparison, and no row name is printed. The straightenQuotes rows expect the language query to
// be unset, and the date rows ask for UTC so that they don't depend on the machine's time zone.
std::vector<TextCase> textCases()
{
    // Some rules are easier to see from the numbers. 90061 seconds are 1 day, 1 hour, 1 minute and
    // 1 second; below a minute the minutes shrink to one digit, as in "0:59". utf8Truncate counts
    // the ellipsis within its limit, so 8 characters are 5 of text and 3 dots. utf8Substr moves a
    // negative start to 0 without shortening the count. Literals are split after a \x escape when
    // a hex digit follows, since the escape would otherwise swallow it.
    return {
        { "urlEncode of a sale text", urlEncode("50% off & more"), "50%25%20off%20%26%20more" },
        { "urlEncode of reserved bytes", urlEncode("a*[b]"), "a%2a%5bb%5d" },
        { "urlEncode leaves non-ASCII alone", urlEncode("\xC3\xA9"), "\xC3\xA9" },
        { "pluralize enemy", pluralize("enemy", 3, false, true), "3 enemies" },
        { "pluralize Boss", pluralize("Boss", 2, false, true), "2 Bosses" },
        { "pluralize day singular", pluralize("day", 1, false, true), "1 day" },
        { "pluralize day plural", pluralize("day", 2, false, true), "2 days" },
        { "pluralize wolf without count", pluralize("wolf", 2, false, false), "wolves" },
        { "pluralize singular count without showing it", pluralize("wolf", 1, false, false), "wolves" },
        { "pluralize knife", pluralize("knife", 0, false, true), "0 knives" },
        { "pluralize photo", pluralize("photo", 2, false, true), "2 photos" },
        { "pluralize hero", pluralize("hero", 2, false, true), "2 heroes" },
        { "pluralize Superhero keeps its case", pluralize("Superhero", 2, false, false), "Superheroes" },
        { "pluralize gold", pluralize("gold", 5, false, true), "5 gold" },
        { "pluralize negative count", pluralize("unit", -1, false, true), "units" },
        { "pluralize grouped", pluralize("crystal", 1500, true, true), "1,500 crystals" },
        { "pluralize ungrouped", pluralize("crystal", 1500, false, true), "1500 crystals" },
        { "pluralize man", pluralize("Woman", 2, false, false), "Women" },
        { "pluralize man first occurrence not at end", pluralize("manman", 2, false, false), "manmans" },
        { "pluralize staff", pluralize("staff", 2, false, false), "staffs" },
        { "pluralize already plural", pluralize("bits", 2, false, false), "bits" },
        { "pluralize lone y", pluralize("y", 2, false, false), "ies" },
        { "pluralize empty", pluralize("", 2, false, true), "" },
        { "formatDuration 59", formatDuration(":", 59), "0:59" },
        { "formatDuration 5", formatDuration(":", 5), "0:05" },
        { "formatDuration 60", formatDuration(":", 60), "01:00" },
        { "formatDuration 600", formatDuration(":", 600), "10:00" },
        { "formatDuration 3605", formatDuration(":", 3605), "01:00:05" },
        { "formatDuration 86400", formatDuration(":", 86400), "01:00:00:00" },
        { "formatDuration 90061", formatDuration(":", 90061), "01:01:01:01" },
        { "formatDuration 12 days", formatDuration(" ", 12 * 86400 + 7), "12 00 00 07" },
        { "formatDuration negative", formatDuration(":", -5), "0:00" },
        { "formatDuration huge", formatDuration(":", 1e300), formatDuration(":", 2147483647.0) },
        { "utf8Truncate with ellipsis", utf8Truncate("Hello world", 8, "..."), "Hello..." },
        { "utf8Truncate shorter than ellipsis", utf8Truncate("Hello world", 2, "..."), ".." },
        { "utf8Truncate fits", utf8Truncate("Hello", 5, "..."), "Hello" },
        { "utf8Truncate without ellipsis", utf8Truncate("h\xC3\xA9llo", 2, ""), "h\xC3\xA9" },
        { "utf8Truncate negative", utf8Truncate("hello", -1, ""), "" },
        { "utf8Substr by characters",
            utf8Substr("a\xC3\xA9\xE2\x82\xAC"
                       "b",
                1, 2),
            "\xC3\xA9\xE2\x82\xAC" },
        { "utf8Substr negative start", utf8Substr("abc", -4, 2), "ab" },
        { "utf8Substr past the end", utf8Substr("abc", 2, 10), "c" },
        { "utf8Substr start past the end", utf8Substr("abc", 7, 1), "" },
        { "utf8Substr zero count", utf8Substr("abc", 0, 0), "" },
        { "utf8Substr cut lead byte at the end", utf8Substr("ab\xE2\x82", 2, 1), "\xE2\x82" },
        { "utf8Substr lone four-byte lead", utf8Substr("\xF0", 0, 5), "\xF0" },
        { "utf8Substr stops at a zero byte", utf8Substr(std::string_view("ab\0cd", 5), 0, 5), "ab" },
        { "utf8Slice to the end", utf8Slice("h\xC3\xA9llo", 1, -1), "\xC3\xA9llo" },
        { "utf8Slice range", utf8Slice("hello", 1, 3), "el" },
        { "utf8Slice reversed", utf8Slice("hello", 3, 1), "" },
        { "utf8ToLower", utf8ToLower("AbC\xC3\x89"), "abc\xC3\x89" },
        { "utf8ToUpper ASCII and Latin-1", utf8ToUpper("ab\xC3\xA9"), "AB\xC3\x89" },
        { "utf8ToUpper division sign", utf8ToUpper("\xC3\xB7"), "\xC3\x97" },
        { "utf8ToUpper y diaeresis", utf8ToUpper("\xC3\xBF"), "\xC3\x9F" },
        { "utf8ToUpper Latin Extended-A", utf8ToUpper("\xC4\x81"), "\xC4\x80" },
        { "utf8ToUpper leaves others", utf8ToUpper("\xE2\x82\xAC"), "\xE2\x82\xAC" },
        { "utf8ToUpper keeps a stray continuation byte", utf8ToUpper("a\x80z"), "A\x80Z" },
        { "utf8ToUpper cut character at the end", utf8ToUpper("a\xC3"), "A\xC3" },
        { "utf8RemoveCharacters", utf8RemoveCharacters("a\xC3\xA9-b", "-\xC3\xA9"), "ab" },
        { "utf8RemoveCharacters empty set", utf8RemoveCharacters("abc", ""), "abc" },
        { "getFileName", getFileName("/a/b/c.png"), "c.png" },
        { "getFileName without slash", getFileName("c.png"), "c.png" },
        { "getFileBaseName", getFileBaseName("/a/b.x/c.tar.gz"), "c.tar" },
        { "getFileBaseName without dot", getFileBaseName("/a/b.x/c"), "c" },
        { "getFileExtension", getFileExtension("Model.PMB2"), "pmb2" },
        { "getFileExtension trailing dot", getFileExtension("name."), "" },
        { "getFileExtension none", getFileExtension("name"), "" },
        { "ensureTrailingSlash", ensureTrailingSlash("/data"), "/data/" },
        { "ensureTrailingSlash kept", ensureTrailingSlash("/data/"), "/data/" },
        { "ensureTrailingSlash empty", ensureTrailingSlash(""), "/" },
        { "removeAtSuffix", removeAtSuffix("icon@2x.png"), "icon.png" },
        { "removeAtSuffix without dot", removeAtSuffix("icon@2x"), "icon" },
        { "removeAtSuffix first byte", removeAtSuffix("@2x.png"), "@2x.png" },
        { "removeAtSuffix last byte", removeAtSuffix("icon@"), "icon@" },
        { "replaceAll", replaceAll("ab", "xab", "abab"), "xabxab" },
        { "replaceAll empty search", replaceAll("", "x", "abc"), "abc" },
        { "replaceChar", replaceChar('/', '_', "a/b/c"), "a_b_c" },
        { "intToSignedString zero", intToSignedString(0), "+0" },
        { "intToSignedString positive", intToSignedString(7), "+7" },
        { "intToSignedString negative", intToSignedString(-7), "-7" },
        { "floatToString", floatToString(1.5f), "1.500000" },
        { "formatFloat", formatFloat("%.2f%%", 12.345f), "12.35%" },
        { "formatFloat refuses an integer conversion", formatFloat("%d", 1.0f), "" },
        { "formatFloat refuses two conversions", formatFloat("%f %f", 1.0f), "" },
        { "formatFloat refuses a pointer write", formatFloat("%n", 1.0f), "" },
        { "formatFloat refuses a star width", formatFloat("%*f", 1.0f), "" },
        { "doubleToString", doubleToString(0.1), "0.10000000000000000555" },
        { "doubleToString whole", doubleToString(42.0), "42" },
        { "int64ToGroupedString negative", int64ToGroupedString(-1234), "-1,234" },
        { "int64ToGroupedString million", int64ToGroupedString(1000000), "1,000,000" },
        { "int64ToGroupedString small", int64ToGroupedString(-999), "-999" },
        { "int64ToGroupedString minimum", int64ToGroupedString(std::numeric_limits<std::int64_t>::min()),
            "-9,223,372,036,854,775,808" },
        { "formatNumberGrouped cuts", formatNumberGrouped(2, 1234.5678), "1,234.56" },
        { "formatNumberGrouped does not round up", formatNumberGrouped(2, 2.9999999), "2.00" },
        { "formatNumberGrouped small negative", formatNumberGrouped(1, -0.5), "-0.5" },
        { "formatNumberGrouped no decimals", formatNumberGrouped(0, 1234567.9), "1,234,567" },
        { "formatNumberGrouped pads", formatNumberGrouped(4, 3.5), "3.5000" },
        { "formatNumberGrouped tiny fraction in exponent form", formatNumberGrouped(3, 1234.000015), "1,234.000" },
        { "formatString", formatString("%s-%03d", "a", 7), "a-007" },
        { "formatString cut at 1023 bytes", formatString("%s", std::string(5000, 'x').c_str()),
            std::string(1023, 'x') },
        { "formatTime UTC", formatTime(1577977445, "%Y-%m-%d %H:%M:%S", false), "2020-01-02 15:04:05" },
        { "formatDateTime UTC", formatDateTime(1577977445, false), "02-01-2020 03:04:05" },
        { "straightenQuotes", straightenQuotes("\xE2\x80\x9Chi\xE2\x80\x9D \xE2\x80\x99s\xE2\x80\xA6"), "\"hi\" 's" },
        { "straightenQuotes other characters", straightenQuotes("caf\xC3\xA9!\xE2\x82\xAC"), "caf?!?" },
        { "straightenQuotes cut triple", straightenQuotes("a\xE2\x80"), "a?" },
    };
}

TEST(StringUtils, TextFunctionsGiveTheExpectedTexts)
{
    for (const TextCase& c : textCases()) {
        EXPECT_EQ(c.result, c.expected) << c.what;
    }
}

TEST(StringUtils, StraightenQuotesDoesNothingWithSeveralLanguages)
{
    // Two languages switch the replacement off, so the curly quotes come back byte for byte.
    setAvailableLanguageCountQuery([] { return 2; });
    EXPECT_EQ(straightenQuotes("\xE2\x80\x9Chi\xE2\x80\x9D"), "\xE2\x80\x9Chi\xE2\x80\x9D");
    // The query is global; left in place it would also change the straightenQuotes rows of the
    // table test if that ran later.
    setAvailableLanguageCountQuery(nullptr);
}

// ---- Tests and parsing ---------------------------------------------------------------------

TEST(StringUtils, IsNumberAcceptsSignAndOnePoint)
{
    struct Case {
        const char* text;
        bool number;
    };
    // Only the kind and order of the characters count: a sign may stand first and one point may
    // appear, but no digit is required, so "-" and "." pass. Leading spaces are refused, although
    // parseInt skips them.
    const Case cases[] = { { "1.2.3", false }, { "1-2", false }, { "-3.5", true }, { "-", true }, { ".", true },
        { "-.", true }, { "", false }, { "12a", false }, { "007", true }, { " 1", false } };
    for (const Case& c : cases) {
        EXPECT_EQ(isNumber(c.text), c.number) << c.text;
    }
}

TEST(StringUtils, IsBlankAndEndsWith)
{
    EXPECT_TRUE(isBlank(""));
    EXPECT_TRUE(isBlank(" \t\r\n"));
    EXPECT_FALSE(isBlank(" x "));
    EXPECT_TRUE(endsWith("caf\xC3\xA9s", "s"));
    // Every text ends with the empty one, while a suffix longer than the text, as in the next
    // line, can't match.
    EXPECT_TRUE(endsWith("abc", ""));
    EXPECT_FALSE(endsWith("s", "ss"));
    EXPECT_FALSE(endsWith("abc", "b"));
}

// A hit counts only if it is bounded by a space or an end of the list on both sides. When a longer
// name matches first, as in "GL_OES_ab GL_OES_a", the search has to go on behind it.
TEST(StringUtils, ListHasNameMatchesWholeNamesOnly)
{
    struct Case {
        const char* list;
        const char* name;
        bool found;
    };
    const Case cases[] = {
        { "GL_OES_a GL_OES_b", "GL_OES_a", true }, // first
        { "GL_OES_a GL_OES_b", "GL_OES_b", true }, // last, no space after it
        { "GL_OES_a GL_OES_b ", "GL_OES_b", true }, // last, followed by a space
        { "GL_OES_abc", "GL_OES_a", false }, // the start of a longer name
        { "XGL_OES_a", "GL_OES_a", false }, // the end of a longer name
        { "GL_OES_ab GL_OES_a", "GL_OES_a", true }, // a longer name first, the whole one later
        { "GL_OES_a", "", false },
        { "", "GL_OES_a", false },
        { "EGL_KHR_x  EGL_MESA_platform_surfaceless", "EGL_MESA_platform_surfaceless", true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(listHasName(c.list, c.name), c.found) << "'" << c.name << "' in '" << c.list << "'";
}

TEST(StringUtils, ParsersReadTheLeadingNumber)
{
    // Spaces before the number are skipped and reading stops at the first character that does not
    // fit, so the rest of the text is no error.
    EXPECT_EQ(parseInt("  -42abc"), -42);
    EXPECT_EQ(parseInt("+7"), 7);
    // No number at all reads as 0, which a caller can't tell from a real "0".
    EXPECT_EQ(parseInt("abc"), 0);
    // Integers too large for the type stop at its limits instead of wrapping round.
    EXPECT_EQ(parseInt("99999999999999999999"), std::numeric_limits<int>::max());
    EXPECT_EQ(parseInt("-99999999999999999999"), std::numeric_limits<int>::min());
    // The exponent belongs to the number, so 2.5e3 is read before the x ends it.
    EXPECT_DOUBLE_EQ(parseDouble(" 2.5e3x"), 2500.0);
    EXPECT_DOUBLE_EQ(parseDouble("-0.125"), -0.125);
    EXPECT_DOUBLE_EQ(parseDouble("x1"), 0.0);
    // One sign is allowed; at the second there is no number yet, so the result is 0.
    EXPECT_DOUBLE_EQ(parseDouble("--1"), 0.0);
    EXPECT_TRUE(std::isinf(parseDouble("1e999")));
    EXPECT_DOUBLE_EQ(parseDouble("1e-999"), 0.0);
    EXPECT_FLOAT_EQ(parseFloat("0.1"), 0.1f);
    EXPECT_EQ(parseUInt64(" 18446744073709551615"), std::numeric_limits<std::uint64_t>::max());
    // One more than the largest 64-bit value, which is the smallest input that has to be held at
    // the limit.
    EXPECT_EQ(parseUInt64("18446744073709551616"), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(parseUInt64("123|4"), 123U);
    EXPECT_EQ(parseUInt64("x"), 0U);
}

TEST(StringUtils, NumbersOutOfTheDoubleRangeReadAsInfinityOrZeroByTheirMagnitude)
{
    // 400 digits are more than a double's range of about 308 decimal places, so these texts leave
    // the range even without an exponent.
    const std::string zeros(400, '0');
    struct Case {
        std::string text;
        double expected;
    };
    // The parser must judge by digits and exponent together. A 1 after 400 zeros behind the point
    // is 1e-401, and with e+5 it is 1e-396, still far too small. A 1 with 400 zeros and e-5 is
    // 1e395, still too large. Leading zeros add nothing to the size, so the row ending in 7e400 is
    // infinite because of its exponent alone.
    const Case cases[] = {
        { "0." + zeros + "1", 0.0 }, // tiny without an exponent
        { "-0." + zeros + "1", -0.0 }, { "0." + zeros + "1e+5", 0.0 }, // still tiny after a positive exponent
        { "1" + zeros, std::numeric_limits<double>::infinity() },
        { "1" + zeros + "e-5", std::numeric_limits<double>::infinity() },
        { "0.5e400", std::numeric_limits<double>::infinity() },
        { "000" + zeros + "7e400", std::numeric_limits<double>::infinity() },
        { "12e-99999999999999999999", 0.0 }, // exponent beyond 64 bits
    };
    for (const Case& c : cases) {
        const double value = parseDouble(c.text);
        EXPECT_EQ(value, c.expected) << c.text.substr(0, 8) << "... (" << c.text.size() << " bytes)";
        // Needed besides the comparison above, because -0.0 equals 0.0 and a lost sign would go
        // unnoticed.
        EXPECT_EQ(std::signbit(value), std::signbit(c.expected)) << c.text.substr(0, 8);
    }
}

TEST(StringUtils, SplitKeepsEmptyPiecesAndTheLastOne)
{
    using Pieces = std::vector<std::string>;
    // Three separators give four pieces, including the empty one after the last comma. The
    // parentheses keep the commas of the list away from the macro.
    EXPECT_EQ(splitString("a,,b,", ","), (Pieces { "a", "", "b", "" }));
    // An empty text gives no pieces at all, not one empty piece.
    EXPECT_EQ(splitString("", ","), Pieces {});
    // An empty separator can't split anything, so the text comes back whole.
    EXPECT_EQ(splitString("abc", ""), Pieces { "abc" });
    EXPECT_EQ(splitString("a::b", "::"), (Pieces { "a", "b" }));
}

TEST(StringUtils, ContainsOnlyReportsTheFirstCharacterNotAllowed)
{
    Utf8Char bad;
    EXPECT_TRUE(utf8ContainsOnly("abba", "ab", &bad));
    // The literal is split because "\xACc" would be read as a single escape: c is a hex digit.
    EXPECT_FALSE(utf8ContainsOnly("ab\xE2\x82\xAC"
                                  "c",
        "abc", &bad));
    // The three bytes E2 82 AC carry the bits 0x2000, 0x80 and 0x2C, which add up to 0x20AC.
    EXPECT_EQ(bad.codePoint, 0x20ACU);
    EXPECT_EQ(bad.byteLength(), 3);
    EXPECT_EQ(bad.bytes[0], 0xE2);
    // The byte after the three of the character is zero, so the bytes can be used as a C string.
    EXPECT_EQ(bad.bytes[3], 0);
    EXPECT_FALSE(utf8ContainsOnly("a\xC3", "a")); // a cut character at the end is no match
}

TEST(StringUtils, CharacterFunctionsNeverReadPastTheText)
{
    // Each text sits at the very end of its own allocation so that AddressSanitizer catches
    // a read of even one byte beyond it.
    const char* tails[] = { "\xC3", "\xE2\x82", "\xF0\x9F\x98", "\xF0", "a\xE2", "\xE2\x80" };
    for (const char* tail : tails) {
        const std::size_t length = std::strlen(tail);
        // Exactly as long as the text and without a closing zero, so nothing readable lies behind
        // the last byte.
        auto buffer = std::make_unique<char[]>(length);
        std::memcpy(buffer.get(), tail, length);
        const std::string_view text(buffer.get(), length);
        // The results are checked only roughly here; what matters is which bytes the functions
        // read. Ten characters are asked for although the text has at most two, which drives the
        // function into the cut one.
        EXPECT_LE(utf8Substr(text, 0, 10).size(), length);
        EXPECT_LE(utf8Truncate(text, 0, "").size(), length);
        // The size has to stay equal, since an incomplete character is copied through and not
        // dropped.
        EXPECT_EQ(utf8ToUpper(text).size(), length);
        EXPECT_LE(utf8RemoveCharacters(text, "x").size(), length);
        // Called just for its reads; the answer for cut characters is tested elsewhere.
        utf8ContainsOnly(text, "a");
        EXPECT_LE(straightenQuotes(text).size(), length);
        std::uint32_t hash = 0;
        // These texts are one to three bytes long, less than one four-byte block, so only the code
        // for the remaining bytes runs.
        murmurHash3(buffer.get(), length, 1, &hash);
    }
}

TEST(StringUtils, CutAtCharacterBoundaryKeepsOnlyWholeCharacters)
{
    struct Case {
        std::string text;
        std::size_t maxBytes;
        std::size_t length;
    };
    // With "a\xC3\xA4z" and 2 bytes the limit falls inside the second character, so the cut moves
    // back to 1; with 3 bytes the character just fits. Two three-byte characters cut at 5 or 4
    // bytes both give 3, and at 2 bytes nothing is left. A limit beyond the end keeps the whole
    // text.
    const std::vector<Case> cases = {
        { "abcd", 2, 2 },
        { "a\xC3\xA4z", 2, 1 },
        { "a\xC3\xA4z", 3, 3 },
        { "\xE2\x82\xAC\xE2\x82\xAC", 5, 3 },
        { "\xE2\x82\xAC\xE2\x82\xAC", 4, 3 },
        { "\xE2\x82\xAC\xE2\x82\xAC", 2, 0 },
        { "ab\xF0\x9F\x98\x80", 5, 2 },
        { "ab\xF0\x9F\x98\x80", 6, 6 },
        { "ab", 10, 2 },
        { "ab", 0, 0 },
        // A stray continuation byte is a character of its own: cutting after it splits nothing.
        { "a\x80\x80z", 2, 2 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cutAtCharacterBoundary(c.text, c.maxBytes), c.text.substr(0, c.length))
            << c.text.size() << " bytes cut to " << c.maxBytes;
    }
}

TEST(StringUtils, FormattedTextsAreCutBeforeACharacterThatWouldCrossTheLimit)
{
    struct Case {
        // With 2 here and a three-byte character, two of its bytes lie within the limit and one
        // beyond, so it must go entirely.
        std::size_t fillerBytes; // ASCII bytes before the character, counted back from the limit
        std::string character;
        // Zero when the character ends exactly at the limit, or starts there and so has no byte
        // inside it.
        std::size_t droppedBytes; // of the limit's bytes, the ones of the character cut off
    };
    const std::vector<Case> cases = {
        { 1, "\xC3\xA9", 1 },
        { 2, "\xC3\xA9", 0 },
        { 1, "\xE2\x82\xAC", 1 },
        { 2, "\xE2\x82\xAC", 2 },
        { 3, "\xE2\x82\xAC", 0 },
        { 1, "\xF0\x9F\x98\x80", 1 },
        { 2, "\xF0\x9F\x98\x80", 2 },
        { 3, "\xF0\x9F\x98\x80", 3 },
        { 4, "\xF0\x9F\x98\x80", 0 },
        { 0, "\xC3\xA9", 0 },
    };
    // Runs the same rows against the fixed limit of formatString and a larger one that is passed
    // in, so both routes have to cut alike.
    for (const std::size_t limit : { formatStringMaxBytes, std::size_t { 2047 } }) {
        for (const Case& c : cases) {
            // The text after the character makes the whole longer than the limit in every row, so
            // even a character that fits is followed by a cut.
            const std::string text = std::string(limit - c.fillerBytes, 'x') + c.character + "tail";
            // For 2 filler bytes and 2 dropped ones at a limit of 2047, this is 2045 times x and
            // nothing of the character.
            const std::string expected = text.substr(0, limit - c.droppedBytes);
            const std::string result = limit == formatStringMaxBytes ? formatString("%s", text.c_str())
                                                                     : formatStringLimited(limit, "%s", text.c_str());
            EXPECT_EQ(result, expected) << "limit " << limit << ", " << c.fillerBytes << " bytes before the limit";
        }
    }
    EXPECT_EQ(formatStringLimited(2047, "%d of %s", 3, "five"), "3 of five");
    // A limit of 0 leaves room for nothing and has to give an empty text.
    EXPECT_EQ(formatStringLimited(0, "%s", "text"), "");
}

// ---- MurmurHash3 x86_32 against the reference algorithm's published vectors ---------------

TEST(StringUtils, MurmurHashMatchesTheReferenceVectors)
{
    struct Case {
        // A std::string and not a C string, so that rows can hold zero bytes. Those rows need the
        // s suffix, because a plain literal would end at its first zero.
        std::string data;
        std::uint32_t seed;
        std::uint32_t hash;
    };
    using namespace std::string_literals;
    // The lengths cover every remainder after whole four-byte blocks: "aaaa" is one block, "aaa"
    // is a rest of 3, and the 13 bytes of "Hello, world!" are three blocks and a rest of 1. The
    // length is mixed in at the end, which is why one to four zero bytes all hash differently. A
    // single zero byte with seed 0 equals the empty text with seed 1, since both enter the final
    // mixing with the value 1.
    const Case cases[] = {
        { "", 0, 0 },
        { "", 1, 0x514E28B7 },
        { "", 0xffffffff, 0x81F16F39 },
        { "\xff\xff\xff\xff", 0, 0x76293B50 },
        { "\x21\x43\x65\x87", 0, 0xF55B516B },
        { "\x21\x43\x65\x87", 0x5082EDEE, 0x2362F9DE },
        { "\x21\x43\x65", 0, 0x7E4A8634 },
        { "\x21\x43", 0, 0xA0F7B07A },
        { "\x21", 0, 0x72661CF4 },
        { "\0\0\0\0"s, 0, 0x2362F9DE },
        { "\0\0\0"s, 0, 0x85F0B427 },
        { "\0\0"s, 0, 0x30F4C306 },
        { "\0"s, 0, 0x514E28B7 },
        { "aaaa", 0x9747b28c, 0x5A97808A },
        { "aaa", 0x9747b28c, 0x283E0130 },
        { "aa", 0x9747b28c, 0x5D211726 },
        { "a", 0x9747b28c, 0x7FA09EA6 },
        { "abcd", 0x9747b28c, 0xF0478627 },
        { "abc", 0x9747b28c, 0xC84A62DD },
        { "ab", 0x9747b28c, 0x74875592 },
        { "Hello, world!", 0x9747b28c, 0x24884CBA },
        { "The quick brown fox jumps over the lazy dog", 0x9747b28c, 0x2FA826CD },
    };
    for (const Case& c : cases) {
        std::uint32_t hash = 0;
        murmurHash3(c.data.data(), c.data.size(), c.seed, &hash);
        EXPECT_EQ(hash, c.hash) << "'" << c.data << "' seed " << c.seed;
    }
}

TEST(StringUtils, MurmurHashPassesTheReferenceVerificationValue)
{
    // The reference test suite's check: hash keys {0}, {0,1}, ... of 0 to 255 bytes with seed
    // 256 - length, then hash the 256 little-endian results with seed 0.
    std::uint8_t key[256];
    std::uint8_t hashes[256 * 4];
    for (int i = 0; i < 256; ++i) {
        // Byte i is set now but hashed only from the next round on, because the length passed
        // below is i. The first round thus hashes no bytes with seed 256, and the last hashes 255
        // bytes with seed 1.
        key[i] = static_cast<std::uint8_t>(i);
        std::uint32_t h = 0;
        murmurHash3(key, static_cast<std::size_t>(i), static_cast<std::uint32_t>(256 - i), &h);
        for (int b = 0; b < 4; ++b) {
            // Storing the lowest byte first by shifting makes the array the same on any machine:
            // 0x11223344 becomes 44 33 22 11. Copying the integer would depend on the machine's
            // byte order.
            hashes[i * 4 + b] = static_cast<std::uint8_t>(h >> (8 * b));
        }
    }
    std::uint32_t final = 0;
    murmurHash3(hashes, sizeof hashes, 0, &final);
    // One number stands for all 256 hashes, so a mismatch shows that some length is wrong but not
    // which; the table of vectors above helps to narrow it down.
    EXPECT_EQ(final, 0xB0F57EE3U);
}

TEST(StringUtils, MurmurHashReadsUnalignedData)
{
    alignas(8) char buffer[64] = {};
    // The array is aligned to 8, so one byte further is an odd address, where blocks can't be read
    // as aligned integers. The 13 bytes leave out the closing zero.
    std::memcpy(buffer + 1, "Hello, world!", 13);
    std::uint32_t hash = 0;
    murmurHash3(buffer + 1, 13, 0x9747b28c, &hash);
    // The same hash as for this text and seed in the vector table, as the address must not matter.
    EXPECT_EQ(hash, 0x24884CBAU);
}

} // namespace
