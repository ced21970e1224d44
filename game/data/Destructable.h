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
// Leaves the share that resistance lets through: 20 at resistance 0.5 with 0.8 unpierced gives (1
// - 0.4) * 20 = 12. Resistance above 1 counts as 1, so with unpierced at most 1 it can't turn
// damage into a negative number.
inline float resisted(float amount, float resistance, float unpierced)
{
    return static_cast<float>((1.0 - static_cast<double>(std::min(resistance, 1.0f)) * static_cast<double>(unpierced))
        * static_cast<double>(amount));
}

// Returns a pointer into the map itself, or null when the type has no entry, so that an absent
// entry stays distinct from a stored 0.
template <typename Map> const float* entryOf(const Map& map, int32_t damageType)
{
    if (map.empty()) {
        return nullptr;
    }
    auto found = map.find(damageType);
    return found == map.end() ? nullptr : &found->second;
}

// Armour, resistance, caps and floor applied to one hit, in order. Inline: every hit runs it.
inline float finalDamage(const IDestructable& d, int32_t damageType, float amount, float piercing)
{
    // The share of the hit that armour and resistance still act on. A hit of 20 with piercing
    // 0.25, armor 4 and resistance 0.5 becomes 20 - 0.75 * 4 = 17, then 17 * (1 - 0.375) = 10.625.
    const float w = 1.0f - piercing;
    if (d.armor > 0.0f) {
        amount = amount - w * d.armor;
    }
    if (d.resistance > 0.0f) {
        amount = resisted(amount, d.resistance, w);
    }
    // Entries by type apply whatever their sign, unlike the general values above, so below full
    // piercing a negative one raises the damage.
    if (const float* armor = entryOf(d.armorByType, damageType)) {
        amount = amount - w * *armor;
    }
    if (const float* resistance = entryOf(d.resistanceByType, damageType)) {
        amount = resisted(amount, *resistance, w);
    }
    // A negative limit means no limit, while 0 is a real one.
    if (d.maxDamageTaken >= 0.0f && amount > d.maxDamageTaken) {
        amount = d.maxDamageTaken;
    }
    if (const float* cap = entryOf(d.maxDamageTakenByType, damageType)) {
        if (*cap >= 0.0f && amount > *cap) {
            amount = *cap;
        }
    }
    // The floor comes last and so wins over both limits. It also bounds an amount that armour has
    // taken below zero.
    return std::max(amount, d.minDamageTaken);
}

std::array<float, 3> healthColour(float hp, float maxHp);
// Ticks still to come of a timed effect: the amount per tick on average times their number.
float amountLeft(float timeLeft, float tickLeft, float interval, float min, float max);
} // namespace destructable

