// The graphics front object, in the part the driver, the GPU objects and the profile need: the
// deferred release lists, the uniform-block bindings of the next draw, the screen-size values
// and the user options.
#pragma once

#include "engine/core/EventDispatcher.h"
#include "engine/core/Mutex.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CvBuffer;
class CvFramebuffer;
class CvIndexBuffer;
class CvRenderableObject;
class CvShaderPipeline;
class CvTexture;
class CvUniformBuffer;

// One instance, made by `createGraphics` once the driver exists; its own events (0 to 8)
// go through its dispatcher. GPU objects are never deleted directly: any thread hands them
// to a release list, and `flushReleases` deletes them on the render thread after the frame.
class IGraphics : public EventDispatcher {
public:
    // The buffer and byte offset the next draw binds for one uniform-block kind.
    struct BlockBinding {
        CvUniformBuffer* buffer = nullptr;
        std::int32_t offset = 0;
    };

    IGraphics();
    ~IGraphics() override;
    IGraphics(const IGraphics&) = delete;
    IGraphics& operator=(const IGraphics&) = delete;

    virtual void resetFrameValues();
    virtual void setUp();

    // --- user options ------------------------------------------------------------------------
    // Until the options table exists there are no options: selecting records nothing, no
    // option is saved, applying changes nothing.
    virtual void selectOptionValue(const std::string& name, const std::string& text)
    {
        (void)name;
        (void)text;
    }
    // The names of the options the player's profile saves.
    virtual std::vector<std::string> getSavedOptions() { return {}; }
    virtual void applyOptions() { }
    virtual void createFrameResources();
    virtual void releaseFrameResources();

    // Deferred release, one operation per kind; null objects are ignored. Any thread.
    void releaseTexture(std::unique_ptr<CvTexture> object);
    void releaseRenderable(std::unique_ptr<CvRenderableObject> object);
    void releaseIndexBuffer(std::unique_ptr<CvIndexBuffer> object);
    void releaseUniformBuffer(std::unique_ptr<CvUniformBuffer> object);
    void releaseVertexBuffer(std::unique_ptr<CvBuffer> object);
    void releaseFramebuffer(std::unique_ptr<CvFramebuffer> object);
    void releasePipeline(std::unique_ptr<CvShaderPipeline> object);
    // Deletes every released object: vertex buffers, index buffers, uniform buffers,
    // renderables, framebuffers, textures, pipelines; each list in insertion order.
    void flushReleases();
    // Objects waiting in the release lists (all kinds).
    std::size_t pendingReleaseCount() const;

    std::array<BlockBinding, 6> blockBindings {};
    // Clears every block binding that names the buffer (called by its destructor).
    void forgetUniformBuffer(const CvUniformBuffer* buffer);

    // 1/w, 1/h, 0.5/w, 0.5/h of the framebuffer last activated.
    void setScreenSizeValues(float invWidth, float invHeight, float halfInvWidth, float halfInvHeight);
    std::array<float, 4> screenSizeValues() const { return screenSizeValues_; }

    bool resourcesReleased() const { return resourcesReleased_; }

private:
    template <typename T> struct ReleaseList {
        mutable Mutex mutex;
        std::vector<std::unique_ptr<T>> objects;
    };
    template <typename T> static void append(ReleaseList<T>& list, std::unique_ptr<T> object);
    template <typename T> static void flush(ReleaseList<T>& list);

    ReleaseList<CvBuffer> vertexBuffers_;
    ReleaseList<CvIndexBuffer> indexBuffers_;
    ReleaseList<CvUniformBuffer> uniformBuffers_;
    ReleaseList<CvRenderableObject> renderables_;
    ReleaseList<CvTexture> textures_;
    ReleaseList<CvFramebuffer> framebuffers_;
    ReleaseList<CvShaderPipeline> pipelines_;
    std::array<float, 4> screenSizeValues_ {};
    bool resourcesReleased_ = false;
};
