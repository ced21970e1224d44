// The sandbox attack window: the three level buttons left to right, each queueing one forced
// record of the local player with the level, the confirmation's level, the close button
// queueing nothing, and the executed record starting the attacks at its level.
#include "game/hud/AttackOptionsWindow.h"

#include "HudWindowFixture.h"
#include "engine/ui/LabelButton.h"
#include "engine/ui/Layout.h"
#include "engine/ui/SolidButton.h"
#include "game/flow/GameFlow.h"
#include "game/multiplayer/ActionRecord.h"
#include "game/multiplayer/TurnList.h"

#include <gtest/gtest.h>

namespace {

class AttackOptionsWindowTest : public HudWindowFixture {
protected:
    // The lockstep is reset before the window opens, so each test starts with empty turn lists and
    // can count the records it files.
    void SetUp() override
    {
        HudWindowFixture::SetUp();
        resetLockstep();
        window = new AttackOptionsWindow();
        top->addWindow(window);
        window->open(false, -1);
    }
    // Every filed record, in turn and filing order.
    static std::vector<ActionRecord> filed()
    {
        std::vector<ActionRecord> records;
        for (const TurnList& list : lockstepState().turnLists)
            for (std::size_t i = 0; i < list.size(); ++i)
                records.push_back(list.at(i));
        return records;
    }
    // The cast is unchecked: the index must be that of an existing child, and the row must hold
    // nothing but buttons.
    Button* button(int index) const { return static_cast<Button*>(window->getButtonRow()->getChildAt(index)); }
    AttackOptionsWindow* window = nullptr;
};

} // namespace

// The clicks are dispatched on the real buttons, and the filed records are read only after all
// three.
TEST_F(AttackOptionsWindowTest, EachButtonQueuesItsLevelAndCloses)
{
    const struct {
        const char* label;
        float level;
    } expected[] = { { "EASY", 1.0f }, { "NORMAL", 2.0f }, { "HARD", 3.0f } };
    for (int i = 0; i < 3; ++i) {
        // Each click closes the window, so it is opened anew for the next button.
        window->open(false, -1);
        Button* pressed = button(i);
        EXPECT_EQ(static_cast<LabelButton*>(pressed)->getLabelText(), expected[i].label);
        if (i > 0) {
            EXPECT_GT(pressed->x, button(i - 1)->x) << "left to right";
        }
        ButtonEvent click(ButtonEventType::click, pressed);
        pressed->dispatchEvent(&click);
        EXPECT_FALSE(window->isOpen());
    }
    const std::vector<ActionRecord> records = filed();
    // Exactly three records, in the order of the clicks, so that records[i] can be matched with
    // expected[i].
    ASSERT_EQ(records.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(records[i].actionType, AttackOptionsWindow::attackLevelActionType);
        EXPECT_EQ(records[i].params[0], expected[i].level);
        EXPECT_EQ(records[i].subjectKind, ActionKind::player);
    }
}

TEST_F(AttackOptionsWindowTest, TheConfirmationQueuesTheEmptySelectionAndClosingQueuesNothing)
{
    // SetUp left the window open, so this is a real closing without a choice.
    window->close(false);
    EXPECT_TRUE(filed().empty());
    window->open(false, -1);
    window->confirmSelection();
    const std::vector<ActionRecord> records = filed();
    ASSERT_EQ(records.size(), 1u);
    // With no level button pressed, the confirmation files -1, which the executed record below
    // turns into level 1.
    EXPECT_EQ(records[0].params[0], -1.0f);
}

TEST_F(AttackOptionsWindowTest, TheExecutedRecordStartsTheAttacksAtItsLevel)
{
    // The record is applied to a match that is being played, so the type and the phase are stored
    // first.
    storeGameType(2);
    storeGamePhase(GAME_PHASE_PLAYING);
    const struct {
        float parameter;
        std::int32_t level;
    } cases[] = { { 3.0f, 3 }, { 2.0f, 2 }, { -1.0f, 1 }, { 1.0e12f, 2147483647 } };
    for (const auto& c : cases) {
        ActionRecord record = ActionRecord::forPlayer(1, 0, AttackOptionsWindow::attackLevelActionType,
            ActionParams { c.parameter, 0.0f, 0.0f, 0.0f, 0.0f });
        EXPECT_TRUE(AttackOptionsWindow::applyAttackLevelRecord(record));
        EXPECT_EQ(playSubState(), AttackOptionsWindow::attackSubState);
        EXPECT_EQ(gameState().attackLevel, c.level) << c.parameter;
    }
    // A record of another action type is turned down with false.
    ActionRecord other = ActionRecord::forPlayer(1, 0, 45, ActionParams {});
    EXPECT_FALSE(AttackOptionsWindow::applyAttackLevelRecord(other));
}
