#include "libraries/ios/realtime/common/Hashtable.h"

#include "libraries/ios/realtime/common/ValueObject.h"
#include "tests/libraries/ios/realtime/common/RealtimeTestSupport.h"

using namespace Nexus::Common;
using namespace RealtimeTest;

namespace {

class HashtableTest : public CommonLayerTest { };

TEST_F(HashtableTest, PuttingAKeyTwiceReplacesTheValueInPlace)
{
    Hashtable table;
    table.put(1, JString(L"a"));
    table.put(2, JString(L"c"));
    table.put(1, JString(L"b"));
    ASSERT_EQ(table.getSize(), 2u);
    EXPECT_EQ(table.getKeys()[0], ValueObject<int>(1));
    EXPECT_EQ(table.getValueAt(0), ValueObject<JString>(JString(L"b")));
    EXPECT_EQ(text(table, true), L"{(int)1=(JString)\"b\", (int)2=(JString)\"c\"}");
}

TEST_F(HashtableTest, KeysOfDifferentTypesAreDifferentKeys)
{
    Hashtable table;
    table.put(1, 10);
    table.put(static_cast<nByte>(1), 20);
    EXPECT_EQ(table.getSize(), 2u);
    EXPECT_EQ(*table.getValue(1), ValueObject<int>(10));
    EXPECT_EQ(*table.getValue(static_cast<nByte>(1)), ValueObject<int>(20));
}

TEST_F(HashtableTest, TablesWithTheSameEntriesInAnyOrderAreEqual)
{
    Hashtable a;
    a.put(JString(L"x"), 1);
    a.put(JString(L"y"), 2);
    Hashtable b;
    b.put(JString(L"y"), 2);
    b.put(JString(L"x"), 1);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hash(), b.hash());
    b.put(JString(L"x"), 3);
    EXPECT_NE(a, b);
}

TEST_F(HashtableTest, LooksUpAbsentKeysAsNullAndDropsNullKeys)
{
    Hashtable table;
    EXPECT_EQ(table.getValue(5), nullptr);
    table.putObject(Object(), ValueObject<int>(1));
    EXPECT_EQ(table.getSize(), 0u);
    table.put(L"key", L"value");
    EXPECT_TRUE(table.contains(JString(L"key")));
    EXPECT_TRUE(table.contains("key"));
    EXPECT_FALSE(table.contains(JString(L"other")));
}

TEST_F(HashtableTest, FindsStructuredKeysAfterGrowth)
{
    Hashtable table;
    for (int i = 0; i < 1000; ++i) {
        const int pair[] = { i, -i };
        table.putObject(Object(pair, TypeCode::INTEGER, 0, 2, true), ValueObject<int>(i));
    }
    ASSERT_EQ(table.getSize(), 1000u);
    for (int i = 0; i < 1000; i += 37) {
        const int pair[] = { i, -i };
        const Object* value = table.getValueObject(Object(pair, TypeCode::INTEGER, 0, 2, true));
        ASSERT_NE(value, nullptr) << i;
        EXPECT_EQ(*value, ValueObject<int>(i));
    }
    // Entries stay in insertion order.
    EXPECT_EQ(table.getValueAt(999), ValueObject<int>(999));
}

TEST_F(HashtableTest, KeepsFindingAndReplacingKeysAcrossTheIndexThreshold)
{
    Hashtable table;
    for (int count = 1; count <= 40; ++count) {
        table.put(JString(L"k") + count, count);
        for (int i = 1; i <= count; ++i) {
            const Object* value = table.getValue(JString(L"k") + i);
            ASSERT_NE(value, nullptr) << count << " " << i;
            EXPECT_EQ(*value, ValueObject<int>(i));
        }
        EXPECT_EQ(table.getValue(JString(L"k") + (count + 1)), nullptr);
    }
    table.put(JString(L"k3"), -3);
    EXPECT_EQ(table.getSize(), 40u);
    EXPECT_EQ(table.getValueAt(2), ValueObject<int>(-3));
    Hashtable copy(table);
    copy.put(JString(L"new"), 0);
    EXPECT_EQ(*copy.getValue(JString(L"k40")), ValueObject<int>(40));
    EXPECT_EQ(table.getValue(JString(L"new")), nullptr);
}

TEST_F(HashtableTest, CopiesAndPutAllKeepTheOrderAndAreIndependent)
{
    Hashtable a;
    a.put(1, 1);
    a.put(2, 2);
    Hashtable copy(a);
    copy.put(3, 3);
    EXPECT_EQ(a.getSize(), 2u);
    Hashtable merged;
    merged.put(2, 20);
    merged.putAll(copy);
    EXPECT_EQ(text(merged), L"{2=2, 1=1, 3=3}");
    Hashtable assigned;
    assigned = merged;
    EXPECT_EQ(assigned, merged);
    EXPECT_NE(assigned.getValue(3), nullptr);
}

} // namespace
