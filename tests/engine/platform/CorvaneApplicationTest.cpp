/*
 * An application object is driven frame by frame here to check screen changes, phase order, layer
 * lifetime and the route of input records. Probe layers, listeners and gestures write short
 * entries to one shared journal, which the fixture points at its own vector; a test usually clears
 * that vector just before the call it judges. Input either goes through the buffer, with touch
 * followed by processInput, or straight into dispatchInputEvent when the test needs its result.
 * Much of the application's state is static, so the fixture resets the platform before and after
 * each test.
 */
#include "engine/platform/CorvaneApplication.h"

#include "PlatformTestSupport.h"
#include "engine/core/InputEvent.h"
#include "engine/display/Layer2D.h"
#include "engine/display/Layer3D.h"
#include "engine/display/Light.h"
#include "engine/graphics/GraphicsHostHooks.h"
#include "engine/graphics/MainLight.h"
#include "engine/graphics/TextureRegistry.h"
#include "engine/platform/GestureListener.h"
#include "engine/ui/Button.h"
#include "engine/ui/ButtonServices.h"
#include "engine/ui/FocusManager.h"
#include "engine/ui/InputTextField.h"
#include "engine/ui/ScrollPane.h"
#include "engine/ui/TopLayer.h"
#include "engine/ui/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

// The order in which the phases and the layers were reached.
std::vector<std::string>* journal = nullptr;

// Entries written while no test holds the journal are dropped, for example by a layer deleted
// after TearDown has cleared the pointer.
void note(const std::string& entry)
{
    if (journal != nullptr)
        journal->push_back(entry);
}

class ProbeLayer : public Layer2D {
public:
    explicit ProbeLayer(std::string name, bool transitions = false)
        : name_(std::move(name))
        , transitions_(transitions)
    {
    }
    ~ProbeLayer() override { note(name_ + ".deleted"); }
    void update() override { note(name_ + ".update"); }
    void renderLayer() override { note(name_ + ".render"); }
    void buildContent() override { note(name_ + ".build"); }
    // True leaves the requested screen change waiting until finishTransition is called; false lets
    // it go ahead without waiting.
    bool transitionOut() override { return transitions_; }
    bool transitionIn() override { return transitions_; }
    bool handleTouch(InputEvent* record) override
    {
        note(name_ + ".touch" + std::to_string(record->phase));
        // In handleTouch, false means that the record was consumed and true that it passes on,
        // hence the negation.
        return !consumes;
    }
    // Sends event 0 from this layer, which the application takes as the end of its transition.
    void finishTransition() { dispatch(0, this); }

    bool consumes = false;

private:
    std::string name_;
    bool transitions_;
};

class ProbeTopLayer : public TopLayer {
public:
    void update() override { note("top.update"); }
    void renderLayer() override { note("top.render"); }
    bool handleTouch(InputEvent* record) override
    {
        note("top.touch" + std::to_string(record->phase));
        // The top layer probe passes every record on, so the layers below it can be observed too.
        return true;
    }
};

void noteEvent(Event* event)
{
    // The number becomes part of the entry, so an event of type 15 is noted as "event15".
    note("event" + std::to_string(event->type));
}

class CorvaneApplicationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes before construction, because the constructor registers texture regions
        // and records the first session in shared state. The journal is set in between, so that
        // anything noted during construction lands in this test's entries.
        resetPlatformForTests();
        journal = &entries;
        app = std::make_unique<CorvaneApplication>();
    }
    void TearDown() override
    {
        // The application goes first, while the journal is still connected and the platform state
        // it was built on has not been reset.
        app.reset();
        journal = nullptr;
        resetPlatformForTests();
    }

    void steps(int count)
    {
        for (int i = 0; i < count; ++i)
            app->step();
    }

    // Declared before app, so member destruction would also remove the application before the
    // vector.
    std::vector<std::string> entries;
    std::unique_ptr<CorvaneApplication> app;
};

