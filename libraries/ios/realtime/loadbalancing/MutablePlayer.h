// MutablePlayer: the local player, whose name change is sent to the room at once.
#pragma once

#include "libraries/ios/realtime/loadbalancing/Player.h"
#include "libraries/ios/realtime/loadbalancing/WebFlags.h"

namespace Nexus::LoadBalancing {

class Client;

class MutablePlayer : public Player {
public:
    using Player::toString;

    MutablePlayer(int number, const Common::Hashtable& properties, const MutableRoom* room, Client* client);
    MutablePlayer(const MutablePlayer& other) = default;
    MutablePlayer& operator=(const MutablePlayer& other);

    bool getIsMutable() const override { return true; }
    Player& assign(const Player& other) override;

    // Stores the name and sends it (key 255) for this player; nothing when it is unchanged.
    void setName(const Common::JString& name, const WebFlags& webFlags = WebFlags());

private:
    Client* mClient;
};

} // namespace Nexus::LoadBalancing
