// Upgradable: the mixin of objects with a level between a minimum and a maximum, an upgrade
// cost and a refund, and prerequisites on other upgradable objects.
#pragma once

#include "engine/core/AnimatorObject.h"
#include "engine/core/DelayObject.h"
#include "engine/core/WeakReference.h"
#include "game/data/GameCurrency.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class IUpgradable;

// A prerequisite, held weakly: a dead one reads null and no longer blocks.
struct UpgradePrerequisite {
    WeakReference reference;
    IUpgradable* upgradable = nullptr;
    IUpgradable* get() const { return reference.isNull() ? nullptr : upgradable; }
};

class IUpgradable {
public:
    virtual ~IUpgradable() = default;

    virtual bool upgradeTo(int32_t target, bool pay) = 0;
    virtual bool canUpgrade(bool checkCost) = 0;
    virtual bool upgrade(bool pay) = 0;
    virtual bool canDowngrade() = 0;
    virtual bool downgrade(bool refund) = 0;
    virtual void onUpgradeLevelChanged(int32_t oldLevel) = 0;
    virtual void addPrerequisite(IUpgradable* object, int32_t requiredLevel) = 0;
    virtual void removePrerequisite(IUpgradable* object) = 0;

    int32_t level = 0;
    // Below 0: no limit.
    int32_t maxLevel = -1;
    int32_t minLevel = 0;
    // Owned; destroyed deferred with the object.
    GameCurrencyAmount* upgradeCost = nullptr;
    GameCurrencyAmount* refund = nullptr;
    // Required level -> the objects that must have reached it.
    std::map<int32_t, std::vector<UpgradePrerequisite>> prerequisites;
};

// T is an Object. The level is the int property "level"; each step calls the hook with the
// old level and then announces "level" (forced). Costs are paid from and refunds go to the
// local player's global values.
template <typename T> class Upgradable : public T, public virtual IUpgradable {
public:
    // The base's constructor arguments are passed on.
    template <typename... Args>
    explicit Upgradable(Args&&... args)
        : T(std::forward<Args>(args)...)
    {
        this->addIntProperty("Upgradable", 1, true);
        this->bindIntProperty("level", &level, 0);
        upgradeCost = new GameCurrencyAmount();
        refund = new GameCurrencyAmount();
    }
    ~Upgradable() override
    {
        upgradeCost->destroy(true);
        refund->destroy(true);
        prerequisites.clear();
        cancelDelayedCallsTo(this, -1, true);
        stopAnimationsOf(this, true);
    }

    bool canUpgrade(bool checkCost) override
    {
        if (maxLevel >= 0 && level >= maxLevel) {
            return false;
        }
        if (checkCost && !upgradeCost->isAffordable()) {
            return false;
        }
        for (const auto& [required, objects] : prerequisites) {
            for (const UpgradePrerequisite& prerequisite : objects) {
                IUpgradable* object = prerequisite.get();
                if (object != nullptr && object->level < required) {
                    return false;
                }
            }
        }
        return true;
    }
    bool upgrade(bool pay) override
    {
        if (!canUpgrade(pay)) {
            return false;
        }
        if (pay) {
            spendPlayerCurrencyAmount(*upgradeCost, GLOBAL_CURRENCY_PLAYER);
        }
        step(1);
        return true;
    }
    bool canDowngrade() override { return minLevel < level; }
    bool downgrade(bool giveRefund) override
    {
        if (!canDowngrade()) {
            return false;
        }
        if (giveRefund) {
            addPlayerCurrencyAmount(*refund, GLOBAL_CURRENCY_PLAYER);
        }
        step(-1);
        return true;
    }
    bool upgradeTo(int32_t target, bool pay) override
    {
        if (target == level) {
            onUpgradeLevelChanged(target);
        } else if (target < level) {
            while (canDowngrade() && level > target) {
                downgrade(pay);
            }
        } else {
            while (level < target && canUpgrade(pay)) {
                upgrade(pay);
            }
        }
        return level == target;
    }
    void onUpgradeLevelChanged(int32_t oldLevel) override { (void)oldLevel; }
    void addPrerequisite(IUpgradable* object, int32_t requiredLevel) override
    {
        UpgradePrerequisite prerequisite;
        prerequisite.upgradable = object;
        prerequisite.reference.set(dynamic_cast<ReferenceObject*>(object));
        prerequisites[requiredLevel].push_back(prerequisite);
    }
    void removePrerequisite(IUpgradable* object) override
    {
        for (auto& [required, objects] : prerequisites) {
            std::erase_if(objects, [object](const UpgradePrerequisite& p) { return p.upgradable == object; });
        }
    }

private:
    void step(int32_t delta)
    {
        const int32_t old = level;
        level += delta;
        onUpgradeLevelChanged(old);
        this->setIntProperty("level", level, true);
    }
};
