// Primitive: a display object drawing geometry generated in code - vertex streams, 16-bit
// triangles, lazy bounds and bounding sphere, image-region texture mapping, face normals and
// triangle neighbours, drawing and picking.
#pragma once

#include "engine/core/Vector3.h"
#include "engine/display/DisplayObject.h"
#include "engine/graphics/Geometry.h"
#include "engine/graphics/IndexRange.h"
#include "engine/graphics/VertexStream.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CvIndexBuffer;
class RenderItem;
struct ShadowVolumeRecord;

// The triangles live in a CPU list that is the primitive's own; the index buffer (made by the
// graphics factory when one exists) receives a copy before each draw that follows a change.
class Primitive : public DisplayObject {
public:
    // Stream kinds of the drawn streams.
    static constexpr std::uint8_t positionKind = 0;
    static constexpr std::uint8_t normalKind = 1;
    static constexpr std::uint8_t bitangentKind = 2;
    static constexpr std::uint8_t tangentKind = 3;
    static constexpr std::uint8_t colourKind = 4;
    static constexpr std::uint8_t texCoordKind = 5;
    static constexpr float emptyBound = 1e9f;
    static constexpr float minimumRadiusSquared = 0.001f;
    // Hits nearer than this do not count.
    static constexpr float minimumHitDistance = 1e-4f;
    static constexpr int maxShadowItems = 4;
    // Shadow views of a frame: one.
    static constexpr int shadowViewCount = 1;
    static constexpr std::int32_t volumetricShadowMode = 1;
    static constexpr std::int32_t mappedShadowMode = 2;
    // The built-in program the shadow items draw with (depth only).
    static constexpr int shadowItemProgram = 0;

    Primitive();
    ~Primitive() override;
    Primitive(const Primitive&) = delete;
    Primitive& operator=(const Primitive&) = delete;

    // ---- Geometry editing ----
    virtual void prepareGeometry() { }
    virtual std::int32_t getTriangleCapacity() const { return triangleCapacity_; }
    // Stored as a, c, b.
    virtual void addTriangle(std::uint16_t a, std::uint16_t b, std::uint16_t c);
    virtual void removeTriangle(std::int32_t index);
    // The triangles (a, b, c) and (a, c, d), stored as given.
    virtual void addQuad(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d);
    virtual void removeQuad(std::int32_t index);
    // Missing parts are null. The colour is r, g, b in 0..255 and alpha in 0..1.
    virtual void addVertex(const Vector3& position, const Vector3* normal, const Vector3* tangent,
        const Vector3* bitangent, const std::array<float, 2>* texCoord, const std::array<float, 4>* colour);
    virtual void removeVertices(std::int32_t first, std::int32_t count);
    virtual void clearGeometry();
    virtual void invalidateTexCoords() { texCoordsDirty = true; }
    virtual void setFillMode(std::int32_t mode);
    virtual void updateTexCoords();
    virtual void build(bool keep) { (void)keep; }
    virtual void computeBounds();
    virtual void computeBoundingSphere();
    virtual void updateTriangleNeighbours();
    virtual void updateFaceNormals();
    // Grows the storage to hold the triangles and vertices; `reset` empties every stream first.
    void reserveGeometry(std::int32_t triangles, std::int32_t vertices, bool reset);

    // ---- Drawing ----
    void setImage(const std::string& name, float requestedWidth, float requestedHeight) override;
    void setImageRegion(float rx, float ry, float rw, float rh) override;
    // A complete texture becomes the diffuse texture and turns texturing on; a released one is
    // dropped.
    void onImageLoaded(TextureData* texture) override;
    void onImageReleased(TextureData* texture) override;
    bool isOutsideView() override;
    void render() override;
    bool updateRenderItem(RenderItem* item) override;
    void enqueueRenderItem(RenderItem* item) override;
    void releaseGraphicsResources() override;
    // Readies the geometry and the index range, then draws as every display object does.
    void renderImmediate() override;
    // Receiving and casting for the graphics object's shadow mode: the shadow textures of the
    // render state, the volumetric record (mode 1) and one shadow item per shadow view (mode 2).
    void updateShadows() override;
    // The shadow cascade of the bounding sphere (centre in world space, radius unscaled).
    std::int32_t getShadowData() override;

