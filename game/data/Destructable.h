// Destructable: the health mixin of game objects: hit points, damage with armour and
// resistance, healing, death and revival, timed regeneration, damage over time and named
// health increments, over an event-dispatching base.
#pragma once

#include "engine/core/AnimatorObject.h"
#include "engine/core/DelayObject.h"
#include "engine/core/Event.h"
#include "engine/core/FrameRate.h"
#include "engine/core/RandomGenerator.h"
#include "game/data/HealthIncrement.h"
#include "game/data/IDestructable.h"

#include <algorithm>
#include <memory>

inline constexpr float HEALTH_COLOUR_FULL = 255.0f;

// The parts of the mixin that do not depend on its base.
namespace destructable {
// Armour, resistance, caps and floor applied to one hit, in order.
float finalDamage(const IDestructable& d, int32_t damageType, float amount, float piercing);
std::array<float, 3> healthColour(float hp, float maxHp);
// Ticks still to come of a timed effect: the amount per tick on average times their number.
float amountLeft(float timeLeft, float tickLeft, float interval, float min, float max);
} // namespace destructable

template <typename T> class Destructable : public T, public virtual IDestructable {
public:
    Destructable()
    {
        this->addIntProperty("Destructable", 1, true);
        this->bindFloatProperty("hp", &hp, hp);
        this->bindFloatProperty("deltaHp", &deltaHp, deltaHp);
        this->bindFloatProperty("minHp", &minHp, minHp);
        this->bindFloatProperty("maxHp", &maxHp, maxHp);
        this->bindIntProperty("dead", &dead, dead);
    }
    ~Destructable() override
    {
        clearHealthIncrements();
        cancelDelayedCallsTo(this, -1, true);
        stopAnimationsOf(this, true);
    }

    bool takeDamage(int32_t damageType, float amount, float piercing) override
    {
        if (dead != 0 || invulnerable > 0) {
            return false;
        }
        const float t = destructable::finalDamage(*this, damageType, amount, piercing);
        if (t == 0.0f) {
            return false;
        }
        if (damageToHealFactor > 0.0f) {
            heal(t * damageToHealFactor);
            return true;
        }
        this->setFloatProperty("hp", std::max(minHp, hp - t), true);
        this->setFloatProperty("deltaHp", -t, true);
        if (hp <= minHp) {
            die();
        }
        return true;
    }
    void heal(float amount) override
    {
        if (dead != 0) {
            return;
        }
        const float x = std::min(amount, maxHp - hp);
        this->setFloatProperty("hp", hp + x);
        this->setFloatProperty("deltaHp", x, true);
    }
    void die() override
    {
        this->setFloatProperty("hp", minHp);
        this->setIntProperty("dead", 1);
    }
    void revive(float newHp) override
    {
        if (dead == 0) {
            return;
        }
        this->setIntProperty("dead", 0);
        heal(newHp <= 0.0f ? maxHp : newHp);
    }

    HealthIncrement* addHealthIncrement(
        const std::string& name, float minAmount, float maxAmount, float interval, float duration) override
    {
        HealthIncrement* increment = nullptr;
        float firstDelay = interval;
        auto found = healthIncrements.find(name);
        if (found != healthIncrements.end() && found->second != nullptr) {
            increment = found->second;
            firstDelay = increment->getTimeToNextTick();
            increment->stop();
        } else {
            increment = new HealthIncrement();
            healthIncrements[name] = increment;
        }
        increment->name = name;
        increment->target = this;
        increment->minAmount = minAmount;
        increment->maxAmount = maxAmount;
        increment->duration = duration;
        increment->interval = firstDelay;
        increment->start();
        increment->interval = interval;
        return increment;
    }
    bool removeHealthIncrement(const std::string& name) override
    {
        auto found = healthIncrements.find(name);
        if (found == healthIncrements.end()) {
            return false;
        }
        HealthIncrement* increment = found->second;
        healthIncrements.erase(found);
        if (increment != nullptr) {
            increment->stop();
            increment->target = nullptr;
            increment->destroy(true);
        }
        return true;
    }
    void clearHealthIncrements() override
    {
        while (!healthIncrements.empty()) {
            removeHealthIncrement(healthIncrements.begin()->first);
        }
    }

    // --- regeneration ---------------------------------------------------------------------
    void startRegeneration(float min, float max, float interval, float duration) override
    {
        regenerating = 1;
        regenerationInterval = interval;
        regenerationDuration = duration;
        regenerationMin = min;
        regenerationMax = max > min ? max : min;
        cancelRegeneration();
        schedule(&Destructable::onRegenerationTick, REGENERATION_TICK, regenerationInterval);
        if (regenerationDuration > 0.0f) {
            schedule(&Destructable::endRegeneration, REGENERATION_END, regenerationDuration);
        }
    }
    void extendRegeneration(float seconds) override
    {
        extend(seconds, regenerationDuration, getRegenerationElapsed(), &Destructable::endRegeneration,
            REGENERATION_END, [this] {
                regenerating = 0;
                cancelRegeneration();
            });
    }
    float getRegenerationAmountLeft() override
    {
        if (regenerating == 0) {
            return 0.0f;
        }
        const float timeLeft = getRegenerationTimeLeft();
        if (timeLeft == 0.0f) {
            return maxHp - hp;
        }
        return destructable::amountLeft(timeLeft, getDelayedCallTimeLeft(this, REGENERATION_TICK), regenerationInterval,
            regenerationMin, regenerationMax);
    }
    float getRegenerationElapsed() override
    {
        return regenerating == 0 ? 0.0f : elapsed(regenerationDuration, getRegenerationTimeLeft());
    }
    float getRegenerationTimeLeft() override
    {
        return regenerating == 0 ? 0.0f : getDelayedCallTimeLeft(this, REGENERATION_END);
    }
    void onRegenerationTick(Event* event) override
    {
        (void)event;
        if (regenerating == 0 || dead != 0) {
            return;
        }
        heal(syncedRandomFloat(regenerationMin, regenerationMax));
        schedule(&Destructable::onRegenerationTick, REGENERATION_TICK, regenerationInterval);
    }
    void endRegeneration(Event* event) override
    {
        (void)event;
        extendRegeneration(0.0f);
    }

    // --- damage over time -------------------------------------------------------------------
    void startDamageOverTime(float min, float max, float interval, float duration) override
    {
        damageOverTimeActive = 1;
        damageOverTimeInterval = interval;
        damageOverTimeDuration = duration;
        damageOverTimeMin = min;
        damageOverTimeMax = max > min ? max : min;
        cancelDamageOverTime();
        schedule(&Destructable::onDamageOverTimeTick, DAMAGE_OVER_TIME_TICK, damageOverTimeInterval);
        if (damageOverTimeDuration > 0.0f) {
            schedule(&Destructable::endDamageOverTime, DAMAGE_OVER_TIME_END, damageOverTimeDuration);
        }
    }
    void extendDamageOverTime(float seconds) override
    {
        extend(seconds, damageOverTimeDuration, getDamageOverTimeElapsed(), &Destructable::endDamageOverTime,
            DAMAGE_OVER_TIME_END, [this] {
                damageOverTimeActive = 0;
                cancelDamageOverTime();
            });
    }
    void refreshDamageOverTime() override
    {
        if (damageOverTimeActive == 0 && damageOverTimeDuration > 0.0f) {
            return;
        }
        cancelDelayedCall(Functor(this, &Destructable::endDamageOverTime), -1);
        schedule(&Destructable::endDamageOverTime, DAMAGE_OVER_TIME_END, damageOverTimeDuration);
    }
    float getDamageOverTimeAmountLeft() override
    {
        if (damageOverTimeActive == 0) {
            return 0.0f;
        }
        const float timeLeft = getDamageOverTimeTimeLeft();
        if (timeLeft == 0.0f) {
            return hp;
        }
        return destructable::amountLeft(timeLeft, getDelayedCallTimeLeft(this, DAMAGE_OVER_TIME_TICK),
            damageOverTimeInterval, damageOverTimeMin, damageOverTimeMax);
    }
    float getDamageOverTimeElapsed() override
    {
        return damageOverTimeActive == 0 ? 0.0f : elapsed(damageOverTimeDuration, getDamageOverTimeTimeLeft());
    }
    float getDamageOverTimeTimeLeft() override
    {
        return damageOverTimeActive == 0 ? 0.0f : getDelayedCallTimeLeft(this, DAMAGE_OVER_TIME_END);
    }
    void onDamageOverTimeTick(Event* event) override
    {
        (void)event;
        if (damageOverTimeActive == 0) {
            return;
        }
        takeDamage(DAMAGE_OVER_TIME_TYPE, syncedRandomFloat(damageOverTimeMin, damageOverTimeMax), 1.0f);
        schedule(&Destructable::onDamageOverTimeTick, DAMAGE_OVER_TIME_TICK, damageOverTimeInterval);
    }
    void endDamageOverTime(Event* event) override
    {
        (void)event;
        extendDamageOverTime(0.0f);
    }

    std::array<float, 3> getHealthColour() override { return destructable::healthColour(hp, maxHp); }

private:
    using Handler = void (Destructable::*)(Event*);

    void schedule(Handler handler, int32_t eventType, float seconds)
    {
        callLater(Functor(this, handler), std::make_unique<Event>(eventType), seconds);
    }
    void cancelRegeneration()
    {
        cancelDelayedCall(Functor(this, &Destructable::onRegenerationTick), -1);
        cancelDelayedCall(Functor(this, &Destructable::endRegeneration), -1);
    }
    void cancelDamageOverTime()
    {
        cancelDelayedCall(Functor(this, &Destructable::onDamageOverTimeTick), -1);
        cancelDelayedCall(Functor(this, &Destructable::endDamageOverTime), -1);
    }
    static float elapsed(float duration, float timeLeft)
    {
        return static_cast<float>(std::max(static_cast<double>(duration) - static_cast<double>(timeLeft), 0.0));
    }
    template <typename Stop>
    void extend(float seconds, float& duration, float elapsedSeconds, Handler end, int32_t endType, Stop stop)
    {
        if (seconds <= 0.0f || (duration > 0.0f && elapsedSeconds + seconds > duration)) {
            stop();
            return;
        }
        duration = duration > 0.0f ? elapsedSeconds + seconds : seconds;
        cancelDelayedCall(Functor(this, end), -1);
        schedule(end, endType, seconds);
    }
};
