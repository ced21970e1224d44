/*
 * Lists a light with its terrain on construction and withdraws it on destruction through
 * detachFromTerrain, whose cleared terrain pointer turns a second call, such as the destructor's
 * after destroy, into a no-op.
 */
#include "game/world/TerrainLight.h"

#include "game/world/Terrain.h"

TerrainLight::TerrainLight(Terrain* owner, float intensity_, float radius_)
    : terrain(owner)
    , intensity(intensity_)
    , radius(radius_)
{
    className = "TerrainLight";
    if (terrain != nullptr) {
        terrain->terrainLights.push_back(this);
    }
}

TerrainLight::~TerrainLight()
{
    detachFromTerrain();
}

void TerrainLight::detachFromTerrain()
{
    if (Terrain* owner = terrain) {
        owner->removeLight(this);
        terrain = nullptr;
    }
}

void TerrainLight::destroy(bool deferred)
{
    detachFromTerrain();
    Object::destroy(deferred);
}
