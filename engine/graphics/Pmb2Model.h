// Pmb2Model: the mesh class of "pmb2" collections, adding the picking triangles and the ray
// test against them.
#pragma once

#include "engine/core/Vector3.h"
#include "engine/graphics/CorvaneModel.h"

#include <array>
#include <cstdint>
#include <vector>

class Pmb2Model : public CorvaneModel {
public:
    // Vertex 0, edge 1, edge 2 and the normal e2 x e1 of one triangle at one keyframe.
    struct PickTriangle {
        Vector3 vertex;
        Vector3 edge1;
        Vector3 edge2;
        Vector3 normal;
    };
    // The distance reported for index types the triangle walk cannot test.
    static constexpr float untestedDistance = 3.4028235e38f;

    using CorvaneModel::CorvaneModel;

    // One record per triangle and keyframe (keyframe by keyframe), for 8- and 16-bit indices
    // and float or 16-bit positions; nothing for other formats or when they exist.
    void buildPickTriangles();
    // Builds the picking triangles, then drops the vertex buffer and every stream's data.
    void releaseVertexData();
    // The hit distance along the ray, or -1. `hit` receives the hit point in model units
    // times the current scale and factor, `triangle` the triangle (-1 without a hit). A
    // filter at or beyond the triangle count tests every triangle.
    float rayTest(Vector3* hit, std::int32_t* triangle, std::int32_t filter, float frame, const Vector3& start,
        const Vector3& direction, const Vector3& axisScale, float factor) const;

    std::vector<PickTriangle> pickTriangles;

private:
    Vector3 positionAt(std::size_t keyframe, std::uint32_t vertex) const;
};
