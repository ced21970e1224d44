// Tests of writePng and writeBmp through CorvaneWriteFile.
#include "engine/resources/ImageFileWriters.h"

#include "engine/resources/CorvaneWriteFile.h"
#include "engine/resources/PngDecoder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// A file that cannot be opened gives an empty vector, which the callers then notice as a failed
// decode or a wrong size.
std::vector<uint8_t> readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

TEST(ImageFileWriters, WritesPngAndBmpThroughAnOpenFile)
{
    const std::vector<uint8_t> rgba = { 1, 2, 3, 4, 5, 6, 7, 8 };
    const std::string pngPath = (std::filesystem::temp_directory_path() / "image_writers_test.png").string();
    const std::string bmpPath = (std::filesystem::temp_directory_path() / "image_writers_test.bmp").string();
    {
        CorvaneWriteFile file;
        ASSERT_TRUE(file.open(pngPath));
        EXPECT_TRUE(writePng(file, rgba.data(), 2, 1));
        // The writer is closed before the file is read back, so that all bytes have reached it.
        EXPECT_TRUE(file.close());
    }
    PngPixels decoded;
    ASSERT_EQ(PngDecoder::decode(readAll(pngPath), PngLayout::Rgba8, decoded), 0);
    // Equality shows that the channel order survives and that colours are not multiplied by their
    // alpha.
    EXPECT_EQ(decoded.pixels, rgba);
    {
        CorvaneWriteFile file;
        ASSERT_TRUE(file.open(bmpPath));
        EXPECT_TRUE(writeBmp(file, rgba.data(), 2, 1));
        EXPECT_TRUE(file.close());
    }
    std::vector<uint8_t> bmp = readAll(bmpPath);
    // The headers take 14 + 40 = 54 bytes. One row of two 3-byte pixels is 6 bytes, padded to 8,
    // which makes 62. Byte 2 starts the file size field and byte 34 the image size field, both
    // lowest byte first.
    ASSERT_EQ(bmp.size(), 62u);
    EXPECT_EQ(bmp[2], 62);
    EXPECT_EQ(bmp[34], 8);
    std::filesystem::remove(pngPath);
    std::filesystem::remove(bmpPath);
}

TEST(ImageFileWriters, RefusesAWriterWithoutAFile)
{
    const std::vector<uint8_t> rgba(4, 0);
    CorvaneWriteFile file;
    // The writer was never opened, so both functions have to report failure themselves.
    EXPECT_FALSE(writePng(file, rgba.data(), 1, 1));
    EXPECT_FALSE(writeBmp(file, rgba.data(), 1, 1));
}

} // namespace
