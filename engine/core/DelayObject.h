// DelayObject: delayed calls and timers, counted in update steps.
//
// A manager runs calls later: a Functor, optionally with an Event that the call record owns,
// is called after a delay given in seconds. Delays are counted in update steps, not in wall
// time: every ticked manager advances one step each time GlobalEvent::updatePhaseOne (the first phase of
// an update step) is sent, so delayed calls stop while the update loop stops and follow the
// lockstep steps of a match exactly. Seconds become steps with the frame rate (FrameRate.h):
// rounded to the nearest whole step, halves away from zero, and at least one step, so a call
// of 0 seconds runs at the next tick.
//
// A tick first drops cancelled calls and calls whose bound object died (deleting their
// events), then walks the calls in scheduling order: each unpaused call counts one step down,
// and every due call that is not cancelled fires and is dropped. Calls scheduled by a callback
// during the tick are appended behind the old tail and walked in the same tick, so a call of
// one step scheduled from inside a callback fires in the same tick; calls appended while those
// are handled wait for the next tick. Due calls fire in scheduling order.
//
// Two process-wide managers exist from start-up to the end of the process, both ticked: the
// default one behind the callLater family of functions, and a second one used by lights and
// delayed sounds. Every Object's destructor cancels the calls bound to it on both. On global
// GlobalEvent::pluginsTeardown every other manager is destroyed with deferred deletion and
// the two process-wide ones drop their pending calls without calling them.
//
// Threads: the game thread only (the update phases and the code they run); no lock.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Functor.h"

#include <cstdint>
#include <memory>
#include <vector>

class DelayObject : public EventDispatcher {
public:
    // A ticked manager advances on GlobalEvent::updatePhaseOne; an unticked one through tickIfManual.
    explicit DelayObject(bool ticked = false);
    ~DelayObject() override;

    // Schedules the call; the record owns the event (null for a call without one).
    void addCall(const Functor& functor, std::unique_ptr<Event> event, float seconds);

    // eventType -1 matches every call of the target (with or without event); any other type
    // matches the calls whose event has that type. The flag has no further effect.
    void cancelCallsTo(const ReferenceObject* target, std::int32_t eventType, bool flag = true);
    // The same for calls whose functor equals the given one.
    void cancelCall(const Functor& functor, std::int32_t eventType, bool flag = true);
    void pauseCallsTo(const ReferenceObject* target, std::int32_t eventType);
    void resumeCallsTo(const ReferenceObject* target, std::int32_t eventType);
    void pauseCall(const Functor& functor, std::int32_t eventType);
    void resumeCall(const Functor& functor, std::int32_t eventType);

    // Seconds left of the first pending call bound to the target whose event exists and has
    // exactly that type (no -1 wildcard here); 0 when there is none.
    float getTimeLeft(const ReferenceObject* target, std::int32_t eventType) const;
    // Seconds left of the first pending call equal to the functor (eventType -1 or the event's
    // type); 0 when there is none.
    float getCallTimeLeft(const Functor& functor, std::int32_t eventType) const;
    bool hasCall(const Functor& functor, std::int32_t eventType) const;

    // One step. A tick started from inside one of this manager's callbacks does nothing.
    void tick();
    // tick, unless the manager is ticked by GlobalEvent::updatePhaseOne.
    void tickIfManual();

    bool isTicked() const { return ticked_; }
    // Calls not yet fired or dropped (cancelled ones included until the next tick).
    std::size_t pendingCount() const;

    // The process-wide managers.
    static DelayObject& defaultManager();
    static DelayObject& secondManager();
    // Ticks every ticked manager in creation order (the listener of GlobalEvent::updatePhaseOne).
    static void tickAll();
    // The listener of GlobalEvent::pluginsTeardown: see the file comment.
    static void destroyAll();
    // Drops the pending calls of both process-wide managers without calling them. For tests.
    static void resetForTests();

private:
    struct Record {
        Functor functor;
        std::unique_ptr<Event> event;
        float framesLeft = 0.0f;
        float framesTotal = 0.0f;
        bool paused = false;
        bool cancelled = false;
        // Fired or dropped: no longer pending, removed at the end of the tick.
        bool fired = false;
    };

    // Whether the record matches a target or functor under the eventType rule of cancel and
    // pause.
    static bool matchesType(const Record& record, std::int32_t eventType);
    template <typename Match> void markCalls(Match match, bool Record::*flag, bool value);
    // Drops the records that are done, cancelled, or whose bound object died.
    void purge();
    void dropAllCalls();

    // In scheduling order. Records live on the heap so that calls scheduled during a tick can
    // grow the list without moving the records the walk is handling.
    std::vector<std::unique_ptr<Record>> calls_;
    bool ticked_ = false;
    bool ticking_ = false;
};

// --- The default manager --------------------------------------------------------------------

void callLater(const Functor& functor, float seconds);
void callLater(const Functor& functor, std::unique_ptr<Event> event, float seconds);
void cancelDelayedCallsTo(const ReferenceObject* target, std::int32_t eventType, bool flag = true);
void cancelDelayedCall(const Functor& functor, std::int32_t eventType, bool flag = true);
void pauseDelayedCallsTo(const ReferenceObject* target, std::int32_t eventType);
void resumeDelayedCallsTo(const ReferenceObject* target, std::int32_t eventType);
void pauseDelayedCall(const Functor& functor, std::int32_t eventType);
void resumeDelayedCall(const Functor& functor, std::int32_t eventType);
float getDelayedCallTimeLeft(const ReferenceObject* target, std::int32_t eventType);
float getDelayedCallTimeLeftFor(const Functor& functor, std::int32_t eventType);
bool hasDelayedCall(const Functor& functor, std::int32_t eventType);
