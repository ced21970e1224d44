// GKSession: a local peer-to-peer session of the GameKit stand-in: its advertising, the peers it
// hears of, connection requests and their answers, and data to connected peers. Game thread
// only. A peer is another process (its peer id is that process's endpoint id) or a test's peer,
// whose messages the session keeps in `sent`.
#pragma once

#include "engine/platform/host/GameKitTypes.h"

#include <map>
#include <string>
#include <vector>

class GKSession {
public:
    static constexpr double DEFAULT_DISCONNECT_TIMEOUT_SECONDS = 20.0;

    struct Peer {
        std::string displayName;
        int state = GKPeerStateAvailable;
        bool requested = false;
        bool testPeer = false;
        int tcpPort = 0;
        int udpPort = 0;
    };
    struct SentMessage {
        std::string peerID;
        std::string bytes;
        int mode = GKSendDataReliable;
    };

    GKSession(std::string sessionID, std::string displayName, int mode, std::string peerID);

    GKSessionDelegate* delegate = nullptr;
    double disconnectTimeout = DEFAULT_DISCONNECT_TIMEOUT_SECONDS;

    const std::string& peerID() const { return peerID_; }
    const std::string& sessionID() const { return sessionID_; }
    int sessionMode() const { return mode_; }
    bool isAvailable() const { return available_; }
    void setAvailable(bool available);
    std::string displayNameForPeer(const std::string& peerID) const;
    void connectToPeer(const std::string& peerID, double timeout);
    bool acceptConnectionFromPeer(const std::string& peerID, GKErrorResult& error);
    void denyConnectionFromPeer(const std::string& peerID);
    void disconnectPeerFromAllPeers(const std::string& peerID);
    void disconnectFromAllPeers();
    bool sendData(const std::string& bytes, const std::vector<std::string>& peers, int mode, GKErrorResult& error);
    bool sendDataToAllPeers(const std::string& bytes, int mode, GKErrorResult& error);

    // For the stand-in and its tests.
    Peer* findPeer(const std::string& peerID);
    Peer& peer(const std::string& peerID) { return peers_[peerID]; }
    const std::map<std::string, Peer>& peers() const { return peers_; }
    void setEnded() { ended_ = true; }
    bool isEnded() const { return ended_; }
    std::vector<SentMessage> sent;
    std::vector<std::pair<std::string, double>> connectionRequests;

private:
    std::string sessionID_;
    std::string displayName_;
    int mode_;
    std::string peerID_;
    bool available_ = false;
    bool ended_ = false;
    std::map<std::string, Peer> peers_;
};
