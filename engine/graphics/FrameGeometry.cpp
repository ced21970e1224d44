/*
 * Turns render items into index and vertex data in the arrays a WriteCursor points at,
 * transforming positions and directions on the CPU. writeIndices offsets triangles and clips them
 * to the index space. writeVertexStreams first settles one vertex count that fits the arrays it
 * will write, then finds a stream for each program attribute, resolves its frame and passes it to
 * the writer for that kind of data. Absent or short streams are filled with defaults or zeros, so
 * the arrays stay in step. Both functions advance the cursor's pointers but leave baseVertex
 * alone, so keeping that in step falls to the caller.
 */
#include "engine/graphics/FrameGeometry.h"

#include "engine/graphics/CvShader.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/graphics/RenderState.h"
#include "engine/graphics/ShaderVocabulary.h"
#include "engine/graphics/VertexStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <vector>

namespace {

// Two numberings meet here: the ids index the cursor's arrays, while the channels are compared
// with a stream's kind. They differ for the same data, so normals are id 2 but channel 1, and
// colours id 3 but channel 4.
constexpr int positionId = 0;
constexpr int normalId = 2;
constexpr int colorId = 3;
constexpr int binormalId = 6;
constexpr int tangentId = 7;
constexpr int normalChannel = 1;
constexpr int colorChannel = 4;
constexpr int positionBytes = 12;
constexpr int packedVectorBytes = 4;
// The vector written where a geometry has no normals, before its transform.
constexpr float defaultNormalSide = 1.0f / 255.0f;

using Vec3 = std::array<float, 3>;
// Four floats in one vector register (GCC and Clang vector extension).
typedef float Float4 __attribute__((vector_size(16)));
constexpr std::size_t float4Bytes = sizeof(Float4);

// The matrix is column-major, so m[0], m[1], m[2] is the image of the x axis. There is no
// translation, as suits directions.
Vec3 transformVector(const std::array<float, 9>& m, Vec3 v)
{
    return { m[0] * v[0] + m[3] * v[1] + m[6] * v[2], m[1] * v[0] + m[4] * v[1] + m[7] * v[2],
        m[2] * v[0] + m[5] * v[1] + m[8] * v[2] };
}

Vec3 normalised(Vec3 v)
{
    float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A zero vector is divided by 1 and stays zero; dividing by its length would give NaN, which
    // the later casts to bytes cannot represent.
    if (length == 0.0f)
        length = 1.0f;
    return { v[0] / length, v[1] / length, v[2] / length };
}

// The stream's elements at the frame and the bytes from one element to the next: its own
// data (elements packed at their size), or a keyframe written into `scratch` (elements padded
// to four bytes, as the frame writer lays them out).
struct FrameElements {
    const std::uint8_t* data = nullptr;
    std::size_t stride = 0;
};
// The result is a view, not a copy: it points into the stream or into `scratch`, so it has to be
// used up before the next call that refills `scratch`. Callers must step by the returned stride,
// since three int16 values take 6 bytes in a packed stream but 8 in a written keyframe.
FrameElements frameData(const VertexStream& stream, float frame, std::vector<std::uint8_t>& scratch)
{
    if (stream.keyframeCount() <= 1)
        return { stream.data(), stream.elementSize() };
    scratch.assign(static_cast<std::size_t>(stream.count()) * stream.paddedElementSize(), 0);
    // A failed frame yields null data, which the writers below answer by writing zeros for all n
    // vertices.
    if (!stream.writeFrame(std::span<std::uint8_t>(scratch), frame))
        return {};
    return { scratch.data(), stream.paddedElementSize() };
}

// Counts whole vertices only: 100 bytes left at 12 bytes per vertex give 8. A missing array or a
// reversed range counts as no room.
std::int32_t available(const WriteCursor& cursor, int id, int bytesPerVertex)
{
    const std::uint8_t* at = cursor.vertices[static_cast<std::size_t>(id)];
    const std::uint8_t* end = cursor.vertexEnds[static_cast<std::size_t>(id)];
    if (at == nullptr || end == nullptr || end < at || bytesPerVertex <= 0)
        return 0;
    return static_cast<std::int32_t>((end - at) / bytesPerVertex);
}

// Transforms packed float positions four at a time (each lane sums x, y, z and the
// translation in the order of the scalar sum); returns how many it wrote, a multiple of four.
std::int32_t transformPackedQuads(
    std::uint8_t* out, const std::uint8_t* data, std::int32_t count, const std::array<float, 16>& m)
{
    auto splat = [](float v) { return Float4 { v, v, v, v }; };
    const Float4 m0 = splat(m[0]), m1 = splat(m[1]), m2 = splat(m[2]);
    const Float4 m4 = splat(m[4]), m5 = splat(m[5]), m6 = splat(m[6]);
    const Float4 m8 = splat(m[8]), m9 = splat(m[9]), m10 = splat(m[10]);
    const Float4 m12 = splat(m[12]), m13 = splat(m[13]), m14 = splat(m[14]);
    constexpr std::size_t quadBytes = 4 * positionBytes;
    std::int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const std::uint8_t* in = data + static_cast<std::size_t>(i) * positionBytes;
        Float4 a;
        Float4 b;
        Float4 c;
        // memcpy is used for loads and stores because positions sit at 12-byte steps and need not
        // have the 16-byte alignment a direct Float4 access would assume.
        std::memcpy(&a, in, sizeof a);
        std::memcpy(&b, in + sizeof a, sizeof b);
        std::memcpy(&c, in + 2 * sizeof a, sizeof c);
        // a = x0 y0 z0 x1, b = y1 z1 x2 y2, c = z2 x3 y3 z3: gathered into one vector per
        // axis with two-source shuffles (the first two lanes from one, the last two from the
        // other), which every vector unit has.
        const Float4 t = __builtin_shufflevector(b, c, 2, 3, 5, 6);
        // In a two-source shuffle, indices 0-3 pick from the first vector and 4-7 from the second.
        // So t is x2 y2 x3 y3 and u is y0 z0 y1 z1, from which the next three lines collect x, y
        // and z for positions 0 to 3.
        const Float4 u = __builtin_shufflevector(a, b, 1, 2, 4, 5);
        const Float4 x = __builtin_shufflevector(a, t, 0, 3, 4, 6);
        const Float4 y = __builtin_shufflevector(u, t, 0, 2, 5, 7);
        const Float4 z = __builtin_shufflevector(u, c, 1, 3, 4, 7);
        const Float4 ox = m0 * x + m4 * y + m8 * z + m12;
        const Float4 oy = m1 * x + m5 * y + m9 * z + m13;
        const Float4 oz = m2 * x + m6 * y + m10 * z + m14;
        // Weaves the axes back into packed order by way of pairs: xy01 is x0 x1 y0 y1 and zx01 is
        // z0 z1 x1 x1, so taking lanes 0 and 2 of each makes r0 = x0 y0 z0 x1. In the same way r1
        // = y1 z1 x2 y2 and r2 = z2 x3 y3 z3, the layout the input had.
        const Float4 xy01 = __builtin_shufflevector(ox, oy, 0, 1, 4, 5);
        const Float4 zx01 = __builtin_shufflevector(oz, ox, 0, 1, 5, 5);
        const Float4 yz12 = __builtin_shufflevector(oy, oz, 1, 2, 5, 6);
        const Float4 xy23 = __builtin_shufflevector(ox, oy, 2, 3, 6, 7);
        const Float4 zx23 = __builtin_shufflevector(oz, ox, 2, 2, 7, 7);
        const Float4 yz33 = __builtin_shufflevector(oy, oz, 3, 3, 7, 7);
        const Float4 r0 = __builtin_shufflevector(xy01, zx01, 0, 2, 4, 6);
        const Float4 r1 = __builtin_shufflevector(yz12, xy23, 0, 2, 4, 6);
        const Float4 r2 = __builtin_shufflevector(zx23, yz33, 0, 2, 4, 6);
        std::uint8_t* target = out + static_cast<std::size_t>(i) * positionBytes;
        std::memcpy(target, &r0, sizeof r0);
        std::memcpy(target + sizeof r0, &r1, sizeof r1);
        std::memcpy(target + 2 * sizeof r0, &r2, sizeof r2);
        // The three stores cover exactly 48 bytes, so a group never touches memory beyond its own
        // four positions.
        static_assert(quadBytes == 3 * sizeof(Float4));
    }
    // The remainder is left to the caller: a count of 10 returns 8, and a count below 4 returns 0
    // with nothing written.
    return i;
}

