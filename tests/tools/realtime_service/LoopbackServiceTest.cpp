/*
 * Tests the loopback service both as a separate program, started through a pipe and found by the
 * address it prints, and as an object inside the test process. Most tests connect a RealtimePeer
 * over UDP and keep servicing it until the listener has recorded the awaited status or response.
 * The last test needs exact datagrams, so a raw socket client builds them itself. That client also
 * pumps the service while it waits, which is why its test calls open where the others call start.
 */
#include "tools/realtime_service/LoopbackService.h"

#include "libraries/ios/realtime/common/ValueObject.h"
#include "libraries/ios/realtime/peer/RealtimePeer.h"
#include "libraries/ios/realtime/peer/StatusCode.h"
#include "tests/libraries/ios/realtime/peer/PeerTestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

using namespace Nexus::Realtime;
using namespace Nexus::Common;

namespace {

// Keeps what the peer reports, in order, for the tests to look up afterwards. It is declared ahead
// of the peer in each test, so it outlives the peer that reports to it.
class Listener : public RealtimeListener {
public:
    void onDebugOutput(int, const JString&) override { }
    void onOperationResponse(const OperationResponse& response) override
    {
        codes.push_back(response.getOperationCode());
    }
    void onStatusChanged(int status) override { statuses.push_back(status); }
    void onEvent(const EventData&) override { }
    // Searches all statuses seen so far, so a status stays true once it has been reported. A
    // second connection with the same listener would find the CONNECTED of the first.
    bool has(int status) const { return std::find(statuses.begin(), statuses.end(), status) != statuses.end(); }
    std::vector<int> codes;
    std::vector<int> statuses;
};

TEST(LoopbackServiceProgram, PrintsItsAddressServesAClientAndStopsByItself)
{
    // The program macro is a string literal that the compiler joins with the options. With port 0
    // the port is not known beforehand, so it has to be read from the program's output.
    FILE* program = popen(LOOPBACK_SERVICE_PROGRAM " --port 0 --idle-ms 500", "r");
    ASSERT_NE(program, nullptr);
    char line[128] = {};
    // Blocks until the program has printed its line, so no sleep is needed before connecting.
    ASSERT_NE(std::fgets(line, sizeof(line), program), nullptr);
    const std::string text(line);
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // test for a prefix.
    ASSERT_EQ(text.rfind("NAMESERVER 127.0.0.1:", 0), 0u) << text;
    const std::string address = text.substr(11, text.find('\n') - 11);
    Listener listener;
    {
        // The inner block destroys the peer before pclose starts to wait for the program.
        RealtimePeer peer(listener, ConnectionProtocol::UDP);
        ASSERT_TRUE(peer.connect(JString(address.c_str()), JString(L"krellmarkloopback")));
        ASSERT_TRUE(PeerTest::serviceUntil(peer, [&] { return listener.has(StatusCode::CONNECTED); }));
        ASSERT_TRUE(peer.opCustom(OperationRequest(12), true));
        ASSERT_TRUE(PeerTest::serviceUntil(peer, [&] { return !listener.codes.empty(); }));
        EXPECT_EQ(listener.codes.front(), 12);
        peer.disconnect();
        ASSERT_TRUE(PeerTest::serviceUntil(peer, [&] { return listener.has(StatusCode::DISCONNECTED); }));
    }
    // Idle without clients, the program ends on its own.
    EXPECT_EQ(pclose(program), 0);
}

TEST(LoopbackServiceProgram, DropsASilentClientAfterTheGivenTimeOut)
{
    // The client limit of 200 ms comes into play first. Once the client is dropped, the idle limit
    // of 500 ms ends the program, so pclose can return.
    FILE* program = popen(LOOPBACK_SERVICE_PROGRAM " --port 0 --idle-ms 500 --client-timeout-ms 200", "r");
    ASSERT_NE(program, nullptr);
    char line[128] = {};
    ASSERT_NE(std::fgets(line, sizeof(line), program), nullptr);
    const std::string text(line);
    ASSERT_EQ(text.rfind("NAMESERVER 127.0.0.1:", 0), 0u) << text;
    const std::string address = text.substr(11, text.find('\n') - 11);
    Listener listener;
    {
        RealtimePeer peer(listener, ConnectionProtocol::UDP);
        ASSERT_TRUE(peer.connect(JString(address.c_str()), JString(L"krellmarkloopback")));
        ASSERT_TRUE(PeerTest::serviceUntil(peer, [&] { return listener.has(StatusCode::CONNECTED); }));
        // Far below the default ten seconds: only the socket is read, nothing is sent.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The deadline of 5 seconds lies between the 200 ms asked for and the default of ten
        // seconds, so a program that ignored the option would fail here. It also keeps the loop
        // from running on for ever.
        while (!listener.has(StatusCode::DISCONNECTED) && std::chrono::steady_clock::now() < deadline) {
            peer.serviceBasic();
            // Each call handles queued input and returns false when none is left. This is what
            // brings the disconnect to the listener.
            while (peer.dispatchIncomingCommands()) { }
            std::this_thread::yield();
        }
        // DISCONNECTED alone would also follow from the client's own disconnect; this status shows
        // that the service ended the connection.
        EXPECT_TRUE(listener.has(StatusCode::SERVER_DISCONNECTED));
    }
    EXPECT_EQ(pclose(program), 0);
}

TEST(LoopbackServiceProgram, RefusesATimeOutThatIsNotPositive)
{
    // The error output is discarded to keep the test log readable; only the exit code matters
    // here.
    FILE* program = popen(LOOPBACK_SERVICE_PROGRAM " --client-timeout-ms 0 2>/dev/null", "r");
    ASSERT_NE(program, nullptr);
    const int status = pclose(program);
    // The exit code can be read only when the program ended by itself and was not killed by a
    // signal, so this is checked first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

TEST(LoopbackService, AClientSilentTooLongIsDropped)
{
    LoopbackRealtime::ServiceOptions options;
    // The same limit as the program's option, set directly on a service in this process, so a
    // failure here points to the service and not to the reading of its arguments.
    options.clientTimeoutMs = 200;
    LoopbackRealtime::LoopbackService service(options);
    ASSERT_TRUE(service.start());
    Listener listener;
    RealtimePeer peer(listener, ConnectionProtocol::UDP);
    ASSERT_TRUE(peer.connect(JString(service.nameServerAddress().c_str()), JString(L"krellmarkloopback")));
    ASSERT_TRUE(PeerTest::serviceUntil(peer, [&] { return listener.has(StatusCode::CONNECTED); }));
    // The peer stops talking: only the socket is read, nothing is sent.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!listener.has(StatusCode::DISCONNECTED) && std::chrono::steady_clock::now() < deadline) {
        peer.serviceBasic();
        while (peer.dispatchIncomingCommands()) { }
        std::this_thread::yield();
    }
    // The loop may also have ended at its deadline, so the status itself is checked.
    EXPECT_TRUE(listener.has(StatusCode::SERVER_DISCONNECTED));
}

TEST(LoopbackService, DisconnectsEveryClientWithTheReasonAsked)
{
    LoopbackRealtime::LoopbackService service(LoopbackRealtime::ServiceOptions {});
    ASSERT_TRUE(service.start());
    Listener listener;
    RealtimePeer peer(listener, ConnectionProtocol::UDP);
    ASSERT_TRUE(peer.connect(JString(service.nameServerAddress().c_str()), JString(L"krellmarkloopback")));
    ASSERT_TRUE(PeerTest::serviceUntil(peer, [&] { return listener.has(StatusCode::CONNECTED); }));
    // The reason travels to the client and comes out there as a status of its own,
    // SERVER_DISCONNECTED_CODE_1.
    service.disconnectAll(LoopbackRealtime::Udp::REASON_REFUSED);
    ASSERT_TRUE(PeerTest::serviceUntil(peer, [&] { return listener.has(StatusCode::DISCONNECTED); }));
    // Looked up once DISCONNECTED has arrived, so the status for the reason must be reported no
    // later than that one.
    EXPECT_TRUE(listener.has(StatusCode::SERVER_DISCONNECTED_CODE_1));
}

// A bare UDP client of one service endpoint, pumping the service on the test's thread.
class RawClient {
public:
    // Holds the service by reference, so the service has to outlive the client. Connecting a UDP
    // socket sends nothing: it fixes the destination, so send and recv need no address, and
    // datagrams from elsewhere are not received.
    RawClient(LoopbackRealtime::LoopbackService& service, int port)
        : mService(service)
    {
        mFd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        ::connect(mFd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    }
    ~RawClient() { ::close(mFd); }
    // A copy would close the same descriptor a second time.
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    void send(const LoopbackRealtime::Bytes& bytes) { ::send(mFd, bytes.data(), bytes.size(), 0); }
    // One package of commands from this client.
    void sendCommands(std::uint16_t peerId, const std::vector<LoopbackRealtime::UdpCommand>& commands)
    {
        // The header starts as zeros, and only the peer id (high byte first), the number of
        // commands in byte 3 and the challenge from byte 8 are filled in. The commands follow it.
        LoopbackRealtime::Bytes package(LoopbackRealtime::Udp::HEADER, 0);
        package[0] = static_cast<std::uint8_t>(peerId >> 8);
        package[1] = static_cast<std::uint8_t>(peerId);
        package[3] = static_cast<std::uint8_t>(commands.size());
        LoopbackRealtime::Bytes challenge;
        LoopbackRealtime::putInt32(challenge, CHALLENGE);
        std::copy(challenge.begin(), challenge.end(), package.begin() + 8);
        for (const LoopbackRealtime::UdpCommand& command : commands)
            LoopbackRealtime::writeUdpCommand(command, package);
        send(package);
    }
    // The next datagram, the service pumped meanwhile (empty when none came within the bound).
    LoopbackRealtime::Bytes receive()
    {
        // The service is pumped on every round, as its answer is produced on this thread. 500
        // rounds of at most 10 ms bound the wait to about 5 seconds.
        for (int round = 0; round < MAX_ROUNDS; ++round) {
            mService.pump();
            pollfd entry { mFd, POLLIN, 0 };
            if (::poll(&entry, 1, ROUND_MS) > 0) {
                LoopbackRealtime::Bytes bytes(2048);
                const ssize_t size = ::recv(mFd, bytes.data(), bytes.size(), 0);
                // Cuts the buffer down to what arrived. A failed read gives an empty result, the
                // same as no datagram at all.
                bytes.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
                return bytes;
            }
        }
        return {};
    }
    std::vector<LoopbackRealtime::UdpCommand> receiveCommands()
    {
        const LoopbackRealtime::Bytes package = receive();
        std::vector<LoopbackRealtime::UdpCommand> commands;
        // The sizes are unsigned, so subtracting the header from a shorter package would wrap to a
        // huge length. An empty package, as after a timeout, therefore gives no commands.
        if (package.size() >= static_cast<std::size_t>(LoopbackRealtime::Udp::HEADER))
            LoopbackRealtime::readUdpCommands(package.data() + LoopbackRealtime::Udp::HEADER,
                package.size() - LoopbackRealtime::Udp::HEADER, package[3], commands);
        return commands;
    }

    // Sent in every package of this client, so all of them carry the same value.
    static constexpr int CHALLENGE = 0x1234567;

private:
    static constexpr int MAX_ROUNDS = 500;
    static constexpr int ROUND_MS = 10;
    LoopbackRealtime::LoopbackService& mService;
    int mFd = -1;
};

// Leaves the length as it is by default; a caller that adds a payload has to set the length as
// well.
LoopbackRealtime::UdpCommand controlCommand(std::uint8_t type, int sequence)
{
    LoopbackRealtime::UdpCommand command;
    command.type = type;
    command.channel = LoopbackRealtime::Udp::CONTROL;
    command.flags = 1;
    command.sequence = sequence;
    return command;
}

// A client that disconnected itself goes on acknowledging what was already on its way to it, and
// resends its disconnect together with those acks while its own waits for an acknowledgement. The
// service must not answer them with a disconnect: that would end the client's deliberate disconnect
// (a server switch) as a server disconnect. The region ping sent last shows what came back first.
TEST(LoopbackService, WhatAClientSendsAfterItsOwnDisconnectGetsNoDisconnectInAnswer)
{
    // Each round has its own service and client, so the first leaves no connection behind for the
    // second.
    for (const bool withDisconnect : { false, true }) {
        SCOPED_TRACE(withDisconnect ? "acks and a resent disconnect" : "acks alone");
        LoopbackRealtime::LoopbackService service(LoopbackRealtime::ServiceOptions {});
        ASSERT_TRUE(service.open());
        RawClient client(service, service.nameServerPort());
        LoopbackRealtime::UdpCommand connect = controlCommand(LoopbackRealtime::Udp::CONNECT, 1);
        // The length counts the 12 bytes before the payload too: 12 + 32 = 44.
        connect.length = 44;
        connect.payload.assign(32, 0);
        connect.payload[11] = 2; // two channels
        // No peer id has been given out yet, so 0xFFFF stands in its place until the answer brings
        // one.
        client.sendCommands(0xFFFF, { connect });
        // The answer: the connect's ack and the verify-connect, whose bytes 12-13 give the peer id.
        const LoopbackRealtime::Bytes answer = client.receive();
        std::vector<LoopbackRealtime::UdpCommand> reply;
        ASSERT_GT(answer.size(), static_cast<std::size_t>(LoopbackRealtime::Udp::HEADER));
        ASSERT_TRUE(LoopbackRealtime::readUdpCommands(answer.data() + LoopbackRealtime::Udp::HEADER,
            answer.size() - LoopbackRealtime::Udp::HEADER, answer[3], reply));
        ASSERT_EQ(reply.size(), 2u);
        ASSERT_EQ(reply[1].type, LoopbackRealtime::Udp::VERIFY);
        // Copied because reply is overwritten by the next answer, while the sequence is still
        // needed for the ack further down.
        const LoopbackRealtime::UdpCommand verify = reply[1];
        // The verify-connect starts after the package header and the whole length of the ack
        // before it. The id is taken from the raw bytes, high byte first: 0 and 5 would give 5.
        const std::uint8_t* verifyBytes = answer.data() + LoopbackRealtime::Udp::HEADER + reply[0].length;
        const auto peerId = static_cast<std::uint16_t>((verifyBytes[12] << 8) | verifyBytes[13]);

        client.sendCommands(peerId, { controlCommand(LoopbackRealtime::Udp::DISCONNECT, 2) });
        reply = client.receiveCommands();
        ASSERT_FALSE(reply.empty());
        EXPECT_EQ(reply.front().type, LoopbackRealtime::Udp::ACK);

        LoopbackRealtime::UdpCommand ack;
        ack.type = LoopbackRealtime::Udp::ACK;
        ack.channel = LoopbackRealtime::Udp::CONTROL;
        ack.length = 20;
        // Acknowledges the verify-connect only now, after the client's disconnect, which makes it
        // the late ack this test is about.
        ack.extra[0] = verify.sequence;
        // The resent disconnect carries sequence 2 again, as a repeat of the first one and not a
        // new command.
        std::vector<LoopbackRealtime::UdpCommand> trailing = { ack };
        if (withDisconnect)
            trailing.push_back(controlCommand(LoopbackRealtime::Udp::DISCONNECT, 2));
        client.sendCommands(peerId, trailing);
        const LoopbackRealtime::Bytes ping
            = { 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0 };
        client.send(ping);
        // The service returns the ping unchanged. Since receive takes the first datagram waiting,
        // any answer to the trailing commands would turn up here in its place and fail the
        // comparison.
        EXPECT_EQ(client.receive(), ping);
    }
}

} // namespace
