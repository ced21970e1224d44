// Focus navigation: traversal over grids as tables, the held-stick repeat, exact and searched
// moves, loose rows, the active stack with modal managers, the counted highlight and its
// placement, weakly held items, and pointer mode's synthetic records.
#include "engine/ui/FocusManager.h"

#include "FocusTestSupport.h"

#include <cstdlib>
#include <functional>

namespace {

using FM = FocusManager;
constexpr std::uint16_t pressed = InputEvent::GAMEPAD_PRESSED;
constexpr std::uint16_t held = InputEvent::GAMEPAD_HELD;
constexpr std::uint16_t released = InputEvent::GAMEPAD_RELEASED;
// The withNext cases bind these two codes to nextCode and previousCode. They must differ from 2,
// which the last traversal case sends as a code that matches neither.
constexpr std::int32_t nextButton = 4;
constexpr std::int32_t previousButton = 6;

struct Cell {
    const char* name;
    std::int32_t column;
    std::int32_t row;
    bool visible = true;
};

// One record to feed and the state expected straight after it. Steps of a case run on the same
// manager, so each starts from the focus the one before left.
struct Step {
    InputEvent record;
    // Compared with nameOf of the focused item; "-" is the name expected when nothing is focused.
    const char* focusAfter;
    // The inverse of what handleTouch returns: it gives true when the record should go on to
    // others, false when the manager used it up.
    bool consumed;
};

struct TraversalCase {
    const char* title;
    std::vector<Cell> cells;
    // Null leaves the new manager without a focused item.
    const char* start;
    // May be empty (the table passes nullptr), so it has to be tested before the call; calling an
    // empty std::function throws.
    std::function<void(FocusManager&)> configure;
    bool modal;
    std::vector<Step> steps;
};

// Letters run along the rows: a b c in row 0, d e f in row 1. Row numbers grow downwards, so a
// stick pushed down (negative y) leads to a larger row.
const std::vector<Cell> grid3x2 { { "a", 0, 0 }, { "b", 1, 0 }, { "c", 2, 0 }, { "d", 0, 1 }, { "e", 1, 1 },
    { "f", 2, 1 } };

// After each step the repeat wait is cleared, so every stick step moves at once.
std::vector<TraversalCase> traversalCases()
{
    auto withNext = [](FocusManager& m) {
        m.nextCode = nextButton;
        m.previousCode = previousButton;
    };
    // In the larger-axis case, (0.9, 0.2) goes right from a to b, (0.3, -0.8) goes down to e, and
    // the tie (0.5, 0.5) counts as vertical and goes up to b. The direction pad has a much smaller
    // dead zone than the stick: 0.04 does nothing and 0.06 moves, while the stick still rests at
    // 0.2. In the loose-row case c at (1, 1) is the closer column, yet the focus goes to b at (2,
    // 0) and then d at (5, 0), because the search stays in row 0.
    return {
        { "next from the end of a row goes down, from the last item wraps to the first", grid3x2, "c", withNext, false,
            { { padRecord(nextButton, pressed), "f", true }, { padRecord(nextButton, pressed), "a", true },
                { padRecord(previousButton, pressed), "f", true } } },
        { "next searches the row below for the item nearest the column",
            { { "a", 0, 0 }, { "b", 1, 0 }, { "c", 2, 0 }, { "d", 0, 1 }, { "e", 1, 1 } }, "c", withNext, false,
            { { padRecord(nextButton, pressed), "e", true } } },
        { "the stick moves along the larger axis, up to smaller rows", grid3x2, "a", nullptr, false,
            { { padRecord(FM::leftStickCode, held, 0.9f, 0.2f), "b", true },
                { padRecord(FM::leftStickCode, held, 0.3f, -0.8f), "e", true },
                { padRecord(FM::leftStickCode, held, 0.5f, 0.5f), "b", true },
                { padRecord(FM::directionPadCode, pressed, -0.06f, 0.0f), "a", true } } },
        { "a stick inside its dead zone is consumed and moves nothing", grid3x2, "a", nullptr, false,
            { { padRecord(FM::leftStickCode, held, 0.2f, -0.2f), "a", true },
                { padRecord(FM::directionPadCode, held, 0.04f, 0.0f), "a", true } } },
        { "a move off the grid passes the record on unless the manager is modal", grid3x2, "a", nullptr, false,
            { { padRecord(FM::leftStickCode, held, -1.0f, 0.0f), "a", false } } },
        { "a modal manager consumes the move that found nothing", grid3x2, "a", nullptr, true,
            { { padRecord(FM::leftStickCode, held, -1.0f, 0.0f), "a", true } } },
        { "an invisible item is skipped for the nearest visible one",
            { { "a", 0, 0 }, { "b", 1, 0, false }, { "c", 2, 0 }, { "d", 1, 1 } }, "a", nullptr, false,
            { { padRecord(FM::leftStickCode, held, 1.0f, 0.0f), "c", true } } },
        { "with row 0 loose a move right keeps to row 0",
            { { "a", 0, 0 }, { "b", 2, 0 }, { "c", 1, 1 }, { "d", 5, 0 } }, "a",
            [](FocusManager& m) { m.looseRows.insert(0); }, false,
            { { padRecord(FM::leftStickCode, held, 1.0f, 0.0f), "b", true },
                { padRecord(FM::leftStickCode, held, 1.0f, 0.0f), "d", true } } },
        { "the confirm code with nothing focused passes the record on", grid3x2, nullptr, nullptr, false,
            { { padRecord(FM::defaultConfirmCode, pressed), "-", false } } },
        { "other codes and other phases pass", grid3x2, "a", withNext, false,
            { { padRecord(2, pressed), "a", false }, { padRecord(nextButton, released), "a", false } } },
    };
}

class FocusManagerTest : public FocusTest {
protected:
    // Builds a manager with nothing focused, whatever the cells, so that a test picks its own
    // starting item. The sprites belong to the tree under root; the manager and the map only refer
    // to them.
    std::unique_ptr<FocusManager> managerOver(const std::vector<Cell>& cells)
    {
        auto manager = std::make_unique<FocusManager>();
        // Both ways in which addItem can take the focus are switched off. With focusAtCurrentCell
        // on, for instance, a visible item at (0, 0) would be focused as it is added.
        manager->autoFocus = false;
        manager->focusAtCurrentCell = false;
        for (const Cell& cell : cells) {
            Sprite* sprite = item(cell.name, cell.visible);
            manager->addItem(sprite, cell.column, cell.row);
            named[cell.name] = sprite;
        }
        return manager;
    }
    // Raw pointers into the tree under root. Clear the map whenever root's children are destroyed,
    // or its entries dangle.
    std::map<std::string, Sprite*> named;
};

// Runs each case on fresh sprites and a fresh manager. The focus is set before activation, and
// after each record both the focused item and the return value are checked.
TEST_F(FocusManagerTest, TraversalTablesGiveTheExpectedFocusSequence)
{
    for (const TraversalCase& c : traversalCases()) {
        SCOPED_TRACE(c.title);
        // The manager of the previous case died at the end of its iteration, but its sprites live
        // on in the tree and have to be removed here, together with the names that point to them.
        root->destroyAllChildren();
        named.clear();
        std::unique_ptr<FocusManager> manager = managerOver(c.cells);
        if (c.configure)
            c.configure(*manager);
        if (c.start != nullptr)
            manager->setFocusedItem(named[c.start]);
        manager->activate(c.modal, false);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            // A copy, since handleTouch takes a pointer to a non-const record and the table is
            // const.
            InputEvent record = c.steps[i].record;
            const bool passed = manager->handleTouch(&record);
            EXPECT_EQ(nameOf(manager->getFocusedItem()), c.steps[i].focusAfter);
            EXPECT_EQ(!passed, c.steps[i].consumed);
            // The wait and the count are static, shared by all managers, so without this they
            // would also leak from one case into the next.
            FocusManager::focusRepeatDelay() = 0.0f;
            FocusManager::focusRepeatCount() = 0;
        }
    }
}

