#include "libraries/ios/realtime/loadbalancing/Puncher.h"

#include "libraries/ios/realtime/common/BaseListener.h"
#include "tests/libraries/ios/realtime/loadbalancing/PunchSupport.h"
#include "tools/realtime_service/StunResponder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Nexus::Realtime::Punchthrough;
using Nexus::Realtime::Internal::Punchthrough::StunMessage;
using PunchTest::PunchClock;
using PunchTest::RawSocket;
namespace Stun = Nexus::Realtime::Internal::Punchthrough::Stun;
namespace State = Nexus::Realtime::Internal::Punchthrough::PunchState;
using Bytes = std::vector<std::uint8_t>;

namespace {

class FakeRoom : public RelayClient, public PunchListener, public Nexus::Common::BaseListener {
public:
    int getLocalPlayerNumber() override { return 1; }
    bool sendRelay(const Bytes& bytes, const Nexus::Common::JVector<int>& targets) override
    {
        relayed.push_back(bytes);
        relayTargets.push_back(targets.getSize() == 1 ? targets.getElementAt(0) : -1);
        return relayWorks;
    }
    void onReceive(const Bytes& bytes, int player, bool relay) override
    {
        received.push_back({ bytes, player, relay });
    }
    void onDebugOutput(int, const Nexus::Common::JString& line) override
    {
        lines.emplace_back(line.cstr(), line.length());
    }
    struct Received {
        Bytes bytes;
        int player;
        bool relayed;
    };
    std::vector<Bytes> relayed;
    std::vector<int> relayTargets;
    std::vector<Received> received;
    std::vector<std::wstring> lines;
    bool relayWorks = true;
};

sockaddr_in addressOf(const std::string& text)
{
    return PunchSettings::parseEndpoint(text);
}

class PuncherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PunchTest::resetPunchSettings(stun.text());
        logger.setListener(&room);
        logger.setLevel(Nexus::Common::DebugLevel::DEBUG);
        puncher = std::make_unique<Puncher>(room, logger);
        ASSERT_TRUE(puncher->init(&room));
        local = *puncher->getSocket()->getLocalAddress();
    }
    void TearDown() override
    {
        puncher.reset();
        PunchSettings::resetForTests();
    }
    void step(int ms)
    {
        PunchClock::advance(ms);
        puncher->service();
    }
    // Binding requests answered by the STUN endpoint of the service's responder, until the address is known.
    void learnExternalAddress()
    {
        for (int i = 0; i < 5 && !puncher->getExternalAddressKnown(); ++i) {
            step(101);
            for (const auto& [bytes, from] : stun.receiveAll())
                if (const auto reply = LoopbackRealtime::StunResponder::answer(from, bytes.data(), bytes.size()))
                    stun.sendTo(from, *reply);
            step(1);
        }
        ASSERT_TRUE(puncher->getExternalAddressKnown());
    }
    Bytes message(std::uint16_t type, int player, const sockaddr_in* internal = nullptr,
        const sockaddr_in* external = nullptr) const
    {
        return StunMessage::build(type, Stun::OFFER_ID, internal, external, player);
    }
    // Player 2 answered an offer, giving `internal` and `external`; the connection is punching.
    void punchWithAnswer(const sockaddr_in& internal, const sockaddr_in& external)
    {
        learnExternalAddress();
        ASSERT_TRUE(puncher->startPunch(2));
        step(1);
        ASSERT_EQ(puncher->getConnection(2)->state, State::OFFER_SENT);
        ASSERT_TRUE(puncher->processPackage(message(Stun::Type::ANSWER, 2, &internal, &external), true, nullptr, 2));
        ASSERT_EQ(puncher->getConnection(2)->state, State::PUNCHING);
    }
    int state(int player) const { return puncher->getConnection(player)->state; }

    RawSocket stun;
    RawSocket stranger;
    FakeRoom room;
    Nexus::Common::Logger logger;
    std::unique_ptr<Puncher> puncher;
    sockaddr_in local {};
};

} // namespace

TEST_F(PuncherTest, WithoutABindingResponseNoOfferLeavesAndRequestsRepeatEveryHundredMilliseconds)
{
    ASSERT_TRUE(puncher->startPunch(2));
    std::vector<int> requestTimes;
    const int start = PunchClock::read();
    for (int elapsed = 0; elapsed <= 450; elapsed += 10) {
        step(elapsed ? 10 : 0);
        if (!stun.receiveAll().empty())
            requestTimes.push_back(PunchClock::since(start));
    }
    // The first attempt sends nothing; then one request whenever more than 100 ms have passed.
    EXPECT_EQ(requestTimes, (std::vector<int> { 110, 220, 330, 440 }));
    EXPECT_TRUE(room.relayed.empty());
    EXPECT_EQ(state(2), State::NEW);
}

