// LoopbackService: the loopback realtime service: one poll loop thread, endpoints of every role on 127.0.0.1 (UDP
// socket and TCP listener of one port each), one clock.
#pragma once

#include "tools/realtime_service/FaultLayer.h"
#include "tools/realtime_service/LoadBalancingRoles.h"
#include "tools/realtime_service/MessageHandler.h"
#include "tools/realtime_service/ServiceControl.h"
#include "tools/realtime_service/ServiceOptions.h"
#include "tools/realtime_service/UdpSession.h"

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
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
    // One pass of the loop without waiting, for tests that run the service on their own thread
    // (after open(), without start()).
    void pump() { loopOnce(0); }

    // The name server's port; the first game server's port of the first region.
    int nameServerPort() const;
    int gameServerPort() const;
    // "127.0.0.1:<port>" of the name server.
    std::string nameServerAddress() const;
    // The service clock (wrapping int32 milliseconds from the configured start).
    int clock() const;

    // The port of endpoint `index` (in the order opened: the name server first, the STUN responder last).
    int endpointPort(int index) const;
    int endpointCount() const { return static_cast<int>(mEndpoints.size()); }

    // Control (any thread).
    void disconnectAll(std::uint8_t reason);
    void setForcedReturnCode(int code);
    void setSilent(bool silent) { mFaults.setSilent(ANY, silent); }
    ServiceControl& control() { return mControl; }
    FaultLayer& faults() { return mFaults; }
    // Messages the service decoded, and their log lines.
    int decodedMessages() const { return mFaults.decodedCount(); }
    std::vector<std::string> decodedLog() const { return mFaults.decodedLog(); }
    // Tests that pump the loop on their own thread: the UDP connections the service holds.
    int udpConnectionCount() const;
    // Received packages dropped for a wrong CRC.
    int packagesLostByCrc() const { return mLostByCrc.load(); }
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
        int endpoint = 0;
        Bytes in;
        Bytes out;
        SessionState session;
        bool closing = false;
        bool timeResponseSent = false;
    };
    bool openEndpoint(Role role, const std::string& region);
    void loopOnce(int timeoutMs);
    void receiveUdp(std::size_t endpoint);
    void onDatagram(std::size_t endpoint, const sockaddr_in& from, const std::uint8_t* bytes, std::size_t size);
    void handleUdpCommands(
        std::size_t endpoint, UdpSession& session, const std::vector<UdpCommand>& commands, int sentTime);
    UdpSession* findSession(std::size_t endpoint, const sockaddr_in& from, std::uint16_t peerId, int challenge);
    void sendUdp(std::size_t endpoint, const sockaddr_in& to, const Bytes& bytes, int connection = ANY);
    // Through the fault layer, in both directions.
    void receiveDatagram(std::size_t endpoint, const sockaddr_in& from, const std::uint8_t* bytes, std::size_t size);
    void sendTcp(TcpSession& session, const Bytes& bytes);
    void releaseHeld();
    int connectionAt(std::size_t endpoint, const sockaddr_in& from) const;
    void endUdpSession(std::size_t endpoint, UdpSession& session);
    // Remembers a connection the client ended itself (and forgets those ended long ago).
    void rememberClosedByClient(std::size_t endpoint, const UdpSession& session);
    bool closedByClient(std::size_t endpoint, std::uint16_t peerId, int challenge) const;
    // Scripted steps: true when the step ended the connection; `answered` is set when it took the
    // place of the normal answer.
    bool applyUdpStep(std::size_t endpoint, UdpSession& session, const ScriptStep& step, const Bytes& message,
        std::uint8_t channel, bool& answered);
    bool applyTcpStep(TcpSession& session, const ScriptStep& step, const std::uint8_t* message, bool& answered);
    void applyControl();
    void closeEndpoint(std::size_t endpoint);
    void sendDisconnect(std::size_t endpoint, const UdpSession& session, std::uint8_t reason);
    void flushUdp();
    void acceptTcp(std::size_t endpoint);
    void serviceTcp(TcpSession& session);
    bool processTcp(TcpSession& session);
    void writeTcp(TcpSession& session);
    std::uint16_t nextPeerId();
    std::vector<Bytes> onOperation(SessionState& session, const Request& request, bool encrypted);
    void deliver(const LoadBalancingRoles::Delivery& delivery);
    void onSessionClosed(std::uint64_t id);

    ServiceOptions mOptions;
    MessageHandler mHandler;
    std::vector<Endpoint> mEndpoints;
    // Per endpoint: its UDP sessions, found by (address, challenge) before the verify, then by (peerId, challenge).
    std::vector<std::vector<std::unique_ptr<UdpSession>>> mUdpSessions;
    std::vector<std::unique_ptr<TcpSession>> mTcpSessions;
    std::chrono::steady_clock::time_point mStart;
    std::chrono::steady_clock::time_point mLastActivity;
    FaultLayer mFaults;
    ServiceControl mControl;
    int mConnections = 0;
    std::uint16_t mLastPeerId = 0;
    std::map<std::uint16_t, int> mPeerIdReleased;
    std::map<std::uint32_t, int> mLastUnknownReply;
    // Connections the client ended with its own disconnect, by (endpoint, peer id, challenge), with
    // the time they ended: what the client still sends on them is owed no answer.
    std::map<std::tuple<std::size_t, std::uint16_t, int>, int> mClosedByClient;
    std::atomic<bool> mStop { false };
    std::atomic<int> mLostByCrc { 0 };
    std::thread mThread;
    std::mutex mOptionsMutex;
    std::unique_ptr<LoadBalancingRoles> mRoles;
    std::uint64_t mNextSessionId = 1;
};

} // namespace LoopbackRealtime