// Feeds identical held records and notes the index of those that moved the focus. The pace comes
// from the shared repeat wait and count, which a release sets back to zero.
TEST_F(FocusManagerTest, AHeldStickWaitsSixTenthsThenThreeThenTwoUntilARelease)
{
    // One eighth of a second per frame: each record during a wait lowers it by that.
    setFrameRate(8);
    // Seven cells in one row leave room for the four moves of the loop and the one after the
    // release, so no move fails for lack of a neighbour.
    std::unique_ptr<FocusManager> manager = managerOver(
        { { "a", 0, 0 }, { "b", 1, 0 }, { "c", 2, 0 }, { "d", 3, 0 }, { "e", 4, 0 }, { "f", 5, 0 }, { "g", 6, 0 } });
    manager->setFocusedItem(named["a"]);
    manager->activate(false, false);
    HeardEvents heard;
    manager->addEventListener(FocusEvent::focusMoved, Functor(&heard, &HeardEvents::hear));
    std::vector<int> movedAt;
    // Fourteen records end exactly on the fourth move. Record 0 moves at once; records 1 to 5 use
    // up 0.6 s and 6 moves; 7 to 9 use up 0.3 s and 10 moves; 11 and 12 use up 0.2 s and 13 moves.
    for (int i = 0; i < 14; ++i) {
        InputEvent record = padRecord(FM::leftStickCode, held, 1.0f, 0.0f);
        const int before = heard.count(FocusEvent::focusMoved);
        // Records that fall within a wait are consumed as well, not just those that move the
        // focus.
        EXPECT_FALSE(manager->handleTouch(&record));
        if (heard.count(FocusEvent::focusMoved) > before)
            movedAt.push_back(i);
    }
    // Waits of 0.6, 0.3 and 0.2 s are 5, 3 and 2 records of 0.125 s.
    EXPECT_EQ(movedAt, (std::vector<int> { 0, 6, 10, 13 }));
    EXPECT_EQ(nameOf(manager->getFocusedItem()), "e");
    EXPECT_EQ(FocusManager::focusRepeatCount(), 4);
    // The last move has just started a new 0.2 s wait. The release passes on to others but clears
    // that wait, which is why the next held record moves at once from e to f.
    InputEvent release = padRecord(FM::leftStickCode, released);
    EXPECT_TRUE(manager->handleTouch(&release));
    EXPECT_EQ(FocusManager::focusRepeatCount(), 0);
    EXPECT_EQ(FocusManager::focusRepeatDelay(), 0.0f);
    InputEvent again = padRecord(FM::leftStickCode, held, 1.0f, 0.0f);
    manager->handleTouch(&again);
    EXPECT_EQ(nameOf(manager->getFocusedItem()), "f");
}

