// What the controller tests hear and see: a network whose frame packet can be read back, a
// top layer that records sticky messages, a sound engine that records what it plays, and a
// controller whose control messages go through a writer of the same shape as the match
// messages' (code, sender, sequence, reliable flag, the patched body length; new reliable
// messages numbered and held back behind older pending ones; re-sends by resendSequence).
#pragma once

#include "MultiplayerTestSupport.h"
#include "engine/core/ISoundEngine.h"
#include "engine/core/SoundSettings.h"
#include "engine/ui/TopLayer.h"
#include "game/multiplayer/ChatSound.h"

#include <cstring>
#include <string>
#include <vector>

// A network in a started match whose frame packet the test reads.
class PacketNetwork : public FakeGameNetwork {
public:
    PacketNetwork() { matchStarted = true; }
    std::vector<uint8_t> written() const { return std::vector<uint8_t>(packet.begin(), packet.begin() + packetLength); }
    void clearPacket() { packetLength = 0; }
    // A remote player the network knows by that number and name.
    void addNamed(int32_t number, const std::string& name)
    {
        addRemote(number);
        known[number].displayName = name;
    }
};

struct StickyMessage {
    std::string text;
    int tag = 0;
    float seconds = 0.0f;
};

class RecordingTopLayer : public TopLayer {
public:
    UIWidget* showStickyMessage(const std::string& text, int tag, int mode, float seconds) override
    {
        (void)mode;
        messages.push_back({ text, tag, seconds });
        return nullptr;
    }
    std::vector<StickyMessage> messages;
};

class RecordingSoundEngine : public ISoundEngine {
public:
    Sound play(std::string_view name, const SoundPlayParameters&) override
    {
        played.emplace_back(name);
        return Sound(1);
    }
    std::vector<std::string> played;
};

// Writes control messages as the match messages lay them out.
template <typename Controller> class WritingController : public Controller {
protected:
    void writeControlMessage(int32_t code, bool reliable) override
    {
        LockstepState& s = lockstepState();
        int32_t sequence = s.resendSequence;
        if (reliable && s.resendSequence == 0) {
            s.controlSequence += 1;
            s.pendingControlMessages[s.controlSequence] = code;
            if (s.pendingControlMessages.size() > 1) {
                return;
            }
            sequence = s.controlSequence;
        }
        IGameNetwork& network = getGameNetwork();
        const int32_t header[] = { code, network.localPlayerId(), sequence, reliable ? 1 : 0 };
        network.writePacketBytes(reinterpret_cast<const uint8_t*>(header), sizeof(header), false);
        if (!reliable) {
            this->sendControlMessage(code);
            return;
        }
        const int32_t lengthAt = network.getPacketLength();
        const int32_t placeholder = 0;
        network.writePacketBytes(reinterpret_cast<const uint8_t*>(&placeholder), 4, false);
        this->sendControlMessage(code);
        const int32_t length = network.getPacketLength() - lengthAt - 4;
        network.writePacketBytesAt(reinterpret_cast<const uint8_t*>(&length), lengthAt, 4);
    }
};

// Little-endian int32 values as bytes.
inline std::vector<uint8_t> int32Bytes(std::initializer_list<int32_t> values)
{
    std::vector<uint8_t> bytes;
    for (const int32_t value : values) {
        const auto word = static_cast<uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<uint8_t>(word >> shift));
        }
    }
    return bytes;
}

inline std::vector<uint8_t> textBody(const std::string& text, std::size_t size)
{
    std::vector<uint8_t> body(size, 0);
    std::memcpy(body.data(), text.data(), std::min(text.size(), size));
    return body;
}

inline std::vector<uint8_t> joined(std::vector<uint8_t> first, const std::vector<uint8_t>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The lockstep fixture with a readable packet, a recording top layer and sound engine, and
// the chat sound named.
class ControllerTest : public ::testing::Test {
protected:
    static constexpr const char* CHAT_SOUND = "chat.wav";

    void SetUp() override
    {
        resetAll();
        SoundSettings::resetForTests();
        ISoundEngine::setInstance(&sound);
        CorvaneApplication::setTopLayerForTests(&layer);
        setChatSoundName(CHAT_SOUND);
    }
    void TearDown() override
    {
        resetChatSoundForTests();
        CorvaneApplication::setTopLayerForTests(nullptr);
        ISoundEngine::setInstance(nullptr);
        ISoundEngine::resetForTests();
        SoundSettings::resetForTests();
        resetAll();
        resetGameNetworkForTests();
    }
    static void resetAll()
    {
        resetLockstepForTests();
        GlobalEvents::resetForTests();
        Log::resetForTests();
        Log::setLogToFile(false);
    }

    PacketNetwork& network = installGameNetwork<PacketNetwork>();
    RecordingTopLayer layer;
    RecordingSoundEngine sound;
};
