/*
 * Tracks the connection as the network sees it and limits how often connecting is tried in a row.
 * connectWithRetries starts an attempt, the service's callbacks report the outcome through
 * setState, and reaching idle ends the streak of attempts. A change to disconnected is passed on
 * to the owning network.
 */
#include "game/multiplayer/CorvaneRealtimeClient.h"

#include "engine/core/Log.h"
#include "game/multiplayer/GenericOSPluginRealtimeGameNetwork.h"

using Nexus::Common::JString;
using namespace Nexus::LoadBalancing;

CorvaneRealtimeClient::CorvaneRealtimeClient(
    GenericOSPluginRealtimeGameNetwork& owner, Listener& listener, const std::string& applicationId)
    : Client(listener, JString(applicationId.c_str()), JString(), Nexus::Realtime::ConnectionProtocol::UDP, true,
          RegionSelectionMode::SELECT, false)
    , network(owner)
{
    setDebugOutputLevel(DEBUG_LEVEL);
}

void CorvaneRealtimeClient::disconnect()
{
    // Recorded even when the state forbids acting now, so isDisconnectRequested still shows the
    // wish; the next attempt that passes the limit test clears it.
    disconnectRequested = true;
    if (state == STATE_IDLE || state == STATE_IN_ROOM) {
        Client::disconnect();
        setState(STATE_DISCONNECTING);
    }
}

bool CorvaneRealtimeClient::connectWithRetries()
{
    const int32_t attempt = connectAttempts;
    // Raised before the limit test: calls with counts 0, 1 and 2 try to connect, and the fourth,
    // with 3, reports the failure and resets the count so that a later call can start afresh. A
    // count of 99 fails the test at once.
    connectAttempts = attempt + 1;
    if (attempt >= MAX_CONNECT_ATTEMPTS) {
        network.onServiceConnectionFailed();
        connectAttempts = 0;
        return false;
    }
    disconnectRequested = false;
    const GamePlayerRecord* local = network.localRecord();
    const JString user(local ? local->playerId.c_str() : "");
    const JString address(GenericOSPluginRealtimeGameNetwork::settings().nameServer.c_str());
    if (!Client::connect(AuthenticationValues(), user, address, ServerType::NAME_SERVER)) {
        appendLog("CorvaneRealtimeClient::connectWithRetries - attempt %d was not started", attempt + 1);
        return false;
    }
    setState(STATE_CONNECTING);
    return true;
}

void CorvaneRealtimeClient::setState(int32_t newState)
{
    // A repeated report of the same state stops here, so one loss is not announced to the network
    // twice.
    if (newState == state)
        return;
    const int32_t before = state;
    previousState = before;
    if (newState == STATE_DISCONNECTED) {
        network.disconnect(IGameNetwork::REASON_SERVICE_LOST);
        state = STATE_DISCONNECTED;
        // The disconnect above may have passed through other states: the state before this
        // change is the one that counts.
        previousState = before;
        if (before == STATE_JOINING || before == STATE_IN_ROOM) {
            connectAttempts = GIVE_UP_ATTEMPTS;
            network.onServiceConnectionFailed();
        } else {
            network.disconnect(IGameNetwork::REASON_SERVICE_LOST);
        }
        return;
    }
    state = newState;
    if (newState == STATE_IDLE)
        connectAttempts = 0;
    // The qualified name calls the base class version directly, without virtual dispatch to an
    // override.
    if (newState == STATE_IN_ROOM)
        network.IGameNetwork::onConnected();
}
