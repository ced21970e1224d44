/*
 * Exercises how a dispatcher registers, calls and drops its listeners, above all when a listener
 * changes the dispatcher in the middle of a dispatch. Listeners are functors bound to a free
 * function or to a method of an Object, mostly a Recorder, which logs each call and then runs its
 * action. The actions are where tests add or remove listeners, dispatch again, or destroy an
 * object. A walk keeps the listeners it started with, except that it skips those whose object has
 * died. The last part covers destroy, its one-time notice, and the listeners that are refused.
 */
#include "engine/core/EventDispatcher.h"

#include "ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Calls = std::vector<std::string>;

class EventDispatcherTest : public ObjectKernelTest { };

// Kept at namespace scope because a plain function pointer has no object in which to store what it
// saw.
void* seenData = nullptr;
void rememberData(Event* event)
{
    seenData = event->data;
}

TEST_F(EventDispatcherTest, DispatcherWithoutListenersLeavesNullDataNull)
{
    auto dispatcher = std::make_unique<EventDispatcher>();
    Event event(5);
    dispatcher->dispatchEvent(&event);
    EXPECT_EQ(event.data, nullptr);
}

TEST_F(EventDispatcherTest, NullDataBecomesTheDispatcherOnceAnyListenerExists)
{
    auto dispatcher = std::make_unique<EventDispatcher>();
    // The listener is for type 99 and the first event has type 5, so nobody is called for it, yet
    // its null data is still replaced. Data that is already set, as in the second event, reaches
    // the listener unchanged.
    dispatcher->addEventListener(99, Functor(&rememberData));
    Event event(5);
    dispatcher->dispatchEvent(&event);
    EXPECT_EQ(event.data, dispatcher.get());
    int payload = 0;
    Event withData(99, &payload);
    dispatcher->dispatchEvent(&withData);
    EXPECT_EQ(seenData, &payload);
}

TEST_F(EventDispatcherTest, ListenersOfEveryEventRunFirstThenTheTypesInRegistrationOrder)
{
    auto dispatcher = std::make_unique<EventDispatcher>();
    Recorder a("a"), b("b"), any("any");
    dispatcher->addEventListener(7, Functor(&a, &Recorder::onEvent));
    dispatcher->addEventListener(7, Functor(&b, &Recorder::onEvent));
    dispatcher->addEventListener(8, Functor(&b, &Recorder::onEvent));
    dispatcher->addAnyEventListener(Functor(&any, &Recorder::onEvent));
    Calls log;
    for (Recorder* r : { &a, &b, &any }) {
        // Each recorder's own list cannot show the order between recorders, so every action copies
        // its latest entry into one shared log. This needs the recorder to log the call before it
        // runs its action. r is captured by value because the loop variable changes.
        r->action = [&log, r] { log.push_back(r->calls.back()); };
    }
    dispatcher->dispatch(7);
    EXPECT_EQ(log, (Calls { "any/event:7", "a/event:7", "b/event:7" }));
    log.clear();
    dispatcher->dispatch(9);
    EXPECT_EQ(log, (Calls { "any/event:9" }));
}

TEST_F(EventDispatcherTest, ListenerOfEveryEventThatStopsPropagationSilencesTheTypesListeners)
{
    struct Stopper : Object {
        void onEvent(Event* event)
        {
            // Clearing this flag ends the walk at once: neither the next listener of every event
            // nor the listeners of the type are reached.
            event->propagating = false;
            ++calls;
        }
        int calls = 0;
    };
    auto dispatcher = std::make_unique<EventDispatcher>();
    Stopper stopper;
    Recorder later("later"), typed("typed");
    dispatcher->addAnyEventListener(Functor(&stopper, &Stopper::onEvent));
    dispatcher->addAnyEventListener(Functor(&later, &Recorder::onEvent));
    dispatcher->addEventListener(3, Functor(&typed, &Recorder::onEvent));
    dispatcher->dispatch(3);
    EXPECT_EQ(stopper.calls, 1);
    EXPECT_TRUE(later.calls.empty());
    EXPECT_TRUE(typed.calls.empty());
}

TEST_F(EventDispatcherTest, ListenerThatRemovesItselfIsNotCalledByLaterDispatches)
{
    auto dispatcher = std::make_unique<EventDispatcher>();
    Recorder self("self");
    // The functor is kept in a variable so that the action can pass the same one to
    // removeEventListener, which finds the entry by comparing functors.
    Functor listener(&self, &Recorder::onEvent);
    self.action = [&] { dispatcher->removeEventListener(1, listener); };
    dispatcher->addEventListener(1, listener);
    dispatcher->dispatch(1);
    dispatcher->dispatch(1);
    EXPECT_EQ(self.calls.size(), 1u);
}

