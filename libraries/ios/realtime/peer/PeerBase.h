// PeerBase: what both transports of a RealtimePeer share: states, connect and init message, 0xF3 message framing,
// dispatch to the listener, round-trip and server time, encryption, statistics and region-ping results.
#pragma once

#include "libraries/ios/realtime/common/JString.h"
#include "libraries/ios/realtime/common/Logger.h"
#include "libraries/ios/realtime/common/Object.h"
#include "libraries/ios/realtime/peer/EventData.h"
#include "libraries/ios/realtime/peer/KeyExchange.h"
#include "libraries/ios/realtime/peer/OperationRequest.h"
#include "libraries/ios/realtime/peer/OperationResponse.h"
#include "libraries/ios/realtime/peer/PeerData.h"
#include "libraries/ios/realtime/peer/RealtimeConnect.h"
#include "libraries/ios/realtime/peer/RegionPing.h"
#include "libraries/ios/realtime/peer/TrafficStats.h"
#include "libraries/ios/realtime/peer/TrafficStatsGameLevel.h"

#include <memory>
#include <vector>

// A log line of a transport through its peer's logger, naming the source file, function and line.
// The level is tested before the call, so that the many DEBUG lines of the send and dispatch paths
// cost nothing when they are not wanted.
#define PEER_LOG(level, ...)                                                                                           \
    do {                                                                                                               \
        if (::Nexus::Common::DebugLevel::level <= logger().getLevel())                                                 \
            logger().log(::Nexus::Common::DebugLevel::level, __FILE__, __func__, true, __LINE__, __VA_ARGS__);         \
    } while (false)

namespace Nexus::Realtime::Internal {

namespace PeerState {
inline constexpr int DISCONNECTED = 0;
inline constexpr int CONNECTING = 1;
inline constexpr int INITIALIZING_APPLICATION = 2;
inline constexpr int CONNECTED = 3;
inline constexpr int DISCONNECTING = 4;
inline constexpr int ABORTING = 6;
} // namespace PeerState

namespace MessageType {
inline constexpr Common::nByte INIT = 0;
inline constexpr Common::nByte INIT_RESPONSE = 1;
inline constexpr Common::nByte OPERATION = 2;
inline constexpr Common::nByte OPERATION_RESPONSE = 3;
inline constexpr Common::nByte EVENT = 4;
inline constexpr Common::nByte INTERNAL_OPERATION = 6;
inline constexpr Common::nByte INTERNAL_OPERATION_RESPONSE = 7;
inline constexpr Common::nByte ENCRYPTED = 0x80;
inline constexpr Common::nByte MAGIC = 0xF3;
} // namespace MessageType

// Command types as the transports' send takes them (TCP ignores them).
namespace CommandType {
inline constexpr Common::nByte SEND_RELIABLE = 6;
inline constexpr Common::nByte SEND_UNRELIABLE = 7;
} // namespace CommandType

// Internal operation codes.
inline constexpr Common::nByte OPERATION_KEY_EXCHANGE = 0;
inline constexpr Common::nByte OPERATION_SERVER_TIME = 1;
inline constexpr Common::nByte PARAMETER_PUBLIC_KEY = 1;
inline constexpr int INITIAL_ROUND_TRIP_TIME = 300;
inline constexpr unsigned short UNASSIGNED_PEER_ID = 0xFFFF;

class PeerBase : public RealtimeConnectListener {
public:
    PeerBase(PeerData& data, int connectionProtocol, int packageHeaderSize);
    ~PeerBase() override;
    PeerBase(const PeerBase&) = delete;
    PeerBase& operator=(const PeerBase&) = delete;

    void onConnect(int error) override;
    void onSendCompleted(int error) override;

    virtual bool connect(
        const Common::JString& address, const Common::JString& appId, const Common::Object& customData);
    virtual void disconnect() = 0;
    virtual void service(bool dispatch);
    virtual void serviceBasic();
    virtual bool sendOutgoingCommands() = 0;
    virtual bool sendAcksOnly() { return false; }
    virtual bool dispatchIncomingCommands() = 0;
    virtual bool opCustom(const OperationRequest& request, bool sendReliable, Common::nByte channelId, bool encrypt,
        Common::nByte messageType);
    virtual void fetchServerTimestamp() = 0;
    virtual bool establishEncryption() { return sendKeyExchangeRequest(); }
    virtual bool pingServer(const Common::JString& address, int pingCount);
    virtual int getIncomingReliableCommandsCount() const = 0;
    virtual int getQueuedIncomingCommands() const = 0;
    virtual int getQueuedOutgoingCommands() const = 0;
    virtual void stopConnection();
    virtual void cleanup();
    virtual void reset();
    virtual void onDisconnected();
    virtual void send(Common::nByte commandType, const Common::nByte* bytes, int length, Common::nByte channelId) = 0;
    // The whole message (0xF3, type, body), the body encrypted when asked and possible.
    virtual bool serializeOperation(
        const OperationRequest& request, bool encrypt, Common::nByte messageType, std::vector<Common::nByte>& message);
    // Reads one received message; false when it was refused (logged) and dropped.
    virtual bool deserializeOperation(const Common::nByte* bytes, int length);
    void updateRoundTripTimeAndVariance(int sample);
    virtual void clearAllQueues() = 0;
    bool sendKeyExchangeRequest();
    void deriveSharedKey(const OperationResponse& response);
    virtual void onServerTimeResponse(const OperationResponse&) { }
    virtual void initCallback();
    void initUserDataEncryption(const std::vector<Common::nByte>& secret);

