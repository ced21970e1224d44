// ViewRecord: a box or view frustum with bounds, corners, face normals and extents, against
// which model boxes are culled.
//
// Corners and normals follow the order of BoxVolume.h. The camera fills one with its view
// frustum in view space (corners 0..3 on the far plane at z = -far, 4..7 on the near plane)
// and moves it to world space with transform().
#pragma once

#include "engine/core/BoxVolume.h"

class ViewRecord {
public:
    // Leaves the contents unset.
    ViewRecord() { }

    // Stores the bounds, corners, unit normals, extents and volume. An extent below 0.1 is
    // raised to 0.1 and the corners on that axis's upper side move up by 0.1; the stored
    // bounds keep the values passed in.
    void setBox(float x0, float y0, float z0, float x1, float y1, float z1);
    void computeNormals();
    // Corners as points by m; normals as directions by the inverse transpose of m. Bounds,
    // extents and volume are unchanged. A singular m recomputes the normals from the
    // moved corners instead.
    void transform(const float* m);
    // False when a face plane of either shape separates this record from the box
    // [min, max] placed by m; true when the box may be visible. The rows of m stand for
    // the box's face normals (exact for rotation and axis scale without shear).
    bool intersectsBox(const float* m, float minX, float minY, float minZ, float maxX, float maxY, float maxZ) const;

    float volume;
    float minX, minY, minZ;
    float maxX, maxY, maxZ;
    Vector3 corners[8];
    Vector3 normals[6];
    float extentX, extentY, extentZ;
};

static_assert(sizeof(ViewRecord) == 208, "ViewRecord keeps the size of the records the graphics code copies");
