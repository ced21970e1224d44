/*
 * Answers the game's requests for players, scores, achievements, matches and sessions, from lists
 * held in memory or over a rendezvous connection to other processes. Completions and delegate
 * notices are not called directly: deliver() queues a closure and adds a job to the game thread's
 * list, and each job runs one closure, in order. Frames, link changes and data from the socket
 * thread take the same path. Login alone runs its handler and observers on a thread of its own.
 * lock_ guards the identity, login state, observers, invite handler, scripted replies and delivery
 * queue; match_, session_ and findRequests_ are used without it, so the calls that touch them
 * belong on the game thread.
 */
#include "engine/platform/host/HostGameKit.h"

#include "engine/core/Functor.h"
#include "engine/core/Log.h"
#include "engine/core/Threads.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace {

// A matched frame starts with the request id and the match id, then has one group of
// MATCHED_PLAYER_FIELDS for each player, this one included.
constexpr std::size_t MATCHED_HEADER_FIELDS = 2;
constexpr std::size_t MATCHED_PLAYER_FIELDS = 5;
constexpr std::size_t PEER_FIELDS = 3;
constexpr std::size_t REQUEST_FIELDS = 4;
constexpr std::size_t ANSWERED_FIELDS = 5;
constexpr std::int64_t MAX_PORT = 65535;
// Counts messages, not bytes: match data that comes before there is a match to take it is kept up
// to this number, and what comes after that is dropped.
constexpr std::size_t HELD_MATCH_DATA_LIMIT = 512;
constexpr std::chrono::seconds HELD_MATCH_DATA_LIFETIME { 5 };
// Digits of the alias given by default: the last ones of the player's id.
constexpr std::size_t DEFAULT_ALIAS_DIGITS = 4;

// The pointer is allocated once and not freed, so the holder is still usable by threads and
// destructors that run late in the exit of the process.
std::unique_ptr<HostGameKit>& holder()
{
    static auto* kit = new std::unique_ptr<HostGameKit>(std::make_unique<HostGameKit>());
    return *kit;
}

// Kept apart from the kit's own lock_, because it guards which kit is current and must outlive a
// replaced one.
std::mutex& holderLock()
{
    static auto* lock = new std::mutex();
    return *lock;
}

// The body of every delivery job.
void runDeliveryJob()
{
    HostGameKit::instance().runOneDelivery();
}

// Draws a number from 1 up to eighteen nines and pads it with zeros on the left, so 427 becomes a
// run of zeros ending in 427. ENDPOINT_DIGITS must be at least 18, or the subtraction would wrap
// around.
std::string newEndpointDigits()
{
    std::random_device device;
    std::uniform_int_distribution<std::uint64_t> digits(1, 999999999999999999ULL);
    std::string text = std::to_string(digits(device));
    return std::string(HostGameKit::ENDPOINT_DIGITS - text.size(), '0') + text;
}

// The frame handlers use this too, to turn down an endpoint id that is too short, too long or
// holds anything but the digits 0 to 9.
bool isEndpointDigits(const std::string& text)
{
    return text.size() == HostGameKit::ENDPOINT_DIGITS
        && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The player id kept in the data folder, made and kept there when missing or unusable.
std::string loadPlayerId(const std::string& dataDir)
{
    const std::string path = dataDir + "/" + HostGameKit::PLAYER_FILE_NAME;
    std::error_code ec;
    // The size limit keeps a wrong, huge file from being read as a line. On an error file_size
    // gives the largest possible value, which fails the test as well.
    if (std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) < 256) {
        std::ifstream in(path);
        std::string line;
        std::getline(in, line);
        const std::string prefix = HostGameKit::PLAYER_ID_PREFIX;
        // The whole line must be the prefix and exactly ENDPOINT_DIGITS digits; even one trailing
        // space or carriage return makes it unusable.
        if (line.rfind(prefix, 0) == 0 && isEndpointDigits(line.substr(prefix.size())))
            return line;
        appendLog("HostGameKit::configure - the player file %s is not usable; a new player is made", path.c_str());
    }
    const std::string id = std::string(HostGameKit::PLAYER_ID_PREFIX) + newEndpointDigits();
    std::filesystem::create_directories(dataDir, ec);
    // The id goes to a temporary file that is then renamed over the real one, so a stop in the
    // middle of writing does not leave half an id under the real name. The inner block closes the
    // stream, and so flushes it, before the rename.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << id << "\n";
    }
    // The rename sets ec anew, so an earlier error from create_directories shows up only if it
    // makes this step fail too. The new id is returned either way and serves for this run.
    std::filesystem::rename(temporary, path, ec);
    if (ec)
        appendLog(
            "HostGameKit::configure - the player file %s cannot be written: %s", path.c_str(), ec.message().c_str());
    return id;
}

// Callers sort out Reply::normal first; any reply other than cancel that gets here becomes a
// general failure.
GKError errorFor(HostGameKit::Reply reply)
{
    if (reply == HostGameKit::Reply::cancel)
        return GKError { GKError::CANCELLED, "The request was cancelled." };
    return GKError { GKError::FAILED, "The request failed." };
}

} // namespace

HostGameKit::HostGameKit()
{
    // A random identity that holds until configure() or setLocalPlayer() replaces it. An id ending
    // in 0427 gives the alias "Player 0427".
    playerID_ = std::string(PLAYER_ID_PREFIX) + newEndpointDigits();
    alias_ = "Player " + playerID_.substr(playerID_.size() - DEFAULT_ALIAS_DIGITS);
}

HostGameKit::~HostGameKit()
{
    // The login thread uses this object, so it has to end before the members go, and destroying a
    // std::thread that is still joinable would terminate the process. The connections call back
    // into this object too, so they are stopped before it is gone.
    if (loginThread_.joinable())
        loginThread_.join();
    if (connections_)
        connections_->stop();
}

HostGameKit& HostGameKit::instance()
{
    // The lock covers only the lookup. The reference stays good until resetForTests() replaces the
    // kit, so callers should not keep it across a reset.
    std::lock_guard hold(holderLock());
    return *holder();
}

void HostGameKit::resetForTests()
{
    // The old kit is swapped out under the lock but destroyed after it is released. Its destructor
    // joins the login thread, whose handler may call instance(); with the lock still held the two
    // would wait for each other.
    std::unique_ptr<HostGameKit> old;
    {
        std::lock_guard hold(holderLock());
        old = std::move(holder());
        holder() = std::make_unique<HostGameKit>();
    }
    old.reset();
}

