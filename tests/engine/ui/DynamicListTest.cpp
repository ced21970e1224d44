// The dynamic list: cells of both orientations, content size, the row pool while scrolling a
// long list, selection stamps and the limit, insertion and removal, row events, the collection
// binding, the definition keys and the guarded indexes.
#include "engine/ui/DynamicList.h"

#include "UIFixture.h"
#include "UITime.h"
#include "UITouch.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/display/Layer2D.h"
#include "engine/resources/Data.h"
#include "engine/ui/Button.h"
#include "engine/ui/DynamicListRow.h"
#include "engine/ui/DynamicListSource.h"
#include "engine/ui/FocusManager.h"
#include "engine/ui/ScrollPane.h"
#include "engine/ui/UIDefinition.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The default cell, on which the worked numbers of the tests below rest: with no spacing, entry i
// starts 20 * i below the top.
constexpr float rowWidth = 100.0f;
constexpr float rowHeight = 20.0f;

// Makes a row that the list takes over as its model for further rows; the list owns it after the
// move.
std::unique_ptr<DynamicListRow> rowTemplate(float w = rowWidth, float h = rowHeight)
{
    auto row = std::make_unique<DynamicListRow>();
    row->setSize(w, h);
    return row;
}

// A collection stand-in: items, a "size" property and the property listeners on itself.
class FakeSource : public DynamicListSource {
public:
    std::vector<Object*> getItems() const override { return items; }
    // Read from the property and not from the vector, so the size a caller sees is the one the
    // listeners were told about.
    std::int32_t getSize() const override { return holder.getIntProperty(sizeProperty); }
    void addPropertiesListener(const Functor& listener) override { holder.addPropertiesListener(listener); }
    bool hasPropertiesListener(const ReferenceObject* target) const override
    {
        return holder.hasPropertiesListener(target);
    }
    void addSizeListener(const Functor& listener) override { holder.addPropertyListener(sizeProperty, listener); }
    void removeListenersOf(const ReferenceObject* target) override { holder.removeAllPropertyListeners(target); }
    void setItems(std::vector<Object*> now)
    {
        // The items must be replaced before the size property is written. Writing it calls the
        // size listener, and the bound list then asks for the items at once; the other way round
        // it would read the old ones.
        items = std::move(now);
        const auto size = static_cast<std::int32_t>(items.size());
        // The property doesn't exist before the first call, so it is added then and set from there
        // on.
        if (holder.hasProperty(sizeProperty))
            holder.setIntProperty(sizeProperty, size);
        else
            holder.addIntProperty(sizeProperty, size);
    }

    std::vector<Object*> items;
    // Carries the size property and its listeners on behalf of the source.
    Object holder;
};

// Hears the list's events with their data.
struct HeardRows : ReferenceObject {
    // Event type and data pointer. The tests only compare the pointer with a row's address and
    // never follow it.
    std::vector<std::pair<int, void*>> heard;
    void hear(Event* event) { heard.emplace_back(event->type, event->data); }
};

class DynamicListTest : public UIFixture {
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        // Focus state, scroll pane hooks and the stamp counter are shared by the whole process;
        // without these resets a test would depend on the ones run before it.
        FocusManager::resetForTests();
        resetScrollPaneHooksForTests();
        DynamicList::resetSelectionStampsForTests();
        screen(480.0f, 320.0f);
        layer = std::make_unique<Layer2D>();
        // Makes the test's layer count as an application layer, under which content is clipped.
        // The lambda holds the fixture's pointer, so the hook must be reset in TearDown.
        scrollPaneHooks().isApplicationLayer = [this](const DisplayObject* node) { return node == layer.get(); };
    }
    void TearDown() override
    {
        // The order matters: the layer goes first with its lists, then whatever they queued for
        // deletion, and the entries last, because lists and rows still point to them.
        layer.reset();
        Object::runPendingDeletions();
        objects.clear();
        resetScrollPaneHooksForTests();
        FocusManager::resetForTests();
        UIFixture::TearDown();
    }
    DynamicList* makeList(bool horizontal, float w, float h, std::unique_ptr<DynamicListRow> model = rowTemplate())
    {
        auto* made = new DynamicList(std::move(model), horizontal, w, h);
        layer->addChild(made);
        // Must follow addChild: the clip rectangle depends on the list standing under the
        // application layer.
        made->updateClipRect();
        return made;
    }
    // `count` entries named "e0", "e1", ...
    std::vector<Object*> makeEntries(int count)
    {
        std::vector<Object*> made;
        for (int i = 0; i < count; ++i) {
            // The fixture owns the entries and the lists get plain pointers. Names start again
            // from "e0" with each call.
            objects.push_back(std::make_unique<Object>());
            objects.back()->addStringProperty("name", "e" + std::to_string(i));
            made.push_back(objects.back().get());
        }
        return made;
    }
    // The entries that have a visible row, and the rows' entries must be those.
    static std::set<Object*> shownEntries(const DynamicList& list)
    {
        std::set<Object*> shown;
        for (int i = 0; i < list.getRowCount(); ++i) {
            const DynamicListRow* row = list.getRowAt(i);
            // A spare row stays in the list with another cull mode and must not count as shown.
            if (row->isVisible() && row->cullMode == 0)
                shown.insert(row->getEntry());
        }
        return shown;
    }

    std::unique_ptr<Layer2D> layer;
    std::vector<std::unique_ptr<Object>> objects;
};

