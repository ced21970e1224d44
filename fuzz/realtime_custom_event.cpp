// Fuzz target: the realtime game network's listener on custom events as peers might raise them.
// The first byte is the event code, the next four the sender's number (little-endian); the rest
// is read by the common reader, and every value it yields is delivered with that code and
// sender to a network that knows the local player and two remote players. Nothing may crash,
// leak or read past what an array holds.
#include "game/multiplayer/GenericOSPluginRealtimeGameNetwork.h"
#include "libraries/ios/realtime/common/DeSerializer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

class FuzzNetwork : public GenericOSPluginRealtimeGameNetwork {
public:
    FuzzNetwork()
    {
        GamePlayerRecord& local = ensureLocalRecord();
        local.playerId = "local";
        local.numericId = 1;
        for (const auto& [id, number] : { std::pair<const char*, int32_t> { "two", 2 }, { "three", 3 } }) {
            if (GamePlayerRecord* record = addPlayer(id, "", number * 10, false))
                record->numericId = number;
        }
    }
    // Game data is read by the interface's own packet reader, which has its own targets.
    void onDataReceived(const std::string& senderId, const uint8_t* bytes, int32_t size) override
    {
        (void)senderId;
        if (size > 0)
            received += bytes[0] + bytes[size - 1];
    }
    void disconnect(int32_t reason) override { received += reason; }
    unsigned received = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 5)
        return 0;
    static FuzzNetwork network;
    const auto code = static_cast<Nexus::Common::nByte>(data[0]);
    std::uint32_t raw = 0;
    std::memcpy(&raw, data + 1, sizeof raw);
    const auto sender = static_cast<int>(raw);
    Nexus::Common::DeSerializer reader(data + 5, static_cast<int>(size - 5));
    Nexus::Common::Object value;
    while (reader.pop(value))
        network.realtimeListener().onCustomEvent(sender, code, value);
    // Nothing of this input carries over to the next: the latency reports and buffers go, the
    // posted events are dispatched and the names set back.
    network.disconnectFromService(IGameNetwork::REASON_PLAYER_REQUEST);
    network.setPlayerName("two", "");
    network.setPlayerName("three", "");
    network.processEvents();
    return 0;
}
