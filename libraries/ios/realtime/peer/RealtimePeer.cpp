/*
 * Forwards the application's calls to a transport object, a TPeer for TCP or an EnetPeer
 * otherwise, which does the protocol work. The settings and the logger belong to the peer, not to
 * the transport, so they stay when the transport is replaced. The constructor picks the transport,
 * and connect() checks that choice again before it forwards. Calls that service, send or dispatch
 * hold their own reference to the transport while they run.
 */
#include "libraries/ios/realtime/peer/RealtimePeer.h"

#include "libraries/ios/realtime/peer/EnetPeer.h"
#include "libraries/ios/realtime/peer/TPeer.h"

// Expands to a call on mLogger, so it works only where a member of that name is in scope; file,
// function and line are those of the place of use.
#define REALTIME_PEER_LOG(level, ...)                                                                                  \
    mLogger.log(::Nexus::Common::DebugLevel::level, __FILE__, __func__, true, __LINE__, __VA_ARGS__)

namespace Nexus::Realtime {

namespace {
constexpr int MAX_DEBUG_LEVEL = Common::DebugLevel::DEBUG;
}

RealtimePeer::RealtimePeer(RealtimeListener& listener, Common::nByte connectionProtocol)
    : mLogger(Common::DebugLevel::WARNING)
    , mPeerData(std::make_unique<Internal::PeerData>(listener, mLogger, 0))
    , mConnectionProtocol(connectionProtocol)
{
    // Done before createPeerBase(), so that the message about an unknown protocol already has a
    // listener to go to.
    mLogger.setListener(&listener);
    createPeerBase();
}

RealtimePeer::~RealtimePeer() = default;

void RealtimePeer::createPeerBase()
{
    // The pointer is empty only on the call from the constructor; later a transport whose protocol
    // still matches is kept.
    if (mPeerBase && mPeerBase->getConnectionProtocol() == mConnectionProtocol)
        return;
    if (mConnectionProtocol == ConnectionProtocol::TCP)
        mPeerBase = std::make_shared<Internal::TPeer>(*mPeerData);
    else {
        // A value such as 7 is logged and then replaced by 0, so the stored protocol names the
        // transport that is really built.
        if (mConnectionProtocol != ConnectionProtocol::UDP) {
            REALTIME_PEER_LOG(ERROR, L"RealtimePeer: Unknown ConnectionProtocol: %u. Falling back to UDP.",
                static_cast<unsigned>(mConnectionProtocol));
            mConnectionProtocol = ConnectionProtocol::UDP;
        }
        mPeerBase = std::make_shared<Internal::EnetPeer>(*mPeerData);
    }
}

bool RealtimePeer::connect(const Common::JString& serverAddress, const Common::JString& appId)
{
    // Both overloads end in the one with custom data, so the transport check is made there.
    return connect(serverAddress, appId, Common::Object());
}

bool RealtimePeer::connect(
    const Common::JString& serverAddress, const Common::JString& appId, const Common::Object& customData)
{
    createPeerBase();
    return mPeerBase->connect(serverAddress, appId, customData);
}

void RealtimePeer::disconnect()
{
    REALTIME_PEER_LOG(DEBUG, L"");
    mPeerBase->disconnect();
}

void RealtimePeer::service(bool dispatchIncomingCommands)
{
    // Keeps the transport alive for the whole call, even when a callback replaces it.
    const std::shared_ptr<Internal::PeerBase> keep = mPeerBase;
    keep->service(dispatchIncomingCommands);
}

void RealtimePeer::serviceBasic()
{
    const std::shared_ptr<Internal::PeerBase> keep = mPeerBase;
    keep->serviceBasic();
}

bool RealtimePeer::opCustom(
    const OperationRequest& operationRequest, bool sendReliable, Common::nByte channelId, bool encrypt)
{
    // Application calls go out as MessageType::OPERATION; the kind is an argument of the
    // transport's opCustom, not of this one.
    return mPeerBase->opCustom(operationRequest, sendReliable, channelId, encrypt, Internal::MessageType::OPERATION);
}

bool RealtimePeer::sendOutgoingCommands()
{
    const std::shared_ptr<Internal::PeerBase> keep = mPeerBase;
    return keep->sendOutgoingCommands();
}

bool RealtimePeer::sendAcksOnly()
{
    const std::shared_ptr<Internal::PeerBase> keep = mPeerBase;
    return keep->sendAcksOnly();
}

bool RealtimePeer::dispatchIncomingCommands()
{
    const std::shared_ptr<Internal::PeerBase> keep = mPeerBase;
    return keep->dispatchIncomingCommands();
}

bool RealtimePeer::establishEncryption()
{
    return mPeerBase->establishEncryption();
}

void RealtimePeer::fetchServerTimestamp()
{
    mPeerBase->fetchServerTimestamp();
}

void RealtimePeer::resetTrafficStats()
{
    mPeerBase->resetTrafficStats();
}

void RealtimePeer::resetTrafficStatsMaximumCounters()
{
    mPeerBase->resetTrafficStatsMaximumCounters();
}

Common::JString RealtimePeer::vitalStatsToString(bool all) const
{
    return mPeerBase->vitalStatsToString(all);
}

bool RealtimePeer::pingServer(const Common::JString& address, unsigned int pingCount)
{
    // The transport counts in int, so pingCount has to stay within INT_MAX.
    return mPeerBase->pingServer(address, static_cast<int>(pingCount));
}

void RealtimePeer::initUserDataEncryption(const std::vector<Common::nByte>& secret)
{
    mPeerBase->initUserDataEncryption(secret);
}

} // namespace Nexus::Realtime
