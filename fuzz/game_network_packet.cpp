// Packets of arbitrary bytes handed to the game network in every handshake state, session kind
// and match phase: the reader may never read past a packet, and whatever it accepts leaves the
// network able to run its frames.
//
// Input: one byte of set-up (bits 0-2 the handshake state 0-4, bit 3 online or local, bit 4
// the match started, bit 5 lists pending, bit 6 a local server, bit 7 the matchmaker shown),
// then packets, each a 2-byte little-endian length and that many bytes (the last one takes
// what remains).
#include "engine/core/DelayObject.h"
#include "engine/online/IGameNetwork.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int32_t HANDSHAKE_STATES = 5;
constexpr int32_t FRAMES_AFTER = 3;

class FuzzNetwork : public IGameNetwork {
public:
    FuzzNetwork()
    {
        ensureLocalRecord().playerId = "A";
        ensureLocalRecord().displayName = "Ann";
    }
    bool isConnected() const override { return true; }
    bool isInOnlineMatch() const override { return online; }
    bool isInLocalSession() const override { return !online; }
    bool isMatchActive() const override { return matchStarted; }
    bool isMatchStarted() const override { return sessionBegun; }
    bool platformSendToAll(const uint8_t* bytes, int32_t size, bool reliable) override
    {
        (void)reliable;
        sent += bytes != nullptr && size > 0 ? 1 : 0;
        return true;
    }
    bool platformSendToPlayers(
        const std::vector<std::string>& ids, const uint8_t* bytes, int32_t size, bool reliable) override
    {
        (void)ids;
        return platformSendToAll(bytes, size, reliable);
    }
    bool online = true;
    int sent = 0;
};

const char* const SENDERS[] = { "B", "C", "host", "" };

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) {
        return 0;
    }
    const uint8_t setup = data[0];
    FuzzNetwork network;
    network.online = (setup & 0x08) != 0;
    network.sessionMode = (setup & 0x40) != 0 ? IGameNetwork::SESSION_SERVER : IGameNetwork::SESSION_CLIENT;
    network.displayName = "Ann";
    network.addPlayer("B", "Bob", -1, false);
    network.assignPlayerNumbers();
    network.handshakeState = (setup & 0x07) % HANDSHAKE_STATES;
    network.matchStarted = (setup & 0x10) != 0;
    network.pendingPlayerLists = (setup & 0x20) != 0 ? 2 : 0;
    network.matchmakerShown = (setup & 0x80) != 0;
    std::size_t at = 1;
    std::size_t packetIndex = 0;
    while (at < size) {
        std::size_t length = size - at;
        if (length >= 2) {
            const std::size_t declared = data[at] | (static_cast<std::size_t>(data[at + 1]) << 8);
            at += 2;
            length = declared < size - at ? declared : size - at;
        } else {
            at += length;
            length = 0;
        }
        const std::string sender = SENDERS[packetIndex % (sizeof(SENDERS) / sizeof(SENDERS[0]))];
        // A copy of exactly the packet's bytes, so that a read past it is seen.
        const std::vector<uint8_t> packet(data + at, data + at + length);
        network.onDataReceived(sender, packet.empty() ? nullptr : packet.data(), static_cast<int32_t>(packet.size()));
        at += length;
        ++packetIndex;
    }
    for (int32_t frame = 0; frame < FRAMES_AFTER; ++frame) {
        network.processEvents();
        network.serviceFrame();
    }
    network.shutdown();
    DelayObject::resetForTests();
    return 0;
}
