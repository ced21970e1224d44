// The 2D layer with the UI toolkit's stand-in widgets: windows and their cover, overlays, the
// lock, alerts, floating messages and flashes. Time moves by whole frames of the animator and
// the delayed-call manager.
#include "engine/display/Layer2D.h"

#include "DisplayTestFixture.h"
#include "engine/core/AnimatorObject.h"
#include "engine/core/DelayObject.h"
#include "engine/core/FrameRate.h"
#include "engine/core/Functor.h"
#include "engine/core/Log.h"
#include "engine/display/Sprite.h"
#include "engine/display/UIBounds.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/text/TextField.h"
#include "engine/ui/ConfirmWindow.h"
#include "engine/ui/UIToolkit.h"
#include "tests/engine/graphics/UnitPixelScreen.h"

#include <cmath>
#include <memory>

namespace {

// Each test gets a new layer whose clock, pause state and localized strings come from this fixture
// through the layer's hooks, and whose events land in one log.
class Layer2DTest : public DisplayTest {
protected:
    void SetUp() override
    {
        // The base set-up puts the display hooks back to their defaults, so it has to run before
        // the toolkit and tween hooks are installed; the layer is built last and finds them all in
        // place.
        DisplayTest::SetUp();
        resetWorld();
        installUIToolkitHooks();
        installDisplayTweenHooks();
        // The hooks read the members at each call, so a test can change the clock or the pause
        // flag halfway through.
        layer2DHooks().clockMillis = [this] { return clock; };
        layer2DHooks().isApplicationPaused = [this] { return paused; };
        layer2DHooks().localizedText = [](std::int32_t id) { return "string " + std::to_string(id); };
        layer = std::make_unique<Layer2D>();
        layer->addAnyEventListener(Functor(&events, &EventLog::hear));
    }
    void TearDown() override
    {
        // The layer goes while its hooks and the animator tables still stand. The hooks are then
        // replaced because their lambdas hold a pointer to this fixture, which does not outlive
        // the test.
        layer.reset();
        layer2DHooks() = Layer2DHooks {};
        resetWorld();
        DisplayTest::TearDown();
    }
    // These tables are process-wide, so they are emptied on both sides of a test: a delayed call
    // or queue left by one test would otherwise reach the next.
    static void resetWorld()
    {
        AnimatorObject::resetForTests();
        DelayObject::resetForTests();
        Layer::resetLayerTableForTests();
        clearAllRenderQueues();
    }
    // Moves the animators and delayed calls only; `clock` stays where it is until a test sets it.
    // The time is rounded to whole frames, so tests check a little before or after a deadline, not
    // on it.
    static void advance(float seconds) { runAnimatorsFor(seconds); }
    // The layer owns the window from here on, so tests keep the bare pointer and never delete it.
    Window* hosted(const std::string& name)
    {
        auto* window = new Window();
        window->setName(name);
        layer->addWindow(window);
        return window;
    }
    // The child index stands for the stacking order in these tests: a higher index is above a
    // lower one.
    int indexOf(DisplayObject* object) const { return layer->getChildIndex(object); }
    LayoutBase* column() const { return layer->getMessageColumn(); }
    int messageCount() const { return column()->getNumChildren(); }

