/*
 * Builds hero and unit types from fixed rows, keeps them in a process-wide table and applies the
 * rules for fitting equipment to them. createHeroUnitType finds the row and applyRow copies it in
 * a set order: race, rank, the row's own figures, then equipment. Fitted items add to running
 * bonuses, which getSquadSize and getSpawnTime combine with the base figures when asked. Items
 * come from the equipment lookup, so that must be able to answer before types are built, or their
 * rows' items are left out. Race base types can also store their equipment through DataManager and
 * read it back, by rank and slot.
 */
#include "game/data/NPCUnitType.h"

#include "engine/graphics/ModelData.h"
#include "engine/resources/DataManager.h"
#include "game/data/CatalogueTable.h"
#include "game/data/CharacterEquipmentObject.h"
#include "game/data/EquipmentCatalogue.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace {

constexpr const char* RARE_MINERALS = "rare_minerals";
constexpr int32_t HERO_UNLOCK_PRICE = 5000;

constexpr int32_t R0 = RACE_HUMANS;
constexpr int32_t R1 = RACE_GOBLOCKS;
constexpr int32_t R2 = RACE_ZOMBLOCKS;
constexpr int32_t R3 = RACE_BLOCKBOTS;
constexpr int32_t R4 = RACE_BLOCKOIDS;
constexpr int32_t NO_RACE = RACE_NONE;

// Per race 0..4.
constexpr std::array<int32_t, RACE_COUNT> kBaseUnitTypes { UNIT_HUMAN_BASE, UNIT_GOBLOCK_BASE, UNIT_ZOMBLOCK_BASE,
    UNIT_BLOCKBOT_BASE, UNIT_BLOCKOID_BASE };
// Times at rank 1. setRank adds a truncated quarter at rank 2 and half at rank 3, so 15 becomes 18
// or 22, and 5 becomes 6 or 7.
constexpr std::array<float, RACE_COUNT> kCreepSpawnTimes { 15.0f, 15.0f, 15.0f, 5.0f, 15.0f };
constexpr std::array<int32_t, RACE_COUNT> kCreepSquadSizes { 3, 4, 5, 1, 1 };
constexpr std::array<int32_t, RACE_COUNT> kCreepPoints { 30, 22, 18, 30, 90 };
constexpr std::array<const char*, RACE_COUNT> kCreepModels { "human_creep.pmb2", "goblock_creep.pmb2",
    "zomblock_creep.pmb2", "viravadi_creep.pmb2", "blockoid_creep.pmb2" };

// Guards the lookups in the per-race arrays, which have no entry for a type without a race.
bool isPlayableRace(int32_t race)
{
    return race >= 0 && race < RACE_COUNT;
}

CatalogueTable<NPCUnitType>& table()
{
    // Allocated once and not deleted, so the table object itself outlasts static destruction; its
    // entries go through releaseUnitTypeCatalogue.
    static auto* entries = new CatalogueTable<NPCUnitType>();
    return *entries;
}

// One type: squad size and spawn time as they stand once race and rank are applied; a model
// scale of 0 leaves the model's scale alone; an unlock price of 0 is a type unlocked from the
// start.
struct UnitTypeRow {
    int32_t id;
    const char* name;
    int32_t race;
    bool hidden;
    // Also sets the room for equipment: rank + 1 slots, so a rank 3 row can list four items.
    int32_t rank;
    int32_t squadSize;
    float spawnTime;
    int32_t aiMode;
    const char* model;
    float modelScale;
    const char* icon;
    int32_t unlockPrice;
    // Refers to numbers it does not own; they stay valid because the rows are static. Items are
    // fitted in this order, and one that addEquipment refuses is skipped without notice.
    std::initializer_list<int32_t> equipment;
};

