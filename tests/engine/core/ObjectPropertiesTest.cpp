/*
 * Checks how an Object keeps named, typed properties and tells listeners about changes to them. A
 * value sits in a record of the object's property store, and a bound record also points at a
 * variable of the caller; adds, sets, binds, removals and refreshes work on these and then walk
 * the listener lists. Recorder objects write each call down as text such as "r/int:5" and can run
 * an action inside the call, which lets a test alter the store in the middle of a walk. The order
 * of registration matters throughout: a listener registered before the property exists hears the
 * add as well.
 */
#include "ObjectTestSupport.h"
#include "engine/core/Object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

using Calls = std::vector<std::string>;

class ObjectPropertiesTest : public ObjectKernelTest { };

TEST_F(ObjectPropertiesTest, FirstAddCreatesTheStoreWithDeletedBeforeTheProperty)
{
    // A fresh object has no store at all, so even "deleted" is absent until the first add. That
    // add brings in "deleted" with -1, the value of an object that is not being destroyed, and
    // starts the store at version 1.
    Object object;
    EXPECT_FALSE(object.hasProperty("deleted"));
    object.addIntProperty("hp", 5, false);
    ASSERT_NE(object.getPropertyStore(), nullptr);
    EXPECT_EQ(object.getIntProperty("deleted"), -1);
    EXPECT_EQ(object.getIntProperty("hp"), 5);
    EXPECT_EQ(object.getPropertyStore()->version, 1);
}

TEST_F(ObjectPropertiesTest, AddWithoutOverwriteKeepsTheFirstValueAndNotifiesNobody)
{
    Object object;
    Recorder r("r");
    // Listening to a name that has no property yet is allowed, and the later add counts as a
    // change, which gives the first "r/int:5".
    object.addPropertyListener("hp", Functor(&r, &Recorder::onInt));
    object.addIntProperty("hp", 5, false);
    object.addIntProperty("hp", 6, false);
    EXPECT_EQ(object.getIntProperty("hp"), 5);
    EXPECT_EQ(r.calls, Calls { "r/int:5" });
    // An add with overwrite notifies even when the value is equal, unlike a plain set: 5 over 5
    // produces the second call.
    object.addIntProperty("hp", 5, true);
    EXPECT_EQ(r.calls, (Calls { "r/int:5", "r/int:5" }));
}

TEST_F(ObjectPropertiesTest, AddOfAnotherTypeIsIgnored)
{
    Object object;
    object.addIntProperty("hp", 5);
    // Overwrite replaces a value but not a type, so the int record survives. The typed float
    // getter then answers 0 because the types differ, while getNumberProperty converts and answers
    // 5.0.
    object.addFloatProperty("hp", 2.5f, true);
    EXPECT_EQ(object.getFloatProperty("hp"), 0.0f);
    EXPECT_EQ(object.getNumberProperty("hp"), 5.0);
    EXPECT_EQ(object.getIntProperty("hp"), 5);
}

TEST_F(ObjectPropertiesTest, SetNotifiesOnlyRealChangesUnlessForced)
{
    Object object;
    Recorder r("r");
    object.addIntProperty("hp", 5);
    object.addPropertyListener("hp", Functor(&r, &Recorder::onInt));
    // The listener came after the add, so its log is still empty here. Setting 5 over 5 is no
    // change and stays silent; the same set with force is heard, and so is the real change to 6.
    object.setIntProperty("hp", 5);
    EXPECT_TRUE(r.calls.empty());
    object.setIntProperty("hp", 5, true);
    object.setIntProperty("hp", 6);
    EXPECT_EQ(r.calls, (Calls { "r/int:5", "r/int:6" }));
    // A set never creates a property and never changes its type. Both calls are dropped without an
    // error, so a misspelt name goes unnoticed by the caller.
    object.setIntProperty("missing", 1);
    object.setFloatProperty("hp", 1.0f); // another type: nothing
    EXPECT_EQ(object.getIntProperty("hp"), 6);
}