    std::unique_ptr<Layer2D> layer;
    // Members are destroyed in reverse order, so this log would go before the layer that reports
    // to it; resetting the layer in TearDown avoids that.
    EventLog events;
    std::int64_t clock = 0;
    bool paused = false;
};

TEST_F(Layer2DTest, ConstructionBuildsTheFourQueuesTheCoverAndTheMessagesColumn)
{
    for (const char* name : { "l2d", "l2dTop", "l2dBottom", "l2dTempAlpha" })
        EXPECT_NE(layer->findQueue(name), nullptr) << name;
    ASSERT_NE(layer->getWindowCover(), nullptr);
    EXPECT_EQ(layer->getWindowCover()->getName(), "windowScreen");
    EXPECT_EQ(layer->getWindowCover()->getClassName(), "Button");
    EXPECT_FALSE(layer->isWindowCoverEnabled());
    ASSERT_NE(column(), nullptr);
    // The column starts as the last child, above the cover.
    EXPECT_EQ(indexOf(column()), layer->getNumChildren() - 1);
}

TEST_F(Layer2DTest, Level3WindowOverALevel0WindowHasTheCoverBetweenThem)
{
    Window* plain = hosted("plain");
    Window* modal = hosted("modal");
    plain->open(false, 0);
    modal->open(false, 3);
    UIWidget* cover = layer->getWindowCover();
    EXPECT_TRUE(layer->isWindowCoverEnabled());
    EXPECT_LT(indexOf(plain), indexOf(cover));
    // The cover has to be directly below the modal window, with no other child between them, while
    // the plain window may be anywhere lower.
    EXPECT_EQ(indexOf(cover) + 1, indexOf(modal));
    EXPECT_EQ(layer->getTopWindow(), modal);
    // The enabled flag changes at once but the alpha is animated, so frames must pass before the
    // alpha is checked, both here and after the close.
    advance(0.3f);
    EXPECT_FLOAT_EQ(cover->alpha, 1.0f);
    modal->close(false);
    EXPECT_FALSE(layer->isWindowCoverEnabled());
    advance(0.3f);
    EXPECT_FLOAT_EQ(cover->alpha, 0.0f);
    // The log is compared whole: showing and hiding the cover adds no event of its own.
    EXPECT_EQ(events.types,
        std::vector<int>({ Layer2DEvent::windowShown, Layer2DEvent::windowShown, Layer2DEvent::windowClosed }));
}

TEST_F(Layer2DTest, CoverSitsUnderTheUpperOfTwoModalWindowsAndATapClosesLevels3And5)
{
    struct Case {
        int upperLevel;
        float coverAlpha;
        bool tapCloses;
    };
    // The lower window always has level 2, so only the upper level varies. Levels 1 to 3 get an
    // opaque cover and levels 4 and 5 one of alpha 0.001; a tap closes the window at 3 and 5 only.
    const Case cases[]
        = { { 1, 1.0f, false }, { 2, 1.0f, false }, { 3, 1.0f, true }, { 4, 0.001f, false }, { 5, 0.001f, true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.upperLevel);
        Window* lower = hosted("lower");
        Window* upper = hosted("upper");
        lower->open(false, 2);
        upper->open(false, c.upperLevel);
        UIWidget* cover = layer->getWindowCover();
        EXPECT_GT(indexOf(cover), indexOf(lower));
        EXPECT_EQ(indexOf(cover) + 1, indexOf(upper));
        advance(0.3f);
        // The tolerance is well below 0.001, so a cover that stayed at alpha 0 would fail levels 4
        // and 5.
        EXPECT_NEAR(cover->alpha, c.coverAlpha, 1e-5f);
        // The click is handed straight to the layer with the cover as its sender, as if the cover
        // had been tapped. Only the upper window may react to it.
        Event click(Layer2DEvent::click, cover);
        layer->onEvent(&click);
        EXPECT_EQ(upper->isOpen(), !c.tapCloses);
        EXPECT_TRUE(lower->isOpen());
        // Leaves no windows for the next case, whose cover position depends on having just its own
        // two.
        layer->releaseAllWindows();
    }
}

TEST_F(Layer2DTest, ShowWindowWithLevelMinusOneUsesTheStoredLevel)
{
    // -1 means the level already stored in the window, here 4. Any other value, 0 included,
    // replaces the stored one, which is why the second show ends at level 0 without a cover.
    Window* window = hosted("w");
    window->level = 4;
    layer->showWindow(window, -1, false);
    EXPECT_EQ(window->level, 4);
    EXPECT_TRUE(layer->isWindowCoverEnabled());
    layer->hideWindow(window, false);
    layer->showWindow(window, 0, false);
    EXPECT_EQ(window->level, 0);
    EXPECT_FALSE(layer->isWindowCoverEnabled());
}

TEST_F(Layer2DTest, AWindowOpenedOrClosedWithoutAnimationShowsOrHidesAtOnce)
{
    // No frame passes between the calls and the checks, so the alpha must be set inside open and
    // close themselves.
    Window* window = hosted("w");
    EXPECT_FLOAT_EQ(window->alpha, 0.0f) << "hidden once hosted";
    window->open(false, 3);
    EXPECT_FLOAT_EQ(window->alpha, 1.0f);
    window->close(false);
    EXPECT_FLOAT_EQ(window->alpha, 0.0f);
}

TEST_F(Layer2DTest, AWindowOutsideTheListIsNotShown)
{
    // This window lives on the stack and was never added to the layer, so showing it must change
    // neither the window nor the cover.
    Window stranger;
    layer->showWindow(&stranger, 3, false);
    EXPECT_FALSE(stranger.isOpen());
    EXPECT_FALSE(layer->isWindowCoverEnabled());
}

TEST_F(Layer2DTest, OverlayAddedAfterAWindowStaysAboveIt)
{
    Window* window = hosted("w");
    auto* badge = new DisplayObject();
    layer->addChild(badge);
    layer->addOverlay(badge);
    layer->restackOverlays();
    // Opening brings the window forward, and the overlay has to be above it again without another
    // explicit restack.
    window->open(false, 3);
    EXPECT_GT(indexOf(badge), indexOf(window));
    layer->addChild(new DisplayObject());
    // A newly added child may sit above the overlay, so the badge is allowed to be last or last
    // but one.
    EXPECT_EQ(indexOf(badge) >= layer->getNumChildren() - 2, true);
    EXPECT_GT(indexOf(badge), indexOf(window));
    // Once disabled, the badge is an ordinary child and nothing lifts it back over a window
    // brought to the front.
    layer->disableOverlay(badge);
    layer->bringWindowToFront(window);
    EXPECT_GT(indexOf(window), indexOf(badge));
    layer->destroyChild(badge);
    // Restacking runs once more after the former overlay is destroyed and must cope with its
    // absence.
    layer->restackOverlays();
}

TEST_F(Layer2DTest, LockedWindowsIgnoreCloseUntilTheUnlock)
{
    Window* window = hosted("w");
    window->open(false, 0);
    // The lock lasts 2 s: the closes at 0 s and 1 s are ignored, and the one at 2.1 s works. An
    // ignored close is dropped, not kept for later, so close is called again.
    layer->lockWindowsFor(2.0f);
    window->close(false);
    EXPECT_TRUE(window->isOpen());
    advance(1.0f);
    window->close(false);
    EXPECT_TRUE(window->isOpen());
    advance(1.1f);
    window->close(false);
    EXPECT_FALSE(window->isOpen());
}

TEST_F(Layer2DTest, CloseAllWindowsIgnoresTheLock)
{
    Window* a = hosted("a");
    Window* b = hosted("b");
    a->open(false, 3);
    b->open(false, 0);
    layer->lockWindowsFor(5.0f);
    // No time passes after the 5 s lock is set, so both windows close while it still holds.
    layer->closeAllWindows();
    EXPECT_FALSE(a->isOpen());
    EXPECT_FALSE(b->isOpen());
    EXPECT_FALSE(layer->isWindowCoverEnabled());
}

// The log holds one line for each window that did open or close, under the window's class: a
// second open, a close refused by the lock and a close of a closed window add none.
TEST_F(Layer2DTest, EachWindowThatOpensOrClosesIsLoggedOnce)
{
    // The log is shared by the whole process, so it is emptied first; lines from earlier tests
    // would spoil the counts.
    Log::resetForTests();
    Log::setLogToFile(false);
    // Counts how often `part` occurs in the log, searching on from one character past each match.
    const auto lines = [](const std::string& part) {
        const std::string text = Log::text();
        std::size_t found = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++found;
        return found;
    };
    Window* a = hosted("a");
    Window* b = hosted("b");
    a->open(false, 0);
    a->open(true, 0);
    EXPECT_EQ(lines("Layer2D::showWindow - Window opened"), 1u);
    layer->lockWindowsFor(1.0f);
    a->close(false);
    // The short " closed" matches the lines of both hideWindow and closeAllWindows.
    EXPECT_EQ(lines(" closed"), 0u) << "the lock kept it open";
    advance(1.1f);
    a->close(true);
    // The second close comes before any frame has run, so the window must count as closed as soon
    // as its animated close begins.
    a->close(true);
    EXPECT_EQ(lines("Layer2D::hideWindow - Window closed"), 1u);
    a->open(false, 0);
    b->open(false, 3);
    layer->closeAllWindows();
    // The total is cumulative: one opening from the first part plus two here. The closes are
    // counted apart because closeAllWindows logs under its own name.
    EXPECT_EQ(lines("Layer2D::showWindow - Window opened"), 3u);
    EXPECT_EQ(lines("Layer2D::closeAllWindows - Window closed"), 2u);
    Log::resetForTests();
}

TEST_F(Layer2DTest, DeadWindowsAreSkippedByTheQueries)
{
    Window* a = hosted("a");
    Window* b = hosted("b");
    a->open(false, 0);
    b->open(false, 0);
    // `b` was opened last and would be the top window, so each query below has to pass over it.
    // The pointer must not be used after this.
    layer->destroyChild(b);
    EXPECT_EQ(layer->getTopWindow(), a);
    EXPECT_EQ(layer->getWindowByName("b"), nullptr);
    EXPECT_EQ(layer->getWindows().size(), 1u);
    EXPECT_EQ(layer->getWindowBelow(a), nullptr);
}

TEST_F(Layer2DTest, ScreenToCameraSpaceOfTheCentreIsTheLayerCentreAtTheViewDepth)
{
    // Automatic resizing goes off before the size is set by hand, so the expected numbers rest on
    // 200 x 100 alone.
    layer->disableAutoResize();
    layer->setPosition(0, 0, 0);
    layer->setScale(1, 1, 1);
    layer->setSize(200, 100);
    const Vector3 p = layer->screenToCameraSpace(0, 0, 0);
    EXPECT_FLOAT_EQ(p.x, 100.0f);
    EXPECT_FLOAT_EQ(p.y, 50.0f);
    // The expected depth is 50 / 0.4142135, about 120.71.
    EXPECT_NEAR(p.z, 50.0f / 0.4142135f, 1e-3f);
}

TEST_F(Layer2DTest, BackKeyClosesTheTopWindowThatAllowsIt)
{
    // With no window open the key is not handled, and a null event is accepted. Once a window
    // takes the key, the call returns true and stops the event from propagating further.
    EXPECT_FALSE(layer->onBackPressed(nullptr));
    Window* window = hosted("w");
    window->open(false, 0);
    Event back(0, nullptr);
    EXPECT_TRUE(layer->onBackPressed(&back));
    EXPECT_FALSE(back.propagating);
    EXPECT_FALSE(window->isOpen());
}

// ---- Alerts -------------------------------------------------------------------------------

TEST_F(Layer2DTest, PlainAlertIsReusedOnceClosed)
{
    HostedWindow* first = layer->showAlert("one", -1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->level, Layer2D::defaultAlertLevel);
    EXPECT_EQ(first->getClassName(), "AlertWindow");
    EXPECT_EQ(first->getMessage(), "one");
    first->close(true);
    // Lets the animated close finish, after which the next plain alert takes over the same window
    // with its new text and level.
    advance(0.3f);
    HostedWindow* second = layer->showAlert("two", 1);
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->getName(), "");
    EXPECT_EQ(second->getMessage(), "two");
    EXPECT_EQ(second->level, 1);
    // An open alert is not reused.
    HostedWindow* third = layer->showAlert("three", -1);
    EXPECT_NE(third, first);
    // An empty text shows nothing and sends no event, so the count below stays at three; the
    // reused window counted again.
    EXPECT_EQ(layer->showAlert("", -1), nullptr);
    EXPECT_EQ(std::count(events.types.begin(), events.types.end(), Layer2DEvent::alertShown), 3);
}

