// TerrainShape: one chunk of the terrain's drawing - 10 x 10 x 10 cells whose block faces it
// will draw - and the base of the terrain itself. Its geometry (quads, culling, picking)
// comes with the terrain shape; here it is the display node that blocks belong to.
#pragma once

#include "engine/display/DisplayObject.h"

#include <array>
#include <cstdint>

class Terrain;

class TerrainShape : public DisplayObject {
public:
    // The terrain part of a terrain (no owner, no chunk coordinates).
    TerrainShape();
    // A chunk of `owner` at chunk coordinates (cx, cy, cz), centred at `centre`.
    TerrainShape(Terrain* owner, std::int32_t cx, std::int32_t cy, std::int32_t cz, const std::array<float, 3>& centre);

    // Whether the chunk is off screen this frame (never, until chunks are culled).
    virtual bool isCulled() const { return culled; }
    virtual std::array<std::int32_t, 3> getChunkCorner() const { return chunkCoords; }
    virtual std::array<float, 3> getChunkCentre() const { return chunkCentre; }
    // The geometry changed and is rebuilt before the next draw (nothing is drawn yet).
    virtual void markGeometryChanged() { geometryChanged = true; }
    virtual bool isTerrainShape() const { return true; }

    // Set by the terrain's per-frame culling against the camera.
    void setCulled(bool on) { culled = on; }

    Terrain* getOwnerTerrain() const { return ownerTerrain; }
    bool isGeometryChanged() const { return geometryChanged; }

protected:
    Terrain* ownerTerrain = nullptr;
    std::array<std::int32_t, 3> chunkCoords { -1, -1, -1 };
    std::array<float, 3> chunkCentre { 0.0f, 0.0f, 0.0f };
    bool culled = false;
    bool geometryChanged = false;
};
