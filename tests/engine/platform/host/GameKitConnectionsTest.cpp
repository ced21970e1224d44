// The stand-in's sockets between two connection sets of this process, on loopback. Every wait is
// bounded generously and ends as soon as what it waits for has happened.
#include "engine/platform/host/GameKitConnections.h"
#include "tests/engine/platform/host/ReservedPort.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::chrono::seconds eventBound { 60 };

// What one connection set reported, for waits from the test's thread.
class RecordingSink : public GameKitConnections::Sink {
public:
    struct Data {
        int channel;
        std::string from;
        std::string bytes;
        bool reliable;
    };

    void onRendezvousFrame(const GameKitWire::Frame& frame) override
    {
        record([&] { frames.push_back(frame); });
    }
    void onRendezvousLost(const std::string&) override
    {
        record([&] { ++lost; });
    }
    void onLinkUp(const std::string& endpointId) override
    {
        record([&] { up.push_back(endpointId); });
    }
    void onLinkDown(const std::string& endpointId, bool failed) override
    {
        record([&] { down.emplace_back(endpointId, failed); });
    }
    void onData(int channel, const std::string& endpointId, std::string bytes, bool reliable) override
    {
        record([&] { data.push_back(Data { channel, endpointId, std::move(bytes), reliable }); });
    }

    bool waitFor(const std::function<bool()>& done)
    {
        std::unique_lock hold(lock);
        return changed.wait_for(hold, eventBound, done);
    }

    std::mutex lock;
    std::condition_variable changed;
    std::vector<GameKitWire::Frame> frames;
    int lost = 0;
    std::vector<std::string> up;
    std::vector<std::pair<std::string, bool>> down;
    std::vector<Data> data;

private:
    void record(const std::function<void()>& change)
    {
        {
            std::lock_guard hold(lock);
            change();
        }
        changed.notify_all();
    }
};

int connectRaw(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        return -1;
    }
    timeval bound { static_cast<time_t>(eventBound.count()), 0 };
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof(bound));
    return fd;
}

const std::string endpointA = "0000000000000000001";
const std::string endpointB = "0000000000000000002";

// Two connection sets matched through the rendezvous that the first one serves, with their
// links up.
class GameKitConnectionsTest : public ::testing::Test {
protected:
    void SetUp() override { matchAndLink(true); }

    // Matches the two; B opens its link only when `bothLink`.
    void matchAndLink(bool bothLink)
    {
        const int port = rendezvousPort.number();
        a = std::make_unique<GameKitConnections>(sinkA, port, endpointA, "G:" + endpointA, "Ann");
        b = std::make_unique<GameKitConnections>(sinkB, port, endpointB, "G:" + endpointB, "Bob");
        ASSERT_TRUE(a->start());
        ASSERT_TRUE(b->start());
        ASSERT_TRUE(a->serving());
        ASSERT_FALSE(b->serving());
        a->sendToRendezvous(GameKitMessage::FIND, { "1", "2", "2", "5" });
        b->sendToRendezvous(GameKitMessage::FIND, { "1", "2", "2", "5" });
        ASSERT_TRUE(sinkA.waitFor([&] { return !sinkA.frames.empty(); }));
        ASSERT_TRUE(sinkB.waitFor([&] { return !sinkB.frames.empty(); }));
        const GameKitWire::Frame matched = sinkA.frames.front();
        ASSERT_EQ(matched.kind, GameKitMessage::MATCHED);
        ASSERT_EQ(matched.fields.size(), 12u);
        // The players come in the order the requests reached the rendezvous.
        const std::size_t atA = matched.fields[2] == endpointA ? 2 : 7;
        const std::size_t atB = atA == 2 ? 7 : 2;
        ASSERT_EQ(matched.fields[atB], endpointB);
        tcpA = std::stoi(matched.fields[atA + 3]);
        const int tcpB = std::stoi(matched.fields[atB + 3]);
        const int udpB = std::stoi(matched.fields[atB + 4]);
        udpA = std::stoi(matched.fields[atA + 4]);
        a->openLink(endpointB, tcpB, udpB);
        if (!bothLink)
            return;
        b->openLink(endpointA, tcpA, udpA);
        ASSERT_TRUE(sinkA.waitFor([&] { return !sinkA.up.empty(); }));
        ASSERT_TRUE(sinkB.waitFor([&] { return !sinkB.up.empty(); }));
    }

    ReservedPort rendezvousPort;
    RecordingSink sinkA;
    RecordingSink sinkB;
    std::unique_ptr<GameKitConnections> a;
    std::unique_ptr<GameKitConnections> b;
    int tcpA = 0;
    int udpA = 0;
};

