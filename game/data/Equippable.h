// Equippable: the mixin of objects equipped on an owner, with stat bonuses the owner applies
// while the object is equipped on it; and IEquipStats, what such an owner implements.
#pragma once

#include "engine/core/FastMath.h"
#include "engine/core/Object.h"
#include "engine/core/StringUtils.h"
#include "engine/core/WeakReference.h"

#include <cstdint>
#include <string>
#include <vector>

// Links an equippable to one owner at a time and has that owner apply and withdraw its stat
// bonuses. Equippable<T> mixes the behaviour into an engine class T, while the two interfaces let
// owner and equippable call each other without knowing T. equipTo records the owner, then has it
// apply the bonuses and attach the object; unequip undoes this and forgets the owner last. Both
// finish with a hook call already made and an event sent. The bonus list lives in the equippable,
// but the resulting stat modifications belong to the owner.
class IEquippable;

// Events an equippable sends (as a dispatcher) after equipping and unequipping.
inline constexpr int32_t EQUIPPABLE_EQUIPPED = 5230;
inline constexpr int32_t EQUIPPABLE_UNEQUIPPED = 5231;

// The id names the bonus inside its equippable, while modificationId names the owner's side of it.
// Keep the two apart: only a modificationId of 0 or more makes eraseBonuses call the owner.
struct EquipBonus {
    int32_t isPercent = 0;
    int32_t id = 0;
    std::string stat;
    float amount = 0.0f;
    // The owner's stat modification standing for the bonus; -1 until applied.
    int32_t modificationId = -1;
};

// What an owner does for the equippables on it.
class IEquipStats {
public:
    virtual ~IEquipStats() = default;
    virtual void attachEquippable(IEquippable* equippable) = 0;
    virtual void detachEquippable(IEquippable* equippable) = 0;
    virtual void applyEquipBonuses(IEquippable* equippable) = 0;
    // Receives the equippable's own list element, which is erased right after the call, so the
    // reference must not be kept.
    virtual void removeEquipBonus(EquipBonus& bonus) = 0;
    virtual void removeEquipBonuses(IEquippable* equippable) = 0;
};

class IEquippable {
public:
    virtual ~IEquippable() = default;

    virtual void onEquipped(Object* owner) = 0;
    virtual void onUnequipped(Object* owner) = 0;
    virtual void equipTo(IEquipStats* owner) = 0;
    virtual void unequip() = 0;
    virtual bool isEquipped() = 0;
    virtual bool isEquippedOn(IEquipStats* owner) = 0;
    virtual IEquipStats* getOwner() = 0;
    virtual int32_t addEquipBonus(const std::string& stat, bool isPercent, float amount) = 0;
    virtual void removeEquipBonus(const std::string& stat, bool isPercent, float amount) = 0;
    virtual void removeEquipBonusById(int32_t id) = 0;
    virtual void clearEquipBonuses() = 0;

    // True while unequip runs; it turns a nested unequip call into a no-op.
    bool unequipping = false;
    int32_t equipped = 0;
    std::string name;
    // In insertion order.
    std::vector<EquipBonus> bonuses;

protected:
    // The owner, held weakly when it is a ReferenceObject (an owner that dies reads null).
    IEquipStats* owner_ = nullptr;
    WeakReference ownerReference_;
    // Tells an owner that was never held weakly from one that has died, since ownerReference_ is
    // null in both cases.
    bool ownerTracked_ = false;
};

