// The Game Center network over the GameKit stand-in, stepped by hand: the stand-in's answers are
// game-thread jobs run by `step`, the main-thread tick is called by `tick`. No sockets.
#include "game/multiplayer/IOSPluginGameNetwork.h"

#include "engine/core/FrameRate.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/Log.h"
#include "engine/core/Threads.h"
#include "engine/platform/Device.h"
#include "engine/platform/host/HostGameKit.h"
#include "engine/text/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// This class is none of the three the availability test finds excluded, and together with system
// 6.0 it makes Game Center available. SetUp installs it, so a test that says nothing about devices
// runs with a platform it can log in to.
constexpr int32_t hostModelClass = 10;

// Records the leaving reasons and the session begins it is asked for.
class RecordingNetwork : public IOSPluginGameNetwork {
public:
    // The reason is noted before the base class does the leaving, so the list holds the reasons in
    // the order they were asked for. The call still goes on to the base, because the tests also
    // check that the match or session is really gone afterwards.
    void disconnect(int32_t reason) override
    {
        reasons.push_back(reason);
        IOSPluginGameNetwork::disconnect(reason);
    }
    // Counts the calls and passes them on, so a test can tell a session that began once from one
    // that began too early or twice, while the real begin still fills the player tables.
    void beginSession(bool noBroadcast) override
    {
        ++sessionsBegun;
        IOSPluginGameNetwork::beginSession(noBroadcast);
    }
    // Unlike the two overrides above, this one does not call the base: the bytes a test sends are
    // arbitrary text such as "abc" and stop here. The string is built from pointer and size, so
    // zero bytes would be kept and no terminator is needed.
    void onDataReceived(const std::string& senderId, const uint8_t* bytes, int32_t size) override
    {
        received.emplace_back(
            senderId, std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size)));
    }
    std::vector<std::pair<std::string, std::string>> received;
    std::vector<int32_t> reasons;
    int sessionsBegun = 0;
};

struct Listener : ReferenceObject {
    // Subscribed for any event. The type of every event goes into one list, and data events are
    // also copied whole into the other, so their values can be read after the dispatch has ended.
    // The cast depends on the isDataEvent test before it. The two lists can differ in length, so
    // an index in one says nothing about the other.
    void hear(Event* event)
    {
        types.push_back(event->type);
        if (event->isDataEvent())
            events.push_back(*static_cast<DataEvent*>(event));
    }
    int count(int32_t type) const { return static_cast<int>(std::count(types.begin(), types.end(), type)); }
    std::vector<int32_t> types;
    std::vector<DataEvent> events;
};

class IOSPluginGameNetworkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetAll();
        Device::setSystemVersion("6.0");
        Device::setDeviceClass(hostModelClass);
        IGameNetwork::hooks().isNetworkReachable = [] { return true; };
        IGameNetwork::hooks().isOSVersionAtLeast
            = [](std::string_view version) { return Device::isOSVersionAtLeast(version); };
        // Built last, when version, device class and hooks are in place. The availability test
        // follows the same order for each of its cases.
        network = std::make_unique<RecordingNetwork>();
        network->addAnyEventListener(Functor(&listener, &Listener::hear));
    }
    void TearDown() override
    {
        network.reset();
        resetAll();
    }
    static void resetAll()
    {
        HostGameKit::resetForTests();
        clearThreadJobsForTests();
        GlobalEvents::resetForTests();
        resetGameNetworkForTests();
        Text::resetForTests();
        // The reset just above leaves no text object in use, so each test gets a new one before
        // the network is built.
        Text::initialize(std::make_unique<Text>());
        resetFrameRateForTests();
        Device::resetForTests();
        Log::resetForTests();
        Log::setLogToFile(false);
    }

    HostGameKit& kit() { return HostGameKit::instance(); }
    // The stand-in's answers, then the network's pump.
    void step()
    {
        runThreadJobs(GAME_THREAD_JOBS);
        network->processEvents();
    }
    void tick()
    {
        // Work put off to the main thread, such as showing a view or advertising a session, is
        // done by this call, and the step after it delivers what that work caused. Tests that look
        // at the state between the two call the parts themselves.
        network->onMainThreadTick();
        step();
    }
    void logIn()
    {
        network->authenticateLocalPlayer(0.0f);
        kit().waitForAuthentication();
        step();
        // A failed ASSERT in a helper returns from the helper, not from the test that called it.
        // The test then runs on without a login, so the first failure reported is the one to look
        // at.
        ASSERT_TRUE(network->isLoggedIn(false));
    }
    // The network counts its timeouts in frames, and the tests state them in seconds. At a rate of
    // 30, frames(2.0f) is 60 and frames(0.5f) is 15; lround takes the nearest whole frame instead
    // of cutting off the fraction.
    static int32_t frames(float seconds) { return static_cast<int32_t>(std::lround(seconds * frameRate())); }
    // Matchmaking through the view that finds the offered players; the leaving reasons are
    // cleared of the one every matchmaking starts with (51).
    void matchWith(std::vector<GKPlayer> players)
    {
        // The offer must stand before the search starts, because the view's search is answered
        // from it. The tick shows the view and the jobs deliver the match. The event pump is not
        // run here, so events caused by finding the match wait until the test's next step.
        kit().offerMatch(std::move(players));
        ASSERT_TRUE(network->startMatchmaking(2, 4, 5, false));
        network->onMainThreadTick();
        runThreadJobs(GAME_THREAD_JOBS);
        ASSERT_NE(network->currentMatch(), nullptr);
        network->reasons.clear();
    }

    // Declared before the network, so it is destroyed after it. The network holds a functor that
    // points at this object and must not outlive it.
    Listener listener;
    std::unique_ptr<RecordingNetwork> network;
};

