/*
 * Drives a soldier through each frame: the base tick, timers and self-acting items run first, then
 * come early returns for death, stun and knock-back, then a periodic think and the attack. The
 * think lets the AI choose a course, selects a weapon and may cut the path short; once the path
 * has ended, the unit turns to attacking or idle. Path callbacks share the same targeting and
 * camouflage methods, and hits, attacks and death act on the equipment. Synchronised draws must
 * happen in the same order on all peers, so conditions around them must not depend on what is
 * merely displayed.
 */
#include "game/units/NPCUnit.h"

#include "engine/core/FrameRate.h"
#include "engine/core/RandomGenerator.h"
#include "engine/platform/Device.h"
#include "game/data/CharacterEquipmentObject.h"
#include "game/data/GameCurrencyAmount.h"
#include "game/data/GameWeapon.h"
#include "game/data/LockstepLog.h"
#include "game/data/Player.h"
#include "game/units/CharacterWorld.h"
#include "game/units/CommanderWorld.h"
#include "game/units/NPCAI.h"
#include "game/units/PlayerCommander.h"
#include "game/units/Squad.h"
#include "game/units/UnitLooks.h"
#include "game/units/UnitWorld.h"
#include "game/world/AOEEffect.h"
#include "game/world/Block.h"
#include "game/world/BlockFace.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainPath.h"

#include <algorithm>
#include <cmath>

namespace {

// Type ids whose fixed values replace the race table.
constexpr int32_t TYPE_GIANT = 121;
constexpr int32_t TYPE_BRUTE = 128;
// A hit is blocked only from the front: the hit's direction against the facing.
constexpr float FRONTAL_LIMIT = -0.25f;
// The block chance at least, while locked in melee or against a melee weapon.
constexpr float MELEE_BLOCK_CHANCE = 0.3f;
// Guards the division by the hit's length; a shorter hit has no usable direction and counts as not
// frontal.
constexpr float MIN_DIRECTION = 0.00001f;
constexpr int32_t ARMOR_HIT_SOUNDS = 5;
constexpr int32_t WHITE = 255;
// Serves both as plain white and as the mask that keeps the low 24 bits of a colour.
constexpr uint32_t WHITE_RGB = 0xFFFFFF;
// The scene view mode that always shows team rings, and the device type that may.
constexpr int32_t TEAM_RING_VIEW_MODE = 9;
// Shots start from the first of these nodes an item model has.
constexpr std::array<const char*, 4> MUZZLE_NODES { "shoot", "shoot2", "shoot1", "shoot3" };
// AI modes of the behaviour codes.
constexpr int32_t AI_MODE_FOLLOW = 8;
constexpr int32_t AI_MODE_ADVANCE = 10;
constexpr int32_t BARRACKS_KIND = 4;
// Behaviour codes.
constexpr int32_t BEHAVIOUR_NONE = 0;
constexpr int32_t BEHAVIOUR_STRUCTURES = 1;
constexpr int32_t BEHAVIOUR_UNITS = 2;
constexpr int32_t BEHAVIOUR_BLOCKS = 3;
constexpr int32_t BEHAVIOUR_PRIORITY = 4;
constexpr int32_t BEHAVIOUR_FOLLOW_HERO = 5;
// At most this many characters follow a hero besides one squad.
constexpr int32_t MAX_HERO_FOLLOWERS = 4;
// The tutorial scenario, where human units hunt units.
constexpr int32_t TUTORIAL_SCENARIO_ID = 1;
constexpr float TARGET_ACTION_RANGE = 10000.0f;
constexpr int32_t TARGET_ACTION_TYPE = 17;
constexpr int32_t TARGET_ACTION_KIND = 7;
constexpr const char* TARGET_ACTION_NAME = "Target";

// No weapon counts as not ranged, matching the tests below that treat a null current weapon as
// melee.
bool isRanged(const GameWeapon* weapon)
{
    return weapon != nullptr && !weapon->isMelee();
}

} // namespace

