/*
 * Applies timed areas to the characters and blocks of a terrain: healing, damage, weapon hits,
 * stat modifiers and rings. tick counts frames and starts runPass, which ages each area, walks its
 * targets, takes in those inside, releases those outside, drops expired areas and finally sweeps
 * out held objects the pass did not confirm. Two tables must stay in step: the engine's own held
 * sets, by area key, and a registry shared by all engines, which keeps one key from being applied
 * twice to an object. Every held entry carries the number of the pass that last confirmed it. For
 * areas that only hold, cached views and version numbers let the walk start at the first character
 * whose standing changed.
 */
#include "game/world/AOEEffect.h"

#include "engine/core/FastMath.h"
#include "engine/core/FrameRate.h"
#include "engine/core/RandomGenerator.h"
#include "game/data/GameRace.h"
#include "game/data/GameWeapon.h"
#include "game/data/IDestructable.h"
#include "game/world/AOEBlock.h"
#include "game/world/Block.h"
#include "game/world/BombBlock.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/SpecialBlockHooks.h"
#include "game/world/Terrain.h"
#include "game/world/TurretBlock.h"
#include "game/world/WorldHooks.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The remainder by this number picks the look of a key: keys 20103 and 30103 both give 103. The
// look type has to be given with it, as the same remainder stands for different rings in different
// look types.
constexpr std::int32_t shortIdStride = 10000;
constexpr std::int32_t lookBlocks = 0;
constexpr std::int32_t lookEquipment = 3;
constexpr std::int32_t lookItems = 5;
constexpr std::int32_t lookAbilities = 6;
constexpr float keptRingTime = 999999.0f;
constexpr float bannerParticleValue = 0.4f;
// Marks a row whose colour is taken from a race when the ring is made. It lies outside the range
// of a colour channel, so no fixed colour can be mistaken for it.
constexpr std::int32_t raceColour = -1;

// The versions of the held-object sets and of the gathered characters: one counter, so that no
// two of them, nor one before and after a change, are ever equal.
std::uint64_t nextVersion()
{
    static std::uint64_t counter = 0;
    return ++counter;
}

// Maps an object id to the area keys it is held under, whichever engine holds it. The table is
// created on first use, so it does not depend on the order in which static objects of other files
// are built.
std::map<std::int32_t, std::set<std::int32_t>>& registry()
{
    static std::map<std::int32_t, std::set<std::int32_t>> table;
    return table;
}

// One ring of the entry table: kind, colour (race: -1), size, time, the two further values,
// and the two changes made once the ring exists.
struct RingRow {
    std::int32_t kind;
    std::array<std::int32_t, 3> colour;
    float size;
    float time;
    // Goes to the ring's interval.
    float third;
    // Goes to the ring's spread.
    float fourth;
    float particleValue = -1.0f;
    bool blackSecondColour = false;
};

constexpr std::array<std::int32_t, 3> race { raceColour, raceColour, raceColour };

// Gives the rings a held character wears, by look type and short id; an unlisted pair gives none.
// No row list may grow past two rings, because releaseCharacter removes the rings of index 0 and 1
// and nothing beyond them.
std::vector<RingRow> characterRings(std::int32_t lookType, std::int32_t shortId)
{
    auto is = [shortId](std::initializer_list<std::int32_t> ids) {
        return std::find(ids.begin(), ids.end(), shortId) != ids.end();
    };
    switch (lookType) {
    case lookBlocks:
        if (is({ 98, 105 })) {
            return { { 13, race, 0.6f, keptRingTime, -1.0f, 0.0f, bannerParticleValue } };
        }
        if (is({ 103 })) {
            return { { 7, { 153, 221, 51 }, 1.0f, 0.0f, -1.0f, 2.0f } };
        }
        if (is({ 107 })) {
            return { { 34, { 34, 34, 34 }, 1.0f, keptRingTime, -1.0f, 0.0f, -1.0f, true } };
        }
        if (is({ 109 })) {
            return { { 2, { 34, 34, 34 }, 1.0f, keptRingTime, -1.0f, 0.0f, -1.0f, true } };
        }
        if (is({ 110 })) {
            return { { 33, { 176, 182, 170 }, 1.2f, keptRingTime, -1.0f, 0.0f } };
        }
        if (is({ 115 })) {
            return { { 2, race, 1.0f, keptRingTime, -1.0f, 0.0f } };
        }
        if (is({ 121 })) {
            return { { 32, { 109, 255, 240 }, 1.2f, keptRingTime, -1.0f, 0.0f } };
        }
        return {};
    case lookEquipment:
        if (is({ 10 })) {
            return { { 7, { 153, 255, 0 }, 1.0f, 0.0f, -1.0f, 2.0f } };
        }
        if (is({ 18, 36, 37 })) {
            return { { 16, race, 0.9f, keptRingTime, -1.0f, 0.0f } };
        }
        if (is({ 89 })) {
            return { { 2, { 51, 255, 0 }, 1.0f, keptRingTime, -1.0f, 0.0f } };
        }
        return {};
    case lookItems:
        if (is({ 0 })) {
            return { { 23, race, 1.2f, 0.0f, -1.0f, 2.2f } };
        }
        if (is({ 9, 39 })) {
            // The one look with two rings: for key 50009 they are named aoeEffect_50009 and
            // aoeEffect1_50009, and both go again on release.
            return { { 2, race, 1.3f, keptRingTime, -1.0f, 0.0f }, { 11, race, 1.0f, 0.0f, 0.1f, 0.0f } };
        }
        if (is({ 18 })) {
            return { { 23, race, 1.2f, 0.0f, -1.0f, 2.0f } };
        }
        if (is({ 19 })) {
            return { { 28, { 102, 221, 17 }, 1.0f, 0.0f, 0.3f, 0.0f } };
        }
        if (is({ 27 })) {
            return { { 32, { 109, 255, 240 }, 1.2f, 0.0f, 0.1f, 0.0f } };
        }
        if (is({ 36 })) {
            return { { 28, { 109, 255, 240 }, 1.0f, 0.0f, 0.1f, 0.0f } };
        }
        return {};
    case lookAbilities:
        if (is({ 0, 6, 12, 18, 24 })) {
            return { { 16, race, 1.2f, keptRingTime, -1.0f, 0.0f } };
        }
        if (is({ 14 })) {
            return { { 2, { 51, 255, 0 }, 1.0f, keptRingTime, -1.0f, 0.0f } };
        }
        if (is({ 26 })) {
            return { { 28, { 109, 255, 240 }, 1.0f, keptRingTime, -1.0f, 0.0f } };
        }
        return {};
    default:
        return {};
    }
}

