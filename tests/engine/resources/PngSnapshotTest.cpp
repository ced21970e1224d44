/*
 * Checks the snapshot encoder and file writer against libpng as an independent reader. Each round
 * trip starts from a computed RGBA gradient, goes through the encoder or a file in the temporary
 * folder, and must come back with identical bytes and size. The remaining tests pin the failures:
 * an empty result for sizes that do not fit the pixels, and false with no file left when the
 * folder is missing.
 */
#include "engine/resources/PngSnapshot.h"

#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <filesystem>

namespace {

// Decodes with libpng, which checks every chunk's CRC and the zlib stream.
std::vector<std::uint8_t> decodeWithLibpng(const std::vector<std::uint8_t>& file, int& width, int& height)
{
    // libpng's simplified reader needs a zeroed struct with its version set before the first call.
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    // Failure leaves width and height alone, so callers that start them at 0 also fail their size
    // checks.
    if (png_image_begin_read_from_memory(&image, file.data(), file.size()) == 0)
        return {};
    // The format has to be chosen before PNG_IMAGE_SIZE, which computes the buffer size from it.
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0)
        return {};
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return pixels;
}

// Four bytes per pixel, with values wrapping at 256: pixel (2, 1) is 34, 29, 3, 253. Alpha varies
// too, so a lost or premultiplied alpha would show.
std::vector<std::uint8_t> gradient(int width, int height)
{
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.insert(pixels.end(),
                { static_cast<std::uint8_t>(x * 17), static_cast<std::uint8_t>(y * 29),
                    static_cast<std::uint8_t>(x ^ y), static_cast<std::uint8_t>(255 - x) });
    return pixels;
}

} // namespace

TEST(PngSnapshot, EncodesPixelsThatLibpngDecodesUnchanged)
{
    for (const auto& [width, height] : { std::pair { 1, 1 }, { 3, 5 }, { 64, 2 }, { 17, 33 } }) {
        const auto pixels = gradient(width, height);
        const auto png = encodePngSnapshot(width, height, pixels);
        int decodedWidth = 0;
        int decodedHeight = 0;
        EXPECT_EQ(decodeWithLibpng(png, decodedWidth, decodedHeight), pixels) << width << "x" << height;
        EXPECT_EQ(decodedWidth, width);
        EXPECT_EQ(decodedHeight, height);
    }
}

TEST(PngSnapshot, RefusesSizesThatDisagreeWithThePixels)
{
    const auto pixels = gradient(4, 4);
    // 4x3 needs 48 bytes but 64 are given. The next two agree in byte count, 0 with 0 and -4 * -4
    // * 4 with 64, so a size comparison alone would accept them.
    EXPECT_TRUE(encodePngSnapshot(4, 3, pixels).empty());
    EXPECT_TRUE(encodePngSnapshot(0, 4, {}).empty());
    EXPECT_TRUE(encodePngSnapshot(-4, -4, pixels).empty());
}

TEST(PngSnapshot, LeavesNoFileWhenTheFolderDoesNotExist)
{
    const auto folder = std::filesystem::temp_directory_path() / "km-png-snapshot-missing";
    // Clears leftovers of an earlier run, so the folder is certain to be missing.
    std::filesystem::remove_all(folder);
    const auto path = (folder / "shot.png").string();
    EXPECT_FALSE(writePngSnapshot(path, 4, 4, gradient(4, 4)));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(PngSnapshot, WritesAFileThatReadsBack)
{
    const auto path = (std::filesystem::temp_directory_path() / "km-png-snapshot.png").string();
    const auto pixels = gradient(9, 7);
    ASSERT_TRUE(writePngSnapshot(path, 9, 7, pixels));
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::vector<std::uint8_t> bytes(static_cast<size_t>(std::filesystem::file_size(path)));
    EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fclose(file);
    int width = 0;
    int height = 0;
    EXPECT_EQ(decodeWithLibpng(bytes, width, height), pixels);
    // No temporary file may remain beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    std::filesystem::remove(path);
}
