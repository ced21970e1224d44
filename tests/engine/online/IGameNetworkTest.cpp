/*
 * Drives the shared network logic through a fake transport and checks the events, player tables
 * and state it leaves behind. A typical case installs a TestNetwork, sets its public flags to pose
 * as online or local, calls a base method and then runs processEvents so that a Listener hears
 * what was posted. Posting and hearing are separate steps, so a check on heard types needs a pump
 * before it. The fixture resets the process-wide state around each case, because the current
 * network, the global events, the texts, the frame rate and the log are shared.
 */
#include "engine/online/IGameNetwork.h"

#include "engine/core/FrameRate.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/Log.h"
#include "engine/text/Text.h"
#include "tests/engine/online/InstalledGameNetwork.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// A transport stand-in whose connection state the test sets; it records the platform calls
// and the protocol steps the base makes.
class TestNetwork : public IGameNetwork {
public:
    explicit TestNetwork(int* destroyed = nullptr)
        : destroyedCount(destroyed)
    {
    }
    ~TestNetwork() override
    {
        // The counter lives outside the network, so a test can still read it once the object is
        // gone. It stays null unless a test wants to watch the destruction.
        if (destroyedCount != nullptr) {
            ++*destroyedCount;
        }
    }
    // Connection is derived from the two flags, so a test becomes connected by setting either one.
    // With both false the two match queries below answer false whatever the match fields hold.
    bool isConnected() const override { return online || local; }
    bool isInOnlineMatch() const override { return online; }
    bool isInLocalSession() const override { return local; }
    // The field matchStarted feeds isMatchActive, while sessionBegun feeds isMatchStarted. A case
    // that needs both queries to answer true must set both fields as well as a connection flag.
    bool isMatchActive() const override { return isConnected() && matchStarted; }
    bool isMatchStarted() const override { return isConnected() && sessionBegun; }
    bool platformIsWaitingForPlayers() const override { return waitingForPlayers; }
    // The platform calls and protocol steps only append a text to calls, so a test can compare
    // both which steps ran and their order.
    void platformDisconnectMatch() override { calls.push_back("disconnectMatch"); }
    void platformCancelMatchmaker() override { calls.push_back("cancelMatchmaker"); }
    void platformCancelInvite(const std::string& id) override { calls.push_back("cancelInvite " + id); }
    void sendPlayerList() override { calls.push_back("sendPlayerList"); }
    void broadcastPeerList() override { calls.push_back("broadcastPeerList"); }
    void sendKeepAlive() override { calls.push_back("sendKeepAlive"); }

    using IGameNetwork::applyDeferredDisconnect;
    using IGameNetwork::postEvent;
    using IGameNetwork::postEventWithPayload;
    using IGameNetwork::makeEvent;
    using IGameNetwork::packetLength;

    bool online = false;
    bool local = false;
    bool waitingForPlayers = false;
    std::vector<std::string> calls;
    int* destroyedCount = nullptr;
};

// Hears every event of one network, keeping types and the data event's keys.
struct Listener : ReferenceObject {
    void hear(Event* event)
    {
        // The type is stored before anything else, so the order of types is the order of dispatch.
        types.push_back(event->type);
        if (event->isDataEvent()) {
            // Only a data event replaces last. After a plain event it still holds the keys of an
            // earlier data event, so check types before reading it.
            last = *static_cast<DataEvent*>(event);
        }
        // This runs after types and last are updated, so a callback can already rely on them. It
        // is empty unless a test sets it.
        if (onHear) {
            onHear(event);
        }
    }
    // One subscription covers every event type of this dispatcher, so an unexpected event also
    // shows up in types and makes an exact comparison fail.
    void listenTo(EventDispatcher& network) { network.addAnyEventListener(Functor(this, &Listener::hear)); }
    std::vector<int32_t> types;
    DataEvent last;
    std::function<void(Event*)> onHear;
};

class IGameNetworkTest : public ::testing::Test {
protected:
    // Resetting before the case guards it against whatever ran earlier, and resetting after it
    // keeps its network and listeners from reaching later tests.
    void SetUp() override { resetAll(); }
    void TearDown() override { resetAll(); }

    // A test transport installed as the current network.
    TestNetwork& install() { return installGameNetwork<TestNetwork>(); }

    static void resetAll()
    {
        GlobalEvents::resetForTests();
        resetGameNetworkForTests();
        Text::resetForTests();
        // Texts 250 "Player" and 627 "Me" among them.
        Text::initialize(std::make_unique<Text>());
        // One case changes the frame rate, and two search Log::text() for a message that must not
        // be left over from an earlier case.
        resetFrameRateForTests();
        Log::resetForTests();
        Log::setLogToFile(false);
    }
};

TEST_F(IGameNetworkTest, TheDefaultNetworkIsNeverConnectedSoEveryMatchIsLocal)
{
    // With no transport installed, getGameNetwork falls back to the default network, whose
    // connection queries answer false.
    IGameNetwork& network = getGameNetwork();
    EXPECT_EQ(&network, &getDefaultGameNetwork());
    EXPECT_FALSE(network.isConnected());
    EXPECT_FALSE(network.isInOnlineMatch());
    EXPECT_FALSE(network.isInLocalSession());
    EXPECT_FALSE(network.isMatchActive());
    EXPECT_FALSE(network.isMatchStarted());
    EXPECT_EQ(network.localPlayerId(), 1);
    EXPECT_TRUE(network.playerIds().empty());
    const uint8_t byte = 7;
    EXPECT_FALSE(network.writePacketBytes(&byte, 1, false)) << "nothing is written outside a started match";
    Listener heard;
    heard.listenTo(network);
    network.disconnect(IGameNetwork::REASON_PLAYER_REQUEST);
    // Events are heard only at a pump, so without this call an empty list would prove nothing.
    network.processEvents();
    EXPECT_TRUE(heard.types.empty()) << "a network that is not connected has nothing to leave";
}

