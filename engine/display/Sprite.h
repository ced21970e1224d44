// Sprite: the rectangle of the display tree - a single quad, a border frame or a nine-slice
// over one shared index buffer, with sheet frames, tiling, vertex colours, own normals,
// lighting and fill modes, dragging by touch, ray picking and the on-screen rectangle.
#pragma once

#include "engine/display/DisplayObject.h"
#include "engine/graphics/VertexStream.h"

#include <array>
#include <cstdint>
#include <memory>

class CvIndexBuffer;
class Data;
struct IndexRange;

// Events a sprite dispatches on itself when a drag by touch starts and ends.
namespace SpriteEvent {
inline constexpr std::int32_t dragStarted = 0;
inline constexpr std::int32_t dragEnded = 1;
} // namespace SpriteEvent

// The shared index block: 112 16-bit indices. The sixteen-vertex grid is numbered
// row x 4 + column; every quad with corner a is the triangles (a, a+1, a+4), (a+1, a+5, a+4).
namespace SpriteIndices {
inline constexpr std::size_t count = 112;
inline constexpr std::uint32_t singleQuadStart = 0;
inline constexpr std::uint32_t singleQuadTriangles = 2;
inline constexpr std::uint32_t borderStart = 16;
inline constexpr std::uint32_t borderTriangles = 16;
inline constexpr std::uint32_t nineSliceStart = 112;
inline constexpr std::uint32_t nineSliceTriangles = 18;
inline constexpr std::uint32_t quadVertices = 4;
inline constexpr std::uint32_t gridVertices = 16;
} // namespace SpriteIndices

// Codes of the vertex stream kinds a sprite uses.
namespace StreamKind {
inline constexpr std::uint8_t position = 0;
inline constexpr std::uint8_t normal = 1;
inline constexpr std::uint8_t binormal = 2;
inline constexpr std::uint8_t tangent = 3;
inline constexpr std::uint8_t color = 4;
inline constexpr std::uint8_t texCoord = 5;
} // namespace StreamKind

// Anchor kinds of the drag bounds (how x, y, width and height give each axis its range).
namespace DragAnchor {
inline constexpr std::int32_t bottomLeft = 0;
inline constexpr std::int32_t bottomRight = 1;
inline constexpr std::int32_t topLeft = 2;
inline constexpr std::int32_t topRight = 3;
inline constexpr std::int32_t centred = 4;
} // namespace DragAnchor

// Game thread only. The shared index buffer and the constant normal, tangent and binormal
// streams are process-wide (`resetSharedStateForTests`).
class Sprite : public DisplayObject {
public:
    static constexpr float defaultDragFriction = 0.2f;
    // A drag velocity component below this stops.
    static constexpr float dragStopSpeed = 0.1f;
    static constexpr std::uint8_t normalByte = 127;
    static constexpr std::uint8_t flippedNormalByte = 0x80; // -128 as a signed byte

    Sprite();
    Sprite(const std::string& imageName, float displayWidth, float displayHeight);
    ~Sprite() override;

    std::string toString() const override;
    void applyData(Data* node) override;

    // ---- Image and frames ----
    void setImage(const std::string& name, float displayWidth, float displayHeight) override;
    void setImageRegion(float rx, float ry, float rw, float rh) override;
    void setFrameGrid(std::int32_t frames, std::int32_t rows, std::int32_t columns) override;
    virtual void setFrameGridAndSize(
        float newWidth, float newHeight, std::int32_t frames, std::int32_t rows, std::int32_t columns);
    virtual void nextFrame();
    // The frame the position stands on.
    std::int32_t currentFrame() const;
    virtual void prevFrame();
    void onImageLoaded(TextureData* texture) override;
    void onImageReleased(TextureData* texture) override;
    void updateBorderSize() override;

    // ---- Geometry modes (insets in the order: from y = height, x = width, y = 0, x = 0) ----
    virtual void setTextureTiling(std::int32_t across, std::int32_t down);
    virtual void clearTextureTiling();
    virtual void setBorderInset(float inset);
    virtual void setBorderInsetsHV(float vertical, float horizontal);
    virtual void setBorderInsets(float a, float b, float c, float d);
    virtual void clearSlicing();
    virtual void setNineSliceInset(float inset);
    virtual void setNineSliceInsetsHV(float vertical, float horizontal);
    // Ignored while the image is not loaded; every inset is kept inside the sprite.
    virtual void setNineSliceInsets(float a, float b, float c, float d);
    virtual void useSingleQuad();
    virtual void setSolidColor(bool on);

    // ---- Colours, normals, lighting ----
    virtual void enableVertexColors();
    virtual void disableVertexColors();
    // Indices outside the colour stream are ignored; the alpha is clamped to 0..1.
    virtual void setVertexColor(std::int32_t index, std::int32_t rgb, float alphaValue);
    virtual void setLighting(bool on);
    void setIgnoreLighting(bool on) override;
    void refreshFogAndShadows() override;
    virtual void setFillMode(std::int32_t type);
    virtual void flipNormal();

