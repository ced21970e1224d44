/*
 * Checks the word list, the containment and masking queries, and the multi-word matcher, which is
 * also searched directly. The list is static state that is empty after a reset, so the fixture
 * resets it around each test; a test then loads it itself or lets the containment query do so.
 */
#include "engine/text/WordFilter.h"

#include "engine/text/WordMatcher.h"

#include <gtest/gtest.h>

namespace {

class WordFilterTest : public ::testing::Test {
protected:
    void SetUp() override { WordFilter::resetForTests(); }
    void TearDown() override { WordFilter::resetForTests(); }
};

TEST_F(WordFilterTest, TheListHoldsSeventyDistinctLowerCaseStems)
{
    EXPECT_TRUE(WordFilter::filterWords().empty());
    WordFilter::loadFilterWords();
    const auto& words = WordFilter::filterWords();
    EXPECT_EQ(WordFilter::builtInList().size(), 74u);
    EXPECT_EQ(words.size(), 70u);
    for (const std::string& word : words) {
        EXPECT_GE(word.size(), 3u);
        EXPECT_LE(word.size(), 9u);
        EXPECT_EQ(word.find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos) << word;
    }
    // The reference still points at the filter's own list, so a second load that added words would
    // show here as more than 70.
    WordFilter::loadFilterWords();
    EXPECT_EQ(words.size(), 70u);
}

TEST_F(WordFilterTest, TheContainmentQueryLoadsTheListWhenItIsEmpty)
{
    EXPECT_TRUE(WordFilter::containsFilteredWord("what the fuck"));
    EXPECT_EQ(WordFilter::filterWords().size(), 70u);
}

TEST_F(WordFilterTest, FindsAndMasksStemsAnywhereInTheText)
{
    WordFilter::loadFilterWords();
    struct Case {
        std::string text;
        bool contains;
        std::string masked;
    };
    // Masking works on bytes and keeps the length: a four-letter stem between two two-byte
    // characters is 8 bytes before and after, with only the middle four replaced.
    const Case cases[] = {
        { "", false, "" },
        { "Krellmark commander", false, "Krellmark commander" },
        { "SHIT happens", true, "**** happens" },
        // Every occurrence is masked, not only the first one of each stem.
        { "ShIt and shit", true, "**** and ****" },
        { "shit shit", true, "**** ****" },
        { "shitshitshit", true, "************" },
        { "fuckerfucker", true, "************" },
        { "unshitty", true, "un****ty" },
        { "bullshit", true, "********" },
        { "fcukfuck", true, "********" },
        { "\xC3\xA9shit\xC3\xA9", true, "\xC3\xA9****\xC3\xA9" },
        { "Dick!", true, "****!" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WordFilter::containsFilteredWord(c.text), c.contains) << c.text;
        const std::string masked = WordFilter::maskFilteredWords(c.text);
        EXPECT_EQ(masked, c.masked) << c.text;
        // Masked text must pass the query itself, so no stem may survive, even where several run
        // together.
        EXPECT_FALSE(WordFilter::containsFilteredWord(masked)) << c.text;
    }
}

TEST_F(WordFilterTest, AsterisksComeInTheAskedNumber)
{
    EXPECT_EQ(WordFilter::asteriskString(3), "***");
    EXPECT_EQ(WordFilter::asteriskString(0), "");
    EXPECT_EQ(WordFilter::asteriskString(-2), "");
}

TEST_F(WordFilterTest, OverlappingStemsAreBothMasked)
{
    const WordMatcher matcher({ "abcd", "cdef" });
    std::vector<std::pair<std::size_t, std::size_t>> found;
    // The upper-case text matches the lower-case words. "abcd" covers bytes 2 to 5 and "cdef" 4 to
    // 7, so the shared bytes must count for both; returning true lets the search go on to the
    // second hit.
    matcher.search("xxABCDEFxx", [&](std::size_t word, std::size_t start) {
        found.emplace_back(word, start);
        return true;
    });
    EXPECT_EQ(found, (std::vector<std::pair<std::size_t, std::size_t>> { { 0, 2 }, { 1, 4 } }));
}

TEST_F(WordFilterTest, SearchingCostsStepsLinearInTheTextLength)
{
    WordFilter::loadFilterWords();
    const WordMatcher matcher(
        std::vector<std::string>(WordFilter::filterWords().begin(), WordFilter::filterWords().end()));
    const std::size_t length = 1u << 20;
    std::string prose;
    while (prose.size() < length)
        prose += "The quick brown fox jumps over the lazy dog near the barracks. ";
    std::string repeated;
    while (repeated.size() < length)
        repeated += "fuck";
    for (const std::string* text : { &prose, &repeated }) {
        // Steps are counted rather than timed, so the bound does not depend on the machine. For 1
        // << 20 bytes it allows 3,145,728 steps, even when the text is one match after another.
        const std::size_t steps = matcher.search(*text, [](std::size_t, std::size_t) { return true; });
        EXPECT_LE(steps, 3 * text->size()) << "steps " << steps;
    }
    const std::string masked = WordFilter::maskFilteredWords(repeated);
    EXPECT_EQ(masked, std::string(repeated.size(), '*'));
}

} // namespace
