#include "engine/platform/OSPlugin.h"

#include "PlatformTestSupport.h"
#include "engine/core/GlobalEventKind.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

// The platform of a test: its boot-up interface, its plugin and, once started, the game and
// render threads. When it goes it quits the application the test left running, joins the
// threads and resets the platform, so a failed assertion never leaves a thread behind.
template <typename BootUp, typename Plugin> class PlatformRun {
public:
    PlatformRun()
    {
        resetPlatformForTests();
        CorvaneApplication::setBootUpInterface(&bootUp);
        registerMainThread();
        plugin = std::make_unique<Plugin>();
    }
    ~PlatformRun()
    {
        stop();
        plugin.reset();
        resetPlatformForTests();
    }
    PlatformRun(const PlatformRun&) = delete;
    PlatformRun& operator=(const PlatformRun&) = delete;

    // Starts the two threads; the game thread calls `afterGame`, when given, once its loop ends.
    void start(std::function<void()> afterGame = {})
    {
        game = std::thread([after = std::move(afterGame)] {
            OSPlugin::startGameThread();
            if (after)
                after();
        });
        render = std::thread([] { OSPlugin::startRenderThread(); });
    }

    // Quits (which also wakes a render thread still waiting once the application is gone) and
    // joins the threads.
    void stop()
    {
        if (game.joinable() || render.joinable()) {
            plugin->quit();
            game.join();
            render.join();
        }
    }

    BootUp bootUp;
    std::unique_ptr<Plugin> plugin;
    std::thread game;
    std::thread render;
};

class OSPluginTest : public ::testing::Test, protected PlatformRun<CountingBootUp, DisplaylessPlugin> { };

TEST_F(OSPluginTest, RelaysFramesWhileActiveAndQuitsCleanly)
{
    int destroyedEvents = 0;
    static int* counter = nullptr;
    counter = &destroyedEvents;
    GlobalEvents::addEventListener(GlobalEvent::applicationGone, Functor(+[](Event*) { ++*counter; }));
    setLifecycleState(LIFECYCLE_ACTIVE);
    start();
    ASSERT_TRUE(waitFor([&] { return plugin->presented >= 20; }));
    ASSERT_NE(bootUp.created, nullptr);
    EXPECT_EQ(bootUp.settings, 1);
    EXPECT_EQ(CorvaneApplication::instance(), bootUp.created);
    plugin->quit();
    EXPECT_TRUE(applicationDestroyed());
    EXPECT_EQ(destroyedEvents, 1) << "quit returns after GlobalEvent::applicationGone";
    EXPECT_EQ(CorvaneApplication::instance(), nullptr);
    game.join();
    render.join();
    // The relay allows one frame in flight: every presented frame was recorded.
    EXPECT_GE(frameCounter(), plugin->presented.load());
}

TEST_F(OSPluginTest, PauseTwiceRunsOnPauseOnceAndResumeWithoutPauseDoesNothing)
{
    setLifecycleState(LIFECYCLE_ACTIVE);
    start();
    ASSERT_TRUE(waitFor([&] { return plugin->presented >= 3; }));
    CountingApplication* app = bootUp.created;
    plugin->resume();
    EXPECT_EQ(app->resumes, 0);
    plugin->pause();
    plugin->pause();
    EXPECT_EQ(app->pauses, 1);
    EXPECT_TRUE(CorvaneApplication::isPaused());
    plugin->resume();
    plugin->resume();
    EXPECT_EQ(app->resumes, 1);
    EXPECT_FALSE(CorvaneApplication::isPaused());
}

TEST_F(OSPluginTest, InterruptsRunWhileTheGameThreadIsParked)
{
    setLifecycleState(LIFECYCLE_ACTIVE);
    plugin->wakeGameForInterrupts = true;
    start();
    ASSERT_TRUE(waitFor([&] { return plugin->presented >= 3; }));
    CountingApplication* app = bootUp.created;
    const int stepsBefore = app->steps;
    // While the handler runs the game thread takes no step.
    std::atomic<int> stepsDuring { -1 };
    static std::atomic<int>* during = nullptr;
    static CountingApplication* current = nullptr;
    during = &stepsDuring;
    current = app;
    GlobalEvents::addEventListener(GlobalEvent::paused, Functor(+[](Event*) {
        const int at = current->steps;
        sleepMilliseconds(30.0f);
        *during = current->steps - at;
    }));
    plugin->pause();
    EXPECT_EQ(stepsDuring, 0);
    EXPECT_GE(app->steps, stepsBefore);
}