NPCUnit::NPCUnit(Terrain* owner, int32_t unitTypeId)
    : TerrainNPC(owner, unitTypeId)
{
    className = "NPCUnit";
    currency = std::make_unique<GameCurrencyAmount>();
    hp = static_cast<float>(DEFAULT_HIT_POINTS);
    maxHp = static_cast<float>(DEFAULT_HIT_POINTS);
    // The reference points into the default weapon, so the type branches further down edit the
    // bare hands in place.
    defaultWeapon = std::make_unique<GameWeapon>();
    GameWeapon& hands = *defaultWeapon;
    // A negative identifier marks a weapon that belongs to no item: playAttackSound and
    // getMuzzlePosition test for it and skip the item lookup.
    hands.identifier = -1;
    // Named as a weapon, not by the process-wide counter a new equippable takes its name from,
    // which programs of one match need not have drawn alike: the attack lines print the name.
    hands.name = BARE_HANDS_NAME;
    hands.flags[1] = 1;
    hands.minDamage = 0.0f;
    hands.maxDamage = 0.0f;
    hands.coolDownDuration = BARE_HANDS_COOL_DOWN;
    hands.impactDelay = BARE_HANDS_IMPACT_DELAY;
    movePath->iterationCap = PATH_SEARCH_LIMIT;
    // Speed and base speed are set together because tick assigns moveSpeed from baseMoveSpeed
    // again; a change to moveSpeed alone would not last.
    if (unitTypeId == TYPE_GIANT) {
        useRaceStats = 0;
        hp = maxHp = 1800.0f;
        moveSpeed = baseMoveSpeed = 3.0f;
        armour = 0.3f;
        knockBackResistance = 1.0f;
        movePath->climbOffset = 38.0f;
        hands.minDamage = 80.0f;
        hands.maxDamage = 90.0f;
        hands.aoe = 100.0f;
        hands.force = 1.0f;
        hands.coolDownDuration = 2.5f;
    } else if (unitTypeId == TYPE_BRUTE) {
        useRaceStats = 0;
        hp = maxHp = 900.0f;
        moveSpeed = baseMoveSpeed = 2.0f;
        armour = 0.3f;
        dodgeChance = 0.0f;
        blockChance = 0.0f;
        knockBackResistance = 1.0f;
        regenAmount = 1;
        regenInterval = 0.5f;
        hands.flags[1] = 1;
        hands.minDamage = 48.0f;
        hands.maxDamage = 50.0f;
        hands.aoe = 75.0f;
        hands.coolDownDuration = 2.0f;
        hands.armorPiercing = 0.5f;
        // The weapon stat without a property name; the weapon code that reads it decides.
        hands.statParameter = 0.75f;
    }
}

NPCUnit::~NPCUnit()
{
    // A hero that goes without dying (it left the map) is no longer its commander's.
    if (commander != nullptr && commander->hero == this) {
        // Keeps the commander from holding a pointer to a destroyed unit. The comparison with this
        // matters, as the commander may have another hero by now.
        commander->hero = nullptr;
    }
    currency.reset();
    // The models are children of the unit and go with it; the weapons of the items first
    // leave the slots that point at them.
    currentWeapon = nullptr;
    items.clear();
    // The maps hold plain pointers, so clearing them deletes no model.
    itemModels.clear();
    secondItemModels.clear();
}

// Returns borrowed pointers and leaves out empty slots, so callers need no null test but must not
// keep the list past a change of weapons.
std::vector<GameWeapon*> NPCUnit::allWeapons() const
{
    std::vector<GameWeapon*> list;
    for (GameWeapon* w : { defaultWeapon.get(), rangedWeapon.get(), meleeWeapon.get() }) {
        if (w != nullptr) {
            list.push_back(w);
        }
    }
    for (const auto& w : furtherWeapons) {
        if (w != nullptr) {
            list.push_back(w.get());
        }
    }
    return list;
}

// ---- states and the tick -----------------------------------------------------------------------

bool NPCUnit::setState(int16_t newState)
{
    // Setting the current state again does nothing yet still returns true. On a real change the
    // tint is refreshed after the base class has handled the new state.
    if (newState != state) {
        TerrainNPC::setState(newState);
        updateCamouflage();
    }
    return true;
}

