/*
 * Works on bare float arrays: products, inverses, projections and Euler rotations, plus the
 * transforms that apply a matrix to points and directions. The inverses share one helper for the
 * 3x3 block, so a singular block is refused in one place, before the caller's output is written.
 * Matrix results that depend on several input elements are gathered in local storage first, which
 * lets input and output be the same array.
 */
#include "engine/core/Matrix4.h"

#include "engine/core/FastMath.h"
#include "engine/core/Log.h"

#include <cmath>

namespace {

// Inverse of the upper-left 3x3 block, row by row into inv[9]. Returns false for a
// singular block. The six products of the determinant are formed in single precision and
// summed in double precision into a positive and a negative part, so that the relative
// singularity test (|det| against the size of its terms) does not depend on the scale.
bool invertBlock(float* inv, const float* in)
{
    const float a00 = in[0], a01 = in[1], a02 = in[2];
    const float a10 = in[4], a11 = in[5], a12 = in[6];
    const float a20 = in[8], a21 = in[9], a22 = in[10];
    const float products[6] = {
        a00 * a11 * a22,
        a02 * a10 * a21,
        a01 * a12 * a20,
        -a02 * a11 * a20,
        -a01 * a10 * a22,
        -a00 * a12 * a21,
    };
    double positive = 0.0;
    double negative = 0.0;
    for (const float p : products) {
        if (p >= 0.0f) {
            positive += static_cast<double>(p);
        } else {
            negative += static_cast<double>(p);
        }
    }
    // positive - negative is the sum of the six magnitudes, so the ratio tested below tells how
    // much the terms cancel. diag(2, 3, 4) gives 24 / 24 = 1. Rows (1, 2, 3), (1, 2, 3), (0, 0, 1)
    // give 2 and -2, so det is 0 and the block is refused. Products that overflow to infinity make
    // the ratio NaN and are refused too.
    const double det = positive + negative;
    // A NaN determinant fails the comparisons below and counts as singular as well.
    if (!(det != 0.0) || !(std::fabs(det / (positive - negative)) >= 1e-15)) {
        logMessage("Matrix has no inverse : singular matrix");
        return false;
    }
    const float r = 1.0f / static_cast<float>(det);
    // Each entry is a cofactor with row and column swapped, times 1 / det: for diag(2, 3, 4),
    // inv[0] = (3 * 4 - 0) / 24 = 0.5.
    inv[0] = (a11 * a22 - a12 * a21) * r;
    inv[1] = (a02 * a21 - a01 * a22) * r;
    inv[2] = (a01 * a12 - a02 * a11) * r;
    inv[3] = (a12 * a20 - a10 * a22) * r;
    inv[4] = (a00 * a22 - a02 * a20) * r;
    inv[5] = (a02 * a10 - a00 * a12) * r;
    inv[6] = (a10 * a21 - a11 * a20) * r;
    inv[7] = (a01 * a20 - a00 * a21) * r;
    inv[8] = (a00 * a11 - a01 * a10) * r;
    return true;
}

// The full affine inverse as 16 floats; false when singular.
bool invertAffine(float* result, const float* in)
{
    float inv[9];
    if (!invertBlock(inv, in)) {
        return false;
    }
    const float tx = in[12], ty = in[13], tz = in[14];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            result[4 * i + j] = inv[3 * i + j];
        }
        result[4 * i + 3] = 0.0f;
    }
    for (int j = 0; j < 3; ++j) {
        // Undoing p x A + t takes (q - t) x inv, so the new translation is -t x inv. With scale 2
        // and translation (4, 0, 0), x = 1 maps to 6; inv[0] = 0.5 and result[12] = -2 bring it
        // back, 6 * 0.5 - 2 = 1.
        result[12 + j] = -(tx * inv[j] + ty * inv[3 + j] + tz * inv[6 + j]);
    }
    result[15] = 1.0f;
    return true;
}

} // namespace