// Pins the starting values that other cases build on. The matchmaking cases, for example, rely on
// nobody being logged in, and the cancelled log-in lowers loginBlocked first because it starts out
// true.
TEST_F(IGameNetworkTest, ANewNetworkStartsFromItsDocumentedState)
{
    const IGameNetwork& n = getGameNetwork();
    EXPECT_FALSE(n.authenticated);
    EXPECT_TRUE(n.authenticating);
    EXPECT_TRUE(n.loginBlocked);
    EXPECT_FALSE(n.matchStarted);
    EXPECT_FALSE(n.sessionBegun);
    EXPECT_FALSE(n.isHost);
    EXPECT_EQ(n.hostPriority, 0);
    EXPECT_EQ(n.seed, 0);
    EXPECT_EQ(n.seedSum, 0);
    EXPECT_EQ(n.fixedSeed, -1);
    EXPECT_EQ(n.pendingPlayerLists, 0);
    EXPECT_EQ(n.getMatchState(), IGameNetwork::HANDSHAKE_IDLE);
    EXPECT_EQ(n.getConnectionQuality(), 100);
    EXPECT_FLOAT_EQ(n.activityThreshold, 0.9f);
    EXPECT_EQ(n.connectTimeout, 0);
    EXPECT_EQ(n.loadingState, IGameNetwork::LOADING_NONE);
    EXPECT_EQ(n.deferredDisconnectReason, 0);
    EXPECT_FALSE(n.hasPendingInvite());
    EXPECT_FALSE(n.joiningByInvite);
    EXPECT_FALSE(n.isMatchmakerShown());
    // A non-negative group is stored as 0 to 999, so -1 tells a network without a group from one
    // whose group is 0.
    EXPECT_EQ(n.getPlayerGroup(), -1);
    EXPECT_EQ(n.minPlayers, 0.0f);
    EXPECT_EQ(n.getMaxPlayers(), 0.0f);
    EXPECT_EQ(n.minRemainingPlayers, 1);
    EXPECT_TRUE(n.matchName.empty());
    EXPECT_EQ(n.getSessionMode(), IGameNetwork::SESSION_PEER);
    EXPECT_EQ(n.getMaxPeers(), 4);
    EXPECT_TRUE(n.getSessionName().empty());
    EXPECT_TRUE(n.getAskBeforeJoin());
    EXPECT_FALSE(n.hostDecides);
    EXPECT_FALSE(n.matchmakingRequested);
    EXPECT_FALSE(n.programmaticMatch);
    EXPECT_TRUE(n.viewReady);
    EXPECT_EQ(n.loadingCountdown, 0);
    EXPECT_FALSE(n.platformViewShown);
    EXPECT_FALSE(n.justDisconnected);
    EXPECT_FALSE(n.logoutHandled);
    EXPECT_EQ(n.latency, 0);
    EXPECT_FALSE(n.autoReliability);
    EXPECT_TRUE(n.force30FpsInMatch);
    EXPECT_FALSE(n.packetReliable);
    EXPECT_FLOAT_EQ(n.matchStartDelay, 2.5f);
    EXPECT_EQ(n.version, "1.0") << "the first instance created";
    EXPECT_TRUE(n.isPlayerListSettled());
    EXPECT_EQ(n.getMaxReliablePacketSize(), 89088);
    EXPECT_EQ(n.getMaxUnreliablePacketSize(), 960);
    // This limit follows packetReliable, which starts false, so it equals the unreliable limit
    // here and rises to 89088 once the packet turns reliable.
    EXPECT_EQ(n.getMaxPacketSize(), 960);
    EXPECT_EQ(n.getServiceName(), "The Game Network");
    EXPECT_EQ(n.getLocalUnavailableMessage(), "Local multiplayer not available.");
    EXPECT_EQ(n.getLocalMultiplayerPitch(), "Play with friends over Local WiFi or Bluetooth!");
    EXPECT_TRUE(n.supportsFriendInvites());
    EXPECT_FALSE(n.canLogIn());
    const GamePlayerRecord record;
    // A bare record starts at -1, below the 0 that the network's own hostPriority starts with.
    EXPECT_EQ(record.hostPriority, -1);
    EXPECT_EQ(record.playerNumber, 1);
    EXPECT_EQ(record.numericId, 0);
    EXPECT_EQ(record.pending, 0);
}

TEST_F(IGameNetworkTest, ThePlayerGroupKeepsTheLastThreeDigitsOfANonNegativeGroup)
{
    // Each pair is an input and its stored group. A non-negative group is kept modulo 1000, so
    // 123456 gives 456 and 1000 gives 0, while -5 passes through unchanged.
    const std::pair<int32_t, int32_t> cases[] = { { 123456, 456 }, { -5, -5 }, { 999, 999 }, { 1000, 0 }, { 0, 0 } };
    for (const auto& [group, stored] : cases) {
        getGameNetwork().setPlayerGroup(group);
        EXPECT_EQ(getGameNetwork().getPlayerGroup(), stored) << group;
    }
}

TEST_F(IGameNetworkTest, PlayersAreNumberedInByteOrderOfTheirIdsWithTheLocalOneAmongThem)
{
    TestNetwork& network = install();
    // "\xC3\xA9" (an accented letter) sorts after ASCII only when bytes compare unsigned.
    network.addPlayer("\xC3\xA9", "", -1, false);
    network.addPlayer("B", "Bea", -1, false);
    network.addPlayer("A", "Al", -1, false);
    // The match table also lists the local player here. Once the local record takes the id Z,
    // assignPlayerNumbers has to drop this entry, or the same player would be numbered twice.
    network.addPlayer("Z", "Stale copy of me", -1, false);
    // localRecord hands out a pointer to const. The cast lets the test give the local player an
    // id.
    GamePlayerRecord& local = const_cast<GamePlayerRecord&>(*network.localRecord());
    local.playerId = "Z";
    network.assignPlayerNumbers();

    // Ordered by first byte: A is 0x41, B is 0x42, Z is 0x5A and the accented letter begins with
    // 0xC3. Read as a signed char, 0xC3 would be -61 and sort first. A player without a name is
    // called Player plus the number, and the local one gets the alias Me.
    const struct {
        const char* id;
        int number;
        const char* displayName;
        const char* alias;
    } expected[] = {
        { "A", 1, "Al", "Al" },
        { "B", 2, "Bea", "Bea" },
        { "Z", 3, "Player 3", "Me" },
        { "\xC3\xA9", 4, "Player 4", "Player 4" },
    };
    const std::vector<const GamePlayerRecord*> numbered = network.numberedPlayerList();
    ASSERT_EQ(numbered.size(), std::size(expected));
    for (std::size_t i = 0; i < numbered.size(); ++i) {
        EXPECT_EQ(numbered[i]->playerId, expected[i].id);
        EXPECT_EQ(numbered[i]->playerNumber, expected[i].number) << expected[i].id;
        EXPECT_EQ(numbered[i]->displayName, expected[i].displayName) << expected[i].id;
        EXPECT_EQ(numbered[i]->alias, expected[i].alias) << expected[i].id;
    }
    EXPECT_EQ(network.localPlayerId(), 3);
    EXPECT_EQ(network.getPlayerByNumber(3, false), network.localRecord()) << "the stale copy was freed";
    // Four numbered players less the local one leave three in the table. playerIds skips the local
    // number 3 in the same way.
    EXPECT_EQ(network.matchPlayerTableSize(), 3u) << "the match table holds remote players only";
    EXPECT_EQ(network.playerIds(), (std::vector<int32_t> { 1, 2, 4 }));
}

