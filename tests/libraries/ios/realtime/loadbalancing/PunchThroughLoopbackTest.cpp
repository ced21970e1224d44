#include "libraries/ios/realtime/common/Serializer.h"
#include "libraries/ios/realtime/common/ValueObject.h"
#include "libraries/ios/realtime/loadbalancing/Client.h"
#include "tests/libraries/ios/realtime/loadbalancing/PunchSupport.h"
#include "tests/libraries/ios/realtime/loadbalancing/RecordingListener.h"
#include "tools/realtime_service/LoopbackService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

using namespace Nexus::LoadBalancing;
using Nexus::Common::JString;
using Nexus::Common::nByte;
using Nexus::Realtime::Punchthrough::Puncher;
using PunchTest::PunchClock;
namespace State = Nexus::Realtime::Internal::Punchthrough::PunchState;

namespace {

constexpr int FLOW_LIMIT_MS = 120000;
// The punch clock moves this far on every round of service calls.
constexpr int PUNCH_STEP_MS = 5;

// Two clients of a loopback service in a room of the direct mode of the parameter; the service's STUN responder is
// the first STUN endpoint.
class PunchThroughLoopback : public ::testing::TestWithParam<nByte> {
protected:
    void SetUp() override
    {
        LoopbackRealtime::ServiceOptions options;
        options.loadBalancing = true;
        options.echo = false;
        options.regions = { "us" };
        service = std::make_unique<LoopbackRealtime::LoopbackService>(options);
        ASSERT_TRUE(service->start());
        PunchTest::resetPunchSettings(service->addressOf(LoopbackRealtime::Role::STUN, ""));
        for (int i = 0; i < 2; ++i)
            clients[i] = std::make_unique<Client>(listeners[i], JString(L"krellmark-loopback"), JString(L"1.0"));
    }
    void TearDown() override
    {
        for (auto& client : clients)
            client.reset();
        service->stop();
        Nexus::Realtime::Punchthrough::PunchSettings::resetForTests();
    }
    // Services both clients (and steps the punch clock) until `done` holds; false when the real-time limit passed.
    bool serviceUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(FLOW_LIMIT_MS);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            PunchClock::advance(PUNCH_STEP_MS);
            for (auto& client : clients)
                client->service();
            std::this_thread::yield();
        }
        return true;
    }
    Puncher* puncher(int i) { return clients[i]->getPuncherClient().getPuncher(); }
    int stateWith(int i, int player)
    {
        const auto* connection = puncher(i) ? puncher(i)->getConnection(player) : nullptr;
        return connection ? connection->state : -1;
    }
    void meetInADirectRoom()
    {
        JString address(service->nameServerAddress().c_str());
        ASSERT_TRUE(clients[0]->connect(AuthenticationValues(), JString(L"Ann"), address));
        ASSERT_TRUE(clients[1]->connect(AuthenticationValues(), JString(L"Bob"), address));
        ASSERT_TRUE(serviceUntil([&] {
            return listeners[0].called(L"onConnected 0 [] us") && listeners[1].called(L"onConnected 0 [] us");
        }));
        const RoomOptions options(true, true, 2, Nexus::Common::Hashtable(), Nexus::Common::JVector<JString>(),
            JString(), 0, 0, 0, false, nullptr, false, GetParam());
        ASSERT_TRUE(clients[0]->opCreateRoom(JString(L"direct"), options));
        ASSERT_TRUE(serviceUntil([&] { return listeners[0].called(L"onCreateRoomResult 1"); }));
        ASSERT_TRUE(clients[1]->opJoinRoom(JString(L"direct")));
        ASSERT_TRUE(serviceUntil([&] { return listeners[1].called(L"onJoinRoomResult 2"); }));
    }
    static std::vector<nByte> userData(int value)
    {
        Nexus::Common::Serializer writer;
        writer.push(Nexus::Common::ValueObject<int>(value));
        std::vector<nByte> bytes(static_cast<std::size_t>(writer.getSize()) + 1, 3);
        for (int i = 0; i < writer.getSize(); ++i)
            bytes[static_cast<std::size_t>(i) + 1] = writer.getData()[i];
        return bytes;
    }

    std::unique_ptr<LoopbackRealtime::LoopbackService> service;
    LoadBalancingTest::RecordingListener listeners[2];
    std::unique_ptr<Client> clients[2];
};

} // namespace

TEST_P(PunchThroughLoopback, BothPlayersEstablishADirectConnectionAndReceiveUserData)
{
    meetInADirectRoom();
    ASSERT_TRUE(serviceUntil([&] {
        return stateWith(0, 2) == State::ESTABLISHED && stateWith(1, 1) == State::ESTABLISHED;
    })) << stateWith(0, 2)
        << " " << stateWith(1, 1);

    // Relayed: a punch event of user data from player 2.
    const std::vector<nByte> relayed = userData(42);
    const int toFirst[] = { 1 };
    ASSERT_TRUE(clients[1]->opRaiseEvent(
        true, relayed.data(), static_cast<int>(relayed.size()), EventCode::PUNCH, RaiseEventOptions(0, 0, toFirst, 1)));
    ASSERT_TRUE(serviceUntil([&] { return listeners[0].called(L"onDirectMessage 42 2 relayed"); }));

    // Direct: from player 2's punch socket, the established connection's address.
    ASSERT_TRUE(puncher(1)->getSocket()->send(*puncher(0)->getSocket()->getLocalAddress(), userData(43)));
    ASSERT_TRUE(serviceUntil([&] { return listeners[0].called(L"onDirectMessage 43 2 direct"); }));
}

TEST_P(PunchThroughLoopback, APartnerThatNeverAnswersEndsUnreachable)
{
    meetInADirectRoom();
    // Player 2 leaves the puncher alone: its socket is never read, so nothing is answered.
    ASSERT_TRUE(serviceUntil([&] { return stateWith(0, 2) >= State::OFFER_SENT; }));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(FLOW_LIMIT_MS);
    while (stateWith(0, 2) != State::UNREACHABLE && stateWith(0, 2) != State::ESTABLISHED
        && std::chrono::steady_clock::now() < deadline) {
        PunchClock::advance(PUNCH_STEP_MS);
        clients[0]->service();
        // Player 2 answers through the room but never services its socket: its peer alone is serviced.
        clients[1]->getPeer().service();
        if (stateWith(1, 1) == State::NEW)
            puncher(1)->service();
    }
    EXPECT_EQ(stateWith(0, 2), State::UNREACHABLE);
}

INSTANTIATE_TEST_SUITE_P(DirectModes, PunchThroughLoopback, ::testing::Values(nByte(1), nByte(2)),
    [](const auto& info) { return info.param == 1 ? "AllToAll" : "MasterToAll"; });