TEST_F(DynamicListTest, AVerticalListOfThreeColumnsAndSevenEntriesHasThreeLinesFromTheTop)
{
    DynamicList* list = makeList(false, 300.0f, 200.0f);
    // Seven entries in three columns fill two lines and leave one entry for a third.
    list->cols = 3;
    list->setEntries(makeEntries(7));
    EXPECT_EQ(list->lineCount, 3);
    struct Case {
        int index;
        float column;
        float row;
    };
    // Columns are the index modulo 3, but rows count from the bottom, as y grows upwards. Entry 0
    // is in the top line, row 2, and entry 6 alone in the lowest, row 0.
    for (const Case& c : { Case { 0, 0, 2 }, Case { 2, 2, 2 }, Case { 3, 0, 1 }, Case { 6, 0, 0 } }) {
        const std::array<float, 2> cell = list->getCellOfIndex(c.index);
        EXPECT_EQ(cell[0], c.column) << "entry " << c.index;
        EXPECT_EQ(cell[1], c.row) << "entry " << c.index;
    }
}

TEST_F(DynamicListTest, AHorizontalListOfTwoRowsPlacesItsFirstEntriesByTheCountLeft)
{
    DynamicList* list = makeList(true, 300.0f, 200.0f);
    list->rows = 2;
    list->setEntries(makeEntries(5));
    // Columns fill in order, entry 4 being in column 4 / 2 = 2. The row depends on the total as
    // well: entry 0 is in row 1 of five entries but in row 0 of four, so a changed count can move
    // entries that were there before.
    EXPECT_EQ(list->getCellOfIndex(0)[1], 1.0f);
    EXPECT_EQ(list->getCellOfIndex(1)[1], 0.0f);
    EXPECT_EQ(list->getCellOfIndex(4)[0], 2.0f);
    list->setEntries(makeEntries(4));
    EXPECT_EQ(list->getCellOfIndex(0)[1], 0.0f);
}

TEST_F(DynamicListTest, CellPositionsAndContentSizeFollowSpacingMarginAndGaps)
{
    DynamicList* list = makeList(false, 300.0f, 200.0f, rowTemplate(40.0f, 10.0f));
    list->cols = 2;
    list->spacingX = 4.0f;
    list->spacingY = 6.0f;
    list->margin = 3.0f;
    // The start gap lies above the first line and the end gap below the last. Positions are
    // measured from the bottom, which is why the y below contains 5 and not 7.
    list->startGap = 7.0f;
    list->endGap = 5.0f;
    list->setEntries(makeEntries(5));
    // 3 lines: width 2 * 3 + 2 * 44 - 4, height 2 * 3 + 7 + 5 + 3 * 16 - 6.
    EXPECT_FLOAT_EQ(list->getContent()->width, 90.0f);
    EXPECT_FLOAT_EQ(list->getContent()->height, 60.0f);
    // Entry 3: column 1 of the middle line (row 1): x 3 + 44, y 3 + 5 + 16.
    const std::array<float, 2> position = list->getItemPosition(3);
    EXPECT_FLOAT_EQ(position[0], 47.0f);
    EXPECT_FLOAT_EQ(position[1], 24.0f);
}