// These two have static storage, which lets the lambdas of the case tables below use them without
// capturing anything.
const GKPlayer ann { "G:0000000000000000011", "Ann", "Ann A.", false };
const GKPlayer bob { "G:0000000000000000012", "Bob", "Bob B.", true };

} // namespace

TEST_F(IOSPluginGameNetworkTest, AvailabilityNeedsASystemFromSixAndNoFirstGenerationDevice)
{
    struct Case {
        int32_t model;
        const char* version;
        bool available;
    };
    // The first three cases have a high enough system and fail on the device alone; the fourth has
    // a good device and fails on the system alone. Version 10.3 is there because a comparison of
    // the texts would put "10.3" before "6.0"; the parts have to be compared as numbers.
    const std::vector<Case> cases = {
        { IOSPluginGameNetwork::MODEL_CLASS_SECOND_PHONE, "6.0", false },
        { IOSPluginGameNetwork::MODEL_CLASS_FIRST_PHONE, "7.1", false },
        { IOSPluginGameNetwork::MODEL_CLASS_FIRST_POD, "7.1", false },
        { hostModelClass, "5.1", false },
        { hostModelClass, "6.0", true },
        { hostModelClass, "10.3", true },
    };
    for (const Case& c : cases) {
        network.reset();
        HostGameKit::resetForTests();
        clearThreadJobsForTests();
        Device::setSystemVersion(c.version);
        Device::setDeviceClass(c.model);
        network = std::make_unique<RecordingNetwork>();
        network->authenticateLocalPlayer(0.0f);
        kit().waitForAuthentication();
        step();
        EXPECT_EQ(network->isPlatformAvailable(), c.available) << c.model << " " << c.version;
        EXPECT_EQ(network->isLoggedIn(false), c.available) << c.model << " " << c.version;
        EXPECT_EQ(network->localRecord()->playerId.empty(), !c.available) << c.model << " " << c.version;
        // True for available and unavailable cases alike: an attempt on an unsupported device must
        // end as well, not stay pending.
        EXPECT_TRUE(network->isAuthenticationIdle()) << c.model << " " << c.version;
    }
}

TEST_F(IOSPluginGameNetworkTest, LogInGivesTheIdentityOrEndsCancelledWithItsLines)
{
    struct Case {
        HostGameKit::Reply reply;
        int32_t event;
        const char* line;
    };
    // A cancel and a failure lead to the same event and the same blocked login, and differ in the
    // text of the log line.
    const std::vector<Case> cases = {
        { HostGameKit::Reply::normal, IGameNetwork::LOCAL_PLAYER_AUTHENTICATED,
            "IOSPluginGameNetwork::platformAuthenticatePlayer - isAuthenticated" },
        { HostGameKit::Reply::cancel, IGameNetwork::LOGIN_CANCELLED,
            "IOSPluginGameNetwork::platformAuthenticatePlayer - Failed to authenticate player: The request was "
            "cancelled." },
        { HostGameKit::Reply::fail, IGameNetwork::LOGIN_CANCELLED,
            "IOSPluginGameNetwork::platformAuthenticatePlayer - Failed to authenticate player: The request failed." },
    };
    for (const Case& c : cases) {
        network.reset();
        HostGameKit::resetForTests();
        Log::resetForTests();
        Log::setLogToFile(false);
        listener.types.clear();
        network = std::make_unique<RecordingNetwork>();
        // The listener outlives each case, but its subscription went with the network just
        // destroyed. It has to be added again, and its types cleared, or the count of 1 below
        // would not belong to this case.
        network->addAnyEventListener(Functor(&listener, &Listener::hear));
        kit().setLocalPlayer("G:0000000000000000042", "Zed");
        kit().setReply(HostGameKit::Operation::login, c.reply);
        network->authenticateLocalPlayer(0.0f);
        kit().waitForAuthentication();
        step();
        step();
        const std::string log = Log::text();
        EXPECT_NE(
            log.find("IOSPluginGameNetwork::platformAuthenticatePlayer - Attempting to authenticate local player..."),
            std::string::npos);
        // The searched text stops at "reachability = ", so the check does not depend on how the
        // value after it is written.
        EXPECT_NE(log.find("IOSPluginGameNetwork::platformAuthenticatePlayer - adding handler... (reachability = "),
            std::string::npos);
        EXPECT_NE(log.find(c.line), std::string::npos) << c.line;
        // Two steps have run by now, so a count of 1 also shows that the event is not posted a
        // second time by the later one.
        EXPECT_EQ(listener.count(c.event), 1) << c.line;
        const bool in = c.reply == HostGameKit::Reply::normal;
        EXPECT_EQ(network->isLoggedIn(false), in);
        EXPECT_EQ(network->localRecord()->playerId, in ? "G:0000000000000000042" : "");
        EXPECT_EQ(network->localRecord()->displayName, in ? "Zed" : "");
        EXPECT_EQ(network->loginBlocked, !in);
        // The invite handler is installed by a successful login and by nothing else in this test:
        // after a cancel or a failure no invitation could reach the network.
        EXPECT_EQ(kit().hasInviteHandler(), in);
    }
}

