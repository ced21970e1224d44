#include "libraries/ios/realtime/loadbalancing/Room.h"

#include "libraries/ios/realtime/common/MemoryManagement.h"
#include "libraries/ios/realtime/loadbalancing/Codes.h"
#include "libraries/ios/realtime/loadbalancing/PropertyHelpers.h"

namespace Nexus::LoadBalancing {

namespace Keys = Properties::Room;

Room::Room(const Common::JString& name, const Common::Hashtable& properties)
    : mName(name)
{
    Room::cacheProperties(properties);
}

Room::Room(const Room& other)
    : Base(other)
{
    Room::assign(other);
}

Room& Room::operator=(const Room& other)
{
    if (this != &other)
        assign(other);
    return *this;
}

Room& Room::assign(const Room& other)
{
    mName = other.mName;
    mPlayerCount = other.mPlayerCount;
    mMaxPlayers = other.mMaxPlayers;
    mIsOpen = other.mIsOpen;
    mDirect = other.mDirect;
    mCustomProperties = other.mCustomProperties;
    return *this;
}

void Room::mergeCustomProperties(Common::Hashtable& custom, const Common::Hashtable& properties)
{
    Internal::mergeStringKeys(custom, properties);
}

void Room::cacheProperties(const Common::Hashtable& properties)
{
    if (const Common::Object* value = properties.getValue(Keys::MAX_PLAYERS))
        mMaxPlayers = Internal::valueOf<Common::nByte>(value);
    if (const Common::Object* value = properties.getValue(Keys::IS_OPEN))
        mIsOpen = Internal::valueOf<bool>(value);
    if (const Common::Object* value = properties.getValue(Keys::PLAYER_COUNT))
        mPlayerCount = Internal::valueOf<Common::nByte>(value);
    if (const Common::Object* value = properties.getValue(Keys::DIRECT))
        mDirect = Internal::valueOf<Common::nByte>(value);
    mergeCustomProperties(mCustomProperties, properties);
}

Common::JString Room::payloadToString(bool withTypes, bool withCustomProperties) const
{
    Common::JString text(mName);
    text += L" pl: ";
    text += getPlayerCount();
    text += L" max: ";
    text += mMaxPlayers;
    text += L" open: ";
    text += mIsOpen;
    text += L" direct: ";
    text += mDirect;
    if (withCustomProperties && mCustomProperties.getSize()) {
        text += L" props:";
        mCustomProperties.toString(text, withTypes);
    }
    return text;
}

Common::JString Room::toString(bool withTypes, bool withCustomProperties) const
{
    Common::JString text(mName);
    text += L"={";
    text += payloadToString(withTypes, withCustomProperties);
    return text += L"}";
}

Common::JString& Room::toString(Common::JString& retStr, bool withTypes) const
{
    return retStr += toString(withTypes, false);
}

Room* newLoadBalancingRoom(const Common::JString& name, const Common::Hashtable& properties)
{
    return Common::MemoryManagement::allocate<Room>(name, properties);
}

void deleteLoadBalancingRoom(const Room* room)
{
    Common::MemoryManagement::deallocate(room);
}

} // namespace Nexus::LoadBalancing