TEST_F(DynamicListTest, ScrollingAThousandEntriesReusesNoMoreRowsThanCellsInView)
{
    // A 200-high view of 20-high rows: at most 11 cells can show at once.
    constexpr int mostInView = 11;
    DynamicList* list = makeList(false, rowWidth, 200.0f);
    const std::vector<Object*> all = makeEntries(1000);
    list->setEntries(all);
    // Entry 10 touches the lower edge, which belongs to the view.
    EXPECT_EQ(shownEntries(*list), (std::set<Object*>(all.begin(), all.begin() + 11)));
    // A step of 37 is no multiple of the row height, so most positions cut through rows at the
    // view's edges. The bound is the greatest scroll, 1000 * 20 - 200.
    for (float y = 0.0f; y <= 19800.0f; y += 37.0f) {
        list->scrollTo(-1, 0.0f, y, 0.0f, 0.0f);
        // Rows are handed to the entries now in view during the frame update, not by the scroll
        // call alone.
        frames(1);
        ASSERT_LE(list->getRowCount(), mostInView) << "at " << y;
        // At y 37 this gives 1, so entries 1 to 10 are checked. An eleventh, cut by the lower
        // edge, may have a row as well, which the limit above allows for.
        const int first = static_cast<int>(y / rowHeight);
        for (int i = first; i < first + 10 && i < 1000; ++i) {
            const DynamicListRow* row = list->findRowOfEntry(all[static_cast<std::size_t>(i)]);
            ASSERT_NE(row, nullptr) << "entry " << i << " at " << y;
            EXPECT_TRUE(row->isVisible());
            // Proves that a reused row was filled again for its new entry and doesn't show the
            // text of an earlier one.
            EXPECT_EQ(row->getOnLabelText(), "e" + std::to_string(i));
        }
    }
}

TEST_F(DynamicListTest, ACullingListGivesRowsToTheCellsAlongTheScrollAxisOnly)
{
    DynamicList* list = makeList(false, rowWidth, 100.0f);
    list->cullItems = true;
    const std::vector<Object*> all = makeEntries(50);
    list->setEntries(all);
    list->scrollTo(-1, 0.0f, 30.0f, 0.0f, 0.0f);
    frames(1);
    // Scrolled 30 down: entries 1 (partly) to 6 (partly) overlap the 100-high view.
    EXPECT_EQ(shownEntries(*list), (std::set<Object*>(all.begin() + 1, all.begin() + 7)));
}

TEST_F(DynamicListTest, ACullingListWithoutAClipRectangleStillGivesEachEntryInViewItsOwnRow)
{
    // Outside an application layer the content is never clipped: no entry reads as in view,
    // so every row looks free, yet a row handed out in a pass stays with its entry.
    scrollPaneHooks().isApplicationLayer = nullptr;
    // Built by hand, since makeList would also update the clip rectangle.
    auto* list = new DynamicList(rowTemplate(), false, rowWidth, 100.0f);
    layer->addChild(list);
    list->cullItems = true;
    const std::vector<Object*> all = makeEntries(20);
    list->setEntries(all);
    // The view of 100 holds five rows of 20. If one row were handed out twice in a pass, an
    // earlier entry would lose its row and be absent here.
    EXPECT_EQ(shownEntries(*list), (std::set<Object*>(all.begin(), all.begin() + 5)));
    EXPECT_EQ(list->getRowCount(), 5);
}

TEST_F(DynamicListTest, WithALimitOfTwoAThirdSelectionClearsTheOldest)
{
    DynamicList* list = makeList(false, rowWidth, 200.0f);
    list->selectionLimit = 2;
    const std::vector<Object*> all = makeEntries(4);
    list->setEntries(all);
    // Marked in an order different from the index order, so "oldest" can only mean the first one
    // marked, entry 2, and not the lowest index.
    list->markEntrySelected(all[2]);
    list->markEntrySelected(all[0]);
    list->markEntrySelected(all[3]);
    // Zero in the selected property means not selected; a selected entry holds a positive stamp.
    EXPECT_EQ(all[2]->getIntProperty(list->getSelectedPropertyName()), 0);
    EXPECT_EQ(list->getSelectedIndices(), (std::vector<std::int32_t> { 0, 3 }));
    EXPECT_EQ(list->getFirstSelectedEntry(), all[0]);
    EXPECT_EQ(list->getSelectedCount(), 2);
}

TEST_F(DynamicListTest, SelectionStampsComeFromTheToolkitsCounterAndLeaveObjectIdsAlone)
{
    DynamicList* list = makeList(false, rowWidth, 200.0f);
    const std::vector<Object*> all = makeEntries(3);
    list->setEntries(all);
    // The two objects enclose the marking. Were stamps drawn from the object id counter, the ids
    // would lie further apart than one.
    const Object before;
    list->markEntrySelected(all[1]);
    list->markEntrySelected(all[0]);
    const Object after;
    EXPECT_EQ(after.getId(), before.getId() + 1);
    const std::int32_t first = all[1]->getIntProperty(list->getSelectedPropertyName());
    const std::int32_t second = all[0]->getIntProperty(list->getSelectedPropertyName());
    EXPECT_GT(first, 0);
    EXPECT_GT(second, first);
    // Sorted by stamp and so by the time of selection: entry 1 comes before entry 0.
    EXPECT_EQ(list->getSelectedEntries(), (std::vector<Object*> { all[1], all[0] }));
}