TEST_F(IOSPluginGameNetworkTest, InviteeResponsesBecomeEventsAndEachInviteeGetsAMinute)
{
    logIn();
    ASSERT_TRUE(network->startGroupMatchmakingWithInvitees({ ann.playerID, bob.playerID }, 2, 4, 5, 0.5f));
    tick();
    ASSERT_FALSE(kit().matchRequests().empty());
    const GKMatchRequest request = kit().matchRequests().back();
    ASSERT_TRUE(request.inviteeResponseHandler);
    EXPECT_EQ(request.inviteMessage, IOSPluginGameNetwork::DEFAULT_INVITATION_TEXT);
    // The view form asks with the attributes of no invitation.
    EXPECT_EQ(request.playerAttributes, 0u);
    struct Case {
        int response;
        int reported;
    };
    // Responses 1 to 5 are reported as one less, so 1 becomes 0 and 5 becomes 4. The value 6 lies
    // past that range and is reported as 0, not as 5.
    const std::vector<Case> cases = { { 1, 0 }, { 2, 1 }, { 3, 2 }, { 4, 3 }, { 5, 4 }, { 6, 0 } };
    for (const Case& c : cases) {
        listener.events.clear();
        // The job refers to the loop's own case, so the step that runs it has to come before the
        // next round.
        kit().deliver([&] { request.inviteeResponseHandler(ann.playerID, c.response); });
        step();
        ASSERT_EQ(listener.events.size(), 1u) << c.response;
        EXPECT_EQ(listener.events[0].type, IGameNetwork::INVITEE_ANSWERED);
        EXPECT_EQ(listener.events[0].ints["response"], c.reported) << c.response;
        EXPECT_EQ(listener.events[0].strings["playerId"], ann.playerID);
    }
    listener.events.clear();
    network->connectTimeout = 0;
    // An accepted invitation posts no event. It sets the timeout to a minute for each of the two
    // invitees: at 30 frames a second 2 * 1800 = 3600. The timeout is set to 0 first so that an
    // older value cannot pass the check, and it is read between the jobs and the pump, before the
    // pump can change it.
    kit().deliver([&] { request.inviteeResponseHandler(bob.playerID, GKInviteeResponseAccepted); });
    runThreadJobs(GAME_THREAD_JOBS);
    EXPECT_EQ(network->connectTimeout, 2 * frames(60.0f));
    network->processEvents();
    EXPECT_TRUE(listener.events.empty());
}

TEST_F(IOSPluginGameNetworkTest, TheLeaderboardViewShowsATimeScopeOfAtMostTwo)
{
    logIn();
    // 7 is cut down to 2, while 2, 1 and 0 pass unchanged. Each round must end with the view
    // closed and viewReady true again, otherwise the next leaderboard would not be shown.
    for (const auto& [asked, shown] : std::vector<std::pair<int, int>> { { 7, 2 }, { 2, 2 }, { 1, 1 }, { 0, 0 } }) {
        network->showLeaderboard("wins", asked);
        // The bare main-thread call, without the step that tick adds, so the countdown of two
        // seconds is read with its starting value.
        network->onMainThreadTick();
        const auto view = kit().presentedViewController();
        ASSERT_NE(view, nullptr) << asked;
        EXPECT_EQ(view->kind, GKViewController::Kind::leaderboard);
        EXPECT_EQ(view->category, "wins");
        EXPECT_EQ(view->timeScope, shown) << asked;
        EXPECT_FALSE(network->viewReady);
        EXPECT_EQ(network->loadingCountdown, frames(2.0f));
        kit().finishPresentedView();
        step();
        EXPECT_EQ(kit().presentedViewController(), nullptr);
        EXPECT_TRUE(network->viewReady);
    }
}

