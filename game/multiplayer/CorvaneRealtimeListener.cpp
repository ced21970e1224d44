/*
 * Turns the load-balancing client's callbacks into calls on the network and state changes on its
 * client. Connection and room results go through setState, and a failed connection also starts the
 * next attempt. Match messages arrive in onCustomEvent, which picks a receiver by event code; the
 * payload is decoded to the expected type first, and one that does not decode is dropped. Senders
 * are known by service number and are matched to the network's player records before their data or
 * name is passed on.
 */
#include "game/multiplayer/CorvaneRealtimeListener.h"

#include "engine/core/Log.h"
#include "game/multiplayer/GenericOSPluginRealtimeGameNetwork.h"
#include "game/multiplayer/RealtimeMatchEvents.h"
#include "libraries/ios/realtime/loadbalancing/MutableRoom.h"
#include "libraries/ios/realtime/loadbalancing/Player.h"

#include <string>

using Nexus::Common::Hashtable;
using Nexus::Common::JString;
using Nexus::Common::JVector;
using Nexus::Common::nByte;
using RealtimeObject = Nexus::Common::Object;
using Nexus::LoadBalancing::Player;

CorvaneRealtimeListener::CorvaneRealtimeListener(GenericOSPluginRealtimeGameNetwork& owner)
    : network(owner)
{
}

void CorvaneRealtimeListener::onDebugOutput(int debugLevel, const JString& string)
{
    appendLog("CorvaneRealtimeListener::onDebugOutput - [%d] %s", debugLevel,
        GenericOSPluginRealtimeGameNetwork::narrow(string).c_str());
}

// The state moves first because setState decides what the retry does. After a loss while joining
// or in a room it leaves the attempt count at 99, so connectWithRetries gives up instead of
// connecting; otherwise setState leaves the count alone and the retry takes the next attempt.
void CorvaneRealtimeListener::onError(int errorCode)
{
    appendLog("CorvaneRealtimeListener::onError - error %d", errorCode);
    network.realtimeClient().setState(CorvaneRealtimeClient::STATE_DISCONNECTED);
    network.realtimeClient().connectWithRetries();
}

void CorvaneRealtimeListener::onConnected(int errorCode, const JString& errorString, const JString& region,
    const JString& cluster)
{
    (void)cluster;
    // Zero means success here and in the other results. Moving to idle also clears the attempt
    // count, so a later loss has its full number of attempts again.
    if (errorCode == 0) {
        appendLog("CorvaneRealtimeListener::onConnected - connected in region %s",
            GenericOSPluginRealtimeGameNetwork::narrow(region).c_str());
        network.realtimeClient().setState(CorvaneRealtimeClient::STATE_IDLE);
        return;
    }
    appendLog("CorvaneRealtimeListener::onConnected - error %d: %s", errorCode,
        GenericOSPluginRealtimeGameNetwork::narrow(errorString).c_str());
    // A failure during connecting keeps the count: if the first attempt fails with the count at 1,
    // the call below makes the second. It must follow the state change, or the new connecting
    // state would be overwritten by disconnected.
    network.realtimeClient().setState(CorvaneRealtimeClient::STATE_DISCONNECTED);
    network.realtimeClient().connectWithRetries();
}

// Only the state moves here; unlike onError, this callback starts no new attempt.
void CorvaneRealtimeListener::onDisconnected()
{
    network.realtimeClient().setState(CorvaneRealtimeClient::STATE_DISCONNECTED);
}

void CorvaneRealtimeListener::onCreateRoomResult(
    int localPlayerNr, const Hashtable& roomProperties, const Hashtable& playerProperties, int errorCode,
    const JString& errorString)
{
    (void)localPlayerNr;
    (void)roomProperties;
    (void)playerProperties;
    if (errorCode != 0) {
        appendLog("CorvaneRealtimeListener::onCreateRoomResult - error %d: %s", errorCode,
            GenericOSPluginRealtimeGameNetwork::narrow(errorString).c_str());
        network.disconnect(IGameNetwork::REASON_PLAYER_REQUEST);
        // Set after the network's disconnect, so idle is the state that remains whatever that call
        // did to it.
        network.realtimeClient().setState(CorvaneRealtimeClient::STATE_IDLE);
        return;
    }
    network.realtimeClient().setState(CorvaneRealtimeClient::STATE_IN_ROOM);
}

// Both join callbacks end here, so joining by name and joining or creating treat an error alike.
void CorvaneRealtimeListener::onJoinRoomCommon(int errorCode)
{
    network.realtimeClient().setState(CorvaneRealtimeClient::STATE_IN_ROOM);
    if (errorCode != 0) {
        appendLog("CorvaneRealtimeListener::onJoinRoomCommon - error %d", errorCode);
        network.disconnect(IGameNetwork::REASON_PLAYER_REQUEST);
    }
}

void CorvaneRealtimeListener::onJoinOrCreateRoomResult(
    int localPlayerNr, const Hashtable& roomProperties, const Hashtable& playerProperties, int errorCode,
    const JString& errorString)
{
    (void)localPlayerNr;
    (void)roomProperties;
    (void)playerProperties;
    (void)errorString;
    onJoinRoomCommon(errorCode);
}