TEST_F(DynamicListTest, InsertingAtIndexOneOfThreeSelectedEntriesLeavesOnlyTheFirstSelected)
{
    DynamicList* list = makeList(false, rowWidth, 200.0f);
    const std::vector<Object*> all = makeEntries(4);
    list->setEntries({ all[0], all[1], all[2] });
    for (int i = 0; i < 3; ++i)
        list->selectIndexClamped(i);
    // The entries moved by the insertion, formerly at 1 and 2, lose their selection; entry 0 lies
    // before the place and keeps its own.
    list->insertEntry(all[3], 1, true);
    EXPECT_EQ(list->getSelectedEntries(), (std::vector<Object*> { all[0] }));
    EXPECT_EQ(list->getEntries(), (std::vector<Object*> { all[0], all[3], all[1], all[2] }));
    // Each entry carries its index as a property, so every insertion must renumber the entries
    // behind it.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list->getEntryAt(i)->getIntProperty(list->getIndexPropertyName()), i);
}

TEST_F(DynamicListTest, RemovingAnEntryRenumbersTheRestAndDropsItsRow)
{
    DynamicList* list = makeList(false, rowWidth, 200.0f);
    const std::vector<Object*> all = makeEntries(3);
    list->setEntries(all);
    ASSERT_EQ(list->getRowCount(), 3);
    list->removeEntry(all[1], true);
    EXPECT_EQ(list->getEntries(), (std::vector<Object*> { all[0], all[2] }));
    // Moved up from 2 to 1. A stale index would place its row in the wrong cell.
    EXPECT_EQ(all[2]->getIntProperty(list->getIndexPropertyName()), 1);
    // Here the row is really dropped, whereas clearing the entries keeps rows as hidden spares.
    EXPECT_EQ(list->getRowCount(), 2);
    EXPECT_EQ(list->findRowOfEntry(all[1]), nullptr);
}

TEST_F(DynamicListTest, TogglingARowStampsItsEntryAndSendsTheSelectionEventWithTheRow)
{
    DynamicList* list = makeList(false, rowWidth, 200.0f);
    const std::vector<Object*> all = makeEntries(3);
    list->setEntries(all);
    HeardRows heard;
    list->addEventListener(DynamicListEvent::selectionChanged, Functor(&heard, &HeardRows::hear));
    DynamicListRow* row = list->findRowOfEntry(all[1]);
    ASSERT_NE(row, nullptr);
    row->toggle();
    ASSERT_EQ(heard.heard.size(), 1u);
    // The event's data is the row and not the entry; a listener gets the entry from the row.
    EXPECT_EQ(heard.heard[0].second, static_cast<void*>(row));
    EXPECT_EQ(list->getSelectedEntries(), (std::vector<Object*> { all[1] }));
    // Looked up again, because the selection refreshes the list and a row isn't bound to one entry
    // for good.
    row = list->findRowOfEntry(all[1]);
    row->toggle();
    // Toggling a second time takes the stamp away again.
    EXPECT_EQ(list->getSelectedCount(), 0);
}

TEST_F(DynamicListTest, ARowsActivationLongPressAndDoubleTapBecomeTheListsEvents)
{
    DynamicList* list = makeList(false, rowWidth, 200.0f);
    const std::vector<Object*> all = makeEntries(2);
    list->setEntries(all);
    HeardRows heard;
    for (int type :
        { DynamicListEvent::rowActivated, DynamicListEvent::rowLongPressed, DynamicListEvent::rowDoubleTapped })
        list->addEventListener(type, Functor(&heard, &HeardRows::hear));
    DynamicListRow* row = list->findRowOfEntry(all[0]);
    ASSERT_NE(row, nullptr);
    row->activate();
    // Sent directly, so the test needs no touches held or repeated over time.
    row->dispatchButtonEvent(ButtonEventType::longPress, nullptr);
    row->dispatchButtonEvent(ButtonEventType::doubleTap, nullptr);
    ASSERT_EQ(heard.heard.size(), 3u);
    EXPECT_EQ(heard.heard[0].first, DynamicListEvent::rowActivated);
    EXPECT_EQ(heard.heard[1].first, DynamicListEvent::rowLongPressed);
    EXPECT_EQ(heard.heard[2].first, DynamicListEvent::rowDoubleTapped);
    // The row that sent the event is the data in each of the three cases.
    for (const auto& [type, data] : heard.heard)
        EXPECT_EQ(data, static_cast<void*>(row)) << type;
}

