// What the hero abilities do by id: their start effects (after the target mode has run), the
// blockbot's salvo while it lasts, and the undoing at their end. Every synchronised draw is its
// own statement, in the order the rules give.
#include "engine/core/RandomGenerator.h"
#include "game/data/CharacterEquipmentObject.h"
#include "game/data/GameWeapon.h"
#include "game/data/HeroAbilityObject.h"
#include "game/units/NPCAI.h"
#include "game/units/NPCHero.h"
#include "game/units/PlayerCommander.h"
#include "game/units/Squad.h"
#include "game/units/WeaponProjectile.h"
#include "game/world/ActiveBlock.h"
#include "game/world/Block.h"
#include "game/world/BlockFace.h"
#include "game/world/BlockFaceAddOn.h"
#include "game/world/RadioactiveAddOn.h"
#include "game/world/Terrain.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Tells showAbility which moment is being shown: the draining of a unit, a strike or change, the
// end, and a unit hit by the closing burst of discharge.
constexpr int32_t PHASE_USE = 0;
constexpr int32_t PHASE_PULSE = 1;
constexpr int32_t PHASE_END = 2;
constexpr int32_t PHASE_END_HIT = 3;
constexpr int32_t WHITE = 255;
// Turns distances in world units into numbers of cells.
constexpr float CELL = 50.0f;
// Air Strike.
constexpr int32_t BOMB_PROJECTILE = 4;
// Each further bomb starts this much higher than the last, so they do not all come down together.
constexpr float BOMB_HEIGHT_STEP = 400.0f;
constexpr float BOMB_SPEED_MIN = 1.0f;
constexpr float BOMB_SPEED_MAX = 20.0f;
// E.M.P. and Stasis.
constexpr float EMP_STUN_SECONDS = 20.0f;
constexpr float STASIS_STUN_SECONDS = 10.0f;
// Camouflage and Discharge.
constexpr float CAMOUFLAGE_SHIFT = 1000.0f;
constexpr float DISCHARGE_SHIFT = 10000.0f;
constexpr float DISCHARGE_START_DAMAGE = 10.0f;
constexpr float DISCHARGE_START_STUN = 0.2f;
// Overdrive's weapon changes among the effect values.
constexpr int32_t OVERDRIVE_DAMAGE_VALUE = 13;
constexpr int32_t OVERDRIVE_PIERCING_VALUE = 18;
constexpr int32_t OVERDRIVE_COOL_DOWN_VALUE = 20;
// Written to both the identifier and the entry kind when overdrive lets go of the ranged weapon.
constexpr int32_t NO_WEAPON_ID = -1;
// Consume.
constexpr float CONSUME_RADIUS = 300.0f;
constexpr float CONSUME_MOST = 20.0f;
constexpr float CONSUME_MAX_HP_GAIN = 1.5f;
constexpr float CONSUME_HP_GAIN = 4.0f;
constexpr float CONSUME_SPEED_PER_UNIT = 0.1f;
constexpr float CONSUME_SPEED_MOST = 1.0f;
constexpr float CONSUME_SPEED_CAP = 5.0f;
constexpr float CONSUME_MELEE_GAIN = 5.0f;
constexpr float CONSUME_ARMOUR_GAIN = 0.1f;
constexpr float CONSUME_ARMOUR_LIMIT = 0.9f;
constexpr float CONSUME_DAMAGE_DRAIN = 1.0f;
constexpr float CONSUME_DAMAGE_GAIN = 2.0f;
constexpr int32_t UNTYPED_DAMAGE = -1;
constexpr float FULL_PIERCING = 1.0f;
// Mutate.
constexpr float MUTATE_HP = 200.0f;
constexpr float MUTATE_DAMAGE = 20.0f;
constexpr float MUTATE_MIN_DAMAGE_CAP = 100.0f;
constexpr float MUTATE_MAX_DAMAGE_CAP = 110.0f;
constexpr float MUTATE_SPEED = 0.5f;
constexpr float SPEED_LOW = 1.0f;
constexpr float SPEED_HIGH = 4.0f;
// Transmutate.
constexpr float TRANSMUTATE_HEAL_SHARE = 0.3f;
// Blast.
constexpr float BLAST_CHANCE = 0.6f;
constexpr int32_t BLAST_MAX_RISE = 3;
constexpr float BLAST_POTENCY = 3.0f;
// High Yield.
constexpr float HIGH_YIELD_RATE = 4.0f;
// Power Surge.
constexpr int32_t ITEM_TELEPORTER = 70;
constexpr float SURGE_COOL_DOWN = 0.5f;
constexpr float TELEPORTER_RESTING_COOL_DOWN = 1000000.0f;
// Cosmic Rays.
constexpr float COSMIC_HEAL = 50.0f;
// Mind Control.
constexpr int32_t AI_MODE_ATTACK = NPCAI::MODE_ATTACK;
// The blockbot's salvo skips blocks of this kind.
constexpr uint8_t SKIPPED_BLOCK_KIND = BlockKind::barracksPart;

