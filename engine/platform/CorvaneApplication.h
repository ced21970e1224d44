// CorvaneApplication: the engine's application object: screens, the three picture layers,
// the frame phases that the engine threads call, and the input queue and its routing.
#pragma once

// Design notes (application)
// - One instance per process, made by the boot-up interface on the render thread as the
//   game's subclass. The current screen id is the object's state; `setState` requests a
//   screen instead of storing it. Screen ids: -4000 none, -100 first screen, -99 battle,
//   -98 options, 445 loading, 446 restart.
// - Screen change: request (closing transitions) -> clearing (screen and world layers gone,
//   two frame periods, id -4000; skipped when `clearBetweenScreens` is false) -> shown
//   (opening transitions). A request while anything transitions or the main window is open
//   is refused.
// - The frame: `processInput` (swap the input buffers, route the records), `step` (update
//   phases: GlobalEvent::updatePhaseOne, Two, Three, top layer, then unless the main window is
//   open updateEvent and the screen and world layers; deferred deletions;
//   afterDeferredDeletions, layersUpdated, afterLayersUpdated), `onUpdatesDone`
//   (animationFrameBegin), `render` (records world, screen, top), then on the render thread
//   `present` and `endFrame` (render queues cleared, layers release, graphics end of frame,
//   animationFrameEnd).
// - Input: producers on any thread take records from a double buffer of 2 x 256 with
//   `newInputEvent` while holding `inputLock` (recursive) until the record is filled; the
//   game thread swaps the buffers once a frame under the platform's `pendingMovesLock` and
//   then `inputLock`, and routes each record: buttons, text fields, focus managers, top
//   layer, then (unless the main window is open or a screen change is busy) the screen and
//   world layers.

#include "engine/core/Mutex.h"
#include "engine/core/Object.h"
#include "engine/core/Stopwatch.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ApplicationBootUpInterface;
class Event;
class EventDispatcher;
class GestureListener;
class InputEvent;
class Layer;
class MouseEvent;
class TopLayer;
class Window;

// Update steps run since start; catch-up steps included (they are not drawn). Any thread.
std::int32_t frameCounter();
// Seconds of game time: one frame period per update step. Any thread.
float gameTime();
// Counts one update step and advances the game time by its `period` (game thread).
void countUpdateStep(float period);
// Both back to 0. For tests.
void resetUpdateStepsForTests();

class CorvaneApplication : public Object {
public:
    static constexpr int NO_SCREEN = -4000;
    static constexpr int FIRST_SCREEN = -100;
    static constexpr int BATTLE_SCREEN = -99;
    static constexpr int OPTIONS_SCREEN = -98;
    // Showing the options screen signs the local player in, giving the game service this long.
    static constexpr float OPTIONS_SCREEN_LOG_IN_TIMEOUT = 3.0f;
    static constexpr int INPUT_BUFFER_SIZE = 256;

    CorvaneApplication();
    ~CorvaneApplication() override;

    // --- process-wide -----------------------------------------------------------------------
    // The application while it exists (any thread).
    static CorvaneApplication* instance() { return instance_.load(); }
    // Set once by the game's listener of GlobalEvent::createBootUpInterface (any thread); the engine never
    // deletes it.
    static ApplicationBootUpInterface* bootUpInterface() { return bootUpInterface_.load(); }
    static void setBootUpInterface(ApplicationBootUpInterface* interface) { bootUpInterface_.store(interface); }
    // The three layers of the application (game thread, and the render thread while the game
    // thread waits for it).
    static TopLayer* topLayer() { return topLayer_; }
    // Stands a layer in as the top layer without an application (tests only; game thread).
    // Gives the toolkit's windows and layouts what they ask of the application.
    static void installWindowHooks();
    static void setTopLayerForTests(TopLayer* layer) { topLayer_ = layer; }
    static Layer* screenLayer() { return screenLayer_; }
    static Layer* worldLayer() { return worldLayer_; }
    // Listeners that live as long as the current screen; emptied when a change begins.
    static EventDispatcher& screenEvents();
    // The process-wide dispatcher and property holder (window open and close events, the
    // pause flag, the move-stick values); never cleared by a screen change.
    static EventDispatcher& globalDispatcher();
    // Removes the global dispatcher's listeners and properties. For tests.
    static void resetGlobalDispatcherForTests();
    static Stopwatch& startClock();
    static Stopwatch& resumeClock();

    // Returns when a boot-up interface is set; else broadcasts GlobalEvent::createBootUpInterface and, when
    // still none is set, logs how to register one and stops the program.
    static void requireBootUpInterface();
    // Gives the graphics object the device facts, the boot-up graphics settings and the
    // layers' queue hand-over (before the graphics are created).
    static void installGraphicsHostHooks();
    // The check of `requireBootUpInterface` without stopping: false after logging the lines.
    static bool findBootUpInterface();