TEST_F(Layer2DTest, NamedAlertPrefersTheStringIdAndOpensAtTheDefaultLevel)
{
    EXPECT_EQ(layer->showNamedAlert("unknown", -1), nullptr);
    layer->setAlertText("saving", "Saving...");
    // The name now has both a text and a string id. The id wins, and the fixture's hook turns 22
    // into "string 22".
    layer->setAlertStringId("saving", 22);
    HostedWindow* alert = layer->showNamedAlert("saving", -1);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->getMessage(), "string 22");
    EXPECT_EQ(alert->level, 3);
    EXPECT_TRUE(layer->isAlertOpen("saving"));
    layer->closeAlert("saving");
    EXPECT_FALSE(layer->isAlertOpen("saving"));
    EXPECT_EQ(events.types.back(), Layer2DEvent::alertClosed);
    layer->setAlertText("plain", "Just text");
    EXPECT_EQ(layer->showNamedAlert("plain", 1)->getMessage(), "Just text");
}

TEST_F(Layer2DTest, RemovedAlertLeavesTheLayerAndItsNameMakesANewWindow)
{
    layer->setAlertText("gone", "bye");
    HostedWindow* alert = layer->showNamedAlert("gone", 1);
    // Removal hands the window to the caller, who must delete it. Keeping it alive to the end also
    // means the next alert cannot get the same address, so comparing the pointers is meaningful.
    std::unique_ptr<HostedWindow> removed(layer->removeAlert("gone"));
    ASSERT_EQ(removed.get(), alert);
    EXPECT_EQ(removed->getParent(), nullptr);
    EXPECT_EQ(removed->getHost(), nullptr);
    EXPECT_EQ(layer->getAlertByName("gone"), nullptr);
    // The text registered under the name outlives the removed window, so the alert can be shown
    // again.
    HostedWindow* again = layer->showNamedAlert("gone", 1);
    EXPECT_NE(again, nullptr);
    EXPECT_NE(again, removed.get());
}

