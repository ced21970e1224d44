// NPCUnit's self-acting equipment: the items that fire at a path step, after a hit, after a
// blocked hit, on death or on their own timer, the jump with its launch and landing, the
// teleport along the path and the jet trail.
//
// Every decision draws from the synchronised generator, each draw its own statement in the
// order written here; the trail draws only from the cosmetic generator and changes nothing
// but particles. The item walks go by index and re-read the list's end after each item, so
// an item that adds or removes items leaves the walk at the same index of the new list.
#include "game/units/NPCUnit.h"

#include "engine/core/AnimatorObject.h"
#include "engine/core/FastMath.h"
#include "engine/core/PortableTrig.h"
#include "engine/core/RandomGenerator.h"
#include "engine/effects/SingleParticleEffects.h"
#include "game/data/CharacterEquipmentObject.h"
#include "game/data/GameWeapon.h"
#include "game/data/LockstepLog.h"
#include "game/data/NPCUnitType.h"
#include "game/units/CharacterWorld.h"
#include "game/units/CombatEffects.h"
#include "game/units/CombatPresentation.h"
#include "game/units/EquipmentEffects.h"
#include "game/units/NPCAI.h"
#include "game/units/PlayerCommander.h"
#include "game/units/Squad.h"
#include "game/units/UnitWorld.h"
#include "game/world/Block.h"
#include "game/world/BlockFace.h"
#include "game/world/BlockFaceAddOn.h"
#include "game/world/RadioactiveAddOn.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainPath.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t PHASE_PLAYING = 6;
// Situation 0: the chance a usable jump item is tried at a path step, and the remaining path
// beyond which it jumps.
constexpr float JUMP_TRY_CHANCE = 0.35f;
constexpr float JUMP_MIN_REMAINING = 150.0f;
// A teleport needs this part of its distance left on the path.
constexpr float TELEPORT_NEED = 0.4f;
// Item ids with an action of their own.
constexpr int32_t ITEM_RADIOACTIVE_TRAIL = 90;
constexpr int32_t ITEM_RADIOACTIVE_BLOOD = 91;
constexpr int32_t ITEM_FORCE_WAVE = 118;
constexpr int32_t ITEM_RETREAT = 116;
constexpr int32_t ITEM_ENERGY_SHIELD = 52;
constexpr int32_t ITEM_KAMIKAZE = 39;
constexpr int32_t ITEM_SELF_DESTRUCT = 62;
constexpr int32_t ITEM_SPLITTING = 96;
constexpr int32_t ITEM_VETERANCY = 19;
constexpr int32_t ITEM_GROWTH_SERUM = 44;
constexpr int32_t ITEM_MULTIPLY = 88;
constexpr int32_t ITEM_UNSTABLE = 93;
constexpr int32_t ITEM_CARNIVOROUS = 94;
constexpr int32_t ITEM_JUMP_PACK = 40;
constexpr int32_t ITEM_JET_PACK = 11;
// The radioactive coating and how it is attached.
constexpr int32_t RADIOACTIVE_ADDON = 4;
constexpr int32_t ADDON_TEAM = 0;
constexpr int32_t ADDON_PLAYER = -1;
// Radioactive Blood: the column spread, the chance per hit point lost and per column on death,
// and how far above the unit a coated top may be.
constexpr int32_t BLOOD_SPREAD = 2;
constexpr float BLOOD_CHANCE_PER_HP = 0.5f;
constexpr float BLOOD_DEATH_CHANCE = 0.35f;
constexpr int32_t BLOOD_MAX_RISE = 3;
// Teams of the area blows: every side, and a neutral blast.
constexpr int32_t TEAM_EVERY_SIDE = -10000;
constexpr int32_t TEAM_NEUTRAL = -1;
// Retreat: below these hit points, to a cell drawn around the barracks door.
constexpr float RETREAT_HP = 40.0f;
constexpr int32_t SPAWN_POINT_DRAWN = -1;
// Spawned offspring.
constexpr int32_t SPLIT_UNIT_TYPE = 123;
constexpr int32_t SPLIT_COUNT = 2;
constexpr float SPLIT_SCALE = 0.65f;
constexpr float SPLIT_HP = 10.0f;
constexpr float SPLIT_DAMAGE = 0.4f;
constexpr int32_t SPAWN_SPREAD = 2;
constexpr int32_t MULTIPLY_UNIT_TYPE = 122;
constexpr int32_t MULTIPLY_HERO_TYPE = 14;
constexpr int32_t MULTIPLY_HERO_OFFSPRING = 129;
constexpr int32_t MULTIPLY_MAX_FOLLOWERS = 3;
constexpr int32_t BEHAVIOUR_FOLLOW_HERO = 5;
constexpr float MULTIPLY_HERO_SCALE = 0.8f;
constexpr float MULTIPLY_HP_PER_LEVEL = 4.0f;
constexpr float MULTIPLY_HP_BASE = 20.0f;
constexpr float MULTIPLY_DAMAGE_PER_LEVEL = 0.05f;
constexpr float MULTIPLY_DAMAGE_BASE = 0.6f;
constexpr float MULTIPLY_SCALE = 0.75f;
constexpr float MULTIPLY_HP = 30.0f;
constexpr float MULTIPLY_DAMAGE = 0.7f;
// Unstable.
constexpr int32_t UNSTABLE_LOW = -1;
constexpr int32_t UNSTABLE_HIGH = 2;
constexpr float UNSTABLE_SCALE_STEP = 0.1f;
constexpr float UNSTABLE_SCALE_MIN = 0.4f;
constexpr float UNSTABLE_SCALE_MAX = 2.0f;
constexpr float UNSTABLE_HP_STEP = 10.0f;
constexpr float UNSTABLE_DAMAGE_STEP = 0.05f;
constexpr float UNSTABLE_SPEED_STEP = 0.1f;
constexpr float UNSTABLE_SPEED_MIN = 0.5f;
constexpr float UNSTABLE_TWEEN_SECONDS = 1.0f;
constexpr int32_t UNSTABLE_TWEEN_EASING = 3;
constexpr float CARNIVOROUS_HEAL = 3.0f;
// The jump: headroom in cells, forced values, the scatter of the direction, the speed.
constexpr int32_t JUMP_HEADROOM = 4;
constexpr float FORCED_JUMP_SPEED = 100.0f;
constexpr float FORCED_JUMP_ACCURACY = 0.9f;
constexpr float JUMP_SCATTER_DEGREES = 40.0f;
constexpr float DEGREES_TO_RADIANS = 0.01745329f;
constexpr float RADIANS_TO_DEGREES = 57.29578f;
constexpr float FACING_OFFSET = 90.0f;
constexpr float JUMP_SPEED_PER_DISTANCE = 0.063f;
constexpr float JUMP_SPEED_FLOOR = 0.2f;
constexpr float JUMP_SIDEWAYS = 0.6f;
constexpr const char* JUMP_ANIMATION = "jump";
constexpr const char* JUMP_IDLE_ANIMATION = "jumpidle";
constexpr int32_t TYPE_JET_TROOPER = 6;
constexpr int32_t TYPE_JET_BOT = 118;
constexpr int32_t TYPE_HOVER_UNIT = 25;
constexpr float TAKE_OFF_SCALE = 0.8f;
// The landing.
constexpr const char* LANDING_SOUND = "fall_impact.wav";
constexpr float LANDING_RAISE = 10.0f;
constexpr float LANDING_SCALE_CAP = 0.8f;
constexpr float HERO_LANDING = 1.5f;
constexpr float LANDING_RADIUS = 125.0f;
constexpr float LANDING_FORCE = 2.5f;
constexpr float LANDING_DAMAGE = 30.0f;
// The jet trail.
constexpr float TRAIL_NOZZLE = 20.0f;
constexpr float TRAIL_MIN_SIZE = 20.0f;
constexpr float TRAIL_MAX_SIZE = 40.0f;
constexpr float TRAIL_FADE_SPEED = 10.0f;
constexpr float TRAIL_FADE_OFFSET = 20.0f;
constexpr float TRAIL_FADE_RANGE = 30.0f;
constexpr int32_t TRAIL_SHADE_MAX = 51;
constexpr float TRAIL_BRIGHT_MIN = 0.9f;
constexpr int32_t TRAIL_RED_BASE = 204;
constexpr int32_t TRAIL_GREEN_BASE = 102;
constexpr int32_t TRAIL_GREY = 51;
constexpr float TRAIL_SPACING = 0.6f;
constexpr float TRAIL_SPACING_JITTER = 0.15f;
constexpr float TRAIL_POSITION_JITTER = 0.1f;
constexpr float TRAIL_ALPHA_BASE = 1.5f;
constexpr float HOVER_NOZZLE = 25.0f;
constexpr float HOVER_MIN_SIZE = 30.0f;
constexpr float HOVER_MAX_SIZE = 45.0f;
constexpr std::array<int32_t, 3> HOVER_COLOUR { 109, 255, 240 };
constexpr float HOVER_POSITION_JITTER = 0.05f;
constexpr int32_t TRAIL_PARTICLE = 0;