    // --- screens ------------------------------------------------------------------------------
    // Requests a screen; false (and nothing changes) while a change is requested and not yet
    // shown, while a transition runs or while the main window is open.
    bool setState(int16_t newState) override;
    virtual void beginScreenChange();
    virtual void showPendingScreen();
    virtual void onScreenShown() { }
    virtual void setScreenLayers(Layer* screen, Layer* world);
    virtual void setTopLayer(TopLayer* layer);
    virtual void setScreenLayer(Layer* layer);
    virtual void setWorldLayer(Layer* layer);
    virtual void setMainWindow(Window* window);
    virtual Window* getTopWindow();
    virtual bool isAnyWindowOpen(bool withPending);
    // Hands the three texts to the platform's share sheet.
    virtual void share(const std::string& link, const std::string& subject, const std::string& text);
    virtual void onProfileLoaded() { }
    // The orientation preference (portrait 1, landscape 6) and the current orientation, through
    // the orientation controller; without one nothing changes and every test answers false.
    virtual void setPortraitOrientation();
    virtual void setLandscapeOrientation();
    virtual void toggleOrientation();
    virtual bool prefersPortrait() const;
    virtual bool prefersLandscape() const;
    virtual bool isPortrait() const;
    virtual bool isLandscape() const;
    // A change between portrait and landscape (game thread).
    virtual void onOrientationChanged(int orientation) { (void)orientation; }
    virtual void onExit() { }
    virtual void onWillResignActive() { }
    virtual void onDidBecomeActive() { }
    // GlobalEvent::paused; paused.
    virtual void onPause();
    virtual void onAfterPause() { }
    virtual bool keepsRunningWhilePaused() { return false; }
    // GlobalEvent::resumed; restarts the resume clock; not paused.
    virtual void onResume();
    virtual void onNotificationReceived() { }
    // The options screen (-98) has been shown; the game clears its profile's session counter.
    virtual void onOptionsScreenShown() { }
    virtual bool isInGameScreen() { return inGameScreen; }
    virtual bool hasScreenCounterAtLeast(int n) { return screenCounter > 0 && screenCounter >= n; }
    virtual bool isMainWindowOpen();
    virtual void onLayerTransitionFinished(Event* event);
    virtual void goToPreviousScreen();

    // --- input ----------------------------------------------------------------------------
    // True when no receiver consumed the record.
    virtual bool dispatchInputEvent(InputEvent* record);
    virtual bool dispatchMouseEvent(MouseEvent* event);
    // With abort: stops the program. Otherwise swaps the input buffers every 1/30 s forever.
    virtual void halt(bool abort);
    virtual void processInput();

    // --- frame phases ---------------------------------------------------------------------
    virtual void step();
    virtual void update();
    // The last part of `update`: screens -99, -98 and -97 ask for -96, and -96 for -95 (refused
    // while a change runs).
    virtual void chainScreens();
    // GlobalEvent::animationFrameBegin.
    virtual void onUpdatesDone();
    virtual void render();
    // Executes the recorded frame (render thread, graphics lock held).
    virtual void present();
    virtual void endFrame();
    virtual void attachLayersToRenderPasses();
    virtual void detachLayersFromRenderPasses();
    virtual void beginLayerChange();
    virtual void endLayerChange();

    // --- static operations ---------------------------------------------------------------
    static void deleteLater(Object* object);
    static void runDeferredDeletions();
    static int getPendingScreen();
    static bool isPaused();
    static float getSecondsSinceResume();
    static bool isScreenChangeBusy();
    // The top layer's messages and alerts. Without a top layer the sticky message, closing
    // and the open test do nothing (false); the others must not be called then (the top
    // layer exists from the first screen request on). Game thread.
    static void showStickyMessage(const std::string& text, int value, float seconds);
    static void setAlertStringId(const std::string& alertName, std::int32_t stringId);
    static void setAlertText(const std::string& alertName, const std::string& text);
    static void closeAlert(const std::string& alertName);
    static bool isAlertOpen(const std::string& alertName);
    static void showNamedAlert(const std::string& alertName, int level = -1);
    static void showAlert(const std::string& text, int level = -1);
    static Window* showNamedAlertWithListener(const std::string& alertName, const Functor& listener, int level = -1);
    static Window* showAlertWithListener(const std::string& text, const Functor& listener, int level = -1);

    // A free record of the write buffer, or null when 256 were handed out this frame. The
    // caller holds `inputLock` while it fills the record.
    static InputEvent* newInputEvent();
    // Copies the records in order into free records; answers how many found one.
    static int appendInputRecords(const InputEvent* records, int count);
    static Mutex& inputLock();
    static std::atomic<bool>& backRequested();
    // The recognisers fed by `processInput`, in order (owned; filled by `installDefaultGestures`).
    static std::vector<std::unique_ptr<GestureListener>>& gestureListeners();
    // The frame's records through every recogniser (recogniser by recogniser: each keeps
    // state of its own only), then each recogniser's tracking update.
    static void feedGestures(const InputEvent* records, int count);
    // Empties both input buffers and the recognisers list. For tests.
    static void resetInputForTests();

    // --- fields -----------------------------------------------------------------------------
    bool screenChangeInProgress = false;
    bool clearBetweenScreens = true;
    int previousScreen = NO_SCREEN;
    int pendingScreen = NO_SCREEN;
    // Read by the save store's writer thread as well.
    std::atomic<bool> paused { false };
    bool firstBoot = false;
    float screenTime = 0.0f;
    int screenCounter = 0;
    bool inGameScreen = false;

    // The current screen id (the object's state).
    int currentScreen() const { return state; }

private:
    inline static std::atomic<CorvaneApplication*> instance_ { nullptr };
    inline static std::atomic<ApplicationBootUpInterface*> bootUpInterface_ { nullptr };
    inline static TopLayer* topLayer_ = nullptr;
    inline static Layer* screenLayer_ = nullptr;
    inline static Layer* worldLayer_ = nullptr;
    void installLayer(Layer*& slot, Layer* layer);
    void listenTo(Layer* layer);
    static void registerBuiltInTextureRegions();
};
