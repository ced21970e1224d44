// Using a hero ability: the checks, the approach when the target is out of range, the six
// target modes, the cost and activation, the use sound and looks, and the end of a timed one.
#include "engine/core/RandomGenerator.h"
#include "game/data/GameWeapon.h"
#include "game/data/HeroAbilityObject.h"
#include "game/data/LockstepLog.h"
#include "game/data/NPCUnitType.h"
#include "game/units/CombatEffects.h"
#include "game/units/CommanderWorld.h"
#include "game/units/HeroAbilityEffects.h"
#include "game/units/NPCAI.h"
#include "game/units/NPCHero.h"
#include "game/units/PlayerCommander.h"
#include "game/units/UnitLooks.h"
#include "game/units/UnitWorld.h"
#include "game/world/AOEEffect.h"
#include "game/world/Block.h"
#include "game/world/BlockFace.h"
#include "game/world/Terrain.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr int32_t AI_MODE_HOLD = NPCAI::MODE_HOLD;
constexpr int32_t BODYGUARD_MELEE_TYPE = 109;
constexpr int32_t LARGE_SQUAD = 4;
constexpr int32_t PLACEMENT_SMALL = 2;
constexpr int32_t PLACEMENT_LARGE = 3;
// Drop heights come in steps of 50 above the terrain's top: a draw of 3 starts the unit 150 above
// it.
constexpr float DROP_STEP = 50.0f;
constexpr int32_t DROP_STEPS_MAX = 6;
constexpr float FULL_TURN = 360.0f;
constexpr float DIG_HOP = 10.0f;
// Stands in for the radius when an ability has none; the area is then filtered to the hero's own
// unit id.
constexpr float HERO_ONLY_RADIUS = 50.0f;
constexpr int32_t ABILITY_AREA_LOOK = 5;
constexpr int32_t UNIT_EFFECT_ABILITY = 5;
constexpr int32_t PHASE_USE = 0;
constexpr int32_t PHASE_PULSE = 1;
constexpr float ONE_SHOT = 1.0f;
constexpr int32_t WHITE = 255;
constexpr float FIRM = 1.0f;

// Where the catalogue's effect values sit, by meaning.
namespace EffectValue {
// These are positions in an ability's effectValues, read by addAbilityArea. They must match the
// order of the catalogue data, so renumbering one would feed a bonus from the wrong value.
constexpr int32_t targetable = 0;
constexpr int32_t hpBonus = 1;
constexpr int32_t speed = 2;
constexpr int32_t accuracy = 3;
constexpr int32_t dodge = 4;
constexpr int32_t meleeDodge = 5;
constexpr int32_t rangedDodge = 6;
constexpr int32_t regeneration = 7;
constexpr int32_t damagePerSecond = 8;
constexpr int32_t protection = 9;
constexpr int32_t armour = 10;
constexpr int32_t meleeArmour = 11;
constexpr int32_t rangedArmour = 12;
constexpr int32_t damage = 13;
constexpr int32_t meleeDamage = 14;
constexpr int32_t rangedDamage = 15;
// The numbering jumps from 15 to 19; the positions between are not read in addAbilityArea.
constexpr int32_t rangeExtension = 19;
} // namespace EffectValue

const char* nameOf(const HeroAbilityObject& ability)
{
    return ability.name.c_str();
}

std::array<int32_t, 3> cellOfBlock(const Block& block)
{
    return { block.gridX, block.gridY, block.gridZ };
}

} // namespace

// Packs the ability's data into a look record and hands it to the shared look rule. An empty
// anchor means no face was given, and a null unit means no other character is involved.
void NPCHero::showAbility(const HeroAbilityObject& ability, BlockFace* face, TerrainCharacter* unit, int32_t phase)
{
    HeroAbilityLook look;
    look.id = ability.id;
    look.radius = ability.radius;
    look.aoe = ability.weapon != nullptr ? ability.weapon->aoe : 0.0f;
    look.duration = ability.duration;
    look.uniqueKey = ability.getUniqueKey();
    std::optional<combatlook::Point> anchor;
    if (face != nullptr) {
        anchor = face->getAnchorPoint();
    }
    std::optional<combatlook::Point> start;
    // Only this ability passes a start point, because its beam continues from where beamStart was
    // last left.
    if (ability.id == HeroAbilityId::psychicBlast) {
        start = beamStart;
    }
    applyHeroAbilityRule(look, this, anchor, unit, phase, start);
}

