// GameKitRendezvous: the matching that the first GameKit stand-in process on a port serves for
// the others: it groups matchmaking requests into matches and tells local sessions of one
// another. It only turns messages into messages; the stand-in's socket thread carries them.
#pragma once

#include "engine/platform/host/GameKitWire.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Message kinds between a process and the rendezvous, and between two processes.
namespace GameKitMessage {
// To the rendezvous: endpoint id, player id, alias, TCP port, UDP port.
inline constexpr std::uint8_t HELLO = 1;
// To the rendezvous: request id, minimum and maximum players, player group.
inline constexpr std::uint8_t FIND = 2;
// To the rendezvous: every matchmaking request of the process is withdrawn.
inline constexpr std::uint8_t CANCEL_FIND = 3;
// To the rendezvous: session id, display name, mode, available (0 or 1).
inline constexpr std::uint8_t ADVERTISE = 4;
// To the rendezvous: the process's session has ended.
inline constexpr std::uint8_t END_SESSION = 5;
// To the rendezvous: the peer asked to connect to.
inline constexpr std::uint8_t CONNECT = 6;
// To the rendezvous: the requesting peer, accepted (0 or 1).
inline constexpr std::uint8_t ANSWER = 7;
// From the rendezvous: request id, match id, then per player endpoint id, player id, alias,
// TCP port, UDP port.
inline constexpr std::uint8_t MATCHED = 20;
// From the rendezvous: peer id, display name, state (0 available, 1 unavailable).
inline constexpr std::uint8_t PEER = 21;
// From the rendezvous: requesting peer id, display name, TCP port, UDP port.
inline constexpr std::uint8_t REQUEST = 22;
// From the rendezvous: answering peer id, display name, accepted, TCP port, UDP port.
inline constexpr std::uint8_t ANSWERED = 23;
// Between processes: endpoint id of the process that opened the link.
inline constexpr std::uint8_t LINK_HELLO = 40;
// Between processes: channel (0 match, 1 session), sender id, the packet.
inline constexpr std::uint8_t DATA = 41;
// Between processes: channel, the packet of an unreliable message sent on the link.
inline constexpr std::uint8_t UNRELIABLE_DATA = 42;
} // namespace GameKitMessage

class GameKitRendezvous {
public:
    // Session modes as the processes send them.
    static constexpr int MODE_SERVER = 0;
    static constexpr int MODE_CLIENT = 1;
    static constexpr int MODE_PEER = 2;
    static constexpr int PEER_STATE_AVAILABLE = 0;
    static constexpr int PEER_STATE_UNAVAILABLE = 1;
    // Most players in one match.
    static constexpr std::int64_t MAX_MATCH_PLAYERS = 16;

    using Outgoing = std::vector<std::pair<int, GameKitWire::Frame>>;

    // A message from the connection `client`; what is to be sent, in order. A malformed
    // message is logged and answered with nothing.
    Outgoing onMessage(int client, const GameKitWire::Frame& frame);
    // The connection went: its requests and its session go too.
    Outgoing onClientGone(int client);

    std::size_t waitingRequests() const { return finds_.size(); }

private:
    struct Endpoint {
        std::string endpointId;
        std::string playerId;
        std::string alias;
        std::string tcpPort;
        std::string udpPort;
    };
    struct Find {
        int client = 0;
        std::string requestId;
        std::int64_t minimum = 0;
        std::int64_t maximum = 0;
        std::string group;
    };
    struct Session {
        std::string sessionId;
        std::string displayName;
        int mode = MODE_PEER;
        bool available = false;
    };

    void tryMatch(Outgoing& out, const std::string& group);
    void tellAvailability(Outgoing& out, int client, bool available);
    int clientOfPeer(const std::string& peerId) const;
    void introduce(Outgoing& out, int server, int accepted);
    void forgetMember(int client);
    static bool advertises(const Session& session) { return session.mode != MODE_CLIENT && session.available; }
    static bool listens(const Session& session) { return session.mode != MODE_SERVER; }

    std::map<int, Endpoint> endpoints_;
    std::vector<Find> finds_;
    std::map<int, Session> sessions_;
    // Per accepting session, the clients it accepted, in the order it accepted them: every
    // peer of a session is connected to every other, so a newly accepted one is introduced to
    // those before it.
    std::map<int, std::vector<int>> members_;
    std::int64_t nextMatch_ = 1;
};
