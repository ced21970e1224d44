#include "tools/realtime_service/LoopbackService.h"

#include "libraries/ios/realtime/common/ValueObject.h"
#include "libraries/ios/realtime/peer/RealtimePeer.h"
#include "libraries/ios/realtime/peer/StatusCode.h"
#include "tests/libraries/ios/realtime/peer/PeerTestSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <thread>

using namespace Nexus::Realtime;
using namespace Nexus::Common;

namespace {

class Listener : public RealtimeListener {
public:
    void onDebugOutput(int, const JString&) override { }
    void onOperationResponse(const OperationResponse& response) override
    {
        codes.push_back(response.getOperationCode());
    }
    void onStatusChanged(int status) override { statuses.push_back(status); }
    void onEvent(const EventData&) override { }
    bool has(int status) const { return std::find(statuses.begin(), statuses.end(), status) != statuses.end(); }
    std::vector<int> codes;
    std::vector<int> statuses;
};

TEST(LoopbackServiceProgram, PrintsItsAddressServesAClientAndStopsByItself)
{
    FILE* program = popen(LOOPBACK_SERVICE_PROGRAM " --port 0 --idle-ms 500", "r");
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
        while (!listener.has(StatusCode::DISCONNECTED) && std::chrono::steady_clock::now() < deadline) {
            peer.serviceBasic();
            while (peer.dispatchIncomingCommands()) { }
            std::this_thread::yield();
        }
        EXPECT_TRUE(listener.has(StatusCode::SERVER_DISCONNECTED));
    }
    EXPECT_EQ(pclose(program), 0);
}

TEST(LoopbackServiceProgram, RefusesATimeOutThatIsNotPositive)
{
    FILE* program = popen(LOOPBACK_SERVICE_PROGRAM " --client-timeout-ms 0 2>/dev/null", "r");
    ASSERT_NE(program, nullptr);
    const int status = pclose(program);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

TEST(LoopbackService, AClientSilentTooLongIsDropped)
{
    LoopbackRealtime::ServiceOptions options;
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
    service.disconnectAll(LoopbackRealtime::Udp::REASON_REFUSED);
    ASSERT_TRUE(PeerTest::serviceUntil(peer, [&] { return listener.has(StatusCode::DISCONNECTED); }));
    EXPECT_TRUE(listener.has(StatusCode::SERVER_DISCONNECTED_CODE_1));
}

} // namespace