// The same table for blocks, under the same limit of two rings, as releaseBlock also removes index
// 0 and 1 only.
std::vector<RingRow> blockRings(std::int32_t lookType, std::int32_t shortId)
{
    if (lookType == lookAbilities && (shortId == 1 || shortId == 7)) {
        return { { 17, race, 1.0f, keptRingTime, -1.0f, 0.0f } };
    }
    if (lookType == lookItems && shortId == 3) {
        return { { 24, race, 1.0f, 0.0f, -1.0f, 2.0f } };
    }
    return {};
}

// Turns a table row into the settings a ring is made with. The race index matters only for rows in
// the race colour: for characters it is the wearer's own race, for blocks the race of the engine's
// owner.
AuraRingSettings ringSettings(const RingRow& row, std::int32_t raceIndex)
{
    AuraRingSettings ring;
    ring.type = row.kind;
    // Testing the first channel is enough, since a row holds either the marker three times or a
    // fixed colour.
    if (row.colour[0] == raceColour) {
        const std::array<float, 3> colour = getRaceColor(raceIndex);
        ring.red = static_cast<std::int32_t>(colour[0]);
        ring.green = static_cast<std::int32_t>(colour[1]);
        ring.blue = static_cast<std::int32_t>(colour[2]);
    } else {
        ring.red = row.colour[0];
        ring.green = row.colour[1];
        ring.blue = row.colour[2];
    }
    ring.scale = row.size;
    ring.lifeTime = row.time;
    ring.interval = row.third;
    ring.spread = row.fourth;
    ring.particleValue = row.particleValue;
    if (row.blackSecondColour) {
        ring.hasSecondColour = true;
        ring.secondColour = { 0, 0, 0 };
    }
    return ring;
}

// After every change: maxHp at least 1, hp within it, a negative hp taken as 1.
void clampHitPoints(float& hp, float& maxHp)
{
    if (maxHp <= 0.0f) {
        maxHp = 1.0f;
    }
    if (hp > maxHp) {
        hp = maxHp;
    }
    if (hp < 0.0f) {
        hp = 1.0f;
    }
}

// The weapon's damage factor and distance bonus follow the record's weapon terms.
void changeWeapon(const AreaRecord& area, GameWeapon* weapon, float sign)
{
    if (weapon == nullptr) {
        return;
    }
    // The general bonus counts for every weapon, with one further term at most: 0.2 general and
    // 0.1 melee change a melee weapon's factor by 0.3, a ranged weapon's by 0.2 plus the ranged
    // term.
    float change = area.damageBonus;
    if (weapon->isMelee()) {
        change += area.meleeDamageBonus;
    } else if (weapon->range > 0.0f) {
        change += area.rangedDamageBonus;
    }
    weapon->damageMultiplier += sign * change;
    weapon->distanceBonus += sign * area.distanceBonus;
}

// The weapon of a turret, an area block or a bomb (their kind object), or none.
GameWeapon* blockWeapon(Block& block)
{
    if (auto* turret = dynamic_cast<TurretBlock*>(&block)) {
        return turret->getWeapon();
    }
    if (auto* area = dynamic_cast<AOEBlock*>(&block)) {
        return area->getWeapon();
    }
    if (auto* bomb = dynamic_cast<BombBlock*>(&block)) {
        return bomb->getWeapon();
    }
    return nullptr;
}

// Gives (sign 1) or takes back (sign -1) all terms of an area in one place, so that both
// directions cover the same fields. Values, weapon and health are each optional: a character
// lacking one of them still gets the others.
void changeCharacter(const AreaRecord& area, ITerrainCharacter& character, float sign)
{
    if (CharacterAreaValues* values = character.areaValues()) {
        values->interceptCount += static_cast<std::int32_t>(sign) * area.interceptBonus;
        values->speedFactor += sign * area.speedBonus;
        // Protection lowers the share of damage taken, hence the opposite sign: a factor of 1 with
        // a bonus of 0.25 becomes 0.75, and 1 again on release.
        values->damageTakenFactor -= sign * area.protectionBonus;
        values->armour += sign * area.armorBonus;
        values->meleeArmour += sign * area.meleeArmorBonus;
        values->rangedArmour += sign * area.rangedArmorBonus;
        values->accuracy += sign * area.accuracyBonus;
        values->resistance += sign * area.resistanceBonus;
        values->dodgeChance += sign * area.dodgeBonus;
        values->rangedDodgeChance += sign * area.rangedDodgeBonus;
        values->meleeDodgeChance += sign * area.meleeDodgeBonus;
    }
    changeWeapon(area, character.characterWeapon(), sign);
    if (IDestructable* health = character.destructable()) {
        // Both values move together, so 80 of 100 with a bonus of 50 becomes 130 of 150 and goes
        // back to 80 of 100. If the character was hurt down to 30 meanwhile, the release gives
        // -20, which the clamp turns into 1 of 100.
        health->hp += sign * area.maxHpBonus;
        health->maxHp += sign * area.maxHpBonus;
        clampHitPoints(health->hp, health->maxHp);
    }
}

} // namespace

// Tells how much shallower than wide a box area is: a reach of 90 with a divisor of 3 covers 90 to
// each side in x and 30 in z. The callers divide by the result, so it must never be 0.
float boxDepthDivisor(const AreaRecord& area)
{
    // A divisor of 0 or less (a corrupt or unset record) counts as 1.
    return area.depthDivisor > 0.0f ? area.depthDivisor : 1.0f;
}

// Even an empty set starts with a version of its own, so places worked out against another set
// can't be taken as valid for this one.
AffectedObjects::AffectedObjects()
    : version_(nextVersion())
{
}

// To be called whenever an id enters or leaves the set. confirmUnchanged keeps positions into the
// entries and trusts them for as long as the version stays the same.
void AffectedObjects::changed()
{
    version_ = nextVersion();
}

