// GamePlayerRecord: what the match network knows of one player of a match.
#pragma once

#include <cstdint>
#include <string>

struct GamePlayerRecord {
    // The platform's identifier of the player; the key of the network's player tables.
    std::string playerId;
    // A further name text; the network and its transports leave it empty.
    std::string name;
    // The name shown to users (chat labels, the player-left notices).
    std::string displayName;
    std::string alias;
    // Announced in the player's player list; -1 until received.
    int32_t hostPriority = -1;
    // The one-based number every device gives this player.
    uint8_t playerNumber = 1;
    int32_t numericId = 0;
    // 1 for a player that was announced but has not joined yet.
    uint8_t pending = 0;
};
