/*
 * Tests the socket layer below the peers: splitting an address into host and port, and how
 * EnetConnect (UDP) and TConnect (TCP) resolve, connect, send, receive and stop. startConnection
 * begins the work and poll() carries it on, calling the listener as results come in. The recording
 * listener stores these callbacks, and pollUntil polls until the wanted one is there. Raw servers
 * on loopback play the other end.
 */
#include "libraries/ios/realtime/peer/SocketConnect.h"

#include "libraries/ios/realtime/peer/EnetConnect.h"
#include "libraries/ios/realtime/peer/TConnect.h"
#include "tests/libraries/ios/realtime/peer/PeerTestSupport.h"
#include "tests/libraries/ios/realtime/peer/RawSockets.h"

#include <chrono>

using namespace Nexus::Realtime::Internal;
using namespace PeerTest;

namespace {

// One address and its expected split. Host and port count only when valid is true; a port of -1
// means the text named none, so the connection uses its default.
struct SplitCase {
    std::string address;
    bool valid;
    std::string host;
    int port;
};

class SplitAddressTest : public ::testing::TestWithParam<SplitCase> { };

TEST_P(SplitAddressTest, SplitsHostAndPort)
{
    const SplitCase& c = GetParam();
    std::string host;
    int port = 0;
    ASSERT_EQ(SocketConnect::splitAddress(c.address, host, port), c.valid);
    if (c.valid) {
        EXPECT_EQ(host, c.host);
        EXPECT_EQ(port, c.port);
    }
}

// 65535 is the highest port, so 65536 is the first one refused. A port that is empty, holds a
// letter or has a minus sign makes the whole address invalid, whereas leaving out the colon as
// well is fine and gives -1.
INSTANTIATE_TEST_SUITE_P(Addresses, SplitAddressTest,
    ::testing::Values(SplitCase { "host.example:5056", true, "host.example", 5056 },
        SplitCase { "host.example", true, "host.example", -1 }, SplitCase { "localhost:4530", true, "localhost", 4530 },
        SplitCase { "[::1]:5055", true, "::1", 5055 }, SplitCase { "[::1]", true, "::1", -1 },
        // An IPv6 form without brackets is the whole text (nothing read outside it).
        SplitCase { "::1", true, "::1", -1 }, SplitCase { "fe80::1]", true, "fe80::1]", -1 },
        SplitCase { "127.0.0.1:65535", true, "127.0.0.1", 65535 }, SplitCase { "127.0.0.1:65536", false, "", 0 },
        SplitCase { "127.0.0.1:5x", false, "", 0 }, SplitCase { "127.0.0.1:", false, "", 0 },
        SplitCase { "127.0.0.1:-1", false, "", 0 }));

// Keeps the arguments of each callback in call order, so a test can check how often one came as
// well as its result.
class RecordingConnectListener : public RealtimeConnectListener {
public:
    void onConnect(int error) override { connects.push_back(error); }
    void onReceiveData(const nByte* bytes, int length, int error) override
    {
        // Copies the bytes, so the record does not depend on the buffer after the call returns. A
        // null pointer, as an error without data may bring, is stored as empty Bytes.
        received.push_back({ bytes ? Bytes(bytes, bytes + length) : Bytes(), error });
    }
    void onSendCompleted(int error) override { sends.push_back(error); }
    std::vector<int> connects;
    std::vector<std::pair<Bytes, int>> received;
    std::vector<int> sends;
};

// Checks the condition before the first poll and returns false once the limit has passed. It polls
// even when no input came, because connects and send completions are also reported from poll();
// the wait of 1 keeps the loop from spinning.
template <class Done> bool pollUntil(SocketConnect& connection, Done done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(networkWaitLimitMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        connection.poll();
        connection.waitForInput(1);
    }
    return true;
}

TEST(SocketConnect, BadAddressesGiveErrorFourteen)
{
    // No text, a port above 65535 and a port with a letter fail in startConnection itself, so the
    // error can be read without polling.
    for (const char* address : { "", "127.0.0.1:99999", "127.0.0.1:12a" }) {
        RecordingConnectListener listener;
        EnetConnect connection(listener);
        EXPECT_FALSE(connection.startConnection(jstring(address)));
        EXPECT_EQ(connection.getError(), ConnectError::ADDRESS);
    }
    RecordingConnectListener listener;
    EnetConnect connection(listener);
    // Port 0 is a number within range and passes the split. The start therefore succeeds and the
    // failure arrives only while polling, as onConnect(-1) with the same error code.
    ASSERT_TRUE(connection.startConnection(jstring("127.0.0.1:0")));
    ASSERT_TRUE(pollUntil(connection, [&] { return !listener.connects.empty(); }));
    EXPECT_EQ(listener.connects.front(), -1);
    EXPECT_EQ(connection.getError(), ConnectError::ADDRESS);
}

TEST(SocketConnect, NumericAddressesAreTakenAtOnceAndNamesAreLookedUp)
{
    struct Row {
        const char* address;
        int state;
    };
    for (const Row row : { Row { "127.0.0.1:5055", ConnectionState::RESOLVED },
             Row { "[::1]:5055", ConnectionState::RESOLVED }, Row { "localhost:5055", ConnectionState::RESOLVING } }) {
        RecordingConnectListener listener;
        EnetConnect connection(listener);
        ASSERT_TRUE(connection.startConnection(jstring(row.address))) << row.address;
        // Nothing was polled since the start, so this is the state startConnection itself left: a
        // numeric address skips the look-up, a name is still waiting for it.
        EXPECT_EQ(connection.getState(), row.state) << row.address;
        connection.stopConnection();
    }
}

TEST(SocketConnect, AHostThatDoesNotResolveFailsToConnect)
{
    RecordingConnectListener listener;
    TConnect connection(listener);
    ASSERT_TRUE(connection.startConnection(jstring("no-such-host.invalid")));
    ASSERT_TRUE(pollUntil(connection, [&] { return !listener.connects.empty(); }));
    EXPECT_EQ(listener.connects.front(), -1);
}

TEST(SocketConnect, AStoppedLookUpNeverPublishesIntoTheNextConnection)
{
    RawUdpServer server;
    RecordingConnectListener listener;
    EnetConnect connection(listener);
    ASSERT_TRUE(connection.startConnection(jstring("no-such-host.invalid")));
    // Stops while the look-up may still be running; its failure can come in after the next
    // connection has begun.
    connection.stopConnection();
    ASSERT_TRUE(connection.startConnection(jstring(server.address())));
    ASSERT_TRUE(pollUntil(connection, [&] { return !listener.connects.empty(); }));
    // Exactly one successful connect is allowed. A result leaking over from the stopped look-up
    // would appear as -1.
    EXPECT_EQ(listener.connects, std::vector<int> { 0 });
}

TEST(SocketConnect, UdpDefaultsAndDatagramsAndEmptyOnesAreDropped)
{
    RawUdpServer server;
    RecordingConnectListener listener;
    EnetConnect connection(listener);
    ASSERT_TRUE(connection.startConnection(jstring(server.address())));
    EXPECT_EQ(connection.getPort(), std::stoi(server.address().substr(10)));
    ASSERT_TRUE(pollUntil(connection, [&] { return !listener.connects.empty(); }));
    const Bytes hello = { 1, 2, 3 };
    EXPECT_EQ(connection.send(hello.data(), 3), 0);
    EXPECT_EQ(server.receive(1000), hello);
    // send() returned 0 right away, but its completion is reported separately, by a later poll.
    ASSERT_TRUE(pollUntil(connection, [&] { return !listener.sends.empty(); }));
    EXPECT_EQ(listener.sends.front(), 0);
    // The empty datagram goes out first, so if it were reported it would be the front entry and
    // the size check below would see it.
    server.send({});
    server.send({ 9, 9 });
    ASSERT_TRUE(pollUntil(connection, [&] { return !listener.received.empty(); }));
    ASSERT_EQ(listener.received.size(), 1u);
    EXPECT_EQ(listener.received.front().first, (Bytes { 9, 9 }));
    EXPECT_EQ(listener.received.front().second, 0);

    // One listener serves both connections because only the port is checked and neither is polled.
    RecordingConnectListener defaults;
    EnetConnect udp(defaults);
    TConnect tcp(defaults);
    ASSERT_TRUE(udp.startConnection(jstring("127.0.0.1")));
    ASSERT_TRUE(tcp.startConnection(jstring("127.0.0.1")));
    EXPECT_EQ(udp.getPort(), 5055);
    EXPECT_EQ(tcp.getPort(), 4530);
}

TEST(SocketConnect, AClosedTcpStreamReportsErrorFiveHundredForty)
{
    RawTcpServer server;
    RecordingConnectListener listener;
    TConnect connection(listener);
    ASSERT_TRUE(connection.startConnection(jstring(server.address())));
    ASSERT_TRUE(pollUntil(connection, [&] { return !listener.connects.empty(); }));
    // The system completes the TCP handshake for a listening socket by itself, so the connect is
    // reported before the server accepts.
    ASSERT_TRUE(server.accept(5000));
    EXPECT_EQ(listener.connects.front(), 0);
    server.close();
    // The closed stream is reported through onReceiveData with an error code, not through a
    // callback of its own.
    ASSERT_TRUE(pollUntil(connection, [&] { return !listener.received.empty(); }));
    EXPECT_EQ(listener.received.front().second, ConnectError::CONNECTION_RESET);
}

TEST(SocketConnect, AFloodIsReceivedInBoundedRunsPerPoll)
{
    RawUdpServer server;
    RecordingConnectListener listener;
    EnetConnect connection(listener);
    ASSERT_TRUE(connection.startConnection(jstring(server.address())));
    ASSERT_TRUE(pollUntil(connection, [&] { return !listener.connects.empty(); }));
    const Bytes ping = { 1 };
    // A UDP server can answer only after a datagram has told it the sender's address, so one is
    // sent and received before the flood.
    connection.send(ping.data(), 1);
    server.receive(1000);
    // Three times what a single poll may take, so the limit is reached even if some datagrams are
    // dropped.
    for (int i = 0; i < 3 * SocketConnect::MAX_UNITS_PER_POLL; ++i)
        server.send({ 7 });
    connection.waitForInput(1000);
    connection.poll();
    // A single poll ran, so the count is what one call delivered: at least one, since input was
    // waiting, and no more than the limit.
    EXPECT_LE(static_cast<int>(listener.received.size()), SocketConnect::MAX_UNITS_PER_POLL);
    EXPECT_GE(listener.received.size(), 1u);
}

} // namespace
