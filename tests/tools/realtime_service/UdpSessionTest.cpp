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
    // Timeouts of 500, 1000, 2000, 4000 and 8000 ms: the fifth resend would come after the 10 s
    // limit, which ends the connection first.
    EXPECT_TRUE(dead);
    EXPECT_EQ(sends, 5);
    EXPECT_EQ(now, 10010);
}

} // namespace