int32_t currentPhase()
{
    // Reads 0 when no callback is set, and periodic items then rest.
    return characterWorld().gamePhase ? characterWorld().gamePhase() : 0;
}

// A colour channel moved towards grey by t.
int32_t towardGrey(float value, float t)
{
    // At t 0 the channel is unchanged and at 1 it is 51. For example, 204 at 0.5 gives 127.5, cut
    // to 127.
    return static_cast<int32_t>(value + (static_cast<float>(TRAIL_GREY) - value) * t);
}

void coatTopFace(Block* block)
{
    // columnTop hands over null for columns it rejects, so a missing block is a normal case here.
    if (block == nullptr)
        return;
    BlockFace* face = block->getFace(0);
    if (face == nullptr)
        return;
    // A face keeps the add-on it has: a radioactive coating is renewed, another kind is left in
    // place.
    if (BlockFaceAddOn* existing = face->getAddOn()) {
        if (existing->type == RADIOACTIVE_ADDON) {
            if (auto* coating = dynamic_cast<RadioactiveAddOn*>(existing))
                coating->renew();
        }
        return;
    }
    face->attachAddOn(RADIOACTIVE_ADDON, ADDON_TEAM, ADDON_PLAYER);
}

void scaleWeaponDamage(GameWeapon* weapon, float factor, float least)
{
    if (weapon == nullptr)
        return;
    // The floor is applied after the factor. Offspring pass 0, while the unstable item passes 1 so
    // that repeated bad rolls cannot wear the damage away.
    weapon->setStat("minDamage", std::max(weapon->getStat("minDamage") * factor, least));
    weapon->setStat("maxDamage", std::max(weapon->getStat("maxDamage") * factor, least));
}

} // namespace

// ---- the unit's own copy of an item's weapon ---------------------------------------------------

