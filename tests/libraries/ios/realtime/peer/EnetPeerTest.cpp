#include "libraries/ios/realtime/peer/EnetPeer.h"

#include "libraries/ios/realtime/peer/StatusCode.h"
#include "tests/libraries/ios/realtime/peer/PeerTestSupport.h"
#include "tests/libraries/ios/realtime/peer/RawSockets.h"
#include "tools/realtime_service/UdpSession.h"

#include <algorithm>
#include <iterator>
#include <numeric>

using namespace Nexus::Realtime;
using namespace Nexus::Common;
using namespace PeerTest;
namespace Udp = LoopbackRealtime::Udp;
using LoopbackRealtime::UdpCommand;

namespace {

int readInt(const Bytes& bytes, std::size_t at)
{
    return static_cast<int>((static_cast<unsigned>(bytes[at]) << 24) | (static_cast<unsigned>(bytes[at + 1]) << 16)
        | (static_cast<unsigned>(bytes[at + 2]) << 8) | bytes[at + 3]);
}

// The fragments of a message of `length` bytes.
int fragmentsFor(int length)
{
    return (length + Internal::EnetPeer::FRAGMENT_SIZE - 1) / Internal::EnetPeer::FRAGMENT_SIZE;
}

// A UDP peer against a raw socket that plays the server, with a clock the test steps.
class EnetPeerTest : public ::testing::Test {
public:
    void SetUp() override
    {
        Internal::resetSdkId();
        peer = std::make_unique<RealtimePeer>(listener, ConnectionProtocol::UDP);
        peer->getPeerData().clock = &SteppedClock::read;
        ASSERT_TRUE(peer->connect(jstring(server.address()), jstring("app")));
        ASSERT_TRUE(serviceUntil(*peer, [&] { return !(connectPackage = server.receive(0)).empty(); }));
        challenge = readInt(connectPackage, 8);
    }
    Internal::EnetPeer& enet() { return static_cast<Internal::EnetPeer&>(peer->getPeerBase()); }

    // A package of the server's commands, written by the service's own writer.
    Bytes package(
        const std::vector<UdpCommand>& commands, int sentTime = 1000, int packageChallenge = 0, nByte flags = 0)
    {
        Bytes bytes(Udp::HEADER, 0);
        bytes[0] = 0x00;
        bytes[1] = 0x42;
        bytes[2] = flags;
        bytes[3] = static_cast<nByte>(commands.size());
        LoopbackRealtime::Bytes times;
        LoopbackRealtime::putInt32(times, sentTime);
        LoopbackRealtime::putInt32(times, packageChallenge ? packageChallenge : challenge);
        std::copy(times.begin(), times.end(), bytes.begin() + 4);
        for (const UdpCommand& command : commands)
            LoopbackRealtime::writeUdpCommand(command, bytes);
        return bytes;
    }
    static UdpCommand reliable(nByte channel, int sequence, const Bytes& message, nByte type = Udp::RELIABLE)
    {
        UdpCommand command;
        command.type = type;
        command.channel = channel;
        command.flags = 1;
        command.sequence = sequence;
        command.length = (type == Udp::FRAGMENT ? 32 : 12) + static_cast<int>(message.size());
        command.payload = message;
        return command;
    }
    static UdpCommand fragment(
        int sequence, int start, int count, int number, int total, int offset, const Bytes& bytes)
    {
        UdpCommand command = reliable(0, sequence, bytes, Udp::FRAGMENT);
        command.extra[0] = start;
        command.extra[1] = count;
        command.extra[2] = number;
        command.extra[3] = total;
        command.extra[4] = offset;
        return command;
    }
    void feed(const Bytes& bytes) { enet().onReceiveData(bytes.data(), static_cast<int>(bytes.size()), 0); }
    // Verify-connect and the init response: the peer is connected.
    void accept()
    {
        UdpCommand verify;
        verify.type = Udp::VERIFY;
        verify.channel = Udp::CONTROL;
        verify.flags = 1;
        verify.length = 44;
        verify.sequence = 1;
        verify.payload.assign(32, 0);
        verify.payload[1] = 0x42;
        feed(package({ verify }));
        feed(package({ reliable(0, 1, { 0xF3, 0x01 }) }));
        peer->dispatchIncomingCommands();
        ASSERT_TRUE(listener.hasStatus(StatusCode::CONNECTED));
    }
    // Sends whatever is queued and collects the commands the server socket receives.
    std::vector<UdpCommand> sent()
    {
        std::vector<UdpCommand> commands;
        for (int round = 0; round < 64; ++round) {
            peer->service();
            for (Bytes bytes = server.receive(round ? 0 : 5); !bytes.empty(); bytes = server.receive(0))
                EXPECT_TRUE(
                    LoopbackRealtime::readUdpCommands(bytes.data() + 12, bytes.size() - 12, bytes[3], commands));
        }
        return commands;
    }
    int event(const Bytes& body)
    {
        Bytes message = { 0xF3, 0x04 };
        message.insert(message.end(), body.begin(), body.end());
        return static_cast<int>(message.size());
    }

