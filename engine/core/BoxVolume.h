// BoxVolume: a convex eight-cornered volume with outward face normals, tested against other
// volumes by their face planes (bounding boxes against each other, models against views).
//
// Corner numbering: bit 1 of the index selects the larger x, bit 0 the larger y and bit 2
// the larger z: 0 = (x0, y0, z0), 1 = (x0, y1, z0), 2 = (x1, y0, z0), 3 = (x1, y1, z0),
// 4 = (x0, y0, z1), 5 = (x0, y1, z1), 6 = (x1, y0, z1), 7 = (x1, y1, z1).
// Face normals, outward, in this order: 0 the face z = z0, 1 x = x0, 2 y = y0 (all through
// corner 0), 3 x = x1, 4 z = z1, 5 y = y1 (all through corner 7). Normals computed from
// corners are not normalised (only their directions are used).
#pragma once

#include "engine/core/Vector3.h"

// The six outward face normals of eight corners in the order above; they stay outward after
// any transform that keeps handedness.
void computeVolumeNormals(const Vector3* corners, Vector3* normals);

// Whether one of the face planes (normals through corner 0 for faces 0..2, corner 7 for
// 3..5) has all eight points on or beyond it.
bool isSeparatedByFaces(const Vector3* corners, const Vector3* normals, const Vector3* points);

class BoxVolume {
public:
    // Leaves the contents unset, like the records it replaces.
    BoxVolume() { }

    // Fills the corners from the two extreme corners and sets unit axis normals.
    void set(float x0, float y0, float z0, float x1, float y1, float z1);
    void computeNormals();
    // Transforms the corners as points in place, then recomputes the normals.
    void transform(const float* m);
    // False when a face plane of either volume separates them. Only the twelve face planes
    // are tried (no edge-pair axes), so volumes apart only along an edge-to-edge direction
    // count as overlapping; volumes that touch count as separated.
    bool overlaps(const BoxVolume& other) const;
    // True when one of this volume's face planes has all of other's corners on or beyond it.
    bool isSeparatedBy(const BoxVolume& other) const;

    Vector3 corners[8];
    Vector3 normals[6];
};
