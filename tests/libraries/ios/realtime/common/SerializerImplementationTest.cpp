/*
 * Checks the binary format of the serializer by encoding values and comparing the bytes as hex
 * text, then checks buffer growth and the limits at which a value is refused. Most tests go
 * through encode, which builds a new serializer for each value. The growth and primitive tests
 * hold a SerializerImplementation directly, because they need its capacity or its untyped write
 * calls.
 */
#include "libraries/ios/realtime/common/SerializerImplementation.h"

#include "libraries/ios/realtime/common/Dictionary.h"
#include "libraries/ios/realtime/common/Hashtable.h"
#include "libraries/ios/realtime/common/ValueObject.h"
#include "tests/libraries/ios/realtime/common/RealtimeTestSupport.h"

using namespace Nexus::Common;
using namespace RealtimeTest;

namespace {

class SerializerImplementationTest : public CommonLayerTest { };

// The vector is destroyed on return, so the Object needs its own copy of the elements, requested
// by the last argument.
Object intArray(std::initializer_list<int> values)
{
    std::vector<int> data(values);
    return Object(data.data(), TypeCode::INTEGER, 0, static_cast<int>(data.size()), true);
}

TEST_F(SerializerImplementationTest, WritesTheWorkedEncodingsByteForByte)
{
    Hashtable table;
    table.put(static_cast<nByte>(1), JString(L"ab"));

    const nByte bytes[] = { 1, 2, 3 };
    const short matrix[] = { 1, 2, 3, 4 };
    Object objects[2] = { ValueObject<int>(1), Object() };

    Dictionary<nByte, Object> dictionary;
    dictionary.put(5, ValueObject<bool>(true));

    struct Case {
        const char* name;
        Object value;
        bool setType;
        const char* expected;
    };
    // With setType false a scalar loses its leading type code, while the int array keeps its 79
    // and its element type.
    std::vector<Case> cases;
    cases.push_back({ "int 1000", ValueObject<int>(1000), true, "69 00 00 03 E8" });
    cases.push_back({ "string ab", ValueObject<JString>(JString(L"ab")), true, "73 00 02 61 62" });
    cases.push_back({ "hashtable", ValueObject<Hashtable>(table), true, "68 00 01 62 01 73 00 02 61 62" });
    // A byte array has its own code 78 and a four-byte count, where the other arrays here use 79
    // or 7A and a two-byte count.
    cases.push_back({ "byte array typed", Object(bytes, TypeCode::BYTE, 0, 3, true), true, "78 00 00 00 03 01 02 03" });
    cases.push_back({ "byte array untyped", Object(bytes, TypeCode::BYTE, 0, 3, true), false, "00 00 00 03 01 02 03" });
    cases.push_back({ "int array typed", intArray({ 7, 8 }), true, "79 00 02 69 00 00 00 07 00 00 00 08" });
    cases.push_back({ "int array untyped", intArray({ 7, 8 }), false, "79 00 02 69 00 00 00 07 00 00 00 08" });
    // Elements of an object array carry their own types, so the int starts with 69 and the null
    // element is the single byte 2A.
    cases.push_back(
        { "object array", Object(objects, TypeCode::OBJECT, 0, 2, true), true, "7A 00 02 69 00 00 00 01 2A" });
    // The value type is written as 00 for Object, so each value brings its own type code: key 05,
    // then 6F 01.
    cases.push_back(
        { "dictionary", ValueObject<Dictionary<nByte, Object>>(dictionary), true, "44 62 00 00 01 05 6F 01" });
    // The element type follows the count even when there are no elements.
    cases.push_back({ "empty int array", Object(nullptr, TypeCode::INTEGER, 0, 0, true), true, "79 00 00 69" });
    cases.push_back({ "empty string", ValueObject<JString>(JString()), true, "73 00 00" });
    // The length counts UTF-8 bytes and not characters: one character gives 00 02.
    cases.push_back({ "e acute", ValueObject<JString>(JString(L"\u00E9")), true, "73 00 02 C3 A9" });
    cases.push_back({ "true", ValueObject<bool>(true), true, "6F 01" });
    cases.push_back({ "false", ValueObject<bool>(false), true, "6F 00" });
    // Null is 2A with or without setType, since a reader would otherwise see nothing at all.
    cases.push_back({ "null typed", Object(), true, "2A" });
    cases.push_back({ "null untyped", Object(), false, "2A" });
    cases.push_back({ "short", ValueObject<short>(-2), true, "6B FF FE" });
    cases.push_back({ "long", ValueObject<long long>(0x0102030405060708LL), true, "6C 01 02 03 04 05 06 07 08" });
    cases.push_back({ "float", ValueObject<float>(1.0f), true, "66 3F 80 00 00" });
    cases.push_back({ "double", ValueObject<double>(-2.0), false, "C0 00 00 00 00 00 00 00" });
    cases.push_back({ "byte untyped", ValueObject<nByte>(200), false, "C8" });

    for (const Case& c : cases)
        EXPECT_EQ(encode(c.value, c.setType), c.expected) << c.name;

    // 2 x 2 short array 1, 2 / 3, 4.
    short* data[2] = { MemoryManagement::allocateArray<short>(2), MemoryManagement::allocateArray<short>(2) };
    // Four bytes are two shorts, so the first row gets 1, 2 and the second 3, 4.
    std::memcpy(data[0], matrix, 4);
    std::memcpy(data[1], matrix + 2, 4);
    void** tree = MemoryManagement::allocateArray<void*>(2);
    tree[0] = data[0];
    tree[1] = data[1];
    const short sizes[] = { 2, 2 };
    // Built on the allocated tree with false as the last argument, where the flat arrays above
    // pass true.
    Object twoByTwo(tree, TypeCode::SHORT, 0, 2, sizes, false);
    // The outer element type is 79, and each row then writes its own count and element type 6B.
    EXPECT_EQ(encode(twoByTwo), "79 00 02 79 00 02 6B 00 01 00 02 00 02 6B 00 03 00 04");
}

TEST_F(SerializerImplementationTest, WritesNullValueOfTypedDictionaryAsOneByte)
{
    Dictionary<nByte, int> dictionary;
    // Goes through the underlying Hashtable, because an int value of the typed dictionary can't be
    // null.
    dictionary.getHashtable().putObject(ValueObject<nByte>(1), Object());
    EXPECT_EQ(encode(ValueObject<Dictionary<nByte, int>>(dictionary)), "44 62 69 00 01 01 2A");
}

// An int with its type takes 5 bytes, which gives capacity 8. The second one needs 10 and brings
// it to 16.
TEST_F(SerializerImplementationTest, AppendsValuesAndGrowsByThePowerOfTwoAboveTheNeed)
{
    Helpers::SerializerImplementation serializer;
    ASSERT_TRUE(serializer.serialize(ValueObject<int>(7), true));
    EXPECT_EQ(serializer.getSize(), 5);
    EXPECT_EQ(serializer.getCapacity(), 8);
    ASSERT_TRUE(serializer.serialize(ValueObject<int>(8), true));
    EXPECT_EQ(serializer.getSize(), 10);
    EXPECT_EQ(serializer.getCapacity(), 16);
    // The bytes are printed in decimal, so the type code 69 shows as 105.
    EXPECT_EQ(text(serializer), L"[105, 0, 0, 0, 7, 105, 0, 0, 0, 8]");
    EXPECT_EQ(text(serializer, true), L"(uchar)[105, 0, 0, 0, 7, 105, 0, 0, 0, 8]");
}

TEST_F(SerializerImplementationTest, GrowthStepIsTheSmallestPowerOfTwoAboveTheRequest)
{
    // The power is strictly above the request: 8 gives 16, not 8.
    const std::pair<std::size_t, int> cases[] = { { 1, 2 }, { 5, 8 }, { 8, 16 }, { 31, 32 } };
    for (const auto& [request, capacity] : cases) {
        Helpers::SerializerImplementation serializer;
        ASSERT_TRUE(serializer.extendInternalBuffer(request));
        EXPECT_EQ(serializer.getCapacity(), capacity) << request;
        // Extending writes nothing, so the size is still 0 and one byte fits without growth.
        ASSERT_TRUE(serializer.extendInternalBuffer(1));
        EXPECT_EQ(serializer.getCapacity(), capacity) << "room was left";
    }
}

TEST_F(SerializerImplementationTest, WritesPrimitivesMostSignificantByteFirst)
{
    Helpers::SerializerImplementation serializer;
    // The argument type selects the overload, hence the casts: a plain 0xAB is an int and would
    // write four bytes.
    serializer.write(static_cast<nByte>(0xAB));
    serializer.write(true);
    serializer.write(static_cast<short>(0x0102));
    serializer.write(0x03040506);
    serializer.write(0x0708090A0B0C0D0ELL);
    serializer.write(1.0f);
    Bytes bytes(serializer.getData(), serializer.getData() + serializer.getSize());
    EXPECT_EQ(toHex(bytes), "AB 01 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 3F 80 00 00");
}

TEST_F(SerializerImplementationTest, RefusesValuesBeyondTheFormatsLimits)
{
    // One type byte, two length bytes and 32767 characters make 32770 bytes, each printed as three
    // characters except for the missing first space.
    EXPECT_EQ(encode(ValueObject<JString>(JString(std::wstring(32767, L'a').c_str()))).size(), 3u * (32767 + 3) - 1);
    EXPECT_EQ(encode(ValueObject<JString>(JString(std::wstring(32768, L'a').c_str()))), "<refused>");
    // 16384 two-byte characters pass the limit in UTF-8 bytes.
    EXPECT_EQ(encode(ValueObject<JString>(JString(std::wstring(16384, L'\u00E9').c_str()))), "<refused>");

    // 32768 entries are one more than a signed two-byte count can hold.
    Hashtable big;
    for (int i = 0; i < 32768; ++i)
        big.put(i, i);
    EXPECT_EQ(encode(ValueObject<Hashtable>(big)), "<refused>");
}

TEST_F(SerializerImplementationTest, RefusedValueLeavesEarlierBytesAndNothingOfItself)
{
    Serializer serializer;
    ASSERT_TRUE(serializer.push(ValueObject<int>(1)));
    EXPECT_FALSE(serializer.push(ValueObject<JString>(JString(std::wstring(40000, L'a').c_str()))));
    // The 5 bytes are the first int, so the type code and length of the refused string are gone
    // too.
    EXPECT_EQ(serializer.getSize(), 5);
}

TEST_F(SerializerImplementationTest, RefusesTypedDictionaryValueOfAnotherType)
{
    Dictionary<nByte, int> dictionary;
    // Storing through the Hashtable avoids the typed put, so a string ends up where the
    // description promises an int.
    dictionary.getHashtable().putObject(ValueObject<nByte>(1), ValueObject<JString>(JString(L"x")));
    EXPECT_EQ(encode(ValueObject<Dictionary<nByte, int>>(dictionary)), "<refused>");
}

// After the description come the outer count 00 01, the key 00 01 6B and the inner dictionary.
// That one repeats its description 69 79 69 without the leading 44, then writes its count, the key
// 3 and the array with its own header.
TEST_F(SerializerImplementationTest, WritesTypeDescriptionsOfNestedAndArrayValuedDictionaries)
{
    Dictionary<JString, Dictionary<int, int*>> nested;
    Dictionary<int, int*> inner;
    const int values[] = { 4, 5 };
    // A pointer carries no length, so the element count is passed along.
    inner.put(3, values, 2);
    nested.put(JString(L"k"), inner);
    // 'D', level 0: key 's', value 'D'; level 1: key 'i', one 'y', value 'i'; then the body.
    EXPECT_EQ(encode(ValueObject<Dictionary<JString, Dictionary<int, int*>>>(nested)),
        "44 73 44 69 79 69 00 01 00 01 6B 69 79 69 00 01 00 00 00 03 79 00 02 69 00 00 00 04 00 00 00 05");
}

TEST_F(SerializerImplementationTest, WritesCustomValuesWithCodeAndLength)
{
    // The fixture empties the type registry before each test, so the registration has to be made
    // here.
    ASSERT_TRUE(CustomTypeBase::registerType<Vec2>());
    const Vec2 point(1.0f, 2.0f);
    // The floats 1 and 2 in little-endian order, as Vec2 copies its memory. The length in front of
    // them is written most significant byte first.
    const std::string body = toHex(Bytes { 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40 });
    EXPECT_EQ(encode(ValueObject<Vec2>(point)), "63 07 00 08 " + body);
    const Vec2 points[] = { point, point };
    // In an array the code 63 07 is written once, but each element has its own length.
    EXPECT_EQ(encode(ValueObject<Vec2>(points, 2)), "79 00 02 63 07 00 08 " + body + " 00 08 " + body);
}

} // namespace
