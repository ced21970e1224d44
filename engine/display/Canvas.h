// Canvas: a display object that draws a polyline, each segment a band of two triangles or a
// thin line.
#pragma once

#include "engine/display/DisplayObject.h"
#include "engine/graphics/VertexStream.h"

#include <cstdint>

// Game thread only.
class Canvas : public DisplayObject {
public:
    // Squared segment lengths up to this are used unnormalised.
    static constexpr float minimumSquaredLength = 1.0000001e-6f;
    // Canvas alphas up to this blend.
    static constexpr std::uint8_t blendingAlpha = 253;
    static constexpr std::uint8_t bandVertices = 6;
    static constexpr std::uint8_t lineVertices = 2;

    Canvas();
    ~Canvas() override;

    void setImage(const std::string& name, float displayWidth, float displayHeight) override;
    void setImageRegion(float rx, float ry, float rw, float rh) override;
    // A canvas draws only through its queue.
    void renderImmediate() override { }
    void enqueueRenderItem(RenderItem* item) override;
    bool isOutsideView() override;
    bool updateRenderItem(RenderItem* item) override;
    std::uint64_t drawRenderItem(RenderPass* pass, RenderItem* item) override;
    using DisplayObject::drawRenderItem;
    virtual void extensionHook() { }

    void moveTo(float px, float py, float pz);
    void lineTo(float px, float py, float pz);
    void setLineWidth(float value);
    void clear();
    // Setters for what nothing else changes after construction.
    void setCanvasColor(std::uint32_t rgba) { canvasColor = rgba; }
    void setPerVertexColors(bool on) { perVertexColors = on; }
    void setTriangleMode(bool on);
    void setLineNormal(const Vector3& normal) { lineNormal = normal; }

    VertexStream& positionStream() { return positions_; }
    VertexStream& colorStream() { return colors_; }
    const Vector3& boundsCentre() const { return boundsCentre_; }
    float boundsRadius() const { return boundsRadius_; }
    void updateBounds();

    Vector3 pen { 0.0f, 0.0f, 0.0f };
    bool perVertexColors = false;
    float lineWidth = 1.0f;
    // 0xRRGGBBAA.
    std::uint32_t canvasColor = 0xFFFFFFFFu;
    std::int32_t spareVertexSlots = 0;
    bool triangleMode = true;
    std::uint8_t verticesPerSegment = bandVertices;
    Vector3 lineNormal { 0.0f, 0.0f, -1.0f };

private:
    void updateDrawRange();
    std::uint8_t canvasAlpha() const { return static_cast<std::uint8_t>(canvasColor & 0xFF); }

    VertexStream positions_;
    VertexStream colors_;
    std::int64_t boundsStamp_ = -1;
    Vector3 boundsCentre_ { 0.0f, 0.0f, 0.0f };
    float boundsRadius_ = 1.0f;
};