namespace {

GameWeapon* weaponOfItem(const NPCUnit& unit, const CharacterEquipmentObject& item)
{
    // The unit's own copy is preferred because item bonuses are added to it. Items for which
    // equipItem made no copy, such as timed ones, fall back to the item's weapon, which may be
    // null, so callers test the result.
    for (GameWeapon* weapon : unit.allWeapons()) {
        if (weapon != nullptr && weapon->identifier == item.id)
            return weapon;
    }
    return item.weapon;
}

} // namespace

// ---- situations ----------------------------------------------------------------------------------

void NPCUnit::useSituationalEquipment(int32_t situation, float amount)
{
    // Offers one event to the carried items in turn; those whose id or flags match the situation
    // react. The amount is read in the hit situation alone, as the hit points lost.
    if (terrain == nullptr)
        return;
    for (std::size_t i = 0; i < items.size(); ++i) {
        CharacterEquipmentObject* item = items[i].get();
        if (item == nullptr)
            continue;
        // Read afresh for each item, because an earlier one may have moved the unit by teleport or
        // retreat. The conversion cuts off fractions.
        const int32_t cellX = static_cast<int32_t>(currentCell[0]);
        const int32_t cellY = static_cast<int32_t>(currentCell[1]);
        const int32_t cellZ = static_cast<int32_t>(currentCell[2]);
        // The highest block of a column, when it lies less than three cells above the unit.
        const auto columnTop = [&](int32_t cx, int32_t cz) -> Block* {
            // The search starts at the topmost layer and goes down, so it meets the highest block
            // first. With the unit in cell 5 a top at 7 is accepted and one at 8 is refused; tops
            // below the unit pass at whatever depth.
            const int32_t top = static_cast<int32_t>(terrain->sizeY) - 1;
            Block* block = terrain->findBlockBelow(cx, top, cz);
            return block != nullptr && block->gridY - cellY < BLOOD_MAX_RISE ? block : nullptr;
        };
        const auto blow = [&](int32_t blowTeam, GameWeapon* weapon, float radius, float force, float damage) {
            // The centre is taken at the moment of the blow. Damage is rolled by the callers
            // beforehand, in a statement of its own, which keeps the order of draws fixed.
            const std::array<float, 3> centre = getCenterPosition();
            terrain->applyForceToArea(
                blowTeam, false, false, weapon, centre[0], centre[1], centre[2], radius, force, damage);
        };
        switch (situation) {
        case SITUATION_PATH_STEP: {
            const TerrainPath* path = getMovePath();
            if (item->jumps != 0 && jumping == 0 && !isOnBlockSide() && item->canUse()) {
                // The draw comes before the look at the path, so the length of the path does not
                // alter how many synchronised numbers are used.
                const bool tried = syncedRandomChance(JUMP_TRY_CHANCE);
                // No path, a failed one or a partial one counts as far to go, since its remaining
                // length does not lead to the destination.
                const bool farToGo = path == nullptr || path->isFailed() || path->isPartial()
                    || path->distanceToEnd() > JUMP_MIN_REMAINING;
                // The negative coordinates leave the choice of target to updateJump.
                if (tried && farToGo)
                    updateJump(item, false, -1.0f, -1.0f, -1.0f);
                // The jump may have cost the item itself.
                if (i >= items.size() || items[i].get() != item)
                    continue;
            }
            // Fetched again because a jump gives up the current movement, so the pointer read
            // above may no longer be valid.
            path = getMovePath();
            // A teleportDistance of 200 needs at least 80 left on the path; with less the item is
            // kept for later.
            if (item->teleports != 0 && state == STATE_WALKING && item->teleportDistance > 0.0f && item->canUse()
                && path != nullptr && item->teleportDistance * TELEPORT_NEED <= path->distanceToEnd()) {
                teleportAlongPath(item);
            }
            if (item->id == ITEM_RADIOACTIVE_TRAIL) {
                // Coats the face the unit is attached to. An existing coating is renewed and an
                // add-on of another type stays untouched.
                if (BlockFace* face = getAttachedFace()) {
                    if (BlockFaceAddOn* existing = face->getAddOn()) {
                        if (auto* coating = dynamic_cast<RadioactiveAddOn*>(existing))
                            coating->renew();
                    } else {
                        face->attachAddOn(RADIOACTIVE_ADDON, ADDON_TEAM, ADDON_PLAYER);
                    }
                }
            }
            break;
        }
        case SITUATION_HIT:
            if (item->id == ITEM_FORCE_WAVE) {
                GameWeapon* weapon = weaponOfItem(*this, *item);
                // The weapon's own cool-down limits the wave here, not the item's, and the unit
                // must be engaged in melee. Otherwise the hit brings no answer.
                if (meleeEngaged != 0 && weapon != nullptr && weapon->canUse()) {
                    weapon->use();
                    playEquipmentEffect(item, this, 0);
                    const float damage = weapon->rollDamage();
                    blow(team, weapon, weapon->getStat("aoe"), weapon->getStat("force"), damage);
                }
            } else if (item->id == ITEM_RETREAT) {
                // All conditions are tested before the item is used, so a unit without a commander
                // or barracks does not waste it.
                if (hp < RETREAT_HP && item->canUse() && commander != nullptr && commander->barracks != nullptr) {
                    item->use();
                    const std::array<float, 3> cell
                        = commander->getSpawnPoint(SPAWN_POINT_DRAWN, -1.0f, -1.0f, -1.0f);
                    // Played at the old place and again after the drop, so both ends of the
                    // retreat are marked.
                    playEquipmentEffect(item, this, 0);
                    terrain->dropCharacterAt(this, static_cast<int32_t>(cell[0]), static_cast<int32_t>(cell[1]),
                        static_cast<int32_t>(cell[2]));
                    setState(STATE_IDLE);
                    playEquipmentEffect(item, this, 0);
                }
            } else if (item->id == ITEM_RADIOACTIVE_BLOOD) {
                playEquipmentEffect(item, this, 1);
                // The chance follows the hit points lost: one point gives 0.5, and two or more
                // give at least 1.0. The column is drawn only after this draw succeeds.
                if (syncedRandomChance(amount * BLOOD_CHANCE_PER_HP)) {
                    // Both offsets are drawn into named values because C++ does not fix the order
                    // in which function arguments are evaluated, and the order of synchronised
                    // draws matters.
                    const int32_t dx = syncedRandomInt(-BLOOD_SPREAD, BLOOD_SPREAD);
                    const int32_t dz = syncedRandomInt(-BLOOD_SPREAD, BLOOD_SPREAD);
                    coatTopFace(columnTop(cellX + dx, cellZ + dz));
                }
            }
            break;
        case SITUATION_BLOCKED:
            if (item->id == ITEM_ENERGY_SHIELD) {
                GameWeapon* weapon = weaponOfItem(*this, *item);
                // No cool-down is checked here, unlike the force wave: the shield answers a
                // blocked hit whenever this situation is raised.
                playEquipmentEffect(item, this, 0);
                if (weapon != nullptr) {
                    const float damage = weapon->rollDamage();
                    blow(team, weapon, weapon->getStat("aoe"), weapon->getStat("force"), damage);
                }
            }
            break;
        case SITUATION_DIED: {
            GameWeapon* weapon = weaponOfItem(*this, *item);
            // Both items blow up with their weapon's values and differ in the team passed on:
            // ITEM_KAMIKAZE names every side, the other the unit's own team.
            if (item->id == ITEM_KAMIKAZE || item->id == ITEM_SELF_DESTRUCT) {
                playEquipmentEffect(item, this, 0);
                if (weapon != nullptr) {
                    const float damage = weapon->rollDamage();
                    blow(item->id == ITEM_KAMIKAZE ? TEAM_EVERY_SIDE : team, weapon, weapon->getStat("aoe"),
                        weapon->getStat("force"), damage);
                }
            } else if (item->id == ITEM_RADIOACTIVE_BLOOD) {
                playEquipmentEffect(item, this, 0);
                if (weapon != nullptr) {
                    const float damage = weapon->rollDamage();
                    // Radius and damage grow with the unit's size, so at a scale of 2 both double.
                    // The force is zero, so the blast does not push.
                    blow(TEAM_NEUTRAL, weapon, weapon->getStat("aoe") * scaleX, 0.0f, damage * scaleX);
                }
                for (int32_t di = -BLOOD_SPREAD; di <= BLOOD_SPREAD; ++di) {
                    // Five by five columns, 25 draws in a fixed order. Swapping the loops would
                    // give the same draws to other columns and break agreement between
                    // synchronised games.
                    for (int32_t dj = -BLOOD_SPREAD; dj <= BLOOD_SPREAD; ++dj) {
                        if (syncedRandomChance(BLOOD_DEATH_CHANCE))
                            coatTopFace(columnTop(cellX + di, cellZ + dj));
                    }
                }
            } else if (item->id == ITEM_SPLITTING) {
                playEquipmentEffect(item, this, 0);
                NPCUnitType* type = getNPCUnitType(SPLIT_UNIT_TYPE);
                // Commander and type are tested in the loop condition, so a missing one means no
                // offspring and not a crash.
                for (int32_t k = 0; commander != nullptr && type != nullptr && k < SPLIT_COUNT; ++k) {
                    NPCUnit* child = commander->spawnUnit(type, SPAWN_SPREAD, true, currentCell[0], currentCell[1],
                        currentCell[2], -1.0f, -1.0f, -1.0f);
                    if (child == nullptr)
                        continue;
                    // Size and hit points are set to fixed values whatever the child's type gives
                    // it; only the damage is relative, at 0.4 of the child's own.
                    child->setScale(SPLIT_SCALE, SPLIT_SCALE, SPLIT_SCALE);
                    child->hp = SPLIT_HP;
                    child->maxHp = SPLIT_HP;
                    scaleWeaponDamage(child->currentWeapon, SPLIT_DAMAGE, 0.0f);
                    playEquipmentEffect(item, child, 1);
                }
            }
            break;
        }
        // No item answers an unknown situation, so the walk ends at once.
        default:
            return;
        }
    }
}