TEST_F(EventDispatcherTest, ListenerRemovedDuringADispatchIsStillCalledByIt)
{
    auto dispatcher = std::make_unique<EventDispatcher>();
    Recorder first("first"), second("second");
    // The removal only affects later walks. The first dispatch still calls second, which brings it
    // to 1, and the next dispatch calls first alone, which ends at 2.
    first.action = [&] { dispatcher->removeListenersOf(&second); };
    dispatcher->addEventListener(1, Functor(&first, &Recorder::onEvent));
    dispatcher->addEventListener(1, Functor(&second, &Recorder::onEvent));
    dispatcher->dispatch(1);
    EXPECT_EQ(second.calls.size(), 1u);
    dispatcher->dispatch(1);
    EXPECT_EQ(second.calls.size(), 1u);
    EXPECT_EQ(first.calls.size(), 2u);
}

TEST_F(EventDispatcherTest, ListenerAddedDuringADispatchWaitsForTheNextOne)
{
    auto dispatcher = std::make_unique<EventDispatcher>();
    Recorder adder("adder"), added("added");
    bool once = false;
    adder.action = [&] {
        // The adder runs on both dispatches; without this guard the second one would register the
        // listener again.
        if (!once) {
            once = true;
            dispatcher->addEventListener(1, Functor(&added, &Recorder::onEvent));
        }
    };
    dispatcher->addEventListener(1, Functor(&adder, &Recorder::onEvent));
    dispatcher->dispatch(1);
    EXPECT_TRUE(added.calls.empty());
    dispatcher->dispatch(1);
    EXPECT_EQ(added.calls.size(), 1u);
}

TEST_F(EventDispatcherTest, NestedDispatchSeesChangesMadeBeforeIt)
{
    auto dispatcher = std::make_unique<EventDispatcher>();
    Recorder outer("outer"), late("late");
    int depth = 0;
    outer.action = [&] {
        // Only the outermost call adds and dispatches, otherwise the recursion would not end. The
        // nested walk calls outer a second time and late once. The first walk then finishes with
        // its own list, which does not contain late, so the counts are 2 and 1.
        if (depth++ == 0) {
            dispatcher->addEventListener(1, Functor(&late, &Recorder::onEvent));
            dispatcher->dispatch(1); // nested: sees the new listener
        }
    };
    dispatcher->addEventListener(1, Functor(&outer, &Recorder::onEvent));
    dispatcher->dispatch(1);
    EXPECT_EQ(outer.calls.size(), 2u);
    EXPECT_EQ(late.calls.size(), 1u); // by the nested walk only
}

TEST_F(EventDispatcherTest, SameFunctorTwiceRunsTwiceAndOneRemoveTakesBoth)
{
    auto dispatcher = std::make_unique<EventDispatcher>();
    Recorder r("r");
    Functor listener(&r, &Recorder::onEvent);
    dispatcher->addEventListener(1, listener);
    // Registration does not filter duplicates: each add makes its own entry, while a remove takes
    // every entry equal to the functor.
    dispatcher->addEventListener(1, listener);
    dispatcher->dispatch(1);
    EXPECT_EQ(r.calls.size(), 2u);
    dispatcher->removeEventListener(1, listener);
    dispatcher->dispatch(1);
    EXPECT_EQ(r.calls.size(), 2u);
    EXPECT_FALSE(dispatcher->hasEventListener(1));
}

TEST_F(EventDispatcherTest, ListenerWhoseObjectDiesDuringTheDispatchIsSkipped)
{
    auto dispatcher = std::make_unique<EventDispatcher>();
    Recorder killer("killer");
    auto victim = std::make_unique<Recorder>("victim");
    // The killer must be registered before the victim, so that the victim is already dead when the
    // walk gets to its entry.
    killer.action = [&] { victim.reset(); };
    dispatcher->addEventListener(1, Functor(&killer, &Recorder::onEvent));
    dispatcher->addEventListener(1, Functor(victim.get(), &Recorder::onEvent));
    dispatcher->dispatch(1); // under ASan a call of the dead victim would be reported
    EXPECT_EQ(killer.calls.size(), 1u);
}

TEST_F(EventDispatcherTest, DispatcherDeletedByItsOwnListenerFinishesTheWalkSafely)
{
    // A raw pointer, since destroy ends the object's life and a unique_ptr would delete it a
    // second time. destroy(false) deletes at once, so next is called after the dispatcher is gone,
    // and the walk may not touch the dispatcher's members by then.
    auto* dispatcher = new EventDispatcher();
    Recorder killer("killer"), next("next");
    killer.action = [&] { dispatcher->destroy(false); };
    dispatcher->addEventListener(1, Functor(&killer, &Recorder::onEvent));
    dispatcher->addEventListener(1, Functor(&next, &Recorder::onEvent));
    dispatcher->dispatch(1);
    EXPECT_EQ(next.calls.size(), 1u);
}

