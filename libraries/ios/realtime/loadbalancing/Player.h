// Player: a member of the joined room (number, name, user id, inactive flag, custom properties), and the free pair
// that creates and destroys one through the memory manager.
#pragma once

#include "libraries/ios/realtime/common/Hashtable.h"

namespace Nexus::LoadBalancing {

class MutableRoom;

class Player : public Common::Base {
public:
    using ToString::toString;

    Player(int number, const Common::Hashtable& properties, const MutableRoom* room);
    ~Player() override = default;
    Player(const Player& other);
    Player& operator=(const Player& other);

    int getNumber() const { return mNumber; }
    const Common::JString& getName() const { return mName; }
    const Common::JString& getUserID() const { return mUserID; }
    const Common::Hashtable& getCustomProperties() const { return mCustomProperties; }
    bool getIsInactive() const { return mIsInactive; }
    const MutableRoom* getRoom() const { return mRoom; }
    // False without a room.
    bool getIsMasterClient() const;

    Common::JString& toString(Common::JString& retStr, bool withTypes = false) const override;
    // number "={" payload "}".
    virtual Common::JString toString(bool withTypes, bool withCustomProperties) const;
    virtual bool getIsMutable() const { return false; }
    virtual Player& assign(const Player& other);
    virtual void setRoom(const MutableRoom* room) { mRoom = room; }
    virtual void setIsInactive(bool isInactive) { mIsInactive = isInactive; }
    virtual void cacheProperties(const Common::Hashtable& properties);

protected:
    virtual Common::JString payloadToString(bool withTypes, bool withCustomProperties) const;

    int mNumber;
    Common::JString mName;
    Common::JString mUserID;
    Common::Hashtable mCustomProperties;
    const MutableRoom* mRoom;
    bool mIsInactive = false;
};

// A room member made through the memory manager (null only when memory ran out).
Player* newLoadBalancingPlayer(int number, const Common::Hashtable& properties, const MutableRoom* room);
// Destroys and frees a player; null is ignored.
void deleteLoadBalancingPlayer(const Player* player);

} // namespace Nexus::LoadBalancing
