/*
 * Plays the name server, master and game server roles in one process over one shared list of
 * rooms, and returns the answers and events as deliveries instead of sending them itself. The name
 * server issues a signed secret, and the master and game connections take the client's user and
 * version from it. The master finds or creates a room and leaves a reservation in it; the room
 * stays inactive until the game role's create or join activates it. Joins that arrive before that
 * wait in a queue which tick() answers, so tick() must be called regularly; it also sends lobby
 * changes and expires seats and rooms. closed() must follow the end of a connection, or its seat
 * stays taken.
 */
#include "tools/realtime_service/LoadBalancingRoles.h"

#include "tools/realtime_service/LoopbackService.h"

#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace LoopbackRealtime {

namespace {

// Operation, parameter, event and property codes of the load-balancing protocol.
namespace Op {
constexpr std::uint8_t GET_REGIONS = 220, JOIN_RANDOM = 225, JOIN = 226, CREATE = 227, LEAVE_LOBBY = 228,
                       JOIN_LOBBY = 229, AUTHENTICATE = 230, LOBBY_STATS = 221, FIND_FRIENDS = 222, CHANGE_GROUPS = 248,
                       SET_PROPERTIES = 252, RAISE = 253, LEAVE = 254;
}
namespace Par {
// GROUPS_REMOVE and PUBLISH are both 239; the operation carrying the parameter decides which one
// is meant: changeGroups reads the first, applyRoomOptions the second.
constexpr std::uint8_t FRIEND_IDS = 1, FRIENDS_ROOMS = 2, MASTER_CLIENT = 203, REGION = 210, LOBBY_NAME = 213,
                       JOIN_MODE = 215, APP_VERSION = 220, SECRET = 221, ROOM_LIST = 222, USER_ID = 225, ADDRESS = 230,
                       EXPECTED = 231, IS_INACTIVE = 233, PLAYER_TTL = 235, EMPTY_ROOM_TTL = 236, SUPPRESS = 237,
                       GROUPS_ADD = 238, GROUPS_REMOVE = 239, PUBLISH = 239, GROUP = 240, CODE = 244, DATA = 245,
                       RECEIVERS = 246, CACHING = 247, ROOM_PROPERTIES = 248, PLAYER_PROPERTIES = 249, PROPERTIES = 251,
                       PLAYER_LIST = 252, TARGET = 253, NUMBER = 254, ROOM_NAME = 255;
}
namespace Ev {
constexpr std::uint8_t JOIN = 255, LEAVE = 254, PROPERTIES = 253, ROOM_LIST = 230, ROOM_LIST_UPDATE = 229;
}
namespace PropertyKey {
// Room and player properties share this number space: 255, 254 and 253 are MAX_PLAYERS, VISIBLE
// and OPEN in a room's table, but NAME, INACTIVE and USER in an actor's table.
constexpr std::uint8_t MAX_PLAYERS = 255, VISIBLE = 254, OPEN = 253, COUNT = 252, LISTED = 250, MASTER = 248,
                       EXPECTED_USERS = 247, DIRECT = 244, NAME = 255, INACTIVE = 254, USER = 253;
}
// One hour, counted from the clock value written into the secret.
constexpr int SECRET_VALID_MS = 3600 * 1000;
// The 32-byte SHA-256 MAC is cut to its first 16 bytes, which become 32 hex digits. makeSecret and
// checkSecret must cut at the same place.
constexpr int MAC_BYTES = 16;
// Bounds random matching in rooms whose maxPlayers is 0, which otherwise have no limit.
constexpr int MAX_ACTORS = 64;
// Compared with the size of the encoded data value; exactly 262144 bytes still passes.
constexpr int MAX_EVENT_BYTES = 256 * 1024;
// How long a place promised by the master counts as a taken seat in matchRandom when its user does
// not turn up on the game server.
constexpr int RESERVATION_MS = 15000;
// How long a join waits for a room reserved on the master to become active on its game server.
constexpr int JOIN_WAIT_MS = 2000;
constexpr int LOBBY_UPDATE_INTERVAL_MS = 1000;
// Key of the one-entry table that tells lobby clients a room has left their list.
constexpr std::uint8_t ROOM_REMOVED = 251;
// Join mode that creates the room when the name is not known.
constexpr std::uint8_t JOIN_CREATE = 1;
// Join mode that takes back the user's own inactive seat, if there is one.
constexpr std::uint8_t JOIN_REJOIN = 3;
// The event codes the client handles itself.
constexpr std::uint8_t RESERVED_EVENTS[] = { 223, 224, 226, 229, 230, 250, 253, 254, 255 };

// Milliseconds from `then` to `now` on the wrapping service clock.
int elapsedMs(int now, int then)
{
    // Unsigned subtraction wraps without undefined behaviour, and the cast gives a signed
    // distance: from 2147483647 to -2147483648 is 1 ms. A `then` that lies ahead of `now` gives a
    // negative result. Distances must stay below 2^31 ms, about 24 days.
    return static_cast<int>(static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(then));
}

// `now` plus `ms` on the wrapping service clock.
int laterMs(int now, int ms)
{
    // A deadline beyond the largest int wraps to a negative number, which elapsedMs still measures
    // correctly; signed addition would overflow here.
    return static_cast<int>(static_cast<std::uint32_t>(now) + static_cast<std::uint32_t>(ms));
}

// Table keys are held in encoded form, so a byte key has to be encoded before it can be compared
// with one or stored as one.
Bytes keyByte(std::uint8_t key)
{
    return byteValue(key);
}

// Null when the request lacks the parameter. The pointer is borrowed from the request, so it must
// not be kept longer than the request.
const Bytes* parameter(const Request& request, std::uint8_t code)
{
    const Parameter* found = request.find(code);
    return found ? &found->value : nullptr;
}

// A missing parameter and one that `as` turns down both come out as nullopt. Callers that use
// value_or therefore treat a wrongly typed value like an absent one.
template <class T>
std::optional<T> read(const Request& request, std::uint8_t code, std::optional<T> (*as)(const Bytes&))
{
    const Bytes* value = parameter(request, code);
    return value ? as(*value) : std::nullopt;
}

// Two lower-case digits for each byte, so the result holds no colon and can sit inside a
// colon-separated secret: "a:b" becomes "613a62".
std::string hex(const std::string& text)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // The bytes must be read as unsigned: a negative char shifted right would index before the
    // start of `digits`.
    for (unsigned char c : text) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

} // namespace

