/*
 * Plays the part of the main thread for the whole plugin: lifecycle calls go to an AppController,
 * while runUntil pumps view events and display refreshes. The application runs on a game thread
 * meanwhile, so results are waited for, and atomics carry them across. The boot interface makes an
 * application whose screens record their input, which lets a test follow a touch, key or script
 * line from the view to the current layer. Terminating the controller destroys the plugin and the
 * application, so pointers to them are dropped there.
 */
#include "engine/platform/ios/IOSPlugin.h"

#include "RecordingLayer.h"
#include "engine/platform/host/HostShareSheet.h"
#include "engine/platform/host/SdlWindow.h"
#include "engine/platform/ios/AppController.h"
#include "tests/engine/platform/PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// An application whose screens each install an empty recording screen layer.
class TwoScreenApplication : public CountingApplication {
public:
    void showPendingScreen() override
    {
        auto* layer = new RecordingLayer();
        setScreenLayer(layer);
        // A borrowed pointer for the test to read; it does not own the layer.
        current = layer;
        CorvaneApplication::showPendingScreen();
        // Stored last, after the layer and the base class's work. A test that sees shown equal to
        // 5 can therefore read current and get that screen's layer.
        shown = getState();
    }
    // This asks for the change; the new layer is made later, when showPendingScreen runs.
    void requestSecondScreen() { setState(5); }
    void onOrientationChanged(int orientation) override { announced = orientation; }

    std::atomic<int> announced { 0 };

    std::atomic<int> shown { NO_SCREEN };
    std::atomic<RecordingLayer*> current { nullptr };
};

// Jobs posted from another thread carry plain functions: a functor bound to an object would
// link that object's weak references from the posting thread.
std::atomic<TwoScreenApplication*> secondScreenTarget { nullptr };

void requestSecondScreenOnGameThread()
{
    // The target is loaded once, so the check and the call use the same value. A job that runs
    // after the test has cleared the target does nothing.
    if (TwoScreenApplication* app = secondScreenTarget.load())
        app->requestSecondScreen();
}

class TwoScreenBootUp : public CountingBootUp {
public:
    std::unique_ptr<CorvaneApplication> createApplication() override
    {
        auto app = std::make_unique<TwoScreenApplication>();
        // The caller gets the ownership and this pointer stays behind for the test. It is set on
        // another thread, hence the atomic, and dangles once the application is destroyed.
        made = app.get();
        return app;
    }
    std::atomic<TwoScreenApplication*> made { nullptr };
};

class IOSPluginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetPlatformForTests();
        CorvaneApplication::setBootUpInterface(&bootUp);
        settings.headless = true;
        settings.width = 320;
        settings.height = 240;
        settings.dataDir = testDataFolder();
    }
    void TearDown() override
    {
        // The controller goes first, while the platform state it was built on still exists.
        controller.reset();
        resetPlatformForTests();
    }

    // The main thread's run loop: display refreshes until the condition holds.
    template <typename Condition> bool runUntil(Condition condition)
    {
        // With a sleep of 1 ms a round, the wait lasts at least ten seconds before giving up. A
        // condition that already holds costs no refresh.
        for (int i = 0; i < 10000; ++i) {
            if (condition())
                return true;
            // Needs a living plugin, so runUntil cannot be used after applicationWillTerminate,
            // which makes plugin() null.
            controller->plugin()->pumpViewEvents();
            controller->plugin()->onDisplayRefresh();
            sleepMilliseconds(1.0f);
        }
        // One more look, so that a change made by the last round still counts.
        return condition();
    }

    TwoScreenBootUp bootUp;
    HostLaunchSettings settings;
    std::unique_ptr<AppController> controller;
};

