/*
 * Processes arrays of vertex and index data: blending, widening triples to four components,
 * offsetting indices, transforming normals and positions, and linking neighbouring triangles.
 * Kernels with a block path handle 4, 8 or 16 elements at a time and leave the remainder to a
 * plain loop with the same arithmetic. The integer blends turn their factor into a fixed-point
 * weight first. Matrices are 16 floats in four rows, applied to row vectors, with the translation
 * in the last row. Nothing is allocated or kept between calls, so the caller must supply arrays
 * that are large enough.
 */
#include "engine/core/VertexKernels.h"

#include <cfloat>
#include <cmath>
#include <cstring>

// The block paths use the compiler's generic vector types (GCC and Clang), which map to
// the target's vector unit (SSE2 on x86-64, NEON on ARM) without target-specific code.
namespace {

// The 32-byte types hold the widened lanes of a 16-byte block. __builtin_convertvector converts
// values lane by lane, whereas a cast between vector types of equal size keeps the bits.
typedef float v4sf __attribute__((vector_size(16)));
typedef int32_t v4si __attribute__((vector_size(16)));
typedef int32_t v8si __attribute__((vector_size(32)));
typedef int16_t v8hi __attribute__((vector_size(16)));
typedef uint16_t v8hu __attribute__((vector_size(16)));
typedef int16_t v16hi __attribute__((vector_size(32)));
typedef int8_t v16qi __attribute__((vector_size(16)));

// Turns a scaled blend factor into a whole weight within [-limit, limit]. The bounds are tested
// before the cast because converting a float that does not fit an int is undefined. With limit
// 128, a factor of 0.5 arrives as 64 and stays 64, while -2 arrives as -256 and becomes -128.
int clampWeight(float scaled, int limit)
{
    // Saturating truncation: NaN gives 0, values beyond the limit are held at it.
    if (!(scaled == scaled)) {
        return 0;
    }
    if (scaled >= static_cast<float>(limit)) {
        return limit;
    }
    if (scaled <= -static_cast<float>(limit)) {
        return -limit;
    }
    return static_cast<int>(scaled);
}

v4sf loadRow(const float* m, int row)
{
    // memcpy lets the matrix have any float alignment, where a direct vector load would expect 16
    // bytes.
    v4sf r;
    std::memcpy(&r, m + 4 * row, sizeof r);
    return r;
}

// Holds the matrix rows in registers or locals for a whole loop, so writing the output cannot
// change the matrix halfway through.
struct Rows {
    v4sf r0, r1, r2, r3;
    explicit Rows(const float* m)
        : r0(loadRow(m, 0))
        , r1(loadRow(m, 1))
        , r2(loadRow(m, 2))
        , r3(loadRow(m, 3))
    {
    }
    // ((x*r0 + y*r1) + z*r2) + r3, the order of transformPoint.
    v4sf point(float x, float y, float z) const { return x * r0 + y * r1 + z * r2 + r3; }
    v4sf direction(float x, float y, float z) const { return x * r0 + y * r1 + z * r2; }
};

} // namespace

void lerpInt8Array(const int8_t* from, const int8_t* to, int8_t* out, std::size_t count, float t)
{
    // With |w| <= 128 every product fits in 16 bits, so the block path works on 16-bit lanes.
    const int w = clampWeight(t * 128.0f, 128);
    const int16_t w16 = static_cast<int16_t>(w);
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        v16qi a, b;
        std::memcpy(&a, from + i, 16);
        // Both inputs are loaded before the block is stored, so out may be the same array as from
        // or to.
        std::memcpy(&b, to + i, 16);
        const v16hi a16 = __builtin_convertvector(a, v16hi);
        const v16hi b16 = __builtin_convertvector(b, v16hi);
        const v16hi r = a16 + (((b16 - a16) * w16) >> 7);
        const v16qi o = __builtin_convertvector(r, v16qi);
        std::memcpy(out + i, &o, 16);
    }
    for (; i < count; ++i) {
        out[i] = static_cast<int8_t>(from[i] + (((to[i] - from[i]) * w) >> 7));
    }
}

