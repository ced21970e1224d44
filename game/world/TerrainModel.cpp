/*
 * Turns the light at a model's position into a level and a one-bit light mask.
 */
#include "game/world/TerrainModel.h"

#include "game/world/Terrain.h"

#include <algorithm>
#include <cmath>

TerrainModel::TerrainModel(Terrain* owner, const std::string& modelFile)
    : Model(modelFile)
    , terrain(owner)
{
    className = "TerrainModel";
}

void TerrainModel::updateLightLevel()
{
    if (terrain == nullptr) {
        return;
    }
    const float light = terrain->getPositionLight(x, y, z);
    // Light 0.5 gives 7.5, cut to level 7; NaN must become 0 first, since clamp would pass it to
    // the cast.
    const float scaled = std::isfinite(light) ? light * static_cast<float>(maxLightLevel) : 0.0f;
    setLightLevel(static_cast<std::int32_t>(std::clamp(scaled, 0.0f, static_cast<float>(maxLightLevel))));
}

void TerrainModel::setLightLevel(std::int32_t level)
{
    lightLevel = std::clamp(level, 0, maxLightLevel);
    lightMask = 1u << static_cast<std::uint32_t>(lightLevel);
}