#if defined(__x86_64__) || defined(__i386__)
// Eight floats in one vector register: two groups of four positions side by side, shuffled
// within each half exactly as the four-wide form does.
typedef float Float8 __attribute__((vector_size(32)));

// The eight-wide form of `transformPackedQuads` for processors with 256-bit vectors; the same
// products and sums in the same order, so the results are the same bits.
__attribute__((target("avx"))) std::int32_t transformPackedOctets(
    std::uint8_t* out, const std::uint8_t* data, std::int32_t count, const std::array<float, 16>& m)
{
    // Lambdas do not take the target of the function around them: everything is spelled
    // out here.
    const float* e = m.data();
    const Float8 m0 { e[0], e[0], e[0], e[0], e[0], e[0], e[0], e[0] };
    const Float8 m1 { e[1], e[1], e[1], e[1], e[1], e[1], e[1], e[1] };
    const Float8 m2 { e[2], e[2], e[2], e[2], e[2], e[2], e[2], e[2] };
    const Float8 m4 { e[4], e[4], e[4], e[4], e[4], e[4], e[4], e[4] };
    const Float8 m5 { e[5], e[5], e[5], e[5], e[5], e[5], e[5], e[5] };
    const Float8 m6 { e[6], e[6], e[6], e[6], e[6], e[6], e[6], e[6] };
    const Float8 m8 { e[8], e[8], e[8], e[8], e[8], e[8], e[8], e[8] };
    const Float8 m9 { e[9], e[9], e[9], e[9], e[9], e[9], e[9], e[9] };
    const Float8 m10 { e[10], e[10], e[10], e[10], e[10], e[10], e[10], e[10] };
    const Float8 m12 { e[12], e[12], e[12], e[12], e[12], e[12], e[12], e[12] };
    const Float8 m13 { e[13], e[13], e[13], e[13], e[13], e[13], e[13], e[13] };
    const Float8 m14 { e[14], e[14], e[14], e[14], e[14], e[14], e[14], e[14] };
    constexpr std::size_t quadBytes = 4 * positionBytes;
    std::int32_t i = 0;
    // Only full groups of eight are handled, each reading and writing exactly 96 bytes; a count of
    // 22 returns 16.
    for (; i + 8 <= count; i += 8) {
        const std::uint8_t* in = data + static_cast<std::size_t>(i) * positionBytes;
        // Lanes 0-3 of each vector from the first four positions, lanes 4-7 from the next four.
        Float4 p0;
        Float4 p1;
        Float4 p2;
        Float4 p3;
        Float4 p4;
        Float4 p5;
        std::memcpy(&p0, in, sizeof p0);
        std::memcpy(&p1, in + float4Bytes, sizeof p1);
        std::memcpy(&p2, in + 2 * float4Bytes, sizeof p2);
        std::memcpy(&p3, in + quadBytes, sizeof p3);
        std::memcpy(&p4, in + quadBytes + float4Bytes, sizeof p4);
        std::memcpy(&p5, in + quadBytes + 2 * float4Bytes, sizeof p5);
        // Pairs vectors that lie 48 bytes apart, so a holds x0 y0 z0 x1 in its lower half and x4
        // y4 z4 x5 in its upper half. Each half then looks like one four-wide group.
        const Float8 a = __builtin_shufflevector(p0, p3, 0, 1, 2, 3, 4, 5, 6, 7);
        const Float8 b = __builtin_shufflevector(p1, p4, 0, 1, 2, 3, 4, 5, 6, 7);
        const Float8 c = __builtin_shufflevector(p2, p5, 0, 1, 2, 3, 4, 5, 6, 7);
        // The index lists follow from the four-wide ones: second-source indices gain 4, because
        // that source now starts at 8, and the upper half repeats the lower with 4 added. Thus 2,
        // 3, 5, 6 becomes 2, 3, 9, 10 and then 6, 7, 13, 14. A change to a shuffle in one form has
        // to be carried over to the other.
        const Float8 t = __builtin_shufflevector(b, c, 2, 3, 9, 10, 6, 7, 13, 14);
        const Float8 u = __builtin_shufflevector(a, b, 1, 2, 8, 9, 5, 6, 12, 13);
        const Float8 x = __builtin_shufflevector(a, t, 0, 3, 8, 10, 4, 7, 12, 14);
        const Float8 y = __builtin_shufflevector(u, t, 0, 2, 9, 11, 4, 6, 13, 15);
        const Float8 z = __builtin_shufflevector(u, c, 1, 3, 8, 11, 5, 7, 12, 15);
        const Float8 ox = m0 * x + m4 * y + m8 * z + m12;
        const Float8 oy = m1 * x + m5 * y + m9 * z + m13;
        const Float8 oz = m2 * x + m6 * y + m10 * z + m14;
        const Float8 xy01 = __builtin_shufflevector(ox, oy, 0, 1, 8, 9, 4, 5, 12, 13);
        const Float8 zx01 = __builtin_shufflevector(oz, ox, 0, 1, 9, 9, 4, 5, 13, 13);
        const Float8 yz12 = __builtin_shufflevector(oy, oz, 1, 2, 9, 10, 5, 6, 13, 14);
        const Float8 xy23 = __builtin_shufflevector(ox, oy, 2, 3, 10, 11, 6, 7, 14, 15);
        const Float8 zx23 = __builtin_shufflevector(oz, ox, 2, 2, 11, 11, 6, 6, 15, 15);
        const Float8 yz33 = __builtin_shufflevector(oy, oz, 3, 3, 11, 11, 7, 7, 15, 15);
        const Float8 r0 = __builtin_shufflevector(xy01, zx01, 0, 2, 8, 10, 4, 6, 12, 14);
        const Float8 r1 = __builtin_shufflevector(yz12, xy23, 0, 2, 8, 10, 4, 6, 12, 14);
        const Float8 r2 = __builtin_shufflevector(zx23, yz33, 0, 2, 8, 10, 4, 6, 12, 14);
        std::uint8_t* target = out + static_cast<std::size_t>(i) * positionBytes;
        // r0, r1 and r2 each hold a piece of both groups, so they cannot be stored one after
        // another. The lower halves q0 to q2 form positions 0 to 3 and the upper halves q3 to q5
        // form positions 4 to 7.
        const Float4 q0 = __builtin_shufflevector(r0, r0, 0, 1, 2, 3);
        const Float4 q1 = __builtin_shufflevector(r1, r1, 0, 1, 2, 3);
        const Float4 q2 = __builtin_shufflevector(r2, r2, 0, 1, 2, 3);
        const Float4 q3 = __builtin_shufflevector(r0, r0, 4, 5, 6, 7);
        const Float4 q4 = __builtin_shufflevector(r1, r1, 4, 5, 6, 7);
        const Float4 q5 = __builtin_shufflevector(r2, r2, 4, 5, 6, 7);
        std::memcpy(target, &q0, sizeof q0);
        std::memcpy(target + float4Bytes, &q1, sizeof q1);
        std::memcpy(target + 2 * float4Bytes, &q2, sizeof q2);
        std::memcpy(target + quadBytes, &q3, sizeof q3);
        std::memcpy(target + quadBytes + float4Bytes, &q4, sizeof q4);
        std::memcpy(target + quadBytes + 2 * float4Bytes, &q5, sizeof q5);
    }
    return i;
}