// A room as both the master and the game role see it, identified by region and name. Rooms are
// held through unique_ptr, so a Room pointer stays valid while the list grows and until
// removeRoom.
struct LoadBalancingRoles::Room {
    std::string region;
    std::string name;
    // Copied from the connection that created the room; lobby lists show a room just to
    // connections of the same version.
    std::string version;
    // False while the room is merely reserved on the master. gameRoomEntry sets it, and until then
    // the room is neither listed nor matched.
    bool active = false;
    bool open = true;
    bool visible = true;
    // 0 means no limit. Inactive actors count towards it, because their seats are being kept.
    int maxPlayers = 0;
    // Left out of the tables sent to clients while it is 0.
    int direct = 0;
    // Properties with string keys, both keys and values in encoded form; properties with byte keys
    // have their own fields here.
    Table custom;
    // Names of the custom properties that show up in the lobby and that a random join may filter
    // by.
    std::vector<std::string> listed;
    // Milliseconds an inactive seat is kept. At 0 a leaving actor is removed at once; a negative
    // value keeps the seat for as long as the room exists, since expireTimers looks at positive
    // values.
    int playerTtl = 0;
    // Milliseconds the room outlives its last active actor; at 0 or below it is removed as soon as
    // it is empty.
    int emptyRoomTtl = 0;
    // Set while the room has no active actor and waits out its emptyRoomTtl.
    std::optional<int> emptySince;
    // Holds back the join event; leave and property events are still sent.
    bool suppress = false;
    // Adds the user id to the actor tables that clients receive.
    bool publish = false;
    // The lowest active actor number, or 0 when nobody is active; kept up to date by
    // updateMasterClient.
    int masterClient = 0;
    // Goes up with each new seat and is not turned back, so the number of an actor that has gone
    // is not given to someone else in this room.
    int nextActor = 1;
    struct Actor {
        int number;
        // 0 while the actor is inactive; a rejoin puts the new connection's id here.
        std::uint64_t connection;
        std::string user;
        std::string name;
        Table properties;
        bool active = true;
        // Interest groups in which raiseEvent finds this actor. Each group appears once, and group
        // 0 stands for no group when an event is raised.
        std::vector<std::uint8_t> groups;
        // When it became inactive (its seat is kept for the room's playerTtl).
        int inactiveSince = 0;
    };
    std::vector<Actor> actors;
    // A place promised by the master to a user, who may arrive on the game server over another
    // connection; that is why it is keyed by user and not by connection id.
    struct Reservation {
        std::string user;
        int until;
    };
    std::vector<Reservation> reservations;
};

// What is known about one client connection. A client's master and game connections are separate
// records, linked by nothing but the user name taken from the secret.
struct LoadBalancingRoles::Connection {
    std::uint64_t id;
    Role role;
    std::string region;
    bool authenticated = false;
    std::string user;
    std::string version;
    bool inLobby = false;
    // Not owned. Set while the connection has a seat; removeRoom clears it before the room is
    // destroyed.
    Room* room = nullptr;
    // Has meaning only while `room` is set, since removeRoom leaves it as it was.
    int actor = 0;
};

// The key is drawn anew for each instance, so a secret issued by one instance does not verify in
// another.
LoadBalancingRoles::LoadBalancingRoles(std::vector<Region> regions, std::function<int()> clock)
    : mRegions(std::move(regions))
    , mClock(std::move(clock))
{
    if (RAND_bytes(mSecretKey.data(), static_cast<int>(mSecretKey.size())) != 1)
        std::fprintf(stderr, "LoadBalancingRoles::LoadBalancingRoles - no random secret key\n");
}

// Defined here because destroying the unique_ptr members needs the complete Room and Connection
// types, which exist only in this source file.
LoadBalancingRoles::~LoadBalancingRoles() = default;

// From now on handle() answers this operation with the code and does not carry it out. A return
// code of 0 restores normal handling.
void LoadBalancingRoles::setReturnCode(Role role, std::uint8_t operation, int returnCode)
{
    mForced[static_cast<std::size_t>(role)][operation] = returnCode;
}

// Creates the record on first use. Role and region are taken only then; later calls with the same
// id ignore them, so an id must not be used again for another role before closed(). The reference
// stays valid when more connections are added.
LoadBalancingRoles::Connection& LoadBalancingRoles::connectionFor(
    std::uint64_t id, Role role, const std::string& region)
{
    for (auto& connection : mConnections)
        if (connection->id == id)
            return *connection;
    auto created = std::make_unique<Connection>();
    created->id = id;
    created->role = role;
    created->region = region;
    mConnections.push_back(std::move(created));
    return *mConnections.back();
}

LoadBalancingRoles::Delivery LoadBalancingRoles::response(const Connection& connection, const Request& request,
    int returnCode, const std::vector<Parameter>& parameters, bool encrypt) const
{
    // The text "refused" goes with error codes, but not with success or NO_MATCH, the ordinary
    // outcome of a random join that finds no room.
    return Delivery { connection.id, 3,
        responseBody(request.code, returnCode, returnCode && returnCode != NO_MATCH ? "refused" : "", parameters),
        encrypt };
}

// Entry point for a client request. The result may be empty: a join can be parked until a later
// tick, and a successfully raised event has no response of its own.
std::vector<LoadBalancingRoles::Delivery> LoadBalancingRoles::handle(
    std::uint64_t id, Role role, const std::string& region, const Request& request, bool encrypted)
{
    Connection& connection = connectionFor(id, role, region);
    // Checked before dispatch, so a forced code also comes ahead of the authentication check and
    // leaves rooms untouched.
    if (const int forced = mForced[static_cast<std::size_t>(role)][request.code])
        return { response(connection, request, forced, {}, encrypted) };
    // The encrypted flag goes on to the name server alone; master and game answers use the default
    // of response().
    switch (role) {
    case Role::NAME_SERVER:
        return nameServer(connection, request, encrypted);
    case Role::MASTER:
        return master(connection, request);
    case Role::GAME:
        return gameServer(connection, request);
    default:
        return { response(connection, request, NOT_SUPPORTED, {}) };
    }
}

// Builds "v1:region:version:user:clock:mac", with version and user in hex because the client
// chooses them and may use colons. Version "1.0" and user "bob" in region eu at clock 5000 give
// "v1:eu:312e30:626f62:5000:" followed by 32 digits. The region is written plainly, so a region
// code must not contain a colon.
std::string LoadBalancingRoles::makeSecret(
    const std::string& region, const std::string& version, const std::string& user) const
{
    // The clock is printed as unsigned, so a wrapped, negative clock value adds no minus sign for
    // checkSecret to deal with.
    const std::string payload
        = "v1:" + region + ":" + hex(version) + ":" + hex(user) + ":" + std::to_string(static_cast<unsigned>(mClock()));
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), mSecretKey.data(), static_cast<int>(mSecretKey.size()),
        reinterpret_cast<const unsigned char*>(payload.data()), payload.size(), mac, &length);
    return payload + ":" + hex(std::string(reinterpret_cast<const char*>(mac), MAC_BYTES));
}

