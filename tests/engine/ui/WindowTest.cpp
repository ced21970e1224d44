// Windows on a 2D layer: the four states, delayed open and close, the onOpen and onClose order
// with events 5501 and 5500, the pop and fade or the layout's transitions, placement, touches,
// the focus highlight's requests on every path, and a window used during a game pause.
// Time moves by whole frames of the animator and the delayed-call manager.
#include "engine/ui/Window.h"

#include "UIFixture.h"
#include "UITime.h"
#include "engine/core/FrameRate.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/InputEvent.h"
#include "engine/display/Layer2D.h"
#include "engine/display/Sprite.h"
#include "engine/resources/BundleIndex.h"
#include "engine/resources/FileSystem.h"
#include "engine/resources/SceneDocuments.h"
#include "engine/ui/Button.h"
#include "engine/ui/TopLayer.h"
#include "tests/engine/resources/TempFolder.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Records what a window does, in order.
struct Journal : ReferenceObject {
    std::vector<std::string> lines;
    void opened(Event* event) { lines.push_back("5501 " + source(event)); }
    void closed(Event* event) { lines.push_back("5500 " + source(event)); }
    void pressed(Event* event) { lines.push_back("5502 " + source(event)); }
    static std::string source(Event* event)
    {
        const auto* object = event != nullptr ? static_cast<const DisplayObject*>(event->data) : nullptr;
        return object != nullptr ? object->getName() : "?";
    }
};

class JournaledWindow : public Window {
public:
    explicit JournaledWindow(Journal& journalRef)
        : journal(journalRef)
    {
    }
    void onShow() override { journal.lines.push_back("show"); }
    void onHide() override { journal.lines.push_back("hide"); }
    Journal& journal;
};

class WindowTest : public UIFixture {
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        Window::resetWindowStatics();
        FocusManager::resetForTests();
        global = std::make_unique<EventDispatcher>();
        windowHooks().globalDispatcher = [this] { return global.get(); };
        screen(480.0f, 320.0f);
        displayHooks().deleteLater = [](Object* object) { object->destroy(false); };
        layer = std::make_unique<Layer2D>();
    }
    void TearDown() override
    {
        layer.reset();
        global.reset();
        Window::resetWindowStatics();
        layer2DHooks() = Layer2DHooks {};
        displayHooks() = DisplayHooks {};
        UIFixture::TearDown();
    }
    static void advance(float seconds) { advanceUiTime(seconds); }
    Window* hosted(const std::string& name, Window* window = nullptr)
    {
        if (window == nullptr)
            window = new Window();
        window->setName(name);
        window->setSize(200.0f, 120.0f);
        layer->addWindow(window);
        return window;
    }
    // (opened, opening, closing) as a short text: "closed", "opening", "open", "closing".
    static std::string state(const Window& window)
    {
        if (window.opened && window.opening)
            return "opening";
        if (window.opened)
            return "open";
        return window.closing ? "closing" : "closed";
    }

    std::unique_ptr<EventDispatcher> global;
    std::unique_ptr<Layer2D> layer;
};

TEST_F(WindowTest, ConstructionBuildsTheThreeChildrenInDrawOrder)
{
    Window window;
    EXPECT_EQ(window.getClassName(), "Window");
    ASSERT_EQ(window.getNumChildren(), 3);
    EXPECT_EQ(window.getChildById(WindowChild::background), window.getChildAt(0));
    EXPECT_EQ(window.getChildById(WindowChild::title), window.getChildAt(1));
    EXPECT_EQ(window.getChildById(WindowChild::closeButton), window.getChildAt(2));
    EXPECT_EQ(state(window), "closed");
    EXPECT_TRUE(window.usesFocusManager);
    EXPECT_FALSE(window.isOpen());
}

TEST_F(WindowTest, AnimatedOpenAndCloseWalkThroughTheFourStates)
{
    Window* window = hosted("w");
    window->open(true, 3);
    EXPECT_EQ(state(*window), "opening");
    EXPECT_TRUE(window->isOpening());
    EXPECT_EQ(Window::openWindowCount(), 1);
    advance(0.3f);
    EXPECT_EQ(state(*window), "open");
    EXPECT_FLOAT_EQ(window->alpha, 1.0f);
    EXPECT_TRUE(window->placed);
    window->close(true);
    EXPECT_EQ(state(*window), "closing");
    EXPECT_EQ(Window::openWindowCount(), 0);
    advance(0.3f);
    EXPECT_EQ(state(*window), "closed");
    EXPECT_FLOAT_EQ(window->alpha, 0.0f);
}

