#include "libraries/ios/realtime/loadbalancing/Client.h"
#include "tests/libraries/ios/realtime/loadbalancing/RecordingListener.h"
#include "tools/realtime_service/LoopbackService.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>

using namespace Nexus::LoadBalancing;
using Nexus::Common::JString;
using Nexus::Common::nByte;

namespace {

// The service drops a silent UDP client after this long; the wait for the leave is bounded by it and a ping interval.
constexpr int CLIENT_TIMEOUT_MS = 3000;
constexpr int WAIT_MS = CLIENT_TIMEOUT_MS + 2000;

// A room member started as a process of its own, with its standard output read without blocking.
class MemberProcess {
public:
    MemberProcess(const std::string& address, nByte protocol, const std::string& room)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        // Everything the child needs is made before the fork: after it, only calls that do not allocate.
        const std::string protocolText = std::to_string(protocol);
        mPid = ::fork();
        if (mPid == 0) {
            ::dup2(fds[1], STDOUT_FILENO);
            ::close(fds[0]);
            ::close(fds[1]);
            ::execl(ROOM_MEMBER_PROGRAM, ROOM_MEMBER_PROGRAM, address.c_str(), protocolText.c_str(), room.c_str(),
                static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        mOutput = fds[0];
        ::fcntl(mOutput, F_SETFL, ::fcntl(mOutput, F_GETFL, 0) | O_NONBLOCK);
    }
    ~MemberProcess()
    {
        kill();
        if (mOutput >= 0)
            ::close(mOutput);
    }
    bool started() const { return mPid > 0; }
    // What the program printed so far.
    const std::string& output()
    {
        char buffer[256];
        for (ssize_t size; (size = ::read(mOutput, buffer, sizeof(buffer))) > 0;)
            mText.append(buffer, static_cast<std::size_t>(size));
        return mText;
    }
    void kill()
    {
        if (mPid <= 0)
            return;
        ::kill(mPid, SIGKILL);
        ::waitpid(mPid, nullptr, 0);
        mPid = -1;
    }

private:
    pid_t mPid = -1;
    int mOutput = -1;
    std::string mText;
};

class TwoProcesses : public ::testing::TestWithParam<nByte> { };

bool serviceUntil(Client& client, int limitMs, const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        client.service();
        std::this_thread::yield();
    }
    return true;
}

} // namespace

TEST_P(TwoProcesses, AKilledMemberLeavesAndTheOtherBecomesMasterClient)
{
    LoopbackRealtime::ServiceOptions options;
    options.loadBalancing = true;
    options.echo = false;
    options.regions = { "us" };
    options.clientTimeoutMs = CLIENT_TIMEOUT_MS;
    LoopbackRealtime::LoopbackService service(options);
    ASSERT_TRUE(service.start());
    MemberProcess member(service.nameServerAddress(), GetParam(), "duo");
    ASSERT_TRUE(member.started());
    LoadBalancingTest::RecordingListener listener;
    Client client(listener, JString(L"krellmark-loopback"), JString(L"1.0"), GetParam());
    ASSERT_TRUE(serviceUntil(client, 15000, [&] { return member.output().find("JOINED 1") != std::string::npos; }))
        << member.output();
    ASSERT_TRUE(client.connect(AuthenticationValues(), JString(L"Here"), JString(service.nameServerAddress().c_str())));
    ASSERT_TRUE(serviceUntil(client, 15000, [&] { return listener.called(L"onConnected 0"); }));
    ASSERT_TRUE(client.opJoinOrCreateRoom(JString(L"duo")));
    ASSERT_TRUE(serviceUntil(client, 15000, [&] { return listener.called(L"onJoinOrCreateRoomResult 2"); }));
    EXPECT_FALSE(client.getLocalPlayer().getIsMasterClient());
    member.kill();
    ASSERT_TRUE(serviceUntil(client, WAIT_MS, [&] { return listener.called(L"onPlayerLeft 1 gone"); }));
    EXPECT_TRUE(listener.called(L"onMasterClientChanged 2 1"));
    EXPECT_TRUE(client.getLocalPlayer().getIsMasterClient());
    service.stop();
}

INSTANTIATE_TEST_SUITE_P(Protocols, TwoProcesses, ::testing::Values(nByte(0), nByte(1)),
    [](const auto& info) { return info.param ? "Tcp" : "Udp"; });
