/*
 * Runs a hero unit on top of NPCUnit: timed abilities bought from a growing store of points,
 * levels, healing near home, and the mining of rare deposits. The tick drives the timers and then
 * hands over to the base tick. Orders in the ability code range are turned into slots of the
 * abilities list, and other orders go on to the base class. Mining starts in goIdle, is counted
 * down in the tick and ends in updateMining or resetMiningState. Level and experience are mirrored
 * to the commander while this is its current hero.
 */
#include "game/units/NPCHero.h"

#include "engine/core/FrameRate.h"
#include "engine/core/RandomGenerator.h"
#include "game/data/GameWeapon.h"
#include "game/data/HeroAbilityObject.h"
#include "game/data/UnitTypeIds.h"
#include "game/units/CharacterWorld.h"
#include "game/units/CombatEffectParts.h"
#include "game/units/CommanderWorld.h"
#include "game/units/NPCAI.h"
#include "game/units/PlayerCommander.h"
#include "game/units/UnitLooks.h"
#include "game/world/Barracks.h"
#include "game/world/Block.h"
#include "game/world/BlockFace.h"
#include "game/world/BlockPower.h"
#include "game/world/FoodBlock.h"
#include "game/world/PowerGridBlock.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainPath.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int32_t PHASE_PLAYING = 6;
constexpr int32_t AI_MODE_HERO = 5;
constexpr int32_t AI_MODE_DEFEND = 3;
constexpr int32_t AI_MODE_AT_BLOCK = 4;
constexpr int32_t FIXED_GROUND_MODE = 0;
// Half the frame rate is used as the number of ticks between two thinks: at 60 frames per second
// that is 30 ticks, or two thinks a second.
constexpr float THINKS_PER_SECOND_SHARE = 0.5f;
constexpr float POINTS_PER_LEVEL = 0.1f;
constexpr float MINING_CLIMB_RATE = 2.0f;
constexpr float HEAL_PER_SECOND = 20.0f;
// The chance in a tick is dt divided by this, so sparkles come on average one per 0.06 seconds
// whatever the frame rate.
constexpr float HEAL_SPARKLE_SECONDS = 0.06f;
constexpr int HEAL_SPARKLE_KIND = 7;
constexpr combatlook::Colour HEAL_SPARKLE_GREEN { 136, 255, 0 };
constexpr float HEAL_SPARKLE_SIZE = 12.0f;
constexpr float DOOR_MARGIN_CELLS = 3.0f;
constexpr float GRID_MARGIN_CELLS = 2.0f;
constexpr float MULTIPLAYER_REGEN_DELAY = 3.0f;
constexpr float UNMARKED_HIT_SHARE = 0.5f;
constexpr float RADIOACTIVE_RANGED_SHARE = 0.2f;
constexpr float DISCHARGE_DAMAGE_GAIN = 0.5f;
constexpr float DISCHARGE_STUN_GAIN = 0.02f;
constexpr float LEVEL_HP_SHARE = 0.1f;
constexpr float LEVEL_DAMAGE_GAIN = 0.05f;
constexpr float LEVEL_HEAL_SHARE = 0.2f;
constexpr int32_t REWARD_PER_LEVEL = 100;
constexpr int32_t UNIT_EFFECT_LEVEL_UP = 7;
constexpr float POINTS_PER_LEVEL_CAP = 20.0f;
constexpr float FOOD_DRAIN_SECONDS = 0.1f;
constexpr float BRUTE_SWING_CHANCE = 0.2f;
constexpr float BRUTE_SWING_FORCE = 2.0f;
constexpr float BRUTE_SWING_AOE = 100.0f;
constexpr int32_t MAX_MUZZLE_GROUP = 4;
constexpr int32_t PHASE_USE = 0;
constexpr int32_t PHASE_PULSE = 1;
constexpr float INVISIBLE = 0.0f;
constexpr float VISIBLE = 1.0f;
constexpr const char* ORDER_NAME_DEFEND = "Defend";
constexpr const char* ORDER_NAME_MOVE = "Move";
constexpr const char* ORDER_NAME_MAIN = "Main";
constexpr const char* ORDER_NAME_TARGET = "Target";