// The processor is asked once, on the first call, and the answer is kept for later batches.
bool hasWideVectors()
{
    static const bool wide = __builtin_cpu_supports("avx") != 0;
    return wide;
}
#endif

// Writes exactly n positions of three floats, whatever the stream holds. Vertices beyond `have`,
// and whole streams of a type other than float or int16, come out as zeros that are not
// transformed. With `worldSpace` the matrix is not applied.
void writePositions(std::uint8_t* out, const VertexStream& stream, FrameElements elements, std::int32_t n,
    std::int32_t have, const std::array<float, 16>& m, bool worldSpace)
{
    const std::uint8_t* data = elements.data;
    const bool floats = stream.type() == VERTEX_FLOAT;
    // For example, n = 10 and have = 6 copy 6 positions and zero the last 4, which is 48 bytes
    // from byte 72.
    const std::int32_t copied = data == nullptr || (!floats && stream.type() != VERTEX_INT16) ? 0 : std::min(n, have);
    // Only the positions the stream does not have are zeroed.
    std::memset(out + static_cast<std::size_t>(copied) * positionBytes, 0,
        static_cast<std::size_t>(n - copied) * positionBytes);
    if (copied == 0)
        return;
    const int components = stream.components();
    const std::size_t stride = elements.stride;
    // This path reads 12 bytes from each element, so streams with fewer than three components must
    // take the general loop at the end.
    if (floats && components >= 3) {
        if (worldSpace && stride == positionBytes) {
            std::memcpy(out, data, static_cast<std::size_t>(copied) * positionBytes);
            return;
        }
        // One column of the matrix per vector: x, y and z scale their columns and the
        // translation is added, in the order of the scalar sum, so results are the same.
        const Float4 c0 { m[0], m[1], m[2], 0 };
        const Float4 c1 { m[4], m[5], m[6], 0 };
        const Float4 c2 { m[8], m[9], m[10], 0 };
        const Float4 c3 { m[12], m[13], m[14], 0 };
        if (worldSpace) {
            // Elements wider than a position are copied one by one, dropping whatever follows the
            // first 12 bytes.
            for (std::int32_t i = 0; i < copied; ++i)
                std::memcpy(out + static_cast<std::size_t>(i) * positionBytes,
                    data + static_cast<std::size_t>(i) * stride, positionBytes);
            return;
        }
        std::int32_t done = 0;
        // The packed loops assume positions exactly 12 bytes apart; with a different stride `done`
        // stays 0 and the loop further down handles every vertex.
        if (stride == positionBytes) {
#if defined(__x86_64__) || defined(__i386__)
            // The eight-wide function contains AVX instructions, which would stop the program on a
            // processor without them, so this check has to come before the call.
            if (hasWideVectors())
                done = transformPackedOctets(out, data, copied, m);
#endif
            // Continues where the wider loop stopped. On a processor with AVX, 22 positions split
            // into 16 by eights, 4 by fours, and 2 for the single-position code below.
            done += transformPackedQuads(out + static_cast<std::size_t>(done) * positionBytes,
                data + static_cast<std::size_t>(done) * positionBytes, copied - done, m);
        }
        auto transformed = [&](std::int32_t i) {
            const std::uint8_t* element = data + static_cast<std::size_t>(i) * stride;
            float x = 0;
            float y = 0;
            float z = 0;
            std::memcpy(&x, element, sizeof x);
            std::memcpy(&y, element + 4, sizeof y);
            std::memcpy(&z, element + 8, sizeof z);
            return c0 * x + c1 * y + c2 * z + c3;
        };
        // All but the last position are stored whole: the fourth float lands where the next
        // position is written next.
        if (done == copied)
            return;
        for (std::int32_t i = done; i + 1 < copied; ++i) {
            const Float4 r = transformed(i);
            std::memcpy(out + static_cast<std::size_t>(i) * positionBytes, &r, sizeof r);
        }
        // The last position is stored as 12 bytes only: a full 16-byte store would reach into the
        // zeroed tail or past the end of the array.
        const Float4 last = transformed(copied - 1);
        std::memcpy(out + static_cast<std::size_t>(copied - 1) * positionBytes, &last, positionBytes);
        return;
    }
    // General path for int16 positions and for floats with one or two components. Components that
    // are absent keep the 0 from `p`, so a two-component stream lies in the plane z = 0 before the
    // transform.
    for (std::int32_t i = 0; i < copied; ++i) {
        std::array<float, 4> p { 0, 0, 0, 1 };
        const std::uint8_t* element = data + static_cast<std::size_t>(i) * stride;
        for (int c = 0; c < std::min(components, 3); ++c) {
            if (floats) {
                std::memcpy(&p[static_cast<std::size_t>(c)], element + 4 * c, 4);
            } else {
                std::int16_t value = 0;
                std::memcpy(&value, element + 2 * c, 2);
                // Integers are taken at face value, not scaled to a unit range: 300 becomes 300.0.
                p[static_cast<std::size_t>(c)] = static_cast<float>(value);
            }
        }
        Vec3 result { p[0], p[1], p[2] };
        if (!worldSpace) {
            result = { m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12], m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13],
                m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14] };
        }
        std::memcpy(out + static_cast<std::size_t>(i) * positionBytes, result.data(), positionBytes);
    }
}

