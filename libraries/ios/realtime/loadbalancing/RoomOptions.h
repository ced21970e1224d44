// RoomOptions: how a room is created (visibility, seats, custom and lobby-listed properties, lobby, lifetimes,
// plugins, direct-connection mode).
#pragma once

#include "libraries/ios/realtime/common/Hashtable.h"
#include "libraries/ios/realtime/common/JVector.h"

#include <optional>

namespace Nexus::LoadBalancing {

class RoomOptions : public Common::Base {
public:
    using ToString::toString;

    explicit RoomOptions(bool isVisible = true, bool isOpen = true, Common::nByte maxPlayers = 0,
        const Common::Hashtable& customRoomProperties = Common::Hashtable(),
        const Common::JVector<Common::JString>& propsListedInLobby = Common::JVector<Common::JString>(),
        const Common::JString& lobbyName = Common::JString(), Common::nByte lobbyType = 0, int playerTtl = 0,
        int emptyRoomTtl = 0, bool suppressRoomEvents = false,
        const Common::JVector<Common::JString>* plugins = nullptr, bool publishUserID = false,
        Common::nByte direct = 0);

    bool getIsVisible() const { return mIsVisible; }
    bool getIsOpen() const { return mIsOpen; }
    Common::nByte getMaxPlayers() const { return mMaxPlayers; }
    const Common::Hashtable& getCustomRoomProperties() const { return mCustomRoomProperties; }
    const Common::JVector<Common::JString>& getPropsListedInLobby() const { return mPropsListedInLobby; }
    const Common::JString& getLobbyName() const { return mLobbyName; }
    Common::nByte getLobbyType() const { return mLobbyType; }
    int getPlayerTtl() const { return mPlayerTtl; }
    int getEmptyRoomTtl() const { return mEmptyRoomTtl; }
    bool getSuppressRoomEvents() const { return mSuppressRoomEvents; }
    // Null when no plugin list was given (an empty list is a list).
    const Common::JVector<Common::JString>* getPlugins() const { return mPlugins ? &*mPlugins : nullptr; }
    bool getPublishUserID() const { return mPublishUserID; }
    Common::nByte getDirectMode() const { return mDirect; }

    RoomOptions& setCustomRoomProperties(const Common::Hashtable& properties);
    RoomOptions& setPropsListedInLobby(const Common::JVector<Common::JString>& names);

    Common::JString& toString(Common::JString& retStr, bool withTypes = false) const override;

private:
    bool mIsVisible;
    bool mIsOpen;
    Common::nByte mMaxPlayers;
    Common::Hashtable mCustomRoomProperties;
    Common::JVector<Common::JString> mPropsListedInLobby;
    Common::JString mLobbyName;
    Common::nByte mLobbyType;
    int mPlayerTtl;
    int mEmptyRoomTtl;
    bool mSuppressRoomEvents;
    std::optional<Common::JVector<Common::JString>> mPlugins;
    bool mPublishUserID;
    Common::nByte mDirect;
};

} // namespace Nexus::LoadBalancing
