// The in-match windows drawn on llvmpipe over a plain battle stand-in: the painting window
// with its 27 swatches, and the targeting window's cover with its prompt and cancel button.
#include "tests/engine/ui/UIPictureTest.h"

#include "engine/display/Fill.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/text/TextField.h"
#include "engine/ui/FocusManager.h"
#include "engine/ui/LabelButton.h"
#include "engine/ui/Window.h"
#include "engine/ui/SolidButton.h"
#include "game/flow/CommanderList.h"
#include "game/flow/GameState.h"
#include "game/units/PlayerCommander.h"
#include "game/hud/BlockPaintingWindow.h"
#include "game/hud/GameOverWindow.h"
#include "game/hud/GamePauseWindow.h"
#include "game/hud/TargetingWindow.h"

namespace {

// A local commander defeated in the match (no defeat handling runs).
class LostCommander : public PlayerCommander {
public:
    LostCommander()
        : PlayerCommander(1)
    {
        // The qualified call goes to the base setter directly, so the commander already holds the
        // defeated state when a window is made for it.
        EventDispatcher::setState(GameOverWindow::DEFEATED_STATE);
    }
    // Later state changes take the same short way, past whatever PlayerCommander would do on a
    // change.
    bool setState(int16_t newState) override { return EventDispatcher::setState(newState); }
};

// The stage size in units; a window is centred from it, so one 200 wide gets x = (480 - 200) / 2 =
// 140.
constexpr float unitsWide = 480.0f;
constexpr float unitsHigh = 320.0f;

class MatchWindowsGl : public uipicture::UIPictureTest {
protected:
    using Base = uipicture::UIPictureTest;
    void SetUp() override
    {
        Base::SetUp();
        // A skip or fatal failure in the base only returns from the base's own SetUp, so it has to
        // be checked here before the windows are set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        uipicture::freshWindowsOnStage(unitsWide, unitsHigh);
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown after a skipped SetUp too, and then the window state was never
        // prepared.
        if (!IsSkipped()) {
            // The order matters: the display tree goes first, then the deletions still pending
            // run, and only then are the statics that windows share reset.
            root_.reset();
            Object::runPendingDeletions();
            Window::resetWindowStatics();
            FocusManager::resetForTests();
        }
        Base::TearDown();
    }
    // The battle under the windows: ground and two blocks.
    DisplayObject& battle()
    {
        DisplayObject& top = root(unitsWide);
        // The ground is 120 high and y grows upwards, so both blocks, placed at y = 120, stand on
        // its upper edge; the second reaches 120 + 90 = 210.
        auto* ground = new Fill(0x405a30, unitsWide, 120.0f, 1.0f, 0.0f, 0.0f);
        top.addChild(ground);
        auto* blockA = new Fill(0x8a7a6a, 60.0f, 60.0f, 1.0f, 0.0f, 0.0f);
        blockA->setPosition(80.0f, 120.0f, 0.0f);
        top.addChild(blockA);
        auto* blockB = new Fill(0x6a6a8a, 60.0f, 90.0f, 1.0f, 0.0f, 0.0f);
        blockB->setPosition(330.0f, 120.0f, 0.0f);
        top.addChild(blockB);
        // Tests add their window to the returned root after these fills, so it is drawn over them.
        return top;
    }
};

TEST_P(MatchWindowsGl, ThePaintingWindowShowsItsSwatchGrid)
{
    DisplayObject& top = battle();
    auto* window = new BlockPaintingWindow();
    window->setPosition((unitsWide - window->width) / 2.0f, (unitsHigh - window->height) / 2.0f, 0.0f);
    top.addChild(window);
    step(3);
    expectPicture("hud_block_painting");
}

TEST_P(MatchWindowsGl, TheTargetingWindowShowsItsPromptAndCancelButton)
{
    DisplayObject& top = battle();
    auto* window = new TargetingWindow();
    // The font comes before the placing below, which measures the text: 14 high in a window 320
    // high gives y = 320 - 14 - 5 = 301.
    window->getPromptText()->setFont("Arial.ttf", 12);
    window->getPromptText()->setText(TargetingWindow::promptFor(TargetingWindow::MODE_ENEMY, 1));
    window->getPromptText()->setPosition(10.0f, window->height - window->getPromptText()->getTextHeight() - 5.0f, 0.0f);
    top.addChild(window);
    step(3);
    expectPicture("hud_targeting_prompt");
}

TEST_P(MatchWindowsGl, TheGenericPauseMenuShowsItsFourButtons)
{
    DisplayObject& top = battle();
    auto* window = new GamePauseWindow();
    // The buttons are used right after this call, so the content has to be built first.
    window->buildContent();
    for (LabelButton* button : { window->resumeButton, window->optionsButton, window->retryButton, window->quitButton })
        button->getLabel()->setFont("Arial.ttf", 12);
    window->setPosition((unitsWide - window->width) / 2.0f, (unitsHigh - window->height) / 2.0f, 0.0f);
    top.addChild(window);
    step(3);
    expectPicture("hud_game_pause_menu");
}

TEST_P(MatchWindowsGl, TheResultsShowTheirRowsComplete)
{
    DisplayObject& top = battle();
    auto* window = new GameEndGameWindow(GameEndGameWindow::CLOSE_INSTEAD);
    window->getTitleText()->setFont("Arial.ttf", 16);
    window->labelStyle = "";
    // Rows are added before onShow, and their labels are fetched for the font change only after
    // it.
    window->addStat(0, "Units Killed:", 0, 12.0f);
    window->addStat(0, "Blocks Lost:", 0, 3.0f);
    window->onShow();
    for (TextField* label : window->getValueLabels())
        label->setFont("Arial.ttf", 12);
    for (TextField* label : window->getRowLabels())
        label->setFont("Arial.ttf", 12);
    // The title placed again for the installed font it now has.
    TextField* title = window->getTitleText();
    title->setPosition(window->width / 2.0f, window->height - title->getTextHeight() - 15.0f, 0.0f);
    // Three advances and 30 frames, against two and 12 in the test that pictures the count under
    // way, so this picture comes after the counting.
    window->advanceStep(nullptr);
    window->advanceStep(nullptr);
    window->advanceStep(nullptr);
    window->updateStatTexts(nullptr);
    top.addChild(window);
    step(30);
    expectPicture("hud_results_complete");
}

// A lost campaign mission of a single-player game: "Mission failed!" with "EXIT" and "RESTART".
TEST_P(MatchWindowsGl, TheGameOverWindowOfALostMissionOffersRestart)
{
    DisplayObject& top = battle();
    // The title follows from these values and the commander's state: a defeat in scenario 3 reads
    // "Mission failed!", while in scenario 1 it reads "You were overwhelmed!". They are set before
    // onShow, which fills the title in.
    storeGameType(0);
    gameState().currentScenarioId = 3;
    gameState().matchSeconds = 75;
    auto* commander = new LostCommander();
    commander->unitsKilled = 9;
    commander->blocksLost = 4;
    setLocalCommander(commander);
    auto* window = new GameOverWindow();
    window->getTitleText()->setFont("Arial.ttf", 16);
    window->getExitButton()->getLabel()->setFont("Arial.ttf", 10);
    window->getRestartButton()->getLabel()->setFont("Arial.ttf", 10);
    window->onShow();
    for (TextField* label : window->getValueLabels())
        label->setFont("Arial.ttf", 10);
    for (TextField* label : window->getRowLabels())
        label->setFont("Arial.ttf", 10);
    for (int i = 0; i < 3; ++i)
        window->advanceStep(nullptr);
    window->updateStatTexts(nullptr);
    top.addChild(window);
    step(30);
    expectPicture("hud_game_over_lost");
    // The fixture's TearDown resets neither commanders nor game state, so this test does. The
    // window is released first, while the commander it reports on is still registered; TearDown
    // then finds the root already empty.
    root_.reset();
    Object::runPendingDeletions();
    resetCommandersForTests();
    resetGameStateForTests();
}

// Each test runs twice, once for each GL version, with the version in the test's name.
INSTANTIATE_TEST_SUITE_P(Contexts, MatchWindowsGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
