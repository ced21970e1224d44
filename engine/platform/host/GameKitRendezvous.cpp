/*
 * Answers each incoming message with a list of client and frame pairs, changing only its own
 * tables on the way. A hello fills the endpoint table, which the other handlers draw on for ids
 * and ports. Matchmaking requests queue in arrival order and leave when replaced, cancelled,
 * matched or when their client goes. Sessions and the lists of accepted members drive the
 * availability notices and the exchange of addresses between peers. Nothing here locks or does
 * socket work, so calls must come one at a time and the caller must send the result in order.
 */
#include "engine/platform/host/GameKitRendezvous.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::size_t HELLO_FIELDS = 5;
constexpr std::size_t FIND_FIELDS = 4;
constexpr std::size_t ADVERTISE_FIELDS = 4;
constexpr std::size_t ANSWER_FIELDS = 2;
constexpr std::int64_t MAX_PORT = 65535;

GameKitWire::Frame frameOf(std::uint8_t kind, std::vector<std::string> fields)
{
    GameKitWire::Frame frame;
    frame.kind = kind;
    frame.fields = std::move(fields);
    return frame;
}

} // namespace

GameKitRendezvous::Outgoing GameKitRendezvous::onMessage(int client, const GameKitWire::Frame& frame)
{
    Outgoing out;
    const auto& f = frame.fields;
    // Finding, advertising, connecting and answering need an earlier hello. Without this check the
    // endpoints_[client] lookups further down would insert an empty endpoint, and frames would go
    // out with blank ids and ports.
    const bool known = endpoints_.count(client) != 0;
    switch (frame.kind) {
    case GameKitMessage::HELLO:
        if (f.size() != HELLO_FIELDS || f[0].empty() || !GameKitWire::readNumber(f[3], 1, MAX_PORT)
            || !GameKitWire::readNumber(f[4], 1, MAX_PORT)) {
            appendLog("GameKitRendezvous::onMessage - a malformed hello");
            return out;
        }
        // A second hello on the same connection replaces the first; requests and sessions are
        // keyed by the client number, so they stay and use the new endpoint from then on.
        endpoints_[client] = Endpoint { f[0], f[1], f[2], f[3], f[4] };
        return out;
    case GameKitMessage::FIND: {
        // The field count is tested before any field is read, and a missing, unreadable or
        // out-of-range number becomes -1. An accepted minimum is at least 1, so a maximum of -1
        // fails the test "maximum < minimum" and needs no check of its own.
        const std::int64_t minimum
            = f.size() == FIND_FIELDS ? GameKitWire::readNumber(f[1], 1, MAX_MATCH_PLAYERS).value_or(-1) : -1;
        const std::int64_t maximum
            = f.size() == FIND_FIELDS ? GameKitWire::readNumber(f[2], 1, MAX_MATCH_PLAYERS).value_or(-1) : -1;
        if (!known || minimum < 0 || maximum < minimum) {
            appendLog("GameKitRendezvous::onMessage - a malformed matchmaking request");
            return out;
        }
        // A client has at most one waiting request: a new one replaces the old and joins the end
        // of the queue, so it loses its earlier place. This also keeps one process from filling
        // two seats of a match.
        std::erase_if(finds_, [client](const Find& find) { return find.client == client; });
        finds_.push_back(Find { client, f[0], minimum, maximum, f[3] });
        tryMatch(out, f[3]);
        return out;
    }
    case GameKitMessage::CANCEL_FIND:
        std::erase_if(finds_, [client](const Find& find) { return find.client == client; });
        return out;
    case GameKitMessage::ADVERTISE: {
        const auto mode
            = f.size() == ADVERTISE_FIELDS ? GameKitWire::readNumber(f[2], MODE_SERVER, MODE_PEER) : std::nullopt;
        const auto available = f.size() == ADVERTISE_FIELDS ? GameKitWire::readNumber(f[3], 0, 1) : std::nullopt;
        if (!known || !mode || !available) {
            appendLog("GameKitRendezvous::onMessage - a malformed session notice");
            return out;
        }
        // The old session is withdrawn before it is overwritten, since tellAvailability reads the
        // stored id and name. A peer moving from session A to B is thus reported unavailable to
        // the listeners of A, then available to those of B. Advertising the same session again
        // sends both notices to the same listeners.
        const auto old = sessions_.find(client);
        if (old != sessions_.end() && advertises(old->second))
            tellAvailability(out, client, false);
        Session& session = sessions_[client];
        session = Session { f[0], f[1], static_cast<int>(*mode), *available == 1 };
        if (advertises(session))
            tellAvailability(out, client, true);
        if (listens(session)) {
            // The new listener hears of every server already there.
            for (const auto& [other, otherSession] : sessions_) {
                if (other != client && otherSession.sessionId == session.sessionId && advertises(otherSession))
                    out.emplace_back(client,
                        frameOf(GameKitMessage::PEER,
                            { endpoints_[other].endpointId, otherSession.displayName,
                                std::to_string(PEER_STATE_AVAILABLE) }));
            }
        }
        return out;
    }
    case GameKitMessage::END_SESSION:
        // Drops both the list this client accepted and its place in the lists of others, even when
        // it has no session, so that introduce never meets a member whose session has ended.
        forgetMember(client);
        if (const auto found = sessions_.find(client); found != sessions_.end()) {
            if (advertises(found->second))
                tellAvailability(out, client, false);
            sessions_.erase(found);
        }
        return out;
    case GameKitMessage::CONNECT: {
        // The target must have said hello and hold a session; the caller needs a session too,
        // because its display name goes into the request.
        const int target = f.size() == 1 ? clientOfPeer(f[0]) : -1;
        const auto from = sessions_.find(client);
        if (!known || target < 0 || from == sessions_.end()) {
            appendLog("GameKitRendezvous::onMessage - a connection request to no known peer");
            return out;
        }
        const Endpoint& self = endpoints_[client];
        out.emplace_back(target,
            frameOf(
                GameKitMessage::REQUEST, { self.endpointId, from->second.displayName, self.tcpPort, self.udpPort }));
        return out;
    }
    case GameKitMessage::ANSWER: {
        const int target = f.size() == ANSWER_FIELDS ? clientOfPeer(f[0]) : -1;
        const auto accepted = f.size() == ANSWER_FIELDS ? GameKitWire::readNumber(f[1], 0, 1) : std::nullopt;
        const auto from = sessions_.find(client);
        if (!known || target < 0 || !accepted || from == sessions_.end()) {
            appendLog("GameKitRendezvous::onMessage - an answer to no known peer");
            return out;
        }
        const Endpoint& self = endpoints_[client];
        // A refusal (0) is passed on as well, so the requester learns the outcome; only an
        // acceptance goes on to the introductions.
        out.emplace_back(target,
            frameOf(GameKitMessage::ANSWERED,
                { self.endpointId, from->second.displayName, f[1], self.tcpPort, self.udpPort }));
        if (*accepted == 1)
            introduce(out, client, target);
        return out;
    }
    default:
        // Kinds that only the rendezvous sends, and those used between two processes, end up here
        // too.
        appendLog("GameKitRendezvous::onMessage - a message of unknown kind %d", frame.kind);
        return out;
    }
}