// Binary search, which relies on the entries being sorted by id. The pointer leads into the entry
// storage, so it holds only until the next insertion or removal.
std::int32_t* AffectedObjects::find(std::int32_t objectId)
{
    auto at = std::lower_bound(
        entries.begin(), entries.end(), objectId, [](const Entry& entry, std::int32_t id) { return entry.first < id; });
    return at != entries.end() && at->first == objectId ? &at->second : nullptr;
}

std::size_t AffectedObjects::lowerBound(std::int32_t objectId) const
{
    return static_cast<std::size_t>(std::lower_bound(entries.begin(), entries.end(), objectId,
                                        [](const Entry& entry, std::int32_t id) { return entry.first < id; })
        - entries.begin());
}

bool AffectedObjects::contains(std::int32_t objectId) const
{
    auto at = std::lower_bound(
        entries.begin(), entries.end(), objectId, [](const Entry& entry, std::int32_t id) { return entry.first < id; });
    return at != entries.end() && at->first == objectId;
}

// Marks an object as confirmed in a pass, taking it in if it is new.
void AffectedObjects::set(std::int32_t objectId, std::int32_t pass)
{
    auto at = std::lower_bound(
        entries.begin(), entries.end(), objectId, [](const Entry& entry, std::int32_t id) { return entry.first < id; });
    if (at != entries.end() && at->first == objectId) {
        // A new pass number moves no entry, so the version stays and the positions kept by the
        // areas remain usable.
        at->second = pass;
        return;
    }
    // The search position is where the id belongs, so inserting there keeps the order: 5 goes
    // between 3 and 7.
    entries.insert(at, { objectId, pass });
    changed();
}

bool AffectedObjects::erase(std::int32_t objectId)
{
    auto at = std::lower_bound(
        entries.begin(), entries.end(), objectId, [](const Entry& entry, std::int32_t id) { return entry.first < id; });
    if (at == entries.end() || at->first != objectId) {
        return false;
    }
    entries.erase(at);
    changed();
    return true;
}

AreaRecord::AreaRecord() = default;
AreaRecord::~AreaRecord() = default;

const std::map<std::int32_t, std::set<std::int32_t>>& areaRegistry()
{
    return registry();
}

// Empties the shared table only. Engines that still hold objects keep their own sets, and their
// later calls to forget find no entry and do nothing.
void clearAreaRegistry()
{
    registry().clear();
}

AOEEffect::AOEEffect(Terrain* onTerrain)
{
    className = "AOEEffect";
    terrain.set(onTerrain);
}

AOEEffect::~AOEEffect()
{
    finish();
}

// Lets go of everything the engine holds, once; the destructor calls it too, so an earlier call by
// hand does no harm.
void AOEEffect::finish()
{
    if (finished) {
        return;
    }
    // Set before the pass, because actsNow reads it: with the flag up, no target counts as inside.
    // It also stops a second call from running the release again.
    finished = true;
    // Nothing counts as inside any more: the pass releases every object still affected.
    if (worldGameScreenShown() && !affected.empty()) {
        runPass();
    }
}

// The records are allocated one by one, so the pointer survives areas being added or others being
// removed. It ends with its own record, which runPass erases once its time is up.
AreaRecord* AOEEffect::findArea(std::int32_t areaId) const
{
    for (const std::unique_ptr<AreaRecord>& area : areas) {
        if (area->id == areaId) {
            return area.get();
        }
    }
    return nullptr;
}

// Builds the name under which a ring is added and later removed, so both sides must use the same
// key and index. The first ring has no number in its name.
std::string AOEEffect::getRingName(const AreaRecord& area, std::int32_t index) const
{
    if (index <= 0) {
        return "aoeEffect_" + std::to_string(area.key);
    }
    return "aoeEffect" + std::to_string(index) + "_" + std::to_string(area.key);
}

// Answers for this engine alone: an object held under the same key by another engine gives false.
bool AOEEffect::isAffecting(std::int32_t objectId, const AreaRecord& area) const
{
    const auto byKey = affected.find(area.key);
    return byKey != affected.end() && byKey->second.contains(objectId);
}

// A box looks at x and z only, whatever the height; otherwise the full distance counts. The edge
// is inside: with a radius of 50 and a bonus of 10, an offset of 36, 48, 0 gives 3600 against
// 3600. confirmUnchanged and passOverCharacters carry the same test written out, so a change here
// has to be made in all three.
bool AOEEffect::isInside(const AreaRecord& area, float x, float y, float z) const
{
    const float r = area.radius + area.radiusBonus;
    if (boxShape != 0) {
        return std::fabs(centreX - x) <= r && std::fabs(centreZ - z) <= r / boxDepthDivisor(area);
    }
    const float dx = centreX - x;
    const float dy = centreY - y;
    const float dz = centreZ - z;
    return dx * dx + dy * dy + dz * dz <= r * r;
}

// The id is unique to the record, while the key may be shared with other areas and decides what is
// held and which rings show. Fields not passed in keep the record's defaults and can be set
// through the returned pointer, which the engine goes on owning.
AreaRecord* AOEEffect::addArea(std::int32_t key, std::int32_t targetClass, std::int32_t side, float radius)
{
    auto area = std::make_unique<AreaRecord>();
    area->id = nextUniqueId();
    area->key = key;
    area->targetClass = targetClass;
    area->side = side;
    area->radius = radius;
    areas.push_back(std::move(area));
    return areas.back().get();
}

void AOEEffect::removeArea(std::int32_t areaId)
{
    for (const std::unique_ptr<AreaRecord>& area : areas) {
        if (area->id == areaId) {
            // The record is not erased here, since the release still needs its terms to take the
            // modifiers back. The next pass over it finds no time left, lets its objects go and
            // then drops it.
            area->secondsLeft = 0.0f;
        }
    }
}

// Clears the shared table only; the caller takes the object out of the engine's own set. An object
// left without keys loses its entry, so the table does not fill up with empty sets.
void AOEEffect::forget(std::int32_t key, std::int32_t objectId)
{
    auto entry = registry().find(objectId);
    if (entry != registry().end()) {
        entry->second.erase(key);
        if (entry->second.empty()) {
            registry().erase(entry);
        }
    }
}