void lerpInt16Array(const int16_t* from, const int16_t* to, int16_t* out, std::size_t count, float t)
{
    // The weight limit keeps products inside 32 bits: 65535 * 32767 = 2147385345, just below the
    // maximum. It also lets t extrapolate up to about 8. At t = 1 the weight is 4095 against a
    // divisor of 4096, so blending 0 towards 1000 gives 999.
    const int w = clampWeight(t * 4095.0f, 32767);
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        v8hi a, b;
        std::memcpy(&a, from + i, 16);
        std::memcpy(&b, to + i, 16);
        const v8si a32 = __builtin_convertvector(a, v8si);
        const v8si b32 = __builtin_convertvector(b, v8si);
        const v8si r = a32 + (((b32 - a32) * w) >> 12);
        const v8hi o = __builtin_convertvector(r, v8hi);
        std::memcpy(out + i, &o, 16);
    }
    for (; i < count; ++i) {
        out[i] = static_cast<int16_t>(from[i] + (((to[i] - from[i]) * w) >> 12));
    }
}

void lerpFloatArray(const float* from, const float* to, float* out, std::size_t count, float t)
{
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        v4sf a, b;
        std::memcpy(&a, from + i, 16);
        std::memcpy(&b, to + i, 16);
        // t is not clamped here, so values outside [0, 1] extrapolate.
        const v4sf r = a + (b - a) * t;
        std::memcpy(out + i, &r, 16);
    }
    for (; i < count; ++i) {
        out[i] = from[i] + (to[i] - from[i]) * t;
    }
}

void expandInt8Vec3(const int8_t* src, int8_t* dst, std::size_t count)
{
    // count is in vertices: three values are read and four written for each. The arrays must not
    // overlap, since the fourth value written for one vertex would land on the next vertex's
    // source when both start at the same address.
    for (std::size_t i = 0; i < count; ++i) {
        dst[4 * i] = src[3 * i];
        dst[4 * i + 1] = src[3 * i + 1];
        dst[4 * i + 2] = src[3 * i + 2];
        dst[4 * i + 3] = 0;
    }
}

void expandInt16Vec3(const int16_t* src, int16_t* dst, std::size_t count)
{
    // The same widening for 16-bit values, with the same need for separate arrays.
    for (std::size_t i = 0; i < count; ++i) {
        dst[4 * i] = src[3 * i];
        dst[4 * i + 1] = src[3 * i + 1];
        dst[4 * i + 2] = src[3 * i + 2];
        dst[4 * i + 3] = 0;
    }
}

void offsetIndices(const uint16_t* src, uint16_t* dst, uint16_t offset, std::size_t count)
{
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        v8hu a;
        std::memcpy(&a, src + i, 16);
        // Unsigned lanes wrap at 65536 just as the cast in the plain loop does: 65530 + 10 gives
        // 4.
        const v8hu r = a + offset;
        std::memcpy(dst + i, &r, 16);
    }
    for (; i < count; ++i) {
        dst[i] = static_cast<uint16_t>(src[i] + offset);
    }
}

void offsetIndicesFlipped(const uint16_t* src, uint16_t* dst, uint16_t offset, std::size_t count)
{
    // count is in indices, and one or two left over after the last full triple are not written.
    // Swapping the first and third corners reverses the winding: 1, 2, 3 with offset 10 becomes
    // 13, 12, 11. All three are read before the first write, so dst may equal src.
    for (std::size_t i = 0; i + 3 <= count; i += 3) {
        const uint16_t a = src[i];
        const uint16_t b = src[i + 1];
        const uint16_t c = src[i + 2];
        dst[i] = static_cast<uint16_t>(c + offset);
        dst[i + 1] = static_cast<uint16_t>(b + offset);
        dst[i + 2] = static_cast<uint16_t>(a + offset);
    }
}