// The world's hooks may be unset. Without one the phase reads as 0, which differs from
// PHASE_PLAYING, so the code that depends on a running game stays quiet.
int32_t phaseNow()
{
    const CharacterWorld& world = characterWorld();
    return world.gamePhase ? world.gamePhase() : 0;
}

bool multiplayerNow()
{
    const CommanderWorld& world = commanderWorld();
    return world.isMultiplayerGame && world.isMultiplayerGame();
}

// Without a hook the local player is taken to be number 1.
int32_t localPlayerNow()
{
    const CommanderWorld& world = commanderWorld();
    return world.localPlayerNumber ? world.localPlayerNumber() : 1;
}

} // namespace

NPCHero::NPCHero(Terrain* owner, int32_t heroKindId)
    : NPCUnit(owner, heroKindId)
    , kindId(heroKindId)
{
    applyCommonSettings();
    applyKind();
    finishKind();
    addKindExtras();
    if (NPCAI* brain = getAi()) {
        brain->setMode(AI_MODE_HERO);
    }
}

// A hero removed while still alive during play is reported to its commander as a death. A hero
// that already died, one that is no longer the commander's current hero, or one destroyed outside
// the playing phase is not reported.
NPCHero::~NPCHero()
{
    if (commander != nullptr && commander->hero == this && dead == 0 && phaseNow() == PHASE_PLAYING) {
        commander->onHeroDied(this);
    }
    tempWeapon = nullptr;
    abilities.clear();
}

// Gives null for a slot outside the list. The order handlers depend on this, since an ability
// order may name a slot that this hero has not filled.
HeroAbilityObject* NPCHero::abilityAt(int32_t slot) const
{
    if (slot < 0 || slot >= static_cast<int32_t>(abilities.size())) {
        return nullptr;
    }
    return abilities[static_cast<std::size_t>(slot)].get();
}

bool NPCHero::isLocalHero() const
{
    return playerId == localPlayerNow();
}

void NPCHero::tellOwner(const std::string& text) const
{
    const CommanderWorld& world = commanderWorld();
    if (isLocalHero() && world.showMessage) {
        world.showMessage(text, 2.0f);
    }
}

// ---- the tick ----------------------------------------------------------------------------------

