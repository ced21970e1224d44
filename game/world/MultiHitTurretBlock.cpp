/*
 * Builds two multi-target turrets and runs their attack. The constructor sets, by type code, the
 * chance, the hit limit and the line of sight rule that startAttack later reads. An attack walks a
 * copy of the terrain's characters and lends each chosen unit to the base turret as its target.
 * For the length of that walk the weapon's cool-down and start sounds are taken away, and the
 * weapon, target and sight flag are put back afterwards.
 */
#include "game/world/MultiHitTurretBlock.h"

#include "engine/core/RandomGenerator.h"
#include "engine/effects/LightningEffect.h"
#include "game/data/GameWeapon.h"
#include "game/world/BlockPower.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainModel.h"
#include "game/world/TurretHooks.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::int32_t electroType = 116;
constexpr std::int32_t wardType = 136;
constexpr float multiHitHitPoints = 300.0f;
constexpr float electroChance = 0.1f;
constexpr float wardChance = 0.3f;
constexpr std::int32_t electroMostHits = 1;
constexpr std::int32_t wardMostHits = 100;
constexpr float wardTurnLow = 5.0f;
constexpr float wardTurnHigh = 10.0f;
// The electro kind's bolt to the first unit struck: a thin arc of four subdivision levels.
constexpr float strikeBoltThickness = 1.0f;
constexpr std::int32_t strikeBoltDepth = 4;

// Compares addresses without reading through the pointer, so it may be asked about a unit that has
// already been destroyed.
bool isListed(const Terrain& terrain, const ITerrainCharacter* unit)
{
    return std::find(terrain.characters.begin(), terrain.characters.end(), unit) != terrain.characters.end();
}

} // namespace

MultiHitTurretBlock::MultiHitTurretBlock(Terrain* owner, std::int32_t typeCode_)
    : TurretBlock(owner, typeCode_)
{
    hp = multiHitHitPoints;
    maxHp = multiHitHitPoints;
    limitElevation = false;
    turnsHeading = false;
    heightRangeBonus = 0.0f;
    baseScale = 1.0f;
    if (typeCode == electroType) {
        checkLineOfSight = true;
        multiHitChance = electroChance;
        mostHits = electroMostHits;
        makeModels("viravadi_turret_electro.pmb2", "");
        if (TerrainModel* shown = getModel()) {
            auto* effect = new LightningEffect(1.0f);
            effect->setPosition(0.0f, crackleHeight, 0.0f);
            shown->addChild(effect);
            crackle.set(effect);
            effect->startNow();
        }
    } else if (typeCode == wardType) {
        checkLineOfSight = false;
        multiHitChance = wardChance;
        mostHits = wardMostHits;
        faces[FaceIndex::bottom].strength = mountedFaceStrength;
        makeModels("zomblock_turret_ward2.pmb2", "");
        if (terrain != nullptr) {
            // Both synced draws hang on the terrain alone, not on the model, so a model that is
            // not there leaves the generator's sequence unchanged. A magnitude of 7 with a sign of
            // -1 turns the model by -7 degrees.
            const float magnitude = syncedRandomFloat(wardTurnLow, wardTurnHigh);
            const float sign = syncedRandomSign();
            if (TerrainModel* shown = getModel()) {
                shown->setRotation(shown->rotationX, magnitude * sign, shown->rotationZ);
            }
        }
    }
}

void MultiHitTurretBlock::startAttack()
{
    GameWeapon* used = getWeapon();
    if (stateCode != attackMode || targetUnit == nullptr || isOutOfAmmo() || terrain == nullptr || used == nullptr) {
        return;
    }
    if (const BlockPower* record = getPower(); record != nullptr && !record->isSatisfied()) {
        return;
    }
    if (!used->canUse()) {
        return;
    }
    // The walk overwrites targetUnit, so the turret's own target is kept here and restored at the
    // end.
    ITerrainCharacter* formerTarget = targetUnit;
    const float coolDown = used->coolDownDuration;
    // With no cool-down, one strike does not keep the weapon from serving the next strike of the
    // same walk.
    used->coolDownDuration = 0.0f;
    std::vector<std::string> sounds;
    sounds.swap(used->startSounds);

    const float minRange = used->minRange;
    const float range = used->range;
    std::int32_t hits = 0;
    // Copied because a strike can take units out of the terrain's list while the loop runs.
    const std::vector<ITerrainCharacter*> units = terrain->characters;
    for (ITerrainCharacter* unit : units) {
        if (hits >= mostHits) {
            break;
        }
        // A unit destroyed by an earlier strike of this walk is passed over.
        if (!isListed(*terrain, unit) || !canTarget(unit)) {
            continue;
        }
        const std::array<float, 3> at = unit->getCenterPosition();
        const float dx = at[0] - centreX;
        const float dy = at[1] - centreY;
        const float dz = at[2] - centreZ;
        const float d2 = dx * dx + dy * dy + dz * dz;
        // Squared distances spare a root, and both ends count as in range: offsets of 30, 0 and 40
        // give 2500, which a range of 50 still accepts.
        if (!(d2 >= minRange * minRange && d2 <= range * range)) {
            continue;
        }
        if (checkLineOfSight && !hasLineOfSight(at)) {
            continue;
        }
        // Drawn last, so units failing an earlier test use up no synced number; moving this test
        // would change the sequence of later draws.
        if (!syncedRandomChance(multiHitChance)) {
            continue;
        }
        // Sight was settled just above for this unit, so the check is off during the base attack
        // and restored after it.
        const bool sight = checkLineOfSight;
        checkLineOfSight = false;
        setTargetUnit(unit);
        if (hits == 0 && turretHooks().fireTurret) {
            turretHooks().fireTurret(used, this, 0.0f, 0.0f, 1, centreX, centreY, centreZ, at[0], at[1], at[2]);
        }
        if (hits == 0 && typeCode == electroType) {
            showStrikeBolt(at);
        }
        TurretBlock::startAttack();
        ++hits;
        checkLineOfSight = sight;
    }
    if (ammoLeft > 0) {
        ammoLeft -= 1;
    }
    // One sound stands for the whole volley. The emptiness test also keeps the upper bound of the
    // draw from becoming -1.
    if (hits > 0 && !sounds.empty() && turretHooks().playSoundAt) {
        const std::int32_t pick = randomInt(0, static_cast<std::int32_t>(sounds.size()) - 1);
        turretHooks().playSoundAt(sounds[static_cast<std::size_t>(pick)], centreX, centreY, centreZ);
    }
    // The duration must be back before use(), which starts the real cool-down. The sounds return
    // only after it, so the list is still empty during that call.
    used->coolDownDuration = coolDown;
    used->use();
    used->startSounds.swap(sounds);
    // The list test comes first because the former target may have died in the walk and must not
    // be read before it is found.
    if (isListed(*terrain, formerTarget) && !formerTarget->isDeadOrDestroyed()) {
        setTargetUnit(formerTarget);
    } else {
        setTargetUnit(nullptr);
    }
    strikeBolt.reset();
}

void MultiHitTurretBlock::showStrikeBolt(const std::array<float, 3>& to)
{
    auto* bolt = new LightningEffect(centreX, centreY, centreZ, to[0], to[1], to[2], 1.0f);
    bolt->thickness = strikeBoltThickness;
    bolt->depth = strikeBoltDepth;
    terrain->addChild(bolt);
    strikeBolt.set(bolt);
    bolt->startNow();
}