// clang-format off
const UnitTypeRow kUnitTypeRows[HERO_TYPE_COUNT + UNIT_TYPE_COUNT] = {
    { 0, "General", R0, false, 1, 3, 15.0f, 0, "human_hero_general.pmb2", 1.2f, "ui_icon_hero_human_leader", 0, {} },
    { 1, "Engineer", R0, false, 1, 3, 15.0f, 0, "human_hero_engineer.pmb2", 1.1f, "ui_icon_hero_human_engineer", 5000, {} },
    { 2, "Scout", R0, false, 1, 3, 15.0f, 0, "human_hero_scout.pmb2", 1.1f, "ui_icon_hero_human_scout", 5000, {} },
    { 6, "Da Boss", R1, false, 1, 3, 15.0f, 0, "goblock_hero_general.pmb2", 1.2f, "ui_icon_hero_goblock_leader", 0, {} },
    { 7, "Digger", R1, false, 1, 3, 15.0f, 0, "goblock_hero_miner.pmb2", 1.0f, "ui_icon_hero_goblock_miner", 5000, {} },
    { 8, "Gunner", R1, false, 1, 3, 15.0f, 0, "goblock_hero_gunner.pmb2", 1.0f, "ui_icon_hero_goblock_gunner", 5000, {} },
    { 12, "Overlord", R2, false, 1, 3, 15.0f, 0, "zomblock_hero_general.pmb2", 1.5f, "ui_icon_hero_zomblock_leader", 0, {} },
    { 13, "Brute", R2, false, 1, 3, 15.0f, 0, "zomblock_hero_brute.pmb2", 1.4f, "ui_icon_hero_zomblock_brute", 5000, {} },
    { 14, "Radioactive", R2, false, 1, 3, 15.0f, 0, "zomblock_hero_radioactive.pmb2", 1.2f, "ui_icon_hero_zomblock_radioactive", 5000, {} },
    { 18, "Alpha", R3, false, 1, 3, 15.0f, 0, "viravadi_hero_leader.pmb2", 1.8f, "ui_icon_hero_viravadi_leader", 0, {} },
    { 19, "Striker", R3, false, 1, 3, 15.0f, 0, "viravadi_hero_skimmer.pmb2", 1.5f, "ui_icon_hero_viravadi_striker", 5000, {} },
    { 20, "Tank", R3, false, 1, 3, 15.0f, 0, "viravadi_hero_tank.pmb2", 1.5f, "ui_icon_hero_viravadi_tank", 5000, {} },
    { 24, "Ancient", R4, false, 1, 3, 15.0f, 0, "blockoid_hero_leader.pmb2", 0.95f, "ui_icon_hero_blockoid_leader", 0, {} },
    { 25, "Dreadnaught", R4, false, 1, 3, 15.0f, 0, "blockoid_hero_dreadnaught.pmb2", 1.0f, "ui_icon_hero_blockoid_dreadnaught", 5000, {} },
    { 26, "Psychic", R4, false, 1, 3, 15.0f, 0, "blockoid_hero_psyker.pmb2", 0.8f, "ui_icon_hero_blockoid_psychic", 5000, {} },
    { 100, "Block Man", R0, true, 1, 3, 15.0f, 0, "human_creep.pmb2", 0.0f, "", 0, {} },
    { 101, "Block Man", R0, false, 2, 3, 18.0f, 0, "human_creep.pmb2", 0.0f, "", 0, { 2, 0, 16 } },
    { 102, "Block Man", R0, false, 1, 3, 15.0f, 0, "human_creep.pmb2", 0.0f, "", 0, { 3, 8 } },
    { 103, "Block Man", R0, false, 2, 3, 18.0f, 0, "human_creep.pmb2", 0.0f, "", 0, { 3, 9, 13 } },
    { 104, "Block Man", R0, false, 2, 3, 18.0f, 0, "human_creep.pmb2", 0.0f, "", 0, { 4, 8, 0 } },
    { 105, "Block Man", R0, false, 2, 3, 18.0f, 0, "human_creep.pmb2", 0.0f, "", 0, { 5, 13, 9 } },
    { 106, "Block Man", R0, false, 2, 3, 18.0f, 0, "human_creep.pmb2", 0.0f, "", 0, { 6, 19, 8 } },
    { 107, "Block Man", R0, false, 3, 3, 22.0f, 0, "human_creep.pmb2", 0.0f, "", 0, { 7, 1, 9, 13 } },
    { 108, "Bodyguard", R0, true, 2, 3, 18.0f, 5, "human_creep.pmb2", 0.0f, "", 0, { 3, 8, 13 } },
    { 109, "Bodyguard", R0, true, 3, 3, 22.0f, 5, "human_creep.pmb2", 0.0f, "", 0, { 2, 0, 16 } },
    { 110, "Goblock", R1, true, 1, 4, 15.0f, 0, "goblock_creep.pmb2", 0.0f, "", 0, {} },
    { 111, "Goblock", R1, false, 1, 4, 15.0f, 0, "goblock_creep.pmb2", 0.0f, "", 0, { 29, 27 } },
    { 112, "Goblock", R1, false, 1, 4, 15.0f, 0, "goblock_creep.pmb2", 0.0f, "", 0, { 39, 46 } },
    { 113, "Goblock", R1, false, 2, 4, 18.0f, 0, "goblock_creep.pmb2", 0.0f, "", 0, { 30, 27, 25 } },
    { 114, "Goblock", R1, false, 3, 4, 22.0f, 0, "goblock_creep.pmb2", 0.0f, "", 0, { 31, 28, 25, 26 } },
    { 115, "Goblock", R1, false, 1, 4, 15.0f, 0, "goblock_creep.pmb2", 0.0f, "", 0, { 32, 26 } },
    { 116, "Goblock", R1, false, 2, 4, 18.0f, 0, "goblock_creep.pmb2", 0.0f, "", 0, { 34, 41, 37 } },
    { 117, "Goblock", R1, false, 3, 4, 22.0f, 0, "goblock_creep.pmb2", 0.0f, "", 0, { 35, 42, 26 } },
    { 118, "Goblock", R1, true, 2, 4, 18.0f, 0, "goblock_creep.pmb2", 0.0f, "", 0, { 30, 40, 26 } },
    { 119, "Goblock", R1, false, 3, 4, 22.0f, 0, "goblock_creep.pmb2", 0.0f, "", 0, { 31, 28, 25, 40 } },
    { 120, "Goblock", R1, false, 3, 4, 22.0f, 0, "goblock_creep.pmb2", 0.0f, "", 0, { 31, 44, 25, 46 } },
    { 121, "Goblock", R1, true, 1, 1, 0.1f, 0, "goblock_beast.pmb2", 1.3f, "", 0, {} },
    { 122, "Zomblock", R2, true, 1, 5, 15.0f, 0, "zomblock_creep.pmb2", 0.0f, "", 0, {} },
    { 123, "Zomblock", R2, false, 1, 5, 15.0f, 0, "zomblock_creep.pmb2", 0.0f, "", 0, { 79 } },
    { 124, "Zomblock", R2, false, 2, 5, 18.0f, 0, "zomblock_creep.pmb2", 0.0f, "", 0, { 80, 82, 93 } },
    { 125, "Zomblock", R2, false, 3, 5, 22.0f, 0, "zomblock_creep.pmb2", 0.0f, "", 0, { 80, 82, 89, 96 } },
    { 126, "Zomblock", R2, false, 2, 5, 18.0f, 0, "zomblock_creep.pmb2", 0.0f, "", 0, { 80, 98, 84 } },
    { 127, "Zomblock", R2, false, 3, 5, 22.0f, 0, "zomblock_creep.pmb2", 0.0f, "", 0, { 92, 82, 132, 85 } },
    { 128, "Brute", NO_RACE, true, 1, 1, 0.1f, 0, "zomblock_hero_brute.pmb2", 1.4f, "", 0, {} },
    { 129, "Zomblock", R2, true, 2, 1, 18.0f, 5, "zomblock_creep.pmb2", 0.0f, "", 0, { 84, 89, 79 } },
    { 130, "Zomblock", R2, true, 1, 8, 15.0f, 0, "zomblock_creep.pmb2", 0.0f, "", 0, { 79 } },
    { 131, "Viravadi", R3, true, 1, 1, 5.0f, 0, "viravadi_creep.pmb2", 0.0f, "", 0, {} },
    { 132, "Viravadi", R3, false, 1, 1, 5.0f, 0, "viravadi_creep.pmb2", 0.0f, "", 0, { 55 } },
    { 133, "Viravadi", R3, false, 2, 1, 6.0f, 0, "viravadi_creep.pmb2", 0.0f, "", 0, { 55, 58, 72 } },
    { 134, "Viravadi", R3, false, 2, 1, 6.0f, 0, "viravadi_creep.pmb2", 0.0f, "", 0, { 56, 65, 72 } },
    { 135, "Viravadi", R3, false, 2, 1, 6.0f, 0, "viravadi_creep.pmb2", 0.0f, "", 0, { 57, 58, 60 } },
    { 136, "Viravadi", R3, false, 1, 1, 5.0f, 0, "viravadi_creep.pmb2", 0.0f, "", 0, { 53, 52 } },
    { 137, "Viravadi", R3, false, 2, 1, 6.0f, 0, "viravadi_creep.pmb2", 0.0f, "", 0, { 54, 70, 62 } },
    { 138, "Viravadi", R3, false, 3, 1, 7.0f, 0, "viravadi_creep.pmb2", 0.0f, "", 0, { 54, 61, 65, 52 } },
    { 139, "Viravadi", R3, false, 3, 1, 7.0f, 0, "viravadi_creep.pmb2", 0.0f, "", 0, { 55, 69, 60, 58 } },
    { 140, "Blockoid", R4, true, 1, 1, 15.0f, 0, "blockoid_creep.pmb2", 0.0f, "", 0, {} },
    { 141, "Blockoid", R4, false, 1, 1, 15.0f, 0, "blockoid_creep.pmb2", 0.0f, "", 0, { 109 } },
    { 142, "Blockoid", R4, false, 2, 1, 18.0f, 0, "blockoid_creep.pmb2", 0.0f, "", 0, { 109, 115, 104 } },
    { 143, "Blockoid", R4, false, 2, 1, 18.0f, 0, "blockoid_creep.pmb2", 0.0f, "", 0, { 108, 107 } },
    { 144, "Blockoid", R4, false, 2, 1, 18.0f, 0, "blockoid_creep.pmb2", 0.0f, "", 0, { 108, 104, 117 } },
    { 145, "Blockoid", R4, false, 1, 1, 15.0f, 0, "blockoid_creep.pmb2", 0.0f, "", 0, { 114, 109 } },
    { 146, "Blockoid", R4, false, 2, 1, 18.0f, 0, "blockoid_creep.pmb2", 0.0f, "", 0, { 111, 116, 118 } },
    { 147, "Blockoid", R4, false, 2, 1, 18.0f, 0, "blockoid_creep.pmb2", 0.0f, "", 0, { 112, 115, 122 } },
    { 148, "Blockoid", R4, false, 3, 1, 22.0f, 0, "blockoid_creep.pmb2", 0.0f, "", 0, { 120, 118, 113, 112 } },
};
// clang-format on

