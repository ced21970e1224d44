/*
 * Fills a block with charge each turn and spends it on a blast or a teleport. The constructor
 * picks the rates and model by type, init adds the weapon and the player's action, and update
 * raises the charge while the block can operate. A use goes from performAction to trigger, which
 * checks the minimum, gathers from stacked mates, caps the sum, acts and then takes the cost.
 */
#include "game/world/ChargeUpBlock.h"

#include "engine/core/FrameRate.h"
#include "engine/effects/LightningEffect.h"
#include "game/data/BuildableCatalogue.h"
#include "game/data/BuildableObject.h"
#include "game/data/GameWeapon.h"
#include "game/world/BlockPower.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainModel.h"
#include "game/world/TurretHooks.h"

#include <algorithm>
#include <vector>

namespace {

const char* const dischargerModel = "viravadi_turret_discharger.pmb2";
const char* const teleporterModel = "blockoid_turret_teleporter.pmb2";
constexpr float dischargerRate = 0.03f;
constexpr float dischargerMinimum = 0.1f;
constexpr float dischargerStackBonus = 0.02f;
constexpr float teleporterRate = 1.0f;
constexpr float teleporterMinimum = 1.0f;
constexpr float crackleScale = 1.0f;

// Compares pointers without following them, so it can be asked about a unit that no longer exists.
bool isListed(const Terrain& terrain, const ITerrainCharacter* unit)
{
    return std::find(terrain.characters.begin(), terrain.characters.end(), unit) != terrain.characters.end();
}

} // namespace

ChargeUpBlock::ChargeUpBlock(Terrain* owner, std::int32_t typeCode_)
    : ActiveBlock(owner, typeCode_)
{
    kind = BlockKind::chargeUp;
    const char* modelName = nullptr;
    if (typeCode == dischargerType) {
        chargeRate = dischargerRate;
        minChargeToUse = dischargerMinimum;
        stackChargeBonus = dischargerStackBonus;
        stackGroup = dischargerType;
        maxStackHeight = dischargerStackHeight;
        modelName = dischargerModel;
    } else if (typeCode == teleporterType) {
        chargeRate = teleporterRate;
        minChargeToUse = teleporterMinimum;
        // Any other type stops here with the field defaults, without power or a model, and trigger
        // does nothing for it beyond the common steps.
        modelName = teleporterModel;
    } else {
        return;
    }
    hp = chargeHitPoints;
    maxHp = chargeHitPoints;
    power = std::make_unique<BlockPower>(this, powerNeed, 0.0f);
    if (terrain == nullptr) {
        return;
    }
    setModel(std::make_unique<TerrainModel>(terrain, modelName));
    TerrainModel* shown = getModel();
    if (typeCode == dischargerType && shown != nullptr) {
        // The idle crackle: a look only, drawing from the cosmetic generator.
        auto* effect = new LightningEffect(crackleScale);
        effect->setPosition(0.0f, crackleHeight, 0.0f);
        effect->setPrimaryColorHex(crackleColour, crackleBrightness);
        shown->addChild(effect);
        // The model's child list holds the effect; this weak reference only lets others find it
        // while it lives.
        crackle.set(effect);
        effect->startNow();
    }
}

ChargeUpBlock::~ChargeUpBlock() = default;

void ChargeUpBlock::init()
{
    ActiveBlock::init();
    if (const BuildableObject* entry = getBuildableObject(typeCode); entry != nullptr && entry->weapon != nullptr) {
        weapon = std::make_unique<GameWeapon>(entry->weapon);
        // The id and player are copied once, so both must be set before init runs.
        weapon->ints[WEAPON_ATTACKER_ID_INT] = id;
        weapon->ints[WEAPON_OWNER_PLAYER_INT] = player;
    }
    if (player >= 0) {
        addAction(BlockActionType::use, useActionName);
    }
}

bool ChargeUpBlock::performAction(const BlockAction& action)
{
    if (action.type != BlockActionType::use) {
        return ActiveBlock::performAction(action);
    }
    // The action counts as handled even when the charge is too low for trigger to do anything.
    trigger();
    return true;
}

void ChargeUpBlock::applyStackBonus(
    std::int32_t /*indexInStack*/, std::int32_t stackCount, std::int32_t /*indexOfType*/, std::int32_t /*countOfType*/)
{
    // A lone block gets no bonus. In a stack of three each discharger gains 0.02 * 2 = 0.04, so it
    // charges at 0.07 instead of 0.03.
    stackRateBonus = stackChargeBonus * static_cast<float>(stackCount - 1);
}

void ChargeUpBlock::update()
{
    ActiveBlock::update();
    if (!canOperate()) {
        return;
    }
    charge += frameTime() * (chargeRate + stackRateBonus);
    charge = std::min(charge, chargeCapacity);
    showEffect(this, effectCharging);
}

