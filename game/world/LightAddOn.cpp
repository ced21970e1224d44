/*
 * Ties a terrain light to a lamp on a block's face. start asks the terrain for a light at the
 * block's cell and aims it by the face index, moveBy spreads it again, and the destructor lets it
 * go.
 */
#include "game/world/LightAddOn.h"

#include "game/world/Block.h"
#include "game/world/BlockFace.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainLight.h"

LightAddOn::LightAddOn(BlockFace* onFace, std::int32_t addOnType)
    : BlockFaceAddOn(onFace, addOnType)
{
    className = "LightAddOn";
    hasModel = 0;
    if (face != nullptr) {
        setModelFile("sidelight2.pmb2");
    }
}

LightAddOn::~LightAddOn()
{
    // The light is withdrawn from its terrain's cells as it goes.
    light.reset();
}

void LightAddOn::start()
{
    BlockFaceAddOn::start();
    // A second start keeps the light already held; without a face, block or terrain there is no
    // cell to light.
    if (face == nullptr || light != nullptr || face->block == nullptr || face->block->terrain == nullptr) {
        return;
    }
    const Block& block = *face->block;
    light.reset(block.terrain->addLightAtCell(block.gridX, block.gridY, block.gridZ, lightIntensity, lightRadius));
    if (light != nullptr) {
        light->direction = face->index;
    }
}

void LightAddOn::moveBy(float dx, float dy, float dz)
{
    BlockFaceAddOn::moveBy(dx, dy, dz);
    if (light == nullptr || face == nullptr || face->block == nullptr || face->block->terrain == nullptr) {
        return;
    }
    const Block& block = *face->block;
    block.terrain->spreadLight(light.get(), block.gridX, block.gridY, block.gridZ, false);
}