    // Tests: the next key exchange uses this exponent instead of a random one.
    void useFixedExponent(std::vector<Common::nByte> exponent) { mFixedExponent = std::move(exponent); }

    int getConnectionProtocol() const { return mConnectionProtocol; }
    int getState() const { return mState; }
    int getPeerState() const;
    int getRoundTripTime() const { return mRoundTripTime; }
    int getRoundTripTimeVariance() const { return mRoundTripTimeVariance; }
    int getServerTime() const
    {
        return mServerTimeAvailable
            ? static_cast<int>(static_cast<unsigned>(now()) + static_cast<unsigned>(mServerTimeOffset))
            : 0;
    }
    bool isServerTimeAvailable() const { return mServerTimeAvailable; }
    unsigned short getPeerId() const { return mPeerId; }
    // The challenge every UDP package of this connection carries.
    int getChallenge() const { return mChallenge; }
    int getTimestampOfLastReceive() const { return mTimestampOfLastReceive; }
    PeerData& getData() { return mData; }

    const TrafficStats& getTrafficStatsIncoming() const { return mStatsIncoming; }
    const TrafficStats& getTrafficStatsOutgoing() const { return mStatsOutgoing; }
    const TrafficStatsGameLevel& getTrafficStatsGameLevel() const { return mStatsGameLevel; }
    void resetTrafficStats();
    void resetTrafficStatsMaximumCounters() { mStatsGameLevel.resetMaximumCounters(); }
    Common::JString vitalStatsToString(bool all) const;

protected:
    int now() const { return mData.clock(); }
    bool collectingStats() const { return mData.trafficStatsStartMs != 0; }
    Common::Logger& logger() const { return *mData.logger; }
    // Listener calls, made under a ForeignCallScope (application code).
    void notifyStatus(int statusCode);
    bool deserializeOperationResponse(const Common::nByte* body, int length, bool encrypted, Common::nByte type);
    bool deserializeEvent(const Common::nByte* body, int length, bool encrypted);
    // The body as read: decrypted when the type byte says so; false (logged) when it cannot be.
    bool plainBody(const Common::nByte*& body, int& length, bool encrypted, std::vector<Common::nByte>& buffer,
        const char* function);
    // The connection object of this transport's kind for a listener.
    virtual std::shared_ptr<RealtimeConnect> createConnection(RealtimeConnectListener& listener) = 0;

    PeerData& mData;
    int mConnectionProtocol;
    int mState = PeerState::DISCONNECTED;
    unsigned short mPeerId = UNASSIGNED_PEER_ID;
    int mChallenge = 0;
    int mTimeBase = 0;
    int mRoundTripTime = INITIAL_ROUND_TRIP_TIME;
    int mRoundTripTimeVariance = 0;
    int mServerTimeOffset = 0;
    bool mServerTimeAvailable = false;
    int mTimeOfLastReceive = 0;
    int mTimestampOfLastReceive = 0;
    int mBytesOfCurrentCommand = 0;
    bool mSendInProgress = false;
    bool mInitDone = false;
    Common::JString mServerAddress;
    std::vector<Common::nByte> mInitBuffer;
    Common::JString mAppId;
    Common::Object mCustomInitData;
    bool mIPv6 = false;
    std::shared_ptr<RealtimeConnect> mConnection;
    Internal::TrafficStatsCounter mStatsIncoming;
    Internal::TrafficStatsCounter mStatsOutgoing;
    Internal::TrafficStatsGameLevelCounter mStatsGameLevel;
    KeyExchange mKeyExchange;
    std::vector<Common::nByte> mFixedExponent;
    std::shared_ptr<PingResults> mPingResults;

private:
    void buildInitBuffer();
    void writeAppId(const Common::JString& appId);
};

} // namespace Nexus::Realtime::Internal
