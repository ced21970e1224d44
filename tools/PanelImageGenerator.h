// PanelImageGenerator: the placeholder window-frame and inner-glow images of the UI panels
// (RGBA pixels, first row first), drawn from their size alone until the shared atlas exists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PanelImage {
    std::string name;
    int width = 0;
    int height = 0;
};

class PanelImageGenerator {
public:
    // Frame border width and corner radius, pixels.
    static constexpr int borderWidth = 6;
    static constexpr int cornerRadius = 10;
    // Side of the square glow image.
    static constexpr int glowSize = 64;

    // The four frame images, tiny to big, the glow image and the confirmation frame.
    static std::vector<PanelImage> images();
    // A rounded light frame around a translucent dark inside.
    static std::vector<std::uint8_t> frame(int width, int height);
    // White, transparent in the middle and brighter towards the edges.
    static std::vector<std::uint8_t> glow(int width, int height);
    // Writes every image as "<name>.png" into the folder; false when one could not be written.
    static bool writeAll(const std::string& folder);
};
