/*
 * Runs two load-balancing clients against a loopback service, all on the test's thread and on one
 * stepped clock. start() builds the service and the clients, connectBoth() brings both online, and
 * each test then starts operations and waits with runUntil() for lines in the recording listeners.
 * Nothing moves between rounds: a round services both clients, pumps the service and advances the
 * clock by 5 ms. The suites cover faulty links, how long an inactive player's seat lasts, how long
 * an empty room lasts, and joins to a room that is only reserved.
 */
#include "libraries/ios/realtime/loadbalancing/Client.h"
#include "libraries/ios/realtime/peer/PeerData.h"
#include "tests/libraries/ios/realtime/loadbalancing/RecordingListener.h"
#include "tools/realtime_service/LoopbackService.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

using namespace Nexus::LoadBalancing;
using Nexus::Common::Hashtable;
using Nexus::Common::JString;
using Nexus::Common::JVector;
using Nexus::Common::nByte;

namespace {

// The one clock of the service and both clients; each round of the loop steps it.
struct StepClock {
    // One value for the whole process. It isn't reset between tests, so each test goes on from the
    // time at which the last one stopped.
    static std::atomic<int>& now()
    {
        // The start lies 65535 ms below the largest int, so after about 66 seconds of stepped time
        // the clock wraps to negative values. The atomic addition wraps in a defined way, where a
        // plain int would overflow.
        static std::atomic<int> value { 0x7FFF0000 };
        return value;
    }
    // A plain static function, so that its address can serve as the clock of the service and of
    // the clients alike.
    static int read() { return now().load(); }
};

// The smallest unit of stepped time; waits are only as fine as this.
constexpr int STEP_MS = 5;
// The retry budget of both sides. With 15 % loss each way a try fails about once in four, so
// the defaults (six tries, ten seconds) lose a connection now and then by chance alone; the
// flow is what is tested here, not the budget.
constexpr int GIVE_UP_MS = 120000;
constexpr int SENT_COUNT_ALLOWANCE = 12;
// At 5 ms a round this is 2,000 seconds of stepped time, well beyond the 120 seconds of
// GIVE_UP_MS.
constexpr int ROUND_LIMIT = 400000;

// The percentages go unchanged into the service's fault options; three zeros make a link without
// faults.
struct Link {
    std::uint32_t seed;
    int lossPercent;
    int duplicatePercent;
    int reorderPercent;
};

// Two clients and the service on the test's thread, optionally over a link that loses, repeats
// and reorders datagrams. Resends, time-outs and the service's timers follow the stepped clock
// alone.
class SteppedFlow : public ::testing::Test {
protected:
    // Returns void because the ASSERT macros need that. A failure here happens inside SetUp, so
    // the test body is then not run.
    void start(const Link& link)
    {
        LoopbackRealtime::ServiceOptions options;
        options.loadBalancing = true;
        options.echo = false;
        options.regions = { "us" };
        options.clock = &StepClock::read;
        options.faults.seed = link.seed;
        options.clientTimeoutMs = GIVE_UP_MS;
        options.faults.lossPercent = link.lossPercent;
        options.faults.duplicatePercent = link.duplicatePercent;
        options.faults.reorderPercent = link.reorderPercent;
        service = std::make_unique<LoopbackRealtime::LoopbackService>(options);
        ASSERT_TRUE(service->open());
        for (int i = 0; i < 2; ++i) {
            clients[i]
                = std::make_unique<Client>(listeners[i], JString(L"krellmark-loopback"), JString(L"1.0"), nByte(0));
            // Set before connect(), so the connection is timed by the stepped clock from its
            // beginning. On different clocks, a client and the service would disagree about when
            // to resend or give up.
            Nexus::Realtime::Internal::PeerData& data = clients[i]->getPeer().getPeerData();
            data.clock = &StepClock::read;
            data.disconnectTimeout = GIVE_UP_MS;
            data.sentCountAllowance = SENT_COUNT_ALLOWANCE;
        }
    }
    // The clients go first, while the service and the listeners they were given still exist.
    void TearDown() override
    {
        for (auto& client : clients)
            client.reset();
        if (service)
            service->stop();
    }
    // The clock moves last, so both clients and the service see the same time within a round. What
    // the clients send can be handled by the pump of that round.
    void round()
    {
        for (auto& client : clients)
            client->service();
        service->pump();
        StepClock::now().fetch_add(STEP_MS);
    }
    // The condition is tested before each round, so one that already holds costs no stepped time.
    // The last test after the loop lets the final round count too.
    bool runUntil(const std::function<bool()>& done)
    {
        // A limit in real time beside the limit on rounds, so a stuck flow ends with a failure
        // even if its rounds are slow.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (int rounds = 0; rounds < ROUND_LIMIT && std::chrono::steady_clock::now() < deadline; ++rounds) {
            if (done())
                return true;
            round();
        }
        return done();
    }
    // Services everything for this much stepped time.
    void runFor(int ms)
    {
        // Rounds up to whole steps: 2000 ms is 400 rounds, and 7 ms would be two rounds, or 10 ms.
        for (int elapsed = 0; elapsed < ms; elapsed += STEP_MS)
            round();
    }
    void connectBoth()
    {
        const JString address(service->nameServerAddress().c_str());
        ASSERT_TRUE(clients[0]->connect(AuthenticationValues(), JString(L"Ann"), address));
        ASSERT_TRUE(clients[1]->connect(AuthenticationValues(), JString(L"Bob"), address));
        // Matches code 0, an empty text and region us on both listeners, so a connect that reports
        // an error doesn't pass.
        ASSERT_TRUE(runUntil([&] { return both(L"onConnected 0 [] us"); })) << history(0) << history(1);
    }
    std::wstring history(int i) const { return listeners[i].history(clients[i]->getState()); }
    bool both(const std::wstring& call) { return listeners[0].called(call) && listeners[1].called(call); }
    // Looks only at calls from the given position on. This is for an operation done twice, where
    // called() would be satisfied by the first answer.
    bool calledSince(int i, std::size_t from, const std::wstring& prefix) const
    {
        for (std::size_t at = from; at < listeners[i].calls.size(); ++at)
            if (listeners[i].calls[at].rfind(prefix, 0) == 0)
                return true;
        return false;
    }

