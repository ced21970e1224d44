/*
 * Holds the process's network reachability service in one slot, which the static accessors forward
 * to. The boot event asks for the default service. A platform service replaces it through
 * setInstance(), which moves ownership into the slot.
 */
#include "engine/platform/IReachability.h"

#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"
#include "engine/core/ServiceSlot.h"

namespace {

ServiceSlot<IReachability>& slot()
{
    // Built on the first call, so it does not depend on the order of static initialisation between
    // source files.
    static ServiceSlot<IReachability> services;
    return services;
}

void touchDefault(Event* event)
{
    (void)event;
    IReachability::getDefault();
}

} // namespace

INITIALIZER(
    IReachability, { GlobalEvents::addEventListener(GlobalEvent::bootServiceDefaults, Functor(&touchDefault)); }, {});

IReachability::IReachability()
{
    className = "IReachability";
}

IReachability::~IReachability() = default;

IReachability& IReachability::getDefault()
{
    return slot().getDefault();
}

IReachability* IReachability::instance()
{
    return slot().current();
}

void IReachability::setInstance(std::unique_ptr<IReachability> service)
{
    slot().install(std::move(service));
}

void IReachability::resetInstance()
{
    slot().reset();
}