// Runs in a fixed order: readiness and points, range, the work of the mode, the start effect by
// id, then payment, sound and look. A false result means either a refusal or that the hero has
// been sent towards the target, so the ability has to be used again once he is in range.
bool NPCHero::useAbility(HeroAbilityObject* ability, BlockFace* face, TerrainCharacter* target)
{
    if (ability == nullptr || isStunned()) {
        return false;
    }
    const float cost = ability->coolDownDuration;
    // Logged before the readiness and cost checks, so refused attempts also appear in the lockstep
    // log.
    lockstepLogf(">> %d: use ability %s (%d) ... cd = %f, points = %f ... %d, %d ... %d/%f uses ... %d/%f group uses",
        unitId, nameOf(*ability), ability->id, static_cast<double>(cost), static_cast<double>(abilityPoints),
        ability->coolingDown, ability->reloading, static_cast<int32_t>(ability->uses),
        static_cast<double>(ability->maxUses), static_cast<int32_t>(ability->groupUses),
        static_cast<double>(ability->groupSize));
    // A cost equal to the points held is accepted: 16 points pay for a cost of 16.
    if (!ability->canUse() || cost > abilityPoints) {
        return false;
    }
    const float range = ability->targetRange;
    NPCAI* brain = getAi();
    // A face with a block takes precedence over a unit target. A target range of zero or less
    // skips the distance check altogether.
    if (range > 0.0f && face != nullptr && face->block != nullptr) {
        const Block& block = *face->block;
        // Range is tested per horizontal axis, so it is a square and height is ignored. With a
        // range of 100, offsets of 90 and 90 pass although the straight distance is about 127.
        if (std::fabs(block.centreX - x) > range || std::fabs(block.centreZ - z) > range) {
            // An approach already under way to this same block is left alone, so repeated calls do
            // not set the mode and order again.
            if (brain != nullptr && !(brain->mode == NPCAI::MODE_ABILITY && getOrderTargetBlock() == &block)) {
                brain->setMode(NPCAI::MODE_ABILITY);
                brain->abilityType = ability->id;
                const std::array<int32_t, 3> cell = cellOfBlock(block);
                // The order keeps the cell and face index rather than a pointer; the ability id
                // stored in the brain tells which ability the approach is for.
                orderTargetCell
                    = { static_cast<float>(cell[0]), static_cast<float>(cell[1]), static_cast<float>(cell[2]) };
                orderFace = face->index;
            }
            return false;
        }
    } else if (range > 0.0f && target != nullptr) {
        const std::array<float, 3> there = target->getCharacterPosition();
        if (std::fabs(there[0] - x) > range || std::fabs(there[2] - z) > range) {
            // The same guard as for blocks, but the target is recognised by its unit id.
            if (brain != nullptr && !(brain->mode == NPCAI::MODE_ABILITY && brain->targetUnitId == target->unitId)) {
                brain->setMode(NPCAI::MODE_ABILITY);
                brain->abilityType = ability->id;
                brain->targetUnitId = target->unitId;
            }
            return false;
        }
    }
    lockstepLogf(">> %d: using ability %s (%d) -- %d", unitId, nameOf(*ability), ability->id, ability->abilityMode);
    switch (ability->abilityMode) {
    case ABILITY_MODE_WEAPON_ON_TARGET:
        if (!strikeWithWeapon(*ability, face, target)) {
            return false;
        }
        break;
    case ABILITY_MODE_LEND_WEAPON:
        if (!lendWeapon(*ability)) {
            return false;
        }
        break;
    case ABILITY_MODE_AREA_EFFECT:
        addAbilityArea(*ability);
        break;
    case ABILITY_MODE_SUMMON:
        if (!summonUnits(*ability, face)) {
            return false;
        }
        break;
    case ABILITY_MODE_PLACE_OBJECT: {
        if (commander == nullptr || commander->findAction(COMMANDER_BUILD_ACTION) == nullptr) {
            return true;
        }
        // Without a chosen face the build goes on the face the hero is attached to.
        BlockFace* place = face != nullptr ? face : getAttachedFace();
        if (place == nullptr) {
            return false;
        }
        // Only the owner's peer files the build record, yet the result is the same on every peer,
        // so control flow does not diverge between them.
        if (queuesBuildsHere()) {
            queueBuildOnFace(*place, ability->placedObjectId);
        }
        // Placement leaves here, so the start effect, cost, charge, sound and look further down
        // are not run for this mode.
        return true;
    }
    case ABILITY_MODE_TELEPORT:
        if (!teleportTo(*ability, face)) {
            return false;
        }
        break;
    // Other modes have no work of their own at this stage; what they do comes from
    // startAbilityEffect, which goes by id.
    default:
        break;
    }
    if (!startAbilityEffect(*ability, face, target)) {
        return false;
    }
    // Points are deducted only after both the mode's work and the start effect have succeeded, so
    // a refusal above costs none.
    abilityPoints -= cost;
    ability->addCharge();
    if (!ability->useSound.empty()) {
        const CommanderWorld& world = commanderWorld();
        const UnitWorld& units = unitWorld();
        // The hero's own player hears the plain sound; other devices play it at the hero's
        // position.
        if (isLocalHero()) {
            if (world.playSound) {
                world.playSound(ability->useSound);
            }
        } else if (units.playSoundAt) {
            units.playSoundAt(ability->useSound, x, y, z);
        }
    }
    // A lent weapon skips this effect; lendWeapon has already made sure that the hero is
    // attacking.
    if (ability->abilityMode != ABILITY_MODE_LEND_WEAPON) {
        playUnitEffect(UNIT_EFFECT_ABILITY);
    }
    showAbility(*ability, face, target, PHASE_USE);
    return true;
}

