// TerrainShape: one chunk of the terrain's drawing - 10 x 10 x 10 cells whose block faces it
// draws as one mesh of textured, vertex-coloured quads in a single draw - and the base of the
// terrain itself, whose own mesh stays empty.
//
// Layout. Quad q owns vertices 4q to 4q + 3 of the four streams (positions, texture
// coordinates, colours, light) and indices 6q to 6q + 5; faces append quads at the end and a
// face that stops being drawn takes its quad out again (`eraseQuad`), so the mesh holds the
// quads of the faces now drawn and no more. Indices are 16 bits: a quad whose vertices would
// pass that range is refused.
//
// The index buffer's CPU copy grows in doubling steps and the shape keeps its own index
// count, so building a chunk quad by quad stays linear.
//
// Threads: the game thread only.
#pragma once

#include "engine/display/DisplayObject.h"
#include "engine/graphics/IndexRange.h"
#include "engine/graphics/VertexStream.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CvIndexBuffer;
class Terrain;
struct HitRecord;

class TerrainShape : public DisplayObject {
public:
    static constexpr float chunkExtent = 500.0f;
    // Half the diagonal of the 500-unit cube.
    static constexpr float chunkBoundingRadius = 433.0127f;
    // Added to the depth key so chunks sort behind what stands on them.
    static constexpr float depthKeyOffset = 10000000.0f;
    static constexpr std::uint32_t maxVertices = 65536;
    static constexpr std::uint32_t indicesPerQuad = 6;
    static constexpr std::uint32_t verticesPerQuad = 4;
    // The index copy's first reservation, in indices.
    static constexpr std::uint32_t initialIndexCapacity = 96;
    // The streams' first reservation, in vertices.
    static constexpr std::uint32_t initialVertexCapacity = 64;
    // Vertex stream kinds.
    static constexpr std::uint8_t positionKind = 0;
    static constexpr std::uint8_t colourKind = 4;
    static constexpr std::uint8_t texCoordKind = 5;
    static constexpr std::uint8_t lightKind = 7;

    // The terrain part of a terrain (no owner, chunk (0, 0, 0)).
    TerrainShape();
    // A chunk of `owner` at chunk coordinates (cx, cy, cz), centred at `centre`.
    TerrainShape(Terrain* owner, std::int32_t cx, std::int32_t cy, std::int32_t cz, const std::array<float, 3>& centre);
    ~TerrainShape() override;
    TerrainShape(const TerrainShape&) = delete;
    TerrainShape& operator=(const TerrainShape&) = delete;

    // ---- Chunk ----
    // Whether the chunk is off screen this frame: neither drawn nor picked.
    virtual bool isCulled() const { return culled; }
    // The chunk's corner and centre in world units.
    virtual std::array<float, 3> getChunkCorner() const;
    virtual std::array<float, 3> getChunkCentre() const;
    using DisplayObject::hitTest;
    // Whether the picking ray through the screen point meets the chunk's box (false culled).
    virtual bool hitTest(float screenX, float screenY);
    // The distance from the camera to the nearest hit on the chunk's box (1 for any hit with
    // firstHitOnly), -1 for none or while culled.
    virtual float pickDistance(Vector3& hitOut, bool firstHitOnly, float screenX, float screenY);
    // The geometry changed: the next draw resets the index range.
    virtual void markGeometryChanged();
    virtual bool isTerrainShape() const { return true; }

    // Set by the terrain's per-frame culling against the camera.
    void setCulled(bool on) { culled = on; }

    Terrain* getOwnerTerrain() const { return ownerTerrain; }
    // The chunk coordinates (not world units).
    std::array<std::int32_t, 3> getChunkCoords() const { return chunkCoords; }
    bool isGeometryChanged() const { return geometryChanged; }

    // ---- Mesh ----
    // Appends one vertex (light 0); its index is the vertex count before the call.
    void addVertex(const std::array<float, 3>& position, const std::array<float, 2>& uv, std::uint8_t r, std::uint8_t g,
        std::uint8_t b, std::uint8_t a);
    // One vertex of a quad: position, texture coordinates, colour.
    struct QuadVertex {
        std::array<float, 3> position;
        std::array<float, 2> uv;
        std::array<std::uint8_t, 4> colour;
    };
    // The four vertices of a quad at once, as four addVertex calls in order would append them.
    void addQuadVertices(const std::array<QuadVertex, 4>& vertices);
    // Appends the triangles (a, b, c) and (a, c, d).
    void addQuadIndices(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d);
    // Takes quad q's four vertices and six indices out and lowers every index past them by 4.
    void eraseQuad(std::int32_t quad);
    // Drops every quad at once, keeping the reserved memory (the faces are told by the caller).
    void clearMesh();
    std::uint32_t vertexCount() const { return positions.count(); }
    std::uint32_t indexCount() const { return indices; }
    std::uint32_t quadCount() const { return indices / indicesPerQuad; }
    // Whether `more` vertices still fit in the 16-bit index range.
    bool hasRoomFor(std::uint32_t more) const { return vertexCount() + more <= maxVertices; }
    // The index list (empty without an index buffer).
    std::vector<std::uint16_t> indexList() const;
    VertexStream& positionStream() { return positions; }
    VertexStream& texCoordStream() { return texCoords; }
    VertexStream& colourStream() { return colours; }
    VertexStream& lightStream() { return lights; }
    CvIndexBuffer* getIndexBuffer() const { return indexBuffer.get(); }
    const IndexRange& getIndexRange() const { return range; }

    // ---- Display tree ----
    void render() override;
    bool updateRenderItem(RenderItem* item) override;
    void enqueueRenderItem(RenderItem* item) override;
    bool isOutsideView() override { return culled; }
    void releaseGraphicsResources() override;
    void onImageLoaded(TextureData* loaded) override;
    void onImageReleased(TextureData* released) override;

protected:
    Terrain* ownerTerrain = nullptr;
    std::array<std::int32_t, 3> chunkCoords { 0, 0, 0 };
    std::array<float, 3> chunkCentre { 0.0f, 0.0f, 0.0f };
    float boundingRadius = chunkBoundingRadius;
    bool culled = false;
    bool geometryChanged = false;

private:
    void construct();
    std::uint16_t* indexData() const;
    // Every stream to `count` elements (false when memory ran out).
    bool growStreams(std::uint32_t count);
    void writeVertex(std::uint32_t vertex, const QuadVertex& data);

    std::unique_ptr<CvIndexBuffer> indexBuffer;
    // Indices in use; the CPU copy may hold more bytes than these.
    std::uint32_t indices = 0;
    IndexRange range;
    VertexStream positions;
    VertexStream texCoords;
    VertexStream colours;
    VertexStream lights;
};
