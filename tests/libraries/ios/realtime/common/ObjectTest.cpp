/*
 * Checks Object, a value made of a type code, an array shape and a payload, and the typed wrappers
 * ValueObject and KeyObject around it. Values are built from the wrappers or from raw pointers
 * with a type, a custom code, optional counts and a final flag that chooses between copying and
 * adopting the data. Refused input yields the null value, so the failure checks look at getType().
 */
#include "libraries/ios/realtime/common/Object.h"

#include "libraries/ios/realtime/common/Dictionary.h"
#include "libraries/ios/realtime/common/Hashtable.h"
#include "libraries/ios/realtime/common/MemoryManagement.h"
#include "libraries/ios/realtime/common/ValueObject.h"
#include "tests/libraries/ios/realtime/common/RealtimeTestSupport.h"

#include <vector>

using namespace Nexus::Common;
using namespace RealtimeTest;

namespace {

class ObjectTest : public CommonLayerTest { };

TEST_F(ObjectTest, NullValueHasNoPayloadAndPrintsNull)
{
    const Object null;
    EXPECT_EQ(null.getType(), TypeCode::EG_NULL);
    EXPECT_EQ(null.getDimensions(), 0u);
    EXPECT_EQ(null.getData(), nullptr);
    EXPECT_EQ(text(null, true), L"(NULL)NULL");
    EXPECT_EQ(text(null), L"NULL");
}

TEST_F(ObjectTest, ZeroIntIsNotNull)
{
    // Null is a matter of type and missing payload, not of content: a zero is stored behind a real
    // pointer.
    const ValueObject<int> zero(0);
    EXPECT_EQ(zero.getType(), TypeCode::INTEGER);
    ASSERT_NE(zero.getData(), nullptr);
    EXPECT_EQ(*static_cast<const int*>(zero.getData()), 0);
    EXPECT_EQ(zero.getDataAddress(), zero.getData());
}

TEST_F(ObjectTest, PrintsValuesWithAndWithoutTypes)
{
    const int values[] = { 1, 2, 3 };
    const int matrix[2][3] = { { 1, 2, 3 }, { 4, 5, 6 } };
    // A two-dimensional array is passed as a table of row pointers, not as one contiguous matrix.
    // sizes repeats the row count first, then gives the row length.
    const void* rows[] = { matrix[0], matrix[1] };
    const short sizes[] = { 2, 3 };
    struct Case {
        Object value;
        const wchar_t* withTypes;
        const wchar_t* withoutTypes;
    };
    // The type is printed once in front of an array, not per element, and even an empty array
    // keeps it.
    const Case cases[] = {
        { ValueObject<int>(5), L"(int)5", L"5" },
        { Object(values, TypeCode::INTEGER, 0, 3, true), L"(int)[1, 2, 3]", L"[1, 2, 3]" },
        { ValueObject<JString>(JString(L"abc")), L"(JString)\"abc\"", L"\"abc\"" },
        { Object(rows, TypeCode::INTEGER, 0, 2, sizes, true), L"(int)[[1, 2, 3], [4, 5, 6]]",
            L"[[1, 2, 3], [4, 5, 6]]" },
        { Object(nullptr, TypeCode::INTEGER, 0, 0, true), L"(int)[]", L"[]" },
        { ValueObject<nByte>(200), L"(uchar)200", L"200" },
        { ValueObject<bool>(true), L"(bool)true", L"true" },
        { ValueObject<short>(-3), L"(short)-3", L"-3" },
        { ValueObject<long long>(-9000000000LL), L"(longlong)-9000000000", L"-9000000000" },
        { ValueObject<float>(1.5f), L"(float)1.500000", L"1.500000" },
        { ValueObject<double>(0.25), L"(double)0.250000", L"0.250000" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text(c.value, true), c.withTypes);
        EXPECT_EQ(text(c.value), c.withoutTypes);
    }
    // Elements of an Object array may differ in type, so each one prints its own after the type of
    // the array.
    Object objects[] = { ValueObject<int>(1), Object() };
    EXPECT_EQ(text(Object(objects, TypeCode::OBJECT, 0, 2, true), true), L"(Object)[(int)1, (NULL)NULL]");
}

TEST_F(ObjectTest, ArrayFromNullDataIsEmptyOnlyWithCountZero)
{
    const Object empty(nullptr, TypeCode::INTEGER, 0, 0, true);
    EXPECT_EQ(empty.getType(), TypeCode::INTEGER);
    EXPECT_EQ(empty.getDimensions(), 1u);
    EXPECT_EQ(empty.getData(), nullptr);
    // A count of 3 promises elements that null data cannot supply, so the result is the null value
    // and not an empty array.
    const Object invalid(nullptr, TypeCode::INTEGER, 0, 3, true);
    EXPECT_EQ(invalid.getType(), TypeCode::EG_NULL);
}

TEST_F(ObjectTest, InvalidConstructionsGiveTheNullValue)
{
    const int values[] = { 1 };
    const short negative[] = { 2, -1 };
    // In order: a type code that is not accepted, BYTE_ARRAY as an element type (byte arrays use
    // BYTE with a count), a negative count, a negative row length, missing sizes, and a single
    // value without data. Null data is accepted for an array of count zero, but not for a single
    // value.
    EXPECT_EQ(Object(values, 'q', 0, true).getType(), TypeCode::EG_NULL);
    EXPECT_EQ(Object(values, TypeCode::BYTE_ARRAY, 0, 1, true).getType(), TypeCode::EG_NULL);
    EXPECT_EQ(Object(values, TypeCode::INTEGER, 0, -1, true).getType(), TypeCode::EG_NULL);
    EXPECT_EQ(Object(values, TypeCode::INTEGER, 0, 2, negative, true).getType(), TypeCode::EG_NULL);
    EXPECT_EQ(Object(values, TypeCode::INTEGER, 0, 2, nullptr, true).getType(), TypeCode::EG_NULL);
    EXPECT_EQ(Object(nullptr, TypeCode::INTEGER, 0, true).getType(), TypeCode::EG_NULL);
}

TEST_F(ObjectTest, ByteArraysKeepFullCountsOtherArraysStopAt32767)
{
    // 40000 lies above 32767, the largest signed 16-bit value. Only the byte array may exceed it;
    // the int array is refused outright, not shortened.
    std::vector<nByte> bytes(40000, 1);
    const Object byteArray(bytes.data(), TypeCode::BYTE, 0, 40000, true);
    EXPECT_EQ(byteArray.getElementCount(), 40000);
    std::vector<int> ints(40000, 1);
    EXPECT_EQ(Object(ints.data(), TypeCode::INTEGER, 0, 40000, true).getType(), TypeCode::EG_NULL);
    EXPECT_EQ(Object(ints.data(), TypeCode::INTEGER, 0, 32767, true).getElementCount(), 32767);
}

TEST_F(ObjectTest, CopiesAreDeepAndIndependent)
{
    Hashtable table;
    table.put(1, 2);
    const ValueObject<Hashtable> original(table);
    ValueObject<Hashtable> copy(original);
    // Writing through the copy is what proves independence: it grows to two entries while the
    // original stays at one.
    const_cast<Hashtable*>(static_cast<const Hashtable*>(copy.getData()))->put(3, 4);
    EXPECT_EQ(static_cast<const Hashtable*>(original.getData())->getSize(), 1u);
    EXPECT_EQ(static_cast<const Hashtable*>(copy.getData())->getSize(), 2u);
    EXPECT_NE(original, copy);

    const int matrix[2][2] = { { 1, 2 }, { 3, 4 } };
    const void* rows[] = { matrix[0], matrix[1] };
    const short sizes[] = { 2, 2 };
    const Object grid(rows, TypeCode::INTEGER, 0, 2, sizes, true);
    Object assigned;
    assigned = grid;
    EXPECT_EQ(assigned, grid);
    // The payload here is the table of row pointers. Comparing its first entry shows that the rows
    // themselves were duplicated, which different table addresses alone would not prove.
    EXPECT_NE(*static_cast<const void* const*>(assigned.getData()), *static_cast<const void* const*>(grid.getData()));
}

TEST_F(ObjectTest, AssignmentFromAnElementOfItsOwnPayloadIsSafe)
{
    Object inner[] = { ValueObject<int>(1), ValueObject<JString>(JString(L"x")) };
    Object outer(inner, TypeCode::OBJECT, 0, 2, true);
    // The source lives inside the payload that this assignment replaces, so it has to be copied
    // before the old payload is released.
    outer = static_cast<const Object*>(outer.getData())[1];
    EXPECT_EQ(outer, ValueObject<JString>(JString(L"x")));
}

TEST_F(ObjectTest, AdoptsPayloadsFromTheArrayAllocator)
{
    // With the last argument false the value takes over the pointer instead of copying it. The
    // memory must therefore come from allocateArray, and the test does not release it itself.
    int* values = MemoryManagement::allocateArray<int>(3);
    values[0] = 4;
    values[1] = 5;
    values[2] = 6;
    const Object adopted(values, TypeCode::INTEGER, 0, 3, false);
    EXPECT_EQ(adopted.getData(), values);
    EXPECT_EQ(text(adopted), L"[4, 5, 6]");
    // Even a single value is adopted as an array of one, not as an object from allocate.
    JString* single = MemoryManagement::allocateArray<JString>(1);
    *single = L"adopted";
    const Object string(single, TypeCode::STRING, 0, false);
    EXPECT_EQ(string.getData(), single);
}

TEST_F(ObjectTest, EqualityComparesTypeShapeAndElements)
{
    const int a[] = { 1, 2 };
    const int b[] = { 1, 3 };
    const float zero = 0.0f;
    const float negativeZero = -0.0f;
    EXPECT_EQ(Object(a, TypeCode::INTEGER, 0, 2, true), Object(a, TypeCode::INTEGER, 0, 2, true));
    EXPECT_NE(Object(a, TypeCode::INTEGER, 0, 2, true), Object(b, TypeCode::INTEGER, 0, 2, true));
    EXPECT_NE(Object(a, TypeCode::INTEGER, 0, 2, true), Object(a, TypeCode::INTEGER, 0, 1, true));
    // Type counts before content: an int 1 and a byte 1 differ, and so do two empty arrays of
    // different element types.
    EXPECT_NE(ValueObject<int>(1), ValueObject<nByte>(1));
    EXPECT_NE(ValueObject<int>(1), Object());
    EXPECT_EQ(Object(), Object());
    EXPECT_EQ(Object(nullptr, TypeCode::INTEGER, 0, 0, true), Object(nullptr, TypeCode::INTEGER, 0, 0, true));
    EXPECT_NE(Object(nullptr, TypeCode::INTEGER, 0, 0, true), Object(nullptr, TypeCode::SHORT, 0, 0, true));
    // The two zeros differ in their bits but compare equal as floats. Equal values must also hash
    // alike, or a hashed lookup with one would miss an entry stored under the other.
    EXPECT_EQ(ValueObject<float>(zero), ValueObject<float>(negativeZero));
    EXPECT_EQ(ValueObject<float>(zero).hash(), ValueObject<float>(negativeZero).hash());
}

TEST_F(ObjectTest, TypedWrapperTakesOnlyValuesOfItsType)
{
    ValueObject<int> number(7);
    // Assigning a value of another type is ignored and the 7 stays.
    number = ValueObject<JString>(JString(L"text"));
    EXPECT_EQ(number.getDataCopy(), 7);
    number = ValueObject<int>(9);
    EXPECT_EQ(number.getDataCopy(), 9);
    // Construction has no earlier value to keep, so a mismatch gives null here instead.
    EXPECT_EQ(ValueObject<int>(ValueObject<short>(3)).getType(), TypeCode::EG_NULL);
    EXPECT_EQ(ValueObject<JString>(ValueObject<JString>(JString(L"s"))).getDataCopy(), JString(L"s"));

    KeyObject<nByte> key(5);
    // Keys follow the same rule, so a byte key keeps both its value and its type.
    key = ValueObject<int>(6);
    EXPECT_EQ(key.getDataCopy(), 5);
    EXPECT_EQ(key.getType(), TypeCode::BYTE);

    const nByte bytes[] = { 1, 2, 3 };
    // The wrapper also accepts an array of its element type, read with getArrayCopy. A single
    // value asked for an array gives an empty vector.
    const JVector<nByte> copy = ValueObject<nByte>(Object(bytes, TypeCode::BYTE, 0, 3, true)).getArrayCopy();
    ASSERT_EQ(copy.getSize(), 3u);
    EXPECT_EQ(copy[2], 3);
    EXPECT_EQ(ValueObject<nByte>(ValueObject<nByte>(4)).getArrayCopy().getSize(), 0u);
}

TEST_F(ObjectTest, PayloadTypeNamesFollowTheTypeTable)
{
    EXPECT_EQ(wide(ValueObject<long long>(1).payloadTypeToString()), L"(longlong)");
    EXPECT_EQ(wide(ValueObject<Hashtable>(Hashtable()).payloadTypeToString()), L"(Hashtable)");
    Dictionary<nByte, Object> dictionary;
    // The name of a dictionary spells out its key and value types, while an Object array below
    // gives just its element type, without any mark of its shape.
    EXPECT_EQ(
        wide(ValueObject<Dictionary<nByte, Object>>(dictionary).payloadTypeToString()), L"(Dictionary<uchar, Object>)");
    Object objects[] = { Object() };
    EXPECT_EQ(wide(Object(objects, TypeCode::OBJECT, 0, 1, true).payloadTypeToString()), L"(Object)");
}

TEST_F(ObjectTest, CustomValuesCopyCompareAndPrintThroughTheirFactory)
{
    // Registration comes first because copying a custom value needs the registered factory;
    // without it the copies below would be null.
    ASSERT_TRUE(CustomTypeBase::registerType<Vec2>());
    const ValueObject<Vec2> point(Vec2(1, 2));
    EXPECT_EQ(point.getType(), TypeCode::CUSTOM);
    EXPECT_EQ(point.getCustomType(), Vec2::CUSTOM_TYPE_CODE);
    const Object copy(point);
    EXPECT_EQ(copy, point);
    EXPECT_NE(copy, ValueObject<Vec2>(Vec2(1, 3)));
    // The name appears twice: once as the type of the payload and once from the text the custom
    // value gives for itself. Without types both go.
    EXPECT_EQ(text(point, true), L"(Vec2)(Vec2)<1.000000, 2.000000>");
    EXPECT_EQ(text(point), L"<1.000000, 2.000000>");
}

TEST_F(ObjectTest, CopyingAnUnregisteredCustomTypeGivesTheNullValue)
{
    const Vec2 point(1, 2);
    // The data is valid, but code 40 has no factory to duplicate it, so the copy is refused and
    // the reason is logged.
    const Object value(&point, TypeCode::CUSTOM, 40, true);
    EXPECT_EQ(value.getType(), TypeCode::EG_NULL);
    EXPECT_TRUE(listener.contains(L"Custom type 40 is not registered!"));
}

} // namespace