TEST_F(WindowTest, ThePopOpensAroundTheCentreOfTheUsableArea)
{
    Window* window = hosted("w");
    window->offsetX = 4.0f;
    window->open(true, 0);
    // 480 x 320 area, 200 x 120 window: centred at (140, 100); starts at 0.9 scale.
    EXPECT_FLOAT_EQ(window->scaleX, 0.9f);
    EXPECT_NEAR(window->x, 144.0f + 10.0f, 1e-4f);
    EXPECT_NEAR(window->y, 100.0f + 6.0f, 1e-4f);
    advance(0.3f);
    EXPECT_FLOAT_EQ(window->x, 144.0f);
    EXPECT_FLOAT_EQ(window->y, 100.0f);
    EXPECT_FLOAT_EQ(window->scaleX, 1.0f);
}

TEST_F(WindowTest, OnOpenAndOnCloseRunTheirStepsInOrder)
{
    Journal journal;
    Window* window = hosted("w", new JournaledWindow(journal));
    window->addEventListener(WindowEvent::opened, Functor(&journal, &Journal::opened));
    window->addEventListener(WindowEvent::closed, Functor(&journal, &Journal::closed));
    global->addEventListener(WindowEvent::opened, Functor(&journal, &Journal::opened));
    global->addEventListener(WindowEvent::closed, Functor(&journal, &Journal::closed));
    window->open(true, 0);
    window->close(true);
    EXPECT_EQ(journal.lines, std::vector<std::string>({ "show", "5501 w", "5501 w", "hide", "5500 w", "5500 w" }));
    journal.lines.clear();
    window->broadcastsOpenClose = false;
    window->open(true, 0);
    EXPECT_EQ(journal.lines, std::vector<std::string>({ "show", "5501 w" }));
}