// Writes n direction vectors of four bytes each, turned by the normal matrix and brought back to
// unit length. Only int8 streams are read; other types leave zeros.
void writeVectors(std::uint8_t* out, const VertexStream& stream, FrameElements elements, std::int32_t n,
    std::int32_t have, const std::array<float, 9>& normal)
{
    // Clearing everything first also settles the fourth byte of each vector, which the loop never
    // writes, and the vertices beyond `have`.
    std::memset(out, 0, static_cast<std::size_t>(n) * packedVectorBytes);
    const std::uint8_t* data = elements.data;
    if (data == nullptr || stream.type() != VERTEX_INT8)
        return;
    const std::size_t stride = elements.stride;
    for (std::int32_t i = 0; i < std::min(n, have); ++i) {
        const auto* element = reinterpret_cast<const std::int8_t*>(data + static_cast<std::size_t>(i) * stride);
        // The input's scale does not matter because of the normalising. With an identity matrix,
        // (3, 0, 4) becomes (0.6, 0, 0.8) and is stored as 75, 0, 100.
        const Vec3 v = normalised(transformVector(normal,
            { static_cast<float>(element[0]), static_cast<float>(element[1]),
                stream.components() >= 3 ? static_cast<float>(element[2]) : 0.0f }));
        std::uint8_t* target = out + static_cast<std::size_t>(i) * packedVectorBytes;
        for (int c = 0; c < 3; ++c)
            target[c] = static_cast<std::uint8_t>(
                static_cast<std::int8_t>(v[static_cast<std::size_t>(c)] * FrameGeometry::normalScale));
    }
}

