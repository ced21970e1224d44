/*
 * Builds a box, moves it by a matrix and tests it against a placed model box by looking for a
 * separating face plane. Corner order ties the steps together: corner 0 lies on the planes of
 * normals 0..2 and corner 7 on those of normals 3..5. Corners and normals must therefore be filled
 * before transform or intersectsBox runs.
 */
#include "engine/core/ViewRecord.h"

#include "engine/core/Matrix4.h"

#include <initializer_list>

void ViewRecord::setBox(float x0, float y0, float z0, float x1, float y1, float z1)
{
    minX = x0;
    minY = y0;
    minZ = z0;
    maxX = x1;
    maxY = y1;
    maxZ = z1;
    BoxVolume box;
    box.set(x0, y0, z0, x1, y1, z1);
    for (int i = 0; i < 8; ++i) {
        corners[i] = box.corners[i];
    }
    for (int i = 0; i < 6; ++i) {
        normals[i] = box.normals[i];
    }
    extentX = x1 - x0;
    extentY = y1 - y0;
    extentZ = z1 - z0;
    // In a corner index, 2 marks the upper x side, 1 the upper y and 4 the upper z. With x0 = 1
    // and x1 = 1.05 the extent becomes 0.1 and the upper corners go to 1.15.
    if (extentX < 0.1f) {
        extentX = 0.1f;
        for (const int i : { 2, 3, 6, 7 }) {
            corners[i].x = x1 + 0.1f;
        }
    }
    if (extentY < 0.1f) {
        extentY = 0.1f;
        for (const int i : { 1, 3, 5, 7 }) {
            corners[i].y = y1 + 0.1f;
        }
    }
    if (extentZ < 0.1f) {
        extentZ = 0.1f;
        for (const int i : { 4, 5, 6, 7 }) {
            corners[i].z = z1 + 0.1f;
        }
    }
    volume = extentX * extentY * extentZ;
}

void ViewRecord::computeNormals()
{
    computeVolumeNormals(corners, normals);
}

void ViewRecord::transform(const float* m)
{
    transformPoints(corners, corners, m, 8);
    Matrix4 normalMatrix;
    // The fallback reads the corners, so they must already be moved here.
    if (!matrixInverseTransposed(normalMatrix, m)) {
        computeNormals();
        return;
    }
    transformDirections(normals, normals, normalMatrix, 6);
}

namespace {

// True when every point lies at or beyond the plane through base with the normal n.
bool allBeyond(const Vector3& n, const Vector3& base, const Vector3* points)
{
    // A point exactly on the plane counts as beyond, so shapes that only touch are reported as
    // separate.
    for (int p = 0; p < 8; ++p) {
        if (dot(n, points[p] - base) < 0.0f) {
            return false;
        }
    }
    return true;
}

} // namespace

bool ViewRecord::intersectsBox(
    const float* m, float minX_, float minY_, float minZ_, float maxX_, float maxY_, float maxZ_) const
{
    BoxVolume box;
    box.set(minX_, minY_, minZ_, maxX_, maxY_, maxZ_);
    Vector3* points = box.corners;
    transformPoints(points, points, m, 8);
    for (int f = 0; f < 3; ++f) {
        if (allBeyond(normals[f], corners[0], points)) {
            return false;
        }
    }
    for (int f = 3; f < 6; ++f) {
        if (allBeyond(normals[f], corners[7], points)) {
            return false;
        }
    }
    // Only the sign of each dot product matters, so scaled rows need no normalising.
    // Edge-against-edge axes are not tried, so a separated pair can still return true.
    const Vector3 row0 { m[0], m[1], m[2] };
    const Vector3 row1 { m[4], m[5], m[6] };
    const Vector3 row2 { m[8], m[9], m[10] };
    for (const Vector3& n : { -row2, -row0, -row1 }) {
        if (allBeyond(n, points[0], corners)) {
            return false;
        }
    }
    for (const Vector3& n : { row0, row2, row1 }) {
        if (allBeyond(n, points[7], corners)) {
            return false;
        }
    }
    return true;
}
