/*
 * Connects the game's network interface to GameKit: online matches, local peer sessions,
 * invitations, leaderboards and achievements. Some requests go straight to the kit and come back
 * through guarded callbacks; those that need a platform view only set a flag, which
 * onMainThreadTick serves when no view is up. Match and session events arrive through the helper
 * in delegateObject, and most handlers first compare the sender with the current match or session,
 * so that late events of an old one are dropped. Where both a match and a session could apply, the
 * match takes precedence. Leaving a session only retires it; the next tick or the destructor ends
 * it.
 */
#include "game/multiplayer/IOSPluginGameNetwork.h"

#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"
#include "engine/core/Log.h"
#include "engine/core/Threads.h"
#include "engine/platform/Device.h"
#include "engine/platform/IReachability.h"
#include "engine/platform/host/GKMatch.h"
#include "engine/platform/host/GKSession.h"
#include "engine/platform/host/HostGameKit.h"
#include "engine/text/Text.h"
#include "game/multiplayer/GameCenterHelper.h"

#include <algorithm>

namespace {

HostGameKit& kit()
{
    return HostGameKit::instance();
}

// The interface's player-state kinds for the platform's states.
int32_t playerStateKind(int state)
{
    // The unknown state has its own kind, 6, while a state outside the three handled ones gives 0,
    // so the two stay distinguishable for onPlayerStateChanged.
    constexpr int32_t KIND_UNKNOWN = 6;
    switch (state) {
    case GKPlayerStateUnknown:
        return KIND_UNKNOWN;
    case GKPlayerStateConnected:
        return IGameNetwork::PLAYER_JOINED;
    case GKPlayerStateDisconnected:
        return IGameNetwork::PLAYER_LEFT;
    default:
        return 0;
    }
}

// The interface's peer codes for the platform's peer states; none for connecting.
std::optional<int32_t> peerStateCode(int state)
{
    // Connecting gives no code, so onSessionPeerState reports nothing for it; PEER_CONNECTING is
    // raised by onSessionConnectionRequest instead, when a peer asks to join and there is room. An
    // unlisted state still gives a code, 0, and is reported.
    switch (state) {
    case GKPeerStateAvailable:
        return IGameNetwork::PEER_AVAILABLE;
    case GKPeerStateUnavailable:
        return IGameNetwork::PEER_UNAVAILABLE;
    case GKPeerStateConnected:
        return IGameNetwork::PEER_CONNECTED;
    case GKPeerStateDisconnected:
        return IGameNetwork::PEER_DISCONNECTED;
    case GKPeerStateConnecting:
        return std::nullopt;
    default:
        return 0;
    }
}

} // namespace

// Wraps a callback so that it does nothing once lifeToken_ is gone, because the kit may answer
// after the network has been destroyed. The token is tested when the call starts and is not held
// during it, so the callback must run on the thread that destroys the network. The return type is
// deduced, so this definition has to stand above its uses.
template <typename Function> auto IOSPluginGameNetwork::guarded(Function function)
{
    return [life = std::weak_ptr<char>(lifeToken_), function](auto&&... arguments) mutable {
        if (life.lock())
            function(std::forward<decltype(arguments)>(arguments)...);
    };
}

namespace {

// The main thread's tick reaches the current network as a game-thread job. Neither the listener
// nor the job holds the network: its weak references are game-thread state, and a Functor made
// on the main thread would link one while the network is used, or destroyed at shutdown, on
// another thread.
void runTickOnGameThread()
{
    // The network is looked up when the job runs, not when it is queued, so one replaced in
    // between is not touched. If the current network is of another class the cast gives null and
    // the tick is dropped.
    if (auto* network = dynamic_cast<IOSPluginGameNetwork*>(&getGameNetwork()); network != nullptr)
        network->onMainThreadTick();
}

void forwardMainThreadTick(Event*)
{
    addThreadJob(GAME_THREAD_JOBS, Functor(&runTickOnGameThread));
}

} // namespace

INITIALIZER(IOSPluginGameNetworkTick,
    { GlobalEvents::addEventListener(GlobalEvent::mainThreadTick, Functor(&forwardMainThreadTick)); },
    { GlobalEvents::removeEventListener(GlobalEvent::mainThreadTick, Functor(&forwardMainThreadTick)); });

IOSPluginGameNetwork::IOSPluginGameNetwork()
{
    className = "IOSPluginGameNetwork";
}

IOSPluginGameNetwork::~IOSPluginGameNetwork()
{
    // The log-in's thread calls into the network: it ends first.
    kit().waitForAuthentication();
    // From here on the guarded callbacks still held by the kit do nothing. The token goes before
    // the sessions are released below, as that calls into the kit again.
    lifeToken_.reset();
    // After shutdown() the helper is already gone and this block is skipped; it serves a network
    // destroyed without a shutdown.
    if (delegateObject) {
        kit().removeAuthenticationObserver(delegateObject.get());
        delegateObject->setGameNetwork(nullptr);
    }
    // No tick follows at shutdown: the retired sessions are released here, before the fields go.
    releaseRetiredSessions();
    if (match)
        match->delegate = nullptr;
    if (session)
        session->delegate = nullptr;
}

// --- Availability and state ---------------------------------------------------------------------