// Takes a character in, or confirms it if this engine already holds it under the key. Returns true
// only when it was newly taken in; modifiers, targetability and rings are then given exactly once.
bool AOEEffect::applyToCharacter(AreaRecord& area, ITerrainCharacter& character)
{
    const std::int32_t objectId = character.characterId();
    auto byKey = affected.find(area.key);
    if (byKey != affected.end()) {
        if (std::int32_t* pass = byKey->second.find(objectId)) {
            *pass = passCount;
            return false;
        }
    }
    const auto held = registry().find(objectId);
    // Another engine holds the character under this key, so a second totem of the same kind adds
    // nothing. Once that engine lets go, a later pass of this one can take the character in.
    if (held != registry().end() && held->second.count(area.key) != 0) {
        return false;
    }
    registry()[objectId].insert(area.key);
    affected[area.key].set(objectId, passCount);
    // Areas with repeating modifiers add them in the pass itself, so adding them here would count
    // the first pass twice.
    if (area.repeatModifiers == 0) {
        addCharacterModifiers(area, character);
    }
    character.changeTargetableCount(area.targetabilityBonus);
    if (area.showRings != 0) {
        const std::vector<RingRow> rows = characterRings(area.lookType, area.key % shortIdStride);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            character.addAuraRing(
                getRingName(area, static_cast<std::int32_t>(i)), ringSettings(rows[i], character.characterRace()));
        }
    }
    return true;
}

// Undoes what applyToCharacter gave, and must be kept in step with it. Returns false and changes
// nothing if this engine does not hold the character, so it can't take back what another engine
// gave.
bool AOEEffect::releaseCharacter(AreaRecord& area, ITerrainCharacter& character)
{
    const std::int32_t objectId = character.characterId();
    auto byKey = affected.find(area.key);
    if (byKey == affected.end() || !byKey->second.erase(objectId)) {
        return false;
    }
    // Empty sets are dropped because finish and runPass read an empty map as nothing held.
    if (byKey->second.empty()) {
        affected.erase(byKey);
    }
    // Repeated modifiers are not taken back: what they added over the passes stays with the
    // character.
    if (area.repeatModifiers == 0) {
        removeCharacterModifiers(area, character);
    }
    character.changeTargetableCount(-area.targetabilityBonus);
    // Both names are tried whatever the look was, so the ring table need not be looked up again.
    character.removeAuraRing(getRingName(area, 0));
    character.removeAuraRing(getRingName(area, 1));
    forget(area.key, objectId);
    return true;
}

void AOEEffect::addCharacterModifiers(const AreaRecord& area, ITerrainCharacter& character)
{
    changeCharacter(area, character, 1.0f);
}

void AOEEffect::removeCharacterModifiers(const AreaRecord& area, ITerrainCharacter& character)
{
    changeCharacter(area, character, -1.0f);
}

// The counterpart of applyToCharacter, with the same two checks and the same meaning of the
// result. Blocks have no targetability count, and race-coloured rings take the owner's race.
bool AOEEffect::applyToBlock(AreaRecord& area, Block& block)
{
    const std::int32_t objectId = block.id;
    auto byKey = affected.find(area.key);
    if (byKey != affected.end()) {
        if (std::int32_t* pass = byKey->second.find(objectId)) {
            *pass = passCount;
            return false;
        }
    }
    const auto held = registry().find(objectId);
    if (held != registry().end() && held->second.count(area.key) != 0) {
        return false;
    }
    registry()[objectId].insert(area.key);
    affected[area.key].set(objectId, passCount);
    if (area.repeatModifiers == 0) {
        addBlockModifiers(area, block);
    }
    if (area.showRings != 0) {
        const std::vector<RingRow> rows = blockRings(area.lookType, area.key % shortIdStride);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            block.addAuraRing(getRingName(area, static_cast<std::int32_t>(i)), ringSettings(rows[i], ownerRace));
        }
    }
    return true;
}

// Does nothing for a block this engine does not hold, which lets passOverBlocks call it for every
// block outside the area.
bool AOEEffect::releaseBlock(AreaRecord& area, Block& block)
{
    const std::int32_t objectId = block.id;
    auto byKey = affected.find(area.key);
    if (byKey == affected.end() || !byKey->second.erase(objectId)) {
        return false;
    }
    if (byKey->second.empty()) {
        affected.erase(byKey);
    }
    if (area.repeatModifiers == 0) {
        removeBlockModifiers(area, block);
    }
    block.removeAuraRing(getRingName(area, 0));
    block.removeAuraRing(getRingName(area, 1));
    forget(area.key, objectId);
    return true;
}

// Must mirror removeBlockModifiers term by term. Protection lowers the block's damage multiplier,
// and the hit points are clamped last, after both have moved.
void AOEEffect::addBlockModifiers(const AreaRecord& area, Block& block)
{
    block.hp += area.maxHpBonus;
    block.maxHp += area.maxHpBonus;
    block.damageMultiplier -= area.protectionBonus;
    changeWeapon(area, blockWeapon(block), 1.0f);
    clampHitPoints(block.hp, block.maxHp);
}

void AOEEffect::removeBlockModifiers(const AreaRecord& area, Block& block)
{
    block.hp -= area.maxHpBonus;
    block.maxHp -= area.maxHpBonus;
    block.damageMultiplier += area.protectionBonus;
    changeWeapon(area, blockWeapon(block), -1.0f);
    clampHitPoints(block.hp, block.maxHp);
}

// After a pass the counter climbs from 0 to the rate and the next call runs the pass: at a rate of
// 30, that is the 31st call.
void AOEEffect::tick()
{
    const auto rate = static_cast<std::int32_t>(frameRate());
    if (tickCounter == rate) {
        runPass();
        // Reset only after the pass, since runPass compares the counter with the rate to tell a
        // timed pass from one started by finish.
        tickCounter = 0;
    } else {
        ++tickCounter;
    }
}

bool AOEEffect::actsNow() const
{
    return enabled != 0 && !finished && !isDestroyed();
}

