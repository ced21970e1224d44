#include "game/flow/MatchPlayerSetup.h"

#include "engine/online/IGameNetwork.h"

#include <algorithm>
#include <cstring>

MatchPlayerSetup MatchPlayerSetup::placeholder(int32_t playerNumber, bool local)
{
    MatchPlayerSetup setup;
    setup.bytes[0] = local ? 1 : 0;
    setup.setPlayerNumber(playerNumber);
    setup.setInt32At(levelOffset, 1);
    setup.setInt32At(heroOffset, -1);
    setup.setInt32At(mapTypeOffset, -1);
    return setup;
}

bool MatchPlayerSetup::readFrom(std::span<const uint8_t> bytes, MatchPlayerSetup& out)
{
    if (bytes.size() < byteSize) {
        return false;
    }
    std::copy_n(bytes.begin(), byteSize, out.bytes.begin());
    return true;
}

int32_t MatchPlayerSetup::int32At(std::size_t offset) const
{
    uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
    }
    return static_cast<int32_t>(value);
}

void MatchPlayerSetup::setInt32At(std::size_t offset, int32_t value)
{
    const auto word = static_cast<uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[offset + i] = static_cast<uint8_t>(word >> (8 * i));
    }
}

std::deque<MatchPlayerSetup>& matchPlayerSetups()
{
    static std::deque<MatchPlayerSetup> list;
    return list;
}

void addMatchPlayerSetup(const MatchPlayerSetup& setup)
{
    matchPlayerSetups().push_back(setup);
}

MatchPlayerSetup* findMatchPlayerSetup(int32_t playerNumber)
{
    auto& list = matchPlayerSetups();
    if (list.empty()) {
        return nullptr;
    }
    if (playerNumber < 0) {
        return &list.front();
    }
    const auto found = std::find_if(list.begin(), list.end(),
        [playerNumber](const MatchPlayerSetup& setup) { return setup.playerNumber() == playerNumber; });
    return found != list.end() ? &*found : nullptr;
}

void fillLocalPlayerSetup()
{
    MatchPlayerSetup* local = findMatchPlayerSetup(-1);
    if (local == nullptr) {
        return;
    }
    local->bytes[0] = 1;
    local->setPlayerNumber(getGameNetwork().localPlayerId());
}

void applyMatchPlayerSetup(const MatchPlayerSetup& setup)
{
    MatchPlayerSetup* stored = findMatchPlayerSetup(setup.playerNumber());
    if (stored == nullptr || setup.playerNumber() < 0) {
        return;
    }
    stored->bytes[0] = 1;
    std::copy(setup.bytes.begin() + MatchPlayerSetup::choicesOffset, setup.bytes.begin() + MatchPlayerSetup::textsEnd,
        stored->bytes.begin() + MatchPlayerSetup::choicesOffset);
}

std::map<int32_t, int32_t>& lobbyFlags()
{
    static std::map<int32_t, int32_t> flags;
    return flags;
}

void resetMatchPlayerSetupsForTests()
{
    matchPlayerSetups().clear();
    lobbyFlags().clear();
}