// Applies one damage roll to the whole area through the terrain. The hero's knock-back resistance
// is raised for the call and then put back, since he may stand inside his own blast.
void NPCHero::strikeArea(GameWeapon& weapon, float px, float py, float pz)
{
    if (terrain == nullptr) {
        return;
    }
    const float resistance = knockBackResistance;
    knockBackResistance = FIRM;
    const float damage = weapon.rollDamage();
    terrain->applyForceToArea(team, true, false, &weapon, px, py, pz, weapon.aoe, weapon.force, damage);
    knockBackResistance = resistance;
}

// Picks the strike from the face and the weapon's area. Without a face, an area weapon bursts
// around the hero even if a target was given; the target counts only for a weapon without an area.
bool NPCHero::strikeWithWeapon(HeroAbilityObject& ability, BlockFace* face, TerrainCharacter* target)
{
    GameWeapon* weapon = ability.weapon;
    if (weapon == nullptr) {
        return false;
    }
    weapon->use();
    if (face == nullptr) {
        if (weapon->aoe > 0.0f) {
            const std::array<float, 3> c = getCenterPosition();
            strikeArea(*weapon, c[0], c[1], c[2]);
        } else if (target != nullptr) {
            // Dodge is decided before damage, so a dodged strike makes no damage roll. Swapping
            // the two could shift the order of synchronised draws.
            if (target->rollDodge(weapon)) {
                target->showStatusIcon(ICON_DODGED, WHITE, WHITE, WHITE);
            } else {
                const std::array<float, 3> from = getCenterPosition();
                const std::array<float, 3> to = target->getCenterPosition();
                const float damage = weapon->rollDamage();
                // The last three values are the vector from the hero's centre to the target's,
                // giving the direction of the hit.
                target->takeWeaponHit(weapon, damage, to[0] - from[0], to[1] - from[1], to[2] - from[2]);
            }
        }
    } else if (weapon->aoe > 0.0f) {
        const std::array<float, 3> anchor = face->getAnchorPoint();
        strikeArea(*weapon, anchor[0], anchor[1], anchor[2]);
    }
    return true;
}