TEST_F(IOSPluginGameNetworkTest, ViewsAreShownOneAtATimeInTheirOrder)
{
    logIn();
    // Achievements are asked for first and yet the dashboard is shown first: the order in which
    // views are shown is fixed by the network and does not follow the order of the requests.
    network->showAchievements();
    network->showDashboard();
    tick();
    ASSERT_NE(kit().presentedViewController(), nullptr);
    EXPECT_EQ(kit().presentedViewController()->kind, GKViewController::Kind::dashboard);
    EXPECT_EQ(network->loadingState, IGameNetwork::LOADING_SHOWN);
    // While one is shown the next waits.
    network->viewReady = true;
    tick();
    EXPECT_EQ(kit().presentedViewController()->kind, GKViewController::Kind::dashboard);
    kit().finishPresentedView();
    // The step handles the closing, and the tick after it shows the view that was waiting. A
    // single tick would do these in the opposite order.
    step();
    tick();
    ASSERT_NE(kit().presentedViewController(), nullptr);
    EXPECT_EQ(kit().presentedViewController()->kind, GKViewController::Kind::achievements);
}

TEST_F(IOSPluginGameNetworkTest, AchievementsAtAHundredAreNotReportedAgainAndNinetyNinePointNineNineNineCompletes)
{
    kit().setAchievementDescriptions({ { "full", "Full", "not yet", "done", false }, { "half", "Half", "", "", true },
        { "near", "Near", "", "", false } });
    // There is no entry for "near", yet three records are expected: the records come from the
    // descriptions, and progress is merged into them by id. An achievement never reported still
    // has a record, with completed false.
    kit().setAchievements({ { "full", 100.0 }, { "half", 50.0 } });
    logIn();
    network->loadAchievements();
    step();
    step();
    ASSERT_EQ(network->achievements().size(), 3u);
    EXPECT_TRUE(network->achievements()[0].completed);
    EXPECT_EQ(network->achievements()[0].unachievedDescription, "not yet");
    EXPECT_TRUE(network->achievements()[1].hidden);
    EXPECT_FALSE(network->achievements()[1].completed);
    struct Case {
        const char* id;
        double percent;
        bool reported;
        bool completed;
    };
    // "full" was loaded as completed, so reporting it again sends nothing. 99.9995 is above the
    // threshold of 99.999 and completes; 99.99 is below it and is sent without completing.
    const std::vector<Case> cases = {
        { "full", 100.0, false, true },
        { "half", 99.9995, true, true },
        { "near", 99.99, true, false },
        { "unknown", 10.0, true, false },
    };
    for (const Case& c : cases) {
        const std::size_t before = kit().reportedAchievements().size();
        network->reportAchievement(c.id, c.percent);
        step();
        EXPECT_EQ(kit().reportedAchievements().size(), before + (c.reported ? 1 : 0)) << c.id;
        // "unknown" is sent to the service although it has no description, so there is no record
        // to look at and the completed value of that case is not compared.
        if (const auto* record = network->findAchievement(c.id)) {
            EXPECT_EQ(record->completed, c.completed) << c.id;
        }
    }
    network->resetAchievements();
    step();
    // The reset changes the records already held, with no new load: completed goes back to false
    // and the percentage to 0.
    EXPECT_FALSE(network->findAchievement("full")->completed);
    EXPECT_EQ(network->findAchievement("half")->percent, 0.0);
}

TEST_F(IOSPluginGameNetworkTest, FriendsLoadAsPendingPlayersAndFailuresPostTheirEvent)
{
    logIn();
    struct Case {
        const char* name;
        std::vector<GKPlayer> friends;
        // The value count stands for "nothing fails"; the loop sets a failing reply for the other
        // values.
        HostGameKit::Operation failing;
        int32_t event;
        std::size_t pending;
    };
    const int32_t none = 0;
    // In this order: the held friends are compared with the list loaded.
    const std::vector<Case> cases = {
        { "the ids fail", { ann }, HostGameKit::Operation::friends, IGameNetwork::FRIENDS_LOAD_FAILED, 0 },
        { "the details fail", { ann }, HostGameKit::Operation::players, IGameNetwork::FRIENDS_LOAD_FAILED, 0 },
        { "two", { ann, bob }, HostGameKit::Operation::count, IGameNetwork::FRIENDS_LOADED, 2 },
        { "as many as held: nothing", { ann, bob }, HostGameKit::Operation::count, none, 2 },
        { "none left", {}, HostGameKit::Operation::count, IGameNetwork::FRIENDS_LOADED, 0 },
    };
    for (const Case& c : cases) {
        listener.types.clear();
        kit().setFriends(c.friends);
        // Nothing sets a reply back to normal, so the cases rely on a failure being used up by one
        // request. Otherwise the third case, which needs both the ids and the details, could not
        // succeed.
        if (c.failing != HostGameKit::Operation::count)
            kit().setReply(c.failing, HostGameKit::Reply::fail);
        network->loadFriends();
        // Loading takes two requests, first the ids and then the details of those ids. The second
        // is made while the first answer is handled, so its own answer needs another step.
        step();
        step();
        // Two friends are held and two are loaded, so neither event is posted. In the case after
        // it 0 differs from 2, so an empty list does post the loaded event and empties the table.
        if (c.event == none) {
            EXPECT_EQ(
                listener.count(IGameNetwork::FRIENDS_LOADED) + listener.count(IGameNetwork::FRIENDS_LOAD_FAILED), 0);
        } else {
            EXPECT_EQ(listener.count(c.event), 1) << c.name;
        }
        EXPECT_EQ(network->pendingPlayerTableSize(), c.pending) << c.name;
        // A failed load does not keep later ones from running.
        EXPECT_FALSE(network->loadingFriends) << c.name;
    }
}

