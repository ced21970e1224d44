#include "libraries/ios/realtime/loadbalancing/MutablePlayer.h"

#include "libraries/ios/realtime/loadbalancing/Client.h"

namespace Nexus::LoadBalancing {

MutablePlayer::MutablePlayer(int number, const Common::Hashtable& properties, const MutableRoom* room, Client* client)
    : Player(number, properties, room)
    , mClient(client)
{
}

MutablePlayer& MutablePlayer::operator=(const MutablePlayer& other)
{
    if (this != &other)
        assign(other);
    return *this;
}

Player& MutablePlayer::assign(const Player& other)
{
    Player::assign(other);
    if (other.getIsMutable())
        mClient = static_cast<const MutablePlayer&>(other).mClient;
    return *this;
}

void MutablePlayer::setName(const Common::JString& name, const WebFlags& webFlags)
{
    if (name == mName)
        return;
    mName = name;
    if (!mClient)
        return;
    Common::Hashtable properties;
    properties.put(Properties::Player::PLAYER_NAME, name);
    mClient->opSetPropertiesOfPlayer(mNumber, properties, Common::Hashtable(), webFlags);
}

} // namespace Nexus::LoadBalancing