void NPCUnit::tick()
{
    TerrainNPC::tick();
    // The base tick can end in destruction, so nothing more is done for the unit after that.
    if (isDestroyed()) {
        return;
    }
    blockSoundTimer -= frameTime();
    // The effect gets the unit's position and team before it ticks, so it acts from where the unit
    // is now. It stands above the death test and therefore still runs for a dead unit.
    if (areaEffect != nullptr) {
        areaEffect->centreX = x;
        areaEffect->centreY = y;
        areaEffect->centreZ = z;
        areaEffect->ownerTeam = team;
        areaEffect->tick();
    }
    if (dead != 0) {
        lockstepLogf(">> %d: dead -- %d", unitId, syncedRandomCount());
        return;
    }
    usePeriodicEquipment();
    emitJumpTrail();
    // Items and the jump trail have already had their turn, so a stun stops thinking and attacking
    // but not them. The think counter also stands still during a stun or knock-back.
    if (isStunned()) {
        lockstepLogf(">> %d: stunned -- %d", unitId, syncedRandomCount());
        return;
    }
    if (knockedBack != 0) {
        if (jumping != 0 || immovable != 0) {
            // Each frame closes 15 percent of the remaining turn and 10 percent of the remaining
            // tilt: a turn gap of 100 becomes 85, then 72.25.
            const float turned = rotationY + (desiredFacing - rotationY) * 0.15f;
            const float tilted = rotationX + (desiredTilt - rotationX) * 0.1f;
            setRotation(tilted, turned, rotationZ);
        }
        lockstepLogf(">> %d: falling -- %d", unitId, syncedRandomCount());
        return;
    }
    if (aiThinkCountdown >= aiThinkInterval) {
        const int16_t stateBefore = state;
        // updateTargeting judges reach by the current weapon and the current target, so it runs
        // after both the AI and the weapon selection.
        refreshAi();
        if (GameWeapon* chosen = selectWeapon()) {
            lockstepLogf(
                ">> %d: made decision, weapon type = %d -- %d", unitId, chosen->entryKind, syncedRandomCount());
        }
        updateTargeting();
        // A melee attack that this think began is not ended by the same think. A fighter beside
        // its target is sent to it again on every think its course was turned elsewhere,
        // arrives at once and starts its attack; idling it here would leave it standing beside
        // its enemy, never striking again. (A shooter needs no new walk: the next think starts
        // its attack again from its reach alone.)
        const bool meleeBegun = state == STATE_ATTACKING && stateBefore != STATE_ATTACKING
            && (currentWeapon == nullptr || currentWeapon->isMelee());
        // Fetched after the think, which may have changed the course. A path without points counts
        // as ended, and goIdle may then start an attack instead of idling.
        const TerrainPath* path = getMovePath();
        if (!meleeBegun && path != nullptr && (path->isFinished() || path->getPointCount() == 0)) {
            goIdle();
        }
    }
    // With an interval of 3 the counter reads 0, 1, 2, 3 over successive frames and the think runs
    // at 3, so on every fourth frame.
    aiThinkCountdown = aiThinkCountdown < aiThinkInterval ? aiThinkCountdown + 1 : 0;
    if (state == STATE_ATTACKING && canAttack != 0) {
        // The main weapon goes first because its result matters: with extraWeaponsWaitForMain set,
        // the further weapons act only in a frame in which it fired.
        const bool shot = updateAttack(static_cast<GameWeapon*>(nullptr));
        if (shot || extraWeaponsWaitForMain == 0) {
            // An attack may end the attacking state, so the state is tested again before each
            // further weapon.
            for (std::size_t i = 0; i < furtherWeapons.size() && state == STATE_ATTACKING; ++i) {
                GameWeapon* extra = furtherWeapons[i].get();
                if (extra != nullptr && extra->canUse()) {
                    updateAttack(extra);
                }
            }
        }
    }
    const TerrainPath* path = getMovePath();
    // The extra speed needs a melee weapon, a destination, a target and a path that is not
    // partial. It is worked out anew each time this point is reached, so the unit drops to its
    // base speed when one condition fails; frames that returned earlier keep the previous speed.
    const bool charging = currentWeapon != nullptr && currentWeapon->isMelee() && hasDestinationFlag != 0
        && hasAttackTarget() && path != nullptr && !path->isPartial();
    moveSpeed = charging ? baseMoveSpeed + unitFloat + speedBonus : baseMoveSpeed;
}

// ---- walking, targeting, idling ----------------------------------------------------------------

