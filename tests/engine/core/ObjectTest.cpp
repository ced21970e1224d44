/*
 * Checks the life of an Object: its id and state, immediate and deferred destruction, and the
 * notices sent when it dies. Death is announced as a change of the "deleted" property, so holders
 * learn of it through ordinary property listeners, and setChild and setWatchedPointer use this to
 * null their references. Weak references are cleared after those notices. The tests create objects
 * with new and let destroy, delete or the pending-deletion queue free them, so a raw pointer must
 * not be used after that step. A table of small text commands at the end covers mixed orders in
 * which holders and held objects die.
 */
#include "engine/core/Object.h"

#include "ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace {

using Calls = std::vector<std::string>;

// Runs without the hooks other units install, and puts them back afterwards.
class ObjectTest : public ObjectKernelTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the hooks are swapped and
        // restored while its state is in place.
        ObjectKernelTest::SetUp();
        savedAnimators = Object::getDeathHook(ObjectDeathHook::Animators);
        savedDelayedCalls = Object::getDeathHook(ObjectDeathHook::DelayedCalls);
        Object::setDeathHook(ObjectDeathHook::Animators, nullptr);
        Object::setDeathHook(ObjectDeathHook::DelayedCalls, nullptr);
    }
    void TearDown() override
    {
        Object::setDeathHook(ObjectDeathHook::Animators, savedAnimators);
        Object::setDeathHook(ObjectDeathHook::DelayedCalls, savedDelayedCalls);
        ObjectKernelTest::TearDown();
    }
    ObjectDeathHookFunction savedAnimators = nullptr;
    ObjectDeathHookFunction savedDelayedCalls = nullptr;
};

TEST_F(ObjectTest, IdsStartAt1001AndRiseByOnePerObjectOfAnyClass)
{
    // Ids follow the order of construction, and a Recorder takes one like a plain Object. The
    // exact numbers hold only if the count starts afresh for this test, so no object may be made
    // before these three.
    auto first = std::make_unique<Object>();
    auto second = std::make_unique<Recorder>();
    auto third = std::make_unique<Object>();
    EXPECT_EQ(first->getId(), 1001);
    EXPECT_EQ(second->getId(), 1002);
    EXPECT_EQ(third->getId(), 1003);
    EXPECT_EQ(third->getIdString(), "1003");
}

TEST_F(ObjectTest, NewObjectHasNoStateNoStoreAndNamesItsClass)
{
    Object object;
    EXPECT_EQ(object.getState(), -1);
    EXPECT_EQ(object.getPropertyStore(), nullptr);
    EXPECT_FALSE(object.hasProperty("deleted"));
    EXPECT_EQ(object.getClassName(), "Object");
    std::string text = object.toString();
    // ":Object" has 7 characters. The text must be longer than that, so something has to stand
    // before the class name.
    EXPECT_GT(text.size(), 7u);
    EXPECT_EQ(text.substr(text.size() - 7), ":Object");
    Recorder recorder;
    EXPECT_EQ(recorder.getClassName(), "Recorder");
    EXPECT_TRUE(object.setState(4));
    EXPECT_EQ(object.getState(), 4);
}

TEST_F(ObjectTest, DeferredDestroyTwiceQueuesOnceAndAnImmediateDestroyAfterItDoesNothing)
{
    auto* object = new Object();
    WeakPointer<Object> watch(object);
    // The first call queues the object and marks it destroyed; from then on both kinds of destroy
    // do nothing. The immediate one must not delete it either, or the queue would be left with an
    // object that is already gone.
    object->destroy(true);
    object->destroy(true);
    object->destroy(false);
    EXPECT_EQ(Object::pendingDeletions().size(), 1u);
    EXPECT_TRUE(watch.get() != nullptr);
    EXPECT_TRUE(object->isDestroyed());
    Object::runPendingDeletions();
    EXPECT_EQ(watch.get(), nullptr);
    EXPECT_TRUE(Object::pendingDeletions().empty());
}

TEST_F(ObjectTest, ImmediateDestroyDeletesAtOnce)
{
    auto* object = new Object();
    WeakPointer<Object> watch(object);
    object->destroy(false);
    EXPECT_EQ(watch.get(), nullptr);
}