TEST_F(IGameNetworkTest, IdsAndNamesFromATransportAreCheckedBeforeTheyEnterATable)
{
    TestNetwork& network = install();
    // The explicit length of 3 keeps the NUL inside the string. Built from the literal alone, it
    // would end after the A.
    const std::string withNul("A\0B", 3);
    // An empty id, one with a NUL inside and one a single byte over the limit are refused by both
    // tables. The caller gets null and nothing is stored.
    for (const std::string& id : { std::string(), withNul, std::string(IGameNetwork::MAX_PLAYER_ID_BYTES + 1, 'x') }) {
        EXPECT_EQ(network.addPlayer(id, "name", -1, false), nullptr) << id.size();
        EXPECT_EQ(network.addPendingPlayer(id, "name", -1), nullptr) << id.size();
    }
    EXPECT_EQ(network.matchPlayerTableSize(), 0u);
    EXPECT_EQ(network.pendingPlayerTableSize(), 0u);

    // The twelve bytes are two curly quotes of three bytes each, the two letters between them, the
    // NUL and the first three letters of the tail. What is kept is the part before the NUL with
    // plain quotes, four characters in all.
    const GamePlayerRecord* record = network.addPlayer("P", std::string("\xE2\x80\x9CHi\xE2\x80\x9D\0tail", 12), 5, true);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->displayName, "\"Hi\"") << "quotes straightened, cut at the NUL byte";
    EXPECT_EQ(record->alias, record->displayName);
    EXPECT_EQ(record->hostPriority, 5);
    // The true passed as the last argument of addPlayer is stored as 1 in pending.
    EXPECT_EQ(record->pending, 1);
    // A name that is too long is cut to 255 bytes and the player is still added, whereas an id
    // that is too long is refused.
    const std::string longName(300, 'n');
    EXPECT_EQ(network.addPlayer("Q", longName, -1, false)->displayName.size(), 255u);
}

TEST_F(IGameNetworkTest, LookUpsSearchTheLocalRecordThenTheMatchThenWhenAskedThePlayersThatLeft)
{
    TestNetwork& network = install();
    GamePlayerRecord& local = const_cast<GamePlayerRecord&>(*network.localRecord());
    local.playerId = "L";
    local.numericId = 70;
    // The numeric ids are set by hand so that getPlayerById can tell the local player, one still
    // in the match and one that left apart.
    network.addPlayer("M", "Match", -1, false)->numericId = 71;
    network.addPlayer("X", "Left", -1, false)->numericId = 72;
    network.addPendingPlayer("P", "Pending", -1);
    network.assignPlayerNumbers();
    network.removePlayer("X");
    // Sorted by id, the local L is 1, M is 2 and X is 3. X keeps its number after leaving, so 3
    // still finds it when the players that left are included.
    const int32_t leftNumber = network.getPlayerByNumber(3, true)->playerNumber;

    struct Case {
        const char* id;
        bool includeLeft;
        bool found;
    };
    // P sits in the pending table, which is searched under the same flag as the players that left.
    // That is why P is found only with includeLeft set.
    for (const Case c : { Case { "L", false, true }, Case { "M", false, true }, Case { "X", false, false },
             Case { "X", true, true }, Case { "P", false, false }, Case { "P", true, true },
             Case { "none", true, false } }) {
        EXPECT_EQ(network.getPlayerByName(c.id, c.includeLeft) != nullptr, c.found) << c.id << c.includeLeft;
    }
    EXPECT_EQ(network.getPlayerById(70, false), network.localRecord());
    EXPECT_NE(network.getPlayerById(71, false), nullptr);
    EXPECT_EQ(network.getPlayerById(72, false), nullptr);
    EXPECT_NE(network.getPlayerById(72, true), nullptr);
    EXPECT_EQ(network.getPlayerByNumber(leftNumber, false), nullptr);
    EXPECT_TRUE(network.isPeerConnected(leftNumber)) << "answers whether the player is among those that left";
    EXPECT_TRUE(network.isPeerConnectedByName("X"));
    EXPECT_FALSE(network.isPeerConnectedByName("M"));
    // M is in the match but has no player data attached, so the lookup gives null and the size is
    // 0.
    EXPECT_EQ(network.getPlayerDataByName("M"), nullptr);
    EXPECT_EQ(network.getPlayerDataSizeByNumber(2), 0);
}

TEST_F(IGameNetworkTest, APlayerWhoLeavesDuringAMatchIsMovedToThoseThatLeftBeforeTheListenersRun)
{
    TestNetwork& network = install();
    // Both fields are needed for isMatchActive to answer true, which makes the departure count as
    // leaving a match.
    network.online = true;
    network.matchStarted = true;
    network.addPlayer("A", "Ann", -1, false);
    network.addPlayer("B", "Ben", -1, false);
    // The local id C sorts after A and B, so Ann gets number 1, the number the listener looks up.
    const_cast<GamePlayerRecord&>(*network.localRecord()).playerId = "C";
    network.assignPlayerNumbers();
    Listener heard;
    bool leftBeforeListener = false;
    bool foundAmongLeft = false;
    // The lookups run inside the listener because the order of moving the player and dispatching
    // the event can't be told apart once the pump is over.
    heard.onHear = [&](Event* event) {
        if (event->type == IGameNetwork::PLAYER_LEFT_MATCH) {
            leftBeforeListener = network.getPlayerByNumber(1, false) == nullptr;
            foundAmongLeft = network.getPlayerByNumber(1, true) != nullptr;
        }
    };
    heard.listenTo(network);

    // This call marks A as departing and queues the event. The move to the players that left is
    // made by the pump, just before the listeners run, and the mark is gone afterwards.
    network.onPlayerStateChanged(IGameNetwork::PLAYER_LEFT, "A", false);
    EXPECT_TRUE(network.isDeparting("A"));
    network.processEvents();
    ASSERT_EQ(heard.types, std::vector<int32_t> { IGameNetwork::PLAYER_LEFT_MATCH });
    EXPECT_EQ(heard.last.strings["name"], "Ann");
    EXPECT_EQ(heard.last.strings["playerId"], "A");
    EXPECT_EQ(heard.last.ints["playerNumber"], 1);
    EXPECT_TRUE(leftBeforeListener);
    EXPECT_TRUE(foundAmongLeft);
    EXPECT_FALSE(network.isDeparting("A"));
}

TEST_F(IGameNetworkTest, RemovingAPlayerHandsTheHostOverAndLeavesWhenTooFewRemain)
{
    struct Case {
        const char* name;
        int32_t ownPriority;
        int32_t otherPriority;
        const char* otherId;
        bool sessionBegun;
        int32_t minRemaining;
        bool host;
        bool leaves;
    };
    // The higher priority becomes host, so 5 beats 1. On a tie the smaller id wins: with the own
    // id M, another player called A takes the role, while against Q it stays here. The last two
    // columns are the expected host flag and whether the network leaves.
    const Case cases[] = {
        { "outranked by priority", 1, 5, "Q", true, 1, false, false },
        { "outranks", 5, 1, "Q", true, 1, true, false },
        { "equal priority, smaller id elsewhere", 3, 3, "A", true, 1, false, false },
        { "equal priority, own id smaller", 3, 3, "Q", true, 1, true, false },
        // Leaving clears the host choice.
        { "too few remain once begun", 3, 3, "Q", true, 2, false, true },
        { "not begun, a player remains", 3, 3, "Q", false, 5, true, false },
    };
    for (const Case& c : cases) {
        // Each row needs a fresh network, since the host flag, the player tables and any queued
        // event would carry over from the row before.
        resetGameNetworkForTests();
        TestNetwork& network = install();
        network.online = true;
        network.sessionBegun = c.sessionBegun;
        network.hostPriority = c.ownPriority;
        network.minRemainingPlayers = c.minRemaining;
        const_cast<GamePlayerRecord&>(*network.localRecord()).playerId = "M";
        // X has priority 9, above both others, so the host can only be chosen correctly if X no
        // longer counts.
        network.addPlayer("X", "leaving", 9, false);
        network.addPlayer(c.otherId, "other", c.otherPriority, false);
        // One remote player remains in each row. That meets a minimum of 1 but not of 2, and the 5
        // in the last row has no effect because the session has not begun.
        network.removePlayer("X");
        EXPECT_EQ(network.leftPlayerTableSize(), 1u) << c.name;
        EXPECT_EQ(network.isHost, c.host) << c.name;
        // Subscribing after the removal is early enough, because a posted event waits for the pump
        // below.
        Listener heard;
        heard.listenTo(network);
        network.processEvents();
        // A row that stays in the match may hear nothing, so the list is checked before the reason
        // is read.
        const bool left = !heard.types.empty() && heard.last.ints["reason"] == IGameNetwork::REASON_TOO_FEW_PLAYERS;
        EXPECT_EQ(left, c.leaves) << c.name;
    }
}

