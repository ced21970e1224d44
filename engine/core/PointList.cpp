/*
 * Tests two convex quads for overlap by looking for an edge of either one that has all corners of
 * the other strictly outside it. setQuad derives the normals that this test reads, so corners and
 * normals must change together.
 */
#include "engine/core/PointList.h"

namespace {

// Whether some corner of `corners` lies on or inside the edge `edge` of `edges`.
bool someCornerInside(const PointList& corners, const PointList& edges, int edge)
{
    const PointList::Point& origin = edges.points[static_cast<std::size_t>(edge)];
    const PointList::Point& normal = edges.normals[static_cast<std::size_t>(edge)];
    for (int i = 0; i < corners.count; ++i) {
        const PointList::Point& p = corners.points[static_cast<std::size_t>(i)];
        // Only the sign is used, so the normal's length does not matter.
        const float along = (p.x - origin.x) * normal.x + (p.y - origin.y) * normal.y;
        if (along <= 0.0f)
            return true;
    }
    return false;
}

} // namespace

void PointList::setQuad(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3)
{
    count = maxCorners;
    points = { Point { x0, y0 }, Point { x1, y1 }, Point { x2, y2 }, Point { x3, y3 } };
    for (int k = 0; k < maxCorners; ++k) {
        const Point& from = points[static_cast<std::size_t>(k)];
        const Point& to = points[static_cast<std::size_t>((k + 1) % maxCorners)];
        // For the edge from (-1, 1) to (-1, -1) this gives (-2, 0), pointing left, out of the unit
        // square; clockwise corners would turn it inwards.
        normals[static_cast<std::size_t>(k)] = { to.y - from.y, from.x - to.x };
    }
}

bool PointList::overlaps(const PointList& other) const
{
    if (count <= 0 || other.count <= 0)
        return false;
    for (int i = 0; i < other.count; ++i) {
        if (!someCornerInside(*this, other, i))
            return false;
    }
    // The gap may show only along an edge of this quad, so the other's edges alone cannot prove an
    // overlap.
    for (int j = 0; j < count; ++j) {
        if (!someCornerInside(other, *this, j))
            return false;
    }
    return true;
}

const PointList& unitSquareQuad()
{
    static const PointList quad(-1.0f, 1.0f, -1.0f, -1.0f, 1.0f, -1.0f, 1.0f, 1.0f);
    return quad;
}