bool IOSPluginGameNetwork::isPlatformAvailable() const
{
    // The device and system version cannot change while the game runs, so the answer is worked out
    // once and kept.
    if (availabilityChecked)
        return available;
    // Set before the work below: the log-in calls made for an unavailable platform may ask this
    // question again, and they then get the stored answer instead of entering this branch a second
    // time.
    availabilityChecked = true;
    const int32_t model = Device::deviceClass();
    available = Device::isOSVersionAtLeast(MIN_SYSTEM_VERSION) && model != MODEL_CLASS_FIRST_PHONE
        && model != MODEL_CLASS_SECOND_PHONE && model != MODEL_CLASS_FIRST_POD;
    if (!available) {
        // Deciding settles the log-in: the query changes the network's state once.
        auto* self = const_cast<IOSPluginGameNetwork*>(this);
        self->authenticated = false;
        self->logoutHandled = true;
        self->platformLoadLocalPlayer();
        self->setAuthenticating(false);
    }
    return available;
}

bool IOSPluginGameNetwork::isNetworkReachable() const
{
    // Only Wi-Fi counts here: a device with nothing but a cellular link answers false, as does one
    // without a reachability object. The log-in's log line uses the wider isReachable test, so the
    // two can differ.
    IReachability* reachability = IReachability::instance();
    return reachability != nullptr && reachability->isReachableViaWiFi();
}

bool IOSPluginGameNetwork::isConnected() const
{
    return match != nullptr || session != nullptr;
}

bool IOSPluginGameNetwork::isInOnlineMatch() const
{
    return match != nullptr;
}

bool IOSPluginGameNetwork::isInLocalSession() const
{
    return session != nullptr;
}

bool IOSPluginGameNetwork::isMatchActive() const
{
    // This reads matchStarted, while isMatchStarted reads sessionBegun. The two flags are
    // separate, so the methods can disagree and are not interchangeable. Both answer false without
    // a match or session, whatever the flags say.
    return isConnected() && matchStarted;
}

bool IOSPluginGameNetwork::isMatchStarted() const
{
    return isConnected() && sessionBegun;
}

int32_t IOSPluginGameNetwork::getMatchPlayerCount() const
{
    return match ? static_cast<int32_t>(match->playerIDs().size()) : 0;
}

std::string IOSPluginGameNetwork::getMatchPlayerId(int32_t index) const
{
    // An index outside the list gives an empty string rather than an error: with two players, 0
    // and 1 give ids, while -1 and 2 give an empty one. The list may shrink between a call to
    // getMatchPlayerCount and this one, so callers should expect the empty answer.
    if (!match || index < 0)
        return {};
    const std::vector<std::string> ids = match->playerIDs();
    return static_cast<std::size_t>(index) < ids.size() ? ids[static_cast<std::size_t>(index)] : std::string();
}

std::string IOSPluginGameNetwork::getServiceName() const
{
    return Text::localizedText(TEXT_SERVICE_NAME);
}

std::string IOSPluginGameNetwork::getServerDisplayName(const std::string& server) const
{
    (void)server;
    return {};
}

std::string IOSPluginGameNetwork::getNextServer(const std::string& server) const
{
    (void)server;
    return {};
}

bool IOSPluginGameNetwork::platformIsWaitingForPlayers() const
{
    // True only while an online match still expects players; a local session answers false, as it
    // has no such count.
    return match != nullptr && match->expectedPlayerCount() != 0;
}

// --- Log-in and identity ----------------------------------------------------------------------------

void IOSPluginGameNetwork::platformAuthenticatePlayer()
{
    if (!isPlatformAvailable())
        return;
    appendLog("IOSPluginGameNetwork::platformAuthenticatePlayer - Attempting to authenticate local player...");
    loginBlocked = false;
    // The helper and its observer are made once and kept for later log-in attempts; a second
    // observer would report each change twice. The raw helper pointer in the observer is valid
    // because shutdown and the destructor remove the observer before the helper goes.
    if (!delegateObject) {
        delegateObject = std::make_unique<GameCenterHelper>();
        delegateObject->setGameNetwork(this);
        GameCenterHelper* helper = delegateObject.get();
        kit().addAuthenticationObserver(helper, [helper] { helper->authenticationChanged(); });
    }
    IReachability* reachability = IReachability::instance();
    appendLog("IOSPluginGameNetwork::platformAuthenticatePlayer - adding handler... (reachability = %d)",
        reachability != nullptr && reachability->isReachable() ? 1 : 0);
    // Runs on the log-in's thread: it only logs and feeds the thread-safe queue.
    kit().setAuthenticateHandler([this](bool presentsViewController, const GKErrorResult& error) {
        appendLog("IOSPluginGameNetwork::platformAuthenticatePlayer - authenticate handler is called");
        if (presentsViewController) {
            // Success and a requested view are only logged here; the logged-in event is queued by
            // onAuthenticationChanged. Only an error without a logged-in player queues a
            // cancellation, and an answer with neither queues nothing.
            appendLog("IOSPluginGameNetwork::platformAuthenticatePlayer - show viewController");
        } else if (kit().isLocalPlayerAuthenticated()) {
            appendLog("IOSPluginGameNetwork::platformAuthenticatePlayer - isAuthenticated");
        } else if (error) {
            appendLog("IOSPluginGameNetwork::platformAuthenticatePlayer - Failed to authenticate player: %s",
                error->localizedDescription.c_str());
            queueLoginCancelled();
        }
    });
}