    std::unique_ptr<LoopbackRealtime::LoopbackService> service;
    // Declared before the clients and so destroyed after them, which keeps the listeners valid for
    // as long as a client exists.
    LoadBalancingTest::RecordingListener listeners[2];
    std::unique_ptr<Client> clients[2];
};

class LossyFlow : public SteppedFlow, public ::testing::WithParamInterface<Link> {
protected:
    void SetUp() override { start(GetParam()); }
};

class CleanFlow : public SteppedFlow {
protected:
    void SetUp() override { start(Link { 1, 0, 0, 0 }); }
};

TEST_P(LossyFlow, TwoClientsMeetTalkAndLeaveThroughEveryServerSwitch)
{
    // Adds the seed to each failure message, so the failing link can be found again.
    SCOPED_TRACE("fault seed " + std::to_string(GetParam().seed));
    connectBoth();

    Hashtable match;
    match.put(JString(L"mode"), 3);
    JVector<JString> listed;
    listed.addElement(JString(L"mode"));
    ASSERT_TRUE(clients[0]->opCreateRoom(JString(L"lossy"), RoomOptions(true, true, 2, match, listed)));
    // The second client may ask for the room only after this, since it joins by name.
    ASSERT_TRUE(runUntil([&] { return listeners[0].called(L"onCreateRoomResult 1"); })) << history(0);
    ASSERT_TRUE(clients[1]->opJoinRoom(JString(L"lossy")));
    // The creator sees player 2 arrive together with the full number list, which shows that both
    // are in the same room.
    ASSERT_TRUE(runUntil([&] { return listeners[0].called(L"onPlayerJoined 2 [1, 2] Bob"); }))
        << history(0) << history(1);

    const nByte bytes[] = { 4, 5, 6 };
    // The length 3 and the code 9 follow the array. Each client waits for the other's event: an
    // array goes one way and a single int the other.
    ASSERT_TRUE(clients[1]->opRaiseEvent(true, bytes, 3, 9));
    ASSERT_TRUE(clients[0]->opRaiseEvent(true, 41, 8));
    ASSERT_TRUE(runUntil([&] {
        return listeners[0].called(L"onCustomEvent 2 9 [4, 5, 6]") && listeners[1].called(L"onCustomEvent 1 8 41");
    })) << history(0)
        << history(1);

    for (auto& client : clients)
        ASSERT_TRUE(client->opLeaveRoom());
    ASSERT_TRUE(runUntil([&] { return both(L"onLeaveRoomResult 0 []"); })) << history(0) << history(1);
    // The result of leaving and the return to the lobby are separate conditions, so both are
    // awaited.
    ASSERT_TRUE(runUntil([&] {
        return clients[0]->getState() == ClientState::IN_LOBBY && clients[1]->getState() == ClientState::IN_LOBBY;
    })) << history(0)
        << history(1);
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(listeners[i].called(L"connectionErrorReturn")) << history(i);
}