TEST_F(CorvaneApplicationTest, ConstructionRegistersTheBuiltInRegionsAndTheFirstSession)
{
    EXPECT_TRUE(hasTextureRegion("button_dark_stick"));
    EXPECT_TRUE(hasTextureRegion("key_long_light"));
    EXPECT_TRUE(app->firstBoot);
    EXPECT_TRUE(DataManager::getBool("firstSession"));
    app.reset();
    // There is no platform reset between the two constructions, so the second application still
    // finds what the first one stored about its session.
    app = std::make_unique<CorvaneApplication>();
    EXPECT_FALSE(app->firstBoot) << "the second start is not a first boot";
}

TEST_F(CorvaneApplicationTest, ARequestWithoutTransitionsShowsTheScreenTwoFramePeriodsLater)
{
    ASSERT_TRUE(app->setState(-100));
    EXPECT_NE(CorvaneApplication::topLayer(), nullptr) << "the first request creates the top layer";
    // The request has been accepted but only noted as pending. With clearing between screens left
    // on, the old state stays through the first step and the new one arrives in the second.
    EXPECT_EQ(app->getState(), CorvaneApplication::NO_SCREEN);
    EXPECT_TRUE(app->screenChangeInProgress);
    steps(1);
    EXPECT_EQ(app->getState(), CorvaneApplication::NO_SCREEN);
    steps(1);
    EXPECT_EQ(app->getState(), -100);
    EXPECT_FALSE(app->screenChangeInProgress);
    EXPECT_EQ(CorvaneApplication::getPendingScreen(), CorvaneApplication::NO_SCREEN);

    ASSERT_TRUE(app->setState(5));
    steps(2);
    EXPECT_EQ(app->getState(), 5);
    // The way back is a normal screen change and also takes two steps: from 5 to the earlier -100.
    app->goToPreviousScreen();
    steps(2);
    EXPECT_EQ(app->getState(), -100);
}

TEST_F(CorvaneApplicationTest, TheGlobalDispatcherKeepsItsListenersAndPropertiesThroughAScreenChange)
{
    // Both dispatchers get the same property, so the screen change shows which of them is emptied:
    // screenEvents loses it and globalDispatcher keeps it.
    CorvaneApplication::globalDispatcher().addIntProperty("paused", 1);
    CorvaneApplication::globalDispatcher().addEventListener(5501, Functor(&noteEvent));
    CorvaneApplication::screenEvents().addIntProperty("paused", 1);
    ASSERT_TRUE(app->setState(5));
    steps(2);
    ASSERT_EQ(app->getState(), 5);
    EXPECT_FALSE(CorvaneApplication::screenEvents().hasProperty("paused"));
    EXPECT_EQ(CorvaneApplication::globalDispatcher().getIntProperty("paused"), 1);
    // Only the dispatch that follows is judged, so exactly one entry proves that the listener is
    // still registered, and registered once.
    entries.clear();
    CorvaneApplication::globalDispatcher().dispatch(5501);
    EXPECT_EQ(entries, std::vector<std::string> { "event5501" });
}

TEST_F(CorvaneApplicationTest, WithoutClearingTheScreenChangesAtOnce)
{
    // With clearing off and no layer that transitions, the whole change is finished inside
    // setState, without a step.
    app->clearBetweenScreens = false;
    ASSERT_TRUE(app->setState(7));
    EXPECT_EQ(app->getState(), 7);
}

TEST_F(CorvaneApplicationTest, ARequestWhileATransitionRunsIsRefusedAndKeepsTheFirstId)
{
    app->clearBetweenScreens = false;
    // The second argument makes the layer report a running transition, which keeps request 3 open
    // until the test ends it by hand.
    auto* screen = new ProbeLayer("screen", true);
    app->setScreenLayer(screen);
    ASSERT_TRUE(app->setState(3));
    EXPECT_TRUE(screen->transitioning);
    EXPECT_FALSE(app->setState(4));
    // The refused request for 4 must leave the pending id alone, or the end of the transition
    // would open the wrong screen.
    EXPECT_EQ(app->pendingScreen, 3);
    screen->finishTransition();
    EXPECT_EQ(app->getState(), 3) << "the end of the last transition begins the change";
}

