/*
 * Runs a real application object against its global event dispatchers, loading steps and screen
 * changes, and reads the outcome from recording substitutes for the network, the sound engine, the
 * top layer and the pause window. Nearly all the state involved is global, so the fixture clears
 * it before and after each test and installs the sound engine and network in between. A test then
 * creates the application itself, adds a top layer if alerts matter, sets the screen directly and
 * dispatches an event or calls a method. Delays and deletions don't happen by themselves: tests
 * step them by hand.
 */
#include "game/GameApplication.h"

#include "engine/core/DelayObject.h"
#include "engine/core/Event.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/ISoundEngine.h"
#include "engine/core/SoundSettings.h"
#include "engine/online/IGameNetwork.h"
#include "engine/online/INetworking.h"
#include "engine/online/IStore.h"
#include "engine/text/Text.h"
#include "engine/text/WordFilter.h"
#include "engine/ui/TopLayer.h"
#include "engine/ui/Window.h"
#include "game/data/GameAchievement.h"
#include "game/data/GameBehavior.h"
#include "game/data/GamePlayer.h"
#include "game/data/Profile.h"
#include "game/hud/GamePauseWindow.h"
#include "game/menus/GameMainMenu.h"
#include "game/menus/GameOpeningLoadingWindow.h"
#include "game/menus/GameOptionsScreen.h"
#include "game/menus/GameOptionsWindow.h"
#include "game/menus/MenuMusic.h"
#include "tests/engine/online/InstalledGameNetwork.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Every hook records its name, then runs the base behaviour.
class RecordingApplication : public GameApplication {
public:
    // Hook names in the order they ran; a test that checks several events clears it between them.
    std::vector<std::string> heard;

    void onMatchStarting(Event* e) override { note("onMatchStarting", e); }
    void onMatchStarted(Event* e) override { note("onMatchStarted", e); }
    void onNetworkData(Event* e) override { note("onNetworkData", e); }
    void onNetworkDisconnected(Event* e) override
    {
        heard.push_back("onNetworkDisconnected");
        GameApplication::onNetworkDisconnected(e);
    }
    void onInviteReceived(Event* e) override
    {
        heard.push_back("onInviteReceived");
        GameApplication::onInviteReceived(e);
    }
    void onInvitePlayerGroup(Event* e) override { note("onInvitePlayerGroup", e); }
    void onPlayerDisconnected(Event* e) override { note("onPlayerDisconnected", e); }
    void onRedeemFailed(Event* e) override { note("onRedeemFailed", e); }
    void onRedeemSucceeded(Event* e) override { note("onRedeemSucceeded", e); }
    void onProductPurchased(Event* e) override { note("onProductPurchased", e); }
    void onPurchasesRestored(Event* e) override
    {
        heard.push_back("onPurchasesRestored");
        GameApplication::onPurchasesRestored(e);
    }
    void onPurchasesRestoreFailed(Event* e) override
    {
        heard.push_back("onPurchasesRestoreFailed");
        GameApplication::onPurchasesRestoreFailed(e);
    }

    // Sets the current screen alone, without installing the layers that showPendingScreen() would,
    // so a handler can be tested as if on that screen.
    void showScreen(int id) { state = static_cast<int16_t>(id); }
    using CorvaneApplication::pendingScreen;

private:
    // Only adds the name, without calling the base handler. The four hooks with a body of their
    // own go on to the base, and those are the ones whose effects the tests below check.
    void note(const char* name, Event* event)
    {
        (void)event;
        heard.push_back(name);
    }
};

// A top layer that records the alerts it is asked to show.
class AlertRecorder : public TopLayer {
public:
    std::vector<std::string> alerts;
    // Makes no window: the text is kept for comparison and the caller gets null.
    HostedWindow* showAlert(const std::string& text, int windowLevel) override
    {
        EXPECT_EQ(windowLevel, -1) << "the default level";
        alerts.push_back(text);
        return nullptr;
    }
};

// Records how it was asked to open; it has no host layer to open on.
class RecordingPauseWindow : public GamePauseWindow {
public:
    std::vector<std::pair<bool, int>> opens;
    // The base open() is not called, so the animation flag and the window level are all that an
    // opening leaves behind.
    void open(bool animated, int windowLevel) override { opens.emplace_back(animated, windowLevel); }
};

// Counts acceptances, so a test can tell both when an invitation is accepted and that it happens
// once.
class CountingNetwork : public IGameNetwork {
public:
    int accepted = 0;
    void acceptInvite() override { ++accepted; }
};

