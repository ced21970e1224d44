/*
 * Drives the matchmaking logic without sockets or threads: each test plays several numbered
 * clients by handing frames straight to one rendezvous object. Every call returns the frames to be
 * sent as pairs of receiving client and message, and the tests check these pairs and their order.
 * The object keeps state between calls, so a client must say hello before its other requests
 * count, and the order of the calls is part of each case. The first tests cover match requests and
 * malformed input, the last two advertised sessions and the introductions between their clients.
 */
#include "engine/platform/host/GameKitRendezvous.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using GameKitWire::Frame;

// Builds a message as if it had been decoded from a connection, so no byte encoding takes part in
// these tests.
Frame frame(std::uint8_t kind, std::vector<std::string> fields)
{
    Frame made;
    made.kind = kind;
    made.fields = std::move(fields);
    return made;
}

// Pads the client number to a fixed width: client 2 gives eighteen zeros and then 2, 19 characters
// in all. This holds for the one-digit numbers used here; 10 would give 20 characters.
std::string endpoint(int client)
{
    return std::string(18, '0') + std::to_string(client);
}

// Registers a client with values derived from its number, so that later checks can tell whose data
// a reply carries. Client 2 becomes P2 with the ports 4002 and 5002, which reappear in the
// expected REQUEST and ANSWERED fields.
void hello(GameKitRendezvous& rendezvous, int client)
{
    rendezvous.onMessage(client,
        frame(GameKitMessage::HELLO,
            { endpoint(client), "G:" + endpoint(client), "P" + std::to_string(client), std::to_string(4000 + client),
                std::to_string(5000 + client) }));
}

// Sends a match request and returns the replies it causes. The request id also comes from the
// client number, r1 for client 1. The client must have been registered with hello first, or the
// request is ignored.
GameKitRendezvous::Outgoing find(
    GameKitRendezvous& rendezvous, int client, int minimum, int maximum, const std::string& group)
{
    return rendezvous.onMessage(client,
        frame(GameKitMessage::FIND,
            { "r" + std::to_string(client), std::to_string(minimum), std::to_string(maximum), group }));
}

// The clients told of a match, in the order they were told.
std::vector<int> matchedClients(const GameKitRendezvous::Outgoing& out)
{
    std::vector<int> clients;
    for (const auto& [client, message] : out) {
        if (message.kind == GameKitMessage::MATCHED)
            clients.push_back(client);
    }
    return clients;
}

} // namespace

TEST(GameKitRendezvousTest, RequestsOfOneGroupFormAMatchOnceEveryMinimumIsMet)
{
    struct Request {
        int minimum;
        int maximum;
        const char* group;
    };
    struct Case {
        const char* name;
        std::vector<Request> requests;
        std::vector<int> matchedOnLast;
    };
    // Requests are sent in list order by clients 1, 2, 3 and so on. In the smallest maximum case
    // the first request needs at least 3 players while the second allows at most 2, so no group
    // can satisfy both. The lone request meets its own minimum of 1 and still gets no match.
    const std::vector<Case> cases = {
        { "two of two", { { 2, 2, "5" }, { 2, 2, "5" } }, { 1, 2 } },
        { "other groups wait apart", { { 2, 2, "5" }, { 2, 2, "6" } }, {} },
        { "a third player is awaited", { { 3, 3, "5" }, { 3, 3, "5" } }, {} },
        { "three of three", { { 3, 3, "5" }, { 3, 3, "5" }, { 3, 3, "5" } }, { 1, 2, 3 } },
        { "the smallest maximum bounds the match", { { 3, 4, "5" }, { 2, 2, "5" } }, {} },
        { "a lone request never matches", { { 1, 1, "5" } }, {} },
    };
    for (const Case& c : cases) {
        GameKitRendezvous rendezvous;
        GameKitRendezvous::Outgoing last;
        for (std::size_t i = 0; i < c.requests.size(); ++i) {
            const int client = static_cast<int>(i) + 1;
            hello(rendezvous, client);
            // Each round overwrites the replies, so only those to the final request are checked,
            // which is when a match is expected to form.
            last = find(rendezvous, client, c.requests[i].minimum, c.requests[i].maximum, c.requests[i].group);
        }
        EXPECT_EQ(matchedClients(last), c.matchedOnLast) << c.name;
        if (!c.matchedOnLast.empty()) {
            // Two players give 2 + 5 * 2 = 12 fields and three give 17. The first player's block
            // starts at index 2 and belongs to client 1, whose request came first.
            const Frame& told = last.front().second;
            // Request id, match id, then five fields per player.
            EXPECT_EQ(told.fields.size(), 2 + 5 * c.matchedOnLast.size()) << c.name;
            EXPECT_EQ(told.fields[2], endpoint(1)) << c.name;
            EXPECT_EQ(rendezvous.waitingRequests(), 0u) << c.name;
        }
    }
}