// ---- periodic items ------------------------------------------------------------------------------

void NPCUnit::usePeriodicEquipment()
{
    // Fires the items that act on their own timer. Nothing happens outside the playing phase or
    // without a terrain, so previews and waiting units do not use up synchronised draws.
    if (currentPhase() != PHASE_PLAYING || terrain == nullptr)
        return;
    for (std::size_t i = 0; i < items.size(); ++i) {
        CharacterEquipmentObject* item = items[i].get();
        if (item == nullptr || item->timedEffect == 0 || !item->canUse())
            continue;
        // Set before use(), so the cool-down that follows can run for the newly drawn time.
        if (item->effectTimeMin > 0.0f)
            item->coolDownDuration = syncedRandomFloat(item->effectTimeMin, item->effectTimeMax);
        if (!item->use())
            continue;
        // Comes before the switch because some branches destroy the item or end the unit.
        playEquipmentEffect(item, this, 0);
        switch (item->id) {
        case ITEM_VETERANCY:
            // Adds the item's bonuses once more at each firing, so they pile up over time. With
            // effectTimeMin above zero, applyEquipmentItem draws a second interval, which replaces
            // the one drawn above.
            applyEquipmentItem(item);
            break;
        case ITEM_KAMIKAZE:
            // The blast itself belongs to the death situation of useSituationalEquipment, not to
            // this branch.
            die();
            break;
        case ITEM_GROWTH_SERUM:
            // Erases the item, so the pointer must not be used after this call.
            removeEquipmentKind(item->id);
            break;
        case ITEM_MULTIPLY:
            multiply(item);
            break;
        case ITEM_UNSTABLE: {
            // One draw drives all the changes together. A roll of -1 lowers the scale by 0.1, hit
            // points by 10, damage to 0.95 of its value and speed by 0.1; a roll of 1 raises them
            // by the same steps, and 0 changes nothing within the limits.
            const int32_t v = syncedRandomInt(UNSTABLE_LOW, UNSTABLE_HIGH);
            const float step = static_cast<float>(v);
            const float scale = std::clamp(scaleX + UNSTABLE_SCALE_STEP * step, UNSTABLE_SCALE_MIN, UNSTABLE_SCALE_MAX);
            AnimatorObject& animator = defaultAnimator();
            AnimatorObject::animateScaleX(
                animator, this, UNSTABLE_TWEEN_EASING, &scaleX, 0, UNSTABLE_TWEEN_SECONDS, scale, 0.0f);
            AnimatorObject::animateScaleY(
                animator, this, UNSTABLE_TWEEN_EASING, &scaleY, 0, UNSTABLE_TWEEN_SECONDS, scale, 0.0f);
            AnimatorObject::animateScaleZ(
                animator, this, UNSTABLE_TWEEN_EASING, &scaleZ, 0, UNSTABLE_TWEEN_SECONDS, scale, 0.0f);
            // The floor of 1 keeps a bad roll from killing: 5 hit points at a step of -1 would
            // give -5 and end at 1.
            hp = std::max(hp + UNSTABLE_HP_STEP * step, 1.0f);
            maxHp = std::max(maxHp + UNSTABLE_HP_STEP * step, 1.0f);
            scaleWeaponDamage(currentWeapon, 1.0f + UNSTABLE_DAMAGE_STEP * step, 1.0f);
            baseMoveSpeed = std::max(baseMoveSpeed + UNSTABLE_SPEED_STEP * step, UNSTABLE_SPEED_MIN);
            playEquipmentEffect(item, this, v);
            break;
        }
        case ITEM_CARNIVOROUS:
            if (state == STATE_ATTACKING) {
                // The maximum is raised first, so the heal works against the new limit. Outside an
                // attack the firing is spent without gain.
                maxHp += 1.0f;
                heal(CARNIVOROUS_HEAL);
            }
            break;
        case ITEM_INVULNERABLE:
            // The flag is lowered before die() runs, so the unit is no longer marked invulnerable
            // when its death is handled.
            invulnerable = 0;
            die();
            break;
        default:
            break;
        }
        // An item may have ended the unit; the remaining ones must not act for a dead or destroyed
        // one.
        if (isDestroyed() || dead != 0)
            return;
    }
}