// Reverses makeSecret and returns version and user, in that order. It yields nullopt when the
// shape, region or MAC is wrong or the secret is too old.
std::optional<std::pair<std::string, std::string>> LoadBalancingRoles::checkSecret(
    const std::string& secret, const std::string& region) const
{
    std::vector<std::string> parts;
    std::stringstream stream(secret);
    // An empty version still produces an empty part between its two colons, so a genuine secret
    // splits into six parts.
    for (std::string part; std::getline(stream, part, ':');)
        parts.push_back(part);
    if (parts.size() != 6 || parts[0] != "v1" || parts[1] != region)
        return std::nullopt;
    // Everything before the last colon, which is exactly the text makeSecret ran the MAC over.
    const std::string payload = secret.substr(0, secret.rfind(':'));
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), mSecretKey.data(), static_cast<int>(mSecretKey.size()),
        reinterpret_cast<const unsigned char*>(payload.data()), payload.size(), mac, &length);
    if (hex(std::string(reinterpret_cast<const char*>(mac), MAC_BYTES)) != parts[5])
        return std::nullopt;
    // Parsed only after the MAC has matched, when the field is known to be digits printed by
    // makeSecret. On arbitrary text std::stoul would throw.
    const auto issued = static_cast<std::uint32_t>(std::stoul(parts[4].empty() ? "0" : parts[4]));
    // The same wrapping difference as in elapsedMs, so the age stays right when the clock wraps
    // after issue. An age of exactly one hour is still accepted.
    if (static_cast<int>(static_cast<std::uint32_t>(mClock()) - issued) > SECRET_VALID_MS)
        return std::nullopt;
    // Reads the digits in pairs, "626f62" giving "bob". std::stoi throws on characters that are
    // not hex digits, so this too has to stay behind the MAC check.
    auto unhex = [](const std::string& text) {
        std::string out;
        for (std::size_t i = 0; i + 1 < text.size(); i += 2)
            out += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
        return out;
    };
    return std::make_pair(unhex(parts[2]), unhex(parts[3]));
}

// Needs no earlier authentication and does not mark the connection as authenticated; the identity
// travels to the other roles inside the secret.
std::vector<LoadBalancingRoles::Delivery> LoadBalancingRoles::nameServer(
    Connection& connection, const Request& request, bool encrypted)
{
    if (request.code == Op::GET_REGIONS) {
        // Parallel lists: the address at index i belongs to the region code at index i.
        std::vector<std::string> codes;
        std::vector<std::string> masters;
        for (const Region& region : mRegions) {
            codes.push_back(region.code);
            masters.push_back(region.masterAddress);
        }
        return { response(connection, request, OK,
            { { Par::REGION, stringArrayValue(codes) }, { Par::ADDRESS, stringArrayValue(masters) } }, encrypted) };
    }
    if (request.code != Op::AUTHENTICATE)
        return { response(connection, request, NOT_SUPPORTED, {}, encrypted) };
    if (parameter(request, 217))
        return { response(connection, request, NOT_SUPPORTED, {}, encrypted) };
    // A request without a region gets the first configured one. With no regions configured the
    // search below finds nothing and the answer is UNKNOWN_REGION.
    const std::string wanted = read<std::string>(request, Par::REGION, asString)
                                   .value_or(mRegions.empty() ? std::string() : mRegions.front().code);
    const auto region
        = std::find_if(mRegions.begin(), mRegions.end(), [&](const Region& r) { return r.code == wanted; });
    if (region == mRegions.end())
        return { response(connection, request, UNKNOWN_REGION, {}, encrypted) };
    std::string user = read<std::string>(request, Par::USER_ID, asString).value_or("");
    // A client that sends no user id gets a generated one, such as "u7" when mNextUser is 7. It is
    // returned to the client and also sealed in the secret, so the master and game roles see the
    // same user.
    if (user.empty())
        user = "u" + std::to_string(mNextUser++);
    const std::string version = read<std::string>(request, Par::APP_VERSION, asString).value_or("");
    return { response(connection, request, OK,
        { { Par::ADDRESS, stringValue(region->masterAddress) },
            { Par::SECRET, stringValue(makeSecret(region->code, version, user)) },
            { Par::USER_ID, stringValue(user) } },
        encrypted) };
}

// Shared by the master and game roles. User and version are taken from the verified secret and not
// from the request's own parameters, and the secret must have been issued for the region of this
// connection.
std::vector<LoadBalancingRoles::Delivery> LoadBalancingRoles::authenticate(
    Connection& connection, const Request& request)
{
    const auto secret = read<std::string>(request, Par::SECRET, asString);
    const auto identity = secret ? checkSecret(*secret, connection.region) : std::nullopt;
    if (!identity)
        return { response(connection, request, SECRET_REFUSED, {}) };
    connection.authenticated = true;
    connection.version = identity->first;
    connection.user = identity->second;
    return { response(connection, request, OK, {}) };
}

// The short form of a room for lobby lists. lobbyUpdates compares these bytes to detect changes,
// so the entries must be written in a stable order; otherwise an unchanged room would be reported
// as changed.
Bytes LoadBalancingRoles::lobbyEntryValue(const Room& room) const
{
    // COUNT covers active actors only, so a room can be full through kept seats while it shows a
    // lower count than its maximum.
    Table entry { { keyByte(PropertyKey::MAX_PLAYERS), byteValue(static_cast<std::uint8_t>(room.maxPlayers)) },
        { keyByte(PropertyKey::OPEN), boolValue(room.open) },
        { keyByte(PropertyKey::COUNT), byteValue(static_cast<std::uint8_t>(activeNumbers(room).size())) } };
    if (room.direct)
        entry.emplace_back(keyByte(PropertyKey::DIRECT), byteValue(static_cast<std::uint8_t>(room.direct)));
    // A listed name for which the room holds no custom property is skipped.
    for (const std::string& name : room.listed)
        if (const Bytes* value = findEntry(room.custom, stringValue(name)))
            entry.emplace_back(stringValue(name), *value);
    return tableValue(entry);
}

// Sends the complete list once, after the response; later changes come from lobbyUpdates. The
// shared snapshot is not touched here, so the next update can repeat a room that this list already
// showed.
std::vector<LoadBalancingRoles::Delivery> LoadBalancingRoles::joinLobby(Connection& connection, const Request& request)
{
    Table list;
    for (const auto& room : mRooms)
        if (room->region == connection.region && room->version == connection.version && room->active && room->visible)
            list.emplace_back(stringValue(room->name), lobbyEntryValue(*room));
    connection.inLobby = true;
    std::vector<Delivery> out { response(connection, request, OK, {}) };
    out.push_back({ connection.id, 4, eventBody(Ev::ROOM_LIST, { { Par::ROOM_LIST, tableValue(list) } }) });
    return out;
}

std::vector<LoadBalancingRoles::Delivery> LoadBalancingRoles::master(Connection& connection, const Request& request)
{
    if (request.code == Op::AUTHENTICATE)
        return authenticate(connection, request);
    // The operations below rely on connection.user and connection.version, which authenticate
    // fills in.
    if (!connection.authenticated)
        return { response(connection, request, NOT_AUTHENTICATED, {}) };
    switch (request.code) {
    case Op::JOIN_LOBBY:
        return joinLobby(connection, request);
    case Op::LEAVE_LOBBY:
        connection.inLobby = false;
        return { response(connection, request, OK, {}) };
    case Op::JOIN_RANDOM:
    case Op::JOIN:
    case Op::CREATE:
        return masterRoomEntry(connection, request);
    case Op::LOBBY_STATS:
        return { response(connection, request, OK, {}) };
    case Op::FIND_FRIENDS: {
        const auto ids = read<std::vector<std::string>>(request, Par::FRIEND_IDS, asStringArray)
                             .value_or(std::vector<std::string> {});
        // Written by hand as 'y', a 16-bit count, 'o' and one zero byte per requested id, so no
        // friend is reported online. The rooms array has the same length: two ids give two zero
        // bytes and two empty names.
        Bytes online { 'y' };
        putInt16(online, static_cast<int>(ids.size()));
        online.push_back('o');
        online.insert(online.end(), ids.size(), 0);
        return { response(connection, request, OK,
            { { Par::FRIEND_IDS, online },
                { Par::FRIENDS_ROOMS, stringArrayValue(std::vector<std::string>(ids.size())) } }) };
    }
    default:
        return { response(connection, request, NOT_SUPPORTED, {}) };
    }
}