void NPCUnit::onPathStep()
{
    // A step may bring the target into reach and put the unit on a face of another colour, so both
    // are checked again here.
    TerrainNPC::onPathStep();
    updateTargeting();
    updateCamouflage();
    useSituationalEquipment(SITUATION_PATH_STEP, 0.0f);
}

void NPCUnit::onPathNearlyDone()
{
    // The move call with no block comes before the think, so that it cannot overwrite a course
    // chosen by refreshAi.
    moveToBlock(static_cast<Block*>(nullptr), -1, false);
    refreshAi();
}

void NPCUnit::refreshAi()
{
    NPCAI* brain = getAi();
    if (brain == nullptr) {
        return;
    }
    // Set before each think, since the weapon and the mode may both have changed since the last
    // one.
    brain->followRanged
        = isRanged(currentWeapon) && (brain->mode == AI_MODE_ATTACK_STRUCTURE || brain->mode == AI_MODE_ADVANCE);
    // The conditional below covers the whole or-expression: the flag becomes 0 just for a hero
    // whose commander is absent or not the computer, and 1 for other units.
    const bool hero = characterKind == heroKindCode;
    // The blocked-cell rule of the path.
    movePath->claimsCells = !hero || (commander != nullptr && commander->isComputer != 0) ? 1 : 0;
    if (!hero && brain->mode == AI_MODE_ATTACK_STRUCTURE && commander != nullptr) {
        // Asked from the unit's present position on each think, so the destination can change
        // while it walks.
        const std::array<float, 3> base = commander->getBasePoint(x, y, z);
        destinationCell = base;
        // The AI walks to the order cell, so the nearest enemy base becomes it too; a unit
        // ordered against one structure keeps walking to that structure.
        if (brain->onlyStructureId < 0) {
            // The face is reset along with the cell, since one kept from an earlier order would
            // belong to another cell.
            orderTargetCell = base;
            orderFace = -1;
        }
    }
    brain->think();
}

// A hovering unit passes anywhere. Others must not hang on a block's side and need a block
// directly below: in a cell at height 5, the one at height 4 must exist.
bool NPCUnit::canShootFromHere() const
{
    if (hovering != 0) {
        return true;
    }
    return !isOnBlockSide() && terrain != nullptr
        && terrain->blockAt(Terrain::truncateToInt(currentCell[0]), Terrain::truncateToInt(currentCell[1]) - 1,
               Terrain::truncateToInt(currentCell[2]))
        != nullptr;
}

// Ends a walk early once the target is in reach. Units in states other than idle and walking are
// left alone, so an attack in progress is not disturbed.
void NPCUnit::updateTargeting()
{
    if (!hasAttackTarget() || (state != STATE_IDLE && state != STATE_WALKING)) {
        return;
    }
    std::array<float, 3> aim {};
    TerrainCharacter* target = getTargetUnit();
    // The id must match too; otherwise the target is looked for as a block in the other branch.
    if (target != nullptr && target->unitId == attackTargetId) {
        if (currentWeapon == nullptr || currentWeapon->isMelee()) {
            const BlockFace* own = getAttachedFace();
            const BlockFace* theirs = target->getAttachedFace();
            // Fighters on linked faces are close enough to stop. If the enemy targets this unit in
            // return, its path is ended as well, so two fighters approaching each other do not
            // walk past.
            if (own != nullptr && theirs != nullptr && own->isLinkedTo(theirs)) {
                movePath->endAtNextPoint(-1);
                TerrainNPC* other = target->asNPC();
                if (other != nullptr && other->getTargetUnit() == this) {
                    other->getMovePath()->endAtNextPoint(-1);
                }
            }
            return;
        }
        // A shooter held in melee or without footing to shoot from keeps its path as it is.
        if (meleeEngaged != 0 || !canShootFromHere()) {
            return;
        }
        aim = target->getCenterPosition();
    } else {
        // Only shooters stop early for a block; a melee unit walks its path to the end.
        if (currentWeapon == nullptr || currentWeapon->isMelee() || meleeEngaged != 0 || !canShootFromHere()) {
            return;
        }
        const Block* block = getAttackTargetBlock();
        if (block == nullptr || block->id != attackTargetId) {
            return;
        }
        aim = { block->centreX, block->centreY, block->centreZ };
    }
    if (canWeaponReach(currentWeapon, aim[0], aim[1], aim[2])) {
        movePath->endAtNextPoint(FaceIndex::top);
    }
}