struct HeroDescription {
    int32_t id;
    const char* text;
};

// clang-format off
const HeroDescription kHeroDescriptions[HERO_TYPE_COUNT] = {
    { 0, "Generals are veteran leaders with effective ranged and melee weapons. Their mere presence provides a combat bonus to nearby units." },
    { 1, "Engineers are master mechanics with powerful custom-built guns. They project an aura that repairs and enhances nearby blocks." },
    { 2, "Scouts specialize in stealth combat and guerilla tactics. They are well-camouflaged and carry powerful rifles." },
    { 6, "The biggest and toughest Gobs around, Bosses are powerful melee combatants. They are equipped with jump packs and give a combat bonus to nearby units." },
    { 7, "Diggers live in the treacherous mines of Gobbo. They are master mechanics and fighters, and emit an aura that repairs and enhances nearby blocks." },
    { 8, "Constantly tinkering with their weapons, Gunners are powerful Goblock elites with a variety of long-range attacks." },
    { 12, "Overlords are the leaders of the Zomblock horde. They are ferocious melee fighters and project an aura that increases the damage of nearby units." },
    { 13, "Giant, hulking creatures, Brutes are nearly impossible to kill. They are constantly mutating and seem to grow more powerful and numerous over time." },
    { 14, "Radioactives are severely mutated. They constantly spawn creatures nearby and poison anything they touch. They are also nearly impervious to ranged weapons." },
    { 18, "Alphas are created to lead the Viravadis into battle. They have powerful ranged weapons, and emit an aura that enhances nearby units." },
    { 19, "Strikers are designed to assassinate enemy leaders. To do so, they are built with a teleporter, cloaking device, and special blades that can stun enemies." },
    { 20, "Tanks are built to destroy even the most deadly foe. They are heavily armored and armed with several powerful weapons." },
    { 24, "The most ancient among the Blockoids lead them in battle. They are very powerful warriors and project an aura that enhances nearby units." },
    { 25, "Dreadnaughts are elite warriors who don the oldest and toughest battle suits. They are nearly indestructable and capable of crushing any foe." },
    { 26, "Psychics wield incredible mental powers. Among other things, they use these powers to project protective barriers around nearby units." },
};
// clang-format on