namespace {

// One normal the plain way; the block path below computes the same operations lane-wise.
void transformNormal(const int8_t* src, int8_t* dst, const float* m)
{
    const float x = src[0], y = src[1], z = src[2];
    float v[4];
    for (int j = 0; j < 4; ++j) {
        // The fourth row is left out because a translation must not move a direction.
        v[j] = x * m[j] + y * m[4 + j] + z * m[8 + j];
    }
    // The fourth component counts towards the length; it is zero when the first three rows of the
    // matrix end in zero.
    const float lengthSquared = v[0] * v[0] + v[1] * v[1] + v[2] * v[2] + v[3] * v[3];
    // The square root is exact (and deterministic), better than the estimate needs.
    if (!(lengthSquared > 0.0f && lengthSquared <= FLT_MAX)) {
        std::memset(dst, 0, 4);
        return;
    }
    // Scales the result to length 125, so components stay inside int8 even with rounding error.
    // (3, 0, 4) has length 5, k is 25 and the bytes are 75, 0, 100, 0; fractions are cut towards
    // zero.
    const float k = 125.0f / std::sqrt(lengthSquared);
    for (int j = 0; j < 4; ++j) {
        dst[j] = static_cast<int8_t>(static_cast<int>(v[j] * k));
    }
}

} // namespace

void transformNormalsInt8(const int8_t* src, int8_t* dst, const float* m, std::size_t count)
{
    std::size_t i = 0;
    // Four normals at a time, one lane each (structure of arrays).
    for (; i + 4 <= count; i += 4) {
        const int8_t* s = src + 3 * i;
        // Source normals are 3 bytes apart, so the x values of four normals sit at 0, 3, 6 and 9.
        const v4sf x = { static_cast<float>(s[0]), static_cast<float>(s[3]), static_cast<float>(s[6]),
            static_cast<float>(s[9]) };
        const v4sf y = { static_cast<float>(s[1]), static_cast<float>(s[4]), static_cast<float>(s[7]),
            static_cast<float>(s[10]) };
        const v4sf z = { static_cast<float>(s[2]), static_cast<float>(s[5]), static_cast<float>(s[8]),
            static_cast<float>(s[11]) };
        v4sf v[4];
        for (int j = 0; j < 4; ++j) {
            v[j] = x * m[j] + y * m[4 + j] + z * m[8 + j];
        }
        const v4sf lengthSquared = v[0] * v[0] + v[1] * v[1] + v[2] * v[2] + v[3] * v[3];
        // Vector comparisons give all ones or all zeros per lane, which is what lets usable serve
        // as a bit mask below.
        const v4si usable = (lengthSquared > 0.0f) & (lengthSquared <= FLT_MAX);
        // Unusable lanes divide by 1 and are masked to zero before the conversion (vector
        // casts reinterpret the bits).
        const v4sf one = { 1.0f, 1.0f, 1.0f, 1.0f };
        const v4sf safeLength = (v4sf)(((v4si)lengthSquared & usable) | ((v4si)one & ~usable));
        const v4sf root = { std::sqrt(safeLength[0]), std::sqrt(safeLength[1]), std::sqrt(safeLength[2]),
            std::sqrt(safeLength[3]) };
        const v4sf k = 125.0f / root;
        int8_t out[16];
        for (int j = 0; j < 4; ++j) {
            const v4sf scaled = (v4sf)((v4si)(v[j] * k) & usable);
            const v4si b = __builtin_convertvector(scaled, v4si);
            for (int lane = 0; lane < 4; ++lane) {
                // Turns the layout back: b holds component j of four normals, and each goes to its
                // own normal's group of four bytes.
                out[4 * lane + j] = static_cast<int8_t>(b[lane]);
            }
        }
        std::memcpy(dst + 4 * i, out, 16);
    }
    for (; i < count; ++i) {
        transformNormal(src + 3 * i, dst + 4 * i, m);
    }
}

void transformInt16Positions(const int16_t* src, Vector3* dst, const float* m, std::size_t count)
{
    const Rows rows(m);
    for (std::size_t i = 0; i < count; ++i) {
        const v4sf p = rows.point(src[3 * i], src[3 * i + 1], src[3 * i + 2]);
        // The fourth component is dropped without dividing by it, so a perspective matrix would
        // not be resolved here.
        dst[i] = { p[0], p[1], p[2] };
    }
}