TEST_F(Layer2DTest, ConfirmAlertHearsTheConfirmAnswer)
{
    EventLog answers;
    // A listener makes the layer build a confirm window instead of a plain alert.
    HostedWindow* alert = layer->showAlertWithListener("sure?", Functor(&answers, &EventLog::hear), -1);
    ASSERT_NE(alert, nullptr);
    auto* confirm = dynamic_cast<ConfirmWindow*>(alert);
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->alertKind, AlertKind::confirm);
    EXPECT_NE(confirm->getChildById(WidgetChild::background), nullptr);
    // The answer closes the alert, so a second click answers nothing.
    confirm->onConfirm();
    confirm->onCancel();
    EXPECT_EQ(answers.types, std::vector<int>({ Layer2DEvent::confirmed }));
    EXPECT_EQ(layer->showAlertWithListener("", Functor(&answers, &EventLog::hear), -1), nullptr);
}

TEST_F(Layer2DTest, CreateAlertRefusesANameInUse)
{
    EXPECT_NE(layer->createAlert("x", "a", AlertKind::plain), nullptr);
    // The name is taken as soon as the alert is created, even though it was never shown.
    EXPECT_EQ(layer->createAlert("x", "b", AlertKind::plain), nullptr);
    layer->destroyAllAlerts();
    EXPECT_EQ(layer->getAlertByName("x"), nullptr);
    EXPECT_TRUE(layer->getWindows().empty());
}