// Computes one normal and repeats it for all n vertices, as the vector before the transform is the
// same for each.
void writeDefaultNormals(std::uint8_t* out, std::int32_t n, const std::array<float, 9>& normal)
{
    const Vec3 v = normalised(transformVector(normal, { defaultNormalSide, 1.0f, defaultNormalSide }));
    std::array<std::uint8_t, 4> bytes {};
    for (int c = 0; c < 3; ++c) {
        // Maps -1..1 onto -128..127, unlike writeVectors, which scales by normalScale. With an
        // identity matrix the up vector gives about 126.998 for y, cut to 126, while the small
        // side values end as 0.
        const float scaled = (v[static_cast<std::size_t>(c)] * 255.0f - 1.0f) * 0.5f;
        bytes[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(static_cast<std::int8_t>(scaled));
    }
    for (std::int32_t i = 0; i < n; ++i)
        std::memcpy(out + static_cast<std::size_t>(i) * packedVectorBytes, bytes.data(), packedVectorBytes);
}

// Shifting puts the highest byte first on any byte order: 0x11223344 gives 11, 22, 33, 44 in hex.
// The unsigned copy keeps the sign bit out of the shifts.
std::array<std::uint8_t, 4> colorBytes(std::int32_t packed)
{
    const auto value = static_cast<std::uint32_t>(packed);
    return { static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
        static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value) };
}