// To be called before the first use that needs connections, since ensureConnections() reads the
// port and the identity only when it builds them. A port of 0 or less means no rendezvous.
void HostGameKit::configure(const std::string& dataDir, int rendezvousPort, bool chosen)
{
    dataDir_ = dataDir;
    port_ = rendezvousPort;
    chosen_ = chosen;
    // An empty variable counts as unset; a malformed one is logged and leaves the faults as they
    // were.
    if (const char* faults = std::getenv(FAULTS_VARIABLE); faults != nullptr && *faults != '\0') {
        if (const auto parsed = parseFaults(faults)) {
            appendLog("HostGameKit::configure - unreliable messages get faults: %s", faults);
            setFaults(*parsed);
        } else {
            appendLog(
                "HostGameKit::configure - %s is not 'SEED LOSS DUPLICATION DELAY_MS': %s", FAULTS_VARIABLE, faults);
        }
    }
    // Without a data folder the random identity from the constructor stays, and nothing is written
    // to disk.
    if (!dataDir.empty()) {
        std::lock_guard hold(lock_);
        playerID_ = loadPlayerId(dataDir);
        alias_ = "Player " + playerID_.substr(playerID_.size() - DEFAULT_ALIAS_DIGITS);
    }
}

// Reads exactly four values. "7 0.1 0.05 200" gives seed 7, loss 0.1, duplication 0.05 and a delay
// of up to 200 ms; a fifth word, a missing value or one out of range gives nullopt.
std::optional<GameKitConnections::Faults> HostGameKit::parseFaults(std::string_view text)
{
    constexpr int maxDelayMilliseconds = 10000;
    std::istringstream in { std::string(text) };
    // Read as 64 bits so that a negative seed or one above 32 bits is seen and refused: 4294967295
    // passes, 4294967296 does not.
    std::int64_t seed = -1;
    double loss = -1.0;
    double duplication = -1.0;
    int delay = -1;
    std::string rest;
    // The loss and duplication tests are written as a negated range so that a NaN, for which every
    // comparison is false, is refused too.
    if (!(in >> seed >> loss >> duplication >> delay) || (in >> rest) || seed < 0 || seed > 0xffffffffLL
        || !(loss >= 0.0 && loss <= 1.0) || !(duplication >= 0.0 && duplication <= 1.0) || delay < 0
        || delay > maxDelayMilliseconds)
        return std::nullopt;
    GameKitConnections::Faults faults;
    faults.seed = static_cast<std::uint32_t>(seed);
    faults.loss = loss;
    faults.duplication = duplication;
    faults.maxDelayMilliseconds = delay;
    return faults;
}

void HostGameKit::stopConnections()
{
    // A login still running may call into the kit from its handler, so it is waited for before the
    // connections stop.
    waitForAuthentication();
    if (connections_)
        connections_->stop();
}

int HostGameKit::rendezvousPort() const
{
    return port_;
}

// --- Test controls ---------------------------------------------------------------------------

void HostGameKit::setReply(Operation operation, Reply reply, int times)
{
    // Queues the reply `times` times behind those already waiting. With cancel and 2, the next two
    // requests of that operation are cancelled and the third is normal again; 0 or less adds
    // nothing.
    std::lock_guard hold(lock_);
    for (int i = 0; i < times; ++i)
        replies_[operation].push_back(reply);
}

// Takes the oldest scripted reply and uses it up; with none left the operation behaves normally.
HostGameKit::Reply HostGameKit::takeReply(Operation operation)
{
    std::lock_guard hold(lock_);
    auto& queued = replies_[operation];
    if (queued.empty())
        return Reply::normal;
    const Reply reply = queued.front();
    queued.erase(queued.begin());
    return reply;
}

// Uses up one scripted reply even when it is normal, so a queued normal reply lets one request
// pass before a queued failure strikes.
std::optional<GKError> HostGameKit::replyError(Operation operation)
{
    const Reply reply = takeReply(operation);
    if (reply == Reply::normal)
        return std::nullopt;
    return errorFor(reply);
}

void HostGameKit::setLocalPlayer(const std::string& playerID, const std::string& alias)
{
    std::lock_guard hold(lock_);
    playerID_ = playerID;
    alias_ = alias;
}

void HostGameKit::setAlias(const std::string& alias)
{
    std::lock_guard hold(lock_);
    alias_ = alias;
}

void HostGameKit::setFriends(std::vector<GKPlayer> friends)
{
    // Friends are also entered among the known players, so that loadPlayersForIdentifiers() can
    // resolve the ids loadFriends() gives. A later list replaces the friends, but earlier ones
    // stay known.
    for (GKPlayer& player : friends) {
        player.isFriend = true;
        knownPlayers_[player.playerID] = player;
    }
    friends_ = std::move(friends);
}

void HostGameKit::setAchievementDescriptions(std::vector<GKAchievementDescription> descriptions)
{
    descriptions_ = std::move(descriptions);
}

void HostGameKit::setAchievements(std::vector<GKAchievement> achievements)
{
    achievements_ = std::move(achievements);
}

void HostGameKit::setScores(std::vector<GKScore> scores)
{
    scores_ = std::move(scores);
}

void HostGameKit::setCategories(std::vector<std::string> categories)
{
    categories_ = std::move(categories);
}

void HostGameKit::setGroupActivity(int activity)
{
    groupActivity_ = activity;
}

// The offer is used once: the next findMatchForRequest() or addPlayersToMatch() that is not
// scripted to fail takes all the players. An empty list is the same as no offer.
void HostGameKit::offerMatch(std::vector<GKPlayer> players)
{
    for (const GKPlayer& player : players)
        knownPlayers_[player.playerID] = player;
    offeredPlayers_ = std::move(players);
}

void HostGameKit::injectInvite(GKInvite invite, std::vector<std::string> playersToInvite)
{
    for (const GKPlayer& player : invite.matchPlayers)
        knownPlayers_[player.playerID] = player;
    // The players are recorded above, before the move empties the invite held here.
    deliver([this, invite = std::move(invite), players = std::move(playersToInvite)] {
        // The handler is looked up when the delivery runs, so one set after the invite was
        // injected still gets it. It is called on a copy with lock_ released, because it may call
        // methods of the kit that take the lock.
        InviteHandler handler;
        {
            std::lock_guard hold(lock_);
            handler = inviteHandler_;
        }
        if (handler)
            handler(invite, players);
    });
}

// The key is an endpoint id or a player id, as byEndpoint tells, and is looked up when the
// delivery runs rather than when it is queued. A link reported up twice thus notifies the delegate
// once.
void HostGameKit::setMatchPlayerState(const std::string& key, bool byEndpoint, int state)
{
    deliver([this, key, byEndpoint, state] {
        // The local copy keeps the match alive if the delegate disconnects it during the call,
        // which clears match_. The other deliveries copy match_, session_ and presented_ for the
        // same reason.
        const std::shared_ptr<GKMatch> match = match_;
        if (!match || match->isDisconnected())
            return;
        GKMatch::Member* member = byEndpoint ? match->findMemberByEndpoint(key) : match->findMember(key);
        // Disconnected is final: a late connected notice for a player who has left is dropped.
        if (member == nullptr || member->state == state || member->state == GKPlayerStateDisconnected)
            return;
        member->state = state;
        appendLog("HostGameKit::setMatchPlayerState - player %s is %s (%d still expected)",
            member->player.playerID.c_str(), state == GKPlayerStateConnected ? "connected" : "disconnected",
            match->expectedPlayerCount());
        if (match->delegate != nullptr)
            match->delegate->matchPlayerDidChangeState(*match, member->player.playerID, state);
    });
}