// The numbers are seed, loss, duplicates and reordering. The seed also names the case, such as
// seed7, so it must differ from row to row.
INSTANTIATE_TEST_SUITE_P(Links, LossyFlow,
    ::testing::Values(Link { 20261227, 10, 10, 10 }, Link { 7, 15, 5, 15 }, Link { 99, 15, 15, 5 }),
    [](const auto& info) { return "seed" + std::to_string(info.param.seed); });

// One row gives a time to live in milliseconds and the exact registry dumps expected after two
// seconds and after a minute.
struct PlayerTimeToLive {
    const char* what;
    int playerTtl;
    const char* afterTwoSeconds;
    const char* afterAMinute;
};

class PlayerTimeToLiveFlow : public SteppedFlow, public ::testing::WithParamInterface<PlayerTimeToLive> {
protected:
    void SetUp() override { start(Link { 1, 0, 0, 0 }); }
};

TEST_P(PlayerTimeToLiveFlow, AnInactivePlayerKeepsItsSeatForThePlayerTimeToLive)
{
    const PlayerTimeToLive& row = GetParam();
    connectBoth();
    ASSERT_TRUE(clients[0]->opCreateRoom(
        JString(L"ttl"), RoomOptions(true, true, 4, {}, JVector<JString>(), {}, 0, row.playerTtl)));
    ASSERT_TRUE(runUntil([&] { return listeners[0].called(L"onCreateRoomResult 1"); })) << history(0);
    ASSERT_TRUE(clients[1]->opJoinRoom(JString(L"ttl")));
    ASSERT_TRUE(runUntil([&] { return listeners[0].called(L"onPlayerJoined 2"); })) << history(1);
    // Gone without a leave: the seat is kept.
    clients[1]->getPeer().disconnect();
    // Waiting for this call means the times below are counted from when the seat is known to be
    // inactive.
    ASSERT_TRUE(runUntil([&] { return listeners[0].called(L"onPlayerLeft 2 inactive"); })) << history(0);
    // Two seconds is less than the 3000 ms of the first row, so both rows still show the seat.
    runFor(2000);
    EXPECT_EQ(service->dumpRegistry(), row.afterTwoSeconds);
    // Brings the total to 60 seconds, long past 3000 ms. The row with -1 must keep its seat even
    // then.
    runFor(58000);
    EXPECT_EQ(service->dumpRegistry(), row.afterAMinute);
    // Ties the callback to the registry: "gone" must be reported in the row whose seat has
    // vanished and must not be in the other.
    EXPECT_EQ(listeners[0].called(L"onPlayerLeft 2 gone"), std::string(row.afterAMinute) == "us/ttl: 1\n");
}

