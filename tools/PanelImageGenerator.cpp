/*
 * Computes the pixels of the panel images and writes them as PNG files. images() is the list that
 * writeAll walks: the entry with the glow's name is drawn by glow, the others by frame. Both work
 * pixel by pixel from the size alone, so the same list gives the same pictures on each run.
 */
#include "tools/PanelImageGenerator.h"

#include "engine/resources/PngEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Shared by images() and writeAll, which picks the drawing method by comparing against it.
constexpr const char* glowName = "ui_window_h_inner_glow";
// Grey levels and alphas of the frame's border and inside.
constexpr std::uint8_t borderGrey = 235;
constexpr std::uint8_t insideGrey = 70;
constexpr std::uint8_t insideAlpha = 200;
constexpr std::uint8_t opaque = 255;
// The glow fades out over this fraction of the half side.
constexpr float glowReach = 0.5f;

void put(std::vector<std::uint8_t>& pixels, int width, int x, int y, std::uint8_t grey, std::uint8_t alpha)
{
    const std::size_t at
        = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    pixels[at] = grey;
    pixels[at + 1] = grey;
    pixels[at + 2] = grey;
    pixels[at + 3] = alpha;
}

// Distance of the pixel centre outside the rounded rectangle inset by `inset` (negative inside).
float outside(int x, int y, int width, int height, float inset, float radius)
{
    // Measured at the pixel's centre, hence the half.
    const float px = static_cast<float>(x) + 0.5f;
    const float py = static_cast<float>(y) + 0.5f;
    const float left = inset + radius;
    const float right = static_cast<float>(width) - inset - radius;
    const float bottom = inset + radius;
    const float top = static_cast<float>(height) - inset - radius;
    // dx and dy are the distances to the inner rectangle spanned by the four corner circles'
    // centres, and are 0 within it. Deep inside, the result is therefore just -radius; callers
    // rely on its sign alone.
    const float dx = std::max({ left - px, 0.0f, px - right });
    const float dy = std::max({ bottom - py, 0.0f, py - top });
    return std::sqrt(dx * dx + dy * dy) - radius;
}

} // namespace

std::vector<PanelImage> PanelImageGenerator::images()
{
    return { { "ui_window_tiny_new", 120, 72 }, { "ui_window_small_new", 200, 120 },
        { "ui_window_medium_new", 300, 180 }, { "ui_window_big_new", 400, 240 }, { glowName, glowSize, glowSize },
        // The confirmation frame; the sandbox's attack window takes its size from it.
        { "ui_window_confirm", 240, 130 },
        // The equip page's players panel: its button along the bottom, the rows above.
        { "ui_players_panel", 200, 160 } };
}

// Tests each pixel against two rounded rectangles. Outside the outer one it stays clear, between
// the two it is border, and within the inner one it is the translucent inside.
std::vector<std::uint8_t> PanelImageGenerator::frame(int width, int height)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    const auto radius = static_cast<float>(cornerRadius);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (outside(x, y, width, height, 0.0f, radius) > 0.0f)
                continue;
            // Taking the border width off the radius, 10 - 6 = 4, keeps both arcs around the same
            // centre and the border equally thick at the corners. The lower limit of 1 matters if
            // the border is made as wide as the radius.
            const bool border = outside(x, y, width, height, static_cast<float>(borderWidth),
                                    std::max(radius - static_cast<float>(borderWidth), 1.0f))
                > 0.0f;
            if (border)
                put(pixels, width, x, y, borderGrey, opaque);
            else
                put(pixels, width, x, y, insideGrey, insideAlpha);
        }
    }
    return pixels;
}

std::vector<std::uint8_t> PanelImageGenerator::glow(int width, int height)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    const float half = static_cast<float>(std::min(width, height)) / 2.0f;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float edge = static_cast<float>(std::min({ x, y, width - 1 - x, height - 1 - y }));
            // Falls from 1 at the edge to 0 at a quarter of the shorter side. For 64 pixels that
            // is 16: 8 pixels in, t is 0.5 and the squared fade gives alpha 63.
            const float t = std::clamp(1.0f - edge / (half * glowReach), 0.0f, 1.0f);
            put(pixels, width, x, y, opaque, static_cast<std::uint8_t>(t * t * static_cast<float>(opaque)));
        }
    }
    return pixels;
}

// Goes on after a failure, so one unwritable image does not hold back the others.
bool PanelImageGenerator::writeAll(const std::string& folder)
{
    bool written = true;
    for (const PanelImage& image : images()) {
        const std::vector<std::uint8_t> pixels
            = image.name == glowName ? glow(image.width, image.height) : frame(image.width, image.height);
        const std::string path = folder + "/" + image.name + ".png";
        if (!PngEncoder::writeFile(path, pixels.data(), static_cast<std::uint32_t>(image.width),
                static_cast<std::uint32_t>(image.height), true)) {
            std::fprintf(stderr, "PanelImageGenerator::writeAll - cannot write %s\n", path.c_str());
            written = false;
        }
    }
    return written;
}