// Logs plays and fades in one list, so their order can be checked: fading in "menu.caf" adds "in
// menu.caf". Nothing is really played.
class RecordingSounds : public ISoundEngine {
public:
    // What isSoundPlaying() answers from. Neither play() nor fadeSound() changes it; a test fills
    // it by hand to set the situation.
    std::set<std::string> playing;
    std::vector<std::string> calls;
    // The parameters of each play() call, in the same order as the "play" entries in calls.
    std::vector<SoundPlayParameters> played;

    Sound play(std::string_view name, const SoundPlayParameters& parameters) override
    {
        calls.push_back("play " + std::string(name));
        played.push_back(parameters);
        return {};
    }
    bool loadSound(std::string_view name) override { return !name.empty(); }
    // Every fade must last one second, whichever track it concerns; another length fails the test
    // that caused it.
    bool fadeSound(std::string_view name, float seconds, bool fadeIn) override
    {
        EXPECT_FLOAT_EQ(seconds, 1.0f);
        calls.push_back((fadeIn ? "in " : "out ") + std::string(name));
        return true;
    }
    bool isSoundPlaying(std::string_view name) override { return playing.count(std::string(name)) != 0; }
};

class GameApplicationTest : public ::testing::Test {
protected:
    // The reset comes first, so the application made later attaches its listeners to dispatchers
    // left empty by earlier tests.
    void SetUp() override
    {
        reset();
        ISoundEngine::setInstance(&sounds);
        network = &installGameNetwork<CountingNetwork>();
    }
    void TearDown() override
    {
        // The application goes first, while the dispatchers, the network and the sound engine it
        // uses are still there. The engine pointer is then cleared because it refers to a member
        // of this fixture.
        application.reset();
        resetGameNetworkForTests();
        ISoundEngine::setInstance(nullptr);
        reset();
    }
    static void reset()
    {
        GlobalEvents::resetForTests();
        DelayObject::resetForTests();
        Text::resetForTests();
        WordFilter::resetForTests();
        SoundSettings::resetForTests();
        GameOpeningLoadingWindow::resetLoadingForTests();
        resetMusicTracksForTests();
        clearAchievements();
        resetGamePausedForTests();
        resetProfilesForTests();
        IGameNetwork::events().removeAllEventListeners();
        // Runs last, so that objects queued for deletion during the steps above are destroyed as
        // well.
        Object::runPendingDeletions();
    }
    // The fixture keeps ownership. Creation is left to the test, so global state can be arranged
    // or a dispatcher inspected around the application's lifetime.
    RecordingApplication& make()
    {
        application = std::make_unique<RecordingApplication>();
        return *application;
    }
    // Needs make() to have been called, since it hands the new layer to the application. Tests
    // that leave this out run without a top layer.
    AlertRecorder& alerts()
    {
        auto* layer = new AlertRecorder();
        application->setTopLayer(layer);
        return *layer;
    }

    // Declared before the application and therefore destroyed after it.
    RecordingSounds sounds;
    CountingNetwork* network = nullptr;
    std::unique_ptr<RecordingApplication> application;
};

TEST_F(GameApplicationTest, TheTwelveEventsReachTheirHooksWhileTheApplicationLives)
{
    struct Case {
        EventDispatcher* dispatcher;
        int32_t type;
        const char* hook;
    };
    // Each row pairs an event number with the dispatcher that sends it; the game network, the
    // networking object and the store each have their own.
    const Case cases[] = {
        { &IGameNetwork::events(), 288, "onMatchStarting" },
        { &IGameNetwork::events(), 289, "onMatchStarted" },
        { &IGameNetwork::events(), 290, "onNetworkData" },
        { &IGameNetwork::events(), 291, "onNetworkDisconnected" },
        { &IGameNetwork::events(), 292, "onInvitePlayerGroup" },
        { &IGameNetwork::events(), 286, "onInviteReceived" },
        { &IGameNetwork::events(), 293, "onPlayerDisconnected" },
        { &INetworking::instance(), 4326, "onRedeemFailed" },
        { &INetworking::instance(), 4325, "onRedeemSucceeded" },
        { &IStore::instance(), 1233, "onProductPurchased" },
        { &IStore::instance(), 1236, "onPurchasesRestored" },
        { &IStore::instance(), 1237, "onPurchasesRestoreFailed" },
    };
    RecordingApplication& app = make();
    for (const Case& c : cases) {
        app.heard.clear();
        DataEvent event(c.type, nullptr);
        c.dispatcher->dispatchEvent(&event);
        // Comparing the whole list catches a missing hook, a wrong one and an event that reaches
        // two hooks or the same one twice.
        EXPECT_EQ(app.heard, std::vector<std::string> { c.hook }) << c.type;
    }
    // The dispatchers outlive the application, so its destructor has to remove the listeners; a
    // later event would otherwise call into a destroyed object.
    application.reset();
    for (const Case& c : cases)
        EXPECT_FALSE(c.dispatcher->hasEventListener(c.type)) << c.type << " is no longer listened to";
}