// ---- Messages -----------------------------------------------------------------------------

TEST_F(Layer2DTest, SameTextTwiceRefreshesTheNewestMessage)
{
    UIWidget* first = layer->showMessage("hello", 0, 2.0f);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getClassName(), "LabelBox");
    EXPECT_EQ(first->getLabelText(), "hello");
    advance(1.5f);
    // A refresh returns null instead of the existing box, so null does not always mean that no
    // message is showing.
    EXPECT_EQ(layer->showMessage("hello", 0, 2.0f), nullptr);
    EXPECT_EQ(messageCount(), 1);
    // The hold starts again: 1.5 s after the refresh the message still shows.
    advance(1.5f);
    EXPECT_EQ(messageCount(), 1);
    // This is 4.5 s from the start and 3 s after the refresh, past the 2 s hold and the fade.
    advance(1.5f);
    EXPECT_EQ(messageCount(), 0);
}

TEST_F(Layer2DTest, RefreshModesDecideWhichMessagesAreCompared)
{
    struct Case {
        std::int32_t mode;
        int expectedCount;
    };
    // The texts are old, new, old. Comparing with the newest only, the third differs from "new"
    // and is added, giving 3; comparing with any finds the first "old", giving 2. Mode 7 also
    // gives 3.
    const Case cases[] = { { MessageMode::refreshNewest, 3 }, { MessageMode::refreshAny, 2 }, { 7, 3 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Sticky messages do not expire, so those of the previous case have to be cleared or they
        // would be counted here.
        layer->hideAllMessages(0.0f);
        advance(0.1f);
        layer->showStickyMessage("old", 0, c.mode, -1.0f);
        layer->showStickyMessage("new", 0, c.mode, -1.0f);
        layer->showStickyMessage("old", 0, c.mode, -1.0f);
        EXPECT_EQ(messageCount(), c.expectedCount);
    }
}

TEST_F(Layer2DTest, TimedMessageAppearsAfterItsDelayAndFadesAfterItsHold)
{
    // With a delay of 1 s and a hold of 2 s, the checks fall at 0.9 s (hidden), 1.1 s (shown), 2.9
    // s (still shown), 3.3 s (fading) and 3.8 s (gone). The box exists from the start at alpha 0.
    UIWidget* box = layer->showTimedMessage("later", 0, -1, 1.0f, 2.0f);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->alpha, 0.0f);
    advance(0.9f);
    EXPECT_EQ(box->alpha, 0.0f);
    advance(0.2f);
    EXPECT_FLOAT_EQ(box->alpha, 1.0f);
    advance(1.8f);
    EXPECT_FLOAT_EQ(box->alpha, 1.0f);
    advance(0.4f);
    EXPECT_LT(box->alpha, 1.0f);
    advance(0.5f);
    EXPECT_EQ(messageCount(), 0);
}

