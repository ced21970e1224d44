// RenderTextureData: a texture resource into which a display object is rendered once.
#pragma once

#include "engine/graphics/TextureData.h"

#include <string>

// The render pass that fills it belongs to the render-pass code; this record holds what the
// registry and the application's render step read: whether a render is pending and the two
// file names the pass saves its result to. Its GPU texture is unloaded on GlobalEvent::layersUpdated when
// nobody uses it.
class RenderTextureData : public TextureData {
public:
    explicit RenderTextureData(std::string_view textureName)
        : TextureData(textureName)
    {
        className = "RenderTextureData";
    }

    bool pending = false;
    std::string imageFileName;
    std::string secondFileName;
};
