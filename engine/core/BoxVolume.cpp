/*
 * Builds eight-cornered volumes and decides whether two may overlap by trying the face planes of
 * each. Corners come first, then normals, and the plane tests read both, so code that writes
 * corners directly must call computeNormals before testing.
 */
#include "engine/core/BoxVolume.h"

#include "engine/core/Matrix4.h"

void computeVolumeNormals(const Vector3* c, Vector3* n)
{
    n[0] = cross(c[1] - c[0], c[2] - c[0]);
    n[1] = cross(c[4] - c[0], c[1] - c[0]);
    n[2] = cross(c[2] - c[0], c[4] - c[0]);
    n[3] = cross(c[6] - c[7], c[3] - c[7]);
    n[4] = cross(c[5] - c[7], c[6] - c[7]);
    n[5] = cross(c[3] - c[7], c[5] - c[7]);
}

// Faces 0..2 share corner 0 and 3..5 share corner 7, so two base points serve six planes. The
// strict comparison puts a point lying on the plane outside.
bool isSeparatedByFaces(const Vector3* corners, const Vector3* normals, const Vector3* points)
{
    for (int f = 0; f < 6; ++f) {
        const Vector3& base = f < 3 ? corners[0] : corners[7];
        bool anyInside = false;
        for (int p = 0; p < 8 && !anyInside; ++p) {
            anyInside = dot(normals[f], points[p] - base) < 0.0f;
        }
        if (!anyInside) {
            return true;
        }
    }
    return false;
}

// Needs x0 <= x1, y0 <= y1 and z0 <= z1: the normals are fixed, so swapped extremes would leave
// them pointing inwards.
void BoxVolume::set(float x0, float y0, float z0, float x1, float y1, float z1)
{
    for (int i = 0; i < 8; ++i) {
        corners[i] = { (i & 2) ? x1 : x0, (i & 1) ? y1 : y0, (i & 4) ? z1 : z0 };
    }
    normals[0] = { 0.0f, 0.0f, -1.0f };
    normals[1] = { -1.0f, 0.0f, 0.0f };
    normals[2] = { 0.0f, -1.0f, 0.0f };
    normals[3] = { 1.0f, 0.0f, 0.0f };
    normals[4] = { 0.0f, 0.0f, 1.0f };
    normals[5] = { 0.0f, 1.0f, 0.0f };
}

void BoxVolume::computeNormals()
{
    computeVolumeNormals(corners, normals);
}

void BoxVolume::transform(const float* m)
{
    transformPoints(corners, corners, m, 8);
    computeNormals();
}

bool BoxVolume::isSeparatedBy(const BoxVolume& other) const
{
    return isSeparatedByFaces(corners, normals, other.corners);
}

bool BoxVolume::overlaps(const BoxVolume& other) const
{
    return !isSeparatedBy(other) && !other.isSeparatedBy(*this);
}
