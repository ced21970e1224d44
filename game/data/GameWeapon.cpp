/*
 * Carries a weapon from its template copy through each shot. use() books the shot in the inherited
 * usable state and then calls attack(), which drives three phases, start, impact and finish, at
 * once or through delayed calls. Each phase runs its prepare hook first and dispatches an event
 * with the weapon as data last. attackSound ties the start phase, the delayed stopAttackSound(),
 * pausing and destruction together: while it is null, no loop is running.
 */
#include "game/data/GameWeapon.h"

#include "engine/core/FrameRate.h"
#include "engine/core/RandomGenerator.h"
#include "engine/core/SoundCalls.h"
#include "engine/graphics/ModelData.h"

#include <algorithm>

namespace {

// The hook is created on first use, so it can be installed from another static's initialiser
// without depending on the order in which statics are set up.
WeaponOwnerPosition& ownerPositionHook()
{
    static WeaponOwnerPosition hook;
    return hook;
}

std::optional<Vector3> positionOf(Object* owner)
{
    // Calling an empty std::function throws, so a hook that was not installed is caught here
    // together with the missing owner.
    if (owner == nullptr || !ownerPositionHook()) {
        return std::nullopt;
    }
    return ownerPositionHook()(owner);
}

} // namespace

void setWeaponOwnerPosition(WeaponOwnerPosition position)
{
    ownerPositionHook() = std::move(position);
}

// Virtual calls made in here run GameWeapon's own versions, because the derived part does not
// exist yet; a derived class has to copy its extra fields in its own constructor.
GameWeapon::GameWeapon(GameWeapon* templateWeapon)
{
    className = "GameWeapon";
    initFromTemplate(templateWeapon);
    // These resets come after the template copy, so a new weapon starts with statParameter and the
    // catalogue values at zero whatever the template holds. A later copyStatsFrom() does bring
    // statParameter over.
    statParameter = 0.0f;
    pendingAttackDelay = 0.0f;
    attackSound = Sound();
    catalogueFloats = { 0.0f, 0.0f, 0.0f, 0.0f };
    catalogueInt = 0;
    modelName.clear();
    // Registration takes the address of each member and, as last argument, its value at this
    // moment, so it has to follow the copy. Group size is a float stat as well; getGroupSize()
    // cuts off the fraction, so 5.8 counts as 5.
    registerStat("minDamageBonus", &minDamageBonus, -WEAPON_STAT_LIMIT, WEAPON_STAT_LIMIT, minDamageBonus);
    registerStat("maxDamageBonus", &maxDamageBonus, -WEAPON_STAT_LIMIT, WEAPON_STAT_LIMIT, maxDamageBonus);
    registerStat("armorPiercing", &armorPiercing, -WEAPON_STAT_LIMIT, WEAPON_STAT_LIMIT, armorPiercing);
    registerStat("coolDownDuration", &coolDownDuration, -WEAPON_STAT_LIMIT, WEAPON_STAT_LIMIT, coolDownDuration);
    registerStat("reloadDuration", &reloadDuration, -WEAPON_STAT_LIMIT, WEAPON_STAT_LIMIT, reloadDuration);
    registerStat("groupSize", &groupSize, -WEAPON_STAT_LIMIT, WEAPON_STAT_LIMIT, groupSize);
    registerStat("spread", &spread, 0.0f, WEAPON_STAT_LIMIT, spread);
    setPausable();
}

GameWeapon::~GameWeapon()
{
    // With the owner gone first, nothing below looks up the position of an object.
    setOwner(nullptr);
    stopAttackSound();
    // Delayed calls carry a pointer to this weapon; one left behind would run an attack phase on
    // freed memory.
    cancelDelayedCallsTo(this, -1, true);
    stopAnimationsOf(this, true);
}

void GameWeapon::pause()
{
    WeaponChain::pause();
    attackSound.pause();
}

void GameWeapon::resume()
{
    WeaponChain::resume();
    attackSound.resume();
}

bool GameWeapon::use()
{
    if (!canUse()) {
        return false;
    }
    onUse();
    WeaponChain::use();
    // The attack follows the booked shot because onAttackStarted() reads the remaining cool-down
    // to time the end of the loop sound.
    attack();
    return true;
}