void NPCHero::tick()
{
    const float dt = frameTime();
    // Points come in at one a second, plus a tenth for each level above the first: a hero of level
    // 6 gains 1.5 a second. The cap is applied right after, so a long frame cannot overshoot it.
    abilityPoints += dt + static_cast<float>(level - 1) * POINTS_PER_LEVEL * dt;
    abilityPoints = std::min(abilityPoints, abilityPointCap);
    if (regenDelay > 0.0f) {
        regenDelay = std::max(regenDelay - dt, 0.0f);
    }
    if (miningState >= 0 && miningTimerB > 0.0f) {
        // Mining counts down only while the hero stands idle. Doing anything else undoes progress
        // at twice the speed: one second of work is lost in half a second, and once timer B is
        // back at timer A the work is dropped.
        if (state == STATE_IDLE) {
            miningTimerB -= dt;
            if (miningTimerB <= 0.0f) {
                updateMining();
            }
        } else {
            miningTimerB += MINING_CLIMB_RATE * dt;
            if (miningTimerB >= miningTimerA) {
                resetMiningState();
            }
        }
    }
    // By index: an ability's end may not change the list, but the index walk stays safe.
    for (std::size_t i = 0; i < abilities.size(); ++i) {
        HeroAbilityObject* ability = abilities[i].get();
        // Here isAvailable picks out the abilities whose time is running. Their effect is applied
        // again on each tick until timeLeft reaches zero, and on that tick the end is handled
        // instead.
        if (!ability->isAvailable()) {
            continue;
        }
        ability->timeLeft -= dt;
        if (ability->timeLeft > 0.0f) {
            applyAbilityEffect(ability);
        } else {
            endAbilityEffect(ability);
        }
    }
    // Healing at home is for a hurt hero of a human player whose commander has a barracks. A
    // recent multiplayer hit holds it back through regenDelay, and in multiplayer so does
    // attacking.
    if (commander != nullptr && commander->isComputer == 0 && commander->barracks != nullptr && hp < maxHp
        && regenDelay <= 0.0f && !(multiplayerNow() && state == STATE_ATTACKING)) {
        bool nearHome = false;
        const Barracks& barracks = *commander->barracks;
        const std::array<float, 3> door = barracks.getDoorCell();
        nearHome = true;
        for (std::size_t axis = 0; axis < 3; ++axis) {
            // Tests a box around the door, axis by axis. A barracks 4 cells wide on an axis allows
            // a distance of less than 5 cells on it; one axis outside is enough to fail.
            const float limit = barracks.size[axis] * 0.5f + DOOR_MARGIN_CELLS;
            if (!(std::fabs(currentCell[axis] - door[axis]) < limit)) {
                nearHome = false;
            }
        }
        // The player's own power grids are tried only when the barracks is too far away, each with
        // a box reaching just under 2 cells along every axis.
        if (!nearHome) {
            for (const PowerGridBlock* grid : powerGridBlocks()) {
                if (grid == nullptr || grid->player != playerId) {
                    continue;
                }
                const std::array<float, 3> there { static_cast<float>(grid->gridX), static_cast<float>(grid->gridY),
                    static_cast<float>(grid->gridZ) };
                bool inside = true;
                for (std::size_t axis = 0; axis < 3; ++axis) {
                    if (!(std::fabs(currentCell[axis] - there[axis]) < GRID_MARGIN_CELLS)) {
                        inside = false;
                    }
                }
                if (inside) {
                    nearHome = true;
                    break;
                }
            }
        }
        if (nearHome) {
            heal(dt * HEAL_PER_SECOND);
            // The sparkle only shows; its draw is the cosmetic generator's.
            if (randomChance(dt / HEAL_SPARKLE_SECONDS)) {
                combatlook::glow(HEAL_SPARKLE_KIND, HEAL_SPARKLE_GREEN, HEAL_SPARKLE_SIZE,
                    combatlook::jittered(getCenterPosition(), getCollisionRadius()));
            }
        }
    }
    // The base tick comes last, so the mining check above works with the state the hero had before
    // the base class moves it on.
    NPCUnit::tick();
}

// Ends the abilities before the base class handles the death, while the hero does not yet count as
// dead. Abilities that are not running are passed to endAbilityEffect too, so it has to accept
// them. The guard keeps a second call from repeating this.
void NPCHero::die()
{
    if (dead != 0) {
        return;
    }
    for (std::size_t i = 0; i < abilities.size(); ++i) {
        endAbilityEffect(abilities[i].get());
    }
    NPCUnit::die();
}

// ---- owner, experience, levels -----------------------------------------------------------------

void NPCHero::onOwnerAssigned()
{
    // Without a terrain the base part is done and the hero-specific setup is left out.
    NPCUnit::onOwnerAssigned();
    if (terrain == nullptr) {
        return;
    }
    // Heroes steered by a person, or without a commander, get paths without random costs on both
    // the move and the probe path. The think interval is worked out once from the current frame
    // rate and does not follow later changes.
    if (commander == nullptr || commander->isComputer == 0) {
        groundMode = FIXED_GROUND_MODE;
        movePath->randomiseCosts = 0;
        probePath->randomiseCosts = 0;
        aiThinkInterval = static_cast<int32_t>(frameRate() * THINKS_PER_SECOND_SHARE);
    }
    getOrCreateAction(ORDER_DEFEND, ORDER_NAME_DEFEND);
    getOrCreateAction(ORDER_MOVE, ORDER_NAME_MOVE);
    getOrCreateAction(ORDER_MAIN, ORDER_NAME_MAIN);
    getOrCreateAction(ORDER_TARGET, ORDER_NAME_TARGET);
    addKindAbilitiesAndAura();
    if (NPCAI* brain = getAi()) {
        brain->setMode(AI_MODE_HERO);
    }
}