void ChargeUpBlock::showEffect(Block* block, std::int32_t mode)
{
    if (turretHooks().triggerBlockEffect) {
        turretHooks().triggerBlockEffect(block, mode);
    }
}

bool ChargeUpBlock::gatherFrom(Block* neighbour)
{
    if (neighbour == nullptr || neighbour->dead != 0 || neighbour->typeCode != typeCode || neighbour->team != team) {
        return false;
    }
    auto* mate = dynamic_cast<ChargeUpBlock*>(neighbour);
    if (mate == nullptr) {
        return false;
    }
    // The sum may exceed the capacity during the walk; trigger caps it afterwards.
    charge += mate->charge;
    mate->charge = 0.0f;
    showEffect(mate, effectTransfer);
    return true;
}

void ChargeUpBlock::teleportOwnersUnits()
{
    // The unit list is copied: a teleport may change it, and a unit gone meanwhile is skipped.
    const std::vector<ITerrainCharacter*> units = terrain->characters;
    for (ITerrainCharacter* unit : units) {
        // The list check must come first, since the later tests call into the unit, which an
        // earlier teleport may have removed.
        if (!isListed(*terrain, unit) || unit->characterTeam() != team || unit->characterPlayer() != player) {
            continue;
        }
        const std::array<float, 3> at = unit->getCenterPosition();
        const float dx = at[0] - cornerX;
        const float dy = at[1] - cornerY;
        const float dz = at[2] - cornerZ;
        // The reach is 500 units, compared squared to avoid a root. Written as a negated test, it
        // also skips a unit whose distance is not a number.
        if (!(dx * dx + dy * dy + dz * dz <= teleportReachSquared)) {
            continue;
        }
        std::array<float, 3> spawn { 0.0f, 0.0f, 0.0f };
        if (turretHooks().commanderSpawnPoint) {
            // Asked once per unit moved, so the draws behind it follow the order of the character
            // list; changing that order or the filters above would change them.
            spawn = turretHooks().commanderSpawnPoint(player);
        }
        unit->playUnitEffect(ITerrainCharacter::UNIT_EFFECT_TELEPORT);
        terrain->dropCharacterAt(unit, Terrain::truncateToInt(spawn[0]), Terrain::truncateToInt(spawn[1]),
            Terrain::truncateToInt(spawn[2]));
        unit->setCharacterState(ITerrainCharacter::STATE_TELEPORTED);
        if (unit->canBeTargeted()) {
            unit->setAttackTarget(nullptr);
            unit->moveToBlock(nullptr, -1, 0);
            unit->refreshAi();
        }
        // Played a second time so that the effect shows at the arrival point as well as at the
        // departure.
        unit->playUnitEffect(ITerrainCharacter::UNIT_EFFECT_TELEPORT);
    }
}

void ChargeUpBlock::trigger()
{
    // Only this block's own charge counts here, before any gathering. The teleporter's minimum
    // equals its capacity, so it must be full.
    if (charge < minChargeToUse) {
        return;
    }
    ActiveBlock::trigger();
    if (stackGroup >= 0) {
        // A null, dead or foreign neighbour ends the walk, so a gap cuts off the blocks beyond it.
        // The step to the next block runs only after a successful gather, when the pointer is not
        // null.
        for (Block* below = getNeighbourDown(); gatherFrom(below); below = below->getNeighbourDown()) {
        }
        for (Block* above = getNeighbourUp(); gatherFrom(above); above = above->getNeighbourUp()) {
        }
    }
    // Three dischargers at 0.5 add up to 1.5 and release 1.0.
    charge = std::min(charge, chargeCapacity);
    if (typeCode == teleporterType) {
        const bool commanded = turretHooks().hasCommander && turretHooks().hasCommander(player);
        if (!commanded || terrain == nullptr) {
            // Leaves before the cost is taken, so the teleporter keeps its charge when the player
            // has no commander.
            return;
        }
        teleportOwnersUnits();
    } else if (typeCode == dischargerType) {
        if (terrain != nullptr && weapon != nullptr) {
            // Damage, radius and force all scale with the charge: at 0.5 each is half the weapon's
            // value.
            const float damage = weapon->rollDamage() * charge;
            terrain->applyForceToCharacters(
                team, weapon.get(), centreX, centreY, centreZ, weapon->aoe * charge, weapon->force * charge, damage);
        }
    } else {
        return;
    }
    showEffect(this, effectUse);
    // A cost of zero means that a use empties the block, not that it is free.
    charge = chargeCostPerUse > 0.0f ? charge - chargeCostPerUse : 0.0f;
}
