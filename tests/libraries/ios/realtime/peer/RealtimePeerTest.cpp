/*
 * Drives a whole RealtimePeer against a LoopbackService over loopback sockets, once per transport,
 * then over a link that loses, duplicates and reorders, and last against ports on which nothing
 * listens. Calls on the peer start work, and serviceUntil keeps servicing it until the recording
 * listener holds the expected status or response, so most checks follow such a wait. The fixture
 * brings the service up before it creates the peer and takes them down in the opposite order. The
 * lossy test needs no service thread: one loop runs both sides on a shared stepped clock.
 */
#include "libraries/ios/realtime/peer/RealtimePeer.h"

#include "libraries/ios/realtime/common/ValueObject.h"
#include "libraries/ios/realtime/peer/EnetPeer.h"
#include "libraries/ios/realtime/peer/StatusCode.h"
#include "tests/libraries/ios/realtime/peer/PeerTestSupport.h"
#include "tests/libraries/ios/realtime/peer/RawSockets.h"
#include "tools/realtime_service/LoopbackService.h"

#include <cwchar>

using namespace Nexus::Realtime;
using namespace Nexus::Common;
using namespace PeerTest;

namespace {

// The peer against the loopback service on loopback sockets, for each transport.
class RealtimePeerLoopbackTest : public ::testing::TestWithParam<nByte> {
protected:
    void SetUp() override
    {
        Internal::resetSdkId();
        // This is 4,095 below INT_MAX (0x7FFFFFFF), so a signed 32-bit millisecond count that
        // starts here turns negative after about four seconds. It has to be set before the service
        // is built from the options.
        options.clockStart = 0x7FFFF000;
        service = std::make_unique<LoopbackRealtime::LoopbackService>(options);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to use
        // a peer that was not created.
        ASSERT_TRUE(service->start());
        peer = std::make_unique<RealtimePeer>(listener, GetParam());
    }
    void TearDown() override
    {
        // The peer goes first, while the service it is connected to and the listener it reports to
        // still exist.
        peer.reset();
        service.reset();
    }
    JString address() const { return jstring(service->nameServerAddress()); }
    bool connect()
    {
        // The wait ends on either status, so a refused connection returns false without running
        // into the wait limit; the last check tells the two outcomes apart. Statuses pile up in
        // the listener, so a second call on the same fixture needs them cleared first.
        return peer->connect(address(), jstring("krellmarkloopback")) && serviceUntil(*peer, [&] {
            return listener.hasStatus(StatusCode::CONNECTED) || listener.hasStatus(StatusCode::DISCONNECTED);
        }) && listener.hasStatus(StatusCode::CONNECTED);
    }
    // Sends an operation and waits for its echo.
    bool echo(const OperationRequest& request, bool encrypt, std::size_t expected)
    {
        // A refused send returns false without waiting. The expected count is the total of
        // responses since the listener was created, not those of this request: a second echo in
        // the same test would have to pass 2.
        return peer->opCustom(request, true, 0, encrypt)
            && serviceUntil(*peer, [&] { return listener.responses.size() >= expected; });
    }