// Makes the ability's weapon the hero's temporary weapon for a single use. The attack state is
// checked first, so a refusal leaves the weapon's uses and tempWeapon unchanged.
bool NPCHero::lendWeapon(HeroAbilityObject& ability)
{
    GameWeapon* weapon = ability.weapon;
    if (weapon == nullptr) {
        return false;
    }
    if (state != STATE_ATTACKING) {
        tellOwner("You must be attacking to use this ability.");
        return false;
    }
    weapon->setUses(static_cast<int32_t>(ONE_SHOT), true);
    tempWeapon = weapon;
    lockstepLogf(">> %d: set temp weapon to %s (%d)", unitId, weapon->name.c_str(), weapon->identifier);
    return true;
}

// Turns the ability's effect values into a timed area on the hero, or prolongs the one already
// running under the same key.
void NPCHero::addAbilityArea(HeroAbilityObject& ability)
{
    const int32_t key = ability.getUniqueKey();
    if (areaEffect != nullptr) {
        for (const std::unique_ptr<AreaRecord>& area : areaEffect->getAreas()) {
            // A repeated use adds time instead of stacking a second area: 3 seconds left plus a
            // duration of 10 gives 13. The bonuses stay as they were set at creation.
            if (area->key == key && area->secondsLeft > 0.0f) {
                area->secondsLeft += ability.duration;
                return;
            }
        }
    }
    // A negative side code keeps the area to the hero's own side.
    const int32_t side = ability.effectCodes[1] < 0 ? AreaSide::own : ability.effectCodes[1];
    AreaRecord* area = addAreaEffect(key, ability.effectCodes[0], side, ability.radius);
    if (area == nullptr) {
        return;
    }
    area->lookType = ABILITY_AREA_LOOK;
    area->secondsLeft = ability.duration;
    area->showRings = ability.effectFlag ? 1 : 0;
    // With no radius the effect is for the hero alone. The filter shuts out other units, while the
    // positive radius gives the area some extent around him.
    if (ability.radius <= 0.0f) {
        area->unitFilter = unitId;
        area->radius = HERO_ONLY_RADIUS;
    }
    const HeroAbilityEffectValues& v = ability.effectValues;
    area->targetabilityBonus = static_cast<int32_t>(v.get(EffectValue::targetable));
    area->maxHpBonus = v.get(EffectValue::hpBonus);
    area->speedBonus = v.get(EffectValue::speed);
    area->accuracyBonus = v.get(EffectValue::accuracy);
    area->dodgeBonus = v.get(EffectValue::dodge);
    area->meleeDodgeBonus = v.get(EffectValue::meleeDodge);
    area->rangedDodgeBonus = v.get(EffectValue::rangedDodge);
    area->healPerPass = v.get(EffectValue::regeneration);
    area->damagePerPass = v.get(EffectValue::damagePerSecond);
    area->protectionBonus = v.get(EffectValue::protection);
    area->armorBonus = v.get(EffectValue::armour);
    area->meleeArmorBonus = v.get(EffectValue::meleeArmour);
    area->rangedArmorBonus = v.get(EffectValue::rangedArmour);
    area->damageBonus = v.get(EffectValue::damage);
    area->meleeDamageBonus = v.get(EffectValue::meleeDamage);
    area->rangedDamageBonus = v.get(EffectValue::rangedDamage);
    area->distanceBonus = v.get(EffectValue::rangeExtension);
}