TEST_F(ObjectTest, ObjectQueuedByADestructorDuringTheWalkDiesInTheSameWalk)
{
    // Each destructor queues the next object, so the queue grows while it is being worked off:
    // deleting the first adds the second, and deleting that adds the third. The walk has to go on
    // until nothing is left, not just cover the one entry it started with.
    struct Chain : Object {
        ~Chain() override
        {
            if (next != nullptr) {
                next->destroyLater();
            }
        }
        Object* next = nullptr;
    };
    auto* first = new Chain();
    auto* second = new Chain();
    auto* third = new Object();
    first->next = second;
    second->next = third;
    WeakPointer<Object> watchThird(third);
    first->destroyLater();
    Object::runPendingDeletions();
    EXPECT_EQ(watchThird.get(), nullptr);
    EXPECT_TRUE(Object::pendingDeletions().empty());
}

TEST_F(ObjectTest, DeletedListenerHearsTheIdButPropertySetListenersDoNot)
{
    auto* object = new Object();
    Recorder listener("l");
    object->addPropertyListener("deleted", Functor(&listener, &Recorder::onInt));
    object->addPropertiesListener(Functor(&listener, &Recorder::onVoid));
    // Read before the destroy, as the object is gone afterwards. The listener is told this id as
    // the new value of "deleted".
    int32_t id = object->getId();
    object->destroy(false);
    EXPECT_EQ(listener.calls, Calls { "l/int:" + std::to_string(id) });
}

TEST_F(ObjectTest, DeletedListenerStillSeesTheObjectWhole)
{
    auto* object = new Object();
    object->addStringProperty("name", "whole");
    std::string seen;
    int seenId = 0;
    Recorder listener("l");
    // The listener reads the dying object through the current sender. This works only while the
    // notice goes out before the store and the id are torn down, and a plain delete has to keep
    // that order just as destroy does.
    listener.action = [&] {
        seen = Object::currentPropertySender()->getStringProperty("name");
        seenId = Object::currentPropertySender()->getId();
    };
    object->addPropertyListener("deleted", Functor(&listener, &Recorder::onInt));
    int32_t id = object->getId();
    delete object;
    EXPECT_EQ(seen, "whole");
    EXPECT_EQ(seenId, id);
}

TEST_F(ObjectTest, ObjectWithoutStoreDiesWithoutCreatingOne)
{
    struct Probe : Object {
        ~Probe() override { hadStore = getPropertyStore() != nullptr; }
        // A reference, so that the answer outlives the probe. The caller starts it at true, which
        // means a false can only come from the destructor.
        bool& hadStore;
        explicit Probe(bool& flag)
            : hadStore(flag)
        {
        }
    };
    bool hadStore = true;
    delete new Probe(hadStore);
    EXPECT_FALSE(hadStore);
}

// Hooks are plain function pointers and cannot capture anything, so they report through these two
// variables. deathOrder has to point at a live list before a hook is installed, because the hooks
// write through it unchecked.
int deathHookCalls = 0;
Calls* deathOrder = nullptr;
void animatorHook(Object*)
{
    ++deathHookCalls;
    deathOrder->push_back("animators");
}
void delayHook(Object*)
{
    ++deathHookCalls;
    deathOrder->push_back("delays");
}

TEST_F(ObjectTest, DeathHooksRunAnimatorsFirstAndNotAfterTheEngineStopped)
{
    Calls order;
    deathOrder = &order;
    deathHookCalls = 0;
    // Installed in the reverse of the expected order, to show that the kind of hook decides who
    // runs first and not the time of registration.
    Object::setDeathHook(ObjectDeathHook::DelayedCalls, &delayHook);
    Object::setDeathHook(ObjectDeathHook::Animators, &animatorHook);
    delete new Object();
    EXPECT_EQ(order, (Calls { "animators", "delays" }));
    // From here on objects die without calling the hooks, so the count stays at the 2 calls of the
    // first deletion.
    engineStopped = true;
    delete new Object();
    EXPECT_EQ(deathHookCalls, 2);
}

TEST_F(ObjectTest, WeakReferencesAreClearedOnlyAfterTheDeathNotices)
{
    auto* object = new Object();
    WeakPointer<Object> watch(object);
    bool aliveDuringNotice = false;
    Recorder listener("l");
    // A death listener can still reach the object through a weak pointer; the same pointer gives
    // null as soon as the delete has returned.
    listener.action = [&] { aliveDuringNotice = watch.get() != nullptr; };
    object->addPropertyListener("deleted", Functor(&listener, &Recorder::onInt));
    delete object;
    EXPECT_TRUE(aliveDuringNotice);
    EXPECT_EQ(watch.get(), nullptr);
}

// --- children and watched pointers ---------------------------------------------------------

