// Tests of BmpEncoder: the golden bytes of a small picture.
#include "engine/resources/BmpEncoder.h"

#include <gtest/gtest.h>

namespace {

TEST(BmpEncoder, WritesATwoByOneImageAsSixtyTwoBytes)
{
    const std::vector<uint8_t> rgba = { 1, 2, 3, 4, 5, 6, 7, 8 };
    const std::vector<uint8_t> expected = {
        'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, // file header
        40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 32, 0, 0, 0, 0, 0, // info header
        8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 2, 1, 4, 7, 6, 5, 8, // BGRA pixels
    };
    EXPECT_EQ(BmpEncoder::encode(rgba, 2, 1), expected);
}

TEST(BmpEncoder, KeepsTheSourceRowOrder)
{
    const std::vector<uint8_t> rgba = { 10, 0, 0, 255, 20, 0, 0, 255 };
    std::vector<uint8_t> file = BmpEncoder::encode(rgba, 1, 2);
    ASSERT_EQ(file.size(), 62u);
    EXPECT_EQ(file[54 + 2], 10); // the first source row is the first (bottom) row of the file
    EXPECT_EQ(file[58 + 2], 20);
}

TEST(BmpEncoder, RefusesTooFewPixels)
{
    const std::vector<uint8_t> rgba(7, 0);
    EXPECT_TRUE(BmpEncoder::encode(rgba, 2, 1).empty());
}

} // namespace