// Spawns one squad of the ability's unit type. A spawn that fails is skipped and the use still
// counts as successful.
bool NPCHero::summonUnits(HeroAbilityObject& ability, BlockFace* face)
{
    if (commander == nullptr || terrain == nullptr) {
        return false;
    }
    const bool melee = currentWeapon != nullptr && currentWeapon->isMelee();
    // Bodyguards follow the hero's current weapon: with a melee weapon in hand the melee type
    // replaces the catalogue's. Having no weapon counts as not melee.
    const int32_t typeId
        = ability.id == HeroAbilityId::bodyguard && melee ? BODYGUARD_MELEE_TYPE : ability.summonUnitType;
    NPCUnitType* type = getNPCUnitType(typeId);
    if (type == nullptr) {
        return false;
    }
    const int32_t count = type->getSquadSize();
    // A squad of 4 still uses the small placement; 5 or more use the large one.
    const int32_t placement = count > LARGE_SQUAD ? PLACEMENT_LARGE : PLACEMENT_SMALL;
    // Units appear at the hero's cell unless a face with a block was chosen. Their goal below is
    // still worked out from the hero's position.
    std::array<float, 3> cell = currentCell;
    if (face != nullptr && face->block != nullptr) {
        const std::array<int32_t, 3> c = cellOfBlock(*face->block);
        cell = { static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]) };
    }
    const std::array<float, 3> goal = commander->getBasePoint(x, y, z);
    for (int32_t i = 0; i < count; ++i) {
        NPCUnit* unit
            = commander->spawnUnit(type, placement, false, cell[0], cell[1], cell[2], goal[0], goal[1], goal[2]);
        if (unit == nullptr) {
            continue;
        }
        // Synchronised draws: one facing for each unit spawned, then a drop height for those with
        // jump equipment. Adding, removing or reordering a draw here puts the peers out of step.
        const float facing = syncedRandomFloat(0.0f, FULL_TURN);
        unit->setRotation(unit->rotationX, facing, unit->rotationZ);
        if (unit->hasJumpEquipment()) {
            const int32_t steps = syncedRandomInt(0, DROP_STEPS_MAX);
            unit->setCharacterPosition(
                unit->x, terrain->getTopHeight() + DROP_STEP * static_cast<float>(steps), unit->z);
            unit->knockBack(true, 0.0f, 0.0f, 0.0f);
            unit->beginJump();
        }
        ::playUnitEffect(unit, UNIT_EFFECT_ARRIVAL);
        if (ability.id == HeroAbilityId::split) {
            // The new unit reads the hero's values before they are halved, so the order matters.
            // With a hero at 100 and two units, the first gets 50, the second 25, and the hero
            // ends at 25. The floor of 1 applies to the new unit only.
            unit->maxHp = std::max(maxHp * 0.5f, 1.0f);
            unit->hp = std::max(hp * 0.5f, 1.0f);
            hp *= 0.5f;
            maxHp *= 0.5f;
            for (const auto& extra : furtherWeapons) {
                auto copy = std::make_unique<GameWeapon>();
                copy->copyStatsFrom(extra.get());
                copy->name = extra->name;
                // Each copy gets the new unit as owner, with its unit and player ids, so that the
                // weapon does not keep acting in the hero's name.
                copy->setOwner(unit);
                copy->ints[WEAPON_ATTACKER_ID_INT] = unit->unitId;
                copy->ints[WEAPON_OWNER_PLAYER_INT] = unit->playerId;
                unit->furtherWeapons.push_back(std::move(copy));
            }
        }
        showAbility(ability, nullptr, unit, PHASE_PULSE);
    }
    return true;
}

