// The equipment tutorial of the match's pause window: shown 0.6 s after the window shows, once,
// only while the scenario shows tips, as four pages of the controls layer's dialogue window.
#include "tests/game/hud/ControlsFixture.h"

#include "game/data/InputAction.h"
#include "game/hud/DialogueWindow.h"
#include "game/hud/PauseWindow.h"

namespace {

constexpr std::int32_t equipTip = 3;

struct TutorialCase {
    const char* name;
    bool tips;
    bool alreadyShown;
    std::size_t pages;
};

class PauseWindowTutorialTest : public ControlsFixture, public testing::WithParamInterface<TutorialCase> { };

TEST_P(PauseWindowTutorialTest, ShowsTheEquipmentPagesOnceAfterTheDelay)
{
    const TutorialCase& c = GetParam();
    tips = c.tips;
    Controls& layer = build();
    ASSERT_NE(layer.pauseWindow, nullptr);
    ASSERT_NE(layer.dialogueWindow, nullptr);
    tutorialTipCounts()[equipTip] = c.alreadyShown ? 1 : 0;
    layer.pauseWindow->onShow();
    EXPECT_TRUE(layer.dialogueWindow->getEntries().empty()) << "not before the delay";
    runFor(0.7f);
    const std::vector<Object*>& entries = layer.dialogueWindow->getEntries();
    ASSERT_EQ(entries.size(), c.pages);
    if (c.pages == 0) {
        EXPECT_EQ(isTutorialTipDone(equipTip, -1), c.alreadyShown);
        return;
    }
    EXPECT_EQ(entries.front()->getStringProperty(layer.dialogueWindow->bodyKey),
        "You can equip your units with different items to make them more effective in battle.");
    EXPECT_EQ(entries.back()->getStringProperty(layer.dialogueWindow->bodyKey),
        "When you're done equipping your units, close the pause window, and wait for them to charge into battle!");
    EXPECT_TRUE(isTutorialTipDone(equipTip, -1));
    // Shown again, the window does not repeat the tip.
    layer.dialogueWindow->clearEntries();
    layer.pauseWindow->onShow();
    runFor(0.7f);
    EXPECT_TRUE(layer.dialogueWindow->getEntries().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, PauseWindowTutorialTest,
    testing::Values(TutorialCase { "Due", true, false, 4 }, TutorialCase { "NoTips", false, false, 0 },
        TutorialCase { "AlreadyShown", true, true, 0 }),
    [](const testing::TestParamInfo<TutorialCase>& info) { return std::string(info.param.name); });

} // namespace