TEST_F(IOSPluginGameNetworkTest, ASendWithNoMatchOrSessionLeavesWithFifty)
{
    logIn();
    const uint8_t bytes[] = { 1, 2, 3 };
    EXPECT_FALSE(network->platformSendToAll(bytes, 3, true));
    EXPECT_FALSE(network->platformSendToPlayers({ ann.playerID }, bytes, 3, false));
    // Two entries: each refused send asks to leave by itself, besides returning false.
    EXPECT_EQ(network->reasons, (std::vector<int32_t> { 50, 50 }));
}

TEST_F(IOSPluginGameNetworkTest, TheViewFindsAMatchThatBeginsOnceEveryPlayerIsConnected)
{
    logIn();
    matchWith({ ann, bob });
    EXPECT_EQ(kit().presentedViewController(), nullptr);
    EXPECT_FALSE(network->platformViewShown);
    EXPECT_EQ(network->connectTimeout, frames(15.0f));
    EXPECT_TRUE(network->platformIsWaitingForPlayers());
    EXPECT_EQ(network->getMatchPlayerCount(), 2);
    // The index starts at 0, so with two players 1 is the last one, and 2 gives an empty id
    // instead of an error.
    EXPECT_EQ(network->getMatchPlayerId(1), bob.playerID);
    EXPECT_EQ(network->getMatchPlayerId(2), "");
    // One of two players is connected, which must not begin the session. The second connection
    // begins it, and the count of 1 below shows that it begins once.
    kit().injectPlayerState(ann.playerID, GKPlayerStateConnected);
    step();
    EXPECT_EQ(network->sessionsBegun, 0);
    kit().injectPlayerState(bob.playerID, GKPlayerStateConnected);
    step();
    EXPECT_EQ(network->sessionsBegun, 1);
    EXPECT_FALSE(network->platformIsWaitingForPlayers());
    // The begun session loaded both players into the tables and sent its player list.
    EXPECT_TRUE(network->reasons.empty());
    EXPECT_EQ(network->matchPlayerTableSize(), 2u);
    EXPECT_EQ(network->pendingPlayerLists, 2);
    const auto& sent = kit().currentMatch()->sent;
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().mode, GKMatchSendDataReliable);
    // Reliable data goes in mode 0, unreliable in mode 1, to the players named.
    const std::size_t before = sent.size();
    const uint8_t bytes[] = { 9, 8 };
    EXPECT_TRUE(network->platformSendToAll(bytes, 2, true));
    EXPECT_TRUE(network->platformSendToPlayers({ bob.playerID }, bytes, 2, false));
    // One entry is recorded for each receiver: the send to all gives two, at before and before +
    // 1, and the send to one named player gives the third, at before + 2.
    ASSERT_EQ(sent.size(), before + 3u);
    EXPECT_EQ(sent[before].mode, GKMatchSendDataReliable);
    EXPECT_EQ(sent[before + 2].playerID, bob.playerID);
    EXPECT_EQ(sent[before + 2].mode, GKMatchSendDataUnreliable);
    EXPECT_EQ(sent[before + 2].bytes, std::string("\x09\x08", 2));
    EXPECT_TRUE(network->reasons.empty());
}

