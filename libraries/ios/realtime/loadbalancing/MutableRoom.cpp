#include "libraries/ios/realtime/loadbalancing/MutableRoom.h"

#include "libraries/ios/realtime/loadbalancing/Client.h"
#include "libraries/ios/realtime/loadbalancing/Codes.h"
#include "libraries/ios/realtime/loadbalancing/PropertyHelpers.h"

#include <utility>

namespace Nexus::LoadBalancing {

namespace Keys = Properties::Room;

MutableRoom::MutableRoom(const Common::JString& name, const Common::Hashtable& properties, Client* client,
    const Common::JVector<Common::JString>& propsListedInLobby, int playerTtl, int emptyRoomTtl,
    bool suppressRoomEvents, const Common::JVector<Common::JString>* plugins, bool publishUserID,
    const Common::JVector<Common::JString>& expectedUsers)
    : Room(name, properties)
    , mClient(client)
    , mPropsListedInLobby(propsListedInLobby)
    , mPlayerTtl(playerTtl)
    , mEmptyRoomTtl(emptyRoomTtl)
    , mSuppressRoomEvents(suppressRoomEvents)
    , mPublishUserID(publishUserID)
    , mExpectedUsers(expectedUsers)
{
    if (plugins)
        mPlugins = *plugins;
    MutableRoom::cacheProperties(properties);
}

MutableRoom::MutableRoom(const MutableRoom& other)
    : Room(other)
    , mClient(other.mClient)
    , mPlayerTtl(other.mPlayerTtl)
    , mEmptyRoomTtl(other.mEmptyRoomTtl)
    , mSuppressRoomEvents(other.mSuppressRoomEvents)
    , mPublishUserID(other.mPublishUserID)
{
    MutableRoom::assign(other);
}

MutableRoom::~MutableRoom()
{
    destroyNonLocalPlayers();
}

MutableRoom& MutableRoom::operator=(const Room& other)
{
    if (this != &other)
        assign(other);
    return *this;
}

MutableRoom& MutableRoom::operator=(const MutableRoom& other)
{
    if (this != &other)
        assign(other);
    return *this;
}

Common::nByte MutableRoom::getPlayerCount() const
{
    return static_cast<Common::nByte>(mPlayers.getSize());
}

Room& MutableRoom::assign(const Room& other)
{
    Room::assign(other);
    if (other.getIsMutable())
        copyMutableFields(static_cast<const MutableRoom&>(other));
    return *this;
}

void MutableRoom::copyMutableFields(const MutableRoom& other)
{
    mClient = other.mClient;
    mIsVisible = other.mIsVisible;
    // The players this room owned and drops go now; the local player belongs to the client.
    destroyNonLocalPlayers();
    for (unsigned int i = 0; i < other.mPlayers.getSize(); ++i) {
        Player* source = other.mPlayers.getElementAt(i);
        Player* entry = source->getNumber() == other.mLocalPlayerNumber
            ? source
            : Common::MemoryManagement::allocate<Player>(*source);
        if (!entry)
            continue;
        entry->setRoom(this);
        mPlayers.addElement(entry);
    }
    mMasterClientID = other.mMasterClientID;
    mPropsListedInLobby = other.mPropsListedInLobby;
    mLocalPlayerNumber = other.mLocalPlayerNumber;
    mPlayerTtl = other.mPlayerTtl;
    mEmptyRoomTtl = other.mEmptyRoomTtl;
    mSuppressRoomEvents = other.mSuppressRoomEvents;
    mPlugins = other.mPlugins;
    mPublishUserID = other.mPublishUserID;
    mExpectedUsers = other.mExpectedUsers;
}

void MutableRoom::destroyNonLocalPlayers()
{
    for (unsigned int i = 0; i < mPlayers.getSize(); ++i)
        if (mPlayers.getElementAt(i)->getNumber() != mLocalPlayerNumber)
            destroyPlayer(mPlayers.getElementAt(i));
    mPlayers.removeAllElements();
}

void MutableRoom::cacheProperties(const Common::Hashtable& properties)
{
    if (const Common::Object* value = properties.getValue(Keys::IS_VISIBLE))
        mIsVisible = Internal::valueOf<bool>(value);
    if (const Common::Object* value = properties.getValue(Keys::EXPECTED_USERS))
        mExpectedUsers = Internal::arrayOf<Common::JString>(value);
    if (const Common::Object* value = properties.getValue(Keys::MASTER_CLIENT_ID))
        changeMasterClient(Internal::valueOf<int>(value));
    Room::cacheProperties(properties);
}

void MutableRoom::changeMasterClient(int number)
{
    if (number == mMasterClientID)
        return;
    const int previous = mMasterClientID;
    mMasterClientID = number;
    if (mClient)
        mClient->onMasterClientChanged(number, previous);
}

bool MutableRoom::setMasterClient(int number)
{
    changeMasterClient(number);
    return true;
}

const Player* MutableRoom::getPlayerForNumber(int number) const
{
    for (unsigned int i = 0; i < mPlayers.getSize(); ++i)
        if (mPlayers.getElementAt(i)->getNumber() == number)
            return mPlayers.getElementAt(i);
    return nullptr;
}

void MutableRoom::setIsOpen(bool isOpen, const WebFlags& webFlags)
{
    if (isOpen == mIsOpen)
        return;
    mIsOpen = isOpen;
    if (!mClient)
        return;
    Common::Hashtable properties;
    properties.put(Keys::IS_OPEN, isOpen);
    mClient->opSetPropertiesOfRoom(properties, Common::Hashtable(), webFlags);
}

void MutableRoom::addLocalPlayer(Player* player)
{
    if (!player)
        return;
    mLocalPlayerNumber = player->getNumber();
    mPlayers.addElement(player);
}

void MutableRoom::addPlayer(int number, const Common::Hashtable& properties)
{
    if (Player* player = createPlayer(number, properties))
        mPlayers.addElement(player);
}

void MutableRoom::addOrUpdatePlayer(int number, const Common::Hashtable& properties)
{
    if (getPlayerForNumber(number)) {
        setPlayerInactive(number, false);
        updatePlayerProperties(number, properties);
    } else
        addPlayer(number, properties);
}

bool MutableRoom::removePlayer(int number)
{
    bool found = false;
    Common::JVector<Player*> kept(0, 1);
    for (unsigned int i = 0; i < mPlayers.getSize(); ++i) {
        Player* player = mPlayers.getElementAt(i);
        if (player->getNumber() != number) {
            kept.addElement(player);
            continue;
        }
        found = true;
        if (number != mLocalPlayerNumber)
            destroyPlayer(player);
    }
    mPlayers = std::move(kept);
    return found;
}

bool MutableRoom::removeAllPlayers()
{
    destroyNonLocalPlayers();
    return true;
}

void MutableRoom::forgetPlayer(const Player* player)
{
    Common::JVector<Player*> kept(0, 1);
    for (unsigned int i = 0; i < mPlayers.getSize(); ++i)
        if (mPlayers.getElementAt(i) != player)
            kept.addElement(mPlayers.getElementAt(i));
    mPlayers = std::move(kept);
}

void MutableRoom::updatePlayerProperties(int number, const Common::Hashtable& properties)
{
    for (unsigned int i = 0; i < mPlayers.getSize(); ++i)
        if (mPlayers.getElementAt(i)->getNumber() == number)
            mPlayers.getElementAt(i)->cacheProperties(properties);
}

bool MutableRoom::setPlayerInactive(int number, bool isInactive)
{
    for (unsigned int i = 0; i < mPlayers.getSize(); ++i)
        if (mPlayers.getElementAt(i)->getNumber() == number) {
            mPlayers.getElementAt(i)->setIsInactive(isInactive);
            return true;
        }
    return false;
}

Player* MutableRoom::createPlayer(int number, const Common::Hashtable& properties) const
{
    return newLoadBalancingPlayer(number, properties, this);
}

void MutableRoom::destroyPlayer(const Player* player) const
{
    deleteLoadBalancingPlayer(player);
}

Common::JString MutableRoom::payloadToString(bool withTypes, bool withCustomProperties) const
{
    return payloadToString(withTypes, withCustomProperties, false);
}

Common::JString MutableRoom::payloadToString(bool withTypes, bool withCustomProperties, bool withPlayers) const
{
    Common::JString text(L"masterClient: ");
    text += mMasterClientID;
    text += L" ";
    text += Room::payloadToString(withTypes, false);
    text += L" visible: ";
    text += mIsVisible;
    text += L" expectedUsers: ";
    mExpectedUsers.toString(text, withTypes);
    if (mPropsListedInLobby.getSize()) {
        text += L" propsListedInLobby: ";
        mPropsListedInLobby.toString(text, withTypes);
    }
    if (withCustomProperties && mCustomProperties.getSize()) {
        text += L" props: ";
        mCustomProperties.toString(text, withTypes);
    }
    if (withPlayers && mPlayers.getSize()) {
        text += L" players: ";
        for (unsigned int i = 0; i < mPlayers.getSize(); ++i) {
            if (i)
                text += L", ";
            text += mPlayers.getElementAt(i)->toString(withTypes, withCustomProperties);
        }
    }
    return text;
}

Common::JString MutableRoom::toString(bool withTypes, bool withCustomProperties) const
{
    return toString(withTypes, withCustomProperties, false);
}

Common::JString MutableRoom::toString(bool withTypes, bool withCustomProperties, bool withPlayers) const
{
    Common::JString text(mName);
    text += L"={";
    text += payloadToString(withTypes, withCustomProperties, withPlayers);
    return text += L"}";
}

} // namespace Nexus::LoadBalancing