// Decides what follows a finished path: attacking if the target is in reach, idle otherwise.
void NPCUnit::goIdle()
{
    if (hasAttackTarget() && state != STATE_ATTACKING) {
        TerrainCharacter* target = getTargetUnit();
        const bool unitTarget = target != nullptr && target->unitId == attackTargetId;
        const Block* block = unitTarget ? nullptr : getAttackTargetBlock();
        const bool blockTarget = block != nullptr && block->id == attackTargetId;
        std::array<float, 3> aim {};
        if (unitTarget) {
            aim = target->getCenterPosition();
        } else if (blockTarget) {
            aim = { block->centreX, block->centreY, block->centreZ };
        }
        // Without a matching unit or block the aim stays at the zero point; this flag keeps that
        // from being measured as a target.
        const bool hasAim = unitTarget || blockTarget;
        const std::array<float, 3> c = getCenterPosition();
        const bool melee = currentWeapon == nullptr || currentWeapon->isMelee();
        // A shooter also uses the short reach while on a block's side or held in melee, where
        // shooting may be ruled out.
        if (hasAim && (melee || isOnBlockSide() || meleeEngaged != 0)) {
            const float dx = aim[0] - c[0];
            const float dy = aim[1] - c[1];
            const float dz = aim[2] - c[2];
            // Squares are compared to save the root: with a reach of 50, an offset of 30, 0, 40
            // gives 900 + 1600 = 2500 and just counts.
            if (dx * dx + dy * dy + dz * dz <= meleeReach * meleeReach) {
                setState(static_cast<int16_t>(STATE_ATTACKING));
            }
        }
        // The weapon in the ranged slot decides the reach if there is one, otherwise the current
        // weapon.
        if (hasAim && state != STATE_ATTACKING && meleeEngaged == 0 && isRanged(currentWeapon) && canShootFromHere()
            && canWeaponReach(
                rangedWeapon.get() != nullptr ? rangedWeapon.get() : currentWeapon, aim[0], aim[1], aim[2])) {
            setState(static_cast<int16_t>(STATE_ATTACKING));
        }
        // Without this return the line below would undo the attack just begun.
        if (state == STATE_ATTACKING) {
            return;
        }
    }
    setState(static_cast<int16_t>(STATE_IDLE));
}

// ---- owner set-up ------------------------------------------------------------------------------

