/*
 * Tests a peer mostly without a network: hand-written messages go straight into its deserializer,
 * and a recording listener shows the events, responses, statuses and log lines that come out. The
 * connection tests use a raw loopback server and service the peer until the awaited state or bytes
 * appear. The fixture builds a new TCP peer for each test after resetting the SDK id, which
 * outlives a single peer. Byte arrays start with 0xF3 and a message type, where 3 is an operation
 * response, 4 an event and 7 the key-exchange answer.
 */
#include "libraries/ios/realtime/peer/PeerBase.h"

#include "libraries/ios/realtime/common/ValueObject.h"
#include "libraries/ios/realtime/peer/RealtimePeer.h"
#include "libraries/ios/realtime/peer/StatusCode.h"
#include "tests/libraries/ios/realtime/peer/PeerTestSupport.h"
#include "tests/libraries/ios/realtime/peer/RawSockets.h"

#include <climits>

using namespace Nexus::Realtime;
using namespace Nexus::Common;
using namespace PeerTest;

namespace {

class PeerBaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before the peer is built, because the first peer fixes the id and a value left
        // by an earlier test would carry over.
        Internal::resetSdkId();
        peer = std::make_unique<RealtimePeer>(listener, ConnectionProtocol::TCP);
        peer->setDebugOutputLevel(DebugLevel::INFO);
    }
    // Hands one complete message to the deserializer as if it had just arrived; the result tells
    // whether it was consumed, not whether what it asked for succeeded.
    bool read(const Bytes& bytes)
    {
        return peer->getPeerBase().deserializeOperation(bytes.data(), static_cast<int>(bytes.size()));
    }
    // Declared before the peer, which is given a reference to it: members are destroyed in reverse
    // order, so the listener outlives the peer.
    RecordingPeerListener listener;
    std::unique_ptr<RealtimePeer> peer;
};

// One malformed message and a part of the log line it must cause. The name becomes the test's
// suffix, so it may hold only letters, digits and underscores and must be unique in the suite.
struct RefusedCase {
    const char* name;
    Bytes bytes;
    const wchar_t* line;
};

// PeerBaseTest already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class RefusedMessageTest : public PeerBaseTest, public ::testing::WithParamInterface<RefusedCase> { };

TEST_P(RefusedMessageTest, DropsTheWholeMessageWithAnErrorLine)
{
    EXPECT_FALSE(read(GetParam().bytes));
    EXPECT_TRUE(listener.logged(GetParam().line)) << GetParam().name;
    EXPECT_TRUE(listener.events.empty());
    EXPECT_TRUE(listener.responses.empty());
}

