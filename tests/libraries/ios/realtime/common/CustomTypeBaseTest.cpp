/*
 * Tests the static registry that links a one-byte type code to a factory, and the calls that reach
 * a value's operations through that code alone. Registration has to come first: without it the
 * calls return empty results and log a line. Values travel as untyped pointers from create to
 * destroy, and both must be given the same code.
 */
#include "libraries/ios/realtime/common/CustomTypeBase.h"

#include "tests/libraries/ios/realtime/common/RealtimeTestSupport.h"

using namespace Nexus::Common;
using namespace RealtimeTest;

namespace {

class CustomTypeBaseTest : public CommonLayerTest { };

TEST_F(CustomTypeBaseTest, RegistersCodesUpTo254Once)
{
    EXPECT_TRUE(CustomTypeBase::registerFactory(254, std::make_unique<CustomTypeFactoryOf<Vec2>>()));
    EXPECT_FALSE(CustomTypeBase::registerFactory(254, std::make_unique<CustomTypeFactoryOf<Vec2>>()));
    // Code 255 fits in a byte but is refused, so 254 is the highest usable code.
    EXPECT_FALSE(CustomTypeBase::registerFactory(255, std::make_unique<CustomTypeFactoryOf<Vec2>>()));
    EXPECT_TRUE(CustomTypeBase::checkType(254));
    CustomTypeBase::unregisterFactory(254);
    EXPECT_FALSE(CustomTypeBase::isRegistered(254));
}

TEST_F(CustomTypeBaseTest, DispatchersOfAnUnregisteredCodeLogAndDoNothing)
{
    EXPECT_EQ(CustomTypeBase::create(2, 3), nullptr);
    EXPECT_EQ(CustomTypeBase::sizeOf(3), 0u);
    EXPECT_EQ(CustomTypeBase::serialize(nullptr, {}, 3), 0);
    EXPECT_FALSE(CustomTypeBase::equals(nullptr, nullptr, 3));
    EXPECT_EQ(wide(CustomTypeBase::valueLabel(3)), L"(CustomType)");
    EXPECT_TRUE(listener.contains(L"Custom type 3 is not registered!"));
}

TEST_F(CustomTypeBaseTest, RegisteredFactoryCreatesCopiesAndSerialisesValues)
{
    ASSERT_TRUE(CustomTypeBase::registerType<Vec2>());
    void* values = CustomTypeBase::create(2, Vec2::CUSTOM_TYPE_CODE);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(CustomTypeBase::sizeOf(Vec2::CUSTOM_TYPE_CODE), sizeof(Vec2));
    const Vec2 source(3, 4);
    auto* typed = static_cast<Vec2*>(values);
    // Two values were created side by side; the copy goes into the second, so the first keeps its
    // default and must still differ from the source.
    CustomTypeBase::duplicate(&source, typed + 1, Vec2::CUSTOM_TYPE_CODE);
    EXPECT_TRUE(CustomTypeBase::equals(&source, typed + 1, Vec2::CUSTOM_TYPE_CODE));
    EXPECT_FALSE(CustomTypeBase::equals(&source, typed, Vec2::CUSTOM_TYPE_CODE));
    nByte body[8];
    // With an empty buffer the call just reports the size, 8 bytes here, so a caller can size its
    // buffer first.
    EXPECT_EQ(CustomTypeBase::serialize(&source, {}, Vec2::CUSTOM_TYPE_CODE), 8);
    EXPECT_EQ(CustomTypeBase::serialize(&source, body, Vec2::CUSTOM_TYPE_CODE), 8);
    EXPECT_TRUE(CustomTypeBase::deserialize(body, typed, Vec2::CUSTOM_TYPE_CODE));
    EXPECT_TRUE(*typed == source);
    EXPECT_EQ(wide(CustomTypeBase::valueLabel(Vec2::CUSTOM_TYPE_CODE)), L"(Vec2)");
    CustomTypeBase::destroy(values, Vec2::CUSTOM_TYPE_CODE);
    EXPECT_TRUE(listener.lines.empty());
}

} // namespace