// Does the work of a cancelled search and an ended session together. The endpoint is erased last
// because tellAvailability still reads its id. No frame is addressed to the departed client, as
// that method skips the client it speaks about.
GameKitRendezvous::Outgoing GameKitRendezvous::onClientGone(int client)
{
    Outgoing out;
    std::erase_if(finds_, [client](const Find& find) { return find.client == client; });
    forgetMember(client);
    if (const auto found = sessions_.find(client); found != sessions_.end()) {
        if (advertises(found->second))
            tellAvailability(out, client, false);
        sessions_.erase(found);
    }
    endpoints_.erase(client);
    return out;
}

// Tells the newly accepted client and each earlier member about one another, as if each had
// accepted the other. If server 1 has accepted 2 and 3 and now accepts 4, the frames are 2 to 4, 4
// to 2, 3 to 4 and 4 to 3. The server's own answer is already queued by the caller.
void GameKitRendezvous::introduce(Outgoing& out, int server, int accepted)
{
    std::vector<int>& members = members_[server];
    // Accepting the same client twice must not repeat the introductions or list it twice.
    if (std::find(members.begin(), members.end(), accepted) != members.end())
        return;
    const auto answered = [this](int about) {
        const Endpoint& endpoint = endpoints_[about];
        return frameOf(GameKitMessage::ANSWERED,
            { endpoint.endpointId, sessions_[about].displayName, "1", endpoint.tcpPort, endpoint.udpPort });
    };
    for (int member : members) {
        out.emplace_back(accepted, answered(member));
        out.emplace_back(member, answered(accepted));
    }
    members.push_back(accepted);
}

