// LoopbackService: the loopback realtime service: one poll loop thread, endpoints of every role on 127.0.0.1 (UDP
// socket and TCP listener of one port each), one clock.
#pragma once

#include "tools/realtime_service/LoadBalancingRoles.h"
#include "tools/realtime_service/MessageHandler.h"
#include "tools/realtime_service/ServiceOptions.h"
#include "tools/realtime_service/UdpSession.h"

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace LoopbackRealtime {

enum class Role { NAME_SERVER, MASTER, GAME, STUN };

class LoopbackService {
public:
    explicit LoopbackService(ServiceOptions options);
    ~LoopbackService();
    LoopbackService(const LoopbackService&) = delete;
    LoopbackService& operator=(const LoopbackService&) = delete;

    // Binds every endpoint; false (with a line on stderr) when a socket cannot be set up.
    bool open();
    // Runs the loop on the calling thread until stop() or the idle limit.
    void run();
    // open() and run() on a thread of the service's own.
    bool start();
    void stop();

    // The name server's port; the first game server's port of the first region.
    int nameServerPort() const;
    int gameServerPort() const;
    // "127.0.0.1:<port>" of the name server.
    std::string nameServerAddress() const;
    // The service clock (wrapping int32 milliseconds from the configured start).
    int clock() const;

    // Control (any thread).
    void disconnectAll(std::uint8_t reason);
    void setForcedReturnCode(int code);
    void setSilent(bool silent) { mSilent = silent; }
    // Messages the service decoded, for tests that log them.
    int decodedMessages() const { return mDecoded.load(); }
    // Tests (any thread): every room of the load-balancing roles with its actors, in creation order.
    std::string dumpRegistry();
    // Tests (any thread): the return code of one operation at one role (0: the normal answer).
    void setRoleReturnCode(Role role, std::uint8_t operation, int code);
    // "127.0.0.1:<port>" of the first endpoint of a role in a region.
    std::string addressOf(Role role, const std::string& region) const;

private:
    struct Endpoint {
        Role role;
        std::string region;
        int port = 0;
        int udp = -1;
        int tcp = -1;
    };
    struct TcpSession {
        int fd = -1;
        Bytes in;
        Bytes out;
        SessionState session;
        bool closing = false;
    };
    // A datagram held back by the fault layer.
    struct Held {
        int endpoint;
        sockaddr_in to;
        Bytes bytes;
        std::chrono::steady_clock::time_point due;
    };

    bool openEndpoint(Role role, const std::string& region);
    void loopOnce(int timeoutMs);
    void receiveUdp(std::size_t endpoint);
    void onDatagram(std::size_t endpoint, const sockaddr_in& from, const std::uint8_t* bytes, std::size_t size);
    void handleUdpCommands(
        std::size_t endpoint, UdpSession& session, const std::vector<UdpCommand>& commands, int sentTime);
    UdpSession* findSession(std::size_t endpoint, const sockaddr_in& from, std::uint16_t peerId, int challenge);
    void sendUdp(std::size_t endpoint, const sockaddr_in& to, const Bytes& bytes);
    void sendDisconnect(std::size_t endpoint, const UdpSession& session, std::uint8_t reason);
    void flushUdp();
    void acceptTcp(std::size_t endpoint);
    void serviceTcp(TcpSession& session);
    bool processTcp(TcpSession& session);
    void writeTcp(TcpSession& session);
    std::uint16_t nextPeerId();
    bool roll(int percent);
    std::vector<Bytes> onOperation(SessionState& session, const Request& request, bool encrypted);
    void deliver(const LoadBalancingRoles::Delivery& delivery);
    void onSessionClosed(std::uint64_t id);

    ServiceOptions mOptions;
    MessageHandler mHandler;
    std::vector<Endpoint> mEndpoints;
    // Per endpoint: its UDP sessions, found by (address, challenge) before the verify, then by (peerId, challenge).
    std::vector<std::vector<std::unique_ptr<UdpSession>>> mUdpSessions;
    std::vector<std::unique_ptr<TcpSession>> mTcpSessions;
    std::vector<Held> mHeld;
    std::chrono::steady_clock::time_point mStart;
    std::chrono::steady_clock::time_point mLastActivity;
    std::mt19937 mRandom;
    std::uint16_t mLastPeerId = 0;
    std::map<std::uint16_t, int> mPeerIdReleased;
    std::map<std::uint32_t, int> mLastUnknownReply;
    std::atomic<bool> mStop { false };
    std::atomic<bool> mSilent { false };
    std::atomic<int> mDecoded { 0 };
    std::atomic<int> mPendingDisconnect { -1 };
    std::thread mThread;
    std::mutex mOptionsMutex;
    std::unique_ptr<LoadBalancingRoles> mRoles;
    std::uint64_t mNextSessionId = 1;
};

} // namespace LoopbackRealtime