void HostGameKit::injectPlayerState(const std::string& playerID, int state)
{
    setMatchPlayerState(playerID, false, state);
}

// Dropped when there is no live match, the player is not a member or no delegate is set; unlike
// data from a link, it is not held for a later match.
void HostGameKit::injectMatchData(const std::string& playerID, const std::string& bytes)
{
    deliver([this, playerID, bytes] {
        const std::shared_ptr<GKMatch> match = match_;
        if (match && !match->isDisconnected() && match->findMember(playerID) != nullptr && match->delegate != nullptr)
            match->delegate->matchDidReceiveData(*match, bytes, playerID);
    });
}

void HostGameKit::injectMatchFailure()
{
    deliver([this] {
        const std::shared_ptr<GKMatch> match = match_;
        if (match && !match->isDisconnected() && match->delegate != nullptr)
            match->delegate->matchDidFailWithError(*match, GKError { GKError::FAILED, "The match failed." });
    });
}

void HostGameKit::injectConnectionFailure(const std::string& playerID)
{
    deliver([this, playerID] {
        const std::shared_ptr<GKMatch> match = match_;
        if (match && !match->isDisconnected() && match->delegate != nullptr)
            match->delegate->matchConnectionWithPlayerFailed(
                *match, playerID, GKError { GKError::FAILED, "The connection failed." });
    });
}

void HostGameKit::injectSessionPeer(const std::string& peerID, const std::string& displayName, int state)
{
    deliver([this, peerID, displayName, state] {
        const std::shared_ptr<GKSession> session = session_;
        if (!session || session->isEnded())
            return;
        // The reference is used without a null test, where findPeer() elsewhere may give null for
        // a peer the session does not have.
        GKSession::Peer& peer = session->peer(peerID);
        peer.testPeer = true;
        peer.displayName = displayName;
        peer.state = state;
        if (session->delegate != nullptr)
            session->delegate->sessionPeerDidChangeState(*session, peerID, state);
    });
}

void HostGameKit::injectConnectionRequest(const std::string& peerID, const std::string& displayName)
{
    deliver([this, peerID, displayName] {
        const std::shared_ptr<GKSession> session = session_;
        if (!session || session->isEnded())
            return;
        GKSession::Peer& peer = session->peer(peerID);
        peer.testPeer = true;
        peer.displayName = displayName;
        // Marks the request as open before the delegate hears of it, so the delegate can answer
        // from inside the call.
        peer.requested = true;
        if (session->delegate != nullptr)
            session->delegate->sessionDidReceiveConnectionRequestFromPeer(*session, peerID);
    });
}

// Stands for the other side's answer. A refusal leaves the peer's state as it was and only reports
// the failed connection; an unknown peer is ignored.
void HostGameKit::injectConnectionAnswer(const std::string& peerID, bool accepted)
{
    deliver([this, peerID, accepted] {
        const std::shared_ptr<GKSession> session = session_;
        if (!session || session->isEnded() || session->findPeer(peerID) == nullptr)
            return;
        if (accepted) {
            session->findPeer(peerID)->state = GKPeerStateConnected;
            if (session->delegate != nullptr)
                session->delegate->sessionPeerDidChangeState(*session, peerID, GKPeerStateConnected);
        } else if (session->delegate != nullptr) {
            session->delegate->sessionConnectionWithPeerFailed(
                *session, peerID, GKError { GKError::FAILED, "The connection was refused." });
        }
    });
}

void HostGameKit::injectSessionData(const std::string& peerID, const std::string& bytes)
{
    deliver([this, peerID, bytes] {
        const std::shared_ptr<GKSession> session = session_;
        if (!session || session->isEnded())
            return;
        const GKSession::Peer* peer = session->findPeer(peerID);
        // Only a connected peer's data gets through, the same rule onData() applies to real links.
        if (peer != nullptr && peer->state == GKPeerStateConnected && session->delegate != nullptr)
            session->delegate->receiveData(bytes, peerID, *session);
    });
}

void HostGameKit::injectSessionPeerFailure(const std::string& peerID)
{
    deliver([this, peerID] {
        const std::shared_ptr<GKSession> session = session_;
        if (session && !session->isEnded() && session->delegate != nullptr)
            session->delegate->sessionConnectionWithPeerFailed(
                *session, peerID, GKError { GKError::FAILED, "The connection was lost." });
    });
}

void HostGameKit::injectSessionFailure()
{
    deliver([this] {
        const std::shared_ptr<GKSession> session = session_;
        if (session && !session->isEnded() && session->delegate != nullptr)
            session->delegate->sessionDidFailWithError(*session, GKError { GKError::FAILED, "The session failed." });
    });
}

// The faults are kept as well as passed on, so that setting them before the connections exist
// still works: ensureConnections() applies the kept ones.
void HostGameKit::setFaults(const GameKitConnections::Faults& faults)
{
    faults_ = faults;
    if (connections_)
        connections_->setFaults(faults);
}

// Does what the player's closing of the view would do: tells the delegate, whose part it is to
// dismiss it. presented_ is not cleared here.
void HostGameKit::finishPresentedView()
{
    deliver([this] {
        const std::shared_ptr<GKViewController> shown = presented_;
        if (!shown)
            return;
        if (shown->kind == GKViewController::Kind::matchmaker) {
            // Closing the matchmaker's view ends its search, as the platform's does: the search's
            // answer then reports the view cancelled.
            if (!findRequests_.empty()) {
                cancel();
                return;
            }
            // The cast relies on `kind`: a controller marked as matchmaker must really be a
            // GKMatchmakerViewController.
            auto* matchmaker = static_cast<GKMatchmakerViewController*>(shown.get());
            if (matchmaker->matchmakerDelegate != nullptr)
                matchmaker->matchmakerDelegate->matchmakerViewControllerWasCancelled(*matchmaker);
            return;
        }
        if (shown->delegate == nullptr)
            return;
        switch (shown->kind) {
        case GKViewController::Kind::dashboard:
            shown->delegate->gameCenterViewControllerDidFinish();
            break;
        case GKViewController::Kind::leaderboard:
            shown->delegate->leaderboardViewControllerDidFinish();
            break;
        case GKViewController::Kind::achievements:
            shown->delegate->achievementViewControllerDidFinish();
            break;
        default:
            break;
        }
    });
}

// Must not be called from the authenticate handler or an observer: they run on the login thread,
// and a thread cannot join itself. The same goes for setAuthenticateHandler() and
// stopConnections(), which call this.
void HostGameKit::waitForAuthentication()
{
    if (loginThread_.joinable())
        loginThread_.join();
}

