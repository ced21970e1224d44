// Puncher: the punch-through engine: one UDP socket, the own external address, a connection per player of the room
// and the exchange of OFFER, ANSWER, PING and PONG that opens direct connections.
#pragma once

#include "libraries/ios/realtime/common/JVector.h"
#include "libraries/ios/realtime/common/Logger.h"
#include "libraries/ios/realtime/loadbalancing/PunchConn.h"
#include "libraries/ios/realtime/loadbalancing/PunchListener.h"
#include "libraries/ios/realtime/loadbalancing/RelayClient.h"
#include "libraries/ios/realtime/loadbalancing/SocketImplementation.h"
#include "libraries/ios/realtime/loadbalancing/StunMessage.h"

#include <memory>
#include <optional>
#include <vector>

namespace Nexus::Realtime::Punchthrough {

// Everything runs on the thread that calls service(); no call waits.
class Puncher {
public:
    static constexpr int MAX_DATAGRAMS_PER_SERVICE = 1000;
    static constexpr int BINDING_REQUEST_INTERVAL_MS = 100;

    Puncher(RelayClient& relayClient, const Common::Logger& logger);
    ~Puncher();
    Puncher(const Puncher&) = delete;
    Puncher& operator=(const Puncher&) = delete;

    // Creates the socket; false (logged) when it cannot be set up.
    bool init(PunchListener* listener);
    bool startPunch(int playerNumber);
    void service();
    // Outside input, direct (with the sender's address) or relayed through the room (with the raising player).
    bool processPackage(
        const std::vector<Common::nByte>& bytes, bool relayed, const sockaddr_in* fromAddress, int playerNumber);
    bool sendRelay(const std::vector<Common::nByte>& bytes, const Common::JVector<int>& targetPlayers);

    // Null when there is no connection for the player.
    const Internal::Punchthrough::PunchConn* getConnection(int playerNumber) const;
    const std::optional<sockaddr_in>& getExternalAddress() const { return mExternalAddress; }
    bool getExternalAddressKnown() const { return mExternalAddressKnown; }
    // Null before a successful init.
    Internal::Punchthrough::SocketImplementation* getSocket() const { return mSocket.get(); }

private:
    using PunchConn = Internal::Punchthrough::PunchConn;

    PunchConn* findConnection(int playerNumber);
    void setState(PunchConn& connection, int state) const;
    void acquireExternalAddress();
    void serviceConnection(PunchConn& connection, int now);
    void ping(PunchConn& connection, int now);
    bool sendThroughRoom(std::uint16_t type, const Internal::Punchthrough::Stun::TransactionId& id, int player);
    bool sendDirect(std::uint16_t type, const sockaddr_in& address);
    void processPunchMessage(
        const std::vector<Common::nByte>& bytes, bool relayed, const sockaddr_in& from, int raisedBy);
    bool acceptExternalAddress(const Internal::Punchthrough::StunAttributes& attributes, std::uint16_t type,
        bool relayed, const sockaddr_in& from);
    void onOffer(int player, const Internal::Punchthrough::StunAttributes& attributes);
    void onAnswer(int player, const Internal::Punchthrough::StunAttributes& attributes);
    void onPing(int player, const sockaddr_in& from);
    void onPong(int player, const sockaddr_in& from);

    std::unique_ptr<Internal::Punchthrough::SocketImplementation> mSocket;
    RelayClient& mRelayClient;
    PunchListener* mListener = nullptr;
    Common::Logger mLogger;
    std::optional<sockaddr_in> mExternalAddress;
    bool mExternalAddressKnown = false;
    Common::JVector<PunchConn> mConnections { 0, 1 };
};

} // namespace Nexus::Realtime::Punchthrough