TEST_F(PuncherTest, OnlyTheFirstStunServersBindingResponseSetsTheExternalAddress)
{
    step(0);
    const Bytes request = message(Stun::Type::BINDING_REQUEST, 0);
    const auto spoofed = LoopbackRealtime::StunResponder::answer(stranger.address, request.data(), request.size());
    ASSERT_TRUE(spoofed);
    stranger.sendTo(local, *spoofed);
    step(1);
    EXPECT_TRUE(puncher->processPackage(*spoofed, true, nullptr, 0));
    EXPECT_FALSE(puncher->getExternalAddressKnown());
    EXPECT_FALSE(puncher->getExternalAddress());
    learnExternalAddress();
    EXPECT_EQ(ntohs(puncher->getExternalAddress()->sin_port), ntohs(local.sin_port));
}

TEST_F(PuncherTest, ADirectOfferOrAnswerChangesNothing)
{
    learnExternalAddress();
    const sockaddr_in fake = stranger.address;
    stranger.sendTo(local, message(Stun::Type::OFFER, 2, &fake, &fake));
    step(1);
    EXPECT_EQ(puncher->getConnection(2), nullptr);
    ASSERT_TRUE(puncher->startPunch(2));
    step(1);
    stranger.sendTo(local, message(Stun::Type::ANSWER, 2, &fake, &fake));
    step(1);
    EXPECT_EQ(state(2), State::OFFER_SENT);
}

TEST_F(PuncherTest, AnOfferThroughTheRoomIsAnsweredOnTheNextServiceCall)
{
    learnExternalAddress();
    const sockaddr_in partner = stranger.address;
    ASSERT_TRUE(puncher->processPackage(message(Stun::Type::OFFER, 2, &partner, &partner), true, nullptr, 2));
    EXPECT_EQ(state(2), State::NEW);
    step(1);
    EXPECT_EQ(state(2), State::PUNCHING);
    ASSERT_EQ(room.relayed.size(), 1u);
    EXPECT_EQ(room.relayTargets[0], 2);
    EXPECT_EQ(StunMessage::typeOf(room.relayed[0].data()), Stun::Type::ANSWER);
    EXPECT_EQ(room.relayed[0].size(), 52u);
}

TEST_F(PuncherTest, ARelayedMessageNamingAnotherPlayerThanItsRaiserIsDropped)
{
    learnExternalAddress();
    const sockaddr_in partner = stranger.address;
    EXPECT_TRUE(puncher->processPackage(message(Stun::Type::OFFER, 3, &partner, &partner), true, nullptr, 2));
    EXPECT_EQ(puncher->getConnection(3), nullptr);
    EXPECT_EQ(puncher->getConnection(2), nullptr);
}

TEST_F(PuncherTest, TwoPlayersOfferingToEachOtherBothPunchWithoutAnAnswer)
{
    learnExternalAddress();
    ASSERT_TRUE(puncher->startPunch(2));
    step(1);
    const sockaddr_in partner = stranger.address;
    ASSERT_TRUE(puncher->processPackage(message(Stun::Type::OFFER, 2, &partner, &partner), true, nullptr, 2));
    EXPECT_EQ(state(2), State::PUNCHING);
    step(1);
    EXPECT_EQ(room.relayed.size(), 1u) << "only the own OFFER went through the room";
}

TEST_F(PuncherTest, APongFromAnotherAddressDoesNotEstablishButOneFromTheTargetDoes)
{
    RawSocket partner;
    punchWithAnswer(partner.address, partner.address);
    step(51);
    ASSERT_EQ(partner.receiveAll().size(), 1u);
    stranger.sendTo(local, message(Stun::Type::PONG, 2));
    step(1);
    EXPECT_EQ(state(2), State::PUNCHING);
    partner.sendTo(local, message(Stun::Type::PONG, 2));
    step(1);
    EXPECT_EQ(state(2), State::ESTABLISHED);
    EXPECT_EQ(puncher->startPunch(2), false);

    // User data: the established partner's address names player 2, any other address player 0.
    partner.sendTo(local, { 3, 0x69, 0, 0, 0, 42 });
    stranger.sendTo(local, { 3, 0x69, 0, 0, 0, 43 });
    step(1);
    ASSERT_EQ(room.received.size(), 2u);
    EXPECT_EQ(room.received[0].player, 2);
    EXPECT_EQ(room.received[0].bytes, (Bytes { 0x69, 0, 0, 0, 42 }));
    EXPECT_FALSE(room.received[0].relayed);
    EXPECT_EQ(room.received[1].player, 0);
}