TEST_F(IOSPluginTest, BootsSwitchesScreensRoutesATapPausesResumesAndQuits)
{
    controller = std::make_unique<AppController>(settings);
    ASSERT_TRUE(controller->didFinishLaunching());
    controller->viewDidAppear();
    controller->applicationDidBecomeActive();
    IOSPlugin* plugin = controller->plugin();
    ASSERT_NE(plugin, nullptr);

    // The null check comes first because the application is created on the game thread some time
    // after these calls. The state after boot is -100.
    ASSERT_TRUE(runUntil([&] { return bootUp.made != nullptr && bootUp.made.load()->shown == -100; }))
        << "the first screen is shown after boot";
    TwoScreenApplication* app = bootUp.made;
    EXPECT_EQ(bootUp.settings, 1);
    ASSERT_TRUE(runUntil([&] { return plugin->presentedFrames() >= 5; }));

    // Set before the job is posted, so that the job finds it, and cleared once the second screen
    // proves that the job has run.
    secondScreenTarget = app;
    addThreadJob(GAME_THREAD_JOBS, Functor(&requestSecondScreenOnGameThread));
    ASSERT_TRUE(runUntil([&] { return app->shown == 5; })) << "the second screen is shown";
    secondScreenTarget = nullptr;
    RecordingLayer* layer = app->current;
    ASSERT_NE(layer, nullptr);

    // A tap in the middle of the view reaches the second screen's layer.
    HostTouch touch;
    touch.x = 160.0f;
    touch.y = 60.0f;
    touch.previousX = 160.0f;
    touch.previousY = 60.0f;
    // Pressed and released at one point without moving, so the end of the touch is recorded as a
    // tap rather than a plain release.
    plugin->viewEngine().touchesBegan(std::vector<HostTouch> { touch });
    plugin->viewEngine().touchesEnded(std::vector<HostTouch> { touch });
    ASSERT_TRUE(runUntil([&] { return layer->taken().size() >= 2; }));
    // Reading the records does not remove them: the same two that ended the wait are returned
    // again here.
    const std::vector<InputEvent> records = layer->taken();
    EXPECT_EQ(records[0].phase, InputEvent::TOUCH_BEGAN);
    EXPECT_EQ(records[1].phase, InputEvent::TOUCH_TAPPED);
    EXPECT_EQ(records[1].count, 1);
    // The 320 x 240 view is 480 x 360 logical units: one and a half per point.
    EXPECT_FLOAT_EQ(records[1].x, 240.0f);
    // The touch is 60 points below the top, which leaves 240 - 60 = 180 points from the bottom,
    // and 180 x 1.5 = 270.
    EXPECT_FLOAT_EQ(records[1].y, 270.0f) << "screen y points up";

    controller->applicationWillResignActive();
    // Checked without waiting: the resign and the pause must be complete when
    // applicationWillResignActive returns.
    EXPECT_EQ(app->resigns, 1);
    EXPECT_EQ(app->pauses, 1);
    controller->applicationDidResignActive();
    controller->applicationDidEnterBackground();
    const long shownWhileAway = plugin->presentedFrames();
    sleepMilliseconds(50.0f);
    // One frame may have been under way when the count was taken, so a difference of 1 is
    // accepted.
    EXPECT_LE(plugin->presentedFrames() - shownWhileAway, 1) << "nothing is drawn in the background";
    controller->applicationWillEnterForeground();
    controller->applicationDidBecomeActive();
    // applicationDidBecomeActive was also called at launch, but that call does not count as an
    // activation of the application.
    EXPECT_EQ(app->activations, 1);
    EXPECT_EQ(app->resumes, 1) << "the two resumes of the way back resume once";
    const long shownBack = plugin->presentedFrames();
    ASSERT_TRUE(runUntil([&] { return plugin->presentedFrames() >= shownBack + 5; }));

    // Termination is complete on return, so the checks below need no wait. From here on app, layer
    // and plugin are dangling pointers.
    controller->applicationWillTerminate();
    EXPECT_TRUE(applicationDestroyed());
    EXPECT_EQ(CorvaneApplication::instance(), nullptr);
    EXPECT_EQ(controller->plugin(), nullptr);
}