TEST_F(DynamicListTest, AHiddenRowSendsNoEvents)
{
    DynamicList* list = makeList(false, rowWidth, 40.0f);
    const std::vector<Object*> all = makeEntries(10);
    list->setEntries(all);
    ASSERT_GE(list->getRowCount(), 1);
    // Emptied, the list keeps its rows hidden for later entries.
    list->clearEntries();
    DynamicListRow* spare = list->getRowAt(0);
    // Cull mode 2 marks a spare row that waits for a new entry.
    ASSERT_EQ(spare->cullMode, 2);
    EXPECT_FALSE(spare->isVisible());
    HeardRows heard;
    list->addEventListener(DynamicListEvent::selectionChanged, Functor(&heard, &HeardRows::hear));
    list->addEventListener(DynamicListEvent::rowActivated, Functor(&heard, &HeardRows::hear));
    // On a shown row the toggle and the activation would each become a list event. A spare row has
    // no entry to report, so neither may get through.
    spare->toggle();
    spare->dispatch(UIComponentEvent::activated);
    EXPECT_TRUE(heard.heard.empty());
}

TEST_F(DynamicListTest, WithPressSelectsAToggledRowIsStampedAndHidden)
{
    DynamicList* list = makeList(false, rowWidth, 200.0f);
    list->pressSelects = true;
    const std::vector<Object*> all = makeEntries(3);
    list->setEntries(all);
    DynamicListRow* row = list->findRowOfEntry(all[2]);
    ASSERT_NE(row, nullptr);
    row->toggle();
    EXPECT_EQ(list->getSelectedEntries(), (std::vector<Object*> { all[2] }));
    // The entry is stamped and still has its row, but the row no longer shows.
    EXPECT_FALSE(list->findRowOfEntry(all[2])->isVisible());
}

TEST_F(DynamicListTest, ABoundCollectionGivesTheEntriesAndItsSizeRefreshesThem)
{
    DynamicList* list = makeList(false, rowWidth, 200.0f);
    FakeSource source;
    const std::vector<Object*> all = makeEntries(3);
    source.setItems({ all[0], all[1] });
    // Binding reads the items at once, without waiting for a change of size.
    list->bindCollection(&source);
    EXPECT_EQ(list->getCollection(), &source);
    EXPECT_EQ(list->getEntries(), (std::vector<Object*> { all[0], all[1] }));
    // Writing the size, 2 to 3, is what makes the list fetch the items again; the list itself is
    // not called here.
    source.setItems(all);
    EXPECT_EQ(list->getEntries(), all);
    EXPECT_NE(list->findRowOfEntry(all[2]), nullptr);
    // Unbinding empties the list and takes its listeners off the source.
    list->bindCollection(nullptr);
    EXPECT_EQ(list->getItemCount(), 0);
    EXPECT_FALSE(source.hasPropertiesListener(list));
}

TEST_F(DynamicListTest, ADestroyedListLeavesNoListenerOnItsCollection)
{
    FakeSource source;
    DynamicList* list = makeList(false, rowWidth, 200.0f);
    list->bindCollection(&source);
    ASSERT_TRUE(source.hasPropertiesListener(list));
    // The listeners must go within destroy itself, before the pending deletions run; otherwise a
    // change in between would call a list that is being torn down.
    list->destroy(false);
    EXPECT_FALSE(source.holder.hasPropertyListener(DynamicListSource::sizeProperty));
    EXPECT_FALSE(source.holder.hasPropertiesListener(nullptr));
}