// Spawns one offspring beside the unit. A hero of type 14 makes followers whose strength depends
// on its level, up to a limit; other units make a weaker unit with fixed values.
void NPCUnit::multiply(CharacterEquipmentObject* item)
{
    if (commander == nullptr)
        return;
    // Within a squad the first member alone multiplies, so the squad gains one offspring per round
    // and not one per member. A unit without a squad passes.
    if (squad != nullptr && !squad->getMembers().empty() && squad->getMembers().front() != this)
        return;
    const bool fromHero = typeId == MULTIPLY_HERO_TYPE;
    if (fromHero) {
        int32_t followers = 0;
        for (ITerrainCharacter* character : terrain->characters) {
            auto* other = dynamic_cast<NPCUnit*>(character);
            // Counts offspring that still follow this very unit: the type, the behaviour and the
            // AI's target must all match, so followers of another hero do not use up the limit.
            if (other == nullptr || other == this || other->typeId != MULTIPLY_HERO_OFFSPRING
                || other->behaviourCode != BEHAVIOUR_FOLLOW_HERO || other->getAi() == nullptr
                || other->getAi()->targetUnitId != unitId)
                continue;
            followers += 1;
        }
        // Three followers still allow a fourth; with four the item does nothing.
        if (followers > MULTIPLY_MAX_FOLLOWERS)
            return;
    }
    NPCUnitType* type = getNPCUnitType(fromHero ? MULTIPLY_HERO_OFFSPRING : MULTIPLY_UNIT_TYPE);
    if (type == nullptr)
        return;
    NPCUnit* child = commander->spawnUnit(
        type, SPAWN_SPREAD, true, currentCell[0], currentCell[1], currentCell[2], -1.0f, -1.0f, -1.0f);
    if (child == nullptr)
        return;
    playEquipmentEffect(item, child, 1);
    if (fromHero) {
        // Relative to the size the child was spawned with, unlike the fixed size of split
        // offspring.
        const float scale = child->scaleX * MULTIPLY_HERO_SCALE;
        child->setScale(scale, scale, scale);
        // Level 5 gives 4 * 5 + 20 = 40 hit points.
        const float offspringHp = MULTIPLY_HP_PER_LEVEL * static_cast<float>(level) + MULTIPLY_HP_BASE;
        child->hp = offspringHp;
        child->maxHp = offspringHp;
        // At level 5 the factor is 0.05 * 5 + 0.6 = 0.85. From level 9 on it exceeds 1, and the
        // follower hits harder than its type does.
        scaleWeaponDamage(child->currentWeapon,
            MULTIPLY_DAMAGE_PER_LEVEL * static_cast<float>(level) + MULTIPLY_DAMAGE_BASE, 0.0f);
        if (child->currentWeapon != nullptr)
            child->currentWeapon->setOwner(this);
    } else {
        const float scale = child->scaleX * MULTIPLY_SCALE;
        child->setScale(scale, scale, scale);
        child->hp = MULTIPLY_HP;
        child->maxHp = MULTIPLY_HP;
        scaleWeaponDamage(child->currentWeapon, MULTIPLY_DAMAGE, 0.0f);
    }
}

