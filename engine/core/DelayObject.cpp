// DelayObject: delayed calls and timers, counted in update steps.
#include "engine/core/DelayObject.h"

#include "engine/core/FrameRate.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"
#include "engine/core/Object.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Every manager, and the ticked ones, in creation order. A manager that dies while a walk is
// under way leaves a null slot, removed when the walk is over.
struct Managers {
    std::vector<DelayObject*> all;
    std::vector<DelayObject*> ticked;
    // Number of walks under way. Walks nest when a callback starts another one, so this is a count
    // and not a flag.
    int walks = 0;
};

// Never destroyed: managers may be destroyed during static destruction in any order.
Managers& managers()
{
    static Managers* instance = new Managers;
    return *instance;
}

// Erasing during a walk would shift later managers down one place and the index loop would skip
// one of them, so the slot is only nulled then.
void leave(std::vector<DelayObject*>& list, const DelayObject* manager, bool walking)
{
    auto found = std::find(list.begin(), list.end(), manager);
    if (found == list.end()) {
        return;
    }
    if (walking) {
        *found = nullptr;
    } else {
        list.erase(found);
    }
}

void compact(std::vector<DelayObject*>& list)
{
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

// Held for the length of a loop over the manager lists. Only the outermost guard compacts them,
// because closing gaps from a nested walk would move entries under the outer loop's index.
class WalkGuard {
public:
    WalkGuard() { ++managers().walks; }
    ~WalkGuard()
    {
        Managers& m = managers();
        if (--m.walks == 0) {
            compact(m.all);
            compact(m.ticked);
        }
    }
    WalkGuard(const WalkGuard&) = delete;
    WalkGuard& operator=(const WalkGuard&) = delete;
};

// Created during static initialisation at the latest, never destroyed: they serve every Object
// destructor, however late it runs.
DelayObject* defaultInstance = nullptr;
DelayObject* secondInstance = nullptr;

// Runs as the Object death hook. It only marks the calls on the two process-wide managers, and
// their next tick removes the records. Other managers are not told: they drop such calls when tick
// finds that the functor is no longer alive.
void cancelCallsOfDyingObject(Object* dying)
{
    if (defaultInstance != nullptr) {
        defaultInstance->cancelCallsTo(dying, -1, true);
    }
    if (secondInstance != nullptr) {
        secondInstance->cancelCallsTo(dying, -1, true);
    }
}

void onUpdatePhaseOne(Event*)
{
    DelayObject::tickAll();
}
void onApplicationTeardown(Event*)
{
    DelayObject::destroyAll();
}

// At a frame rate of 30, 0.25 s is 7.5 steps and becomes 8, while 0.01 s is 0.3, rounds to 0 and
// is raised to 1. Negative delays also give 1.
float stepsFor(float seconds)
{
    const float steps = std::round(seconds * frameRate());
    return steps > 0.0f ? steps : 1.0f;
}

// Fits the call to what the functor accepts. An event is left out for a functor that takes no
// argument.
void fire(const Functor& functor, Event* event)
{
    if (event != nullptr) {
        if (functor.argument() == FunctorArgument::None) {
            functor.callVoid();
        } else {
            functor.callEvent(event);
        }
        return;
    }
    // A functor that takes an event is still called when the record has none, so such callbacks
    // must accept null.
    if (functor.argument() == FunctorArgument::Event) {
        functor.callEvent(nullptr);
    } else {
        functor.callVoid();
    }
}

} // namespace

// Both blocks name the same pairs of event and function; a listener added to the first belongs in
// the second too.
INITIALIZER(
    DelayObject,
    {
        GlobalEvents::addEventListener(GlobalEvent::updatePhaseOne, Functor(&onUpdatePhaseOne));
        GlobalEvents::addEventListener(GlobalEvent::pluginsTeardown, Functor(&onApplicationTeardown));
    },
    {
        GlobalEvents::removeEventListener(GlobalEvent::updatePhaseOne, Functor(&onUpdatePhaseOne));
        GlobalEvents::removeEventListener(GlobalEvent::pluginsTeardown, Functor(&onApplicationTeardown));
    });

