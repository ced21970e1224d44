/*
 * Drives the iOS game pad plugin with simulated controllers and compares the input records it
 * emits. A test changes a controller's state, poll turns the differences into queued records, and
 * flush passes them to a sink that stores them in the fixture. Connection notices travel
 * separately, through the pad's dispatcher. The pad, the controller source and the record sink are
 * process-wide, so they are set up afresh for each test. The last test swaps the fixture's pad for
 * the one installed at boot and follows a record into the application.
 */
#include "engine/platform/ios/IOSPluginGamePad.h"

#include "engine/platform/host/HostGameControllers.h"
#include "engine/platform/ios/IOSPluginDevice.h"
#include "tests/engine/platform/PlatformTestSupport.h"
#include "tests/engine/platform/ios/RecordingLayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Controller = std::shared_ptr<HostGameController>;

// The part of an input record that the tests compare: the control index and the phase. Strength
// and axis values are left out, so a wrong value there would not fail these tests.
struct Rec {
    int control;
    int phase;
    bool operator==(const Rec&) const = default;
};

// Lets GoogleTest print readable pairs when a comparison of record lists fails. It has to sit in
// the same namespace as Rec to be found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const Rec& rec)
{
    return out << "(" << rec.control << ", " << rec.phase << ")";
}

constexpr int pressed = InputEvent::GAMEPAD_PRESSED;
constexpr int held = InputEvent::GAMEPAD_HELD;
constexpr int released = InputEvent::GAMEPAD_RELEASED;

class Listener : public ReferenceObject {
public:
    void heard(Event* event) { notices.push_back(event->type); }
    std::vector<int> notices;
};

class IOSPluginGamePadTest : public testing::Test {
protected:
    // The source is made available before the pad is built, because a pad built without a source
    // is unsupported, as a later test shows. The raw pointer is taken before ownership moves to
    // IGamePad.
    void SetUp() override
    {
        resetPlatformForTests();
        HostGameControllers::resetForTests();
        IOSPluginGamePad::resetForTests();
        HostGameControllers::instance().setAvailable(true);
        auto owned = std::make_unique<IOSPluginGamePad>();
        pad = owned.get();
        IGamePad::setInstance(std::move(owned));
        // The sink copies the two compared fields out of the array, so nothing depends on the
        // array after the call, and it reports the whole batch as taken. It captures the fixture,
        // so it must not run once the fixture is gone.
        IGamePad::setRecordSink([this](const InputEvent* records, int count) {
            for (int i = 0; i < count; ++i)
                sunk.push_back({ records[i].index, records[i].phase });
            return count;
        });
    }
    void TearDown() override
    {
        IGamePad::resetForTests();
        HostGameControllers::resetForTests();
        IOSPluginGamePad::resetForTests();
        resetPlatformForTests();
    }

    // Connects a named controller to the simulated source only. The pad learns of it by the next
    // frame, or at once when discovery is running, so tests usually run a frame before touching
    // the controls.
    Controller plugIn(const std::string& vendor = "Test Pad", bool extended = true)
    {
        auto controller = std::make_shared<HostGameController>(vendor, true, extended);
        HostGameControllers::instance().connect(controller);
        return controller;
    }

    // One frame: the poll and the flush; the records it produced.
    std::vector<Rec> frame()
    {
        // Clearing first means that the result holds this frame's records alone, which is what
        // lets the tests expect exact lists.
        sunk.clear();
        pad->poll();
        pad->flush();
        return sunk;
    }

    IOSPluginGamePad* pad = nullptr;
    std::vector<Rec> sunk;
};

TEST_F(IOSPluginGamePadTest, APressedButtonIsPressedThenHeldThenReleased)
{
    Controller controller = plugIn();
    frame();
    EXPECT_TRUE(pad->isConnected(0));
    controller->setButton(IGamePad::BUTTON_A, true);
    EXPECT_EQ(frame(), (std::vector<Rec> { { 0, pressed } }));
    EXPECT_EQ(frame(), (std::vector<Rec> { { 0, held } }));
    controller->setButton(IGamePad::BUTTON_A, false);
    EXPECT_EQ(frame(), (std::vector<Rec> { { 0, released } }));
    // A release is reported once; an idle control then produces no records.
    EXPECT_TRUE(frame().empty());
}

