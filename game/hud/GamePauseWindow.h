// GamePauseWindow: the engine's generic pause menu - a centred panel with "Resume", "Options",
// "Retry" and "Quit", confirmations for retrying and quitting, and a pause of the game's
// pausable objects, effects and delayed sounds while it is shown.
//
// The newest one made is the application's current pause window while it lives; the
// application opens it when it stops being the active application during a battle. Pauses
// nest: the int property "paused" of the application's global dispatcher is 1 from the first
// show until the last of the shown pause windows hides. Game thread only.
#pragma once

#include "engine/core/WeakReference.h"
#include "engine/ui/Window.h"

#include <functional>
#include <memory>

class Event;
class LabelButton;

// How the pause menu makes the engine's options window, which lives above the HUD; unset, the
// "Options" button does nothing. The menus install it at start-up.
struct GamePauseWindowHooks {
    std::function<std::unique_ptr<Window>()> makeGameOptionsWindow;
};
GamePauseWindowHooks& gamePauseWindowHooks();

class GamePauseWindow : public Window {
public:
    static constexpr float baseWidth = 480.0f;
    static constexpr float baseHeight = 320.0f;
    static constexpr int pauseLevel = 1;

    GamePauseWindow();
    ~GamePauseWindow() override;

    // The pause window, or null when none lives (game thread).
    static GamePauseWindow* instance();
    // How many pause windows are shown now.
    static int pauseCount();
    // The shared pause count back to 0. For tests.
    static void resetPauseCountForTests();

    // Creates the panel and the four buttons, once.
    virtual void buildContent();
    virtual void onResumeButton(Event* event);
    virtual void onRetryButton(Event* event);
    virtual void onRetryConfirmed(Event* event);
    virtual void onQuitButton(Event* event);
    virtual void onQuitConfirmed(Event* event);
    virtual void onOptionsButton(Event* event);

    void onShow() override;
    void onHide() override;

    bool contentBuilt = false;
    LabelButton* resumeButton = nullptr;
    LabelButton* optionsButton = nullptr;
    LabelButton* retryButton = nullptr;
    LabelButton* quitButton = nullptr;

protected:
    // Takes one nested pause (the first one pauses the game) and releases one (the last one
    // resumes it).
    static void takePause();
    static void releasePause();

private:
    static void registerAlertTexts();
    LabelButton* makeButton(const char* text, void (GamePauseWindow::*handler)(Event*));

    WeakPointer<Window> optionsWindow;
    bool holdsPause = false;
};