TEST_F(OSPluginTest, AnInactiveStateDrawsNothingUntilTheProgramIsActiveAgain)
{
    setLifecycleState(LIFECYCLE_ACTIVE);
    start();
    ASSERT_TRUE(waitFor([&] { return plugin->presented >= 3; }));
    setLifecycleState(LIFECYCLE_INACTIVE);
    // The game thread either runs paused ticks or, when the change found it waiting for the
    // render thread, stays in that wait until the render thread runs again; either way
    // nothing is drawn.
    sleepMilliseconds(50.0f);
    const int shown = plugin->presented;
    sleepMilliseconds(100.0f);
    EXPECT_LE(plugin->presented - shown, 1);
    setLifecycleState(LIFECYCLE_ACTIVE);
    ASSERT_TRUE(waitFor([&] { return plugin->presented >= shown + 5; }));
}

TEST_F(OSPluginTest, QuitWhileInactiveStillEndsEveryThread)
{
    setLifecycleState(LIFECYCLE_ACTIVE);
    start();
    ASSERT_TRUE(waitFor([&] { return plugin->presented >= 2; }));
    setLifecycleState(LIFECYCLE_BACKGROUND);
    sleepMilliseconds(50.0f);
    plugin->quit();
    game.join();
    render.join();
    EXPECT_TRUE(applicationDestroyed());
}

TEST_F(OSPluginTest, QueuedInterruptsRunOnTheGameThread)
{
    plugin->handleInterruptsInPlace = false;
    setLifecycleState(LIFECYCLE_ACTIVE);
    start();
    ASSERT_TRUE(waitFor([&] { return plugin->presented >= 3; }));
    CountingApplication* app = bootUp.created;
    plugin->pause();
    ASSERT_TRUE(waitFor([&] { return app->pauses == 1; }));
    plugin->resume();
    ASSERT_TRUE(waitFor([&] { return app->resumes == 1; }));
}

TEST_F(OSPluginTest, InterruptsAfterQuitAndUnknownTypesAreNotHandled)
{
    plugin->handleInterrupt(7);
    plugin->handleInterrupt(-1);
    EXPECT_FALSE(plugin->paused);
    setQuitRequested(true);
    plugin->handleInterrupt(OSPlugin::PAUSE);
    EXPECT_FALSE(plugin->paused);
    setQuitRequested(false);
}

TEST_F(OSPluginTest, VSyncPostsEverySecondRefreshBelowFortyFive)
{
    setFrameRate(30);
    int posted = 0;
    for (int refresh = 1; refresh <= 6; ++refresh) {
        plugin->onVSync();
        while (vsyncSignal().contains(0)) {
            vsyncSignal().remove(0);
            ++posted;
        }
    }
    EXPECT_EQ(posted, 3);
}

} // namespace

namespace {

// The drawn and the skipped frames of the running loop under a clock that moves only when a
// test moves it (while the game thread is parked in an interrupt).
class CatchUpApplication : public CountingApplication {
public:
    // The game thread closes only the frames of its catch-up steps; the render thread closes
    // the drawn ones.
    void endFrame() override
    {
        CorvaneApplication::endFrame();
        if (isGameThread())
            ++skippedFrames;
    }
    std::atomic<int> skippedFrames { 0 };
};

class CatchUpBootUp : public CountingBootUp {
public:
    std::unique_ptr<CorvaneApplication> createApplication() override
    {
        auto app = std::make_unique<CatchUpApplication>();
        made = app.get();
        return app;
    }
    std::atomic<CatchUpApplication*> made { nullptr };
};

std::atomic<std::int64_t> fakeNow { 5000000 };
OSPlugin* clockPlugin = nullptr;
std::int64_t lagToSet = 0;

// A pause handler: the game thread is parked, so the clock jump lands between two steps.
void jumpTheClock(Event*)
{
    fakeNow = clockPlugin->frameTimer.startMicros() + lagToSet;
}

class OSPluginCatchUpTest : public ::testing::Test, protected PlatformRun<CatchUpBootUp, DisplaylessPlugin> {
protected:
    void SetUp() override
    {
        plugin->frameTimer.setClock([] { return fakeNow.load(); });
        clockPlugin = plugin.get();
        GlobalEvents::addEventListener(GlobalEvent::paused, Functor(&jumpTheClock));
        setLifecycleState(LIFECYCLE_ACTIVE);
        start();
    }
    void TearDown() override
    {
        stop();
        clockPlugin = nullptr;
    }