Matrix4 Matrix4::identity()
{
    Matrix4 m;
    matrixIdentity(m);
    return m;
}

void matrixIdentity(float* m)
{
    for (int i = 0; i < 16; ++i) {
        m[i] = 0.0f;
    }
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

void matrixMultiply(float* out, const float* a, const float* b)
{
    float result[16];
    for (int i = 0; i < 4; ++i) {
        const float* row = a + 4 * i;
        for (int j = 0; j < 4; ++j) {
            result[4 * i + j] = row[0] * b[j] + row[1] * b[4 + j] + row[2] * b[8 + j] + row[3] * b[12 + j];
        }
    }
    for (int i = 0; i < 16; ++i) {
        out[i] = result[i];
    }
}

// v[3] sets the weight of the translation: 1 treats v as a point, 0 as a direction. Nothing is
// divided by the fourth output; after setPerspective it holds -z and the division is left to the
// caller.
void transformVector4(float* out, const float* v, const float* m)
{
    float result[4];
    for (int j = 0; j < 4; ++j) {
        result[j] = v[0] * m[j] + v[1] * m[4 + j] + v[2] * m[8 + j] + v[3] * m[12 + j];
    }
    for (int j = 0; j < 4; ++j) {
        out[j] = result[j];
    }
}

void matrixTranspose(float* out, const float* in)
{
    float result[16];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            result[4 * i + j] = in[4 * j + i];
        }
    }
    for (int i = 0; i < 16; ++i) {
        out[i] = result[i];
    }
}

bool matrixInverse3x3(float* out, const float* in)
{
    float inv[9];
    if (!invertBlock(inv, in)) {
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            out[4 * i + j] = inv[3 * i + j];
        }
    }
    // in has been fully consumed into inv by now, so out may be the same matrix; its old
    // translation is then replaced by zero.
    out[3] = out[7] = out[11] = 0.0f;
    out[12] = out[13] = out[14] = 0.0f;
    out[15] = 1.0f;
    return true;
}

bool matrixInverse(float* out, const float* in)
{
    float result[16];
    if (!invertAffine(result, in)) {
        return false;
    }
    for (int i = 0; i < 16; ++i) {
        out[i] = result[i];
    }
    return true;
}

// The transposed inverse keeps normals perpendicular to their surface under uneven scaling.
// Lengths do change: a scale of 2 turns a unit normal into one of length 0.5. The translation ends
// up in the fourth column, which transformDirection does not read.
bool matrixInverseTransposed(float* out, const float* in)
{
    float result[16];
    if (!invertAffine(result, in)) {
        return false;
    }
    matrixTranspose(out, result);
    return true;
}

void setPerspective(float* m, float halfWidth, float halfHeight, float near, float far)
{
    for (int i = 0; i < 16; ++i) {
        m[i] = 0.0f;
    }
    // near and far must differ and both half extents must be nonzero, or the divisions yield
    // infinities. For near 1 and far 3, depth is -0.5, m[10] is -2 and m[14] is -3.
    const float depth = 1.0f / (near - far);
    m[0] = 1.0f / halfWidth;
    m[5] = 1.0f / halfHeight;
    m[10] = (near + far) * depth;
    // m[11] below makes the output w equal to -z. With near 1 and far 3, z = -1 gives (2 - 3) / 1
    // = -1 and z = -3 gives (6 - 3) / 3 = 1.
    m[11] = -1.0f;
    m[14] = ((far + far) * near) * depth;
}

void setOrthographic(float* m, float width, float height, float near, float far)
{
    for (int i = 0; i < 16; ++i) {
        m[i] = 0.0f;
    }
    // width and height are full extents centred on the axis, unlike the halves setPerspective
    // takes: x = width / 2 maps to 1.
    m[0] = 2.0f / width;
    m[5] = 2.0f / height;
    m[10] = 2.0f * (1.0f / (near - far));
    // With near 1 and far 3, m[10] is -1 and m[14] is -2, so z = -1 maps to -1 and z = -3 to 1; w
    // stays 1.
    m[14] = 2.0f * (near / (near - far)) - 1.0f;
    m[15] = 1.0f;
}

