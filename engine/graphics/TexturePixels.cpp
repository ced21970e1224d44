// TextureData::createFromPixels: a texture file made from pixels held in memory (the thumbnail
// of a saved game).
#include "engine/core/Log.h"
#include "engine/graphics/TextureData.h"
#include "engine/resources/PngSnapshot.h"

#include <limits>
#include <vector>

namespace {

// Checks a tightly packed RGB buffer against its stated size, widens it to RGBA with full alpha,
// writes it as a PNG at the path and registers a resource under that path.
constexpr int32_t rgbBytes = 3;
constexpr int32_t rgbaBytes = 4;
constexpr uint8_t opaque = 255;

} // namespace

TextureData* TextureData::createFromPixels(
    const std::string& path, std::span<const uint8_t> rgb, int32_t width, int32_t height)
{
    // Dividing first keeps width * height * 4 inside int32_t: at height 1000 the widest accepted
    // image is 536870 pixels. The sign tests precede the division so that height cannot be zero
    // there.
    const bool sized = width > 0 && height > 0 && width <= std::numeric_limits<int32_t>::max() / rgbaBytes / height;
    if (path.empty() || !sized || rgb.size() != static_cast<std::size_t>(width) * height * rgbBytes) {
        appendLog("TextureData::createFromPixels - %zu bytes are not %d x %d RGB pixels: no texture", rgb.size(), width,
            height);
        return nullptr;
    }
    std::vector<uint8_t> rgba(static_cast<std::size_t>(width) * height * rgbaBytes);
    for (std::size_t i = 0, o = 0; i < rgb.size(); i += rgbBytes, o += rgbaBytes) {
        rgba[o] = rgb[i];
        rgba[o + 1] = rgb[i + 1];
        rgba[o + 2] = rgb[i + 2];
        rgba[o + 3] = opaque;
    }
    if (!writePngSnapshot(path, width, height, rgba)) {
        appendLog("TextureData::createFromPixels - cannot write %s", path.c_str());
        return nullptr;
    }
    // getOrCreate registers the path without calling load().
    return getOrCreate(path);
}