TEST_F(CorvaneApplicationTest, TheUpdateRunsThePhasesInOrderAndSkipsEighteenWhileTheMainWindowIsOpen)
{
    auto* top = new ProbeTopLayer();
    app->setTopLayer(top);
    app->setScreenLayers(new ProbeLayer("screen"), new ProbeLayer("world"));
    // One function serves all seven kinds, so the number in each entry is what tells the phases
    // apart.
    for (int kind : { GlobalEvent::afterDeferredDeletions, GlobalEvent::updatePhaseOne, GlobalEvent::updatePhaseTwo,
             GlobalEvent::updatePhaseThree, GlobalEvent::updateEvent, GlobalEvent::layersUpdated,
             GlobalEvent::afterLayersUpdated })
        GlobalEvents::addEventListener(kind, Functor(&noteEvent));
    entries.clear();
    app->step();
    // The top layer updates before event 18, and the screen and world layers after it. Rendering
    // below runs the other way round, world first and top last, so that the top layer is drawn
    // over the others.
    EXPECT_EQ(entries,
        (std::vector<std::string> { "event15", "event16", "event17", "top.update", "event18", "screen.update",
            "world.update", "event14", "event20", "event21" }));
    entries.clear();
    app->render();
    EXPECT_EQ(entries, (std::vector<std::string> { "world.render", "screen.render", "top.render" }));

    // An open main window removes event 18 and the updates of the screen and world layers from the
    // step, and their drawing from render. The other events and the top layer go on as before.
    app->setMainWindow(new Window());
    entries.clear();
    app->step();
    EXPECT_EQ(entries,
        (std::vector<std::string> { "event15", "event16", "event17", "top.update", "event14", "event20", "event21" }));
    entries.clear();
    app->render();
    EXPECT_EQ(entries, (std::vector<std::string> { "top.render" }));
    EXPECT_FALSE(app->setState(9)) << "no screen change while the main window is open";
}

TEST_F(CorvaneApplicationTest, AReplacedLayerIsDeletedAtTheNextStep)
{
    app->setScreenLayer(new ProbeLayer("first"));
    // Replacing the layer only queues the first one for deletion. The next step carries the
    // deletion out, so a pointer to the old layer must not be used after that step.
    app->setScreenLayer(new ProbeLayer("second"));
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "first.deleted"), 0) << "deletion is deferred";
    app->step();
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "first.deleted"), 1);
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "second.deleted"), 0);
}

TEST_F(CorvaneApplicationTest, TheStepCountsFramesAndGameTime)
{
    setFrameRate(30);
    // Three frames at 30 a second make 3 / 30 = 0.1 seconds of game time.
    steps(3);
    EXPECT_EQ(frameCounter(), 3);
    EXPECT_NEAR(gameTime(), 0.1f, 1e-5f);
}

TEST_F(CorvaneApplicationTest, TheAutomaticChainMovesFromNinetySixToNinetyFive)
{
    app->clearBetweenScreens = false;
    ASSERT_TRUE(app->setState(-98));
    // With clearing off, each hop of the chain completes within one step: -98 to -96 in the first,
    // then -96 to -95 in the second.
    app->step();
    EXPECT_EQ(app->getState(), -96);
    app->step();
    EXPECT_EQ(app->getState(), -95);
    EXPECT_EQ(app->screenCounter, 1);
    EXPECT_FALSE(app->isInGameScreen());
}

TEST_F(CorvaneApplicationTest, PauseAndResumeSendTheirGlobalEvents)
{
    GlobalEvents::addEventListener(GlobalEvent::paused, Functor(&noteEvent));
    GlobalEvents::addEventListener(GlobalEvent::resumed, Functor(&noteEvent));
    app->onPause();
    EXPECT_TRUE(CorvaneApplication::isPaused());
    app->onResume();
    EXPECT_FALSE(CorvaneApplication::isPaused());
    // Pausing is heard as event 24 and resuming as event 25, each once.
    EXPECT_EQ(entries, (std::vector<std::string> { "event24", "event25" }));
}

// --- input ------------------------------------------------------------------------------------