int32_t cellIndex(float v)
{
    return Terrain::truncateToInt(v);
}

float distance(const std::array<float, 3>& a, const std::array<float, 3>& b)
{
    const float dx = a[0] - b[0];
    const float dy = a[1] - b[1];
    const float dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The live characters of the terrain as units, in list order.
std::vector<TerrainCharacter*> charactersOf(const Terrain& terrain)
{
    // The result is a separate list, so callers may hit or kill units while walking it even if the
    // terrain's own list changes. It holds plain pointers and owns nothing. Callers apply their
    // own tests of life, team and distance.
    std::vector<TerrainCharacter*> list;
    for (ITerrainCharacter* character : terrain.characters) {
        if (TerrainCharacter* unit = TerrainCharacter::of(character)) {
            list.push_back(unit);
        }
    }
    return list;
}

// Stuns the active blocks of other teams in the cube of cells centre - n .. centre + n - 1 on x
// and z, every height (all heights when `allHeights`) or centre - n .. centre + n - 1 on y.
void stunBlocks(
    Terrain& terrain, const std::array<int32_t, 3>& centre, int32_t n, bool allHeights, int32_t team, float seconds)
{
    const int32_t yLow = allHeights ? 0 : centre[1] - n;
    const int32_t yHigh = allHeights ? terrain.gridHeight() - 1 : centre[1] + n - 1;
    // The upper end stops one cell short, so the width is 2n cells: centre 10 with n = 2 covers 8,
    // 9, 10 and 11.
    for (int32_t bx = centre[0] - n; bx <= centre[0] + n - 1; ++bx) {
        for (int32_t by = yLow; by <= yHigh; ++by) {
            for (int32_t bz = centre[2] - n; bz <= centre[2] + n - 1; ++bz) {
                // The cast gives null for an empty cell as well as for a block that is not active,
                // so one test skips both.
                auto* block = dynamic_cast<ActiveBlock*>(terrain.blockAt(bx, by, bz));
                if (block != nullptr && block->removed == 0 && block->team != team) {
                    block->addStunTime(seconds);
                }
            }
        }
    }
}

} // namespace