std::vector<GKScore> HostGameKit::reportedScores() const
{
    return reportedScores_;
}

std::vector<GKAchievement> HostGameKit::reportedAchievements() const
{
    return reportedAchievements_;
}

std::vector<std::string> HostGameKit::cancelledInvites() const
{
    return cancelledInvites_;
}

std::vector<GKMatchRequest> HostGameKit::matchRequests() const
{
    return matchRequests_;
}

int HostGameKit::matchmakerCancels() const
{
    return matchmakerCancels_;
}

int HostGameKit::finishedMatchmaking() const
{
    return finishedMatchmaking_;
}

bool HostGameKit::servesRendezvous() const
{
    return connections_ && connections_->serving();
}

// --- The local player --------------------------------------------------------------------------

std::string HostGameKit::localPlayerID() const
{
    // The id is empty until a login succeeds, though playerID_ is set from the start; endpointId()
    // does not wait for the login.
    std::lock_guard hold(lock_);
    return authenticated_ ? playerID_ : std::string();
}

std::string HostGameKit::localPlayerAlias() const
{
    std::lock_guard hold(lock_);
    return authenticated_ ? alias_ : std::string();
}

std::string HostGameKit::localPlayerDisplayName() const
{
    return localPlayerAlias();
}

bool HostGameKit::isLocalPlayerAuthenticated() const
{
    std::lock_guard hold(lock_);
    return authenticated_;
}

std::string HostGameKit::endpointId() const
{
    // Cuts the prefix off the player id, which leaves the digits other processes know this one by.
    // The id must be at least as long as the prefix, or substr throws, so an id given to
    // setLocalPlayer() needs it.
    std::lock_guard hold(lock_);
    return playerID_.substr(std::string(PLAYER_ID_PREFIX).size());
}

void HostGameKit::setAuthenticateHandler(AuthenticateHandler handler)
{
    // The earlier login has to be joined first, since assigning to a std::thread that is still
    // joinable terminates the process.
    waitForAuthentication();
    // The scripted reply is taken here, on the caller's thread, so replies are used in the order
    // of the calls and not in that of the threads.
    const Reply reply = takeReply(Operation::login);
    loginThread_ = std::thread([this, handler = std::move(handler), reply] {
        GKErrorResult error;
        bool changed = false;
        std::vector<std::function<void()>> observers;
        {
            std::lock_guard hold(lock_);
            if (reply == Reply::normal) {
                // Observers hear only of a change: a second successful login runs the handler
                // again but not them. A failed login does not undo an earlier successful one.
                changed = !authenticated_;
                authenticated_ = true;
            } else {
                error = errorFor(reply);
            }
            // Copied under the lock and run after it is released, so that the handler and the
            // observers may ask for the local player or add and remove observers.
            for (const auto& [key, observer] : authenticationObservers_)
                observers.push_back(observer);
        }
        if (handler)
            handler(false, error);
        if (changed) {
            for (const auto& observer : observers)
                observer();
        }
    });
}

void HostGameKit::addAuthenticationObserver(const void* key, std::function<void()> observer)
{
    std::lock_guard hold(lock_);
    // The key names the owner: registering again under the same key replaces the earlier observer
    // instead of adding a second.
    authenticationObservers_[key] = std::move(observer);
}

void HostGameKit::removeAuthenticationObserver(const void* key)
{
    std::lock_guard hold(lock_);
    authenticationObservers_.erase(key);
}

// --- The matchmaker ------------------------------------------------------------------------------

void HostGameKit::setInviteHandler(InviteHandler handler)
{
    std::lock_guard hold(lock_);
    inviteHandler_ = std::move(handler);
}

bool HostGameKit::hasInviteHandler() const
{
    std::lock_guard hold(lock_);
    return static_cast<bool>(inviteHandler_);
}

std::shared_ptr<GKMatch> HostGameKit::makeTestMatch(const std::vector<GKPlayer>& players)
{
    auto match = std::make_shared<GKMatch>();
    // The empty endpoint id marks a player without a process behind it, so onMatchDisconnected()
    // has no link to close. The state stays unknown until injectPlayerState() changes it.
    for (const GKPlayer& player : players)
        match->addMember(GKMatch::Member { player, {}, GKPlayerStateUnknown });
    return match;
}

// Builds the connections on first need and tells whether there are any. A non-null connections_
// means that start() has succeeded.
bool HostGameKit::ensureConnections()
{
    if (connections_)
        return true;
    if (port_ <= 0 || connectionsTried_)
        return false;
    // Set before the attempt, so a failed start is not repeated on every later request. A missing
    // port returns above and does not use up the one try.
    connectionsTried_ = true;
    std::string player;
    std::string alias;
    {
        std::lock_guard hold(lock_);
        player = playerID_;
        alias = alias_;
    }
    // endpointId() takes lock_ itself, so it is called after the block that holds the lock has
    // ended.
    auto connections = std::make_unique<GameKitConnections>(*this, port_, endpointId(), player, alias);
    if (!connections->start()) {
        connections->stop();
        return false;
    }
    connections->setFaults(faults_);
    connections_ = std::move(connections);
    return true;
}

// Tries three sources in turn: a scripted failure, the players of offerMatch(), then the
// rendezvous. In the last case the completion waits in findRequests_ until handleMatched(),
// cancel() or onRendezvousLost() takes it out and answers it.
void HostGameKit::findMatchForRequest(const GKMatchRequest& request, MatchCompletion completion)
{
    // Recorded before anything can fail, so matchRequests() also lists the requests that were
    // refused.
    matchRequests_.push_back(request);
    if (const auto error = replyError(Operation::matchmaking)) {
        deliver([completion, error] { completion(nullptr, error); });
        return;
    }
    if (!offeredPlayers_.empty()) {
        auto match = makeTestMatch(offeredPlayers_);
        offeredPlayers_.clear();
        deliver([this, completion, match] {
            // The match becomes current only when its answer is delivered, just before the
            // completion, so notices queued earlier do not reach it.
            match_ = match;
            completion(match, std::nullopt);
        });
        return;
    }
    if (!isLocalPlayerAuthenticated() || !ensureConnections()) {
        deliver([completion] {
            completion(nullptr, GKError { GKError::NOT_CONNECTED, "No game service can be reached." });
        });
        return;
    }
    // The id comes back as the first field of the matched frame and is how the answer finds its
    // completion. If the counter stands at 7, a request for 2 to 4 players in group 0 sends "7",
    // "2", "4", "0".
    const std::string requestId = std::to_string(nextRequest_++);
    findRequests_[requestId] = std::move(completion);
    connections_->sendToRendezvous(GameKitMessage::FIND,
        { requestId, std::to_string(request.minPlayers), std::to_string(request.maxPlayers),
            std::to_string(request.playerGroup) });
}

