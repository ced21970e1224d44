// DisplayObject: the node of every display tree - parent, ordered children, layer, the
// depth-first thread and the draw chain through the tree, the live-object list, the drawing
// state (combined alpha and scale, render-on-top, culling, stencil masks, scissor clipping)
// and construction and destruction.
#pragma once

#include "engine/core/InputEvent.h"
#include "engine/core/WeakReference.h"
#include "engine/display/Camera.h"
#include "engine/display/ChildList.h"
#include "engine/display/Object3D.h"
#include "engine/graphics/RenderOwner.h"
#include "engine/graphics/TextureData.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Camera;
class InputEvent;
class Layer;
class MouseEvent;
class CvUniformBuffer;
class RenderItem;
class RenderPass;
struct Matrix4;

// A pixel rectangle with 16-bit fields; width and height 0xFFFF mark "fully clipped".
struct PixelRect {
    static constexpr std::uint16_t fullyClipped = 0xFFFF;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    bool isFullyClipped() const { return width == fullyClipped && height == fullyClipped; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// A rectangle in points (clip rectangles, drag bounds): x, y, width, height and a kind.
struct PointRect {
    static constexpr std::int32_t defaultKind = 2;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    std::int32_t kind = defaultKind;
};

// What the display tree asks of the layers above it: the frame counter, deferred deletion,
// the stencil capability and the conversion of point rectangles into pixels. Unset hooks give
// frame 0, deletion through the object's own deferred destroy, stencil support, and points
// taken as pixels.
struct DisplayHooks {
    std::int32_t (*frameCounter)() = nullptr;
    void (*deleteLater)(Object* object) = nullptr;
    bool stencilSupported = true;
    PixelRect (*pointRectToPixels)(const PointRect& rect, bool in3D) = nullptr;
};
DisplayHooks& displayHooks();
// Installs what the tweens need of the display tree: the invalidation each scene-property
// write raises, and the removal of a finished tween's target through its parent's
// destroyChild (other objects are destroyed later as usual). Called at start-up.
void installDisplayTweenHooks();
std::int32_t currentDisplayFrame();

// Events a display object dispatches on itself when its focus changes.
namespace DisplayEvent {
inline constexpr std::int32_t focused = 3020;
inline constexpr std::int32_t unfocused = 3021;
} // namespace DisplayEvent

// A touch record that carries its own picking ray (kind InputEvent::RAY).
class RayInputEvent : public InputEvent {
public:
    RayInputEvent() { kind = InputEvent::RAY; }
    Ray ray;
};

// What a hit test writes about the object it hit.
struct HitRecord {
    DisplayObject* object = nullptr;
    std::int32_t subIndex = 0;
};

// Codes of alignPivot and of the placements: the edge or centre an axis is taken from.
namespace AlignCode {
inline constexpr int bottom = 0;
inline constexpr int top = 1;
inline constexpr int left = 2;
inline constexpr int right = 3;
inline constexpr int nearSide = 4;
inline constexpr int farSide = 5;
inline constexpr int centre = 6;
// alignTo codes run from 0 to this; 9 and 10 place nothing.
inline constexpr int lastPlacement = 26;
} // namespace AlignCode

// Kind codes stored by each class's constructor.
namespace DisplayKind {
inline constexpr std::int32_t displayObject = 0;
inline constexpr std::int32_t sprite = 1;
inline constexpr std::int32_t model = 13;
} // namespace DisplayKind

// Children are indexed from 0 at the bottom (drawn first) to the top. The object owns its
// children unless told otherwise; its name is the dispatcher's `tag` text.
class DisplayObject : public Object3D, public RenderOwner, public TextureImageListener {
public:
    // Below this a scale component counts as 0 (the object is not drawn).
    static constexpr float minimumScale = 0.0001f;
    // Combined alpha bytes from this up are drawn opaque, below `minimumAlphaByte` not at all.
    static constexpr int opaqueAlphaByte = 252;
    static constexpr int minimumAlphaByte = 4;
    static constexpr std::uint8_t cullHiddenBit = 1;

    DisplayObject();
    ~DisplayObject() override;

    // ---- Names and simple state ----
    const std::string& getName() const { return tag; }
    void setName(const std::string& name) { tag = name; }
    virtual void setTag(std::int32_t value) { tagValue = value; }
    std::int32_t getTag() const { return tagValue; }
    virtual void setUserFlag() { userFlag = true; }
    virtual bool getUserFlag() const { return userFlag; }
    virtual void setUserData(std::int32_t value) { userData = value; }
    virtual void clearRenderCaches() { }
    void destroy(bool deferred) override;

    // ---- Children ----
    virtual DisplayObject* addChild(DisplayObject* child);
    virtual DisplayObject* addChildAt(DisplayObject* child, int index);
    virtual void removeFromParent();
    virtual DisplayObject* removeChild(DisplayObject* child);
    virtual DisplayObject* removeChildAt(int index);
    virtual void destroyChild(DisplayObject* child);
    virtual void destroyChildByName(const std::string& name, bool all);
    virtual void removeAllChildren();
    virtual void destroyAllChildren();
    virtual void reorderChildren(const std::map<int, std::vector<DisplayObject*>>& order);
    virtual DisplayObject* getChildAt(int index) const;
    virtual DisplayObject* getChildByName(const std::string& name) const;
    virtual DisplayObject* getTopmostChild() const;
    virtual DisplayObject* getLastChild() const;
    virtual DisplayObject* getBottommostChild() const;
    virtual DisplayObject* getFirstChild() const;
    virtual int getChildIndex(const DisplayObject* child) const;
    virtual void setChildIndex(DisplayObject* child, int index);
    virtual bool containsChild(const DisplayObject* object) const;
    virtual int getNumChildren() const;
    virtual bool hasChildren() const;
    virtual void setIndexFromTop(int n);
    virtual void setIndexInParent(int n);
    virtual void setParent(DisplayObject* newParent) { parent = newParent; }
    virtual void setLayer(Layer* newLayer);
    DisplayObject* getParent() const { return parent; }
    Layer* getLayer() const { return layer; }
    ChildList& childList() { return children; }
    // Whether `object` is this object or lies below it.
    bool isAncestorOf(const DisplayObject* object) const;

    // ---- Visibility and drawing state ----
    virtual void setVisible(bool on, float delay = 0.0f);
    virtual void toggleVisible();
    virtual bool isVisible() const { return visible; }
    void setRenderEnabled(std::int32_t count);
    void incrementRenderEnabled();
    void decrementRenderEnabled();
    virtual void setLayerTracked(bool on);
    void setAlpha(float value);
    void setChildrenRelativeToPivot(bool on);
    void setWidth(float value);
    void setHeight(float value);
    // The extent times the scale.
    float getScaledWidth() const { return width * scaleX; }
    float getScaledHeight() const { return height * scaleY; }
    // Brings the rotation matrix up to date and returns the facing direction.
    Vector3 getForwardVector();
    virtual void setRenderOnTop(bool on);
    virtual void toggleRenderOnTop();
    virtual void setInheritedRenderFlag(bool on);
    virtual void updateRenderOnTop();
    virtual void setCullMode(int mode, int flag);
    virtual void setCullModeRecursive(int mode, int flag);
    void setBillboard(bool on, bool verticalOnly);
    bool canBeDrawn() const;
    // Inserts into or removes from the draw chain as `canBeDrawn` says.
    void applyMembershipRule();

    // ---- Frame work ----
    virtual void updateCombinedAlpha();
    virtual void updateCombinedAlphaAsRoot();
    virtual void updateBorderSize() { }
    virtual void updateWorldTransform();
    virtual int prepareRender();
    virtual void render();
    virtual float computeSortDepth(float px, float py, float pz, float pw);
    // Writes an item's geometry into a batching queue (the owner's base form).
    using RenderOwner::drawRenderItem;
    // Draws one of the object's items; the primitive type in the high and the triangle count
    // in the low 32 bits.
    virtual std::uint64_t drawRenderItem(RenderPass* pass, RenderItem* item);
    virtual void enqueueRenderItem(RenderItem* item);
    virtual bool isOutsideView() { return false; }
    virtual bool updateRenderItem(RenderItem* item);
    virtual void spareRenderHook() { }
    virtual void updateRenderGeometry() { }
    virtual void drawCustom(RenderItem* item);
    virtual void updateMaskRenderStates() { }
    virtual void releaseGraphicsResources();
    virtual void restoreGeometryBuffers() { }
    // Draws the main render item at once, outside the queues (masks into the stencil), over
    // the object's own world block; returns the world matrix for the next descendant.
    std::array<float, 16> renderImmediate(const std::array<float, 16>& parentMatrix) override;
    // The object's own world block, uploaded again when the world matrix changed; null until
    // an immediate draw needed one.
    CvUniformBuffer* transformUniformBuffer() override;
    RenderItem* addRenderItem();
    RenderItem* mainRenderItem() const { return mainRenderItem_; }
    const std::vector<std::unique_ptr<RenderItem>>& renderItems() const { return renderItems_; }

    // ---- Masks ----
    virtual void setIsMask(bool on, bool hideItself, bool hideSubtree);
    virtual void setMask(DisplayObject* mask, int maskOptions, int maskedOptions);
    void attachToMask(DisplayObject* mask, bool mode, bool secondOption);
    virtual void clearMask();
    virtual void clearMaskRecursive();
    virtual void setMaskRecursive(DisplayObject* mask, int maskOptions, int maskedOptions, DisplayObject* stop);
    virtual bool isMaskLocked() const { return maskLocked; }
    virtual void setMaskLocked(bool locked);
    virtual void setMaskLockedRecursive(bool locked);
    static DisplayObject* getMaskById(int id);
    std::uint8_t getMaskId() const { return maskId; }
    DisplayObject* getMaskedBy() const { return maskedBy; }
    std::int32_t maskedObjectCount() const { return maskedCount; }

    // ---- Clipping ----
    virtual void setClipRect(float rectX, float rectY, float rectWidth, float rectHeight);
    virtual void setClipping(bool on);
    virtual void updateScissor();
    virtual void applyScissor();
    const PixelRect& ownScissor() const { return ownScissor_; }
    const PixelRect& effectiveScissor() const { return effectiveScissor_; }

    // ---- Input (neutral answers: nothing consumed) ----
    virtual bool captureTouch(InputEvent* record);
    virtual bool handleTouch(InputEvent* record);
    virtual bool dispatchInputToChildren(MouseEvent* event);
    // Hears the events of the other layer of the same screen.
    virtual void onEvent(Event* event);

    // ==== Input: touch walk, hit tests and focus (DisplayObjectInput.cpp) ====
    // While the capture pass runs, only render-on-top objects are offered the touch.
    static bool& touchCaptureActive();
    virtual bool isFocused() const { return focused; }
    virtual void setFocused(bool on);
    // Whether the object took a pad or keyboard activation.
    virtual bool activate() { return true; }
    // The ray a touch picks along: the record's own ray, else the layer camera's ray through
    // the screen point (a zero ray outside a layer with a camera).
    virtual Ray getPickRay(InputEvent* record, float px, float py);
    // Non-zero when the touch hits the object (the base asks only its children).
    virtual int hitTest(InputEvent* record, bool recursive, float px, float py);
    // The nearest positive hit distance along the ray, or -1.
    virtual float hitTestDistance(HitRecord* hit, const Ray& ray, bool recursive, bool anyHit, float px, float py);
    // The nearest positive distance, or -1; with `hitPoint` the hit point in layer space.
    virtual float intersectRay(
        const Vector3& start, const Vector3& direction, Vector3* hitPoint, int rayFlags, bool recursive);

    // ==== Coordinate spaces, billboards and placement (DisplayObjectSpaces.cpp) ====
    std::array<float, 2> localToGlobal(bool relativeToPivot, float px, float py);
    Vector3 localToGlobal3D(bool relativeToPivot, float px, float py, float pz);
    // Up to the space of `ancestor` (null: the layer, which adds its scale and x, y).
    Vector3 localToAncestor3D(const DisplayObject* ancestor, bool relativeToPivot, float px, float py, float pz);
    Vector3 localToGlobalVector(float vx, float vy, float vz);
    // Inverse conversions: a zero scale component gives 0; a custom matrix without inverse
    // leaves the point as it was.
    Vector3 globalToLocal3D(bool relativeToPivot, float px, float py, float pz);
    std::array<float, 2> globalToLocal(bool relativeToPivot, float px, float py);
    Vector3 globalToLocalVector(float vx, float vy, float vz);
    void lookAt(float pointX, float pointY, float pointZ) override;
    void lookAtPoint(const Vector3& point) override;
    // 0 off, 1 turning about the vertical axis only, any other value turning fully.
    virtual void setBillboardMode(std::int32_t mode);
    virtual std::int32_t getBillboardMode() const { return billboardMode; }
    // The identity on first use; flag customMatrix says whether conversions use it.
    Matrix4& getCustomMatrix();
    void alignPivot(int xCode, int yCode, int zCode);
    void centerOn(DisplayObject* reference, bool asSibling);
    void placeRelativeTo(DisplayObject* reference, int horizontal, int vertical, float offsetX, float offsetY);
    // Codes 0..26 (9 and 10 place nothing).
    void placeByAlignment(DisplayObject* reference, int code, float offsetX, float offsetY);
    void alignTo(DisplayObject* reference, int code, bool animated, float offsetX, float offsetY);
    void updateAlignments();
    // Moves slide transitions' start points after a placement; nothing until transitions exist.
    virtual void updateTransitionStartPositions() { }
    DisplayObject* getAlignmentReference() const { return alignmentReference.get(); }

    bool focused = false;
    WeakPointer<DisplayObject> alignmentReference;
    std::int32_t alignmentCode = -1;
    float alignmentOffsetX = 0.0f;
    float alignmentOffsetY = 0.0f;
    // ==== end of input and placement ====

    // ==== Image, colour and sheet frames (DisplayObjectImage.cpp): what sprites read ====
    // The named texture (registered textures only; the empty name clears it); a size of 0
    // takes the image's own display size.
    virtual void setImage(const std::string& name, float displayWidth, float displayHeight);
    const std::string& getImageName() const { return imageName; }
    TextureData* getImageTexture() const { return imageTexture; }
    // Whether the image's texture holds its data.
    bool isImageReady() const;
    virtual void setFrameGrid(std::int32_t frames, std::int32_t rows, std::int32_t columns);
    // The texture coordinates of a frame's corner at (0, 0) of the object.
    std::array<float, 2> getFrameTexCoords(std::int32_t frame) const;
    virtual void gotoFrame(std::int32_t frame);
    virtual void applyFrame() { }
    // Colour 0xRRGGBB; a negative alpha keeps the alpha.
    virtual void setColor(std::int32_t rgb, float alphaValue);
    virtual void setIgnoreLighting(bool on) { ignoreLighting = on; }

    std::string imageName;
    TextureData* imageTexture = nullptr;
    float imageWidth = 0.0f;
    float imageHeight = 0.0f;
    std::int32_t frameRows = 1;
    std::int32_t frameColumns = 1;
    std::int32_t frameCount = 1;
    std::int32_t lastFrameIndex = 0;
    std::int32_t currentFrame = 0;
    bool stopAtEnd = false;
    float frameWidthUV = 1.0f;
    float frameHeightUV = 1.0f;
    std::int32_t color = 0xFFFFFF;
    bool ignoreLighting = false;
    // ==== end of image, colour and frames ====

    // ---- Texture users: the texture tells its users when its image is loaded or released ----
    void onImageLoaded(TextureData* texture) override;
    void onImageReleased(TextureData* texture) override;

    // ---- Render owner ----
    const std::array<float, 16>& worldMatrix() const override { return world; }

    // ---- Process-wide lists ----
    ListLink<DisplayObject> liveListLink;
    ListLink<DisplayObject> billboardListLink;
    ListLink<DisplayObject> dimensionsInvalidatedListObject;
    using LiveList = IntrusiveList<DisplayObject, &DisplayObject::liveListLink>;
    using BillboardList = IntrusiveList<DisplayObject, &DisplayObject::billboardListLink>;
    using DimensionsList = IntrusiveList<DisplayObject, &DisplayObject::dimensionsInvalidatedListObject>;
    static LiveList& liveDisplayObjects();
    static BillboardList& billboardObjects();
    static DimensionsList& dimensionsInvalidatedList();
    static std::int32_t& renderOnTopCount();
    // Empties the lists, the mask table and the render-on-top count. For tests.
    static void resetDisplayTablesForTests();

    // ---- Fields ----
    bool visible = true;
    std::uint8_t cullMode = 0;
    std::uint8_t cullFlags = 1;
    std::int32_t kindCode = DisplayKind::displayObject;
    float combinedAlpha = 1.0f;
    float combinedScale = 1.0f;
    float drawingScale = 1.0f;
    bool effectiveRenderAtBottom = false;
    bool effectiveRenderOnTop = false;
    float alpha = 1.0f;
    float width = 0.0f;
    float height = 0.0f;
    float extentDepth = 0.0f;
    bool layerTracked = true;
    float sortDepthOffset = 0.0f;
    float fixedSortDepth = 0.0f;
    bool ownsChildren = true;
    float fogDistance = 0.0f;
    bool customFogDistance = false;
    std::int32_t treeDepth = 0;
    // Depth-first thread and draw chain.
    DisplayObject* threadPrevious = nullptr;
    DisplayObject* threadNext = nullptr;
    DisplayObject* lastDescendant = this;
    DisplayObject* chainPrevious = nullptr;
    DisplayObject* chainNext = nullptr;
    DisplayObject* lastInChain = this;
    bool culled = false;
    std::uint8_t combinedAlphaByte = 255;
    float cachedSortDepth = 0.0f;
    std::int32_t sortDepthFrame = -1;
    std::int32_t lastRenderedFrame = 0;
    std::int32_t cullFrame = 0;
    std::int32_t renderEnableCount = 1;
    bool renderOnTop = false;
    bool renderAtBottom = false;
    std::int32_t billboardMode = 0;
    std::unique_ptr<Matrix4> customMatrix;
    PointRect clipRect;
    // Asks the layer it is attached to for the layer's own fog distance.
    bool layerFogOverride = false;
    // Whether the last drawRenderItem turned the culled face over for a mirrored matrix.
    bool lastDrawMirrored = false;

protected:
    void applyBillboardTurn() override;
    void onCumulativeInvalidated() override;
    // The subtree in depth-first order (this object first).
    template <typename F> void forSubtree(F&& visit)
    {
        DisplayObject* end = lastDescendant->threadNext;
        for (DisplayObject* object = this; object != end && object != nullptr;) {
            DisplayObject* next = object->threadNext;
            visit(object);
            object = next;
        }
    }
    void applyCullMarks();
    Camera* layerCamera() const;
    // The combined alpha as a byte: truncated, 255 from 252 up and 0 below 4.
    static std::uint8_t alphaByte(float value);

    DisplayObject* parent = nullptr;
    Layer* layer = nullptr;
    ChildList children;

private:
    void linkSubtree(DisplayObject* child, DisplayObject* predecessor);
    void unlinkSubtree(DisplayObject* child);
    void insertIntoDrawChain();
    void removeFromDrawChain();
    void onAttached();
    void detachAllChildren(bool destroyThem);
    void eraseChild(DisplayObject* child);
    void setRenderFlagsOnItems();
    void leaveMaskList();
    void markSubtreeHidden();
    // Hands the world block back to the graphics object for release after the frame.
    void releaseWorldBuffer();

    std::int32_t tagValue = -1;
    bool userFlag = false;
    std::int32_t userData = -1;
    RenderItem* mainRenderItem_ = nullptr;
    std::vector<std::unique_ptr<RenderItem>> renderItems_;
    std::unique_ptr<CvUniformBuffer> worldBuffer_;
    bool worldBufferStale_ = true;
    PixelRect ownScissor_;
    PixelRect effectiveScissor_;
    std::uint8_t maskId = 0;
    bool maskHidesItself = true;
    bool maskHidesSubtree = false;
    bool maskLocked = false;
    DisplayObject* maskedBy = nullptr;
    std::uint8_t maskMode[2] = { 0, 0 };
    DisplayObject* nextMasked = nullptr;
    DisplayObject* maskedHead = nullptr;
    std::int32_t maskedCount = 0;
};
