// IDestructable: the fields and operations of the health mixin, held as a virtual base so code
// with only this can damage, heal or query anything destructable.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

class Event;
class HealthIncrement;

// The damage type of damage over time.
inline constexpr int32_t DAMAGE_OVER_TIME_TYPE = -999;
// The event types of the mixin's delayed calls.
inline constexpr int32_t REGENERATION_TICK = 4100;
inline constexpr int32_t REGENERATION_END = 4101;
inline constexpr int32_t DAMAGE_OVER_TIME_TICK = 4102;
inline constexpr int32_t DAMAGE_OVER_TIME_END = 4103;

class IDestructable {
public:
    virtual ~IDestructable() = default;

    // Whether a non-zero amount was applied.
    virtual bool takeDamage(int32_t damageType, float amount, float piercing) = 0;
    virtual void heal(float amount) = 0;
    virtual void die() = 0;
    virtual void revive(float hp) = 0;
    // The increment of the name (owned by the object); an existing one keeps its tick phase.
    virtual HealthIncrement* addHealthIncrement(
        const std::string& name, float minAmount, float maxAmount, float interval, float duration)
        = 0;
    virtual bool removeHealthIncrement(const std::string& name) = 0;
    virtual void clearHealthIncrements() = 0;
    virtual void startRegeneration(float min, float max, float interval, float duration) = 0;
    virtual void extendRegeneration(float seconds) = 0;
    virtual float getRegenerationAmountLeft() = 0;
    virtual float getRegenerationElapsed() = 0;
    virtual float getRegenerationTimeLeft() = 0;
    virtual void onRegenerationTick(Event* event) = 0;
    virtual void endRegeneration(Event* event) = 0;
    virtual void startDamageOverTime(float min, float max, float interval, float duration) = 0;
    virtual void extendDamageOverTime(float seconds) = 0;
    virtual void refreshDamageOverTime() = 0;
    virtual float getDamageOverTimeAmountLeft() = 0;
    virtual float getDamageOverTimeElapsed() = 0;
    virtual float getDamageOverTimeTimeLeft() = 0;
    virtual void onDamageOverTimeTick(Event* event) = 0;
    virtual void endDamageOverTime(Event* event) = 0;
    // Red, green, blue in 0..255: green at full health, yellow at half, red at none.
    virtual std::array<float, 3> getHealthColour() = 0;

    float minDamageTaken = 0.0f;
    int32_t invulnerable = 0;
    float damageToHealFactor = 0.0f;
    float hp = 10.0f;
    float minHp = 0.0f;
    float maxHp = 10.0f;
    float deltaHp = 0.0f;
    int32_t dead = 0;
    int32_t regenerating = 0;
    float regenerationInterval = 0.0f;
    float regenerationDuration = 0.0f;
    float regenerationMin = 0.0f;
    float regenerationMax = 0.0f;
    int32_t damageOverTimeActive = 0;
    float damageOverTimeInterval = 0.0f;
    float damageOverTimeDuration = 0.0f;
    float damageOverTimeMin = 0.0f;
    float damageOverTimeMax = 0.0f;
    // Below 0: no cap.
    float maxDamageTaken = -1.0f;
    float armor = 0.0f;
    float resistance = 0.0f;
    std::map<int32_t, float> maxDamageTakenByType;
    std::map<int32_t, float> armorByType;
    std::map<int32_t, float> resistanceByType;
    // Owned, by name.
    std::map<std::string, HealthIncrement*> healthIncrements;
};
