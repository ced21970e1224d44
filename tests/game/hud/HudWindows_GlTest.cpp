// In-match windows drawn on llvmpipe: the quick-chat panel with its in-match list beside a
// dialogue page with its title and body, and the panel's list once the match is over.
#include "engine/text/TextStyle.h"
#include "engine/ui/FocusManager.h"
#include "engine/ui/List.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameState.h"
#include "game/hud/DialogueWindow.h"
#include "game/hud/GameMessageWindow.h"
#include "tests/engine/ui/UIPictureTest.h"

namespace {

// Draws in-match windows under a root object and compares the result with a named picture, once
// for each GL version. A test clears the shared window, focus and game state, stores the game
// phase, registers the text styles, and only then builds the windows, adds them to the root and
// lays them out. The phase separates the two pictures of the chat panel: a running match in one, a
// finished match in the other.
class HudWindowsGl : public uipicture::UIPictureTest { };

TEST_P(HudWindowsGl, TheQuickChatPanelAndADialoguePage)
{
    Window::resetWindowStatics();
    FocusManager::resetForTests();
    resetGameStateForTests();
    // Stored before the panel is made, so the running match is in place whether the phase is read
    // at construction or at layout.
    storeGamePhase(GAME_PHASE_PLAYING);
    for (const char* style : { "tinyText", "tinyButtonText" })
        TextStyleRegistry::instance().registerTextStyle(
            style, "CharriotDeluxe.ttf", 6, 0xFFFFFF, -1, false, 0, 0, 0, 0.5f, -1, -1);
    screenMetrics().baseStageHeight = 320.0f;
    DisplayObject& top = root(480.0f);
    auto* chat = new GameMessageWindow();
    chat->setPosition(355.0f, 5.0f, 0.0f);
    auto* dialogue = new DialogueWindow();
    dialogue->setSize(340.0f, 310.0f);
    // The background gets the same 340 by 310 as the window, so the two sizes must be changed
    // together.
    dialogue->setChildColorAlpha(WindowChild::background, 0x000000, 0.95f, 340.0f, 310.0f);
    dialogue->setPosition(5.0f, 5.0f, 0.0f);
    dialogue->setDialogue("Hold the ridge until the convoy arrives.", "", "Commander", "");
    for (Window* window : std::initializer_list<Window*> { dialogue, chat }) {
        top.addChild(window);
        window->updateLayout();
    }
    step(3);
    expectPicture("hud_quick_chat_and_dialogue");
    // These are process-wide states, so they are cleared again for the tests that follow.
    resetGameStateForTests();
    Window::resetWindowStatics();
    FocusManager::resetForTests();
}

TEST_P(HudWindowsGl, TheQuickChatPanelAfterTheMatch)
{
    Window::resetWindowStatics();
    FocusManager::resetForTests();
    resetGameStateForTests();
    // Together with the absent dialogue, this is what sets this picture apart from the one above;
    // the panel's position and styles are the same.
    storeGamePhase(GAME_PHASE_OVER);
    for (const char* style : { "tinyText", "tinyButtonText" })
        TextStyleRegistry::instance().registerTextStyle(
            style, "CharriotDeluxe.ttf", 6, 0xFFFFFF, -1, false, 0, 0, 0, 0.5f, -1, -1);
    screenMetrics().baseStageHeight = 320.0f;
    DisplayObject& top = root(480.0f);
    auto* chat = new GameMessageWindow();
    chat->setPosition(355.0f, 5.0f, 0.0f);
    top.addChild(chat);
    chat->updateLayout();
    step(3);
    expectPicture("hud_quick_chat_after_the_match");
    resetGameStateForTests();
    Window::resetWindowStatics();
    FocusManager::resetForTests();
}

INSTANTIATE_TEST_SUITE_P(Contexts, HudWindowsGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
