// MutableRoomFactory and MutablePlayerFactory: create and destroy the client's joined room and local player through
// the memory manager.
#pragma once

#include "libraries/ios/realtime/loadbalancing/MutablePlayer.h"
#include "libraries/ios/realtime/loadbalancing/MutableRoom.h"

namespace Nexus::LoadBalancing::Internal {

class MutableRoomFactory {
public:
    virtual ~MutableRoomFactory() = default;
    virtual MutableRoom* create(const Common::JString& name, const Common::Hashtable& properties, Client* client,
        const Common::JVector<Common::JString>& propsListedInLobby, int playerTtl, int emptyRoomTtl,
        bool suppressRoomEvents, const Common::JVector<Common::JString>* plugins, bool publishUserID,
        const Common::JVector<Common::JString>& expectedUsers);
    virtual void destroy(const MutableRoom* room);
};

class MutablePlayerFactory {
public:
    virtual ~MutablePlayerFactory() = default;
    virtual MutablePlayer* create(
        int number, const Common::Hashtable& properties, const MutableRoom* room, Client* client);
    virtual void destroy(const MutablePlayer* player);
};

} // namespace Nexus::LoadBalancing::Internal