// Hits pass through finalDamage and are then written to hp and deltaHp as properties; reaching
// minHp calls die, and while dead is set takeDamage and heal return without effect. A timed effect
// consists of a flag, its numbers and up to two delayed calls: a tick that schedules its own
// successor, and an end when the duration is above 0. The state used here without a this-> prefix
// lives in IDestructable.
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
        // Increments keep a target pointer to this object and delayed calls hold functors on it,
        // so both have to go before the object does.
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
        // The hit heals instead, after armour and limits: a final 10 at factor 0.5 heals 5.
        if (damageToHealFactor > 0.0f) {
            heal(t * damageToHealFactor);
            return true;
        }
        this->setFloatPropertyInSlot(hpSlot, "hp", std::max(minHp, hp - t), true);
        // deltaHp carries the whole final damage even when hp stops at minHp: 8 against 5 hp with
        // minHp 0 leaves hp 0 and deltaHp -8. heal, in contrast, reports only what fits below
        // maxHp.
        this->setFloatPropertyInSlot(deltaHpSlot, "deltaHp", -t, true);
        // The property is bound to hp, so this reads the value just written.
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
        this->setFloatPropertyInSlot(hpSlot, "hp", hp + x);
        this->setFloatPropertyInSlot(deltaHpSlot, "deltaHp", x, true);
    }
    void die() override
    {
        this->setFloatPropertyInSlot(hpSlot, "hp", minHp);
        this->setIntProperty("dead", 1);
    }
    void revive(float newHp) override
    {
        if (dead == 0) {
            return;
        }
        // dead has to be cleared first, as heal returns at once while it is set. heal adds to the
        // minHp that die left, so newHp is an amount gained and not the resulting total.
        this->setIntProperty("dead", 0);
        heal(newHp <= 0.0f ? maxHp : newHp);
    }

    HealthIncrement* addHealthIncrement(
        const std::string& name, float minAmount, float maxAmount, float interval, float duration) override
    {
        HealthIncrement* increment = nullptr;
        float firstDelay = interval;
        auto found = healthIncrements.find(name);
        // An increment of the same name is reused with the new numbers and keeps its time to the
        // next tick, so adding it again doesn't push that tick back.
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
        // The interval field holds the first delay only while start runs; the regular interval
        // replaces it right after.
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
        // Erased before the increment is stopped and destroyed, so by then the map no longer holds
        // it. clearHealthIncrements passes the map's own key as name, so name must not be read
        // after this line.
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
        // Takes begin afresh each round, because removal invalidates the entry just visited.
        while (!healthIncrements.empty()) {
            removeHealthIncrement(healthIncrements.begin()->first);
        }
    }

    // --- regeneration and damage over time: one timed effect each --------------------------
    void startRegeneration(float min, float max, float interval, float duration) override
    {
        startEffect(regeneration(), min, max, interval, duration);
    }
    void extendRegeneration(float seconds) override { extendEffect(regeneration(), seconds); }
    // What is still to heal; all that is missing when the effect has no end.
    float getRegenerationAmountLeft() override { return amountLeft(regeneration(), maxHp - hp); }
    float getRegenerationElapsed() override { return effectElapsed(regeneration()); }
    float getRegenerationTimeLeft() override { return effectTimeLeft(regeneration()); }
    void onRegenerationTick(Event* event) override
    {
        (void)event;
        // Returning without scheduling a successor is what ends the chain of ticks.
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

    void startDamageOverTime(float min, float max, float interval, float duration) override
    {
        startEffect(damageOverTime(), min, max, interval, duration);
    }
    void extendDamageOverTime(float seconds) override { extendEffect(damageOverTime(), seconds); }
    void refreshDamageOverTime() override
    {
        if (damageOverTimeActive == 0 && damageOverTimeDuration > 0.0f) {
            return;
        }
        cancelDelayedCall(Functor(this, &Destructable::endDamageOverTime), -1);
        schedule(&Destructable::endDamageOverTime, DAMAGE_OVER_TIME_END, damageOverTimeDuration);
    }
    // What is still to take; all the hit points when the effect has no end.
    float getDamageOverTimeAmountLeft() override { return amountLeft(damageOverTime(), hp); }
    float getDamageOverTimeElapsed() override { return effectElapsed(damageOverTime()); }
    float getDamageOverTimeTimeLeft() override { return effectTimeLeft(damageOverTime()); }
    void onDamageOverTimeTick(Event* event) override
    {
        (void)event;
        if (damageOverTimeActive == 0) {
            return;
        }
        // Piercing 1 leaves armour and resistance without effect; limits and floor still apply.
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

    // The two properties every hit and heal sets.
    PropertySlot hpSlot;
    PropertySlot deltaHpSlot;

    void schedule(Handler handler, int32_t eventType, float seconds)
    {
        callLater(Functor(this, handler), std::make_unique<Event>(eventType), seconds);
    }
    // The fields and handlers of one timed effect.
    struct TimedEffect {
        // References, so writing through a const TimedEffect still changes the object's own
        // fields. This lets one set of functions serve both effects.
        int32_t& active;
        float& interval;
        float& duration;
        float& min;
        float& max;
        Handler tick;
        int32_t tickType;
        Handler end;
        int32_t endType;
    };
    TimedEffect regeneration()
    {
        // The values are matched by position, so their order must follow the members of
        // TimedEffect; swapped floats would still compile.
        return { regenerating, regenerationInterval, regenerationDuration, regenerationMin, regenerationMax,
            &Destructable::onRegenerationTick, REGENERATION_TICK, &Destructable::endRegeneration, REGENERATION_END };
    }
    TimedEffect damageOverTime()
    {
        return { damageOverTimeActive, damageOverTimeInterval, damageOverTimeDuration, damageOverTimeMin,
            damageOverTimeMax, &Destructable::onDamageOverTimeTick, DAMAGE_OVER_TIME_TICK,
            &Destructable::endDamageOverTime, DAMAGE_OVER_TIME_END };
    }
    void cancelEffect(const TimedEffect& e)
    {
        cancelDelayedCall(Functor(this, e.tick), -1);
        cancelDelayedCall(Functor(this, e.end), -1);
    }
    void startEffect(const TimedEffect& e, float min, float max, float interval, float duration)
    {
        e.active = 1;
        e.interval = interval;
        e.duration = duration;
        e.min = min;
        e.max = max > min ? max : min;
        // The calls of an earlier start go first, otherwise two chains of ticks would run side by
        // side.
        cancelEffect(e);
        schedule(e.tick, e.tickType, e.interval);
        if (e.duration > 0.0f) {
            schedule(e.end, e.endType, e.duration);
        }
    }
    float effectTimeLeft(const TimedEffect& e)
    {
        return e.active == 0 ? 0.0f : getDelayedCallTimeLeft(this, e.endType);
    }
    float effectElapsed(const TimedEffect& e)
    {
        if (e.active == 0) {
            return 0.0f;
        }
        const double left = static_cast<double>(effectTimeLeft(e));
        return static_cast<float>(std::max(static_cast<double>(e.duration) - left, 0.0));
    }
    // `whenEndless` when no end is scheduled.
    float amountLeft(const TimedEffect& e, float whenEndless)
    {
        if (e.active == 0) {
            return 0.0f;
        }
        const float timeLeft = effectTimeLeft(e);
        if (timeLeft == 0.0f) {
            return whenEndless;
        }
        return destructable::amountLeft(timeLeft, getDelayedCallTimeLeft(this, e.tickType), e.interval, e.min, e.max);
    }
    // Seconds more from now; 0 or beyond the planned duration ends the effect.
    void extendEffect(const TimedEffect& e, float seconds)
    {
        const float elapsedSeconds = effectElapsed(e);
        if (seconds <= 0.0f || (e.duration > 0.0f && elapsedSeconds + seconds > e.duration)) {
            e.active = 0;
            cancelEffect(e);
            return;
        }
        // Keeps duration minus time left equal to the elapsed time: a duration of 10 with 4
        // elapsed, extended by 3, becomes 7 with 3 left, so effectElapsed still gives 4.
        e.duration = e.duration > 0.0f ? elapsedSeconds + seconds : seconds;
        cancelDelayedCall(Functor(this, e.end), -1);
        schedule(e.end, e.endType, seconds);
    }
};