InputEvent* touch(std::uint16_t phase, std::int16_t finger = 0)
{
    // The record lies in the shared write buffer, so the lock is held from taking the slot until
    // its fields are filled.
    std::lock_guard<Mutex> hold(CorvaneApplication::inputLock());
    InputEvent* record = CorvaneApplication::newInputEvent();
    if (record != nullptr) {
        *record = InputEvent();
        // Slots are used again after a buffer swap, so the record has just been set back to its
        // defaults and only these two fields differ from them.
        record->phase = phase;
        record->index = finger;
    }
    // Null when the frame's buffer is full; the touch is then lost, and the caller must check
    // before using the pointer.
    return record;
}

TEST_F(CorvaneApplicationTest, TheTwoHundredFiftySeventhRecordOfAFrameIsRefused)
{
    // Fills every slot of the write buffer, so the next request has to return null.
    for (int i = 0; i < CorvaneApplication::INPUT_BUFFER_SIZE; ++i)
        ASSERT_NE(touch(InputEvent::TOUCH_MOVED), nullptr) << i;
    EXPECT_EQ(touch(InputEvent::TOUCH_MOVED), nullptr);
    // Processing swaps the buffers. The full one is read and an empty one takes its place for
    // writing.
    app->processInput();
    EXPECT_NE(touch(InputEvent::TOUCH_MOVED), nullptr) << "the swap frees the write buffer";
}

TEST_F(CorvaneApplicationTest, RecordsReachTheLayersInArrivalOrder)
{
    app->setTopLayer(new ProbeTopLayer());
    app->setScreenLayers(new ProbeLayer("screen"), new ProbeLayer("world"));
    touch(InputEvent::TOUCH_BEGAN);
    touch(InputEvent::TOUCH_TAPPED);
    entries.clear();
    app->processInput();
    // One record visits the top, screen and world layers before the next record starts. The
    // trailing digit is the phase, 0 for the begun touch and 1 for the tap.
    EXPECT_EQ(entries,
        (std::vector<std::string> {
            "top.touch0", "screen.touch0", "world.touch0", "top.touch1", "screen.touch1", "world.touch1" }));
}

TEST_F(CorvaneApplicationTest, WhileTheMainWindowIsOpenOnlyTheTopLayerHearsTouches)
{
    app->setTopLayer(new ProbeTopLayer());
    app->setScreenLayers(new ProbeLayer("screen"), new ProbeLayer("world"));
    app->setMainWindow(new Window());
    touch(InputEvent::TOUCH_BEGAN);
    entries.clear();
    app->processInput();
    // The screen and world probes would have passed the record on, so their absence here comes
    // from the open window and not from a consumer.
    EXPECT_EQ(entries, (std::vector<std::string> { "top.touch0" }));
}

TEST_F(CorvaneApplicationTest, AConsumedTapStillEndsTheButtonTouch)
{
    // A text field over the touch point takes the tap, whatever raise the system version gives.
    const InputTextField field(0, "", -10.0f, -10.0f, 20.0f, 20.0f);
    app->setScreenLayer(new ProbeLayer("screen"));
    // Neither button is added to a layer. A press is matched to its finger by comparing touchId
    // with the record's index, so finger 3 ends held and leaves other, with id 4, pressed.
    Button held;
    Button other;
    held.setPressed(true);
    held.touchId = 3;
    other.setPressed(true);
    other.touchId = 4;
    touch(InputEvent::TOUCH_TAPPED, 3);
    entries.clear();
    app->processInput();
    EXPECT_FALSE(held.isPressed()) << "the tap of finger 3 ended its press";
    EXPECT_TRUE(other.isPressed());
    EXPECT_TRUE(entries.empty()) << "the field took the tap";
}

// A pad whose first controller is connected.
class ConnectedPad : public IGamePad {
public:
    bool isConnected(int index) const override { return index == 0; }
};