TEST(GameKitRendezvousTest, AGoneOrCancellingClientTakesItsRequestWithIt)
{
    GameKitRendezvous rendezvous;
    for (int client = 1; client <= 3; ++client)
        hello(rendezvous, client);
    // Clients 1 and 2 each leave a request that would pair with the next one, and each withdraws
    // it in a different way. Had either request stayed, client 3 would have been matched and no
    // request would be waiting; instead its own is the one left.
    find(rendezvous, 1, 2, 2, "5");
    rendezvous.onClientGone(1);
    find(rendezvous, 2, 2, 2, "5");
    rendezvous.onMessage(2, frame(GameKitMessage::CANCEL_FIND, {}));
    EXPECT_TRUE(matchedClients(find(rendezvous, 3, 2, 2, "5")).empty());
    EXPECT_EQ(rendezvous.waitingRequests(), 1u);
}

TEST(GameKitRendezvousTest, MalformedMessagesAreAnsweredWithNothing)
{
    // Each entry breaks one rule while the rest of the message stays plausible: 70000 does not fit
    // a 16-bit port, a minimum of 3 exceeds the maximum of 2, and the answer names a registered
    // endpoint but carries the flag 7.
    const std::vector<std::pair<const char*, Frame>> cases = {
        { "a find before a hello", frame(GameKitMessage::FIND, { "r", "2", "2", "5" }) },
        { "a hello with a bad port", frame(GameKitMessage::HELLO, { "e", "G:e", "a", "70000", "1" }) },
        { "a hello with no endpoint", frame(GameKitMessage::HELLO, { "", "G:e", "a", "1", "1" }) },
        { "a find below its minimum", frame(GameKitMessage::FIND, { "r", "3", "2", "5" }) },
        { "a find of too many players", frame(GameKitMessage::FIND, { "r", "2", "99", "5" }) },
        { "a short find", frame(GameKitMessage::FIND, { "r", "2" }) },
        { "a connection to nobody", frame(GameKitMessage::CONNECT, { "nobody" }) },
        { "an answer with a bad flag", frame(GameKitMessage::ANSWER, { endpoint(1), "7" }) },
        { "an unknown kind", frame(99, {}) },
    };
    for (const auto& [name, message] : cases) {
        GameKitRendezvous rendezvous;
        hello(rendezvous, 1);
        // Client 2 sends the message under test and is registered beforehand, except in the one
        // case about a missing hello. That way the other messages are refused for their own
        // content and not because the sender is unknown.
        if (message.kind != GameKitMessage::FIND || std::string(name) != "a find before a hello")
            hello(rendezvous, 2);
        EXPECT_TRUE(rendezvous.onMessage(2, message).empty()) << name;
        EXPECT_EQ(rendezvous.waitingRequests(), 0u) << name;
    }
}

