/*
 * Builds the light-passing power block with its supply record and weak top and side faces; the
 * booster type also gets hit points, a boost and, given a terrain, its model.
 */
#include "game/world/PowerBlock.h"

#include "game/world/BlockPower.h"
#include "game/world/TerrainModel.h"

PowerBlock::PowerBlock(Terrain* owner, std::int32_t typeCode_)
    : ActiveBlock(owner, typeCode_)
{
    kind = BlockKind::power;
    lightPasses = 1;
    power = std::make_unique<BlockPower>(this, 0.0f, ownSupply);
    getFace(FaceIndex::top)->strength = faceStrength;
    setSideStrengths(faceStrength);
    if (typeCode == boosterType) {
        hp = boosterHitPoints;
        maxHp = boosterHitPoints;
        power->boost = boosterBoost;
        if (terrain != nullptr) {
            setModel(std::make_unique<TerrainModel>(terrain, boosterModel));
        }
    }
}
