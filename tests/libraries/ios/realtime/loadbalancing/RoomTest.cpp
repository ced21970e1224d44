/*
 * Checks how rooms and players read their property tables, print themselves and handle the players
 * in a room's list. Values under well-known keys count only when they have the expected type,
 * while string keys become custom properties. A local player belongs to the test and is merely
 * listed by the room; the other players are made and destroyed by the room. CountingRoom counts
 * those destructions, so the tests can tell a player that was dropped from one that was only taken
 * off the list.
 */
#include "libraries/ios/realtime/loadbalancing/Room.h"

#include "libraries/ios/realtime/loadbalancing/Codes.h"
#include "libraries/ios/realtime/loadbalancing/MutablePlayer.h"
#include "libraries/ios/realtime/loadbalancing/MutableRoom.h"
#include "libraries/ios/realtime/loadbalancing/MutableRoomFactory.h"

#include <gtest/gtest.h>

#include <string>

using namespace Nexus::LoadBalancing;
using Nexus::Common::Hashtable;
using Nexus::Common::JString;
using Nexus::Common::JVector;
using Nexus::Common::nByte;
using Nexus::Common::Object;

namespace {

std::wstring text(const JString& value)
{
    return std::wstring(value.cstr(), value.length());
}

// A room that counts the players it destroys.
class CountingRoom : public MutableRoom {
public:
    CountingRoom()
        : MutableRoom(JString(L"r"), Hashtable(), nullptr)
    {
    }
    // The list must be emptied here, while this class's destroyPlayer is still in force. Once the
    // base destructor runs, a virtual call no longer reaches the override and those players would
    // go uncounted.
    ~CountingRoom() override { destroyOwnedBeforeBase(); }
    void destroyOwnedBeforeBase() { removeAllPlayers(); }
    // Mutable because destroyPlayer, which raises it, is const.
    mutable int destroyed = 0;

protected:
    // Counts first, then hands the player to the base, which does the actual work; without that
    // call the player would only be counted.
    void destroyPlayer(const Player* player) const override
    {
        ++destroyed;
        MutableRoom::destroyPlayer(player);
    }
};

} // namespace

TEST(Room, TextFormWritesTheNameTwiceAndTheFourFields)
{
    Hashtable properties;
    properties.put(Properties::Room::PLAYER_COUNT, static_cast<nByte>(2));
    // The cast matters: a plain 4 would be stored as an int, and the maximum would then read as 0.
    properties.put(Properties::Room::MAX_PLAYERS, static_cast<nByte>(4));
    const Room room(JString(L"r1"), properties);
    EXPECT_EQ(text(room.toString(false, true)), L"r1={r1 pl: 2 max: 4 open: true direct: 0}");
}

TEST(Player, TextFormEndsInABlankBeforeTheBraceWithoutUserId)
{
    Hashtable properties;
    properties.put(Properties::Player::PLAYER_NAME, JString(L"Ann"));
    const Player player(3, properties, nullptr);
    EXPECT_EQ(text(player.toString(false, false)), L"3={num: 3 name: Ann userID: }");
}

TEST(Room, WellKnownKeysOfAnotherTypeReadAsTheEmptyValue)
{
    Hashtable properties;
    // An int under IS_OPEN reads as false, although a room without the key prints "open: true". A
    // wrong type is thus not treated like a missing key.
    properties.put(Properties::Room::IS_OPEN, 1);
    properties.put(Properties::Room::MAX_PLAYERS, 4);
    // This one has the expected byte type, so its value comes through.
    properties.put(Properties::Room::DIRECT, static_cast<nByte>(2));
    const Room room(JString(L"r"), properties);
    EXPECT_FALSE(room.getIsOpen());
    EXPECT_EQ(room.getMaxPlayers(), 0);
    EXPECT_EQ(room.getDirectMode(), 2);
}

TEST(MutableRoom, ExpectedUsersAreReadOnlyAsAOneDimensionalStringArray)
{
    const JString users[] = { JString(L"a"), JString(L"b") };
    Hashtable properties;
    properties.put(Properties::Room::EXPECTED_USERS, users, 2);
    MutableRoom room(JString(L"r"), properties, nullptr);
    EXPECT_EQ(room.getExpectedUsers().getSize(), 2u);
    Hashtable wrong;
    // A single string isn't an array of strings. It replaces the two earlier names with an empty
    // list instead of leaving them alone.
    wrong.put(Properties::Room::EXPECTED_USERS, JString(L"a"));
    room.cacheProperties(wrong);
    EXPECT_EQ(room.getExpectedUsers().getSize(), 0u);
}

TEST(Player, StoresOnlyStringKeysAndANullValueDeletesTheKey)
{
    Hashtable properties;
    properties.put(JString(L"a"), 1);
    // The integer key is left out of the custom properties, so the size below is 1, not 2.
    properties.put(7, 2);
    Player player(1, properties, nullptr);
    ASSERT_EQ(player.getCustomProperties().getSize(), 1u);
    EXPECT_TRUE(player.getCustomProperties().contains(JString(L"a")));
    Hashtable removal;
    // An empty Object is the null value that asks for the key to be deleted.
    removal.put(JString(L"a"), Object());
    player.cacheProperties(removal);
    EXPECT_EQ(player.getCustomProperties().getSize(), 0u);
}