// ---- the jump --------------------------------------------------------------------------------------

void NPCUnit::updateJump(CharacterEquipmentObject* item, bool forced, float targetX, float targetY, float targetZ)
{
    // Launches a jump as a knock-back the unit gives itself. A forced jump needs no jump item and
    // skips the item's cool-down and self-destruction. A unit already in a jump cannot start
    // another.
    if ((!forced && !hasJumpEquipment()) || jumping != 0 || terrain == nullptr)
        return;
    const int32_t cellX = static_cast<int32_t>(currentCell[0]);
    const int32_t cellY = static_cast<int32_t>(currentCell[1]);
    const int32_t cellZ = static_cast<int32_t>(currentCell[2]);
    // Looks for a ceiling from the cell above the unit. In cell 5 a block at 8 prevents the jump
    // and one at 9 does not. This is tested before the item is used, so a low ceiling costs
    // nothing.
    if (const Block* above = terrain->findBlockAbove(cellX, cellY + 1, cellZ)) {
        if (above->gridY - cellY < JUMP_HEADROOM)
            return;
    }
    if (!forced && item != nullptr) {
        if (!item->canUse())
            return;
        // The item may break instead of carrying the jump. It is erased here, so callers must not
        // touch their pointer before checking that the item is still in the list.
        if (item->selfDestructChance > 0.0f && syncedRandomChance(item->selfDestructChance)) {
            selfDestructEquipment(item->id);
            return;
        }
        item->use();
    }
    // endJump needs this state: the flag lets it run, and the item decides whether the landing
    // breaks it. The point is where the first piece of the trail begins.
    jumping = 1;
    jumpItem = item;
    jumpPoint = getCenterPosition();
    setState(STATE_JUMPING);
    std::array<float, 3> target { targetX, targetY, targetZ };
    // A negative x means that no target was given. The followed unit comes first, then the attack
    // target, then the destination of the unit's march.
    if (targetX < 0.0f) {
        if (followedUnit != nullptr) {
            target = followedUnit->getCenterPosition();
            lockstepLogf(">> %d jumping1: moving target coords = %f, %f, %f", unitId, target[0], target[1], target[2]);
        } else if (hasAttackTarget()) {
            target = terrain->cellCentre(static_cast<int32_t>(attackTargetCell[0]),
                static_cast<int32_t>(attackTargetCell[1]), static_cast<int32_t>(attackTargetCell[2]));
            lockstepLogf(">> %d jumping1: attackTargetId = %d ... attack target coords = %f, %f, %f ... "
                         "attackTargetPosition = %f, %f, %f",
                unitId, attackTargetId, target[0], target[1], target[2], attackTargetCell[0], attackTargetCell[1],
                attackTargetCell[2]);
        } else {
            target = terrain->cellToPosition(static_cast<int32_t>(destinationCell[0]),
                static_cast<int32_t>(destinationCell[1]), static_cast<int32_t>(destinationCell[2]));
            lockstepLogf(">> %d jumping1: main target coords = %f, %f, %f", unitId, target[0], target[1], target[2]);
        }
    }
    // Attack and movement are given up only after the target was read, since clearing them earlier
    // would lose the attack cell the jump aims at.
    clearAttackTarget();
    moveToBlock(static_cast<Block*>(nullptr), -1, false);
    const float dx = target[0] - x;
    const float dz = target[2] - z;
    // Direction on the ground plane, in radians; height plays no part in it or in the distance
    // below.
    const float angle = static_cast<float>(PortableTrig::atan2(dz, dx));
    // A forced jump uses the fixed values even when an item is passed along.
    const bool withItem = !forced && item != nullptr;
    const float maximum = withItem ? item->jumpDistance : FORCED_JUMP_SPEED;
    const float jumpAccuracy = withItem ? item->jumpAccuracy : FORCED_JUMP_ACCURACY;
    // Drawn even for a perfectly accurate jump, so the count of draws does not depend on accuracy.
    // At accuracy 0.9 a draw of 40 turns the jump by 4 degrees; at 1.0 it has no effect.
    const float scatter = syncedRandomFloat(-JUMP_SCATTER_DEGREES, JUMP_SCATTER_DEGREES);
    const float theta = angle + (1.0f - jumpAccuracy) * scatter * DEGREES_TO_RADIANS;
    const float d = std::sqrt(dx * dx + dz * dz);
    lockstepLogf(">> %d jumping2: dist = %f, theta = %f, accuracy = %f ... xyz = %f, %f, %f ... target coords = %f, "
                 "%f, %f",
        unitId, d, theta, jumpAccuracy, x, y, z, target[0], target[1], target[2]);
    desiredFacing = nearFacing(theta * RADIANS_TO_DEGREES + FACING_OFFSET);
    // Speed follows distance between a floor and a cap. With a maximum of 100, a distance of 1000
    // gives 63, one of 100 gives 6.3 and is raised to 20, and one of 2000 gives 126 and is cut to
    // 100.
    const float q = std::max(std::min(maximum, d * JUMP_SPEED_PER_DISTANCE), maximum * JUMP_SPEED_FLOOR);
    const double thetaDegrees = static_cast<double>(theta) * PortableTrig::degreesPerRadian;
    // The sideways speed is 0.6 of the upward one: at q 63 the unit rises with 63 and travels with
    // 37.8, split over x and z by the scattered direction.
    const float vx = JUMP_SIDEWAYS * q * static_cast<float>(PortableTrig::cosDegrees(thetaDegrees));
    const float vz = JUMP_SIDEWAYS * q * static_cast<float>(PortableTrig::sinDegrees(thetaDegrees));
    lockstepLogf(">> %d jumping3: jumpInfo = %f, %f, %f ... forces = %f, %f, %f", unitId, maximum, jumpAccuracy, q,
        vx, q, vz);
    // From here the knock-back carries the flight; emitJumpTrail reads its vertical speed to fade
    // the trail.
    knockBack(false, vx, q, vz);
    playAnimationNamed(JUMP_ANIMATION);
    queueAnimationNamed(JUMP_IDLE_ANIMATION);
    // The take-off show comes from the item if there is one. Without an item only the jet trooper
    // gets a blast.
    if (item != nullptr) {
        playEquipmentEffect(item, this, 0);
    } else if (typeId == TYPE_JET_TROOPER) {
        const std::array<float, 3> centre = getCenterPosition();
        spawnExplosion(ExplosionKind::explosion, 0, -1, -1, -1, "", centre[0], centre[1], centre[2], TAKE_OFF_SCALE);
    }
}