void GameWeapon::initFromTemplate(GameWeapon* from)
{
    setOwner(nullptr);
    // Dropped before new values are written, so that no bonus from the earlier state is left to
    // act on them.
    removeAllModifications();
    upgradeCost->clear();
    minDamageBonus = 0.0f;
    maxDamageBonus = 0.0f;
    if (from != nullptr) {
        identifier = from->identifier;
        texts = from->texts;
        templateScale = from->templateScale;
        parameters = from->parameters;
        flags = from->flags;
        colour = from->colour;
        reloadDuration = from->reloadDuration;
        autoReload = from->autoReload;
        // Ammunition is copied as it stands, not refilled: a template with 3 uses left gives a
        // weapon with 3.
        uses = from->uses;
        groupUses = from->groupUses;
        maxUses = from->maxUses;
        groupSize = from->groupSize;
        templateFactor = from->templateFactor;
        // addAll adds to what is there, hence the clear() above; without it a second
        // initialisation would keep the old costs too.
        upgradeCost->addAll(*from->upgradeCost);
        damageType = from->damageType;
        templateParameter = from->templateParameter;
        catalogueFloats = from->catalogueFloats;
        catalogueInt = from->catalogueInt;
        blockDamageBonus = from->blockDamageBonus;
        unitDamageBonus = from->unitDamageBonus;
        meleeUsable = from->meleeUsable;
        checksLineOfSight = from->checksLineOfSight;
        verticalAngleLimit = from->verticalAngleLimit;
        ints = from->ints;
        setOwner(from->getOwnerObject());
        intParameter = from->intParameter;
    } else {
        texts = {};
        templateScale = 1.0f;
        colour = { 255.0f, 255.0f, 255.0f };
        parameters = { 1.0f, 0.0f, 0.0f, 1.0f };
        templateFactor = 1.0f;
        flags = { 0, 0, 0, 0, 1, 1, 0, 0, 0 };
        damageType = 0;
        templateParameter = 0.0f;
        intParameter = 0;
        catalogueFloats = { 0.0f, 0.0f, 0.0f, 0.0f };
        catalogueInt = 0;
        blockDamageBonus = 0.0f;
        unitDamageBonus = 0.0f;
        meleeUsable = 0.0f;
        checksLineOfSight = 0;
        verticalAngleLimit = 0.0f;
    }
    // Serves both branches, since a null pointer makes copyStatsFrom() reset the stats.
    copyStatsFrom(from);
}

// damageMultiplier has to be 1 here, as rollDamage() multiplies by it and 0 would wipe out each
// hit. With distanceBonus at 0, getDistanceFactor() gives 1 whatever the distance.
void GameWeapon::resetStats()
{
    range = 999999.0f;
    minRange = 0.0f;
    rangeLimit = 999999.0f;
    rangeKind = -1.0f;
    distanceBonus = 0.0f;
    distanceBonusStart = 0.0f;
    coolDownDuration = 0.0f;
    damageType = 0;
    minDamage = 0.0f;
    maxDamage = 0.0f;
    armorPiercing = 0.0f;
    damageMultiplier = 1.0f;
    statParameter = 0.0f;
    power = 0.0f;
    force = 0.0f;
    aoe = 0.0f;
    impactDelay = 0.0f;
    impactScale = 1.0f;
    impactFlag = false;
    entryKind = -1;
    projectileType = -1;
    statTexts = {};
    loopSound.clear();
    stopSound.clear();
    startSounds.clear();
    impactSounds.clear();
    stunDuration = 0.0f;
    stunChance = 0.0f;
    slowChance = 0.0f;
    slowDuration = 0.0f;
    poisonDuration = 0.0f;
    effectParameters = { 0, 0 };
    poisonChance = 0.0f;
    effectName = "poison";
    effectValues = { 0, 0, 0 };
}