// Each case moves from a, in column 0 of a single row, by a fractional step. The rounded target
// decides the result, and reaching the current cell again counts as a successful move.
TEST_F(FocusManagerTest, HalvesRoundAwayFromZeroAndSmallerStepsTryTheCurrentCell)
{
    struct Case {
        float dx;
        bool search;
        bool moved;
        const char* focus;
    };
    // 0.5 becomes 1 and reaches b; 0.4 becomes 0 and finds a itself, hence true without a change.
    // -0.5 becomes -1, where there is no cell; rounding it to 0 would have found a and returned
    // true. 3.0 with searching on finds nothing to the right of column 2 and keeps a.
    const Case cases[] = {
        { 0.5f, false, true, "b" },
        { 0.4f, false, true, "a" },
        { -0.5f, false, false, "a" },
        { 1.5f, false, true, "c" },
        { 3.0f, true, false, "a" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        root->destroyAllChildren();
        named.clear();
        std::unique_ptr<FocusManager> manager = managerOver({ { "a", 0, 0 }, { "b", 1, 0 }, { "c", 2, 0 } });
        manager->setFocusedItem(named["a"]);
        EXPECT_EQ(manager->moveFocus(c.dx, 0.0f, c.search), c.moved);
        EXPECT_EQ(nameOf(manager->getFocusedItem()), c.focus);
    }
}

// focusCell returns true only if it focuses an item. The three calls fail for different reasons: a
// loose row, an invisible item and an empty cell.
TEST_F(FocusManagerTest, ExactCellsSkipLooseRowsAndInvisibleItemsAndRememberTheCellAskedFor)
{
    std::unique_ptr<FocusManager> manager = managerOver({ { "a", 0, 0 }, { "b", 1, 0 }, { "h", 0, 1, false } });
    manager->looseRows.insert(0);
    // Item b does stand at (1, 0) and is visible, but row 0 is loose and exact lookups leave loose
    // rows out.
    EXPECT_FALSE(manager->focusCell(1.0f, 0.0f));
    EXPECT_EQ(manager->getFocusedItem(), nullptr);
    EXPECT_FALSE(manager->focusCell(0.0f, 1.0f));
    EXPECT_EQ(manager->currentRow, 0.0f) << "a matched invisible item leaves the current cell";
    // An empty cell is still remembered as the current one, even outside the bounds of the items,
    // unlike the cell of the invisible item above.
    EXPECT_FALSE(manager->focusCell(7.0f, 3.0f));
    EXPECT_EQ(manager->currentColumn, 7.0f);
    EXPECT_EQ(manager->currentRow, 3.0f);
}

// Adds one item to an empty manager for each combination of flags. The current cell of a new
// manager is (0, 0), so column 0 matches it and column 1 does not.
TEST_F(FocusManagerTest, AddedItemsTakeTheFocusByAutoFocusOrAtTheCurrentCell)
{
    struct Case {
        bool autoFocus;
        bool atCurrentCell;
        bool visible;
        std::int32_t column;
        bool focused;
    };
    // With autoFocus a visible item takes the focus wherever it is, here in column 5. An invisible
    // one stays unfocused under either flag, even at the current cell.
    const Case cases[] = {
        { true, false, true, 5, true },
        { true, true, false, 0, false },
        { false, true, true, 0, true },
        { false, true, true, 1, false },
        { false, false, true, 0, false },
        { false, true, false, 0, false },
    };
    for (const Case& c : cases) {
        FocusManager manager;
        manager.autoFocus = c.autoFocus;
        manager.focusAtCurrentCell = c.atCurrentCell;
        Sprite* added = item("x", c.visible);
        manager.addItem(added, c.column, 0);
        EXPECT_EQ(manager.getFocusedItem() == added, c.focused)
            << c.autoFocus << c.atCurrentCell << c.visible << c.column;
    }
}

// The bounds must shrink when the item that set them leaves. Here b alone holds column 4, while
// row 5 comes from c.
TEST_F(FocusManagerTest, RemovingItemsRecomputesTheBoundsAndRefocusesTheNearest)
{
    std::unique_ptr<FocusManager> manager = managerOver({ { "a", 1, 1 }, { "b", 4, 2 }, { "c", 2, 5 } });
    manager->setFocusedItem(named["b"]);
    EXPECT_EQ(manager->maxColumn, 4.0f);
    EXPECT_EQ(manager->maxRow, 5.0f);
    // Of the items left, a is 3 columns and 1 row away from b, and c is 2 columns and 3 rows away.
    // Squared distances of 10 and 13 make a the nearer one, and it takes the focus.
    manager->removeItem(named["b"]);
    EXPECT_EQ(manager->maxColumn, 2.0f);
    EXPECT_EQ(manager->minColumn, 1.0f);
    EXPECT_EQ(manager->minRow, 1.0f);
    EXPECT_EQ(nameOf(manager->getFocusedItem()), "a");
    manager->clearItems();
    EXPECT_EQ(manager->getItemCount(), 0);
    EXPECT_EQ(manager->maxRow, 0.0f);
    EXPECT_EQ(manager->getFocusedItem(), nullptr);
}

// Items are held weakly: destroying a sprite needs no removeItem call, and the manager stops
// counting it and reporting it as focused.
TEST_F(FocusManagerTest, ADeadItemIsSkippedAndDropped)
{
    std::unique_ptr<FocusManager> manager = managerOver({ { "a", 0, 0 }, { "b", 1, 0 }, { "c", 2, 0 } });
    manager->setFocusedItem(named["b"]);
    named["b"]->destroy(false);
    EXPECT_EQ(manager->getFocusedItem(), nullptr);
    EXPECT_EQ(manager->getItemCount(), 2);
    // The cell of the dead item now counts as empty. It is still the starting point of the search
    // that follows, which goes right from column 1 and finds c in column 2.
    EXPECT_FALSE(manager->focusCell(1.0f, 0.0f));
    EXPECT_TRUE(manager->moveFocus(1.0f, 0.0f, true));
    EXPECT_EQ(nameOf(manager->getFocusedItem()), "c");
}

// The front of the active list is the top. Activating puts a manager at the front, or at the back
// when the second argument is true: first, then second before it, then third behind both gives
// second, first, third.
TEST_F(FocusManagerTest, ActivationStacksManagersAndSendsItsEvents)
{
    FocusManager first;
    FocusManager second;
    FocusManager third;
    HeardEvents heard;
    first.addAnyEventListener(Functor(&heard, &HeardEvents::hear));
    first.activate(false, false);
    second.activate(false, false);
    third.activate(false, true);
    first.activate(true, false);
    EXPECT_EQ(FocusManager::activeFocusManagers(), (std::vector<FocusManager*> { &second, &first, &third }));
    EXPECT_FALSE(first.modal) << "activating an active manager changes nothing";
    // The repeated call has no effect and sends no second event, so the listener hears one
    // activation and one deactivation in all.
    first.deactivate();
    first.deactivate();
    EXPECT_EQ(FocusManager::activeFocusManagers(), (std::vector<FocusManager*> { &second, &third }));
    EXPECT_EQ(heard.types, (std::vector<int> { FocusEvent::activated, FocusEvent::deactivated }));
    // setFocused is another way to activate and deactivate, and works on a manager that has been
    // active before.
    first.setFocused(true);
    EXPECT_TRUE(first.isActive());
    first.setFocused(false);
    EXPECT_FALSE(first.isActive());
}

// The focus flag of an item and the manager's focused item are separate. The flag needs an active
// manager and a connected pad; the focused item is kept without either.
TEST_F(FocusManagerTest, TheFocusFlagFollowsThePadConnection)
{
    std::unique_ptr<FocusManager> manager = managerOver({ { "a", 0, 0 } });
    testPad->connected = false;
    manager->setFocusedItem(named["a"]);
    manager->activate(false, false);
    EXPECT_FALSE(named["a"]->isFocused());
    EXPECT_FALSE(highlightDrawn()) << "no pad, no highlight";
    testPad->connected = true;
    // The manager learns of the pad through this notice. The flag and the highlight are checked
    // after the flush, once the notice has been handled.
    IGamePad::instance()->appendNotice(IGamePad::NOTICE_AVAILABLE);
    IGamePad::instance()->flush();
    EXPECT_TRUE(named["a"]->isFocused());
    EXPECT_TRUE(highlightDrawn());
    manager->deactivate();
    EXPECT_FALSE(named["a"]->isFocused());
    EXPECT_EQ(manager->getFocusedItem(), named["a"]) << "the item stays the focused item";
    EXPECT_FALSE(highlightDrawn());
}

// The upper manager is activated last and so is searched first. The position of the highlight then
// tells which of the two managers was chosen.
TEST_F(FocusManagerTest, TheHighlightGoesToTheTopManagerThatQualifiesAndAModalOneStopsTheSearch)
{
    struct Case {
        const char* title;
        bool topModal;
        bool topHasFocus;
        bool topHighlightEnabled;
        bool drawn;
        const char* over;
    };
    // Being modal ends the search only for a manager that takes part: in the third case low could
    // have been highlighted but is never reached, while in the fourth highlightEnabled is off and
    // the search goes on to low.
    const Case cases[] = {
        { "a top manager with a focused item is chosen", false, true, true, true, "top" },
        { "a non-modal top manager without focus is passed over", false, false, true, true, "low" },
        { "a modal top manager without focus ends the search", true, false, true, false, nullptr },
        { "a modal manager that takes no part is passed over", true, true, false, true, "low" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        root->destroyAllChildren();
        Sprite* low = item("low");
        low->setPosition2D(100.0f, 50.0f);
        Sprite* top = item("top");
        top->setPosition2D(300.0f, 200.0f);
        FocusManager lower;
        lower.addItem(low, 0, 0);
        lower.activate(false, false);
        FocusManager upper;
        upper.highlightEnabled = c.topHighlightEnabled;
        // These managers keep their default flags, so adding the item at (0, 0) also focuses it.
        // Skipping the call is what leaves the manager without focus.
        if (c.topHasFocus)
            upper.addItem(top, 0, 0);
        upper.activate(c.topModal, false);
        EXPECT_EQ(highlightDrawn(), c.drawn);
        if (c.over != nullptr) {
            // The two sprites are 200 apart in x, and the highlight's x is 5 more than that of the
            // sprite it sits on.
            const float expectedX = std::string(c.over) == "top" ? 305.0f : 105.0f;
            EXPECT_FLOAT_EQ(highlight().x, expectedX);
        }
    }
}

// The anchor is a point of the item, less the origin of the usable area, plus the item's offset.
// An alignment of -1 gives the middle in x and the top edge in y: x is 100 + 40 / 2 - 30 + 2 = 92
// and y is 50 + 20 - 10 + 3 = 63. Right and centre give (112, 53), left and bottom (72, 43).
TEST_F(FocusManagerTest, TheHighlightSitsOnTheItemByItsAlignmentAndOffsetWithinTheUsableArea)
{
    struct Case {
        std::int32_t alignX;
        std::int32_t alignY;
        float expectedX;
        float expectedY;
    };
    // The item is 40 x 20 at (100, 50); the usable area starts at (30, 10).
    const Case cases[] = {
        { -1, -1, 120.0f - 30.0f + 2.0f, 70.0f - 10.0f + 3.0f },
        { FM::alignRight, FM::alignCentre, 140.0f - 30.0f + 2.0f, 60.0f - 10.0f + 3.0f },
        { FM::alignLeft, FM::alignBottom, 100.0f - 30.0f + 2.0f, 50.0f - 10.0f + 3.0f },
    };
    corvane::uiBounds().x = 30.0f;
    corvane::uiBounds().y = 10.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignX);
        Sprite* target = item("t");
        target->setPosition2D(100.0f, 50.0f);
        target->setWidth(40.0f);
        target->setHeight(20.0f);
        target->highlightAlignX = c.alignX;
        target->highlightAlignY = c.alignY;
        target->highlightOffsetX = 2.0f;
        target->highlightOffsetY = 3.0f;
        FocusManager manager;
        manager.addItem(target, 0, 0);
        manager.activate(false, false);
        EXPECT_FLOAT_EQ(highlight().x, c.expectedX);
        EXPECT_FLOAT_EQ(highlight().y, c.expectedY);
        // The manager is still active here and outlives its item by a moment, which works because
        // it holds items weakly.
        root->destroyChild(target);
    }
}