// Turns a knock-back already under way into a jump. It does nothing when the unit is not knocked
// back, and it leaves jumpItem alone.
void NPCUnit::beginJump()
{
    if (knockedBack == 0)
        return;
    jumping = 1;
    jumpPoint = getCenterPosition();
    // The jump items all begin their cool-down, so none of them is ready straight after this
    // flight.
    for (const auto& item : items) {
        if (item != nullptr && item->jumps != 0)
            item->startCoolDown();
    }
}

// Ends the jump on landing: sounds, ground effect, possible loss of the item and a blow around the
// unit. Without a jump under way it returns at once.
void NPCUnit::endJump()
{
    if (jumping == 0)
        return;
    // The item is copied and the state cleared before any effect runs, so a nested call finds no
    // jump and the blow cannot be dealt twice.
    CharacterEquipmentObject* item = jumpItem;
    jumping = 0;
    jumpItem = nullptr;
    // Decided here but carried out further down, so the draw keeps its place in the sequence.
    // Items with no chance to break use no draw.
    const bool breaks
        = item != nullptr && item->selfDestructChance > 0.0f && syncedRandomChance(item->selfDestructChance);
    const bool isHero = characterKind == heroKindCode;
    const std::array<float, 3> centre = getCenterPosition();
    if (unitWorld().playSoundAt)
        unitWorld().playSoundAt(LANDING_SOUND, x, y, z);
    // Without a terrain or a block below, the unit's own height stands in for the ground.
    // Otherwise it is the top of the block, its corner plus its height.
    float ground = y;
    if (terrain != nullptr) {
        if (const Block* below = terrain->findBlockBelowPosition(x, y, z)) {
            if (const BlockFace* top = const_cast<Block*>(below)->getFace(0)) {
                const std::string impact = top->getImpactSoundName();
                if (!impact.empty() && unitWorld().playSoundAt)
                    unitWorld().playSoundAt(impact, x, y, z);
            }
            ground = below->cornerY + below->height;
        }
    }
    // Resistance counts up to 0.8 in the size of the effect. A hero with resistance 2 and scale 1
    // gets 0.8 * 1 * 1.5 = 1.2.
    spawnExplosion(ExplosionKind::groundImpact, 1, -1, -1, -1, "", x, ground + LANDING_RAISE, z,
        std::min(knockBackResistance, LANDING_SCALE_CAP) * scaleY * (isHero ? HERO_LANDING : 1.0f));
    if (breaks) {
        // The effect needs the item, so it comes before the destruction that frees it.
        playEquipmentEffect(item, this, 1);
        selfDestructEquipment(item->id);
    }
    lockstepLogf(">> %d end jump at %f, %f, %f", unitId, centre[0], centre[1], centre[2]);
    if (terrain != nullptr) {
        // Resistance 1 gives radius 125, force 2.5 and damage 30; a hero gets 3.75 and 45 at the
        // same radius. Item weight is added to the resistance, so heavier equipment makes the
        // landing stronger.
        const float heroFactor = isHero ? HERO_LANDING : 1.0f;
        terrain->applyForceToArea(team, false, false, nullptr, centre[0], centre[1], centre[2],
            LANDING_RADIUS * knockBackResistance, LANDING_FORCE * knockBackResistance * heroFactor,
            LANDING_DAMAGE * knockBackResistance * heroFactor);
    }
}

