// PuncherClient: the load-balancing client's side of the punch-through: relays the puncher's messages through the
// room as event 220 and hands the user data it receives to the client's listener.
#pragma once

#include "libraries/ios/realtime/loadbalancing/Puncher.h"

#include <memory>

namespace Nexus::LoadBalancing {
class Client;
class Listener;
} // namespace Nexus::LoadBalancing

namespace Nexus::LoadBalancing::Internal {

class PuncherClient : public Realtime::Punchthrough::RelayClient, public Realtime::Punchthrough::PunchListener {
public:
    PuncherClient(Client& client, Listener& listener, const Common::Logger& logger);
    ~PuncherClient() override;
    PuncherClient(const PuncherClient&) = delete;
    PuncherClient& operator=(const PuncherClient&) = delete;

    // Replaces any earlier puncher with a new one; true even when its socket could not be set up (logged).
    bool initPuncher();
    bool startPunch(int playerNumber);
    void service();
    // The bytes of a punch event raised by `fromPlayer`; false without a puncher.
    bool processRelayPackage(const std::vector<Common::nByte>& bytes, int fromPlayer);

    int getLocalPlayerNumber() override;
    bool sendRelay(const std::vector<Common::nByte>& bytes, const Common::JVector<int>& targetPlayers) override;
    void onReceive(const std::vector<Common::nByte>& bytes, int playerNumber, bool relayed) override;

    // Null until initPuncher.
    Realtime::Punchthrough::Puncher* getPuncher() const { return mPuncher.get(); }

private:
    std::unique_ptr<Realtime::Punchthrough::Puncher> mPuncher;
    Client& mClient;
    Listener& mListener;
    const Common::Logger& mLogger;
};

} // namespace Nexus::LoadBalancing::Internal