void NPCUnit::onOwnerAssigned()
{
    TerrainNPC::onOwnerAssigned();
    // The weapons hold their own copies of the ids, so this loop reaches only those the unit has
    // at this moment.
    for (GameWeapon* weapon : allWeapons()) {
        weapon->ints[WEAPON_ATTACKER_ID_INT] = unitId;
        weapon->ints[WEAPON_OWNER_PLAYER_INT] = playerId;
        weapon->setOwner(this);
    }
    if (CharacterAction* action = getOrCreateAction(TARGET_ACTION_TYPE, TARGET_ACTION_NAME)) {
        action->targetMode = TARGET_ACTION_KIND;
        action->targetTeam = team;
        action->range = TARGET_ACTION_RANGE;
    }
    NPCAI* brain = getAi();
    // The mode that remains when no case below sets another, as for a follower whose commander has
    // no hero.
    brain->setMode(AI_MODE_ATTACK_STRUCTURE);
    if (behaviourCode == BEHAVIOUR_FOLLOW_HERO) {
        if (commander == nullptr || terrain == nullptr) {
            behaviourCode = BEHAVIOUR_NONE;
        } else {
            const TerrainCharacter* hero = static_cast<const TerrainCharacter*>(commander->getHero());
            const int32_t heroId = hero != nullptr ? hero->unitId : -1;
            int32_t followers = 0;
            std::vector<int32_t> followingSquads;
            for (const ITerrainCharacter* character : terrain->characters) {
                const TerrainCharacter* other = TerrainCharacter::of(character);
                if (other == nullptr || other == this || !other->canBeTargeted()) {
                    continue;
                }
                const TerrainNPC* npc = other->asNPC();
                const NPCUnit* unit = dynamic_cast<const NPCUnit*>(other);
                if (npc == nullptr || unit == nullptr || npc->behaviourCode != BEHAVIOUR_FOLLOW_HERO) {
                    continue;
                }
                // Squad mates are not counted, so a squad can follow as a whole. The test for 0 or
                // more keeps two units without a squad, both at -1, from passing as mates.
                if (squadId() >= 0 && unit->squadId() == squadId()) {
                    continue;
                }
                if (npc->getAi() == nullptr || npc->getAi()->targetUnitId != heroId) {
                    continue;
                }
                ++followers;
                if (unit->squadId() >= 0
                    && std::find(followingSquads.begin(), followingSquads.end(), unit->squadId())
                        == followingSquads.end()) {
                    followingSquads.push_back(unit->squadId());
                }
            }
            // One member of another squad already following is enough to refuse. Among lone
            // followers, four still leave room for this unit, five do not.
            if (!followingSquads.empty() || followers > MAX_HERO_FOLLOWERS) {
                behaviourCode = BEHAVIOUR_NONE;
            }
        }
    }
    // Stands after the follower test, so a unit refused there also gets this behaviour.
    if (unitCurrentScenarioId() == TUTORIAL_SCENARIO_ID && behaviourCode == BEHAVIOUR_NONE && commander != nullptr
        && commander->isComputer == 0) {
        behaviourCode = BEHAVIOUR_UNITS;
    }
    // Hunting units switches off the search for blocks, and hunting blocks the search for units;
    // the priority case leaves both as they were.
    switch (behaviourCode) {
    case BEHAVIOUR_STRUCTURES:
        brain->setMode(AI_MODE_ATTACK_STRUCTURE);
        brain->onlyCategory = BARRACKS_KIND;
        brain->seekUnits = false;
        break;
    case BEHAVIOUR_UNITS:
        brain->setMode(AI_MODE_ADVANCE);
        brain->seekBlocks = false;
        break;
    case BEHAVIOUR_BLOCKS:
        brain->setMode(AI_MODE_ADVANCE);
        brain->seekUnits = false;
        break;
    case BEHAVIOUR_PRIORITY:
        brain->setMode(AI_MODE_ADVANCE);
        brain->preferPriority = true;
        break;
    case BEHAVIOUR_FOLLOW_HERO:
        // The commander cannot be null here, because the follow code was replaced above when there
        // was none. The hero still can be.
        if (const TerrainCharacter* hero = static_cast<const TerrainCharacter*>(commander->getHero())) {
            brain->setMode(AI_MODE_FOLLOW);
            brain->targetUnitId = hero->unitId;
        }
        break;
    default:
        break;
    }
    if (currentWeapon == nullptr || currentWeapon->isMelee()) {
        // The level-steps flag: the walk keeps to faces not lower than the current one.
        movePath->approachNotFromAbove = 1;
        probePath->approachNotFromAbove = 1;
    } else {
        // The counted-step limit.
        movePath->swimDipInterval = 0;
        if (characterKind != heroKindCode) {
            walkAnimation = "ranged_walk";
            idleAnimation = "ranged_idle";
        }
    }
    // Comes after the weapon branch and overrides its walk: a hovering shooter moves with "idle"
    // but still stands with "ranged_idle".
    if (hovering != 0) {
        walkAnimation = "idle";
        climbAnimation = "idle";
    }
    if (terrain != nullptr) {
        const bool pointer = Device::deviceType() == Device::DEVICE_TYPE_POINTER;
        const Player* player = currentPlayer();
        const bool showTeams = player != nullptr && player->showTeams != 0;
        if (unitSceneViewMode() == TEAM_RING_VIEW_MODE || (pointer && showTeams)) {
            showStatusIconOfType(ICON_TEAM_RING, WHITE, WHITE, WHITE);
        }
    }
    // Started last, when the branches above have settled the animation names.
    clearAnimationQueue();
    playAnimationNamed(idleAnimation);
}

// ---- hits, attacks, shots ----------------------------------------------------------------------

