#include "engine/core/ShortText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ShortText, BytesDifferingAtAnyPlaceOfAnyShortLengthAreTold)
{
    // Every length up to two words and a half, so that each way of comparing the rest (a byte, two
    // overlapping half words or quarter words, whole words) meets a difference at each place.
    constexpr std::size_t longest = 20;
    const std::string text = "abcdefghijklmnopqrstuvwxyz";
    for (std::size_t count = 0; count <= longest; ++count) {
        const std::string same = text.substr(0, count);
        EXPECT_TRUE(sameShortBytes(text.data(), same.data(), count)) << count;
        EXPECT_TRUE(sameShortText(text.substr(0, count), same)) << count;
        for (std::size_t place = 0; place < count; ++place) {
            std::string other = same;
            other[place] = static_cast<char>(other[place] ^ 0x20);
            EXPECT_FALSE(sameShortBytes(text.data(), other.data(), count)) << count << " at " << place;
            EXPECT_FALSE(sameShortText(same, other)) << count << " at " << place;
            EXPECT_EQ(compareShortText(same, other) > 0, same.compare(other) > 0) << count << " at " << place;
        }
    }
}

TEST(ShortText, TextsOfDifferentLengthsDiffer)
{
    EXPECT_FALSE(sameShortText("abc", "abcd"));
    EXPECT_FALSE(sameShortText("", "a"));
    EXPECT_TRUE(sameShortText("", ""));
    EXPECT_LT(compareShortText("abc", "abcd"), 0);
    EXPECT_GT(compareShortText("abd", "abcd"), 0);
}

} // namespace
