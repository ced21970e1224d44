/*
 * Checks the rules for changing an input field's text, the queue of its events and the registry of
 * its fields. proposeChange takes the text, a range, a replacement and a limit, and returns the
 * complete new text or nothing. Events wait until dispatchPendingEvents sends them, and fields are
 * known by their address. The last test works on shared state, so it resets that state before and
 * after.
 */
#include "engine/core/InputTextFieldContract.h"

#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct Change {
    // Also becomes part of the test's name, so it may hold only characters that GoogleTest accepts
    // there, such as letters and digits.
    const char* what;
    std::string text;
    // start and length count bytes: in "a€" the euro sign has start 1 and length 3. A start of 2
    // would cut into it and is refused.
    std::size_t start;
    std::size_t length;
    std::string replacement;
    std::int32_t limit;
    // No value means refused. An empty string is an accepted result, as in the last row.
    std::optional<std::string> expected;
};

class ProposedChange : public ::testing::TestWithParam<Change> { };

// A refused change is neither shortened nor clamped: 8 characters plus "xyz" make 11 against a
// limit of 10, so nothing is inserted. A range of 5 bytes from position 2 of "abc" is refused as
// well.
TEST_P(ProposedChange, IsAcceptedWholeOrRefusedWhole)
{
    const Change& row = GetParam();
    EXPECT_EQ(InputTextFieldContract::proposeChange(row.text, row.start, row.length, row.replacement, row.limit),
        row.expected);
}

// "é" is two bytes, "€" three and "😀" four: limits count characters, not bytes.
INSTANTIATE_TEST_SUITE_P(Table, ProposedChange,
    ::testing::Values(Change { "tenthCharacterFits", "abcdefghi", 9, 0, "j", 10, "abcdefghij" },
        Change { "eleventhIsRefused", "abcdefghij", 10, 0, "k", 10, std::nullopt },
        Change { "pasteOverTheLimitIsRefusedWhole", "abcdefgh", 8, 0, "xyz", 10, std::nullopt },
        Change { "charactersNotBytes", "\xC3\xA9\xE2\x82\xAC", 5, 0, "\xF0\x9F\x98\x80", 3,
            "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80" },
        Change { "replacingARange", "hello", 1, 3, "ipp", 5, "hippo" },
        Change { "deletingTheLastCharacter", "a\xE2\x82\xAC", 1, 3, "", 5, "a" },
        Change { "rangeCuttingACharacter", "a\xE2\x82\xAC", 2, 2, "", 5, std::nullopt },
        Change { "rangePastTheEnd", "abc", 2, 5, "", 5, std::nullopt },
        Change { "startPastTheEnd", "abc", 4, 0, "x", 5, std::nullopt },
        Change { "loneContinuationByte", "abc", 3, 0, "\x80", 5, std::nullopt },
        Change { "overlongSlash", "", 0, 0, "\xC0\xAF", 5, std::nullopt },
        Change { "surrogate", "", 0, 0, "\xED\xA0\x80", 5, std::nullopt },
        Change { "truncatedSequence", "", 0, 0, "\xE2\x82", 5, std::nullopt },
        Change { "negativeLimit", "", 0, 0, "a", -1, std::nullopt },
        Change { "emptyIntoZeroLimit", "", 0, 0, "", 0, "" }),
    [](const auto& info) { return std::string(info.param.what); });

// The result is in bytes, so a four-byte character gives 4; empty text gives 0.
TEST(InputTextFieldContract, LastCharacterLengthStepsBackOverAWholeCharacter)
{
    EXPECT_EQ(InputTextFieldContract::lastCharacterLength(""), 0u);
    EXPECT_EQ(InputTextFieldContract::lastCharacterLength("ab"), 1u);
    EXPECT_EQ(InputTextFieldContract::lastCharacterLength("a\xF0\x9F\x98\x80"), 4u);
}

std::vector<int>& heard()
{
    static std::vector<int> types;
    return types;
}

void hear(Event* event)
{
    heard().push_back(event->type);
}

TEST(InputTextFieldContract, PendingEventsAreSentInOrderOnceAndOnlyLiveFieldsCount)
{
    // anyEverRegistered must start out false below, so earlier registrations have to be forgotten
    // first.
    InputTextFieldContract::resetForTests();
    heard().clear();
    InputTextFieldContract::dispatcher().addEventListener(InputTextFieldContract::EDITING_BEGAN, Functor(&hear));
    InputTextFieldContract::dispatcher().addEventListener(InputTextFieldContract::EDITING_ENDED, Functor(&hear));
    InputTextFieldContract::appendPendingEvent(std::make_unique<Event>(InputTextFieldContract::EDITING_BEGAN));
    InputTextFieldContract::appendPendingEvent(std::make_unique<DataEvent>(InputTextFieldContract::EDITING_ENDED));
    InputTextFieldContract::dispatchPendingEvents();
    // The first call emptied the queue, so this one sends nothing and both types are heard once.
    InputTextFieldContract::dispatchPendingEvents();
    EXPECT_EQ(heard(), (std::vector<int> { 0, 1 }));

    InputTextFieldContract::Description one;
    InputTextFieldContract::Description two;
    EXPECT_FALSE(InputTextFieldContract::anyEverRegistered());
    InputTextFieldContract::registerField(&one);
    InputTextFieldContract::registerField(&two);
    // Registering the same field again must not count twice: the single unregister below removes
    // it and leaves 1.
    InputTextFieldContract::registerField(&one);
    InputTextFieldContract::unregisterField(&one);
    EXPECT_EQ(InputTextFieldContract::registeredCount(), 1u);
    EXPECT_FALSE(InputTextFieldContract::isLive(&one));
    EXPECT_TRUE(InputTextFieldContract::isLive(&two));
    EXPECT_TRUE(InputTextFieldContract::anyEverRegistered());
    // Runs while one and two still exist, so the registry does not keep the address of a local
    // that is gone.
    InputTextFieldContract::resetForTests();
}

} // namespace
