/*
 * Passes the callbacks of Game Center's views, matches and peer sessions on to the game network,
 * and does nothing while `network_` is null. Callbacks that end a view without a match first
 * dismiss the platform view and then tell the network. Errors are not handed on; the network
 * learns only what failed, and the matchmaker's error text is logged.
 */
#include "game/multiplayer/GameCenterHelper.h"

#include "engine/platform/host/GKMatch.h"
#include "engine/platform/host/GKSession.h"
#include "engine/core/Log.h"
#include "game/multiplayer/IOSPluginGameNetwork.h"

void GameCenterHelper::authenticationChanged()
{
    if (network_ != nullptr)
        network_->onAuthenticationChanged();
}

void GameCenterHelper::gameCenterViewControllerDidFinish()
{
    if (network_ == nullptr)
        return;
    // The view is dismissed first, so whatever the network does on the closing notice comes after
    // that request.
    network_->dismissPlatformView();
    network_->onDashboardClosed();
}

void GameCenterHelper::leaderboardViewControllerDidFinish()
{
    if (network_ == nullptr)
        return;
    network_->dismissPlatformView();
    network_->onLeaderboardClosed();
}

void GameCenterHelper::achievementViewControllerDidFinish()
{
    if (network_ == nullptr)
        return;
    network_->dismissPlatformView();
    network_->onAchievementsClosed();
}

void GameCenterHelper::matchmakerViewControllerWasCancelled(GKMatchmakerViewController& controller)
{
    (void)controller;
    if (network_ == nullptr)
        return;
    network_->dismissPlatformView();
    network_->onMatchmakerCancelled();
}

void GameCenterHelper::matchmakerViewControllerDidFailWithError(GKMatchmakerViewController& controller, const GKError& error)
{
    (void)controller;
    // Returning here also skips the log line below, so without a network the error leaves no
    // trace.
    if (network_ == nullptr)
        return;
    network_->dismissPlatformView();
    network_->onMatchmakerFailed();
    // The interface's failure notice carries no text; the description goes to the log.
    appendLog("GameCenterHelper::matchmakerViewControllerDidFailWithError - %s", error.localizedDescription.c_str());
}

void GameCenterHelper::matchmakerViewControllerDidFindMatch(GKMatchmakerViewController& controller, std::shared_ptr<GKMatch> match)
{
    (void)controller;
    // The shared pointer is moved on, so this helper keeps no hold on the match. Unlike cancelling
    // and failing, this path does not dismiss the view itself.
    if (network_ != nullptr)
        network_->onViewMatchFound(std::move(match));
}

void GameCenterHelper::matchDidReceiveData(GKMatch& match, const std::string& bytes, const std::string& playerID)
{
    if (network_ != nullptr)
        network_->onMatchData(match, bytes, playerID);
}

void GameCenterHelper::matchPlayerDidChangeState(GKMatch& match, const std::string& playerID, int state)
{
    // The state number is handed on as it came; its meaning is left to the network.
    if (network_ != nullptr)
        network_->onMatchPlayerState(match, playerID, state);
}

void GameCenterHelper::matchConnectionWithPlayerFailed(GKMatch& match, const std::string& playerID, const GKError& error)
{
    (void)playerID;
    (void)error;
    // The network is told which match is concerned, but not which player could not be reached.
    if (network_ != nullptr)
        network_->onMatchConnectionFailed(match);
}

void GameCenterHelper::matchDidFailWithError(GKMatch& match, const GKError& error)
{
    (void)error;
    if (network_ != nullptr)
        network_->onMatchFailed(match);
}

void GameCenterHelper::receiveData(const std::string& bytes, const std::string& peerID, GKSession& session)
{
    if (network_ != nullptr)
        network_->onSessionData(session, bytes, peerID);
}

void GameCenterHelper::sessionPeerDidChangeState(GKSession& session, const std::string& peerID, int state)
{
    if (network_ != nullptr)
        network_->onSessionPeerState(session, peerID, state);
}

void GameCenterHelper::sessionDidReceiveConnectionRequestFromPeer(GKSession& session, const std::string& peerID)
{
    // Neither accepts nor denies the request; the answer is up to the network.
    if (network_ != nullptr)
        network_->onSessionConnectionRequest(session, peerID);
}

void GameCenterHelper::sessionConnectionWithPeerFailed(GKSession& session, const std::string& peerID, const GKError& error)
{
    (void)error;
    // Here the peer's id is passed on, unlike in the match's counterpart above.
    if (network_ != nullptr)
        network_->onSessionConnectionFailed(session, peerID);
}

void GameCenterHelper::sessionDidFailWithError(GKSession& session, const GKError& error)
{
    (void)session;
    (void)error;
    // The notice carries no session, so the network cannot tell from it which one failed.
    if (network_ != nullptr)
        network_->onSessionFailed();
}