TEST_F(Layer2DTest, StickyMessageStaysUntilHidden)
{
    // A hold of -1 means no time limit.
    layer->showStickyMessage("stay", 0, -1, -1.0f);
    advance(10.0f);
    EXPECT_EQ(messageCount(), 1);
    layer->showStickyMessage("stay", 0, -1, -1.0f);
    EXPECT_EQ(messageCount(), 1);
    EXPECT_FALSE(layer->hideMessage("other"));
    EXPECT_TRUE(layer->hideMessage("stay"));
    // Hiding fades the message out, so it leaves the column only after some frames.
    advance(0.7f);
    EXPECT_EQ(messageCount(), 0);
}

TEST_F(Layer2DTest, NoMessagesWhilePaused)
{
    paused = true;
    EXPECT_EQ(layer->showMessage("x", 0, 1.0f), nullptr);
    EXPECT_EQ(layer->showStickyMessage("x", 0, -1, 1.0f), nullptr);
    EXPECT_EQ(layer->showTimedMessage("x", 0, -1, 1.0f, 1.0f), nullptr);
    EXPECT_EQ(messageCount(), 0);
}

TEST_F(Layer2DTest, ThrottledMessageWaitsOutItsIntervalEvenPastThirtyTwoBitMilliseconds)
{
    struct Case {
        const char* name;
        std::int64_t start;
    };
    // 25 days are 2,160,000,000 ms, more than the 2,147,483,647 a signed 32-bit integer can hold.
    // Starting at 0 checks that a key never used is not mistaken for one shown at time 0.
    const Case cases[] = { { "at start", 0 }, { "after 25 days", 25LL * 24 * 3600 * 1000 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layer->hideAllMessages(0.0f);
        advance(0.1f);
        // The layer remembers the last time for each key, so each case needs its own.
        const std::string key = std::string("key ") + c.name;
        clock = c.start;
        EXPECT_NE(layer->showMessageThrottled("ping", key, 0, 5.0f, -1.0f), nullptr);
        // With the column empty, the null below can only come from the throttle and not from
        // refreshing an equal message.
        layer->hideAllMessages(0.0f);
        advance(0.1f);
        clock = c.start + 4999;
        EXPECT_EQ(layer->showMessageThrottled("ping", key, 0, 5.0f, -1.0f), nullptr);
        // The interval is inclusive: 4999 ms after the first message is too early, 5000 ms is
        // enough.
        clock = c.start + 5000;
        EXPECT_NE(layer->showMessageThrottled("ping", key, 0, 5.0f, -1.0f), nullptr);
    }
}

// ---- Flashes ------------------------------------------------------------------------------

TEST_F(Layer2DTest, FlashCoversTheScreenOnTopAndGoesAfterItsFade)
{
    const int before = layer->getNumChildren();
    DisplayObject* flash = layer->flashScreen(0xFFFFFF, 0.8f, 0.5f, 0.2f, 0.0f);
    ASSERT_NE(flash, nullptr);
    EXPECT_TRUE(flash->renderOnTop);
    EXPECT_EQ(flash->width, corvane::uiBounds().getScreenWidth() + Layer2D::coverOverhang);
    // The pivot is at half the width, so the overhang is shared by both sides of the screen.
    EXPECT_FLOAT_EQ(flash->pivot.x, flash->width / 2.0f);
    EXPECT_FLOAT_EQ(flash->alpha, 0.8f);
    EXPECT_EQ(layer->getNumChildren(), before + 1);
    // The 0.5 s and 0.2 s passed above add up to 0.7 s, so the flash must have removed itself by
    // now.
    advance(0.8f);
    EXPECT_EQ(layer->getNumChildren(), before);
}

TEST_F(Layer2DTest, PulseRisesAndFallsOverItsDuration)
{
    const int before = layer->getNumChildren();
    DisplayObject* pulse = layer->pulseScreen(0xFF0000, 0.6f, 1.0f, 0.0f, 0.0f);
    EXPECT_FALSE(pulse->renderOnTop);
    // Half of the 1 s duration is the peak, where the alpha reaches the requested 0.6.
    advance(0.5f);
    EXPECT_NEAR(pulse->alpha, 0.6f, 1e-3f);
    advance(0.6f);
    EXPECT_EQ(layer->getNumChildren(), before);
}

} // namespace