void NPCHero::addExperience(float amount)
{
    // The base class adds the amount first, so the commander receives the new total and not the
    // one before it.
    NPCUnit::addExperience(amount);
    if (commander != nullptr && commander->hero == this) {
        commander->heroExperience = experience;
    }
}

void NPCHero::onLevelChanged(int32_t oldLevel)
{
    // The commander's record only rises here: a new hero at level 1 does not lower the level
    // reached by an earlier one.
    if (commander != nullptr && commander->hero == this && level > commander->heroLevel) {
        commander->heroLevel = level;
    }
    // Gives 40 at level 1 and 80 at level 3, until maxAbilityPointCap holds it. This runs on each
    // call, not just on a rise in level.
    abilityPointCap
        = std::min(maxAbilityPointCap, POINTS_PER_LEVEL_CAP + POINTS_PER_LEVEL_CAP * static_cast<float>(level));
    if (level > 1 && level > oldLevel) {
        // The gain is a share of baseMaxHp, so it does not compound. With a base of 1000, going
        // from level 2 to 4 adds 200. The maximum is raised before the heal below, which makes
        // room for the healed points.
        maxHp += baseMaxHp * LEVEL_HP_SHARE * static_cast<float>(level - oldLevel);
        for (GameWeapon* weapon : { defaultWeapon.get(), meleeWeapon.get(), rangedWeapon.get() }) {
            if (weapon != nullptr) {
                weapon->damageMultiplier += LEVEL_DAMAGE_GAIN;
            }
        }
        heal(baseMaxHp * LEVEL_HEAL_SHARE);
    }
    if (parent != nullptr) {
        playUnitEffect(UNIT_EFFECT_LEVEL_UP);
    }
    rewardValue = level * REWARD_PER_LEVEL;
}

// ---- hits, attacks, looks ----------------------------------------------------------------------

void NPCHero::takeWeaponHit(GameWeapon* weapon, float damage, float dx, float dy, float dz)
{
    // In multiplayer a hit without a weapon, or from one that has neither a hero mark nor an
    // ability's entry kind, does half damage. The reductions stack: 100 from an unmarked ranged
    // weapon becomes 50 here and 10 after the radioactive hero's share. Any hit restarts the
    // healing delay.
    if (multiplayerNow()) {
        if (weapon == nullptr || (weapon->heroMark == 0.0f && weapon->entryKind != ABILITY_ENTRY_KIND)) {
            damage *= UNMARKED_HIT_SHARE;
        }
        regenDelay = MULTIPLAYER_REGEN_DELAY;
    }
    if (kindId == HERO_RADIOACTIVE) {
        // While damage is being turned into healing the hit goes on at full strength and the
        // ability's effect is shown. Only outside that state are ranged hits cut to a fifth.
        if (damageToHealFactor > 0.0f) {
            if (HeroAbilityObject* transmutate = findAbility(HeroAbilityId::transmutate)) {
                showAbility(*transmutate, nullptr, nullptr, PHASE_USE);
            }
        } else if (weapon != nullptr && !weapon->isMelee()) {
            damage *= RADIOACTIVE_RANGED_SHARE;
        }
    }
    // An invulnerable striker absorbs the hit, and the base class does not see it. The damage
    // charges the discharge weapon instead: a hit of 40 adds 20 to both its minimum and maximum
    // damage and 0.8 to its stun chance. The gains add up over several hits.
    if (kindId == HERO_STRIKER && invulnerable != 0) {
        if (HeroAbilityObject* discharge = findAbility(HeroAbilityId::discharge)) {
            showAbility(*discharge, nullptr, nullptr, PHASE_PULSE);
            if (discharge->weapon != nullptr) {
                discharge->weapon->minDamage += DISCHARGE_DAMAGE_GAIN * damage;
                discharge->weapon->maxDamage += DISCHARGE_DAMAGE_GAIN * damage;
                discharge->weapon->stunChance += DISCHARGE_STUN_GAIN * damage;
            }
        }
        return;
    }
    NPCUnit::takeWeaponHit(weapon, damage, dx, dy, dz);
}