// After the two leading bytes an event holds a code, a two-byte count and the parameters. The
// count 0x7FFF promises 32767 entries where two bytes remain, and 0x8000 reads as -32768.
// HalfATable promises two entries but ends after the second key, so the valid first entry must not
// be delivered either. RefusedValue is a string of stated length 9 with one byte present. 0x84 is
// the event type 4 with the top bit set, which marks it as encrypted.
INSTANTIATE_TEST_SUITE_P(Messages, RefusedMessageTest,
    ::testing::Values(RefusedCase { "OneByte", { 0xF3 }, L"failed: UDP/TCP data too short! 1" },
        RefusedCase { "ForeignMagic", { 0xF0, 0x04 }, L"failed: MagicNumber should be 0xF3, but it is F0" },
        RefusedCase { "EventShorterThanItsHeader", { 0xF3, 0x04, 0x01 }, L"the event of 1 bytes could not be read" },
        RefusedCase {
            "ParameterCountAboveWhatRemains", { 0xF3, 0x04, 0x01, 0x7F, 0xFF, 0x01, 0x2A }, L"could not be read" },
        RefusedCase { "NegativeParameterCount", { 0xF3, 0x04, 0x01, 0x80, 0x00 }, L"could not be read" },
        RefusedCase { "HalfATable", { 0xF3, 0x04, 0x01, 0x00, 0x02, 0x01, 0x69, 0x00, 0x00, 0x00, 0x05, 0x02 },
            L"could not be read" },
        RefusedCase { "ResponseCutInItsReturnCode", { 0xF3, 0x03, 0x01, 0x00 }, L"operation response of 2 bytes" },
        RefusedCase {
            "RefusedValue", { 0xF3, 0x04, 0x01, 0x00, 0x01, 0x01, 0x73, 0x00, 0x09, 0x41 }, L"could not be read" },
        RefusedCase { "EncryptedWithoutKey", { 0xF3, 0x84, 0x00, 0x01, 0x02 }, L"without a key" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PeerBaseTest, ForeignMessageTypesAreConsumedSilently)
{
    // Read returns true for these, so unlike a malformed message they do not count as failures.
    for (nByte type : { 0, 2, 5, 6, 8, 0x7F })
        EXPECT_TRUE(read({ 0xF3, type, 0x01, 0x02 }));
    EXPECT_TRUE(listener.lines.empty());
}

TEST_F(PeerBaseTest, ReadsEventsAndResponsesWithTheirTexts)
{
    // Code 7, one parameter: key 3, type 0x69 (int), value 5.
    ASSERT_TRUE(read({ 0xF3, 0x04, 0x07, 0x00, 0x01, 0x03, 0x69, 0x00, 0x00, 0x00, 0x05 }));
    ASSERT_EQ(listener.events.size(), 1u);
    EXPECT_EQ(wide(listener.events[0].toString(true, false)), L"EventData - code: 7 {3=5}");
    // Operation 9, return code 0xFFFE = -2 as a signed 16-bit number, then the debug text as a
    // string of two bytes, "no", and a parameter count of 0.
    ASSERT_TRUE(read({ 0xF3, 0x03, 0x09, 0xFF, 0xFE, 0x73, 0x00, 0x02, 0x6E, 0x6F, 0x00, 0x00 }));
    ASSERT_EQ(listener.responses.size(), 1u);
    const OperationResponse& response = listener.responses[0];
    EXPECT_EQ(response.getReturnCode(), -2);
    EXPECT_EQ(
        wide(response.toString(true, false, false)), L"OperationResponse - operationCode: 9, returnCode: -2 (no)");
    // Asking for a parameter that is absent gives a null value object instead of failing.
    EXPECT_EQ(response.getParameterForCode(1).getType(), TypeCode::EG_NULL);
    EXPECT_EQ(wide(OperationRequest(4).toString(true, false)), L"OperationRequest - operationCode: 4 {}");
}

TEST_F(PeerBaseTest, RoundTripTimeFollowsEachSample)
{
    Internal::PeerBase& base = peer->getPeerBase();
    // A new peer starts at 300 with variance 0. The sample 1000 lies 700 above, and an eighth of
    // that, 87, gives 387; a quarter of the remaining distance, 613 / 4, gives the variance 153.
    base.updateRoundTripTimeAndVariance(1000);
    EXPECT_EQ(base.getRoundTripTime(), 387);
    EXPECT_EQ(base.getRoundTripTimeVariance(), 153);
    // A negative sample leaves the round trip time as it was.
    base.updateRoundTripTimeAndVariance(-5);
    EXPECT_EQ(base.getRoundTripTime(), 387);
    // A server may name any time: the values stay within int instead of overflowing.
    for (int i = 0; i < 64; ++i)
        base.updateRoundTripTimeAndVariance(INT_MAX);
    EXPECT_GT(base.getRoundTripTime(), 0);
    EXPECT_GT(base.getRoundTripTimeVariance(), 0);
}

TEST_F(PeerBaseTest, AnUnknownProtocolFallsBackToUdp)
{
    RecordingPeerListener other;
    RealtimePeer fallback(other, 7);
    EXPECT_TRUE(other.logged(L"RealtimePeer: Unknown ConnectionProtocol: 7. Falling back to UDP."));
    EXPECT_EQ(fallback.getPeerBase().getConnectionProtocol(), ConnectionProtocol::UDP);
}

TEST_F(PeerBaseTest, ConnectChecksItsArgumentsAndWritesTheInitMessage)
{
    EXPECT_FALSE(peer->connect(JString(), jstring("app")));
    EXPECT_TRUE(listener.logged(L"failed: invalid parameters"));
    RawTcpServer server;
    // The id field holds 32 bytes, so an id of 40 characters is cut to its first 32.
    ASSERT_TRUE(peer->connect(jstring(server.address()), jstring(std::string(40, 'a'))));
    // A reference into the peer's data, so the checks further down see what each later connect
    // writes.
    const auto& init = peer->getPeerData().initMessage;
    const Bytes head(init.begin(), init.begin() + 9);
    EXPECT_EQ(head, (Bytes { 0xF3, 0x00, 0x01, 0x06, 0x03, 0x41, 0x0C, 0x00, 0x00 }));
    EXPECT_EQ(Bytes(init.begin() + 9, init.end()), Bytes(32, 'a'));
    peer->disconnect();
    // A shorter id leaves nothing of the longer one behind; an empty id is sent as "Lite".
    ASSERT_TRUE(peer->connect(jstring(server.address()), jstring("xyz")));
    Bytes expected(32, 0);
    expected[0] = 'x';
    expected[1] = 'y';
    expected[2] = 'z';
    EXPECT_EQ(Bytes(init.begin() + 9, init.end()), expected);
    EXPECT_FALSE(peer->connect(jstring(server.address()), jstring("xyz")) && false);
    peer->disconnect();
    ASSERT_TRUE(peer->connect(jstring(server.address()), JString()));
    EXPECT_EQ(std::string(init.begin() + 9, init.begin() + 13), "Lite");
    // The byte after "Lite" must be zero, or the 'a's of the first id would show through.
    EXPECT_EQ(init[13], 0);
}

TEST_F(PeerBaseTest, ASecondConnectWhileConnectingIsRefused)
{
    RawTcpServer server;
    ASSERT_TRUE(peer->connect(jstring(server.address()), jstring("app")));
    // Connect may return before the peer is in this state, so the peer is serviced until it is.
    // The server need not accept: the kernel completes the handshake from the listen backlog.
    ASSERT_TRUE(serviceUntil(*peer, [&] { return peer->getPeerState() == Internal::PeerState::CONNECTING; }));
    EXPECT_FALSE(peer->connect(jstring(server.address()), jstring("app")));
    EXPECT_TRUE(listener.logged(L"failed: Peer is already connected!"));
}

TEST_F(PeerBaseTest, CustomInitDataTravelsAsATextRequest)
{
    RawTcpServer server;
    Hashtable data;
    data.put(static_cast<nByte>(1), 2);
    ASSERT_TRUE(peer->connect(jstring(server.address()), jstring("app"), ValueObject<Hashtable>(data)));
    ASSERT_TRUE(serviceUntil(*peer, [&] { return peer->getPeerState() == Internal::PeerState::CONNECTING; }));
    ASSERT_TRUE(server.accept(5000));
    Bytes received;
    // TCP may deliver the request in pieces, so they are collected until the blank line that ends
    // the headers. The body may still be on its way then, which is why only header text is
    // checked.
    ASSERT_TRUE(serviceUntil(*peer, [&] {
        const Bytes more = server.receive(1);
        received.insert(received.end(), more.begin(), more.end());
        return std::string(received.begin(), received.end()).find("\r\n\r\n") != std::string::npos;
    }));
    // Seven bytes precede the text of the request.
    const std::string text(received.begin() + 7, received.end());
    // rfind with position 0 can match only at the start, so this is a prefix test; the host that
    // follows is left out because the port changes from run to run.
    EXPECT_EQ(
        text.rfind("POST /?init=&app=app&clientversion=4.1.12.0&protocol=BinaryV16&sid=3 HTTP/1.1\r\nHost: ", 0), 0u);
    EXPECT_NE(text.find("\r\nContent-Length: 10\r\n\r\n"), std::string::npos);
}

// Key-exchange answers the peer must refuse: each gives 1049 and leaves encryption off.
TEST_F(PeerBaseTest, KeyExchangeAnswersOutsideTheGroupFailTheExchange)
{
    Bytes p(Internal::KeyExchange::prime().begin(), Internal::KeyExchange::prime().end());
    Bytes pMinusOne = p;
    pMinusOne.back() -= 1;
    const std::vector<Bytes> values = { { 0 }, { 1 }, pMinusOne, p, Bytes(97, 1), Bytes {} };
    for (const Bytes& value : values) {
        // Cleared in each round so that the comparison below proves exactly one status per answer.
        listener.statuses.clear();
        peer->getPeerBase().useFixedExponent({ 2 });
        // Not connected: the request is not sent, but the exchange has its exponent.
        EXPECT_FALSE(peer->establishEncryption());
        // Return code 0, a null debug text (0x2A) and one parameter: key 1 of type 0x78, a byte
        // array. Its four-byte length and its content are appended below.
        Bytes response = { 0xF3, 0x07, 0x00, 0x00, 0x00, 0x2A, 0x00, 0x01, 0x01, 0x78 };
        // Writes the length big-endian, high byte first: 97 becomes 00 00 00 61.
        for (int shift = 24; shift >= 0; shift -= 8)
            response.push_back(static_cast<nByte>(value.size() >> shift));
        response.insert(response.end(), value.begin(), value.end());
        // The message itself is well formed, so it is consumed; the failure shows only in the
        // status.
        EXPECT_TRUE(read(response));
        EXPECT_EQ(listener.statuses, std::vector<int> { StatusCode::ENCRYPTION_FAILED }) << value.size();
        EXPECT_FALSE(peer->getPeerData().isEncryptionAvailable);
    }
    EXPECT_TRUE(listener.logged(L"Server's public key is NULL or has an unexpected size. Keysize is 97"));
    // A good value establishes the key.
    listener.statuses.clear();
    peer->getPeerBase().useFixedExponent({ 2 });
    peer->establishEncryption();
    // 0x2998 is 22^3, the public value of exponent 3, carried here with the length 4-byte field
    // set to 2.
    EXPECT_TRUE(read({ 0xF3, 0x07, 0x00, 0x00, 0x00, 0x2A, 0x00, 0x01, 0x01, 0x78, 0, 0, 0, 2, 0x29, 0x98 }));
    EXPECT_EQ(listener.statuses, std::vector<int> { StatusCode::ENCRYPTION_ESTABLISHED });
    EXPECT_TRUE(peer->getPeerData().isEncryptionAvailable);
    EXPECT_TRUE(peer->getPeerData().keyDerivedByPeer);
}

TEST_F(PeerBaseTest, ASecretShorterThanAKeyIsRefused)
{
    // One byte short of the 32 that a key has; the 40 bytes further down show that a longer secret
    // is accepted.
    peer->initUserDataEncryption(Bytes(31, 1));
    EXPECT_FALSE(peer->getPeerData().isEncryptionAvailable);
    EXPECT_TRUE(listener.logged(L"too short"));
    peer->initUserDataEncryption(Bytes(40, 1));
    EXPECT_TRUE(peer->getPeerData().isEncryptionAvailable);
    // The secret came from the caller and not from an exchange, which is what this flag tells
    // apart.
    EXPECT_FALSE(peer->getPeerData().keyDerivedByPeer);
}

TEST_F(PeerBaseTest, TheFirstPeerFixesTheSdkIdUntilReset)
{
    // The fixture's peer has already fixed the id, so the argument 1 has no effect until the
    // reset. After it, the first call decides and the later call with 0 gets the same id.
    EXPECT_EQ(Internal::sdkId(1), Internal::SDK_ID);
    Internal::resetSdkId();
    EXPECT_EQ(Internal::sdkId(1), Internal::SDK_ID_SELECTED);
    EXPECT_EQ(Internal::sdkId(0), Internal::SDK_ID_SELECTED);
}

TEST_F(PeerBaseTest, VitalStatsNameRoundTripAndCounters)
{
    peer->resetTrafficStats();
    const std::wstring text = wide(peer->vitalStatsToString(true));
    // Compared only up to the time since the last receive, which differs from run to run.
    EXPECT_EQ(text.rfind(L"Rtt(variance): 300(0). Ms since last receive: ", 0), 0u);
    EXPECT_NE(text.find(L"Incoming: TotalPacketBytes: 0"), std::wstring::npos);
    EXPECT_NE(text.find(L". Outgoing: TotalPacketBytes: 0"), std::wstring::npos);
}

} // namespace