// The count is not stopped at zero. It starts at 1 and goes 2, 1, 0, -1 and back to 0, so a show
// after one hide too many does not bring the highlight back. Shows and hides have to be paired.
TEST_F(FocusManagerTest, HideHideShowLeavesNavigationOffAndTheHighlightTransparent)
{
    advanceFrames(40);
    FocusManager::showFocusHighlight();
    advanceFrames(10);
    EXPECT_FLOAT_EQ(highlight().alpha, 1.0f);
    FocusManager::hideFocusHighlight();
    EXPECT_EQ(highlight().alpha, 1.0f) << "a count still positive keeps it";
    // Hiding takes effect within the call, so alpha is read without advancing a frame; a show is
    // given ten frames before it is checked.
    FocusManager::hideFocusHighlight();
    EXPECT_EQ(highlight().alpha, 0.0f);
    FocusManager::hideFocusHighlight();
    FocusManager::showFocusHighlight();
    advanceFrames(10);
    EXPECT_EQ(FocusManager::focusNavigationCount(), 0);
    EXPECT_EQ(highlight().alpha, 0.0f);
    // Navigation is off at 0.
    Sprite* a = item("a");
    Sprite* b = item("b");
    FocusManager manager;
    manager.addItem(a, 0, 0);
    manager.addItem(b, 1, 0);
    manager.activate(false, false);
    InputEvent right = padRecord(FM::leftStickCode, held, 1.0f, 0.0f);
    // With the count at 0 the manager leaves the stick record to others, though it is active and b
    // is a valid target to the right.
    EXPECT_TRUE(manager.handleTouch(&right));
    EXPECT_EQ(manager.getFocusedItem(), a);
}