void CorvaneRealtimeListener::onJoinRoomResult(int localPlayerNr, const Hashtable& roomProperties,
    const Hashtable& playerProperties, int errorCode, const JString& errorString)
{
    (void)localPlayerNr;
    (void)roomProperties;
    (void)playerProperties;
    (void)errorString;
    onJoinRoomCommon(errorCode);
}

void CorvaneRealtimeListener::onJoinRandomRoomResult(int localPlayerNr, const Hashtable& roomProperties,
    const Hashtable& playerProperties, int errorCode, const JString& errorString)
{
    (void)localPlayerNr;
    (void)roomProperties;
    (void)playerProperties;
    (void)errorString;
    // The code is passed on unread, success or not, and the client's state is left alone here.
    network.onRandomJoinResult(errorCode);
}

void CorvaneRealtimeListener::onLeaveRoomResult(int errorCode, const JString& errorString)
{
    (void)errorString;
    // A failed leave keeps the current state.
    if (errorCode == 0)
        network.realtimeClient().setState(CorvaneRealtimeClient::STATE_IDLE);
}

void CorvaneRealtimeListener::onPlayerJoined(int playerNr, const JVector<int>& playernrs, const Player& player)
{
    network.onRoomPlayerJoined(GenericOSPluginRealtimeGameNetwork::narrow(player.getName()), playerNr,
        static_cast<int32_t>(playernrs.getSize()));
}

void CorvaneRealtimeListener::onPlayerLeft(int playerNr, bool isInactive)
{
    (void)isInactive;
    onPlayerLeftByNumber(playerNr);
}

void CorvaneRealtimeListener::onPlayerLeftByNumber(int playerNr)
{
    // The name comes from the network's own record if there is one, else from the player in the
    // current room. If neither knows the number the name stays empty, and the leaving is still
    // reported with the number. The copy keeps the name valid if the network drops the record
    // during the call.
    std::string name;
    if (const GamePlayerRecord* record = network.getPlayerById(playerNr, true))
        name = record->playerId;
    else if (const Player* player = network.realtimeClient().getCurrentRoom().getPlayerForNumber(playerNr))
        name = GenericOSPluginRealtimeGameNetwork::narrow(player->getName());
    network.onRoomPlayerLeft(name, playerNr);
}

void CorvaneRealtimeListener::onAvailableRegions(
    const JVector<JString>& regions, const JVector<JString>& regionServers)
{
    (void)regions;
    (void)regionServers;
    // The owning network is the current one in the program; asking it keeps two networks of one
    // process (tests) apart.
    network.realtimeClient().selectRegion(JString(network.getSessionName().c_str()));
}

void CorvaneRealtimeListener::onCustomEvent(int playerNr, nByte eventCode, const RealtimeObject& eventContent)
{
    // Codes outside these four are ignored, so an unknown event has no effect on the match.
    switch (eventCode) {
    case RealtimeMatchEvents::GAME_DATA:
        receiveGameData(playerNr, eventContent);
        break;
    case RealtimeMatchEvents::LATENCY:
        if (const std::optional<int32_t> value = RealtimeMatchEvents::intValue(eventContent))
            network.onLatencyReport(playerNr, *value);
        break;
    case RealtimeMatchEvents::REMOVE_PLAYER:
        receiveRemoval(playerNr, eventContent);
        break;
    case RealtimeMatchEvents::PLAYER_NAME:
        receiveName(playerNr, eventContent);
        break;
    default:
        break;
    }
}

void CorvaneRealtimeListener::receiveGameData(int sender, const RealtimeObject& content)
{
    // Decoded before the sender is looked up, so content that is not a byte array goes no further
    // whoever sent it.
    const std::optional<std::vector<uint8_t>> bytes = RealtimeMatchEvents::byteArray(content);
    if (!bytes)
        return;
    const GamePlayerRecord* record = network.getPlayerById(sender, true);
    // The local player's own data is not received a second time. The null test has to come first:
    // with neither a record for the sender nor a local record, two null pointers would compare
    // equal and the data would be dropped instead of going to onDataFromUnknownPlayer.
    if (record != nullptr && record == network.localRecord())
        return;
    const int32_t size = static_cast<int32_t>(bytes->size());
    if (record != nullptr) {
        // A copy, because the record belongs to the network and may change or go while the network
        // handles the data.
        const std::string id = record->playerId;
        network.onDataReceived(id, bytes->data(), size);
    } else {
        // A sender without a record is passed on by number, so its data is not lost at this point.
        network.onDataFromUnknownPlayer(sender, bytes->data(), size);
    }
}

void CorvaneRealtimeListener::receiveRemoval(int sender, const RealtimeObject& content)
{
    // The sender goes along with the number to remove, so the network can tell who asked.
    if (const std::optional<int32_t> number = RealtimeMatchEvents::intValue(content))
        network.onRemovalRequest(sender, *number);
}

void CorvaneRealtimeListener::receiveName(int sender, const RealtimeObject& content)
{
    const std::optional<std::string> name = RealtimeMatchEvents::nameFromPayload(content);
    if (!name)
        return;
    // A name from a number without a record is dropped, since there is no player id to store it
    // under.
    if (const GamePlayerRecord* record = network.getPlayerById(sender, true)) {
        // Copied for the same reason as in receiveGameData: setting the name works on the records
        // this id comes from.
        const std::string id = record->playerId;
        network.setPlayerName(id, *name);
    }
}
