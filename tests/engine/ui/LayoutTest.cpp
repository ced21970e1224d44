/*
 * Checks how a Layout sizes itself and places its children, by building small trees of boxes with
 * known sizes and comparing coordinates with sums done by hand. The y axis points up, so a forward
 * column starts at the bottom margin and a mirrored one puts its first item highest. Most cases go
 * through make and box: one creates a layout the fixture keeps, the other adds a sized child, and
 * with autoArrange on that addition already arranges the layout. Settings are therefore made
 * before the children are added, or autoArrange is switched off and arrange called at the end. A
 * second fixture brings up fonts for the cases that measure text.
 */
#include "engine/ui/Layout.h"

#include "engine/core/Object.h"
#include "engine/text/FontSlots.h"
#include "engine/text/TextField.h"
#include "tests/engine/text/FontTestSupport.h"
#include "tests/engine/ui/UIFixture.h"

#include <memory>
#include <utility>

namespace {

class LayoutTest : public UIFixture {
protected:
    // The layouts go first, then the deletions that Object has queued are run, and only then does
    // the base fixture tear down. Clearing the layouts later could queue deletions after the queue
    // has been run.
    void TearDown() override
    {
        layouts.clear();
        Object::runPendingDeletions();
        UIFixture::TearDown();
    }
    // The vector holds pointers, so a reference returned here stays valid when later calls make
    // the vector grow. That lets a test loop over its cases and create a new layout in each pass.
    Layout& make(std::int32_t orientation, float margin, float spacing)
    {
        layouts.push_back(std::make_unique<Layout>(orientation, margin, spacing));
        return *layouts.back();
    }
    // The size must be set before addChild, because adding a child to a layout with autoArrange on
    // places it at once. An item resized afterwards is not placed anew until something arranges
    // the layout again. The tests never delete the returned item themselves.
    static DisplayObject* box(Layout& layout, float w, float h)
    {
        auto* item = new DisplayObject();
        item->setWidth(w);
        item->setHeight(h);
        layout.addChild(item);
        return item;
    }
    std::vector<std::unique_ptr<Layout>> layouts;
};

TEST_F(LayoutTest, SizesFollowMarginsMinimaAndMaxima)
{
    // A maxWidth of -1 means no upper limit, while a minimum of 0 has no effect. The text in what
    // is printed on failure to tell the cases apart.
    struct Case {
        const char* what;
        std::int32_t orientation;
        float minWidth;
        float maxWidth;
        float minHeight;
        int items;
        float width;
        float height;
    };
    // Items are 40 x 20; margin 5, spacing 10.
    const Case cases[] = {
        { "empty vertical", LayoutCode::vertical, 0, -1, 0, 0, 10, 10 },
        { "empty vertical, min width", LayoutCode::vertical, 100, -1, 0, 0, 100, 10 },
        { "two stacked", LayoutCode::vertical, 0, -1, 0, 2, 50, 60 },
        { "two side by side", LayoutCode::horizontal, 0, -1, 0, 2, 100, 30 },
        { "two side by side, capped", LayoutCode::horizontal, 0, 70, 0, 2, 70, 30 },
        { "one, min height", LayoutCode::vertical, 0, -1, 80, 1, 50, 80 },
    };
    // Two stacked items give 5 + 40 + 5 = 50 across and 5 + 20 + 10 + 20 + 5 = 60 up. Side by side
    // they need 5 + 40 + 10 + 40 + 5 = 100, which the cap cuts to 70. An empty layout still has
    // its two margins, hence 10 x 10. The minimum replaces a smaller result and is not added to
    // it: 100 stays 100, margins included.
    for (const Case& c : cases) {
        Layout& layout = make(c.orientation, 5.0f, 10.0f);
        layout.minWidth = c.minWidth;
        layout.maxWidth = c.maxWidth;
        layout.minHeight = c.minHeight;
        for (int i = 0; i < c.items; ++i)
            box(layout, 40.0f, 20.0f);
        layout.arrange();
        EXPECT_FLOAT_EQ(layout.width, c.width) << c.what;
        EXPECT_FLOAT_EQ(layout.height, c.height) << c.what;
    }
}

TEST_F(LayoutTest, AMirroredColumnStacksFromTheTop)
{
    Layout& layout = make(LayoutCode::vertical, 0.0f, 5.0f);
    layout.direction = LayoutCode::mirrored;
    DisplayObject* first = box(layout, 40.0f, 20.0f);
    DisplayObject* second = box(layout, 40.0f, 20.0f);
    DisplayObject* third = box(layout, 40.0f, 20.0f);
    // No arrange call is needed, since each addChild has arranged the column. Three heights and
    // two gaps make 3 * 20 + 2 * 5 = 70, and the first item takes the top 20 units, from 50 to 70.
    // The next ones follow 25 lower each time, so the last ends at 0.
    EXPECT_FLOAT_EQ(layout.width, 40.0f);
    EXPECT_FLOAT_EQ(layout.height, 70.0f);
    EXPECT_FLOAT_EQ(first->y, 50.0f);
    EXPECT_FLOAT_EQ(first->y + first->height, 70.0f);
    EXPECT_FLOAT_EQ(second->y, 25.0f);
    EXPECT_FLOAT_EQ(third->y, 0.0f);
}

TEST_F(LayoutTest, ARowRunsLeftToRightAndAlignsItemsToTheBottom)
{
    Layout& layout = make(LayoutCode::horizontal, 2.0f, 3.0f);
    DisplayObject* tall = box(layout, 10.0f, 30.0f);
    DisplayObject* low = box(layout, 20.0f, 10.0f);
    // The alignment was never set here, so this pins the default that a horizontal layout starts
    // with. The lower item then rests on the margin at y 2 just like the tall one, and starts at x
    // 2 + 10 + 3 = 15.
    EXPECT_EQ(layout.alignment, LayoutCode::alignBottom);
    EXPECT_FLOAT_EQ(tall->x, 2.0f);
    EXPECT_FLOAT_EQ(low->x, 15.0f);
    EXPECT_FLOAT_EQ(tall->y, 2.0f);
    EXPECT_FLOAT_EQ(low->y, 2.0f);
    EXPECT_FLOAT_EQ(layout.height, 34.0f);
}

TEST_F(LayoutTest, RowAlignmentsPlaceAShortItemInItsCell)
{
    struct Case {
        std::int32_t alignment;
        float lowY;
    };
    // Cell height 30 over a margin of 2: top 22, centre 12, bottom 2.
    const Case cases[]
        = { { LayoutCode::alignTop, 22.0f }, { LayoutCode::alignCentre, 12.0f }, { LayoutCode::alignBottom, 2.0f } };
    for (const Case& c : cases) {
        Layout& layout = make(LayoutCode::horizontal, 2.0f, 3.0f);
        // The alignment has to be in place before the boxes are added, since low->y is read
        // without a further arrange.
        layout.alignment = c.alignment;
        box(layout, 10.0f, 30.0f);
        DisplayObject* low = box(layout, 20.0f, 10.0f);
        EXPECT_FLOAT_EQ(low->y, c.lowY) << c.alignment;
    }
}

TEST_F(LayoutTest, AGridCentresTheLoneItemOfItsLastRow)
{
    Layout& layout = make(LayoutCode::vertical, 10.0f, 10.0f);
    layout.columns = 3;
    layout.alignment = LayoutCode::alignCentre;
    std::vector<DisplayObject*> items;
    for (int i = 0; i < 4; ++i)
        items.push_back(box(layout, 100.0f, 20.0f));
    // Three columns of 100, two gaps and two margins make 300 + 20 + 20 = 340, and two rows make
    // 40 + 10 + 20 = 70. The fourth item is alone in its row, so its centre lies on the middle of
    // the whole box, 170, and not on that of the first column. Rows fill upwards in the forward
    // direction: the second starts at 10 + 20 + 10 = 40.
    EXPECT_FLOAT_EQ(layout.width, 340.0f);
    EXPECT_FLOAT_EQ(layout.height, 70.0f);
    EXPECT_FLOAT_EQ(items[3]->x + items[3]->width / 2.0f, 170.0f);
    EXPECT_FLOAT_EQ(items[1]->x, 120.0f);
    EXPECT_FLOAT_EQ(items[0]->y, 10.0f);
    EXPECT_FLOAT_EQ(items[3]->y, 40.0f);
}

TEST_F(LayoutTest, ARightAlignedGridPushesItsLastRowToTheRightEdge)
{
    Layout& layout = make(LayoutCode::vertical, 0.0f, 0.0f);
    layout.columns = 2;
    layout.alignment = LayoutCode::alignRight;
    box(layout, 50.0f, 10.0f);
    box(layout, 50.0f, 10.0f);
    DisplayObject* last = box(layout, 50.0f, 10.0f);
    // The layout is two columns of 50 wide, so the lone third item has to start at 50 instead of 0
    // for its right side to meet the edge.
    EXPECT_FLOAT_EQ(last->x + last->width, layout.width);
}

TEST_F(LayoutTest, WithoutAlignmentOnlyTheMainAxisIsPlaced)
{
    Layout& layout = make(LayoutCode::vertical, 3.0f, 0.0f);
    // With alignNone the cross axis belongs to the caller: x keeps the 42 given before the item
    // was added, and neither the margin nor the width changes it. The main axis is still worked
    // out, so y moves from 0 to the margin of 3.
    layout.alignment = LayoutCode::alignNone;
    layout.direction = LayoutCode::mirrored;
    auto* item = new DisplayObject();
    item->setWidth(10.0f);
    item->setHeight(10.0f);
    item->setPosition(42.0f, 0.0f, 0.0f);
    layout.addChild(item);
    EXPECT_FLOAT_EQ(item->x, 42.0f);
    EXPECT_FLOAT_EQ(item->y, 3.0f);
}

TEST_F(LayoutTest, ColumnsAndRowsBelowOneCountAsOne)
{
    // Zero and negative counts both have to give a single line. Two items of 10 then add up to 20
    // along the main axis, in a column through its columns field and in a row through its rows
    // field.
    for (std::int32_t count : { 0, -3 }) {
        Layout& column = make(LayoutCode::vertical, 0.0f, 0.0f);
        column.columns = count;
        box(column, 10.0f, 10.0f);
        box(column, 10.0f, 10.0f);
        EXPECT_FLOAT_EQ(column.height, 20.0f) << count;
        Layout& row = make(LayoutCode::horizontal, 0.0f, 0.0f);
        row.rows = count;
        box(row, 10.0f, 10.0f);
        box(row, 10.0f, 10.0f);
        EXPECT_FLOAT_EQ(row.width, 20.0f) << count;
    }
}

TEST_F(LayoutTest, APartlyFilledColumnOfARowGridStaysInsideTheBox)
{
    for (std::int32_t alignment : { LayoutCode::alignTop, LayoutCode::alignCentre, LayoutCode::alignBottom }) {
        Layout& layout = make(LayoutCode::horizontal, 4.0f, 2.0f);
        layout.rows = 3;
        layout.alignment = alignment;
        std::vector<DisplayObject*> items;
        // Four items over three rows fill one column and leave the fourth item alone in the next.
        // That short column is where an alignment that shifted the whole column could push an item
        // out of the box, so the bounds are checked for all three alignments.
        for (int i = 0; i < 4; ++i)
            items.push_back(box(layout, 10.0f, 10.0f));
        for (DisplayObject* item : items) {
            EXPECT_GE(item->y, 0.0f) << alignment;
            EXPECT_LE(item->y + item->height, layout.height) << alignment;
        }
        // The first item of each column takes the top row.
        EXPECT_FLOAT_EQ(items[3]->y, items[0]->y) << alignment;
        EXPECT_GT(items[3]->x, items[0]->x) << alignment;
    }
}

TEST_F(LayoutTest, SkippedChildrenKeepTheirPlaceAndAreNotCounted)
{
    Layout& layout = make(LayoutCode::vertical, 0.0f, 0.0f);
    // Transparent and flat children are left out only because these two flags are set. The child
    // with hiddenCullMode drops out without a flag of its own.
    layout.skipTransparent = true;
    layout.skipZeroScale = true;
    box(layout, 10.0f, 10.0f);
    DisplayObject* clear = new DisplayObject();
    clear->setWidth(10.0f);
    clear->setHeight(10.0f);
    clear->alpha = 0.0f;
    clear->setPosition(77.0f, 88.0f, 0.0f);
    layout.addChild(clear);
    DisplayObject* flat = new DisplayObject();
    // A zero on the y axis alone is enough to count as zero scale, although x and z are 1.
    flat->setScale(1.0f, 0.0f, 1.0f);
    layout.addChild(flat);
    DisplayObject* hidden = new DisplayObject();
    hidden->cullMode = LayoutCode::hiddenCullMode;
    layout.addChild(hidden);
    EXPECT_EQ(layout.getArrangedCount(), 1);
    // A skipped child is not moved at all, so the position given before addChild survives. The
    // height of 10 is that of the single arranged box, which shows that the others add no extent.
    EXPECT_FLOAT_EQ(clear->x, 77.0f);
    EXPECT_FLOAT_EQ(clear->y, 88.0f);
    EXPECT_FLOAT_EQ(layout.height, 10.0f);
}

TEST_F(LayoutTest, ScaleAndPivotCountUnlessTurnedOff)
{
    struct Case {
        bool applyScale;
        bool applyPivot;
        float secondY;
        float firstY;
    };
    // The first item is 10 x 10 at scale 2 with pivot (0, 5).
    const Case cases[] = { { true, true, 20.0f, 10.0f }, { false, true, 10.0f, 5.0f }, { true, false, 20.0f, 0.0f },
        { false, false, 10.0f, 0.0f } };
    for (const Case& c : cases) {
        Layout& layout = make(LayoutCode::vertical, 0.0f, 0.0f);
        layout.applyScale = c.applyScale;
        layout.applyPivot = c.applyPivot;
        // Scale and pivot are set after the box has been added, so automatic arranging is held
        // back until both items are complete, and one explicit arrange then places them.
        layout.autoArrange = false;
        DisplayObject* first = box(layout, 10.0f, 10.0f);
        first->setScale(2.0f, 2.0f, 1.0f);
        first->setPivot(0.0f, 5.0f, 0.0f);
        DisplayObject* second = box(layout, 10.0f, 10.0f);
        layout.autoArrange = true;
        layout.arrange();
        // With both flags on, the pivot is scaled too: the first item sits at 5 * 2 = 10 and takes
        // up 10 * 2 = 20, where the second begins. Without scale these become 5 and 10. Without
        // the pivot the first item stays at 0, but the room it takes does not change.
        EXPECT_FLOAT_EQ(first->y, c.firstY) << c.applyScale << c.applyPivot;
        EXPECT_FLOAT_EQ(second->y, c.secondY) << c.applyScale << c.applyPivot;
    }
}

// Two items, 10 x 4 with pivot (2, 1) and 6 x 8, margin 1, spacing 2, offsets (7, 3): the
// single forward lines and the layouts that need the alignment pass place them alike.
TEST_F(LayoutTest, OffsetsPivotsAndAlignmentPlaceEveryItemInEachKindOfLine)
{
    struct Case {
        const char* name;
        std::int32_t orientation;
        std::int32_t alignment;
        std::int32_t direction;
        float firstX, firstY, secondX, secondY;
    };
    // In the plain column the first item is at x 1 + 2 + 7 = 10 and y 1 + 1 + 3 = 5, the second at
    // x 1 + 7 = 8 and y 1 + 4 + 2 + 3 = 10. Centring moves the second by (10 - 6) / 2 = 2, to x
    // 10. Top alignment lifts the first by 8 - 4 = 4, to y 9.
    const Case cases[] = {
        { "column", LayoutCode::vertical, LayoutCode::alignLeft, LayoutCode::forward, 10, 5, 8, 10 },
        { "mirrored column", LayoutCode::vertical, LayoutCode::alignLeft, LayoutCode::mirrored, 10, 12, 8, 1 },
        { "centred column", LayoutCode::vertical, LayoutCode::alignCentre, LayoutCode::forward, 10, 5, 10, 10 },
        { "row", LayoutCode::horizontal, LayoutCode::alignBottom, LayoutCode::forward, 10, 5, 20, 4 },
        { "top-aligned row", LayoutCode::horizontal, LayoutCode::alignTop, LayoutCode::forward, 10, 9, 20, 4 },
    };
    // The mirrored column is the case to watch: its x values contain offsetX, but its y values do
    // not contain offsetY. The box is 1 + 4 + 2 + 8 + 1 = 16 high, so the first item is at 16 - 1
    // - 4 + 1 = 12 and the second at the margin, 1.
    for (const Case& c : cases) {
        Layout& layout = make(c.orientation, 1.0f, 2.0f);
        layout.autoArrange = false;
        layout.alignment = c.alignment;
        layout.direction = c.direction;
        layout.offsetX = 7.0f;
        layout.offsetY = 3.0f;
        DisplayObject* first = box(layout, 10.0f, 4.0f);
        first->setPivot(2.0f, 1.0f, 0.0f);
        DisplayObject* second = box(layout, 6.0f, 8.0f);
        layout.arrange();
        EXPECT_FLOAT_EQ(first->x, c.firstX) << c.name;
        EXPECT_FLOAT_EQ(first->y, c.firstY) << c.name;
        EXPECT_FLOAT_EQ(second->x, c.secondX) << c.name;
        EXPECT_FLOAT_EQ(second->y, c.secondY) << c.name;
    }
}

// A layout that counts its items half as wide when it aligns them.
class HalvingLayout : public Layout {
public:
    using Layout::Layout;
    std::pair<float, float> measureItem(DisplayObject* item, bool alignPass) override
    {
        std::pair<float, float> size = Layout::measureItem(item, alignPass);
        // Only the alignment pass sees the halved width. The sizing pass gets the real one, so the
        // effect of each pass can be told apart in the results.
        if (alignPass)
            size.first /= 2.0f;
        return size;
    }
};

TEST_F(LayoutTest, ASubclassMeasureIsAskedAgainForEveryItemInTheAlignmentPass)
{
    HalvingLayout layout(LayoutCode::vertical, 0.0f, 0.0f);
    layout.autoArrange = false;
    layout.alignment = LayoutCode::alignRight;
    DisplayObject* wide = box(layout, 40.0f, 10.0f);
    DisplayObject* narrow = box(layout, 20.0f, 10.0f);
    layout.arrange();
    // The full width of 40 comes from the sizing pass. Flush right then uses the halved widths: 40
    // - 20 = 20 and 40 - 10 = 30. Reusing the sizes from the first pass would give 0 and 20
    // instead.
    EXPECT_FLOAT_EQ(layout.width, 40.0f);
    EXPECT_FLOAT_EQ(wide->x, 20.0f);
    EXPECT_FLOAT_EQ(narrow->x, 30.0f);
}

TEST_F(LayoutTest, ChildListChangesRearrangeOnlyWithAutoArrange)
{
    Layout& layout = make(LayoutCode::vertical, 0.0f, 0.0f);
    DisplayObject* first = box(layout, 10.0f, 10.0f);
    DisplayObject* second = box(layout, 10.0f, 10.0f);
    EXPECT_FLOAT_EQ(second->y, 10.0f);
    layout.setChildIndex(second, 0);
    EXPECT_FLOAT_EQ(second->y, 0.0f);
    EXPECT_FLOAT_EQ(first->y, 10.0f);
    // Removing the child does not destroy it, as the same pointer is added again below.
    layout.removeChild(second);
    EXPECT_FLOAT_EQ(layout.height, 10.0f);
    layout.autoArrange = false;
    layout.addChildAt(second, 0);
    // With autoArrange off the layout holds two children but keeps the height from its last
    // arrangement. The explicit rearrange then brings it to 20.
    EXPECT_FLOAT_EQ(layout.height, 10.0f);
    layout.rearrange();
    EXPECT_FLOAT_EQ(layout.height, 20.0f);
}

TEST_F(LayoutTest, ASpacerWithLessSpacingIsShortenedBySpacing)
{
    Layout& layout = make(LayoutCode::vertical, 0.0f, 10.0f);
    box(layout, 10.0f, 10.0f);
    // Index -1 appends the spacer. Passing true takes one gap off its length, 30 - 10 = 20, so
    // that spacer and gap together cover the 30 asked for. The length runs along the main axis and
    // the other side is 1.
    DisplayObject* spacer = layout.addSpacer(-1, true, 30.0f);
    ASSERT_NE(spacer, nullptr);
    EXPECT_EQ(layout.getChildAt(1), spacer);
    EXPECT_EQ(spacer->getName(), "spacer");
    EXPECT_FLOAT_EQ(spacer->width, 1.0f);
    EXPECT_FLOAT_EQ(spacer->height, 20.0f);
    Layout& row = make(LayoutCode::horizontal, 0.0f, 10.0f);
    DisplayObject* across = row.addSpacer(0, false, 30.0f);
    EXPECT_FLOAT_EQ(across->width, 30.0f);
    EXPECT_FLOAT_EQ(across->height, 1.0f);
    layout.addSpacer(0, false, 5.0f);
    // Two spacers are in the column by now, and both have to go, leaving only the box that was
    // added first.
    layout.removeSpacers();
    EXPECT_EQ(layout.getNumChildren(), 1);
    EXPECT_EQ(layout.getChildByName("spacer"), nullptr);
}

TEST_F(LayoutTest, NestedLayoutsArrangeFirstAndEmptyOnesCanBeSkipped)
{
    Layout& outer = make(LayoutCode::vertical, 0.0f, 0.0f);
    outer.skipEmptyLayouts = true;
    auto* empty = new Layout(LayoutCode::horizontal, 3.0f, 0.0f);
    outer.addChild(empty);
    // The empty layout has a margin of 3 and so would have a size of its own. It is left out
    // because it has no children, not because it measures zero.
    EXPECT_EQ(outer.getArrangedCount(), 0);
    auto* inner = new Layout(LayoutCode::horizontal, 0.0f, 0.0f);
    auto* item = new DisplayObject();
    item->setWidth(30.0f);
    item->setHeight(12.0f);
    inner->addChild(item);
    outer.addChild(inner);
    EXPECT_EQ(outer.getArrangedCount(), 1);
    EXPECT_FLOAT_EQ(outer.width, 30.0f);
    // The nested layout measures itself again before the outer one places it.
    item->setWidth(50.0f);
    outer.arrange();
    EXPECT_FLOAT_EQ(outer.width, 50.0f);
    EXPECT_FLOAT_EQ(outer.height, 12.0f);
}

TEST_F(LayoutTest, AFocusGridRegistersItemsAtTheirCells)
{
    Layout& layout = make(LayoutCode::vertical, 0.0f, 0.0f);
    layout.columns = 2;
    layout.focusGrid = true;
    std::vector<DisplayObject*> items;
    for (int i = 0; i < 3; ++i)
        items.push_back(box(layout, 10.0f, 10.0f));
    const std::vector<DisplayObject*> registered = layout.focusManager.getItems();
    ASSERT_EQ(registered.size(), 3U);
    // The cell follows from the order of the children: with two columns, item 1 is at column 1,
    // row 0, and item 2 wraps to column 0, row 1. Both counts start at 0.
    EXPECT_EQ(items[1]->focusColumn, 1);
    EXPECT_EQ(items[1]->focusRow, 0);
    EXPECT_EQ(items[2]->focusColumn, 0);
    EXPECT_EQ(items[2]->focusRow, 1);
}

// This fixture derives from FontFixture, so it borrows the user interface state through
// UIFixture::reset, before and after each test. Queued deletions run first in TearDown, while the
// fonts are still set up.
class LayoutTextTest : public FontFixture {
protected:
    void SetUp() override
    {
        FontFixture::SetUp();
        UIFixture::reset();
        FontSlots::resetForTests();
    }
    void TearDown() override
    {
        Object::runPendingDeletions();
        UIFixture::reset();
        FontFixture::TearDown();
    }
};

TEST_F(LayoutTextTest, TextFieldsAreMeasuredByTheirTextUnlessTheirAlignmentMatches)
{
    for (std::int32_t own : { LayoutCode::alignLeft, LayoutCode::alignRight }) {
        Layout layout(LayoutCode::vertical, 0.0f, 0.0f);
        layout.alignment = LayoutCode::alignRight;
        layout.minWidth = 300.0f;
        auto* field = new TextField("Arial.ttf", 20);
        field->setWidth(200.0f);
        field->setText("Hi");
        // Alignment and text must be set before addChild, which arranges the layout and fixes the
        // x that is checked below.
        field->alignment = own;
        layout.addChild(field);
        const float textWidth = field->getTextWidth(false);
        // These two bounds keep the cases distinct. With the text narrower than the 200 wide box,
        // 300 - textWidth is more than 100, so measuring the wrong width cannot pass by chance.
        ASSERT_GT(textWidth, 0.0f);
        ASSERT_LT(textWidth, 200.0f);
        // A matching alignment keeps the box width in the alignment pass.
        const float expected = own == LayoutCode::alignRight ? 100.0f : 300.0f - textWidth;
        EXPECT_FLOAT_EQ(field->x, expected) << own;
        EXPECT_FLOAT_EQ(layout.height, field->getTextHeight(false)) << own;
    }
}

TEST_F(LayoutTextTest, EmptyTextFieldsCanBeSkipped)
{
    Layout layout(LayoutCode::vertical, 0.0f, 0.0f);
    layout.skipEmptyText = true;
    auto* field = new TextField("Arial.ttf", 20);
    layout.addChild(field);
    EXPECT_EQ(layout.getArrangedCount(), 0);
    // The field drops out while its text is empty. The new text is taken into account by the
    // explicit arrange, after which the same child is counted.
    field->setText("x");
    layout.arrange();
    EXPECT_EQ(layout.getArrangedCount(), 1);
}

} // namespace