void NPCHero::playAttackEffect()
{
    if (kindId == HERO_STRIKER && invulnerable != 0) {
        return;
    }
    NPCUnit::playAttackEffect();
}

void NPCHero::updateCamouflage()
{
    const HeroAbilityObject* cloak = kindId == HERO_STRIKER ? findAbility(HeroAbilityId::cloak) : nullptr;
    // While this holds, the base update is skipped, because it would tint the hero again. The
    // attached models have to be hidden one by one along with the body.
    if (cloak != nullptr && canAttack == 0 && cloak->isAvailable()) {
        setTexturesEnabled(false);
        setAlpha(INVISIBLE);
        for (TerrainModel* model : attachedModels) {
            model->setTexturesEnabled(false);
            model->setAlpha(INVISIBLE);
        }
        // Remembers that the alpha was taken away here, so the code below gives it back once and
        // leaves the alpha of other heroes alone.
        cloakHidden = true;
        return;
    }
    NPCUnit::updateCamouflage();
    // The unit's tint keeps the alpha: a hero that Cloak faded out is shown again here.
    if (cloakHidden) {
        cloakHidden = false;
        setAlpha(VISIBLE);
        for (TerrainModel* model : attachedModels) {
            model->setAlpha(VISIBLE);
        }
    }
}

void NPCHero::setSelected(bool flag)
{
    NPCUnit::setSelected(flag);
    const CommanderWorld& world = commanderWorld();
    // The voice is played on the owner's machine only and not outside the playing phase. A kind
    // without a voice gives an empty name, which is not played.
    if (flag && phaseNow() == PHASE_PLAYING && isLocalHero() && world.playSound) {
        const std::string voice = getHeroVoiceSound(kindId, -1);
        if (!voice.empty()) {
            world.playSound(voice);
        }
    }
}

void NPCHero::onPathStep()
{
    NPCUnit::onPathStep();
    if (kindId != HERO_BRUTE) {
        return;
    }
    HeroAbilityObject* charge = findAbility(HeroAbilityId::charge);
    // The charge strikes only while the ability is running and its weapon has an area of effect.
    if (charge == nullptr || !charge->isAvailable() || charge->weapon == nullptr || !(charge->weapon->aoe > 0.0f)) {
        return;
    }
    GameWeapon& weapon = *charge->weapon;
    if (terrain != nullptr) {
        const std::array<float, 3> c = getCenterPosition();
        // One roll is made per step and used for the whole area, so everything hit in that step
        // starts from the same damage.
        const float damage = weapon.rollDamage();
        terrain->applyForceToArea(team, true, false, &weapon, c[0], c[1], c[2], weapon.aoe, weapon.force, damage);
    }
    showAbility(*charge, nullptr, nullptr, PHASE_PULSE);
}