TEST(GameKitRendezvousTest, SessionsHearOfServersAndOfConnectionRequests)
{
    GameKitRendezvous rendezvous;
    for (int client = 1; client <= 3; ++client)
        hello(rendezvous, client);
    // A client first, then the server: the client hears of it as it becomes available.
    rendezvous.onMessage(2, frame(GameKitMessage::ADVERTISE, { "km", "Bob", "1", "1" }));
    auto out = rendezvous.onMessage(1, frame(GameKitMessage::ADVERTISE, { "km", "Ann", "0", "1" }));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].first, 2);
    // The last field tells the listener about availability: 0 here as the server appears, and 1 in
    // the final check of this test once it has gone.
    EXPECT_EQ(out[0].second.fields, (std::vector<std::string> { endpoint(1), "Ann", "0" }));
    // A later client hears of the server at once; another session id hears nothing.
    out = rendezvous.onMessage(3, frame(GameKitMessage::ADVERTISE, { "other", "Cy", "1", "1" }));
    EXPECT_TRUE(out.empty());
    // The request reaches the server with the requester's ports; the answer comes back.
    out = rendezvous.onMessage(2, frame(GameKitMessage::CONNECT, { endpoint(1) }));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].first, 1);
    EXPECT_EQ(out[0].second.kind, GameKitMessage::REQUEST);
    EXPECT_EQ(out[0].second.fields, (std::vector<std::string> { endpoint(2), "Bob", "4002", "5002" }));
    out = rendezvous.onMessage(1, frame(GameKitMessage::ANSWER, { endpoint(2), "1" }));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].first, 2);
    EXPECT_EQ(out[0].second.fields, (std::vector<std::string> { endpoint(1), "Ann", "1", "4001", "5001" }));
    // The server going away makes it unavailable to its listeners.
    out = rendezvous.onClientGone(1);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].second.fields, (std::vector<std::string> { endpoint(1), "Ann", "1" }));
}

TEST(GameKitRendezvousTest, AnAcceptedClientIsConnectedToTheClientsAcceptedBeforeIt)
{
    GameKitRendezvous rendezvous;
    for (int client = 1; client <= 4; ++client)
        hello(rendezvous, client);
    rendezvous.onMessage(1, frame(GameKitMessage::ADVERTISE, { "km", "Ann", "0", "1" }));
    rendezvous.onMessage(2, frame(GameKitMessage::ADVERTISE, { "km", "Bob", "1", "1" }));
    rendezvous.onMessage(3, frame(GameKitMessage::ADVERTISE, { "km", "Cy", "1", "1" }));
    rendezvous.onMessage(4, frame(GameKitMessage::ADVERTISE, { "km", "Di", "1", "1" }));
    // The first accepted client hears of the server only.
    auto out = rendezvous.onMessage(1, frame(GameKitMessage::ANSWER, { endpoint(2), "1" }));
    ASSERT_EQ(out.size(), 1u);
    // A refused one is introduced to nobody.
    out = rendezvous.onMessage(1, frame(GameKitMessage::ANSWER, { endpoint(4), "0" }));
    ASSERT_EQ(out.size(), 1u);
    // The second hears of the server and of the first, and the first of it.
    out = rendezvous.onMessage(1, frame(GameKitMessage::ANSWER, { endpoint(3), "1" }));
    // One reply carries the server's answer, and the other two introduce clients 2 and 3 to each
    // other, each receiving the other's name and ports so that they can link directly.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[1].first, 3);
    EXPECT_EQ(out[1].second.kind, GameKitMessage::ANSWERED);
    EXPECT_EQ(out[1].second.fields, (std::vector<std::string> { endpoint(2), "Bob", "1", "4002", "5002" }));
    EXPECT_EQ(out[2].first, 2);
    EXPECT_EQ(out[2].second.fields, (std::vector<std::string> { endpoint(3), "Cy", "1", "4003", "5003" }));
    // An answer repeated introduces nobody again; a client gone is introduced to no later one.
    out = rendezvous.onMessage(1, frame(GameKitMessage::ANSWER, { endpoint(3), "1" }));
    EXPECT_EQ(out.size(), 1u);
    rendezvous.onClientGone(2);
    out = rendezvous.onMessage(1, frame(GameKitMessage::ANSWER, { endpoint(4), "1" }));
    // Client 2 has left, so client 3 is the only earlier accepted one. The three frames are the
    // answer to client 4, the introduction of 3 to 4, and that of 4 to 3.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[1].second.fields[0], endpoint(3));
    EXPECT_EQ(out[2].first, 3);
}
