// IOSPluginGameNetwork: the game network on Game Center (the GameKit stand-in on this host): the
// local player's log-in and identity, friends, matchmaking (its view or the programmatic
// matchmaker, invitations included), match data over a GKMatch, local sessions over a
// GKSession, leaderboards and achievements.
//
// Design notes
// - Every GameKit answer reaches it on the game thread (the stand-in delivers them as
//   game-thread jobs); the log-in's handler and notice run on the log-in's thread and only
//   log and feed the interface's thread-safe queue. Completions are bound to a life token,
//   so an answer arriving after the network is gone does nothing.
// - The main-thread tick (global event 11) queues `onMainThreadTick` as a game-thread job,
//   so the views and the matchmaking hand-over run beside the rest of the network's state.
// - Destroyed with sessions still retired (at shutdown no tick follows), it releases them
//   itself before its fields go.
#pragma once

#include "engine/online/IGameNetwork.h"
#include "engine/platform/host/GameKitTypes.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class GameCenterHelper;
class GKMatch;
class GKSession;
class Event;

// Calls arrive from three sides: the game through the interface overrides, GameCenterHelper
// through the on... methods, and the tick through onMainThreadTick. They share the match, session,
// invitation and score fields, which carry no lock, so a new entry point has to reach them on the
// game thread too.
class IOSPluginGameNetwork : public IGameNetwork {
public:
    // String-table text of the service's name.
    static constexpr int32_t TEXT_SERVICE_NAME = 189;
    static constexpr const char* SERVICE_ICON = "icon_gamecenter";
    static constexpr const char* MIN_SYSTEM_VERSION = "6.0";
    static constexpr const char* LOCAL_UNAVAILABLE_MESSAGE
        = "Local multiplayer not available. Requires either a wifi connection or bluetooth.";
    static constexpr const char* DEFAULT_INVITATION_TEXT = "Want to play a game with me?";
    // Model classes of the devices without Game Center ("iPhone1,1", "iPhone1,2", "iPod1").
    static constexpr int32_t MODEL_CLASS_FIRST_PHONE = 1;
    static constexpr int32_t MODEL_CLASS_SECOND_PHONE = 2;
    static constexpr int32_t MODEL_CLASS_FIRST_POD = 5;
    static constexpr float VIEW_MATCH_CONNECT_SECONDS = 15.0f;
    static constexpr float ADDED_PLAYERS_CONNECT_SECONDS = 10.0f;
    static constexpr float INVITEE_CONNECT_SECONDS = 60.0f;
    static constexpr float VIEW_LOADING_SECONDS = 2.0f;
    // GameKit numbers its leaderboard time scopes 0 for today, 1 for the week and 2 for all time,
    // so 2 is the highest valid scope.
    static constexpr int32_t MAX_TIME_SCOPE = 2;
    // Lies 0.001 below ACHIEVEMENT_FULL_PERCENT, which leaves room for rounding in a double:
    // 99.9995 is above this mark although it is not 100.
    static constexpr double ACHIEVEMENT_COMPLETE_PERCENT = 99.999;
    static constexpr double ACHIEVEMENT_FULL_PERCENT = 100.0;
    static constexpr int32_t PLAYER_SCOPE_EVERYBODY = 0;
    static constexpr int32_t EVERY_GROUP = -1;

    // The strings own their text, so a record does not depend on the lifetime of any GameKit
    // object. The value has the same 64 bits as the score that reportScore takes.
    struct ScoreRecord {
        std::string playerField;
        std::string category;
        std::string formattedValue;
        int64_t value = 0;
    };

    IOSPluginGameNetwork();
    // Defined in the source file because delegateObject is a unique_ptr to a type that is only
    // declared here: deleting it needs the full GameCenterHelper. An inline or defaulted body in
    // this header would not compile for its includers.
    ~IOSPluginGameNetwork() override;