TEST_F(ObjectPropertiesTest, RebindingMovesTheBindingAndAnAddLeavesItBoundButUnwritten)
{
    Object object;
    int32_t first = 0;
    int32_t second = 0;
    // The last two arguments are the persistent and the read-only flag. The rebind on the next
    // line leaves both at their defaults, which is why the plain set to 9 gets through although
    // the first binding was read-only.
    object.bindIntProperty("hp", &first, 3, true, true);
    object.bindIntProperty("hp", &second, 4);
    EXPECT_EQ(first, 3); // the old variable is left as it was
    EXPECT_EQ(second, 4);
    object.setIntProperty("hp", 9);
    EXPECT_EQ(second, 9);
    EXPECT_EQ(first, 3);

    object.bindIntProperty("level", &first, 1, true, true);
    // An overwriting add on a bound property changes the record only: its value becomes 7 and both
    // flags are cleared, but the pointer to the variable stays. Reads go through that pointer and
    // still give 1, so record and variable differ until the next set writes both.
    object.addIntProperty("level", 7, true);
    const PropertyRecord& record = object.getPropertyStore()->properties.at("level");
    EXPECT_TRUE(record.isBound());
    EXPECT_FALSE(record.isReadOnly());
    EXPECT_FALSE(record.isPersistent());
    EXPECT_EQ(record.value.intValue, 7);
    EXPECT_EQ(first, 1); // the variable is not written by the add
    EXPECT_EQ(object.getIntProperty("level"), 1);
    object.setIntProperty("level", 5); // no longer read-only
    EXPECT_EQ(first, 5);
}

TEST_F(ObjectPropertiesTest, DirectWriteOfABoundVariableIsReportedByTheNextSet)
{
    struct Unit : Object {
        int32_t hp = 0;
    } unit;
    Recorder r("r");
    unit.bindIntProperty("hp", &unit.hp, 10);
    EXPECT_EQ(unit.hp, 10);
    unit.addPropertyListener("hp", Functor(&r, &Recorder::onInt));
    // Writing the variable directly bypasses the store. Reads see 3 at once, but the record still
    // holds 10, the value listeners were last told.
    unit.hp = 3;
    EXPECT_EQ(unit.getIntProperty("hp"), 3);
    // A set compares the new value with the recorded one as well as the variable, so 3 over a
    // variable that is already 3 is still reported, because the record says 10. It then records 3,
    // and the second identical set is silent.
    unit.setIntProperty("hp", 3); // the listeners were last told 10
    EXPECT_EQ(r.calls, Calls { "r/int:3" });
    unit.setIntProperty("hp", 3);
    EXPECT_EQ(r.calls.size(), 1u);
}

TEST_F(ObjectPropertiesTest, ReadOnlyPropertyNeedsForceAndThenOnlyTheListenersHear)
{
    struct Unit : Object {
        int32_t level = 0;
    } unit;
    Recorder r("r");
    unit.bindIntProperty("level", &unit.level, 2, false, true);
    unit.addPropertyListener("level", Functor(&r, &Recorder::onInt));
    unit.setIntProperty("level", 4);
    EXPECT_TRUE(r.calls.empty());
    // Force on a read-only property reaches the listeners but not the variable: they hear 4 while
    // the getter and the variable both keep 2. A listener that needs the real value has to read it
    // back instead of using its argument.
    unit.setIntProperty("level", 4, true);
    EXPECT_EQ(r.calls, Calls { "r/int:4" });
    EXPECT_EQ(unit.getIntProperty("level"), 2);
    EXPECT_EQ(unit.level, 2);
}

