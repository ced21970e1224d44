#include "engine/core/EventDispatcher.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace {

template <typename Predicate> void eraseWithDead(std::vector<Functor>& list, Predicate doomed)
{
    list.erase(std::remove_if(list.begin(), list.end(),
                   [&](const Functor& listener) { return doomed(listener) || !listener.isAlive(); }),
        list.end());
}

// Calls the list in order; answers false once a listener stopped the propagation.
bool callListeners(const std::vector<Functor>& list, Event* event)
{
    for (const Functor& listener : list) {
        if (!listener.callEvent(event)) {
            continue; // dead binding or a functor of another kind: skipped, not a call
        }
        if (!event->propagating) {
            return false;
        }
    }
    return true;
}

} // namespace

EventDispatcher::EventDispatcher()
{
    className = "EventDispatcher";
}

EventDispatcher::~EventDispatcher() = default;

void EventDispatcher::addEventListener(int32_t type, const Functor& listener)
{
    // A dispatch calls only functors that take the event; any other would sit in the list
    // and never run, so it is refused where the mistake is made.
    if (listener.argument() != FunctorArgument::Event) {
        KM_LOG_ERROR("EventDispatcher::addEventListener - refused a listener of type %d that does not take the "
                     "event (argument kind %d): it would never be called",
            type, static_cast<int>(listener.argument()));
        return;
    }
    if (type == DISPATCHER_DESTROYED) {
        hasDestroyListeners = true;
    }
    listeners.forWrite()[type].push_back(listener);
}

void EventDispatcher::addAnyEventListener(const Functor& listener)
{
    addEventListener(ANY_EVENT_TYPE, listener);
}

void EventDispatcher::removeEventListener(int32_t type, const Functor& listener)
{
    const ListenerTable* now = listeners.peek();
    if (now == nullptr || now->find(type) == now->end()) {
        return;
    }
    eraseWithDead(listeners.forWrite()[type], [&](const Functor& f) { return f.equals(listener); });
}

void EventDispatcher::removeEventListeners(int32_t type)
{
    const ListenerTable* now = listeners.peek();
    if (now == nullptr || now->find(type) == now->end()) {
        return;
    }
    listeners.forWrite()[type].clear();
}

void EventDispatcher::removeListenersOf(const ReferenceObject* object)
{
    const ListenerTable* now = listeners.peek();
    if (now == nullptr || now->empty()) {
        return;
    }
    for (auto& [type, list] : listeners.forWrite()) {
        eraseWithDead(list, [&](const Functor& f) { return f.boundObject() == object; });
    }
}

void EventDispatcher::removeAllEventListeners()
{
    if (listeners.peek() == nullptr || listeners.peek()->empty()) {
        return;
    }
    listeners.forWrite().clear();
}

bool EventDispatcher::hasEventListener(int32_t type) const
{
    const ListenerTable* now = listeners.peek();
    if (now == nullptr) {
        return false;
    }
    auto entry = now->find(type);
    return entry != now->end() && !entry->second.empty();
}

void EventDispatcher::dispatch(int32_t type, void* data)
{
    Event event(type, data);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchEvent(Event* event)
{
    const ListenerTable* now = listeners.peek();
    if (now == nullptr || now->empty()) {
        return;
    }
    if (event->data == nullptr) {
        event->data = this;
    }
    // The walk keeps its snapshot alive even if a listener deletes this dispatcher, so the
    // rest of the walk never touches `this`.
    auto walk = listeners.beginWalk();
    auto any = walk->find(ANY_EVENT_TYPE);
    if (any != walk->end() && !callListeners(any->second, event)) {
        return;
    }
    auto own = walk->find(event->type);
    if (own != walk->end()) {
        callListeners(own->second, event);
    }
}

void EventDispatcher::destroy(bool deferred)
{
    // A listener of the notice that destroys the dispatcher again does not get a second
    // notice (which would recurse without end); its destroy goes on below.
    if (destroyed == 0 && hasDestroyListeners && !sendingDestroyNotice) {
        WeakReference self(this);
        sendingDestroyNotice = true;
        dispatch(DISPATCHER_DESTROYED, nullptr);
        if (self.isNull()) {
            return; // a listener deleted the dispatcher
        }
        sendingDestroyNotice = false;
    }
    Object::destroy(deferred);
}
