// MutableRoom: the joined room with its players (owning all but the local one), master client, lobby-listed
// properties, lifetimes, plugins and expected users; its open flag is sent to the server at once.
#pragma once

#include "libraries/ios/realtime/common/JVector.h"
#include "libraries/ios/realtime/loadbalancing/Player.h"
#include "libraries/ios/realtime/loadbalancing/Room.h"
#include "libraries/ios/realtime/loadbalancing/WebFlags.h"

#include <optional>

namespace Nexus::LoadBalancing {

class Client;

class MutableRoom : public Room {
public:
    using Room::toString;

    MutableRoom(const Common::JString& name, const Common::Hashtable& properties, Client* client,
        const Common::JVector<Common::JString>& propsListedInLobby = Common::JVector<Common::JString>(),
        int playerTtl = 0, int emptyRoomTtl = 0, bool suppressRoomEvents = false,
        const Common::JVector<Common::JString>* plugins = nullptr, bool publishUserID = false,
        const Common::JVector<Common::JString>& expectedUsers = Common::JVector<Common::JString>());
    ~MutableRoom() override;
    MutableRoom(const MutableRoom& other);
    MutableRoom& operator=(const Room& other);
    MutableRoom& operator=(const MutableRoom& other);

    Common::nByte getPlayerCount() const override;
    bool getIsMutable() const override { return true; }
    Room& assign(const Room& other) override;
    void cacheProperties(const Common::Hashtable& properties) override;
    Common::JString toString(bool withTypes, bool withCustomProperties) const override;
    virtual Common::JString toString(bool withTypes, bool withCustomProperties, bool withPlayers) const;

    bool getIsVisible() const { return mIsVisible; }
    const Common::JVector<Player*>& getPlayers() const { return mPlayers; }
    int getMasterClientID() const { return mMasterClientID; }
    const Common::JVector<Common::JString>& getPropsListedInLobby() const { return mPropsListedInLobby; }
    int getPlayerTtl() const { return mPlayerTtl; }
    int getEmptyRoomTtl() const { return mEmptyRoomTtl; }
    bool getSuppressRoomEvents() const { return mSuppressRoomEvents; }
    const Common::JVector<Common::JString>* getPlugins() const { return mPlugins ? &*mPlugins : nullptr; }
    bool getPublishUserID() const { return mPublishUserID; }
    const Common::JVector<Common::JString>& getExpectedUsers() const { return mExpectedUsers; }
    int getLocalPlayerNumber() const { return mLocalPlayerNumber; }
    // The first player with that number, or null.
    const Player* getPlayerForNumber(int number) const;

    // Stores the flag and sends it (key 253); nothing when it is unchanged. The flag stays when sending fails.
    void setIsOpen(bool isOpen, const WebFlags& webFlags = WebFlags());

    // Used by the client.
    void addLocalPlayer(Player* player);
    void addPlayer(int number, const Common::Hashtable& properties);
    void addOrUpdatePlayer(int number, const Common::Hashtable& properties);
    // Takes every player of that number out of the list; destroys them, except the local player, which the client
    // owns. False when there was none.
    bool removePlayer(int number);
    // Destroys every player but the local one and empties the list.
    bool removeAllPlayers();
    // Takes this exact player out of the list without destroying it.
    void forgetPlayer(const Player* player);
    bool setMasterClient(int number);
    void updatePlayerProperties(int number, const Common::Hashtable& properties);
    bool setPlayerInactive(int number, bool isInactive);

protected:
    Common::JString payloadToString(bool withTypes, bool withCustomProperties) const override;
    virtual Common::JString payloadToString(bool withTypes, bool withCustomProperties, bool withPlayers) const;
    virtual Player* createPlayer(int number, const Common::Hashtable& properties) const;
    virtual void destroyPlayer(const Player* player) const;

private:
    void copyMutableFields(const MutableRoom& other);
    void destroyNonLocalPlayers();
    void changeMasterClient(int number);

    Client* mClient;
    bool mIsVisible = true;
    Common::JVector<Player*> mPlayers { 0, 1 };
    int mMasterClientID = 0;
    Common::JVector<Common::JString> mPropsListedInLobby;
    int mLocalPlayerNumber = -1;
    int mPlayerTtl;
    int mEmptyRoomTtl;
    bool mSuppressRoomEvents;
    std::optional<Common::JVector<Common::JString>> mPlugins;
    bool mPublishUserID;
    Common::JVector<Common::JString> mExpectedUsers;
};

} // namespace Nexus::LoadBalancing
