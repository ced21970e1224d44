// GlobalEvents: the process-wide channel of the 42 numbered broadcasts.
#include "engine/core/GlobalEvents.h"

#include "engine/core/EventDispatcher.h"
#include "engine/core/Initializer.h"
#include "engine/core/Log.h"

#include <array>
#include <memory>
#include <mutex>

namespace {

// Each lock guards what is declared after it: `mutex` the array, `tickMutex` the single
// dispatcher. Slot 11 of the array is created with the others but gets no listener here, because
// adds for the tick go to `tickDispatcher`.
struct Channel {
    Mutex mutex;
    std::array<std::unique_ptr<EventDispatcher>, GlobalEvents::KIND_COUNT> dispatchers;
    Mutex tickMutex;
    std::unique_ptr<EventDispatcher> tickDispatcher;
};

// Never destroyed: INITIALIZER teardown blocks remove listeners during static destruction, in
// whatever order the static objects go.
Channel& channel()
{
    static Channel* instance = new Channel;
    return *instance;
}

bool validKind(int32_t kind, const char* method)
{
    // Accepts 0 to 41. For example, -1, 42 and `localPlayerAuthenticated` (281) are refused, and
    // the log names the calling method.
    if (kind >= 0 && kind < GlobalEvents::KIND_COUNT) {
        return true;
    }
    logMessage("GlobalEvents::%s - Refused the kind %d", method, kind);
    return false;
}

// The array's dispatchers, created together on first use; call under the main lock.
EventDispatcher& dispatcherOf(Channel& c, int32_t kind)
{
    // The slots are filled in one go, so a null slot 0 stands for the whole array and one test is
    // enough.
    if (c.dispatchers[0] == nullptr) {
        for (auto& dispatcher : c.dispatchers) {
            dispatcher = std::make_unique<EventDispatcher>();
        }
    }
    return *c.dispatchers[static_cast<std::size_t>(kind)];
}

// The main-thread tick's dispatcher; call under the tick lock.
EventDispatcher& tickDispatcherOf(Channel& c)
{
    if (c.tickDispatcher == nullptr) {
        c.tickDispatcher = std::make_unique<EventDispatcher>();
    }
    return *c.tickDispatcher;
}

// Must run before either lock is taken. Init blocks add listeners and so come back into
// `addEventListener`; with the tick lock held, their adds for other kinds would take the main lock
// inside it.
void runInitializers()
{
    if (Initializer::hasPending()) {
        Initializer::runPending();
    }
}

} // namespace

Mutex& GlobalEvents::mutex()
{
    return channel().mutex;
}

Mutex& GlobalEvents::mainThreadTickMutex()
{
    return channel().tickMutex;
}

void GlobalEvents::addEventListener(int32_t kind, const Functor& listener)
{
    if (!validKind(kind, "addEventListener")) {
        return;
    }
    runInitializers();
    Channel& c = channel();
    if (kind == MAIN_THREAD_TICK) {
        const std::lock_guard lock(c.tickMutex);
        tickDispatcherOf(c).addEventListener(kind, listener);
        return;
    }
    const std::lock_guard lock(c.mutex);
    dispatcherOf(c, kind).addEventListener(kind, listener);
}

void GlobalEvents::removeEventListener(int32_t kind, const Functor& listener)
{
    if (!validKind(kind, "removeEventListener")) {
        return;
    }
    // Pending init blocks are not run here, unlike in adding, sending and asking. A listener that
    // such a block has yet to add is not found, and this call does not keep it from being added
    // later.
    Channel& c = channel();
    if (kind == MAIN_THREAD_TICK) {
        const std::lock_guard lock(c.tickMutex);
        tickDispatcherOf(c).removeEventListener(kind, listener);
        return;
    }
    const std::lock_guard lock(c.mutex);
    dispatcherOf(c, kind).removeEventListener(kind, listener);
}

void GlobalEvents::removeListenersOf(const ReferenceObject* object)
{
    Channel& c = channel();
    {
        const std::lock_guard lock(c.tickMutex);
        tickDispatcherOf(c).removeListenersOf(object);
    }
    const std::lock_guard lock(c.mutex);
    for (int32_t kind = 0; kind < KIND_COUNT; ++kind) {
        dispatcherOf(c, kind).removeListenersOf(object);
    }
}

void GlobalEvents::dispatchEvent(Event* event)
{
    // A null event is ignored silently, while a bad kind is logged.
    if (event == nullptr || !validKind(event->type, "dispatchEvent")) {
        return;
    }
    runInitializers();
    Channel& c = channel();
    if (event->type == MAIN_THREAD_TICK) {
        const std::lock_guard lock(c.tickMutex);
        tickDispatcherOf(c).dispatchEvent(event);
        return;
    }
    const std::lock_guard lock(c.mutex);
    // Copied before the listeners run, since they receive the event itself and could change its
    // type; the test below must see the kind that was sent.
    const int32_t kind = event->type;
    dispatcherOf(c, kind).dispatchEvent(event);
    // Sending 18 thus runs the listeners of 18, then those of 19, with no other thread's broadcast
    // on the main lock in between. Sending 19 directly runs only its own listeners.
    if (kind == GlobalEvent::updateEvent) {
        dispatcherOf(c, GlobalEvent::afterUpdateEvent).dispatch(GlobalEvent::afterUpdateEvent, nullptr);
    }
}

void GlobalEvents::dispatch(int32_t kind, void* data)
{
    // The event ends with this call, so a listener must not keep the pointer.
    Event event(kind, data);
    dispatchEvent(&event);
}

bool GlobalEvents::hasEventListener(int32_t kind)
{
    if (!validKind(kind, "hasEventListener")) {
        return false;
    }
    // Listeners that pending init blocks would add count too, so the blocks run before the
    // question is answered.
    runInitializers();
    Channel& c = channel();
    if (kind == MAIN_THREAD_TICK) {
        const std::lock_guard lock(c.tickMutex);
        return tickDispatcherOf(c).hasEventListener(kind);
    }
    const std::lock_guard lock(c.mutex);
    return dispatcherOf(c, kind).hasEventListener(kind);
}

void GlobalEvents::resetForTests()
{
    Channel& c = channel();
    {
        const std::lock_guard lock(c.tickMutex);
        tickDispatcherOf(c).removeAllEventListeners();
    }
    const std::lock_guard lock(c.mutex);
    for (int32_t kind = 0; kind < KIND_COUNT; ++kind) {
        dispatcherOf(c, kind).removeAllEventListeners();
    }
    // Comes after the clearing. If the blocks became pending earlier, a send on another thread
    // could run them and the loops above would wipe their new listeners.
    Initializer::markAllPendingForTests();
}