// The lists hold plain pointers and do not own the manager; the destructor takes them out again.
// The order of construction is the order of ticking.
DelayObject::DelayObject(bool ticked)
    : ticked_(ticked)
{
    className = "DelayObject";
    Managers& m = managers();
    m.all.push_back(this);
    if (ticked) {
        m.ticked.push_back(this);
    }
}

// May run inside this manager's own tick, when a callback deletes it. dropAllCalls then only marks
// the records and the list frees them with the other members; tick notices through its weak
// reference.
DelayObject::~DelayObject()
{
    dropAllCalls();
    Managers& m = managers();
    leave(m.all, this, m.walks > 0);
    leave(m.ticked, this, m.walks > 0);
}

// Appending at the tail keeps the list in scheduling order, which is also the order in which calls
// due in the same tick fire.
void DelayObject::addCall(const Functor& functor, std::unique_ptr<Event> event, float seconds)
{
    Record& record = *calls_.emplace_back(std::make_unique<Record>());
    record.functor = functor;
    record.event = std::move(event);
    record.framesLeft = stepsFor(seconds);
    record.framesTotal = record.framesLeft;
}

bool DelayObject::matchesType(const Record& record, std::int32_t eventType)
{
    return eventType == -1 || (record.event != nullptr && record.event->type == eventType);
}

// The shared walk behind cancel, pause and resume; flag selects the Record field to write. It
// never removes anything, so callbacks can use it while tick is indexing the list. Null slots
// exist only during a tick, and a fired record is skipped because its event has already been moved
// out.
template <typename Match> void DelayObject::markCalls(Match match, bool Record::*flag, bool value)
{
    for (const auto& record : calls_) {
        if (record != nullptr && !record->fired && match(*record)) {
            (*record).*flag = value;
        }
    }
}

void DelayObject::cancelCallsTo(const ReferenceObject* target, std::int32_t eventType, bool)
{
    // Without this return a null target would match every functor whose boundObject is null.
    if (target == nullptr) {
        return;
    }
    markCalls([&](const Record& r) { return r.functor.boundObject() == target && matchesType(r, eventType); },
        &Record::cancelled, true);
}

void DelayObject::cancelCall(const Functor& functor, std::int32_t eventType, bool)
{
    markCalls([&](const Record& r) { return r.functor.equals(functor) && matchesType(r, eventType); },
        &Record::cancelled, true);
}

// A paused call keeps its remaining steps: one of 10 steps paused after 4 ticks still has 6 to go
// when resumed.
void DelayObject::pauseCallsTo(const ReferenceObject* target, std::int32_t eventType)
{
    if (target == nullptr) {
        return;
    }
    markCalls([&](const Record& r) { return r.functor.boundObject() == target && matchesType(r, eventType); },
        &Record::paused, true);
}

// Pauses are not counted, so one resume undoes any number of them.
void DelayObject::resumeCallsTo(const ReferenceObject* target, std::int32_t eventType)
{
    if (target == nullptr) {
        return;
    }
    markCalls([&](const Record& r) { return r.functor.boundObject() == target && matchesType(r, eventType); },
        &Record::paused, false);
}

void DelayObject::pauseCall(const Functor& functor, std::int32_t eventType)
{
    markCalls(
        [&](const Record& r) { return r.functor.equals(functor) && matchesType(r, eventType); }, &Record::paused, true);
}

void DelayObject::resumeCall(const Functor& functor, std::int32_t eventType)
{
    markCalls([&](const Record& r) { return r.functor.equals(functor) && matchesType(r, eventType); }, &Record::paused,
        false);
}

float DelayObject::getTimeLeft(const ReferenceObject* target, std::int32_t eventType) const
{
    if (target == nullptr) {
        return 0.0f;
    }
    for (const auto& record : calls_) {
        if (record != nullptr && !record->fired && !record->cancelled && record->functor.boundObject() == target
            && record->event != nullptr && record->event->type == eventType) {
            // Gives back the rounded delay, not the requested one: 0.25 s at a rate of 30 was
            // stored as 8 steps and reads about 0.267 s before the first tick.
            return record->framesLeft / frameRate();
        }
    }
    return 0.0f;
}

