/*
 * Keeps the local copy of a room member up to date from property tables and renders it as text.
 * Construction and later updates both pass through cacheProperties, which picks out the well-known
 * properties and merges the string-keyed rest. Copying passes through assign, so copies point to
 * the same room, which a player does not own.
 */
#include "libraries/ios/realtime/loadbalancing/Player.h"

#include "libraries/ios/realtime/common/MemoryManagement.h"
#include "libraries/ios/realtime/loadbalancing/Codes.h"
#include "libraries/ios/realtime/loadbalancing/MutableRoom.h"
#include "libraries/ios/realtime/loadbalancing/PropertyHelpers.h"

namespace Nexus::LoadBalancing {

namespace Keys = Properties::Player;

Player::Player(int number, const Common::Hashtable& properties, const MutableRoom* room)
    : mNumber(number)
    , mRoom(room)
{
    // Virtual calls in a constructor stop at this class, and the qualified name makes that plain.
    // An override in a subclass does not run here.
    Player::cacheProperties(properties);
}

Player::Player(const Player& other)
    : Base(other)
    , mNumber(other.mNumber)
    , mRoom(other.mRoom)
{
    Player::assign(other);
}

Player& Player::operator=(const Player& other)
{
    // assign is virtual, so assigning through a Player reference runs the override of the actual
    // type.
    if (this != &other)
        assign(other);
    return *this;
}

Player& Player::assign(const Player& other)
{
    mNumber = other.mNumber;
    mName = other.mName;
    mUserID = other.mUserID;
    mCustomProperties = other.mCustomProperties;
    mRoom = other.mRoom;
    mIsInactive = other.mIsInactive;
    return *this;
}

bool Player::getIsMasterClient() const
{
    // Asks the room on each call, so a change of master client shows without an update to the
    // player.
    return mRoom && mNumber == mRoom->getMasterClientID();
}

void Player::cacheProperties(const Common::Hashtable& properties)
{
    // An absent key leaves the cached field as it was, so a partial table is a valid update. A key
    // that is present with a value of another type resets the field to its empty value.
    if (const Common::Object* value = properties.getValue(Keys::PLAYER_NAME))
        mName = Internal::valueOf<Common::JString>(value);
    if (const Common::Object* value = properties.getValue(Keys::IS_INACTIVE))
        mIsInactive = Internal::valueOf<bool>(value);
    if (const Common::Object* value = properties.getValue(Keys::USER_ID))
        mUserID = Internal::valueOf<Common::JString>(value);
    // Gets the whole table: the merge skips keys that are not strings, and a null value removes
    // the custom property.
    Internal::mergeStringKeys(mCustomProperties, properties);
}

Common::JString Player::payloadToString(bool withTypes, bool withCustomProperties) const
{
    Common::JString text(L"num: ");
    text += mNumber;
    text += L" name: ";
    text += mName;
    text += L" userID: ";
    text += mUserID;
    if (withCustomProperties && mCustomProperties.getSize()) {
        text += L" props: ";
        mCustomProperties.toString(text, withTypes);
    }
    return text;
}

// Number 3 with name red and user id u1 gives "3={num: 3 name: red userID: u1}"; the payload is
// virtual, so a subclass can change the inner part.
Common::JString Player::toString(bool withTypes, bool withCustomProperties) const
{
    Common::JString text;
    text += mNumber;
    text += L"={";
    text += payloadToString(withTypes, withCustomProperties);
    return text += L"}";
}

Common::JString& Player::toString(Common::JString& retStr, bool withTypes) const
{
    // Appends to retStr and leaves the custom properties out.
    return retStr += toString(withTypes, false);
}

Player* newLoadBalancingPlayer(int number, const Common::Hashtable& properties, const MutableRoom* room)
{
    return Common::MemoryManagement::allocate<Player>(number, properties, room);
}

void deleteLoadBalancingPlayer(const Player* player)
{
    Common::MemoryManagement::deallocate(player);
}

} // namespace Nexus::LoadBalancing