INSTANTIATE_TEST_SUITE_P(Times, PlayerTimeToLiveFlow,
    ::testing::Values(PlayerTimeToLive { "threeSeconds", 3000, "us/ttl: 1 2(inactive)\n", "us/ttl: 1\n" },
        PlayerTimeToLive { "theRoomsLife", -1, "us/ttl: 1 2(inactive)\n", "us/ttl: 1 2(inactive)\n" }),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(CleanFlow, AnEmptyRoomStaysForItsTimeToLiveAndMayBeJoinedMeanwhile)
{
    connectBoth();
    // The last argument, 4000, is the room's time to live when empty; the 0 before it is that of a
    // player.
    ASSERT_TRUE(
        clients[0]->opCreateRoom(JString(L"keep"), RoomOptions(true, true, 4, {}, JVector<JString>(), {}, 0, 0, 4000)));
    ASSERT_TRUE(runUntil([&] { return listeners[0].called(L"onCreateRoomResult 1"); })) << history(0);
    ASSERT_TRUE(clients[0]->opLeaveRoom());
    ASSERT_TRUE(runUntil([&] { return listeners[0].called(L"onLeaveRoomResult 0"); })) << history(0);
    // The room is still listed, with no players after the colon.
    EXPECT_EQ(service->dumpRegistry(), "us/keep:\n");
    runFor(1000);
    ASSERT_TRUE(clients[1]->opJoinRoom(JString(L"keep")));
    ASSERT_TRUE(runUntil([&] { return listeners[1].called(L"onJoinRoomResult"); })) << history(1);
    EXPECT_TRUE(listeners[1].called(L"onJoinRoomResult 2")) << "numbers are never reused: " << history(1);
    ASSERT_TRUE(clients[1]->opLeaveRoom());
    ASSERT_TRUE(runUntil([&] { return listeners[1].called(L"onLeaveRoomResult 0"); })) << history(1);
    // More than 4000 ms have now passed since the first leave, but only 3000 since the second. A
    // time counted from the first leave would already have removed the room.
    runFor(3000);
    EXPECT_EQ(service->dumpRegistry(), "us/keep:\n") << "the time runs from the last leave";
    // 4500 ms after the last leave, the room has to be gone.
    runFor(1500);
    EXPECT_EQ(service->dumpRegistry(), "");
    // An answer to the earlier join is already on record, so only calls from this position on may
    // count.
    const std::size_t before = listeners[1].calls.size();
    ASSERT_TRUE(clients[1]->opJoinRoom(JString(L"keep")));
    ASSERT_TRUE(runUntil([&] { return calledSince(1, before, L"onJoinRoomResult"); })) << history(1);
    EXPECT_TRUE(calledSince(1, before, L"onJoinRoomResult 0 {} {} 101")) << history(1);
}

TEST_F(CleanFlow, AnEmptyRoomWithoutTimeToLiveGoesAtOnce)
{
    connectBoth();
    ASSERT_TRUE(clients[0]->opCreateRoom(JString(L"brief"), RoomOptions(true, true, 4)));
    ASSERT_TRUE(runUntil([&] { return listeners[0].called(L"onCreateRoomResult 1"); })) << history(0);
    ASSERT_TRUE(clients[0]->opLeaveRoom());
    ASSERT_TRUE(runUntil([&] { return listeners[0].called(L"onLeaveRoomResult 0"); })) << history(0);
    // No time is stepped after the leave result; the room must be gone by then.
    EXPECT_EQ(service->dumpRegistry(), "");
}

TEST_F(CleanFlow, AJoinByNameWaitsForARoomReservedOnTheMaster)
{
    connectBoth();
    ASSERT_TRUE(clients[0]->opCreateRoom(JString(L"soon"), RoomOptions(true, true, 4)));
    // The master has reserved the room; its game server has not made it yet.
    ASSERT_TRUE(runUntil([&] { return service->dumpRegistry() == "us/soon (reserved):\n"; })) << history(0);
    // Sent while the room is only reserved. Getting number 2 shows that the join was held until
    // the creator had come in as number 1.
    ASSERT_TRUE(clients[1]->opJoinRoom(JString(L"soon")));
    ASSERT_TRUE(runUntil([&] { return listeners[1].called(L"onJoinRoomResult"); })) << history(1);
    EXPECT_TRUE(listeners[1].called(L"onJoinRoomResult 2")) << history(1);
    EXPECT_EQ(service->dumpRegistry(), "us/soon: 1 2\n");
}

TEST_F(CleanFlow, AJoinByNameOfARoomThatNeverBecomesActiveIsNotFound)
{
    connectBoth();
    // The creator never reaches its room: the game server refuses its authentication.
    service->setRoleReturnCode(LoopbackRealtime::Role::GAME, OperationCode::AUTHENTICATE, 111);
    ASSERT_TRUE(clients[0]->opCreateRoom(JString(L"never"), RoomOptions(true, true, 4)));
    // The creator can't get in, so the reservation never turns into an active room.
    ASSERT_TRUE(runUntil([&] { return service->dumpRegistry() == "us/never (reserved):\n"; })) << history(0);
    ASSERT_TRUE(clients[1]->opJoinRoom(JString(L"never")));
    // Shows that the join isn't refused straight away: after 1500 ms there must still be no
    // answer. The wait below then expects the refusal, with player number 0 and empty tables.
    runFor(1500);
    EXPECT_FALSE(listeners[1].called(L"onJoinRoomResult")) << "still waiting: " << history(1);
    ASSERT_TRUE(runUntil([&] { return listeners[1].called(L"onJoinRoomResult"); })) << history(1);
    EXPECT_TRUE(listeners[1].called(L"onJoinRoomResult 0 {} {} 101")) << history(1);
}

} // namespace