// B learns of the match later than A, which starts sending at once.
class GameKitConnectionsLateLinkTest : public GameKitConnectionsTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override { matchAndLink(false); }
};

} // namespace

TEST_F(GameKitConnectionsTest, ReliableAndUnreliableMessagesReachTheOtherProcessFromItsEndpoint)
{
    EXPECT_EQ(sinkA.up, std::vector<std::string> { endpointB });
    EXPECT_EQ(sinkB.up, std::vector<std::string> { endpointA });
    const std::string large(GameKitWire::MAX_PACKET_BYTES, 'r');
    ASSERT_TRUE(a->send(endpointB, GameKitConnections::CHANNEL_MATCH, large, true));
    ASSERT_TRUE(a->send(endpointB, GameKitConnections::CHANNEL_SESSION, "second", true));
    ASSERT_TRUE(b->send(endpointA, GameKitConnections::CHANNEL_MATCH, "quick", false));
    ASSERT_TRUE(sinkB.waitFor([&] { return sinkB.data.size() == 2; }));
    EXPECT_EQ(sinkB.data[0].bytes, large);
    EXPECT_TRUE(sinkB.data[0].reliable);
    EXPECT_EQ(sinkB.data[1].channel, GameKitConnections::CHANNEL_SESSION);
    EXPECT_EQ(sinkB.data[1].from, endpointA);
    ASSERT_TRUE(sinkA.waitFor([&] { return sinkA.data.size() == 1; }));
    EXPECT_EQ(sinkA.data[0].bytes, "quick");
    EXPECT_FALSE(sinkA.data[0].reliable);
    // Above the largest packet, and to a process never met, nothing is sent.
    EXPECT_FALSE(a->send(endpointB, GameKitConnections::CHANNEL_MATCH, large + "x", true));
    EXPECT_FALSE(a->send("0000000000000000009", GameKitConnections::CHANNEL_MATCH, "x", true));
}

// As datagrams (a fault option is set: each is sent twice) and on the link (no fault option).
TEST_P(GameKitConnectionsLateLinkTest, UnreliableMessagesSentBeforeTheOtherSideLinkedReachItOnceItDoes)
{
    const bool datagrams = GetParam();
    GameKitConnections::Faults faults;
    faults.seed = 7;
    faults.duplication = datagrams ? 1.0 : 0.0;
    a->setFaults(faults);
    for (const char* message : { "first", "second", "third" })
        ASSERT_TRUE(a->send(endpointB, GameKitConnections::CHANNEL_MATCH, message, false));
    // Long enough for B's socket thread to have read them before it knows A.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    b->openLink(endpointA, tcpA, udpA);
    const std::size_t copies = datagrams ? 2 : 1;
    ASSERT_TRUE(sinkB.waitFor([&] { return sinkB.data.size() == 3 * copies; }));
    EXPECT_EQ(sinkB.data.front().bytes, "first");
    EXPECT_EQ(sinkB.data.back().bytes, "third");
    EXPECT_EQ(sinkB.data[copies].from, endpointA);
    EXPECT_FALSE(sinkB.data[copies].reliable);
}

