// HeroAbilityObject: the catalogue entry of a hero type's ability, with its targeting, timed
// effect, summoned or placed object, effect values and weapon, and the table of all of them.
#pragma once

#include "game/data/BuildableObject.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int32_t HERO_ABILITY_COUNT = 45;
inline constexpr int32_t HERO_ABILITY_EFFECT_VALUE_COUNT = 22;

// How the hero's ability rules apply an ability.
enum HeroAbilityMode : int32_t {
    ABILITY_MODE_BY_ID = -1,
    ABILITY_MODE_WEAPON_ON_TARGET = 0,
    ABILITY_MODE_LEND_WEAPON = 1,
    ABILITY_MODE_AREA_EFFECT = 2,
    ABILITY_MODE_SUMMON = 3,
    ABILITY_MODE_PLACE_OBJECT = 4,
    ABILITY_MODE_TELEPORT = 5,
};

// What the player picks as the target.
enum HeroAbilityTargeting : int32_t {
    ABILITY_TARGET_NONE = -1,
    ABILITY_TARGET_PLACE_NEAR = 0,
    ABILITY_TARGET_PLACE = 1,
    ABILITY_TARGET_ENEMY = 2,
};

// The effect record: value 0 is an int, values 1 to 21 floats.
struct HeroAbilityEffectValues {
    int32_t first = 0;
    std::array<float, HERO_ABILITY_EFFECT_VALUE_COUNT - 1> rest {};

    // Value n as a float; 0 outside 0..21.
    float get(int32_t n) const;
    // Value 0 is truncated to its int; numbers outside 0..21 are ignored.
    void set(int32_t n, float value);
};

class HeroAbilityObject : public BuildableObject {
public:
    explicit HeroAbilityObject(int32_t abilityId);

    // A timed effect is running and has time left.
    virtual bool isAvailable() const { return active && timeLeft > 0.0f; }
    // Extends the remaining time by one duration.
    virtual void addCharge();

    int32_t heroType = -1;
    int32_t abilityMode = ABILITY_MODE_BY_ID;
    int32_t furtherInt = -1;
    int32_t targeting = ABILITY_TARGET_NONE;
    float targetRange = 0.0f;
    bool active = false;
    std::string useSound;
    float duration = 0.0f;
    float timeLeft = 0.0f;
    // At 0 or below the effect is limited to the hero.
    float radius = 0.0f;
    std::array<int32_t, 2> effectCodes { -1, -1 };
    bool effectFlag = true;
    int32_t summonUnitType = -1;
    int32_t placedObjectId = -1;
    HeroAbilityEffectValues effectValues;
};

// A new ability owned by the caller, or null for ids outside 0..44.
HeroAbilityObject* createHeroAbility(int32_t abilityId, int32_t ownerPlayer);
// Fills the process-wide table with abilities 0 to 44 (owner -1), after emptying it.
void buildHeroAbilityCatalogue();
// The table's ability of the id, or null.
HeroAbilityObject* getHeroAbility(int32_t abilityId);
// The table's abilities of a hero type, in id order.
std::vector<HeroAbilityObject*> getHeroAbilitiesOfHeroType(int32_t heroType);
void releaseHeroAbilityCatalogue();