TEST_F(ObjectTest, ChildIsNulledWhenItDiesAndTheEntryStays)
{
    Object holder;
    auto* a = new Object();
    holder.setChild("target", a);
    EXPECT_EQ(holder.getChild("target"), a);
    a->destroy(false);
    EXPECT_EQ(holder.getChild("target"), nullptr);
    // Only the value is nulled. The name stays in the map, so count() tells whether a child was
    // ever set and not whether it is alive.
    EXPECT_EQ(holder.getPropertyStore()->children.count("target"), 1u);
}

TEST_F(ObjectTest, ChildHeldUnderTwoNamesKeepsItsListenerUntilTheLastNameLetsGo)
{
    Object holder;
    auto* a = new Object();
    auto* b = new Object();
    holder.setChild("x", a);
    holder.setChild("y", a);
    // The holder has one listener per held object, not per name. Moving "x" to b must keep the one
    // on a because "y" still needs it; only when "y" lets go as well is it removed.
    holder.setChild("x", b);
    EXPECT_TRUE(a->hasPropertyListenerOf("deleted", &holder));
    holder.setChild("y", nullptr);
    EXPECT_FALSE(a->hasPropertyListenerOf("deleted", &holder));
    holder.setChild("y", a);
    a->destroy(false);
    EXPECT_EQ(holder.getChild("y"), nullptr);
    EXPECT_EQ(holder.getChild("x"), b);
    b->destroy(false);
    EXPECT_EQ(holder.getChild("x"), nullptr);
}

TEST_F(ObjectTest, WatchedPointerIsNulledWhenItsObjectDies)
{
    struct Holder : Object {
        Object* target = nullptr;
        Object* other = nullptr;
    } holder;
    auto* a = new Object();
    holder.setWatchedPointer(&holder.target, a);
    // A repeated set of the same object must not register again, so there is still exactly one
    // listener on its "deleted".
    holder.setWatchedPointer(&holder.target, a); // unchanged: nothing happens
    EXPECT_EQ(a->getPropertyStore()->propertyListeners.peek()->at("deleted").size(), 1u);
    a->destroy(false);
    EXPECT_EQ(holder.target, nullptr);
}

TEST_F(ObjectTest, TwoWatchedVariablesShareTheListenerUntilBothMoveOn)
{
    struct Holder : Object {
        Object* first = nullptr;
        Object* second = nullptr;
    } holder;
    auto* a = new Object();
    auto* b = new Object();
    holder.setWatchedPointer(&holder.first, a);
    holder.setWatchedPointer(&holder.second, a);
    // The second variable still points at a, so the listener has to survive this move. When a
    // dies, only the variable that holds it is nulled, and the first one keeps b.
    holder.setWatchedPointer(&holder.first, b);
    EXPECT_TRUE(a->hasPropertyListenerOf("deleted", &holder));
    a->destroy(false);
    EXPECT_EQ(holder.second, nullptr);
    EXPECT_EQ(holder.first, b);
    holder.setWatchedPointer(&holder.first, nullptr);
    EXPECT_FALSE(b->hasPropertyListenerOf("deleted", &holder));
    b->destroy(false);
}

TEST_F(ObjectTest, DyingHolderLeavesNoListenerOnWhatItHeld)
{
    struct Holder : Object {
        Object* watched = nullptr;
    };
    auto* holder = new Holder();
    auto* a = new Object();
    auto* b = new Object();
    holder->setChild("a", a);
    holder->setWatchedPointer(&holder->watched, b);
    // The holder must take its listeners off both objects while they are alive, since they outlive
    // it here and would otherwise notify it when they die.
    holder->destroy(false);
    EXPECT_FALSE(a->hasPropertyListener("deleted"));
    EXPECT_FALSE(b->hasPropertyListener("deleted"));
    a->destroy(false); // calls nobody of the dead holder
    b->destroy(false);
}

