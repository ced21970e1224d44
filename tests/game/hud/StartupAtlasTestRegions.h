// The start-up atlases' regions for the picture tests of the in-match controls and windows:
// the shared atlas's regions as the atlas tool paints them (a two-frame region shows its first
// half, its second half being the pressed look) and the block faces, over the images the
// build generates.
#pragma once

#include "engine/graphics/TextureRegistry.h"
#include "game/StartupAtlases.h"

#include <string>

inline void registerStartupAtlasTestRegions()
{
    using namespace StartupAtlases;
    for (const SharedRegion& row : sharedRegions) {
        const bool across = row.paint == SharedPaint::twoAcross;
        const bool down = row.paint == SharedPaint::twoDown;
        TextureRegion* region = registerTextureRegion(row.name, sharedFile,
            static_cast<float>(across ? row.width / 2 : row.width), static_cast<float>(down ? row.height / 2 : row.height),
            static_cast<float>(row.x), static_cast<float>(row.y), 1.0f);
        if (region != nullptr && (across || down)) {
            region->frameCount = 2;
            region->frameColumns = across ? 2 : 1;
        }
    }
    for (int i = 0; i < blockFaceCount; ++i)
        registerTextureRegion(std::string(blockFacePrefix) + std::to_string(i), blockTexturesFile,
            static_cast<float>(blockFaceSize), static_cast<float>(blockFaceSize),
            static_cast<float>((i % blockFaceColumns) * blockFaceSize),
            static_cast<float>((i / blockFaceColumns) * blockFaceSize), 1.0f);
}
