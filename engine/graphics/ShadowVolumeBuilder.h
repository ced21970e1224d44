// The processor side of volumetric shadows: a caster's shadow-mesh record, the list it is
// pushed onto, and the silhouette extrusion that writes its shadow volume into mapped buffers.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// What a model fills for one mesh that casts a volumetric shadow; the pass only reads it
// during the frame. Spans view the model's own arrays.
struct ShadowVolumeRecord {
    // Component type in bits 0-3 (6 float, anything else signed 16-bit), count in bits 4-6.
    static constexpr std::uint8_t componentTypeMask = 0x0F;
    static constexpr std::uint8_t componentCountShift = 4;
    static constexpr std::uint8_t componentCountMask = 0x07;
    static constexpr std::uint8_t floatComponents = 6;

    ShadowVolumeRecord* next = nullptr;
    // The positions stream: vertexCount elements per keyframe, keyframe after keyframe.
    std::int32_t vertexCount = 0;
    std::int32_t elementSize = 0;
    std::uint8_t positionFormat = 0;
    std::span<const std::uint8_t> positionData;
    std::uint16_t keyframeCount = 0;
    // The keyframe of each stored frame, and the collection's frame table.
    std::span<const std::uint16_t> keyframeIndex;
    std::int32_t frameCount = 0;
    std::span<const std::int32_t> frameToStored;
    std::span<const float> storedFrameNumbers;
    // The owner's world matrix (column-major).
    std::array<float, 16> worldMatrix { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    std::int32_t triangleCount = 0;
    // Three vertex indices per triangle.
    std::span<const std::uint16_t> triangles;
    // Three signed bytes per triangle, one block per keyframe.
    std::span<const std::int8_t> faceNormals;
    // The triangle across edges (A, B), (B, C), (C, A), or -1.
    std::span<const std::int32_t> neighbours;
    // The model's current frame; -1 when it is not animated.
    float animationTime = -1.0f;
    // Set when the caster's bounds lie outside the view (dynamic casters only).
    bool outOfView = false;
};

// Singly linked lists of records, newest first.
struct ShadowCasterList {
    static void pushFront(ShadowVolumeRecord* record, ShadowVolumeRecord*& head);
};

// One ring slot's mapped buffers and counts while volumes are built into it.
struct ShadowVolumeTarget {
    static constexpr std::int32_t maxTriangles = 100000;
    static constexpr std::int32_t maxVertices = 65535;
    static constexpr std::int32_t vertexBytes = 16;
    static constexpr std::int32_t indexBufferBytes = maxTriangles * 3 * 2;
    static constexpr std::int32_t vertexBufferBytes = maxVertices * vertexBytes;

    float* vertices = nullptr;
    std::uint16_t* indices = nullptr;
    std::int32_t triangleCount = 0;
    std::int32_t vertexCount = 0;
    std::int32_t triangleLimit = maxTriangles;
    std::int32_t vertexLimit = maxVertices;
    // The dynamic ring: camera-space directional builds, caps dropped for out-of-view casters.
    bool dynamic = false;
};

// The light a build reads: kind 0 uses the direction, every other kind the shadow vector's
// point (the light position).
struct ShadowVolumeLight {
    std::int32_t kind = 0;
    std::array<float, 3> direction { 0, 0, -1 };
    std::array<float, 3> position {};
};

// Builds volumes with scratch arrays that grow and never shrink. Render thread only.
class ShadowVolumeBuilder {
public:
    // Triangles one caster triangle may append: directional (cap and three sides) and
    // positional (two caps, two per side).
    static constexpr std::int64_t directionalTrianglesPerTriangle = 4;
    static constexpr std::int64_t positionalTrianglesPerTriangle = 8;

    // A record that is not self-consistent (indices, neighbours, keyframes or frame table
    // outside their arrays, no frames): logged, and false.
    static bool validateRecord(const ShadowVolumeRecord& record);
    // Whether the record's volume fits the target's limits.
    static bool fits(const ShadowVolumeRecord& record, const ShadowVolumeTarget& target, std::int32_t lightKind);

    // Builds every record of the list that is valid and fits, in order. `viewMatrix` carries
    // dynamic directional builds into camera space.
    void buildList(const ShadowVolumeLight& light, const ShadowVolumeRecord* first, ShadowVolumeTarget& target,
        const std::array<float, 16>& viewMatrix);
    // One record (already validated): frame selection, blending and extrusion.
    void buildRecord(const ShadowVolumeLight& light, const ShadowVolumeRecord& record, ShadowVolumeTarget& target,
        const std::array<float, 16>& viewMatrix);

    // The keyframes and blend a record uses at its animation time.
    struct FrameChoice {
        std::int32_t key0 = 0;
        std::int32_t key1 = 0;
        float blend = 0.0f;
        bool blended = false;
    };
    static FrameChoice chooseFrames(const ShadowVolumeRecord& record);

private:
    void loadPositions(const ShadowVolumeRecord& record, const FrameChoice& choice);
    void extrudeDirectional(const ShadowVolumeLight& light, const ShadowVolumeRecord& record,
        const std::int8_t* normals, ShadowVolumeTarget& target, const std::array<float, 16>& viewMatrix);
    void extrudePositional(const ShadowVolumeLight& light, const ShadowVolumeRecord& record, const std::int8_t* normals,
        ShadowVolumeTarget& target);
    void transformVertices(const ShadowVolumeRecord& record, const std::array<float, 16>& matrix);

    std::vector<std::int8_t> blendedNormals_;
    std::vector<std::int32_t> remap_;
    std::vector<float> transformed_;
    std::vector<std::int16_t> positions_;
    std::vector<std::uint16_t> collected_;
    std::vector<std::int32_t> marks_;
    std::vector<std::int16_t> facing_;
    std::int32_t buildCounter_ = 0;
};
