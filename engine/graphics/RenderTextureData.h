// RenderTextureData: a texture resource into which a display object is rendered once, the
// source it renders, and the process-wide list of such resources the frame walks.
#pragma once

#include "engine/graphics/TextureData.h"

#include <memory>
#include <string>
#include <vector>

class RenderPass;
class RenderPassTexture;

// The display object a render texture draws, as the graphics layer sees it (the display tree
// supplies it). Dropping it releases the display object.
class RenderTextureSource {
public:
    virtual ~RenderTextureSource() = default;
    // Game thread, before the queues are filled: prepares the object's layer for drawing.
    virtual void prepareForRender() = 0;
    // Hands the layer's queues to the pass, and takes them back.
    virtual void submitRenderQueues(RenderPass* pass) = 0;
    virtual void releaseRenderQueues() = 0;
};

// While `pending` is set and a source is attached, the application's render step prepares
// the source and `prepareRender` makes the texture pass; the frame draws it and
// `renderOnce` ends the one-shot rendering (the pass and the source are dropped). Its GPU
// texture is unloaded on GlobalEvent::layersUpdated when nobody uses it.
class RenderTextureData : public TextureData {
public:
    explicit RenderTextureData(std::string_view textureName);
    ~RenderTextureData() override;

    // The render textures in creation order (registered by their constructors).
    static const std::vector<RenderTextureData*>& renderTextures();
    // Game thread: every pending render texture with a source prepares its source and its pass.
    static void prepareAllForRender();
    // The passes of the render textures that draw this frame.
    static std::vector<RenderPass*> activeRenderPasses();
    // After the frame drew them: each drawn render texture ends its one-shot rendering.
    static void finishAllRenders();

    void attachSource(std::unique_ptr<RenderTextureSource> source);
    RenderTextureSource* source() const { return source_.get(); }
    // Drops the source (the display object is released).
    void detachSource();
    // A texture pass over this resource's texture with its two file names, handed to the source.
    void prepareRender();
    // Takes the queues back, deletes the pass, drops the source and clears `pending`.
    void renderOnce();
    RenderPassTexture* renderPass() const { return pass_.get(); }

    bool pending = false;
    std::string imageFileName;
    std::string secondFileName;

private:
    std::unique_ptr<RenderTextureSource> source_;
    std::unique_ptr<RenderPassTexture> pass_;
};
