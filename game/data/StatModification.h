// StatModification: one flat or percentage change of a named stat, from a named source,
// optionally linked to a stat of another object.
#pragma once

#include "engine/core/EventDispatcher.h"

#include <cstdint>
#include <string>

// Events a modification sends to the stats object that owns it, with itself as data.
inline constexpr int32_t STAT_PROVIDER_DELETED = 0;
inline constexpr int32_t STAT_PROVIDER_CHANGED = 1;

// Owned by the stats object that lists it; destroyed deferred when it leaves the list. A
// percentage stores its factor minus 1 (1.5 is stored as 0.5).
class StatModification : public EventDispatcher {
public:
    StatModification();
    ~StatModification() override;
    void destroy(bool deferred) override;

    // Makes this modification follow `providerStat` of `object`: changes and the provider's
    // death become events 1 and 0.
    void linkProvider(Object* object, const std::string& stat);
    // Stops following the provider and forgets it.
    void unlinkProvider();
    void onProviderStatChanged(float value);
    void onProviderDeleted(int32_t id);

    int32_t id = 0;
    int32_t group = 0;
    std::string source;
    std::string stat;
    float amount = 0.0f;
    // The change the last application made, after clamping.
    float applied = 0.0f;
    float multiplier = 1.0f;
    bool isPercent = false;
    Object* provider = nullptr;
    std::string providerStat;
};