void IOSPluginGameNetwork::onAuthenticationChanged()
{
    if (kit().isLocalPlayerAuthenticated()) {
        queueAuthenticated();
        // The kit outlives the network and keeps this handler, hence the guard. It is installed
        // only while a player is logged in and taken away on log-out, so no invitation reaches a
        // logged-out game.
        kit().setInviteHandler(guarded([this](const GKInvite& invite, const std::vector<std::string>& players) {
            onInvitation(invite, players);
        }));
    } else {
        queueLoggedOut();
        kit().setInviteHandler(nullptr);
    }
}

void IOSPluginGameNetwork::platformLoadLocalPlayer()
{
    GamePlayerRecord& local = ensureLocalRecord();
    local.pending = 0;
    // Logged out, the record is emptied but kept, so that no name or id of the earlier player
    // remains in it.
    if (!isLoggedIn(false)) {
        local.playerId.clear();
        local.displayName.clear();
        local.alias.clear();
        return;
    }
    // In a local session the peers know this device by its peer id, so that id wins over the Game
    // Center one. This must therefore run again whenever a session starts or ends, as
    // createSession and platformDisconnectMatch do.
    local.playerId = session && !session->peerID().empty() ? session->peerID() : kit().localPlayerID();
    // The names cross over: the record's displayName takes the platform's alias, and its alias
    // takes the platform's display name. Records of other players are filled the same way. If
    // cleaning leaves the display name empty, the alias stands in for it.
    local.displayName = cleanPlayerName(kit().localPlayerAlias());
    const std::string shown = cleanPlayerName(kit().localPlayerDisplayName());
    local.alias = shown.empty() ? local.displayName : shown;
}

// --- Invitations and matchmaking ---------------------------------------------------------------------

void IOSPluginGameNetwork::onInvitation(const GKInvite& invite, const std::vector<std::string>& players)
{
    // The earlier invitation is declined and an open matchmaker closed before the new one is
    // stored. In the other order, declining would act on the invitation that has just arrived.
    declineInvite();
    if (isMatchmakerShown())
        dismissPlatformView();
    invitation = invite;
    invitedPlayers = players;
    onInviteReceived(invite.playerGroup, static_cast<int32_t>(invite.playerAttributes));
}

void IOSPluginGameNetwork::onInviteeResponse(const std::string& playerId, int32_t response)
{
    constexpr int32_t FIRST_REPORTED = 2;
    constexpr int32_t LAST_REPORTED = 5;
    auto event = makeEvent(INVITEE_ANSWERED);
    // Responses 2 to 5 are reported as 1 to 4, and everything else as 0: 2 gives 1, 5 gives 4,
    // while 1 and 6 both give 0.
    event->ints[KEY_RESPONSE] = response >= FIRST_REPORTED && response <= LAST_REPORTED ? response - 1 : 0;
    event->strings[KEY_PLAYER_ID] = playerId;
    postEvent(std::move(event));
}

void IOSPluginGameNetwork::platformFindMatch()
{
    platformFindMatch(static_cast<int32_t>(minPlayers), static_cast<int32_t>(maxPlayers), matchGroup);
}

// Takes one of four paths: more players for a running programmatic match, an invited match, a
// programmatic search, or the platform's matchmaker view. A running match that was not made
// programmatically is left first, and the search then goes on as if there had been none.
void IOSPluginGameNetwork::platformFindMatch(int32_t minimum, int32_t maximum, int32_t group)
{
    if (!canUseService())
        return;
    resetSessionFlags();
    GKMatchRequest request;
    request.minPlayers = minimum;
    request.maxPlayers = maximum;
    request.playerGroup = group;
    if (!inviteeIds().empty()) {
        request.playersToInvite.assign(inviteeIds().begin(), inviteeIds().end());
        request.inviteMessage = invitationText;
        request.playerAttributes = 1;
        // The count is taken now and copied into the handler, as the invitee list may have changed
        // by the time a response arrives.
        const auto count = static_cast<int32_t>(inviteeIds().size());
        request.inviteeResponseHandler = guarded([this, count](const std::string& playerId, int response) {
            if (response != GKInviteeResponseAccepted)
                onInviteeResponse(playerId, response);
            // Every response, accepted or not, restarts the wait at its full length, scaled by the
            // number invited: with three invitees it is three times the frames of
            // INVITEE_CONNECT_SECONDS.
            connectTimeout = framesFor(INVITEE_CONNECT_SECONDS) * count;
        });
    }
    if (match) {
        if (programmaticMatch) {
            // The old countdown is stopped while the platform looks for more players, so that it
            // cannot end the running match; afterPlayersFound sets a new one if players are still
            // awaited.
            connectTimeout = 0;
            matchmakingRunning = true;
            kit().addPlayersToMatch(match, request, guarded([this](const GKErrorResult& error) {
                if (error) {
                    // Cancelling the search for extra players leaves the running match as it was;
                    // any other error ends it.
                    if (error->code != GKError::CANCELLED)
                        disconnect(REASON_PLATFORM_FAILED);
                    return;
                }
                afterPlayersFound();
            }));
            return;
        }
        disconnect(REASON_ANOTHER_SESSION);
    }
    if (programmaticMatch) {
        matchmakingRunning = true;
        if (invitation) {
            joiningByInvite = true;
            kit().matchForInvite(
                *invitation, guarded([this](std::shared_ptr<GKMatch> found, const GKErrorResult& error) {
                    // A cancelled invitation counts as a failure and disconnects, since false is
                    // passed here. The open search below passes true, so cancelling it ends
                    // quietly.
                    onMatchFound(std::move(found), error, false);
                }));
        } else {
            joiningByInvite = false;
            setPlayerGroup(group);
            kit().findMatchForRequest(
                request, guarded([this](std::shared_ptr<GKMatch> found, const GKErrorResult& error) {
                    onMatchFound(std::move(found), error, true);
                }));
        }
        return;
    }
    dismissPlatformView();
    auto controller = std::make_shared<GKMatchmakerViewController>();
    if (invitation) {
        joiningByInvite = true;
        controller->invite = invitation;
    } else {
        joiningByInvite = false;
        setPlayerGroup(group);
        // For the view, the invitees set further up are replaced by invitedPlayers, the list that
        // came with the last invitation, and the attributes go back to 0.
        request.playersToInvite = invitedPlayers;
        request.playerAttributes = 0;
        controller->request = request;
    }
    // The view answers through the helper, not through a callback, so the helper must outlive it;
    // shutdown clears this pointer before it destroys the helper.
    controller->matchmakerDelegate = delegateObject.get();
    kit().presentViewController(controller);
    platformViewShown = true;
    matchmakerShown = true;
}

