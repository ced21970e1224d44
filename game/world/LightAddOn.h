// LightAddOn: a lamp fixed to a block's side that adds a terrain light pointing along the
// face. The light exists from the add-on's start until the add-on goes, and spreads again
// from the block's cell when the block moves.
//
// Simulation: the light's cell values (they decide light levels). Threads: the game thread.
#pragma once

#include "game/world/BlockFaceAddOn.h"

#include <memory>

class TerrainLight;

class LightAddOn : public BlockFaceAddOn {
public:
    static constexpr float lightIntensity = 1.0f;
    static constexpr float lightRadius = 400.0f;

    LightAddOn(BlockFace* onFace, std::int32_t addOnType);
    ~LightAddOn() override;

    // Adds the light at the block's cell, pointing the face's way.
    void start() override;
    // Moves the model, then spreads the light again from the block's cell.
    void moveBy(float dx, float dy, float dz) override;

    TerrainLight* getLight() const { return light.get(); }

    std::unique_ptr<TerrainLight> light;
};