    // ---- Drawing hooks ----
    void restoreGeometryBuffers() override;
    void enqueueRenderItem(RenderItem* item) override;
    bool isOutsideView() override;
    bool updateRenderItem(RenderItem* item) override;
    void updateRenderGeometry() override;
    void updateCombinedAlpha() override;
    void updateCombinedAlphaAsRoot() override;

    // ---- Dragging, picking and the screen rectangle (SpriteDrag.cpp) ----
    virtual void setDraggable(bool on, const PointRect& bounds, bool inertia);
    void setDraggable(bool on);
    virtual void startDrag(std::int32_t touchId, const std::array<float, 2>& point);
    // The same drag start as a touch gives, without the hit test and the event.
    virtual void beginDrag(std::int32_t touchId, float px, float py);
    virtual void cancelDrag();
    std::int32_t getDragTouchId() const { return dragTouchId; }
    std::int32_t getDragFinger() const { return dragTouchId; }
    virtual void dragTo(float px, float py);
    // True when the touch was used by the drag.
    virtual bool handleDragTouch(InputEvent* record);
    // Once per frame while draggable (global update event).
    void updateDragInertia(Event* event);
    bool handleTouch(InputEvent* record) override;
    int hitTest(InputEvent* record, bool recursive, float px, float py) override;
    float hitTestDistance(HitRecord* hit, const Ray& ray, bool recursive, bool anyHit, float px, float py) override;
    float intersectRay(
        const Vector3& start, const Vector3& direction, Vector3* hitPoint, int rayFlags, bool recursive) override;
    // True with the pixel rectangle when the sprite lies axis-aligned on screen.
    virtual bool getScreenRect(PixelRect& out) const;
    // The same rectangle in the form the render states read for masks.
    bool getScreenRect(ScreenRect& out) const override;

    // ---- Inspection ----
    VertexStream& positionStream() { return positions_; }
    VertexStream& texCoordStream() { return texCoords_; }
    VertexStream* colorStream() { return colors_.get(); }
    VertexStream* normalStream() { return normals_.get(); }
    Geometry* geometry() const;
    const IndexRange* indexRange() const;
    bool isSliced() const { return sliced; }
    bool isBorderOnly() const { return borderOnly; }
    const std::array<float, 4>& insets() const { return insets_; }

    // ---- Process-wide ----
    static const std::array<std::uint16_t, SpriteIndices::count>& sharedIndexBlock();
    static CvIndexBuffer* sharedIndexBuffer();
    static void createSharedIndexBuffer();
    static void releaseSharedIndexBuffer();
    // Registers the creators and releasers of the shared buffer once per process.
    static void installSharedBufferListeners();
    static void resetSharedStateForTests();

    float dragFriction = defaultDragFriction;
    bool draggable = false;
    bool dragging = false;
    std::int32_t dragTouchId = -1;
    std::array<float, 2> dragStartPosition { 0.0f, 0.0f };
    std::array<float, 2> dragTouchStart { 0.0f, 0.0f };
    bool inertia = false;
    std::array<float, 2> dragVelocity { 0.0f, 0.0f };
    std::array<float, 2> lastDragPosition { 0.0f, 0.0f };
    PointRect dragBounds;
    bool lightingRequested = false;
    bool solidColor = false;
    bool sliced = false;
    bool tiling = false;
    std::int32_t tilingAcross = 0;
    std::int32_t tilingDown = 0;
    bool borderOnly = false;
    bool positionsStale = true;
    bool texCoordsStale = true;
    float builtWidth = -1.0f;
    float builtHeight = -1.0f;
    std::int32_t frameLastWritten = 0;
    std::int32_t frameCount = 1;
    std::int32_t lastFrameIndex = 0;

protected:
    void applyDrawableRule();
    // The texture holds its data (complete, or marked ready).
    bool imageReady() const;
    void updateSlicedGeometry(bool linkConstantStreams);
    void writeFrameTexCoords(std::int32_t frame);
    void setQuadTexCoords(float u0, float v0, float u1, float v1);
    void ensureNormalStream();
    void linkConstantStreams(bool grid);
    bool inLayer3D() const { return (flags & ObjectFlag::inLayer3D) != 0; }
    void applyLightingState();
    // The clamped position of one drag axis: its range from the bounds' anchor kind.
    std::array<float, 2> clampToDragBounds(float px, float py, bool& hitX, bool& hitY) const;

    VertexStream positions_;
    VertexStream texCoords_;
    std::unique_ptr<VertexStream> colors_;
    std::unique_ptr<VertexStream> normals_;
    std::array<float, 4> insets_ { 0.0f, 0.0f, 0.0f, 0.0f };

private:
    void construct();
    void setRange(std::uint32_t start, std::uint32_t triangles, std::uint32_t vertices);
};