TEST_F(DynamicListTest, ScrollingToAnEntryAlignsItsCell)
{
    // Three 40-high cells with spacing 5 in a 60-high view: content height 130.
    DynamicList* list = makeList(false, rowWidth, 60.0f, rowTemplate(rowWidth, 40.0f));
    list->spacing = 5.0f;
    const std::vector<Object*> all = makeEntries(3);
    list->setEntries(all);
    ASSERT_FLOAT_EQ(list->getContent()->height, 130.0f);
    struct Case {
        // -1 puts the cell at the start of the view, 1 at its bottom and 6 in the centre.
        std::int32_t alignment;
        float scroll;
    };
    // Cell y 45: start 130 - 45 - 40 - 5 = 40; bottom 40 - (60 - 10 - 40); centre half that.
    for (const Case& c : { Case { -1, 40.0f }, Case { 1, 30.0f }, Case { 6, 35.0f } }) {
        // With a duration of 0 the scroll is in place at once, so no time needs to pass before the
        // check.
        list->scrollToEntry(all[1], c.alignment, 0.0f);
        EXPECT_FLOAT_EQ(list->getScrollY(), c.scroll) << "alignment " << c.alignment;
    }
}

TEST_F(DynamicListTest, AHorizontalListScrollsItsEntryToTheStartOrCentre)
{
    // Columns of 30-wide cells with spacing 4 in a 100-wide view; entry 3 is in column 3.
    DynamicList* list = makeList(true, 100.0f, 40.0f, rowTemplate(30.0f, 40.0f));
    list->spacing = 4.0f;
    // Ten columns make 10 * 34 - 4 = 336 of content in a view of 100. The scroll can reach 236, so
    // neither expected value is clamped.
    const std::vector<Object*> all = makeEntries(10);
    list->setEntries(all);
    struct Case {
        std::int32_t alignment;
        float scroll;
    };
    // Cell x 3 * 34 = 102: start 102 - 4 = 98; centre 98 - (100 - 8 - 30) / 2.
    for (const Case& c : { Case { -1, 98.0f }, Case { 6, 67.0f } }) {
        list->scrollToEntry(all[3], c.alignment, 0.0f);
        EXPECT_FLOAT_EQ(list->getScrollX(), c.scroll) << "alignment " << c.alignment;
    }
}

TEST_F(DynamicListTest, RowsAlignAcrossTheListByTheAlignCode)
{
    struct Case {
        std::int32_t align;
        float x;
    };
    // A 40-wide row in a 100-wide list with margin 5.
    for (const Case& c : { Case { 2, 5.0f }, Case { 3, 55.0f }, Case { 6, 30.0f } }) {
        // A new list for each case, with alignment and margin set before the entries, so the row
        // is placed with them from the start.
        DynamicList* list = makeList(false, 100.0f, 100.0f, rowTemplate(40.0f, 20.0f));
        list->margin = 5.0f;
        // 2 is left, at the margin of 5; 3 is right, 100 - 5 - 40 = 55; 6 is centred, (100 - 40) /
        // 2 = 30.
        list->align = c.align;
        const std::vector<Object*> all = makeEntries(1);
        list->setEntries(all);
        const DynamicListRow* row = list->findRowOfEntry(all[0]);
        ASSERT_NE(row, nullptr);
        EXPECT_FLOAT_EQ(row->x, c.x) << "align " << c.align;
    }
}

TEST_F(DynamicListTest, FocusingTheListCentresTheEntryOfTheManagersCurrentCell)
{
    DynamicList* list = makeList(false, rowWidth, 100.0f);
    const std::vector<Object*> all = makeEntries(50);
    list->setEntries(all);
    // The manager focuses the row placed at its current cell; with none focused the list
    // scrolls to the entry of that cell.
    list->getFocusManager()->setFocusedItem(nullptr);
    list->getFocusManager()->currentRow = 5.0f;
    // The manager's cell must be set before this call, which reads it to choose the entry to
    // scroll to.
    list->setFocused(true);
    // This scroll is animated; half a second is enough for it to arrive.
    advanceUiTime(0.5f);
    // Entry 5's cell is 100 from the content's top: 100 - (100 - 20) / 2.
    EXPECT_FLOAT_EQ(list->getScrollY(), 60.0f);
    EXPECT_TRUE(list->getFocusManager()->isActive());
    // The list's own focus switches its manager on and off.
    list->setFocused(false);
    EXPECT_FALSE(list->getFocusManager()->isActive());
}

TEST_F(DynamicListTest, AFocusedRowHasItsEntryScrolledToTheCentre)
{
    DynamicList* list = makeList(false, rowWidth, 100.0f);
    const std::vector<Object*> all = makeEntries(50);
    list->setEntries(all);
    // Entry 4 spans 80 to 100, the last one fully in view, so it has a row before anything
    // scrolls.
    DynamicListRow* row = list->findRowOfEntry(all[4]);
    ASSERT_NE(row, nullptr);
    list->getFocusManager()->setFocusedItem(row);
    // The list scrolls in answer to this event, which the test sends itself after setting the
    // focused row.
    list->getFocusManager()->dispatch(FocusEvent::focusMoved);
    advanceUiTime(0.5f);
    // Entry 4's cell is 80 from the top: 80 - 40.
    EXPECT_FLOAT_EQ(list->getScrollY(), 40.0f);
}