TEST_F(FocusManagerTest, TheDelayedShowRunsThroughAPauseOfOtherTimers)
{
    // A paused game stops the calls aimed at its own objects; the highlight's call is its own.
    Sprite* controls = item("controls");
    HeardEvents heard;
    // This call would be due after 0.2 s, well inside the half second that follows. Its absence at
    // the end proves that the pause was in force while the highlight's call ran.
    DelayObject::defaultManager().addCall(Functor(&heard, &HeardEvents::hear), std::make_unique<Event>(77), 0.2f);
    DelayObject::defaultManager().pauseCallsTo(&heard, -1);
    (void)controls;
    FocusManager::showFocusHighlightAfterDelay(0.5f);
    // The count reads 0 as soon as the delayed show is requested and rises to 1 when the delay is
    // over.
    EXPECT_EQ(FocusManager::focusNavigationCount(), 0);
    // The delay is converted to whole frames, with one more so that the call is past due whatever
    // the rounding.
    advanceFrames(static_cast<int>(std::lround(0.5f * frameRate())) + 1);
    EXPECT_EQ(FocusManager::focusNavigationCount(), 1);
    EXPECT_TRUE(heard.types.empty());
}

// The pulse takes one second to grow to highlightPulseScale and one second to return to 1, and it
// starts with the construction of the manager.
TEST_F(FocusManagerTest, ConstructionHidesTheHighlightFromInputAndPulsesItOnce)
{
    FocusManager manager;
    EXPECT_FALSE(highlight().isVisible());
    advanceFrames(static_cast<int>(frameRate()));
    EXPECT_NEAR(highlight().scaleX, FM::highlightPulseScale, 0.01f);
    // Two frames beyond the second half let the animation finish and be removed, which the count
    // of zero at the end depends on.
    advanceFrames(static_cast<int>(frameRate()) + 2);
    EXPECT_NEAR(highlight().scaleX, 1.0f, 0.001f);
    EXPECT_NEAR(highlight().scaleY, 1.0f, 0.001f);
    EXPECT_EQ(defaultAnimator().animationCountOf(&highlight()), 0) << "the pulse completes";
}