TEST_F(CorvaneApplicationTest, PointerModeTouchesFindingTheInputBufferFullAreDropped)
{
    // The pad instance is static and shared by all tests, so it is set before pointer mode starts
    // and reset at the end.
    IGamePad::setInstance(std::make_unique<ConnectedPad>());
    app->setScreenLayer(new ProbeLayer("screen"));
    FocusManager manager;
    manager.activatePointerMode(false, false, false);
    InputEvent filler;
    filler.phase = InputEvent::TOUCH_MOVED;
    // Leaves exactly one free slot, so the confirm press below still finds room for its touch and
    // nothing after it does.
    for (int i = 0; i < CorvaneApplication::INPUT_BUFFER_SIZE - 1; ++i)
        ASSERT_EQ(CorvaneApplication::appendInputRecords(&filler, 1), 1);
    InputEvent press;
    press.kind = InputEvent::GAMEPAD;
    press.index = FocusManager::defaultConfirmCode;
    press.phase = InputEvent::GAMEPAD_PRESSED;
    EXPECT_FALSE(app->dispatchInputEvent(&press)) << "the manager consumed the press";
    InputEvent lift = press;
    // The release would add a tap and a lift, phases 1 and 3, but the buffer is full by now. The
    // manager still consumes the release.
    lift.phase = InputEvent::GAMEPAD_RELEASED;
    EXPECT_FALSE(app->dispatchInputEvent(&lift));
    entries.clear();
    app->processInput();
    const auto heard = [this](const std::string& entry) { return std::count(entries.begin(), entries.end(), entry); };
    // The phase 2 entries are the fillers. None of them was pushed out to make room for the
    // pointer's touches.
    EXPECT_EQ(heard("screen.touch2"), CorvaneApplication::INPUT_BUFFER_SIZE - 1);
    EXPECT_EQ(heard("screen.touch0"), 1) << "the press took the last slot";
    EXPECT_EQ(heard("screen.touch1") + heard("screen.touch3"), 0) << "the tap and the lift were dropped";
    manager.deactivate();
    IGamePad::resetForTests();
}

// An item that takes every confirm and counts them.
class ConfirmProbe : public DisplayObject {
public:
    bool activate() override
    {
        ++confirms;
        // False marks the confirm as taken, so a dispatch that reaches this item returns false as
        // well.
        return false;
    }
    int confirms = 0;
};

TEST_F(CorvaneApplicationTest, FocusManagersAreOfferedRecordsFromTheTopAndAModalOneThatPassesEndsTheOffer)
{
    IGamePad::setInstance(std::make_unique<ConnectedPad>());
    auto* root = new Layer2D();
    app->setScreenLayers(new ProbeLayer("screen"), root);
    auto* item = new ConfirmProbe();
    root->addChild(item);
    FocusManager below;
    below.addItem(item, 0, 0);
    below.activate(false, false);
    FocusManager modal;
    // Activated after the other manager, so this one is on top and is offered records first. It
    // holds no item that could take a confirm.
    modal.activate(true, false);
    InputEvent confirm;
    confirm.kind = InputEvent::GAMEPAD;
    confirm.index = FocusManager::defaultConfirmCode;
    confirm.phase = InputEvent::GAMEPAD_PRESSED;
    entries.clear();
    EXPECT_TRUE(app->dispatchInputEvent(&confirm)) << "the modal manager passed it and ended the offering";
    EXPECT_EQ(item->confirms, 0);
    // The modal manager stops the offer to the managers below it but does not consume the record,
    // so the record goes on to the layers. The 9 is the phase of a pressed gamepad button.
    EXPECT_EQ(entries, (std::vector<std::string> { "screen.touch9" }));
    modal.deactivate();
    entries.clear();
    // With the modal manager gone, the same record reaches the lower manager, whose item takes it
    // before a layer can hear it.
    EXPECT_FALSE(app->dispatchInputEvent(&confirm));
    EXPECT_EQ(item->confirms, 1);
    EXPECT_TRUE(entries.empty()) << "a consumed record reaches no layer";
    below.deactivate();
    IGamePad::resetForTests();
}