void IOSPluginGameNetwork::adoptMatch(std::shared_ptr<GKMatch> found)
{
    match = std::move(found);
    // Without the delegate the match would deliver neither data nor player states. It is set as
    // soon as the match is stored, so the handlers' comparison with the current match already
    // holds for the first event.
    match->delegate = delegateObject.get();
}

void IOSPluginGameNetwork::afterPlayersFound()
{
    // A session that has begun, or a match still short of players, only gets a time limit for the
    // newcomers to connect. With two players still expected the countdown is set; with none
    // expected and no match started, the session begins at once.
    if (matchStarted || (match && match->expectedPlayerCount() != 0))
        connectTimeout = framesFor(ADDED_PLAYERS_CONNECT_SECONDS);
    else
        beginSession(false);
}

void IOSPluginGameNetwork::onMatchFound(
    std::shared_ptr<GKMatch> found, const GKErrorResult& error, bool ignoreCancelled)
{
    if (error) {
        if (ignoreCancelled && error->code == GKError::CANCELLED)
            return;
        // The match is left before the message is reported, so that onError runs when the network
        // has already disconnected.
        disconnect(REASON_PLATFORM_FAILED);
        onError(error->localizedDescription);
        return;
    }
    if (!found)
        return;
    adoptMatch(std::move(found));
    afterPlayersFound();
}

void IOSPluginGameNetwork::onViewMatchFound(std::shared_ptr<GKMatch> found)
{
    // The view is closed even when it brings no match, as otherwise it would stay on screen.
    dismissPlatformView();
    if (!found)
        return;
    adoptMatch(std::move(found));
    onMatchmakerFoundMatch();
    // The match has just been stored, so isMatchActive depends on matchStarted alone here: a match
    // already under way waits for its newcomers instead of beginning again.
    if (isMatchActive() || match->expectedPlayerCount() != 0)
        connectTimeout = framesFor(VIEW_MATCH_CONNECT_SECONDS);
    else
        beginSession(false);
}

void IOSPluginGameNetwork::platformCancelMatchmaker()
{
    // Without a stored invitation nothing is cancelled, not even a running search;
    // platformFinishMatchmaking ends that one.
    if (!invitation)
        return;
    invitation.reset();
    invitedPlayers.clear();
    kit().cancel();
}

void IOSPluginGameNetwork::platformCancelInvite(const std::string& playerId)
{
    kit().cancelInviteToPlayer(playerId);
}

void IOSPluginGameNetwork::platformFinishMatchmaking(bool cancel)
{
    (void)cancel;
    if (match && Device::isOSVersionAtLeast(INVITE_GROUP_OS_VERSION))
        kit().finishMatchmakingForMatch(*match);
    kit().cancel();
    matchmakingRunning = false;
}

int32_t IOSPluginGameNetwork::platformGetConnectedCount()
{
    // The match lists only the other players, so one is added for this device: three others give
    // 4. The count is set before the load because its callback sends the player list only while
    // the count is above zero.
    pendingPlayerLists = getMatchPlayerCount() + 1;
    loadMatchPlayers(match ? match->playerIDs() : std::vector<std::string>());
    return pendingPlayerLists;
}

void IOSPluginGameNetwork::queryGroupActivity(int32_t group)
{
    const int32_t key = getGroupActivityKey(group);
    // A failed query keeps the last known activity. The key is worked out by the same function
    // that getCachedGroupActivity uses, so the two agree; a group without an answer so far reads
    // as -1 there.
    auto store = guarded([this, key](int activity, const GKErrorResult& error) {
        if (!error)
            groupActivity[key] = activity;
    });
    if (group == EVERY_GROUP)
        kit().queryActivity(store);
    else
        kit().queryPlayerGroupActivity(key, store);
}

int32_t IOSPluginGameNetwork::getCachedGroupActivity(int32_t group) const
{
    const auto found = groupActivity.find(getGroupActivityKey(group));
    return found == groupActivity.end() ? -1 : found->second;
}

// --- Match players and friends --------------------------------------------------------------------

std::vector<std::string> IOSPluginGameNetwork::idsOf(const std::vector<GKPlayer>& players) const
{
    std::vector<std::string> ids;
    for (const GKPlayer& player : players)
        ids.push_back(player.playerID);
    return ids;
}