void NPCUnit::takeWeaponHit(GameWeapon* weapon, float damage, float dx, float dy, float dz)
{
    // Melee raises a low chance but does not create one: 0.1 becomes 0.3 and 0.5 stays, while a
    // unit with a chance of 0 never blocks.
    const bool meleeHit = meleeEngaged != 0 || (weapon != nullptr && weapon->isMelee());
    const float chance = meleeHit ? std::max(blockChance, MELEE_BLOCK_CHANCE) : blockChance;
    // A weapon with armour piercing of 1 or more skips the test and its draw. Changing this
    // condition changes how many synchronised draws a hit takes.
    const bool blockable = blockChance > 0.0f && (weapon == nullptr || weapon->armorPiercing < 1.0f);
    if (blockable) {
        // The chance is drawn before the direction is tested.
        const bool passed = syncedRandomChance(chance);
        const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
        bool frontal = false;
        if (passed && length > MIN_DIRECTION) {
            const Vector3 facing = getForwardVector();
            const float dot = (dx * facing.x + dy * facing.y + dz * facing.z) / length;
            // A hit travelling straight against a unit-length facing gives -1 and passes; one from
            // the side gives 0 and does not.
            frontal = dot < FRONTAL_LIMIT;
        }
        if (passed && frontal && (hovering != 0 || !isOnBlockSide())) {
            showStatusIconOfType(ICON_BLOCKED, WHITE, WHITE, WHITE);
            // The pause limits the sound alone; hits in quick succession are still blocked.
            if (blockSoundTimer <= 0.0f) {
                blockSoundTimer = BLOCK_SOUND_PAUSE;
                const int32_t n = randomInt(1, ARMOR_HIT_SOUNDS);
                if (unitWorld().playSoundAt) {
                    unitWorld().playSoundAt("armorhit" + std::to_string(n) + ".wav", x, y, z);
                }
            }
            useSituationalEquipment(SITUATION_BLOCKED, 0.0f);
            // Leaving before the base method is what makes the block cost no hit points.
            return;
        }
    }
    const float before = hp;
    TerrainNPC::takeWeaponHit(weapon, damage, dx, dy, dz);
    // Passes the loss actually taken, not the damage offered: from 30 to 22.5 gives 7.5. A hit
    // that leaves more hit points than before counts as 0.
    useSituationalEquipment(SITUATION_HIT, std::max(before - hp, 0.0f));
}

void NPCUnit::playUnitEffect(int32_t kind)
{
    ::playUnitEffect(this, kind);
}

void NPCUnit::playAttackEffect()
{
    ::playUnitEffect(this, UNIT_EFFECT_ATTACK);
}

void NPCUnit::playAttackSound(GameWeapon* weapon)
{
    TerrainNPC::playAttackSound(weapon);
    if (weapon == nullptr || weapon->identifier < 0) {
        return;
    }
    const CharacterEquipmentObject* item = findEquipmentByKind(weapon->identifier);
    // More than sound happens here: the draw is synchronised and may destroy the item, so this
    // method must not be skipped where nothing is heard.
    if (item != nullptr && syncedRandomChance(item->selfDestructChance)) {
        selfDestructEquipment(weapon->identifier);
    }
}

std::array<float, 3> NPCUnit::getMuzzlePosition(GameWeapon* weapon, float px, float py, float pz)
{
    if (weapon != nullptr && weapon->identifier >= 0 && hasEquipmentKind(weapon->identifier)) {
        if (TerrainModel* model = getEquipmentModel(weapon->identifier)) {
            // The search stops at the first node found, so the order of the names decides when a
            // model has several.
            for (const char* node : MUZZLE_NODES) {
                if (model->hasNode(node)) {
                    muzzlePoint = restEquipmentNodePosition(*model, node);
                    break;
                }
            }
            return muzzlePoint;
        }
    }
    return TerrainNPC::getMuzzlePosition(weapon, px, py, pz);
}

// The result enters the simulation as a shot's starting point, so it has to come out alike on all
// peers whatever each has drawn.
std::array<float, 3> NPCUnit::restEquipmentNodePosition(TerrainModel& model, const std::string& node)
{
    // The item's node and the holder's node it hangs on, both at rest: the posed ones follow
    // the drawn frames, which differ between peers.
    const std::array<float, 3> p = model.getRestNodePosition(node, false);
    Model* holder = this;
    const std::string held = holder->getAttachmentNode(&model);
    if (held.empty() || !hasSkeleton()) {
        // Carried by a frame holder (no character is one), the item sits where its frame puts it.
        return model.getRestNodePosition(node, true);
    }
    // Placed on a skeletal node as its matrix with the item's scales on its rows.
    const std::array<float, 16> m = getRestNodeMatrix(held);
    const std::array<float, 3> scaled { p[0] * model.scaleX, p[1] * model.scaleY, p[2] * model.scaleZ };
    std::array<float, 3> q {};
    for (std::size_t j = 0; j < 3; ++j) {
        // A row vector times the matrix, with the translation in elements 12 to 14. With no
        // rotation, a translation of 5, 0, 0 and a scale of 2, the point 1, 2, 3 becomes 7, 4, 6.
        q[j] = scaled[0] * m[j] + scaled[1] * m[4 + j] + scaled[2] * m[8 + j] + m[12 + j];
    }
    const Vector3 at = localToGlobal3D(true, q[0], q[1], q[2]);
    return { at.x, at.y, at.z };
}

