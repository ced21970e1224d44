// GameKitTypes: the values and delegate interfaces of the GameKit stand-in, under the names the
// platform gives them; shaped only by what the Game Center network uses.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Declarations are enough here: the delegates below name these classes only by reference or
// through std::shared_ptr, neither of which needs the full definition.
class GKMatch;
class GKSession;

// An error as the platform reports it; code 2 is a cancelled request.
struct GKError {
    static constexpr int CANCELLED = 2;
    static constexpr int NOT_CONNECTED = 3;
    static constexpr int FAILED = 1;
    // A default-made error is a failure, not a success. No code stands for success; that is
    // expressed by an empty GKErrorResult.
    int code = FAILED;
    std::string localizedDescription;
};
using GKErrorResult = std::optional<GKError>;

struct GKPlayer {
    std::string playerID;
    std::string alias;
    std::string displayName;
    bool isFriend = false;
};

struct GKScore {
    std::string playerID;
    std::string category;
    // Text and number are stored separately, and nothing here keeps them in step; set both.
    std::string formattedValue;
    std::int64_t value = 0;
};

struct GKAchievement {
    std::string identifier;
    // Counts up to 100 for a finished achievement, not to 1.0; the struct does not clamp it.
    double percentComplete = 0.0;
};

struct GKAchievementDescription {
    std::string identifier;
    std::string title;
    std::string unachievedDescription;
    std::string achievedDescription;
    bool isHidden = false;
};

// An accepted invitation; the players of its match are the stand-in's own (a test names them).
struct GKInvite {
    std::string inviter;
    int playerGroup = 0;
    std::uint32_t playerAttributes = 0;
    std::vector<GKPlayer> matchPlayers;
};

// Data modes of sends.
inline constexpr int GKMatchSendDataReliable = 0;
inline constexpr int GKMatchSendDataUnreliable = 1;
// Same numbers as the match pair above. All are plain ints, so the compiler will not notice a
// constant of one pair used for the other.
inline constexpr int GKSendDataReliable = 0;
inline constexpr int GKSendDataUnreliable = 1;

// Player states of a match.
inline constexpr int GKPlayerStateUnknown = 0;
// Connected is 1 for a match player but 2 for a session peer, where 1 means unavailable, so the
// two sets of states must not be mixed.
inline constexpr int GKPlayerStateConnected = 1;
inline constexpr int GKPlayerStateDisconnected = 2;

// Peer states of a local session.
inline constexpr int GKPeerStateAvailable = 0;
// Available and unavailable have the same values as the PEER_STATE constants of GameKitRendezvous;
// change them together.
inline constexpr int GKPeerStateUnavailable = 1;
inline constexpr int GKPeerStateConnected = 2;
inline constexpr int GKPeerStateDisconnected = 3;
inline constexpr int GKPeerStateConnecting = 4;

// Session modes.
inline constexpr int GKSessionModeServer = 0;
// The three modes equal the MODE constants of GameKitRendezvous, which refuses a session notice
// with a mode outside 0 to 2.
inline constexpr int GKSessionModeClient = 1;
inline constexpr int GKSessionModePeer = 2;

// Invitee responses.
inline constexpr int GKInviteeResponseAccepted = 0;
inline constexpr int GKInviteeResponseDeclined = 1;
// The values are not consecutive, so they cannot serve as indices into a table of three.
inline constexpr int GKInviteeResponseNoAnswer = 5;

struct GKMatchRequest {
    int minPlayers = 2;
    int maxPlayers = 4;
    int playerGroup = 0;
    std::uint32_t playerAttributes = 0;
    std::vector<std::string> playersToInvite;
    std::string inviteMessage;
    // Empty until someone sets it, and calling an empty std::function throws
    // std::bad_function_call, so test it first.
    std::function<void(const std::string& playerID, int response)> inviteeResponseHandler;
};

class GKMatchDelegate {
public:
    virtual ~GKMatchDelegate() = default;
    // The string carries raw packet bytes and may contain zeros; use its size, not a C string
    // length.
    virtual void matchDidReceiveData(GKMatch& match, const std::string& bytes, const std::string& playerID) = 0;
    virtual void matchPlayerDidChangeState(GKMatch& match, const std::string& playerID, int state) = 0;
    // Concerns one player, whereas matchDidFailWithError names none and concerns the match as a
    // whole.
    virtual void matchConnectionWithPlayerFailed(GKMatch& match, const std::string& playerID, const GKError& error) = 0;
    virtual void matchDidFailWithError(GKMatch& match, const GKError& error) = 0;
};

class GKSessionDelegate {
public:
    virtual ~GKSessionDelegate() = default;
    // The session comes last here but first in the other methods. Data and peer id are both
    // strings, so swapping them still compiles.
    virtual void receiveData(const std::string& bytes, const std::string& peerID, GKSession& session) = 0;
    virtual void sessionPeerDidChangeState(GKSession& session, const std::string& peerID, int state) = 0;
    virtual void sessionDidReceiveConnectionRequestFromPeer(GKSession& session, const std::string& peerID) = 0;
    virtual void sessionConnectionWithPeerFailed(GKSession& session, const std::string& peerID, const GKError& error) = 0;
    virtual void sessionDidFailWithError(GKSession& session, const GKError& error) = 0;
};

class GKMatchmakerViewController;

class GKMatchmakerViewControllerDelegate {
public:
    virtual ~GKMatchmakerViewControllerDelegate() = default;
    virtual void matchmakerViewControllerWasCancelled(GKMatchmakerViewController& controller) = 0;
    virtual void matchmakerViewControllerDidFailWithError(GKMatchmakerViewController& controller, const GKError& error) = 0;
    // The match arrives as a shared pointer: a delegate that wants to go on using it should keep
    // its own copy.
    virtual void matchmakerViewControllerDidFindMatch(
        GKMatchmakerViewController& controller, std::shared_ptr<GKMatch> match) = 0;
};

// The delegate of the dashboard, leaderboard and achievement views.
class GKViewControllerDelegate {
public:
    // The three callbacks carry no controller, so a delegate serving several views of one kind
    // cannot tell from the call which one finished.
    virtual ~GKViewControllerDelegate() = default;
    virtual void gameCenterViewControllerDidFinish() = 0;
    virtual void leaderboardViewControllerDidFinish() = 0;
    virtual void achievementViewControllerDidFinish() = 0;
};

// A platform view. Nothing is drawn here: the stand-in only keeps it as presented.
class GKViewController {
public:
    enum class Kind { dashboard, leaderboard, achievements, matchmaker, authentication };
    explicit GKViewController(Kind kind)
        : kind(kind)
    {
    }
    // Virtual so that a matchmaker view can be deleted through a pointer to this base.
    virtual ~GKViewController() = default;
    // Fixed at construction; being const, it also rules out assigning one view to another.
    const Kind kind;
    // Not owned and null by default; the delegate must outlive its use through this pointer.
    GKViewControllerDelegate* delegate = nullptr;
    std::string category;
    int timeScope = 0;
};

class GKMatchmakerViewController : public GKViewController {
public:
    GKMatchmakerViewController()
        : GKViewController(Kind::matchmaker)
    {
    }
    // Empty when the view was not opened from an invitation.
    std::optional<GKInvite> invite;
    GKMatchRequest request;
    // Separate from the inherited delegate, which has another interface; setting one leaves the
    // other null.
    GKMatchmakerViewControllerDelegate* matchmakerDelegate = nullptr;
};