// Reads no fourth-column element and does not divide by w, so it suits affine matrices; a
// projection needs transformVector4.
void transformPoint(Vector3& out, const Vector3& p, const float* m)
{
    const float x = p.x, y = p.y, z = p.z;
    out.x = x * m[0] + y * m[4] + z * m[8] + m[12];
    out.y = x * m[1] + y * m[5] + z * m[9] + m[13];
    out.z = x * m[2] + y * m[6] + z * m[10] + m[14];
}

void transformPoints(Vector3* dst, const Vector3* src, const float* m, std::size_t count)
{
    // Goes front to back, one element at a time: a dst that starts inside src, past its first
    // element, would overwrite points not yet read.
    for (std::size_t i = 0; i < count; ++i) {
        transformPoint(dst[i], src[i], m);
    }
}

void transformDirection(Vector3& out, const Vector3& v, const float* m)
{
    const float x = v.x, y = v.y, z = v.z;
    out.x = x * m[0] + y * m[4] + z * m[8];
    out.y = x * m[1] + y * m[5] + z * m[9];
    out.z = x * m[2] + y * m[6] + z * m[10];
}

void transformDirections(Vector3* dst, const Vector3* src, const float* m, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        transformDirection(dst[i], src[i], m);
    }
}

// With az = 90 alone, row 0 is about (0, -1, 0), so the row-vector transforms above send (1, 0, 0)
// to (0, -1, 0), while a column-vector product sends it to (0, 1, 0). At ax = 90 the cx terms
// vanish and out[0] becomes cos(ay + az): only the sum of the other two angles still matters.
void eulerToMatrix3(float* out, float ax, float ay, float az)
{
    const SinCos x = fastSinCos(ax);
    const SinCos y = fastSinCos(ay);
    const SinCos z = fastSinCos(az);
    const float sx = x.sin, cx = x.cos, sy = y.sin, cy = y.cos, sz = z.sin, cz = z.cos;
    out[0] = cy * cz - sx * sy * sz;
    out[1] = -cx * sz;
    out[2] = sy * cz + sx * cy * sz;
    out[3] = cy * sz + sx * sy * cz;
    out[4] = cx * cz;
    out[5] = sy * sz - sx * cy * cz;
    out[6] = -cx * sy;
    out[7] = sx;
    out[8] = cx * cy;
}

void eulerToMatrix4(float* out, float ax, float ay, float az)
{
    float r[9];
    eulerToMatrix3(r, ax, ay, az);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // Rows move from three to four floats apart: r[3] lands in out[4] and r[6] in out[8].
            out[4 * i + j] = r[3 * i + j];
        }
        out[4 * i + 3] = 0.0f;
    }
    out[12] = out[13] = out[14] = 0.0f;
    out[15] = 1.0f;
}

// Agrees with eulerToMatrix3 when only one angle is nonzero. In general its transpose equals
// eulerToMatrix3 of the three negated angles, as out[5] = -sx here against out[7] = sx there
// shows.
void eulerToMatrix3YXZ(float* out, float ax, float ay, float az)
{
    const SinCos x = fastSinCos(ax);
    const SinCos y = fastSinCos(ay);
    const SinCos z = fastSinCos(az);
    const float sx = x.sin, cx = x.cos, sy = y.sin, cy = y.cos, sz = z.sin, cz = z.cos;
    out[0] = cy * cz + sx * sy * sz;
    out[1] = sx * sy * cz - cy * sz;
    out[2] = cx * sy;
    out[3] = cx * sz;
    out[4] = cx * cz;
    out[5] = -sx;
    out[6] = sx * cy * sz - sy * cz;
    out[7] = sy * sz + sx * cy * cz;
    out[8] = cx * cy;
}
