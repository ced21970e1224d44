/*
 * Runs a launcher with a limited stock of flares. performAction() checks each order and either
 * refuses it without changing anything or goes on to reload() or launch(). The stock, flaresLeft,
 * is the one value saved with the block's kind data.
 */
#include "game/world/FlareBlock.h"

#include "game/data/GameCurrency.h"
#include "game/world/BlockKindDataBytes.h"
#include "game/world/BlockPower.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainModel.h"
#include "game/world/TurretHooks.h"
#include "game/world/UtilityBlockHooks.h"
#include "game/world/WorldHooks.h"

#include <algorithm>

FlareBlock::FlareBlock(Terrain* owner, std::int32_t typeCode_)
    : Block(owner, typeCode_)
    , reloadCost(std::make_unique<GameCurrencyAmount>())
{
    kind = BlockKind::utility;
    hp = hitPoints;
    maxHp = hitPoints;
    getFace(FaceIndex::top)->strength = faceStrength;
    setSideStrengths(faceStrength);
    reloadCost->add(reloadCurrency, reloadCostPart);
    reloadCost->add(reloadCurrency, reloadCostPart);
    if (terrain != nullptr) {
        setModel(std::make_unique<TerrainModel>(terrain, model));
    }
}

void FlareBlock::init()
{
    Block::init();
    addAction(BlockActionType::use, useName);
    addAction(BlockActionType::reload, {});
}

void FlareBlock::reload()
{
    flaresLeft = capacity;
}

bool FlareBlock::needsReload() const
{
    return capacity > 0 && flaresLeft <= 0;
}

bool FlareBlock::refuse(const BlockAction& action, const char* text) const
{
    // A negative acting player never gets the message, even if worldLocalPlayer() is negative too.
    if (action.actingPlayer >= 0 && action.actingPlayer == worldLocalPlayer()) {
        utilityShowStickyMessage(text, messageTag, messageSeconds);
    }
    return false;
}

bool FlareBlock::performAction(const BlockAction& action)
{
    if (action.type == BlockActionType::reload) {
        if (!canPlayerAfford(*reloadCost, action.actingPlayer)) {
            return refuse(action, reloadRefused);
        }
        spendPlayerCurrencyAmount(*reloadCost, action.actingPlayer);
        reload();
        // A paid reload is handled (the base would answer false for this type).
        return true;
    }
    if (action.type != BlockActionType::use) {
        return Block::performAction(action);
    }
    // With a capacity below 1 this test is skipped, so an empty stock does not stop the launch.
    if (capacity >= 1 && flaresLeft <= 0) {
        return refuse(action, emptyRefused);
    }
    const BlockPower* record = getPower();
    // A block without a power record counts as powered.
    if (record != nullptr && !record->isSatisfied()) {
        return refuse(action, unpoweredRefused);
    }
    // Looks only at the cell directly above, not at the whole column.
    if (terrain != nullptr && terrain->blockAt(gridX, gridY + 1, gridZ) != nullptr) {
        return refuse(action, blockedRefused);
    }
    return launch();
}

bool FlareBlock::launch()
{
    // The stock drops before the hook is tried, so the count and the answer stay the same whether
    // or not a projectile is made.
    flaresLeft -= 1;
    if (terrain != nullptr && turretHooks().createWeaponProjectile) {
        if (ITurretProjectile* shell
            = turretHooks().createWeaponProjectile(terrain, shellProjectileType, nullptr, team)) {
            shell->launchFrom(id, centreX, centreY, centreZ);
            // The aim keeps the block's own x and z, which makes the shot vertical.
            shell->aimAt(centreX, terrain->getTopHeight(), centreZ);
        }
    }
    utilityPlaySoundAt(launchSound, centreX, centreY, centreZ);
    return true;
}

void FlareBlock::writeKindData(BlockKindData& data) const
{
    writeKindInt32(data, 0, flaresLeft);
}

void FlareBlock::readKindData(const BlockKindData& data)
{
    // With a capacity of 3, a stored 5 becomes 3 and a stored -1 becomes 0. The inner max keeps
    // the upper bound from falling below 0, which std::clamp requires.
    flaresLeft = std::clamp(readKindInt32(data, 0), 0, std::max(capacity, 0));
}
