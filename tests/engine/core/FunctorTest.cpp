/*
 * Checks the callable wrapper that binds a plain function or an object's method, together with the
 * event types passed through it. The tests pin the number a signature gets, the weak hold a method
 * binding has on its object, equality, and the false answer to a call of another kind. A table
 * then drives the callWith functions, which convert a value to the listener's argument type or
 * refuse it. Plain listeners report through two file-level variables that the fixture clears
 * before a test starts; method listeners report through the call log of a Recorder.
 */
#include "engine/core/Functor.h"

#include "ObjectTestSupport.h"
#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

// Plain functions have no object to record into, so they write here. The values outlive a test,
// which is why SetUp has to clear them.
int plainCalls = 0;
int lastPlainValue = 0;
void plainVoid()
{
    ++plainCalls;
}
void plainInt(int32_t value)
{
    ++plainCalls;
    lastPlainValue = value;
}
void plainEvent(Event* event)
{
    ++plainCalls;
    lastPlainValue = event->type;
}

class FunctorTest : public ObjectKernelTest {
protected:
    void SetUp() override
    {
        // The override replaces the base version, so the base preparation runs only because it is
        // called here by name.
        ObjectKernelTest::SetUp();
        plainCalls = 0;
        lastPlainValue = 0;
    }
};

// With argument kind k a method gets 2k and a plain function 2k + 1, so the lowest bit tells the
// two apart. onEvent gives 16, so k is 8 and plainEvent gives 17; plainInt gives 11, so k is 5 for
// int32_t. Without an argument k is 0, hence 0 for onVoid and 1 for plainVoid.
TEST_F(FunctorTest, KindIsTwiceTheArgumentKindPlusOneForPlainFunctions)
{
    Recorder recorder;
    EXPECT_EQ(Functor(&plainVoid).kind(), 1);
    EXPECT_EQ(Functor(&plainInt).kind(), 11);
    EXPECT_EQ(Functor(&plainEvent).kind(), 17);
    EXPECT_EQ(Functor(&recorder, &Recorder::onEvent).kind(), 16);
    EXPECT_EQ(Functor(&recorder, &Recorder::onString).kind(), 14);
    EXPECT_EQ(Functor(&recorder, &Recorder::onBigNumber).kind(), 4);
    EXPECT_EQ(Functor(&recorder, &Recorder::onDouble).kind(), 2);
    EXPECT_EQ(Functor(&recorder, &Recorder::onFloat).kind(), 6);
    EXPECT_EQ(Functor(&recorder, &Recorder::onInt64).kind(), 12);
    EXPECT_EQ(Functor(&recorder, &Recorder::onVoid).kind(), 0);
}

TEST_F(FunctorTest, MethodBindingDiesWithItsObjectAndIsNeverCalledAfterwards)
{
    auto recorder = std::make_unique<Recorder>();
    Functor listener(recorder.get(), &Recorder::onInt);
    EXPECT_TRUE(listener.isAlive());
    EXPECT_TRUE(listener.callInt(3));
    EXPECT_EQ(recorder->calls.size(), 1u);
    // Destroys the recorder while the listener still exists. Nothing tells the functor, so it has
    // to find out through its weak reference and answer false before it touches the freed object.
    recorder.reset();
    EXPECT_FALSE(listener.isAlive());
    EXPECT_FALSE(listener.callInt(4));
}

// Two functors on one object give a weak count of 2, and destroying one takes away exactly one. If
// the copy leaned on the original's reference, it could not be called after the reset.
TEST_F(FunctorTest, CopyHoldsItsOwnWeakReference)
{
    auto recorder = std::make_unique<Recorder>();
    // Kept on the heap so that the original can be destroyed ahead of its copy.
    auto original = std::make_unique<Functor>(recorder.get(), &Recorder::onVoid);
    Functor copy = *original;
    EXPECT_EQ(recorder->countWeakReferences(), 2);
    original.reset();
    EXPECT_EQ(recorder->countWeakReferences(), 1);
    EXPECT_TRUE(copy.callVoid());
    recorder.reset();
    EXPECT_FALSE(copy.isAlive());
}

// Equality goes by what is bound, not by which functor holds it: two functors built apart from the
// same parts are equal. The unequal pairs differ in the object alone, then in the method and its
// kind, and finally in plain function against method.
TEST_F(FunctorTest, EqualityNeedsSameKindObjectAndFunction)
{
    Recorder a;
    Recorder b;
    EXPECT_TRUE(Functor(&a, &Recorder::onInt).equals(Functor(&a, &Recorder::onInt)));
    EXPECT_FALSE(Functor(&a, &Recorder::onInt).equals(Functor(&b, &Recorder::onInt)));
    EXPECT_FALSE(Functor(&a, &Recorder::onInt).equals(Functor(&a, &Recorder::onFloat)));
    EXPECT_TRUE(Functor(&plainInt).equals(Functor(&plainInt)));
    EXPECT_FALSE(Functor(&plainInt).equals(Functor(&plainEvent)));
    EXPECT_FALSE(Functor(&plainVoid).equals(Functor(&a, &Recorder::onVoid)));
}

