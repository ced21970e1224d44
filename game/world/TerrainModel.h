// TerrainModel: a model standing in the terrain's display tree (block models, deposits and,
// later, characters) that takes the light level of the cell it stands in.
#pragma once

#include "engine/display/Model.h"

#include <cstdint>
#include <string>

class Terrain;

class TerrainModel : public Model {
public:
    // Light levels: 0 is the main light alone, 1 to 15 the level lights.
    static constexpr std::int32_t maxLightLevel = 15;

    TerrainModel(Terrain* owner, const std::string& modelFile);
    // ---- Characters ----
    // The variant without a terrain that the characters' mixins stand on.
    TerrainModel() { className = "TerrainModel"; }

    // Takes the light level from the terrain at the model's position.
    virtual void updateLightLevel();
    // Selects the light of that level through its mask bit.
    virtual void setLightLevel(std::int32_t level);
    // The per-turn tick (nothing for a plain model).
    virtual void tick() { }

    Terrain* terrain = nullptr;
    std::int32_t lightLevel = maxLightLevel;
};