TEST_F(EventDispatcherTest, DestroySendsDispatcherDestroyedOnce)
{
    auto* dispatcher = new EventDispatcher();
    Recorder watcher("watcher");
    void* data = nullptr;
    struct Catcher : Object {
        void onEvent(Event* event) { data.push_back(event->data); }
        std::vector<void*> data;
    } catcher;
    dispatcher->addEventListener(EventDispatcher::DISPATCHER_DESTROYED, Functor(&catcher, &Catcher::onEvent));
    EXPECT_TRUE(dispatcher->hasDestroyListeners);
    // destroy(true) only queues the object, so it still exists for the second call. That call
    // neither repeats the notice nor queues the object twice.
    dispatcher->destroy(true);
    dispatcher->destroy(true);
    ASSERT_EQ(catcher.data.size(), 1u);
    EXPECT_EQ(catcher.data[0], dispatcher);
    EXPECT_EQ(Object::pendingDeletions().size(), 1u);
    // Carries out the queued deletion; the dispatcher pointer must not be used after this.
    Object::runPendingDeletions();
    (void)data;
}

TEST_F(EventDispatcherTest, RemoveOperationsPurgeDeadBindingsAndLeaveOtherTypes)
{
    auto dispatcher = std::make_unique<EventDispatcher>();
    Recorder keep("keep");
    auto dead = std::make_unique<Recorder>("dead");
    dispatcher->addEventListener(1, Functor(dead.get(), &Recorder::onEvent));
    dispatcher->addEventListener(2, Functor(&keep, &Recorder::onEvent));
    dead.reset();
    // The death of the object does not remove its entry: the type still counts as having a
    // listener until a remove operation sweeps the list. removeListenersOf(&keep) does so for all
    // types, and type 1 loses its dead entry along with the entry of keep in type 2.
    EXPECT_TRUE(dispatcher->hasEventListener(1));
    dispatcher->removeListenersOf(&keep);
    EXPECT_FALSE(dispatcher->hasEventListener(1));
    EXPECT_FALSE(dispatcher->hasEventListener(2));
    dispatcher->addEventListener(2, Functor(&keep, &Recorder::onEvent));
    dispatcher->removeEventListeners(3); // a type without entry: nothing
    dispatcher->removeAllEventListeners();
    dispatcher->dispatch(2);
    EXPECT_TRUE(keep.calls.empty());
}

TEST_F(EventDispatcherTest, ClassNameAndTagStartAsDocumented)
{
    auto dispatcher = std::make_unique<EventDispatcher>();
    EXPECT_EQ(dispatcher->getClassName(), "EventDispatcher");
    EXPECT_TRUE(dispatcher->tag.empty());
    EXPECT_FALSE(dispatcher->hasDestroyListeners);
}

} // namespace

namespace {

TEST_F(EventDispatcherTest, ListenerThatDestroysTheDispatcherAgainGetsNoSecondNotice)
{
    auto* dispatcher = new EventDispatcher();
    Recorder r("r");
    // Runs inside the notice sent by destroy(true). A second notice from here would call this
    // action again without end.
    r.action = [&] { dispatcher->destroy(false); };
    dispatcher->addEventListener(EventDispatcher::DISPATCHER_DESTROYED, Functor(&r, &Recorder::onEvent));
    // The raw pointer cannot tell whether the object still exists, so a weak pointer watches it.
    WeakPointer<EventDispatcher> watch(dispatcher);
    dispatcher->destroy(true);
    EXPECT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(watch.get(), nullptr); // the listener's immediate destroy won
    EXPECT_TRUE(Object::pendingDeletions().empty());
}

// Only a functor taking the event can ever be called by a dispatch: the others are refused when
// they are added, so the type has no listener and a dispatch calls none of them.
TEST_F(EventDispatcherTest, AListenerThatDoesNotTakeTheEventIsRefused)
{
    Recorder r("r");
    struct Case {
        const char* name;
        Functor listener;
    };
    const Case cases[] = {
        { "no argument", Functor(&r, &Recorder::onVoid) },
        { "an int", Functor(&r, &Recorder::onInt) },
        { "a string", Functor(&r, &Recorder::onString) },
        { "empty", Functor() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dispatcher for each row, so that an entry accepted by one row could not hide
        // behind another.
        auto dispatcher = std::make_unique<EventDispatcher>();
        dispatcher->addEventListener(4, c.listener);
        dispatcher->addAnyEventListener(c.listener);
        EXPECT_FALSE(dispatcher->hasEventListener(4));
        EXPECT_FALSE(dispatcher->hasEventListener(EventDispatcher::ANY_EVENT_TYPE));
        Event event(4);
        dispatcher->dispatchEvent(&event);
        // Relies on the rule that null data is replaced as soon as any listener exists: data that
        // stays null proves that both adds were refused.
        EXPECT_EQ(event.data, nullptr) << "no listener is registered";
    }
    EXPECT_TRUE(r.calls.empty());
    // The event-taking method of the same object is kept and called.
    EventDispatcher dispatcher;
    dispatcher.addEventListener(4, Functor(&r, &Recorder::onEvent));
    dispatcher.dispatch(4);
    EXPECT_EQ(r.calls, Calls { "r/event:4" });
}

} // namespace