// Deals one weapon hit and, at most once per area and pass, plays the weapon's sounds; the
// caller's flag carries that over to the next characters. The area must have a weapon.
void AOEEffect::hitCharacter(AreaRecord& area, ITerrainCharacter& character, bool& soundPlayed)
{
    GameWeapon* weapon = area.weapon.get();
    const float damage = weapon->rollDamage();
    const std::array<float, 3> at = character.getCenterPosition();
    // The hit gets the offset from the character to the area's centre: a centre at x 10 and a
    // character at x 4 give 6.
    character.takeWeaponHit(weapon, damage, centreX - at[0], centreY - at[1], centreZ - at[2]);
    if (!soundPlayed) {
        // Time left equal to the full duration shows that the effect has just been set. A
        // character still partway through an earlier stun does not count as newly stunned.
        const bool stunned = weapon->stunDuration > 0.0f && character.stunTimeLeft() == weapon->stunDuration;
        const bool slowed = weapon->slowDuration > 0.0f && character.slowTimeLeft() == weapon->slowDuration;
        if (weapon->minDamage > 0.0f || stunned || slowed) {
            soundPlayed = true;
            const SpecialBlockHooks& hooks = specialBlockHooks();
            // Which sound of a list plays is a look: generator A.
            for (const std::vector<std::string>* names : { &weapon->startSounds, &weapon->impactSounds }) {
                if (names->empty()) {
                    continue;
                }
                // Drawn even when no sound hook is set, so generator A moves on by the same number
                // of draws either way. The empty list is skipped before, as it would give an upper
                // bound of -1.
                const std::int32_t pick = randomInt(0, static_cast<std::int32_t>(names->size()) - 1);
                if (hooks.playSoundAt) {
                    hooks.playSoundAt((*names)[static_cast<std::size_t>(pick)], at[0], at[1], at[2]);
                }
            }
        }
    }
}

void AOEEffect::readView(CharacterView& view, ITerrainCharacter* character)
{
    view.character = character;
    view.dead = character->isDeadOrDestroyed();
    view.targetable = character->canBeTargeted();
    view.team = character->characterTeam();
    // Type and race are read only when a filter asks for them; clearing the flag makes that first
    // question fetch them anew.
    view.filterValuesRead = false;
    view.id = character->characterId();
    view.at = character->getCenterPosition();
}

// Fetches type and race once per reading of the view. A view without a character keeps the values
// it has.
void AOEEffect::CharacterView::readFilterValues() const
{
    if (filterValuesRead || character == nullptr) {
        return;
    }
    typeId = character->unitTypeId();
    race = character->characterRace();
    filterValuesRead = true;
}

// The index is the character's place in the terrain's list, and the views grow to reach it.
// Growing may move them all, so a reference from an earlier call must not be kept across this one.
const AOEEffect::CharacterView& AOEEffect::refreshView(std::size_t index, ITerrainCharacter* character)
{
    if (index >= views.size()) {
        views.resize(index + 1);
    }
    CharacterView& view = views[index];
    readView(view, character);
    view.generation = viewGeneration;
    return view;
}

void AOEEffect::refreshAllViews(const std::vector<ITerrainCharacter*>& characters)
{
    // The size is checked as well as the generation, because the list may have grown without the
    // views being invalidated.
    if (allViewsGeneration == viewGeneration && views.size() >= characters.size()) {
        return;
    }
    if (views.size() < characters.size()) {
        views.resize(characters.size());
    }
    for (std::size_t i = 0; i < characters.size(); ++i) {
        if (ITerrainCharacter* character = characters[i]) {
            viewAt(i, character);
        } else {
            CharacterView& empty = views[i];
            empty = CharacterView {};
            // An empty place in the list counts as dead, so gatherCandidates passes over it
            // without touching a character.
            empty.dead = true;
            empty.generation = viewGeneration;
        }
    }
    allViewsGeneration = viewGeneration;
}

// Collects the characters the area's filters let through into columns sorted by id, ready for the
// side-by-side walk in confirmUnchanged. Returns whether all ids differ. The terrain must exist,
// which runPass has checked.
bool AOEEffect::gatherCandidates(const AreaRecord& area)
{
    Terrain* world = terrain.get();
    refreshAllViews(world->characters);
    const CandidateFilter filter { area.side, ownerTeam, area.typeFilter, area.raceFilter, area.unitFilter,
        area.affectsOwner == 0 };
    // Areas with equal filters share one gathering while the views stay valid. Reach and position
    // are not part of the filter, as the inside test comes later.
    if (candidatesGeneration == viewGeneration && filter == candidatesFilter) {
        return candidatesUnique;
    }
    // The last gathering is kept to tell whether this one gives the same characters.
    std::swap(previousIds, candidateIds);
    // Swapping instead of copying also hands the older buffers back for reuse, so a steady number
    // of characters needs no new memory for them.
    std::swap(previousIndices, candidateIndices);
    candidateIds.clear();
    candidateIndices.clear();
    candidateX.clear();
    candidateY.clear();
    candidateZ.clear();
    // Without filters the type and race are never asked for, so the lazy part of the views stays
    // unread.
    const bool filtered = filter.typeFilter >= 0 || filter.raceFilter >= 0 || filter.unitFilter >= 0;
    const std::size_t count = world->characters.size();
    for (std::size_t i = 0; i < count; ++i) {
        const CharacterView& view = views[i];
        // Any side value other than own or others lets both through.
        const bool sided = filter.side == AreaSide::own ? view.team == filter.team
            : filter.side == AreaSide::others           ? view.team != filter.team
                                                        : true;
        if (view.dead || !view.targetable || !sided) {
            continue;
        }
        if (filtered
            && ((filter.typeFilter >= 0 && view.unitType() != filter.typeFilter)
                || (filter.raceFilter >= 0 && view.characterRace() != filter.raceFilter)
                || (filter.unitFilter >= 0 && view.id != filter.unitFilter))) {
            continue;
        }
        if (filter.skipsOwner && view.id == ownerId) {
            continue;
        }
        candidateIds.push_back(view.id);
        candidateIndices.push_back(static_cast<std::uint32_t>(i));
        candidateX.push_back(view.at[0]);
        candidateY.push_back(view.at[1]);
        candidateZ.push_back(view.at[2]);
    }
    // Characters are usually listed in the order their ids were given; otherwise the columns
    // are put in id order.
    if (!std::is_sorted(candidateIds.begin(), candidateIds.end())) {
        std::vector<std::size_t> order(candidateIds.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            order[i] = i;
        }
        // Sorts places instead of values, so that one order serves all five columns: ids 7, 3, 5
        // give the places 1, 2, 0, and each column is then read in that order.
        std::stable_sort(order.begin(), order.end(),
            [this](std::size_t a, std::size_t b) { return candidateIds[a] < candidateIds[b]; });
        const auto reorder = [&order](auto& column) {
            auto sorted = column;
            for (std::size_t i = 0; i < order.size(); ++i) {
                sorted[i] = column[order[i]];
            }
            column = std::move(sorted);
        };
        reorder(candidateIds);
        reorder(candidateIndices);
        reorder(candidateX);
        reorder(candidateY);
        reorder(candidateZ);
    }
    // Positions are left out of the comparison: characters that merely moved keep the version, and
    // with it the held places each area has worked out.
    if (candidateIds != previousIds || candidateIndices != previousIndices) {
        candidatesVersion = nextVersion();
    }
    // In sorted order equal ids are neighbours, so comparing neighbours finds every duplicate.
    candidatesUnique = std::adjacent_find(candidateIds.begin(), candidateIds.end()) == candidateIds.end();
    candidatesGeneration = viewGeneration;
    candidatesFilter = filter;
    return candidatesUnique;
}

