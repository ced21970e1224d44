// Fuzz target: the puncher's package reader on datagrams and relayed punch events as any sender might make them. Each
// package is a flags byte (bit 0: relayed, bit 1: sent from the first STUN server's address, bits 2-7: the raising
// player), a length byte and that many bytes. The puncher has a connection to player 2 that a punch started. Nothing
// may crash, leak or read past a package.
#include "libraries/ios/realtime/loadbalancing/PunchSettings.h"
#include "libraries/ios/realtime/loadbalancing/Puncher.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using namespace Nexus::Realtime::Punchthrough;

class SilentRoom : public RelayClient, public PunchListener {
public:
    int getLocalPlayerNumber() override { return 1; }
    bool sendRelay(const std::vector<Nexus::Common::nByte>&, const Nexus::Common::JVector<int>&) override
    {
        return true;
    }
    void onReceive(const std::vector<Nexus::Common::nByte>&, int, bool) override { }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    PunchSettings::resetForTests();
    PunchSettings::instance().setStunServers({ "127.0.0.1:3478", "", "" });
    SilentRoom room;
    Nexus::Common::Logger logger;
    Puncher puncher(room, logger);
    puncher.startPunch(2);
    const sockaddr_in stun = PunchSettings::instance().firstStunServer();
    const sockaddr_in other = PunchSettings::parseEndpoint("127.0.0.2:4000");
    std::size_t position = 0;
    while (position + 2 <= size) {
        const std::uint8_t flags = data[position];
        const std::size_t length = data[position + 1];
        position += 2;
        const std::size_t taken = length < size - position ? length : size - position;
        const std::vector<std::uint8_t> package(data + position, data + position + taken);
        position += taken;
        const bool relayed = flags & 1;
        puncher.processPackage(package, relayed, relayed ? nullptr : (flags & 2 ? &stun : &other), flags >> 2);
        puncher.service();
    }
    PunchSettings::resetForTests();
    return 0;
}