// Moves the unit ahead on its current path and fastens it to the block face of the next point.
// Walking then goes on along the same path.
void NPCUnit::teleportAlongPath(CharacterEquipmentObject* item)
{
    TerrainPath* path = getMovePath();
    // use() stands last, so the item is not spent when there is no path.
    if (item == nullptr || path == nullptr || !item->use())
        return;
    playEquipmentEffect(item, this, 0);
    // Never past the end: one move-speed step short of it, and never backwards.
    const float advance = std::max(std::min(item->teleportDistance, path->distanceToEnd() - moveSpeed), 0.0f);
    // With teleportDistance 200, 150 left and moveSpeed 5, the step is 145. With 3 left it would
    // be -2 and becomes 0.
    path->advance(advance);
    const std::array<float, 3> at = path->getCurrentPosition();
    setPositionVector(Vector3 { at[0], at[1], at[2] });
    const std::vector<TerrainPath::Point>& points = path->getPoints();
    // Raised to zero before the conversion, because a negative index would wrap to a huge unsigned
    // number.
    const std::size_t next = static_cast<std::size_t>(std::max(path->getCurrentIndex() + 1, 0));
    // Past the last point there is no face to take, and the unit keeps the one it had.
    if (next < points.size()) {
        const TerrainPath::Point& point = points[next];
        attachToBlockFace(point.faceIndex, static_cast<int32_t>(point.cell[0]), static_cast<int32_t>(point.cell[1]),
            static_cast<int32_t>(point.cell[2]));
    }
    // The second effect marks the place of arrival, as the first marked the departure.
    playEquipmentEffect(item, this, 0);
}

// ---- the jet trail (cosmetic) --------------------------------------------------------------------

void NPCUnit::emitJumpTrail()
{
    // Draws one piece of trail from the last nozzle position to the present one. It is meant to be
    // called repeatedly during the flight, since each call hands its end point to the next.
    if (jumping == 0)
        return;
    const std::array<float, 3> centre = getCenterPosition();
    // Without an item the id is -1, which matches neither pack, so the unit type decides alone.
    const int32_t itemId = jumpItem != nullptr ? jumpItem->id : -1;
    const bool jet = typeId == TYPE_JET_TROOPER || typeId == TYPE_JET_BOT || itemId == ITEM_JUMP_PACK
        || itemId == ITEM_JET_PACK;
    const bool hover = typeId == TYPE_HOVER_UNIT;
    // Units without a trail still move the point along, so a trail that begins later does not
    // stretch back to the take-off.
    if (!jet && !hover) {
        jumpPoint = centre;
        return;
    }
    // The nozzle distance is turned with the unit and subtracted from the centre. It grows with
    // the unit's size: 20 at scale 1.5 is 30.
    std::array<float, 3> offset { 0.0f, 0.0f, (hover ? HOVER_NOZZLE : TRAIL_NOZZLE) * scaleY };
    rotateAroundY(offset.data(), rotationY);
    const std::array<float, 3> nozzle { centre[0] - offset[0], centre[1] - offset[1], centre[2] - offset[2] };
    const float s = hover ? randomFloat(HOVER_MIN_SIZE, HOVER_MAX_SIZE) : randomFloat(TRAIL_MIN_SIZE, TRAIL_MAX_SIZE);
    const float vertical = knockBackVelocity[1];
    // Fade towards grey as the climb ends: 0 at a vertical speed of 10 or more, about 0.33 at 0,
    // and 1 from -20 downwards.
    const float t
        = vertical < TRAIL_FADE_SPEED ? std::min(1.0f, 1.0f - (vertical + TRAIL_FADE_OFFSET) / TRAIL_FADE_RANGE) : 0.0f;
    int32_t red = 0;
    int32_t green = 0;
    int32_t blue = 0;
    if (hover) {
        const float k = randomFloat(TRAIL_BRIGHT_MIN, 1.0f);
        red = towardGrey(k * static_cast<float>(HOVER_COLOUR[0]), t);
        green = towardGrey(k * static_cast<float>(HOVER_COLOUR[1]), t);
        blue = towardGrey(k * static_cast<float>(HOVER_COLOUR[2]), t);
    } else {
        // One shade is shared by red and green, so the colour shifts as a whole. At full
        // brightness a shade of 51 gives red 255 and green 153. Blue starts at 0 and appears only
        // through the fade.
        const int32_t n = randomInt(0, TRAIL_SHADE_MAX);
        const float k = randomFloat(TRAIL_BRIGHT_MIN, 1.0f);
        red = towardGrey(static_cast<float>(static_cast<int32_t>(k * static_cast<float>(n + TRAIL_RED_BASE))), t);
        green = towardGrey(static_cast<float>(static_cast<int32_t>(k * static_cast<float>(n + TRAIL_GREEN_BASE))), t);
        blue = towardGrey(0.0f, t);
    }
    CombatPresentation* presentation = combatPresentation();
    // The colour draws above happen even without a particle system; they come from the cosmetic
    // generator and do not affect the game.
    if (presentation != nullptr && presentation->particles != nullptr) {
        // Spacing and jitter follow the particle size, so at size 30 the particles lie 18 apart.
        // The last value stays at 1 until t reaches 0.5 and falls to 0.5 at t 1.
        presentation->particles->spawnLine(TRAIL_PARTICLE, red, green, blue, s, jumpPoint, nozzle, TRAIL_SPACING * s,
            TRAIL_SPACING_JITTER * s, (hover ? HOVER_POSITION_JITTER : TRAIL_POSITION_JITTER) * s, { 0.0f, 0.0f, 0.0f },
            std::min(TRAIL_ALPHA_BASE - t, 1.0f));
    }
    // The next piece begins where this one ended, which keeps the trail unbroken.
    jumpPoint = nozzle;
}