// Death-notice scenarios: several holders of one object, some of which die first or during the
// notice itself.
TEST_F(ObjectTest, HolderDestroyedByAnEarlierDeathNoticeIsSkipped)
{
    auto* victim = new Object();
    auto* firstHolder = new Object();
    auto* secondHolder = new Object();
    firstHolder->setChild("v", victim);
    secondHolder->setChild("v", victim);
    Recorder killer("killer");
    victim->addPropertyListener("deleted", Functor(&killer, &Recorder::onInt));
    killer.action = [&] {
        // The notice of the first listener deletes a holder whose listener is still to come.
        secondHolder->destroy(false);
        secondHolder = nullptr;
    };
    // Reorder: the killer must come before the second holder's listener.
    victim->removePropertyListenersOf("deleted", nullptr);
    // onChildDeleted is the handler that nulls the holder's entry. It is registered by hand
    // because the clearing above also dropped what setChild had registered.
    victim->addPropertyListener("deleted", Functor(firstHolder, &Object::onChildDeleted));
    victim->addPropertyListener("deleted", Functor(&killer, &Recorder::onInt));
    victim->destroy(false);
    EXPECT_EQ(firstHolder->getChild("v"), nullptr);
    EXPECT_EQ(secondHolder, nullptr);
    firstHolder->destroy(false);
}

TEST_F(ObjectTest, ListOfDeathNoticesFollowsRegistrationOrder)
{
    auto* victim = new Object();
    Recorder a("a"), b("b");
    Calls log;
    a.action = [&] { log.push_back("a"); };
    b.action = [&] { log.push_back("b"); };
    // Registered as b before a, so that the expected order differs from the alphabetical order and
    // from the order of declaration.
    victim->addPropertyListener("deleted", Functor(&b, &Recorder::onInt));
    victim->addPropertyListener("deleted", Functor(&a, &Recorder::onInt));
    victim->destroy(false);
    EXPECT_EQ(log, (Calls { "b", "a" }));
}

TEST_F(ObjectTest, CreateListItemMakesAPlainObject)
{
    Object object;
    // The caller owns the new item, hence the unique_ptr.
    std::unique_ptr<Object> item(object.createListItem("list"));
    EXPECT_EQ(item->getClassName(), "Object");
}

} // namespace

