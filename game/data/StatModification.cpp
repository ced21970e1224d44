/*
 * Turns property notifications of a linked provider into events 0 and 1 for the stats object that
 * owns the modification; that object does the recalculating.
 */
#include "game/data/StatModification.h"

#include "engine/core/FastMath.h"

StatModification::StatModification()
    : id(nextUniqueId())
{
    className = "StatModification";
}

StatModification::~StatModification()
{
    unlinkProvider();
}

void StatModification::destroy(bool deferred)
{
    removeAllEventListeners();
    EventDispatcher::destroy(deferred);
}

void StatModification::linkProvider(Object* object, const std::string& stat)
{
    provider = object;
    providerStat = stat;
    provider->addPropertyListener(providerStat, Functor(this, &StatModification::onProviderStatChanged));
    provider->addPropertyListener("deleted", Functor(this, &StatModification::onProviderDeleted));
}

void StatModification::unlinkProvider()
{
    if (provider != nullptr) {
        provider->removeAllPropertyListeners(this);
        provider = nullptr;
    }
}

void StatModification::onProviderStatChanged(float value)
{
    (void)value;
    dispatch(STAT_PROVIDER_CHANGED, this);
}

void StatModification::onProviderDeleted(int32_t deadId)
{
    if (deadId < 0) {
        return; // a live provider's "deleted" reset, not a death
    }
    // Cleared before the dispatch: the owner answers by removing this modification, and
    // unlinkProvider must then find null instead of calling into the dying provider.
    provider = nullptr;
    dispatch(STAT_PROVIDER_DELETED, this);
}
