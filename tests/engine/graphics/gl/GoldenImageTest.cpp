/*
 * Tests expectMatchesGolden itself, using a checked-in golden picture as its own rendering. The
 * fixture decodes the PNG, turns it bottom row first as the check expects, and sends mismatch
 * pictures to a temporary folder through the environment variable. failuresOf then runs the check
 * with its failures captured as text, so a test can provoke a mismatch without failing.
 */
#include "GoldenImage.h"

#include "engine/resources/PngDecoder.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr const char* goldenName = "item_flat";

// A file that cannot be opened reads as no bytes, so a missing picture and a broken one both come
// back as false.
bool decodeFile(const std::string& path, PngPixels& out)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return !bytes.empty() && PngDecoder::decode(bytes, PngLayout::Rgba8, out) == 0;
}

class GoldenImage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so the tests can rely on `golden`
        // and the sizes being filled.
        ASSERT_TRUE(
            decodeFile(std::string(KM_SOURCE_DIR) + "/tests/engine/graphics/gl/golden/" + goldenName + ".png", golden));
        width = static_cast<int>(golden.header.width);
        height = static_cast<int>(golden.header.height);
        // The check takes its pictures bottom row first.
        const std::size_t row = static_cast<std::size_t>(width) * 4;
        // copy_n does not grow its target, so the buffer needs its full size first.
        picture.resize(golden.pixels.size());
        for (int y = 0; y < height; ++y)
            std::copy_n(golden.pixels.begin() + static_cast<std::ptrdiff_t>(row * y), row,
                picture.begin() + static_cast<std::ptrdiff_t>(row * (height - 1 - y)));
        ::setenv(goldenDiffFolderVariable, folder.path().c_str(), 1);
    }
    // The environment belongs to the whole process; without this, later tests would still write to
    // a folder that is gone.
    void TearDown() override { ::unsetenv(goldenDiffFolderVariable); }

    // The failure messages of one check.
    std::vector<std::string> failuresOf(const std::vector<std::uint8_t>& rgba, int maxDiffering)
    {
        // Declared outside the block because the reporter fills it. The reporter's destructor at
        // the end of the block puts the normal reporting back, so expectations after it count
        // again.
        testing::TestPartResultArray results;
        {
            testing::ScopedFakeTestPartResultReporter reporter(
                testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
            expectMatchesGolden(goldenName, width, height, rgba, 2, maxDiffering);
        }
        std::vector<std::string> messages;
        for (int i = 0; i < results.size(); ++i)
            messages.emplace_back(results.GetTestPartResult(i).message());
        return messages;
    }

    TempFolder folder;
    PngPixels golden;
    // The golden picture with its rows reversed, so an unchanged copy must match exactly.
    std::vector<std::uint8_t> picture;
    int width = 0;
    int height = 0;
};

TEST_F(GoldenImage, AMatchingPictureLeavesNoPicturesBehind)
{
    EXPECT_TRUE(failuresOf(picture, 0).empty());
    EXPECT_FALSE(folder.exists(std::string(goldenName) + ".actual.png"));
    EXPECT_FALSE(folder.exists(std::string(goldenName) + ".diff.png"));
}

TEST_F(GoldenImage, ADifferingPictureIsWrittenWithADifferenceImageThatTheFailureNames)
{
    // The bottom-left pixel of the picture, read back, is the top-first picture's last row.
    std::vector<std::uint8_t> changed = picture;
    // Flipping the top bit moves a channel by exactly 128 whatever its value (200 becomes 72, 50
    // becomes 178), far beyond the tolerance of 2. Alpha stays as it was.
    for (std::size_t c = 0; c < 3; ++c)
        changed[c] = static_cast<std::uint8_t>(changed[c] ^ 0x80);
    const std::vector<std::string> failures = failuresOf(changed, 0);
    // One failure carries everything: both file names are looked up in the same message.
    ASSERT_EQ(failures.size(), 1u);
    const std::string actualPath = folder.path(std::string(goldenName) + ".actual.png");
    const std::string diffPath = folder.path(std::string(goldenName) + ".diff.png");
    EXPECT_NE(failures[0].find(actualPath), std::string::npos) << failures[0];
    EXPECT_NE(failures[0].find(diffPath), std::string::npos) << failures[0];

    PngPixels actual;
    ASSERT_TRUE(decodeFile(actualPath, actual));
    PngPixels difference;
    ASSERT_TRUE(decodeFile(diffPath, difference));
    ASSERT_EQ(actual.header.width, golden.header.width);
    ASSERT_EQ(difference.header.height, golden.header.height);
    // The first pixel of the bottom-first buffer becomes the first pixel of the last row in the
    // written, top-first files.
    const std::size_t changedAt = static_cast<std::size_t>(height - 1) * static_cast<std::size_t>(width) * 4;
    EXPECT_EQ(actual.pixels[changedAt], changed[0]);
    EXPECT_EQ(difference.pixels[changedAt], 255);
    EXPECT_EQ(difference.pixels[changedAt + 1], 0);
    int red = 0;
    for (std::size_t at = 0; at < difference.pixels.size(); at += 4)
        red += difference.pixels[at] == 255 && difference.pixels[at + 1] == 0 ? 1 : 0;
    EXPECT_EQ(red, 1) << "only the changed pixel is marked";

    // Within the bound the check passes and writes nothing new.
    folder.write(std::string(goldenName) + ".actual.png", "");
    // One differing pixel against a bound of one. The file keeps the content written just above; a
    // new mismatch picture would have replaced it.
    EXPECT_TRUE(failuresOf(changed, 1).empty());
    EXPECT_EQ(folder.read(std::string(goldenName) + ".actual.png"), "");
}

} // namespace
