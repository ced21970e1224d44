/*
 * Builds a four-button pause menu on its first show and keeps the game paused while at least one
 * such window is shown. Showing and hiding go through takePause and releasePause, which share one
 * process-wide count, so nested windows pause and resume the game only once. Retry and Quit first
 * ask through a named alert on the top layer, whose confirmation calls back into the window.
 * Options opens a separate window that the top layer owns and this one refers to weakly.
 */
#include "game/hud/GamePauseWindow.h"

#include "engine/core/Event.h"
#include "engine/core/SoundCalls.h"
#include "engine/effects/Effect.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/ui/Button.h"
#include "engine/ui/LabelButton.h"
#include "engine/ui/TopLayer.h"
#include "game/data/GameBehavior.h"

namespace {

constexpr const char* pausedProperty = "paused";
constexpr const char* retryAlert = "GamePauseWindow.retryConfirm";
constexpr const char* quitAlert = "GamePauseWindow.quitConfirm";
constexpr float contentFraction = 0.75f;
constexpr std::int32_t panelColour = 0x222222;
constexpr std::int32_t buttonColour = 0x888888;
constexpr std::int32_t labelColour = 0xAAAAAA;
constexpr float buttonWidth = 120.0f;
constexpr float buttonHeight = 40.0f;
constexpr float labelSize = 8.0f;
constexpr float firstButtonRaise = 60.0f;
constexpr float buttonGap = 5.0f;
constexpr std::int32_t bothDelayManagers = -1;
constexpr int defaultLevel = -1;

WeakPointer<GamePauseWindow>& current()
{
    static WeakPointer<GamePauseWindow> window;
    return window;
}

int& sharedPauseCount()
{
    static int count = 0;
    return count;
}

void setPaused(int value)
{
    CorvaneApplication::globalDispatcher().setIntProperty(pausedProperty, value);
}

} // namespace

GamePauseWindowHooks& gamePauseWindowHooks()
{
    static GamePauseWindowHooks hooks;
    return hooks;
}

GamePauseWindow::GamePauseWindow()
{
    className = "GamePauseWindow";
    setSize(baseWidth, baseHeight);
    level = pauseLevel;
    CorvaneApplication::globalDispatcher().addIntProperty(pausedProperty, 0, true);
    registerAlertTexts();
    // Each new window takes over the slot, even while an older one still lives.
    current() = WeakPointer<GamePauseWindow>(this);
}

GamePauseWindow::~GamePauseWindow()
{
    // The top layer owns the options window, so the destruction goes through it; the weak pointer
    // gives null if the window is already gone.
    if (Window* options = optionsWindow.get()) {
        if (TopLayer* top = CorvaneApplication::topLayer())
            top->destroyWindow(options);
    }
    // A newer window may have taken the slot, and then it must keep it.
    if (current().get() == this) {
        // A pause this window still holds is released (a subclass that takes none holds none).
        if (isOpen() && holdsPause)
            GamePauseWindow::onHide();
        current().reset();
    }
}

GamePauseWindow* GamePauseWindow::instance()
{
    return current().get();
}

int GamePauseWindow::pauseCount()
{
    return sharedPauseCount();
}

void GamePauseWindow::resetPauseCountForTests()
{
    sharedPauseCount() = 0;
}

// Creates a button centred across the window's present width, at y 0 until buildContent places it.
// The window owns it through addChild; the returned pointer only borrows it.
LabelButton* GamePauseWindow::makeButton(const char* text, void (GamePauseWindow::*handler)(Event*))
{
    auto button = std::make_unique<LabelButton>();
    button->setChildColor(Button::backgroundId, buttonColour, buttonWidth, buttonHeight);
    button->setSize(buttonWidth, buttonHeight);
    button->setChildText(LabelButton::labelId, text, "", labelSize, labelColour);
    button->addEventListener(ButtonEventType::click, Functor(this, handler));
    button->setPosition((width - buttonWidth) / 2.0f, 0.0f, button->z);
    LabelButton* made = button.get();
    addChild(button.release());
    return made;
}