TEST_F(FunctorTest, VirtualMethodsAreCalledOnTheMostDerivedClass)
{
    struct Base : Object {
        virtual void hit(int32_t value) { got = value; }
        int got = 0;
    };
    struct Derived : Base {
        // Writes the inherited field, so got shows which body ran: 2 from Base, 2 * 10 = 20 from
        // Derived.
        void hit(int32_t value) override { got = value * 10; }
    };
    Derived derived;
    // The method is named through Base while the object is a Derived. The call must still go
    // through the virtual lookup, and a second functor built the same way must compare equal.
    Functor listener(&derived, &Base::hit);
    listener.callInt(2);
    EXPECT_EQ(derived.got, 20);
    EXPECT_TRUE(listener.equals(Functor(&derived, &Base::hit)));
}

TEST_F(FunctorTest, CallsOfAnotherKindDoNothing)
{
    Recorder recorder;
    Functor listener(&recorder, &Recorder::onEvent);
    EXPECT_FALSE(listener.callVoid());
    EXPECT_FALSE(listener.callInt(1));
    Event event(9);
    EXPECT_TRUE(listener.callEvent(&event));
    // One entry in the log also proves that the refused callVoid and callInt recorded nothing.
    EXPECT_EQ(recorder.calls, std::vector<std::string> { "recorder/event:9" });
    EXPECT_TRUE(Functor(&plainEvent).callEvent(&event));
    EXPECT_EQ(lastPlainValue, 9);
}

// Default construction is a valid state: the functor can be asked and called, and answers false
// both times.
TEST_F(FunctorTest, EmptyFunctorIsDeadAndNeverCalled)
{
    Functor empty;
    EXPECT_FALSE(empty.isAlive());
    EXPECT_FALSE(empty.callVoid());
}

// The conversion of property values to listener argument kinds.
struct ConversionCase {
    const char* value; // how the value is delivered
    // Already holds the value to send, so it needs just the functor. Its result tells whether the
    // listener was called.
    std::function<bool(const Functor&)> deliver;
    const char* listener; // which recorder method listens
    const char* expected; // recorded call, or "" when not called
};

// Turns the table's word for a listener into a binding on r. A word that matches no branch falls
// through to onEvent; the "event" row relies on this, and a misspelt word would end there too
// without an error.
Functor listenerFor(Recorder& r, const std::string& kind)
{
    if (kind == "double")
        return Functor(&r, &Recorder::onDouble);
    if (kind == "big")
        return Functor(&r, &Recorder::onBigNumber);
    if (kind == "float")
        return Functor(&r, &Recorder::onFloat);
    if (kind == "int")
        return Functor(&r, &Recorder::onInt);
    if (kind == "int64")
        return Functor(&r, &Recorder::onInt64);
    if (kind == "string")
        return Functor(&r, &Recorder::onString);
    if (kind == "void")
        return Functor(&r, &Recorder::onVoid);
    return Functor(&r, &Recorder::onEvent);
}