TEST_F(ObjectPropertiesTest, NanAlwaysNotifies)
{
    Object object;
    Recorder r("r");
    // NaN compares unequal to itself, so the change test is true on every set. The add comes
    // before the listener is registered, which leaves exactly the two sets to be counted.
    object.addDoubleProperty("x", std::numeric_limits<double>::quiet_NaN());
    object.addPropertyListener("x", Functor(&r, &Recorder::onDouble));
    object.setDoubleProperty("x", std::numeric_limits<double>::quiet_NaN());
    object.setDoubleProperty("x", std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(r.calls.size(), 2u);
}

TEST_F(ObjectPropertiesTest, RemoveAllPropertiesLeavesDeletedOnALiveObjectOnly)
{
    Object object;
    Recorder r("r");
    object.addIntProperty("a", 1);
    object.addStringProperty("b", "x");
    object.addPropertyListener("a", Functor(&r, &Recorder::onInt));
    object.addPropertiesListener(Functor(&r, &Recorder::onVoid));
    // Property listeners and property-set listeners go together with the values. "deleted" is put
    // back or kept with -1 because code that asks whether a live object is being destroyed reads
    // it.
    object.removeAllProperties();
    ASSERT_EQ(object.getPropertyStore()->properties.size(), 1u);
    EXPECT_EQ(object.getIntProperty("deleted"), -1);
    EXPECT_FALSE(object.hasPropertyListener("a"));
    EXPECT_FALSE(object.hasPropertiesListener(&r));

    auto* doomed = new Object();
    doomed->addIntProperty("a", 1);
    // A deferred destroy only queues the object, so it can still be used until the queue is run.
    // For an object in that state the removal takes "deleted" away too and leaves the map empty.
    doomed->destroy(true);
    doomed->removeAllProperties();
    EXPECT_TRUE(doomed->getPropertyStore()->properties.empty());
    Object::runPendingDeletions();
}

TEST_F(ObjectPropertiesTest, RefreshByPrefixTouchesOnlyMatchingNames)
{
    struct Panel : Object {
        float uiX = 0.0f;
    };
    Object object;
    Panel child;
    float uiX = 0.0f;
    std::vector<int32_t> cells { 1, 2 };
    std::vector<int32_t> others { 3 };
    Recorder r("r");
    object.bindFloatProperty("uiX", &uiX, 1.5f);
    // "xui" contains the prefix but does not start with it, so it has to stay untouched, as does
    // the list bound under "cells".
    object.addFloatProperty("xui", 2.0f);
    object.bindIntList("uiCells", &cells);
    object.bindIntList("cells", &others);
    object.bindObject("uiPanel", &child);
    child.bindFloatProperty("uiX", &child.uiX, 7.0f);
    object.addPropertyListener("uiX", Functor(&r, &Recorder::onFloat));
    object.addPropertyListener("xui", Functor(&r, &Recorder::onFloat));
    // An int listener on a float property is deliberate: its entry reads "r/int:7", which tells
    // the child's notification apart from the parent's float one in the shared log.
    child.addPropertyListener("uiX", Functor(&r, &Recorder::onInt));
    // Both variables are now written behind the store's back, 1.5 to 9 in the parent and 7 to 8 in
    // the child, so that the refresh has something to restore.
    uiX = 9.0f;
    child.uiX = 8.0f;
    object.setFloatProperty("xui", 3.0f);
    // The set of "xui" was heard. Clearing the log here leaves only what the refresh itself
    // causes.
    r.calls.clear();
    // Three things happen for names that start with "ui": bound variables get their recorded value
    // back, bound lists are emptied, and bound objects are refreshed with the same prefix. The
    // child is reached only because its own name, "uiPanel", matches too.
    object.refreshProperties("ui");
    EXPECT_EQ(uiX, 1.5f); // written back from the recorded value
    EXPECT_EQ(object.getFloatProperty("xui"), 3.0f);
    EXPECT_TRUE(cells.empty());
    EXPECT_EQ(others.size(), 1u);
    EXPECT_EQ(child.uiX, 7.0f);
    // uiX was last told 1.5: the variable changed, so the write-back notifies; the child too.
    EXPECT_EQ(r.calls, (Calls { "r/float:1.500000", "r/int:7" }));
}

TEST_F(ObjectPropertiesTest, EveryTypeRoundTripsOwnedAndBound)
{
    struct Holder : Object {
        int32_t i = 0;
        int64_t l = 0;
        float f = 0;
        double d = 0;
        BigNumber b;
        std::string s;
    } h;
    // 1 shifted by 40 needs more than 32 bits, so a path that narrowed the value to int would
    // return 0 here.
    h.addInt64Property("l", 1LL << 40);
    h.addBigNumberProperty("b", BigNumber(5, 6));
    h.addStringProperty("s", "text");
    EXPECT_EQ(h.getInt64Property("l"), 1LL << 40);
    EXPECT_EQ(h.getBigNumberProperty("b"), BigNumber(5, 6));
    EXPECT_EQ(h.getStringProperty("s"), "text");
    // getNumberProperty answers 0 for a string and for a BigNumber alike, so 0 does not tell a
    // caller whether the property is numeric.
    EXPECT_EQ(h.getNumberProperty("s"), 0.0);
    EXPECT_EQ(h.getNumberProperty("b"), 0.0);
    h.bindDoubleProperty("d", &h.d, 0.25, true);
    h.bindStringProperty("bs", &h.s, "bound");
    h.bindBigNumberProperty("bb", &h.b, BigNumber(1, 2));
    EXPECT_EQ(h.s, "bound");
    h.setStringProperty("bs", "changed");
    EXPECT_EQ(h.s, "changed");
    EXPECT_EQ(h.getDoubleProperty("d"), 0.25);
    EXPECT_TRUE(h.getPropertyStore()->properties.at("d").isPersistent());
    EXPECT_EQ(h.getBigNumberProperty("bb"), BigNumber(1, 2));
    // The pointer is untyped, so the caller must cast it to exactly the type the property was made
    // with, here double. An unknown name gives null and has to be checked for before reading.
    const void* pointer = h.getPropertyValuePointer("d");
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(*static_cast<const double*>(pointer), 0.25);
    EXPECT_EQ(h.getPropertyValuePointer("none"), nullptr);
}

TEST_F(ObjectPropertiesTest, ReadsWithoutAStoreAnswerTheEmptyValueAndCreateNothing)
{
    Object object;
    // None of these calls may create the store as a side effect. The last check, that it is still
    // null, covers all of them, so a new call added to this test belongs above it.
    object.setIntProperty("a", 1);
    object.removeProperty("a");
    object.removeAllProperties();
    object.removePropertyListener("a", Functor());
    EXPECT_EQ(object.getStringProperty("a"), "");
    EXPECT_EQ(object.getNumberProperty("a"), 0.0);
    EXPECT_FALSE(object.hasPropertyListener("a"));
    EXPECT_EQ(object.getChild("a"), nullptr);
    EXPECT_EQ(object.getPropertyStore(), nullptr);
}

TEST_F(ObjectPropertiesTest, RemovePropertyDropsItsListenersOrElseTheBoundObject)
{
    Object object;
    Object child;
    Recorder r("r");
    object.addIntProperty("a", 1);
    object.addPropertyListener("a", Functor(&r, &Recorder::onInt));
    object.removeProperty("a");
    EXPECT_FALSE(object.hasProperty("a"));
    EXPECT_FALSE(object.hasPropertyListener("a"));
    // Bound objects are kept in a map of their own, apart from the value records. removeProperty
    // turns to that map when no property has the name, so one call serves both kinds.
    object.bindObject("kid", &child);
    object.removeProperty("kid");
    EXPECT_EQ(object.getPropertyStore()->boundObjects.count("kid"), 0u);
}

TEST_F(ObjectPropertiesTest, PropertyVersionIsRecordedByLaterProperties)
{
    Object object;
    object.addIntProperty("a", 1);
    // The version is stamped on a record when it is made and not updated afterwards: "a" keeps 1
    // while "b" gets 3. A bound list has no value record, so its version is kept in bindVersions.
    object.setPropertyVersion(3);
    object.addIntProperty("b", 1);
    std::vector<int32_t> list;
    object.bindIntList("c", &list);
    EXPECT_EQ(object.getPropertyStore()->properties.at("a").version, 1);
    EXPECT_EQ(object.getPropertyStore()->properties.at("b").version, 3);
    EXPECT_EQ(object.getPropertyStore()->bindVersions.at("c"), 3);
}

// --- listeners -----------------------------------------------------------------------------

// Property values of every type delivered to listeners of every kind, through the store.
TEST_F(ObjectPropertiesTest, ListenersReceiveValuesConvertedToTheirKind)
{
    struct Case {
        const char* property;
        const char* listener;
        const char* expected; // "" = not called
    };
    // Numbers are converted to the listener's kind, and pairs without a conversion are skipped
    // silently. An int64 keeps its low 32 bits, so 4294967301 arrives as 5; floats are cut toward
    // zero, so 2.75 gives 2 and -2.75 gives -2. The rule is not symmetric: an int reaches a
    // BigNumber listener, but a BigNumber does not reach a double listener.
    const Case cases[] = {
        { "int", "int", "int:-3" },
        { "int", "float", "float:-3.000000" },
        { "int", "string", "" },
        { "int64", "int", "int:5" },
        { "float", "int", "int:2" },
        { "negfloat", "int", "int:-2" },
        { "double", "float", "float:0.100000" },
        { "big", "big", "big:1234|5" },
        { "big", "double", "" },
        { "string", "string", "string:ab" },
        { "string", "int", "" },
        { "int", "big", "big:-3000|2" },
    };
    for (const Case& c : cases) {
        Object object;
        Recorder r("r");
        std::string listener = c.listener;
        Functor f = listener == "int" ? Functor(&r, &Recorder::onInt)
            : listener == "float"     ? Functor(&r, &Recorder::onFloat)
            : listener == "double"    ? Functor(&r, &Recorder::onDouble)
            : listener == "big"       ? Functor(&r, &Recorder::onBigNumber)
                                      : Functor(&r, &Recorder::onString);
        // The listener is registered first so that the add below is itself the notification under
        // test. Each round has a fresh object, hence one call at most.
        object.addPropertyListener("p", f);
        std::string property = c.property;
        if (property == "int")
            object.addIntProperty("p", -3);
        if (property == "int64")
            object.addInt64Property("p", (1LL << 32) + 5);
        if (property == "float")
            object.addFloatProperty("p", 2.75f);
        if (property == "negfloat")
            object.addFloatProperty("p", -2.75f);
        if (property == "double")
            object.addDoubleProperty("p", 0.1);
        if (property == "big")
            object.addBigNumberProperty("p", BigNumber(123450000, 0));
        if (property == "string")
            object.addStringProperty("p", "ab");
        // An empty expectation must become an empty list. Prefixing it like the others would ask
        // for one call logged as "r/".
        std::string expected = c.expected;
        Calls want = expected.empty() ? Calls {} : Calls { "r/" + expected };
        EXPECT_EQ(r.calls, want) << c.property << " -> " << c.listener;
    }
}

TEST_F(ObjectPropertiesTest, ListenerThatRemovesItselfHearsOnlyTheChangeThatMadeItLeave)
{
    Object object;
    Recorder r("r");
    Functor listener(&r, &Recorder::onInt);
    // The listener list is changed while it is being walked. The removal finds the entry by
    // comparing functors, so it needs the same functor that was registered.
    r.action = [&] { object.removePropertyListener("hp", listener); };
    object.addIntProperty("hp", 1);
    object.addPropertyListener("hp", listener);
    object.setIntProperty("hp", 2);
    object.setIntProperty("hp", 3);
    EXPECT_EQ(r.calls, Calls { "r/int:2" });
    EXPECT_FALSE(object.hasPropertyListener("hp"));
}

TEST_F(ObjectPropertiesTest, ListenerAddedDuringAWalkHearsNestedAndLaterChangesOnly)
{
    Object object;
    Recorder first("first"), second("second");
    object.addIntProperty("hp", 0);
    int step = 0;
    // The step counter stops the recursion, since the nested set calls this action again. Setting
    // 1 starts the outer walk with only the first listener in view; adding the second and setting
    // 10 starts a nested walk that sees both. Back in the outer walk the second is still not in
    // view, so it hears 10 and never 1.
    first.action = [&] {
        ++step;
        if (step == 1) {
            object.addPropertyListener("hp", Functor(&second, &Recorder::onInt));
            object.setIntProperty("hp", 10); // nested walk sees the new listener
        }
    };
    object.addPropertyListener("hp", Functor(&first, &Recorder::onInt));
    object.setIntProperty("hp", 1);
    EXPECT_EQ(first.calls, (Calls { "first/int:1", "first/int:10" }));
    EXPECT_EQ(second.calls, Calls { "second/int:10" });
    object.setIntProperty("hp", 2);
    EXPECT_EQ(second.calls, (Calls { "second/int:10", "second/int:2" }));
}

// Scenario table for nested notification walks that change the listener lists.
struct WalkScenario {
    const char* name;
    // At the n-th call of listener A (1-based) the change runs; B and C are other listeners.
    std::function<void(Object&, Recorder&, Recorder&, Recorder&, int)> change;
    // One merged log of all three recorders over two sets, first to 1 and then to 2.
    Calls expected;
};

TEST_F(ObjectPropertiesTest, NestedWalksGiveEveryWalkAStableView)
{
    // Every walk keeps the listener list it started with. In the second scenario A hears 1,
    // removes B and sets 5; the nested walk has only A, then the outer one resumes and still gives
    // B its own value, 1, after the 5. In the third, the nested walk began with one C, so the C
    // added inside it is first called by the set to 2, which then reaches C twice.
    const WalkScenario scenarios[] = {
        { "A removes B before B's turn: B still hears this change, not the next",
            [](Object& o, Recorder&, Recorder& b, Recorder&, int n) {
                if (n == 1)
                    o.removePropertyListenersOf("hp", &b);
            },
            { "A/int:1", "B/int:1", "A/int:2" } },
        { "A removes B and sets hp inside: the nested walk no longer has B",
            [](Object& o, Recorder&, Recorder& b, Recorder&, int n) {
                if (n == 1) {
                    o.removePropertyListenersOf("hp", &b);
                    o.setIntProperty("hp", 5);
                }
            },
            { "A/int:1", "A/int:5", "B/int:1", "A/int:2" } },
        { "A adds C in the outer walk and again in the nested one: both survive, C twice",
            [](Object& o, Recorder&, Recorder&, Recorder& c, int n) {
                if (n == 1) {
                    o.addPropertyListener("hp", Functor(&c, &Recorder::onInt));
                    o.setIntProperty("hp", 7);
                } else if (n == 2) {
                    o.addPropertyListener("hp", Functor(&c, &Recorder::onInt));
                }
            },
            { "A/int:1", "A/int:7", "B/int:7", "C/int:7", "B/int:1", "A/int:2", "B/int:2", "C/int:2", "C/int:2" } },
        { "A clears every listener of hp: later walks call nobody",
            [](Object& o, Recorder&, Recorder&, Recorder&, int n) {
                // For a removal, a null object means every listener of the name, bound or not. The
                // query hasPropertyListenerOf reads null differently and matches plain functions
                // only.
                if (n == 1)
                    o.removePropertyListenersOf("hp", nullptr);
            },
            { "A/int:1", "B/int:1" } },
    };
    for (const WalkScenario& s : scenarios) {
        Object object;
        Recorder a("A"), b("B"), c("C");
        Calls log;
        int aCalls = 0;
        // A Recorder stores its call before it runs the action, so back() is the call in progress.
        // It has to be logged before the change runs, or calls from a nested set would appear
        // ahead of it.
        a.action = [&] {
            log.push_back(a.calls.back());
            s.change(object, a, b, c, ++aCalls);
        };
        b.action = [&] { log.push_back(b.calls.back()); };
        c.action = [&] { log.push_back(c.calls.back()); };
        object.addIntProperty("hp", 0);
        object.addPropertyListener("hp", Functor(&a, &Recorder::onInt));
        object.addPropertyListener("hp", Functor(&b, &Recorder::onInt));
        object.setIntProperty("hp", 1);
        object.setIntProperty("hp", 2);
        EXPECT_EQ(log, s.expected) << s.name;
        // Walks share the listener table to keep their view stable. Once all have ended, nested
        // ones included, no share may be left over.
        EXPECT_FALSE(object.getPropertyStore()->propertyListeners.isShared()) << s.name;
    }
}

TEST_F(ObjectPropertiesTest, SameFunctorTwiceIsCalledTwiceAndRemovedTogether)
{
    Object object;
    Recorder r("r");
    Functor listener(&r, &Recorder::onInt);
    object.addIntProperty("hp", 0);
    object.addPropertyListener("hp", listener);
    object.addPropertyListener("hp", listener);
    object.setIntProperty("hp", 1);
    EXPECT_EQ(r.calls.size(), 2u);
    // Duplicates are allowed for property listeners, and one removal takes all equal entries, so
    // adds and removals do not have to be paired.
    object.removePropertyListener("hp", listener);
    object.setIntProperty("hp", 2);
    EXPECT_EQ(r.calls.size(), 2u);
}

TEST_F(ObjectPropertiesTest, PropertiesListenerIsUniquePerBoundObject)
{
    Object object;
    Recorder r("r");
    Recorder other("o");
    // Here uniqueness goes by the bound object: the second add for r is dropped, while the one for
    // the other recorder is kept. Removal also names the object rather than the functor.
    object.addPropertiesListener(Functor(&r, &Recorder::onVoid));
    object.addPropertiesListener(Functor(&r, &Recorder::onVoid));
    object.addPropertiesListener(Functor(&other, &Recorder::onVoid));
    object.addIntProperty("a", 1);
    EXPECT_EQ(r.calls, Calls { "r/void" });
    EXPECT_EQ(other.calls, Calls { "o/void" });
    // The sender stays set after the walk has ended, so a value read outside a listener tells who
    // notified last, not that a notification is running.
    EXPECT_EQ(Object::currentPropertiesSender(), &object);
    object.removePropertiesListener(&r);
    EXPECT_FALSE(object.hasPropertiesListener(&r));
    EXPECT_TRUE(object.hasPropertiesListener(&other));
}

TEST_F(ObjectPropertiesTest, DeadMethodListenersAreSkipped)
{
    Object object;
    auto r = std::make_unique<Recorder>("r");
    object.addIntProperty("hp", 0);
    object.addPropertyListener("hp", Functor(r.get(), &Recorder::onInt));
    object.addPropertiesListener(Functor(r.get(), &Recorder::onVoid));
    // The functors notice that their object has died and are skipped at the call. Their entries
    // are not purged, so hasPropertyListener still answers true for a list with nobody left to
    // call.
    r.reset();
    object.setIntProperty("hp", 1); // under ASan a call of the dead listener would be reported
    EXPECT_TRUE(object.hasPropertyListener("hp"));
}

TEST_F(ObjectPropertiesTest, CurrentSenderIsTheObjectWhosePropertyChangedAlsoWhenNested)
{
    Object outer;
    Object inner;
    Recorder r("r");
    std::vector<Object*> senders;
    // The size check makes only the first call start the nested set. The log is outer, then inner
    // from the nested call, then inner again: the sender is not put back when the nested walk
    // returns, so a listener must read it before it sets anything else.
    r.action = [&] {
        senders.push_back(Object::currentPropertySender());
        if (senders.size() == 1) {
            inner.setIntProperty("v", 1);
            senders.push_back(Object::currentPropertySender());
        }
    };
    outer.addIntProperty("v", 0);
    inner.addIntProperty("v", 0);
    outer.addPropertyListener("v", Functor(&r, &Recorder::onInt));
    inner.addPropertyListener("v", Functor(&r, &Recorder::onInt));
    outer.setIntProperty("v", 1);
    EXPECT_EQ(senders, (std::vector<Object*> { &outer, &inner, &inner }));
}

TEST_F(ObjectPropertiesTest, ObjectDeletedByItsOwnListenerStopsTheNotificationSafely)
{
    auto* object = new Object();
    Recorder killer("killer"), after("after");
    // The object is deleted while its own setIntProperty is still on the stack. The walk still
    // reaches the second listener, but nothing of the object may be touched afterwards, so the
    // property-set listeners are not called.
    killer.action = [&] { object->destroy(false); };
    object->addIntProperty("hp", 0);
    object->addPropertyListener("hp", Functor(&killer, &Recorder::onInt));
    object->addPropertyListener("hp", Functor(&after, &Recorder::onInt));
    object->addPropertiesListener(Functor(&after, &Recorder::onVoid));
    object->setIntProperty("hp", 1);
    EXPECT_EQ(after.calls, Calls { "after/int:1" }); // the walk ends, the property-set walk never starts
}

TEST_F(ObjectPropertiesTest, ListenerThatRemovesThePropertyDoesNotCorruptTheStore)
{
    Object object;
    Recorder r("r");
    // The record being set disappears during its own notification, so the set may not use it once
    // the listeners have run. The listener goes with it; otherwise the add of "c" would call it
    // again and the property would be removed once more.
    r.action = [&] { object.removeProperty("s"); };
    object.addStringProperty("s", "a");
    object.addPropertyListener("s", Functor(&r, &Recorder::onString));
    object.setStringProperty("s", "b");
    EXPECT_FALSE(object.hasProperty("s"));
    object.addStringProperty("s", "c");
    EXPECT_EQ(object.getStringProperty("s"), "c");
}

TEST_F(ObjectPropertiesTest, HasPropertyListenerOfNullMatchesPlainFunctions)
{
    struct Plain {
        static void onInt(int32_t) { }
    };
    Object object;
    Recorder r("r");
    object.addPropertyListener("a", Functor(&r, &Recorder::onInt));
    EXPECT_FALSE(object.hasPropertyListenerOf("a", nullptr));
    // A functor made from a static function has no object, and that is what a null query matches;
    // the bound one registered before it did not count. Removing everything of r then leaves this
    // entry in place.
    object.addPropertyListener("a", Functor(&Plain::onInt));
    EXPECT_TRUE(object.hasPropertyListenerOf("a", nullptr));
    EXPECT_TRUE(object.hasPropertyListenerOf("a", &r));
    object.removeAllPropertyListeners(&r);
    EXPECT_FALSE(object.hasPropertyListenerOf("a", &r));
    EXPECT_TRUE(object.hasPropertyListener("a"));
}

} // namespace

