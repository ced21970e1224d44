#include "libraries/ios/realtime/common/JVector.h"

#include "libraries/ios/realtime/common/Object.h"
#include "libraries/ios/realtime/common/ValueObject.h"
#include "tests/libraries/ios/realtime/common/RealtimeTestSupport.h"

using namespace Nexus::Common;
using namespace RealtimeTest;

namespace {

class JVectorTest : public CommonLayerTest { };

TEST_F(JVectorTest, GrowsByItsIncrement)
{
    JVector<int> vector(0, 1);
    vector.addElement(1);
    vector.addElement(2);
    vector.addElement(3);
    EXPECT_EQ(vector.getCapacity(), 3u);
    JVector<int> stepped(2, 5);
    for (int i = 0; i < 3; ++i)
        stepped.addElement(i);
    EXPECT_EQ(stepped.getCapacity(), 7u);
    JVector<int> zeroIncrement(0, 0);
    zeroIncrement.addElement(1);
    zeroIncrement.addElement(2);
    EXPECT_EQ(zeroIncrement.getSize(), 2u);
}

TEST_F(JVectorTest, FindsElementsAndPrintsThem)
{
    JVector<JString> names;
    names.addElement(JString(L"a"));
    names.addElement(JString(L"b"));
    EXPECT_EQ(names.getIndexOf(JString(L"b")), 1);
    EXPECT_EQ(names.getIndexOf(JString(L"c")), -1);
    EXPECT_TRUE(names.contains(JString(L"a")));
    EXPECT_EQ(text(names), L"[\"a\", \"b\"]");
    JVector<nByte> bytes;
    bytes.addElement(1);
    bytes.addElement(200);
    EXPECT_EQ(text(bytes), L"[1, 200]");
    JVector<Object> objects;
    objects.addElement(ValueObject<int>(1));
    objects.addElement(Object());
    EXPECT_EQ(text(objects, true), L"[1, NULL]");
}

TEST_F(JVectorTest, AddingAnOwnElementWhileGrowingCopiesItFirst)
{
    JVector<JString> names(1, 1);
    names.addElement(JString(L"first"));
    names.addElement(names[0]);
    EXPECT_EQ(names[1], JString(L"first"));
}

TEST_F(JVectorTest, CopiesAssignmentsAndClearing)
{
    JVector<Object> a;
    a.addElement(ValueObject<int>(1));
    JVector<Object> b(a);
    b.setElementAt(ValueObject<int>(2), 0);
    EXPECT_EQ(a[0], ValueObject<int>(1));
    a = b;
    EXPECT_EQ(a[0], ValueObject<int>(2));
    const unsigned int capacity = a.getCapacity();
    a.removeAllElements();
    EXPECT_EQ(a.getSize(), 0u);
    EXPECT_EQ(a.getCapacity(), capacity);
}

TEST_F(JVectorTest, IndexOutOfBoundsIsLoggedAndStopsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            JVector<int> vector;
            RecordingListener local;
            commonLogger().setListener(&local);
            vector.verifyIndex(0);
        },
        "");
}

} // namespace
