/*
 * Runs a block that owns a terrain light and switches it by power and position. The constructor
 * sets up either the barracks light or the powered lamp, moveBy records the cell and spreads the
 * light there, and update compares isLit with the light's present intensity. remove takes the
 * light out of the terrain before the block goes.
 */
#include "game/world/LightBlock.h"

#include "game/world/BlockPower.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainLight.h"
#include "game/world/TerrainModel.h"

LightBlock::LightBlock(Terrain* owner, std::int32_t typeCode_)
    : ActiveBlock(owner, typeCode_)
{
    hp = hitPoints;
    maxHp = hitPoints;
    if (typeCode == barracksLightType) {
        kind = BlockKind::barracksPart;
        setSideStrengths(faceStrength);
        intensity = barracksIntensity;
        radius = barracksRadius;
        if (terrain != nullptr) {
            light.reset(terrain->addLightAtCell(gridX, gridY, gridZ, barracksIntensity, barracksRadius));
            if (light != nullptr) {
                light->axisFlag = 0;
            }
        }
        return;
    }
    kind = BlockKind::light;
    for (BlockFace& face : getFaces()) {
        face.strength = faceStrength;
    }
    intensity = lampIntensity;
    radius = lampRadius;
    power = std::make_unique<BlockPower>(this, powerDemand, 0.0f);
    if (terrain != nullptr) {
        // The lamp starts dark; update raises it to the block's own intensity once isLit holds.
        light.reset(terrain->addLightAtCell(gridX, gridY, gridZ, 0.0f, lampRadius));
        setModel(std::make_unique<TerrainModel>(terrain, lampModel));
    }
}

LightBlock::~LightBlock()
{
    // The light is withdrawn from its terrain's cells as it goes.
    light.reset();
}

void LightBlock::moveBy(float dx, float dy, float dz)
{
    ActiveBlock::moveBy(dx, dy, dz);
    lastX = static_cast<float>(gridX);
    lastY = static_cast<float>(gridY);
    lastZ = static_cast<float>(gridZ);
    if (light != nullptr && terrain != nullptr) {
        terrain->spreadLight(light.get(), gridX, gridY, gridZ, false);
    }
}

bool LightBlock::isLit() const
{
    const BlockPower* record = getPower();
    // lastX starts at -1 and moveBy sets it from gridX, so a block not yet moved reads unlit,
    // while column 0 counts as a cell.
    return (record == nullptr || record->isSatisfied()) && lastX >= 0.0f;
}

void LightBlock::update()
{
    ActiveBlock::update();
    if (light == nullptr) {
        return;
    }
    if (isLit()) {
        // A respread is asked for only on a change: going from 0 to 1 sets the flag, and the next
        // lit turn finds 1 and leaves it alone.
        if (light->intensity < intensity) {
            light->intensity = intensity;
            light->needsRespread = 1;
        }
    } else if (light->intensity > 0.0f) {
        light->intensity = 0.0f;
        light->needsRespread = 1;
    }
}

void LightBlock::releaseLight()
{
    if (light != nullptr && terrain != nullptr) {
        // The terrain must drop its light while the pointer is still valid, so this comes before
        // the reset.
        terrain->removeLight(light.get());
    }
    light.reset();
}

void LightBlock::remove(bool deferred)
{
    // A repeated deferred removal does nothing, but an immediate one still goes through.
    if (removed != 0 && deferred) {
        return;
    }
    releaseLight();
    // A light block has no aura: the plain block's removal.
    Block::remove(deferred);
}