    // Catch-up steps run after a jump of `lag` microseconds: the frames the game thread
    // closed without drawing them.
    int catchUpStepsAfter(std::int64_t lag)
    {
        CatchUpApplication* app = bootUp.made;
        const int before = app->skippedFrames;
        lagToSet = lag;
        plugin->pause();
        plugin->resume();
        const int shown = plugin->presented;
        EXPECT_TRUE(waitFor([&] { return plugin->presented >= shown + 3; }));
        return app->skippedFrames - before;
    }
};

TEST_F(OSPluginCatchUpTest, ALagOfTwoHundredMillisecondsRunsTheMissingSteps)
{
    ASSERT_TRUE(waitFor([&] { return plugin->presented >= 3; }));
    // 6 steps when the jump lands after a step, 5 when it lands before the next one (whose
    // own period is then part of the lag).
    const int steps = catchUpStepsAfter(200000);
    EXPECT_GE(steps, 5);
    EXPECT_LE(steps, 6);
}

TEST_F(OSPluginCatchUpTest, ALagOfAQuarterSecondOrMoreRestartsTheClockInstead)
{
    ASSERT_TRUE(waitFor([&] { return plugin->presented >= 3; }));
    EXPECT_EQ(catchUpStepsAfter(300000), 0);
    EXPECT_LE(plugin->frameTimer.lagMicros(), 0);
}

} // namespace

namespace {

// A plug-in whose game thread ends just after a posting thread decided to wait for it and
// before that thread reaches its wait. The game thread runs paused ticks; it holds one of
// them until the poster has decided to wait and then stops, so it leaves its loop without
// passing another safe point.
class EndingGamePlugin : public DisplaylessPlugin {
public:
    void onPausedTick() override
    {
        DisplaylessPlugin::onPausedTick();
        if (!armed)
            return;
        inTick = true;
        if (waitFor([this] { return posterDecided.load(); }))
            gameStop = true;
        armed = false;
    }

    std::atomic<bool> armed { false };
    std::atomic<bool> inTick { false };
    std::atomic<bool> posterDecided { false };
    std::atomic<bool> gameEnded { false };

protected:
    void logInterrupt(const std::string& line) override
    {
        if (line == "threading: mainthread onInterrupt, syncing with game thread. waiting...") {
            posterDecided = true;
            waitFor([this] { return gameEnded.load(); });
        }
        DisplaylessPlugin::logInterrupt(line);
    }
};

TEST(OSPluginShutdownTest, APosterThatDecidedToWaitIsReleasedWhenTheGameThreadEndsFirst)
{
    PlatformRun<CountingBootUp, EndingGamePlugin> run;
    const std::unique_ptr<EndingGamePlugin>& plugin = run.plugin;
    plugin->armed = true;
    // Inactive from the start: once booted the game thread runs only paused ticks (going
    // inactive later could find it waiting for the render thread, which then sleeps).
    setLifecycleState(LIFECYCLE_INACTIVE);
    run.start([&plugin] { plugin->gameEnded = true; });
    ASSERT_TRUE(waitFor([&] { return plugin->inTick.load(); }));
    std::atomic<bool> posted { false };
    std::thread poster([&] {
        plugin->pause();
        posted = true;
    });
    const bool returned = waitFor([&] { return posted.load(); }, 3.0f);
    if (!returned)
        plugin->interruptRequest.push(0); // frees the poster so the test can end
    poster.join();
    EXPECT_TRUE(plugin->gameEnded) << "the game thread left its loop while the poster was on its way";
    EXPECT_TRUE(returned) << "the poster waited for a game thread that had ended";
    run.stop();
}

// A plug-in that holds a posting thread between its decision to wait for the game thread and
// its wait, until the game thread has either parked for it or gone through a whole paused
// tick (and so through the safe point at the top of its loop) without parking.
class LatePosterPlugin : public DisplaylessPlugin {
public:
    void onPausedTick() override
    {
        DisplaylessPlugin::onPausedTick();
        if (!armed)
            return;
        if (!posterDecided) {
            inTick = true;
            waitFor([this] { return posterDecided.load(); });
            return;
        }
        if (!parked)
            passedWithoutParking = true;
        armed = false;
    }