// Copies elements without interpreting them into slots of `size` bytes, optionally multiplying the
// first four bytes by `tint`. Vertices the stream does not have become zeros and are not tinted.
void writeBytes(std::uint8_t* out, FrameElements elements, std::int32_t n, std::int32_t have, int size,
    const std::array<std::uint8_t, 4>* tint)
{
    const std::uint8_t* data = elements.data;
    const auto width = static_cast<std::size_t>(size);
    const std::int32_t copied = data == nullptr ? 0 : std::min(n, have);
    std::memset(out + static_cast<std::size_t>(copied) * width, 0, static_cast<std::size_t>(n - copied) * width);
    if (copied == 0)
        return;
    const std::size_t stride = elements.stride;
    // Elements and slots may differ in width: a 4-byte element in an 8-byte slot is followed by 4
    // zero bytes, and a wider element is cut to the slot.
    const std::size_t copy = std::min(stride, width);
    if (tint == nullptr && stride == width) {
        std::memcpy(out, data, static_cast<std::size_t>(copied) * width);
        return;
    }
    for (std::int32_t i = 0; i < copied; ++i) {
        std::uint8_t* target = out + static_cast<std::size_t>(i) * width;
        std::memcpy(target, data + static_cast<std::size_t>(i) * stride, copy);
        std::memset(target + copy, 0, width - copy);
        if (tint != nullptr) {
            // The product is computed as int, so it cannot overflow a byte before the division.
            // Dividing by 256 rounds down: 255 times 255 gives 254, and 128 times 255 gives 127.
            for (std::size_t c = 0; c < std::min<std::size_t>(copy, 4); ++c)
                target[c] = static_cast<std::uint8_t>((target[c] * (*tint)[c]) / 256);
        }
    }
}

} // namespace

