// Fuzz target: a byte stream as another process might send it to the GameKit stand-in, fed to
// the frame reader in pieces of sizes drawn from the input; each whole frame goes to the
// rendezvous's matching as a message of one of three clients, and the whole input is also read
// as a datagram's fields. None may read past what it has or hold more than one frame's bytes.
#include "engine/platform/host/GameKitRendezvous.h"
#include "engine/platform/host/GameKitWire.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

constexpr int clients = 3;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    (void)GameKitWire::decodeFields(std::string_view(reinterpret_cast<const char*>(data), size));
    if (size < 1)
        return 0;
    const std::size_t step = 1 + data[0] % 97;
    GameKitWire::Reader reader;
    GameKitRendezvous rendezvous;
    int client = 0;
    for (std::size_t at = 1; at < size; at += step) {
        const std::size_t count = std::min(step, size - at);
        reader.feed(data + at, count);
        GameKitWire::Frame frame;
        GameKitWire::Reader::Result result;
        while ((result = reader.next(frame)) == GameKitWire::Reader::Result::frame) {
            rendezvous.onMessage(client, frame);
            client = (client + 1) % clients;
        }
        if (reader.buffered() > GameKitWire::MAX_FRAME_BYTES + GameKitWire::LENGTH_BYTES + step)
            std::abort();
        if (result == GameKitWire::Reader::Result::failed)
            break;
    }
    for (int gone = 0; gone < clients; ++gone)
        rendezvous.onClientGone(gone);
    return 0;
}