TEST_F(IGameNetworkTest, OutsideAMatchTheLastPlayerLeavingEndsALocalClientSession)
{
    TestNetwork& network = install();
    // Only the local flag is set, so the network is connected while matchStarted stays false. The
    // session therefore ends with the event for outside a match.
    network.local = true;
    network.sessionMode = IGameNetwork::SESSION_CLIENT;
    network.addPlayer("S", "server", -1, false);
    Listener heard;
    heard.listenTo(network);
    // The server is the only remote player, so removing it leaves the client with nobody and ends
    // the session.
    network.removePlayer("S");
    network.processEvents();
    ASSERT_EQ(heard.types, std::vector<int32_t> { IGameNetwork::DISCONNECTED_OUTSIDE_MATCH });
    EXPECT_EQ(heard.last.ints["reason"], IGameNetwork::REASON_TOO_FEW_PLAYERS);
}

TEST_F(IGameNetworkTest, LogInCodesFromAnotherThreadArePostedByTheNextPumpAndHeardAtTheOneAfter)
{
    IGameNetwork& network = getGameNetwork();
    Listener heard;
    heard.listenTo(network);
    std::thread platform([&network] {
        // The queue calls do not notify listeners from the platform thread. The first pump turns
        // the codes into posted events and the second dispatches them.
        network.queueAuthenticated();
        network.queueLoggedOut();
    });
    // Joining before the first pump makes sure that both codes are queued, so the counts below are
    // exact.
    platform.join();
    network.processEvents();
    EXPECT_TRUE(heard.types.empty());
    // The log-in posts two events, authenticated and finished, and the log-out posts one, which
    // makes three.
    EXPECT_EQ(network.postedEventCount(), 3u);
    network.processEvents();
    EXPECT_EQ(heard.types,
        (std::vector<int32_t> { IGameNetwork::LOCAL_PLAYER_AUTHENTICATED, IGameNetwork::AUTHENTICATION_FINISHED,
            IGameNetwork::LOCAL_PLAYER_LOGGED_OUT }));
    EXPECT_FALSE(network.authenticated);
    EXPECT_TRUE(network.logoutHandled);
    EXPECT_NE(Log::text().find("GameNetwork::THREADSAFE_AUTHENTICATED - Successfully authenticated local player"),
        std::string::npos);
}

TEST_F(IGameNetworkTest, ACancelledLogInBlocksLoggingInAndLogsOutInTheSameStep)
{
    IGameNetwork& network = getGameNetwork();
    // The flag starts out true, so it is lowered here to show that the cancelled log-in raises it
    // again.
    network.loginBlocked = false;
    network.queueAuthenticated();
    network.queueLoginCancelled();
    Listener heard;
    heard.listenTo(network);
    // Two pumps are needed: one turns the queued codes into events and the next lets the listener
    // hear them.
    network.processEvents();
    network.processEvents();
    EXPECT_EQ(heard.types,
        (std::vector<int32_t> { IGameNetwork::LOCAL_PLAYER_AUTHENTICATED, IGameNetwork::AUTHENTICATION_FINISHED,
            IGameNetwork::LOGIN_CANCELLED, IGameNetwork::LOCAL_PLAYER_LOGGED_OUT }));
    EXPECT_TRUE(network.loginBlocked);
    // A second log-out with nobody logged in is ignored.
    network.queueLoggedOut();
    // Again two pumps, enough for a code to be posted and heard. The count staying at 4 therefore
    // means that the log-out was dropped and is not merely late.
    network.processEvents();
    network.processEvents();
    EXPECT_EQ(heard.types.size(), 4u);
}

TEST_F(IGameNetworkTest, LogInCodesQueuedFromTwoThreadsWhileThePumpRunsArriveOnceEachInOrder)
{
    constexpr int rounds = 2000;
    IGameNetwork& network = getGameNetwork();
    Listener heard;
    heard.listenTo(network);
    // Two threads raise this while the test thread reads it, so it has to be atomic.
    std::atomic<int> finished { 0 };
    // One thread signs in and out in turn, the other only signs in: each log-out follows its
    // own thread's log-in, so every one of them is handled.
    std::thread pairs([&] {
        for (int i = 0; i < rounds; ++i) {
            network.queueAuthenticated();
            network.queueLoggedOut();
        }
        ++finished;
    });
    std::thread logins([&] {
        for (int i = 0; i < rounds; ++i) {
            network.queueAuthenticated();
        }
        ++finished;
    });
    // Pumping here while the other threads queue is the contention under test. A thread raises
    // finished only after its last code, so once the value is 2 everything has been queued.
    while (finished.load() < 2) {
        network.processEvents();
    }
    pairs.join();
    logins.join();
    // The first of these pumps posts codes that arrived after the loop's last one, and the second
    // dispatches them.
    network.processEvents();
    network.processEvents();

    int authenticated = 0;
    int loggedOut = 0;
    for (const int32_t type : heard.types) {
        authenticated += type == IGameNetwork::LOCAL_PLAYER_AUTHENTICATED ? 1 : 0;
        loggedOut += type == IGameNetwork::LOCAL_PLAYER_LOGGED_OUT ? 1 : 0;
        // The check runs at every step of the list, because the final totals alone would not
        // reveal a pair heard in the wrong order.
        ASSERT_LE(loggedOut, authenticated) << "a log-out is never heard before its log-in";
    }
    // A log-in is announced even when somebody is already logged in, so 2000 from each thread give
    // 4000. Only one thread logs out, which gives 2000.
    EXPECT_EQ(authenticated, 2 * rounds);
    EXPECT_EQ(loggedOut, rounds);
}

TEST_F(IGameNetworkTest, EventsPostedByListenersDuringAPumpWaitForTheNextPump)
{
    TestNetwork& network = install();
    Listener heard;
    heard.onHear = [&](Event* event) {
        if (event->type == IGameNetwork::NETWORK_ERROR) {
            // This posts a new event from inside the dispatch of the previous one. If the pump ran
            // until the queue was empty, it would never return.
            network.onError("again");
        }
    };
    heard.listenTo(network);
    network.onError("first");
    network.processEvents();
    EXPECT_EQ(heard.types.size(), 1u) << "the pump ends although each event posts another";
    EXPECT_EQ(network.postedEventCount(), 1u);
    // The second pump hears the event posted during the first and its listener queues yet another,
    // so the total grows by exactly one.
    network.processEvents();
    EXPECT_EQ(heard.types.size(), 2u);
}