// Handles the characters whose standing did not change and returns the list index from which the
// full steps must go on; the list's size means nothing is left to do. It calls no hook and takes
// in or releases nobody. It is meant only for areas without per-pass effects, repeating modifiers
// or a player filter.
std::size_t AOEEffect::confirmUnchanged(AreaRecord& area, AffectedObjects* objects, bool acting)
{
    if (!gatherCandidates(area)) {
        // With two characters of one id, the walk below would match the held entry to the first
        // and call the second unheld. The full steps then take the whole list from 0.
        return 0;
    }
    const std::size_t count = candidateIds.size();
    AffectedObjects::Entry* held = objects != nullptr ? objects->data() : nullptr;
    const std::size_t heldCount = objects != nullptr ? objects->size() : 0;
    // Where each character's entry stands among the held objects (-1: not held); worked out
    // again only when the characters considered or the objects held have changed since the
    // last time.
    AreaRecord::HeldPlaces& places = area.heldPlaces;
    // Versions are counted from 1, so 0 can't be mistaken for that of a real set.
    const std::uint64_t heldVersion = objects != nullptr ? objects->version() : 0;
    if (places.candidatesVersion != candidatesVersion || places.heldVersion != heldVersion
        || places.entryOf.size() != count) {
        places.entryOf.resize(count);
        std::int32_t* entryOf = places.entryOf.data();
        const std::int32_t* ids = candidateIds.data();
        std::size_t heldCandidates = 0;
        // Kept apart because the walk below reads the last held entry, and there is none here.
        if (heldCount == 0) {
            std::fill(entryOf, entryOf + count, -1);
        } else {
            // The held objects and the characters, both in id order, walked side by side.
            // Whether a character is held is worked out without a jump (held and unheld
            // characters come in no order a predictor could follow): past the end, the last
            // entry is read and not taken.
            std::size_t at = 0;
            // With 3 and 7 held and characters 2, 3 and 9: 2 is below 3 and gets -1, 3 matches
            // entry 0, and 9 moves past the end, reads entry 1 and gets -1. One held character is
            // counted.
            for (std::size_t i = 0; i < count; ++i) {
                const std::int32_t id = ids[i];
                while (at < heldCount && held[at].first < id) {
                    ++at;
                }
                const std::size_t probe = std::min(at, heldCount - 1);
                const bool isHeld = (at < heldCount) & (held[probe].first == id);
                entryOf[i] = isHeld ? static_cast<std::int32_t>(probe) : -1;
                at += static_cast<std::size_t>(isHeld);
                heldCandidates += static_cast<std::size_t>(isHeld);
            }
        }
        // Compared with the number of held objects further down. In the example of 3 and 7 it is 1
        // against 2: object 7 is no longer considered and must stay unconfirmed, so that the sweep
        // forgets it.
        places.heldCandidates = heldCandidates;
        places.candidatesVersion = candidatesVersion;
        places.heldVersion = heldVersion;
    }
    const std::int32_t* entryOf = places.entryOf.data();
    const std::uint32_t* listed = candidateIndices.data();
    const auto listSize = static_cast<std::uint32_t>(terrain->characters.size());
    // The list index of the first character whose standing changed: the inside test of the
    // full steps against whether the character is held, for every character at once, without
    // a jump.
    std::uint32_t firstChanged = listSize;
    const float* xs = candidateX.data();
    const float* ys = candidateY.data();
    const float* zs = candidateZ.data();
    const float reach = area.radius + area.radiusBonus;
    const float halfDepth = reach / boxDepthDivisor(area);
    const float reachSquared = reach * reach;
    const float fromX = centreX;
    const float fromY = centreY;
    const float fromZ = centreZ;
    if (!acting) {
        for (std::size_t i = 0; i < count; ++i) {
            // Nobody is inside an area that does not act, so every held character counts as
            // changed and goes to the full steps for release. The candidates stand in id order,
            // not list order, so the smallest index has to be sought over all of them.
            firstChanged = std::min(firstChanged, entryOf[i] >= 0 ? listed[i] : listSize);
        }
    } else if (boxShape != 0) {
        for (std::size_t i = 0; i < count; ++i) {
            const bool acrossX = std::fabs(fromX - xs[i]) <= reach;
            const bool acrossZ = std::fabs(fromZ - zs[i]) <= halfDepth;
            // Inside and not held, or held and not inside, is a change; the other two cases are
            // settled.
            const bool changed = (acrossX & acrossZ) != (entryOf[i] >= 0);
            firstChanged = std::min(firstChanged, changed ? listed[i] : listSize);
        }
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            const float dx = fromX - xs[i];
            const float dy = fromY - ys[i];
            const float dz = fromZ - zs[i];
            const bool changed = (dx * dx + dy * dy + dz * dz <= reachSquared) != (entryOf[i] >= 0);
            firstChanged = std::min(firstChanged, changed ? listed[i] : listSize);
        }
    }
    if (heldCount == 0) {
        return firstChanged;
    }
    const std::int32_t pass = passCount;
    if (firstChanged == listSize && places.heldCandidates == heldCount) {
        // Nothing changed and every held object is a character considered here: all of them
        // are confirmed for this pass.
        objects->confirmAll(pass);
        return firstChanged;
    }
    // The held characters listed before the first change are confirmed for this pass; the
    // others' stores go to a slot nobody reads.
    std::int32_t unheld = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Characters from the first change on are left alone, as the full steps walk them and
        // store the pass number themselves.
        const bool confirmed = (entryOf[i] >= 0) & (listed[i] < firstChanged);
        // An unheld character has place -1, raised to 0 so that a valid address is formed; entry 0
        // exists, as an empty set has returned above.
        std::int32_t* slot = &held[static_cast<std::size_t>(std::max(entryOf[i], 0))].second;
        *(confirmed ? slot : &unheld) = pass;
    }
    return firstChanged;
}