// Finds a free spot at or above the chosen block, moves nearby units of the same player along,
// then the hero, and finally strikes around the arrival point if the weapon has an area.
bool NPCHero::teleportTo(HeroAbilityObject& ability, BlockFace* face)
{
    if (face == nullptr || face->block == nullptr || terrain == nullptr) {
        return false;
    }
    Block* destination = face->block;
    if (destination->impassable != 0) {
        return false;
    }
    // Climbs the column until a block has an uncovered top. If the column runs out, destination
    // becomes null and the use is refused.
    while (destination != nullptr && destination->getFace(FaceIndex::top)->isCovered()) {
        destination = destination->getNeighbourUp();
    }
    if (destination == nullptr) {
        tellOwner("You can't teleport there.");
        return false;
    }
    // Tested after the climb, so it is the block the hero would land on that must be terrain, not
    // the one chosen.
    if (ability.id == HeroAbilityId::dig && destination->kind != BlockKind::terrain) {
        tellOwner("You can only teleport to a terrain block.");
        return false;
    }
    const std::array<int32_t, 3> cell = cellOfBlock(*destination);
    if (ability.radius > 0.0f) {
        const float r2 = ability.radius * ability.radius;
        // The list is copied: placing characters does not change it, but the walk stays by value.
        const std::vector<ITerrainCharacter*> list = terrain->characters;
        for (ITerrainCharacter* character : list) {
            TerrainCharacter* other = TerrainCharacter::of(character);
            if (other == nullptr || other == this || other->playerId != playerId || !other->isAlive()) {
                continue;
            }
            const float dx = other->x - x;
            const float dy = other->y - y;
            const float dz = other->z - z;
            // Distance to companions is measured in all three axes, from the hero's place before
            // he moves.
            if (dx * dx + dy * dy + dz * dz > r2) {
                continue;
            }
            showAbility(ability, nullptr, other, PHASE_PULSE);
            // Companions keep their horizontal cell offset from the hero: with the hero at 10, a
            // companion at 12 and a destination of 30, the companion lands at 32. All of them
            // arrive at the destination's height.
            const int32_t offsetX = Terrain::truncateToInt(other->currentCell[0] - currentCell[0]);
            const int32_t offsetZ = Terrain::truncateToInt(other->currentCell[2] - currentCell[2]);
            terrain->dropCharacterAt(other, cell[0] + offsetX, cell[1], cell[2] + offsetZ);
            if (TerrainNPC* npc = other->asNPC()) {
                // Movement is stopped and the unit set idle, so that it does not carry on with a
                // path begun at the old place.
                npc->stopMoving();
                npc->setState(static_cast<int16_t>(STATE_IDLE));
                npc->refreshAi();
            }
            showAbility(ability, nullptr, other, PHASE_PULSE);
        }
    }
    showAbility(ability, nullptr, nullptr, PHASE_PULSE);
    // The hero must move last, because the radius test and the cell offsets above both read his
    // old position.
    terrain->dropCharacterAt(this, cell[0], cell[1], cell[2]);
    showAbility(ability, face, nullptr, PHASE_PULSE);
    if (ability.id == HeroAbilityId::dig) {
        setAiModeAndHold(AI_MODE_HOLD, false);
        const float facing = syncedRandomFloat(0.0f, FULL_TURN);
        setRotation(rotationX, facing, rotationZ);
        knockBack(false, 0.0f, DIG_HOP, 0.0f);
    } else {
        setAiModeAndHold(AI_MODE_HOLD, true);
    }
    // Comes after the drop, so the centre is that of the arrival point.
    if (ability.weapon != nullptr && ability.weapon->aoe > 0.0f) {
        const std::array<float, 3> c = getCenterPosition();
        strikeArea(*ability.weapon, c[0], c[1], c[2]);
    }
    return true;
}

// The running effect goes by ability id, not by mode; ids not listed do nothing here.
void NPCHero::applyAbilityEffect(HeroAbilityObject* ability)
{
    if (ability == nullptr) {
        return;
    }
    switch (ability->id) {
    case HeroAbilityId::camouflage:
    case HeroAbilityId::highYield:
        showAbility(*ability, nullptr, nullptr, PHASE_USE);
        break;
    case HeroAbilityId::blockbotBarrage:
        fireBarrage(*ability);
        break;
    default:
        break;
    }
}

// Ends a timed ability once; a call for an inactive one returns at the guard, so the undo cannot
// run twice.
void NPCHero::endAbilityEffect(HeroAbilityObject* ability)
{
    if (ability == nullptr || !ability->active) {
        return;
    }
    onAbilityEnded(ability->id, this);
    // Cleared before the undo, so if that leads back into this method the second call stops at the
    // guard.
    ability->active = false;
    ability->timeLeft = 0.0f;
    undoAbilityEffect(*ability);
}
