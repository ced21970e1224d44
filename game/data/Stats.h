// Stats: the mixin of objects with named, clamped float stats that stat modifications change
// in group order, timed or linked to a stat of another object.
#pragma once

#include "engine/core/AnimatorObject.h"
#include "engine/core/DelayObject.h"
#include "engine/core/Event.h"
#include "engine/core/PropertyStore.h"
#include "engine/core/StringUtils.h"
#include "game/data/StatModification.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// The stats data; every Stats<T> holds it as a virtual base. Maps are ordered by name bytes.
class IStats {
public:
    virtual ~IStats() = default;

    bool suspended = false;
    // Re-entry guard of recomputeStat; also mutes the linked-modification listeners.
    bool recomputing = false;
    // Owned, in insertion order.
    std::vector<StatModification*> modifications;
    // Addresses of the registered members, not owned, so a member must stay in place as long as
    // its stat is used. Values are read straight through the pointer and written through
    // setFloatProperty, which clamps them.
    std::map<std::string, float*, std::less<>> stats;
    std::map<std::string, float, std::less<>> maximums;
    std::map<std::string, float, std::less<>> minimums;
};

// Group application order: groups ascending; a percentage of group -1 counts as group -2, so
// with the default group every percentage applies before every flat change.
int32_t statApplicationGroup(const StatModification& modification);
// The placeholder filling of `Stats::fillStatPlaceholders` for one stat value and the
// characters that follow the placeholder.
std::string statPlaceholderText(float value, char next, char third);