TEST_F(IGameNetworkTest, ShuttingDownFreesTheQueuedEventsWithTheirPayloads)
{
    TestNetwork& network = install();
    Listener heard;
    heard.listenTo(network);
    const uint8_t bytes[] = { 1, 2, 3 };
    // One event with a payload and one without are queued, so the shutdown has to clear both
    // kinds.
    network.postEventWithPayload(network.makeEvent(IGameNetwork::DATA_RECEIVED), bytes, 3);
    network.postEvent(IGameNetwork::CONNECTED);
    // Teardown empties the queue without telling the listeners and drops the local record, after
    // which localPlayerId answers 0.
    GlobalEvents::dispatch(GlobalEvent::applicationTeardown);
    EXPECT_EQ(network.postedEventCount(), 0u);
    EXPECT_EQ(network.localRecord(), nullptr);
    EXPECT_EQ(network.localPlayerId(), 0);
    // The network object outlives the teardown, so a late pump is still possible. It must find
    // nothing to dispatch.
    network.processEvents();
    EXPECT_TRUE(heard.types.empty());
}

TEST_F(IGameNetworkTest, AGameDataEventCarriesACopyOfThePayload)
{
    TestNetwork& network = install();
    Listener heard;
    std::vector<uint8_t> seen;
    heard.onHear = [&](Event* event) {
        auto* data = static_cast<DataEvent*>(event);
        const auto* bytes = static_cast<const uint8_t*>(data->pointers["data"]);
        // The bytes are copied out during the dispatch, so the check after the pump does not
        // depend on the event's pointer still being valid.
        seen.assign(bytes, bytes + data->ints["dataSize"]);
    };
    heard.listenTo(network);
    uint8_t bytes[] = { 9, 8, 7 };
    network.postEventWithPayload(network.makeEvent(IGameNetwork::DATA_RECEIVED), bytes, 3);
    // The source is changed while the event is still queued. An event that only pointed at the
    // array would deliver 0, 8, 7.
    bytes[0] = 0;
    network.processEvents();
    EXPECT_EQ(seen, (std::vector<uint8_t> { 9, 8, 7 }));
}

TEST_F(IGameNetworkTest, ATransportInstalledOnTheFirstBootStepSurvivesTheSecond)
{
    int destroyed = 0;
    // The plus sign below turns the lambda into a plain function pointer, which cannot capture.
    // The counter's address therefore goes through a static, set again on every run because the
    // counter itself is a local.
    static int* destroyedCount = nullptr;
    destroyedCount = &destroyed;
    GlobalEvents::addEventListener(GlobalEvent::bootPlatformPlugins,
        Functor(+[](Event*) { setGameNetwork(std::make_unique<TestNetwork>(destroyedCount)); }));
    GlobalEvents::dispatch(GlobalEvent::bootPlatformPlugins);
    IGameNetwork* transport = &getGameNetwork();
    // The second boot step supplies defaults. It must see that a network is already installed and
    // neither replace nor destroy it, so the count stays 0.
    GlobalEvents::dispatch(GlobalEvent::bootServiceDefaults);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(&getGameNetwork(), transport);
    EXPECT_NE(&getDefaultGameNetwork(), transport);
    // The static accessor answers with the current network, so listeners added through it hear the
    // transport and not the default.
    EXPECT_EQ(&IGameNetwork::events(), static_cast<EventDispatcher*>(transport));
    // Resetting destroys the installed transport, which takes the count from 0 to 1, and makes the
    // default network current again.
    resetGameNetwork();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(&getGameNetwork(), &getDefaultGameNetwork());
}

TEST_F(IGameNetworkTest, TwoNetworksInOneProcessKeepTheirEventsApart)
{
    TestNetwork first;
    TestNetwork second;
    Listener firstHeard;
    Listener secondHeard;
    firstHeard.listenTo(first);
    secondHeard.listenTo(second);
    first.onConnected();
    second.onError("x");
    // One update phase pumps both networks although neither was installed as the current one. Each
    // listener must then hear its own network's event and nothing else.
    GlobalEvents::dispatch(GlobalEvent::updatePhaseOne);
    EXPECT_EQ(firstHeard.types, std::vector<int32_t> { IGameNetwork::CONNECTED });
    EXPECT_EQ(secondHeard.types, std::vector<int32_t> { IGameNetwork::NETWORK_ERROR });
}

TEST_F(IGameNetworkTest, ADisconnectDuringTheHandshakeWaitsForItsEndExceptForTimeOutsAndFailedHandshakes)
{
    struct Case {
        int32_t reason;
        bool atOnce;
    };
    // Reasons 46 and 49 disconnect at once, while 2250, 52 and 45 are held back until the
    // handshake is over.
    for (const Case c : { Case { 2250, false }, Case { 52, false }, Case { 45, false }, Case { 46, true },
             Case { 49, true } }) {
        resetGameNetworkForTests();
        TestNetwork& network = install();
        network.online = true;
        // Ending the match puts the network into the handshake and posts an event of its own. The
        // first pump delivers that event, so a disconnect shows up as the second type heard.
        network.endMatch();
        Listener heard;
        heard.listenTo(network);
        network.processEvents();
        network.disconnect(c.reason);
        network.processEvents();
        const bool disconnected = heard.types.size() == 2 && heard.types[1] == IGameNetwork::DISCONNECTED_OUTSIDE_MATCH;
        EXPECT_EQ(disconnected, c.atOnce) << c.reason;
        if (!c.atOnce) {
            network.disconnect(IGameNetwork::REASON_PLAYER_REQUEST);
            EXPECT_EQ(network.deferredDisconnectReason, c.reason) << "the first reason is kept";
            // No peer answers in this test, so the handshake is finished by hand. Applying the
            // deferred disconnect then uses the stored reason and sets it back to 0.
            network.handshakeState = IGameNetwork::HANDSHAKE_DONE;
            network.applyDeferredDisconnect();
            network.processEvents();
            ASSERT_EQ(heard.types.back(), IGameNetwork::DISCONNECTED_OUTSIDE_MATCH) << c.reason;
            EXPECT_EQ(heard.last.ints["reason"], c.reason);
            EXPECT_EQ(network.deferredDisconnectReason, 0);
        }
    }
}