// Also finds rooms that are merely reserved, so callers check `active` themselves. The version
// plays no part: within a region a name is taken for every version.
LoadBalancingRoles::Room* LoadBalancingRoles::findRoom(const std::string& region, const std::string& name)
{
    for (auto& room : mRooms)
        if (room->region == region && room->name == name)
            return room.get();
    return nullptr;
}

// Numbers of the actors now connected, in seat order. The player count, the master client and the
// test for an empty room are all based on it.
std::vector<int> LoadBalancingRoles::activeNumbers(const Room& room) const
{
    std::vector<int> numbers;
    for (const auto& actor : room.actors)
        if (actor.active)
            numbers.push_back(actor.number);
    return numbers;
}

// Picks the first fitting room in creation order and reserves a seat in it for `user`. Because of
// that side effect, call it only when the result will be sent to the client.
LoadBalancingRoles::Room* LoadBalancingRoles::matchRandom(
    const std::string& region, const Request& request, const std::string& user)
{
    const Table expected = read<Table>(request, Par::ROOM_PROPERTIES, asTable).value_or(Table {});
    const std::string lobby = read<std::string>(request, Par::LOBBY_NAME, asString).value_or("");
    for (auto& candidate : mRooms) {
        Room& room = *candidate;
        const int now = mClock();
        // Lapsed reservations go first, so that they do not fill the room. At exactly `until` a
        // reservation still counts.
        std::erase_if(room.reservations, [&](const auto& r) { return elapsedMs(now, r.until) > 0; });
        // Kept seats and promised seats both count: two active actors, one inactive one and one
        // reservation fill a room of 4.
        const int seats = static_cast<int>(room.actors.size() + room.reservations.size());
        // No room matches a request that names a lobby. A maxPlayers of 0 skips the room's own
        // limit but not MAX_ACTORS.
        if (room.region != region || !room.active || !room.open || !room.visible || !lobby.empty()
            || (room.maxPlayers && seats >= room.maxPlayers) || seats >= MAX_ACTORS)
            continue;
        // An empty filter leaves this true, so any room that passed the checks above will do.
        bool matches = true;
        for (const auto& [key, value] : expected) {
            // The maximum is a field of the room and not a custom property, so it is compared
            // separately. A value that is not a byte matches no room.
            if (key == keyByte(PropertyKey::MAX_PLAYERS)) {
                matches = matches && asByte(value) && *asByte(value) == room.maxPlayers;
                continue;
            }
            // Other keys that are not strings are ignored and do not rule a room out.
            if (!asString(key))
                continue;
            // A custom property must be listed as well as equal; a match on an unlisted one fails.
            // Values are compared as encoded bytes.
            const auto listed = std::find(room.listed.begin(), room.listed.end(), *asString(key));
            const Bytes* own = findEntry(room.custom, key);
            matches = matches && listed != room.listed.end() && own && *own == value;
        }
        if (matches) {
            // Holds the seat until the user reaches the game server: matched at 1000, it counts
            // until 16000. Without it, two quick random joins could both be sent to the last free
            // seat.
            room.reservations.push_back({ user, laterMs(now, RESERVATION_MS) });
            return &room;
        }
    }
    return nullptr;
}

// Tells whether waiting is worthwhile: some reserved room in the region could suit once it is
// active. Lobby name, custom properties and free seats are not looked at, so true is no promise of
// a match. Unlike matchRandom, it reserves nothing.
bool LoadBalancingRoles::couldMatchLater(const std::string& region, const Request& request) const
{
    const Table expected = read<Table>(request, Par::ROOM_PROPERTIES, asTable).value_or(Table {});
    const Bytes* wantedMax = findEntry(expected, keyByte(PropertyKey::MAX_PLAYERS));
    for (const auto& room : mRooms)
        if (room->region == region && !room->active && room->open && room->visible
            && (!wantedMax || (asByte(*wantedMax) && *asByte(*wantedMax) == room->maxPlayers)))
            return true;
    return false;
}

// Builds the answer for a random join, whether it was settled at once or in a later tick. A null
// room means NO_MATCH.
LoadBalancingRoles::Delivery LoadBalancingRoles::randomJoinAnswer(
    const Connection& connection, const Request& request, const Room* room) const
{
    if (!room)
        return response(connection, request, NO_MATCH, {});
    std::string game;
    for (const Region& r : mRegions)
        if (r.code == connection.region)
            game = r.gameAddress;
    return response(
        connection, request, OK, { { Par::ROOM_NAME, stringValue(room->name) }, { Par::ADDRESS, stringValue(game) } });
}

// The same choice of rooms as in joinLobby, but keyed by name so that two states can be compared.
std::map<std::string, Bytes> LoadBalancingRoles::listing(const std::string& region, const std::string& version) const
{
    std::map<std::string, Bytes> rooms;
    for (const auto& room : mRooms)
        if (room->region == region && room->version == version && room->active && room->visible)
            rooms[room->name] = lobbyEntryValue(*room);
    return rooms;
}

// Sends lobby clients what changed since the last pass for their region and version. A snapshot
// moves on only when somebody with that key is in the lobby, so changes made in between are
// gathered into the next update.
std::vector<LoadBalancingRoles::Delivery> LoadBalancingRoles::lobbyUpdates()
{
    std::vector<Delivery> out;
    std::map<std::string, Table> changes;
    for (const auto& connection : mConnections) {
        if (!connection->inLobby)
            continue;
        const std::string key = connection->region + "/" + connection->version;
        // The difference is worked out once per key and reused for the other connections. A second
        // comparison would run against the snapshot just replaced, come out empty and leave those
        // clients without the update.
        if (!changes.count(key)) {
            const std::map<std::string, Bytes> now = listing(connection->region, connection->version);
            std::map<std::string, Bytes>& sent = mLobbySnapshots[key];
            Table table;
            for (const auto& [name, entry] : now)
                if (!sent.count(name) || sent[name] != entry)
                    table.emplace_back(stringValue(name), entry);
            // Covers removed rooms and also rooms that have turned invisible, since both are
            // missing from the new listing.
            for (const auto& [name, entry] : sent)
                if (!now.count(name))
                    table.emplace_back(stringValue(name), tableValue({ { keyByte(ROOM_REMOVED), boolValue(true) } }));
            sent = now;
            changes[key] = std::move(table);
        }
        if (!changes[key].empty())
            out.push_back({ connection->id, 4,
                eventBody(Ev::ROOM_LIST_UPDATE, { { Par::ROOM_LIST, tableValue(changes[key]) } }) });
    }
    return out;
}

