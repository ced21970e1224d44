// Room: a room as the lobby lists it (name, seats, open flag, direct-connection mode, custom properties), and the
// free pair that creates and destroys one through the memory manager.
#pragma once

#include "libraries/ios/realtime/common/Hashtable.h"

namespace Nexus::LoadBalancing {

class Room : public Common::Base {
public:
    using ToString::toString;

    Room(const Common::JString& name, const Common::Hashtable& properties);
    ~Room() override = default;
    Room(const Room& other);
    Room& operator=(const Room& other);

    const Common::JString& getName() const { return mName; }
    virtual Common::nByte getPlayerCount() const { return mPlayerCount; }
    Common::nByte getMaxPlayers() const { return mMaxPlayers; }
    bool getIsOpen() const { return mIsOpen; }
    Common::nByte getDirectMode() const { return mDirect; }
    const Common::Hashtable& getCustomProperties() const { return mCustomProperties; }

    Common::JString& toString(Common::JString& retStr, bool withTypes = false) const override;
    // name "={" payload "}".
    virtual Common::JString toString(bool withTypes, bool withCustomProperties) const;
    virtual bool getIsMutable() const { return false; }
    virtual Room& assign(const Room& other);
    // Reads the well-known keys present (another type reads as the empty value) and merges the string-keyed entries.
    virtual void cacheProperties(const Common::Hashtable& properties);

protected:
    virtual Common::JString payloadToString(bool withTypes, bool withCustomProperties) const;
    // Merges the string-keyed entries of `properties`; a null value deletes its key.
    static void mergeCustomProperties(Common::Hashtable& custom, const Common::Hashtable& properties);

    Common::JString mName;
    Common::nByte mPlayerCount = 0;
    Common::nByte mMaxPlayers = 0;
    bool mIsOpen = true;
    Common::nByte mDirect = 0;
    Common::Hashtable mCustomProperties;
};

// A lobby room made through the memory manager (null only when memory ran out).
Room* newLoadBalancingRoom(const Common::JString& name, const Common::Hashtable& properties);
// Destroys and frees a room of newLoadBalancingRoom; null is ignored.
void deleteLoadBalancingRoom(const Room* room);

} // namespace Nexus::LoadBalancing
