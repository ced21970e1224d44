// RealtimeConnect: a reference-counted connection to one server, with its states and error codes.
#pragma once

#include "libraries/ios/realtime/common/JString.h"
#include "libraries/ios/realtime/peer/RealtimeConnectListener.h"

#include <atomic>
#include <memory>

namespace Nexus::Realtime::Internal {

namespace ConnectionState {
inline constexpr int CLOSED = 0;
inline constexpr int RESOLVING = 1;
inline constexpr int RESOLVED = 2;
inline constexpr int CONNECTING = 3;
inline constexpr int FAILED = 4;
inline constexpr int CONNECTED = 5;
} // namespace ConnectionState

namespace ConnectError {
inline constexpr int SUCCESS = 0;
inline constexpr int SOCKET = 1;
inline constexpr int NO_SOCKET = 10;
inline constexpr int ADDRESS = 14;
inline constexpr int WOULD_BLOCK = 32;
inline constexpr int NETWORK_DOWN = 534;
inline constexpr int MESSAGE_TOO_LONG = 539;
inline constexpr int CONNECTION_RESET = 540;
inline constexpr int OTHER = -1;
} // namespace ConnectError

// Connections are shared (std::shared_ptr, whose count is atomic): the owner holds one reference,
// a running host look-up holds one to its own result record only, so a connection released by its
// owner is never touched by the look-up thread.
class RealtimeConnect : public std::enable_shared_from_this<RealtimeConnect> {
public:
    explicit RealtimeConnect(RealtimeConnectListener& listener)
        : mListener(&listener)
    {
    }
    virtual ~RealtimeConnect() = default;
    RealtimeConnect(const RealtimeConnect&) = delete;
    RealtimeConnect& operator=(const RealtimeConnect&) = delete;

    // Does the connection's work on the calling thread and reports through the listener.
    virtual void poll() = 0;
    virtual bool startConnection(const Common::JString& address) = 0;
    virtual void stopConnection() = 0;
    // 0 all taken, 32 pending (or an earlier send pending), other codes on failure.
    virtual int send(const Common::nByte* bytes, int length) = 0;
    virtual int getBytesOut() const = 0;
    virtual int getBytesIn() const = 0;
    virtual bool isIPv6() const = 0;

    int getState() const { return mState.load(std::memory_order_acquire); }

protected:
    RealtimeConnectListener* mListener;
    std::atomic<int> mState { ConnectionState::CLOSED };
};

} // namespace Nexus::Realtime::Internal
