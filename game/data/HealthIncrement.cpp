/*
 * Applies a repeated heal or hit to one target through delayed calls that re-arm themselves.
 * start() sets off the chain, and tick() takes a signed amount, positive to heal and negative to
 * hurt, and schedules its successor.
 */
#include "game/data/HealthIncrement.h"

#include "engine/core/DelayObject.h"
#include "engine/core/RandomGenerator.h"

HealthIncrement::HealthIncrement()
{
    className = "HealthIncrement";
    setPausable();
}

void HealthIncrement::start()
{
    callLater(Functor(this, &HealthIncrement::tick), interval);
    // With interval 2 and duration 5, ticks are due at 2 and 4 and the removal at 5.
    if (duration > 0.0f) {
        callLater(Functor(this, &HealthIncrement::removeFromTarget), duration);
    }
}

// The first fraction that is not zero wins, and the random draw happens when all three are zero. A
// fractionOfMissingHp of 0.1 at 40 of 100 hp gives 6. The target must not be null, which tick()
// checks.
float HealthIncrement::amount()
{
    if (fractionOfHp != 0.0f) {
        return fractionOfHp * target->hp;
    }
    if (fractionOfMissingHp != 0.0f) {
        return fractionOfMissingHp * (target->maxHp - target->hp);
    }
    if (fractionOfMaxHp != 0.0f) {
        return fractionOfMaxHp * target->maxHp;
    }
    return syncedRandomFloat(minAmount, maxAmount);
}

void HealthIncrement::tick()
{
    if (target == nullptr || target->dead != 0) {
        // Returning before the callLater below ends the chain for good; a revived target needs a
        // new start().
        return;
    }
    const float n = amount();
    if (n > 0.0f) {
        target->heal(n);
    } else if (n < 0.0f) {
        target->takeDamage(damageType, -n, piercing);
    }
    callLater(Functor(this, &HealthIncrement::tick), interval);
}

void HealthIncrement::stop()
{
    // Covers the pending removal as well as the next tick.
    cancelDelayedCallsTo(this, -1, true);
}

void HealthIncrement::removeFromTarget()
{
    if (target != nullptr) {
        target->removeHealthIncrement(name);
    }
}

float HealthIncrement::getTimeToNextTick()
{
    return getDelayedCallTimeLeftFor(Functor(this, &HealthIncrement::tick), -1);
}

float HealthIncrement::getTimeToRemoval()
{
    return getDelayedCallTimeLeftFor(Functor(this, &HealthIncrement::removeFromTarget), -1);
}