void GamePauseWindow::buildContent()
{
    if (contentBuilt)
        return;
    contentBuilt = true;
    const float w = screenMetrics().stageWidth * contentFraction;
    const float h = screenMetrics().stageHeight * contentFraction;
    // The size must be set before makeButton runs, because that centres on width: a stage 480 wide
    // gives w = 360 and a button x of (360 - 120) / 2 = 120.
    setSize(w, h);
    setChildColor(WindowChild::background, panelColour, w, h);
    if (Button* close = getCloseButton())
        close->setAlpha(0.0f);
    resumeButton = makeButton("Resume", &GamePauseWindow::onResumeButton);
    optionsButton = makeButton("Options", &GamePauseWindow::onOptionsButton);
    retryButton = makeButton("Retry", &GamePauseWindow::onRetryButton);
    quitButton = makeButton("Quit", &GamePauseWindow::onQuitButton);
    // With h = 240 the first button sits at 120 + 60 = 180, and the rest step by 40 + 5 to 135, 90
    // and 45.
    float y = h / 2.0f + firstButtonRaise;
    resumeButton->setPosition(resumeButton->x, y, resumeButton->z);
    for (LabelButton* button : { optionsButton, retryButton, quitButton }) {
        y -= button->height + buttonGap;
        button->setPosition(button->x, y, button->z);
    }
}

void GamePauseWindow::onResumeButton(Event* event)
{
    (void)event;
    close(true);
}

void GamePauseWindow::registerAlertTexts()
{
    // The texts live on the top layer; a window made before it registers them when it asks.
    if (CorvaneApplication::topLayer() == nullptr)
        return;
    CorvaneApplication::setAlertText(retryAlert, "Are you sure you want to retry?");
    CorvaneApplication::setAlertText(quitAlert, "Are you sure you want to quit?");
}

void GamePauseWindow::onRetryButton(Event* event)
{
    (void)event;
    registerAlertTexts();
    if (CorvaneApplication::topLayer() == nullptr)
        return;
    CorvaneApplication::showNamedAlertWithListener(
        retryAlert, Functor(this, &GamePauseWindow::onRetryConfirmed), defaultLevel);
}

void GamePauseWindow::onRetryConfirmed(Event* event)
{
    (void)event;
    // Retrying sets the application to the state it is already in; without an application instance
    // nothing happens.
    if (CorvaneApplication* app = CorvaneApplication::instance())
        app->setState(static_cast<int16_t>(app->getState()));
}

void GamePauseWindow::onQuitButton(Event* event)
{
    (void)event;
    registerAlertTexts();
    if (CorvaneApplication::topLayer() == nullptr)
        return;
    CorvaneApplication::showNamedAlertWithListener(
        quitAlert, Functor(this, &GamePauseWindow::onQuitConfirmed), defaultLevel);
}

void GamePauseWindow::onQuitConfirmed(Event* event)
{
    (void)event;
}

void GamePauseWindow::onOptionsButton(Event* event)
{
    (void)event;
    // The window is made on the first press and reused later; if it has been destroyed since, the
    // weak pointer is null and a new one is made.
    if (optionsWindow.get() == nullptr) {
        TopLayer* top = CorvaneApplication::topLayer();
        if (top == nullptr || !gamePauseWindowHooks().makeGameOptionsWindow)
            return;
        std::unique_ptr<Window> made = gamePauseWindowHooks().makeGameOptionsWindow();
        if (made == nullptr)
            return;
        optionsWindow.set(made.get());
        top->addWindow(made.release());
    }
    optionsWindow.get()->open(true, defaultLevel);
}

void GamePauseWindow::onShow()
{
    if (!contentBuilt)
        buildContent();
    // Remembered so that the destructor releases a pause only if this window still holds one.
    holdsPause = true;
    takePause();
}

void GamePauseWindow::onHide()
{
    holdsPause = false;
    releasePause();
}

// Only the step from 0 to 1 pauses anything. With two windows the count goes 1, 2 as they show and
// 1, 0 as they hide, so the second show and the first hide return early.
void GamePauseWindow::takePause()
{
    int& count = sharedPauseCount();
    if (count >= 0) {
        ++count;
        if (count != 1)
            return;
    }
    setPaused(1);
    disableEffects(true, true);
    pausePausables();
    pauseDelayedSounds(bothDelayManagers);
}

// Undoes takePause step by step, so whatever is paused there must be resumed here. The count stops
// at 0 and cannot become negative.
void GamePauseWindow::releasePause()
{
    int& count = sharedPauseCount();
    if (count > 0) {
        --count;
        if (count != 0)
            return;
    }
    setPaused(0);
    enableEffects(true, true);
    resumePausables();
    resumeDelayedSounds(bothDelayManagers);
}