    // --- Overrides of the interface ---------------------------------------------------------
    void showDashboard() override;
    // A constant, so the difference of two readings is 0 and no elapsed time can be measured with
    // it.
    int64_t getServerTime() const override { return 0; }
    bool isPlatformAvailable() const override;
    bool spareQueryA() const override { return false; }
    bool isNetworkReachable() const override;
    bool supportsOnlinePlay() const override { return true; }
    bool isConnected() const override;
    bool isInOnlineMatch() const override;
    bool isInLocalSession() const override;
    bool isMatchActive() const override;
    bool isMatchStarted() const override;
    bool supportsInternetMatches() const override { return true; }
    void queryGroupActivity(int32_t group) override;
    bool supportsFriendInvites() const override { return true; }
    // Belongs with the server queries below: hasServerSelected answers false and updateBestServer
    // does nothing, so there is no region for a caller to wait for.
    bool usesServerRegions() const override { return false; }
    int32_t getMatchPlayerCount() const override;
    std::string getMatchPlayerId(int32_t index) const override;
    // Hands the id back unchanged, without a lookup, so what a player sees here is the raw id.
    std::string getPlayerDisplayName(const std::string& playerId) const override { return playerId; }
    std::string getLocalUnavailableMessage() const override { return LOCAL_UNAVAILABLE_MESSAGE; }
    std::string getServiceName() const override;
    std::string getServiceIcon() const override { return SERVICE_ICON; }
    // Goes through the virtual getLastServer, so a subclass that overrides that one changes this
    // answer too.
    std::string getBestServer() const override { return getLastServer(); }
    std::string getLastServer() const override { return {}; }
    std::string getServerDisplayName(const std::string& server) const override;
    std::string getNextServer(const std::string& server) const override;
    void updateBestServer() override { }
    bool hasServerSelected() const override { return false; }
    void loadFriends() override;
    // Forwards to the virtual reportScore, so both names end in one implementation and an override
    // of reportScore covers them both.
    void submitScore(const std::string& board, int64_t score) override { reportScore(board, score); }
    void reportScore(const std::string& board, int64_t score) override;
    // Uses leaderboardTimeScope as it stands at the moment of the call, which is -1 until
    // something sets it; the two-argument form therefore has to cope with a scope below 0.
    void showLeaderboard(const std::string& board) override { showLeaderboard(board, leaderboardTimeScope); }
    void showLeaderboard(const std::string& category, int32_t timeScope);
    void reportAchievement(const std::string& identifier, double percent) override;
    void showAchievements() override;
    void loadAchievements() override;
    void shutdown() override;
    void dismissPlatformView() override;

    void platformAuthenticatePlayer() override;
    void platformAuthenticateAlternate() override { }
    bool platformSendToPlayers(
        const std::vector<std::string>& playerIds, const uint8_t* bytes, int32_t size, bool reliable) override;
    bool platformSendToAll(const uint8_t* bytes, int32_t size, bool reliable) override;
    std::string platformCreateServerSession(const std::string& name, const std::string& session) override;
    std::string platformCreateClientSession(const std::string& name, const std::string& session) override;
    std::string platformCreatePeerSession(const std::string& name, const std::string& session) override;
    void platformAcceptPeer(const std::string& peerId) override;
    void platformDenyPeer(const std::string& peerId) override;
    void platformConnectToPeer(const std::string& peerId) override { platformConnectToPeer(peerId, 0.0); }
    // The one-argument override passes 0.0 as the timeout, so that value has to be accepted here.
    void platformConnectToPeer(const std::string& peerId, double timeout);
    void platformDisconnectPeer(const std::string& peerId) override;
    // Does nothing: the player stays in the match, and a caller must not count on a disconnect
    // following. The cast keeps the unused parameter from raising a warning.
    void platformKickPlayer(const std::string& playerId) override { (void)playerId; }
    void platformDisconnectAll() override;
    void platformDisconnectMatch() override;
    void platformLoadLocalPlayer() override;
    void platformCancelMatchmaker() override;
    void platformCancelInvite(const std::string& playerId) override;
    bool platformIsWaitingForPlayers() const override;
    // Asks getMatchPlayerCount, so the two counts cannot drift apart.
    int32_t platformGetPlayerCount() const override { return getMatchPlayerCount(); }
    void platformFinishMatchmaking(bool cancel) override;
    void platformStopAdvertising() override;
    int32_t platformGetConnectedCount() override;
    void platformFindMatch() override;
    void platformFindMatch(int32_t minimum, int32_t maximum, int32_t group);
    void platformJoinOrCreateMatch() override { }

    // --- Its own operations -------------------------------------------------------------------
    virtual void setSessionAvailable();
    virtual void onInviteeResponse(const std::string& playerId, int32_t response);
    virtual void loadFriendDetails(const std::vector<std::string>& ids);
    virtual void loadMatchPlayers(const std::vector<std::string>& ids);
    virtual void onFriendIdsLoaded(const std::vector<std::string>& ids);
    // GameKit counts leaderboard ranks from 1, so a start of 1 with a length of 25 means ranks 1
    // to 25.
    virtual void loadScores(int32_t rangeStart, int32_t rangeLength, int32_t timeScope);
    virtual void loadLocalPlayerScores();
    virtual void loadCategories();
    virtual void onScoresLoaded(const std::vector<GKScore>& loaded);
    virtual void onCategoriesLoaded(const std::vector<std::string>& ids);
    virtual void resetAchievements();
    virtual void clearAchievementProgress();
    // GameKit returns progress just for achievements the player has reported, while the
    // descriptions cover the game's whole set. The two lists can differ in length, so they are
    // matched by identifier and not by position.
    virtual void onAchievementProgressLoaded(const std::vector<GKAchievement>& achievements);
    virtual void onAchievementDescriptionsLoaded(const std::vector<GKAchievementDescription>& descriptions);
    virtual void setAchievementProgress(const std::string& identifier, double percent);
    virtual AchievementRecord* findAchievement(const std::string& identifier);
    virtual void onMainThreadTick();
    // Empties the score records alone; the category list stays. References into scoreRecords() are
    // invalid afterwards.
    virtual void clearScores() { scores.clear(); }

