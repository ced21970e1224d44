#include "GoldenImage.h"

#include "engine/resources/PngDecoder.h"
#include "engine/resources/PngSnapshot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

std::string goldenPath(const std::string& name)
{
    return std::string(KM_SOURCE_DIR) + "/tests/engine/graphics/gl/golden/" + name + ".png";
}

// Rows reversed: bottom-first pixels become top-first (and back).
std::vector<std::uint8_t> flipRows(const std::vector<std::uint8_t>& rgba, int width, int height)
{
    std::vector<std::uint8_t> flipped(rgba.size());
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(rgba.begin() + static_cast<std::ptrdiff_t>(row * y), row,
            flipped.begin() + static_cast<std::ptrdiff_t>(row * (height - 1 - y)));
    return flipped;
}

} // namespace

void expectMatchesGolden(const std::string& name, int width, int height, const std::vector<std::uint8_t>& rgba,
    int tolerance, int maxDiffering)
{
    ASSERT_EQ(rgba.size(), static_cast<std::size_t>(width) * height * 4);
    const std::vector<std::uint8_t> topFirst = flipRows(rgba, width, height);
    const char* update = std::getenv("KM_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        ASSERT_TRUE(writePngSnapshot(goldenPath(name), width, height, topFirst)) << goldenPath(name);
        return;
    }
    std::ifstream file(goldenPath(name), std::ios::binary);
    ASSERT_TRUE(file) << "no golden image " << goldenPath(name) << " (regenerate with KM_UPDATE_GOLDEN=1)";
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    PngPixels golden;
    ASSERT_EQ(PngDecoder::decode(bytes, PngLayout::Rgba8, golden), 0) << name;
    ASSERT_EQ(golden.header.width, static_cast<std::uint32_t>(width)) << name;
    ASSERT_EQ(golden.header.height, static_cast<std::uint32_t>(height)) << name;
    int differing = 0;
    int firstX = -1;
    int firstY = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
            bool differs = false;
            for (int c = 0; c < 4; ++c)
                differs = differs || std::abs(int { topFirst[at + c] } - int { golden.pixels[at + c] }) > tolerance;
            if (differs && differing++ == 0) {
                firstX = x;
                firstY = y;
            }
        }
    }
    EXPECT_LE(differing, maxDiffering) << name << ": " << differing << " pixels differ, the first at (" << firstX
                                       << ", " << firstY << ") from the top";
}