TEST_F(IGameNetworkTest, LeavingAnActiveMatchClearsItsStateRestoresTheFrameRateAndThenThePlayers)
{
    // The boot-up rate is recorded as 60 before the current rate drops to 30, so a return to 60 on
    // leaving can only come from the recorded value.
    setFrameRate(60);
    setBootUpFrameRate(60.0f);
    setFrameRate(30);
    TestNetwork& network = install();
    network.online = true;
    network.matchStarted = true;
    network.sessionBegun = true;
    // The fields get values other than their defaults, so the checks below show that leaving
    // cleared them and not that they were never set.
    network.pendingPlayerLists = 2;
    network.connectTimeout = 9;
    network.hostPriority = 7;
    network.latency = 80;
    network.joiningByInvite = true;
    network.addPlayer("A", "Ann", -1, false);
    network.assignPlayerNumbers();
    // One byte is written so that the packet length has something to lose when the match ends.
    const uint8_t byte = 1;
    ASSERT_TRUE(network.writePacketBytes(&byte, 1, false));
    Listener heard;
    heard.listenTo(network);
    bool playersDuringListener = false;
    heard.onHear = [&](Event*) { playersDuringListener = network.matchPlayerTableSize() == 1; };

    // The match state is cleared inside this call, but the player table stays filled until the
    // event has been dispatched. Clearing it here would leave listeners unable to look up who was
    // in the match.
    network.disconnect(IGameNetwork::REASON_OUT_OF_SYNC);
    EXPECT_EQ(frameRate(), 60.0f);
    EXPECT_FALSE(network.matchStarted);
    EXPECT_FALSE(network.sessionBegun);
    EXPECT_EQ(network.pendingPlayerLists, 0);
    EXPECT_EQ(network.connectTimeout, 0);
    EXPECT_EQ(network.hostPriority, 0);
    EXPECT_EQ(network.latency, 0);
    EXPECT_EQ(network.getPacketLength(), 0);
    // This flag spans the time between the call and the pump that delivers the event, and is false
    // again afterwards.
    EXPECT_TRUE(network.justDisconnected);
    EXPECT_EQ(network.loadingState, IGameNetwork::LOADING_CLOSE_REQUESTED);
    EXPECT_EQ(network.calls, std::vector<std::string> { "disconnectMatch" });

    network.processEvents();
    ASSERT_EQ(heard.types, std::vector<int32_t> { IGameNetwork::DISCONNECTED_FROM_MATCH });
    EXPECT_EQ(heard.last.ints["reason"], IGameNetwork::REASON_OUT_OF_SYNC);
    EXPECT_TRUE(playersDuringListener) << "the players are cleared after the listeners";
    EXPECT_EQ(network.matchPlayerTableSize(), 0u);
    EXPECT_FALSE(network.justDisconnected);
    EXPECT_FALSE(network.joiningByInvite);
}

TEST_F(IGameNetworkTest, TheMatchStartedEventMarksAConnectedMatchStarted)
{
    TestNetwork& network = install();
    // The flag changes when the event is dispatched, and the connection is checked at that point.
    // The same event therefore has no effect here and takes effect once online is set.
    network.postEvent(IGameNetwork::MATCH_STARTED);
    network.processEvents();
    EXPECT_FALSE(network.matchStarted) << "not connected";
    network.online = true;
    network.postEvent(IGameNetwork::MATCH_STARTED);
    network.processEvents();
    EXPECT_TRUE(network.matchStarted);
}

TEST_F(IGameNetworkTest, AuthenticationTimesOutAfterItsDelay)
{
    IGameNetwork& network = getGameNetwork();
    Listener heard;
    heard.listenTo(network);
    network.authenticateLocalPlayer(1.0f);
    EXPECT_FALSE(network.isAuthenticationIdle());
    // Each dispatch is one update step, and thirty of them must outlast the delay of 1.0 requested
    // above.
    for (int step = 0; step < 30; ++step) {
        GlobalEvents::dispatch(GlobalEvent::updatePhaseOne);
    }
    EXPECT_TRUE(network.isAuthenticationIdle());
    EXPECT_NE(Log::text().find("GameNetwork authentication timed out"), std::string::npos);
    // A last pump delivers what may still be queued. Only the finished event is expected, since a
    // time-out does not log anybody in.
    network.processEvents();
    EXPECT_EQ(heard.types, std::vector<int32_t> { IGameNetwork::AUTHENTICATION_FINISHED });
}

// Serves as the reachability hook, which takes a plain function. Until it is set, matchmaking is
// refused for want of a network path.
bool reachable()
{
    return true;
}

TEST_F(IGameNetworkTest, MatchmakingNeedsTheNetworkAndALogInAndClampsThePlayerCounts)
{
    TestNetwork& network = install();
    EXPECT_FALSE(network.startMatchmaking(2, 4, 0, false)) << "no network path";
    IGameNetwork::hooks().isNetworkReachable = &reachable;
    EXPECT_FALSE(network.startMatchmaking(2, 4, 0, false)) << "not logged in";
    EXPECT_FALSE(network.matchmakingRequested);
    // A guest log-in is enough for matchmaking, so the test needs no full authentication.
    network.guestLoggedIn = true;

    struct Case {
        int32_t minimum;
        int32_t maximum;
        float minPlayers;
        float maxPlayers;
    };
    // The minimum is raised to at least 2, and the maximum is held to 4 but never below the
    // minimum. So 1 and 8 become 2 and 4, 3 and 2 become 3 and 3, and 5 and 9 become 5 and 5,
    // because the minimum outweighs the cap.
    for (const Case c : { Case { 1, 8, 2.0f, 4.0f }, Case { 3, 2, 3.0f, 3.0f }, Case { 5, 9, 5.0f, 5.0f },
             Case { 2, 3, 2.0f, 3.0f } }) {
        // Leftovers of an earlier request are planted here, so the checks show that a plain start
        // clears them.
        network.programmaticMatch = true;
        network.matchName = "old";
        ASSERT_TRUE(network.startMatchmaking(c.minimum, c.maximum, 77, true));
        EXPECT_EQ(network.minPlayers, c.minPlayers) << c.minimum << " " << c.maximum;
        EXPECT_EQ(network.getMaxPlayers(), c.maxPlayers) << c.minimum << " " << c.maximum;
        EXPECT_EQ(network.matchGroup, 77);
        EXPECT_TRUE(network.hostDecides);
        EXPECT_TRUE(network.matchmakingRequested);
        EXPECT_FALSE(network.programmaticMatch);
        EXPECT_TRUE(network.matchName.empty());
    }
    // The named start has to set the name after the clearing that a plain start does, or the room
    // name would be lost.
    ASSERT_TRUE(network.startNamedMatchmaking("room", 2, 2, 0, false));
    EXPECT_EQ(network.matchName, "room");
}

class ActivityNetwork : public TestNetwork {
public:
    // The same activity is returned for whichever group is asked about, so a row controls it
    // through one field.
    int32_t getCachedGroupActivity(int32_t) const override { return activity; }
    int32_t activity = -1;
};

TEST_F(IGameNetworkTest, GroupMatchmakingClampsTheActivityThreshold)
{
    ActivityNetwork& network = installGameNetwork<ActivityNetwork>();
    IGameNetwork::hooks().isNetworkReachable = &reachable;
    network.guestLoggedIn = true;
    struct Case {
        float threshold;
        int32_t activity;
        float stored;
    };
    // A threshold above 0 is held between 0.01 and 1, so 0.005 becomes 0.01 and 2.0 becomes 1.0,
    // while 0 stays 0. A cached activity of 19 lowers the threshold to 0, but 20 keeps it at 0.5,
    // and so does -1.
    for (const Case c : { Case { 0.005f, -1, 0.01f }, Case { 0.0f, -1, 0.0f }, Case { 2.0f, -1, 1.0f },
             Case { 0.5f, -1, 0.5f }, Case { 0.5f, 19, 0.0f }, Case { 0.5f, 20, 0.5f } }) {
        network.activity = c.activity;
        ASSERT_TRUE(network.startGroupMatchmaking(2, 8, 5, c.threshold));
        EXPECT_FLOAT_EQ(network.activityThreshold, c.stored) << c.threshold << " " << c.activity;
        // The requested maximum of 8 is cut to 4, as in ordinary matchmaking.
        EXPECT_EQ(network.getMaxPlayers(), 4.0f);
    }
}

