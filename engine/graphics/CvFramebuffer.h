// The render target: up to four colour textures and a depth/stencil texture with load and
// store actions, a clear colour, a viewport override and the stencil mask stack.
#pragma once

#include "engine/core/ReferenceObject.h"
#include "engine/graphics/SlotRegistry.h"

#include <array>
#include <cstdint>

class CvTexture;

// Load actions: 0 don't care, 1 clear, 2 load (keep). Store actions: 0 don't care,
// 1 store, 2 multisample resolve into the attachment's resolve target.
constexpr std::uint8_t LOAD_DONT_CARE = 0;
constexpr std::uint8_t LOAD_CLEAR = 1;
constexpr std::uint8_t LOAD_KEEP = 2;
constexpr std::uint8_t STORE_DONT_CARE = 0;
constexpr std::uint8_t STORE_STORE = 1;
constexpr std::uint8_t STORE_RESOLVE = 2;

// Binding makes the framebuffer current (`getCurrentFramebuffer`): on OpenGL ES it binds
// its framebuffer object, clears by load action and sets the viewport. Made by the graphics
// factory; used on the render thread under the graphics lock.
class CvFramebuffer : public ReferenceObject {
public:
    static constexpr int maxColorAttachments = 4;
    static constexpr int maskLevels = 8;

    struct Attachment {
        CvFramebuffer* resolveTarget = nullptr;
        std::uint8_t loadAction = LOAD_CLEAR;
        std::uint8_t storeAction = STORE_STORE;
    };

    ~CvFramebuffer() override;
    CvFramebuffer(const CvFramebuffer&) = delete;
    CvFramebuffer& operator=(const CvFramebuffer&) = delete;

    // Makes the framebuffer current, clearing by load actions.
    virtual void bind();
    // Makes it current keeping the current framebuffer's depth (same attachment size).
    virtual void bindKeepingContents();
    // Registers the framebuffer with its textures (render targets get storage) and makes
    // the GPU object; nothing without attachments or when not dirty.
    virtual void buildAttachments() = 0;
    virtual void releaseGpuObjects() = 0;
    virtual void activate(bool keepContents);
    virtual void bindImpl(bool keepContents) = 0;
    // Drops the GPU objects; the next `buildAttachments` rebuilds them.
    virtual void invalidate();
    virtual void reservedHook() { }

    void attachColor(int index, CvTexture* texture, std::uint8_t loadAction, std::uint8_t storeAction);
    void attachDepth(CvTexture* texture, std::uint8_t loadAction, std::uint8_t storeAction);
    // The load action of a colour attachment (what binding does with its contents); the
    // attachment itself is unchanged.
    std::uint8_t colorLoadAction(int index) const;
    void setColorLoadAction(int index, std::uint8_t loadAction);
    void setResolveTarget(int index, CvFramebuffer* framebuffer);
    void setClearColor(float r, float g, float b, float a);
    void setViewportOverride(std::array<std::int32_t, 2> corner, std::array<std::int32_t, 2> size);
    // Corner and size (x, y, width, height): the override when both sizes are positive,
    // else the size of colour 0, else of the depth texture, else 0 x 0.
    std::array<std::int32_t, 4> getViewport() const;
    // Width in the low 16 bits, height in the high 16 bits (colour 0, else depth, else 0).
    std::uint32_t getAttachmentSize() const;
    // Classifies the attachments for the choice of pipeline variants (codes 0..13).
    int attachmentLayoutCode() const;

    // Mask stack (one stencil bit per level).
    void pushMask(const void* object, bool wantsStencil);
    // Returns the level that was open and advances it (at most to 7).
    int popMask();
    int findMask(const void* object) const;
    int getMaskLevel() const { return maskLevel_; }
    int getMaskDepth() const { return maskDepth_; }
    bool isMaskActive() const { return maskActive_; }
    void resetMasks();
    // Clears the stencil mask bits with a full-screen draw (the stencil-quad hook), then
    // resets the masks.
    void flushMasks();
    void clearMaskBits();
    void clearStencilAndMasks();
    // Set when a draw sequence starts: the next depth-tested record clears the stencil first.
    bool stencilClearNeeded = false;

    CvTexture* colorTexture(int index) const { return colorTextures_[static_cast<std::size_t>(index)]; }
    CvTexture* depthTexture() const { return depthTexture_; }
    const Attachment& colorAttachment(int index) const { return colorAttachments_[static_cast<std::size_t>(index)]; }
    const Attachment& depthAttachment() const { return depthAttachment_; }
    int colorCount() const { return colorCount_; }
    std::uint16_t registrySlot() const { return registrySlot_; }
    std::array<float, 4> clearColor() const { return clearColor_; }
    bool dirty() const { return dirty_; }

    const char* name = "unnamed";
    bool isScreen = false;
    bool platformProvided = false;
    // The stencil was written since its last full clear (set by the render queues).
    bool stencilDirty = false;

protected:
    CvFramebuffer();

    std::array<float, 4> clearColor_ { 0.0f, 0.0f, 0.0f, 1.0f };
    std::array<Attachment, maxColorAttachments> colorAttachments_ {};
    std::array<CvTexture*, maxColorAttachments> colorTextures_ {};
    Attachment depthAttachment_ {};
    CvTexture* depthTexture_ = nullptr;
    std::int8_t colorCount_ = 0;
    bool dirty_ = true;

private:
    // Listeners of GlobalEvent::graphicsLost (release GPU objects) and graphicsRestored (rebuild them).
    void onReleaseGpuObjectsEvent(class Event* event);
    void onRebuildGpuObjectsEvent(class Event* event);

    std::uint16_t registrySlot_ = 0;
    std::array<const void*, maskLevels> maskEntries_ {};
    int maskLevel_ = 0;
    int maskDepth_ = 0;
    bool maskActive_ = false;
    std::array<std::int32_t, 2> viewportCorner_ {};
    std::array<std::int32_t, 2> viewportSize_ {};
};

// The framebuffer slot table (slot 0 is the driver's until that framebuffer dies).
SlotRegistry<CvFramebuffer>& framebufferRegistry();
// The framebuffer being drawn into, or null.
CvFramebuffer* getCurrentFramebuffer();
void setCurrentFramebuffer(CvFramebuffer* framebuffer);

// Full-screen stencil quads of the mask stack: (framebuffer, 64-bit render-state word,
// shader-key word 0, shader-key word 1). Installed by the code that owns the built-in
// pipelines; without it the quads are skipped.
using MaskQuadDrawer
    = void (*)(CvFramebuffer* framebuffer, std::uint64_t stateWord, std::uint64_t keyWord0, std::uint64_t keyWord1);
void setMaskQuadDrawer(MaskQuadDrawer drawer);
