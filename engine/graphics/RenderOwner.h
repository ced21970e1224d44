// What render states and render items ask of the display object that owns them, and of the
// layer they are submitted from: interfaces with neutral answers, filled in by the display
// tree (which lives above the graphics layer).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class CvShader;
class CvUniformBuffer;
class RenderCamera;
class RenderItem;
class RenderQueue;
class RenderState;

// A pixel rectangle on screen (x, y, width, height).
struct ScreenRect {
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t width = 0;
    std::int16_t height = 0;
};

class RenderLayer;

// The neutral owner: identity transforms, no bones, no mask, no custom vertices.
class RenderOwner {
public:
    static constexpr int transformBufferBytes = 128;
    static constexpr int boneBufferBytes = 4352;
    // Mask ids 1 to 254 name mask objects; 0 is "no mask".
    static constexpr int maxMaskId = 254;

    RenderOwner();
    virtual ~RenderOwner();
    RenderOwner(const RenderOwner&) = delete;
    RenderOwner& operator=(const RenderOwner&) = delete;

    // Column-major 4 x 4 local-to-world matrix.
    virtual const std::array<float, 16>& worldMatrix() const;
    // The owner's 128-byte "Transform" block (its matrix and normal matrix); null: the
    // graphics object's identity buffer is bound instead.
    virtual CvUniformBuffer* transformUniformBuffer() { return nullptr; }
    virtual bool hasBones() const { return false; }
    // The owner's 4352-byte "Bones" block (68 matrices), or null.
    virtual CvUniformBuffer* boneUniformBuffer() { return nullptr; }
    // Whether the owner writes the item's vertices itself (particle systems).
    virtual bool hasCustomVertexData(RenderItem* /*item*/) { return false; }
    // Writes the item's vertices into its cache slot (`upload`) or binds them (`bind`);
    // false when it did not.
    virtual bool writeVertexData(RenderItem* /*item*/, CvShader* /*program*/, bool /*upload*/, bool /*bind*/)
    {
        return false;
    }
    // Called before the uniforms of a render item are set.
    virtual void spareRenderHook2() { }
    // An axis-aligned object's on-screen pixel rectangle; false when it has none.
    virtual bool getScreenRect(ScreenRect& /*out*/) const { return false; }
    // Draws the object's own render item at once, outside the queues.
    virtual void renderImmediate() { }
    // Draws the object into the stencil as a mask, seen through `camera` (the current camera
    // when null), which is current only for this draw.
    void renderAsMask(RenderCamera* camera);
    // What a mask writes into the stencil: the object's own item here; display objects add
    // the subtree a mask hides.
    virtual void renderMaskContents() { renderImmediate(); }
    // Picks the lights that reach the object and writes them into the state.
    virtual void applyLights(RenderState& /*state*/) { }
    // Writes the item's indices and vertices into the frame buffers through the queue's
    // write cursor (`IGraphics::writeIndices`, `IGraphics::writeVertexStreams`) and reports
    // what it wrote. This form writes the item's geometry and index range in world space.
    virtual void drawRenderItem(RenderItem* item, RenderQueue* queue, std::int32_t& vertices, std::int32_t& triangles);
    // Whether the owner is skinned (its keyed streams are then read at frame -1).
    virtual bool hasSkeleton() const { return false; }
    // The animation frame keyed streams are read at.
    virtual float animationFrame() const { return 0.0f; }
    // The object an obscured item is masked under, and the colour its mask is filled with
    // (0xRRGGBBAA, -1 none).
    virtual const void* occludingObject() const { return this; }
    virtual std::int32_t occlusionColor() const { return -1; }
    // Game-wide changes handed to every live object: the specular factor, the gloss factors
    // and the fog settings. Nothing in the neutral owner.
    virtual void updateSpecular(float /*factor*/) { }
    virtual void setGlossFactors(float /*multiply*/, float /*add*/) { }
    virtual void onFogSettingsChanged() { }
    // Re-applies the graphics object's material quality switches to the owner's render states.
    virtual void applyMaterialQuality() { }
    // Calls `visit` for every live owner, oldest first.
    template <typename Visit> static void forEachLive(Visit visit)
    {
        for (RenderOwner* owner = liveHead(); owner != nullptr; owner = owner->liveNext_)
            visit(*owner);
    }
    static std::size_t liveCount();
    // Leaves the current layer's list of attached objects and joins the new one's.
    virtual void setAttachedLayer(RenderLayer* layer);
    RenderLayer* attachedLayer() const { return attachedLayer_; }

private:
    static RenderOwner*& liveHead();
    static RenderOwner*& liveTail();
    RenderLayer* attachedLayer_ = nullptr;
    RenderOwner* livePrevious_ = nullptr;
    RenderOwner* liveNext_ = nullptr;
};

// The owner registered under a mask id, or null (ids outside 1-254 name nothing).
RenderOwner* getMaskById(int id);
// Registers (or, with null, clears) the owner of a mask id; ids outside 1-254 are refused.
bool setMaskById(int id, RenderOwner* owner);
// Forgets every mask. For tests.
void resetMasksForTests();

// The layer side: nested render queues and the list of attached render objects.
class RenderLayer {
public:
    RenderLayer() = default;
    virtual ~RenderLayer() = default;
    RenderLayer(const RenderLayer&) = delete;
    RenderLayer& operator=(const RenderLayer&) = delete;

    // The nested queue stored under the index, made when absent (`created` then true).
    virtual RenderQueue* getNestedRenderQueue(int index, bool& created) = 0;
    virtual void addAttachedObject(RenderOwner* object) = 0;
    virtual void removeAttachedObject(RenderOwner* object) = 0;
};