// Walks the characters for one area: those inside get its effects and are held, held ones outside
// are released. Characters the filters skip are not confirmed, so the sweep in runPass forgets
// those that were held.
void AOEEffect::passOverCharacters(AreaRecord& area, bool /*timed*/)
{
    Terrain* world = terrain.get();
    bool soundPlayed = false;
    // True if the area does something to its targets in each pass. Such an area must put every
    // character inside through the full steps, as one already held still gets its share.
    const bool acts = area.healPerPass > 0.0f || area.damagePerPass > 0.0f || area.weapon != nullptr
        || (area.fieldEquipmentId >= 1 && specialBlockHooks().playFieldEffect);
    // The objects of the area's key; looked up again after every step that may take one in or
    // release one (either may add or drop the key's entry).
    auto objectsOfKey = [this, &area]() -> AffectedObjects* {
        auto byKey = affected.find(area.key);
        return byKey != affected.end() ? &byKey->second : nullptr;
    };
    AffectedObjects* objects = objectsOfKey();
    std::size_t hint = 0;
    bool acting = area.secondsLeft > 0.0f && actsNow();
    // Runs after each step that may change the world or the held set. Without it, the set pointer
    // could lead to an erased map entry, the hint to a shifted position, and the walk would go on
    // after a hook had ended the area or disabled the engine.
    auto changed = [&]() {
        invalidateViews();
        objects = objectsOfKey();
        hint = 0;
        acting = area.secondsLeft > 0.0f && actsNow();
    };
    // The area's reach, as the inside test works it out.
    const float reach = area.radius + area.radiusBonus;
    const float halfDepth = reach / boxDepthDivisor(area);
    const float reachSquared = reach * reach;
    const bool box = boxShape != 0;
    // Both sides of a box test are worked out first (no early out), so that the test costs no
    // jump. The centre is passed in: the quick walk reads it once (its stores could otherwise be
    // taken for it), the full steps read it afresh, as a hook they call may move the area.
    auto insideFrom = [box, reach, halfDepth, reachSquared](
                          float fromX, float fromY, float fromZ, const std::array<float, 3>& at) -> bool {
        if (box) {
            const int acrossX = std::fabs(fromX - at[0]) <= reach ? 1 : 0;
            const int acrossZ = std::fabs(fromZ - at[2]) <= halfDepth ? 1 : 0;
            return acrossX + acrossZ == 2;
        }
        const float dx = fromX - at[0];
        const float dy = fromY - at[1];
        const float dz = fromZ - at[2];
        return dx * dx + dy * dy + dz * dz <= reachSquared;
    };
    CharacterView heroView;
    // An area that only holds, for no one hero: the characters whose standing has not changed
    // (inside and held, or outside and not held) are confirmed from the kept views alone. The
    // first character in list order whose standing changed hands the walk to the full steps
    // below, from that character on.
    std::size_t start = 0;
    if (!acts && area.repeatModifiers == 0 && area.playerFilter < 0) {
        start = confirmUnchanged(area, objects, acting);
    }
    // The live list by index: a hit may kill a character, which then is skipped; a list that
    // shrinks ends the walk early rather than reading past its end.
    for (std::size_t i = start; i < world->characters.size(); ++i) {
        ITerrainCharacter* candidate = world->characters[i];
        if (area.playerFilter >= 0) {
            // With a player filter, every step of the walk looks at that player's hero instead of
            // the listed character; the walk ends once the hero has been dealt with inside the
            // area.
            if (ITerrainCharacter* hero = commanderHero(area.playerFilter)) {
                candidate = hero;
            }
        }
        if (candidate == nullptr) {
            continue;
        }
        const CharacterView* view = nullptr;
        // The kept views go by list place, so a hero put in for the listed character needs a view
        // of its own.
        if (candidate == world->characters[i]) {
            view = &viewAt(i, candidate);
        } else {
            readView(heroView, candidate);
            view = &heroView;
        }
        if (view->dead || !view->targetable || !passesSide(area, view->team)) {
            continue;
        }
        if ((area.typeFilter >= 0 && view->unitType() != area.typeFilter)
            || (area.raceFilter >= 0 && view->characterRace() != area.raceFilter)
            || (area.unitFilter >= 0 && view->id != area.unitFilter)) {
            continue;
        }
        // Copied out because the steps below may invalidate the view; nothing after the inside
        // test reads it.
        const std::int32_t objectId = view->id;
        if (area.affectsOwner == 0 && objectId == ownerId) {
            continue;
        }
        const bool inside = acting && insideFrom(centreX, centreY, centreZ, view->at);
        std::int32_t* held = objects != nullptr ? objects->findFrom(objectId, hint) : nullptr;
        // The usual case of an area that only holds: a character inside that the area holds is
        // confirmed for this pass, one outside that it does not hold is left; neither calls
        // anything.
        if (!acts && area.repeatModifiers == 0 && inside == (held != nullptr)) {
            std::int32_t unheld = 0;
            *(held != nullptr ? held : &unheld) = passCount;
            if (inside && area.playerFilter >= 0) {
                break;
            }
            continue;
        }
        if (!inside) {
            // A character the area does not hold has nothing to release.
            if (held != nullptr) {
                releaseCharacter(area, *candidate);
                changed();
            }
            continue;
        }
        if (acts) {
            IDestructable* health = candidate->destructable();
            if (area.healPerPass > 0.0f && health != nullptr) {
                health->heal(area.healPerPass);
            }
            if (area.damagePerPass > 0.0f && health != nullptr) {
                health->takeDamage(damageTypeArea, area.damagePerPass, areaPiercing);
            }
            if (area.weapon != nullptr) {
                hitCharacter(area, *candidate, soundPlayed);
            }
            if (area.fieldEquipmentId >= 1 && specialBlockHooks().playFieldEffect) {
                specialBlockHooks().playFieldEffect(area.fieldEquipmentId, centreX, centreY, centreZ, candidate);
            }
            changed();
            // A candidate the pass killed takes nothing more; the sweep forgets it.
            if (candidate->isDeadOrDestroyed()) {
                continue;
            }
        }
        // Given in every pass, new characters included, and only to those still alive after the
        // effects.
        if (area.repeatModifiers != 0) {
            addCharacterModifiers(area, *candidate);
            changed();
        }
        // A character the area already holds is only confirmed for this pass (looked up again
        // when a step above changed what the area holds).
        if (acts || area.repeatModifiers != 0) {
            hint = 0;
            held = objects != nullptr ? objects->findFrom(objectId, hint) : nullptr;
        }
        if (held != nullptr) {
            *held = passCount;
        } else {
            // May refuse the character if another engine holds it under this key. It then stays
            // out of this engine's set and is tried again in the next pass.
            applyToCharacter(area, *candidate);
            changed();
        }
        if (area.playerFilter >= 0) {
            break;
        }
    }
}

