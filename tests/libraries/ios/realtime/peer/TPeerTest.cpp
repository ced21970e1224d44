/*
 * Runs a TCP RealtimePeer against a raw server socket whose replies the tests write byte by byte,
 * to check pings, the disconnect timeout, time measurement and a bad header. SetUp plays the whole
 * handshake, so each test starts connected. The peer reads SteppedClock, so a timeout is reached
 * by advancing that clock, not by waiting.
 */
#include "libraries/ios/realtime/peer/TPeer.h"

#include "libraries/ios/realtime/peer/StatusCode.h"
#include "tests/libraries/ios/realtime/peer/PeerTestSupport.h"
#include "tests/libraries/ios/realtime/peer/RawSockets.h"

using namespace Nexus::Realtime;
using namespace Nexus::Common;
using namespace PeerTest;

namespace {

// A TCP peer against a raw stream that plays the server, with a clock the test steps.
class TPeerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        peer = std::make_unique<RealtimePeer>(listener, ConnectionProtocol::TCP);
        // Replaced before connecting, so that the times taken during the handshake already come
        // from the stepped clock.
        peer->getPeerData().clock = &SteppedClock::read;
        ASSERT_TRUE(peer->connect(jstring(server.address()), jstring("app")));
        ASSERT_TRUE(serviceUntil(*peer, [&] { return peer->getPeerState() == Internal::PeerState::CONNECTING; }));
        ASSERT_TRUE(server.accept(5000));
        Bytes init;
        // TCP may deliver the init message in several pieces, so they are collected until all 48
        // bytes are in: 7 of header and 41 of message, matching the 0x30 checked below.
        ASSERT_TRUE(serviceUntil(*peer, [&] {
            const Bytes more = server.receive(1);
            init.insert(init.end(), more.begin(), more.end());
            return init.size() >= 48;
        }));
        EXPECT_EQ(Bytes(init.begin(), init.begin() + 7), (Bytes { 0xFB, 0x00, 0x00, 0x00, 0x30, 0x00, 0x01 }));
        // The init response as a frame of total length 9: the 7-byte header and the two bytes F3
        // 01.
        server.send({ 0xFB, 0x00, 0x00, 0x00, 0x09, 0x00, 0x01, 0xF3, 0x01 });
        ASSERT_TRUE(serviceUntil(*peer, [&] { return listener.hasStatus(StatusCode::CONNECTED); }));
    }
    // The 5-byte pings the server received so far.
    int pings()
    {
        // Drains whatever has arrived without waiting and adds it to what earlier calls collected,
        // so the result is the total since SetUp, not the number of new pings.
        for (Bytes bytes = server.receive(0); !bytes.empty(); bytes = server.receive(0))
            received.insert(received.end(), bytes.begin(), bytes.end());
        int count = 0;
        // Steps of 5 work because the stream holds nothing but pings after the init message. A
        // ping that is only partly in is left out and counted by a later call.
        for (std::size_t at = 0; at + 5 <= received.size(); at += 5)
            count += received[at] == 0xF0;
        return count;
    }

    RawTcpServer server;
    RecordingPeerListener listener;
    std::unique_ptr<RealtimePeer> peer;
    Bytes received;
};

TEST_F(TPeerTest, PingsWhileTheServerIsSilentAndGivesUpAfterTheDisconnectTimeout)
{
    // The init response fetched the server time: one ping.
    ASSERT_TRUE(serviceUntil(*peer, [&] { return pings() == 1; }));
    SteppedClock::advance(2001);
    const int before = pings();
    // While the server stays silent, each round sends a further ping although the clock moves by
    // just 1 ms.
    for (int call = 0; call < 3; ++call) {
        peer->service();
        SteppedClock::advance(1);
        // The socket reports each send's completion in the next call.
        peer->service();
    }
    ASSERT_TRUE(serviceUntil(*peer, [&] { return pings() >= before + 3; }));
    EXPECT_FALSE(listener.hasStatus(StatusCode::TIMEOUT_DISCONNECTED));
    // So far 2,004 ms have passed in silence without a time-out; 8,000 more let a single service
    // call end the connection.
    SteppedClock::advance(8000);
    peer->service();
    EXPECT_TRUE(listener.hasStatus(StatusCode::TIMEOUT_DISCONNECTED));
    EXPECT_TRUE(listener.hasStatus(StatusCode::DISCONNECTED));
}

TEST_F(TPeerTest, TheFirstPingReplySetsTheRoundTripAndTheServerTime)
{
    ASSERT_TRUE(serviceUntil(*peer, [&] { return pings() == 1; }));
    // The clock has not moved since SetUp, so this is also the time the ping was sent.
    const int sentAt = SteppedClock::read();
    SteppedClock::advance(40);
    // 0xF0, then the server time 0x00010000, then the echoed send time, which the loop appends
    // high byte first.
    Bytes reply = { 0xF0, 0x00, 0x01, 0x00, 0x00 };
    for (int shift = 24; shift >= 0; shift -= 8)
        reply.push_back(static_cast<nByte>(static_cast<unsigned>(sentAt) >> shift));
    // Delivered as 7 bytes, then 2.
    server.send(Bytes(reply.begin(), reply.begin() + 7));
    peer->service();
    server.send(Bytes(reply.begin() + 7, reply.end()));
    ASSERT_TRUE(serviceUntil(*peer, [&] { return peer->getServerTime() != 0; }));
    EXPECT_EQ(peer->getRoundTripTime(), 40);
    // The server time is advanced by half the round trip: 65,536 + 40 / 2 = 65,556. This holds
    // exactly because the clock has stood still since the reply.
    EXPECT_EQ(peer->getServerTime(), 0x10000 + 20);
    // A reply naming a time ahead of now is ignored.
    Bytes ahead = { 0xF0, 0x00, 0x02, 0x00, 0x00 };
    const int future = SteppedClock::read() + 1000;
    for (int shift = 24; shift >= 0; shift -= 8)
        ahead.push_back(static_cast<nByte>(static_cast<unsigned>(future) >> shift));
    server.send(ahead);
    // An ignored reply gives nothing to wait for, so a fixed number of calls gives the peer the
    // chance to read it. Had it counted, the round trip would have changed from 40.
    for (int i = 0; i < 20; ++i)
        peer->service();
    EXPECT_EQ(peer->getRoundTripTime(), 40);
}

TEST_F(TPeerTest, AHeaderThatCannotBeResynchronisedEndsTheConnection)
{
    // Only the first byte is wrong; the length of 9 would be acceptable in a frame that begins
    // with 0xFB.
    server.send({ 0x42, 0x00, 0x00, 0x00, 0x09, 0x00, 0x01 });
    ASSERT_TRUE(serviceUntil(*peer, [&] { return listener.hasStatus(StatusCode::DISCONNECTED); }));
    EXPECT_TRUE(listener.hasStatus(StatusCode::RECEIVE_FAILED));
}

} // namespace