TEST_F(IOSPluginGamePadTest, TheDirectionPadGivesItsDirectionsAndReleasesThemAllAtTheCentre)
{
    Controller controller = plugIn();
    frame();
    controller->setAxes(IGamePad::DIRECTION_PAD, 0.0f, 1.0f);
    // Control 8 stands for the direction pad as a whole and 12 for its up direction, so one push
    // gives two records.
    EXPECT_EQ(frame(), (std::vector<Rec> { { 8, pressed }, { 12, pressed } }));
    controller->setAxes(IGamePad::DIRECTION_PAD, 1.0f, 0.0f);
    // Moving straight from up to right sends no release for 12, and 15 starts as held, not
    // pressed, because the pad as a whole was already down. Up still counts as held until the axes
    // return to the centre, where 8, 12 and 15 are released together.
    EXPECT_EQ(frame(), (std::vector<Rec> { { 8, held }, { 15, held } }));
    EXPECT_TRUE(pad->isHeld(0, IGamePad::D_UP));
    controller->setAxes(IGamePad::DIRECTION_PAD, 0.0f, 0.0f);
    EXPECT_EQ(frame(), (std::vector<Rec> { { 8, released }, { 12, released }, { 15, released } }));
}

TEST_F(IOSPluginGamePadTest, AStickCountsAnyValueButExactlyZeroAsActive)
{
    Controller controller = plugIn();
    frame();
    // There is no dead zone: 0.001 is enough for a press, and only a return to exactly zero gives
    // the release.
    controller->setAxes(IGamePad::LEFT_STICK, 0.001f, 0.0f);
    EXPECT_EQ(frame(), (std::vector<Rec> { { 9, pressed } }));
    controller->setAxes(IGamePad::LEFT_STICK, 0.0f, 0.0f);
    EXPECT_EQ(frame(), (std::vector<Rec> { { 9, released } }));
}

TEST_F(IOSPluginGamePadTest, TheBasicProfileReadsNoTriggersOrSticks)
{
    Controller controller = plugIn("Basic", false);
    frame();
    controller->setButton(IGamePad::LEFT_TRIGGER, true);
    controller->setAxes(IGamePad::LEFT_STICK, 1.0f, 0.0f);
    controller->setButton(IGamePad::RIGHT_SHOULDER, true);
    // Trigger and stick were set as well, but the non-extended profile yields the shoulder's
    // record alone.
    EXPECT_EQ(frame(), (std::vector<Rec> { { 6, pressed } }));
}

TEST_F(IOSPluginGamePadTest, ThumbstickButtonsAreReadOnlyWhenTheControllerHasThem)
{
    Controller controller = plugIn();
    frame();
    controller->setButton(IGamePad::LEFT_STICK_BUTTON, true);
    // The button is already down here, yet it stays silent until the controller reports having
    // thumbstick buttons. The next frame then reports it as a fresh press.
    EXPECT_TRUE(frame().empty());
    controller->setThumbstickButtons(true);
    EXPECT_EQ(frame(), (std::vector<Rec> { { 16, pressed } }));
}

TEST_F(IOSPluginGamePadTest, ForwardedOrNamelessControllersAreNeverConnected)
{
    struct Case {
        std::string vendor;
        bool hasName;
    };
    // One case has a name that marks it as forwarded, the other has no name at all. Both are
    // passed straight to connectController, so the refusal happens there and not in the source.
    const Case cases[] = { { "Remote Forwarded Pad", true }, { "", false } };
    for (const Case& entry : cases) {
        auto controller = std::make_shared<HostGameController>(entry.vendor, entry.hasName, true);
        IOSPluginGamePad::connectController(controller);
        EXPECT_FALSE(pad->isConnected(0)) << entry.vendor;
    }
}

