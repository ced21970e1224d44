// The list row: its action buttons flush right, their clicks reported as the row's events 3 to
// 5, and a touch elsewhere working the row as a button.
#include "engine/ui/ListLabelButton.h"

#include "FocusTestSupport.h"
#include "engine/ui/Layout.h"

namespace {

// The fixture puts one row of 300 x 40 under the root and records its events in heard. Touches go
// straight to the row's handleTouch, so the coordinates in the tests are in the row's own space.
class ListLabelButtonTest : public FocusTest {
protected:
    void SetUp() override
    {
        FocusTest::SetUp();
        row = new ListLabelButton();
        root->addChild(row);
        row->addAnyEventListener(Functor(&heard, &HeardEvents::hear));
        row->hitTestsBounds = false;
        row->setTouchRegion(0.0f, 0.0f, 0.0f, 300.0f, 40.0f);
        row->setSize(300.0f, 40.0f);
        for (Button* action : { row->firstButton, row->secondButton, row->thirdButton }) {
            action->setSize(30.0f, 30.0f);
            action->hitTestsBounds = false;
        }
        // The layout must be updated before the loop below, which reads the positions it gives to
        // the button row and the buttons. The regions come out at x 200, 235 and 270, each 30
        // wide.
        row->updateLayout();
        // The action buttons' regions, in the row's space, where the row put them.
        for (Button* action : { row->firstButton, row->secondButton, row->thirdButton })
            action->setTouchRegion(0.0f, row->buttonRow->x + action->x, row->buttonRow->y + action->y, 30.0f, 30.0f);
    }
    // One record serves for both halves of the tap: it is sent first with its default phase, then
    // again as a tap with a count of 1.
    void tapAt(float x, float y)
    {
        InputEvent record;
        record.x = x;
        record.y = y;
        row->handleTouch(&record);
        record.phase = InputEvent::TOUCH_TAPPED;
        record.count = 1;
        row->handleTouch(&record);
    }
    ListLabelButton* row = nullptr;
    HeardEvents heard;
};

TEST_F(ListLabelButtonTest, TheActionRowSitsFlushRightAndCentred)
{
    EXPECT_FLOAT_EQ(row->buttonRow->width, 100.0f) << "three buttons and two gaps of 5";
    // Flush right means 300 - 100 = 200, and centred means (40 - 30) / 2 = 5.
    EXPECT_FLOAT_EQ(row->buttonRow->x, 200.0f);
    EXPECT_FLOAT_EQ(row->buttonRow->y, 5.0f);
    EXPECT_EQ(row->getChildById(1), row->secondButton);
    EXPECT_FLOAT_EQ(row->labelOffsetX, 10.0f);
}

TEST_F(ListLabelButtonTest, AnActionClickIsTheRowsEventAndATouchElsewhereWorksTheRow)
{
    struct Case {
        float x;
        std::vector<int> events;
    };
    const Case cases[] = {
        { 250.0f, { ListRowEvent::secondClicked } },
        { 215.0f, { ListRowEvent::firstClicked } },
        { 285.0f, { ListRowEvent::thirdClicked } },
        { 50.0f, { ButtonEventType::press, ButtonEventType::release, ButtonEventType::click } },
    };
    for (const Case& c : cases) {
        heard.types.clear();
        tapAt(c.x, 20.0f);
        // The whole list is compared, so an action click must not also produce the row's own
        // press, release or click. For example, 250 falls in the second region, 235 to 265, while
        // 50 is left of all three.
        EXPECT_EQ(heard.types, c.events) << c.x;
    }
}

TEST_F(ListLabelButtonTest, ATransparentActionDropsOutAndTheRestStaysFlushRightAndCentred)
{
    row->secondButton->setSize(30.0f, 20.0f);
    row->thirdButton->setAlpha(0.0f);
    row->updateLayout();
    EXPECT_FLOAT_EQ(row->buttonRow->width, 65.0f) << "two buttons and one gap";
    EXPECT_FLOAT_EQ(row->buttonRow->x, 235.0f);
    // The third button no longer takes up room or a gap, so the second starts at 30 + 5 = 35 and
    // the row moves right to 300 - 65 = 235.
    EXPECT_FLOAT_EQ(row->secondButton->x + 30.0f, 65.0f) << "the second ends the row";
    EXPECT_FLOAT_EQ(row->secondButton->y - row->firstButton->y, 5.0f) << "a shorter button is centred across";
}

} // namespace
