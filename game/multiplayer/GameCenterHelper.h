// GameCenterHelper: receives GameKit's notices and delegate calls and forwards them to the
// Game Center game network. It holds the network without owning it.
#pragma once

#include "engine/platform/host/GameKitTypes.h"

#include <string>

class IOSPluginGameNetwork;

// A single object can be handed to GameKit for each of these roles: matches, peer sessions, the
// matchmaker view and the Game Center views. The callbacks are only declared here, which is why a
// forward declaration of the network is enough for this header.
class GameCenterHelper : public GKMatchDelegate,
                         public GKSessionDelegate,
                         public GKMatchmakerViewControllerDelegate,
                         public GKViewControllerDelegate {
public:
    IOSPluginGameNetwork* gameNetwork() const { return network_; }
    // Replaces the raw pointer without touching the earlier network. Whoever destroys the network
    // must first set another one or null, because nothing here notices that it is gone.
    void setGameNetwork(IOSPluginGameNetwork* network) { network_ = network; }

    // The authentication notice (the log-in's thread).
    void authenticationChanged();

    void gameCenterViewControllerDidFinish() override;
    void leaderboardViewControllerDidFinish() override;
    void achievementViewControllerDidFinish() override;

    void matchmakerViewControllerWasCancelled(GKMatchmakerViewController& controller) override;
    void matchmakerViewControllerDidFailWithError(GKMatchmakerViewController& controller, const GKError& error) override;
    // The match comes as a shared pointer, so a receiver can keep it alive past the call; the
    // controller's plain reference gives no such hold.
    void matchmakerViewControllerDidFindMatch(GKMatchmakerViewController& controller, std::shared_ptr<GKMatch> match) override;

    void matchDidReceiveData(GKMatch& match, const std::string& bytes, const std::string& playerID) override;
    void matchPlayerDidChangeState(GKMatch& match, const std::string& playerID, int state) override;
    void matchConnectionWithPlayerFailed(GKMatch& match, const std::string& playerID, const GKError& error) override;
    void matchDidFailWithError(GKMatch& match, const GKError& error) override;

    void receiveData(const std::string& bytes, const std::string& peerID, GKSession& session) override;
    void sessionPeerDidChangeState(GKSession& session, const std::string& peerID, int state) override;
    void sessionDidReceiveConnectionRequestFromPeer(GKSession& session, const std::string& peerID) override;
    void sessionConnectionWithPeerFailed(GKSession& session, const std::string& peerID, const GKError& error) override;
    void sessionDidFailWithError(GKSession& session, const GKError& error) override;

private:
    // Null until setGameNetwork is called, so a callback can arrive while there is no network.
    IOSPluginGameNetwork* network_ = nullptr;
};