std::int32_t FrameGeometry::writeIndices(
    WriteCursor& cursor, bool reverse, const std::uint16_t* source, std::int32_t triangles)
{
    if (source == nullptr || triangles <= 0 || cursor.indices == nullptr || cursor.indexEnd == nullptr)
        return 0;
    // Room is counted in whole triangles, so a clipped write never leaves a partial one; space for
    // 10 indices takes 3 triangles.
    const std::int32_t room = static_cast<std::int32_t>((cursor.indexEnd - cursor.indices) / 3);
    const std::int32_t count = std::min(triangles, room);
    // Both the base and each sum are reduced to 16 bits, so base plus index has to stay at or
    // below 65535 to name the intended vertex.
    const auto base = static_cast<std::uint16_t>(cursor.baseVertex);
    std::uint16_t* out = cursor.indices;
    for (std::int32_t t = 0; t < count; ++t) {
        const std::uint16_t* in = source + 3 * t;
        // Swapping the outer two indices flips the winding. With base 100, the triangle (0, 1, 2)
        // becomes (102, 101, 100).
        if (reverse) {
            out[0] = static_cast<std::uint16_t>(in[2] + base);
            out[1] = static_cast<std::uint16_t>(in[1] + base);
            out[2] = static_cast<std::uint16_t>(in[0] + base);
        } else {
            out[0] = static_cast<std::uint16_t>(in[0] + base);
            out[1] = static_cast<std::uint16_t>(in[1] + base);
            out[2] = static_cast<std::uint16_t>(in[2] + base);
        }
        out += 3;
    }
    // Only the triangles actually written move the cursor, so the next item continues directly
    // behind them.
    cursor.indices = out;
    return count;
}

std::int32_t FrameGeometry::writeVertexStreams(WriteCursor& cursor, const CvShader* program,
    VertexStream* const* streams, int streamCount, const RenderItem& item, const std::array<float, 16>& world,
    float frame)
{
    if (program == nullptr || streams == nullptr || streamCount <= 0 || streams[0] == nullptr
        || program->attributeCount() == 0)
        return 0;
    const auto& attributes = program->activeAttributes();
    // The first stream sets the vertex count even for attributes fed by other streams; longer ones
    // are cut to it and shorter ones padded.
    std::int32_t n = static_cast<std::int32_t>(streams[0]->count());
    // Never more vertices than every array has room for.
    for (int a = 0; a < program->attributeCount(); ++a) {
        const int id = attributes[static_cast<std::size_t>(a)].id;
        const int size = RenderQueue::attributeBytes(id);
        // The tightest array decides for all of them. If one has room for 8 vertices and another
        // for 20, at most 8 are written to each; an array with no pointer makes n zero, and the
        // call returns before writing anything.
        if (id < vertexAttributeCount && size > 0)
            n = std::min(n, available(cursor, id, size));
    }
    if (n <= 0)
        return 0;
    // Made at the first attribute that needs it (sprites have none).
    std::array<float, 9> normal {};
    bool normalMade = false;
    // The cached matrix belongs to `world` of this call, so all direction attributes of the item
    // share one inversion.
    auto normalOfWorld = [&]() -> const std::array<float, 9>& {
        if (!normalMade) {
            normal = normalMatrix(world);
            normalMade = true;
        }
        return normal;
    };
    const RenderState& state = item.state;
    std::vector<std::uint8_t> scratch;
    for (int a = 0; a < program->attributeCount(); ++a) {
        const CvShader::Attribute& attribute = attributes[static_cast<std::size_t>(a)];
        const int id = attribute.id;
        const int size = RenderQueue::attributeBytes(id);
        // This has to skip the same attributes as the measuring loop above; one written here but
        // not measured there could run past its array.
        if (id >= vertexAttributeCount || size <= 0)
            continue;
        // A reference into the cursor, so adding to `at` below moves the shared write position
        // itself.
        std::uint8_t*& at = cursor.vertices[static_cast<std::size_t>(id)];
        const VertexStream* stream = nullptr;
        // The first stream of the right kind that has elements wins; empty streams count as absent
        // and lead to the defaults.
        for (int s = 0; s < streamCount && stream == nullptr; ++s) {
            const VertexStream* candidate = streams[s];
            if (candidate != nullptr && candidate->kind() == attribute.streamChannel && candidate->count() > 0)
                stream = candidate;
        }
        if (stream == nullptr) {
            if (attribute.streamChannel == normalChannel) {
                writeDefaultNormals(at, n, normalOfWorld());
            } else if (attribute.streamChannel == colorChannel) {
                // Without a colour stream each vertex takes the item's colour directly, whether or
                // not GLOBAL_COLOR is set.
                const std::array<std::uint8_t, 4> bytes = colorBytes(state.color);
                for (std::int32_t i = 0; i < n; ++i)
                    std::memcpy(at + static_cast<std::size_t>(i) * static_cast<std::size_t>(size), bytes.data(), 4);
            } else {
                // Keeps the arrays of the later items in step with the other attributes.
                std::memset(at, 0, static_cast<std::size_t>(n) * static_cast<std::size_t>(size));
            }
            at += static_cast<std::size_t>(n) * static_cast<std::size_t>(size);
            continue;
        }
        // `scratch` is shared by all keyed streams of the item, which works because each attribute
        // is written out before the next one is resolved.
        const FrameElements data = frameData(*stream, frame, scratch);
        const auto have = static_cast<std::int32_t>(stream->count());
        if (id == positionId) {
            writePositions(at, *stream, data, n, have, world, state.worldSpaceVertices());
        } else if (id == normalId || id == binormalId || id == tangentId) {
            writeVectors(at, *stream, data, n, have, normalOfWorld());
        } else if (id == colorId && state.feature(Feature::GLOBAL_COLOR)) {
            // With GLOBAL_COLOR the item's colour multiplies the stream's own; otherwise the
            // stream's bytes go through unchanged.
            const std::array<std::uint8_t, 4> tint = colorBytes(state.color);
            writeBytes(at, data, n, have, size, &tint);
        } else {
            writeBytes(at, data, n, have, size, nullptr);
        }
        // Advances by n even when the stream had fewer elements, since the writers filled the
        // rest.
        at += static_cast<std::size_t>(n) * static_cast<std::size_t>(size);
    }
    return n;
}

