// LoadBalancingRoles: what the loopback service's name server, masters and game servers answer to load-balancing
// operations: regions, secrets, lobbies and room lists, matchmaking, rooms with their actors, properties and events.
#pragma once

#include "tools/realtime_service/ServiceCodec.h"
#include "tools/realtime_service/ServiceValues.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace LoopbackRealtime {

enum class Role;

class LoadBalancingRoles {
public:
    // One message for a connection: a response (type 3) or an event (type 4), the body plain; `encrypt` asks for the
    // connection's key; `channel` and `reliable` as the raised event asked.
    struct Delivery {
        std::uint64_t connection;
        std::uint8_t type;
        Bytes body;
        bool encrypt = false;
        std::uint8_t channel = 0;
        bool reliable = true;
    };
    struct Region {
        std::string code;
        std::string masterAddress;
        std::string gameAddress;
    };

    // `clock` gives the service's milliseconds.
    LoadBalancingRoles(std::vector<Region> regions, std::function<int()> clock);
    ~LoadBalancingRoles();
    LoadBalancingRoles(const LoadBalancingRoles&) = delete;
    LoadBalancingRoles& operator=(const LoadBalancingRoles&) = delete;

    // The answers and events of one operation of a connection to an endpoint of `role` in `region`.
    std::vector<Delivery> handle(
        std::uint64_t connection, Role role, const std::string& region, const Request& request, bool encrypted);
    // A connection ended (with or without a leave): its actor leaves its room.
    std::vector<Delivery> closed(std::uint64_t connection);
    // The answers and events that became due: joins that waited for a reserved room to become active, the ends of
    // player and empty-room times to live, and at most once a second the changes of the room lists to the
    // connections in a lobby.
    std::vector<Delivery> tick();
    // Tests: the return code that operations of `operation` to endpoints of `role` get instead of their normal
    // answer (0: the normal answer again).
    void setReturnCode(Role role, std::uint8_t operation, int returnCode);
    // A text listing every room with its actors, in creation order.
    std::string dump() const;

    // Return codes.
    static constexpr int OK = 0;
    static constexpr int NO_MATCH = 32760;
    static constexpr int NOT_FOUND = 101;
    static constexpr int FULL = 102;
    static constexpr int CLOSED = 103;
    static constexpr int EXISTS = 104;
    static constexpr int ALREADY_IN = 105;
    static constexpr int SECRET_REFUSED = 111;
    static constexpr int UNKNOWN_REGION = 112;
    static constexpr int NOT_AUTHENTICATED = 121;
    static constexpr int NOT_IN_ROOM = 122;
    static constexpr int BAD_REQUEST = 123;
    static constexpr int NOT_SUPPORTED = 124;
    static constexpr int EXPECTED_DIFFER = 125;
    static constexpr int RESERVED_CODE = 126;

private:
    struct Room;
    struct Connection;

    Connection& connectionFor(std::uint64_t id, Role role, const std::string& region);
    std::vector<Delivery> nameServer(Connection& connection, const Request& request, bool encrypted);
    std::vector<Delivery> master(Connection& connection, const Request& request);
    std::vector<Delivery> gameServer(Connection& connection, const Request& request);
    std::vector<Delivery> authenticate(Connection& connection, const Request& request);
    std::vector<Delivery> joinLobby(Connection& connection, const Request& request);
    std::vector<Delivery> masterRoomEntry(Connection& connection, const Request& request);
    std::vector<Delivery> gameRoomEntry(Connection& connection, const Request& request);
    std::vector<Delivery> raiseEvent(Connection& connection, const Request& request);
    std::vector<Delivery> setProperties(Connection& connection, const Request& request);
    std::vector<Delivery> changeGroups(Connection& connection, const Request& request);
    std::vector<Delivery> leave(Connection& connection, bool comingBack);

    Room* findRoom(const std::string& region, const std::string& name);
    Room* matchRandom(const std::string& region, const Request& request, const std::string& user);
    // Whether a room created on the master but not yet on its game server could match the random join later.
    bool couldMatchLater(const std::string& region, const Request& request) const;
    Delivery randomJoinAnswer(const Connection& connection, const Request& request, const Room* room) const;
    Room& createRoom(const std::string& region, const std::string& name);
    void applyRoomOptions(Room& room, const Request& request);
    // A room without active actors goes at once, or after its emptyRoomTtl.
    void removeRoomIfEmpty(Room& room);
    void removeRoom(Room& room);
    // Inactive actors whose playerTtl ran out leave (their leave events); rooms whose
    // emptyRoomTtl ran out go.
    std::vector<Delivery> expireTimers(int now);
    Bytes roomPropertiesValue(const Room& room) const;
    Bytes lobbyEntryValue(const Room& room) const;
    Table actorTable(const Room& room, int number) const;
    std::vector<int> activeNumbers(const Room& room) const;
    void updateMasterClient(Room& room);
    std::string makeSecret(const std::string& region, const std::string& version, const std::string& user) const;
    std::optional<std::pair<std::string, std::string>> checkSecret(
        const std::string& secret, const std::string& region) const;

    Delivery response(const Connection& connection, const Request& request, int returnCode,
        const std::vector<Parameter>& parameters, bool encrypt = false) const;

    std::vector<Region> mRegions;
    std::function<int()> mClock;
    std::vector<std::unique_ptr<Room>> mRooms;
    std::vector<std::unique_ptr<Connection>> mConnections;
    // Per role (name server, master, game server, STUN), per operation code.
    std::array<std::array<int, 256>, 4> mForced {};
    std::array<std::uint8_t, 32> mSecretKey {};
    int mNextUser = 1;
    int mNextRoom = 1;
    // Joins waiting for a reserved room: random ones (two clients starting together must not each make a room)
    // and joins by name of a room not active yet.
    struct PendingJoin {
        std::uint64_t connection;
        Request request;
        int deadline;
    };
    std::vector<PendingJoin> mPending;
    // Per region and application version: the room list as last sent to the lobbies (name -> entry).
    std::map<std::string, std::map<std::string, Bytes>> mLobbySnapshots;
    int mLastLobbyUpdate = 0;
    std::vector<Delivery> lobbyUpdates();
    std::map<std::string, Bytes> listing(const std::string& region, const std::string& version) const;
};

} // namespace LoopbackRealtime