ModelScaleHook& modelScaleHook()
{
    // Empty until setModelScaleHook is called, and an empty hook sends scales to ModelData.
    static ModelScaleHook hook;
    return hook;
}

void applyModelScale(const std::string& model, float scale)
{
    if (modelScaleHook()) {
        modelScaleHook()(model, scale);
    } else {
        ModelData::setModelScale(model, scale);
    }
}

// The order matters. setRace writes the base figures that setRank then raises, and addEquipment
// needs both the race, to accept an item, and the slot count, to find room for it.
void applyRow(NPCUnitType& type, const UnitTypeRow& row)
{
    type.name = row.name;
    type.icon = row.icon;
    type.setRace(row.race);
    type.setRank(row.rank);
    type.hidden = row.hidden;
    // A price of 0 leaves the unlock level and price as the constructor set them.
    if (row.unlockPrice > 0) {
        type.unlockLevel = 1;
        type.unlockPrice->set(RARE_MINERALS, row.unlockPrice);
    }
    type.aiMode = row.aiMode;
    // The row has the last word over the race and rank figures: type 130 has a squad of 8 where
    // its race's table gives 5, and type 121 a spawn time of 0.1 where its race's table gives 15.
    type.squadSize = row.squadSize;
    type.spawnTime = row.spawnTime;
    type.model = row.model;
    // The scale is set by model name, not by type, so rows that share a model should agree: types
    // 13 and 128 both give 1.4 for the same one.
    if (row.modelScale > 0.0f) {
        applyModelScale(row.model, row.modelScale);
    }
    // Only the hero rows have a text; for other ids findRow gives null and the description stays
    // as it was.
    if (const HeroDescription* description = findRow(kHeroDescriptions, row.id)) {
        type.description = description->text;
    }
    for (int32_t item : row.equipment) {
        type.addEquipment(item, false);
    }
}

} // namespace

