/*
 * Sets a block up as a spawn portal, all in the constructor: hit points, a BlockPower, face
 * strengths and a model are set only for portalType.
 */
#include "game/world/UnitSpawnLocationBlock.h"

#include "game/world/BlockPower.h"
#include "game/world/TerrainModel.h"

#include <memory>

UnitSpawnLocationBlock::UnitSpawnLocationBlock(Terrain* owner, std::int32_t typeCode_)
    : ActiveBlock(owner, typeCode_)
{
    kind = BlockKind::spawnLocation;
    if (typeCode != portalType) {
        return;
    }
    hp = portalHitPoints;
    maxHp = portalHitPoints;
    power = std::make_unique<BlockPower>(this, powerNeed, 0.0f);
    for (std::int32_t face :
        { FaceIndex::top, FaceIndex::minusX, FaceIndex::plusX, FaceIndex::minusZ, FaceIndex::plusZ }) {
        faces[static_cast<std::size_t>(face)].strength = openFaceStrength;
    }
    // A portal built without a terrain gets no model here, because TerrainModel is made from the
    // terrain.
    if (terrain != nullptr) {
        setModel(std::make_unique<TerrainModel>(terrain, portalModel));
    }
}

UnitSpawnLocationBlock::~UnitSpawnLocationBlock() = default;
