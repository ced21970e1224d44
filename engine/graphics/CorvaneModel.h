// CorvaneModel: one mesh of a model collection, with its 17 vertex stream slots, index
// data, bounds by stored frame and its shadow mesh.
#pragma once

#include "engine/graphics/Geometry.h"
#include "engine/graphics/IndexRange.h"
#include "engine/graphics/ModelRenderStates.h"
#include "engine/graphics/VertexStream.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CorvaneModelCollection;
class CvBuffer;
class CvIndexBuffer;
struct Pmb2Mesh;

class CorvaneModel {
public:
    static constexpr int streamSlots = 17;
    // The slots of the two channels a file may store once per frame.
    static constexpr std::size_t positionSlot = 0;
    static constexpr std::size_t normalSlot = 1;
    // A box thinner than this on an axis is thickened to it.
    static constexpr float minimumBoxThickness = 0.1f;
    // The built-in shader that draws shadow meshes.
    static constexpr int shadowBuiltinShader = 0;

    CorvaneModel(CorvaneModelCollection* collection, std::int32_t index);
    virtual ~CorvaneModel();
    CorvaneModel(const CorvaneModel&) = delete;
    CorvaneModel& operator=(const CorvaneModel&) = delete;

    // Takes the decoded mesh's record, channels, indices, bounds and skin; false when a
    // channel's format cannot be held by a vertex stream.
    bool assign(Pmb2Mesh&& mesh, const KeyframeTimeline* timeline);

    // The sphere (cx, cy, cz, radius) of a stored frame, and of an animation frame, times
    // factor.
    std::array<float, 4> boundsSphere(std::int32_t storedFrame, float factor) const;
    std::array<float, 4> boundsSphereAt(float frame, float factor) const;
    void setFrameTable(std::int32_t lastFrame, const std::vector<std::uint16_t>* frameToStored);
    void setFrameUsesBox(std::int32_t storedFrame, bool uses);
    // Stores the lightmap's channel and texture name and holds one use of the texture (the
    // previous lightmap's use is let go; the model's destruction lets go of the last).
    void setLightmap(std::int32_t channel, const std::string& texture);

    // Whether the position stream has data and the index data are there.
    bool hasGeometryData() const;
    // Shadow data of a level: 1 volumetric (neighbours and face normals), 2 mapped.
    bool hasShadowData(std::int32_t level) const;
    bool canBuildShadowData(std::int32_t level) const;
    void ensureShadowMesh();
    // Builds what the level lacks, from the model's geometry or else from the shadow source
    // the collection reads from its file.
    void ensureShadowData(std::int32_t level);
    void ensureShadowSource();
    // Builds the merged shadow mesh from positions (16-bit triples) and indices of the
    // model's index type; float positions give none.
    void buildShadowMesh(const VertexStream& positions, const std::vector<std::uint8_t>& indexData);
    void buildShadowEdges();
    void releaseShadowMesh();

    // Packs the single-keyframe streams into one GPU vertex buffer (element sizes padded to
    // 4 bytes, three 8- or 16-bit components widened to four), dropping their CPU data
    // unless `keepCpu`. Animated streams stay on the CPU. Runs under the graphics lock.
    void uploadVertexBuffers(bool keepCpu);
    // Bytes held for drawing, and for shadows and picking.
    std::size_t renderMemorySize() const;
    std::size_t auxMemorySize() const;

    // The edge-neighbour table of a triangle list (three entries per triangle: the lowest-
    // numbered later triangle sharing each edge, as the pairwise kernel gives it), found
    // through a sorted edge list instead of comparing every pair.
    static void findTriangleNeighbours(
        std::vector<std::int32_t>& neighbours, const std::vector<std::uint16_t>& indices);

    // The shadow mesh's states: the diffuse texture of a set where it has discrete alpha (so
    // that cut-outs cast cut-out shadows), and the built-in shadow shader.
    void setupShadowRenderStates();

    // Index `i` of the index data by the model's index type.
    std::uint32_t indexAt(std::size_t i) const;

    CorvaneModelCollection* collection;
    std::string name;
    std::string shaderName;
    std::int32_t index = 0;
    std::int32_t materialIndex = -1;
    std::int32_t vertexCount = 0;
    std::int32_t triangleCount = 0;
    std::uint8_t indexType = 3;
    // The mesh's indices (the CPU copy the shadow, picking and save paths read); the index
    // buffer holds the same bytes for drawing.
    std::vector<std::uint8_t> indexData;
    std::unique_ptr<CvIndexBuffer> indexBuffer;
    IndexRange indexRange;
    std::array<VertexStream, streamSlots> streams;
    // The file channel code each declared slot came from.
    std::array<std::int32_t, streamSlots> channelCodes {};
    Geometry geometry;
    std::unique_ptr<CvBuffer> vertexBuffer;
    ModelRenderStates renderStates;
    // From the companion document's render object.
    std::int32_t lightmapChannel = -1;
    std::string lightmapTexture;
    bool uploaded = false;
    bool keepCpuData = false;

    std::int32_t lastFrame = 0;
    const std::vector<std::uint16_t>* frameToStored = nullptr;
    std::int32_t boundsCount = 0;
    std::vector<std::uint16_t> boundsIndex;
    std::vector<std::array<float, 4>> boundsSpheres;
    std::vector<std::array<float, 3>> boundsMins;
    std::vector<std::array<float, 3>> boundsMaxs;
    std::vector<std::uint8_t> frameUsesBox;

    // Shadow mesh.
    std::unique_ptr<VertexStream> shadowPositions;
    std::int32_t shadowVertexCount = 0;
    std::int32_t shadowTriangleCount = 0;
    std::vector<std::uint16_t> shadowIndices;
    std::unique_ptr<CvIndexBuffer> shadowIndexBuffer;
    IndexRange shadowIndexRange;
    Geometry shadowGeometry;
    // One state per texture set for drawing the shadow mesh.
    std::vector<std::unique_ptr<RenderState>> shadowRenderStates;
    std::vector<std::int32_t> triangleNeighbours;
    std::vector<std::int8_t> faceNormals;
};
