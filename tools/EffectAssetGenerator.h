// EffectAssetGenerator: writes the effects' particle sheets, single images and effect
// documents: the same bytes on every run.
//
// A sheet is a grid of square cells; each cell is drawn for a role (soft glow, disc, ring,
// spark streak, smoke puff, flare star, shard, streak, soft square, spiral, dot cloud, flame
// tongue, beam, hollow glow, cross, droplet), in white with the shape in the alpha channel,
// so the effects tint it. The explosion sheet also carries the band of light of the shock
// wave. Images whose name ends in ".pvr" are served by a PNG file of the same base name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ParticleSheet {
    std::string name;
    int cellSize = 0;
    int rows = 0;
    int columns = 0;
};

struct EffectDocument {
    std::string fileName;
    std::string text;
};

class EffectAssetGenerator {
public:
    static constexpr int cellRoles = 16;
    // The shock-wave band of the explosion sheet, in pixels.
    static constexpr int bandX = 128;
    static constexpr int bandY = 128;
    static constexpr int bandWidth = 384;
    static constexpr int bandHeight = 256;
    static constexpr int imageSize = 128;

    // The battle's sky box: night blue with stars, the top and bottom faces darker.
    static constexpr float skyRed = 14.0f;
    static constexpr float skyGreen = 20.0f;
    static constexpr float skyBlue = 52.0f;
    static constexpr float skyTopShade = 0.7f;
    static constexpr float skyBottomShade = 0.4f;
    // The share of pixels that stay sky; the rest are stars.
    static constexpr float skyStarShare = 0.985f;
    static constexpr int skySalt = 40;

    static const std::vector<ParticleSheet>& sheets();
    // The single images (square, `imageSize` wide): flame, plasma sphere, sun halo, radial
    // gradient, the vertical gradient of light columns, the three faces of the sky box.
    static const std::vector<std::string>& images();
    // RGBA pixels of a sheet, first row first.
    static std::vector<std::uint8_t> sheetPixels(const ParticleSheet& sheet);
    // RGBA pixels of one cell of a role (taken modulo `cellRoles`).
    static std::vector<std::uint8_t> cellPixels(int role, int size);
    static std::vector<std::uint8_t> imagePixels(std::string_view name);
    // RGBA pixels of a sky box face ("sky_stars_tiled.pvr", "..._top.pvr", "..._bottom.pvr").
    static std::vector<std::uint8_t> skyPixels(std::string_view name);
    // The PNG file that serves an image name (".pvr" -> ".png"; others unchanged).
    static std::string fileNameFor(std::string_view name);
    // The effect documents (".corvane", XML) with their emitters and lights.
    static const std::vector<EffectDocument>& documents();
    // Writes every sheet, image and document into the folder; false (with a message on
    // stderr) on a failure.
    static bool writeAll(const std::string& folder);
};
