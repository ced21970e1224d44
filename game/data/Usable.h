// Usable: the mixin of objects used a limited or unlimited number of times, in groups, with a
// cool-down after each use and a reload when a group is spent.
#pragma once

#include "engine/core/DelayObject.h"
#include "engine/core/Event.h"
#include "engine/core/Functor.h"

#include <algorithm>
#include <cstdint>
#include <memory>

// Timer event types on the default delay manager.
inline constexpr int32_t USABLE_COOL_DOWN_ENDED = 4150;
inline constexpr int32_t USABLE_RELOAD_ENDED = 4151;

// The usable state and its operations. Counts are floats handed out truncated toward zero.
// maxUses <= 0: unlimited (uses are not counted); groupSize <= 0: no groups;
// coolDownDuration <= 0: no cool-down; reloadDuration <= 0: an instant reload.
class IUsable {
public:
    virtual ~IUsable() = default;

    virtual int32_t getUses() = 0;
    virtual int32_t getUsesLeft() = 0;
    virtual int32_t getGroupUses() = 0;
    virtual int32_t getGroupUsesLeft() = 0;
    virtual bool isOutOfUses() = 0;
    virtual bool isDepleted() = 0;
    virtual bool canUse() = 0;
    virtual bool use() = 0;
    virtual void setUses(int32_t n, bool withGroup) = 0;
    virtual void addUses(int32_t n, bool withGroup) = 0;
    virtual void consumeUses(int32_t n, bool withGroup) = 0;
    virtual void removeAllUses() = 0;
    virtual void emptyGroup(bool consume) = 0;
    virtual bool isGroupEmpty() = 0;
    virtual void addGroups(int32_t n) = 0;
    virtual void removeGroups(int32_t n) = 0;
    virtual void startCoolDown() = 0;
    virtual void endCoolDown() = 0;
    virtual bool isCoolingDown() = 0;
    virtual void skipCoolDown() = 0;
    virtual float getCoolDownElapsed() = 0;
    virtual float getCoolDownRemaining() = 0;
    virtual float getCoolDownProgress() = 0;
    virtual void startReload(bool instant) = 0;
    virtual void finishReload() = 0;
    virtual bool isReloading() = 0;
    virtual void skipReload() = 0;
    virtual float getReloadElapsed() = 0;
    virtual float getReloadRemaining() = 0;
    virtual float getReloadProgress() = 0;

    int32_t coolingDown = 0;
    int32_t reloading = 0;
    float uses = 0.0f;
    float groupUses = 0.0f;
    float maxUses = 0.0f;
    float groupSize = 0.0f;
    float coolDownDuration = 0.0f;
    float reloadDuration = 0.0f;
    // When nonzero, emptying a group starts a reload by itself; at 0 the group stays empty until
    // something refills it, such as startReload.
    int32_t autoReload = 1;
};