void transformInt16PositionsToVec4(const int16_t* src, float* dst, const float* m, std::size_t count)
{
    const Rows rows(m);
    for (std::size_t i = 0; i < count; ++i) {
        const v4sf p = rows.point(src[3 * i], src[3 * i + 1], src[3 * i + 2]);
        // Keeps all four components, so dst needs four floats per position.
        std::memcpy(dst + 4 * i, &p, 16);
    }
}

void transformFloatPositions(const Vector3* src, Vector3* dst, const float* m, std::size_t count)
{
    const Rows rows(m);
    for (std::size_t i = 0; i < count; ++i) {
        // Copied before the write, so dst may be the same array as src.
        const Vector3 s = src[i];
        const v4sf p = rows.point(s.x, s.y, s.z);
        dst[i] = { p[0], p[1], p[2] };
    }
}

void transformPositions2D(const float* src, Vector3* dst, const float* m, std::size_t count)
{
    const Rows rows(m);
    for (std::size_t i = 0; i < count; ++i) {
        // z is taken as zero, so the third row plays no part.
        const v4sf p = src[2 * i] * rows.r0 + src[2 * i + 1] * rows.r1 + rows.r3;
        dst[i] = { p[0], p[1], p[2] };
    }
}

void dotInt8Vec3(const int8_t* src, const int16_t* weights, int16_t* dst, std::size_t count)
{
    if (count == 0) {
        return; // nothing is read either, the weights included
    }
    const int w0 = weights[0];
    const int w1 = weights[1];
    const int w2 = weights[2];
    for (std::size_t i = 0; i < count; ++i) {
        // The sum is formed in int, where it cannot overflow, but the cast keeps just the low 16
        // bits. 127 * 256 = 32512 fits; twice that, 65024, would come out as -512, so weights must
        // be chosen to keep the sum in range.
        dst[i] = static_cast<int16_t>(src[3 * i] * w0 + src[3 * i + 1] * w1 + src[3 * i + 2] * w2);
    }
}

namespace {

// Edge e runs from corner e to the next, edge 2 going back to corner 0. Both directions match, so
// the triangles' windings need not agree.
bool edgesMatch(const uint16_t* a, int ea, const uint16_t* b, int eb)
{
    const uint16_t a0 = a[ea];
    const uint16_t a1 = a[(ea + 1) % 3];
    const uint16_t b0 = b[eb];
    const uint16_t b1 = b[(eb + 1) % 3];
    return (a0 == b0 && a1 == b1) || (a0 == b1 && a1 == b0);
}

bool anyNegative(const int32_t* entries)
{
    return entries[0] < 0 || entries[1] < 0 || entries[2] < 0;
}

} // namespace

// Entry e of a triangle receives the number of the triangle across its edge e. The caller must
// fill the entries with a negative value first, as those at 0 or above are taken as already
// linked. For (0,1,2) and (2,1,3), edge 1 of the first meets edge 0 of the second, so entry 1 of
// the first becomes 1 and entry 0 of the second becomes 0.
void computeTriangleNeighbours(int32_t* neighbours, std::size_t triangleCount, const uint16_t* indices)
{
    // Writing i + 1 on the left avoids the unsigned wrap of triangleCount - 1 when there are no
    // triangles.
    for (std::size_t i = 0; i + 1 < triangleCount; ++i) {
        int32_t* own = neighbours + 3 * i;
        const uint16_t* ownIndices = indices + 3 * i;
        // Looks at later triangles only, because a match fills in both sides, and stops once all
        // three edges are linked. The work can still grow with the square of the triangle count.
        for (std::size_t k = i + 1; k < triangleCount && anyNegative(own); ++k) {
            int32_t* other = neighbours + 3 * k;
            const uint16_t* otherIndices = indices + 3 * k;
            for (int e = 0; e < 3; ++e) {
                // The first match is kept: when three triangles share an edge, the first two pair
                // up and the third keeps its negative entry there.
                if (own[e] >= 0) {
                    continue;
                }
                for (int f = 0; f < 3; ++f) {
                    if (edgesMatch(ownIndices, e, otherIndices, f)) {
                        own[e] = static_cast<int32_t>(k);
                        other[f] = static_cast<int32_t>(i);
                        break;
                    }
                }
            }
        }
    }
}
