// Fuzz target: datagrams as a server might send them to a connected reliable-UDP peer (fragments
// included), each followed by dispatching whatever became deliverable.
#include "fuzz/RealtimeFuzzSupport.h"
#include "libraries/ios/realtime/peer/EnetPeer.h"
#include "libraries/ios/realtime/peer/RealtimePeer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using namespace Nexus::Realtime;
using Nexus::Common::nByte;

using RealtimeFuzz::QuietListener;

QuietListener gListener;
std::unique_ptr<RealtimePeer> gPeer;

Internal::EnetPeer& enet()
{
    return static_cast<Internal::EnetPeer&>(gPeer->getPeerBase());
}

void writeInt(nByte* at, int value)
{
    const auto bits = static_cast<unsigned>(value);
    at[0] = static_cast<nByte>(bits >> 24);
    at[1] = static_cast<nByte>(bits >> 16);
    at[2] = static_cast<nByte>(bits >> 8);
    at[3] = static_cast<nByte>(bits);
}

// A peer that has sent its connect and received the verify: connected, with channels.
void connectPeer()
{
    gPeer = std::make_unique<RealtimePeer>(gListener, ConnectionProtocol::UDP);
    gPeer->setDebugOutputLevel(Nexus::Common::DebugLevel::DEBUG);
    gPeer->connect(Nexus::Common::JString(L"127.0.0.1:9"), Nexus::Common::JString(L"fuzz"));
    enet().onConnect(0);
    std::vector<nByte> verify(12 + 44, 0);
    verify[0] = 0x00;
    verify[1] = 0x01;
    verify[3] = 1;
    writeInt(verify.data() + 8, enet().getChallenge());
    verify[12] = 3;
    verify[13] = 255;
    verify[14] = 1;
    verify[15] = 4;
    writeInt(verify.data() + 16, 44);
    writeInt(verify.data() + 20, 1);
    enet().onReceiveData(verify.data(), static_cast<int>(verify.size()), 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!gPeer || gPeer->getPeerState() != Internal::PeerState::CONNECTED)
        connectPeer();
    std::vector<nByte> datagram(data, data + size);
    // The challenge is filled in, so that the commands are reached.
    if (datagram.size() >= 12)
        writeInt(datagram.data() + 8, enet().getChallenge());
    enet().onReceiveData(datagram.data(), static_cast<int>(datagram.size()), 0);
    for (int i = 0; i < 64 && gPeer->dispatchIncomingCommands(); ++i) { }
    return 0;
}
