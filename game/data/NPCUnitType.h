// NPCUnitType: the catalogue entry of a kind of unit or hero a commander fields (race, rank,
// squad, spawn time, model and carried equipment, with saved loadouts), and the unit-type table.
#pragma once

#include "game/data/BuildableObject.h"
#include "game/data/UnitTypeIds.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CharacterEquipmentObject;

// Ids of the table: hero types below FIRST_UNIT_TYPE_ID, unit types from it.
inline constexpr int32_t UNIT_TYPE_TABLE_LAST_ID = 148;
inline constexpr int32_t LAST_HERO_TYPE_ID = 29;
inline constexpr int32_t FIRST_UNIT_TYPE_ID = 100;
inline constexpr int32_t HERO_TYPE_COUNT = 15;
inline constexpr int32_t UNIT_TYPE_COUNT = 49;
inline constexpr int32_t UNIT_RANK_MIN = 1;
inline constexpr int32_t UNIT_RANK_MAX = 3;
// The behaviour mode of units that follow their hero.
inline constexpr int32_t UNIT_AI_FOLLOW_HERO = 5;
inline constexpr int32_t UNIT_HERO_SQUAD_SIZE = 3;
inline constexpr float UNIT_HERO_SPAWN_TIME = 15.0f;
// Seconds each squad beyond the first adds to the spawn time.
inline constexpr double SPAWN_TIME_PER_SQUAD = 3.0;
inline constexpr int32_t NO_CUSTOM_UNIT_TYPE_ID = -1;

class NPCUnitType : public BuildableObject {
public:
    explicit NPCUnitType(int32_t typeId);
    ~NPCUnitType() override;

    // A creep type of a playable race also takes that race's spawn time, squad, points and model.
    virtual void setRace(int32_t newRace);
    // The rank (clamped 1..3) sets the slots and lengthens the spawn time (repeated calls
    // accumulate); items beyond the slots are removed from the end.
    virtual void setRank(int32_t rank);
    virtual int32_t getSquadSize();
    virtual float getSpawnTime(int32_t count);
    virtual bool hasEquipment(int32_t equipmentId);
    // The catalogue entry added, or null when refused (nothing changes then).
    virtual CharacterEquipmentObject* addEquipment(int32_t equipmentId, bool replace);
    virtual bool removeEquipment(int32_t equipmentId);
    virtual void removeAllEquipment();
    // Storing a player-made type is not possible.
    virtual int32_t spareQueryA() { return 0; }
    virtual int32_t spareQueryB() { return 0; }
    virtual void clearSavedLoadout();
    // Only for the race's base type; in the current save-store section.
    virtual void saveLoadout(int32_t slot);
    // 1 when a loadout was stored (its items are added as far as they fit), else 0.
    virtual int32_t loadLoadout(int32_t slot);

    // "unit" + id + "." + rank + "." + slot.
    std::string loadoutPrefix(int32_t slot) const;

    int32_t squadSize = 3;
    float spawnTime = 20.0f;
    int32_t level = 1;
    int32_t aiMode = 0;
    int32_t slotCount = 2;
    std::array<int32_t, 2> spareInts { 0, 0 };
    int32_t equipmentOverride = -1;
    float sizeMin = 1.0f;
    float sizeMax = 1.0f;
    int32_t squadBonus = 0;
    float spawnTimeBonus = 0.0f;
    // Seconds the commander's timer has counted towards the next squad (for a hero type the
    // respawn timer; 0 = not waiting), and seconds that must run out before it counts.
    float spawnTimer = 0.0f;
    float squadDelay = 0.0f;
    // Entries of the equipment catalogue, not owned.
    std::vector<CharacterEquipmentObject*> equipment;

private:
    bool isRaceBaseType() const;
    void removeBonuses(const CharacterEquipmentObject& item);
};

// Where the catalogue hands a type's model scale (model file name, factor); the default is
// the model registry's. Tests install their own; an empty hook restores the default.
using ModelScaleHook = std::function<void(const std::string& model, float scale)>;
void setModelScaleHook(ModelScaleHook hook);

// A new type of the id for the owner player (the caller owns it), or null for an id without
// a type.
NPCUnitType* createHeroUnitType(int32_t typeId, int32_t owner);
// The race's base (customisable) unit type; null for races outside 0..4.
NPCUnitType* createRaceLeaderHero(int32_t race, int32_t owner);
// 100, 110, 122, 131 or 140; -1 for any other race.
int32_t getRaceBaseUnitTypeId(int32_t race);
// No id is free for a player-made type.
int32_t nextCustomUnitTypeId();
// The voice of a unit type for the kind of line; no type has one (the empty name).
std::string getUnitTypeSoundName(int32_t typeId, int32_t kind);
// Builds the table of ids 0..148 (empty places included); a table already built is replaced.
void buildUnitTypeCatalogue();
// Null for negative ids, ids above 148 and empty places.
NPCUnitType* getNPCUnitType(int32_t typeId);
int32_t getUnitTypeTableSize();
// Puts a player-made type in the table under the id, replacing what stood there; false (the
// type is destroyed, the table untouched) for an id outside the table.
bool enterNPCUnitType(int32_t typeId, std::unique_ptr<NPCUnitType> type);
void releaseUnitTypeCatalogue();