void HostGameKit::matchForInvite(const GKInvite& invite, MatchCompletion completion)
{
    if (const auto error = replyError(Operation::matchmaking)) {
        deliver([completion, error] { completion(nullptr, error); });
        return;
    }
    // The players come from the invite itself, so neither an offered match nor the rendezvous is
    // used.
    auto match = makeTestMatch(invite.matchPlayers);
    deliver([this, completion, match] {
        match_ = match;
        completion(match, std::nullopt);
    });
}

void HostGameKit::addPlayersToMatch(
    std::shared_ptr<GKMatch> match, const GKMatchRequest& request, Completion completion)
{
    matchRequests_.push_back(request);
    if (const auto error = replyError(Operation::addPlayers)) {
        deliver([completion, error] { completion(error); });
        return;
    }
    // The offer is used up here even if the match is null; in that case the players are not added
    // anywhere and the completion still reports success.
    std::vector<GKPlayer> players = std::move(offeredPlayers_);
    offeredPlayers_.clear();
    deliver([completion, match, players] {
        if (match) {
            for (const GKPlayer& player : players)
                match->addMember(GKMatch::Member { player, {}, GKPlayerStateUnknown });
        }
        completion(std::nullopt);
    });
}

// Ends all waiting searches at once and answers each as cancelled. The count goes up even when
// none is waiting.
void HostGameKit::cancel()
{
    ++matchmakerCancels_;
    if (connections_ && !findRequests_.empty())
        connections_->sendToRendezvous(GameKitMessage::CANCEL_FIND, {});
    // Moved out so that each completion is answered once: a matched frame already on its way finds
    // no request in handleMatched() and is ignored. The clear() is there because a moved-from map
    // is not promised to be empty.
    std::map<std::string, MatchCompletion> cancelled = std::move(findRequests_);
    findRequests_.clear();
    for (auto& entry : cancelled) {
        // A named copy: a structured binding cannot be captured by every compiler the builds use.
        MatchCompletion completion = entry.second;
        deliver([completion] { completion(nullptr, GKError { GKError::CANCELLED, "Matchmaking was cancelled." }); });
    }
}

void HostGameKit::finishMatchmakingForMatch(GKMatch& match)
{
    (void)match;
    ++finishedMatchmaking_;
}

void HostGameKit::cancelInviteToPlayer(const std::string& playerID)
{
    cancelledInvites_.push_back(playerID);
}

void HostGameKit::queryActivity(ActivityCompletion completion)
{
    const auto error = replyError(Operation::activity);
    // The figure is fixed at the time of the call, so a setGroupActivity() before the delivery
    // does not change this answer. With an error the answer is 0.
    const int activity = groupActivity_;
    deliver([completion, error, activity] { completion(error ? 0 : activity, error); });
}

void HostGameKit::queryPlayerGroupActivity(int group, ActivityCompletion completion)
{
    (void)group;
    // The group makes no difference here: every group reports the one figure set by
    // setGroupActivity().
    queryActivity(std::move(completion));
}

// --- Players, friends, leaderboards, achievements --------------------------------------------------

void HostGameKit::loadPlayersForIdentifiers(const std::vector<std::string>& ids, PlayersCompletion completion)
{
    if (const auto error = replyError(Operation::players)) {
        deliver([completion, error] { completion({}, error); });
        return;
    }
    std::vector<GKPlayer> players;
    // The answer follows the order of the ids and leaves out unknown ones, so it can be shorter
    // than the request; an id given twice appears twice.
    for (const std::string& id : ids) {
        if (const auto found = knownPlayers_.find(id); found != knownPlayers_.end())
            players.push_back(found->second);
    }
    deliver([completion, players = std::move(players)] { completion(players, std::nullopt); });
}

void HostGameKit::loadFriends(IdsCompletion completion)
{
    if (const auto error = replyError(Operation::friends)) {
        deliver([completion, error] { completion({}, error); });
        return;
    }
    std::vector<std::string> ids;
    for (const GKPlayer& player : friends_)
        ids.push_back(player.playerID);
    deliver([completion, ids = std::move(ids)] { completion(ids, std::nullopt); });
}

void HostGameKit::reportScore(const GKScore& score, Completion completion)
{
    const auto error = replyError(Operation::report);
    // Reported scores are kept apart from the list loadScores() reads, so a score just reported
    // does not turn up there.
    if (!error)
        reportedScores_.push_back(score);
    // An empty completion is allowed when reporting scores and achievements; most other requests
    // call theirs without a test, and an empty std::function throws when called.
    deliver([completion, error] {
        if (completion)
            completion(error);
    });
}

void HostGameKit::loadScores(int playerScope, int rangeStart, int rangeLength, int timeScope,
    const std::vector<std::string>& playerIDs, ScoresCompletion completion)
{
    (void)playerScope;
    (void)timeScope;
    if (const auto error = replyError(Operation::scores)) {
        deliver([completion, error] { completion({}, error); });
        return;
    }
    std::vector<GKScore> chosen;
    // Filters by player before the range is applied, so the range counts within the chosen
    // players. An empty list of ids means everyone.
    for (const GKScore& score : scores_) {
        if (playerIDs.empty() || std::find(playerIDs.begin(), playerIDs.end(), score.playerID) != playerIDs.end())
            chosen.push_back(score);
    }
    // The range counts from 1, as the platform's does.
    const std::size_t first = static_cast<std::size_t>(std::max(rangeStart, 1) - 1);
    // With rangeStart 3 and rangeLength 2, `first` is 2 and the answer holds the third and fourth
    // chosen scores. A start below 1 counts as 1, a negative length as 0, and a start past the end
    // gives an empty list.
    const std::size_t count = static_cast<std::size_t>(std::max(rangeLength, 0));
    std::vector<GKScore> ranged;
    for (std::size_t i = first; i < chosen.size() && ranged.size() < count; ++i)
        ranged.push_back(chosen[i]);
    deliver([completion, ranged = std::move(ranged)] { completion(ranged, std::nullopt); });
}

void HostGameKit::loadCategories(IdsCompletion completion)
{
    if (const auto error = replyError(Operation::categories)) {
        deliver([completion, error] { completion({}, error); });
        return;
    }
    // The list is copied into the delivery, so a later setCategories() does not alter an answer
    // already queued; the achievement lists below are handled alike.
    deliver([completion, categories = categories_] { completion(categories, std::nullopt); });
}

void HostGameKit::loadAchievementDescriptions(DescriptionsCompletion completion)
{
    if (const auto error = replyError(Operation::achievements)) {
        deliver([completion, error] { completion({}, error); });
        return;
    }
    deliver([completion, descriptions = descriptions_] { completion(descriptions, std::nullopt); });
}

void HostGameKit::loadAchievements(AchievementsCompletion completion)
{
    // Takes no scripted reply and so does not fail: replies queued for Operation::achievements go
    // to loadAchievementDescriptions() alone.
    deliver([completion, achievements = achievements_] { completion(achievements, std::nullopt); });
}

