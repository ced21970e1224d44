// HealthIncrement: a behaviour that heals or damages one destructable object at a fixed
// interval, for a limited or unlimited time.
#pragma once

#include "game/data/GameBehavior.h"
#include "game/data/IDestructable.h"

#include <string>

class HealthIncrement : public GameBehavior<EventDispatcher> {
public:
    HealthIncrement();

    // Schedules the first tick after `interval` and, with a duration, the removal.
    virtual void start();
    // One heal or hit (nothing while the target is dead, and no further tick), then the next
    // tick. The random amount is one draw from the synchronised generator.
    virtual void tick();
    virtual void stop();
    virtual void removeFromTarget();
    virtual float getTimeToNextTick();
    virtual float getTimeToRemoval();

    std::string name;
    IDestructable* target = nullptr;
    float interval = 0.0f;
    // 0: never removed.
    float duration = 0.0f;
    float minAmount = 0.0f;
    float maxAmount = 0.0f;
    float fractionOfHp = 0.0f;
    float fractionOfMissingHp = 0.0f;
    float fractionOfMaxHp = 0.0f;
    int32_t damageType = DAMAGE_OVER_TIME_TYPE;
    float piercing = 1.0f;

private:
    float amount();
};