// Carries out the start of an ability. False means it could not take effect, for example because a
// needed face, weapon or enemy is absent; true is also returned for some cases that had nothing to
// act on, such as an E.M.P. without a terrain. The face and target may be null, and each case
// checks what it uses.
bool NPCHero::startAbilityEffect(HeroAbilityObject& ability, BlockFace* face, TerrainCharacter* target)
{
    GameWeapon* weapon = ability.weapon;
    // Read once before anything changes. Overdrive, the barrage and power surge use it so that a
    // repeated start does not apply their change twice: the undo of overdrive subtracts its values
    // only once, so a second addition would stay on the weapon for good.
    const bool alreadyActive = ability.isAvailable();
    switch (ability.id) {
    case HeroAbilityId::airStrike: {
        if (face == nullptr || weapon == nullptr || terrain == nullptr) {
            return false;
        }
        const std::array<float, 3> anchor = face->getAnchorPoint();
        const int32_t bombs = weapon->getGroupSize();
        for (int32_t k = 0; k < bombs; ++k) {
            // The five draws are separate statements because C++ leaves the order of evaluating
            // function arguments open. Drawn inside the call below, they could come in a different
            // order on another build and the peers would disagree.
            const float offsetX = syncedRandomFloat(0.0f, weapon->spread);
            const float signX = syncedRandomSign();
            const float offsetZ = syncedRandomFloat(0.0f, weapon->spread);
            const float signZ = syncedRandomSign();
            const float speed = syncedRandomFloat(BOMB_SPEED_MIN, BOMB_SPEED_MAX);
            WeaponProjectile* bomb = createWeaponProjectile(terrain, BOMB_PROJECTILE, weapon, team);
            bomb->ballistic = true;
            // The offset and its sign together scatter the bomb to either side of the anchor: an
            // offset of 40 with sign -1 lands 40 below the anchor's x. The third bomb, k = 2,
            // starts 800 above the top of the terrain.
            bomb->launchFrom(unitId, anchor[0] + offsetX * signX,
                terrain->getTopHeight() + static_cast<float>(k) * BOMB_HEIGHT_STEP, anchor[2] + offsetZ * signZ);
            bomb->setVelocity(0.0f, -speed, 0.0f);
            // Added only once its start and speed are set, so the terrain never holds a
            // half-prepared bomb.
            terrain->addChild(bomb);
        }
        return true;
    }
    case HeroAbilityId::emp: {
        if (terrain == nullptr) {
            return true;
        }
        // The hero's own cell is the centre unless a face with a block was chosen.
        std::array<int32_t, 3> centre { cellIndex(currentCell[0]), cellIndex(currentCell[1]),
            cellIndex(currentCell[2]) };
        if (face != nullptr && face->block != nullptr) {
            centre = { face->block->gridX, face->block->gridY, face->block->gridZ };
        }
        // Rounded up so that a partly covered cell counts: a radius of 120 is 2.4 cells and gives
        // n = 3, a square of 6 by 6 columns.
        const auto n = static_cast<int32_t>(std::ceil(ability.radius / CELL));
        stunBlocks(*terrain, centre, n, true, team, EMP_STUN_SECONDS);
        return true;
    }
    case HeroAbilityId::camouflage:
        // Shifted, not set, so that it adds up with the shift of discharge and each can be taken
        // back in either order. updateCamouflage comes afterwards so that it works from the new
        // distance.
        camouflageDistance -= CAMOUFLAGE_SHIFT;
        updateCamouflage();
        return true;
    case HeroAbilityId::jump:
    case HeroAbilityId::thrusters: {
        if (face == nullptr) {
            return false;
        }
        // The hero's AI is put on hold before the jump to the face's anchor is begun.
        setAiModeAndHold(NPCAI::MODE_HOLD, false);
        const std::array<float, 3> anchor = face->getAnchorPoint();
        updateJump(nullptr, true, anchor[0], anchor[1], anchor[2]);
        return true;
    }
    case HeroAbilityId::overdrive:
        if (GameWeapon* ranged = rangedWeapon.get()) {
            // The tags are written on every start, but the numbers below only on the first.
            ranged->identifier = HeroAbilityId::overdrive;
            ranged->entryKind = ABILITY_ENTRY_KIND;
            if (!alreadyActive) {
                // The undo reads these same effect values again to subtract them, so they must not
                // change while the ability lasts.
                ranged->damageMultiplier += ability.effectValues.get(OVERDRIVE_DAMAGE_VALUE);
                ranged->coolDownDuration += ability.effectValues.get(OVERDRIVE_COOL_DOWN_VALUE);
                ranged->armorPiercing += ability.effectValues.get(OVERDRIVE_PIERCING_VALUE);
            }
        }
        return true;
    case HeroAbilityId::goblockBarrage:
        // The hero receives its own copy of the ability's weapon as a further weapon, and only
        // one, however often the ability is started while active.
        if (!alreadyActive && weapon != nullptr) {
            auto launcher = std::make_unique<GameWeapon>();
            launcher->copyStatsFrom(weapon);
            // The identifier and the entry kind must both be carried over, because
            // undoAbilityEffect recognises the launcher by that pair and would otherwise leave it
            // with the hero.
            launcher->identifier = weapon->identifier;
            launcher->name = weapon->name;
            launcher->entryKind = ABILITY_ENTRY_KIND;
            launcher->checksLineOfSight = weapon->checksLineOfSight;
            launcher->verticalAngleLimit = weapon->verticalAngleLimit;
            launcher->projectileType = weapon->projectileType;
            launcher->spread = weapon->spread;
            launcher->startSounds = weapon->startSounds;
            launcher->ints[WEAPON_ATTACKER_ID_INT] = unitId;
            launcher->ints[WEAPON_OWNER_PLAYER_INT] = playerId;
            launcher->setOwner(this);
            launcher->makeReady();
            // The hero's list owns the launcher from here on, and launcher itself is null.
            furtherWeapons.push_back(std::move(launcher));
        }
        return true;
    case HeroAbilityId::consume: {
        if (terrain == nullptr) {
            return true;
        }
        const std::array<float, 3> own = getCenterPosition();
        int32_t drained = 0;
        for (TerrainCharacter* other : charactersOf(*terrain)) {
            // There is no team test, so units of the hero's own side within the radius are drained
            // too. A unit exactly at the radius counts as inside.
            if (other == this || !other->isAlive() || distance(other->getCenterPosition(), own) > CONSUME_RADIUS) {
                continue;
            }
            showAbility(ability, nullptr, other, PHASE_USE);
            // A unit at 1 hit point or less gives nothing (and is never drained below it).
            const float c = std::max(std::min(other->hp - 1.0f, CONSUME_MOST), 0.0f);
            // A unit with 50 hit points loses the most possible, 20, which gives the hero 30
            // maximum and up to 80 current hit points. A unit with 15 loses 14 and is left with 1.
            other->takeDamage(UNTYPED_DAMAGE, c, FULL_PIERCING);
            other->maxHp = std::max(other->maxHp - c, 1.0f);
            // The maximum is raised first, because the healing on the next line is capped by it.
            maxHp += CONSUME_MAX_HP_GAIN * c;
            hp = std::min(hp + CONSUME_HP_GAIN * c, maxHp);
            GameWeapon* theirs = other->meleeWeapon.get();
            // Only a weapon whose minimum damage is above 1 is drained, which keeps that minimum
            // above zero: 1.5 falls to 0.5. The hero gains 2 for each 1 taken.
            if (theirs != nullptr && theirs->minDamage > 1.0f) {
                theirs->minDamage -= CONSUME_DAMAGE_DRAIN;
                theirs->maxDamage -= CONSUME_DAMAGE_DRAIN;
                if (GameWeapon* mine = meleeWeapon.get()) {
                    mine->minDamage += CONSUME_DAMAGE_GAIN;
                    mine->maxDamage += CONSUME_DAMAGE_GAIN;
                }
            }
            // Units that had nothing to give are counted as well, so they still add to the speed.
            ++drained;
        }
        // Each unit adds 0.1 up to 1 in all, and the total stops at 5: four units take a base
        // speed of 2 to 2.4, twelve take it to 3.
        const float speed = std::min(
            std::min(CONSUME_SPEED_PER_UNIT * static_cast<float>(drained), CONSUME_SPEED_MOST) + baseMoveSpeed,
            CONSUME_SPEED_CAP);
        baseMoveSpeed = speed;
        // The current speed is replaced by the new base, so any difference between the two is
        // lost.
        moveSpeed = speed;
        // This bonus does not depend on how many units were drained; it is given even when there
        // were none.
        if (GameWeapon* mine = meleeWeapon.get()) {
            mine->minDamage += CONSUME_MELEE_GAIN;
            mine->maxDamage += CONSUME_MELEE_GAIN;
        }
        // The limit is tested before adding, so armour of 0.85 still rises to 0.95 and only then
        // stops growing.
        if (armour < CONSUME_ARMOUR_LIMIT) {
            armour += CONSUME_ARMOUR_GAIN;
        }
        return true;
    }
    case HeroAbilityId::mutate:
        showAbility(ability, nullptr, nullptr, PHASE_PULSE);
        // Both values rise by the same amount, so the hero keeps the same number of missing hit
        // points. undoAbilityEffect has no case for mutate or consume, so what they give stays.
        hp += MUTATE_HP;
        maxHp += MUTATE_HP;
        if (GameWeapon* mine = meleeWeapon.get()) {
            // A minimum of 95 becomes 100, not 115. A weapon that is already above a cap is
            // brought down to it.
            mine->minDamage = std::min(mine->minDamage + MUTATE_DAMAGE, MUTATE_MIN_DAMAGE_CAP);
            mine->maxDamage = std::min(mine->maxDamage + MUTATE_DAMAGE, MUTATE_MAX_DAMAGE_CAP);
        }
        // The upper bound here is lower than the 5 that consume allows, so a base speed of 4.5
        // drops to 4.
        baseMoveSpeed = std::clamp(baseMoveSpeed + MUTATE_SPEED, SPEED_LOW, SPEED_HIGH);
        moveSpeed = std::clamp(moveSpeed + MUTATE_SPEED, SPEED_LOW, SPEED_HIGH);
        return true;
    case HeroAbilityId::transmutate:
        damageToHealFactor = TRANSMUTATE_HEAL_SHARE;
        return true;
    case HeroAbilityId::blast: {
        // Without a chosen face the blast is centred on the face the hero is attached to.
        BlockFace* at = face != nullptr ? face : getAttachedFace();
        if (at == nullptr || at->block == nullptr || weapon == nullptr || terrain == nullptr) {
            return false;
        }
        // Rounded down, unlike E.M.P. and stasis: an aoe of 170 gives n = 3.
        const auto n = static_cast<int32_t>(weapon->aoe / CELL);
        const int32_t cx = at->block->gridX;
        const int32_t cz = at->block->gridZ;
        const int32_t heroY = cellIndex(currentCell[1]);
        for (int32_t dx = -n; dx <= n; ++dx) {
            for (int32_t dz = -n; dz <= n; ++dz) {
                // Keeps a disc out of the square: with n = 3 the offset (2, 2) is inside, as 8 is
                // not above 9, while (3, 1) is left out with 10.
                if (dx * dx + dz * dz > n * n) {
                    continue;
                }
                // Drawn before the bounds test on purpose of order: every cell of the disc uses up
                // one draw, so the number of draws depends on n alone and not on how near the edge
                // the blast is.
                const bool coated = syncedRandomChance(BLAST_CHANCE);
                if (!coated || !terrain->isInsideBounds(cx + dx, cz + dz)) {
                    continue;
                }
                // The search starts at the top row, so the highest block of the column is the one
                // coated.
                Block* top = terrain->findBlockBelow(cx + dx, terrain->gridHeight() - 1, cz + dz);
                // The block may be at most two rows above the hero: for a hero in row 5, row 7 is
                // coated and row 8 is not. There is no limit downwards.
                if (top == nullptr || top->removed != 0 || top->gridY - heroY >= BLAST_MAX_RISE) {
                    continue;
                }
                BlockFace* topFace = top->getFace(FaceIndex::top);
                BlockFaceAddOn* addOn = topFace->getAddOn();
                // A bare face gets a new coating, a radioactive one is strengthened and renewed,
                // and a face with any other add-on is left as it is.
                if (addOn == nullptr) {
                    topFace->attachAddOn(FaceAddOnType::radioactive, team, playerId);
                } else if (auto* coating = dynamic_cast<RadioactiveAddOn*>(addOn)) {
                    coating->potency = BLAST_POTENCY;
                    coating->renew();
                }
            }
        }
        return true;
    }
    case HeroAbilityId::highYield:
        if (commander != nullptr) {
            // Added, not set, so the undo can subtract the same 4 and leave other changes to the
            // rate in place.
            commander->spawnRate += HIGH_YIELD_RATE;
        }
        return true;
    case HeroAbilityId::cloak:
        canAttack = 0;
        updateCamouflage();
        return true;
    case HeroAbilityId::powerSurge:
        if (!alreadyActive) {
            if (CharacterEquipmentObject* teleporter = findEquipmentByKind(ITEM_TELEPORTER)) {
                teleporter->coolDownDuration = SURGE_COOL_DOWN;
                // Shortening the duration is followed by skipping the present wait, so a long
                // cool-down that is already running does not hold the teleporter back.
                teleporter->skipCoolDown();
            }
        }
        return true;
    case HeroAbilityId::discharge:
        invulnerable = 1;
        // The shift goes the opposite way to camouflage and is ten times as large, so it outweighs
        // that ability when both are active.
        camouflageDistance += DISCHARGE_SHIFT;
        updateCamouflage();
        if (weapon != nullptr) {
            // Written to the ability's own weapon. The closing burst in undoAbilityEffect is
            // rolled from whatever the weapon holds by then.
            weapon->minDamage = DISCHARGE_START_DAMAGE;
            weapon->maxDamage = DISCHARGE_START_DAMAGE;
            weapon->stunChance = DISCHARGE_START_STUN;
        }
        return true;
    case HeroAbilityId::cosmicRays: {
        if (terrain == nullptr) {
            return true;
        }
        // The hero is not left out, so it is healed along with the rest of its team.
        for (TerrainCharacter* other : charactersOf(*terrain)) {
            if (other->isDeadOrDestroyed()) {
                continue;
            }
            showAbility(ability, nullptr, other, PHASE_PULSE);
            if (other->team == team) {
                other->heal(COSMIC_HEAL);
            } else if (weapon != nullptr) {
                const float damage = weapon->rollDamage();
                // The rays come from no particular point, so a plain vertical direction is passed
                // where other abilities give the line from attacker to victim.
                other->takeWeaponHit(weapon, damage, 0.0f, 1.0f, 0.0f);
            }
        }
        return true;
    }
    case HeroAbilityId::psychicBlast: {
        if (!isEnemyOf(target) || weapon == nullptr || terrain == nullptr) {
            return false;
        }
        weapon->use();
        const std::array<float, 3> heroCentre = getCenterPosition();
        TerrainCharacter* last = target;
        std::vector<TerrainCharacter*> struck;
        // Must be up to date before showAbility is called: the hero's centre for the first strike,
        // then the centre of the unit struck last.
        beamStart = heroCentre;
        for (TerrainCharacter* hit = target; hit != nullptr;) {
            showAbility(ability, nullptr, hit, PHASE_PULSE);
            // A dodge saves the unit from the damage but does not break the chain, which continues
            // from that unit.
            if (hit->rollDodge(weapon)) {
                hit->showStatusIcon(ICON_DODGED, WHITE, WHITE, WHITE);
            } else {
                // At the first strike last is already the target, so taking its centre would give
                // a direction of zero; the hero's centre is used instead.
                const std::array<float, 3> from = hit == target ? heroCentre : last->getCenterPosition();
                const std::array<float, 3> to = hit->getCenterPosition();
                const float damage = weapon->rollDamage();
                hit->takeWeaponHit(weapon, damage, to[0] - from[0], to[1] - from[1], to[2] - from[2]);
            }
            last = hit;
            const std::array<float, 3> lastCentre = last->getCenterPosition();
            beamStart = lastCentre;
            const float lastFromHero = distance(lastCentre, heroCentre);
            TerrainCharacter* next = nullptr;
            // Starts at the weapon's range, and the comparison below is strict, so a unit exactly
            // at the range is not reached. Of two equally near units the earlier in the list is
            // kept.
            float nearest = weapon->range;
            for (TerrainCharacter* other : charactersOf(*terrain)) {
                if (other == last || !isEnemyOf(other)) {
                    continue;
                }
                const std::array<float, 3> c = other->getCenterPosition();
                const float d = distance(c, lastCentre);
                // The next unit must be farther from the hero than the last one. This makes the
                // chain run outwards and come to an end instead of jumping back and forth: with
                // the last unit 100 away from the hero, one at 90 is passed over however near it
                // is.
                if (d < nearest && distance(c, heroCentre) > lastFromHero) {
                    nearest = d;
                    next = other;
                }
            }
            hit = next;
        }
        showAbility(ability, nullptr, last, PHASE_END);
        return true;
    }
    case HeroAbilityId::stasis: {
        if (terrain == nullptr || weapon == nullptr) {
            return true;
        }
        std::array<int32_t, 3> centre { cellIndex(currentCell[0]), cellIndex(currentCell[1]),
            cellIndex(currentCell[2]) };
        if (face != nullptr && face->block != nullptr) {
            centre = { face->block->gridX, face->block->gridY, face->block->gridZ };
        }
        // Here n also limits the height: an aoe of 100 gives n = 2, a cube of 4 cells each way,
        // where E.M.P. reaches through every height.
        const auto n = static_cast<int32_t>(std::ceil(weapon->aoe / CELL));
        stunBlocks(*terrain, centre, n, false, team, STASIS_STUN_SECONDS);
        return true;
    }
    case HeroAbilityId::mindControl: {
        // A hero cannot be taken over, and its owner's attempt is answered with a message.
        if (!isEnemyOf(target) || target->isHero()) {
            tellOwner("You can't use mind control on this unit.");
            return false;
        }
        std::vector<TerrainCharacter*> converted;
        // One target brings its whole squad along, except for heroes in it. The units are gathered
        // first and changed afterwards, so the squad's member list is not being walked during the
        // change.
        if (target->squad != nullptr) {
            for (TerrainCharacter* member : target->squad->getMembers()) {
                if (member != nullptr && !member->isHero()) {
                    converted.push_back(member);
                }
            }
        } else {
            converted.push_back(target);
        }
        for (TerrainCharacter* unit : converted) {
            showAbility(ability, nullptr, unit, PHASE_PULSE);
            // The unit leaves its old side's count and joins the new one's.
            if (unit->commander != nullptr && unit->commander != commander && unit->commander->liveUnits > 0) {
                unit->commander->liveUnits -= 1;
            }
            if (commander != nullptr && unit->commander != commander) {
                commander->liveUnits += 1;
            }
            // Replaced only after both counts are settled, since they compare the old commander
            // with the new. A unit already under this commander changes neither count.
            unit->commander = commander;
            unit->team = team;
            unit->playerId = playerId;
            if (TerrainNPC* npc = unit->asNPC()) {
                if (NPCAI* brain = npc->getAi()) {
                    brain->setMode(AI_MODE_ATTACK);
                }
                if (commander != nullptr) {
                    npc->orderTargetCell = commander->getBasePoint(unit->x, unit->y, unit->z);
                }
                // Comes last, so that the AI starts again with the new team, mode and order in
                // place.
                npc->refreshAi();
            }
        }
        return true;
    }
    // An ability without a start effect here counts as started.
    default:
        return true;
    }
}