// The highlight is built before the tween pools its pulse draws from; at exit it dies after
// them and its animations must still be found whole.
TEST(FocusManagerDeathTest, TheHighlightStillPulsingAtExitDiesSafely)
{
    // This style runs the test binary again for the child process, so static objects are built
    // there from the start, in an order not influenced by earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // std::exit destroys static objects but does not unwind the stack, so the local manager is not
    // destroyed and the pulse is still running. A crash during that destruction would end the
    // child without exit code 0 and fail the test.
    EXPECT_EXIT(
        {
            FocusManager manager;
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

// Replaces the posting of input records with a list, so that a test can read the touch records the
// pointer produces and make the queue appear full.
class PointerModeTest : public FocusManagerTest {
protected:
    void SetUp() override
    {
        FocusManagerTest::SetUp();
        screen(480.0f, 320.0f);
        focusHooks().postInputRecord = [this](const InputEvent& record) {
            // Returning false stands for a full queue. queueRoom is read at each post, so a test
            // can lower it after activation.
            if (static_cast<int>(posted.size()) >= queueRoom)
                return false;
            posted.push_back(record);
            return true;
        };
    }
    std::vector<InputEvent> posted;
    int queueRoom = 100;
};

// A stick record moves the pointer by 16 per unit: 0.5 gives 8 and -1 gives -16. One move, one
// press and one lift make four touch records, because the lift posts a tap and then an end.
TEST_F(PointerModeTest, TheStickMovesThePointerAndPressesBecomeTouchRecords)
{
    FocusManager manager;
    // With true as the first argument the pointer starts in the centre of the screen; the tests
    // below pass false and start from (0, 0).
    manager.activatePointerMode(true, false, false);
    EXPECT_FLOAT_EQ(manager.pointerX, corvane::uiBounds().getScreenWidth() / 2.0f);
    InputEvent stick = padRecord(FM::leftStickCode, held, 0.5f, -1.0f);
    EXPECT_FALSE(manager.handleTouch(&stick));
    const float startX = corvane::uiBounds().getScreenWidth() / 2.0f;
    const float startY = corvane::uiBounds().getScreenHeight() / 2.0f;
    EXPECT_FLOAT_EQ(manager.pointerX, startX + 8.0f);
    EXPECT_FLOAT_EQ(manager.pointerY, startY - 16.0f);
    InputEvent press = padRecord(FM::defaultConfirmCode, pressed);
    EXPECT_FALSE(manager.handleTouch(&press));
    InputEvent lift = padRecord(FM::defaultConfirmCode, released);
    EXPECT_FALSE(manager.handleTouch(&lift));
    EXPECT_TRUE(manager.handleTouch(&lift)) << "a lift with no press held passes";
    ASSERT_EQ(posted.size(), 4u);
    const std::uint16_t phases[]
        = { InputEvent::TOUCH_MOVED, InputEvent::TOUCH_BEGAN, InputEvent::TOUCH_TAPPED, InputEvent::TOUCH_ENDED };
    // The press and the lift carry no position of their own. Their records take the pointer's, so
    // all four share the x reached by the move.
    for (std::size_t i = 0; i < posted.size(); ++i) {
        EXPECT_EQ(posted[i].kind, InputEvent::TOUCH);
        EXPECT_EQ(posted[i].index, 0);
        EXPECT_EQ(posted[i].phase, phases[i]);
        EXPECT_FLOAT_EQ(posted[i].x, startX + 8.0f);
    }
    EXPECT_FLOAT_EQ(posted[0].dx, 0.5f) << "the move carries the stick values as its delta";
    EXPECT_TRUE(highlightDrawn());
}

// A dropped record changes nothing in the manager's own state: the pointer and the press flag are
// updated whether or not the queue takes the record.
TEST_F(PointerModeTest, ThePointerStaysOnTheScreenAndAFullQueueDropsTheRecords)
{
    FocusManager manager;
    manager.passesPointerPress = true;
    manager.activatePointerMode(false, false, false);
    queueRoom = 1;
    // From (0, 0) a full push left and down would lead to (-16, -16); both coordinates are held at
    // 0. The move record still takes the one free place in the queue.
    InputEvent stick = padRecord(FM::leftStickCode, pressed, -1.0f, -1.0f);
    EXPECT_FALSE(manager.handleTouch(&stick));
    EXPECT_EQ(manager.pointerX, 0.0f);
    EXPECT_EQ(manager.pointerY, 0.0f);
    InputEvent press = padRecord(FM::defaultConfirmCode, pressed);
    EXPECT_TRUE(manager.handleTouch(&press)) << "passed on when the manager passes presses";
    EXPECT_TRUE(manager.pointerPressHeld);
    EXPECT_EQ(posted.size(), 1u) << "the press found the queue full";
    // A default record is neither a pad record nor a hover, and pointer mode lets it through.
    InputEvent touch;
    EXPECT_TRUE(manager.handleTouch(&touch));
    EXPECT_TRUE(FocusManager::isPadPointerActive());
    // The pad is asked at each call, so disconnecting it shows at once, without a notice.
    testPad->connected = false;
    EXPECT_FALSE(FocusManager::isPadPointerActive());
}

// The first hover finds the pointer not yet synced: it adds the deltas to (0, 0) and moves the
// system pointer to the result, (10, 20). From then on the system pointer leads.
TEST_F(PointerModeTest, AHoverMovesThePointerByItsDeltasAndSyncsTheSystemPointer)
{
    std::vector<std::array<float, 2>> moved;
    focusHooks().moveSystemPointer = [&moved](float x, float y) { moved.push_back({ x, y }); };
    focusHooks().systemPointer = [] { return std::array<float, 2> { 7.0f, 9.0f }; };
    FocusManager manager;
    manager.activatePointerMode(false, false, false);
    InputEvent hover;
    hover.kind = InputEvent::MOUSE;
    hover.phase = InputEvent::POINTER_HOVER;
    hover.dx = 10.0f;
    hover.dy = 20.0f;
    EXPECT_FALSE(manager.handleTouch(&hover));
    EXPECT_TRUE(manager.pointerSynced);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0], (std::array<float, 2> { 10.0f, 20.0f }));
    // The same deltas again would give x = 20 if they were still added; 7 shows that the position
    // now comes from the systemPointer hook.
    EXPECT_FALSE(manager.handleTouch(&hover));
    EXPECT_EQ(manager.pointerX, 7.0f) << "a synced pointer follows the system pointer";
}

} // namespace
