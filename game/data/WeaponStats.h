// WeaponStats: the stat layer of a weapon: range, damage, critical hits, knock-back, area,
// impact timing and the chances and durations of stun, slow and poison.
#pragma once

#include "game/data/Stats.h"

#include <array>
#include <cstdint>
#include <string>

// Plain data of the weapon's numbers, held as a virtual base.
class IWeaponStats {
public:
    virtual ~IWeaponStats() = default;

    // Also the distance at which the distance factor reaches its full value.
    float range = 999999.0f;
    // Targets nearer than this are not attacked.
    float minRange = 0.0f;
    // Weapon parameters whose meaning the catalogues and combat rules give; copied and reset
    // with the stats.
    float rangeLimit = 999999.0f;
    float rangeKind = -1.0f;
    // Added to 1 at full range by the distance factor (negative weakens).
    float distanceBonus = 0.0f;
    // Below this distance the factor is 1.
    float distanceBonusStart = 0.0f;
    int32_t damageType = 0;
    float minDamage = 0.0f;
    float maxDamage = 0.0f;
    float criticalChance = 0.0f;
    float criticalMultiplierMin = 2.0f;
    float criticalMultiplierMax = 2.0f;
    // Taken from the template, not copied with the stats.
    float templateParameter = 0.0f;
    // Knock-back strength against the target's resistance.
    float power = 0.0f;
    float force = 0.0f;
    float aoe = 0.0f;
    // Seconds from the start of an attack to its impact and end.
    float impactDelay = 0.0f;
    float impactScale = 1.0f;
    bool impactFlag = false;
    float stunDuration = 0.0f;
    float stunChance = 0.0f;
    float slowChance = 0.0f;
    float slowDuration = 0.0f;
    float poisonDuration = 0.0f;
    std::array<int32_t, 2> effectParameters { 0, 0 };
    float poisonChance = 0.0f;
    std::string effectName = "poison";
    std::array<int32_t, 3> effectValues { 0, 0, 0 };
};

inline constexpr float WEAPON_STAT_LIMIT = 999999.0f;

template <typename T> class WeaponStats : public Stats<T>, public virtual IWeaponStats {
public:
    WeaponStats()
    {
        this->registerStat("range", &range, 0.0f, WEAPON_STAT_LIMIT, 999999.0f);
        this->registerStat("aoe", &aoe, -WEAPON_STAT_LIMIT, WEAPON_STAT_LIMIT, 0.0f);
        this->registerStat("power", &power, -WEAPON_STAT_LIMIT, WEAPON_STAT_LIMIT, 0.0f);
        this->registerStat("force", &force, -WEAPON_STAT_LIMIT, WEAPON_STAT_LIMIT, 0.0f);
        this->registerStat("minDamage", &minDamage, -WEAPON_STAT_LIMIT, WEAPON_STAT_LIMIT, 0.0f);
        this->registerStat("maxDamage", &maxDamage, -WEAPON_STAT_LIMIT, WEAPON_STAT_LIMIT, 0.0f);
        this->registerStat("criticalChance", &criticalChance, -1.0f, 1.0f, 0.0f);
        this->registerStat("stunChance", &stunChance, 0.0f, 1.0f, stunChance);
        this->registerStat("slowChance", &slowChance, 0.0f, 1.0f, slowChance);
    }
};
