// Fuzz target: a TCP stream as a server might send it, fed to the frame assembly in pieces of
// sizes drawn from the input, each finished unit read as a message by a TCP peer.
#include "fuzz/RealtimeFuzzSupport.h"
#include "libraries/ios/realtime/peer/RealtimePeer.h"
#include "libraries/ios/realtime/peer/TConnect.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using namespace Nexus::Realtime;
using Nexus::Common::nByte;

using RealtimeFuzz::QuietListener;

class NullConnectListener : public Internal::RealtimeConnectListener {
public:
    void onConnect(int) override { }
    void onReceiveData(const nByte*, int, int) override { }
    void onSendCompleted(int) override { }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    static QuietListener listener;
    static RealtimePeer peer(listener, ConnectionProtocol::TCP);
    NullConnectListener connectListener;
    Internal::TConnect connection(connectListener);
    const std::size_t piece = 1 + data[0] % 16;
    std::vector<std::vector<nByte>> units;
    for (std::size_t at = 1; at < size; at += piece) {
        const std::size_t count = std::min(piece, size - at);
        if (!connection.assemble(data + at, static_cast<int>(count), units))
            break;
    }
    for (const std::vector<nByte>& unit : units)
        peer.getPeerBase().onReceiveData(unit.data(), static_cast<int>(unit.size()), 0);
    for (int i = 0; i < 64 && peer.dispatchIncomingCommands(); ++i) { }
    return 0;
}