TEST_F(IOSPluginTest, APortraitPreferenceTurnsTheHeadlessViewAndReachesTheApplication)
{
    controller = std::make_unique<AppController>(settings);
    controller->viewDidAppear();
    controller->applicationDidBecomeActive();
    IOSPlugin* plugin = controller->plugin();
    ASSERT_TRUE(runUntil([&] { return bootUp.made != nullptr && bootUp.made.load()->shown == -100; }));
    TwoScreenApplication* app = bootUp.made;
    ASSERT_NE(OrientationController::instance(), nullptr);
    EXPECT_EQ(OrientationController::instance()->getOrientation(), OrientationController::LANDSCAPE_LEFT)
        << "a wide view is landscape";
    OrientationController::instance()->setPreferredOrientations(OrientationController::PORTRAIT);
    // Once the application has heard of the change, the view must already be turned: 320 x 240 has
    // become 240 x 320, and its size is checked below without another wait.
    ASSERT_TRUE(runUntil([&] { return app->announced == OrientationController::PORTRAIT; }));
    EXPECT_EQ(plugin->view()->width(), 240);
    EXPECT_EQ(plugin->view()->height(), 320);
    EXPECT_TRUE(app->isPortrait());
    controller->applicationWillTerminate();
}

TEST_F(IOSPluginTest, KeysWheelStepsAndAControlClickOfTheViewBecomeRecords)
{
    controller = std::make_unique<AppController>(settings);
    controller->viewDidAppear();
    controller->applicationDidBecomeActive();
    IOSPlugin* plugin = controller->plugin();
    // Waiting for the layer is enough here, since the test needs a place that records input and no
    // particular screen.
    ASSERT_TRUE(runUntil([&] { return bootUp.made != nullptr && bootUp.made.load()->current != nullptr; }));
    RecordingLayer* layer = bootUp.made.load()->current;
    KeyTable::setKeyboardAttached(true);
    using Kind = HostView::InputSample::Kind;
    HostView::InputSample key;
    key.kind = Kind::KeyDown;
    key.code = KeyTable::CTRL;
    plugin->handleViewInput(key);
    HostView::InputSample wheel;
    wheel.kind = Kind::Wheel;
    wheel.dy = -2.0f;
    plugin->handleViewInput(wheel);
    // Both conditions matter before the press is sent. The layer must have the key and the wheel
    // so that the press is the third record, and CTRL must be seen as held or the press would stay
    // a primary one.
    ASSERT_TRUE(runUntil([&] { return KeyTable::isDown(KeyTable::CTRL) && layer->taken().size() >= 2; }));
    HostView::InputSample press;
    press.kind = Kind::PointerDown;
    press.x = 100.0f;
    press.y = 40.0f;
    plugin->handleViewInput(press);
    ASSERT_TRUE(runUntil([&] { return layer->taken().size() >= 3; }));
    const std::vector<InputEvent> records = layer->taken();
    EXPECT_EQ(records[0].kind, InputEvent::KEY);
    EXPECT_EQ(records[0].phase, InputEvent::KEY_DOWN);
    EXPECT_EQ(records[0].index, KeyTable::CTRL);
    EXPECT_EQ(records[1].kind, InputEvent::MOUSE);
    EXPECT_EQ(records[1].phase, InputEvent::POINTER_WHEEL);
    EXPECT_FLOAT_EQ(records[1].dy, -2.0f);
    EXPECT_EQ(records[2].kind, InputEvent::MOUSE);
    EXPECT_EQ(records[2].phase, InputEvent::POINTER_DOWN);
    EXPECT_EQ(records[2].index, 1) << "a primary press with CTRL held is a secondary one";
    // (240 - 40) x 1.5 = 300.
    EXPECT_FLOAT_EQ(records[2].y, 300.0f) << "screen y points up, in logical units";
    controller->applicationWillTerminate();
}

TEST_F(IOSPluginTest, SharingPresentsTheLinkAloneOrTheTextAndTheLink)
{
    // The share sheet outlives a single test, so its count has to start from zero for the check of
    // 2 below.
    HostShareSheet::resetForTests();
    controller = std::make_unique<AppController>(settings);
    controller->viewDidAppear();
    IOSPlugin* plugin = controller->plugin();
    using Item = HostShareSheet::Item;
    // An empty text adds no item and the subject is not passed on, so the link stands alone.
    plugin->share("https://k.example/base/7", "unused subject", "");
    EXPECT_EQ(HostShareSheet::instance().lastItems(),
        (std::vector<Item> { { Item::Kind::Url, "https://k.example/base/7" } }));
    // With a text there are two items, and the text comes before the link.
    plugin->share("https://k.example/base/7", "", "My base");
    EXPECT_EQ(HostShareSheet::instance().lastItems(),
        (std::vector<Item> { { Item::Kind::Text, "My base" }, { Item::Kind::Url, "https://k.example/base/7" } }));
    EXPECT_EQ(HostShareSheet::instance().presentedCount(), 2);
    controller->applicationWillTerminate();
}