    // --- What the helper forwards -------------------------------------------------------------
    void onAuthenticationChanged();
    void onInvitation(const GKInvite& invite, const std::vector<std::string>& players);
    void onViewMatchFound(std::shared_ptr<GKMatch> found);
    // The sender comes as a reference, which gives no share in its ownership but can be compared
    // by address with the current match, to tell a late event of an earlier match apart. The
    // session callbacks below work the same way.
    void onMatchData(GKMatch& from, const std::string& bytes, const std::string& playerId);
    void onMatchPlayerState(GKMatch& from, const std::string& playerId, int state);
    void onMatchConnectionFailed(GKMatch& from);
    void onMatchFailed(GKMatch& from);
    void onSessionData(GKSession& from, const std::string& bytes, const std::string& peerId);
    void onSessionPeerState(GKSession& from, const std::string& peerId, int state);
    void onSessionConnectionRequest(GKSession& from, const std::string& peerId);
    void onSessionConnectionFailed(GKSession& from, const std::string& peerId);
    // Unlike its neighbours it is not told which session failed, so it cannot tell the current one
    // from a retired one.
    void onSessionFailed();

    // --- Read access for tests ----------------------------------------------------------------
    const std::vector<ScoreRecord>& scoreRecords() const { return scores; }
    const std::vector<std::string>& categoryList() const { return categories; }
    const std::vector<AchievementRecord>& achievements() const { return achievementRecords; }
    std::size_t retiredSessionCount() const { return retiredSessions.size(); }
    // A borrowed pointer, null while there is no match. It may dangle once the network lets go of
    // the match, so it should not be kept.
    const GKMatch* currentMatch() const { return match.get(); }
    const GKSession* currentSession() const { return session.get(); }
    bool hasDelegateObject() const { return delegateObject != nullptr; }
    bool hasInvitation() const { return invitation.has_value(); }
    // Hands out the list itself and not a const view, so a test that changes it changes what the
    // network keeps alive.
    std::vector<std::shared_ptr<GKSession>>& retiredSessionsForTests() { return retiredSessions; }

    // Fields, in the order the network keeps them.
    mutable bool availabilityChecked = false;
    mutable bool available = false;
    bool loadingFriends = false;
    bool showDashboardPending = false;
    bool showLeaderboardPending = false;
    bool showAchievementsPending = false;
    std::string leaderboardCategory;
    int32_t leaderboardTimeScope = -1;
    bool advertisePending = false;
    bool compressData = false;
    std::string invitationText = DEFAULT_INVITATION_TEXT;

private:
    // A completion that does nothing once the network is gone.
    template <typename Function> auto guarded(Function function);
    void adoptMatch(std::shared_ptr<GKMatch> found);
    void afterPlayersFound();
    void onMatchFound(std::shared_ptr<GKMatch> found, const GKErrorResult& error, bool ignoreCancelled);
    void releaseRetiredSessions();
    // GKSession knows a server, a client and a peer mode, matching the three
    // platformCreate...Session calls above, which share this name, session id and result.
    std::string createSession(int mode, const std::string& name, const std::string& sessionId);
    // Availability is tested first, and the short circuit means the log-in state is not queried
    // where the service is missing.
    bool canUseService() const { return isPlatformAvailable() && isLoggedIn(false); }
    std::vector<std::string> idsOf(const std::vector<GKPlayer>& players) const;

    // The character's value means nothing; what counts is whether the token still exists. A
    // completion must hold it weakly, since a strong copy would keep it alive after the network
    // has gone.
    std::shared_ptr<char> lifeToken_ = std::make_shared<char>(0);
    std::unique_ptr<GameCenterHelper> delegateObject;
    // Fields are destroyed in reverse order of declaration, so the references to the match and the
    // sessions are dropped while delegateObject still exists. Moving that field below them would
    // reverse this.
    std::shared_ptr<GKMatch> match;
    std::shared_ptr<GKSession> session;
    std::optional<GKInvite> invitation;
    std::vector<std::string> invitedPlayers;
    std::vector<ScoreRecord> scores;
    std::vector<std::string> categories;
    // Holding a shared pointer keeps a retired session alive after `session` has moved on;
    // removing the entry gives up that hold.
    std::vector<std::shared_ptr<GKSession>> retiredSessions;
    // getCachedGroupActivity is const, so it needs a lookup that does not insert: operator[]
    // cannot be used on a const map.
    std::map<int32_t, int32_t> groupActivity;

public:
    // Group activity by key, as the last queries found it.
    int32_t getCachedGroupActivity(int32_t group) const override;
};