NPCUnitType::NPCUnitType(int32_t typeId)
    : BuildableObject(typeId)
{
    className = "NPCUnitType";
    kind = BUILDABLE_UNIT_TYPE;
    category = CATEGORY_UNIT_TYPE;
    name = "Standard Unit";
    // Brings the slot count and level in line with the inherited required level, so that a type
    // built without a row can take equipment too.
    setRank(requiredLevel);
}

NPCUnitType::~NPCUnitType() = default;

// For a unit type of a playable race this overwrites spawn time, squad size, points and model,
// which drops any raise made for the rank. Call it before setRank and before fitting items, since
// items already fitted are not checked against the new race. For heroes and types without a race
// only the race field changes.
void NPCUnitType::setRace(int32_t newRace)
{
    race = newRace;
    if (id >= FIRST_UNIT_TYPE_ID && category == CATEGORY_UNIT_TYPE && isPlayableRace(newRace)) {
        const auto r = static_cast<size_t>(newRace);
        spawnTime = kCreepSpawnTimes[r];
        squadSize = kCreepSquadSizes[r];
        points = kCreepPoints[r];
        model = kCreepModels[r];
    }
}

// The raise is added to the current spawn time, not to a stored base, so the rank belongs right
// after setRace has put the base time in. At rank 2 a time of 15 gains trunc(3.75) = 3 and becomes
// 18; at rank 3 it gains trunc(7.5) = 7 and becomes 22.
void NPCUnitType::setRank(int32_t rank)
{
    requiredLevel = std::clamp(rank, UNIT_RANK_MIN, UNIT_RANK_MAX);
    level = rank;
    // Rank 1 gives two slots, rank 2 three and rank 3 four.
    slotCount = requiredLevel + 1;
    if (requiredLevel == 2) {
        spawnTime += std::trunc(spawnTime * 0.25f);
    } else if (requiredLevel == 3) {
        spawnTime += std::trunc(spawnTime * 0.5f);
    }
    // After a lower rank the items fitted last go first. Going through removeEquipment keeps the
    // bonuses right, and since it may take a linked item along, the size is read again each time.
    while (static_cast<int32_t>(equipment.size()) > slotCount) {
        removeEquipment(equipment.back()->id);
    }
}