TEST_F(ObjectPropertiesTest, ASlotSetActsAsANamedSetAndFollowsARemovedProperty)
{
    Object object;
    Recorder r("r");
    float bound = 0.0f;
    object.bindFloatProperty("hp", &bound, 1.0f);
    object.addPropertyListener("hp", Functor(&r, &Recorder::onFloat));
    // A slot remembers the record it found for a name, so that repeated sets can skip the lookup.
    // It must otherwise act like a set by name: the first 2.0 is heard, the second is silent, and
    // the forced one is heard again.
    PropertySlot slot;
    object.setFloatPropertyInSlot(slot, "hp", 2.0f);
    object.setFloatPropertyInSlot(slot, "hp", 2.0f);
    object.setFloatPropertyInSlot(slot, "hp", 2.0f, true);
    EXPECT_FLOAT_EQ(bound, 2.0f);
    EXPECT_EQ(r.calls.size(), 2u) << "an unchanged value notifies only with force";

    // The record the slot remembers is gone, and a new one with the same name, not bound to the
    // variable, takes its place. The slot has to notice this: 8.0 must land in the new record and
    // leave the variable at 2.0.
    object.removeProperty("hp");
    object.addFloatProperty("hp", 7.0f);
    object.setFloatPropertyInSlot(slot, "hp", 8.0f);
    EXPECT_FLOAT_EQ(object.getFloatProperty("hp"), 8.0f);
    EXPECT_FLOAT_EQ(bound, 2.0f) << "the slot looked the new record up";

    PropertySlot other;
    // As with a named set, a type mismatch or an unknown name is ignored, and nothing is created.
    object.addIntProperty("count", 3);
    object.setFloatPropertyInSlot(other, "count", 9.0f);
    object.setFloatPropertyInSlot(other, "missing", 9.0f);
    EXPECT_EQ(object.getIntProperty("count"), 3);
    EXPECT_FALSE(object.hasProperty("missing"));
}

