/*
 * Feeds bytes straight into TConnect::assemble, with no socket, and checks the units that come
 * out. A message travels behind a 7-byte header and is delivered without it, while a 9-byte ping
 * reply starting with 0xF0 has no header and is delivered as it is. Unfinished bytes stay in the
 * connection between calls, and a header it cannot accept makes assemble return false.
 */
#include "libraries/ios/realtime/peer/TConnect.h"

#include "libraries/ios/realtime/peer/TPeer.h"
#include "tests/libraries/ios/realtime/peer/PeerTestSupport.h"

using namespace Nexus::Realtime::Internal;
using namespace PeerTest;

namespace {

// Only satisfies the constructor; assemble hands its units back through its argument.
class NullListener : public RealtimeConnectListener {
public:
    void onConnect(int) override { }
    void onReceiveData(const nByte*, int, int) override { }
    void onSendCompleted(int) override { }
};

Bytes frameOf(const Bytes& message)
{
    Bytes frame = TPeer::frameHeader(static_cast<int>(message.size()));
    frame.insert(frame.end(), message.begin(), message.end());
    return frame;
}

TEST(TConnect, AMessageTravelsInAFrameSevenBytesLonger)
{
    const Bytes header = TPeer::frameHeader(41);
    // The four bytes after 0xFB are the total length, high byte first, with the header included:
    // 41 + 7 = 48 = 0x30.
    EXPECT_EQ(header, (Bytes { 0xFB, 0x00, 0x00, 0x00, 0x30, 0x00, 0x01 }));
}

TEST(TConnect, FramesSplitAtAnyByteAreDeliveredWholeOnce)
{
    const Bytes message = { 0xF3, 0x04, 0x01, 0x00, 0x00, 0x09, 0x08 };
    const Bytes ping = { 0xF0, 1, 2, 3, 4, 5, 6, 7, 8 };
    Bytes stream = frameOf(message);
    stream.insert(stream.end(), ping.begin(), ping.end());
    stream.insert(stream.end(), stream.begin(), stream.begin() + 14);
    // Pieces of 1, 2 and 3 cut through headers, bodies and the ping; the last size hands over
    // everything in one call, so one call must yield several units.
    for (std::size_t piece :
        { std::size_t { 1 }, std::size_t { 2 }, std::size_t { 3 }, std::size_t { 7 }, stream.size() }) {
        NullListener listener;
        TConnect connection(listener);
        std::vector<Bytes> units;
        for (std::size_t at = 0; at < stream.size(); at += piece)
            ASSERT_TRUE(
                connection.assemble(stream.data() + at, static_cast<int>(std::min(piece, stream.size() - at)), units));
        ASSERT_EQ(units.size(), 3u) << "pieces of " << piece;
        EXPECT_EQ(units[0], message);
        EXPECT_EQ(units[1], ping);
        EXPECT_EQ(units[2], message);
    }
}

TEST(TConnect, APingReplySplitSevenAndTwoIsOneUnit)
{
    NullListener listener;
    TConnect connection(listener);
    const Bytes ping = { 0xF0, 0, 0, 0, 9, 0, 0, 0, 7 };
    std::vector<Bytes> units;
    // Seven bytes are as many as a full frame header, so this piece must be kept as an unfinished
    // ping and not read as a frame.
    ASSERT_TRUE(connection.assemble(ping.data(), 7, units));
    EXPECT_TRUE(units.empty());
    ASSERT_TRUE(connection.assemble(ping.data() + 7, 2, units));
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0], ping);
}

TEST(TConnect, HeadersThatCannotBeResynchronisedAreRefused)
{
    // In order: a first byte that is neither 0xFB nor 0xF0; a total length of 6, shorter than the
    // header itself; 0xFFFFFFFF, which is -1 as a signed 32-bit number; and 0x00040001, which is
    // 262,145, one more than 256 KiB.
    const std::vector<Bytes> headers = { { 0x00, 0, 0, 0, 9, 0, 1 }, { 0xFB, 0, 0, 0, 6, 0, 1 },
        { 0xFB, 0xFF, 0xFF, 0xFF, 0xFF, 0, 1 }, { 0xFB, 0, 0x04, 0, 1, 0, 1 } };
    for (const Bytes& header : headers) {
        NullListener listener;
        TConnect connection(listener);
        std::vector<Bytes> units;
        EXPECT_FALSE(connection.assemble(header.data(), static_cast<int>(header.size()), units));
        EXPECT_TRUE(units.empty());
    }
}

} // namespace