// Replaces the whole player table with the players of the given ids. A failed load ends an online
// match, as its players would stay unknown, but is ignored otherwise. An empty answer keeps the
// present table. onScoresLoaded uses it too, for the owners of the scores.
void IOSPluginGameNetwork::loadMatchPlayers(const std::vector<std::string>& ids)
{
    kit().loadPlayersForIdentifiers(ids, guarded([this](std::vector<GKPlayer> players, const GKErrorResult& error) {
        if (error) {
            if (isInOnlineMatch())
                disconnect(REASON_TOO_FEW_PLAYERS);
            return;
        }
        if (players.empty())
            return;
        clearPlayers();
        for (const GKPlayer& player : players) {
            // Players enter with number -1, and assignPlayerNumbers runs once all are in the
            // table. addPlayer can return null, in which case there is no record to name.
            if (GamePlayerRecord* record = addPlayer(player.playerID, player.alias, -1, player.isFriend))
                record->alias = cleanPlayerName(player.displayName);
        }
        assignPlayerNumbers();
        // The list goes out only after the numbers are assigned, and only when
        // platformGetConnectedCount has asked for it; a load made for scores outside a match sends
        // nothing.
        if (isInOnlineMatch() && pendingPlayerLists > 0) {
            sendPlayerList();
            onPlayerListStep();
        }
    }));
}

void IOSPluginGameNetwork::loadFriendDetails(const std::vector<std::string>& ids)
{
    kit().loadPlayersForIdentifiers(ids, guarded([this](std::vector<GKPlayer> players, const GKErrorResult& error) {
        if (error)
            return;
        // Unlike loadMatchPlayers, this adds to the table without clearing it, so the players
        // already there remain.
        for (const GKPlayer& player : players) {
            if (GamePlayerRecord* record = addPlayer(player.playerID, player.alias, -1, player.isFriend))
                record->alias = cleanPlayerName(player.displayName);
        }
        postEvent(PLAYER_NAME_CHANGED);
    }));
}

void IOSPluginGameNetwork::loadFriends()
{
    if (!canUseService() || loadingFriends || !kit().isLocalPlayerAuthenticated())
        return;
    kit().loadFriends(guarded([this](std::vector<std::string> ids, const GKErrorResult& error) {
        if (error) {
            postEvent(FRIENDS_LOAD_FAILED);
            return;
        }
        onFriendIdsLoaded(ids);
    }));
}

void IOSPluginGameNetwork::onFriendIdsLoaded(const std::vector<std::string>& ids)
{
    // A table that already has as many entries as there are ids counts as current, and neither a
    // load nor an event follows. With no ids and an empty table this returns as well, so the
    // branch below runs only when there are entries to remove.
    if (ids.size() == pendingPlayerTableSize())
        return;
    if (ids.empty()) {
        clearPendingPlayers();
        postEvent(FRIENDS_LOADED);
        return;
    }
    loadingFriends = true;
    kit().loadPlayersForIdentifiers(ids, guarded([this](std::vector<GKPlayer> players, const GKErrorResult& error) {
        // A failed request ends the load too, so that a later one may run.
        loadingFriends = false;
        if (error) {
            postEvent(FRIENDS_LOAD_FAILED);
            return;
        }
        if (players.empty())
            return;
        clearPendingPlayers();
        for (const GKPlayer& player : players) {
            if (GamePlayerRecord* record = addPendingPlayer(player.playerID, player.alias, -1))
                record->alias = cleanPlayerName(player.displayName);
        }
        postEvent(FRIENDS_LOADED);
    }));
}

// --- Match data ----------------------------------------------------------------------------------------