// T is an Object. "uses" and "groupUses" are float properties and "coolingDown" and
// "reloading" read-only int properties bound to the fields, so others can follow them.
template <typename T> class Usable : public T, public virtual IUsable {
public:
    Usable()
    {
        this->addIntProperty("Usable", 1, true);
        this->bindFloatProperty("uses", &uses, 0.0f);
        this->bindFloatProperty("groupUses", &groupUses, 0.0f);
        this->bindIntProperty("coolingDown", &coolingDown, 0, false, true);
        this->bindIntProperty("reloading", &reloading, 0, false, true);
    }

    int32_t getUses() override { return static_cast<int32_t>(uses); }
    int32_t getUsesLeft() override { return getUses(); }
    int32_t getGroupUses() override { return groupSize > 0.0f ? static_cast<int32_t>(groupUses) : 0; }
    int32_t getGroupUsesLeft() override { return getGroupUses(); }
    bool isOutOfUses() override { return maxUses > 0.0f && uses <= 0.0f; }
    // With groups only the current group counts, so the object can be depleted while uses remain
    // for a reload.
    bool isDepleted() override { return groupSize > 0.0f ? groupUses <= 0.0f : isOutOfUses(); }
    bool canUse() override
    {
        if (coolingDown != 0 || reloading != 0) {
            return false;
        }
        if (maxUses > 0.0f && uses <= 0.0f) {
            return false;
        }
        return groupSize <= 0.0f || groupUses > 0.0f;
    }
    bool use() override
    {
        if (!canUse()) {
            return false;
        }
        consumeUses(1, true);
        // Consuming the use may have begun a timed reload, which takes the place of the cool-down.
        // After an instant reload the group is filled again by now, so the cool-down runs; a group
        // left empty starts none.
        if (!isGroupEmpty() && reloading == 0) {
            startCoolDown();
        }
        return true;
    }
    void setUses(int32_t n, bool withGroup) override
    {
        // With neither a limit nor groups, the first count becomes the limit; otherwise addUses
        // would clamp it to 0.
        if (maxUses == 0.0f && groupSize == 0.0f) {
            maxUses = static_cast<float>(n);
        }
        // The difference is truncated to whole uses: going from 2.5 to 3 gives 0.5, hence 0, and
        // nothing changes.
        const auto difference = static_cast<int32_t>(static_cast<float>(n) - uses);
        if (difference > 0) {
            addUses(difference, withGroup);
        } else if (difference < 0) {
            consumeUses(-difference, withGroup);
        }
    }
    void addUses(int32_t n, bool withGroup) override
    {
        writeUses(std::min(uses + static_cast<float>(n), maxUses));
        if (groupSize > 0.0f) {
            if (withGroup) {
                writeGroupUses(std::min(groupUses + static_cast<float>(n), groupSize));
            }
            // A limited object's group never keeps more than the uses left: with a limit of 3 and
            // groups of 5, adding 4 to an empty object gives 3 uses and a group of 4, cut here to
            // 3.
            if (maxUses > 0.0f && groupUses > uses) {
                writeGroupUses(uses);
            }
        } else {
            writeGroupUses(0.0f);
        }
    }
    void consumeUses(int32_t n, bool withGroup) override
    {
        writeUses(std::max(uses - static_cast<float>(n), 0.0f));
        if (groupSize > 0.0f) {
            if (withGroup) {
                writeGroupUses(std::max(groupUses - static_cast<float>(n), 0.0f));
            }
            // The group shrinks with the total even when withGroup is false: 10 uses and a group
            // of 4, less 8, leave 2 uses and a group of 2.
            if (maxUses > 0.0f && uses < groupUses) {
                writeGroupUses(uses);
            }
            if (isGroupEmpty() && autoReload != 0) {
                startReload(false);
            }
        } else {
            writeGroupUses(0.0f);
        }
    }
    void removeAllUses() override { consumeUses(static_cast<int32_t>(uses), true); }
    // With consume, the rest of the group is also taken off uses; without it only the group is
    // cleared, so a limited object keeps those uses for the next reload.
    void emptyGroup(bool consume) override
    {
        if (groupSize <= 0.0f) {
            return;
        }
        if (consume) {
            consumeUses(static_cast<int32_t>(groupUses), true);
        } else {
            writeGroupUses(0.0f);
        }
        if (autoReload != 0) {
            startReload(false);
        }
    }
    // A remainder below one whole use counts as empty, so 0.5 left in a group already brings on
    // the automatic reload.
    bool isGroupEmpty() override { return groupSize > 0.0f && groupUses < 1.0f; }
    void addGroups(int32_t n) override
    {
        if (groupSize > 0.0f) {
            // Two groups of 4 add 8 uses, but the current group is still capped at 4; the rest
            // counts in uses alone.
            addUses(static_cast<int32_t>(groupSize * static_cast<float>(n)), true);
        }
    }
    void removeGroups(int32_t n) override
    {
        if (groupSize > 0.0f) {
            consumeUses(static_cast<int32_t>(groupSize * static_cast<float>(n)), true);
        }
    }

    void startCoolDown() override
    {
        if (coolingDown != 0) {
            return;
        }
        if (coolDownDuration > 0.0f) {
            announceFlag("coolingDown", coolingDown, 1);
            // A leftover timer would end this new cool-down early.
            cancelDelayedCall(coolDownTimer(), USABLE_COOL_DOWN_ENDED);
            callLater(coolDownTimer(), std::make_unique<Event>(USABLE_COOL_DOWN_ENDED), coolDownDuration);
        } else {
            skipCoolDown();
        }
    }
    // Lowers the flag but leaves the timer alone; to end a cool-down early, skipCoolDown cancels
    // the timer first.
    void endCoolDown() override
    {
        if (coolingDown != 0) {
            announceFlag("coolingDown", coolingDown, 0);
        }
    }
    bool isCoolingDown() override { return coolingDown != 0; }
    void skipCoolDown() override
    {
        if (coolingDown != 0) {
            cancelDelayedCall(coolDownTimer(), USABLE_COOL_DOWN_ENDED);
            endCoolDown();
        }
    }
    float getCoolDownRemaining() override
    {
        return coolingDown != 0 ? getDelayedCallTimeLeft(this, USABLE_COOL_DOWN_ENDED) : 0.0f;
    }
    float getCoolDownElapsed() override { return coolingDown != 0 ? coolDownDuration - getCoolDownRemaining() : 0.0f; }
    // Rises from 0 towards 1: a cool-down of 2 seconds with 0.5 left gives 1.5 / 2 = 0.75. When
    // none is running it is 0, not 1.
    float getCoolDownProgress() override
    {
        return coolingDown != 0 && coolDownDuration > 0.0f ? getCoolDownElapsed() / coolDownDuration : 0.0f;
    }

    void startReload(bool instant) override
    {
        // Without groups, with a full group or when instant, there is nothing to wait for and the
        // call goes straight to finishReload. Otherwise a reload already running is kept, not
        // restarted.
        if (groupSize > 0.0f && groupUses != groupSize && !instant) {
            if (reloading != 0) {
                return;
            }
            skipCoolDown();
            cancelDelayedCall(reloadTimer(), USABLE_RELOAD_ENDED);
            if (reloadDuration > 0.0f) {
                // The flag must be raised before emptyGroup, which calls startReload again when
                // autoReload is on; the raised flag makes that inner call return. In the other
                // order the two would call each other without end.
                announceFlag("reloading", reloading, 1);
                emptyGroup(false);
                callLater(reloadTimer(), std::make_unique<Event>(USABLE_RELOAD_ENDED), reloadDuration);
            } else {
                finishReload();
            }
            return;
        }
        finishReload();
    }
    void finishReload() override
    {
        float refill = 0.0f;
        if (groupSize > 0.0f) {
            // Refilling takes nothing from uses, since consumeUses lowers them as they are spent.
            // With groups of 4, a limited object with 3 uses left gets 3, and an unlimited one
            // gets 4.
            refill = maxUses > 0.0f ? std::min(uses, groupSize) : groupSize;
        }
        writeGroupUses(refill);
        // The group is filled before the flag drops, so whoever follows "reloading" finds the new
        // count in place.
        announceFlag("reloading", reloading, 0);
    }
    bool isReloading() override { return reloading != 0; }
    void skipReload() override
    {
        if (reloading != 0) {
            // Left pending, the timer would refill the group a second time later on.
            cancelDelayedCall(reloadTimer(), USABLE_RELOAD_ENDED);
            finishReload();
        }
    }
    float getReloadRemaining() override
    {
        return reloading != 0 ? getDelayedCallTimeLeft(this, USABLE_RELOAD_ENDED) : 0.0f;
    }
    float getReloadElapsed() override { return reloading != 0 ? reloadDuration - getReloadRemaining() : 0.0f; }
    float getReloadProgress() override
    {
        return reloading != 0 && reloadDuration > 0.0f ? getReloadElapsed() / reloadDuration : 0.0f;
    }

private:
    void onCoolDownTimer(Event*) { endCoolDown(); }
    void onReloadTimer(Event*) { finishReload(); }
    Functor coolDownTimer() { return Functor(this, &Usable::onCoolDownTimer); }
    Functor reloadTimer() { return Functor(this, &Usable::onReloadTimer); }
    void writeUses(float value) { this->setFloatProperty("uses", value); }
    void writeGroupUses(float value) { this->setFloatProperty("groupUses", value); }
    void announceFlag(const char* name, int32_t& flag, int32_t value)
    {
        // The property is bound to this same field, which already holds the new value when the
        // property is set; the set is forced so that the change is still announced.
        flag = value;
        this->setIntProperty(name, value, true);
    }
};
