// A room member in a process of its own: connects to the loopback service at the address given, joins or creates
// the room given, prints "JOINED <number>" and stays in the room (servicing) until it is killed or a minute passed.
#include "libraries/ios/realtime/loadbalancing/Client.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using namespace Nexus::LoadBalancing;
using Nexus::Common::JString;

constexpr int STAY_MS = 60000;

class MemberListener : public Listener {
public:
    void onDebugOutput(int, const JString&) override { }
    void onConnected(int errorCode, const JString&, const JString&, const JString&) override
    {
        connected = errorCode == 0;
        failed = errorCode != 0;
    }
    void onJoinOrCreateRoomResult(int localPlayerNr, const Nexus::Common::Hashtable&, const Nexus::Common::Hashtable&,
        int errorCode, const JString&) override
    {
        number = errorCode == 0 ? localPlayerNr : -1;
        failed = errorCode != 0;
    }
    void onError(int) override { failed = true; }
    bool connected = false;
    bool failed = false;
    int number = 0;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: load_balancing_room_member ADDRESS PROTOCOL ROOM\n");
        return 2;
    }
    MemberListener listener;
    Client client(listener, JString(L"krellmark-loopback"), JString(L"1.0"),
        static_cast<Nexus::Common::nByte>(std::atoi(argv[2])));
    if (!client.connect(AuthenticationValues(), JString(L"Member"), JString(argv[1])))
        return 1;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(STAY_MS);
    bool asked = false;
    bool announced = false;
    while (std::chrono::steady_clock::now() < end && !listener.failed) {
        client.service();
        if (listener.connected && !asked)
            asked = client.opJoinOrCreateRoom(JString(argv[3]), RoomOptions(true, true, 4));
        if (listener.number > 0 && !announced) {
            std::printf("JOINED %d\n", listener.number);
            std::fflush(stdout);
            announced = true;
        }
        std::this_thread::yield();
    }
    return listener.failed ? 1 : 0;
}