TEST_F(CorvaneApplicationTest, AScreenLayerThatConsumesKeepsTheRecordFromTheWorld)
{
    auto* screen = new ProbeLayer("screen");
    screen->consumes = true;
    app->setScreenLayers(screen, new ProbeLayer("world"));
    // A default record has phase 0, which is why the entry below reads touch0. It is dispatched
    // directly so that the return value can be checked.
    InputEvent record;
    entries.clear();
    EXPECT_FALSE(app->dispatchInputEvent(&record));
    EXPECT_EQ(entries, (std::vector<std::string> { "screen.touch0" }));
}

class ProbeGesture : public GestureListener {
public:
    void onTouchEvent(const InputEvent& record) override { note("gesture.record" + std::to_string(record.phase)); }
    void onTrackingUpdate() override
    {
        note("gesture.tracking");
        // Setting recognised asks for a record to be sent with eventType as its phase. The
        // application clears the flag again, which the test below checks.
        recognised = true;
        eventType = 40;
    }
};

TEST_F(CorvaneApplicationTest, GesturesHearEveryRecordAndComeBackAsRecords)
{
    auto owned = std::make_unique<ProbeGesture>();
    // The reference stays valid after the move, because the listener list takes over the pointer
    // and the object itself does not move.
    ProbeGesture& gesture = *owned;
    CorvaneApplication::gestureListeners().push_back(std::move(owned));
    app->setScreenLayer(new ProbeLayer("screen"));
    touch(InputEvent::TOUCH_MOVED);
    entries.clear();
    app->processInput();
    // The layers hear the record first, then the gesture. Tracking runs after that, and the
    // recognised gesture comes back to the layers as a record of phase 40.
    EXPECT_EQ(entries,
        (std::vector<std::string> { "screen.touch2", "gesture.record2", "gesture.tracking", "screen.touch40" }));
    EXPECT_FALSE(gesture.recognised);
}

TEST_F(CorvaneApplicationTest, ScrollPanesStopTheirClipWalkAtTheApplicationsLayers)
{
    app->setScreenLayers(new ProbeLayer("screen"), new ProbeLayer("world"));
    const ScrollPaneHooks& hooks = scrollPaneHooks();
    ASSERT_TRUE(hooks.isApplicationLayer);
    EXPECT_TRUE(hooks.isApplicationLayer(CorvaneApplication::screenLayer()));
    EXPECT_TRUE(hooks.isApplicationLayer(CorvaneApplication::worldLayer()));
    const ProbeLayer loose("loose");
    // This layer has the same type as the installed ones but was not given to the application, so
    // the hook must compare layer pointers and not types.
    EXPECT_FALSE(hooks.isApplicationLayer(&loose));
    EXPECT_FALSE(hooks.isApplicationLayer(nullptr));
    ASSERT_TRUE(hooks.pointerPosition);
}

TEST_F(CorvaneApplicationTest, ButtonTooltipsFindTheApplicationsLayers)
{
    app->setScreenLayer(new ProbeLayer("screen"));
    const ButtonServices& services = buttonServices();
    ASSERT_TRUE(services.topLayer);
    ASSERT_TRUE(services.screenLayer);
    EXPECT_EQ(services.topLayer(), CorvaneApplication::topLayer());
    EXPECT_EQ(services.screenLayer(), CorvaneApplication::screenLayer());
    // Two null pointers would pass the comparison above, so the screen layer is also required to
    // exist.
    EXPECT_NE(services.screenLayer(), nullptr);
}

TEST_F(CorvaneApplicationTest, TheBootUpInterfaceIsRequiredThroughGlobalEventForty)
{
    testing::internal::CaptureStdout();
    // Nothing listens for the broadcast yet, so the search fails and prints instructions with
    // sample code to the standard output.
    EXPECT_FALSE(CorvaneApplication::findBootUpInterface());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Application must listen for BROADCAST_CREATE_AND_SET_APPLICATION_BOOTUP_INTERFACE"),
        std::string::npos);
    EXPECT_NE(out.find("Functor(&ApplicationBootUp::createAndSetApplicationSettings));\n}, { });"), std::string::npos);

    static CountingBootUp bootUp;
    // Finding the interface means sending a global event and letting a listener supply the object.
    // The lambda captures nothing, so that the plus sign can turn it into a function pointer, and
    // it can name bootUp only because that is static.
    GlobalEvents::addEventListener(GlobalEvents::BROADCAST_CREATE_AND_SET_APPLICATION_BOOTUP_INTERFACE,
        Functor(+[](Event*) { CorvaneApplication::setBootUpInterface(&bootUp); }));
    EXPECT_TRUE(CorvaneApplication::findBootUpInterface());
    EXPECT_EQ(CorvaneApplication::bootUpInterface(), &bootUp);
}

