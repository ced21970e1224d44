// GlobalEvents: the process-wide channel of the 42 numbered broadcasts (boot steps, frame
// phases, pause and resume, screen size, language, teardown, thread end).
//
// Units hook into the phases without knowing each other, normally through INITIALIZER objects
// (engine/core/Initializer.h), whose init blocks run before the first broadcast. The kinds:
//   0 paths about to be set          1 boot: platform plug-ins       2 boot: service defaults
//   3 boot: static tables            4 application created           5 application teardown, first
//   6 teardown: plug-ins, delay managers   7 graphics released  8 textures  9 shaders
//  10 after the application is gone 11 main-thread tick (own lock)   12, 13 never sent
//  14 after deferred deletions      15, 16, 17 update phases 1-3      18 update event, then 19
//  20, 21 after the layers' update  22, 23 animation frame begin/end  24 paused  25 resumed
//  26 screen resized  27 graphics settings changed  29 string tables created
//  34-37 language change steps      38 back request  40 create the boot-up interface
//  41 a thread's work ended         28, 30-33, 39 never sent
// Listeners receive an Event whose type is the kind and whose data is the kind's dispatcher.
//
// Threads. One recursive lock serialises every kind but 11, adding and removing included; a
// dispatch runs its listeners under it, so listeners may add, remove and send global events on
// their own thread. Kind 11, sent by the main thread every tick, has a dispatcher and a lock of
// its own, so the tick never waits for the game thread's phases. `removeListenersOf` takes the
// two locks one after the other, never both.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Functor.h"
#include "engine/core/Mutex.h"

#include <cstdint>

class ReferenceObject;

class GlobalEvents {
public:
    static constexpr int32_t KIND_COUNT = 42;
    static constexpr int32_t MAIN_THREAD_TICK = 11;
    static constexpr int32_t BROADCAST_CREATE_AND_SET_APPLICATION_BOOTUP_INTERFACE = 40;

    // A kind outside 0..41 is refused with a logged error.
    static void addEventListener(int32_t kind, const Functor& listener);
    static void removeEventListener(int32_t kind, const Functor& listener);
    // Removes the object's listeners from every kind.
    static void removeListenersOf(const ReferenceObject* object);
    // Sends the event to the listeners of its type; kind 18 is followed by kind 19 under the
    // same lock. The caller keeps the event.
    static void dispatchEvent(Event* event);
    // Sends an Event(kind, data) built on the stack.
    static void dispatch(int32_t kind, void* data = nullptr);
    static bool hasEventListener(int32_t kind);

    // The lock of every kind but 11, and kind 11's (the framebuffer code asks `isLocked` of
    // both to know whether a global event is being handled).
    static Mutex& mutex();
    static Mutex& mainThreadTickMutex();

    // Removes every listener of every kind, then lets the INITIALIZER init blocks run again
    // before the next broadcast, so each test starts from the program's start-up listeners.
    static void resetForTests();
};
