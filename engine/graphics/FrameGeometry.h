// Writing render items into the frame's shared buffers in world space: indices with the
// sub-batch's base vertex, and one vertex per element into every attribute array of the
// program, positions and normals transformed on the CPU.
#pragma once

#include <array>
#include <cstdint>

class CvShader;
class RenderItem;
class VertexStream;
struct WriteCursor;

class FrameGeometry {
public:
    // The byte scale of written unit vectors.
    static constexpr float normalScale = 125.0f;

    // Copies 3 x `triangles` indices from `source`, each plus the base vertex; with `reverse`
    // each triangle (a, b, c) becomes (c, b, a). Never writes past the cursor's index end;
    // returns the triangles written.
    static std::int32_t writeIndices(
        WriteCursor& cursor, bool reverse, const std::uint16_t* source, std::int32_t triangles);
    // Appends the item's vertices (the first stream's element count, bounded by the space the
    // cursor has for each array) to every attribute array of the program. `world` and
    // `normal` are the owner's column-major world matrix and its 3 x 3 normal matrix; `frame`
    // selects the keyframe of keyed streams. Returns the vertices written.
    static std::int32_t writeVertexStreams(WriteCursor& cursor, const CvShader* program, VertexStream* const* streams,
        int streamCount, const RenderItem& item, const std::array<float, 16>& world, float frame);
    // The inverse of the matrix's 3 x 3 part, transposed (column-major 3 x 3); a singular
    // part gives its own 3 x 3 unchanged.
    static std::array<float, 9> normalMatrix(const std::array<float, 16>& world);
    // The determinant of the 3 x 3 part.
    static float determinant3(const std::array<float, 16>& world);
};