// Says yes to whatever version is asked about, which makes the network behave as on a newer
// system.
bool newSystem(std::string_view)
{
    return true;
}

TEST_F(IGameNetworkTest, AnInvitationClosesTheMatchmakerAndCarriesItsGroupOnNewerSystems)
{
    TestNetwork& network = install();
    // These three fields pose as an open matchmaker with its platform view on screen, so the
    // invitation has something to close.
    network.matchmakerShown = true;
    network.platformViewShown = true;
    network.viewReady = false;
    Listener heard;
    heard.listenTo(network);
    network.onInviteReceived(4321, 1);
    network.processEvents();
    EXPECT_EQ(heard.types, std::vector<int32_t> { IGameNetwork::INVITE_RECEIVED }) << "an older system";
    EXPECT_EQ(network.getPlayerGroup(), -1);
    EXPECT_FALSE(network.isMatchmakerShown());
    EXPECT_FALSE(network.platformViewShown);
    EXPECT_TRUE(network.viewReady);
    EXPECT_EQ(network.loadingState, IGameNetwork::LOADING_NONE) << "hidden by the pump";

    // With the version hook set, the same invitation also reports its group, and does so before
    // the invitation event. Group 4321 is stored as 321, its last three digits.
    IGameNetwork::hooks().isOSVersionAtLeast = &newSystem;
    // The list is emptied so that the comparison below covers the second invitation alone.
    heard.types.clear();
    network.onInviteReceived(4321, 1);
    network.processEvents();
    EXPECT_EQ(heard.types, (std::vector<int32_t> { IGameNetwork::PLAYER_GROUP_INVITE, IGameNetwork::INVITE_RECEIVED }));
    EXPECT_EQ(network.getPlayerGroup(), 321);

    network.startLocalMatchWithInvitees({ "I1", "" });
    EXPECT_TRUE(network.inviteeIds().empty()) << "only in an online match";
    network.online = true;
    network.startLocalMatchWithInvitees({ "I1", "" });
    EXPECT_EQ(network.inviteeIds(), std::set<std::string> { "I1" }) << "an empty id is refused";
    // Accepting grants two retries and uses up the invitee list at once, while its event is heard
    // only after the next pump.
    network.acceptInvite();
    EXPECT_EQ(network.inviteRetries, 2);
    EXPECT_TRUE(network.hostDecides) << "kind 1: the inviting host decides";
    EXPECT_FALSE(network.programmaticMatch);
    EXPECT_TRUE(network.inviteeIds().empty());
    network.processEvents();
    EXPECT_EQ(heard.types.back(), IGameNetwork::INVITE_ACCEPTED);
    // Declining also works after the invitation was accepted: it drops the pending invitation and
    // cancels the matchmaker as its last platform call.
    network.declineInvite();
    EXPECT_FALSE(network.hasPendingInvite());
    EXPECT_EQ(network.calls.back(), "cancelMatchmaker");
}

TEST_F(IGameNetworkTest, TheConnectionCountdownRetriesAnInvitationTwiceThenTimesOut)
{
    TestNetwork& network = install();
    network.online = true;
    // The countdown is meant for a match still waiting for players, so the platform has to answer
    // that it is waiting.
    network.waitingForPlayers = true;
    network.onInviteReceived(0, 1);
    network.acceptInvite();
    // The listener is added after the invitation was accepted but before the first pump, so it
    // still hears the disconnect that accepting queued.
    Listener heard;
    heard.listenTo(network);
    std::vector<int32_t> reasons;
    heard.onHear = [&](Event* event) {
        if (event->type == IGameNetwork::DISCONNECTED_OUTSIDE_MATCH) {
            reasons.push_back(static_cast<DataEvent*>(event)->ints["reason"]);
        }
    };
    // Each round takes the countdown from 2 to 1 to 0 and fires at 0. The first two rounds use up
    // the two retries and rejoin, and the third has none left and times out.
    for (int attempt = 0; attempt < 3; ++attempt) {
        network.connectTimeout = 2;
        network.processEvents();
        EXPECT_EQ(network.connectTimeout, 1);
        network.processEvents();
        EXPECT_EQ(network.connectTimeout, 0);
    }
    // The third round's disconnect is posted by the pump that fires it, so one more pump is needed
    // to hear it.
    network.processEvents();
    EXPECT_EQ(reasons, (std::vector<int32_t> { 48, 48, 48, 46 })) << "accepting, two rejoins, then the time-out";
    EXPECT_FALSE(network.hasPendingInvite());

    // Zero means that no countdown is running. A pump must leave it there and not count on to -1.
    network.connectTimeout = 0;
    network.processEvents();
    EXPECT_EQ(network.connectTimeout, 0) << "a countdown of 0 never fires";
}

// The alert hooks are lambdas without captures, so they write to this shared list. It outlives a
// single case and has to be cleared before use.
std::vector<std::string>& alertCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

TEST_F(IGameNetworkTest, TheLoadingIndicatorFollowsItsStateAndCountdown)
{
    IGameNetwork::hooks().showNamedAlert = [](const std::string& name, int level) {
        alertCalls().push_back("show " + name + " " + std::to_string(level));
    };
    IGameNetwork::hooks().closeAlert = [](const std::string& name) { alertCalls().push_back("close " + name); };
    alertCalls().clear();
    IGameNetwork& network = getGameNetwork();
    // The first pump shows the alert and uses one of the two counts. The second reaches 0 and
    // closes it, so the indicator is visible between the two.
    network.loadingState = IGameNetwork::LOADING_SHOW_REQUESTED;
    network.loadingCountdown = 2;
    network.processEvents();
    EXPECT_EQ(network.loadingState, IGameNetwork::LOADING_SHOWN);
    network.processEvents();
    EXPECT_EQ(network.loadingState, IGameNetwork::LOADING_NONE) << "closed on the pump the countdown ends";
    EXPECT_EQ(alertCalls(), (std::vector<std::string> { "show loading 2", "close loading" }));
}

// The frame hook captures nothing and reads this variable, which lets a row choose the frame it
// runs on.
int32_t frameNumber = 0;