void HostGameKit::reportAchievement(const GKAchievement& achievement, Completion completion)
{
    const auto error = replyError(Operation::report);
    if (!error) {
        reportedAchievements_.push_back(achievement);
        // Unlike scores, a reported achievement shows up in the next loadAchievements(). A held
        // one with the same identifier only gets the new percentage, even a lower one, so 80
        // followed by 50 leaves 50.
        const auto found = std::find_if(achievements_.begin(), achievements_.end(),
            [&](const GKAchievement& held) { return held.identifier == achievement.identifier; });
        if (found == achievements_.end())
            achievements_.push_back(achievement);
        else
            found->percentComplete = achievement.percentComplete;
    }
    deliver([completion, error] {
        if (completion)
            completion(error);
    });
}

void HostGameKit::resetAchievements(Completion completion)
{
    // Shares its scripted replies with the two report calls, so a failure queued for
    // Operation::report goes to whichever of the three comes first. The list of reported
    // achievements is left alone.
    const auto error = replyError(Operation::report);
    if (!error)
        achievements_.clear();
    deliver([completion, error] { completion(error); });
}

// --- Local sessions --------------------------------------------------------------------------------

std::shared_ptr<GKSession> HostGameKit::createSession(
    const std::string& sessionID, const std::string& displayName, int mode)
{
    // Only one session is current at a time. The old one is ended first, so its END_SESSION goes
    // out before anything of the new session.
    if (session_)
        endSession(*session_);
    session_ = std::make_shared<GKSession>(sessionID, displayName, mode, endpointId());
    return session_;
}

void HostGameKit::advertiseSession(
    const std::string& sessionID, const std::string& displayName, int mode, bool available)
{
    // Advertising is what starts the connections for a session. If they cannot be had, the session
    // simply stays unseen by others and no error is reported.
    if (!ensureConnections())
        return;
    connections_->sendToRendezvous(
        GameKitMessage::ADVERTISE, { sessionID, displayName, std::to_string(mode), available ? "1" : "0" });
}

void HostGameKit::requestSessionConnection(const std::string& peerID)
{
    if (connections_)
        connections_->sendToRendezvous(GameKitMessage::CONNECT, { peerID });
}

void HostGameKit::answerSessionConnection(const std::string& peerID, bool accepted, int tcpPort, int udpPort)
{
    if (!connections_)
        return;
    // The answer is sent before the link is opened on this side, and a refusal opens none.
    connections_->sendToRendezvous(GameKitMessage::ANSWER, { peerID, accepted ? "1" : "0" });
    if (accepted)
        connections_->openLink(peerID, tcpPort, udpPort);
}

void HostGameKit::deliverPeerState(GKSession& session, const std::string& peerID, int state)
{
    // The state changes at once, so the caller sees it straight away, while the delegate hears of
    // it in a later delivery.
    if (GKSession::Peer* peer = session.findPeer(peerID))
        peer->state = state;
    // A weak pointer, so that a queued notice does not keep an ended session alive. For a session
    // that is not the current one it is empty, and the notice is dropped.
    std::weak_ptr<GKSession> weak = session_.get() == &session ? session_ : nullptr;
    deliver([weak, peerID, state] {
        const auto held = weak.lock();
        if (held && !held->isEnded() && held->delegate != nullptr)
            held->delegate->sessionPeerDidChangeState(*held, peerID, state);
    });
}

void HostGameKit::endSession(GKSession& session)
{
    // The peers go first, while the session still counts as live and has its delegate.
    session.disconnectFromAllPeers();
    // The rendezvous is told only if the session was available.
    if (session.isAvailable() && connections_)
        connections_->sendToRendezvous(GameKitMessage::END_SESSION, {});
    session.setEnded();
    // Deliveries still in the queue test both the ended mark and the delegate, so clearing them
    // silences those that would reach this session later.
    session.delegate = nullptr;
    // Comes last: session_ may be the only owner, in which case the reset destroys the session and
    // the reference must not be used again.
    if (session_.get() == &session)
        session_.reset();
}

// --- Views -------------------------------------------------------------------------------------------

void HostGameKit::presentViewController(std::shared_ptr<GKViewController> controller)
{
    // One view at a time: a second one is ignored until dismissViewController() has cleared the
    // first.
    if (!controller || presented_)
        return;
    presented_ = controller;
    // A matchmaker's view begins its search as soon as it is shown, so its request or invite must
    // be set before it is presented.
    if (controller->kind == GKViewController::Kind::matchmaker)
        startViewMatchmaking(std::static_pointer_cast<GKMatchmakerViewController>(controller));
}

void HostGameKit::dismissViewController()
{
    // Does not cancel a search the view started. Its answer is dropped if no one else owns the
    // view by then, or if its delegate is null.
    presented_.reset();
}

void HostGameKit::startViewMatchmaking(const std::shared_ptr<GKMatchmakerViewController>& controller)
{
    // The waiting search holds the view weakly, so that it can be closed and freed before an
    // answer comes.
    std::weak_ptr<GKMatchmakerViewController> weak = controller;
    MatchCompletion report = [weak](std::shared_ptr<GKMatch> match, const GKErrorResult& error) {
        const auto held = weak.lock();
        if (!held || held->matchmakerDelegate == nullptr)
            return;
        // Translates the search's answer into one of three delegate calls. Cancelled is told apart
        // by its code; any other error, or a missing match without an error, counts as a failure.
        if (error && error->code == GKError::CANCELLED)
            held->matchmakerDelegate->matchmakerViewControllerWasCancelled(*held);
        else if (error || !match)
            held->matchmakerDelegate->matchmakerViewControllerDidFailWithError(
                *held, error ? *error : GKError { GKError::FAILED, "No match was found." });
        else
            held->matchmakerDelegate->matchmakerViewControllerDidFindMatch(*held, match);
    };
    if (controller->invite)
        matchForInvite(*controller->invite, std::move(report));
    else
        findMatchForRequest(controller->request, std::move(report));
}

// --- For GKMatch and GKSession ------------------------------------------------------------------------

bool HostGameKit::sendToProcess(const std::string& endpoint, int channel, const std::string& bytes, bool reliable)
{
    // Gives false when no connections were ever made, so the caller learns that nothing was sent.
    return connections_ && connections_->send(endpoint, channel, bytes, reliable);
}

void HostGameKit::closeProcessLink(const std::string& endpoint)
{
    if (connections_)
        connections_->closeLink(endpoint);
}

void HostGameKit::onMatchDisconnected(GKMatch& match)
{
    for (const GKMatch::Member& member : match.members()) {
        // An endpoint has one link for both match and session data, so it stays open while the
        // session still lists that endpoint as a peer. Test players, with an empty endpoint id,
        // have no link to close.
        if (!member.endpointId.empty() && !(session_ && session_->findPeer(member.endpointId) != nullptr))
            closeProcessLink(member.endpointId);
    }
    // A match that is no longer the current one must not clear its successor.
    if (match_.get() == &match)
        match_.reset();
}

// --- Delivery ---------------------------------------------------------------------------------------