TEST_F(DynamicListTest, AFadingListClipsItsContentWithoutTurningClippingOn)
{
    DynamicList* list = makeList(false, rowWidth, 100.0f);
    list->setPosition(10.0f, 20.0f, 0.0f);
    // The fade needs the rectangle to know the view's edges, so it is set even with clipping off,
    // and the setting keeps the owner's value.
    list->clipsContent = false;
    list->edgeFade = true;
    list->updateClipRect();
    EXPECT_FALSE(list->clipsContent);
    EXPECT_FLOAT_EQ(list->getContent()->clipRect.width, rowWidth);
    EXPECT_FLOAT_EQ(list->getContent()->clipRect.height, 100.0f);
}

TEST_F(DynamicListTest, ACollectionRefreshKeepsTheScrollPosition)
{
    DynamicList* list = makeList(false, rowWidth, 100.0f);
    FakeSource source;
    std::vector<Object*> all = makeEntries(30);
    source.setItems(std::vector<Object*>(all.begin(), all.begin() + 20));
    list->bindCollection(&source);
    // With 20 entries the content is 400 high and the scroll reaches 300, so 140 is a valid
    // position both before and after the list grows to 30.
    list->scrollTo(-1, 0.0f, 140.0f, 0.0f, 0.0f);
    source.setItems(all);
    EXPECT_EQ(list->getItemCount(), 30);
    EXPECT_FLOAT_EQ(list->getScrollY(), 140.0f);
}

TEST_F(DynamicListTest, WithoutRefreshOnSelectionACollectionChangeStillRefreshesTheRows)
{
    DynamicList* list = makeList(false, rowWidth, 100.0f);
    list->refreshesOnSelection = false;
    FakeSource source;
    const std::vector<Object*> all = makeEntries(3);
    source.setItems(all);
    list->bindCollection(&source);
    // Stamped directly on the entry and not through the list, so nothing tells the row about it
    // and it still looks unselected.
    all[1]->setIntProperty(list->getSelectedPropertyName(), DynamicList::nextSelectionStamp());
    EXPECT_FALSE(list->findRowOfEntry(all[1])->isSelected());
    // Calls the listeners to any property, with the size unchanged. Switching off the refresh on
    // selection must not switch off this path.
    source.holder.notifyPropertiesChanged();
    EXPECT_TRUE(list->findRowOfEntry(all[1])->isSelected());
}

TEST_F(DynamicListTest, ColumnWidthAndRowHeightShareTheViewLessMarginsAndSpacing)
{
    DynamicList* list = makeList(false, 320.0f, 200.0f);
    list->margin = 10.0f;
    list->spacing = 5.0f;
    // 320 less two margins of 10 and two gaps of 5 leaves 290 for three columns. A single column
    // has no gap and gets 300.
    EXPECT_FLOAT_EQ(list->getColumnWidth(3), 290.0f / 3.0f);
    EXPECT_FLOAT_EQ(list->getColumnWidth(1), 300.0f);
    list->rows = 2;
    // An argument of 0 takes the list's own row count of 2: (200 - 20 - 5) / 2 = 87.5.
    EXPECT_FLOAT_EQ(list->getRowHeight(0), 87.5f);
}

TEST_F(DynamicListTest, TheAlignKeyReadsItsFirstLetter)
{
    struct Case {
        const char* text;
        std::int32_t align;
    };
    for (const Case& c : { Case { "left", 2 }, Case { "Right", 3 }, Case { "center", 6 }, Case { "Bottom", 1 },
             Case { "top", 0 }, Case { "x-axis", 3 } }) {
        DynamicList* list = makeList(false, rowWidth, 200.0f);
        // Set to a known value first: "x-axis" starts with none of the known letters and must
        // leave it as it was. Capital letters count like small ones.
        list->align = 3;
        Data node;
        node.child("align").setText(c.text);
        list->applyData(&node);
        EXPECT_EQ(list->align, c.align) << c.text;
    }
}

