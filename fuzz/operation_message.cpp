// Fuzz target: operation messages (responses, internal responses, events) as a server might send
// them, read plain and, under a fixed key, with their body encrypted.
#include "fuzz/RealtimeFuzzSupport.h"
#include "libraries/ios/realtime/peer/PayloadCipher.h"
#include "libraries/ios/realtime/peer/RealtimePeer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using namespace Nexus::Realtime;
using Nexus::Common::nByte;

using RealtimeFuzz::QuietListener;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QuietListener listener;
    static RealtimePeer peer(listener, ConnectionProtocol::TCP);
    static bool keyed = false;
    if (!keyed) {
        peer.initUserDataEncryption(std::vector<nByte>(32, 0x5C));
        keyed = true;
    }
    Internal::PeerBase& base = peer.getPeerBase();
    base.deserializeOperation(data, static_cast<int>(size));
    if (size >= 2) {
        // The same body encrypted, so that the reader behind the decryption is reached.
        std::vector<nByte> cipher;
        if (Internal::PayloadCipher::encrypt(
                *peer.getPeerData().encryptionKey, data + 2, static_cast<int>(size - 2), cipher)) {
            std::vector<nByte> message = { 0xF3, static_cast<nByte>(data[1] | 0x80) };
            message.insert(message.end(), cipher.begin(), cipher.end());
            base.deserializeOperation(message.data(), static_cast<int>(message.size()));
        }
    }
    return 0;
}