TEST_F(IOSPluginTest, AHeadlessRunOfSetFramesShowsExactlyThemAndWritesItsScreenshot)
{
    settings.frames = 12;
    settings.screenshotPath = settings.dataDir + "/shot.png";
    controller = std::make_unique<AppController>(settings);
    controller->viewDidAppear();
    controller->applicationDidBecomeActive();
    IOSPlugin* plugin = controller->plugin();
    ASSERT_TRUE(runUntil([&] { return plugin->presentedFrames() >= 12; }));
    // Gives the game thread time to present a thirteenth frame, which the exact comparison below
    // would catch.
    sleepMilliseconds(20.0f);
    EXPECT_EQ(plugin->presentedFrames(), 12);
    // The file is reported as written while the application is still running, before the
    // termination.
    EXPECT_TRUE(plugin->screenshotWritten());
    controller->applicationWillTerminate();
    EXPECT_TRUE(std::filesystem::exists(settings.screenshotPath));
}

TEST_F(IOSPluginTest, AHeadlessRunWhoseScriptPressesKeysHasAKeyboardAndOtherwiseHasNone)
{
    struct Case {
        const char* text;
        bool keyboard;
    };
    const Case cases[] = {
        { "frame 10 tap 160 60\n", false },
        { "frame 10 tap 160 60\nframe 11 key down 32\nframe 12 key up 32\n", true },
    };
    for (const Case& c : cases) {
        // Cleared in each round, so that an attached keyboard can only come from the script of
        // this case.
        KeyTable::setKeyboardAttached(false);
        InputScriptError error;
        std::optional<InputScript> script = InputScript::parse(c.text, InputScriptCommands::instance(), error);
        ASSERT_TRUE(script.has_value()) << error.reason;
        settings.script = std::make_shared<const InputScript>(std::move(*script));
        settings.steppedClock = true;
        controller = std::make_unique<AppController>(settings);
        controller->viewDidAppear();
        controller->applicationDidBecomeActive();
        // It is enough that the application has been made: the keyboard must be settled by then,
        // so no screen is waited for.
        ASSERT_TRUE(runUntil([&] { return bootUp.made != nullptr; }));
        // The buttons take their hot keys when they are made, so the keyboard is there first.
        EXPECT_EQ(KeyTable::keyboardAttached(), c.keyboard) << c.text;
        controller->applicationWillTerminate();
        controller.reset();
        resetPlatformForTests();
        // Installed again after the reset, as in SetUp, so that the next round's controller can
        // create its application.
        CorvaneApplication::setBootUpInterface(&bootUp);
        // Without this the next round's wait would end at once on the pointer to the application
        // just destroyed.
        bootUp.made = nullptr;
    }
    // The last case leaves the keyboard attached, so it is detached for the tests that follow.
    KeyTable::setKeyboardAttached(false);
}

