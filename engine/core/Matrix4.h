// Matrix4: the engine's 4x4 matrix and the free functions that multiply, invert, project and
// transform with it.
//
// Conventions every vector transform of the engine follows:
// - 16 floats, four rows of four (row r holds m[4r] .. m[4r+3]);
// - points and vectors are row vectors multiplied on the left: (x, y, z, 1) x M, so output
//   component j is x*m[j] + y*m[4+j] + z*m[8+j] + m[12+j];
// - m[12], m[13], m[14] hold the translation; an affine matrix has m[3] = m[7] = m[11] = 0
//   and m[15] = 1;
// - a product A x B applies A first and then B.
// The functions take plain float pointers so that they serve matrices embedded in other
// records as well; Matrix4 converts to them implicitly. Sums are formed in a fixed order
// (row 0 term first) so that results are the same bits on every peer.
#pragma once

#include "engine/core/Vector3.h"

#include <cstddef>

struct Matrix4 {
    alignas(16) float m[16] = {};

    float& operator[](std::size_t i) { return m[i]; }
    const float& operator[](std::size_t i) const { return m[i]; }
    operator float*() { return m; }
    operator const float*() const { return m; }

    static Matrix4 identity();
};

void matrixIdentity(float* m);
// out = a x b; both inputs are read whole first, so out may be a or b.
void matrixMultiply(float* out, const float* a, const float* b);
// out = v x m for a four-component v; out may be v.
void transformVector4(float* out, const float* v, const float* m);
// out may be in.
void matrixTranspose(float* out, const float* in);

// Inverse of the upper-left 3x3 block with zero translation and m[15] = 1. A singular
// block logs "Matrix has no inverse : singular matrix", leaves out unchanged and returns
// false, so a caller that reuses its output keeps the previous inverse.
bool matrixInverse3x3(float* out, const float* in);
// Inverse of an affine matrix (the fourth column is not read). A singular matrix is
// refused as by matrixInverse3x3: out is left unchanged and false returned, instead of
// spreading infinities and NaN through everything that reads the result.
bool matrixInverse(float* out, const float* in);
// The transpose of matrixInverse(in): the new translation lands in out[3], out[7], out[11]
// and the last row is (0, 0, 0, 1). Singular input as for matrixInverse.
bool matrixInverseTransposed(float* out, const float* in);

// Right-handed perspective projection down -z, depth mapped to [-1, 1] from near to far.
// halfWidth and halfHeight are the tangents of the half field-of-view angles.
void setPerspective(float* m, float halfWidth, float halfHeight, float near, float far);
void setOrthographic(float* m, float width, float height, float near, float far);

void transformPoint(Vector3& out, const Vector3& p, const float* m);
// transformPoint on count packed vectors; dst may equal src.
void transformPoints(Vector3* dst, const Vector3* src, const float* m, std::size_t count);
// The 3x3 block only: the translation is ignored.
void transformDirection(Vector3& out, const Vector3& v, const float* m);
void transformDirections(Vector3* dst, const Vector3* src, const float* m, std::size_t count);

// Rotation from Euler angles in degrees (sines and cosines from fastSinCos), 9 floats row
// by row: in column-vector terms Rz(az) * Rx(ax) * Ry(ay).
void eulerToMatrix3(float* out, float ax, float ay, float az);
// The same rotation as an affine Matrix4 with zero translation.
void eulerToMatrix4(float* out, float ax, float ay, float az);
// The other order, Ry(ay) * Rx(ax) * Rz(az), 9 floats row by row.
void eulerToMatrix3YXZ(float* out, float ax, float ay, float az);