// Adds stats to T, which supplies the float properties. A registered member holds the current,
// modified value; the base value is not stored but found by subtracting the `applied` of the
// stat's modifications. Code that adds or removes a modification therefore has to keep `applied`
// equal to what the stat really gained. recomputeStat then starts again from the base and applies
// the groups in order.
template <typename T> class Stats : public T, public virtual IStats {
public:
    Stats() { this->addIntProperty("Stats", 1, true); }
    ~Stats() override
    {
        // The stats are not reverted, since the object is going away. destroy() drops each
        // modification's event listeners at once, so a provider change before the deferred
        // deletion no longer reaches this object; cancelling the delayed calls does the same for
        // pending expiries.
        for (StatModification* modification : modifications) {
            modification->destroy(true);
        }
        modifications.clear();
        cancelDelayedCallsTo(this, -1, true);
        stopAnimationsOf(this, true);
    }

    // --- registration and values --------------------------------------------------------
    virtual void registerStat(const std::string& name, float* member, float minimum, float maximum, float initial)
    {
        this->bindFloatProperty(name, member, initial, false, false);
        stats[name] = member;
        minimums[name] = minimum;
        maximums[name] = maximum;
    }
    virtual void loadStats(Object* source)
    {
        const PropertyStore* store = source == nullptr ? nullptr : source->getPropertyStore();
        if (store == nullptr) {
            return;
        }
        // The names are copied first, so that setting properties, and whatever listeners that
        // wakes, does not happen while the source's store is being iterated.
        std::vector<std::string> names;
        for (const auto& [name, record] : store->properties) {
            if (record.type == PropertyType::Float && stats.count(name) != 0) {
                names.push_back(name);
            }
        }
        for (const std::string& name : names) {
            this->setFloatProperty(name, source->getFloatProperty(name));
        }
    }
    // Registered stats are raised to their minimum, then lowered to their maximum.
    void setFloatProperty(std::string_view name, float value, bool force = false) override
    {
        auto minimum = minimums.find(name);
        if (stats.find(name) != stats.end() && minimum != minimums.end()) {
            // The maximum is looked up without a check because registerStat writes both limits
            // together. If the limits are crossed, the maximum wins, being applied last.
            value = std::min(std::max(value, minimum->second), maximums.find(name)->second);
        }
        T::setFloatProperty(name, value, force);
    }
    // A stat keeps its clamping when set through a slot.
    void setFloatPropertyInSlot(PropertySlot& slot, std::string_view name, float value, bool force = false) override
    {
        if (stats.find(name) != stats.end()) {
            setFloatProperty(name, value, force);
        } else {
            T::setFloatPropertyInSlot(slot, name, value, force);
        }
    }
    virtual void setStat(const std::string& name, float value)
    {
        // Unregistered names are ignored here, whereas setFloatProperty would pass them on to T as
        // ordinary properties.
        if (stats.find(name) != stats.end()) {
            this->setFloatProperty(name, value, false);
        }
    }
    virtual void addToStat(const std::string& name, float delta) { setStat(name, getStat(name) + delta); }
    virtual float getStat(std::string_view name)
    {
        auto found = stats.find(name);
        return found == stats.end() ? 0.0f : *found->second;
    }
    virtual float getStatMin(std::string_view name)
    {
        auto found = minimums.find(name);
        return found == minimums.end() ? 0.0f : found->second;
    }
    virtual float getStatMax(std::string_view name)
    {
        auto found = maximums.find(name);
        return found == maximums.end() ? 0.0f : found->second;
    }
    virtual float getUnmodifiedStat(std::string_view name)
    {
        // With a base of 100, a percentage that applied 50 and a flat change that applied 10, the
        // stat stands at 160 and this returns 100. Setting the stat directly while modifications
        // are active shifts the base instead: after a set to 200 the result is 140.
        float value = getStat(name);
        for (StatModification* modification : modifications) {
            if (modification->stat == name) {
                value -= modification->applied;
            }
        }
        return value;
    }

    // --- applying -------------------------------------------------------------------------
    virtual void applyModification(StatModification* modification)
    {
        if (modification->amount == 0.0f) {
            return;
        }
        const float before = getStat(modification->stat);
        const float delta = modification->amount * modification->multiplier;
        addToStat(modification->stat, modification->isPercent ? before * delta : delta);
        // Measured after clamping instead of taken from the request: a flat 30 on a stat of 90
        // with a maximum of 100 records 10, so subtracting it later gives 90 again and not 70.
        modification->applied = getStat(modification->stat) - before;
    }
    virtual std::vector<StatModification*> getModificationsOf(std::string_view name)
    {
        std::vector<StatModification*> ordered;
        for (const auto& [group, members] : groupsOf(name, nullptr)) {
            ordered.insert(ordered.end(), members.begin(), members.end());
        }
        return ordered;
    }
    virtual void recomputeStat(const std::string& name, StatModification* excluded)
    {
        // Setting the stat can wake property listeners. The flag covers the whole object, so a
        // recompute they start is refused even for another stat.
        if (recomputing) {
            return;
        }
        recomputing = true;
        setStat(name, getUnmodifiedStat(name));
        // Base 100 with a flat 10 and a factor of 1.5, both in group -1: the percentage counts as
        // group -2 and gives 150, then the flat change gives 160, whichever was added first.
        for (const auto& [group, members] : groupsOf(name, excluded)) {
            float sum = 0.0f;
            StatModification* lastPercent = nullptr;
            for (StatModification* modification : members) {
                if (modification->isPercent) {
                    sum += modification->amount * modification->multiplier;
                    modification->applied = 0.0f;
                    lastPercent = modification;
                } else {
                    applyModification(modification);
                }
            }
            // Percentages of one group are summed and applied once, after the group's flat
            // changes: 50% and 20% on 100 give 170. The whole gain is recorded on the last
            // percentage and the others hold 0, so only the sum of `applied` is meaningful, not
            // one percentage's share.
            if (lastPercent != nullptr) {
                const float before = getStat(name);
                addToStat(name, sum * before);
                lastPercent->applied = getStat(name) - before;
            }
        }
        recomputing = false;
    }
    virtual void recomputeAllStats()
    {
        for (const std::string& name : statNames()) {
            recomputeStat(name, nullptr);
        }
    }

    // --- evaluations without side effects ------------------------------------------------
    virtual float computeStatWithoutSource(std::string_view name, std::string_view source)
    {
        return evaluate(name, [&](const StatModification& m) { return m.source != source; });
    }
    virtual float computeStatFromSource(std::string_view name, std::string_view source)
    {
        return evaluate(name, [&](const StatModification& m) { return m.source == source; });
    }
    // The stat with every modification, then the candidate change (a factor when isPercent).
    virtual float previewStat(std::string_view name, bool isPercent, float amount)
    {
        // The candidate comes after all groups and clamping waits until the end. A stat worked out
        // as 110 with a candidate factor of 1.5 gives 165, which a maximum of 150 lowers to 150.
        float value = evaluateUnclamped(name, [](const StatModification&) { return true; });
        value = isPercent ? value * amount : value + amount;
        return clampRecorded(name, value);
    }

    // --- adding ---------------------------------------------------------------------------
    // The new id, or -1 for a neutral request (flat 0, factor 1). A positive duration removes
    // it again after that many seconds.
    virtual int32_t addModification(
        const std::string& source, const std::string& stat, bool isPercent, int32_t group, float amount, float duration)
    {
        if (isNeutral(isPercent, amount)) {
            return -1;
        }
        auto* modification = new StatModification();
        modification->source = source;
        modification->stat = stat;
        modification->group = group;
        modification->isPercent = isPercent;
        // A factor of 1.5 is stored as 0.5 and one of 0.8 as -0.2, so that percentages of a group
        // can be added up and a multiplier scales only the change.
        modification->amount = isPercent ? amount - 1.0f : amount;
        // This direct application is what counts when recomputeStat refuses a nested call.
        // Otherwise the recompute takes it back through `applied` and applies it again in its
        // group's place.
        applyModification(modification);
        modifications.push_back(modification);
        recomputeStat(stat, nullptr);
        if (duration > 0.0f) {
            // The event's type carries the id, not a pointer, so an expiry that comes after the
            // modification was removed finds nothing and does nothing. A duration of 0 or less
            // means no expiry.
            callLater(
                Functor(this, &Stats::onModificationExpired), std::make_unique<Event>(modification->id), duration);
        }
        return modification->id;
    }
    virtual void addModificationToAllStats(const std::string& source, bool isPercent, float amount, float duration)
    {
        if (isNeutral(isPercent, amount)) {
            return;
        }
        // The ids are not handed back, so a caller takes these changes away by source or lets the
        // duration end them.
        for (const std::string& name : statNames()) {
            addModification(source, name, isPercent, -1, amount, duration);
        }
    }
    // Follows the provider's stat: a change re-creates the modification (new id), the
    // provider's death removes it. -1 without provider.
    virtual int32_t addLinkedModification(const std::string& source, const std::string& stat, Object* provider,
        const std::string& providerStat, bool isPercent, int32_t group, float multiplier)
    {
        if (provider == nullptr) {
            return -1;
        }
        const float x = provider->getFloatProperty(providerStat);
        auto* modification = new StatModification();
        modification->source = source;
        modification->stat = stat;
        modification->isPercent = isPercent;
        modification->group = group;
        modification->multiplier = multiplier;
        // There is no neutral check as in addModification, because a provider that is neutral now
        // may change later and the link has to exist to follow it. A provider value of 1.2 as a
        // percentage stores 0.2; with a multiplier of 0.5 the stat gains 10%.
        modification->amount = isPercent ? x - 1.0f : x;
        modification->linkProvider(provider, providerStat);
        modification->addEventListener(STAT_PROVIDER_DELETED, Functor(this, &Stats::onModificationProviderDeleted));
        modification->addEventListener(STAT_PROVIDER_CHANGED, Functor(this, &Stats::onLinkedStatChanged));
        applyModification(modification);
        modifications.push_back(modification);
        recomputeStat(stat, nullptr);
        return modification->id;
    }

    // --- suspension -------------------------------------------------------------------------
    virtual void suspendModifications()
    {
        // A second pass would subtract the same changes twice: 160 with 60 applied becomes 100,
        // and would then become 40.
        if (suspended) {
            return;
        }
        for (const std::string& name : statNames()) {
            setStat(name, getUnmodifiedStat(name));
        }
        suspended = true;
    }
    virtual void resumeModifications()
    {
        if (!suspended) {
            return;
        }
        std::set<std::string> touched;
        for (StatModification* modification : std::vector<StatModification*>(modifications)) {
            // recomputeStat begins by subtracting `applied`, so the changes must be in the stat
            // again before it runs. This pass follows list order; the recompute below restores
            // group order.
            applyModification(modification);
            touched.insert(modification->stat);
        }
        for (const std::string& name : touched) {
            recomputeStat(name, nullptr);
        }
        suspended = false;
    }

    // --- taking away ------------------------------------------------------------------------
    virtual void revertModification(StatModification* modification)
    {
        modification->amount = 0.0f;
        modification->unlinkProvider();
        // The modification must still be listed with its old `applied`, so that the base is found
        // without its change, while the exclusion keeps it from being applied again. `applied` is
        // reset only afterwards.
        recomputeStat(modification->stat, modification);
        modification->applied = 0.0f;
        this->setFloatProperty(modification->stat, getStat(modification->stat), true);
    }
    virtual void removeModification(int32_t id)
    {
        auto found = std::find_if(modifications.begin(), modifications.end(),
            [id](const StatModification* modification) { return modification->id == id; });
        if (found != modifications.end()) {
            takeAway(*found);
        }
    }
    virtual bool removeModificationsFrom(std::string_view source)
    {
        bool any = false;
        // Iterates over a copy because takeAway erases from the list. One source can own several
        // modifications, even of the same stat, so the loop does not stop at the first match.
        for (StatModification* modification : std::vector<StatModification*>(modifications)) {
            if (modification->source == source) {
                takeAway(modification);
                any = true;
            }
        }
        return any;
    }
    virtual void removeAllModifications()
    {
        for (StatModification* modification : std::vector<StatModification*>(modifications)) {
            // Reverted modifications stay listed until the loop ends, but with amount and
            // `applied` at 0 they add nothing to the recomputes of those that follow.
            revertModification(modification);
            modification->destroy(true);
        }
        modifications.clear();
    }
    virtual void onModificationExpired(Event* event) { removeModification(event->type); }
    virtual void onLinkedStatChanged(Event* event)
    {
        auto* modification = static_cast<StatModification*>(event->data);
        auto found = std::find(modifications.begin(), modifications.end(), modification);
        // The pointer is only compared until it is found in the list, so an event from a
        // modification that has already been taken away is dropped.
        if (recomputing || found == modifications.end()) {
            return;
        }
        Object* provider = modification->provider;
        // Everything needed for the new link is copied first, since takeAway clears the provider
        // pointer and hands the modification over for destruction. Ids kept by callers no longer
        // match after this.
        const LinkSpec copy { modification->source, modification->stat, modification->providerStat,
            modification->isPercent, modification->group, modification->multiplier };
        takeAway(modification);
        addLinkedModification(
            copy.source, copy.stat, provider, copy.providerStat, copy.isPercent, copy.group, copy.multiplier);
    }
    virtual void onModificationProviderDeleted(Event* event)
    {
        if (!recomputing) {
            removeModification(static_cast<StatModification*>(event->data)->id);
        }
    }

    // --- questions ------------------------------------------------------------------------
    virtual bool hasModifications() { return !modifications.empty(); }
    virtual bool hasModificationFrom(std::string_view source) { return countModificationsFrom(source) > 0; }
    virtual bool isStatModified(std::string_view stat)
    {
        return std::any_of(modifications.begin(), modifications.end(),
            [stat](const StatModification* modification) { return modification->stat == stat; });
    }
    virtual int32_t countModificationsFrom(std::string_view source)
    {
        return static_cast<int32_t>(std::count_if(modifications.begin(), modifications.end(),
            [source](const StatModification* modification) { return modification->source == source; }));
    }
    // The text with every placeholder prefix + stat name + suffix replaced by the stat's value,
    // formatted by the character after it ("s": one decimal, "%": times 100, " x/": one
    // decimal, otherwise none). An empty placeholder is skipped.
    virtual std::string fillStatPlaceholders(
        const std::string& text, const std::string& prefix, const std::string& suffix)
    {
        std::string result = text;
        if (result.empty()) {
            return result;
        }
        // Stats are filled in name order, so a shorter name comes before a longer one that starts
        // with it. A suffix that ends the name keeps `armor` from matching the front of
        // `armorMax`.
        for (const auto& [name, member] : stats) {
            const std::string placeholder = prefix + name + suffix;
            if (placeholder.empty()) {
                continue;
            }
            std::size_t at = result.find(placeholder);
            while (at != std::string::npos) {
                const std::size_t after = at + placeholder.size();
                const char next = after < result.size() ? result[after] : ' ';
                const char third = after + 3 < result.size() ? result[after + 3] : ' ';
                const std::string filled = statPlaceholderText(*member, next, third);
                result.replace(at, placeholder.size(), filled);
                at = result.find(placeholder, at + 1);
            }
        }
        return result;
    }

private:
    // Expects the percentage as a factor, before 1 is subtracted for storage, and compares
    // exactly.
    static bool isNeutral(bool isPercent, float amount) { return isPercent ? amount == 1.0f : amount == 0.0f; }

    std::vector<std::string> statNames() const
    {
        std::vector<std::string> names;
        for (const auto& [name, member] : stats) {
            names.push_back(name);
        }
        return names;
    }
    std::map<int32_t, std::vector<StatModification*>> groupsOf(std::string_view name, const StatModification* excluded)
    {
        // The map's key order is the application order, and members of a group keep their
        // insertion order. The result is a separate copy, so callers can loop over it while
        // listeners change the list.
        std::map<int32_t, std::vector<StatModification*>> groups;
        for (StatModification* modification : modifications) {
            if (modification != excluded && modification->stat == name) {
                groups[statApplicationGroup(*modification)].push_back(modification);
            }
        }
        return groups;
    }
    template <typename Select> float evaluateUnclamped(std::string_view name, Select select)
    {
        // Works on a local value and never writes the stat. Each percentage acts on the value
        // reached so far: base 100, then 50%, then a flat 10 gives 160. Limits are left to the
        // caller.
        float value = getUnmodifiedStat(name);
        for (StatModification* modification : getModificationsOf(name)) {
            if (select(*modification)) {
                const float delta = modification->amount * modification->multiplier;
                value += modification->isPercent ? value * delta : delta;
            }
        }
        return value;
    }
    template <typename Select> float evaluate(std::string_view name, Select select)
    {
        return clampRecorded(name, evaluateUnclamped(name, select));
    }
    float clampRecorded(std::string_view name, float value)
    {
        auto minimum = minimums.find(name);
        // Each limit is checked on its own, so a name that was never registered passes through
        // unclamped.
        if (minimum != minimums.end()) {
            value = std::max(value, minimum->second);
        }
        auto maximum = maximums.find(name);
        if (maximum != maximums.end()) {
            value = std::min(value, maximum->second);
        }
        return value;
    }
    // Reverts, destroys (deferred) and unlists the modification.
    void takeAway(StatModification* modification)
    {
        // Reverting comes before erasing: once unlisted, the modification's `applied` would no
        // longer be subtracted, and a stat raised from 100 to 110 would take 110 as its base. The
        // position is looked up only after the revert, and the modification must be in the list.
        revertModification(modification);
        modification->destroy(true);
        modifications.erase(std::find(modifications.begin(), modifications.end(), modification));
    }
    // What a linked modification is re-created from.
    struct LinkSpec {
        std::string source;
        std::string stat;
        std::string providerStat;
        bool isPercent = false;
        int32_t group = 0;
        float multiplier = 1.0f;
    };
};