int32_t NPCUnitType::getSquadSize()
{
    // Items can lower the bonus below zero, but a squad keeps at least one member: a size of 1
    // with a bonus of -2 still gives 1.
    return std::max(squadSize + squadBonus, 1);
}

float NPCUnitType::getSpawnTime(int32_t count)
{
    // The floor of 1 applies only when there is a bonus, so type 121 keeps its 0.1 while it
    // carries no item that changes the time.
    const float t = spawnTimeBonus == 0.0f ? spawnTime : std::max(spawnTime + spawnTimeBonus, 1.0f);
    // From two squads on, the surcharge counts every squad, the first included: a count of 2 adds
    // it twice, a count of 1 not at all.
    if (count >= 2) {
        return static_cast<float>(static_cast<double>(t) + SPAWN_TIME_PER_SQUAD * count);
    }
    return t;
}

bool NPCUnitType::hasEquipment(int32_t equipmentId)
{
    return std::any_of(equipment.begin(), equipment.end(),
        [equipmentId](const CharacterEquipmentObject* item) { return item->id == equipmentId; });
}

// Returns the fitted item, or null with nothing changed if it is already there, unknown, of
// another race or without room. With replace set, exclusive items in a compatible slot make way
// for a new exclusive one. A linked item that is not yet fitted is brought along and takes a slot
// of its own.
CharacterEquipmentObject* NPCUnitType::addEquipment(int32_t equipmentId, bool replace)
{
    const auto count = [this] { return static_cast<int32_t>(equipment.size()); };
    // With replace set a full list may pass here, because the loop below can still free a slot;
    // the count is tested again after it.
    if ((count() >= slotCount && !replace) || hasEquipment(equipmentId)) {
        return nullptr;
    }
    CharacterEquipmentObject* item = getCharacterEquipment(equipmentId);
    if (item == nullptr || item->race != race) {
        return nullptr;
    }
    const bool needsCompanion = item->linkedEquipment >= 0 && !hasEquipment(item->linkedEquipment);
    // The pair needs two free slots. With three slots, one fitted item leaves room for both, while
    // two fitted items mean refusal. Items that replace would remove still count here.
    if (needsCompanion && count() >= slotCount - 1) {
        return nullptr;
    }
    if (item->exclusive != 0 && replace) {
        for (size_t i = 0; i < equipment.size();) {
            const CharacterEquipmentObject* other = equipment[i];
            if (other->exclusive != 0 && isEquipmentSlotCompatible(item->slot, other->slot)) {
                removeEquipment(other->id);
                // Starts over because removeEquipment may also take out a linked item, which can
                // stand before or after this index and shift the rest.
                i = 0;
            } else {
                ++i;
            }
        }
    }
    if (count() >= slotCount) {
        return nullptr;
    }
    // Both sums must mirror removeBonuses exactly, or fitting and removing an item would leave a
    // lasting change.
    spawnTimeBonus += item->spawnTimeExtra;
    squadBonus += item->squadSizeChange;
    if (item->spawnLocation > 0) {
        // The item fitted last with a location above 0 wins.
        equipmentOverride = item->spawnLocation;
    }
    // Must come before the linked item is added: if the two name each other, the nested call finds
    // this one fitted and stops instead of recursing.
    equipment.push_back(item);
    if (needsCompanion) {
        addEquipment(item->linkedEquipment, true);
    }
    return item;
}