    std::atomic<bool> armed { false };
    std::atomic<bool> inTick { false };
    std::atomic<bool> posterDecided { false };
    std::atomic<bool> parked { false };
    std::atomic<bool> passedWithoutParking { false };

protected:
    void logInterrupt(const std::string& line) override
    {
        if (armed && line == "threading: mainthread onInterrupt, syncing with game thread. waiting...") {
            posterDecided = true;
            waitFor([this] { return parked || passedWithoutParking; });
        }
        if (line == "threading: game thread let interrupts run. signal the main thread to process them.")
            parked = true;
        DisplaylessPlugin::logInterrupt(line);
    }
};

TEST(OSPluginInterruptTest, TheNextSafePointServesAPosterThatHasNotReachedItsWaitYet)
{
    PlatformRun<CountingBootUp, LatePosterPlugin> run;
    const std::unique_ptr<LatePosterPlugin>& plugin = run.plugin;
    plugin->wakeGameForInterrupts = true;
    plugin->armed = true;
    // Inactive from the start, so that once booted the game thread runs only paused ticks.
    setLifecycleState(LIFECYCLE_INACTIVE);
    run.start();
    ASSERT_TRUE(waitFor([&] { return plugin->inTick.load(); }));
    CountingApplication* app = run.bootUp.created;
    plugin->pause();
    EXPECT_FALSE(plugin->passedWithoutParking) << "a safe point let a poster that was on its way go by";
    EXPECT_TRUE(plugin->parked);
    EXPECT_EQ(app->pauses, 1);
    run.stop();
}

} // namespace

namespace {

// A plug-in whose pause handling takes a while, with a look at the application at its end.
class SlowPausePlugin : public DisplaylessPlugin {
public:
    void beginBackgroundTask() override
    {
        inHandler = true;
        sleepMilliseconds(200.0f);
        applicationGoneDuringHandler = applicationDestroyed() || CorvaneApplication::instance() == nullptr;
    }
    std::atomic<bool> inHandler { false };
    std::atomic<bool> applicationGoneDuringHandler { false };
};

TEST(OSPluginShutdownTest, QuitWaitsForInterruptHandlersThatAnotherThreadIsRunning)
{
    PlatformRun<CountingBootUp, SlowPausePlugin> run;
    const std::unique_ptr<SlowPausePlugin>& plugin = run.plugin;
    setLifecycleState(LIFECYCLE_ACTIVE);
    run.start();
    ASSERT_TRUE(waitFor([&] { return plugin->presented >= 3; }));
    std::thread poster([&] { plugin->pause(); });
    ASSERT_TRUE(waitFor([&] { return plugin->inHandler.load(); }));
    plugin->quit();
    poster.join();
    run.stop();
    EXPECT_FALSE(plugin->applicationGoneDuringHandler) << "the application went while a pause was handled";
}

} // namespace

namespace {

// An application that records the notifications it receives and whether the game thread
// delivered them.
class NotifiedApplication : public CountingApplication {
public:
    void onNotificationReceived() override
    {
        if (!isGameThread())
            ++offThread;
        ++notifications;
    }
    std::atomic<int> notifications { 0 };
    std::atomic<int> offThread { 0 };
};

class NotifiedBootUp : public CountingBootUp {
public:
    std::unique_ptr<CorvaneApplication> createApplication() override
    {
        auto app = std::make_unique<NotifiedApplication>();
        made = app.get();
        return app;
    }
    std::atomic<NotifiedApplication*> made { nullptr };
};

} // namespace