// Periodic work, in this order: lobby changes, expiry, waiting joins. Expiry comes before the
// joins so that a join waiting for a room removed in this tick is answered at once.
std::vector<LoadBalancingRoles::Delivery> LoadBalancingRoles::tick()
{
    const int now = mClock();
    std::vector<Delivery> out;
    if (elapsedMs(now, mLastLobbyUpdate) >= LOBBY_UPDATE_INTERVAL_MS) {
        mLastLobbyUpdate = now;
        out = lobbyUpdates();
    }
    for (Delivery& delivery : expireTimers(now))
        out.push_back(std::move(delivery));
    for (auto it = mPending.begin(); it != mPending.end();) {
        Connection* connection = nullptr;
        // The queue stores a connection id and not a pointer, because the client may have closed
        // since. Its entry is then dropped without an answer.
        for (auto& c : mConnections)
            if (c->id == it->connection)
                connection = c.get();
        if (!connection) {
            it = mPending.erase(it);
            continue;
        }
        // The deadline itself counts as too late: a join parked at 1000 gives up in the first tick
        // at or after 3000.
        const bool timedOut = elapsedMs(now, it->deadline) >= 0;
        if (it->request.code == Op::JOIN) {
            // A join by name waits for its room to become active; a room that went, or one still
            // reserved when the wait ends, is not found.
            const std::string name = read<std::string>(it->request, Par::ROOM_NAME, asString).value_or("");
            Room* room = findRoom(connection->region, name);
            if (room && room->active) {
                // masterRoomEntry parks a join only if its room is inactive. This room is active,
                // so the call adds nothing to mPending and `it` stays valid.
                for (Delivery& delivery : masterRoomEntry(*connection, it->request))
                    out.push_back(std::move(delivery));
            } else if (!room || timedOut)
                out.push_back(response(*connection, it->request, NOT_FOUND, {}));
            else {
                ++it;
                continue;
            }
            it = mPending.erase(it);
            continue;
        }
        // Matching is tried again in each tick, and success reserves the seat as in a direct
        // random join.
        Room* room = matchRandom(connection->region, it->request, connection->user);
        // The wait ends early once no reserved room is left that could suit; the room is then null
        // and the client gets NO_MATCH.
        if (room || timedOut || !couldMatchLater(connection->region, it->request)) {
            out.push_back(randomJoinAnswer(*connection, it->request, room));
            it = mPending.erase(it);
        } else
            ++it;
    }
    return out;
}

// Adds an inactive room and does not check whether the name is taken, so look it up with findRoom
// first. The caller sets the version and options.
LoadBalancingRoles::Room& LoadBalancingRoles::createRoom(const std::string& region, const std::string& name)
{
    auto room = std::make_unique<Room>();
    room->region = region;
    // A nameless room in region eu becomes "~eu-7" when mNextRoom is 7, and the counter gives the
    // next one another name.
    room->name = name.empty() ? "~" + region + "-" + std::to_string(mNextRoom++) : name;
    mRooms.push_back(std::move(room));
    return *mRooms.back();
}

// The master's part of creating and joining: it seats nobody, but picks the room, reserves a place
// and gives out the game server's address. An empty result means the request was parked and tick()
// will answer it.
std::vector<LoadBalancingRoles::Delivery> LoadBalancingRoles::masterRoomEntry(
    Connection& connection, const Request& request)
{
    const Region* region = nullptr;
    for (const Region& r : mRegions)
        if (r.code == connection.region)
            region = &r;
    const std::string game = region ? region->gameAddress : std::string();
    const int now = mClock();
    if (request.code == Op::JOIN_RANDOM) {
        Room* room = matchRandom(connection.region, request, connection.user);
        // No active room fits, but a reserved one might soon, so the client waits up to
        // JOIN_WAIT_MS instead of being refused at once.
        if (!room && couldMatchLater(connection.region, request)) {
            mPending.push_back({ connection.id, request, laterMs(now, JOIN_WAIT_MS) });
            return {};
        }
        return { randomJoinAnswer(connection, request, room) };
    }
    const std::string name = read<std::string>(request, Par::ROOM_NAME, asString).value_or("");
    Room* room = name.empty() ? nullptr : findRoom(connection.region, name);
    // A request without a mode is a plain join, mode 0.
    const auto mode = read<std::uint8_t>(request, Par::JOIN_MODE, asByte).value_or(0);
    if (request.code == Op::CREATE || (!room && mode == JOIN_CREATE)) {
        // A name counts as taken even if its room is still waiting for its creator on the game
        // server.
        if (room && request.code == Op::CREATE)
            return { response(connection, request, EXISTS, {}) };
        if (!room) {
            room = &createRoom(connection.region, name);
            room->version = connection.version;
            applyRoomOptions(*room, request);
        }
        // Marks the creator as the one entitled to activate the room; gameRoomEntry turns away
        // users without a reservation.
        room->reservations.push_back({ connection.user, laterMs(now, RESERVATION_MS) });
        // The name is returned because it may have been generated, and the client has to present
        // it to the game server.
        return { response(connection, request, OK,
            { { Par::ROOM_NAME, stringValue(room->name) }, { Par::ADDRESS, stringValue(game) } }) };
    }
    if (!room)
        return { response(connection, request, NOT_FOUND, {}) };
    // The creator has not reached the game server yet, and a joiner sent there now would get
    // NOT_FOUND.
    if (!room->active && request.code == Op::JOIN) {
        mPending.push_back({ connection.id, request, laterMs(now, JOIN_WAIT_MS) });
        return {};
    }
    // A rejoining user is let past this check and the next, as the kept seat is already among the
    // actors.
    if (room->active && !room->open && mode != JOIN_REJOIN)
        return { response(connection, request, CLOSED, {}) };
    if (room->active && room->maxPlayers && static_cast<int>(room->actors.size()) >= room->maxPlayers
        && mode != JOIN_REJOIN)
        return { response(connection, request, FULL, {}) };
    room->reservations.push_back({ connection.user, laterMs(now, RESERVATION_MS) });
    return { response(connection, request, OK, { { Par::ADDRESS, stringValue(game) } }) };
}

// Used twice for a room made through the master: when it is reserved there and again when the game
// server activates it. The second call merges the custom properties into those already present.
void LoadBalancingRoles::applyRoomOptions(Room& room, const Request& request)
{
    const Table properties = read<Table>(request, Par::ROOM_PROPERTIES, asTable).value_or(Table {});
    for (const auto& [key, value] : properties) {
        if (asString(key)) {
            putEntry(room.custom, key, value);
            continue;
        }
        // Byte keys without a branch below are ignored. A value of the wrong type puts the field
        // at its default, for example open to true and maxPlayers to 0.
        const auto code = asByte(key);
        if (!code)
            continue;
        if (*code == PropertyKey::MAX_PLAYERS)
            room.maxPlayers = asByte(value).value_or(0);
        else if (*code == PropertyKey::OPEN)
            room.open = asBool(value).value_or(true);
        else if (*code == PropertyKey::VISIBLE)
            room.visible = asBool(value).value_or(true);
        else if (*code == PropertyKey::LISTED)
            room.listed = asStringArray(value).value_or(std::vector<std::string> {});
        else if (*code == PropertyKey::DIRECT)
            room.direct = asByte(value).value_or(0);
    }
    // These four settings fall back to zero or false when the request leaves them out, so for a
    // room reserved on the master the game server's request has the last word.
    room.playerTtl = read<int>(request, Par::PLAYER_TTL, asInt).value_or(0);
    room.emptyRoomTtl = read<int>(request, Par::EMPTY_ROOM_TTL, asInt).value_or(0);
    room.suppress = read<bool>(request, Par::SUPPRESS, asBool).value_or(false);
    room.publish = read<bool>(request, Par::PUBLISH, asBool).value_or(false);
}

