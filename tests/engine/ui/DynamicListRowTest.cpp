// The dynamic list's row: the index it shows for a list, filling from an entry, and clones.
#include "engine/ui/DynamicListRow.h"

#include "UIFixture.h"
#include "engine/core/Object.h"
#include "engine/display/Sprite.h"
#include "engine/ui/DynamicList.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class DynamicListRowTest : public UIFixture {
protected:
    void TearDown() override
    {
        // Carries out queued deletions while the base fixture is still set up.
        Object::runPendingDeletions();
        UIFixture::TearDown();
    }
};

TEST_F(DynamicListRowTest, AShownIndexIsTheEntrysIndexForThatListOnly)
{
    // Two lists, because an entry keeps a separate index for each list it is in; the second never
    // received the entry.
    DynamicList first(nullptr, false, 100.0f, 100.0f);
    DynamicList second(nullptr, false, 100.0f, 100.0f);
    Object entry;
    first.setEntries({ &entry, &entry });
    DynamicListRow row;
    // A row without an entry has no index in any list.
    EXPECT_EQ(row.getShownIndex(first), DynamicListRow::noIndex);
    row.showEntry(&entry);
    // The object stands at 0 and 1; the last write wins.
    EXPECT_EQ(row.getShownIndex(first), 1);
    EXPECT_EQ(row.getShownIndex(second), DynamicListRow::noIndex);
}

TEST_F(DynamicListRowTest, ShowingAnEntryFillsBothLabelsFromItsTextProperty)
{
    Object entry;
    entry.addStringProperty("name", "Archer");
    entry.addStringProperty("title", "Scout");
    DynamicListRow row;
    row.showEntry(&entry);
    EXPECT_EQ(row.getOnLabelText(), "Archer");
    EXPECT_EQ(row.getOffLabelText(), "Archer");
    row.textProperty = "title";
    // The value changes after the first fill, so the refresh must read the entry anew, and through
    // the property name set just before.
    entry.setStringProperty("title", "Ranger");
    row.refreshEntry();
    EXPECT_EQ(row.getOnLabelText(), "Ranger");
    // Showing null empties the label instead of leaving the last text.
    row.showEntry(nullptr);
    EXPECT_EQ(row.getOnLabelText(), "");
    EXPECT_EQ(row.getEntry(), nullptr);
}

TEST_F(DynamicListRowTest, AnEntryThatDiesReadsAsNone)
{
    auto entry = std::make_unique<Object>();
    DynamicListRow row;
    row.showEntry(entry.get());
    // The row doesn't own its entry. Once the entry is destroyed, the row reports null rather than
    // a dangling pointer.
    entry.reset();
    EXPECT_EQ(row.getEntry(), nullptr);
}

TEST_F(DynamicListRowTest, ACloneTakesTheSizeSettingsAndColoursAndShowsItsEntry)
{
    DynamicListRow model;
    model.setSize(80.0f, 24.0f);
    model.setScale(2.0f, 1.5f, 1.0f);
    model.togglesOnPress = true;
    model.textProperty = "title";
    model.onColor = 0x00FF00;
    model.setBackgroundColor(0x336699);
    Object entry;
    entry.addStringProperty("title", "Mine");
    // The clone belongs to the caller. Its settings come from the model, its entry from the
    // argument.
    const std::unique_ptr<DynamicListRow> clone = model.cloneForEntry(&entry);
    ASSERT_NE(clone, nullptr);
    EXPECT_FLOAT_EQ(clone->width, 80.0f);
    EXPECT_FLOAT_EQ(clone->height, 24.0f);
    EXPECT_FLOAT_EQ(clone->scaleX, 2.0f);
    EXPECT_FLOAT_EQ(clone->scaleY, 1.5f);
    EXPECT_TRUE(clone->togglesOnPress);
    EXPECT_EQ(clone->onColor, 0x00FF00);
    EXPECT_EQ(clone->backgroundColor, 0x336699);
    ASSERT_NE(clone->getBackground(), nullptr);
    EXPECT_TRUE(clone->getBackground()->solidColor);
    EXPECT_EQ(clone->getEntry(), &entry);
    // The entry has only a "title", so this text also proves that the clone took over the model's
    // text property.
    EXPECT_EQ(clone->getOnLabelText(), "Mine");
}

} // namespace