void HostGameKit::deliver(std::function<void()> answer)
{
    {
        std::lock_guard hold(lock_);
        deliveries_.push_back(std::move(answer));
    }
    // Added after the closure is in the queue and the lock is released, one job for each closure.
    // The job is a plain function that looks the kit up when it runs, so one left over from before
    // resetForTests() does not touch the destroyed kit.
    addThreadJob(GAME_THREAD_JOBS, Functor(&runDeliveryJob));
}

void HostGameKit::runOneDelivery()
{
    std::function<void()> answer;
    {
        std::lock_guard hold(lock_);
        // Happens when a job outlives the kit it was queued for: the new kit has nothing waiting
        // for it.
        if (deliveries_.empty())
            return;
        answer = std::move(deliveries_.front());
        deliveries_.pop_front();
    }
    // Run with lock_ released, since answers often call deliver() or other methods that take it.
    // What an answer queues goes to the back and runs in a later job.
    answer();
}

std::size_t HostGameKit::pendingDeliveries() const
{
    std::lock_guard hold(lock_);
    return deliveries_.size();
}

// --- From the socket thread ------------------------------------------------------------------------

void HostGameKit::onRendezvousFrame(const GameKitWire::Frame& frame)
{
    // The frame is copied into the delivery, so that it outlives the socket thread's call and the
    // handlers below run on the game thread, where they may touch the match and the session.
    deliver([this, frame] {
        switch (frame.kind) {
        case GameKitMessage::MATCHED:
            handleMatched(frame);
            break;
        case GameKitMessage::PEER:
            handlePeerNotice(frame);
            break;
        case GameKitMessage::REQUEST:
            handleRequest(frame);
            break;
        case GameKitMessage::ANSWERED:
            handleAnswered(frame);
            break;
        default:
            appendLog("HostGameKit::onRendezvousFrame - a message of unknown kind %d", frame.kind);
            break;
        }
    });
}

void HostGameKit::handleMatched(const GameKitWire::Frame& frame)
{
    const auto& f = frame.fields;
    // 12 fields are two for the header and two players of five; 11 leave a remainder and are
    // refused. The size test comes first because the subtraction would wrap around with fewer than
    // two fields.
    if (f.size() < MATCHED_HEADER_FIELDS || (f.size() - MATCHED_HEADER_FIELDS) % MATCHED_PLAYER_FIELDS != 0) {
        appendLog("HostGameKit::handleMatched - a malformed match");
        return;
    }
    const auto request = findRequests_.find(f[0]);
    // No entry means that the search was cancelled or failed in the meantime, so the match is
    // ignored.
    if (request == findRequests_.end() || !connections_)
        return;
    // Taken out of the map before it is called, so the request is answered once and the completion
    // is free to start another search.
    MatchCompletion completion = std::move(request->second);
    findRequests_.erase(request);
    auto match = std::make_shared<GKMatch>();
    const std::string self = endpointId();
    // Links are only collected in the loop and opened after it, so a bad entry later in the frame
    // cannot leave some already open.
    std::vector<std::tuple<std::string, int, int>> links;
    for (std::size_t at = MATCHED_HEADER_FIELDS; at < f.size(); at += MATCHED_PLAYER_FIELDS) {
        // A player's group is the endpoint id, the player id, the name, the TCP port and the UDP
        // port, in that order.
        const auto tcp = GameKitWire::readNumber(f[at + 3], 1, MAX_PORT);
        const auto udp = GameKitWire::readNumber(f[at + 4], 1, MAX_PORT);
        if (!isEndpointDigits(f[at]) || !tcp || !udp) {
            appendLog("HostGameKit::handleMatched - a malformed match player");
            completion(nullptr, GKError { GKError::FAILED, "The match could not be made." });
            return;
        }
        // The frame lists this process too; its entry is checked like the others but becomes
        // neither a member nor a link.
        if (f[at] == self)
            continue;
        GKPlayer player { f[at + 1], f[at + 2], f[at + 2], false };
        knownPlayers_[player.playerID] = player;
        match->addMember(GKMatch::Member { player, f[at], GKPlayerStateUnknown });
        links.emplace_back(f[at], static_cast<int>(*tcp), static_cast<int>(*udp));
    }
    appendLog("HostGameKit::handleMatched - match %s found with %zu other players", f[1].c_str(), links.size());
    match_ = match;
    // The completion runs before the links are opened and the held data is passed on, because it
    // gives the game the chance to set the match's delegate; without one the held data would be
    // dropped.
    completion(match, std::nullopt);
    for (const auto& [endpoint, tcp, udp] : links) {
        connections_->openLink(endpoint, tcp, udp);
        // The link may already be up, through a session or because the other side was faster, and
        // then its onLinkUp() found no match to tell. This makes up for it; if both notices
        // arrive, setMatchPlayerState() drops the second.
        if (connections_->isLinkUp(endpoint))
            setMatchPlayerState(endpoint, true, GKPlayerStateConnected);
    }
    deliverHeldMatchData(*match);
}

// Passes on what arrived before the match did. The whole store is emptied, so nothing is left over
// for a later match.
void HostGameKit::deliverHeldMatchData(GKMatch& match)
{
    const auto now = std::chrono::steady_clock::now();
    std::vector<HeldMatchData> held = std::move(heldMatchData_);
    heldMatchData_.clear();
    for (const HeldMatchData& item : held) {
        const GKMatch::Member* member = match.findMemberByEndpoint(item.endpoint);
        // Data kept for 6 seconds is dropped, data kept for 4 is passed on. The delegate is tested
        // anew for each item, since receiving one may lead the game to clear it.
        if (member == nullptr || now - item.kept > HELD_MATCH_DATA_LIFETIME || match.delegate == nullptr)
            continue;
        match.delegate->matchDidReceiveData(match, item.bytes, member->player.playerID);
    }
}

void HostGameKit::handlePeerNotice(const GameKitWire::Frame& frame)
{
    const auto& f = frame.fields;
    // The size is tested before f[2] is read, and a wrong size leaves state empty, so the next
    // test stops before it reads f[0]. The other two session handlers use the same pattern.
    const auto state = f.size() == PEER_FIELDS ? GameKitWire::readNumber(f[2], 0, 1) : std::nullopt;
    if (!state || !isEndpointDigits(f[0])) {
        appendLog("HostGameKit::handlePeerNotice - a malformed peer notice");
        return;
    }
    const std::shared_ptr<GKSession> session = session_;
    if (!session || session->isEnded())
        return;
    GKSession::Peer& peer = session->peer(f[0]);
    // A notice about being available must not overwrite a live connection; the state of a
    // connected peer changes when its link goes down.
    if (peer.state == GKPeerStateConnected)
        return;
    peer.displayName = f[1];
    peer.state = *state == 0 ? GKPeerStateAvailable : GKPeerStateUnavailable;
    if (session->delegate != nullptr)
        session->delegate->sessionPeerDidChangeState(*session, f[0], peer.state);
}

