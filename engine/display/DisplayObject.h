// DisplayObject: the node of every display tree - parent, ordered children, layer, the
// depth-first thread and the draw chain through the tree, the live-object list, the drawing
// state (combined alpha and scale, render-on-top, culling, stencil masks, scissor clipping)
// and construction and destruction.
#pragma once

#include "engine/core/Animation.h"
#include "engine/core/Functor.h"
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

class BoneControllerCollection;
class Camera;
class InputEvent;
class Sprite;
class Light;
class RenderState;
struct TextureRegion;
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
// Bits of intersectRay's ray flags: `precise` tests triangles where the object has them.
namespace RayFlag {
inline constexpr int precise = 1;
} // namespace RayFlag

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
    // Every render item takes the layer's shader type (0 without a layer), which picks its queue.
    virtual void applyLayerShaderType();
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
    // The border sprite takes the object's width and height (run by the dimensions pass).
    virtual void updateBorderSize();
    // Has every render state of the object read its queue's program and key again (after the
    // queues' keys changed); returns how many states it took.
    virtual std::int32_t reresolvePrograms();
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
    // the object's own world block.
    void renderImmediate() override;
    // The object's own item and, for a mask that hides its subtree, every member of that
    // subtree's draw chain that is not culled this frame.
    void renderMaskContents() override;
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
    // As a mask: whether it hides itself (draws only into the stencil buffer) and its subtree.
    bool hidesItselfAsMask() const { return maskHidesItself; }
    bool hidesSubtreeAsMask() const { return maskHidesSubtree; }
    DisplayObject* getMaskedBy() const { return maskedBy; }
    std::int32_t maskedObjectCount() const { return maskedCount; }

    // ---- Clipping ----
    virtual void setClipRect(float rectX, float rectY, float rectWidth, float rectHeight);
    virtual void setClipping(bool on);
    virtual void updateScissor();
    virtual void applyScissor();
    const PixelRect& ownScissor() const { return ownScissor_; }
    const PixelRect& effectiveScissor() const { return effectiveScissor_; }

    // ---- Input: touches answer 0 when consumed, 1 when not ----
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
    // A pad or keyboard activation: true passes it on (a plain object never takes it), false
    // means the object took it.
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
    DisplayObject* getAlignmentReference() const { return alignmentReference.get(); }

    bool focused = false;
    // Where focus navigation keeps the object: its grid cell and how the shared focus
    // highlight sits on it (alignment -1: the navigation's default).
    std::int32_t focusColumn = 0;
    std::int32_t focusRow = 0;
    std::int32_t highlightAlignX = -1;
    std::int32_t highlightAlignY = -1;
    float highlightOffsetX = 0.0f;
    float highlightOffsetY = 0.0f;
    WeakPointer<DisplayObject> alignmentReference;
    std::int32_t alignmentCode = -1;
    float alignmentOffsetX = 0.0f;
    float alignmentOffsetY = 0.0f;
    // ==== end of input and placement ====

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

    // ==== Appearance: image, colour and the lights that reach the object ====
    // Lights per draw: the first limit plus the second (9 by default).
    static constexpr std::int32_t defaultFirstLightLimit = 1;
    static constexpr std::int32_t defaultSecondLightLimit = 8;
    // applyLights flag: run each light's reach test.
    static constexpr std::int32_t testLightReach = 1;
    // applyLights flag: a light that casts shadows may become the main light.
    static constexpr std::int32_t chooseShadowCaster = 2;
    // Frame-grid column codes: 0 one row, -1 one column running upwards.
    static constexpr std::int32_t singleRowColumns = 0;
    static constexpr std::int32_t singleColumnColumns = -1;

    // Border: a solid-colour sprite child framing the object, kept through a weak reference.
    void setBorderEnabled(bool on);
    void createBorder();
    void setBorder(std::int32_t rgb, float alphaValue, float widthValue);
    void removeBorder();
    void setBorderColor(std::int32_t rgb, float alphaValue);
    void setBorderWidth(float widthValue);
    Sprite* getBorder() const;

    std::array<std::uint8_t, 3> borderColor { 255, 255, 255 };
    float borderAlpha = 1.0f;
    float borderWidth = 1.0f;
    WeakPointer<Sprite> border;

    virtual void clearImage();
    // Shows a texture file or an atlas region; a width or height <= 0 takes the image's own.
    virtual void setImage(const std::string& name, float requestedWidth, float requestedHeight);
    // The region in texture pixels; nothing while the texture is not loaded.
    virtual void setImageRegion(float rx, float ry, float rw, float rh);
    virtual void setFrameGrid(std::int32_t frameCount, std::int32_t rows, std::int32_t columns);
    std::array<float, 2> getFrameTexCoords(std::int32_t frame) const;
    std::string getImageName() const;
    std::array<float, 2> getImageOffset() const { return imageOffset; }
    void setTextureAlpha(bool on);
    std::int32_t getColor() const;
    // A negative alpha keeps the alpha. A text field colours its text with it as well.
    virtual void setColorComponents(std::int32_t red, std::int32_t green, std::int32_t blue, float newAlpha);
    void setColor(std::int32_t rgb, float newAlpha);
    // Each byte times the factor, kept within 0-255.
    void scaleColor(float factor);
    void setColorRecursive(std::int32_t rgb);
    virtual void beforeApplyLights() { }
    // The world position of a named node (models answer for their nodes); false here.
    virtual bool getNodeWorldPosition(const std::string& nodeName, Vector3& out)
    {
        (void)nodeName;
        (void)out;
        return false;
    }
    using RenderOwner::applyLights;
    // Chooses the lights of one draw into the render state: by category, reach and priority,
    // at most the two light limits together and never more than the state's slots.
    void applyLights(const Vector3& point, float radius, std::int32_t lightFlags, RenderState& state);
    // Inserts a light into a draw's light list by its sort value and distance.
    static void insertLightByPriority(std::vector<Light*>& list, Light* light);

    // Shader choice and render variants (each recursive form walks the subtree depth-first).
    static constexpr int flatShaderProgram = 0;
    static constexpr int flatShaderController = 5;
    static constexpr std::uint32_t depthBiasClassFlag = 0x4000;
    void setShaderName(const std::string& name);
    void applyShader(RenderItem& item);
    void setFlatColor(std::int32_t rgb, bool recursive);
    void clearFlatColor(std::int32_t rgb, bool recursive);
    void setColorOverlay(int mode, bool recursive);
    void clearColorOverlay(bool recursive);
    void setRenderVariantFlag(bool recursive);
    void clearRenderVariantFlag(bool recursive);
    // The extra pass: drawn again where other geometry hides it, the hidden part filled with
    // `value` (0xRRGGBBAA; -1 leaves it unfilled). Objects reached through `recursive` share
    // this object as their owner, so the whole subtree shows as one silhouette. Ignored while
    // the object is masked.
    void enableExtraPass(std::int32_t value, bool recursive);
    void disableExtraPass(bool recursive);
    bool hasExtraPass() const { return (flags & ObjectFlag::extraPass) != 0; }
    std::int32_t getExtraPassValue() const { return extraPassValue; }
    const DisplayObject* getExtraPassOwner() const { return extraPassOwner; }
    // Builds or drops the extra pass's render items; nothing here (models keep their own).
    virtual void updateExtraPass() { }
    // The obscured-objects bucket groups an object's hidden parts by the extra pass's owner
    // and fills them with its value.
    const void* occludingObject() const override;
    std::int32_t occlusionColor() const override;
    // A width above 0 is stored; the state keeps twice the width within 1..15.
    void setWireframe(bool on, bool recursive, float lineWidth);
    void setDepthBias(bool on);
    void setRenderQueue(std::int32_t key, bool recursive);
    void applyFaceCulling();
    virtual void setIgnoreLighting(bool on);
    void setDepthTestEnabled(bool value);
    void applyFlatColor(bool on, std::int32_t rgb, bool recursive);
    void applyRenderVariantFlag(bool on, bool recursive);

    // Material maps (only sprites and primitives have material support; elsewhere every
    // material setter does nothing).
    enum MapSlot : std::int32_t {
        normalSlot = 0,
        specularSlot = 1,
        glossSlot = 2,
        reflectionSlot = 3,
        mapSlotCount = 4
    };
    static constexpr std::uint8_t tangentStreamKind = 2;
    static constexpr float minimumSpecularity = 0.01f;
    static constexpr float minimumGlossMultiply = 0.001f;
    struct MapSlotEntry {
        std::string name;
        TextureData* texture = nullptr;
    };
    virtual bool hasMaterialSupport() const { return kindCode == DisplayKind::sprite; }
    void setShininess(float value);
    float getShininess() const;
    void setSpecularity(float amount);
    void updateSpecular(float factor);
    void setGlossFactors(float multiply, float add);
    void setNormalMap(const std::string& name);
    void setSpecularMap(const std::string& name) { setTextureSlot(name, specularSlot); }
    void setGlossMap(const std::string& name) { setTextureSlot(name, glossSlot); }
    void setReflectionMap(const std::string& name) { setTextureSlot(name, reflectionSlot); }
    void clearNormalMap() { clearTextureSlot(normalSlot); }
    void clearSpecularMap() { clearTextureSlot(specularSlot); }
    void clearGlossMap() { clearTextureSlot(glossSlot); }
    void clearReflectionMap() { clearTextureSlot(reflectionSlot); }
    void setTextureSlot(const std::string& name, std::int32_t slot);
    void clearTextureSlot(std::int32_t slot);
    void onSlotTextureLoaded(TextureData* slotTexture);
    void onSlotTextureUnloaded(TextureData* slotTexture);
    void onSlotTextureLoadedEvent(Event* event);
    void onSlotTextureUnloadedEvent(Event* event);
    const MapSlotEntry& mapSlot(std::int32_t slot) const { return mapSlots[static_cast<std::size_t>(slot)]; }

    std::array<MapSlotEntry, mapSlotCount> mapSlots {};
    float specularAmount = 0.0f;

    // Fog and shadows. The graphics object's event 1 (settings changed) reaches
    // updateShadows while the object casts or receives shadows.
    static constexpr std::int32_t graphicsSettingsEvent = 1;
    void setIgnoreFog(bool on, bool recursive);
    void setCastsShadows(bool on, bool recursive);
    void setReceivesShadows(bool on, bool recursive);
    void updateShadowListener();
    virtual void updateShadows() { }
    void onShadowSettingsChanged(Event* event);
    // What shadow receivers need of the object; 0 here.
    virtual std::int32_t getShadowData() { return 0; }
    void setFogDistance(float distance);
    void resetFogDistance();
    void updateFog();
    void onFogSettingsChanged();
    // The camera's new fog distance, unless the object keeps its own.
    void updateFogDistance(float value);
    virtual void refreshFogAndShadows();
    bool isFogOn() const { return fogOn; }

    bool ignoreFog = false;
    bool castsShadows = false;
    bool receivesShadows = false;
    bool fogOn = false;

    std::string customShaderName;
    bool flatColor = false;
    bool wireframe = false;
    float wireframeLineWidth = 1.0f;
    bool colorOverlay = false;
    int colorOverlayMode = 0;
    bool depthBias = false;
    bool ignoreLighting = false;
    bool depthTestEnabled = true;
    std::int32_t renderQueueKey = -1;
    std::int32_t culledFaceSide = 0;
    bool faceCulling = false;

    std::string imageName;
    TextureData* texture = nullptr;
    TextureRegion* atlasRegion = nullptr;
    std::array<float, 2> requestedImageSize {};
    std::array<float, 4> imageRegion {};
    std::array<float, 2> imageSize {};
    std::array<float, 2> texCoordSize { 1.0f, 1.0f };
    std::array<float, 2> imageOffset {};
    float texCoordU = 0.0f;
    float texCoordV = 0.0f;
    std::int32_t frameRows = 1;
    std::int32_t frameColumns = 1;
    bool textureAlpha = false;
    std::array<std::uint8_t, 3> color { 255, 255, 255 };
    std::int32_t firstLightLimit = defaultFirstLightLimit;
    std::int32_t secondLightLimit = defaultSecondLightLimit;
    std::uint32_t lightMask = 1;
    std::uint32_t lightExclusionMask = 0;
    std::uint32_t shadowLightMask = 0;

    // ==== Frame animation and show/hide transitions ====
    // Frames run at this many per second of game time.
    static constexpr float animationFramesPerSecond = 30.0f;
    // The tag of every show and hide tween.
    static constexpr const char* transitionTag = "sdk";
    // Transition properties: 0 x, 1 y, anything else another field.
    static constexpr std::int32_t transitionX = 0;
    static constexpr std::int32_t transitionY = 1;

    // A prototype tween that a show transition plays forwards and a hide transition backwards.
    struct Transition {
        std::int32_t property = transitionX;
        std::int32_t easing = 0;
        float delay = 0.0f; // seconds
        float duration = 0.0f; // seconds
        float startValue = 0.0f;
        float endValue = 0.0f;
        float difference = 0.0f;
        float* field = nullptr;
    };
    // Deletes the bone controllers where their type is known.
    struct BoneControllersDeleter {
        void operator()(BoneControllerCollection* collection) const;
    };
    // Removes the per-frame listeners when the object dies.
    struct AnimationHooks {
        Functor begin;
        Functor update;
        bool registered = false;
        AnimationHooks() = default;
        AnimationHooks(const AnimationHooks&) = delete;
        AnimationHooks& operator=(const AnimationHooks&) = delete;
        ~AnimationHooks();
        void remove();
    };

    void startAnimationUpdates();
    void stopAnimationUpdates();
    void playFrameSounds(float from, float to);
    void beginAnimationFrame(Event* event);
    void updateAnimation(Event* event);
    virtual void playAnimation();
    virtual void stopAnimation();
    // Ignored for objects with a skeleton; negative frames show frame 0.
    virtual void gotoFrame(float frame);
    virtual bool isAnimated() const;
    virtual void setStopAtEnd(std::int16_t value) { stopAtEnd = value; }
    // Steps the bone controllers and the frame position; returns the position.
    virtual float advanceAnimation(bool playSounds, float dt);
    void addFrameSound(const std::string& soundName, std::int32_t frame) { frameSounds[frame] = soundName; }
    virtual bool hasSkeleton() const { return false; }
    virtual void updateSkeleton() { }
    virtual void applyFrame(float newFrame, float oldFrame);
    // Hands over the object's bone controllers (the object owns them).
    void setBoneControllers(BoneControllerCollection* collection) { boneControllers.reset(collection); }
    BoneControllerCollection* getBoneControllers() const { return boneControllers.get(); }
    void addTransition(const Transition& transition) { transitions.push_back(transition); }
    bool hasTransitions(bool withChildren) const;
    bool isTransitionRunning(bool withChildren);
    bool finishTransitions();
    // Both return the longest time the started tweens take, in seconds.
    float playShowTransition(float extraDelay);
    float playHideTransition(float extraDelay);
    void updateTransitionStartPositions();
    bool isShown() const { return shown; }
    bool areAnimationUpdatesRegistered() const { return animationHooks.registered; }
    // Set while the game waits for its lockstep turn: every frame animation stands still.
    static bool& animationsPaused();

    float framePosition = 0.0f;
    std::int16_t startFrame = 0;
    std::int16_t endFrame = 0;
    std::int16_t stopAtEnd = 0;
    bool playing = false;
    bool syncedToParent = false;
    std::int32_t syncedFrameCap = 0x7FFFFFFF;
    float animationSpeed = 1.0f;
    bool advancedThisFrame = false;
    std::map<std::int32_t, std::string> frameSounds;
    std::vector<Transition> transitions;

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
    // The children's nearest hit when it is nearer than the object's own `own` (or the object
    // missed), with its point; else `own`.
    float nearerChildHit(const Vector3& start, const Vector3& direction, Vector3* hitPoint, int rayFlags, float own);
    // Makes the block that carries a non-identity world matrix to the draws (items drawn
    // with their own geometry read it).
    void ensureWorldBuffer();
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
    // The border sprite, made and added as a child when missing.
    Sprite* makeBorderSprite();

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
    // The object the extra pass was enabled on (only compared, never followed) and its value.
    const DisplayObject* extraPassOwner = nullptr;
    std::int32_t extraPassValue = -1;
    std::uint8_t maskMode[2] = { 0, 0 };
    DisplayObject* nextMasked = nullptr;
    DisplayObject* maskedHead = nullptr;
    std::int32_t maskedCount = 0;
    // ---- Frame animation ----
    std::unique_ptr<BoneControllerCollection, BoneControllersDeleter> boneControllers;
    // Removes the shadow-settings listener when the object dies.
    struct ShadowListener {
        Functor listener;
        bool registered = false;
        ShadowListener() = default;
        ShadowListener(const ShadowListener&) = delete;
        ShadowListener& operator=(const ShadowListener&) = delete;
        ~ShadowListener();
        void remove();
    };
    ShadowListener shadowListener;
    // Releases the map textures (and their listeners) first when the object dies.
    struct MapSlotsGuard {
        DisplayObject* owner = nullptr;
        explicit MapSlotsGuard(DisplayObject* object)
            : owner(object)
        {
        }
        MapSlotsGuard(const MapSlotsGuard&) = delete;
        MapSlotsGuard& operator=(const MapSlotsGuard&) = delete;
        ~MapSlotsGuard();
    };
    MapSlotsGuard mapSlotsGuard { this };
    AnimationHooks animationHooks;
    bool shown = true;
};
