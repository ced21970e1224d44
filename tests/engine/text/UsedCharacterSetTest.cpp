#include "engine/text/UsedCharacterSet.h"

#include <gtest/gtest.h>

namespace {

TEST(UsedCharacterSetTest, CollectsTheCharactersOfTexts)
{
    UsedCharacterSet set;
    set.addUsedCharacters("A\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
    EXPECT_TRUE(set.changedFlag);
    EXPECT_TRUE(set.contains('A'));
    EXPECT_FALSE(set.contains('B'));
    EXPECT_EQ(set.otherCodePoints, (std::set<std::uint32_t> { 0xE9, 0x4E2D, 0x1F600 }));
    set.clearUsedCharacters();
    EXPECT_FALSE(set.changedFlag);
    EXPECT_FALSE(set.contains('A'));
    EXPECT_TRUE(set.otherCodePoints.empty());
    set.addAllAsciiCharacters();
    EXPECT_TRUE(set.contains(0) && set.contains(127) && set.changedFlag);
}

TEST(UsedCharacterSetTest, ACharacterCutOffByTheEndIsReadFromTheBytesThatRemain)
{
    UsedCharacterSet set;
    // The view ends inside the character; the byte after it must never be read (the
    // sanitizer build checks that), and "y" after the end is not part of the text.
    const std::string bytes = "x\xF0\x9Fy";
    set.addUsedCharacters(std::string_view(bytes.data(), bytes.size() - 1));
    EXPECT_TRUE(set.contains('x'));
    EXPECT_FALSE(set.contains('y'));
}

} // namespace
