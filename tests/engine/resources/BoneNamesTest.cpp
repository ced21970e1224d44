#include "engine/resources/BoneNames.h"

#include <gtest/gtest.h>

namespace {

class BoneNamesTest : public testing::Test {
protected:
    void SetUp() override { BoneNames::resetForTest(); }
    void TearDown() override { BoneNames::resetForTest(); }
};

TEST_F(BoneNamesTest, NormalisationRemovesTheExporterPrefix)
{
    struct Case {
        const char* name;
        const char* expected;
    };
    for (const Case c : { Case { "Bip01", "Root" }, Case { "Bip01 Spine", "Spine" }, Case { "Bip", "Bip" },
             Case { "", "" }, Case { "Bip01  Head", " Head" }, Case { "BipX", "X" }, Case { "Spine", "Spine" },
             Case { "bip01 Arm", "bip01 Arm" } })
        EXPECT_EQ(normalizeBoneName(c.name), c.expected) << c.name;
}

TEST_F(BoneNamesTest, ANameKeepsTheIdItWasFirstRegisteredWith)
{
    EXPECT_EQ(findBoneNameId("Spine"), -1);
    const std::int32_t spine = registerBoneName("Spine");
    const std::int32_t head = registerBoneName("Head");
    EXPECT_NE(spine, head);
    EXPECT_EQ(registerBoneName("Spine"), spine);
    EXPECT_EQ(findBoneNameId("Head"), head);
    EXPECT_EQ(BoneNames::count(), 2);
    EXPECT_EQ(BoneNames::nameOf(head), "Head");
}

} // namespace
