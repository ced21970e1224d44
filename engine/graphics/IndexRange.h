// Which indices of an index buffer a draw uses, and how.
#pragma once

#include <cstdint>

class CvIndexBuffer;

// Primitive codes: 4 triangles, 5 triangle strip (1, lines, is substituted for wireframe
// states at draw time); index type 3 is 16-bit indices.
struct IndexRange {
    static constexpr std::uint16_t triangles = 4;
    static constexpr std::uint16_t triangleStrip = 5;
    static constexpr std::uint16_t indexType16 = 3;

    CvIndexBuffer* indexBuffer = nullptr;
    std::uint64_t offset = 0;
    std::uint16_t primitive = triangles;
    std::uint16_t indexType = indexType16;
    std::uint32_t indexCount = 0;
    std::uint32_t primitiveCount = 0;

    void set(CvIndexBuffer* buffer, std::uint64_t byteOffset, std::uint32_t triangleCount, std::uint16_t type)
    {
        indexBuffer = buffer;
        offset = byteOffset;
        indexCount = 3 * triangleCount;
        primitiveCount = triangleCount;
        primitive = triangles;
        indexType = type;
    }
    void setStrip(CvIndexBuffer* buffer, std::uint64_t byteOffset, std::uint32_t indices, std::uint32_t primitives,
        std::uint16_t type)
    {
        indexBuffer = buffer;
        offset = byteOffset;
        indexCount = indices;
        primitiveCount = primitives;
        primitive = triangleStrip;
        indexType = type;
    }
    // The primitive count is left as it was.
    void setNonIndexed(std::uint16_t primitiveCode, std::uint32_t vertexCount)
    {
        indexBuffer = nullptr;
        offset = 0;
        primitive = primitiveCode;
        indexCount = vertexCount;
        indexType = indexType16;
    }
};
