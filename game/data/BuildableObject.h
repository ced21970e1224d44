// BuildableObject: the catalogue entry of everything a player builds, places, fields, unlocks
// or uses, with its prices, limits, built counts and description text.
#pragma once

#include "game/data/GameCurrencyAmount.h"
#include "game/data/Stats.h"
#include "game/data/Usable.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class GameWeapon;

// Which catalogue an entry belongs to.
enum BuildableKind : int32_t {
    BUILDABLE_NONE = -1,
    BUILDABLE_BLOCK = 0,
    BUILDABLE_FACE_ADDON = 1,
    BUILDABLE_RACE = 2,
    BUILDABLE_EQUIPMENT = 3,
    BUILDABLE_USABLE_ITEM = 4,
    BUILDABLE_HERO_ABILITY = 5,
    BUILDABLE_UNIT_TYPE = 6,
};

// Groups inside the catalogues.
enum BuildableCategory : int32_t {
    CATEGORY_NONE = -1,
    CATEGORY_TERRAIN = 0,
    CATEGORY_MARKER = 1,
    CATEGORY_BARRACKS_PART = 2,
    CATEGORY_STRUCTURE = 3,
    CATEGORY_TURRET = 4,
    CATEGORY_POWER_SOURCE = 5,
    CATEGORY_POWER_BOOSTER = 6,
    CATEGORY_FARM = 8,
    CATEGORY_SUPPORT = 11,
    CATEGORY_EQUIPMENT = 12,
    CATEGORY_USABLE_ITEM = 13,
    CATEGORY_UNIT_TYPE = 14,
    CATEGORY_HERO_TYPE = 15,
};

// Race indices shared by every catalogue: the five playable races, no race and any race.
inline constexpr int32_t RACE_HUMANS = 0;
inline constexpr int32_t RACE_GOBLOCKS = 1;
inline constexpr int32_t RACE_ZOMBLOCKS = 2;
inline constexpr int32_t RACE_BLOCKBOTS = 3;
inline constexpr int32_t RACE_BLOCKOIDS = 4;
inline constexpr int32_t RACE_COUNT = 5;
inline constexpr int32_t RACE_NONE = 100;
inline constexpr int32_t RACE_ANY = 101;
// Unique keys are id + kind x this.
inline constexpr int32_t BUILDABLE_KEY_STRIDE = 10000;
// World units per block in the description's distances.
inline constexpr float BLOCK_SIZE = 50.0f;

// What the description reads of a new block of the entry's type.
struct BlockDescriptionFacts {
    float hitPoints = 0.0f;
    bool hasPower = false;
    float powerProvided = 0.0f;
    float powerNeeded = 0.0f;
    // 7 a power-grid block, 9 a food block.
    int32_t role = 0;
    // A power-grid block's range along x and z, in world units.
    float powerRangeX = 0.0f;
    float powerRangeZ = 0.0f;
    // A food block's nourishment, in hit points.
    int32_t nourishment = 0;
};
inline constexpr int32_t BLOCK_ROLE_POWER_GRID = 7;
inline constexpr int32_t BLOCK_ROLE_FOOD = 9;
// The block factory's answer for a block type; nothing where it makes no block. The world
// installs it; the default makes no block.
using BlockDescriptionSource = std::function<std::optional<BlockDescriptionFacts>(int32_t blockType)>;
void setBlockDescriptionSource(BlockDescriptionSource source);

class BuildableObject : public Stats<Usable<Object>> {
public:
    explicit BuildableObject(int32_t entryId);
    ~BuildableObject() override;

    virtual void onDefinitionComplete() { }
    // Keeps (or lets go of) every ".pmb" model of `modelFiles`.
    virtual void retainModels();
    virtual void releaseModels();
    virtual void resetUnlocked() { unlocked = unlockLevel <= 0; }
    virtual int32_t getUniqueKey() const { return id + kind * BUILDABLE_KEY_STRIDE; }
    // The lines shown in the build windows; empty while locked.
    virtual std::string getDescriptionText();
    virtual int32_t getBuiltCount(int32_t player) const;
    // "minerals" and "rare_minerals" of the build cost times the factor, rounded half away
    // from zero.
    virtual std::unique_ptr<GameCurrencyAmount> getCostAmount(int32_t player, float factor) const;
    virtual int32_t getCost(const std::string& currency, int32_t player) const;
    virtual bool canAfford(int32_t player) const;
    virtual bool payCost(int32_t player);

    int32_t ownerPlayer = -1;
    int32_t id = 0;
    int32_t kind = BUILDABLE_NONE;
    int32_t category = CATEGORY_NONE;
    int32_t race = RACE_NONE;
    bool hidden = false;
    int32_t unlockLevel = 0;
    bool unlocked = true;
    bool enabled = true;
    bool enabledByDefault = true;
    int32_t requiredLevel = 1;
    int32_t points = 0;
    // 0: no limit.
    int32_t buildLimit = 0;
    bool selectable = true;
    std::string name;
    // The entry is meant for the editor's build list only (its category then 5).
    bool editorOnly = false;
    std::string description = "Lorem ipsum dolor sit amet. This object does something cool.";
    std::string icon;
    int32_t textureIndex = -1;
    float iconOffsetX = 0.0f;
    float iconOffsetY = 0.0f;
    std::string buildSound;
    std::string model;
    std::string secondModel;
    // Owned template weapon, or null.
    GameWeapon* weapon = nullptr;
    std::vector<std::string> modelFiles;
    // Owned.
    GameCurrencyAmount* buildCost = nullptr;
    GameCurrencyAmount* unlockPrice = nullptr;

private:
    void describeBlock(std::string& text) const;
    void describeWeapon(std::string& text) const;
};

// The id back from a unique key.
inline int32_t shortObjectId(int32_t key)
{
    return key % BUILDABLE_KEY_STRIDE;
}

// --- built counts per player (keyed by id, shared by every catalogue) -------------------------
void addBuiltCount(int32_t objectId, int32_t player);
void removeBuiltCount(int32_t objectId, int32_t player);
// Whether the player has counts at all.
bool hasBuiltCounts(int32_t player);
void clearBuiltCounts();

// --- the everything-unlocked flag of the catalogue reset ---------------------------------------
bool isUnrestrictedBuild();
void setUnrestrictedBuild(bool on);