TEST_F(IOSPluginGameNetworkTest, MatchFailuresLeaveWithTheirReasons)
{
    struct Case {
        const char* name;
        std::function<void(HostGameKit&)> inject;
        int32_t reason;
    };
    const std::vector<Case> cases = {
        { "the match failed", [](HostGameKit& k) { k.injectMatchFailure(); }, 50 },
        { "a player's connection failed", [](HostGameKit& k) { k.injectConnectionFailure(ann.playerID); }, 45 },
        { "loading the players failed",
            [this](HostGameKit& k) {
                k.setReply(HostGameKit::Operation::players, HostGameKit::Reply::fail);
                network->platformGetConnectedCount();
            },
            45 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        network.reset();
        HostGameKit::resetForTests();
        clearThreadJobsForTests();
        network = std::make_unique<RecordingNetwork>();
        logIn();
        matchWith({ ann });
        network->reasons.clear();
        c.inject(kit());
        step();
        // The whole list is compared, so a failure has to leave the match exactly once and with no
        // second reason.
        EXPECT_EQ(network->reasons, std::vector<int32_t> { c.reason });
        EXPECT_FALSE(network->isInOnlineMatch());
    }
}

TEST_F(IOSPluginGameNetworkTest, AddingPlayersNeedsTheKeepMatchFlagElseTheMatchIsLeftWithFiftyOne)
{
    logIn();
    matchWith({ ann });
    kit().injectPlayerState(ann.playerID, GKPlayerStateConnected);
    step();
    // Looking for players for this match, without the view.
    kit().offerMatch({ bob });
    network->startLocalMatch();
    // The match start makes the views ready again.
    network->viewReady = true;
    network->onMainThreadTick();
    EXPECT_TRUE(network->matchmakingRunning);
    // The timeout stays at 0 while the search runs and becomes ten seconds when the player is
    // found, so it has to be read before the jobs bring the answer.
    EXPECT_EQ(network->connectTimeout, 0);
    runThreadJobs(GAME_THREAD_JOBS);
    EXPECT_TRUE(network->reasons.empty());
    // The player found is added to the match already running: Ann was there and Bob joins, which
    // makes 2. The empty list of reasons shows that the match was not left on the way.
    EXPECT_EQ(network->getMatchPlayerCount(), 2);
    EXPECT_EQ(network->connectTimeout, frames(10.0f));
    network->platformFinishMatchmaking(true);
    EXPECT_FALSE(network->matchmakingRunning);
    EXPECT_EQ(kit().finishedMatchmaking(), 1);
    // A new matchmaking without the flag leaves the match first.
    network->programmaticMatch = false;
    network->platformFindMatch(2, 4, 5);
    EXPECT_EQ(network->reasons, std::vector<int32_t> { 51 });
    EXPECT_FALSE(network->isInOnlineMatch());
}

TEST_F(IOSPluginGameNetworkTest, ProgrammaticMatchmakingIgnoresACancelButLeavesOnAFailure)
{
    logIn();
    struct Case {
        const char* name;
        HostGameKit::Reply reply;
        bool invited;
        std::vector<int32_t> reasons;
        int errors;
    };
    const std::vector<Case> cases = {
        { "a cancelled search", HostGameKit::Reply::cancel, false, {}, 0 },
        { "a failed search", HostGameKit::Reply::fail, false, { 50 }, 1 },
        // Joining by invitation has no silent cancel.
        { "a cancelled invitation", HostGameKit::Reply::cancel, true, { 50 }, 1 },
    };
    for (const Case& c : cases) {
        network->reasons.clear();
        listener.types.clear();
        if (c.invited) {
            // Waiting for the invitation to arrive comes first, since platformFindMatch decides
            // between searching and joining by whether one is held.
            kit().injectInvite(GKInvite { bob.playerID, 7, 0, { bob } }, {});
            step();
            ASSERT_TRUE(network->hasInvitation()) << c.name;
        }
        kit().setReply(HostGameKit::Operation::matchmaking, c.reply);
        // Set again in every round, before the search. Without it the search would first leave
        // with 51, and the expected lists would not match.
        network->programmaticMatch = true;
        network->platformFindMatch(2, 4, 5);
        EXPECT_EQ(network->joiningByInvite, c.invited) << c.name;
        step();
        EXPECT_EQ(network->reasons, c.reasons) << c.name;
        EXPECT_EQ(listener.count(IGameNetwork::NETWORK_ERROR), c.errors) << c.name;
        EXPECT_FALSE(network->isInOnlineMatch()) << c.name;
    }
}

TEST_F(IOSPluginGameNetworkTest, TheMatchmakerViewReportsACancelOrAFailureThroughItsDelegate)
{
    logIn();
    // The second round starts from what the first one left. It can begin only if the cancelled
    // view was closed and the views were made ready again, so the order also tests that a cancel
    // leaves nothing behind.
    for (const HostGameKit::Reply reply : { HostGameKit::Reply::cancel, HostGameKit::Reply::fail }) {
        kit().setReply(HostGameKit::Operation::matchmaking, reply);
        ASSERT_TRUE(network->startMatchmaking(2, 4, 5, false));
        network->onMainThreadTick();
        EXPECT_TRUE(network->isMatchmakerShown());
        EXPECT_FALSE(network->viewReady);
        step();
        EXPECT_FALSE(network->isMatchmakerShown());
        EXPECT_TRUE(network->viewReady);
        EXPECT_EQ(kit().presentedViewController(), nullptr);
        EXPECT_FALSE(network->isInOnlineMatch());
    }
}

TEST_F(IOSPluginGameNetworkTest, AnInvitationIsJoinedThroughTheViewWithNoActivityThreshold)
{
    logIn();
    kit().injectInvite(GKInvite { bob.playerID, 1234, 1, { bob } }, { bob.playerID });
    step();
    EXPECT_TRUE(network->hasPendingInvite());
    EXPECT_EQ(listener.count(IGameNetwork::INVITE_RECEIVED), 1);
    // No match was offered in this test: the match joined below takes its player from the
    // invitation itself, which is why player 0 is Bob.
    network->acceptInvite();
    tick();
    EXPECT_TRUE(network->joiningByInvite);
    EXPECT_EQ(network->activityThreshold, 0.0f);
    // The tick has shown the view and begun the joining, which is when the flag and the threshold
    // are read. This further step brings the match.
    step();
    ASSERT_TRUE(network->isInOnlineMatch());
    EXPECT_EQ(network->getMatchPlayerId(0), bob.playerID);
}

TEST_F(IOSPluginGameNetworkTest, APeerSessionThatAcceptsBecomesAServerAndRequestsBeyondTheMaximumAreDenied)
{
    logIn();
    network->startPeerSession("Ann", "km");
    ASSERT_TRUE(network->isInLocalSession());
    EXPECT_TRUE(network->advertisePending);
    // Starting the session only marks the advertising as pending. The main-thread tick carries it
    // out, and until then other devices cannot find the session.
    tick();
    EXPECT_FALSE(network->advertisePending);
    EXPECT_TRUE(kit().currentSession()->isAvailable());
    // The local identity is the session's peer id from the session's start.
    EXPECT_EQ(network->localRecord()->playerId, kit().currentSession()->peerID());
    network->setMaxPeers(1);
    kit().injectConnectionRequest("peer-1", "Bob");
    step();
    EXPECT_TRUE(network->isConnectingPeer("peer-1"));
    // The mode changes to server at once, on acceptance, but the peer counts as connected only
    // after the session's answer arrives with the next step.
    network->acceptPeer("peer-1");
    EXPECT_EQ(network->getSessionMode(), IGameNetwork::SESSION_SERVER);
    step();
    EXPECT_TRUE(network->isConnectedPeer("peer-1"));
    listener.types.clear();
    // The first peer fills the maximum of 1, so this request is refused without a trace in the
    // network: no connecting peer, no event, and no open request left in the session.
    kit().injectConnectionRequest("peer-2", "Cy");
    step();
    EXPECT_FALSE(network->isConnectingPeer("peer-2"));
    EXPECT_EQ(listener.count(IGameNetwork::PEERS_CHANGED), 0);
    EXPECT_FALSE(kit().currentSession()->findPeer("peer-2")->requested);
}

TEST_F(IOSPluginGameNetworkTest, AClientConnectsOnlyToFoundServersAndLeavesWhenRefused)
{
    logIn();
    network->startClientSession("Bob", "km");
    // The server has not been found yet, so no request goes out. The same call succeeds after the
    // peer has been seen as available.
    network->connectToPeer("server-1");
    EXPECT_TRUE(kit().currentSession()->connectionRequests.empty());
    kit().injectSessionPeer("server-1", "Ann's game", GKPeerStateAvailable);
    step();
    EXPECT_TRUE(network->isKnownServer("server-1"));
    network->connectToPeer("server-1");
    ASSERT_EQ(kit().currentSession()->connectionRequests.size(), 1u);
    EXPECT_EQ(kit().currentSession()->connectionRequests[0].second, GKSession::DEFAULT_DISCONNECT_TIMEOUT_SECONDS);
    kit().injectConnectionAnswer("server-1", false);
    step();
    ASSERT_FALSE(network->reasons.empty());
    // Just the first reason is compared, so further leaving calls that follow the refusal do not
    // matter here.
    EXPECT_EQ(network->reasons.front(), 50);
    EXPECT_FALSE(network->isInLocalSession());
}

TEST_F(IOSPluginGameNetworkTest, ALeftSessionIsReleasedOnTheNextTickOrAtDestructionWithoutOne)
{
    logIn();
    network->startServerSession("Ann", "km");
    // The test keeps its own share of the session, so it can still ask whether it has ended after
    // the network has let go of it.
    std::shared_ptr<GKSession> first = kit().currentSession();
    EXPECT_EQ(network->localRecord()->playerId, first->peerID());
    network->platformDisconnectMatch();
    EXPECT_FALSE(network->isInLocalSession());
    // Out of the session this device is its Game Center player again.
    EXPECT_EQ(network->localRecord()->playerId, kit().localPlayerID());
    EXPECT_EQ(network->retiredSessionCount(), 1u);
    // Leaving moves the session to the retired ones without ending it. The next tick ends it and
    // empties that list.
    EXPECT_FALSE(first->isEnded());
    tick();
    EXPECT_EQ(network->retiredSessionCount(), 0u);
    EXPECT_TRUE(first->isEnded());
    // At shutdown no tick follows: destruction releases what is left at once.
    network->startServerSession("Ann", "km");
    std::shared_ptr<GKSession> second = kit().currentSession();
    network->platformDisconnectMatch();
    ASSERT_EQ(network->retiredSessionCount(), 1u);
    network.reset();
    EXPECT_TRUE(second->isEnded());
    // The session can outlive the network, as it does here through the test's pointer. With the
    // delegate cleared, a later callback has no destroyed object to reach.
    EXPECT_EQ(second->delegate, nullptr);
}

TEST_F(IOSPluginGameNetworkTest, AnswersArrivingAfterTheNetworkIsGoneDoNothing)
{
    kit().setFriends({ ann });
    logIn();
    network->loadFriends();
    network->loadAchievements();
    network->loadScores(1, 10, 2);
    // Makes sure that answers are still waiting when the network goes; with none the rest of the
    // test would prove nothing. The jobs then run without it and must find out for themselves that
    // their receiver is gone.
    EXPECT_GT(kit().pendingDeliveries(), 0u);
    network.reset();
    runThreadJobs(GAME_THREAD_JOBS);
    EXPECT_EQ(kit().pendingDeliveries(), 0u);
}

TEST_F(IOSPluginGameNetworkTest, ScoresKeepTheirOrderAndNameTheirPlayersThroughTheMatchPlayers)
{
    kit().setScores({ { ann.playerID, "wins", "12", 12 }, { bob.playerID, "wins", "9", 9 } });
    kit().offerMatch({ ann, bob });
    kit().setCategories({ "wins", "kills" });
    logIn();
    network->loadScores(1, 10, 9);
    network->loadCategories();
    step();
    step();
    ASSERT_EQ(network->scoreRecords().size(), 2u);
    EXPECT_EQ(network->scoreRecords()[0].value, 12);
    EXPECT_EQ(network->scoreRecords()[1].formattedValue, "9");
    EXPECT_TRUE(network->scoreRecords()[0].playerField.empty());
    EXPECT_NE(network->getPlayerByName(bob.playerID, false), nullptr);
    EXPECT_EQ(network->categoryList(), (std::vector<std::string> { "wins", "kills" }));
    network->reportScore("wins", 30);
    // A score without a category is not sent, so one report is counted, not two.
    network->reportScore("", 30);
    ASSERT_EQ(kit().reportedScores().size(), 1u);
    EXPECT_EQ(kit().reportedScores()[0].value, 30);
    network->shutdown();
    EXPECT_TRUE(network->scoreRecords().empty());
    EXPECT_FALSE(network->hasDelegateObject());
}

TEST_F(IOSPluginGameNetworkTest, WhatAnotherProcessSendsReachesTheNetworkAsItsPlayer)
{
    const std::string process = "0000000000000000077";
    const GKPlayer remote { "G:" + process, "Rem", "Rem R.", false };
    struct Case {
        const char* name;
        std::function<void(HostGameKit&)> arrive;
        std::vector<int32_t> reasons;
        std::size_t received;
    };
    const std::vector<Case> cases = {
        { "data from the player's process",
            [&](HostGameKit& k) { k.onData(GameKitConnections::CHANNEL_MATCH, process, "abc", true); }, {}, 1 },
        { "data from a process not in the match",
            [](HostGameKit& k) { k.onData(GameKitConnections::CHANNEL_MATCH, "0000000000000000099", "abc", true); }, {},
            0 },
        { "session data to a match",
            [&](HostGameKit& k) { k.onData(GameKitConnections::CHANNEL_SESSION, process, "abc", true); }, {}, 0 },
        // A link that broke on malformed input is a failed match.
        { "a failed link", [&](HostGameKit& k) { k.onLinkDown(process, true); }, { 50 }, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        network.reset();
        HostGameKit::resetForTests();
        clearThreadJobsForTests();
        network = std::make_unique<RecordingNetwork>();
        logIn();
        matchWith({ ann });
        // Added after the match is made, as a player living in another process. Ann has no such
        // process, so data arriving for the match can come from this member alone.
        kit().currentMatch()->addMember(GKMatch::Member { remote, process, GKPlayerStateConnected });
        c.arrive(kit());
        step();
        EXPECT_EQ(network->reasons, c.reasons);
        ASSERT_EQ(network->received.size(), c.received);
        if (c.received > 0) {
            EXPECT_EQ(network->received[0].first, remote.playerID);
            EXPECT_EQ(network->received[0].second, "abc");
        }
    }
    // A link closed in order: the player left, the match goes on.
    network.reset();
    HostGameKit::resetForTests();
    clearThreadJobsForTests();
    network = std::make_unique<RecordingNetwork>();
    logIn();
    matchWith({ ann });
    kit().currentMatch()->addMember(GKMatch::Member { remote, process, GKPlayerStateConnected });
    kit().onLinkDown(process, false);
    // The pump is left out, so the departure is seen while it is still waiting to be handled.
    runThreadJobs(GAME_THREAD_JOBS);
    EXPECT_TRUE(network->isDeparting(remote.playerID));
    EXPECT_TRUE(network->isInOnlineMatch());
}
