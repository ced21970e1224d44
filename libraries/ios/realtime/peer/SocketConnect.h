// SocketConnect: the BSD-socket connection: address split, host look-up on a detached thread, non-blocking connect,
// sends and the receive loop.
#pragma once

#include "libraries/ios/realtime/peer/RealtimeConnect.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace Nexus::Realtime::Internal {

// Send states.
namespace SendState {
inline constexpr int IDLE = 0;
inline constexpr int PENDING = 1;
inline constexpr int FINISHED = 2;
inline constexpr int FAILED = 3;
} // namespace SendState

class SocketConnect : public RealtimeConnect {
public:
    // Units one poll receives at most, so that a flood cannot hold the application thread.
    static constexpr int MAX_UNITS_PER_POLL = 64;
    static constexpr int RECEIVE_BUFFER_SIZE = 65536;
    static constexpr int MAX_PORT = 65535;

    explicit SocketConnect(RealtimeConnectListener& listener);
    ~SocketConnect() override;

    void poll() override;
    bool startConnection(const Common::JString& address) override;
    void stopConnection() override;
    int send(const Common::nByte* bytes, int length) override;
    int getBytesOut() const override { return static_cast<int>(mBytesOut); }
    int getBytesIn() const override { return static_cast<int>(mBytesIn); }
    bool isIPv6() const override { return mIPv6; }
    int getError() const { return mError; }
    // Blocks until the socket has input or `ms` pass (at once without a socket).
    void waitForInput(int ms) const;
    const std::string& getHost() const { return mHost; }
    int getPort() const { return mPort; }

    // Splits an address into host and port (0 when it names none; -1 when the port is not all
    // digits or above 65535). An IPv6 literal is written "[host]:port"; without brackets the
    // whole text is the host.
    static bool splitAddress(const std::string& address, std::string& host, int& port);

protected:
    // The next unit: 0 with bytes, 32 when nothing (more) is there, -1 or 540 on failure.
    virtual int receive(std::vector<Common::nByte>& unit) = 0;
    // One send call: 0 with `length` reduced to the bytes not taken, 32 would block, -1 failure.
    int sendRaw(const Common::nByte* bytes, int& length);
    virtual int createSocket() = 0;
    virtual int getDefaultPort() const = 0;
    // For a connect in progress: true once finished; may set the state to failed.
    virtual bool isConnectFinished() = 0;
    // The socket's receive errors as result codes.
    int receiveErrorCode(int error);
    void addBytesIn(int bytes) { mBytesIn += static_cast<unsigned>(bytes); }
    void closeSocket();

    int mSocket = -1;
    int mError = 0;

private:
    // One host look-up: the thread writes the results here and publishes them with one
    // compare-and-exchange of `state` (1 to 2 or 4); the connection reads them only after that.
    struct Lookup {
        std::string host;
        std::atomic<int> state { ConnectionState::RESOLVING };
        sockaddr_storage address {};
        bool ipv6 = false;
    };
    static void resolve(const std::shared_ptr<Lookup>& lookup);
    // Takes a numeric IPv4 or IPv6 host as the address; false for a name.
    bool takeNumericAddress(const std::string& host);
    void connectSocket();
    void pollConnected();
    void flushPending();

    std::shared_ptr<Lookup> mLookup;
    int mSendState = SendState::IDLE;
    std::vector<Common::nByte> mPending;
    unsigned mBytesOut = 0;
    unsigned mBytesIn = 0;
    sockaddr_storage mAddress {};
    bool mIPv6 = false;
    std::string mHost;
    int mPort = 0;
};

} // namespace Nexus::Realtime::Internal