// Works the ordered block when the hero comes to rest in a defending or at-block mode. A farm of
// its own team heals it and then goes on to the base class; a rare deposit starts mining and
// returns early.
void NPCHero::goIdle()
{
    NPCAI* brain = getAi();
    Block* block = brain != nullptr && (brain->mode == AI_MODE_DEFEND || brain->mode == AI_MODE_AT_BLOCK)
        ? getOrderTargetBlock()
        : nullptr;
    if (block != nullptr) {
        if (block->typeCode == FoodBlock::farmType && block->team == team) {
            if (auto* food = dynamic_cast<FoodBlock*>(block)) {
                const auto amount = static_cast<float>(food->nourishment);
                // Growth scales the healing: at growth 0.5 a nourishment of 100 heals 50. The
                // minimum keeps a growth above 1 from healing more than the full amount.
                heal(std::min(food->getGrowth() * amount, amount));
                food->setGrowth(0.0f, FOOD_DRAIN_SECONDS);
            }
        } else if (block->typeCode == BlockType::rareMineralDeposit && commander != nullptr
            && commander->hero == this) {
            // The state has to be idle, because the tick counts the mining time down in that state
            // alone. If mining is already under way, setMiningState changes nothing and the time
            // keeps running.
            setState(static_cast<int16_t>(STATE_IDLE));
            setMiningState(MINING_WORKING);
            return;
        }
    }
    NPCUnit::goIdle();
}

void NPCHero::performAttack(GameWeapon* weapon)
{
    GameWeapon* melee = meleeWeapon.get();
    if (kindId == HERO_BRUTE && melee != nullptr && (weapon == nullptr || weapon == melee)) {
        // Drawn from the synchronised generator because the result changes the fight. The draw is
        // made only for a brute's melee attack, and this condition must come out the same on all
        // peers or their random sequences drift apart.
        const bool swing = syncedRandomChance(BRUTE_SWING_CHANCE);
        if (swing) {
            const float force = melee->force;
            const float aoe = melee->aoe;
            // The stronger values are lent to the weapon for this one attack and put back right
            // after. An early exit between the two would leave them on for good.
            melee->force = BRUTE_SWING_FORCE;
            melee->aoe = BRUTE_SWING_AOE;
            TerrainNPC::performAttack(weapon);
            melee->force = force;
            melee->aoe = aoe;
            return;
        }
    }
    TerrainNPC::performAttack(weapon);
}

// Picks the model node a shot starts from and stores the point in muzzlePoint as well as returning
// it. Melee attacks, and models without the chosen node, use the hero's centre.
std::array<float, 3> NPCHero::getMuzzlePosition(GameWeapon* weapon, float px, float py, float pz)
{
    (void)px, (void)py, (void)pz;
    if (weapon == nullptr || weapon->isMelee()) {
        muzzlePoint = getCenterPosition();
        return muzzlePoint;
    }
    std::string node;
    if (kindId == HERO_DREADNAUGHT && weapon == rangedWeapon.get()) {
        // The group size is held between 1 and 4 to match the node names: a size of 0 gives shoot1
        // and a size of 6 gives shoot4.
        node = "shoot" + std::to_string(std::clamp(weapon->getGroupSize(), 1, MAX_MUZZLE_GROUP));
    } else if (kindId == HERO_ANCIENT) {
        node = weapon == currentWeapon ? "shoot1" : "shoot2";
    } else if (kindId == HERO_TANK) {
        node = weapon == rangedWeapon.get() ? "shoot1" : "shoot2";
    } else if (hasNode("shoot")) {
        node = "shoot";
    } else if (hasNode("shoot1")) {
        node = "shoot1";
    }
    // At the rest pose: the posed node follows the drawn frames, which differ between peers.
    muzzlePoint = !node.empty() && hasNode(node) ? getRestNodePosition(node, true) : getCenterPosition();
    return muzzlePoint;
}

// ---- orders ------------------------------------------------------------------------------------

bool NPCHero::handleOrder(const UnitOrder& order)
{
    // The offset from the first ability code is the slot. An order in this range is reported as
    // handled even if the slot is empty, so the base class does not get to see it.
    if (order.code >= FIRST_ABILITY_ORDER && order.code <= LAST_ABILITY_ORDER) {
        if (HeroAbilityObject* ability = abilityAt(order.code - FIRST_ABILITY_ORDER)) {
            useAbility(ability, nullptr, nullptr);
        }
        return true;
    }
    return NPCUnit::handleOrder(order);
}