void NPCUnitType::removeBonuses(const CharacterEquipmentObject& item)
{
    spawnTimeBonus -= item.spawnTimeExtra;
    squadBonus -= item.squadSizeChange;
}

// Takes out the item and then the one it links to, and returns whether the item was there. The
// list only points at the equipment, so nothing is deleted.
bool NPCUnitType::removeEquipment(int32_t equipmentId)
{
    // Worked out afresh from the items that stay, since the removed one may have set it. The scan
    // runs in fitting order, so the last location above 0 wins, as in addEquipment.
    equipmentOverride = -1;
    bool found = false;
    int32_t companion = -1;
    for (auto it = equipment.begin(); it != equipment.end();) {
        CharacterEquipmentObject* item = *it;
        if (item->id == equipmentId) {
            found = true;
            companion = item->linkedEquipment;
            removeBonuses(*item);
            it = equipment.erase(it);
            continue;
        }
        if (item->spawnLocation > 0) {
            equipmentOverride = item->spawnLocation;
        }
        ++it;
    }
    // Done after the loop because the nested call erases from the same vector and would invalidate
    // the iterator. Items that link to each other do not recurse forever, as the first is already
    // gone when the second looks for it.
    if (found && companion >= 0 && hasEquipment(companion)) {
        removeEquipment(companion);
    }
    return found;
}

void NPCUnitType::removeAllEquipment()
{
    // Tests for empty instead of counting, because one call can remove two items.
    while (!equipment.empty()) {
        removeEquipment(equipment.front()->id);
    }
}

bool NPCUnitType::isRaceBaseType() const
{
    return id == getRaceBaseUnitTypeId(race);
}

// Type 100 at rank 2 and slot 0 gives "unit100.2.0". With the rank in the key, each rank keeps
// loadouts of its own.
std::string NPCUnitType::loadoutPrefix(int32_t slot) const
{
    return "unit" + std::to_string(id) + "." + std::to_string(requiredLevel) + "." + std::to_string(slot);
}

void NPCUnitType::clearSavedLoadout()
{
    // The closing dot ends the id: "unit10." is not the start of a key of type 100, whereas
    // "unit10" would be.
    DataManager::remove("unit" + std::to_string(id) + ".", true);
}

// Does nothing unless this is its race's base type. The ".id" key marks the slot as saved, so that
// loadLoadout can tell an empty loadout from one never stored.
void NPCUnitType::saveLoadout(int32_t slot)
{
    if (!isRaceBaseType()) {
        return;
    }
    const std::string prefix = loadoutPrefix(slot);
    DataManager::beginBatch();
    DataManager::remove(prefix + ".id");
    // Old item keys go first, because loadLoadout reads on until a number is missing. Saving two
    // items over four would otherwise leave numbers 2 and 3 to be loaded again.
    DataManager::remove(prefix + ".equipment", true);
    DataManager::setInt(prefix + ".id", id);
    for (size_t i = 0; i < equipment.size(); ++i) {
        DataManager::setInt(prefix + ".equipment" + std::to_string(i), equipment[i]->id);
    }
    DataManager::endBatch();
}