// In these rows int, int64, float and double values reach one another's listeners and the
// BigNumber listener. BigNumber and string values reach only a listener of their own type, and no
// number reaches a string, event or void listener.
TEST_F(FunctorTest, PropertyValuesAreConvertedByTheConversionTable)
{
    // These helpers take a value and return a closure that delivers it, so a table row can hold a
    // ready call. The value is captured by copy because the closure outlives the helper's
    // parameter.
    auto fromInt = [](int32_t v) { return [v](const Functor& f) { return f.callWithInt(v); }; };
    auto fromInt64 = [](int64_t v) { return [v](const Functor& f) { return f.callWithInt64(v); }; };
    auto fromFloat = [](float v) { return [v](const Functor& f) { return f.callWithFloat(v); }; };
    auto fromDouble = [](double v) { return [v](const Functor& f) { return f.callWithDouble(v); }; };
    auto fromBig = [](BigNumber v) { return [v](const Functor& f) { return f.callWithBigNumber(v); }; };
    auto fromString = [](std::string v) { return [v](const Functor& f) { return f.callWithString(v); }; };
    // Narrowing depends on the source. int64 to int keeps the low 32 bits: 4294967301 is 2^32 + 5,
    // so 5 arrives. Floating values are cut toward zero, 2.75 to 2 and -2.75 to -2; NaN becomes 0;
    // values beyond the range stop at its limit, so 1e20 gives 2147483647. A double too large for
    // float arrives as inf.
    const ConversionCase cases[] = {
        { "int -7", fromInt(-7), "double", "double:-7.000000" },
        { "int 1234", fromInt(1234), "big", "big:1234|5" },
        { "int -7", fromInt(-7), "float", "float:-7.000000" },
        { "int -7", fromInt(-7), "int", "int:-7" },
        { "int -7", fromInt(-7), "int64", "int64:-7" },
        { "int -7", fromInt(-7), "string", "" },
        { "int -7", fromInt(-7), "event", "" },
        { "int -7", fromInt(-7), "void", "" },
        { "int64 2^32+5", fromInt64(4294967301LL), "int", "int:5" },
        { "int64 -1", fromInt64(-1), "int", "int:-1" },
        { "int64 2^40", fromInt64(1LL << 40), "int64", "int64:1099511627776" },
        { "int64 2^40", fromInt64(1LL << 40), "double", "double:1099511627776.000000" },
        { "int64 10^10", fromInt64(10000000000LL), "big", "big:10000|11" },
        { "int64 3", fromInt64(3), "float", "float:3.000000" },
        { "int64 3", fromInt64(3), "string", "" },
        { "float 2.75", fromFloat(2.75f), "int", "int:2" },
        { "float -2.75", fromFloat(-2.75f), "int", "int:-2" },
        { "float -2.75", fromFloat(-2.75f), "int64", "int64:-2" },
        { "float 2.5", fromFloat(2.5f), "double", "double:2.500000" },
        { "float 2.5", fromFloat(2.5f), "float", "float:2.500000" },
        { "float 2.5", fromFloat(2.5f), "big", "big:2500|2" },
        { "float NaN", fromFloat(std::numeric_limits<float>::quiet_NaN()), "int", "int:0" },
        { "float 1e20", fromFloat(1e20f), "int", "int:2147483647" },
        { "float 1e20", fromFloat(1e20f), "string", "" },
        { "double 2.999", fromDouble(2.999), "int", "int:2" },
        { "double -1e30", fromDouble(-1e30), "int64", "int64:-9223372036854775808" },
        { "double 0.1", fromDouble(0.1), "float", "float:0.100000" },
        { "double 1e300", fromDouble(1e300), "float", "float:inf" },
        { "double 0.5", fromDouble(0.5), "double", "double:0.500000" },
        { "double 1234.5", fromDouble(1234.5), "big", "big:1234|5" },
        { "double 1", fromDouble(1), "string", "" },
        { "big 1234|5", fromBig(BigNumber(123450000, 0)), "big", "big:1234|5" },
        { "big", fromBig(BigNumber(123450000, 0)), "double", "" },
        { "big", fromBig(BigNumber(123450000, 0)), "int", "" },
        { "big", fromBig(BigNumber(123450000, 0)), "float", "" },
        { "big", fromBig(BigNumber(123450000, 0)), "int64", "" },
        { "big", fromBig(BigNumber(123450000, 0)), "string", "" },
        { "string ab", fromString("ab"), "string", "string:ab" },
        { "string 5", fromString("5"), "int", "" },
        { "string 5", fromString("5"), "double", "" },
        { "string 5", fromString("5"), "big", "" },
        { "string 5", fromString("5"), "void", "" },
    };
    for (const ConversionCase& c : cases) {
        // A new recorder for each row, so the size of calls counts this row alone.
        Recorder recorder("r");
        Functor listener = listenerFor(recorder, c.listener);
        bool called = c.deliver(listener);
        std::string expected = c.expected;
        // An empty expected text stands for a refused delivery, so the returned flag must be true
        // exactly when there is text.
        EXPECT_EQ(called, !expected.empty()) << c.value << " -> " << c.listener;
        if (!expected.empty()) {
            // ASSERT ends the test on a mismatch, because calls[0] below would read beyond an
            // empty log.
            ASSERT_EQ(recorder.calls.size(), 1u) << c.value << " -> " << c.listener;
            EXPECT_EQ(recorder.calls[0], "r/" + expected) << c.value << " -> " << c.listener;
        } else {
            EXPECT_TRUE(recorder.calls.empty()) << c.value << " -> " << c.listener;
        }
    }
}

// The last three checks pin starting values: a new event propagates, a button event built from a
// type alone has touchId 0, and a mouse event built without arguments has type 0.
TEST(Event, OnlyDataEventsAnswerTrueToIsDataEvent)
{
    Event plain(1);
    ButtonEvent button(2);
    DataEvent data(3);
    MouseEvent mouse;
    EXPECT_FALSE(plain.isDataEvent());
    EXPECT_FALSE(button.isDataEvent());
    EXPECT_TRUE(data.isDataEvent());
    EXPECT_FALSE(mouse.isDataEvent());
    EXPECT_TRUE(plain.propagating);
    EXPECT_EQ(button.touchId, 0);
    EXPECT_EQ(mouse.type, 0);
}

// The three positions get different values, so a copy that mixed them up would fail.
TEST(Event, MouseEventCopiesTypeDataButtonAndPositions)
{
    MouseEvent source;
    source.type = 2;
    source.button = 1;
    source.x = 1.0f;
    source.previousY = 2.0f;
    source.startX = 3.0f;
    MouseEvent copy;
    copy.copyFrom(source);
    EXPECT_EQ(copy.type, 2);
    EXPECT_EQ(copy.button, 1);
    EXPECT_EQ(copy.x, 1.0f);
    EXPECT_EQ(copy.previousY, 2.0f);
    EXPECT_EQ(copy.startX, 3.0f);
}

} // namespace