TEST_F(IGameNetworkTest, TheServiceStepRepeatsListsOnEveryFifteenthFrameOutsideAMatch)
{
    IGameNetwork::hooks().frameCounter = [] { return frameNumber; };
    TestNetwork& network = install();
    struct Case {
        int32_t frame;
        bool local;
        bool online;
        bool begun;
        int32_t pending;
        bool started;
        int32_t packetBytes;
        const char* call;
    };
    // Lists go out on frames divisible by 15, so 30 and 45 qualify and 31 does not. A local
    // session broadcasts its peers, and an online one sends the player list only while a list is
    // pending. In a started match, 4 packet bytes on frame 46 bring a keep-alive and 0 bytes bring
    // nothing. Frame 0 is divisible too, but there is no connection.
    const Case cases[] = {
        { 30, true, false, false, 0, false, 0, "broadcastPeerList" },
        { 31, true, false, false, 0, false, 0, "" },
        { 45, false, true, false, 1, false, 0, "sendPlayerList" },
        { 45, false, true, false, 0, false, 0, "" },
        { 45, false, true, true, 1, true, 0, "" },
        { 46, false, true, true, 0, true, 4, "sendKeepAlive" },
        { 0, false, false, false, 3, false, 0, "" },
    };
    for (const Case& c : cases) {
        network.calls.clear();
        frameNumber = c.frame;
        network.local = c.local;
        network.online = c.online;
        network.sessionBegun = c.begun;
        network.pendingPlayerLists = c.pending;
        network.matchStarted = c.started;
        // The length is set directly, so a row can pretend that packet bytes are waiting without a
        // write having to succeed first.
        network.packetLength = c.packetBytes;
        network.serviceFrame();
        // A row without a text expects no call at all, so it is compared with an empty list and
        // not with a list holding one empty text.
        EXPECT_EQ(network.calls, c.call[0] == '\0' ? std::vector<std::string> {} : std::vector<std::string> { c.call })
            << c.frame << " " << c.call;
    }
}

TEST_F(IGameNetworkTest, PacketWritesKeepToTheLimitOfTheirMode)
{
    TestNetwork& network = install();
    // Writing depends on matchStarted alone here: both connection flags stay false and the writes
    // are still accepted.
    network.matchStarted = true;
    // The buffer is longer than any length passed below, so even a refused write names memory that
    // exists.
    const std::vector<uint8_t> bytes(IGameNetwork::MAX_RELIABLE_PACKET_BYTES + 1, 0xAB);
    EXPECT_FALSE(network.writePacketBytes(bytes.data(), 961, false)) << "over the unreliable limit";
    EXPECT_TRUE(network.writePacketBytes(bytes.data(), 960, false));
    // The packet is full at 960 bytes, so a single further byte would make 961 and is refused. The
    // refusal leaves the length as it was.
    EXPECT_FALSE(network.writePacketBytes(bytes.data(), 1, false));
    EXPECT_TRUE(network.writePacketBytes(bytes.data(), 1, true)) << "a forced write makes the packet reliable";
    EXPECT_TRUE(network.packetReliable);
    EXPECT_EQ(network.getMaxPacketSize(), 89088);
    // The packet now holds 961 bytes. Another 88128 would come to 89089, one too many, while 88127
    // fill it to exactly 89088.
    EXPECT_FALSE(network.writePacketBytes(bytes.data(), 89088 - 960, false));
    EXPECT_TRUE(network.writePacketBytes(bytes.data(), 89088 - 961, false));
    EXPECT_EQ(network.getPacketLength(), 89088);
    const uint8_t patch[] = { 1, 2 };
    // A patch may only overwrite bytes already written. Two bytes at 89086 end at 89088, the
    // current length, while at 89087 they would end one byte past it.
    EXPECT_TRUE(network.writePacketBytesAt(patch, 89086, 2));
    EXPECT_FALSE(network.writePacketBytesAt(patch, 89087, 2)) << "beyond the written bytes";
    EXPECT_FALSE(network.writePacketBytesAt(patch, -1, 2));

    // The packet above has already turned reliable, so the automatic switch can only be seen on a
    // fresh network.
    resetGameNetworkForTests();
    TestNetwork& automatic = install();
    automatic.matchStarted = true;
    automatic.setAutoReliability(true);
    // A write of 1000 bytes is over the unreliable limit, but automatic reliability switches the
    // packet over where the first network refused 961.
    EXPECT_TRUE(automatic.writePacketBytes(bytes.data(), 1000, false));
    EXPECT_TRUE(automatic.packetReliable) << "over 960 bytes the packet goes reliably";
}

TEST_F(IGameNetworkTest, AServerSessionNumbersItsConnectedPeers)
{
    TestNetwork& network = install();
    network.startServerSession("Host", "");
    network.local = true;
    EXPECT_TRUE(network.isSessionServer());
    EXPECT_EQ(network.getSessionName(), "Host") << "an empty session name takes the display name";
    network.onPeerStateChanged("P2", "Two", IGameNetwork::PEER_CONNECTING);
    EXPECT_TRUE(network.isConnectingPeer("P2"));
    // P2 connects before P1, which shows that the numbers below follow the ids and not the order
    // of arrival.
    network.onPeerStateChanged("P2", "Two", IGameNetwork::PEER_CONNECTED);
    network.onPeerStateChanged("P1", "One", IGameNetwork::PEER_CONNECTED);
    Listener heard;
    heard.listenTo(network);
    // One connecting and two connected changes give the three events, and the pump that dispatches
    // them also brings the peers into the numbered list.
    network.processEvents();
    EXPECT_EQ(heard.types.size(), 3u);
    EXPECT_FALSE(network.isConnectingPeer("P2")) << "no longer connecting once its new-peer event is heard";
    EXPECT_TRUE(network.canAcceptPeer());
    EXPECT_EQ(network.localRecord()->hostPriority, IGameNetwork::SERVER_HOST_PRIORITY);
    ASSERT_EQ(network.numberedPlayerList().size(), 3u);
    EXPECT_EQ(network.getPlayerByName("P1", false)->playerNumber, 2) << "the local id is empty and sorts first";
    EXPECT_EQ(network.getPlayerByName("P2", false)->playerNumber, 3);

    // The record is removed and the remaining players are counted again only after the pump, which
    // leaves the local player and P1.
    network.onPeerStateChanged("P2", "", IGameNetwork::PEER_DISCONNECTED);
    network.processEvents();
    EXPECT_FALSE(network.isConnectedPeer("P2"));
    EXPECT_EQ(network.getPlayerByName("P2", false), nullptr);
    EXPECT_EQ(network.numberedPlayerList().size(), 2u);

    // An empty id is refused here just as in addPlayer, so it never appears among the connected
    // peers.
    network.onPeerStateChanged("", "bad", IGameNetwork::PEER_CONNECTED);
    EXPECT_FALSE(network.isConnectedPeer(""));
}

TEST_F(IGameNetworkTest, AClientHearsServersComeAndGo)
{
    TestNetwork& network = install();
    network.startClientSession("", "");
    // A server becomes known as soon as the change is reported, without waiting for a pump.
    network.onPeerStateChanged("S", "Server", IGameNetwork::PEER_AVAILABLE);
    EXPECT_TRUE(network.isKnownServer("S"));
    // The entry stays until the event is dispatched, so the server can still be looked up while
    // its departure is queued.
    network.onPeerStateChanged("S", "Server", IGameNetwork::PEER_UNAVAILABLE);
    EXPECT_TRUE(network.isKnownServer("S")) << "forgotten when its event is dispatched";
    network.processEvents();
    EXPECT_FALSE(network.isKnownServer("S"));
    network.onPeerStateChanged("S", "Server", IGameNetwork::PEER_CONNECTED);
    // Connecting to the server leaves the client with one player list pending, set at once and
    // without a pump.
    EXPECT_EQ(network.pendingPlayerLists, 1);
}

} // namespace
