// LightBlock: the lamp (type code 139, powered) and the barracks light (type code 23, always
// on). Each holds a terrain light that shines from the block's cell while the block may light:
// it has been moved into a cell and, when it has a power record, is powered.
//
// Determinism. The light's intensity and its spreading are simulation state (cell light
// decides growth and light levels). Threads: the game thread only.
#pragma once

#include "game/world/ActiveBlock.h"

#include <cstdint>
#include <memory>

class TerrainLight;

class LightBlock : public ActiveBlock {
public:
    static constexpr std::int32_t lampType = 139;
    static constexpr std::int32_t barracksLightType = 23;
    static constexpr float hitPoints = 100.0f;
    static constexpr std::uint8_t faceStrength = 3;
    static constexpr float lampIntensity = 1.0f;
    static constexpr float lampRadius = 500.0f;
    static constexpr float barracksIntensity = 0.6f;
    static constexpr float barracksRadius = 350.0f;
    static constexpr float powerDemand = 1.0f;
    static constexpr const char* lampModel = "light.pmb2";

    LightBlock(Terrain* owner, std::int32_t typeCode);
    ~LightBlock() override;

    void moveBy(float dx, float dy, float dz) override;
    void update() override;
    void remove(bool deferred) override;

    TerrainLight* getLight() const { return light.get(); }
    // Moved into a cell and powered (when it has a power record).
    bool isLit() const;

    // ---- fields, in the system's order ----
    std::int32_t reserved = 0;
    std::int32_t halfTickRate = 15;
    float lastX = -1.0f;
    float lastY = -1.0f;
    float lastZ = -1.0f;
    float intensity = 0.0f;
    float radius = 0.0f;

private:
    // Withdraws the light from its terrain and lets it go.
    void releaseLight();

    std::unique_ptr<TerrainLight> light;
};
