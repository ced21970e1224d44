// LookoutBlock: the powered watch post (type code 143) and the process-wide lookout registry.
// Once a second of turns the scan finds, for every living character, the first powered lookout
// within its watch radius; what a lookout does with the match is left to its effect (none yet).
//
// Determinism. The registry is walked in the order the lookouts were made, the characters in
// the terrain's order; the countdown is simulation state. Threads: the game thread only.
#pragma once

#include "game/world/ActiveBlock.h"

#include <cstdint>
#include <vector>

class ITerrainCharacter;

class LookoutBlock : public ActiveBlock {
public:
    static constexpr std::int32_t lookoutType = 143;
    static constexpr float defaultWatchRadius = 200.0f;
    static constexpr float hitPoints = 100.0f;
    static constexpr float powerDemand = 1.0f;
    static constexpr std::uint8_t faceStrength = 1;
    static constexpr const char* model = "lookout.pmb2";

    LookoutBlock(Terrain* owner, std::int32_t typeCode);
    ~LookoutBlock() override;

    // Not dead, not removed, powered, and its centre within the watch radius of the point.
    bool watches(const std::array<float, 3>& point) const;

    // ---- fields, in the system's order ----
    float watchRadius = defaultWatchRadius;
};

// The lookouts in the order they were made.
const std::vector<LookoutBlock*>& lookoutRegistry();
// The scan's countdown in turns.
std::int32_t lookoutScanCountdown();
// Restarts the countdown at the tick rate.
void restartLookoutScan();
// One turn of the scan: counts down and, below 1, matches every living character of the
// terrain with the first lookout watching it, then restarts. Gives the matches made (character
// id, lookout id) in character order; empty on the turns without a scan.
std::vector<std::array<std::int32_t, 2>> scanLookouts(Terrain& terrain);
// An empty registry and the countdown at 0. For the world reset.
void resetLookouts();