// Takes over combat values and sounds but leaves ammunition, owner, texts and flags alone, so it
// can change what a weapon does without refilling it.
void GameWeapon::copyStatsFrom(GameWeapon* other)
{
    if (other == this) {
        return;
    }
    if (other == nullptr) {
        resetStats();
        return;
    }
    range = other->range;
    minRange = other->minRange;
    rangeLimit = other->rangeLimit;
    rangeKind = other->rangeKind;
    distanceBonus = other->distanceBonus;
    distanceBonusStart = other->distanceBonusStart;
    coolDownDuration = other->coolDownDuration;
    damageType = other->damageType;
    minDamage = other->minDamage;
    maxDamage = other->maxDamage;
    armorPiercing = other->armorPiercing;
    damageMultiplier = other->damageMultiplier;
    statParameter = other->statParameter;
    autoChoiceWeight = other->autoChoiceWeight;
    heroMark = other->heroMark;
    power = other->power;
    force = other->force;
    aoe = other->aoe;
    impactDelay = other->impactDelay;
    impactScale = other->impactScale;
    impactFlag = other->impactFlag;
    entryKind = other->entryKind;
    projectileType = other->projectileType;
    statTexts = other->statTexts;
    loopSound = other->loopSound;
    stopSound = other->stopSound;
    stunDuration = other->stunDuration;
    stunChance = other->stunChance;
    slowChance = other->slowChance;
    slowDuration = other->slowDuration;
    poisonDuration = other->poisonDuration;
    effectParameters = other->effectParameters;
    poisonChance = other->poisonChance;
    effectName = other->effectName;
    effectValues = other->effectValues;
    startSounds = other->startSounds;
    impactSounds = other->impactSounds;
}

void GameWeapon::attack()
{
    // Set before the start phase, so an override of onAttackStarted() can move the finish without
    // moving the impact, which reads impactDelay. With impactDelay 0.3 and pendingAttackDelay
    // raised to 0.8, the impact comes after 0.3 and the finish after 0.8.
    pendingAttackDelay = impactDelay;
    onAttackStarted();
    if (impactDelay != 0.0f) {
        callLater(Functor(this, &GameWeapon::onAttackImpact), impactDelay);
    } else {
        // Without a delay the impact runs inside this call, before attack() returns.
        onAttackImpact();
    }
    if (pendingAttackDelay == 0.0f) {
        onAttackFinished();
    } else {
        callLater(Functor(this, &GameWeapon::onAttackFinished), pendingAttackDelay);
    }
}

void GameWeapon::playAtOwner(const std::string& name)
{
    if (std::optional<Vector3> at = positionOf(owner)) {
        playSoundAt(name, at->x, at->y, at->z);
    } else {
        playSound(name);
    }
}

void GameWeapon::playOneOf(const std::vector<std::string>& names)
{
    if (!names.empty()) {
        // This draw does not come from the synchronised generator, so picking a sound leaves the
        // damage draws in step. Three names give the bounds 0 and 2.
        const int32_t pick = randomInt(0, static_cast<int32_t>(names.size()) - 1);
        playAtOwner(names[static_cast<std::size_t>(pick)]);
    }
}

void GameWeapon::onAttackStarted()
{
    prepareAttackStart();
    const std::optional<Vector3> at = positionOf(owner);
    // A running loop means the weapon is still firing, so the start sound is skipped until the
    // loop has ended. Without a loopSound, attackSound stays null and a start sound goes with each
    // attack.
    if (attackSound.isNull()) {
        playOneOf(startSounds);
    }
    if (!loopSound.empty()) {
        if (attackSound.isNull()) {
            attackSound
                = at ? playSoundAtLooping(loopSound, true, at->x, at->y, at->z) : playSoundLooping(loopSound, true);
            // Paired with releaseSoundInstance() in stopAttackSound().
            retainSoundInstance(attackSound);
        } else if (at) {
            attackSound.setPosition(at->x, at->y, at->z);
        }
        // Each attack pushes the stop back by replacing the waiting call. The extra frame lets a
        // shot fired right after the cool-down find the loop still running: with 0.5 left and a
        // frame of 0.02, the stop is due in 0.52.
        cancelDelayedCall(Functor(this, &GameWeapon::stopAttackSound), -1);
        callLater(Functor(this, &GameWeapon::stopAttackSound), getCoolDownRemaining() + frameTime());
    }
    dispatch(WEAPON_ATTACK_STARTED, this);
}