// Takes back what startAbilityEffect changed for as long as the ability lasted. Ids without a case
// either did all their work at the start or keep their gains.
void NPCHero::undoAbilityEffect(HeroAbilityObject& ability)
{
    GameWeapon* weapon = ability.weapon;
    switch (ability.id) {
    case HeroAbilityId::camouflage:
        camouflageDistance += CAMOUFLAGE_SHIFT;
        updateCamouflage();
        return;
    case HeroAbilityId::overdrive:
        if (GameWeapon* ranged = rangedWeapon.get()) {
            ranged->identifier = NO_WEAPON_ID;
            ranged->entryKind = NO_WEAPON_ID;
            ranged->damageMultiplier -= ability.effectValues.get(OVERDRIVE_DAMAGE_VALUE);
            ranged->coolDownDuration -= ability.effectValues.get(OVERDRIVE_COOL_DOWN_VALUE);
            ranged->armorPiercing -= ability.effectValues.get(OVERDRIVE_PIERCING_VALUE);
        }
        return;
    case HeroAbilityId::goblockBarrage:
        // Erasing destroys the launcher, so no pointer to it may be used after this.
        std::erase_if(furtherWeapons, [](const std::unique_ptr<GameWeapon>& w) {
            return w != nullptr && w->identifier == HeroAbilityId::goblockBarrage && w->entryKind == ABILITY_ENTRY_KIND;
        });
        return;
    case HeroAbilityId::transmutate:
        damageToHealFactor = 0.0f;
        return;
    case HeroAbilityId::highYield:
        if (commander != nullptr) {
            commander->spawnRate -= HIGH_YIELD_RATE;
        }
        return;
    case HeroAbilityId::cloak:
        canAttack = 1;
        updateCamouflage();
        return;
    case HeroAbilityId::powerSurge:
        if (CharacterEquipmentObject* teleporter = findEquipmentByKind(ITEM_TELEPORTER)) {
            // So long a cool-down in effect keeps the teleporter from recharging once the surge is
            // over.
            teleporter->coolDownDuration = TELEPORTER_RESTING_COOL_DOWN;
        }
        return;
    case HeroAbilityId::discharge: {
        // Protection and the camouflage shift end before the burst is dealt.
        invulnerable = 0;
        camouflageDistance -= DISCHARGE_SHIFT;
        updateCamouflage();
        showAbility(ability, nullptr, nullptr, PHASE_END);
        if (weapon == nullptr || terrain == nullptr) {
            return;
        }
        const std::array<float, 3> own = getCenterPosition();
        for (TerrainCharacter* other : charactersOf(*terrain)) {
            if (!isEnemyOf(other)) {
                continue;
            }
            const std::array<float, 3> c = other->getCenterPosition();
            // A unit is hit only within the aoe, its edge included, and with a clear line from the
            // hero's centre to its own.
            if (distance(c, own) > weapon->aoe || terrain->isSegmentBlocked(false, false, false, own, c, 0.0f)) {
                continue;
            }
            showAbility(ability, nullptr, other, PHASE_END_HIT);
            const float damage = weapon->rollDamage();
            other->takeWeaponHit(weapon, damage, c[0] - own[0], c[1] - own[1], c[2] - own[2]);
        }
        // Used up and zeroed only after the loop, because each roll above needs the values. The
        // zeros remain until the next start writes its own.
        weapon->use();
        weapon->minDamage = 0.0f;
        weapon->maxDamage = 0.0f;
        weapon->stunChance = 0.0f;
        return;
    }
    default:
        return;
    }
}