TEST_F(IOSPluginGamePadTest, ASecondControllerDisconnectsTheFirst)
{
    Device::install(std::make_unique<Device>());
    Listener listener;
    pad->dispatcher().addAnyEventListener(Functor(&listener, &Listener::heard));
    RecordingAnalytics analytics;
    IOSPluginGamePad::connectController(std::make_shared<HostGameController>("One", true, true));
    // The notices are read after a flush, so the test does not depend on whether they are sent
    // inside connectController.
    pad->flush();
    EXPECT_EQ(listener.notices, (std::vector<int> { IGamePad::NOTICE_AVAILABLE }));
    listener.notices.clear();
    IOSPluginGamePad::connectController(std::make_shared<HostGameController>("Two", true, true));
    pad->flush();
    // The old controller's loss is announced before the new one's arrival. Analytics hears of the
    // two connections only, with no entry for the disconnection.
    EXPECT_EQ(listener.notices, (std::vector<int> { IGamePad::NOTICE_UNAVAILABLE, IGamePad::NOTICE_AVAILABLE }));
    EXPECT_EQ(analytics.events, (std::vector<std::string> { "Controller Connected", "Controller Connected" }));
    Device::resetForTests();
}

TEST_F(IOSPluginGamePadTest, ThePauseButtonGivesAPressAndAReleaseInOneFlush)
{
    Controller controller = plugIn();
    frame();
    // Pause is an event without a held state, so no poll is needed: the flush alone delivers both
    // records, press first.
    controller->pressPause();
    pad->flush();
    EXPECT_EQ(sunk, (std::vector<Rec> { { 11, pressed }, { 11, released } }));
}

TEST_F(IOSPluginGamePadTest, AnUnpluggedControllersHeldControlsAreReleased)
{
    Controller controller = plugIn();
    frame();
    controller->setButton(IGamePad::BUTTON_B, true);
    frame();
    HostGameControllers::instance().disconnect(controller);
    // The source has already dropped the controller; this call makes the pad notice. Button B was
    // down, so the next frame must release it, or the game would see it held for good.
    pad->refreshControllerCount();
    EXPECT_EQ(frame(), (std::vector<Rec> { { 1, released } }));
    EXPECT_FALSE(pad->isConnected(0));
}

TEST_F(IOSPluginGamePadTest, WithoutASourceThePadIsUnsupported)
{
    HostGameControllers::instance().setAvailable(false);
    // A second pad is needed because the fixture's own was built while the source was available.
    IOSPluginGamePad unsupported;
    EXPECT_FALSE(unsupported.supported);
    EXPECT_FALSE(unsupported.startDiscovery());
    EXPECT_FALSE(unsupported.isConnected(0));
}

TEST_F(IOSPluginGamePadTest, DiscoveryRunsOnTheMainThreadAndHearsLaterControllers)
{
    // The call only accepts the request; discovery is checked as running after the main-thread
    // tick. Stopping goes through a tick in the same way.
    EXPECT_TRUE(pad->startDiscovery());
    GlobalEvents::dispatch(GlobalEvent::mainThreadTick);
    EXPECT_TRUE(pad->discovering);
    EXPECT_TRUE(HostGameControllers::instance().discoveryRunning());
    frame();
    plugIn();
    EXPECT_TRUE(pad->isConnected(0)) << "the observer connected it";
    pad->stopDiscovery();
    GlobalEvents::dispatch(GlobalEvent::mainThreadTick);
    EXPECT_FALSE(pad->discovering);
}

TEST_F(IOSPluginGamePadTest, BootStepOneInstallsThePlatformPadWhoseRecordsReachTheApplication)
{
    // Removes the fixture's pad and sink, so that the pad found afterwards can only come from the
    // boot event.
    IGamePad::resetForTests();
    GlobalEvents::resetForTests();
    GlobalEvents::dispatch(GlobalEvent::bootPlatformPlugins);
    IGamePad* installed = IGamePad::instance();
    ASSERT_NE(dynamic_cast<IOSPluginGamePad*>(installed), nullptr);
    CorvaneApplication app;
    auto* layer = new RecordingLayer();
    app.setScreenLayer(layer);
    installed->queueControl(IGamePad::BUTTON_Y, pressed, 1.0f, 1.0f);
    // This phase moves the queued record to the application, and processInput then hands it to the
    // screen layer.
    GlobalEvents::dispatch(GlobalEvent::updatePhaseTwo);
    app.processInput();
    const std::vector<InputEvent> records = layer->taken();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].kind, InputEvent::GAMEPAD);
    EXPECT_EQ(records[0].index, IGamePad::BUTTON_Y);
    GlobalEvents::dispatch(GlobalEvent::applicationTeardown);
    EXPECT_EQ(IGamePad::instance(), &IGamePad::getDefault());
}

} // namespace