void NPCUnit::launchProjectile(TerrainCharacter* unit, Block* block, GameWeapon* weapon, float px, float py, float pz)
{
    // A null weapon stands for the current one.
    GameWeapon* shot = weapon != nullptr ? weapon : currentWeapon;
    // The hero's call is given the target unit and block as well; other units discharge towards
    // the point alone.
    if (characterKind == heroKindCode) {
        playHeroShotEffects(shot, this, unit, block, 0, px, py, pz);
    } else {
        rangedDischarge(shot, this, px, py, pz);
    }
}

// ---- death and landing -------------------------------------------------------------------------

void NPCUnit::die()
{
    // A second call must not notify the commander, use the death items or fire the trigger again.
    if (dead != 0) {
        return;
    }
    // A hero spawned as a unit tells its commander through the hero's notice.
    if (characterKind == heroKindCode && commander != nullptr && commander->getHero() == this) {
        // Told before the base class handles the death, while getHero still returns this unit.
        commander->onHeroDied(this);
    }
    TerrainNPC::die();
    useSituationalEquipment(SITUATION_DIED, 0.0f);
    const CommanderWorld& world = commanderWorld();
    // The hook is optional, so it is tested before the call.
    if (world.fireScenarioTrigger) {
        world.fireScenarioTrigger(TRIGGER_UNIT_DIED, static_cast<float>(team));
    }
}

void NPCUnit::playDeathEffect()
{
    ::playUnitEffect(this, UNIT_EFFECT_DEATH);
    // A unit killed in mid-jump also ends with the effect of the item that launched it.
    if (jumping != 0 && jumpItem != nullptr) {
        playEquipmentEffect(jumpItem, this, 1);
    }
}

void NPCUnit::onKnockBackEnded()
{
    // A jump runs as a knock-back, so its landing is handled here, before the base class closes
    // the knock-back.
    if (jumping != 0) {
        endJump();
    }
    TerrainNPC::onKnockBackEnded();
}

// ---- camouflage --------------------------------------------------------------------------------

void NPCUnit::updateCamouflage()
{
    uint32_t colour = WHITE_RGB;
    bool textures = true;
    const bool camouflaged = isCamouflaged();
    if (camouflaged) {
        const BlockFace* face = getAttachedFace();
        // With no face to take a colour from, the previous tint stays.
        if (face == nullptr) {
            return;
        }
        // Drops the top byte: 0xFF336699 becomes 0x336699.
        colour = face->getMaterialColor() & WHITE_RGB;
        textures = false;
    }
    setColor(static_cast<int32_t>(colour), alpha);
    setTexturesEnabled(textures);
    // Attached models follow the unit's colour but keep their own alpha, so a fade on one of them
    // survives.
    for (TerrainModel* model : attachedModels) {
        model->setColor(static_cast<int32_t>(colour), model->alpha);
        model->setTexturesEnabled(textures);
    }
    if (camouflaged) {
        return;
    }
    // The loop above has just painted the item models white, so items with a tint of their own get
    // it back. The colour is white here, which is why a white tint can be skipped.
    for (const auto& item : items) {
        const uint32_t tint = static_cast<uint32_t>(item->modelColour) & WHITE_RGB;
        if (tint == colour) {
            continue;
        }
        if (TerrainModel* model = getEquipmentModel(item->id)) {
            model->setColor(static_cast<int32_t>(tint), model->alpha);
        }
    }
}

// Read by onOwnerAssigned, which takes values below 0 as having no squad.
int32_t NPCUnit::squadId() const
{
    return squad != nullptr ? squad->squadId : -1;
}
