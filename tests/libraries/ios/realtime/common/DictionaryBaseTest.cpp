#include "libraries/ios/realtime/common/DictionaryBase.h"

#include "libraries/ios/realtime/common/Dictionary.h"
#include "libraries/ios/realtime/common/ValueObject.h"
#include "tests/libraries/ios/realtime/common/RealtimeTestSupport.h"

using namespace Nexus::Common;
using namespace RealtimeTest;

namespace {

class DictionaryBaseTest : public CommonLayerTest { };

TEST_F(DictionaryBaseTest, DescribesItsTypesByLevel)
{
    const Dictionary<nByte, Object> parameters;
    EXPECT_EQ(parameters.getKeyTypes()[0], TypeCode::BYTE);
    EXPECT_EQ(parameters.getValueTypes()[0], TypeCode::OBJECT);
    EXPECT_EQ(parameters.getValueDimensions()[0], 0u);
    EXPECT_EQ(wide(static_cast<const DictionaryBase&>(parameters).DictionaryBase::typeLabel()),
        L"(Dictionary<uchar, Object>)");
    EXPECT_EQ(wide(parameters.typeLabel()), L"(Dictionary<unsignedchar,Object>)");

    const Dictionary<JString, Dictionary<int, int*>> nested;
    ASSERT_EQ(nested.getTypeInfo()->getLevelCount(), 2u);
    EXPECT_EQ(wide(nested.DictionaryBase::typeLabel()), L"(Dictionary<JString, Dictionary<int, int*>>)");
}

TEST_F(DictionaryBaseTest, BuildsFromLevelArraysUpToTheLastNestedLevel)
{
    const nByte keys[] = { TypeCode::STRING, TypeCode::INTEGER, 'q' };
    const nByte values[] = { TypeCode::DICTIONARY, TypeCode::INTEGER, 'q' };
    const unsigned int dimensions[] = { 0, 1, 9 };
    const DictionaryBase dictionary(keys, values, dimensions);
    EXPECT_EQ(dictionary.getTypeInfo()->getLevelCount(), 2u);
}

TEST_F(DictionaryBaseTest, PrintsEntriesWithoutTypesWhenDescribed)
{
    Dictionary<nByte, Object> parameters;
    parameters.put(1, 7);
    EXPECT_EQ(text(parameters, true), L"{1=(int)7}");
    const DictionaryBase base(parameters);
    EXPECT_EQ(text(base, true), L"{1=7}");
    DictionaryBase untyped;
    untyped.put(static_cast<nByte>(1), 7);
    EXPECT_EQ(text(untyped, true), L"{(uchar)1=(int)7}");
}

TEST_F(DictionaryBaseTest, CopiesAreIndependentAndCompareByTable)
{
    Dictionary<int, int> a;
    a.put(1, 2);
    DictionaryBase copy(a);
    EXPECT_TRUE(copy.equals(a));
    copy.put(3, 4);
    EXPECT_FALSE(copy.equals(a));
    EXPECT_EQ(a.getSize(), 1u);
    ASSERT_NE(copy.getTypeInfo(), nullptr);
    EXPECT_EQ(*copy.getTypeInfo(), *a.getTypeInfo());
    DictionaryBase* copies = a.copyArray(&copy, 1);
    EXPECT_TRUE(copies[0].equals(copy));
    MemoryManagement::deallocateArray(copies);
    const Object* value = a.getValue(1);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(ValueObject<int>(*value).getDataCopy(), 2);
}

} // namespace