// The poster runs beside a busy game thread: the job it posts must not bind the application
// from the posting thread (its weak references belong to the game thread).
TEST(OSPluginNotificationTest, NotificationsPostedWhileTheGameRunsReachTheApplicationOnTheGameThread)
{
    PlatformRun<NotifiedBootUp, DisplaylessPlugin> run;
    const std::unique_ptr<DisplaylessPlugin>& plugin = run.plugin;
    setLifecycleState(LIFECYCLE_ACTIVE);
    run.start();
    ASSERT_TRUE(waitFor([&] { return run.bootUp.made != nullptr && run.bootUp.made.load()->steps > 2; }));
    NotifiedApplication* app = run.bootUp.made;
    constexpr int posted = 20;
    for (int i = 0; i < posted; ++i) {
        plugin->onNotificationReceived();
        sleepMilliseconds(1.0f);
    }
    EXPECT_TRUE(waitFor([&] { return app->notifications >= posted; }));
    EXPECT_EQ(app->offThread, 0);
    run.stop();
}

namespace {

// An application that checks, as each step begins, that every frame it recorded has had its
// end on the render thread (the end advances the animations and reads whether they are
// paused, so it must never run beside a step). Armed, its next recording makes the program
// inactive just before the frame is handed over, and the render thread holds that frame
// before its end until released.
class FrameEndCheckingApplication : public CountingApplication {
public:
    void step() override
    {
        if (renders > renderThreadEnds)
            ++stepsBesideAFrameEnd;
        stepStarted = true;
        CountingApplication::step();
    }
    void render() override
    {
        CountingApplication::render();
        if (inactiveAtNextRender.exchange(false)) {
            holdNextFrame = true;
            setLifecycleState(LIFECYCLE_INACTIVE);
        }
    }
    void present() override
    {
        CountingApplication::present();
        if (!holdNextFrame)
            return;
        frameHeld = true;
        waitFor([this] { return !holdNextFrame.load(); }, 30.0f);
    }
    void endFrame() override
    {
        CountingApplication::endFrame();
        if (isRenderThread())
            ++renderThreadEnds;
    }

    std::atomic<int> renderThreadEnds { 0 };
    std::atomic<int> stepsBesideAFrameEnd { 0 };
    std::atomic<bool> stepStarted { false };
    std::atomic<bool> inactiveAtNextRender { false };
    std::atomic<bool> holdNextFrame { false };
    std::atomic<bool> frameHeld { false };
};

class FrameEndCheckingBootUp : public CountingBootUp {
public:
    std::unique_ptr<CorvaneApplication> createApplication() override
    {
        auto app = std::make_unique<FrameEndCheckingApplication>();
        checked = app.get();
        created = app.get();
        return app;
    }
    FrameEndCheckingApplication* checked = nullptr;
};

} // namespace

// Made inactive between recording a frame and that frame's end, then active again: the first
// step after the paused ticks waits for the end.
TEST(OSPluginRelayTest, TheFirstStepAfterPausedTicksWaitsForTheEndOfTheFrameRecordedBeforeThem)
{
    PlatformRun<FrameEndCheckingBootUp, DisplaylessPlugin> run;
    const std::unique_ptr<DisplaylessPlugin>& plugin = run.plugin;
    setLifecycleState(LIFECYCLE_ACTIVE);
    run.start();
    ASSERT_TRUE(waitFor([&] { return plugin->presented >= 3; }));
    FrameEndCheckingApplication& app = *run.bootUp.checked;
    app.inactiveAtNextRender = true;
    ASSERT_TRUE(waitFor([&] { return app.frameHeld.load(); }));
    const int ticks = plugin->pausedTicks;
    ASSERT_TRUE(waitFor([&] { return plugin->pausedTicks > ticks; }));
    // Active again with that frame not yet ended: a step now would run beside its end.
    app.stepStarted = false;
    setLifecycleState(LIFECYCLE_ACTIVE);
    waitFor([&] { return app.stepStarted.load(); }, 1.0f);
    app.holdNextFrame = false;
    const int steps = app.steps;
    ASSERT_TRUE(waitFor([&] { return app.steps > steps + 2; }));
    EXPECT_EQ(app.stepsBesideAFrameEnd, 0);
    run.stop();
}
