/*
 * Feeds the state of the orbital lasers, target lights and charge-up blocks into a running state
 * hash. The values form one flat stream, first the orbital group and then the matching blocks of
 * the terrain's active list, so the order of the calls is part of the result. It reads state and
 * changes none.
 */
#include "game/world/ChargeUpBlock.h"
#include "game/world/OrbitalLaserTurretBlock.h"
#include "game/world/TargetLightBlock.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainLight.h"
#include "game/world/WorldStateHash.h"

void addTurretKindsToStateHash(const Terrain& terrain, StateHasher& hasher)
{
    // The orbital group: its lasers in construction order, the leader, the strike.
    const OrbitalLaserGroup& group = orbitalLaserGroup();
    // The count goes in ahead of the entries, so lists of different length already differ here.
    hasher.addInt(static_cast<std::int32_t>(group.lasers.size()));
    for (const OrbitalLaserTurretBlock* laser : group.lasers) {
        hasher.addInt(laser->id);
        hasher.addByte(laser->isRegistered() ? 1 : 0);
        hasher.addByte(laser->isReadyThisStrike() ? 1 : 0);
    }
    // A group without a leader adds -1, so the stream keeps its length.
    hasher.addInt(group.leader != nullptr ? group.leader->id : -1);
    for (float value : group.strikePoint) {
        hasher.addFloat(value);
    }
    hasher.addInt(group.readyCount);
    // The target lights and the acting blocks of the kinds, in the acting-block list's order.
    for (const Block* block : terrain.activeBlocks) {
        if (const auto* light = dynamic_cast<const TargetLightBlock*>(block)) {
            hasher.addInt(light->id);
            hasher.addInt(light->sightCheckCounter);
            hasher.addInt(light->sightCheckInterval);
            for (float value : light->lightTarget) {
                hasher.addFloat(value);
            }
            for (float value : light->litPoint) {
                hasher.addFloat(value);
            }
            const TerrainLight* shining = light->getTerrainLight();
            // A target light without a terrain light adds -1, which tells it apart from one at
            // intensity 0.
            hasher.addFloat(shining != nullptr ? shining->intensity : -1.0f);
        } else if (const auto* charged = dynamic_cast<const ChargeUpBlock*>(block)) {
            hasher.addInt(charged->id);
            for (float value : { charged->chargeCapacity, charged->charge, charged->chargeRate, charged->minChargeToUse,
                     charged->chargeCostPerUse, charged->stackChargeBonus, charged->stackRateBonus }) {
                hasher.addFloat(value);
            }
        }
    }
}
