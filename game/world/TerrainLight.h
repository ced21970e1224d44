// TerrainLight: one light source placed in the terrain (a lamp block, a light add-on). The
// terrain floods its intensity through the cells and keeps, per light, the cells it lights and
// by how much, so that the light can be withdrawn before it spreads again.
//
// Simulation state: cell light values decide the light level of characters and models, and the
// light searches take ids from the unique-id counter. Threads: the game thread only.
#pragma once

#include "engine/core/Object.h"

#include <array>
#include <cstdint>
#include <vector>

class Terrain;

class TerrainLight : public Object {
public:
    static constexpr float linearFalloff = -1.0f;
    static constexpr std::int32_t noDirection = -1;

    // Appends the light to the terrain's light list.
    TerrainLight(Terrain* owner, float intensity, float radius);
    ~TerrainLight() override;
    TerrainLight(const TerrainLight&) = delete;
    TerrainLight& operator=(const TerrainLight&) = delete;

    // Withdraws the light from its terrain and unlists it.
    virtual void detachFromTerrain();
    void destroy(bool deferred) override;

    Terrain* terrain = nullptr;
    std::array<float, 3> cell { -1.0f, -1.0f, -1.0f };
    std::array<float, 3> position { -1.0f, -1.0f, -1.0f };
    // Cells in the light's x or z plane count one step farther.
    std::uint8_t axisFlag = 1;
    // The cells lit: x, y, z and the amount added.
    std::vector<std::array<float, 4>> contributions;
    float intensity = 0.0f;
    // World units.
    float radius = 0.0f;
    // Amount lost per step; negative: linear down to the reach.
    float falloff = linearFalloff;
    std::uint8_t needsRespread = 0;
    // 0 up, 1 down, 2 -x, 3 +x, 4 -z, 5 +z; -1 none.
    std::int32_t direction = noDirection;
};
