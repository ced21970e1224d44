// BlockDestructable: the hit points of a block - damage with its piercing part, multiplier
// and offset, healing, and death.
#pragma once

#include "engine/core/ReferenceObject.h"

#include <cstdint>

class BlockDestructable : public ReferenceObject {
public:
    static constexpr float defaultHitPoints = 10.0f;
    // The damage multiplier is never taken below this.
    static constexpr float minimumDamageMultiplier = 0.1f;

    BlockDestructable() = default;
    ~BlockDestructable() override = default;
    BlockDestructable(const BlockDestructable&) = delete;
    BlockDestructable& operator=(const BlockDestructable&) = delete;

    // The pierced part (amount x piercing) goes straight off the hit points; the rest is
    // scaled by the multiplier and moved by the offset. False when dead, indestructible or
    // when nothing was taken; reaching 0 calls destroy. The damage type is the block's
    // concern, not the hit points'.
    virtual bool takeDamage(float amount, std::int32_t damageType, float piercing);
    // Adds hit points up to maxHp; nothing when dead.
    virtual void heal(float amount);
    // Unless indestructible: hp 0 and dead.
    virtual void destroy();

    float hp = defaultHitPoints;
    float maxHp = defaultHitPoints;
    bool dead = false;
    bool indestructible = false;
    float damageMultiplier = 1.0f;
    float damageOffset = 0.0f;
};