// The full form for a client entering the room. Unlike the lobby entry it carries all custom
// properties, listed or not, along with the master client.
Bytes LoadBalancingRoles::roomPropertiesValue(const Room& room) const
{
    Table table { { keyByte(PropertyKey::MAX_PLAYERS), byteValue(static_cast<std::uint8_t>(room.maxPlayers)) },
        { keyByte(PropertyKey::OPEN), boolValue(room.open) },
        { keyByte(PropertyKey::VISIBLE), boolValue(room.visible) },
        { keyByte(PropertyKey::COUNT), byteValue(static_cast<std::uint8_t>(activeNumbers(room).size())) },
        { keyByte(PropertyKey::MASTER), intValue(room.masterClient) },
        { keyByte(PropertyKey::LISTED), stringArrayValue(room.listed) } };
    if (room.direct)
        table.emplace_back(keyByte(PropertyKey::DIRECT), byteValue(static_cast<std::uint8_t>(room.direct)));
    table.insert(table.end(), room.custom.begin(), room.custom.end());
    return tableValue(table);
}

// What clients get to see of one actor; an unknown number gives an empty table.
Table LoadBalancingRoles::actorTable(const Room& room, int number) const
{
    Table table;
    for (const auto& actor : room.actors) {
        if (actor.number != number)
            continue;
        table.emplace_back(keyByte(PropertyKey::NAME), stringValue(actor.name));
        // The inactive mark is written only when it applies; a missing one means the actor is
        // connected.
        if (!actor.active)
            table.emplace_back(keyByte(PropertyKey::INACTIVE), boolValue(true));
        if (room.publish)
            table.emplace_back(keyByte(PropertyKey::USER), stringValue(actor.user));
        table.insert(table.end(), actor.properties.begin(), actor.properties.end());
    }
    return table;
}

// Call it after every change of who is active. With actors 2, 3 and 5 the result is 2, and 3 once
// actor 2 leaves; if actor 2 rejoins, it becomes master client again.
void LoadBalancingRoles::updateMasterClient(Room& room)
{
    const std::vector<int> numbers = activeNumbers(room);
    room.masterClient = numbers.empty() ? 0 : *std::min_element(numbers.begin(), numbers.end());
}

// Seats the connection in a room and activates the room if need be. The order matters: the seat,
// its properties and the master client must be settled before the response is built, because the
// response describes the room with the newcomer in it.
std::vector<LoadBalancingRoles::Delivery> LoadBalancingRoles::gameRoomEntry(
    Connection& connection, const Request& request)
{
    if (connection.room)
        return { response(connection, request, ALREADY_IN, {}) };
    const std::string name = read<std::string>(request, Par::ROOM_NAME, asString).value_or("");
    const auto mode = read<std::uint8_t>(request, Par::JOIN_MODE, asByte).value_or(0);
    Room* room = findRoom(connection.region, name);
    // A join in create mode also counts as a creation while the room is just reserved, since
    // somebody has to activate it.
    const bool create = request.code == Op::CREATE || (mode == JOIN_CREATE && (!room || !room->active));
    if (create) {
        // An inactive room is no conflict here; it is normally the reservation that the master
        // made for this very request.
        if (room && room->active && request.code == Op::CREATE)
            return { response(connection, request, EXISTS, {}) };
        // A reserved room may be activated by a user holding one of its reservations; others are
        // told that it exists.
        if (room && !room->reservations.empty()
            && std::none_of(room->reservations.begin(), room->reservations.end(),
                [&](const auto& r) { return r.user == connection.user; }))
            return { response(connection, request, EXISTS, {}) };
        if (!room) {
            room = &createRoom(connection.region, name);
            room->version = connection.version;
        }
        // From here on the room appears in lobby lists, and joins waiting on the master succeed at
        // their next tick.
        room->active = true;
        applyRoomOptions(*room, request);
    } else if (!room || !room->active)
        return { response(connection, request, NOT_FOUND, {}) };
    // The promise turns into a real seat. If it stayed, matchRandom would count this user twice
    // until it lapsed.
    std::erase_if(room->reservations, [&](const auto& r) { return r.user == connection.user; });
    Room::Actor* joined = nullptr;
    // Looks for the user's own kept seat. Without one, a rejoin goes on as a normal join under the
    // checks below.
    if (mode == JOIN_REJOIN)
        for (auto& actor : room->actors)
            if (!actor.active && actor.user == connection.user)
                joined = &actor;
    if (!joined) {
        // The creator may enter even if the options just applied closed the room.
        if (!room->open && !create)
            return { response(connection, request, CLOSED, {}) };
        if (room->maxPlayers && static_cast<int>(room->actors.size()) >= room->maxPlayers)
            return { response(connection, request, FULL, {}) };
        // push_back can move the actors in memory, so `joined` is taken from the vector after it.
        room->actors.push_back({ room->nextActor++, connection.id, connection.user, "", {}, true, {} });
        joined = &room->actors.back();
    }
    joined->active = true;
    joined->connection = connection.id;
    // removeRoomIfEmpty keeps an emptySince that is already set. Without this reset, a room
    // emptied a second time would count from the first time and go too early.
    room->emptySince.reset();
    // Accepts the name and string keys; other byte keys are ignored. On a rejoin the values are
    // merged into the properties kept with the seat.
    const Table properties = read<Table>(request, Par::PLAYER_PROPERTIES, asTable).value_or(Table {});
    for (const auto& [key, value] : properties) {
        if (key == keyByte(PropertyKey::NAME))
            joined->name = asString(value).value_or("");
        else if (asString(key))
            putEntry(joined->properties, key, value);
    }
    const int number = joined->number;
    connection.room = room;
    connection.actor = number;
    // Must come before roomPropertiesValue below, which reports the master client.
    updateMasterClient(*room);
    // Includes the newcomer and inactive actors, so the client also learns about kept seats.
    Table players;
    std::vector<int> all;
    for (const auto& actor : room->actors) {
        players.emplace_back(intValue(actor.number), tableValue(actorTable(*room, actor.number)));
        all.push_back(actor.number);
    }
    std::sort(all.begin(), all.end());
    std::vector<Delivery> out { response(connection, request, OK,
        { { Par::NUMBER, intValue(number) }, { Par::ROOM_PROPERTIES, roomPropertiesValue(*room) },
            { Par::PLAYER_PROPERTIES, tableValue(players) }, { Par::PLAYER_LIST, intArrayValue(all) } }) };
    if (room->suppress)
        return out;
    // Goes to active actors including the newcomer, and is queued after the response, so the
    // newcomer has the room's state first.
    const Bytes event = eventBody(Ev::JOIN,
        { { Par::NUMBER, intValue(number) }, { Par::PLAYER_PROPERTIES, tableValue(actorTable(*room, number)) },
            { Par::PLAYER_LIST, intArrayValue(all) } });
    for (const auto& actor : room->actors)
        if (actor.active)
            out.push_back({ actor.connection, 4, event });
    return out;
}