// Fires at most one shot per call, and none while the weapon cannot be used.
void NPCHero::fireBarrage(HeroAbilityObject& ability)
{
    GameWeapon* weapon = ability.weapon;
    if (weapon == nullptr || terrain == nullptr || !weapon->canUse()) {
        return;
    }
    const std::array<float, 3> own = getCenterPosition();
    std::vector<TerrainCharacter*> units;
    for (TerrainCharacter* other : charactersOf(*terrain)) {
        if (other != this && isAliveUnit(other) && other->team != team
            && distance(other->getCenterPosition(), own) <= weapon->range) {
            units.push_back(other);
        }
    }
    std::vector<Block*> blocks;
    for (const auto& [blockTeam, list] : terrain->blocksByTeam) {
        // Blocks of team 0 are spared as well as those of the hero's own team.
        if (blockTeam == 0 || blockTeam == team) {
            continue;
        }
        for (Block* block : list) {
            if (block == nullptr || block->removed != 0 || block->kind == SKIPPED_BLOCK_KIND) {
                continue;
            }
            if (distance({ block->centreX, block->centreY, block->centreZ }, own) <= weapon->range) {
                blocks.push_back(block);
            }
        }
    }
    const auto count = static_cast<int32_t>(units.size() + blocks.size());
    // No candidate: no draw and no shot.
    if (count == 0) {
        return;
    }
    // Units and blocks share one range of numbers, units first, so every candidate is equally
    // likely. With 3 units and 5 blocks the draw is 0 to 7: 2 is the third unit and 5 is
    // blocks[2]. The order of both lists therefore decides the target.
    const int32_t pick = syncedRandomInt(0, count - 1);
    // Placed after the check for candidates, so a salvo with nothing in range does not use the
    // weapon.
    weapon->use();
    WeaponProjectile* shot = createWeaponProjectile(terrain, weapon->projectileType, weapon, team);
    shot->launchFrom(unitId, own[0], own[1], own[2]);
    if (pick < static_cast<int32_t>(units.size())) {
        TerrainCharacter* unit = units[static_cast<std::size_t>(pick)];
        const std::array<float, 3> c = unit->getCenterPosition();
        shot->aimAt(c[0], c[1], c[2]);
        // Only a shot at a unit carries a target id; one at a block has just the point it was
        // aimed at.
        shot->targetCharacterId = unit->unitId;
    } else {
        const Block* block = blocks[static_cast<std::size_t>(pick) - units.size()];
        shot->aimAt(block->centreX, block->centreY, block->centreZ);
    }
    terrain->addChild(shot);
}