bool NPCHero::handleBlockOrder(const UnitOrder& order, Block* target)
{
    if (order.code >= FIRST_ABILITY_ORDER && order.code <= LAST_ABILITY_ORDER) {
        if (HeroAbilityObject* ability = abilityAt(order.code - FIRST_ABILITY_ORDER)) {
            // A face index outside the block's range leads to a null face, and the ability is
            // still used without one.
            BlockFace* face = target != nullptr && order.face >= 0 && order.face < FaceIndex::count
                ? target->getFace(order.face)
                : nullptr;
            useAbility(ability, face, nullptr);
        }
        return true;
    }
    return NPCUnit::handleBlockOrder(order, target);
}

bool NPCHero::handleUnitOrder(const UnitOrder& order, TerrainCharacter* unit)
{
    if (order.code >= FIRST_ABILITY_ORDER && order.code <= LAST_ABILITY_ORDER) {
        if (HeroAbilityObject* ability = abilityAt(order.code - FIRST_ABILITY_ORDER)) {
            useAbility(ability, nullptr, unit);
        }
        return true;
    }
    return NPCUnit::handleUnitOrder(order, unit);
}

// ---- abilities ---------------------------------------------------------------------------------

HeroAbilityObject* NPCHero::addAbility(int32_t abilityId)
{
    // A full list, an unknown ability or a missing order action all give null and leave the list
    // unchanged. The unique_ptr destroys an ability that was created but could not be added.
    if (static_cast<int32_t>(abilities.size()) >= MAX_ABILITIES) {
        return nullptr;
    }
    std::unique_ptr<HeroAbilityObject, DestroyObjectNow> ability(createHeroAbility(abilityId, playerId));
    if (ability == nullptr) {
        return nullptr;
    }
    // The code is taken from the list size before the ability is appended, so code and slot agree:
    // with two abilities present, the third gets FIRST_ABILITY_ORDER + 2 and lands at index 2,
    // where abilityAt finds it.
    CharacterAction* order
        = getOrCreateAction(FIRST_ABILITY_ORDER + static_cast<int32_t>(abilities.size()), std::string());
    if (order == nullptr) {
        return nullptr;
    }
    order->targetMode = static_cast<int16_t>(ability->abilityMode);
    order->targetTeam = static_cast<int16_t>(ability->targeting);
    order->range = ability->targetRange;
    if (ability->weapon != nullptr) {
        // Player and unit id are copied now, so a later change of either does not reach this
        // weapon by itself.
        ability->weapon->ints[WEAPON_OWNER_PLAYER_INT] = playerId;
        ability->weapon->ints[WEAPON_ATTACKER_ID_INT] = unitId;
        ability->weapon->setOwner(this);
    }
    abilities.push_back(std::move(ability));
    // The list keeps ownership; the caller gets a borrowed pointer that is valid until the
    // abilities are cleared.
    return abilities.back().get();
}

HeroAbilityObject* NPCHero::findAbility(int32_t abilityType)
{
    for (const auto& ability : abilities) {
        if (ability->id == abilityType) {
            return ability.get();
        }
    }
    return nullptr;
}

// ---- block working -----------------------------------------------------------------------------

void NPCHero::setMiningState(int32_t flag)
{
    // Setting the current state again does nothing, so work in progress is neither restarted nor
    // reported as ended.
    if (flag == miningState) {
        return;
    }
    if (flag < 0) {
        resetMiningState();
        return;
    }
    if (flag == MINING_WORKING) {
        miningState = MINING_WORKING;
        miningTimerA = MINING_SECONDS;
        // Both timers start equal: A stays as the full time and B counts down. If the hero leaves
        // the idle state before any progress, the next tick already cancels the work.
        miningTimerB = MINING_SECONDS;
        return;
    }
    // Any other value ends the work as a reset does.
    if (miningState >= 0) {
        dispatch(EVENT_BLOCK_WORK_ENDED, this);
    }
    miningState = MINING_NONE;
    miningTimerA = 0.0f;
    miningTimerB = 0.0f;
}

