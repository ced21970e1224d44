// GlobalEvents: the process-wide channel of the 42 numbered broadcasts (boot steps, frame
// phases, pause and resume, screen size, language, teardown, thread end).
//
// Units hook into the phases without knowing each other, normally through INITIALIZER objects
// (engine/core/Initializer.h), whose init blocks run before the first broadcast. The kinds are
// named in engine/core/GlobalEventKind.h (GlobalEvent::updateEvent and so on). Listeners
// receive an Event whose type is the kind and whose data is the kind's dispatcher.
//
// Threads. One recursive lock serialises every kind but the main-thread tick, adding and
// removing included; a dispatch runs its listeners under it, so listeners may add, remove and
// send global events on their own thread. The main-thread tick, sent by the main thread every
// tick, has a dispatcher and a lock of its own, so the tick never waits for the game thread's
// phases. `removeListenersOf` takes the two locks one after the other, never both.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Functor.h"
#include "engine/core/GlobalEventKind.h"
#include "engine/core/Mutex.h"

#include <cstdint>

class ReferenceObject;

class GlobalEvents {
public:
    static constexpr int32_t KIND_COUNT = GlobalEvent::kindCount;
    static constexpr int32_t MAIN_THREAD_TICK = GlobalEvent::mainThreadTick;
    static constexpr int32_t BROADCAST_CREATE_AND_SET_APPLICATION_BOOTUP_INTERFACE = GlobalEvent::createBootUpInterface;

    // A kind outside 0..KIND_COUNT-1 is refused with a logged error.
    static void addEventListener(int32_t kind, const Functor& listener);
    static void removeEventListener(int32_t kind, const Functor& listener);
    // Removes the object's listeners from every kind.
    static void removeListenersOf(const ReferenceObject* object);
    // Sends the event to the listeners of its type; updateEvent is followed by afterUpdateEvent
    // under the same lock. The caller keeps the event.
    static void dispatchEvent(Event* event);
    // Sends an Event(kind, data) built on the stack.
    static void dispatch(int32_t kind, void* data = nullptr);
    static bool hasEventListener(int32_t kind);

    // The lock of every kind but the main-thread tick, and the tick's (the framebuffer code asks `isLocked` of
    // both to know whether a global event is being handled).
    static Mutex& mutex();
    static Mutex& mainThreadTickMutex();

    // Removes every listener of every kind, then lets the INITIALIZER init blocks run again
    // before the next broadcast, so each test starts from the program's start-up listeners.
    static void resetForTests();
};