// Returns 1 if the slot was saved, even with no items, and 0 otherwise. Items are added to those
// already fitted, so a caller who wants just the saved set empties the list first.
int32_t NPCUnitType::loadLoadout(int32_t slot)
{
    if (!isRaceBaseType()) {
        return 0;
    }
    const std::string prefix = loadoutPrefix(slot);
    if (!DataManager::hasKey(prefix + ".id")) {
        return 0;
    }
    for (int32_t i = 0; i < slotCount; ++i) {
        const std::string key = prefix + ".equipment" + std::to_string(i);
        if (!DataManager::hasKey(key)) {
            break;
        }
        // A linked item is often fitted already along with its partner; its own key is then
        // refused as a duplicate, which does no harm.
        addEquipment(DataManager::getInt(key), false);
    }
    return 1;
}

void setModelScaleHook(ModelScaleHook hook)
{
    modelScaleHook() = std::move(hook);
}

// The caller owns the new type. Ids without a row, such as 3, give null.
NPCUnitType* createHeroUnitType(int32_t typeId, int32_t owner)
{
    const UnitTypeRow* row = findRow(kUnitTypeRows, typeId);
    if (row == nullptr) {
        return nullptr;
    }
    auto* type = new NPCUnitType(typeId);
    type->ownerPlayer = owner;
    if (typeId <= LAST_HERO_TYPE_ID) {
        // Set before applyRow, because setRace reads the category to keep the unit figures off
        // heroes.
        type->category = CATEGORY_HERO_TYPE;
    }
    applyRow(*type, *row);
    // Comes after applyRow, so that the row's unlock level and price are already in place.
    type->resetUnlocked();
    type->startReload(false);
    type->onDefinitionComplete();
    return type;
}

// The -1 for a race outside the table matches no row, so passing it on to createHeroUnitType gives
// null.
int32_t getRaceBaseUnitTypeId(int32_t race)
{
    return isPlayableRace(race) ? kBaseUnitTypes[static_cast<size_t>(race)] : -1;
}

// Builds the type that kBaseUnitTypes names for the race, the same one isRaceBaseType accepts for
// saved loadouts. The caller owns it.
NPCUnitType* createRaceLeaderHero(int32_t race, int32_t owner)
{
    if (!isPlayableRace(race)) {
        return nullptr;
    }
    return createHeroUnitType(getRaceBaseUnitTypeId(race), owner);
}

int32_t nextCustomUnitTypeId()
{
    return NO_CUSTOM_UNIT_TYPE_ID;
}

std::string getUnitTypeSoundName(int32_t typeId, int32_t kind)
{
    (void)typeId;
    (void)kind;
    return {};
}

void buildUnitTypeCatalogue()
{
    // Table entries have owner -1. The function returns null for ids without a row, so callers of
    // getNPCUnitType must expect null inside the range as well.
    table().fill(UNIT_TYPE_TABLE_LAST_ID, [](int32_t id) { return createHeroUnitType(id, -1); });
}

NPCUnitType* getNPCUnitType(int32_t typeId)
{
    return table().at(typeId);
}

int32_t getUnitTypeTableSize()
{
    return table().size();
}

// Takes the type over in either case: on success the table keeps it, and on a false return it is
// destroyed with the parameter. Only ids inside the table's current size are accepted; the table
// does not grow here.
bool enterNPCUnitType(int32_t typeId, std::unique_ptr<NPCUnitType> type)
{
    CatalogueTable<NPCUnitType>& entries = table();
    if (type == nullptr || typeId < 0 || typeId >= entries.size()) {
        return false;
    }
    entries.entries[static_cast<size_t>(typeId)].reset(type.release());
    return true;
}

void releaseUnitTypeCatalogue()
{
    table().release();
}
