// PointList: the corners of a convex quadrilateral with the outward normals of its edges, and
// the separating-axis test that tells whether two such quads overlap.
#pragma once

#include <array>
#include <cstdint>

// Normals are not normalised: the edge from (x, y) to (x', y') has the normal (y' - y, x - x'),
// which points outwards for corners in counter-clockwise order (y up). A list without corners
// overlaps nothing; touching quads overlap.
class PointList {
public:
    static constexpr int maxCorners = 4;

    struct Point {
        float x = 0.0f;
        float y = 0.0f;
    };

    PointList() = default;
    PointList(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3)
    {
        setQuad(x0, y0, x1, y1, x2, y2, x3, y3);
    }

    void setQuad(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3);
    bool overlaps(const PointList& other) const;

    std::int32_t count = 0;
    std::array<Point, maxCorners> points {};
    std::array<Point, maxCorners> normals {};
};

// The corners (-1, 1), (-1, -1), (1, -1), (1, 1): normalised screen space.
const PointList& unitSquareQuad();