TEST_F(PuncherTest, APingIsAnsweredWithAPongToWhereItCameFrom)
{
    RawSocket partner;
    punchWithAnswer(partner.address, partner.address);
    stranger.sendTo(local, message(Stun::Type::PING, 2));
    step(1);
    const auto pongs = stranger.receiveAll();
    ASSERT_EQ(pongs.size(), 1u);
    EXPECT_EQ(StunMessage::typeOf(pongs[0].first.data()), Stun::Type::PONG);
    EXPECT_EQ(pongs[0].first.size(), 28u);
}

TEST_F(PuncherTest, APartnerThatNeverAnswersGetsFiveInternalAndSixExternalPingsThenIsUnreachable)
{
    RawSocket internal;
    RawSocket external;
    punchWithAnswer(internal.address, external.address);
    std::vector<int> internalTimes;
    std::vector<int> externalTimes;
    const int start = PunchClock::read();
    for (int elapsed = 0; elapsed < 8000 && state(2) != State::UNREACHABLE; elapsed += 10) {
        step(10);
        const int now = PunchClock::since(start);
        for (std::size_t i = 0; i < internal.receiveAll().size(); ++i)
            internalTimes.push_back(now);
        for (std::size_t i = 0; i < external.receiveAll().size(); ++i)
            externalTimes.push_back(now);
    }
    // The connection was made 1 ms before `start`; the clock moves in steps of 10 ms, so each ping goes at the first
    // step more than 50 ms (internal) or 1000 ms (external) after the one before.
    EXPECT_EQ(internalTimes, (std::vector<int> { 50, 110, 170, 230, 290 }));
    EXPECT_EQ(externalTimes, (std::vector<int> { 1300, 2310, 3320, 4330, 5340, 6350 }));
    EXPECT_EQ(state(2), State::UNREACHABLE);
    EXPECT_EQ(PunchClock::since(start), 7360);
    // Later messages of the player are refused, and a new punch may start.
    ASSERT_TRUE(puncher->processPackage(
        message(Stun::Type::ANSWER, 2, &internal.address, &internal.address), true, nullptr, 2));
    EXPECT_EQ(state(2), State::UNREACHABLE);
    EXPECT_TRUE(puncher->startPunch(2));
    EXPECT_EQ(state(2), State::NEW);
}

TEST_F(PuncherTest, StartingAPunchForAConnectionInProgressFailsAndChangesNothing)
{
    RawSocket partner;
    punchWithAnswer(partner.address, partner.address);
    EXPECT_FALSE(puncher->startPunch(2));
    EXPECT_EQ(state(2), State::PUNCHING);
    EXPECT_FALSE(puncher->getConnection(2)->offerPending);
}

TEST_F(PuncherTest, AnOfferThatCannotGoThroughTheRoomEndsInStateFive)
{
    learnExternalAddress();
    room.relayWorks = false;
    ASSERT_TRUE(puncher->startPunch(2));
    step(1);
    EXPECT_EQ(state(2), State::RELAY_FAILED);
    room.relayWorks = true;
    EXPECT_TRUE(puncher->startPunch(2));
    step(1);
    EXPECT_EQ(state(2), State::OFFER_SENT);
}

TEST_F(PuncherTest, EmptyAndUnknownPackagesAreRefusedAndLogged)
{
    EXPECT_FALSE(puncher->processPackage({}, true, nullptr, 2));
    EXPECT_FALSE(puncher->processPackage({ 7, 1, 2 }, true, nullptr, 2));
    bool logged = false;
    for (const std::wstring& line : room.lines)
        logged = logged || line.find(L"Unknown message first byte 7") != std::wstring::npos;
    EXPECT_TRUE(logged);
}

TEST(PunchSettings, UnsetOrUnparsableStunEndpointsReadAsAllZeroAddresses)
{
    PunchSettings::resetForTests();
    for (const sockaddr_in& server : PunchSettings::instance().getStunServers()) {
        EXPECT_EQ(server.sin_addr.s_addr, 0u);
        EXPECT_EQ(server.sin_port, 0u);
    }
    PunchSettings::instance().setStunServers({ "127.0.0.1:3478", "stun.example:19302", "1.2.3.4:70000" });
    const auto& servers = PunchSettings::instance().getStunServers();
    EXPECT_EQ(servers[0].sin_addr.s_addr, htonl(INADDR_LOOPBACK));
    EXPECT_EQ(ntohs(servers[0].sin_port), 3478);
    EXPECT_EQ(servers[1].sin_addr.s_addr, 0u);
    EXPECT_EQ(servers[2].sin_port, 0u);
    EXPECT_EQ(addressOf("10.0.0.1:").sin_addr.s_addr, 0u);
    PunchSettings::resetForTests();
}