INSTANTIATE_TEST_SUITE_P(Routes, GameKitConnectionsLateLinkTest, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Datagrams" : "Link"; });

// A burst far above what a receiving socket buffer holds: none is lost, all in order.
TEST_F(GameKitConnectionsTest, WithoutAFaultOptionABurstOfUnreliableMessagesArrivesWhole)
{
    constexpr std::size_t burst = 600;
    for (std::size_t i = 0; i < burst; ++i) {
        std::string message(GameKitWire::MAX_PACKET_BYTES, 'u');
        message.replace(0, std::to_string(i).size(), std::to_string(i));
        ASSERT_TRUE(a->send(endpointB, GameKitConnections::CHANNEL_MATCH, message, false));
    }
    ASSERT_TRUE(sinkB.waitFor([&] { return sinkB.data.size() == burst; }));
    for (std::size_t i = 0; i < burst; i += burst / 6) {
        EXPECT_EQ(sinkB.data[i].bytes.substr(0, std::to_string(i).size()), std::to_string(i));
        EXPECT_FALSE(sinkB.data[i].reliable);
    }
}

TEST_F(GameKitConnectionsTest, TheDuplicationFaultSendsEveryUnreliableMessageTwice)
{
    GameKitConnections::Faults faults;
    faults.seed = 7;
    faults.duplication = 1.0;
    a->setFaults(faults);
    ASSERT_TRUE(a->send(endpointB, GameKitConnections::CHANNEL_MATCH, "twice", false));
    ASSERT_TRUE(sinkB.waitFor([&] { return sinkB.data.size() == 2; }));
    EXPECT_EQ(sinkB.data[0].bytes, "twice");
    EXPECT_EQ(sinkB.data[1].bytes, "twice");
}

TEST_F(GameKitConnectionsTest, AnOrderlyCloseIsADisconnectionNotAFailure)
{
    b->stop();
    ASSERT_TRUE(sinkA.waitFor([&] { return !sinkA.down.empty(); }));
    EXPECT_EQ(sinkA.down.front(), std::make_pair(endpointB, false));
}

// The owner of A hears of B's departure from the link-down event on its own thread, later than
// the socket thread saw the close; what it sends to B meanwhile is dropped, not refused as a
// failure. Only the owner closing the link makes B unknown again.
TEST_F(GameKitConnectionsTest, MessagesForAProcessThatLeftAreDroppedUntilTheOwnerClosesItsLink)
{
    b->stop();
    ASSERT_TRUE(sinkA.waitFor([&] { return !sinkA.down.empty(); }));
    EXPECT_TRUE(a->send(endpointB, GameKitConnections::CHANNEL_MATCH, "late", true));
    EXPECT_TRUE(a->send(endpointB, GameKitConnections::CHANNEL_MATCH, "late", false));
    GameKitConnections::Faults faults;
    faults.seed = 7;
    faults.duplication = 1.0;
    a->setFaults(faults);
    EXPECT_TRUE(a->send(endpointB, GameKitConnections::CHANNEL_SESSION, "late", false));
    EXPECT_FALSE(a->send("0000000000000000009", GameKitConnections::CHANNEL_MATCH, "x", true));
    a->closeLink(endpointB);
    EXPECT_FALSE(a->send(endpointB, GameKitConnections::CHANNEL_MATCH, "after", true));
}

TEST_F(GameKitConnectionsTest, AnOversizeFrameOnALinkEndsItAsFailed)
{
    const std::string intruder = "0000000000000000000";
    const int fd = connectRaw(tcpA);
    ASSERT_GE(fd, 0);
    const std::string helloFrame = GameKitWire::encodeFrame(GameKitMessage::LINK_HELLO, { intruder });
    ASSERT_EQ(::send(fd, helloFrame.data(), helloFrame.size(), 0), static_cast<ssize_t>(helloFrame.size()));
    ASSERT_TRUE(sinkA.waitFor([&] { return sinkA.up.size() == 2; }));
    const std::uint32_t length = GameKitWire::MAX_FRAME_BYTES + 1;
    const char header[4] = { static_cast<char>(length >> 24), static_cast<char>((length >> 16) & 0xff),
        static_cast<char>((length >> 8) & 0xff), static_cast<char>(length & 0xff) };
    ASSERT_EQ(::send(fd, header, sizeof(header), 0), 4);
    ASSERT_TRUE(sinkA.waitFor([&] { return !sinkA.down.empty(); }));
    EXPECT_EQ(sinkA.down.front(), std::make_pair(intruder, true));
    // The other link goes on.
    ASSERT_TRUE(b->send(endpointA, GameKitConnections::CHANNEL_MATCH, "still here", true));
    ASSERT_TRUE(sinkA.waitFor([&] { return !sinkA.data.empty(); }));
    EXPECT_EQ(sinkA.data.front().bytes, "still here");
    close(fd);
}

TEST_F(GameKitConnectionsTest, ALinkOpenedWithoutAUsableHelloIsClosed)
{
    const std::vector<std::pair<const char*, std::string>> cases = {
        { "garbage", std::string("\x00\x00\x00\x02zz", 6) },
        { "a data frame first", GameKitWire::encodeFrame(GameKitMessage::DATA, { "0", "x" }) },
        // Only a process with a smaller id opens a link.
        { "a larger id", GameKitWire::encodeFrame(GameKitMessage::LINK_HELLO, { "0000000000000000005" }) },
        { "its own id", GameKitWire::encodeFrame(GameKitMessage::LINK_HELLO, { endpointA }) },
    };
    for (const auto& [name, bytes] : cases) {
        const int fd = connectRaw(tcpA);
        ASSERT_GE(fd, 0) << name;
        ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size())) << name;
        char byte = 0;
        // The stand-in closes the connection: the read ends (0) instead of timing out (-1).
        EXPECT_EQ(recv(fd, &byte, 1, 0), 0) << name;
        close(fd);
    }
    std::lock_guard hold(sinkA.lock);
    EXPECT_EQ(sinkA.up.size(), 1u);
}