namespace {

// Death-notice scenarios over one holder and two held objects, driven by small commands:
//   "child NAME OBJ"  setChild(NAME, OBJ)         OBJ is a, b or -
//   "watch VAR OBJ"   setWatchedPointer(&VAR, OBJ) VAR is p or q
//   "kill OBJ"        destroy(false) of a, b or holder
// After the steps, `expect` lists "NAME=OBJ" for children and variables (holder alive), and
// "listens:OBJ=0|1" for whether the holder still listens to an object's "deleted", and
// "heard:OBJ=0|1" for whether anybody does.
struct DeathScenario {
    // Also used as the test's name suffix, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::vector<std::string> steps;
    std::vector<std::string> expect;
};

struct WatchingHolder : Object {
    Object* p = nullptr;
    Object* q = nullptr;
};

class ObjectDeathNotices : public ObjectKernelTest, public ::testing::WithParamInterface<DeathScenario> { };

TEST_P(ObjectDeathNotices, HoldersForgetExactlyTheObjectsThatDied)
{
    auto* holder = new WatchingHolder();
    Object* a = new Object();
    Object* b = new Object();
    // The steps may delete any of the three objects, so whether one is alive is always asked
    // through these weak pointers and not through the raw ones.
    WeakPointer<WatchingHolder> holderAlive(holder);
    WeakPointer<Object> aAlive(a), bAlive(b);
    // Gives null for "-" and also for an object that has died, so killing the same object twice
    // has no effect.
    auto object = [&](const std::string& n) -> Object* {
        if (n == "a")
            return aAlive.get();
        if (n == "b")
            return bAlive.get();
        return nullptr;
    };
    auto nameOf = [&](const Object* o) -> std::string {
        // Null has to be tested first: once a is dead its weak pointer is null too, and an empty
        // variable would be reported as "a". A pointer left behind to a dead object matches
        // nothing and comes out as "?", which fails the comparison.
        if (o == nullptr)
            return "-";
        if (o == aAlive.get())
            return "a";
        if (o == bAlive.get())
            return "b";
        return "?";
    };
    for (const std::string& step : GetParam().steps) {
        std::istringstream words(step);
        std::string verb, first, second;
        // "kill a" has only two words and leaves second empty. The verb kill is not compared at
        // all: whatever is neither child nor watch ends in the two kill branches.
        words >> verb >> first >> second;
        if (verb == "child") {
            holder->setChild(first, object(second));
        } else if (verb == "watch") {
            holder->setWatchedPointer(first == "p" ? &holder->p : &holder->q, object(second));
        } else if (first == "holder") {
            holder->destroy(false);
        } else if (Object* doomed = object(first)) {
            doomed->destroy(false);
        }
    }
    for (const std::string& expectation : GetParam().expect) {
        // "listens:b=1" is split into the key "listens:b" and the wanted "1"; the key's prefix
        // then selects the kind of check.
        auto equals = expectation.find('=');
        std::string key = expectation.substr(0, equals);
        std::string want = expectation.substr(equals + 1);
        if (key.rfind("heard:", 0) == 0) {
            Object* held = object(key.substr(6));
            ASSERT_NE(held, nullptr) << expectation;
            EXPECT_EQ(held->hasPropertyListener("deleted") ? "1" : "0", want) << GetParam().name << ": " << expectation;
        } else if (key.rfind("listens:", 0) == 0) {
            Object* held = object(key.substr(8));
            ASSERT_NE(held, nullptr) << expectation;
            // The holder must be alive before it is passed on, because a null object would ask for
            // plain function listeners instead. A dead holder counts as not listening.
            bool listens = holderAlive.get() != nullptr && held->hasPropertyListenerOf("deleted", holderAlive.get());
            EXPECT_EQ(listens ? "1" : "0", want) << GetParam().name << ": " << expectation;
        } else if (key == "p" || key == "q") {
            ASSERT_NE(holderAlive.get(), nullptr);
            EXPECT_EQ(nameOf(key == "p" ? holder->p : holder->q), want) << GetParam().name << ": " << expectation;
        } else {
            ASSERT_NE(holderAlive.get(), nullptr);
            EXPECT_EQ(nameOf(holder->getChild(key)), want) << GetParam().name << ": " << expectation;
        }
    }
    // Frees what the steps left alive. The held objects go first, so their notices still find the
    // holder if it lives.
    for (WeakPointer<Object>* alive : { &aAlive, &bAlive }) {
        if (Object* left = alive->get()) {
            left->destroy(false);
        }
    }
    if (WatchingHolder* left = holderAlive.get()) {
        left->destroy(false);
    }
}

// In twoNamesOneObject, "x" moves from a to b while "y" stays on a, so the death of a nulls "y"
// alone and the holder keeps listening to b. holderDiesFirst expects nothing in the end; its point
// is that a and b can die after their holder. Once the holder is gone only "heard" is a useful
// question, as "listens" would answer 0 anyway.
INSTANTIATE_TEST_SUITE_P(Scenarios, ObjectDeathNotices,
    ::testing::Values(DeathScenario { "childDies", { "child target a", "kill a" }, { "target=-" } },
        DeathScenario { "otherChildLives", { "child x a", "child y b", "kill a" }, { "x=-", "y=b", "listens:b=1" } },
        DeathScenario {
            "twoNamesOneObject", { "child x a", "child y a", "child x b", "kill a" }, { "x=b", "y=-", "listens:b=1" } },
        DeathScenario {
            "lastNameLetsGo", { "child x a", "child y a", "child x b", "child y -" }, { "x=b", "y=-", "listens:a=0" } },
        DeathScenario { "watchedDies", { "watch p a", "kill a" }, { "p=-" } },
        DeathScenario { "watchSameValueTwice", { "watch p a", "watch p a", "kill a" }, { "p=-" } },
        DeathScenario { "twoVariablesOneObject", { "watch p a", "watch q a", "watch p b", "kill a" },
            { "p=b", "q=-", "listens:b=1" } },
        DeathScenario { "variableLetsGo", { "watch p a", "watch p -" }, { "p=-", "listens:a=0" } },
        DeathScenario { "childAndWatchOfOneObject", { "child x a", "watch p a", "kill a" }, { "x=-", "p=-" } },
        DeathScenario { "holderDiesFirst", { "child x a", "watch p b", "kill holder", "kill a", "kill b" }, {} },
        DeathScenario { "holderDiesFirstListenersGone", { "child x a", "watch p a", "kill holder" }, { "heard:a=0" } }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

TEST_F(ObjectTest, QueuedObjectDeletedByItsOwnerIsNotDeletedAgainByTheWalk)
{
    auto* object = new Object();
    object->destroyLater();
    // The destructor finds the object's place in the queue and nulls it without removing the
    // entry, so the size stays 1. The walk must therefore expect null entries and skip them.
    delete object; // the owner's plain deletion before the walk
    EXPECT_EQ(Object::pendingDeletions().size(), 1u);
    EXPECT_EQ(Object::pendingDeletions()[0], nullptr);
    Object::runPendingDeletions(); // under ASan a second deletion would be reported
    EXPECT_TRUE(Object::pendingDeletions().empty());
}

} // namespace