    LoopbackRealtime::ServiceOptions options;
    std::unique_ptr<LoopbackRealtime::LoopbackService> service;
    // Declared before the peer and so destroyed after it, since members are destroyed in reverse
    // order.
    RecordingPeerListener listener;
    std::unique_ptr<RealtimePeer> peer;
};

TEST_P(RealtimePeerLoopbackTest, ConnectsEchoesOperationsAndDisconnects)
{
    ASSERT_TRUE(connect());
    EXPECT_EQ(peer->getPeerState(), Internal::PeerState::CONNECTED);
    // An integer and a string go out under codes 1 and 2 and must come back under the same codes,
    // which exercises writing and reading of both types.
    OperationParameters parameters;
    parameters.put(static_cast<nByte>(1), 42);
    parameters.put(static_cast<nByte>(2), JString(L"hello"));
    ASSERT_TRUE(echo(OperationRequest(7, parameters), false, 1));
    const OperationResponse& response = listener.responses.front();
    EXPECT_EQ(response.getOperationCode(), 7);
    EXPECT_EQ(response.getReturnCode(), 0);
    EXPECT_EQ(ValueObject<int>(response.getParameterForCode(1)).getDataCopy(), 42);
    EXPECT_EQ(wide(ValueObject<JString>(response.getParameterForCode(2)).getDataCopy()), L"hello");
    // The server time arrives once the measurement is back.
    ASSERT_TRUE(serviceUntil(*peer, [&] { return peer->getServerTime() != 0; }));
    // Set before the disconnect, because the last check looks in the log for a line written while
    // it completes.
    peer->setDebugOutputLevel(DebugLevel::INFO);
    peer->disconnect();
    ASSERT_TRUE(serviceUntil(*peer, [&] { return listener.hasStatus(StatusCode::DISCONNECTED); }));
    EXPECT_EQ(peer->getPeerState(), Internal::PeerState::DISCONNECTED);
    // Over UDP the disconnect waits for the server's acknowledgement.
    EXPECT_EQ(listener.logged(L"DISCONNECT COMPLETE"), GetParam() == ConnectionProtocol::UDP);
}

TEST_P(RealtimePeerLoopbackTest, ExchangesKeysAndEchoesEncryptedOperations)
{
    ASSERT_TRUE(connect());
    ASSERT_TRUE(peer->establishEncryption());
    ASSERT_TRUE(serviceUntil(*peer, [&] {
        return listener.hasStatus(StatusCode::ENCRYPTION_ESTABLISHED)
            || listener.hasStatus(StatusCode::ENCRYPTION_FAILED);
    }));
    // The wait also ends on a failed exchange, so that a failure shows up here at once instead of
    // as a time-out.
    ASSERT_TRUE(listener.hasStatus(StatusCode::ENCRYPTION_ESTABLISHED));
    OperationParameters parameters;
    parameters.put(static_cast<nByte>(5), JString(L"secret text"));
    // The service can only echo the text if it decrypts the request, so a matching answer shows
    // that both ends derived the same key.
    ASSERT_TRUE(echo(OperationRequest(9, parameters), true, 1));
    EXPECT_EQ(
        wide(ValueObject<JString>(listener.responses.front().getParameterForCode(5)).getDataCopy()), L"secret text");
}

TEST_P(RealtimePeerLoopbackTest, AKeyExchangeTheServerRefusesReportsEncryptionFailed)
{
    // The forced code turns the answer to the key exchange into an error, while the connect before
    // it still succeeds.
    service->setForcedReturnCode(-1);
    ASSERT_TRUE(connect());
    ASSERT_TRUE(peer->establishEncryption());
    ASSERT_TRUE(serviceUntil(*peer, [&] { return listener.hasStatus(StatusCode::ENCRYPTION_FAILED); }));
    EXPECT_FALSE(peer->getPeerData().isEncryptionAvailable);
    // With no key available, a request that asks for encryption is turned down at the call itself.
    EXPECT_FALSE(peer->opCustom(OperationRequest(1), true, 0, true));
}

TEST_P(RealtimePeerLoopbackTest, AnInstalledKeyKeepsEncryptedRequestsWorkingAcrossAReconnect)
{
    // A 32-byte key is installed before connecting, so encrypted requests are accepted without a
    // call to establishEncryption().
    peer->initUserDataEncryption(Bytes(32, 0x11));
    ASSERT_TRUE(connect());
    // The service has no key for this connection: it refuses the encrypted body, which shows that
    // it went out encrypted; the installed key survives the end of the connection.
    EXPECT_TRUE(peer->opCustom(OperationRequest(3), true, 0, true));
    ASSERT_TRUE(serviceUntil(
        *peer, [&] { return listener.hasStatus(StatusCode::DISCONNECTED); }, 8000));
    EXPECT_TRUE(peer->getPeerData().isEncryptionAvailable);
    // connect() accepts a CONNECTED found anywhere in the list, so the one left from the first
    // connection would make it return true before the second one is up.
    listener.statuses.clear();
    ASSERT_TRUE(connect());
    EXPECT_TRUE(peer->opCustom(OperationRequest(3), true, 0, true));
}

TEST_P(RealtimePeerLoopbackTest, AWrongApplicationIdEndsTheConnection)
{
    // Calls the peer directly because the connect() helper passes the application id that the
    // service accepts. The call still returns true; the refusal arrives later as a status.
    ASSERT_TRUE(peer->connect(address(), jstring("someoneelse")));
    ASSERT_TRUE(serviceUntil(
        *peer, [&] { return listener.hasStatus(StatusCode::DISCONNECTED); }, 8000));
    EXPECT_FALSE(listener.hasStatus(StatusCode::CONNECTED));
}

TEST_P(RealtimePeerLoopbackTest, LargeMessagesTravelWhole)
{
    ASSERT_TRUE(connect());
    // The largest game message.
    Bytes payload(89088 - 64);
    // As 7 is odd, the pattern repeats only every 256 bytes (0, 7, 14 and so on, modulo 256). A
    // piece that is swapped or shifted by anything but a multiple of 256 therefore changes the
    // content.
    for (std::size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<nByte>(i * 7);
    OperationParameters parameters;
    parameters.getHashtable().put(static_cast<nByte>(1), payload.data(), static_cast<int>(payload.size()));
    ASSERT_TRUE(echo(OperationRequest(11, parameters), false, 1));
    const Object value = listener.responses.front().getParameterForCode(1);
    // Asserted before the comparison, because std::equal reads payload.size() bytes from the
    // returned data whatever its real length.
    ASSERT_EQ(value.getElementCount(), static_cast<int>(payload.size()));
    EXPECT_TRUE(std::equal(payload.begin(), payload.end(), static_cast<const nByte*>(value.getData())));
}

TEST_P(RealtimePeerLoopbackTest, OperationsOutsideTheChannelsAreRefused)
{
    ASSERT_TRUE(connect());
    // Channels run from 0 to 19, so 20 is the first number past the end.
    EXPECT_FALSE(peer->opCustom(OperationRequest(1), true, 20));
    EXPECT_TRUE(listener.logged(L"failed - channelId 20 is out of channel-count bounds 0-19)"));
}

TEST_P(RealtimePeerLoopbackTest, ADebugLogOfAKeyExchangeHoldsNoSecret)
{
    // Raised before connecting, so that the log covers the connect as well as the key exchange.
    peer->setDebugOutputLevel(DebugLevel::DEBUG);
    // Has to happen before the exchange starts, so that the peer computes its part from this known
    // exponent.
    peer->getPeerBase().useFixedExponent({ 2 });
    ASSERT_TRUE(connect());
    ASSERT_TRUE(peer->establishEncryption());
    ASSERT_TRUE(serviceUntil(*peer, [&] { return listener.hasStatus(StatusCode::ENCRYPTION_ESTABLISHED); }));
    // The key may be dereferenced only because the wait above has seen the exchange succeed.
    const auto& key = *peer->getPeerData().encryptionKey;
    wchar_t first[8];
    // Writes three key bytes as six lower-case hex digits: 0x0a, 0xb1, 0xff become 0ab1ff. With
    // the terminator that takes 7 of the 8 characters. A line that dumps the key in this form
    // contains these digits.
    std::swprintf(first, 8, L"%02x%02x%02x", key[0], key[1], key[2]);
    for (const auto& line : listener.lines) {
        EXPECT_EQ(line.second.find(first), std::wstring::npos)
            << "a line shows the key: " << std::string(line.second.begin(), line.second.end());
        // Leaving out the first letter matches both "Exponent" and "exponent".
        EXPECT_EQ(line.second.find(L"xponent"), std::wstring::npos);
    }
}

// Each TEST_P of the fixture runs twice, and the lambda makes its name end in Udp or Tcp, which
// keeps the two runs apart in filters and reports.
INSTANTIATE_TEST_SUITE_P(Transports, RealtimePeerLoopbackTest,
    ::testing::Values(ConnectionProtocol::UDP, ConnectionProtocol::TCP),
    [](const auto& info) { return info.param == ConnectionProtocol::UDP ? std::string("Udp") : std::string("Tcp"); });

} // namespace

namespace {

// Loss, duplication and reordering between the sockets and the service, both ways. The
// service runs on the test's thread and both sides read a stepped clock, so resends and time-outs
// follow the fault schedule alone, however busy the machine is.
TEST(RealtimePeerLossyLink, EveryReliableMessageArrivesOnceAndInOrderPerChannel)
{
    Internal::resetSdkId();
    LoopbackRealtime::ServiceOptions options;
    options.clock = &SteppedClock::read;
    // A fixed seed repeats the same run of faults each time, and the trace below prints it beside
    // a failure.
    options.faults.seed = 20261227;
    options.faults.lossPercent = 15;
    options.faults.duplicatePercent = 15;
    options.faults.reorderPercent = 15;
    SCOPED_TRACE("fault seed " + std::to_string(options.faults.seed));
    LoopbackRealtime::LoopbackService service(options);
    // open() is used in place of start(), so no service thread runs and the service advances only
    // when the loop below calls pump().
    ASSERT_TRUE(service.open());
    RecordingPeerListener listener;
    RealtimePeer peer(listener, ConnectionProtocol::UDP);
    peer.getPeerData().clock = &SteppedClock::read;
    // Each round services both sides once and steps the clock by 5 ms.
    const auto runUntil = [&](const std::function<bool()>& done) {
        // Two limits stop a run that makes no progress: 60 seconds of real time, and 400,000
        // rounds of 5 ms, which is 2,000 seconds on the stepped clock.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (int round = 0; round < 400000 && std::chrono::steady_clock::now() < deadline; ++round) {
            if (done())
                return true;
            peer.service();
            service.pump();
            SteppedClock::advance(5);
        }
        // Checked once more, because the last round may have fulfilled the condition after its own
        // check.
        return done();
    };
    ASSERT_TRUE(peer.connect(jstring(service.nameServerAddress()), jstring("krellmarkloopback")));
    ASSERT_TRUE(runUntil([&] { return listener.hasStatus(StatusCode::CONNECTED); }));
    constexpr int PER_CHANNEL = 40;
    // Queues 80 small messages, alternating between the two channels, with no servicing in
    // between. Parameter 1 carries the index within the channel and parameter 2 the channel, so
    // each echo can be placed later.
    for (int i = 0; i < PER_CHANNEL; ++i)
        for (nByte channel : { 0, 1 }) {
            OperationParameters parameters;
            parameters.put(static_cast<nByte>(1), i);
            parameters.put(static_cast<nByte>(2), static_cast<int>(channel));
            ASSERT_TRUE(peer.opCustom(OperationRequest(2, parameters), true, channel));
        }
    // At 89,072 bytes this cannot fit in one UDP datagram, so it has to travel in parts under the
    // same faults. It queues on channel 0 behind that channel's 40 small messages.
    Bytes large(89088 - 16, 0x33);
    OperationParameters big;
    big.getHashtable().put(static_cast<nByte>(3), large.data(), static_cast<int>(large.size()));
    ASSERT_TRUE(peer.opCustom(OperationRequest(4, big), true, 0));
    ASSERT_TRUE(runUntil([&] { return listener.responses.size() >= 2 * PER_CHANNEL + 1; }));
    // Another 50 rounds, 250 ms on the stepped clock, give a late duplicate time to show up as an
    // 82nd response.
    for (int i = 0; i < 50; ++i) {
        peer.service();
        service.pump();
        SteppedClock::advance(5);
    }
    EXPECT_EQ(listener.responses.size(), 2u * PER_CHANNEL + 1);
    // The index due next on each channel. Order between channels is left open, but within one
    // channel a gap, repeat or swap fails: after 0, an echo with index 2 meets an expected 1.
    int next[2] = { 0, 0 };
    bool sawLarge = false;
    for (const OperationResponse& response : listener.responses) {
        // The large message carries neither index nor channel, so it must be handled before those
        // parameters are read.
        if (response.getOperationCode() == 4) {
            sawLarge = response.getParameterForCode(3).getElementCount() == static_cast<int>(large.size());
            continue;
        }
        const int channel = ValueObject<int>(response.getParameterForCode(2)).getDataCopy();
        // Asserted because the value is used as an index into next.
        ASSERT_TRUE(channel == 0 || channel == 1);
        EXPECT_EQ(ValueObject<int>(response.getParameterForCode(1)).getDataCopy(), next[channel]++);
    }
    EXPECT_TRUE(sawLarge);
    EXPECT_EQ(peer.getPeerState(), Internal::PeerState::CONNECTED);
    EXPECT_FALSE(listener.hasStatus(StatusCode::DISCONNECTED));
}

} // namespace

