/*
 * Parses short JSON texts and checks the kind, value and text form of what comes out, then builds
 * containers directly through member and element. The parser advances a position through the text
 * while it fills a value, so broken input is judged by where that position ends up. Parsing goes
 * through one helper, which can hand the final position back to the test.
 */
#include "engine/resources/JsonValue.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>

namespace {

// The result of parse itself is dropped: callers get whatever value was filled in, and may pass
// end to learn how far the parser went.
JsonValue parsed(std::string_view text, std::size_t* end = nullptr)
{
    JsonValue value;
    std::size_t position = 0;
    JsonValue::parse(text, position, value);
    if (end != nullptr)
        *end = position;
    return value;
}

TEST(JsonValue, ReadsEachKindOfMemberAndGoesOnAfterFalse)
{
    const JsonValue v = parsed(R"({"a": 1, "b": 2.5, "c": true, "d": false, "e": "x", "f": 3})");
    ASSERT_EQ(v.kind(), JsonValue::KIND_OBJECT);
    struct Case {
        const char* key;
        JsonValue::Kind kind;
        double value;
    };
    // True and false are stored as the integers 1 and 0. The member "f" follows the false one, so
    // a parser that took false for a failure would lose it.
    for (const Case c : { Case { "a", JsonValue::KIND_INTEGER, 1 }, Case { "b", JsonValue::KIND_DOUBLE, 2.5 },
             Case { "c", JsonValue::KIND_INTEGER, 1 }, Case { "d", JsonValue::KIND_INTEGER, 0 },
             Case { "f", JsonValue::KIND_INTEGER, 3 } }) {
        const JsonValue* member = v.find(c.key);
        ASSERT_NE(member, nullptr) << c.key;
        EXPECT_EQ(member->kind(), c.kind) << c.key;
        // Each number is read through the accessor of its own kind, and integers are widened so
        // that one column can hold both.
        EXPECT_EQ(c.kind == JsonValue::KIND_DOUBLE ? member->number() : double(member->integer()), c.value) << c.key;
    }
    ASSERT_NE(v.memberString("e"), nullptr);
    EXPECT_EQ(*v.memberString("e"), "x");
}

TEST(JsonValue, SkipsCommentsOfBothFormsBetweenTokens)
{
    // A comment sits in each gap between tokens, one of them empty, and the line form ends at the
    // newline.
    const JsonValue v = parsed("/* a */ // b\n /*c*/ [ // d\n 4 /* e */ , /**/ 5 // f\n ]");
    ASSERT_EQ(v.kind(), JsonValue::KIND_ARRAY);
    ASSERT_EQ(v.array()->size(), 2u);
    EXPECT_EQ(v.array()->at(0).integer(), 4);
    EXPECT_EQ(v.array()->at(1).integer(), 5);
}

TEST(JsonValue, WritesNumbersAsText)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    // Fractions are written with two decimals, and the exact tie -0.125 comes out as -0.12. The
    // whole number 1e3 gets no decimals, and an array has no text form.
    for (const Case c : { Case { "2.5", "2.50" }, Case { "7", "7" }, Case { "1e3", "1000" }, Case { "-0.125", "-0.12" },
             Case { "\"s\"", "s" }, Case { "[1]", "" } })
        EXPECT_EQ(parsed(c.text).toString(), c.expected) << c.text;
}

TEST(JsonValue, ParsesNumbersWhateverTheLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied because a later setlocale call may overwrite the string behind the
    // pointer.
    const std::string saved = previous != nullptr ? previous : "C";
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "no locale with a decimal comma";
    // With a decimal comma in force, strtod would stop at the point and give 2, and printf would
    // write "2,50".
    EXPECT_DOUBLE_EQ(parsed("2.5").number(), 2.5);
    EXPECT_EQ(parsed("2.5").toString(), "2.50");
    // The locale belongs to the whole process and would otherwise affect later tests.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(JsonValue, SaturatesNumbersOutOfRange)
{
    // Converting a double outside the range of the integer type is undefined in C++, so the value
    // has to be clamped first. 1e400 is too large even for a double, and 1e-400 underflows to 0.
    EXPECT_EQ(parsed("1e400").integer(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(parsed("-99999999999999999999999").integer(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(parsed("1e-400").integer(), 0);
}

TEST(JsonValue, MemberStringOfANumberIsNull)
{
    const JsonValue v = parsed(R"({"n": 4})");
    // Null covers both a member of another kind and a missing one; find tells them apart.
    EXPECT_EQ(v.memberString("n"), nullptr);
    EXPECT_EQ(v.memberString("missing"), nullptr);
}

TEST(JsonValue, StopsInsideTheTextOnMalformedInput)
{
    // Several texts break off inside a keyword, string or comment, where looking ahead by a fixed
    // length would run past the end. The test demands nothing of the value, just that the position
    // stays within the text.
    for (std::string_view text : { "{\"a\": 1,}", "{a: 1}", "null", "[1, 2", "{\"a\": [1, {\"b\": t", "f", "[", "{",
             "\"open", "+", "[1,,2]", "{\"k\"", "/* open" }) {
        std::size_t end = 0;
        parsed(text, &end);
        EXPECT_LE(end, text.size()) << text;
    }
}

TEST(JsonValue, CapsTheNesting)
{
    // A recursive parser without a limit could exhaust the stack on this input. The outermost
    // array is still returned.
    const std::string deep(100000, '[');
    std::size_t end = 0;
    const JsonValue v = parsed(deep, &end);
    EXPECT_EQ(v.kind(), JsonValue::KIND_ARRAY);
    EXPECT_LE(end, deep.size());
}

TEST(JsonValue, MemberAndElementTurnAnEmptyValueIntoItsContainer)
{
    JsonValue v;
    v.member("a").setString("b");
    EXPECT_EQ(v.kind(), JsonValue::KIND_OBJECT);
    JsonValue list;
    list.element(3).setInteger(1);
    EXPECT_EQ(list.kind(), JsonValue::KIND_ARRAY);
    JsonValue number;
    number.setInteger(5);
    // A value that already holds a number is not converted. The call must still return something
    // that can be written to, and that write leaves the 5 untouched.
    number.member("x").setInteger(2);
    EXPECT_EQ(number.kind(), JsonValue::KIND_INTEGER);
    EXPECT_EQ(number.integer(), 5);
}

} // namespace