bool IOSPluginGameNetwork::platformSendToPlayers(
    const std::vector<std::string>& playerIds, const uint8_t* bytes, int32_t size, bool reliable)
{
    // Stays false for a negative size, for null bytes with a positive size, and when there is
    // neither a match nor a session. Each of these is treated like a failed send and disconnects,
    // so callers should not send before a connection exists.
    bool sent = false;
    if (size >= 0 && (bytes != nullptr || size == 0)) {
        const std::string data(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
        GKErrorResult error;
        if (match)
            sent = match->sendData(
                data, playerIds, reliable ? GKMatchSendDataReliable : GKMatchSendDataUnreliable, error);
        else if (session)
            sent = session->sendData(data, playerIds, reliable ? GKSendDataReliable : GKSendDataUnreliable, error);
    }
    if (!sent)
        disconnect(REASON_PLATFORM_FAILED);
    return sent;
}

bool IOSPluginGameNetwork::platformSendToAll(const uint8_t* bytes, int32_t size, bool reliable)
{
    // Follows the same rules as platformSendToPlayers, including the disconnect when nothing could
    // be sent. The match and the session have separate constants for reliable sending, which must
    // not be mixed.
    bool sent = false;
    if (size >= 0 && (bytes != nullptr || size == 0)) {
        const std::string data(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
        GKErrorResult error;
        if (match)
            sent = match->sendDataToAllPlayers(
                data, reliable ? GKMatchSendDataReliable : GKMatchSendDataUnreliable, error);
        else if (session)
            sent = session->sendDataToAllPeers(data, reliable ? GKSendDataReliable : GKSendDataUnreliable, error);
    }
    if (!sent)
        disconnect(REASON_PLATFORM_FAILED);
    return sent;
}

void IOSPluginGameNetwork::onMatchData(GKMatch& from, const std::string& bytes, const std::string& playerId)
{
    if (&from != match.get())
        return;
    onDataReceived(playerId, reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()));
}

void IOSPluginGameNetwork::onMatchPlayerState(GKMatch& from, const std::string& playerId, int state)
{
    if (&from != match.get())
        return;
    // The last argument tells whether the match is complete: it is true once no more players are
    // expected.
    onPlayerStateChanged(playerStateKind(state), playerId, from.expectedPlayerCount() == 0);
}

void IOSPluginGameNetwork::onMatchConnectionFailed(GKMatch& from)
{
    if (&from == match.get())
        disconnect(REASON_TOO_FEW_PLAYERS);
}

void IOSPluginGameNetwork::onMatchFailed(GKMatch& from)
{
    if (&from == match.get())
        disconnect(REASON_PLATFORM_FAILED);
}

// --- Local sessions ----------------------------------------------------------------------------------

std::string IOSPluginGameNetwork::createSession(int mode, const std::string& name, const std::string& sessionId)
{
    session = kit().createSession(sessionId, name, mode);
    session->delegate = delegateObject.get();
    // The session is not visible to peers yet: the next tick that finds the view ready makes it
    // available.
    advertisePending = true;
    // Peers know this device by its session's peer id: the player lists name it so.
    platformLoadLocalPlayer();
    return session->peerID();
}

std::string IOSPluginGameNetwork::platformCreateServerSession(const std::string& name, const std::string& sessionId)
{
    return createSession(GKSessionModeServer, name, sessionId);
}

std::string IOSPluginGameNetwork::platformCreateClientSession(const std::string& name, const std::string& sessionId)
{
    return createSession(GKSessionModeClient, name, sessionId);
}

std::string IOSPluginGameNetwork::platformCreatePeerSession(const std::string& name, const std::string& sessionId)
{
    return createSession(GKSessionModePeer, name, sessionId);
}

void IOSPluginGameNetwork::setSessionAvailable()
{
    if (session)
        session->setAvailable(true);
}

void IOSPluginGameNetwork::platformAcceptPeer(const std::string& peerId)
{
    if (!session)
        return;
    GKErrorResult error;
    // A session opened as a peer becomes the server once it accepts a connection. This matters in
    // onSessionConnectionFailed, where a server survives a failed peer and other modes disconnect.
    if (session->acceptConnectionFromPeer(peerId, error) && sessionMode == SESSION_PEER)
        sessionMode = SESSION_SERVER;
}

void IOSPluginGameNetwork::platformDenyPeer(const std::string& peerId)
{
    if (session)
        session->denyConnectionFromPeer(peerId);
}

void IOSPluginGameNetwork::platformConnectToPeer(const std::string& peerId, double timeout)
{
    if (!session || !isKnownServer(peerId))
        return;
    // A timeout of exactly 0 stands for the session's own disconnectTimeout; any other value, such
    // as 5.0, is passed on unchanged. Peers that are not known servers are ignored.
    session->connectToPeer(peerId, timeout == 0.0 ? session->disconnectTimeout : timeout);
}

void IOSPluginGameNetwork::platformDisconnectPeer(const std::string& peerId)
{
    if (session)
        session->disconnectPeerFromAllPeers(peerId);
}

void IOSPluginGameNetwork::platformDisconnectAll()
{
    if (session)
        session->disconnectFromAllPeers();
}

void IOSPluginGameNetwork::platformStopAdvertising()
{
    if (session)
        session->setAvailable(false);
}

void IOSPluginGameNetwork::onSessionData(GKSession& from, const std::string& bytes, const std::string& peerId)
{
    if (&from != session.get())
        return;
    onDataReceived(peerId, reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()));
}

void IOSPluginGameNetwork::onSessionPeerState(GKSession& from, const std::string& peerId, int state)
{
    const std::optional<int32_t> code = peerStateCode(state);
    if (code)
        onPeerStateChanged(peerId, from.displayNameForPeer(peerId), *code);
}

void IOSPluginGameNetwork::onSessionConnectionRequest(GKSession& from, const std::string& peerId)
{
    // A full session refuses at once and the game hears nothing of the request: with a limit of 3
    // and three connected peers, the fourth is denied. The size is cast so that the comparison is
    // between signed values.
    if (static_cast<int64_t>(connectedPeers.size()) >= getMaxPeers()) {
        from.denyConnectionFromPeer(peerId);
        return;
    }
    onPeerStateChanged(peerId, from.displayNameForPeer(peerId), PEER_CONNECTING);
}

void IOSPluginGameNetwork::onSessionConnectionFailed(GKSession& from, const std::string& peerId)
{
    if (&from != session.get())
        return;
    onPeerStateChanged(peerId, from.displayNameForPeer(peerId), PEER_DISCONNECTED);
    // The session is tested again because the peer's state has been handed on in between and may
    // have led to a disconnect. A server keeps running, as one lost client need not end the game
    // for the others.
    if (session && sessionMode != SESSION_SERVER)
        disconnect(REASON_PLATFORM_FAILED);
}

void IOSPluginGameNetwork::onSessionFailed()
{
    disconnect(REASON_PLATFORM_FAILED);
}

// --- Leaving -----------------------------------------------------------------------------------------

void IOSPluginGameNetwork::platformDisconnectMatch()
{
    if (match) {
        match->disconnect();
        match.reset();
    } else if (session) {
        // The session is only set aside here, since this may be running inside one of its own
        // events; releaseRetiredSessions disconnects and ends it later. The local record is
        // reloaded after the pointer is empty, so its id returns from the peer id to the player's
        // own.
        retiredSessions.push_back(std::move(session));
        session.reset();
        platformLoadLocalPlayer();
    }
}