// Does for blocks what passOverCharacters does for characters, without kept views: each block is
// tested from its live values. Healing, damage, hits and repeated modifiers come only in timed
// passes, while taking in and releasing happen in any pass.
void AOEEffect::passOverBlocks(AreaRecord& area, bool timed)
{
    Terrain* world = terrain.get();
    for (std::size_t i = 0; i < world->activeBlocks.size(); ++i) {
        Block* block = world->activeBlocks[i];
        // A block passed over here is neither released nor confirmed, so if it was held, the sweep
        // at the end of runPass forgets it.
        if (block == nullptr || block->dead || block->removed != 0 || !block->isActive()
            || !passesSide(area, block->team)) {
            continue;
        }
        if ((area.raceFilter >= 0 && block->race != area.raceFilter)
            || (area.typeFilter >= 0 && block->typeCode != area.typeFilter)) {
            continue;
        }
        if (area.affectsOwner == 0 && block->id == ownerId) {
            continue;
        }
        // Asked anew for each block, because a hit on an earlier one may have ended the area or
        // disabled the engine.
        const bool inside
            = area.secondsLeft > 0.0f && actsNow() && isInside(area, block->centreX, block->centreY, block->centreZ);
        if (!inside) {
            releaseBlock(area, *block);
            continue;
        }
        if (timed) {
            if (area.healPerPass > 0.0f) {
                block->heal(area.healPerPass);
            }
            if (area.damagePerPass > 0.0f) {
                block->takeDamage(area.damagePerPass, damageTypeArea, areaPiercing);
            }
            // The damage just dealt may have destroyed the block, so its state is checked again
            // before the weapon strikes.
            if (area.weapon != nullptr && !block->dead && block->removed == 0) {
                // Blocks are told where the hit comes from as a cell of the terrain, whereas
                // characters get an offset.
                const std::array<float, 3> cell = world->positionToCell(centreX, centreY, centreZ);
                block->takeHit(area.weapon.get(), area.weapon->rollDamage(), cell[0], cell[1], cell[2]);
            }
            if (area.fieldEquipmentId >= 1 && specialBlockHooks().playFieldEffect) {
                specialBlockHooks().playFieldEffect(area.fieldEquipmentId, centreX, centreY, centreZ, nullptr);
            }
            // A block the pass destroyed takes nothing more; the sweep forgets it.
            if (block->dead || block->removed != 0) {
                continue;
            }
            if (area.repeatModifiers != 0) {
                addBlockModifiers(area, *block);
            }
        }
        // Confirms a held block or takes in a new one; repeated modifiers were added above and are
        // left out there.
        applyToBlock(area, *block);
    }
}

// Runs one pass over all areas. The order matters: the pass number rises first, the walks stamp it
// on what they confirm, and the sweep then drops whatever carries an older one.
void AOEEffect::runPass()
{
    Terrain* world = terrain.get();
    // A disabled engine still runs while it holds something, since that pass is what releases it;
    // after that it returns here.
    if (world == nullptr || world->isDestroyed() || (enabled == 0 && affected.empty())) {
        return;
    }
    ++passCount;
    // Characters may have moved or changed since the last pass.
    invalidateViews();
    const bool timed = tickCounter == static_cast<std::int32_t>(frameRate());
    for (std::size_t i = 0; i < areas.size();) {
        // Refers to the record itself and not to its slot in the list, so it stays valid if a hook
        // adds an area during the walk.
        AreaRecord& area = *areas[i];
        if (timed) {
            // Lowered before the walk, so that the pass which uses up the time also releases. An
            // area set to 3 seconds acts with 2 and 1 left and lets go at 0.
            area.secondsLeft -= 1.0f;
        }
        if (area.targetClass == AreaTarget::characters) {
            passOverCharacters(area, timed);
        } else if (area.targetClass == AreaTarget::blocks) {
            passOverBlocks(area, timed);
            // What the blocks took may reach the characters.
            invalidateViews();
        }
        if (area.secondsLeft <= 0.0f) {
            // Only after the walk, which needed the record to take its modifiers back. The next
            // area moves into this place, so the index stays.
            areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
    // Objects not walked in this pass (dead, destroyed, gone from the lists) are forgotten,
    // their modifiers and rings left as they are.
    for (auto byKey = affected.begin(); byKey != affected.end();) {
        if (byKey->second.allConfirmedIn(passCount)) {
            ++byKey;
            continue;
        }
        const std::int32_t key = byKey->first;
        // Each dropped object also leaves the shared registry; otherwise its id would stay barred
        // from this key in every engine.
        byKey->second.eraseIf([this, key](std::int32_t objectId, std::int32_t pass) {
            if (pass == passCount) {
                return false;
            }
            forget(key, objectId);
            return true;
        });
        byKey = byKey->second.empty() ? affected.erase(byKey) : std::next(byKey);
    }
}
