// The process-wide light table: what the key building and the draws read of each scene light,
// by light id.
#pragma once

#include <array>
#include <cstdint>

// One light as the graphics layer sees it (the scene graph's lights register theirs).
struct LightEntry {
    // Light kinds: 0 shines along its direction, 1 and 2 from its position (2 a spot light),
    // 3 uses its direction for the shadow vector (a directional field).
    static constexpr std::int32_t KIND_SPOT = 2;
    static constexpr std::int32_t KIND_DIRECTIONAL_FIELD = 3;

    std::int32_t id = 0;
    std::int32_t kind = 0;
    bool reverseDiffuse = false;
    bool castsShadows = false;
    // The records the pixel-light uniforms copy.
    std::array<float, 9> colors {};
    std::array<float, 16> params {};
};

// Ids 1 to 31999 index the table.
inline constexpr std::int32_t maxLightId = 31999;

// The entry of a light id, or null (no light, or an id outside 1-31999).
const LightEntry* findLight(std::int32_t id);
// Registers the entry under its id (refused with a logged error for an id outside the
// table); a later entry with the same id replaces the earlier one.
bool registerLight(const LightEntry* entry);
// Removes the entry when it is the one registered under its id.
void unregisterLight(const LightEntry* entry);
// Empties the table. For tests.
void resetLightTableForTests();