void IOSPluginGameNetwork::releaseRetiredSessions()
{
    // The list is moved out before the loop: a session retired while the old ones disconnect goes
    // into the empty member list and waits for the next release, instead of changing the vector
    // being walked.
    std::vector<std::shared_ptr<GKSession>> retired = std::move(retiredSessions);
    retiredSessions.clear();
    for (const std::shared_ptr<GKSession>& old : retired) {
        old->disconnectFromAllPeers();
        old->setAvailable(false);
        old->delegate = nullptr;
        kit().endSession(*old);
    }
}

// --- Leaderboards ------------------------------------------------------------------------------------

void IOSPluginGameNetwork::reportScore(const std::string& board, int64_t score)
{
    if (!canUseService() || board.empty())
        return;
    // No callback is passed, so a score that fails to arrive goes unnoticed by the game.
    kit().reportScore(GKScore { kit().localPlayerID(), board, {}, score }, nullptr);
}

void IOSPluginGameNetwork::showLeaderboard(const std::string& category, int32_t timeScope)
{
    if (!canUseService())
        return;
    // Only the request is stored, and onMainThreadTick opens the view. A second call before that
    // tick replaces the category and time scope of the first, and one view is shown.
    leaderboardCategory = category;
    leaderboardTimeScope = timeScope;
    showLeaderboardPending = true;
}

void IOSPluginGameNetwork::loadScores(int32_t rangeStart, int32_t rangeLength, int32_t timeScope)
{
    if (!canUseService())
        return;
    clearScores();
    // The time scope is limited from above only; a value over MAX_TIME_SCOPE is lowered to it, and
    // smaller ones pass through unchanged.
    kit().loadScores(PLAYER_SCOPE_EVERYBODY, rangeStart, rangeLength, std::min(timeScope, MAX_TIME_SCOPE), {},
        guarded([this](std::vector<GKScore> loaded, const GKErrorResult& error) {
            if (!error)
                onScoresLoaded(loaded);
        }));
}

void IOSPluginGameNetwork::loadLocalPlayerScores()
{
    if (!canUseService())
        return;
    clearScores();
    // The range of one entry starting at 1 is combined with the player's own id, so the answer is
    // about this player and not the top of the board.
    kit().loadScores(PLAYER_SCOPE_EVERYBODY, 1, 1, MAX_TIME_SCOPE, { kit().localPlayerID() },
        guarded([this](std::vector<GKScore> loaded, const GKErrorResult& error) {
            if (!error)
                onScoresLoaded(loaded);
        }));
}

void IOSPluginGameNetwork::loadCategories()
{
    kit().loadCategories(guarded([this](std::vector<std::string> ids, const GKErrorResult& error) {
        if (!error)
            onCategoriesLoaded(ids);
    }));
}

void IOSPluginGameNetwork::onScoresLoaded(const std::vector<GKScore>& loaded)
{
    // Cleared again although the request did so already: two loads may be under way at once, and
    // the second answer would otherwise be appended to the first.
    clearScores();
    std::vector<std::string> ids;
    for (const GKScore& score : loaded)
        ids.push_back(score.playerID);
    loadMatchPlayers(ids);
    for (const GKScore& score : loaded)
        scores.push_back(ScoreRecord { {}, score.category, score.formattedValue, score.value });
}

void IOSPluginGameNetwork::onCategoriesLoaded(const std::vector<std::string>& ids)
{
    categories = ids;
}

// --- Achievements ------------------------------------------------------------------------------------

void IOSPluginGameNetwork::reportAchievement(const std::string& identifier, double percent)
{
    if (!canUseService())
        return;
    const AchievementRecord* record = findAchievement(identifier);
    // A finished achievement is not reported again. One without a loaded record is still reported,
    // but its progress is not kept here, because setAchievementProgress ignores unknown
    // identifiers.
    if (record != nullptr && (record->completed || record->percent == ACHIEVEMENT_FULL_PERCENT))
        return;
    kit().reportAchievement(
        GKAchievement { identifier, percent }, guarded([this, identifier, percent](const GKErrorResult& error) {
            if (!error)
                setAchievementProgress(identifier, percent);
        }));
}

void IOSPluginGameNetwork::showAchievements()
{
    if (canUseService())
        showAchievementsPending = true;
}

void IOSPluginGameNetwork::showDashboard()
{
    if (canUseService())
        showDashboardPending = true;
}

void IOSPluginGameNetwork::loadAchievements()
{
    if (!canUseService())
        return;
    // The records are built from the descriptions, and only then is the progress requested, as
    // progress is stored only in a record that exists. If the descriptions fail or are empty, the
    // second request is not made and the list stays empty.
    achievementRecords.clear();
    kit().loadAchievementDescriptions(guarded([this](std::vector<GKAchievementDescription> descriptions,
                                                  const GKErrorResult& error) {
        if (error || descriptions.empty())
            return;
        onAchievementDescriptionsLoaded(descriptions);
        kit().loadAchievements(guarded([this](std::vector<GKAchievement> achievements, const GKErrorResult& loadError) {
            if (!loadError)
                onAchievementProgressLoaded(achievements);
        }));
    }));
}

void IOSPluginGameNetwork::resetAchievements()
{
    if (!canUseService())
        return;
    kit().resetAchievements(guarded([this](const GKErrorResult& error) {
        if (!error)
            clearAchievementProgress();
    }));
}

void IOSPluginGameNetwork::clearAchievementProgress()
{
    for (AchievementRecord& record : achievementRecords) {
        record.percent = 0.0;
        record.completed = false;
    }
}