namespace {

// A sprite placed on the 2D layer at (x, y) in layer units, and whether drawing the layer
// finds it outside the screen.
struct CullCase {
    float x, y, w, h;
    bool outside;
};

// The screen is 480 x 320 pixels, one logical unit each.
class Layer2DCullingTest : public Layer2DTest, public testing::WithParamInterface<CullCase> {
protected:
    void SetUp() override
    {
        // The metrics are global, so they are saved before being changed, and the new screen is
        // set before the base set-up builds the layer.
        saved_ = screenMetrics();
        useUnitPixelScreen(480, 320);
        Layer2DTest::SetUp();
    }
    void TearDown() override
    {
        // The layer is destroyed while the test's screen still applies; only then do the old
        // metrics return.
        Layer2DTest::TearDown();
        screenMetrics() = saved_;
    }
    ScreenMetrics saved_;
};

TEST_P(Layer2DCullingTest, SpritesAreCulledOnlyWhenWhollyOffTheLayersScreen)
{
    const CullCase c = GetParam();
    auto* sprite = new Sprite();
    sprite->setWidth(c.w);
    sprite->setHeight(c.h);
    sprite->setPosition(c.x, c.y, 0.0f);
    layer->addChild(sprite);
    // Drawing the layer is what updates the outside-view state, so it cannot be read before this.
    layer->renderLayer();
    EXPECT_EQ(sprite->isOutsideView(), c.outside) << c.x << ", " << c.y;
}

// Measured from its position, a 20-unit sprite at -10 spans -10 to 10 and is kept, while one at
// -30 ends at -10 and is culled. Each of the four edges has one sprite wholly past it.
INSTANTIATE_TEST_SUITE_P(Placements, Layer2DCullingTest,
    testing::Values(CullCase { 10, 10, 20, 20, false }, CullCase { -10, -10, 20, 20, false },
        CullCase { 470, 310, 20, 20, false }, CullCase { 100, 100, 50, 50, false }, CullCase { -30, 10, 20, 20, true },
        CullCase { 10, -30, 20, 20, true }, CullCase { 490, 10, 20, 20, true }, CullCase { 10, 330, 20, 20, true }));

TEST_F(Layer2DTest, EveryQueueDrawsThroughTheLayersCamera)
{
    // The queues are compared by address: they must point at the layer's own camera, not at a copy
    // that would miss later changes.
    RenderCamera* camera = &layer->getCamera()->renderCamera();
    for (const char* name : { "l2d", "l2dTop", "l2dBottom", "l2dTempAlpha" }) {
        RenderQueue* queue = layer->findQueue(name);
        ASSERT_NE(queue, nullptr) << name;
        EXPECT_EQ(queue->camera, camera) << name;
    }
}

} // namespace