TEST_F(ObjectPropertiesTest, AnIntSlotSetActsAsANamedSetAndNeverWritesARecordOfAnotherType)
{
    Object object;
    Recorder r("r");
    int32_t size = 0;
    object.bindIntProperty("size", &size, 1);
    object.addPropertyListener("size", Functor(&r, &Recorder::onInt));
    PropertySlot slot;
    object.setIntPropertyInSlot(slot, "size", 2);
    object.setIntPropertyInSlot(slot, "size", 2);
    object.setIntPropertyInSlot(slot, "size", 3, true);
    EXPECT_EQ(size, 3);
    EXPECT_EQ(r.calls, (Calls { "r/int:2", "r/int:3" })) << "an unchanged value notifies only with force";

    // One slot used for a float name, then for an int set of the same name: the float record
    // it remembers is not written through.
    float hp = 0.0f;
    object.bindFloatProperty("hp", &hp, 1.0f);
    // An int listener also hears float changes, converted, so a write that wrongly got through
    // would show up in the log. The float set below is itself heard as 2, hence the clear after
    // it.
    object.addPropertyListener("hp", Functor(&r, &Recorder::onInt));
    PropertySlot shared;
    object.setFloatPropertyInSlot(shared, "hp", 2.0f);
    r.calls.clear();
    // Force overrides the equality check but not the type check. Writing the int 5 through the
    // remembered record would put int bits into a float variable.
    object.setIntPropertyInSlot(shared, "hp", 5, true);
    EXPECT_FLOAT_EQ(hp, 2.0f);
    EXPECT_TRUE(r.calls.empty());

    object.removeProperty("size");
    object.addIntProperty("size", 7);
    object.setIntPropertyInSlot(slot, "size", 8);
    EXPECT_EQ(object.getIntProperty("size"), 8);
    EXPECT_EQ(size, 3) << "the slot looked the new record up";
}