// T is an Object and an EventDispatcher. The flag is the int property "equipped". Destroying
// an equippable does not unequip it: the owner is not told.
template <typename T> class Equippable : public T, public virtual IEquippable {
public:
    Equippable()
    {
        this->addIntProperty("Equippable", 1, true);
        name = "Equippable" + intToString(nextUniqueId());
        this->bindIntProperty("equipped", &equipped, 0);
    }

    void onEquipped(Object* owner) override { (void)owner; }
    void onUnequipped(Object* owner) override { (void)owner; }
    // Does nothing for a null owner or for the owner it is already on. With another living owner
    // it unequips from that one first, so both events are sent in turn.
    void equipTo(IEquipStats* owner) override
    {
        if (owner == nullptr) {
            return;
        }
        if (equipped != 0) {
            if (owner == getOwner()) {
                return;
            }
            if (getOwner() != nullptr) {
                unequip();
            }
        }
        // The flag and the owner are set before the owner is called, so isEquippedOn(owner)
        // already holds inside applyEquipBonuses and attachEquippable.
        this->setIntProperty("equipped", 1);
        setOwnerPointer(owner);
        owner->applyEquipBonuses(this);
        owner->attachEquippable(this);
        // The cast gives null when the owner is not an Object, so overrides of the hook must
        // accept null.
        onEquipped(dynamic_cast<Object*>(owner));
        this->dispatch(EQUIPPABLE_EQUIPPED, this);
    }
    void unequip() override
    {
        if (equipped == 0 || unequipping) {
            return;
        }
        // Set before the hook and the owner calls, because either may call unequip again.
        unequipping = true;
        // With a dead owner there is nobody to call, but the flag is still cleared and the event
        // still sent.
        if (IEquipStats* owner = getOwner()) {
            onUnequipped(dynamic_cast<Object*>(owner));
            owner->removeEquipBonuses(this);
            owner->detachEquippable(this);
            setOwnerPointer(nullptr);
        }
        this->setIntProperty("equipped", 0);
        this->dispatch(EQUIPPABLE_UNEQUIPPED, this);
        unequipping = false;
    }
    bool isEquipped() override { return equipped != 0; }
    bool isEquippedOn(IEquipStats* owner) override { return equipped != 0 && getOwner() == owner; }
    IEquipStats* getOwner() override
    {
        if (ownerTracked_ && ownerReference_.isNull()) {
            return nullptr;
        }
        return owner_;
    }
    // Only stores the bonus; turning it into a stat modification is left to the owner's
    // applyEquipBonuses. The returned id fits removeEquipBonusById.
    int32_t addEquipBonus(const std::string& stat, bool isPercent, float amount) override
    {
        EquipBonus bonus;
        bonus.isPercent = isPercent ? 1 : 0;
        bonus.id = nextUniqueId();
        bonus.stat = stat;
        bonus.amount = amount;
        bonuses.push_back(bonus);
        return bonus.id;
    }
    // Removes every bonus equal in all three values, so two identical ones both go. The amount is
    // compared exactly: pass the same float that was added, not a recomputed one.
    void removeEquipBonus(const std::string& stat, bool isPercent, float amount) override
    {
        eraseBonuses([&](const EquipBonus& bonus) {
            return bonus.stat == stat && (bonus.isPercent != 0) == isPercent && bonus.amount == amount;
        });
    }
    void removeEquipBonusById(int32_t id) override
    {
        bool first = true;
        eraseBonuses([&](const EquipBonus& bonus) {
            if (first && bonus.id == id) {
                first = false;
                return true;
            }
            return false;
        });
    }
    void clearEquipBonuses() override
    {
        // The owner is called while the list is still filled, because it needs the bonuses to find
        // its modifications.
        if (IEquipStats* owner = getOwner()) {
            owner->removeEquipBonuses(this);
        }
        bonuses.clear();
    }

private:
    // Null clears the link. An owner that is not a ReferenceObject is kept as a plain pointer, so
    // it must outlive the equipping.
    void setOwnerPointer(IEquipStats* owner)
    {
        owner_ = owner;
        auto* reference = dynamic_cast<ReferenceObject*>(owner);
        ownerTracked_ = reference != nullptr;
        ownerReference_.set(reference);
    }
    template <typename Match> void eraseBonuses(Match match)
    {
        IEquipStats* owner = getOwner();
        for (auto at = bonuses.begin(); at != bonuses.end();) {
            if (!match(*at)) {
                ++at;
                continue;
            }
            if (owner != nullptr && equipped != 0 && at->modificationId >= 0) {
                // The owner goes first, while the element still exists. It must not change the
                // bonus list here, or the iterator would be invalid.
                owner->removeEquipBonus(*at);
            }
            at = bonuses.erase(at);
        }
    }
};
