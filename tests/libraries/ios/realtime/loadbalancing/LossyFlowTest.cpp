/*
 * Runs the meeting of two clients over a link that drops, repeats and reorders datagrams, and
 * checks that the clients see the same callbacks as on a clean one. Everything happens on one
 * thread: runUntil services both clients, pumps the service once and then moves a shared clock
 * forward. Because both sides read that clock, resends and time-outs depend on the number of
 * rounds and not on the speed of the machine. The test parameter supplies the fault seed and
 * rates, which SetUp hands to the service before it opens.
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
    // The start value is 65535 below the largest int, so the clock wraps to negative after 13107
    // steps of 5 ms and time differences must survive that. Atomic addition wraps without
    // undefined behaviour. The value is static and is not reset, so later tests carry on from
    // where the previous one stopped.
    static std::atomic<int>& now()
    {
        static std::atomic<int> value { 0x7FFF0000 };
        return value;
    }
    static int read() { return now().load(); }
};

constexpr int STEP_MS = 5;
// The retry budget of both sides. With 15 % loss each way a try fails about once in four, so
// the defaults (six tries, ten seconds) lose a connection now and then by chance alone; the
// flow is what is tested here, not the budget.
constexpr int GIVE_UP_MS = 120000;
// If a try fails with a chance of about 0.28, six in a row fail about 5 times in ten thousand,
// while twelve in a row fail about twice in ten million.
constexpr int SENT_COUNT_ALLOWANCE = 12;
// Bounds one runUntil call: 400000 rounds of 5 ms are 2000 seconds of stepped time, though the
// limit of 60 real seconds may end it sooner.
constexpr int ROUND_LIMIT = 400000;

struct Link {
    std::uint32_t seed;
    int lossPercent;
    int duplicatePercent;
    int reorderPercent;
};

// Two clients and the service on the test's thread, over a link that loses, repeats and
// reorders datagrams. Resends and time-outs follow the stepped clock alone.
class LossyFlow : public ::testing::TestWithParam<Link> {
protected:
    void SetUp() override
    {
        LoopbackRealtime::ServiceOptions options;
        options.loadBalancing = true;
        options.echo = false;
        options.regions = { "us" };
        // A plain function pointer, the same one each client gets below. With different clocks the
        // two sides would disagree about when a resend or time-out is due.
        options.clock = &StepClock::read;
        options.faults.seed = GetParam().seed;
        options.clientTimeoutMs = GIVE_UP_MS;
        options.faults.lossPercent = GetParam().lossPercent;
        options.faults.duplicatePercent = GetParam().duplicatePercent;
        options.faults.reorderPercent = GetParam().reorderPercent;
        service = std::make_unique<LoopbackRealtime::LoopbackService>(options);
        // Opens the service without letting it run by itself, so it advances only through pump in
        // runUntil.
        ASSERT_TRUE(service->open());
        for (int i = 0; i < 2; ++i) {
            clients[i]
                = std::make_unique<Client>(listeners[i], JString(L"krellmark-loopback"), JString(L"1.0"), nByte(0));
            // Clock and limits are replaced before connect, so no timestamp of the connection is
            // taken from another clock. The time-out matches the service's and amounts to 24000
            // rounds.
            Nexus::Realtime::Internal::PeerData& data = clients[i]->getPeer().getPeerData();
            data.clock = &StepClock::read;
            data.disconnectTimeout = GIVE_UP_MS;
            data.sentCountAllowance = SENT_COUNT_ALLOWANCE;
        }
    }
    void TearDown() override
    {
        for (auto& client : clients)
            client.reset();
        service->stop();
    }
    bool runUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // The round limit bounds stepped time and the deadline bounds real time, so a stalled flow
        // ends whichever way it stalls.
        for (int round = 0; round < ROUND_LIMIT && std::chrono::steady_clock::now() < deadline; ++round) {
            if (done())
                return true;
            for (auto& client : clients)
                client->service();
            service->pump();
            // The clock moves only here, after both sides have run, so all of them see the same
            // time within a round.
            StepClock::now().fetch_add(STEP_MS);
        }
        // The last round may have met the condition after its check at the top of the loop, so it
        // is tested once more.
        return done();
    }
    std::wstring history(int i) const
    {
        std::wstring text = L"state " + std::to_wstring(clients[i]->getState()) + L":";
        for (const auto& call : listeners[i].calls)
            text += L" | " + call;
        return text;
    }
    bool both(const std::wstring& call) { return listeners[0].called(call) && listeners[1].called(call); }

    std::unique_ptr<LoopbackRealtime::LoopbackService> service;
    LoadBalancingTest::RecordingListener listeners[2];
    std::unique_ptr<Client> clients[2];
};

TEST_P(LossyFlow, TwoClientsMeetTalkAndLeaveThroughEveryServerSwitch)
{
    // Adds the seed to each failure message, so the failing link can be picked out and run again.
    SCOPED_TRACE("fault seed " + std::to_string(GetParam().seed));
    const JString address(service->nameServerAddress().c_str());
    ASSERT_TRUE(clients[0]->connect(AuthenticationValues(), JString(L"Ann"), address));
    ASSERT_TRUE(clients[1]->connect(AuthenticationValues(), JString(L"Bob"), address));
    ASSERT_TRUE(runUntil([&] { return both(L"onConnected 0 [] us"); })) << history(0) << history(1);

    Hashtable match;
    match.put(JString(L"mode"), 3);
    JVector<JString> listed;
    listed.addElement(JString(L"mode"));
    ASSERT_TRUE(clients[0]->opCreateRoom(JString(L"lossy"), RoomOptions(true, true, 2, match, listed)));
    ASSERT_TRUE(runUntil([&] { return listeners[0].called(L"onCreateRoomResult 1"); })) << history(0);
    ASSERT_TRUE(clients[1]->opJoinRoom(JString(L"lossy")));
    ASSERT_TRUE(runUntil([&] { return listeners[0].called(L"onPlayerJoined 2 [1, 2] Bob"); }))
        << history(0) << history(1);

    const nByte bytes[] = { 4, 5, 6 };
    ASSERT_TRUE(clients[1]->opRaiseEvent(true, bytes, 3, 9));
    ASSERT_TRUE(clients[0]->opRaiseEvent(true, 41, 8));
    ASSERT_TRUE(runUntil([&] {
        return listeners[0].called(L"onCustomEvent 2 9 [4, 5, 6]") && listeners[1].called(L"onCustomEvent 1 8 41");
    })) << history(0)
        << history(1);

    // Both leave without waiting for each other, so neither is required to see the other go; only
    // the two results and the return to the lobby are checked.
    for (auto& client : clients)
        ASSERT_TRUE(client->opLeaveRoom());
    ASSERT_TRUE(runUntil([&] { return both(L"onLeaveRoomResult 0 []"); })) << history(0) << history(1);
    ASSERT_TRUE(runUntil([&] {
        return clients[0]->getState() == ClientState::IN_LOBBY && clients[1]->getState() == ClientState::IN_LOBBY;
    })) << history(0)
        << history(1);
    // Lost datagrams must be repaired by resending and must not surface as an error callback, even
    // when the flow finishes.
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(listeners[i].called(L"connectionErrorReturn")) << history(i);
}

// The test name is built from the seed alone, so each link needs a seed of its own; GoogleTest
// does not accept duplicate names.
INSTANTIATE_TEST_SUITE_P(Links, LossyFlow,
    ::testing::Values(Link { 20261227, 10, 10, 10 }, Link { 7, 15, 5, 15 }, Link { 99, 15, 15, 5 }),
    [](const auto& info) { return "seed" + std::to_string(info.param.seed); });

} // namespace
