/*
 * Answers a detonate action by killing the enemy characters in the terrain's list and then
 * destroying the block itself. init registers the action under the bomb block's name, and
 * performAction carries it out, handing other action types to Block.
 */
#include "game/world/KillAllBlock.h"

#include "game/data/IDestructable.h"
#include "game/world/BombBlock.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainModel.h"

#include <vector>

namespace {

constexpr std::uint8_t closedFaceStrength = 1;

} // namespace

KillAllBlock::KillAllBlock(Terrain* owner, std::int32_t typeCode_)
    : Block(owner, typeCode_)
{
    kind = BlockKind::utility;
    hp = maxHp = hitPoints;
    // The top and the four sides only; the bottom keeps the strength it already had.
    for (std::int32_t index :
        { FaceIndex::top, FaceIndex::minusX, FaceIndex::plusX, FaceIndex::minusZ, FaceIndex::plusZ }) {
        getFace(index)->strength = closedFaceStrength;
    }
    if (owner != nullptr) {
        setModel(std::make_unique<TerrainModel>(owner, "turret_obliterator.pmb2"));
    }
}

KillAllBlock::~KillAllBlock() = default;

void KillAllBlock::init()
{
    Block::init();
    addAction(BlockActionType::detonate, BombBlock::detonateName);
}

bool KillAllBlock::performAction(const BlockAction& action)
{
    if (action.type != BlockActionType::detonate) {
        return Block::performAction(action);
    }
    // A late record finds the block already gone.
    if (dead || removed != 0 || terrain == nullptr) {
        return true;
    }
    // Collected first: a death may take a character out of the list.
    std::vector<IDestructable*> doomed;
    for (ITerrainCharacter* character : terrain->characters) {
        const std::int32_t side = character->characterTeam();
        // For a block of team 1, teams 0 and 1 are spared and team 2 is hit.
        if (side == neutralTeam || side == team || character->isDeadOrDestroyed()) {
            continue;
        }
        // A character without a health mixin cannot die this way and is passed over.
        if (IDestructable* health = character->destructable()) {
            doomed.push_back(health);
        }
    }
    for (IDestructable* health : doomed) {
        health->die();
    }
    Block::destroy();
    return true;
}