void HostGameKit::handleRequest(const GameKitWire::Frame& frame)
{
    const auto& f = frame.fields;
    const auto tcp = f.size() == REQUEST_FIELDS ? GameKitWire::readNumber(f[2], 1, MAX_PORT) : std::nullopt;
    const auto udp = f.size() == REQUEST_FIELDS ? GameKitWire::readNumber(f[3], 1, MAX_PORT) : std::nullopt;
    if (!tcp || !udp || !isEndpointDigits(f[0])) {
        appendLog("HostGameKit::handleRequest - a malformed connection request");
        return;
    }
    const std::shared_ptr<GKSession> session = session_;
    if (!session || session->isEnded())
        return;
    GKSession::Peer& peer = session->peer(f[0]);
    peer.displayName = f[1];
    // The ports are stored with the peer because the game answers later, and opening the link then
    // needs them.
    peer.requested = true;
    peer.tcpPort = static_cast<int>(*tcp);
    peer.udpPort = static_cast<int>(*udp);
    if (session->delegate != nullptr)
        session->delegate->sessionDidReceiveConnectionRequestFromPeer(*session, f[0]);
}

void HostGameKit::handleAnswered(const GameKitWire::Frame& frame)
{
    const auto& f = frame.fields;
    // The fields are the endpoint id, the name, 1 or 0 for accepted, and the two ports. The ports
    // must be valid even in a refusal, or the whole answer counts as malformed.
    const auto accepted = f.size() == ANSWERED_FIELDS ? GameKitWire::readNumber(f[2], 0, 1) : std::nullopt;
    const auto tcp = f.size() == ANSWERED_FIELDS ? GameKitWire::readNumber(f[3], 1, MAX_PORT) : std::nullopt;
    const auto udp = f.size() == ANSWERED_FIELDS ? GameKitWire::readNumber(f[4], 1, MAX_PORT) : std::nullopt;
    if (!accepted || !tcp || !udp || !isEndpointDigits(f[0])) {
        appendLog("HostGameKit::handleAnswered - a malformed answer");
        return;
    }
    const std::shared_ptr<GKSession> session = session_;
    if (!session || session->isEnded())
        return;
    GKSession::Peer& peer = session->peer(f[0]);
    peer.displayName = f[1];
    if (*accepted == 1 && connections_) {
        connections_->openLink(f[0], static_cast<int>(*tcp), static_cast<int>(*udp));
        // The peer counts as connected as soon as the link is asked for; onLinkUp() tells only the
        // match, so no later notice would do it.
        peer.state = GKPeerStateConnected;
        if (session->delegate != nullptr)
            session->delegate->sessionPeerDidChangeState(*session, f[0], GKPeerStateConnected);
    } else if (session->delegate != nullptr) {
        session->delegate->sessionConnectionWithPeerFailed(
            *session, f[0], GKError { GKError::FAILED, "The connection was refused." });
    }
}

void HostGameKit::onRendezvousLost(const std::string& reason)
{
    deliver([this, reason] {
        appendLog("HostGameKit::onRendezvousLost - the rendezvous is gone (%s)", reason.c_str());
        // Moved out before the completions run, because one of them may start a new search, which
        // would change the map during the loop. The current match and session are left as they
        // are.
        std::map<std::string, MatchCompletion> waiting = std::move(findRequests_);
        findRequests_.clear();
        for (auto& [id, completion] : waiting)
            completion(nullptr, GKError { GKError::FAILED, "The game service was lost." });
    });
}

void HostGameKit::onLinkUp(const std::string& endpoint)
{
    // Without a match at this moment the notice comes to nothing; handleMatched() asks for the
    // link's state itself once it has one.
    setMatchPlayerState(endpoint, true, GKPlayerStateConnected);
}

// One link can serve the match and the session, so both are looked at. For the match, a failure is
// reported for the match as a whole and leaves the player's state alone, while a normal end marks
// that one player as disconnected.
void HostGameKit::onLinkDown(const std::string& endpoint, bool failed)
{
    deliver([this, endpoint, failed] {
        const std::shared_ptr<GKMatch> match = match_;
        if (match && !match->isDisconnected()) {
            if (GKMatch::Member* member = match->findMemberByEndpoint(endpoint)) {
                if (failed) {
                    appendLog("HostGameKit::onLinkDown - the link to %s failed", endpoint.c_str());
                    if (match->delegate != nullptr)
                        match->delegate->matchDidFailWithError(
                            *match, GKError { GKError::FAILED, "The match failed." });
                } else if (member->state != GKPlayerStateDisconnected) {
                    member->state = GKPlayerStateDisconnected;
                    appendLog("HostGameKit::onLinkDown - player %s is disconnected", member->player.playerID.c_str());
                    if (match->delegate != nullptr)
                        match->delegate->matchPlayerDidChangeState(
                            *match, member->player.playerID, GKPlayerStateDisconnected);
                }
            }
        }
        const std::shared_ptr<GKSession> session = session_;
        if (session && !session->isEnded()) {
            // The session does not tell a failed link from a closed one: either way a connected
            // peer becomes disconnected, and a peer in any other state is left alone.
            if (GKSession::Peer* peer = session->findPeer(endpoint);
                peer != nullptr && peer->state == GKPeerStateConnected) {
                peer->state = GKPeerStateDisconnected;
                if (session->delegate != nullptr)
                    session->delegate->sessionPeerDidChangeState(*session, endpoint, GKPeerStateDisconnected);
            }
        }
    });
}

void HostGameKit::onData(int channel, const std::string& endpoint, std::string bytes, bool reliable)
{
    (void)reliable;
    deliver([this, channel, endpoint, bytes = std::move(bytes)] {
        if (channel == GameKitConnections::CHANNEL_MATCH) {
            const std::shared_ptr<GKMatch> match = match_;
            if (!match || match->isDisconnected()) {
                // The other process may learn of the match first and send at once, so early data
                // is held for deliverHeldMatchData(). Once a match is there, data from an endpoint
                // outside it is dropped, not held.
                if (heldMatchData_.size() < HELD_MATCH_DATA_LIMIT)
                    heldMatchData_.push_back(HeldMatchData { std::chrono::steady_clock::now(), endpoint, bytes });
                return;
            }
            const GKMatch::Member* member = match->findMemberByEndpoint(endpoint);
            if (member != nullptr && match->delegate != nullptr)
                match->delegate->matchDidReceiveData(*match, bytes, member->player.playerID);
            return;
        }
        // Whatever is not on the match channel is taken as session data, and is not held if there
        // is no session to take it.
        const std::shared_ptr<GKSession> session = session_;
        if (!session || session->isEnded())
            return;
        const GKSession::Peer* peer = session->findPeer(endpoint);
        if (peer != nullptr && peer->state == GKPeerStateConnected && session->delegate != nullptr)
            session->delegate->receiveData(bytes, endpoint, *session);
    });
}