void IOSPluginGameNetwork::onAchievementProgressLoaded(const std::vector<GKAchievement>& loaded)
{
    for (const GKAchievement& achievement : loaded)
        setAchievementProgress(achievement.identifier, achievement.percentComplete);
}

void IOSPluginGameNetwork::onAchievementDescriptionsLoaded(const std::vector<GKAchievementDescription>& descriptions)
{
    for (const GKAchievementDescription& description : descriptions) {
        AchievementRecord record;
        record.identifier = description.identifier;
        record.title = description.title;
        record.unachievedDescription = description.unachievedDescription;
        record.achievedDescription = description.achievedDescription;
        record.hidden = description.isHidden;
        achievementRecords.push_back(std::move(record));
    }
}

void IOSPluginGameNetwork::setAchievementProgress(const std::string& identifier, double percent)
{
    AchievementRecord* record = findAchievement(identifier);
    if (record == nullptr)
        return;
    // The percentage may fall again, but completed is never taken back here: a record that reached
    // the limit and then gets 50 keeps completed with percent at 50. Only clearAchievementProgress
    // resets both.
    record->percent = percent;
    if (percent >= ACHIEVEMENT_COMPLETE_PERCENT)
        record->completed = true;
}

IGameNetwork::AchievementRecord* IOSPluginGameNetwork::findAchievement(const std::string& identifier)
{
    // The result points into the vector, so it is valid only until records are added or removed.
    // Of two records with the same identifier, the first is found.
    const auto found = std::find_if(achievementRecords.begin(), achievementRecords.end(),
        [&](const AchievementRecord& record) { return record.identifier == identifier; });
    return found == achievementRecords.end() ? nullptr : &*found;
}

// --- Views, the tick, shutdown -------------------------------------------------------------------------

void IOSPluginGameNetwork::dismissPlatformView()
{
    kit().dismissViewController();
}

// Runs on the game thread, once for each main-thread tick. It serves at most one request per tick,
// in a fixed order: advertising, dashboard, leaderboard, achievements, matchmaking. Those not
// reached keep their flags and wait for a later tick.
void IOSPluginGameNetwork::onMainThreadTick()
{
    // Comes before the early return, so that retired sessions end even while a view is shown or
    // the platform is unavailable.
    releaseRetiredSessions();
    if (!isPlatformAvailable() || !viewReady || !delegateObject || kit().presentedViewController())
        return;
    if (advertisePending) {
        setSessionAvailable();
        advertisePending = false;
        return;
    }
    // Requests for views keep waiting while the player is logged out; advertising a local session,
    // handled above, does not need a log-in.
    if (isLoggedIn(false)) {
        std::shared_ptr<GKViewController> view;
        if (showDashboardPending) {
            showDashboardPending = false;
            view = std::make_shared<GKViewController>(GKViewController::Kind::dashboard);
        } else if (showLeaderboardPending) {
            showLeaderboardPending = false;
            view = std::make_shared<GKViewController>(GKViewController::Kind::leaderboard);
            view->category = leaderboardCategory;
            view->timeScope = std::min(leaderboardTimeScope, MAX_TIME_SCOPE);
        } else if (showAchievementsPending) {
            showAchievementsPending = false;
            view = std::make_shared<GKViewController>(GKViewController::Kind::achievements);
        } else if (matchmakingRequested && !justDisconnected) {
            if (invitation)
                setActivityThreshold(0.0f);
            // A programmatic search shows no view, so the game stays ready for the next request.
            // With the platform's matchmaker this becomes false, which blocks further requests and
            // asks for the loading display below.
            viewReady = programmaticMatch;
            loadingCountdown = 0;
            platformFindMatch(static_cast<int32_t>(minPlayers), static_cast<int32_t>(maxPlayers), matchGroup);
            matchmakingRequested = false;
        }
        if (view) {
            view->delegate = delegateObject.get();
            kit().presentViewController(view);
            // Blocks further views until viewReady is set again, even on ticks before the kit
            // lists this view as presented.
            viewReady = false;
            loadingCountdown = framesFor(VIEW_LOADING_SECONDS);
            platformViewShown = true;
        }
    }
    // The method returned early if viewReady was false, so it can be false here only because this
    // very tick opened a view; the loading display is thus requested once for each.
    if (!viewReady)
        loadingState = LOADING_SHOW_REQUESTED;
}

void IOSPluginGameNetwork::shutdown()
{
    // The base class goes first, while the helper still exists, so that anything it disconnects
    // can still use the delegates.
    IGameNetwork::shutdown();
    if (delegateObject) {
        // Nothing may call the helper once it is gone.
        if (match)
            match->delegate = nullptr;
        if (session)
            session->delegate = nullptr;
        for (const auto& old : retiredSessions)
            old->delegate = nullptr;
        // A matchmaker view has a second delegate of its own besides the common one cleared next;
        // both point to the helper, so both have to go.
        if (auto shown = std::dynamic_pointer_cast<GKMatchmakerViewController>(kit().presentedViewController()))
            shown->matchmakerDelegate = nullptr;
        if (auto shown = kit().presentedViewController())
            shown->delegate = nullptr;
        // The observer goes before the wait, and the helper after both: a log-in still running on
        // its thread could otherwise call a destroyed helper. With the helper gone, ticks open no
        // view until platformAuthenticatePlayer makes a new one.
        kit().removeAuthenticationObserver(delegateObject.get());
        kit().waitForAuthentication();
        delegateObject.reset();
    }
    scores.clear();
    categories.clear();
}
