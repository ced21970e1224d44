// Test support for the game network's packets: composing expected bytes field by field, and a
// transport stand-in whose sends land in a queue that the test delivers to the other networks.
#pragma once

#include "engine/online/IGameNetwork.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Little-endian fields appended in table order.
struct ByteComposer {
    ByteComposer& i32(int32_t value)
    {
        const auto v = static_cast<uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<uint8_t>((v >> shift) & 0xFFu));
        }
        return *this;
    }
    ByteComposer& u16(uint16_t value)
    {
        bytes.push_back(static_cast<uint8_t>(value & 0xFFu));
        bytes.push_back(static_cast<uint8_t>(value >> 8));
        return *this;
    }
    ByteComposer& i16(int16_t value) { return u16(static_cast<uint16_t>(value)); }
    // The header of every packet: a, b, c, code.
    ByteComposer& header(int32_t a, int32_t b, uint16_t c, int16_t code) { return i32(a).i32(b).u16(c).i16(code); }
    // A text field of `width` bytes, zero-filled.
    ByteComposer& text(const std::string& value, std::size_t width)
    {
        for (std::size_t i = 0; i < width; ++i) {
            bytes.push_back(i < value.size() ? static_cast<uint8_t>(value[i]) : uint8_t { 0 });
        }
        return *this;
    }
    ByteComposer& zeros(std::size_t count)
    {
        bytes.insert(bytes.end(), count, uint8_t { 0 });
        return *this;
    }
    ByteComposer& raw(const Bytes& more)
    {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
    Bytes bytes;
};

// One packet a stand-in sent: to every other network (empty `to`) or to the listed ids.
struct SentPacket {
    std::string from;
    std::vector<std::string> to;
    Bytes bytes;
    bool reliable = false;
};

// A transport stand-in: connection state set by the test, sends recorded in a shared queue,
// platform calls counted.
class QueueNetwork : public IGameNetwork {
public:
    QueueNetwork(std::string id, std::deque<SentPacket>* wire)
        : wireQueue(wire)
    {
        ensureLocalRecord().playerId = std::move(id);
    }
    bool isConnected() const override { return online || local; }
    bool isInOnlineMatch() const override { return online; }
    bool isInLocalSession() const override { return local; }
    bool isMatchActive() const override { return isConnected() && matchStarted; }
    bool isMatchStarted() const override { return isConnected() && sessionBegun; }
    bool platformSendToAll(const uint8_t* bytes, int32_t size, bool reliable) override
    {
        record({}, bytes, size, reliable);
        return true;
    }
    bool platformSendToPlayers(
        const std::vector<std::string>& ids, const uint8_t* bytes, int32_t size, bool reliable) override
    {
        record(ids, bytes, size, reliable);
        return true;
    }
    void platformFinishMatchmaking(bool cancel) override
    {
        (void)cancel;
        ++finishMatchmakingCalls;
    }
    void platformStopAdvertising() override { ++stopAdvertisingCalls; }
    // As a match transport does once the session has begun: every player's list is awaited
    // (the own one included, which the step below counts), the players are numbered and this
    // device's list goes out.
    int32_t platformGetConnectedCount() override
    {
        if (!online) {
            return 0;
        }
        pendingPlayerLists = static_cast<int32_t>(matchPlayers.size()) + 1;
        assignPlayerNumbers();
        sendPlayerList();
        onPlayerListStep();
        return static_cast<int32_t>(matchPlayers.size());
    }

    const std::string& id() const { return localRecord()->playerId; }
    GamePlayerRecord& self() { return ensureLocalRecord(); }
    // A remote player the transport reports.
    void meet(const std::string& playerId, const std::string& name) { addPlayer(playerId, name, -1, false); }
    const std::map<std::string, int32_t>& readies() const { return readiesReceived; }
    const std::map<std::string, int32_t>& hellos() const { return hellosReceived; }
    std::size_t heldPacketCount() const { return heldPackets.size(); }
    std::vector<uint8_t> outgoing() const { return { packet.begin(), packet.begin() + packetLength }; }

    using IGameNetwork::packetLength;
    using IGameNetwork::postEvent;

    bool online = false;
    bool local = false;
    int finishMatchmakingCalls = 0;
    int stopAdvertisingCalls = 0;
    std::deque<SentPacket>* wireQueue = nullptr;

private:
    void record(const std::vector<std::string>& ids, const uint8_t* bytes, int32_t size, bool reliable)
    {
        if (wireQueue != nullptr && bytes != nullptr && size > 0) {
            wireQueue->push_back(SentPacket { id(), ids, Bytes(bytes, bytes + size), reliable });
        }
    }
};