void GameKitRendezvous::forgetMember(int client)
{
    members_.erase(client);
    for (auto& [server, members] : members_)
        std::erase(members, client);
}

// Returns -1 when no client with that id holds a session; callers test for a negative number.
// Should two clients share an id, the lower client number wins, since the map is walked in order.
int GameKitRendezvous::clientOfPeer(const std::string& peerId) const
{
    for (const auto& [client, endpoint] : endpoints_) {
        if (endpoint.endpointId == peerId && sessions_.count(client) != 0)
            return client;
    }
    return -1;
}

// Expects the client's session and endpoint to be stored still, so callers withdraw first and
// erase or overwrite afterwards. Only other clients with the same session id that are not in
// server mode are told.
void GameKitRendezvous::tellAvailability(Outgoing& out, int client, bool available)
{
    const Session& session = sessions_[client];
    for (const auto& [other, otherSession] : sessions_) {
        if (other != client && otherSession.sessionId == session.sessionId && listens(otherSession))
            out.emplace_back(other,
                frameOf(GameKitMessage::PEER,
                    { endpoints_[client].endpointId, session.displayName,
                        std::to_string(available ? PEER_STATE_AVAILABLE : PEER_STATE_UNAVAILABLE) }));
    }
}

void GameKitRendezvous::tryMatch(Outgoing& out, const std::string& group)
{
    // The waiting requests of the group in arrival order; the match takes as many as the
    // smallest maximum among them allows, and forms once every taken request's minimum is met.
    std::vector<std::size_t> waiting;
    std::int64_t allowed = std::numeric_limits<std::int64_t>::max();
    for (std::size_t i = 0; i < finds_.size(); ++i) {
        if (finds_[i].group == group) {
            waiting.push_back(i);
            allowed = std::min(allowed, finds_[i].maximum);
        }
    }
    // With two requests of 2 to 4 and 3 to 4 players, taken is 2 but needed is 3, so both wait. A
    // third of 2 to 4 makes taken 3 and the match forms. An empty group gives 0 here, whatever the
    // limit.
    const auto taken
        = static_cast<std::size_t>(std::min<std::int64_t>(allowed, static_cast<std::int64_t>(waiting.size())));
    if (taken < 2)
        return;
    std::int64_t needed = 0;
    for (std::size_t i = 0; i < taken; ++i)
        needed = std::max(needed, finds_[waiting[i]].minimum);
    if (static_cast<std::int64_t>(taken) < needed)
        return;
    std::vector<std::string> players;
    for (std::size_t i = 0; i < taken; ++i) {
        const Endpoint& endpoint = endpoints_[finds_[waiting[i]].client];
        // Five fields per player, in the same order for every recipient and including the
        // recipient itself. A match of three therefore sends 2 + 15 = 17 fields.
        players.insert(players.end(),
            { endpoint.endpointId, endpoint.playerId, endpoint.alias, endpoint.tcpPort, endpoint.udpPort });
    }
    const std::string matchId = std::to_string(nextMatch_++);
    for (std::size_t i = 0; i < taken; ++i) {
        const Find& find = finds_[waiting[i]];
        std::vector<std::string> fields = { find.requestId, matchId };
        fields.insert(fields.end(), players.begin(), players.end());
        out.emplace_back(find.client, frameOf(GameKitMessage::MATCHED, std::move(fields)));
    }
    // Only the taken front part of waiting is removed; surplus requests and other groups keep
    // their order. The replacement comes after the frames are built, because the indices and
    // references above point into finds_.
    std::vector<Find> left;
    for (std::size_t i = 0; i < finds_.size(); ++i) {
        if (std::find(waiting.begin(), waiting.begin() + static_cast<std::ptrdiff_t>(taken), i)
            == waiting.begin() + static_cast<std::ptrdiff_t>(taken))
            left.push_back(finds_[i]);
    }
    finds_ = std::move(left);
}