TEST_F(IOSPluginTest, AScriptedSteppedRunPlaysItsLinesIntoTheViewAtTheirFrames)
{
    InputScriptError error;
    // The screen line comes well before the tap, so the tap and the key land on the second
    // screen's layer. The two lifecycle lines share frame 12 and must be handed out in the order
    // written.
    std::optional<InputScript> script = InputScript::parse("frame 3 screen 5\n"
                                                           "frame 10 tap 160 60\n"
                                                           "frame 11 key down 5\n"
                                                           "frame 12 lifecycle resign\n"
                                                           "frame 12 lifecycle active\n",
        InputScriptCommands::instance(), error);
    ASSERT_TRUE(script.has_value()) << error.reason;
    settings.script = std::make_shared<const InputScript>(std::move(*script));
    settings.steppedClock = true;
    KeyTable::setKeyboardAttached(true);
    controller = std::make_unique<AppController>(settings);
    controller->viewDidAppear();
    controller->applicationDidBecomeActive();
    IOSPlugin* plugin = controller->plugin();
    ASSERT_TRUE(runUntil([&] { return bootUp.made != nullptr && bootUp.made.load()->shown == 5; }))
        << "the screen line is played";
    RecordingLayer* layer = bootUp.made.load()->current;
    ASSERT_TRUE(runUntil([&] { return layer->taken().size() >= 3; }));
    const std::vector<InputEvent> records = layer->taken();
    EXPECT_EQ(records[0].phase, InputEvent::TOUCH_BEGAN);
    EXPECT_EQ(records[1].phase, InputEvent::TOUCH_TAPPED) << "the tap ends in the next frame";
    EXPECT_FLOAT_EQ(records[1].y, 270.0f) << "view points, y down, become logical units, y up";
    EXPECT_EQ(records[2].kind, InputEvent::KEY);
    EXPECT_EQ(records[2].index, 5);
    // Frame 10's input phase comes nine update steps after the boot's: 1 s + 9 x 33333.3 us
    // on the stepped clock, and the tap's end one step later, whatever the machine's speed.
    EXPECT_EQ(records[0].seconds, 1);
    EXPECT_EQ(records[0].microseconds, 300000);
    EXPECT_EQ(records[1].seconds, 1);
    EXPECT_EQ(records[1].microseconds, 333333);
    std::vector<InputScriptTarget::Lifecycle> changes;
    // Resign and active may be handed out by separate calls, so the changes are gathered until
    // both are there.
    ASSERT_TRUE(runUntil([&] {
        for (const InputScriptTarget::Lifecycle change : plugin->takeScriptedLifecycleChanges())
            changes.push_back(change);
        return changes.size() >= 2;
    }));
    EXPECT_EQ(changes,
        (std::vector<InputScriptTarget::Lifecycle> {
            InputScriptTarget::Lifecycle::Resign, InputScriptTarget::Lifecycle::Active }))
        << "lifecycle lines wait for the main thread";
    controller->applicationWillTerminate();
}

} // namespace

namespace {

TEST_F(IOSPluginTest, AWindowRunIsPacedByTheDisplayAndShowsItsFrames)
{
#if defined(__SANITIZE_ADDRESS__)
    // SDL and the driver it loads keep allocations for the process that the leak checker
    // cannot attribute (their frames have no frame pointers).
    GTEST_SKIP() << "window runs are checked without the address sanitizer";
#endif
    // SDL's off-screen video driver gives a window with an EGL context without a display.
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    {
        // A small trial window decides whether this machine can run the test at all. It is
        // released before the controller makes its own, and a failure skips the test with SDL's
        // reason instead of failing it.
        std::string error;
        if (SdlWindow::create("probe", 64, 64, false, &error) == nullptr)
            GTEST_SKIP() << "no window here: " << error;
    }
    settings.headless = false;
    settings.paceToDisplay = true;
    settings.frames = 8;
    controller = std::make_unique<AppController>(settings);
    controller->viewDidAppear();
    controller->applicationDidBecomeActive();
    IOSPlugin* plugin = controller->plugin();
    // 60 refreshes a second at 30 frames a second: a frame on every second refresh.
    int refreshes = 0;
    // Refreshes are sent by hand instead of through runUntil because they must be counted and
    // spaced at 1/60 s. The limit of 2000, about 33 seconds, ends the loop if frames stop coming,
    // and the exact check below then fails.
    while (plugin->presentedFrames() < 8 && refreshes < 2000) {
        plugin->onDisplayRefresh();
        ++refreshes;
        sleepSeconds(1.0f / 60.0f);
    }
    EXPECT_EQ(plugin->presentedFrames(), 8);
    // Eight frames at two refreshes each need at least 8 x 2 = 16; a smaller count would mean that
    // frames were shown faster than the pace.
    EXPECT_GE(refreshes, 16) << "no more frames than paced refreshes";
    controller->applicationWillTerminate();
    EXPECT_TRUE(applicationDestroyed());
}

} // namespace