    RawUdpServer server;
    RecordingPeerListener listener;
    std::unique_ptr<RealtimePeer> peer;
    Bytes connectPackage;
    int challenge = 0;
};

const Bytes EVENT_MESSAGE = { 0xF3, 0x04, 0x05, 0x00, 0x00 };

TEST_F(EnetPeerTest, TheConnectPackageHasItsFixedLayout)
{
    const Bytes expected
        = { 0xFF, 0xFF, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0x02, 0xFF, 0x01, 0x04, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00,
              0x00, 0x01, 0x00, 0x00, 0x04, 0xB0, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00,
              0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x02, 0x00, 0x00, 0x00, 0x88, 0x00, 0x00, 0x00, 0x13 };
    ASSERT_EQ(connectPackage.size(), expected.size());
    Bytes masked = connectPackage;
    std::fill(masked.begin() + 4, masked.begin() + 12, nByte { 0 });
    EXPECT_EQ(masked, expected);
}

TEST_F(EnetPeerTest, ResendsDoubleTheirTimeoutAndTheAgeLimitEndsTheConnection)
{
    std::vector<int> sendTimes = { 0 };
    int elapsed = 0;
    while (!listener.hasStatus(StatusCode::TIMEOUT_DISCONNECTED) && elapsed < 20000) {
        SteppedClock::advance(1);
        ++elapsed;
        peer->service();
        if (!server.receive(0).empty())
            sendTimes.push_back(elapsed);
    }
    // Round-trip time 300 and variance 0 after the reset: resends after more than 300, 600, 1200,
    // 2400 and 4800 ms; the next would be due at 18900, but at 10001 the command is older than
    // 10000 ms and the peer sends its disconnect instead.
    std::vector<int> gaps;
    for (std::size_t i = 1; i < sendTimes.size(); ++i)
        gaps.push_back(sendTimes[i] - sendTimes[i - 1]);
    EXPECT_EQ(gaps, (std::vector<int> { 301, 601, 1201, 2401, 4801, 10001 - 9305 }));
    EXPECT_EQ(elapsed, 10001);
    EXPECT_TRUE(listener.hasStatus(StatusCode::DISCONNECTED));
}

TEST_F(EnetPeerTest, MessagesAboveOneFragmentGoInFragmentsOf1151)
{
    accept();
    sent();
    for (auto [length, fragments] :
        std::vector<std::pair<int, int>> { { 1151, 0 }, { 1152, 2 }, { 2302, 2 }, { 2303, 3 } }) {
        Bytes message(static_cast<std::size_t>(length), 0xF3);
        enet().send(Internal::CommandType::SEND_RELIABLE, message.data(), length, 0);
        int fragmentCommands = 0;
        int reliableCommands = 0;
        for (const UdpCommand& command : sent()) {
            fragmentCommands += command.type == Udp::FRAGMENT;
            reliableCommands += command.type == Udp::RELIABLE;
        }
        EXPECT_EQ(fragmentCommands, fragments) << length;
        EXPECT_EQ(reliableCommands, fragments ? 0 : 1) << length;
    }
}

TEST_F(EnetPeerTest, RepeatedCommandsAreAcknowledgedAgainButDispatchedOnce)
{
    accept();
    sent();
    feed(package({ reliable(0, 2, EVENT_MESSAGE) }));
    feed(package({ reliable(0, 2, EVENT_MESSAGE) }));
    while (peer->dispatchIncomingCommands()) { }
    EXPECT_EQ(listener.events.size(), 1u);
    int acks = 0;
    for (const UdpCommand& command : sent())
        acks += command.type == Udp::ACK && command.extra[0] == 2;
    EXPECT_EQ(acks, 2);
}

TEST_F(EnetPeerTest, UnreliableCommandsWaitForTheReliableStream)
{
    accept();
    UdpCommand unreliable;
    unreliable.type = Udp::UNRELIABLE;
    unreliable.channel = 0;
    unreliable.flags = 0;
    unreliable.sequence = 2;
    unreliable.extra[0] = 1;
    unreliable.length = 16 + static_cast<int>(EVENT_MESSAGE.size());
    unreliable.payload = EVENT_MESSAGE;
    feed(package({ unreliable }));
    EXPECT_FALSE(peer->dispatchIncomingCommands());
    feed(package({ reliable(0, 2, EVENT_MESSAGE) }));
    while (peer->dispatchIncomingCommands()) { }
    EXPECT_EQ(listener.events.size(), 2u);
}

TEST_F(EnetPeerTest, FragmentSeriesAssembleInOrder)
{
    accept();
    Bytes message = { 0xF3, 0x04, 0x09, 0x00, 0x01, 0x01, 0x78, 0x00, 0x00, 0x07, 0xD0 };
    message.resize(11 + 2000, 0x5A);
    const int total = static_cast<int>(message.size());
    const Bytes first(message.begin(), message.begin() + 1151);
    const Bytes second(message.begin() + 1151, message.end());
    feed(package({ fragment(3, 2, 2, 1, total, 1151, second) }));
    EXPECT_FALSE(peer->dispatchIncomingCommands());
    feed(package({ fragment(2, 2, 2, 0, total, 0, first) }));
    EXPECT_TRUE(peer->dispatchIncomingCommands());
    ASSERT_EQ(listener.events.size(), 1u);
    EXPECT_EQ(listener.events[0].getCode(), 9);
    EXPECT_EQ(listener.events[0].getParameterForCode(1).getElementCount(), 2000);
}

struct HostileCase {
    const char* name;
    std::function<Bytes(EnetPeerTest&)> build;
    const wchar_t* line;
};

class HostilePackageTest : public EnetPeerTest, public ::testing::WithParamInterface<HostileCase> {
public:
    using EnetPeerTest::fragment;
    using EnetPeerTest::package;
    using EnetPeerTest::reliable;
};

TEST_P(HostilePackageTest, IsDroppedWithALogLineAndTheConnectionGoesOn)
{
    accept();
    peer->setDebugOutputLevel(DebugLevel::DEBUG);
    const Bytes hostile = GetParam().build(*this);
    feed(hostile);
    while (peer->dispatchIncomingCommands()) { }
    EXPECT_TRUE(listener.logged(GetParam().line)) << GetParam().name;
    EXPECT_TRUE(listener.events.empty());
    EXPECT_EQ(peer->getPeerState(), Internal::PeerState::CONNECTED);
    // The connection goes on: the next message arrives.
    feed(package({ reliable(0, 2, EVENT_MESSAGE) }));
    while (peer->dispatchIncomingCommands()) { }
    EXPECT_EQ(listener.events.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Packages, HostilePackageTest,
    ::testing::Values(
        HostileCase { "ShorterThanItsHeader", [](EnetPeerTest&) { return Bytes(11, 0); }, L"shorter than its header" },
        HostileCase { "ForeignChallenge",
            [](EnetPeerTest& t) {
                return static_cast<HostilePackageTest&>(t).package(
                    { HostilePackageTest::reliable(0, 2, EVENT_MESSAGE) }, 5, 12345);
            },
            L"mChallenge does not fit" },
        HostileCase { "CountAboveTheCommands",
            [](EnetPeerTest& t) {
                Bytes bytes = static_cast<HostilePackageTest&>(t).package(
                    { HostilePackageTest::reliable(0, 2, EVENT_MESSAGE) });
                bytes[3] = 2;
                return bytes;
            },
            L"!!!countInBuf < 0" },
        HostileCase { "LengthBelowItsHeader",
            [](EnetPeerTest& t) {
                UdpCommand command = HostilePackageTest::reliable(0, 2, EVENT_MESSAGE);
                command.length = 8;
                return static_cast<HostilePackageTest&>(t).package({ command });
            },
            L"below its type's header" },
        HostileCase { "EncryptedPackage",
            [](EnetPeerTest& t) {
                return static_cast<HostilePackageTest&>(t).package(
                    { HostilePackageTest::reliable(0, 2, EVENT_MESSAGE) }, 5, 0, 1);
            },
            L"does not support UDP package encryption" },
        HostileCase { "WrongCrc",
            [](EnetPeerTest& t) {
                Bytes bytes = static_cast<HostilePackageTest&>(t).package({}, 5, 0, 0xCC);
                bytes.insert(bytes.begin() + 12, { 1, 2, 3, 4 });
                return bytes;
            },
            L"Ignored package due to wrong CRC" },
        HostileCase { "Channel200",
            [](EnetPeerTest& t) {
                return static_cast<HostilePackageTest&>(t).package(
                    { HostilePackageTest::reliable(200, 2, EVENT_MESSAGE) });
            },
            L"received command for non-existing channel!" },
        HostileCase { "FarAhead",
            [](EnetPeerTest& t) {
                return static_cast<HostilePackageTest&>(t).package(
                    { HostilePackageTest::reliable(0, 0x7FFFFFFF, EVENT_MESSAGE) });
            },
            L"lies too far ahead" }),
    [](const auto& info) { return std::string(info.param.name); });

// A fragment the peer refuses (fields that contradict each other or its series, or a series over
// the limits) would leave its reliable number undispatched for ever and stall the channel: the
// peer ends the connection with 1039, sends its disconnect and does not acknowledge the fragment.
class RefusedFragmentTest : public HostilePackageTest { };

TEST_P(RefusedFragmentTest, EndsTheConnectionWithReceiveFailedAndADisconnect)
{
    accept();
    sent();
    const Bytes hostile = GetParam().build(*this);
    feed(hostile);
    while (peer->dispatchIncomingCommands()) { }
    EXPECT_TRUE(listener.logged(GetParam().line));
    EXPECT_TRUE(listener.logged(L"refused fragment; disconnecting"));
    EXPECT_TRUE(listener.events.empty());
    ASSERT_GE(listener.statuses.size(), 2u);
    EXPECT_EQ(listener.statuses[listener.statuses.size() - 2], StatusCode::RECEIVE_FAILED);
    EXPECT_EQ(listener.statuses.back(), StatusCode::DISCONNECTED);
    EXPECT_EQ(peer->getPeerState(), Internal::PeerState::DISCONNECTED);
    bool disconnectSent = false;
    for (const UdpCommand& command : sent()) {
        disconnectSent = disconnectSent || command.type == Udp::DISCONNECT;
        EXPECT_NE(command.type, Udp::ACK);
    }
    EXPECT_TRUE(disconnectSent);
}

INSTANTIATE_TEST_SUITE_P(Fragments, RefusedFragmentTest,
    ::testing::Values(HostileCase { "FragmentNumberEqualToCount",
                          [](EnetPeerTest& t) {
                              return static_cast<HostilePackageTest&>(t).package(
                                  { HostilePackageTest::fragment(4, 2, 2, 2, 100, 0, Bytes(10)) });
                          },
                          L"Received fragment has bad size" },
        HostileCase { "NegativeFragmentOffset",
            [](EnetPeerTest& t) {
                return static_cast<HostilePackageTest&>(t).package(
                    { HostilePackageTest::fragment(3, 2, 2, 1, 100, -50, Bytes(10)) });
            },
            L"Received fragment has bad size" },
        HostileCase { "HugeTotalLength",
            [](EnetPeerTest& t) {
                return static_cast<HostilePackageTest&>(t).package(
                    { HostilePackageTest::fragment(3, 2, 2, 1, 0x7FFFFFFF, 0, Bytes(10)) });
            },
            L"Received fragment has bad size" },
        HostileCase { "FragmentOfAnotherSeries",
            [](EnetPeerTest& t) {
                auto& test = static_cast<HostilePackageTest&>(t);
                test.feed(test.package({ HostilePackageTest::fragment(3, 3, 3, 0, 100, 0, Bytes(10)) }));
                return test.package({ HostilePackageTest::fragment(4, 3, 3, 1, 5000, 10, Bytes(10)) });
            },
            L"Received fragment has bad size" },
        HostileCase { "TotalLengthOneAboveTheLimit",
            [](EnetPeerTest& t) {
                return static_cast<HostilePackageTest&>(t).package(
                    { HostilePackageTest::fragment(2, 2, fragmentsFor(Internal::EnetLayout::MAX_TOTAL_LENGTH + 1), 0,
                        Internal::EnetLayout::MAX_TOTAL_LENGTH + 1, 0, Bytes(Internal::EnetPeer::FRAGMENT_SIZE)) });
            },
            L"Received fragment has bad size" },
        HostileCase { "FragmentCountOneAboveTheLimit",
            [](EnetPeerTest& t) {
                return static_cast<HostilePackageTest&>(t).package({ HostilePackageTest::fragment(
                    2, 2, Internal::EnetLayout::MAX_FRAGMENT_COUNT + 1, 0, 100, 0, Bytes(10)) });
            },
            L"Received fragment has bad size" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnetPeerTest, AFragmentOfASeriesAtBothLimitsIsStoredAndAcknowledged)
{
    accept();
    sent();
    feed(package({ fragment(2, 2, Internal::EnetLayout::MAX_FRAGMENT_COUNT, 0, Internal::EnetLayout::MAX_TOTAL_LENGTH,
        0, Bytes(Internal::EnetPeer::FRAGMENT_SIZE)) }));
    EXPECT_FALSE(peer->dispatchIncomingCommands());
    EXPECT_FALSE(listener.logged(L"Received fragment has bad size"));
    EXPECT_EQ(peer->getPeerState(), Internal::PeerState::CONNECTED);
    EXPECT_EQ(enet().getIncomingReliableCommandsCount(), 1);
    int acks = 0;
    for (const UdpCommand& command : sent())
        acks += command.type == Udp::ACK && command.extra[0] == 2;
    EXPECT_EQ(acks, 1);
}

TEST_F(EnetPeerTest, ASeriesThatCannotAssembleEndsTheConnection)
{
    accept();
    // Number 2 claims to be the second fragment of a series that began with number 1.
    feed(package({ fragment(2, 1, 2, 1, 20, 10, Bytes(10)) }));
    EXPECT_FALSE(peer->dispatchIncomingCommands());
    EXPECT_TRUE(listener.hasStatus(StatusCode::RECEIVE_FAILED));
    EXPECT_TRUE(listener.hasStatus(StatusCode::DISCONNECTED));
}

TEST_F(EnetPeerTest, AServerDisconnectWithReasonThreeGivesItsStatus)
{
    accept();
    UdpCommand command;
    command.type = Udp::DISCONNECT;
    command.channel = Udp::CONTROL;
    command.flags = 2;
    command.reserved = 3;
    feed(package({ command }));
    ASSERT_GE(listener.statuses.size(), 2u);
    EXPECT_EQ(listener.statuses[listener.statuses.size() - 2], StatusCode::SERVER_DISCONNECTED_CODE_3);
    EXPECT_EQ(listener.statuses.back(), StatusCode::DISCONNECTED);
}

TEST_F(EnetPeerTest, AckSamplesAheadOfNowChangeNothing)
{
    accept();
    sent();
    const int rtt = peer->getRoundTripTime();
    peer->fetchServerTimestamp();
    std::vector<UdpCommand> commands = sent();
    auto serverTime
        = std::find_if(commands.begin(), commands.end(), [](const UdpCommand& c) { return c.type == Udp::SERVERTIME; });
    ASSERT_NE(serverTime, commands.end());
    UdpCommand ack;
    ack.type = Udp::ACK;
    ack.channel = serverTime->channel;
    ack.flags = 0;
    ack.length = 20;
    ack.extra[0] = serverTime->sequence;
    ack.extra[1] = 0x40000000; // a sentTime far ahead of the peer's time
    feed(package({ ack }));
    EXPECT_EQ(peer->getRoundTripTime(), rtt);
    EXPECT_EQ(peer->getServerTime(), 0);
}

// A burst of reliable 1 KB messages on channel 0.
class SendWindowTest : public EnetPeerTest {
public:
    static constexpr int BURST = 256;
    static constexpr int MESSAGE = 1024;

    void burst()
    {
        accept();
        sent();
        // The init request stays unacknowledged on channel 0 and takes its share of the window.
        before = enet().getReliableBytesInFlight(0);
        const Bytes message(MESSAGE, 0xF3);
        for (int i = 0; i < BURST; ++i)
            enet().send(Internal::CommandType::SEND_RELIABLE, message.data(), MESSAGE, 0);
    }
    static std::vector<UdpCommand> reliableOnChannel0(const std::vector<UdpCommand>& commands)
    {
        std::vector<UdpCommand> result;
        std::copy_if(commands.begin(), commands.end(), std::back_inserter(result),
            [](const UdpCommand& c) { return c.type == Udp::RELIABLE && c.channel == 0; });
        return result;
    }
    UdpCommand ackOf(const UdpCommand& command)
    {
        UdpCommand ack;
        ack.type = Udp::ACK;
        ack.channel = command.channel;
        ack.length = 20;
        ack.extra[0] = command.sequence;
        return ack;
    }
    int windowOfMessages() const
    {
        return (Internal::EnetPeer::SEND_WINDOW_BYTES - before) / (Internal::EnetLayout::HEADER_SIZE + MESSAGE);
    }
    int before = 0;
};

TEST_F(SendWindowTest, ABurstLeavesOneWindowAtATimeAndEveryMessageOnceInOrder)
{
    burst();
    std::vector<int> numbers;
    int windows = 0;
    while (numbers.size() < static_cast<std::size_t>(BURST) && windows <= BURST) {
        const std::vector<UdpCommand> window = reliableOnChannel0(sent());
        ++windows;
        ASSERT_FALSE(window.empty()) << "the window never stays shut once acknowledged";
        int bytes = 0;
        for (const UdpCommand& command : window)
            bytes += command.length;
        EXPECT_LE(before + bytes, Internal::EnetPeer::SEND_WINDOW_BYTES);
        EXPECT_EQ(before + bytes, enet().getReliableBytesInFlight(0));
        if (numbers.size() + window.size() < static_cast<std::size_t>(BURST)) {
            EXPECT_EQ(static_cast<int>(window.size()), windowOfMessages()) << "a full window is used";
        }
        std::vector<UdpCommand> acks;
        for (const UdpCommand& command : window) {
            numbers.push_back(command.sequence);
            acks.push_back(ackOf(command));
        }
        feed(package(acks));
    }
    // Number 1 is the init request.
    std::vector<int> expected(BURST);
    std::iota(expected.begin(), expected.end(), 2);
    EXPECT_EQ(numbers, expected);
    EXPECT_EQ(enet().getReliableBytesInFlight(0), before);
    EXPECT_EQ(enet().getQueuedOutgoingCommands(), 0);
    EXPECT_TRUE(reliableOnChannel0(sent()).empty());
}

// Packages that the socket takes whole follow one another within one call, a bounded number of
// them, so that the answers to a window are read between them.
TEST_F(SendWindowTest, OneCallSendsSeveralPackagesOfABurstButNoMoreThanItsShare)
{
    burst();
    peer->service();
    int packages = 0;
    for (Bytes bytes = server.receive(5); !bytes.empty(); bytes = server.receive(0))
        ++packages;
    EXPECT_GT(packages, 1);
    EXPECT_LE(packages, Internal::EnetPeer::PACKAGES_PER_POLL);
    EXPECT_LT(Internal::EnetPeer::PACKAGES_PER_POLL, windowOfMessages()) << "the share is less than a window";
}

TEST_F(SendWindowTest, ResendsGoAheadOfTheMessagesTheWindowHoldsBack)
{
    burst();
    const std::vector<UdpCommand> first = reliableOnChannel0(sent());
    ASSERT_EQ(static_cast<int>(first.size()), windowOfMessages());
    // Past the first resend timeout, with nothing acknowledged: only numbers in flight are sent
    // again, lowest first, and the window stays as full as it was.
    SteppedClock::advance(3 * Internal::INITIAL_ROUND_TRIP_TIME);
    const std::vector<UdpCommand> resent = reliableOnChannel0(sent());
    ASSERT_FALSE(resent.empty());
    EXPECT_EQ(resent.front().sequence, 1) << "the oldest unacknowledged, the init request, goes first";
    EXPECT_EQ(first.front().sequence, 2);
    for (const UdpCommand& command : resent)
        EXPECT_LE(command.sequence, first.back().sequence);
    int bytes = before;
    for (const UdpCommand& command : first)
        bytes += command.length;
    EXPECT_EQ(enet().getReliableBytesInFlight(0), bytes);
}

} // namespace

// The server forgets a connection once it hears the disconnect; when its acknowledgement is
// lost, the repeats get no answer at all.
TEST_F(EnetPeerTest, ADisconnectWhoseAcknowledgementIsLostStillEndsAsADisconnect)
{
    accept();
    sent();
    const std::size_t before = listener.statuses.size();
    peer->disconnect();
    int disconnects = 0;
    int elapsed = 0;
    while (!listener.hasStatus(StatusCode::DISCONNECTED) && elapsed < 20000) {
        SteppedClock::advance(1);
        ++elapsed;
        peer->service();
        for (Bytes bytes = server.receive(0); !bytes.empty(); bytes = server.receive(0)) {
            std::vector<UdpCommand> commands;
            ASSERT_TRUE(LoopbackRealtime::readUdpCommands(bytes.data() + 12, bytes.size() - 12, bytes[3], commands));
            disconnects += static_cast<int>(std::count_if(
                commands.begin(), commands.end(), [](const UdpCommand& c) { return c.type == Udp::DISCONNECT; }));
        }
    }
    EXPECT_GT(disconnects, 1) << "the disconnect is repeated while unanswered";
    EXPECT_LE(elapsed, peer->getPeerData().disconnectTimeout + 1);
    const std::vector<int> after(
        listener.statuses.begin() + static_cast<std::ptrdiff_t>(before), listener.statuses.end());
    EXPECT_EQ(after, (std::vector<int> { StatusCode::DISCONNECTED })) << "no time-out is reported";
}