namespace {

TEST(RealtimePeerClosedPort, AUdpPeerRestartsItsSocketOnceThenGivesUp)
{
    std::string address;
    {
        // Opening a server and destroying it at the end of the block yields a port that was free a
        // moment ago, so nothing listens there when the peer connects.
        RawUdpServer closed;
        address = closed.address();
    }
    RecordingPeerListener listener;
    RealtimePeer peer(listener, ConnectionProtocol::UDP);
    ASSERT_TRUE(peer.connect(jstring(address), jstring("krellmarkloopback")));
    // The port refuses each datagram: the first receive error restarts the socket, the second
    // within the disconnect timeout ends the connection.
    ASSERT_TRUE(serviceUntil(
        peer, [&] { return listener.hasStatus(StatusCode::DISCONNECTED); }, 8000));
    EXPECT_TRUE(listener.hasStatus(StatusCode::RECEIVE_FAILED));
    EXPECT_FALSE(listener.hasStatus(StatusCode::CONNECTED));
}

TEST(RealtimePeerClosedPort, ATcpPeerFailsToConnect)
{
    std::string address;
    {
        RawTcpServer closed;
        address = closed.address();
    }
    RecordingPeerListener listener;
    RealtimePeer peer(listener, ConnectionProtocol::TCP);
    // The call only starts the attempt and returns true even though nobody listens; the failure
    // reaches the listener during servicing.
    ASSERT_TRUE(peer.connect(jstring(address), jstring("krellmarkloopback")));
    ASSERT_TRUE(serviceUntil(
        peer, [&] { return listener.hasStatus(StatusCode::DISCONNECTED); }, 8000));
    EXPECT_TRUE(listener.hasStatus(StatusCode::CONNECT_FAILED));
}

} // namespace