float DelayObject::getCallTimeLeft(const Functor& functor, std::int32_t eventType) const
{
    for (const auto& record : calls_) {
        if (record != nullptr && !record->fired && !record->cancelled && record->functor.equals(functor)
            && matchesType(*record, eventType)) {
            return record->framesLeft / frameRate();
        }
    }
    // Distinct from a real result, since a call that has not fired has at least one step left.
    return 0.0f;
}

// Paused calls count, cancelled ones do not. A callback asking about its own call gets false
// unless it was scheduled again, because tick sets fired before calling.
bool DelayObject::hasCall(const Functor& functor, std::int32_t eventType) const
{
    return std::any_of(calls_.begin(), calls_.end(), [&](const auto& record) {
        return record != nullptr && !record->fired && !record->cancelled && record->functor.equals(functor)
            && matchesType(*record, eventType);
    });
}

std::size_t DelayObject::pendingCount() const
{
    return static_cast<std::size_t>(std::count_if(
        calls_.begin(), calls_.end(), [](const auto& record) { return record != nullptr && !record->fired; }));
}

// Erases at once and so shifts indices; it must not run while tick is walking the list.
void DelayObject::purge()
{
    std::erase_if(calls_, [](const auto& record) {
        return record == nullptr || record->fired || record->cancelled || !record->functor.isAlive();
    });
}

void DelayObject::dropAllCalls()
{
    for (const auto& record : calls_) {
        if (record != nullptr) {
            record->cancelled = true;
        }
    }
    // During a tick the loop still indexes this list and holds a reference to the current record,
    // so the marked records are left for tick to remove.
    if (!ticking_) {
        calls_.clear();
    }
}

void DelayObject::tick()
{
    // The empty test also keeps the size() - 1 below from wrapping round. The ticking_ test stops
    // a callback from counting every call down twice in one step.
    if (ticking_ || calls_.empty()) {
        return;
    }
    ticking_ = true;
    // Tells after each callback whether the manager still exists.
    WeakReference self(this);
    // One walk does both halves of the step: records that were cancelled or whose bound
    // object died are dropped (nothing about them is observable once they are), every other
    // one counts down and fires when due. Dropped and fired records are removed after the walk.
    std::size_t stop = calls_.size() - 1;
    int passes = 0;
    bool removed = false;
    for (std::size_t i = 0; i < calls_.size(); ++i) {
        Record& record = *calls_[i];
        const bool atStop = i == stop;
        // Tested before paused, so a paused call is dropped too once it is cancelled or its object
        // has died.
        if (record.cancelled || !record.functor.isAlive()) {
            calls_[i].reset();
            removed = true;
        } else {
            // Flags are read when the walk reaches the record, so a callback can still pause or
            // cancel a later call that is due in this same tick.
            if (!record.paused) {
                record.framesLeft -= 1.0f;
            }
            if (record.framesLeft <= 0.0f) {
                // The call may schedule, cancel, or destroy this manager: it runs on copies.
                record.fired = true;
                removed = true;
                const Functor functor = record.functor;
                const std::unique_ptr<Event> event = std::move(record.event);
                fire(functor, event.get());
                // The manager is gone, so no member may be touched, not even ticking_. The functor
                // and event are locals and outlive the call.
                if (self.isNull()) {
                    return;
                }
                // Calls scheduled meanwhile may have moved the list, never the record.
                calls_[i].reset();
            }
        }
        // Limits the walk to the original calls plus one batch of additions. With A and B, stop is
        // 1. If A schedules C for one step, reaching B moves stop to 2, and C fires in this tick.
        // If C schedules D, the second pass ends at C and D waits for the next tick. With no
        // additions the loop ends by its own condition.
        if (atStop) {
            ++passes;
            stop = calls_.size() - 1;
            if (passes >= 2) {
                break;
            }
        }
    }
    ticking_ = false;
    // A manager marked destroyed but not yet deleted also sheds its cancelled and dead calls here.
    // Otherwise only the emptied slots go, and a call cancelled after the walk passed it stays
    // until the next tick.
    if (isDestroyed()) {
        purge();
    } else if (removed) {
        std::erase(calls_, nullptr);
    }
}

void DelayObject::tickIfManual()
{
    if (!ticked_) {
        tick();
    }
}