// On success the sender gets no response, only the event itself if it is among the targets;
// refusals are answered.
std::vector<LoadBalancingRoles::Delivery> LoadBalancingRoles::raiseEvent(Connection& connection, const Request& request)
{
    Room* room = connection.room;
    if (!room)
        return { response(connection, request, NOT_IN_ROOM, {}) };
    // A missing code counts as 0, which is not reserved.
    const auto code = read<std::uint8_t>(request, Par::CODE, asByte).value_or(0);
    const auto caching = read<std::uint8_t>(request, Par::CACHING, asByte).value_or(0);
    if (std::find(std::begin(RESERVED_EVENTS), std::end(RESERVED_EVENTS), code) != std::end(RESERVED_EVENTS))
        return { response(connection, request, RESERVED_CODE, {}) };
    // These caching values are refused. Others are accepted, but nothing is stored for actors who
    // join later.
    if (caching >= 10 && caching <= 13)
        return { response(connection, request, NOT_SUPPORTED, {}) };
    const Bytes* data = parameter(request, Par::DATA);
    if (data && data->size() > static_cast<std::size_t>(MAX_EVENT_BYTES))
        return { response(connection, request, BAD_REQUEST, {}) };
    std::vector<std::uint64_t> targets;
    // The addressing has a fixed precedence: an explicit list, then a nonzero group, then the
    // receivers value. A sender that lists its own number receives its event too.
    if (const auto listed = read<std::vector<int>>(request, Par::PLAYER_LIST, asIntArray)) {
        for (const auto& actor : room->actors)
            if (actor.active && std::find(listed->begin(), listed->end(), actor.number) != listed->end())
                targets.push_back(actor.connection);
    } else if (const auto group = read<std::uint8_t>(request, Par::GROUP, asByte); group && *group) {
        // Reaches subscribers of the group except the sender. Group 0 does not get here and is
        // handled by the receivers value.
        for (const auto& actor : room->actors)
            if (actor.active && actor.number != connection.actor
                && std::find(actor.groups.begin(), actor.groups.end(), *group) != actor.groups.end())
                targets.push_back(actor.connection);
    } else {
        // With actors 1, 2 and 3, master client 1 and sender 2: value 0 reaches 1 and 3, value 1
        // reaches all three, and value 2 reaches actor 1.
        const auto receivers = read<std::uint8_t>(request, Par::RECEIVERS, asByte).value_or(0);
        if (receivers > 2)
            return { response(connection, request, BAD_REQUEST, {}) };
        for (const auto& actor : room->actors)
            if (actor.active
                && (receivers == 1 || (receivers == 0 && actor.number != connection.actor)
                    || (receivers == 2 && actor.number == room->masterClient)))
                targets.push_back(actor.connection);
    }
    // An event raised without data goes out without the data parameter; the sender's number is
    // added in both cases.
    std::vector<Parameter> parameters;
    if (data)
        parameters.push_back({ Par::DATA, *data });
    parameters.push_back({ Par::NUMBER, intValue(connection.actor) });
    const Bytes event = eventBody(code, parameters);
    std::vector<Delivery> out;
    for (std::uint64_t target : targets)
        out.push_back({ target, 4, event });
    return out;
}

// Changes the properties of an actor if the request carries a number, otherwise those of the room.
// The work is done in stages: validate, compare the expected values, apply, then announce.
std::vector<LoadBalancingRoles::Delivery> LoadBalancingRoles::setProperties(
    Connection& connection, const Request& request)
{
    Room* room = connection.room;
    if (!room)
        return { response(connection, request, NOT_IN_ROOM, {}) };
    // `sent` is kept beside the decoded table because the event passes on the original bytes.
    const Bytes* sent = parameter(request, Par::PROPERTIES);
    const auto changes = sent ? asTable(*sent) : std::nullopt;
    if (!changes)
        return { response(connection, request, BAD_REQUEST, {}) };
    const auto target = read<int>(request, Par::NUMBER, asInt);
    Room::Actor* actor = nullptr;
    // The number must belong to an active actor. A number of 0 matches nobody and is refused; it
    // does not mean the room.
    if (target) {
        for (auto& a : room->actors)
            if (a.number == *target && a.active)
                actor = &a;
        if (!actor)
            return { response(connection, request, BAD_REQUEST, {}) };
    }
    // Compare-and-set: all expected values are checked before the first change, so a refusal
    // leaves everything as it was. A property that does not exist counts as different, and the
    // lookup covers string-keyed properties, not fields such as open.
    const Table expected = read<Table>(request, Par::EXPECTED, asTable).value_or(Table {});
    for (const auto& [key, value] : expected) {
        const Bytes* current = findEntry(actor ? actor->properties : room->custom, key);
        if (!current || *current != value)
            return { response(connection, request, EXPECTED_DIFFER, {}) };
    }
    for (const auto& [key, value] : *changes) {
        if (asString(key)) {
            putEntry(actor ? actor->properties : room->custom, key, value);
            continue;
        }
        const auto code = asByte(key);
        if (!code)
            continue;
        // For an actor the name is the one byte key that has an effect. For a room a value of the
        // wrong type keeps the current setting, unlike in applyRoomOptions, where it brings in the
        // default.
        if (actor) {
            if (*code == PropertyKey::NAME)
                actor->name = asString(value).value_or("");
        } else if (*code == PropertyKey::OPEN)
            room->open = asBool(value).value_or(room->open);
        else if (*code == PropertyKey::VISIBLE)
            room->visible = asBool(value).value_or(room->visible);
        else if (*code == PropertyKey::MAX_PLAYERS)
            room->maxPlayers = asByte(value).value_or(static_cast<std::uint8_t>(room->maxPlayers));
        else if (*code == PropertyKey::LISTED)
            room->listed = asStringArray(value).value_or(room->listed);
    }
    std::vector<Delivery> out { response(connection, request, OK, {}) };
    // TARGET is 0 when the room itself was changed. The event repeats the table as received,
    // including keys that had no effect here, and goes to the sender as well.
    const Bytes event = eventBody(Ev::PROPERTIES,
        { { Par::TARGET, intValue(target.value_or(0)) }, { Par::PROPERTIES, *sent },
            { Par::NUMBER, intValue(connection.actor) } });
    for (const auto& a : room->actors)
        if (a.active)
            out.push_back({ a.connection, 4, event });
    return out;
}

// Removal comes before adding, so an empty removal list together with the addition of group 3
// leaves exactly group 3.
std::vector<LoadBalancingRoles::Delivery> LoadBalancingRoles::changeGroups(
    Connection& connection, const Request& request)
{
    Room* room = connection.room;
    if (!room)
        return { response(connection, request, NOT_IN_ROOM, {}) };
    for (auto& actor : room->actors) {
        if (actor.number != connection.actor)
            continue;
        // An absent list changes nothing, while an empty one means every group.
        if (const auto remove = read<std::vector<std::uint8_t>>(request, Par::GROUPS_REMOVE, asByteArray)) {
            if (remove->empty())
                actor.groups.clear();
            else
                std::erase_if(actor.groups,
                    [&](std::uint8_t g) { return std::find(remove->begin(), remove->end(), g) != remove->end(); });
        }
        if (const auto add = read<std::vector<std::uint8_t>>(request, Par::GROUPS_ADD, asByteArray)) {
            std::vector<std::uint8_t> groups = *add;
            // Empty means groups 1 to 255; 0 is left out because raiseEvent reads it as no group.
            // The counter is an int, since an 8-bit one would wrap to 0 and not end the loop.
            if (groups.empty())
                for (int g = 1; g < 256; ++g)
                    groups.push_back(static_cast<std::uint8_t>(g));
            for (std::uint8_t g : groups)
                if (std::find(actor.groups.begin(), actor.groups.end(), g) == actor.groups.end())
                    actor.groups.push_back(g);
        }
    }
    return { response(connection, request, OK, {}) };
}

