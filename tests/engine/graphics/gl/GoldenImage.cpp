/*
 * Compares a rendered picture with a stored PNG and explains a mismatch with pictures on disk. The
 * input arrives bottom row first, so it is flipped once at the start, and everything after that
 * (comparison, update and written pictures) works on top-first rows like the PNG.
 * writeMismatchPictures runs only while a failure message is being built, so a passing check
 * leaves no files.
 */
#include "GoldenImage.h"

#include "engine/resources/PngDecoder.h"
#include "engine/resources/PngSnapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace {

constexpr std::uint8_t opaque = 255;
// The difference image shows the golden picture dimmed to a third, differing pixels in red.
constexpr int dimming = 3;

// The path lies in the source tree, not the build tree: an update run overwrites the checked-in
// picture itself.
std::string goldenPath(const std::string& name)
{
    return std::string(KM_SOURCE_DIR) + "/tests/engine/graphics/gl/golden/" + name + ".png";
}

// Rows reversed: bottom-first pixels become top-first (and back).
std::vector<std::uint8_t> flipRows(const std::vector<std::uint8_t>& rgba, int width, int height)
{
    // The caller has already checked that the buffer holds width x height x 4 bytes; the copies
    // below rely on it. With a height of 3, row 0 goes to row 2, row 1 stays and row 2 goes to row
    // 0.
    std::vector<std::uint8_t> flipped(rgba.size());
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(rgba.begin() + static_cast<std::ptrdiff_t>(row * y), row,
            flipped.begin() + static_cast<std::ptrdiff_t>(row * (height - 1 - y)));
    return flipped;
}

// `at` is the byte offset of the pixel's red channel. The bytes are widened to int before
// subtracting, so the difference can be negative and abs sees its real size. The bound is
// inclusive: with a tolerance of 2, 100 against 102 matches and 100 against 103 differs. Alpha
// counts like the colours.
bool pixelDiffers(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, std::size_t at, int tolerance)
{
    for (std::size_t c = 0; c < 4; ++c) {
        if (std::abs(int { a[at + c] } - int { b[at + c] }) > tolerance)
            return true;
    }
    return false;
}

// Where to write the pictures of a failed check (see the header).
std::filesystem::path mismatchFolder()
{
    const char* chosen = std::getenv(goldenDiffFolderVariable);
    // A variable that is set but empty counts as not set.
    if (chosen != nullptr && chosen[0] != '\0')
        return chosen;
    return std::filesystem::path(KM_BINARY_DIR) / "Testing" / "golden-diff";
}

// Writes NAME.actual.png and, when there is a golden picture of the same size, NAME.diff.png;
// returns the text that names them for the failure message.
std::string writeMismatchPictures(const std::string& name, int width, int height,
    const std::vector<std::uint8_t>& topFirst, const PngPixels* golden, int tolerance)
{
    const std::filesystem::path folder = mismatchFolder();
    // The error code overload keeps a failed folder creation from throwing. It needs no check of
    // its own: the write below then fails and the message says so.
    std::error_code failed;
    std::filesystem::create_directories(folder, failed);
    const std::string actual = (folder / (name + ".actual.png")).string();
    std::string text = writePngSnapshot(actual, width, height, topFirst) ? "\n  actual picture: " + actual
                                                                         : "\n  (could not write " + actual + ")";
    // Without a usable golden picture only the actual one is written. Otherwise both must have the
    // same size, since the loop reads them at the same offsets.
    if (golden == nullptr)
        return text;
    std::vector<std::uint8_t> difference(topFirst.size());
    for (std::size_t at = 0; at < topFirst.size(); at += 4) {
        // Uses the tolerance of the check itself, so the red pixels are exactly those it counted.
        if (pixelDiffers(topFirst, golden->pixels, at, tolerance)) {
            difference[at] = opaque;
            difference[at + 1] = 0;
            difference[at + 2] = 0;
        } else {
            // The sum of three channels divided by 9 is their mean at a third of the brightness.
            // White gives 765 / 9 = 85, so no dimmed pixel can be taken for a red one.
            const int grey = (golden->pixels[at] + golden->pixels[at + 1] + golden->pixels[at + 2]) / (3 * dimming);
            difference[at] = difference[at + 1] = difference[at + 2] = static_cast<std::uint8_t>(grey);
        }
        difference[at + 3] = opaque;
    }
    const std::string diff = (folder / (name + ".diff.png")).string();
    text += writePngSnapshot(diff, width, height, difference) ? "\n  difference (red where it differs): " + diff
                                                              : "\n  (could not write " + diff + ")";
    return text;
}

} // namespace

void expectMatchesGolden(const std::string& name, int width, int height, const std::vector<std::uint8_t>& rgba,
    int tolerance, int maxDiffering)
{
    // A fatal assert only leaves this function; the calling test goes on.
    ASSERT_EQ(rgba.size(), static_cast<std::size_t>(width) * height * 4);
    const std::vector<std::uint8_t> topFirst = flipRows(rgba, width, height);
    const char* update = std::getenv("KM_UPDATE_GOLDEN");
    // Only the exact value 1 switches to updating. Nothing is compared in that mode.
    if (update != nullptr && std::string(update) == "1") {
        ASSERT_TRUE(writePngSnapshot(goldenPath(name), width, height, topFirst)) << goldenPath(name);
        return;
    }
    std::ifstream file(goldenPath(name), std::ios::binary);
    if (!file) {
        ADD_FAILURE() << "no golden image " << goldenPath(name) << " (regenerate with KM_UPDATE_GOLDEN=1)"
                      << writeMismatchPictures(name, width, height, topFirst, nullptr, tolerance);
        return;
    }
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    PngPixels golden;
    ASSERT_EQ(PngDecoder::decode(bytes, PngLayout::Rgba8, golden), 0) << name;
    if (golden.header.width != static_cast<std::uint32_t>(width)
        || golden.header.height != static_cast<std::uint32_t>(height)) {
        ADD_FAILURE() << name << ": the golden image is " << golden.header.width << " x " << golden.header.height
                      << ", the picture " << width << " x " << height
                      << writeMismatchPictures(name, width, height, topFirst, nullptr, tolerance);
        return;
    }
    int differing = 0;
    int firstX = -1;
    int firstY = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
            // The count goes up for each differing pixel, but the position is stored only when the
            // count was still zero, so it names the first one in reading order.
            if (pixelDiffers(topFirst, golden.pixels, at, tolerance) && differing++ == 0) {
                firstX = x;
                firstY = y;
            }
        }
    }
    // Exactly maxDiffering differing pixels still pass.
    if (differing > maxDiffering) {
        ADD_FAILURE() << name << ": " << differing << " pixels differ (at most " << maxDiffering
                      << " may), the first at (" << firstX << ", " << firstY << ") from the top"
                      << writeMismatchPictures(name, width, height, topFirst, &golden, tolerance);
    }
}
