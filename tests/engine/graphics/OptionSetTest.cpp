// Option lists: current and chosen options, choosing by index and by value, texts.
#include "engine/graphics/OptionSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Three options whose values equal their indexes, with none current at the start. Current and
// chosen are separate: the current option carries isCurrent, the chosen one is what getSelected
// returns.
class OptionSetTest : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* value : { "0", "1", "2" })
            set.addOption(std::string("label ") + value, value);
    }
    // The text source is global, so it is cleared here even when a test stops early.
    void TearDown() override { setOptionTextSource(nullptr); }
    // Not a pure read: with no current option, getSelected makes the first one current. The set
    // must not be empty, as the result is dereferenced.
    std::string selected() { return set.getSelected()->value; }
    OptionSet set { "shadows_mode", "Shadow Mode" };
};

TEST_F(OptionSetTest, AChoiceOtherThanTheCurrentStaysWhenTheCurrentMoves)
{
    set.selectIndex(2);
    EXPECT_EQ(set.current()->value, "2");
    EXPECT_EQ(selected(), "2");
    EXPECT_TRUE(set.changed);
    set.changed = false;
    // Splits the choice (0) from the current option (2), so moving the current to 1 must leave the
    // choice at 0.
    set.chooseIndex(0);
    EXPECT_TRUE(set.changed);
    set.selectIndex(1);
    EXPECT_EQ(set.current()->value, "1");
    EXPECT_TRUE(set.current()->isCurrent);
    EXPECT_FALSE(set.options()[2]->isCurrent);
    EXPECT_EQ(selected(), "0");
}

TEST_F(OptionSetTest, AnIndexOutsideTheListMakesTheLastOptionCurrent)
{
    // Valid indexes are 0 to 2, so 3 is the first one past the end.
    for (const int index : { 9, -1, 3 }) {
        // Moves away from the last option first, so a leftover from the previous round cannot pass
        // the check.
        set.selectIndex(0);
        set.selectIndex(index);
        EXPECT_EQ(set.current()->value, "2") << index;
    }
}

TEST_F(OptionSetTest, ChoosingAnIndexOutsideTheListReturnsToTheCurrent)
{
    set.selectIndex(1);
    set.changed = false;
    set.chooseIndex(7);
    EXPECT_FALSE(set.changed) << "the choice already was the current option";
    set.chooseIndex(2);
    set.changed = false;
    // The choice is 2 and the current option 1, so falling back to the current is a real change
    // this time.
    set.chooseIndex(-4);
    EXPECT_TRUE(set.changed);
    EXPECT_EQ(selected(), "1");
}

TEST_F(OptionSetTest, SelectingByValueFollowsTheTableOfCases)
{
    struct Case {
        int chosenBefore; // -1: the current (index 1)
        std::string value;
        std::string selectedAfter;
        bool changed;
    };
    // A known value becomes the choice; an unknown or empty one falls back to the current option,
    // index 1. The flag rises when the choice really moves: with 2 chosen, "7" leads back to 1 and
    // counts as a change, but with 1 already chosen it does not.
    const std::vector<Case> cases {
        { -1, "2", "2", true },
        { -1, "1", "1", false },
        { -1, "7", "1", false },
        { 2, "7", "1", true },
        { 2, "", "1", true },
        { -1, "", "1", false },
        { 0, "0", "0", false },
    };
    for (const Case& c : cases) {
        OptionSet fresh("k", "K");
        // All labels are the same, so a match can come from the value alone.
        for (const char* value : { "0", "1", "2" })
            fresh.addOption("t", value);
        fresh.selectIndex(1);
        if (c.chosenBefore >= 0)
            fresh.chooseIndex(c.chosenBefore);
        // The preparation above may have raised the flag.
        fresh.changed = false;
        fresh.selectByName(c.value);
        EXPECT_EQ(fresh.getSelected()->value, c.selectedAfter) << c.chosenBefore << " '" << c.value << "'";
        EXPECT_EQ(fresh.changed, c.changed) << c.chosenBefore << " '" << c.value << "'";
    }
}

TEST_F(OptionSetTest, TheSelectionOfASetWithoutDefaultIsTheFirstOption)
{
    // Has to be read before selected(), which makes the first option current.
    EXPECT_EQ(set.current(), nullptr);
    EXPECT_EQ(selected(), "0");
    EXPECT_EQ(set.current()->value, "0");
}

TEST_F(OptionSetTest, AnEmptySetSelectsNothingAndDoesNotFail)
{
    OptionSet empty("e", 12);
    empty.selectIndex(3);
    empty.chooseIndex(0);
    empty.selectByName("1");
    // Calls getSelected directly because the selected() helper would dereference the null result.
    EXPECT_EQ(empty.getSelected(), nullptr);
}

TEST_F(OptionSetTest, TextsComeFromTheLabelOrTheStringTable)
{
    setOptionTextSource([](std::int32_t id) { return "text " + std::to_string(id); });
    OptionSet texts("k", 147);
    // These references are used after further additions, so options must keep their addresses as
    // the list grows.
    const Option& unnamed = texts.addOption(std::string(), "0");
    const Option& literal = texts.addOption(std::string("Mapped"), "1");
    const Option& byId = texts.addOption(166, "2");
    // The third argument is the string id of the description.
    const Option& hinted = texts.addOption(138, "3", 873);
    EXPECT_EQ(unnamed.getText(), "Undefined");
    EXPECT_EQ(literal.getText(), "Mapped");
    EXPECT_EQ(byId.getText(), "text 166");
    EXPECT_EQ(byId.getDescription(), "");
    EXPECT_EQ(hinted.getDescription(), "text 873");
    EXPECT_EQ(hinted.index, 3);
    EXPECT_EQ(texts.getLabel(), "text 147");
    EXPECT_EQ(set.getLabel(), "Shadow Mode");
    setOptionTextSource(nullptr);
    EXPECT_EQ(byId.getText(), "") << "without a text source an id reads as empty";
}

TEST_F(OptionSetTest, AddingLeavesCurrentAndChoiceAlone)
{
    set.selectIndex(0);
    set.addOption("late", "3");
    EXPECT_EQ(set.current()->value, "0");
    // The new last option must not become current merely by being added.
    EXPECT_FALSE(set.options()[3]->isCurrent);
    EXPECT_EQ(set.options()[3]->index, 3);
}

} // namespace
