#include "libraries/ios/realtime/loadbalancing/RoomOptions.h"

namespace Nexus::LoadBalancing {

RoomOptions::RoomOptions(bool isVisible, bool isOpen, Common::nByte maxPlayers,
    const Common::Hashtable& customRoomProperties, const Common::JVector<Common::JString>& propsListedInLobby,
    const Common::JString& lobbyName, Common::nByte lobbyType, int playerTtl, int emptyRoomTtl, bool suppressRoomEvents,
    const Common::JVector<Common::JString>* plugins, bool publishUserID, Common::nByte direct)
    : mIsVisible(isVisible)
    , mIsOpen(isOpen)
    , mMaxPlayers(maxPlayers)
    , mCustomRoomProperties(customRoomProperties)
    , mPropsListedInLobby(propsListedInLobby)
    , mLobbyName(lobbyName)
    , mLobbyType(lobbyType)
    , mPlayerTtl(playerTtl)
    , mEmptyRoomTtl(emptyRoomTtl)
    , mSuppressRoomEvents(suppressRoomEvents)
    , mPublishUserID(publishUserID)
    , mDirect(direct)
{
    if (plugins)
        mPlugins = *plugins;
}

RoomOptions& RoomOptions::setCustomRoomProperties(const Common::Hashtable& properties)
{
    mCustomRoomProperties = properties;
    return *this;
}

RoomOptions& RoomOptions::setPropsListedInLobby(const Common::JVector<Common::JString>& names)
{
    mPropsListedInLobby = names;
    return *this;
}

Common::JString& RoomOptions::toString(Common::JString& retStr, bool withTypes) const
{
    retStr += L"{isVisible=";
    retStr += mIsVisible;
    retStr += L", isOpen=";
    retStr += mIsOpen;
    retStr += L", maxPlayers=";
    retStr += mMaxPlayers;
    retStr += L", customRoomProperties=";
    mCustomRoomProperties.toString(retStr, withTypes);
    retStr += L", propsListedInLobby=";
    mPropsListedInLobby.toString(retStr, withTypes);
    retStr += L", lobbyName=";
    retStr += mLobbyName;
    retStr += L", lobbyType";
    retStr += mLobbyType;
    retStr += L", playerTtl=";
    retStr += mPlayerTtl;
    retStr += L", emptyRoomTtl=";
    retStr += mEmptyRoomTtl;
    retStr += L", suppressRoomEvents=";
    retStr += mSuppressRoomEvents;
    retStr += L", plugins=";
    if (mPlugins)
        mPlugins->toString(retStr, withTypes);
    retStr += L", publishUserID=";
    retStr += mPublishUserID;
    retStr += L", direct=";
    retStr += mDirect;
    return retStr += L"}";
}

} // namespace Nexus::LoadBalancing
