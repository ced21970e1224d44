// FriendInfo: one friend's state as the find-friends operation reports it.
#pragma once

#include "libraries/ios/realtime/common/JString.h"

namespace Nexus::LoadBalancing {

class FriendInfo : public Common::Base {
public:
    using ToString::toString;

    FriendInfo(const Common::JString& userID = Common::JString(), bool isOnline = false,
        const Common::JString& room = Common::JString())
        : mUserID(userID)
        , mIsOnline(isOnline)
        , mRoom(room)
    {
    }

    const Common::JString& getUserID() const { return mUserID; }
    bool getIsOnline() const { return mIsOnline; }
    const Common::JString& getRoom() const { return mRoom; }
    bool getIsInRoom() const { return mRoom.length() > 0; }

    // "{u on, in room r}", "{u on, not in a room}" or "{u off}".
    Common::JString& toString(Common::JString& retStr, bool withTypes = false) const override;

private:
    Common::JString mUserID;
    bool mIsOnline;
    Common::JString mRoom;
};

} // namespace Nexus::LoadBalancing