TEST_F(DynamicListTest, RowsAndColsBelowOneCountAsOne)
{
    DynamicList* list = makeList(false, rowWidth, 200.0f);
    Data node;
    node.child("cols").setText("0");
    node.child("rows").setText("-4");
    // The logged error goes to standard output, so it is captured and searched for the method's
    // name.
    testing::internal::CaptureStdout();
    list->applyData(&node);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(list->cols, 1);
    EXPECT_EQ(list->rows, 1);
    EXPECT_NE(log.find("DynamicList::applyData - "), std::string::npos);
    // Written straight to the field, past the check made when reading the definition. The layout
    // must count it as one column too, giving three lines for three entries instead of a division
    // by zero.
    list->cols = 0;
    list->setEntries(makeEntries(3));
    EXPECT_EQ(list->lineCount, 3);
    EXPECT_EQ(list->getCellOfIndex(2)[0], 0.0f);
}

TEST_F(DynamicListTest, BadIndexesGiveNullOrNothingWithALoggedError)
{
    DynamicList* list = makeList(false, rowWidth, 200.0f);
    const std::vector<Object*> all = makeEntries(4);
    testing::internal::CaptureStdout();
    // The null is left out and the remaining entries close up, so entry 1 gets index 1.
    list->setEntries({ all[0], nullptr, all[1] });
    EXPECT_EQ(list->getEntries(), (std::vector<Object*> { all[0], all[1] }));
    EXPECT_EQ(list->getEntryAt(-1), nullptr);
    // A negative index is refused and not clamped to 0, so nothing becomes selected.
    list->selectIndexClamped(-1);
    EXPECT_EQ(list->getSelectedCount(), 0);
    // With two entries, 3 lies beyond the end and -1 before the start; both are refused and the
    // count stays 2.
    list->insertEntry(all[2], 3, true);
    list->insertEntry(all[2], -1, true);
    EXPECT_EQ(list->getItemCount(), 2);
    // Unlike entries, rows are not clamped: a place beyond the last row gives null.
    EXPECT_EQ(list->getRowAt(99), nullptr);
    EXPECT_EQ(list->getRowAt(-1), nullptr);
    const std::string log = testing::internal::GetCapturedStdout();
    for (const char* where : { "DynamicList::setEntries - ", "DynamicList::getEntryAt - ",
             "DynamicList::selectIndexClamped - ", "DynamicList::insertEntry - ", "DynamicList::getRowAt - " })
        EXPECT_NE(log.find(where), std::string::npos) << where;
    // The count itself is a valid insertion place, and a large index clamps for reading.
    list->insertEntry(all[2], 2, true);
    // 50 clamps to the last index, 2, where the entry has just been inserted.
    EXPECT_EQ(list->getEntryAt(50), all[2]);
}

TEST_F(DynamicListTest, RemovingAllItemsDestroysTheRowsEvenWhenRemovedItemsAreKept)
{
    DynamicList* list = makeList(false, rowWidth, 200.0f);
    // Meant for items taken out one by one; the rows are the list's own and go regardless.
    list->destroyRemovedItems = false;
    list->setEntries(makeEntries(3));
    WeakPointer<DynamicListRow> row(list->getRowAt(0));
    ASSERT_TRUE(row);
    list->removeAllItems();
    // Destroyed rows are only queued, so the weak pointer is checked after the queue has run.
    Object::runPendingDeletions();
    EXPECT_FALSE(row);
    EXPECT_EQ(list->getRowCount(), 0);
}

TEST_F(DynamicListTest, TheItemOperationsOfTheListAreOff)
{
    DynamicList* list = makeList(false, rowWidth, 200.0f);
    // The test keeps ownership. The refused calls must not attach the item, or it would have a
    // second owner.
    auto item = std::make_unique<Sprite>();
    EXPECT_EQ(list->addItem(item.get(), true), nullptr);
    EXPECT_EQ(list->insertItem(item.get(), 0, true), nullptr);
    EXPECT_EQ(list->getContentLayout(), nullptr);
    EXPECT_EQ(item->getParent(), nullptr);
}

TEST_F(DynamicListTest, TheFactoryMakesAVerticalTwoHundredSquareDynamicList)
{
    // The factory returns a plain pointer, taken over here because this list is never put under a
    // parent.
    std::unique_ptr<DisplayObject> made(createComponentByType("list_dynamic"));
    auto* list = dynamic_cast<DynamicList*>(made.get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->orientation, ListOrientation::vertical);
    EXPECT_FLOAT_EQ(list->width, 200.0f);
    EXPECT_FLOAT_EQ(list->height, 200.0f);
    EXPECT_EQ(list->kindCode, DynamicList::displayKind);
    // The factory sets no row template, so the owner still has to supply one.
    EXPECT_EQ(list->getRowTemplate(), nullptr);
}

} // namespace
