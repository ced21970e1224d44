/*
 * Queues answers posted from other threads and dispatches them to listeners during the game's
 * update event. post() and pendingCount() touch the queue under the lock; deliver() takes a batch
 * under it and dispatches after releasing it. The queue belongs to the service object, so
 * installing another service does not carry waiting events over. The static accessors forward to
 * one process-wide slot.
 */
#include "engine/platform/IOnDemandResources.h"

#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"
#include "engine/core/ServiceSlot.h"

#include <mutex>
#include <vector>

namespace {

ServiceSlot<IOnDemandResources>& slot()
{
    static ServiceSlot<IOnDemandResources> services;
    return services;
}

void touchDefault(Event* event)
{
    (void)event;
    IOnDemandResources::getDefault();
}

void deliverCurrent(Event* event)
{
    (void)event;
    IOnDemandResources::instance()->deliver();
}

} // namespace

// The current service delivers on the game layer's update phase (the listener outlives test
// resets of the channel, which a constructor's own listener would not).
INITIALIZER(IOnDemandResources,
    {
        GlobalEvents::addEventListener(GlobalEvent::bootServiceDefaults, Functor(&touchDefault));
        GlobalEvents::addEventListener(GlobalEvent::updateEvent, Functor(&deliverCurrent));
    },
    {});

IOnDemandResources::IOnDemandResources()
{
    className = "IOnDemandResources";
}

IOnDemandResources::~IOnDemandResources() = default;

void IOnDemandResources::post(std::unique_ptr<Event> event)
{
    if (!event)
        return;
    std::lock_guard<Mutex> hold(lock_);
    pending_.push_back(std::move(event));
}

int IOnDemandResources::pendingCount()
{
    std::lock_guard<Mutex> hold(lock_);
    // A snapshot: another thread may post right after it, and events deliver() has already taken
    // are not counted.
    return static_cast<int>(pending_.size());
}

void IOnDemandResources::deliver()
{
    std::vector<std::unique_ptr<Event>> taken;
    {
        std::lock_guard<Mutex> hold(lock_);
        // The limit spreads a burst over several updates: with 40 events waiting, one call takes
        // 32 and the next the other 8. Taking from the front keeps posting order.
        while (!pending_.empty() && taken.size() < static_cast<std::size_t>(DELIVERIES_PER_UPDATE)) {
            taken.push_back(std::move(pending_.front()));
            pending_.pop_front();
        }
    }
    // Dispatching without the lock lets a listener call post(); its event waits for a later
    // deliver(). The events are destroyed when this call returns, so listeners must not keep the
    // pointers.
    for (const std::unique_ptr<Event>& event : taken)
        dispatchEvent(event.get());
}

IOnDemandResources& IOnDemandResources::getDefault()
{
    return slot().getDefault();
}

IOnDemandResources* IOnDemandResources::instance()
{
    return slot().current();
}

void IOnDemandResources::setInstance(std::unique_ptr<IOnDemandResources> service)
{
    slot().install(std::move(service));
}

void IOnDemandResources::resetInstance()
{
    slot().reset();
}