void GameWeapon::onAttackImpact()
{
    prepareAttackImpact();
    playOneOf(impactSounds);
    dispatch(WEAPON_ATTACK_IMPACT, this);
}

void GameWeapon::onAttackFinished()
{
    prepareAttackFinish();
    dispatch(WEAPON_ATTACK_FINISHED, this);
}

void GameWeapon::stopAttackSound()
{
    // Makes repeated calls harmless to the sound: the stop sound plays once per loop.
    if (attackSound.isNull()) {
        return;
    }
    releaseSoundInstance(attackSound);
    attackSound.stop();
    // Back to null, so the next attack opens a new loop.
    attackSound = Sound();
    if (!stopSound.empty() && !isDestroyed()) {
        playAtOwner(stopSound);
    }
}

// Drops the phases that have not run yet, so their events are not sent; the shot booked by use()
// is not given back. A waiting stopAttackSound() call may stay, as it finds a null sound and
// returns, and the next looping attack replaces it.
void GameWeapon::cancelAttack()
{
    stopAttackSound();
    cancelDelayedCall(Functor(this, &GameWeapon::onAttackImpact), -1);
    cancelDelayedCall(Functor(this, &GameWeapon::onAttackFinished), -1);
    cancelDelayedCall(Functor(this, &GameWeapon::onAttackMidpoint), -1);
}

void GameWeapon::makeReady()
{
    startReload(true);
    skipCoolDown();
}

void GameWeapon::applyDamageBonus(
    const std::string& source, Object* provider, const std::string& providerStat, float amount, float spreadAmount)
{
    // Removing first makes a repeated call replace the bonus of this source instead of stacking
    // it. With amount 5 and spreadAmount 2, the factors below are 3 and 7, so a provider stat of 2
    // adds 6 and 14.
    removeModificationsFrom(source);
    addLinkedModification(source, "minDamageBonus", provider, providerStat, false, -1, amount - spreadAmount);
    addLinkedModification(source, "maxDamageBonus", provider, providerStat, false, -1, amount + spreadAmount);
}

float GameWeapon::rollDamage()
{
    float damage = syncedRandomFloat(minDamage, maxDamage);
    // The chance is tested before drawing, so a weapon without critical hits uses no second draw.
    // Machines that share the sequence must agree on criticalChance, or their later draws drift
    // apart.
    if (criticalChance > 0.0f && syncedRandomChance(criticalChance)) {
        const float multiplier = syncedRandomFloat(criticalMultiplierMin, criticalMultiplierMax);
        damage = damage * multiplier;
    }
    // A base roll of 15, a critical multiplier of 2 and a damageMultiplier of 0.5 give 15. The
    // lower bound of 0 keeps a negative multiplier from turning damage into healing.
    return static_cast<float>(static_cast<double>(damage) * std::max(static_cast<double>(damageMultiplier), 0.0));
}

// Rises in a straight line from 1 at distanceBonusStart to 1 + distanceBonus at range. With start
// 100, range 500 and bonus 0.5, a distance of 300 gives 1 + 200 / 400 * 0.5 = 1.25. A negative
// bonus makes the factor fall instead.
float GameWeapon::getDistanceFactor(float distance)
{
    if (distance < distanceBonusStart) {
        return 1.0f;
    }
    // The equality test also keeps the division below from dividing by zero.
    if (distance > range || range == distanceBonusStart) {
        return 1.0f + distanceBonus;
    }
    return 1.0f + (distance - distanceBonusStart) / (range - distanceBonusStart) * distanceBonus;
}

void GameWeapon::retainResources()
{
    ModelData::keepLoaded(modelName);
    // The loop runs over pointers because an initializer_list of the vectors themselves would copy
    // them.
    for (const std::vector<std::string>* list : { &startSounds, &impactSounds }) {
        for (const std::string& name : *list) {
            loadSoundByName(name);
        }
    }
}

void GameWeapon::releaseResources()
{
    ModelData::releaseKeep(modelName);
    for (const std::vector<std::string>* list : { &startSounds, &impactSounds }) {
        for (const std::string& name : *list) {
            queueSoundPreload(name);
        }
    }
}