// Kept seats do not hold a room open: with emptyRoomTtl 0 it goes with its last active actor,
// inactive seats included. The room may be destroyed on return, so the caller must not use it
// afterwards.
void LoadBalancingRoles::removeRoomIfEmpty(Room& room)
{
    if (!activeNumbers(room).empty())
        return;
    // A room kept for its emptyRoomTtl goes in a later tick.
    if (room.emptyRoomTtl > 0) {
        // Records only the first moment of emptiness, so a further call does not extend the wait.
        if (!room.emptySince)
            room.emptySince = mClock();
        return;
    }
    removeRoom(room);
}

void LoadBalancingRoles::removeRoom(Room& room)
{
    // The connections' pointers are cleared first, since erasing the room destroys it. `room` is a
    // dangling reference once this method returns.
    for (auto& connection : mConnections)
        if (connection->room == &room)
            connection->room = nullptr;
    std::erase_if(mRooms, [&](const auto& r) { return r.get() == &room; });
}

// Ends kept seats and empty rooms whose time is up, and returns the leave events for those still
// in the room.
std::vector<LoadBalancingRoles::Delivery> LoadBalancingRoles::expireTimers(int now)
{
    std::vector<Delivery> out;
    std::vector<Room*> expired;
    for (auto& held : mRooms) {
        Room& room = *held;
        if (room.playerTtl > 0) {
            // The numbers are collected first because erasing from room.actors would upset the
            // loop that searches it.
            std::vector<int> gone;
            for (const auto& actor : room.actors)
                if (!actor.active && elapsedMs(now, actor.inactiveSince) >= room.playerTtl)
                    gone.push_back(actor.number);
            for (const int number : gone) {
                std::erase_if(room.actors, [&](const auto& actor) { return actor.number == number; });
                // A second leave event for this actor, now with inactive false, as the seat is
                // finally gone. The master client needs no update, because an inactive actor
                // cannot hold that place.
                const Bytes event = eventBody(
                    Ev::LEAVE, { { Par::NUMBER, intValue(number) }, { Par::IS_INACTIVE, boolValue(false) } });
                for (const auto& actor : room.actors)
                    if (actor.active)
                        out.push_back({ actor.connection, 4, event });
            }
        }
        // Emptied at 10000 with an emptyRoomTtl of 5000, a room goes in the first tick at or after
        // 15000. It is only noted here, since removeRoom erases from the list being walked.
        if (room.emptySince && activeNumbers(room).empty() && elapsedMs(now, *room.emptySince) >= room.emptyRoomTtl)
            expired.push_back(&room);
    }
    for (Room* room : expired)
        removeRoom(*room);
    return out;
}

// Ends the connection's stay in its room and tells the actors who remain; without a room it does
// nothing. The seat is kept when the client may come back and playerTtl is not 0.
std::vector<LoadBalancingRoles::Delivery> LoadBalancingRoles::leave(Connection& connection, bool comingBack)
{
    Room* room = connection.room;
    if (!room)
        return {};
    const bool inactive = comingBack && room->playerTtl != 0;
    // Read before the seat changes, so that the event can tell whether the master client has
    // moved.
    const int previousMaster = room->masterClient;
    const int number = connection.actor;
    if (inactive) {
        for (auto& actor : room->actors)
            if (actor.number == number) {
                actor.active = false;
                // The seat no longer belongs to a connection; a rejoin is recognised by the user.
                actor.connection = 0;
                actor.inactiveSince = mClock();
            }
    } else
        std::erase_if(room->actors, [&](const auto& actor) { return actor.number == number; });
    connection.room = nullptr;
    connection.actor = 0;
    updateMasterClient(*room);
    std::vector<Parameter> parameters { { Par::NUMBER, intValue(number) }, { Par::IS_INACTIVE, boolValue(inactive) } };
    // Sent only on a change: when 1 leaves a room of 1, 2 and 3, the event names 2 as the new
    // master client; when 3 leaves, it names none.
    if (room->masterClient != previousMaster)
        parameters.push_back({ Par::MASTER_CLIENT, intValue(room->masterClient) });
    const Bytes event = eventBody(Ev::LEAVE, parameters);
    std::vector<Delivery> out;
    for (const auto& actor : room->actors)
        if (actor.active)
            out.push_back({ actor.connection, 4, event });
    // Has to come last, because it may destroy the room whose actors were just read for the event.
    removeRoomIfEmpty(*room);
    return out;
}

std::vector<LoadBalancingRoles::Delivery> LoadBalancingRoles::gameServer(Connection& connection, const Request& request)
{
    if (request.code == Op::AUTHENTICATE)
        return authenticate(connection, request);
    if (!connection.authenticated)
        return { response(connection, request, NOT_AUTHENTICATED, {}) };
    switch (request.code) {
    case Op::CREATE:
    case Op::JOIN:
        return gameRoomEntry(connection, request);
    case Op::RAISE:
        return raiseEvent(connection, request);
    case Op::SET_PROPERTIES:
        return setProperties(connection, request);
    case Op::CHANGE_GROUPS:
        return changeGroups(connection, request);
    // The OK comes first and is also given to a client that is in no room, in which case leave()
    // adds nothing.
    case Op::LEAVE: {
        const bool comingBack = read<bool>(request, Par::IS_INACTIVE, asBool).value_or(false);
        std::vector<Delivery> out { response(connection, request, OK, {}) };
        for (Delivery& delivery : leave(connection, comingBack))
            out.push_back(std::move(delivery));
        return out;
    }
    default:
        return { response(connection, request, NOT_SUPPORTED, {}) };
    }
}

// A lost connection is treated as one that may come back, so its seat is kept if the room has a
// playerTtl. The record is erased after leave(), which still works on it; joins this connection
// had waiting are dropped by the next tick.
std::vector<LoadBalancingRoles::Delivery> LoadBalancingRoles::closed(std::uint64_t id)
{
    std::vector<Delivery> out;
    for (auto& connection : mConnections)
        if (connection->id == id && connection->room)
            out = leave(*connection, true);
    std::erase_if(mConnections, [&](const auto& connection) { return connection->id == id; });
    return out;
}

// One line per room, for example "eu/lounge: 1 2(inactive)", or "eu/lounge (reserved):" for a room
// not yet activated.
std::string LoadBalancingRoles::dump() const
{
    std::string text;
    for (const auto& room : mRooms) {
        text += room->region + "/" + room->name + (room->active ? "" : " (reserved)") + ":";
        for (const auto& actor : room->actors)
            text += " " + std::to_string(actor.number) + (actor.active ? "" : "(inactive)");
        text += "\n";
    }
    return text;
}

} // namespace LoopbackRealtime
