// The texture registry's companions: named atlas regions and the PNG writer for pixel dumps.
// (The registry of TextureData by name is TextureData::find / getByName / acquire / getOrCreate.)
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// A rectangle of an atlas texture file used as an image by display objects.
struct TextureRegion {
    std::string name;
    std::string textureFileName;
    float width = 0.0f;
    float height = 0.0f;
    int32_t x = 0;
    int32_t y = 0;
    // The sprite-sheet grid of the region's frames.
    int32_t frameCount = 1;
    int32_t frameRows = 1;
    int32_t frameColumns = 1;
    float inverseScale = 1.0f; // 1 / the registered scale
    // Drawn as a nine-slice with these insets (from y = height, x = width, y = 0, x = 0).
    bool nineSlice = false;
    std::array<float, 4> nineSliceInsets { 0.0f, 0.0f, 0.0f, 0.0f };
};

// Inserts or replaces the region (x and y stored as integers, the scale as its inverse).
TextureRegion* registerTextureRegion(
    std::string_view name, std::string_view textureFileName, float width, float height, float x, float y, float scale);
TextureRegion* findTextureRegion(std::string_view name);
bool hasTextureRegion(std::string_view name);
// Writes 8-bit pixels as a PNG, RGBA when withAlpha, else RGB, to an absolute path (starting
// with '/'); other paths are refused. Returns whether the file was written.
bool savePngFile(const std::string& path, const uint8_t* pixels, uint32_t width, uint32_t height, bool withAlpha);

// The registry's global-event listeners (20, 8, 30, 32); added at start-up by the unit's
// INITIALIZER and removed at exit.
void registerTextureRegistryListeners();
void removeTextureRegistryListeners();
// Deletes every registered resource, the empty resource and the regions, and forgets the
// built-in textures. For tests (TextureData::resetForTests calls it).
void resetTextureRegistryForTests();