    // ---- Picking ----
    // The ray in the primitive's own space (the direction need not be unit length): with
    // `precise` against every triangle, else against the bounding box. Without a hit point
    // requested 1 on a hit and -1 otherwise; with one the hit distance (at least 1e-4, in
    // units of the normalised direction) and the point, or -1.
    float intersectRayLocal(const Vector3& start, const Vector3& direction, Vector3* hitOut, bool precise);
    // The ray in layer space; with a hit point the distance to it in layer units (at least
    // 1e-4), and the children with `recursive`.
    float intersectRay(
        const Vector3& start, const Vector3& direction, Vector3* hitPoint, int rayFlags, bool recursive) override;
    float hitTestDistance(HitRecord* hit, const Ray& ray, bool recursive, bool anyHit, float px, float py) override;
    int hitTest(InputEvent* record, bool recursive, float px, float py) override;

    // ---- State read by shapes, shadows and tests ----
    bool hasShadowVolumeRecord() const { return shadowVolumeRecord_ != nullptr; }
    std::size_t shadowItemCount() const { return shadowItems_.size(); }
    // Shadow item `index`, null past the last one.
    const RenderItem* shadowItem(std::size_t index) const
    {
        return index < shadowItems_.size() ? shadowItems_[index].get() : nullptr;
    }
    std::int32_t triangleCount() const { return static_cast<std::int32_t>(indices_.size() / 3); }
    std::int32_t vertexCount() const { return static_cast<std::int32_t>(positions.count()); }
    const std::vector<std::uint16_t>& indices() const { return indices_; }
    Vector3 vertexPosition(std::int32_t index) const;
    void setVertexPosition(std::int32_t index, const Vector3& position);
    std::array<std::int8_t, 3> vertexNormal(std::int32_t index) const;
    std::array<float, 2> vertexTexCoord(std::int32_t index) const;
    std::array<float, 2> vertexUnitTexCoord(std::int32_t index) const;
    const std::vector<std::int32_t>& triangleNeighbours() const { return neighbours_; }
    const std::vector<std::int8_t>& faceNormals() const { return faceNormals_; }
    // Positions the shapes and the bounds read (lazy bounds brought up to date first).
    void ensureBounds();
    // Byte c = floor((255 v - 1) / 2) per component.
    static std::int8_t packNormalComponent(float value);

    VertexStream positions;
    VertexStream normals;
    VertexStream tangents;
    VertexStream bitangents;
    VertexStream texCoords;
    VertexStream unitTexCoords;
    std::unique_ptr<VertexStream> colours;
    Vector3 boundsMin { emptyBound, emptyBound, emptyBound };
    Vector3 boundsMax { -emptyBound, -emptyBound, -emptyBound };
    float boundingRadius = 1.0f;
    std::int32_t fillMode = -1;
    Vector3 boundingCentre {};
    bool texCoordsDirty = false;
    bool boundsDirty = false;
    bool neighboursDirty = true;
    bool faceNormalsDirty = true;
    bool coloursOn = false;
    bool texCoordsOn = true;
    // Set by nine-slice inset requests, which primitives otherwise ignore.
    bool nineSliceInsetsSet = false;
    void setNineSliceInsets() { nineSliceInsetsSet = true; }

protected:
    // Sets the drawable flag while triangles and vertices exist.
    void updateDrawable();
    // Marks every stream changed.
    void touchStreams();
    // The shapes' bounds: stores them and the extents.
    void setBounds(const Vector3& low, const Vector3& high);

private:
    void indicesChanged();
    void uploadIndices();
    void readyIndexRange();

    std::vector<std::uint16_t> indices_;
    std::vector<std::int32_t> neighbours_;
    std::vector<std::int8_t> faceNormals_;
    void resizeShadowItems(std::size_t count);
    void submitShadowMapCasters();
    void submitVolumetricReceiver();

    std::unique_ptr<CvIndexBuffer> indexBuffer_;
    std::unique_ptr<ShadowVolumeRecord> shadowVolumeRecord_;
    std::vector<std::unique_ptr<RenderItem>> shadowItems_;
    bool indicesUploaded_ = false;
    // Triangles in the index buffer's copy: those whose vertices all exist.
    std::uint32_t drawnTriangles_ = 0;
    IndexRange range_;
    std::int32_t triangleCapacity_ = 0;
};
