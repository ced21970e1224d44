// RealtimePeer: the realtime client's connection to one server over reliable UDP or TCP, as the application drives it.
#pragma once

#include "libraries/ios/realtime/common/Logger.h"
#include "libraries/ios/realtime/peer/PeerBase.h"
#include "libraries/ios/realtime/peer/RealtimeListener.h"

#include <memory>

namespace Nexus::Realtime {

namespace ConnectionProtocol {
// Any value other than these two is logged and replaced by UDP when the transport is created.
inline constexpr Common::nByte UDP = 0;
inline constexpr Common::nByte TCP = 1;
} // namespace ConnectionProtocol

// Every operation and callback runs on the application's thread.
class RealtimePeer {
public:
    // The settings keep a pointer to the listener and the logger is given one too, so the listener
    // must outlive the peer.
    RealtimePeer(RealtimeListener& listener, Common::nByte connectionProtocol = ConnectionProtocol::UDP);
    virtual ~RealtimePeer();
    // Not copyable: the settings hold a pointer to this object's own mLogger, which a copy would
    // go on sharing.
    RealtimePeer(const RealtimePeer&) = delete;
    RealtimePeer& operator=(const RealtimePeer&) = delete;

    virtual bool connect(const Common::JString& serverAddress, const Common::JString& appId);
    virtual void disconnect();
    virtual void service(bool dispatchIncomingCommands = true);
    virtual void serviceBasic();
    virtual bool opCustom(
        const OperationRequest& operationRequest, bool sendReliable, Common::nByte channelId = 0, bool encrypt = false);
    virtual bool sendOutgoingCommands();
    virtual bool sendAcksOnly();
    virtual bool dispatchIncomingCommands();
    virtual bool establishEncryption();
    virtual void fetchServerTimestamp();
    virtual void resetTrafficStats();
    virtual void resetTrafficStatsMaximumCounters();
    virtual Common::JString vitalStatsToString(bool all) const;
    virtual bool pingServer(const Common::JString& address, unsigned int pingCount);
    virtual void initUserDataEncryption(const std::vector<Common::nByte>& secret);
    // The overload without custom data calls this one through virtual dispatch, so an override
    // here changes both.
    virtual bool connect(
        const Common::JString& serverAddress, const Common::JString& appId, const Common::Object& customData);

    int getRoundTripTime() const { return mPeerBase->getRoundTripTime(); }
    int getRoundTripTimeVariance() const { return mPeerBase->getRoundTripTimeVariance(); }
    int getServerTime() const { return mPeerBase->getServerTime(); }
    int getPeerState() const { return mPeerBase->getPeerState(); }
    // False (the level kept) above 4.
    bool setDebugOutputLevel(int debugLevel) { return mLogger.setLevel(debugLevel); }
    Common::Logger& getLogger() { return mLogger; }
    // The settings live as long as the peer, so this reference survives a change of transport.
    Internal::PeerData& getPeerData() { return *mPeerData; }
    // Refers to the current transport only; do not keep it across connect(), which may replace
    // that object.
    Internal::PeerBase& getPeerBase() { return *mPeerBase; }
    const TrafficStats& getTrafficStatsIncoming() const { return mPeerBase->getTrafficStatsIncoming(); }
    const TrafficStats& getTrafficStatsOutgoing() const { return mPeerBase->getTrafficStatsOutgoing(); }
    const TrafficStatsGameLevel& getTrafficStatsGameLevel() const { return mPeerBase->getTrafficStatsGameLevel(); }

private:
    void createPeerBase();

    // The order of these members matters. The settings point to the logger and the transport is
    // built on the settings; destruction runs in reverse, so each one outlives what refers to it.
    Common::Logger mLogger;
    std::unique_ptr<Internal::PeerData> mPeerData;
    // Set from the constructor on, which is why the getters use it without a null check. Shared,
    // so that a running call can hold the transport past its replacement.
    std::shared_ptr<Internal::PeerBase> mPeerBase;
    Common::nByte mConnectionProtocol;
};

} // namespace Nexus::Realtime