// Called by the tick when the mining time is up. The deposit and the commander's build action are
// checked again, since the order may have changed in the meantime. The end of the work is
// announced whether or not a build was queued.
void NPCHero::updateMining()
{
    Block* block = getOrderTargetBlock();
    if (miningState == MINING_WORKING && block != nullptr && block->typeCode == BlockType::rareMineralDeposit
        && commander != nullptr && commander->findAction(COMMANDER_BUILD_ACTION) != nullptr) {
        const int32_t gridType = PowerGridBlock::getMineTypeForRace(unitClass);
        // Only the queueing depends on this machine; the AI mode and the order cell below are set
        // everywhere, which keeps the hero's state alike on all peers.
        if (queuesBuildsHere()) {
            queueBuildOnFace(*block->getFace(FaceIndex::top), gridType);
        }
        if (NPCAI* brain = getAi()) {
            brain->setMode(AI_MODE_AT_BLOCK);
        }
        orderTargetCell = attachedCell;
    }
    dispatch(EVENT_BLOCK_WORK_ENDED, this);
    miningState = MINING_NONE;
    miningTimerB = 0.0f;
}

void NPCHero::resetMiningState()
{
    // The event goes out only if work was in progress, so resetting a hero that was not mining is
    // silent.
    if (miningState >= 0) {
        dispatch(EVENT_BLOCK_WORK_ENDED, this);
    }
    miningState = MINING_NONE;
    miningTimerA = 0.0f;
    miningTimerB = 0.0f;
}

// Picks the machine that queues the build, so that peers do not each queue the same one. A human's
// hero queues where its commander is the local one; a computer's hero queues only outside
// multiplayer.
bool NPCHero::queuesBuildsHere() const
{
    if (commander == nullptr) {
        return false;
    }
    if (commander->isComputer != 0) {
        return !multiplayerNow();
    }
    const CharacterWorld& world = characterWorld();
    const PlayerCommander* local = world.localCommander ? world.localCommander() : nullptr;
    return local == commander;
}

bool NPCHero::queueBuildOnFace(BlockFace& face, int32_t blockTypeId)
{
    const bool offered = commander != nullptr && commander->findAction(COMMANDER_BUILD_ACTION) != nullptr;
    const CharacterWorld& world = characterWorld();
    // Returns false without queueing if the commander lacks the build action, the face has no
    // block or the hook is unset.
    if (!offered || face.block == nullptr || !world.queueBuildOnFace) {
        return false;
    }
    return world.queueBuildOnFace(COMMANDER_BUILD_ACTION, *face.block, face.index, static_cast<float>(blockTypeId));
}

void NPCHero::setAiModeAndHold(int32_t mode, bool refresh)
{
    NPCAI* brain = getAi();
    if (brain != nullptr) {
        brain->setMode(mode);
    }
    if (commander != nullptr) {
        // The new order point is the commander's base point for the hero's present position.
        // Without a commander the old order cell stays.
        orderTargetCell = commander->getBasePoint(x, y, z);
    }
    orderFace = -1;
    // Attack target and destination are both dropped, so the hero stands still until the AI thinks
    // again. The casts select the Block overloads, since a bare nullptr could fit others.
    setAttackTarget(static_cast<Block*>(nullptr));
    moveToBlock(static_cast<Block*>(nullptr), -1, false);
    if (refresh) {
        refreshAi();
    }
}

// Any living unit of a different team counts, team 0 included, which the target searches of NPCAI
// leave out.
bool NPCHero::isEnemyOf(const TerrainCharacter* unit) const
{
    return unit != nullptr && unit != this && isAliveUnit(unit) && unit->team != team;
}