TEST_F(GameApplicationTest, TheLoadingStepsAreAnEmptyStepAndTheTestAchievement)
{
    make();
    // A marker: it must survive step -96 and be gone after step -97, which puts its own
    // achievement in place of those registered.
    registerAchievement(new GameAchievement(3));
    ASSERT_TRUE(GameOpeningLoadingWindow::runLoadingStep(-96));
    EXPECT_NE(findAchievement(3), nullptr) << "step -96 does nothing";
    ASSERT_TRUE(GameOpeningLoadingWindow::runLoadingStep(-97));
    EXPECT_EQ(findAchievement(3), nullptr) << "the registered ones are replaced";
    EXPECT_NE(findAchievement(TEST_ACHIEVEMENT_TYPE), nullptr);
    // False is the answer for a number that has no step, so the two true results above mean that a
    // step was found.
    EXPECT_FALSE(GameOpeningLoadingWindow::runLoadingStep(-95));
}

TEST_F(GameApplicationTest, TheOpeningLoadingWindowRunsBothStepsThenTheApplicationsLoading)
{
    RecordingApplication& app = make();
    GameOpeningLoadingWindow window;
    // Nothing here calls the steps or loadResources() directly; the achievement, the flag and the
    // profile show that the window reached them all.
    window.runLoading();
    EXPECT_NE(findAchievement(TEST_ACHIEVEMENT_TYPE), nullptr);
    EXPECT_TRUE(app.resourcesLoaded);
    // The cast gives null both when no profile is installed and when it is of another type, so one
    // check covers both.
    EXPECT_NE(dynamic_cast<GamePlayer*>(currentProfile()), nullptr);
}

TEST_F(GameApplicationTest, DisconnectionsShowTheirAlertOnlyOnTheBattleScreen)
{
    struct Case {
        int screen;
        int32_t reason;
        bool reasonGiven;
        std::vector<std::string> expected;
    };
    const std::string timedOut = GameApplication::connectionTimedOutText;
    const std::string left = GameApplication::opponentLeftText;
    // On screen -99, reason 46 gives the time-out text and 45 the opponent's leaving; 52, 2250 and
    // a missing reason stay silent. The last two rows repeat 45 and 46 on other screens, where
    // neither may show.
    const Case cases[] = {
        { -99, 46, true, { timedOut } },
        { -99, 45, true, { left } },
        { -99, 52, true, {} },
        { -99, 2250, true, {} },
        { -99, 0, false, {} },
        { -100, 45, true, {} },
        { -98, 46, true, {} },
    };
    RecordingApplication& app = make();
    AlertRecorder& layer = alerts();
    for (const Case& c : cases) {
        layer.alerts.clear();
        app.showScreen(c.screen);
        DataEvent event(291, nullptr);
        // For a row without a reason the key is left out altogether; the 0 in that row is only
        // printed if the check fails.
        if (c.reasonGiven)
            event.ints["reason"] = c.reason;
        IGameNetwork::events().dispatchEvent(&event);
        EXPECT_EQ(layer.alerts, c.expected) << c.screen << " " << c.reason;
    }
}

TEST_F(GameApplicationTest, ADisconnectionDuringAScreenChangeShowsNothing)
{
    RecordingApplication& app = make();
    AlertRecorder& layer = alerts();
    app.showScreen(-99);
    // Screen -99 with reason 46 does raise an alert in the test above, so this flag alone accounts
    // for the silence.
    layer.transitioning = true;
    DataEvent event(291, nullptr);
    event.ints["reason"] = 46;
    IGameNetwork::events().dispatchEvent(&event);
    EXPECT_TRUE(layer.alerts.empty());
    layer.transitioning = false;
}

