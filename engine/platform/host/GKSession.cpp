/*
 * Tracks the peers of one session by id and turns each request, answer, disconnect and send into a
 * call on HostGameKit, or into a local record for test peers. A connection is accepted only while
 * the peer's `requested` flag is set, and data goes only to peers whose state is connected. Single
 * state changes are passed to HostGameKit::deliverPeerState, while disconnectFromAllPeers writes
 * the states itself. After setEnded, sends, accepts and new requests to other processes are
 * refused.
 */
#include "engine/platform/host/GKSession.h"

#include "engine/platform/host/HostGameKit.h"

GKSession::GKSession(std::string sessionID, std::string displayName, int mode, std::string peerID)
    : sessionID_(std::move(sessionID))
    , displayName_(std::move(displayName))
    , mode_(mode)
    , peerID_(std::move(peerID))
{
}

void GKSession::setAvailable(bool available)
{
    if (ended_)
        return;
    available_ = available;
    HostGameKit::instance().advertiseSession(sessionID_, displayName_, mode_, available);
}

std::string GKSession::displayNameForPeer(const std::string& id) const
{
    if (id == peerID_)
        return displayName_;
    const auto found = peers_.find(id);
    return found == peers_.end() ? std::string() : found->second.displayName;
}

GKSession::Peer* GKSession::findPeer(const std::string& id)
{
    const auto found = peers_.find(id);
    return found == peers_.end() ? nullptr : &found->second;
}

void GKSession::connectToPeer(const std::string& id, double timeout)
{
    // Noted before the checks, so the list also holds requests to unknown ids, to test peers and
    // those made after the end.
    connectionRequests.emplace_back(id, timeout);
    Peer* found = findPeer(id);
    if (ended_ || found == nullptr || found->testPeer)
        return;
    HostGameKit::instance().requestSessionConnection(id);
}

bool GKSession::acceptConnectionFromPeer(const std::string& id, GKErrorResult& error)
{
    Peer* found = findPeer(id);
    if (ended_ || found == nullptr || !found->requested) {
        error = GKError { GKError::FAILED, "No connection was requested by that peer." };
        return false;
    }
    // Cleared first, so one request gets one answer: a second accept fails and a later deny does
    // nothing.
    found->requested = false;
    if (!found->testPeer)
        HostGameKit::instance().answerSessionConnection(id, true, found->tcpPort, found->udpPort);
    HostGameKit::instance().deliverPeerState(*this, id, GKPeerStateConnected);
    return true;
}

void GKSession::denyConnectionFromPeer(const std::string& id)
{
    Peer* found = findPeer(id);
    if (found == nullptr || !found->requested)
        return;
    found->requested = false;
    // A peer that asked before the session ended has its request cleared but gets no answer.
    if (!found->testPeer && !ended_)
        HostGameKit::instance().answerSessionConnection(id, false, 0, 0);
}

void GKSession::disconnectPeerFromAllPeers(const std::string& id)
{
    Peer* found = findPeer(id);
    if (found == nullptr || found->state != GKPeerStateConnected)
        return;
    if (!found->testPeer)
        HostGameKit::instance().closeProcessLink(id);
    HostGameKit::instance().deliverPeerState(*this, id, GKPeerStateDisconnected);
}

void GKSession::disconnectFromAllPeers()
{
    // States are written here without deliverPeerState, unlike in disconnectPeerFromAllPeers, so
    // this method reports no change for the peers it leaves.
    for (auto& [id, found] : peers_) {
        if (found.state == GKPeerStateConnected) {
            if (!found.testPeer)
                HostGameKit::instance().closeProcessLink(id);
            found.state = GKPeerStateDisconnected;
        }
    }
}

bool GKSession::sendData(const std::string& bytes, const std::vector<std::string>& ids, int mode, GKErrorResult& error)
{
    // Not all or nothing: peers ahead of the first failing id have already been given the message
    // when false is returned.
    for (const std::string& id : ids) {
        Peer* found = findPeer(id);
        if (ended_ || found == nullptr || found->state != GKPeerStateConnected) {
            error = GKError { GKError::NOT_CONNECTED, "The peer is not connected." };
            return false;
        }
        if (found->testPeer) {
            sent.push_back(SentMessage { id, bytes, mode });
        } else if (!HostGameKit::instance().sendToProcess(
                       id, GameKitConnections::CHANNEL_SESSION, bytes, mode == GKSendDataReliable)) {
            error = GKError { GKError::FAILED, "The data could not be sent." };
            return false;
        }
    }
    return true;
}

bool GKSession::sendDataToAllPeers(const std::string& bytes, int mode, GKErrorResult& error)
{
    std::vector<std::string> ids;
    for (const auto& [id, found] : peers_) {
        if (found.state == GKPeerStateConnected)
            ids.push_back(id);
    }
    return sendData(bytes, ids, mode, error);
}