// Plain use of the world matrix would tilt normals under uneven scale. For a scale of (2, 1, 1)
// the result is a diagonal of 0.5, 1, 1, so the direction (1, 1, 0) becomes (0.5, 1, 0). Lengths
// are not kept, which is why the vector writers normalise afterwards.
std::array<float, 9> FrameGeometry::normalMatrix(const std::array<float, 16>& m)
{
    // Cofactors of the 3 x 3 part (column-major a(r, c) = m[c * 4 + r]) over the determinant:
    // the inverse transposed.
    const float a = m[0], b = m[4], c = m[8];
    const float d = m[1], e = m[5], f = m[9];
    const float g = m[2], h = m[6], i = m[10];
    const float det = determinant3(m);
    // Guards the division below; only an exact zero takes this way out.
    if (det == 0.0f)
        return { a, d, g, b, e, h, c, f, i };
    // The determinant's sign matters: for a mirroring matrix it is negative, and leaving it out
    // would turn the normals around.
    const float s = 1.0f / det;
    // Row-major cofactor matrix C; the inverse transposed is C / det, stored column-major.
    const std::array<float, 9> cof { (e * i - f * h), -(d * i - f * g), (d * h - e * g), -(b * i - c * h),
        (a * i - c * g), -(a * h - b * g), (b * f - c * e), -(a * f - c * d), (a * e - b * d) };
    // cof[r * 3 + c] is C(r, c); column-major output out[c * 3 + r] = C(r, c) / det.
    std::array<float, 9> out {};
    for (int r = 0; r < 3; ++r) {
        for (int col = 0; col < 3; ++col)
            out[static_cast<std::size_t>(col * 3 + r)] = cof[static_cast<std::size_t>(r * 3 + col)] * s;
    }
    return out;
}

// Expands along the first row, which is m[0], m[4], m[8] in column-major order. A scale of (2, 3,
// 4) gives 24, and a mirrored one gives a negative value.
float FrameGeometry::determinant3(const std::array<float, 16>& m)
{
    return m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2])
        + m[8] * (m[1] * m[6] - m[5] * m[2]);
}