// Creates both managers together, so one null test covers the two, and installs the hook only once
// both exist. The DelayObject constructor must not call this: defaultInstance is still null while
// it runs, and the call would recurse.
DelayObject& DelayObject::defaultManager()
{
    if (defaultInstance == nullptr) {
        defaultInstance = new DelayObject(true);
        secondInstance = new DelayObject(true);
        Object::setDeathHook(ObjectDeathHook::DelayedCalls, &cancelCallsOfDyingObject);
    }
    return *defaultInstance;
}

DelayObject& DelayObject::secondManager()
{
    // Makes sure that secondInstance has been created before it is dereferenced.
    defaultManager();
    return *secondInstance;
}

void DelayObject::tickAll()
{
    defaultManager();
    const WalkGuard guard;
    Managers& m = managers();
    // Managers created by a callback join the end and are ticked in this walk too.
    for (std::size_t i = 0; i < m.ticked.size(); ++i) {
        // Read by index each time, since a callback that creates a manager may reallocate the
        // vector. Destroyed managers still waiting for deletion are not ticked.
        DelayObject* manager = m.ticked[i];
        if (manager != nullptr && !manager->isDestroyed()) {
            manager->tick();
        }
    }
}

void DelayObject::destroyAll()
{
    // Both process-wide managers must exist before the loop compares against them.
    defaultManager();
    const WalkGuard guard;
    Managers& m = managers();
    for (std::size_t i = 0; i < m.all.size(); ++i) {
        DelayObject* manager = m.all[i];
        if (manager == nullptr) {
            continue;
        }
        if (manager == defaultInstance || manager == secondInstance) {
            // The process-wide managers outlive the application; a deferred deletion of them
            // would leave every later callLater with a dead manager.
            manager->dropAllCalls();
        } else if (!manager->isDestroyed()) {
            // The test above keeps a manager already marked destroyed from being destroyed a
            // second time.
            manager->destroy(true);
        }
    }
}

void DelayObject::resetForTests()
{
    defaultManager().dropAllCalls();
    secondManager().dropAllCalls();
}

namespace {

// The process-wide managers and the Object death hook exist before main.
[[maybe_unused]] const DelayObject& processWideManagers = DelayObject::defaultManager();

} // namespace

// With no event stored, only eventType -1 finds this call again for cancelling, pausing or
// querying.
void callLater(const Functor& functor, float seconds)
{
    DelayObject::defaultManager().addCall(functor, nullptr, seconds);
}

void callLater(const Functor& functor, std::unique_ptr<Event> event, float seconds)
{
    DelayObject::defaultManager().addCall(functor, std::move(event), seconds);
}

void cancelDelayedCallsTo(const ReferenceObject* target, std::int32_t eventType, bool flag)
{
    DelayObject::defaultManager().cancelCallsTo(target, eventType, flag);
}

void cancelDelayedCall(const Functor& functor, std::int32_t eventType, bool flag)
{
    DelayObject::defaultManager().cancelCall(functor, eventType, flag);
}

void pauseDelayedCallsTo(const ReferenceObject* target, std::int32_t eventType)
{
    DelayObject::defaultManager().pauseCallsTo(target, eventType);
}

void resumeDelayedCallsTo(const ReferenceObject* target, std::int32_t eventType)
{
    DelayObject::defaultManager().resumeCallsTo(target, eventType);
}

void pauseDelayedCall(const Functor& functor, std::int32_t eventType)
{
    DelayObject::defaultManager().pauseCall(functor, eventType);
}

void resumeDelayedCall(const Functor& functor, std::int32_t eventType)
{
    DelayObject::defaultManager().resumeCall(functor, eventType);
}

// Never finds a call scheduled without an event; getDelayedCallTimeLeftFor with -1 does.
float getDelayedCallTimeLeft(const ReferenceObject* target, std::int32_t eventType)
{
    return DelayObject::defaultManager().getTimeLeft(target, eventType);
}

float getDelayedCallTimeLeftFor(const Functor& functor, std::int32_t eventType)
{
    return DelayObject::defaultManager().getCallTimeLeft(functor, eventType);
}

bool hasDelayedCall(const Functor& functor, std::int32_t eventType)
{
    return DelayObject::defaultManager().hasCall(functor, eventType);
}
