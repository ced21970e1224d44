// HostGameKit: the stand-in for GameKit: the local player and its log-in, friends, achievements
// and leaderboards kept in memory, the matchmaker (programmatic and view requests alike),
// invitations, matches between processes of this machine, local sessions, and the platform's
// views (which show nothing here).
//
// Design notes
// - Every completion handler and delegate call is delivered as a game-thread job
//   (GAME_THREAD_JOBS), one job per answer, in the order the answers arose, whether they come
//   from a call on the game thread, from the socket thread or from a test. Only the log-in runs
//   on a thread of its own, as the platform's does: its handler and the authentication notice
//   are called there (the network hands their results to its thread-safe queue).
// - The local player's id is kept in the data folder ("game_center_player.txt"), so each data
//   folder is another player.
// - Processes meet through a rendezvous on 127.0.0.1 at the configured port: the first to bind
//   it serves the matching, every process connects to it. Without a port the local player
//   still logs in, and matchmaking fails.
// - Tests make an operation fail or be cancelled, give friends, achievements, scores and
//   players, offer the players of the next match (test players, whose messages the match
//   keeps), inject invitations and play the other side of matches and sessions.
#pragma once

#include "engine/platform/host/GKMatch.h"
#include "engine/platform/host/GKSession.h"
#include "engine/platform/host/GameKitConnections.h"
#include "engine/platform/host/GameKitTypes.h"

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class HostGameKit : public GameKitConnections::Sink {
public:
    // The operations whose answers a test can change.
    enum class Operation {
        login,
        matchmaking,
        addPlayers,
        players,
        friends,
        scores,
        categories,
        achievements,
        report,
        activity,
        count
    };
    enum class Reply { normal, cancel, fail };

    static constexpr const char* PLAYER_FILE_NAME = "game_center_player.txt";
    static constexpr const char* PLAYER_ID_PREFIX = "G:";
    static constexpr int ENDPOINT_DIGITS = 19;

    using AuthenticateHandler = std::function<void(bool presentsViewController, const GKErrorResult& error)>;
    using InviteHandler = std::function<void(const GKInvite& invite, const std::vector<std::string>& playersToInvite)>;
    using MatchCompletion = std::function<void(std::shared_ptr<GKMatch> match, const GKErrorResult& error)>;
    using Completion = std::function<void(const GKErrorResult& error)>;
    using PlayersCompletion = std::function<void(std::vector<GKPlayer> players, const GKErrorResult& error)>;
    using IdsCompletion = std::function<void(std::vector<std::string> ids, const GKErrorResult& error)>;
    using ActivityCompletion = std::function<void(int activity, const GKErrorResult& error)>;
    using ScoresCompletion = std::function<void(std::vector<GKScore> scores, const GKErrorResult& error)>;
    using DescriptionsCompletion
        = std::function<void(std::vector<GKAchievementDescription> descriptions, const GKErrorResult& error)>;
    using AchievementsCompletion
        = std::function<void(std::vector<GKAchievement> achievements, const GKErrorResult& error)>;

    HostGameKit();
    ~HostGameKit() override;

    static HostGameKit& instance();
    // A fresh stand-in (the old one's sockets closed, its log-in thread joined, its queued
    // answers dropped). For tests.
    static void resetForTests();

    // The launch's name of the Game Center network.
    static constexpr const char* GAME_NETWORK_NAME = "gamecenter";

    // The data folder keeps the player's id; a port above 0 is the rendezvous; `chosen`: the
    // run asked for the Game Center network.
    void configure(const std::string& dataDir, int rendezvousPort, bool chosen);
    int rendezvousPort() const;
    bool isChosen() const { return chosen_; }
    // The environment variable through which a run's unreliable messages get faults:
    // "SEED LOSS DUPLICATION DELAY_MS" (loss and duplication as fractions 0-1).
    static constexpr const char* FAULTS_VARIABLE = "KRELLMARK_GAME_CENTER_FAULTS";
    // The faults of such a text; none (nothing changed) when it is malformed.
    static std::optional<GameKitConnections::Faults> parseFaults(std::string_view text);
    // Closes the sockets and ends their thread (at the program's end); the log-in's thread is
    // joined too.
    void stopConnections();

    // --- Test controls ------------------------------------------------------------------------
    void setReply(Operation operation, Reply reply, int times = 1);
    void setLocalPlayer(const std::string& playerID, const std::string& alias);
    void setAlias(const std::string& alias);
    void setFriends(std::vector<GKPlayer> friends);
    void setAchievementDescriptions(std::vector<GKAchievementDescription> descriptions);
    void setAchievements(std::vector<GKAchievement> achievements);
    void setScores(std::vector<GKScore> scores);
    void setCategories(std::vector<std::string> categories);
    void setGroupActivity(int activity);
    // The next matchmaking (programmatic or view) finds these test players.
    void offerMatch(std::vector<GKPlayer> players);
    // The invite handler is called (as a job) with the invitation.
    void injectInvite(GKInvite invite, std::vector<std::string> playersToInvite);
    // A test player of the current match changes state / sends data / fails.
    void injectPlayerState(const std::string& playerID, int state);
    void injectMatchData(const std::string& playerID, const std::string& bytes);
    void injectMatchFailure();
    void injectConnectionFailure(const std::string& playerID);
    // A test peer of the current session becomes available / asks to connect / answers /
    // sends data / loses its connection.
    void injectSessionPeer(const std::string& peerID, const std::string& displayName, int state);
    void injectConnectionRequest(const std::string& peerID, const std::string& displayName);
    void injectConnectionAnswer(const std::string& peerID, bool accepted);
    void injectSessionData(const std::string& peerID, const std::string& bytes);
    void injectSessionPeerFailure(const std::string& peerID);
    void injectSessionFailure();
    void setFaults(const GameKitConnections::Faults& faults);
    // The player closes the presented view: its delegate hears of it (as a job); a matchmaker's
    // view ends its search first.
    void finishPresentedView();
    // Joins the log-in thread, so that its results are queued.
    void waitForAuthentication();

    // What tests read back.
    std::vector<GKScore> reportedScores() const;
    std::vector<GKAchievement> reportedAchievements() const;
    std::vector<std::string> cancelledInvites() const;
    std::vector<GKMatchRequest> matchRequests() const;
    int matchmakerCancels() const;
    int finishedMatchmaking() const;
    std::shared_ptr<GKMatch> currentMatch() const { return match_; }
    std::shared_ptr<GKSession> currentSession() const { return session_; }
    bool servesRendezvous() const;

    // --- The local player (GKLocalPlayer) -----------------------------------------------------
    std::string localPlayerID() const;
    std::string localPlayerAlias() const;
    std::string localPlayerDisplayName() const;
    bool isLocalPlayerAuthenticated() const;
    // Authenticates on a thread of its own and calls the handler there, then (on success) the
    // authentication observers.
    void setAuthenticateHandler(AuthenticateHandler handler);
    void addAuthenticationObserver(const void* key, std::function<void()> observer);
    void removeAuthenticationObserver(const void* key);

    // --- The matchmaker (GKMatchmaker) --------------------------------------------------------
    void setInviteHandler(InviteHandler handler);
    bool hasInviteHandler() const;
    void findMatchForRequest(const GKMatchRequest& request, MatchCompletion completion);
    void matchForInvite(const GKInvite& invite, MatchCompletion completion);
    void addPlayersToMatch(std::shared_ptr<GKMatch> match, const GKMatchRequest& request, Completion completion);
    void cancel();
    void finishMatchmakingForMatch(GKMatch& match);
    void cancelInviteToPlayer(const std::string& playerID);
    void queryActivity(ActivityCompletion completion);
    void queryPlayerGroupActivity(int group, ActivityCompletion completion);

    // --- Players, friends, leaderboards, achievements -----------------------------------------
    void loadPlayersForIdentifiers(const std::vector<std::string>& ids, PlayersCompletion completion);
    void loadFriends(IdsCompletion completion);
    void reportScore(const GKScore& score, Completion completion);
    void loadScores(int playerScope, int rangeStart, int rangeLength, int timeScope,
        const std::vector<std::string>& playerIDs, ScoresCompletion completion);
    void loadCategories(IdsCompletion completion);
    void loadAchievementDescriptions(DescriptionsCompletion completion);
    void loadAchievements(AchievementsCompletion completion);
    void reportAchievement(const GKAchievement& achievement, Completion completion);
    void resetAchievements(Completion completion);

    // --- Local sessions -----------------------------------------------------------------------
    std::shared_ptr<GKSession> createSession(const std::string& sessionID, const std::string& displayName, int mode);

    // --- The root view controller's presented views -------------------------------------------
    void presentViewController(std::shared_ptr<GKViewController> controller);
    std::shared_ptr<GKViewController> presentedViewController() const { return presented_; }
    void dismissViewController();

    // --- For GKMatch and GKSession -------------------------------------------------------------
    bool sendToProcess(const std::string& endpointId, int channel, const std::string& bytes, bool reliable);
    void closeProcessLink(const std::string& endpointId);
    void onMatchDisconnected(GKMatch& match);
    void advertiseSession(const std::string& sessionID, const std::string& displayName, int mode, bool available);
    void requestSessionConnection(const std::string& peerID);
    void answerSessionConnection(const std::string& peerID, bool accepted, int tcpPort, int udpPort);
    void deliverPeerState(GKSession& session, const std::string& peerID, int state);
    void endSession(GKSession& session);

    // --- Delivery ----------------------------------------------------------------------------
    // From any thread: runs `answer` as the next game-thread job of the stand-in.
    void deliver(std::function<void()> answer);
    // Runs the oldest queued answer (the body of each job).
    void runOneDelivery();
    std::size_t pendingDeliveries() const;

    // --- GameKitConnections::Sink (socket thread) ----------------------------------------------
    void onRendezvousFrame(const GameKitWire::Frame& frame) override;
    void onRendezvousLost(const std::string& reason) override;
    void onLinkUp(const std::string& endpointId) override;
    void onLinkDown(const std::string& endpointId, bool failed) override;
    void onData(int channel, const std::string& endpointId, std::string bytes, bool reliable) override;

private:
    Reply takeReply(Operation operation);
    std::optional<GKError> replyError(Operation operation);
    bool ensureConnections();
    std::string endpointId() const;
    void handleMatched(const GameKitWire::Frame& frame);
    void deliverHeldMatchData(GKMatch& match);
    void handlePeerNotice(const GameKitWire::Frame& frame);
    void handleRequest(const GameKitWire::Frame& frame);
    void handleAnswered(const GameKitWire::Frame& frame);
    void startViewMatchmaking(const std::shared_ptr<GKMatchmakerViewController>& controller);
    std::shared_ptr<GKMatch> makeTestMatch(const std::vector<GKPlayer>& players);
    void setMatchPlayerState(const std::string& endpointOrPlayer, bool byEndpoint, int state);

    mutable std::mutex lock_;
    std::deque<std::function<void()>> deliveries_;
    std::map<Operation, std::vector<Reply>> replies_;

    // Guarded by lock_: read by the log-in thread.
    std::string playerID_;
    std::string alias_;
    bool authenticated_ = false;
    std::map<const void*, std::function<void()>> authenticationObservers_;
    InviteHandler inviteHandler_;
    std::thread loginThread_;

    std::string dataDir_;
    int port_ = 0;
    bool chosen_ = false;
    std::unique_ptr<GameKitConnections> connections_;
    bool connectionsTried_ = false;
    GameKitConnections::Faults faults_;

    std::vector<GKPlayer> friends_;
    std::vector<GKAchievementDescription> descriptions_;
    std::vector<GKAchievement> achievements_;
    std::vector<GKScore> scores_;
    std::vector<std::string> categories_;
    int groupActivity_ = 0;
    std::vector<GKPlayer> offeredPlayers_;
    std::map<std::string, GKPlayer> knownPlayers_;

    std::int64_t nextRequest_ = 1;
    std::map<std::string, MatchCompletion> findRequests_;
    std::shared_ptr<GKMatch> match_;
    // Match messages that came before this process learnt of its match (the other side learnt
    // first and sent at once): a bounded number, each for a few seconds, handed to the match
    // once it is made.
    struct HeldMatchData {
        std::chrono::steady_clock::time_point kept;
        std::string endpoint;
        std::string bytes;
    };
    std::vector<HeldMatchData> heldMatchData_;
    std::shared_ptr<GKSession> session_;
    std::shared_ptr<GKViewController> presented_;

    std::vector<GKScore> reportedScores_;
    std::vector<GKAchievement> reportedAchievements_;
    std::vector<std::string> cancelledInvites_;
    std::vector<GKMatchRequest> matchRequests_;
    int matchmakerCancels_ = 0;
    int finishedMatchmaking_ = 0;
};
