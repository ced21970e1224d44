/*
 * Pins how texts are taken apart at printf conversions and at numbered placeholders, and how
 * markup blocks and the conversions of a translation are matched up again. In the split cases
 * there is one piece more than there are separators, with empty pieces at the ends, so pieces and
 * values can be interleaved.
 */
#include "engine/text/StringPieces.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> conversionsOf(std::string_view text)
{
    std::vector<std::string> conversions;
    std::vector<std::string> blocks;
    StringPieces::parseConversions(text, conversions, blocks);
    return conversions;
}

TEST(StringPiecesTest, FindsConversionsAndSplitsAroundThem)
{
    struct Case {
        const char* text;
        std::vector<std::string> conversions;
        std::vector<std::string> pieces;
    };
    // A doubled percent becomes one literal percent in the pieces. In "%5%d" the second percent
    // ends the first conversion and starts the next; "50% of" reads the space as part of "% o".
    // Six digits before the letter still match, seven leave the text whole.
    const Case cases[] = {
        { "Level %d of %d", { "%d", "%d" }, { "Level ", " of ", "" } },
        { "%s%% Discount", { "%s" }, { "", "% Discount" } },
        { "%lldk", { "%lld" }, { "", "k" } },
        { "L.%.0f", { "%.0f" }, { "L.", "" } },
        { "%%%d", { "%d" }, { "%", "" } },
        { "100%", {}, { "100%" } },
        { "50% of", { "% o" }, { "50", "f" } },
        { "%5%d", { "%5", "%d" }, { "", "", "" } },
        { "%ABCDEFGH", { "%A" }, { "", "BCDEFGH" } },
        { "%1234567d", {}, { "%1234567d" } },
        { "%123456d", { "%123456d" }, { "", "" } },
        { "%% %%", {}, { "% %" } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(conversionsOf(c.text), c.conversions) << c.text;
        EXPECT_EQ(StringPieces::splitAtConversions(c.text), c.pieces) << c.text;
    }
}

TEST(StringPiecesTest, AMarkupBlockWritesItsConversionsAsPlaceholders)
{
    std::vector<std::string> conversions;
    std::vector<std::string> blocks;
    StringPieces::parseConversions("%s [{a %d}] and [{b %.1f", conversions, blocks);
    EXPECT_EQ(conversions, (std::vector<std::string> { "%s", "%d", "%.1f" }));
    // The "%s" outside the blocks takes number 0, so the blocks count on with 1 and 2. The second
    // block is never closed and is kept as it stands.
    EXPECT_EQ(blocks, (std::vector<std::string> { "[{a [[1]]}]", "[{b [[2]]" }));
}

TEST(StringPiecesTest, OnlyTheStrictPlaceholderCounts)
{
    EXPECT_EQ(StringPieces::parsePlaceholderOrder("[[1]] / [[0]]"), (std::vector<std::int32_t> { 1, 0 }));
    EXPECT_EQ(StringPieces::splitAtPlaceholders("[[1]] / [[0]]"), (std::vector<std::string> { "", " / ", "" }));
    EXPECT_TRUE(StringPieces::parsePlaceholderOrder("[[smallGray:Set 2]]").empty());
    // More than one digit, a letter or a missing bracket disqualifies a placeholder.
    EXPECT_TRUE(StringPieces::parsePlaceholderOrder("[[12]] [[a]] [[3]").empty());
    EXPECT_EQ(StringPieces::parsePlaceholderOrder("[[[4]]"), (std::vector<std::int32_t> { 4 }));
    // Splitting at placeholders also reduces a doubled percent to one.
    EXPECT_EQ(StringPieces::splitAtPlaceholders("5%% [[9]]"), (std::vector<std::string> { "5% ", "" }));
}

TEST(StringPiecesTest, IconTokensTakeTheMarkupBlocksTheEntryHas)
{
    const std::vector<std::string> blocks = { "[{gold}]", "[{gem}]" };
    // Tokens may come in any order; one whose number has no block, or that has no number, stays in
    // the text.
    EXPECT_EQ(StringPieces::insertMarkupBlocks("[[icon1]][[icon0]] [[icon2]] [[icon]]", blocks),
        "[{gem}][{gold}] [[icon2]] [[icon]]");
    EXPECT_EQ(StringPieces::insertMarkupBlocks("[[icon0", blocks), "[[icon0");
}

TEST(StringPiecesTest, TranslationConversionsMatchEachEnglishOneOnce)
{
    const std::vector<std::string> english = { "%s", "%d" };
    EXPECT_EQ(StringPieces::matchConversions("%d %s", english), (std::vector<std::int32_t> { 1, 0 }));
    // The first "%s" uses up English entry 0, so the second finds none left and gets -1, as does
    // the unknown "%x".
    EXPECT_EQ(StringPieces::matchConversions("%s %s %x", english), (std::vector<std::int32_t> { 0, -1, -1 }));
    EXPECT_EQ(StringPieces::matchConversions("%s %s", { "%s", "%s" }), (std::vector<std::int32_t> { 0, 1 }));
}

} // namespace
