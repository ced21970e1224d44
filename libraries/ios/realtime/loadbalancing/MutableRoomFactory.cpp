#include "libraries/ios/realtime/loadbalancing/MutableRoomFactory.h"

#include "libraries/ios/realtime/common/MemoryManagement.h"

namespace Nexus::LoadBalancing::Internal {

MutableRoom* MutableRoomFactory::create(const Common::JString& name, const Common::Hashtable& properties,
    Client* client, const Common::JVector<Common::JString>& propsListedInLobby, int playerTtl, int emptyRoomTtl,
    bool suppressRoomEvents, const Common::JVector<Common::JString>* plugins, bool publishUserID,
    const Common::JVector<Common::JString>& expectedUsers)
{
    return Common::MemoryManagement::allocate<MutableRoom>(name, properties, client, propsListedInLobby, playerTtl,
        emptyRoomTtl, suppressRoomEvents, plugins, publishUserID, expectedUsers);
}

void MutableRoomFactory::destroy(const MutableRoom* room)
{
    Common::MemoryManagement::deallocate(room);
}

MutablePlayer* MutablePlayerFactory::create(
    int number, const Common::Hashtable& properties, const MutableRoom* room, Client* client)
{
    return Common::MemoryManagement::allocate<MutablePlayer>(number, properties, room, client);
}

void MutablePlayerFactory::destroy(const MutablePlayer* player)
{
    Common::MemoryManagement::deallocate(player);
}

} // namespace Nexus::LoadBalancing::Internal
