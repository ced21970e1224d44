// EventDispatcher: an Object that calls the Functors registered for an integer event type.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Functor.h"
#include "engine/core/Object.h"
#include "engine/core/SnapshotMap.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Listeners are kept per event type in registration order; listeners registered under
// ANY_EVENT_TYPE hear every event and run before the type's own listeners. A listener that
// clears the event's `propagating` flag stops every listener after it, the type's included.
// The table is a SnapshotMap: a dispatch calls exactly the listeners present when it began
// (a listener removed meanwhile is still called, one added is not), dead method bindings are
// skipped, and every change is allowed from inside a listener, nested dispatches included.
//
// Used by one thread at a time; no lock (the global event channel wraps its dispatchers).
class EventDispatcher : public Object {
public:
    // The key under which listeners of every event are stored.
    static constexpr int32_t ANY_EVENT_TYPE = -987654321;
    // Sent by destroy with the dispatcher as data, once, to its listeners of this type.
    static constexpr int32_t DISPATCHER_DESTROYED = 7584938;

    using ListenerTable = std::map<int32_t, std::vector<Functor>>;

    EventDispatcher();
    ~EventDispatcher() override;

    // Appends a copy (no duplicate check: a functor added twice runs twice).
    void addEventListener(int32_t type, const Functor& listener);
    void addAnyEventListener(const Functor& listener);
    // Removes every entry of that type equal to `listener`, and the type's dead bindings.
    void removeEventListener(int32_t type, const Functor& listener);
    // Empties that type's list.
    void removeEventListeners(int32_t type);
    // Removes, in every list, the entries bound to `object` and every dead binding.
    void removeListenersOf(const ReferenceObject* object);
    void removeAllEventListeners();
    // Whether any listener (alive or not) is registered for the type.
    bool hasEventListener(int32_t type) const;

    // Sends an Event(type, data) built on the stack.
    void dispatch(int32_t type, void* data = nullptr);
    // A null `data` becomes this dispatcher (when any listener is registered). The caller
    // keeps ownership of the event.
    void dispatchEvent(Event* event);

    // Sends DISPATCHER_DESTROYED first when such a listener was ever added and the
    // dispatcher is not destroyed yet.
    void destroy(bool deferred) override;

    // Free text for the owner; the dispatcher never reads it.
    std::string tag;
    // Set once a DISPATCHER_DESTROYED listener is added; never cleared.
    bool hasDestroyListeners = false;

private:
    SnapshotMap<ListenerTable> listeners;
    bool sendingDestroyNotice = false;
};
