#include "tools/realtime_service/UdpSession.h"

#include <gtest/gtest.h>

using namespace LoopbackRealtime;

namespace {

UdpSession session()
{
    UdpSession result(7, 99, sockaddr_in {});
    result.channelCount = 2;
    result.channels.assign(3, UdpChannel());
    return result;
}

UdpCommand reliable(std::uint8_t channel, int sequence, Bytes message)
{
    UdpCommand command;
    command.type = Udp::RELIABLE;
    command.channel = channel;
    command.flags = 1;
    command.sequence = sequence;
    command.length = 12 + static_cast<int>(message.size());
    command.payload = std::move(message);
    return command;
}

TEST(UdpSession, TheCrcOfTheCheckTextIsTheUninvertedOne)
{
    const char* text = "123456789";
    EXPECT_EQ(udpCrc(reinterpret_cast<const std::uint8_t*>(text), 9), 0x340BC6D9u);
}

TEST(UdpSession, DeliversInOrderOnceAndRefusesForeignChannels)
{
    UdpSession s = session();
    std::vector<Bytes> out;
    EXPECT_TRUE(s.receive(reliable(0, 2, { 2 }), out));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(s.receive(reliable(0, 1, { 1 }), out));
    EXPECT_TRUE(s.receive(reliable(0, 1, { 1 }), out));
    EXPECT_EQ(out, (std::vector<Bytes> { { 1 }, { 2 } }));
    EXPECT_FALSE(s.receive(reliable(200, 1, { 1 }), out));
    EXPECT_FALSE(s.receive(reliable(1, 0x7FFFFFFF, { 1 }), out));
}

TEST(UdpSession, LargeMessagesLeaveAsConsecutiveFragments)
{
    UdpSession s = session();
    s.queueReliable(0, Bytes(2303, 0xAB));
    bool dead = false;
    const std::vector<Bytes> packages = s.packages(1000, false, dead);
    std::vector<UdpCommand> commands;
    for (const Bytes& package : packages) {
        EXPECT_LE(package.size(), static_cast<std::size_t>(Udp::MAX_PACKAGE));
        ASSERT_TRUE(readUdpCommands(package.data() + 12, package.size() - 12, package[3], commands));
    }
    ASSERT_EQ(commands.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(commands[static_cast<std::size_t>(k)].type, Udp::FRAGMENT);
        EXPECT_EQ(commands[static_cast<std::size_t>(k)].sequence, 1 + k);
        EXPECT_EQ(commands[static_cast<std::size_t>(k)].extra[2], k);
        EXPECT_EQ(commands[static_cast<std::size_t>(k)].extra[4], 1151 * k);
    }
    EXPECT_EQ(commands[2].payload.size(), 1u);
}

TEST(UdpSession, UnacknowledgedCommandsAreResentThenGivenUp)
{
    UdpSession s = session();
    s.queueReliable(0, { 1, 2, 3 });
    bool dead = false;
    int now = 0;
    int sends = static_cast<int>(s.packages(now, false, dead).size());
    while (!dead && now < 20000) {
        now += 10;
        sends += static_cast<int>(s.packages(now, false, dead).size());
    }
    // A first timeout of 500 ms, then 1000 ms each (the doubling stops at the cap): eleven sends,
    // and the 10 s limit ends the connection before a twelfth.
    EXPECT_TRUE(dead);
    EXPECT_EQ(sends, 11);
    EXPECT_EQ(now, 10010);
    EXPECT_NE(s.giveUpReason().find("unacknowledged too long"), std::string::npos) << s.giveUpReason();
}

// At a tenth lost each way a command fails a round trip about one time in five; one that failed
// six times in a row must still get through on a later send while the client keeps answering,
// rather than ending a live connection.
TEST(UdpSession, ACommandThatFailsSixRoundTripsIsStillResentAndItsAckKeepsTheConnection)
{
    UdpSession s = session();
    s.queueReliable(0, { 1, 2, 3 });
    bool dead = false;
    int sends = 0;
    int now = 0;
    for (; now <= 20000 && !dead; now += 10) {
        const std::vector<Bytes> packages = s.packages(now, false, dead);
        sends += static_cast<int>(packages.size());
        if (!packages.empty() && sends == 7) {
            std::vector<UdpCommand> commands;
            ASSERT_TRUE(readUdpCommands(packages[0].data() + 12, packages[0].size() - 12, packages[0][3], commands));
            ASSERT_EQ(commands.size(), 1u);
            s.onAck(commands[0].channel, commands[0].sequence, 120);
        }
    }
    EXPECT_FALSE(dead) << s.giveUpReason();
    EXPECT_EQ(sends, 7);
}

UdpCommand unreliable(int reliableNumber, int number, Bytes message)
{
    UdpCommand command;
    command.type = Udp::UNRELIABLE;
    command.channel = 0;
    command.flags = 0;
    command.sequence = reliableNumber;
    command.extra[0] = number;
    command.length = Udp::UNRELIABLE_HEADER + static_cast<int>(message.size());
    command.payload = std::move(message);
    return command;
}

TEST(UdpSession, UnreliableCommandsWaitForTheReliableStreamAndComeOnce)
{
    UdpSession s = session();
    std::vector<Bytes> out;
    EXPECT_TRUE(s.receive(unreliable(1, 1, { 11 }), out));
    EXPECT_TRUE(out.empty()) << "ahead of the reliable stream";
    EXPECT_TRUE(s.receive(reliable(0, 1, { 1 }), out));
    EXPECT_EQ(out, (std::vector<Bytes> { { 1 }, { 11 } }));
    out.clear();
    EXPECT_TRUE(s.receive(unreliable(1, 1, { 11 }), out));
    EXPECT_TRUE(s.receive(unreliable(0, 2, { 12 }), out));
    EXPECT_TRUE(out.empty()) << "a repeat and one behind the reliable stream";
    EXPECT_TRUE(s.receive(unreliable(1, 3, { 13 }), out));
    EXPECT_EQ(out, (std::vector<Bytes> { { 13 } }));
    EXPECT_FALSE(s.receive(unreliable(1, 0x7FFFFFFF, { 14 }), out));
}

} // namespace