TEST_F(GameApplicationTest, RestoresShowTheirMessages)
{
    make();
    AlertRecorder& layer = alerts();
    DataEvent restored(1236, nullptr);
    IStore::instance().dispatchEvent(&restored);
    DataEvent noText(1237, nullptr);
    IStore::instance().dispatchEvent(&noText);
    // An error text that is present but empty must lead to the same general message as one that is
    // absent; only a real text is shown, after "Error: ".
    DataEvent emptyText(1237, nullptr);
    emptyText.strings["error"] = "";
    IStore::instance().dispatchEvent(&emptyText);
    DataEvent withText(1237, nullptr);
    withText.strings["error"] = "no account";
    IStore::instance().dispatchEvent(&withText);
    const std::string failed = GameApplication::restoreFailedText;
    // Compared once at the end, so the four messages must also come in the order of their events.
    EXPECT_EQ(layer.alerts, (std::vector<std::string> { "Purchases restored!", failed, failed, "Error: no account" }));
}

TEST_F(GameApplicationTest, AlertsWithoutATopLayerAreDropped)
{
    make();
    // alerts() was not called, so the handler finds no top layer; the test passes if the dispatch
    // returns.
    DataEvent restored(1236, nullptr);
    IStore::instance().dispatchEvent(&restored);
    SUCCEED() << "no top layer: nothing to show it on, and no stop";
}

TEST_F(GameApplicationTest, AnInvitationIsAcceptedAfterSixTenthsOfASecond)
{
    make();
    DataEvent event(286, nullptr);
    IGameNetwork::events().dispatchEvent(&event);
    // 30 steps a second: 18 steps.
    for (int step = 0; step < 17; ++step)
        DelayObject::tickAll();
    // 17 steps are about 0.57 seconds, just short of the 0.6 second delay, so nothing may have
    // been accepted yet.
    EXPECT_EQ(network->accepted, 0);
    DelayObject::tickAll();
    // One step beyond the 18th leaves room for rounding in the summed time, and the count of
    // exactly 1 also shows that the delayed call does not repeat.
    DelayObject::tickAll();
    EXPECT_EQ(network->accepted, 1);
}

TEST_F(GameApplicationTest, LoadingInstallsALoadedProfileAndStartsTheMenuTrack)
{
    RecordingApplication& app = make();
    // Set before loading, because loadResources() starts whichever track is named at that moment.
    menuMusicTrack() = "menu.caf";
    app.loadResources();
    EXPECT_TRUE(app.resourcesLoaded);
    EXPECT_NE(dynamic_cast<GamePlayer*>(currentProfile()), nullptr);
    EXPECT_EQ(sounds.calls, (std::vector<std::string> { "play menu.caf", "in menu.caf" }));
    // Stops the test here if nothing was played, as the checks below index the first entry.
    ASSERT_EQ(sounds.played.size(), 1u);
    EXPECT_TRUE(sounds.played[0].loop);
    EXPECT_FLOAT_EQ(sounds.played[0].referenceDistance, 100000.0f);
    EXPECT_FLOAT_EQ(sounds.played[0].volume, 1.0f);
}

TEST_F(GameApplicationTest, TheMusicFollowsThePendingScreenOnceLoaded)
{
    struct Case {
        bool loaded;
        int pending;
        bool menuPlaying;
        std::vector<std::string> expected;
    };
    // Screen -99 wants the match track and the others tried, 445 included, the menu track. Only
    // whether the menu track is playing decides if a change is due: with -99 pending and the menu
    // silent nothing is faded, although the match track isn't marked as playing either. Before
    // loading nothing happens at all.
    const Case cases[] = {
        { false, -100, false, {} },
        { true, -100, false, { "out match.caf", "in menu.caf" } },
        { true, -100, true, {} },
        { true, 445, false, { "out match.caf", "in menu.caf" } },
        { true, -99, true, { "out menu.caf", "in match.caf" } },
        { true, -99, false, {} },
        { false, -99, true, {} },
    };
    RecordingApplication& app = make();
    menuMusicTrack() = "menu.caf";
    matchMusicTrack() = "match.caf";
    for (const Case& c : cases) {
        sounds.calls.clear();
        // The recorder's fades don't alter this set, so each row states afresh whether the menu
        // track is heard.
        sounds.playing.clear();
        if (c.menuPlaying)
            sounds.playing.insert("menu.caf");
        app.resourcesLoaded = c.loaded;
        app.pendingScreen = c.pending;
        app.updateMusic();
        EXPECT_EQ(sounds.calls, c.expected) << c.loaded << " " << c.pending << " " << c.menuPlaying;
    }
}