TEST_F(WindowTest, TheWindowCasesOfOpeningAndClosing)
{
    struct Case {
        const char* what;
        void (*steps)(Window& window, WindowTest& test);
        int openCount;
        int pendingCount;
        const char* state;
    };
    const Case cases[] = {
        { "opening an open window does nothing",
            [](Window& w, WindowTest&) {
                w.open(true, 0);
                w.open(true, 0);
            },
            1, 0, "opening" },
        { "closing a closed window does nothing", [](Window& w, WindowTest&) { w.close(true); }, 0, 0, "closed" },
        { "two delayed opens count one pending",
            [](Window& w, WindowTest&) {
                w.openAfterDelay(0.5f);
                w.openAfterDelay(0.6f);
            },
            0, 1, "closed" },
        { "two delayed opens both fire: the second finds the window open",
            [](Window& w, WindowTest&) {
                w.openAfterDelay(0.5f);
                w.openAfterDelay(0.6f);
                advance(1.0f);
            },
            1, 0, "open" },
        { "closing cancels a pending delayed open",
            [](Window& w, WindowTest&) {
                w.open(false, 0);
                w.openAfterDelay(0.5f);
                w.close(true);
                advance(1.0f);
            },
            0, 0, "closed" },
        { "a delayed close closes",
            [](Window& w, WindowTest&) {
                w.open(true, 0);
                w.closeAfterDelay(0.5f);
                advance(1.0f);
            },
            0, 0, "closed" },
        { "opened without animation stays opening",
            [](Window& w, WindowTest&) {
                w.open(false, 0);
                advance(1.0f);
            },
            1, 0, "opening" },
        { "closed without animation stays closing",
            [](Window& w, WindowTest&) {
                w.open(false, 0);
                w.close(false);
                advance(1.0f);
            },
            0, 0, "closing" },
        { "reopening during the close animation ends the closing state",
            [](Window& w, WindowTest&) {
                w.open(true, 0);
                advance(0.3f);
                w.close(true);
                advance(0.05f);
                w.open(true, 0);
            },
            1, 0, "opening" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Window* window = hosted(c.what);
        c.steps(*window, *this);
        EXPECT_EQ(Window::openWindowCount(), c.openCount);
        EXPECT_EQ(Window::pendingOpenCount(), c.pendingCount);
        EXPECT_EQ(state(*window), c.state);
        layer->releaseAllWindows();
        EXPECT_EQ(Window::openWindowCount(), 0);
        EXPECT_EQ(Window::pendingOpenCount(), 0);
        Window::resetWindowStatics();
        windowHooks().globalDispatcher = [this] { return global.get(); };
    }
}

TEST_F(WindowTest, TheFocusHighlightRequestsBalanceOnEveryWindowPath)
{
    struct Case {
        const char* what;
        void (*steps)(Layer2D& layer, Window& window);
    };
    const Case cases[] = {
        { "animated open and close",
            [](Layer2D&, Window& w) {
                w.open(true, 0);
                advance(0.3f);
                w.close(true);
                advance(0.3f);
            } },
        { "open and close without animation",
            [](Layer2D&, Window& w) {
                w.open(false, 0);
                w.close(false);
            } },
        { "open without animation, animated close",
            [](Layer2D&, Window& w) {
                w.open(false, 0);
                w.close(true);
                advance(0.3f);
            } },
        { "closed during its open animation",
            [](Layer2D&, Window& w) {
                w.open(true, 0);
                advance(0.05f);
                w.close(true);
                advance(0.3f);
            } },
        { "reopened during its close animation",
            [](Layer2D&, Window& w) {
                w.open(true, 0);
                advance(0.3f);
                w.close(true);
                advance(0.05f);
                w.open(true, 0);
                advance(0.3f);
                w.close(true);
                advance(0.3f);
            } },
        { "reopened while closing without animation",
            [](Layer2D&, Window& w) {
                w.open(false, 0);
                w.close(false);
                w.open(false, 0);
                w.close(false);
            } },
        { "destroyed while opening",
            [](Layer2D& layer, Window& w) {
                w.open(true, 0);
                layer.destroyWindow(&w);
            } },
        { "destroyed while open",
            [](Layer2D& layer, Window& w) {
                w.open(true, 0);
                advance(0.3f);
                layer.destroyWindow(&w);
            } },
        { "destroyed while closing",
            [](Layer2D& layer, Window& w) {
                w.open(true, 0);
                advance(0.3f);
                w.close(true);
                layer.destroyWindow(&w);
            } },
        { "every window closed at once",
            [](Layer2D& layer, Window& w) {
                w.open(true, 0);
                layer.closeAllWindows();
                advance(0.3f);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = FocusManager::focusNavigationCount();
        Window* window = hosted("w");
        c.steps(*layer, *window);
        layer->releaseAllWindows();
        advance(0.3f);
        EXPECT_EQ(FocusManager::focusNavigationCount(), before);
        EXPECT_TRUE(FocusManager::activeFocusManagers().empty());
        EXPECT_EQ(Window::openWindowCount(), 0);
    }
}

TEST_F(WindowTest, ADestroyOnCloseWindowGoesWhenItsCloseAnimationEnds)
{
    Window* window = hosted("w");
    WeakPointer<Window> watch(window);
    window->destroyOnClose = true;
    window->open(true, 0);
    advance(0.3f);
    window->close(true);
    advance(0.3f);
    EXPECT_EQ(watch.get(), nullptr);
    EXPECT_TRUE(layer->getWindows().empty());
}

TEST_F(WindowTest, ReopeningADestroyOnCloseWindowDuringItsCloseAnimationKeepsItAlive)
{
    Window* window = hosted("w");
    WeakPointer<Window> watch(window);
    window->destroyOnClose = true;
    window->open(true, 0);
    advance(0.3f);
    window->close(true);
    advance(0.05f);
    window->open(true, 0);
    ASSERT_NE(watch.get(), nullptr);
    advance(0.3f);
    ASSERT_NE(watch.get(), nullptr);
    EXPECT_EQ(state(*window), "open");
    EXPECT_EQ(layer->getTopWindow(), window);
}

TEST_F(WindowTest, DeletingAnOpenWindowLowersTheOpenCount)
{
    Window* window = hosted("w");
    window->open(true, 0);
    window->openAfterDelay(1.0f);
    EXPECT_EQ(Window::openWindowCount(), 1);
    delete window;
    EXPECT_EQ(Window::openWindowCount(), 0);
    EXPECT_EQ(Window::pendingOpenCount(), 0);
    EXPECT_TRUE(layer->getWindows().empty());
    advance(1.5f);
}

TEST_F(WindowTest, LayoutShowTransitionsKeepTheWindowOpeningForTheirDuration)
{
    Window* window = hosted("w");
    LayoutManager& layout = window->getLayout();
    layout.setup("", window, true);
    auto* part = new Sprite();
    DisplayObject::Transition slide;
    slide.property = DisplayObject::transitionX;
    slide.duration = 0.5f;
    slide.startValue = -100.0f;
    slide.endValue = 0.0f;
    slide.difference = 100.0f;
    slide.field = &part->x;
    part->addTransition(slide);
    layout.getRoot()->addChild(part);
    // Loading a layout leaves it hidden, so that the next open shows it.
    layout.getRoot()->playHideTransition(0.0f);
    advance(0.5f);
    window->open(true, 0);
    EXPECT_TRUE(window->isOpening());
    EXPECT_FLOAT_EQ(window->alpha, 1.0f);
    advance(0.4f);
    EXPECT_TRUE(window->isOpening());
    advance(0.2f);
    EXPECT_FALSE(window->isOpening());
    EXPECT_TRUE(window->isOpen());
}

TEST_F(WindowTest, UpdateLayoutPutsTheCloseButtonIntoTheTopRightCornerInsideTheMargins)
{
    Window window;
    window.setSize(200.0f, 120.0f);
    Button* button = window.getCloseButton();
    button->setWidth(40.0f);
    button->setHeight(40.0f);
    window.updateLayout();
    EXPECT_FLOAT_EQ(button->x, 150.0f);
    EXPECT_FLOAT_EQ(button->y, 70.0f);
    // The background sizes the window.
    window.getBackground()->setWidth(300.0f);
    window.getBackground()->setHeight(100.0f);
    window.updateLayout();
    EXPECT_FLOAT_EQ(window.width, 300.0f);
    EXPECT_FLOAT_EQ(button->x, 250.0f);
    EXPECT_FLOAT_EQ(button->y, 50.0f);
}

TEST_F(WindowTest, TouchesByStateAndLevel)
{
    Window* window = hosted("w");
    InputEvent outside;
    outside.x = -500.0f;
    outside.y = -500.0f;
    // A hosted window that is not open passes every touch.
    EXPECT_TRUE(window->handleTouch(&outside));
    window->open(false, 0);
    EXPECT_TRUE(window->handleTouch(&outside));
    window->close(false);
    window->open(false, Window::swallowAllLevel);
    EXPECT_FALSE(window->handleTouch(&outside));
}

TEST_F(WindowTest, TheCloseButtonSendsClosePressedAndCloses)
{
    Journal journal;
    Window* window = hosted("w");
    window->addEventListener(WindowEvent::closePressed, Functor(&journal, &Journal::pressed));
    window->open(false, 0);
    window->getCloseButton()->dispatch(ButtonEventType::click);
    EXPECT_EQ(journal.lines, std::vector<std::string>({ "5502 w" }));
    EXPECT_FALSE(window->isOpen());
    // The back key reaches the same handler; a window that refuses it stays open.
    window->backKeyCloses = false;
    window->open(false, 0);
    EXPECT_FALSE(layer->onBackPressed(nullptr));
    EXPECT_TRUE(window->isOpen());
}

TEST_F(WindowTest, ScreenResizeRecentresAPlacedOpenWindow)
{
    Window* window = hosted("w");
    window->open(true, 0);
    advance(0.3f);
    screen(600.0f, 400.0f);
    GlobalEvents::dispatch(GlobalEvent::screenResized);
    EXPECT_FLOAT_EQ(window->x, 200.0f);
    EXPECT_FLOAT_EQ(window->y, 140.0f);
    // Mid-animation the running tweens are retargeted.
    window->close(true);
    window->open(true, 0);
    screen(480.0f, 320.0f);
    GlobalEvents::dispatch(GlobalEvent::screenResized);
    advance(0.3f);
    EXPECT_FLOAT_EQ(window->x, 140.0f);
    EXPECT_FLOAT_EQ(window->y, 100.0f);
}

TEST_F(WindowTest, DesktopScaleStaysOneWithoutAPositivePixelDensity)
{
    Window window;
    window.desktopScaling = true;
    windowHooks().isPointerDevice = [] { return true; };
    screenMetrics().screenSize = { 0, 0 };
    EXPECT_DOUBLE_EQ(window.placementScale(), 1.0);
    screenMetrics().screenSize = { 960, 640 };
    screenMetrics().stageWidth = 480.0f;
    EXPECT_NEAR(window.placementScale(), 0.8, 1e-6);
    windowHooks().isPointerDevice = [] { return false; };
    EXPECT_DOUBLE_EQ(window.placementScale(), 1.0);
}

TEST_F(WindowTest, AWindowOpensAndClosesWhileTheGameIsPaused)
{
    // The game's pause stops the controls layer's delayed calls and animations only.
    auto controls = std::make_unique<Sprite>();
    bool controlsCallRan = false;
    struct Flag : ReferenceObject {
        bool* flag = nullptr;
        void set() { *flag = true; }
    } flagger;
    flagger.flag = &controlsCallRan;
    callLater(Functor(&flagger, &Flag::set), 0.1f);
    DelayObject::defaultManager().pauseCallsTo(&flagger, -1);
    defaultAnimator().pauseAnimationsOf(controls.get());
    AnimatorObject::animateAlpha(
        defaultAnimator(), controls.get(), 0, &controls->alpha, AnimatorObject::START_CANCEL_NOW, 0.2f, 0.0f, 0.0f);

    Window* window = hosted("w");
    window->open(true, 3);
    window->closeAfterDelay(0.5f);
    advance(0.3f);
    EXPECT_EQ(state(*window), "open");
    advance(0.6f);
    EXPECT_EQ(state(*window), "closed");
    EXPECT_FALSE(controlsCallRan);
}

TEST_F(WindowTest, TheTopLayerReplacesItsMainWindowAndDestroysTheOldOne)
{
    auto top = std::make_unique<TopLayer>();
    auto* first = new Window();
    WeakPointer<Window> watchFirst(first);
    top->setMainWindow(first);
    EXPECT_EQ(top->getMainWindow(), first);
    EXPECT_EQ(first->getHost(), top.get());
    EXPECT_TRUE(first->isOpen());
    auto* second = new Window();
    top->setMainWindow(second);
    EXPECT_EQ(watchFirst.get(), nullptr);
    EXPECT_TRUE(second->isOpen());
    top->setMainWindow(nullptr);
    EXPECT_EQ(top->getMainWindow(), nullptr);
    EXPECT_TRUE(top->getWindows().empty());
    EXPECT_EQ(Window::openWindowCount(), 0);
}

TEST_F(WindowTest, TopWindowShowsPointerFollowsTheApplicationsTopWindow)
{
    EXPECT_FALSE(Window::topWindowShowsPointer());
    Window* window = hosted("w");
    windowHooks().applicationTopWindow = [this] { return dynamic_cast<Window*>(layer->getTopWindow()); };
    window->open(false, 0);
    EXPECT_TRUE(Window::topWindowShowsPointer());
    window->showsPointer = false;
    EXPECT_FALSE(Window::topWindowShowsPointer());
}

TEST_F(WindowTest, LoadLayoutFillsTheScreenAndPutsTheHiddenLayoutAboveTheFrame)
{
    TempFolder resources;
    resetFileSystemForTests();
    resetBundleIndexForTests();
    resetSceneDocumentsForTests();
    resources.write("win.corvane", R"(<document>
  <version>2</version>
  <scenes>
    <name>pause</name>
    <objects><name>resume</name><type>uicomponent</type><self><type>base</type><w>80</w><h>30</h><ori>4</ori><a>1{0.4{0</a></self></objects>
  </scenes>
</document>)");
    setBundlePath(resources.path());
    Window* window = hosted("w");
    window->loadLayout("pause", "win.corvane");
    EXPECT_EQ(window->layoutName, "pause");
    EXPECT_FLOAT_EQ(window->width, 480.0f);
    EXPECT_FLOAT_EQ(window->height, 320.0f);
    DisplayObject* root = window->getLayout().getRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getParent(), window);
    EXPECT_EQ(window->getChildIndex(root), window->getNumChildren() - 1);
    DisplayObject* resume = window->getLayout().getComponent("resume");
    ASSERT_NE(resume, nullptr);
    EXPECT_FLOAT_EQ(resume->x, 200.0f);
    EXPECT_FLOAT_EQ(resume->y, 145.0f);
    // Hidden until the open plays the show transitions; the window opens for their length.
    EXPECT_FALSE(root->isShown());
    window->open(true, 0);
    advance(0.3f);
    EXPECT_TRUE(window->isOpening());
    advance(0.2f);
    EXPECT_FALSE(window->isOpening());
    EXPECT_FLOAT_EQ(resume->alpha, 1.0f);
    resetSceneDocumentsForTests();
    resetFileSystemForTests();
    resetBundleIndexForTests();
}

} // namespace