TEST(MutableRoom, RemovingTheLocalPlayerOnlyTakesItOutOfTheList)
{
    // Lives on the stack, so the room must never destroy it. It is declared before the room and
    // therefore outlives it.
    MutablePlayer local(1, Hashtable(), nullptr, nullptr);
    CountingRoom room;
    room.addLocalPlayer(&local);
    room.addPlayer(2, Hashtable());
    EXPECT_TRUE(room.removePlayer(1));
    // Player 1 has left the list, yet nothing was destroyed.
    EXPECT_EQ(room.destroyed, 0);
    EXPECT_EQ(room.getPlayers().getSize(), 1u);
    EXPECT_EQ(local.getNumber(), 1);
    EXPECT_TRUE(room.removePlayer(2));
    EXPECT_EQ(room.destroyed, 1);
    // The number is no longer listed, so the second removal reports false.
    EXPECT_FALSE(room.removePlayer(2));
}

TEST(MutableRoom, RemoveAllPlayersDestroysTheOthersAndKeepsTheLocalPlayer)
{
    MutablePlayer local(1, Hashtable(), nullptr, nullptr);
    CountingRoom room;
    room.addLocalPlayer(&local);
    room.addPlayer(2, Hashtable());
    room.addPlayer(3, Hashtable());
    EXPECT_TRUE(room.removeAllPlayers());
    // Three players were listed, and only 2 and 3 count as destroyed.
    EXPECT_EQ(room.destroyed, 2);
    EXPECT_EQ(room.getPlayers().getSize(), 0u);
    EXPECT_EQ(local.getNumber(), 1);
}

TEST(MutableRoom, AssignDestroysTheNonLocalPlayersItDrops)
{
    CountingRoom target;
    target.addPlayer(5, Hashtable());
    target.addPlayer(6, Hashtable());
    MutablePlayer local(1, Hashtable(), nullptr, nullptr);
    MutableRoom source(JString(L"s"), Hashtable(), nullptr);
    source.addLocalPlayer(&local);
    source.addPlayer(2, Hashtable());
    target.assign(source);
    // These are players 5 and 6, which the target held before the assignment.
    EXPECT_EQ(target.destroyed, 2);
    ASSERT_EQ(target.getPlayers().getSize(), 2u);
    // The local player is shared by pointer. Player 2 is a separate object in the target, and its
    // room pointer leads to the target, not to the source.
    EXPECT_EQ(target.getPlayers()[0], &local);
    EXPECT_NE(target.getPlayers()[1], source.getPlayers()[1]);
    EXPECT_EQ(target.getPlayers()[1]->getRoom(), &target);
    // The target is declared before the local player and so outlives it, and its destructor still
    // empties the list. Without this call the list would then hold a pointer to a dead player.
    target.forgetPlayer(&local);
}

TEST(MutableRoom, AddOrUpdateMarksAKnownPlayerActiveAndMergesItsProperties)
{
    MutableRoom room(JString(L"r"), Hashtable(), nullptr);
    Hashtable inactive;
    inactive.put(Properties::Player::IS_INACTIVE, true);
    room.addPlayer(2, inactive);
    // Makes sure the player starts out inactive, so the later false is a real change.
    ASSERT_TRUE(room.getPlayerForNumber(2)->getIsInactive());
    Hashtable update;
    // The update says nothing about activity, so it's the call itself that makes the player
    // active.
    update.put(JString(L"k"), 3);
    room.addOrUpdatePlayer(2, update);
    EXPECT_FALSE(room.getPlayerForNumber(2)->getIsInactive());
    EXPECT_EQ(room.getPlayerForNumber(2)->getCustomProperties().getSize(), 1u);
    EXPECT_EQ(room.getPlayers().getSize(), 1u);
}

TEST(MutableRoom, MasterClientOfOtherTypeOrUnchangedRaisesNoChange)
{
    Hashtable properties;
    properties.put(Properties::Room::MASTER_CLIENT_ID, 2);
    MutableRoom room(JString(L"r"), properties, nullptr);
    EXPECT_EQ(room.getMasterClientID(), 2);
    // An absent key leaves the master client at 2.
    room.cacheProperties(Hashtable());
    EXPECT_EQ(room.getMasterClientID(), 2);
    Hashtable asByte;
    // A byte where an int is expected is not ignored: the stored number falls to 0.
    asByte.put(Properties::Room::MASTER_CLIENT_ID, static_cast<nByte>(3));
    room.cacheProperties(asByte);
    EXPECT_EQ(room.getMasterClientID(), 0);
}

TEST(MutableRoom, TextFormShowsMasterClientVisibilityAndPlayers)
{
    Hashtable properties;
    properties.put(Properties::Room::MAX_PLAYERS, static_cast<nByte>(4));
    properties.put(Properties::Room::MASTER_CLIENT_ID, 1);
    MutableRoom room(JString(L"r1"), properties, nullptr);
    room.addPlayer(1, Hashtable());
    // No player count was put into the table, so "pl: 1" comes from the list. The two blanks after
    // "name:" surround an empty name.
    EXPECT_EQ(text(room.toString(false, false, true)),
        L"r1={masterClient: 1 r1 pl: 1 max: 4 open: true direct: 0 visible: true expectedUsers: [] players: "
        L"1={num: 1 name:  userID: }}");
}

TEST(RoomFactories, FreePairAcceptsNullAndRoundTrips)
{
    // Both free functions must accept null, and so must the two factories further down.
    deleteLoadBalancingRoom(nullptr);
    deleteLoadBalancingPlayer(nullptr);
    Room* room = newLoadBalancingRoom(JString(L"x"), Hashtable());
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(text(room->getName()), L"x");
    deleteLoadBalancingRoom(room);
    Internal::MutableRoomFactory rooms;
    rooms.destroy(nullptr);
    Internal::MutablePlayerFactory players;
    players.destroy(nullptr);
}