TEST_F(CorvaneApplicationTest, TheHostHooksLetThePassesFindTheScenesMainLight)
{
    CorvaneApplication::installGraphicsHostHooks();
    // The layer is never handed to the application; the hooks find its shadow-casting directional
    // light all the same.
    Layer3D world;
    auto* light = new Light(LightKind::directional);
    light->setCastsShadows(true);
    world.addLight(light);
    MainLightView view;
    ASSERT_TRUE(findMainLight(view));
    EXPECT_EQ(view.id, light->getId());
    std::array<float, 4> splits { -1, -1, -1, -1 };
    ASSERT_TRUE(graphicsHostHooks().mainLightSplits);
    EXPECT_TRUE(graphicsHostHooks().mainLightSplits(splits));
    EXPECT_EQ(splits, light->getCascadeFarDistances());
    light->destroy(false);
    // The light is out of reach as soon as destroy returns, without waiting for a step.
    EXPECT_FALSE(findMainLight(view));
    // These hooks are global and would outlast the test, so both sets are put back.
    setGraphicsHostHooks(GraphicsHostHooks {});
    resetSceneLightHooksForTests();
}

} // namespace

namespace {

// A display object that notes each touch it is offered and consumes it when told.
class NotingObject : public DisplayObject {
public:
    NotingObject(std::string name, bool consumes)
        : name_(std::move(name))
        , consumes_(consumes)
    {
    }
    bool handleTouch(InputEvent* record) override
    {
        note(name_);
        // A consumer stops the walk by returning false; otherwise the base class decides, and the
        // walk can go on to the next object.
        return consumes_ ? false : DisplayObject::handleTouch(record);
    }

private:
    std::string name_;
    bool consumes_;
};

} // namespace

TEST_F(CorvaneApplicationTest, TouchesWalkTheTopTheScreenAndTheWorldTreesWithTheCapturePassFirst)
{
    struct Case {
        const char* name;
        bool buttonOnTop;
        bool buttonConsumes;
        bool panelConsumes;
        std::vector<std::string> offered;
    };
    // The panel is added after the button, so it lies above it and is normally offered the touch
    // first. In the second case the panel therefore takes it before the button, although the
    // button would consume it too. In the third, the touch passes through the whole screen tree
    // and reaches the world.
    const Case cases[] = {
        { "render-on-top button under a panel takes it first", true, true, true, { "top child", "button" } },
        { "the panel consumes", false, true, true, { "top child", "panel" } },
        { "nobody on screen consumes", false, false, false, { "top child", "panel", "button", "world child" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The application is shared by all three cases, so the display tables are cleared before
        // each one builds its trees.
        DisplayObject::resetDisplayTablesForTests();
        auto* top = new TopLayer();
        top->addChild(new NotingObject("top child", false));
        app->setTopLayer(top);
        auto* screen = new Layer2D();
        auto* button = new NotingObject("button", c.buttonConsumes);
        screen->addChild(button);
        screen->addChild(new NotingObject("panel", c.panelConsumes));
        // In the first case this flag alone puts the button ahead of the panel, against the order
        // in which they were added.
        button->setRenderOnTop(c.buttonOnTop);
        auto* world = new Layer3D();
        world->addChild(new NotingObject("world child", false));
        app->setScreenLayers(screen, world);
        InputEvent record;
        entries.clear();
        app->dispatchInputEvent(&record);
        EXPECT_EQ(entries, c.offered);
        app->setScreenLayers(nullptr, nullptr);
        app->setTopLayer(nullptr);
    }
}