TEST_F(GameApplicationTest, TheBootScreensInstallTheDefaultLayers)
{
    RecordingApplication& app = make();
    auto* first = new TopLayer();
    app.setTopLayer(first);
    // The weak pointer lets the test see the layer's destruction without touching freed memory.
    const WeakPointer<TopLayer> old(first);

    app.pendingScreen = -100;
    app.showPendingScreen();
    TopLayer* top = CorvaneApplication::topLayer();
    ASSERT_NE(top, nullptr);
    EXPECT_NE(top, first) << "before loading: a fresh top layer";
    EXPECT_NE(dynamic_cast<GameOpeningLoadingWindow*>(top->getMainWindow()), nullptr);
    EXPECT_EQ(CorvaneApplication::screenLayer(), nullptr);
    EXPECT_EQ(app.getState(), -100);
    // A replaced layer is destroyed only when the pending deletions run, so this must come before
    // the check.
    Object::runPendingDeletions();
    EXPECT_EQ(old.get(), nullptr) << "the replaced top layer is destroyed";

    // Takes the opening window off before the same screen number is shown again. With the
    // resources loaded, -100 now leads to the main menu in the screen layer, and the top layer is
    // kept.
    top->setMainWindow(nullptr);
    app.resourcesLoaded = true;
    app.pendingScreen = -100;
    app.showPendingScreen();
    EXPECT_NE(dynamic_cast<GameMainMenu*>(CorvaneApplication::screenLayer()), nullptr);
    EXPECT_EQ(CorvaneApplication::topLayer(), top);

    app.pendingScreen = -98;
    app.showPendingScreen();
    EXPECT_NE(dynamic_cast<GameOptionsScreen*>(CorvaneApplication::screenLayer()), nullptr);

    // Remembered so that the check after screen 445 can show the very same layer still in place,
    // while the state moves on.
    Layer* options = CorvaneApplication::screenLayer();
    app.pendingScreen = 445;
    app.showPendingScreen();
    EXPECT_EQ(CorvaneApplication::screenLayer(), options) << "other screens leave the layers";
    EXPECT_EQ(app.getState(), 445);
}

// The engine's chain of screens would leave the options screen (and clear its layer) in the
// frame it shows; its open window holds it there, and once the window is closed the chain goes on.
TEST_F(GameApplicationTest, TheOptionsScreenStaysWhileItsWindowIsOpenThenTheChainGoesOn)
{
    RecordingApplication& app = make();
    app.setTopLayer(new TopLayer());
    app.pendingScreen = -98;
    app.showPendingScreen();
    const auto* options = dynamic_cast<GameOptionsScreen*>(CorvaneApplication::screenLayer());
    ASSERT_NE(options, nullptr);
    GameOptionsWindow* window = options->getOptionsWindow();
    ASSERT_NE(window, nullptr);
    // Three calls stand for three frames; the open window has to hold the screen in each of them,
    // not just in the first.
    for (int frame = 0; frame < 3; ++frame)
        app.chainScreens();
    EXPECT_EQ(app.getState(), -98);
    EXPECT_EQ(CorvaneApplication::screenLayer(), options);
    // Closed without animation, so that the very next call to chainScreens() can already move on.
    window->close(false);
    app.chainScreens();
    // Either is accepted: the change to -96 may be complete or still only requested after this one
    // call.
    EXPECT_TRUE(app.getState() == -96 || app.pendingScreen == -96) << "the chain asks for -96 once the window closed";
}

TEST_F(GameApplicationTest, ResigningOpensThePauseWindowOnlyInAnUnpausedBattle)
{
    struct Case {
        int screen;
        bool paused;
        bool window;
        bool opened;
    };
    // The first row is the one case that opens the window; each other row changes a single
    // condition from it: the pause, the screen or the window's existence.
    const Case cases[] = {
        { -99, false, true, true },
        { -99, true, true, false },
        { -100, false, true, false },
        { -99, false, false, false },
    };
    RecordingApplication& app = make();
    for (const Case& c : cases) {
        // The pause state is global and would carry over from the paused row to the next.
        resetGamePausedForTests();
        if (c.paused)
            pausePausables();
        // The window is never passed to the application, which has to find it by itself. It is
        // destroyed at the end of each pass, so the last row really starts without one.
        std::unique_ptr<RecordingPauseWindow> window = c.window ? std::make_unique<RecordingPauseWindow>() : nullptr;
        app.showScreen(c.screen);
        app.onWillResignActive();
        // An opening must be animated and at window level 1, and must happen exactly once.
        const std::vector<std::pair<bool, int>> expected
            = c.opened ? std::vector<std::pair<bool, int>> { { true, 1 } } : std::vector<std::pair<bool, int>> {};
        // In the row without a window there is nothing to compare; that onWillResignActive()
        // returned is the whole check.
        if (window != nullptr) {
            EXPECT_EQ(window->opens, expected) << c.screen << " " << c.paused;
        }
    }
    resetGamePausedForTests();
}

} // namespace
