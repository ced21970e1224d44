/*
 * Checks the array kernels for blending, widening, index offsets, transforms, dot products and
 * triangle neighbours. Many tests repeat the kernel's arithmetic one element at a time and compare
 * over a list of counts, so that block code and remainder code must give the same results. Output
 * arrays often have one extra element with a known value, which exposes a write past the end.
 * Integer results are compared exactly, including truncation, flooring and wrap-around, so a
 * change in rounding shows up as a failure.
 */
#include "engine/core/VertexKernels.h"

#include "engine/core/Matrix4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Counts that exercise the empty case, the remainder alone, whole blocks and block plus
// remainder for every block size the kernels use.
const std::size_t counts[] = { 0, 1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 33, 100 };

// Draws as int and then narrows, because the standard distribution is not defined for 8-bit types.
// Both bounds are included, so callers can pass the full range of T.
template <class T> std::vector<T> randomValues(std::size_t n, std::mt19937& rng, int lo, int hi)
{
    std::uniform_int_distribution<int> dist(lo, hi);
    std::vector<T> v(n);
    for (auto& x : v) {
        x = static_cast<T>(dist(rng));
    }
    return v;
}

TEST(VertexKernels, Int8BlendMatchesTheFormulaForEveryCount)
{
    std::mt19937 rng(1);
    for (const std::size_t n : counts) {
        for (const float t : { 0.0f, 0.3f, 0.5f, 0.99f, 1.0f }) {
            const auto a = randomValues<int8_t>(n, rng, -128, 127);
            const auto b = randomValues<int8_t>(n, rng, -128, 127);
            std::vector<int8_t> out(n + 1, 77);
            lerpInt8Array(a.data(), b.data(), out.data(), n, t);
            // The weight is cut down to a whole number of 128ths: 0.3 gives 38.4 and so 38. A
            // weight of 1 gives 128, and the shift by 7 then returns the full difference.
            const int w = static_cast<int>(t * 128.0f);
            for (std::size_t i = 0; i < n; ++i) {
                EXPECT_EQ(out[i], static_cast<int8_t>(a[i] + (((b[i] - a[i]) * w) >> 7))) << n << " " << i;
            }
            EXPECT_EQ(out[n], 77) << "wrote past the end";
        }
    }
}

TEST(VertexKernels, Int8BlendReachesTheTargetAtOne)
{
    std::vector<int8_t> a(20, 0), b(20, 127), out(20);
    // −128 has no positive counterpart in 8 bits, so it shows that the most negative target is
    // reached too.
    b[3] = -128;
    lerpInt8Array(a.data(), b.data(), out.data(), 20, 1.0f);
    EXPECT_EQ(out, b);
    lerpInt8Array(a.data(), b.data(), out.data(), 20, 0.5f);
    // The weight is 64, and 127 · 64 = 8128, which shifted right by 7 gives 63, rounded down from
    // 63.5. The first and last elements are checked so that both ends of the array are covered.
    EXPECT_EQ(out[0], 63);
    EXPECT_EQ(out[19], 63);
}

TEST(VertexKernels, Int16BlendStopsOneShortAndFloorsNegatives)
{
    for (const std::size_t n : { std::size_t { 1 }, std::size_t { 9 } }) {
        std::vector<int16_t> a(n, 0), b(n, 4096), out(n);
        // At weight 1 the factor is 4095 but the shift divides by 4096, so 4096 · 4095 >> 12 is
        // 4095 and the target is not quite reached.
        lerpInt16Array(a.data(), b.data(), out.data(), n, 1.0f);
        EXPECT_EQ(out[n - 1], 4095);
        std::fill(b.begin(), b.end(), 1);
        lerpInt16Array(a.data(), b.data(), out.data(), n, 0.5f);
        EXPECT_EQ(out[n - 1], 0);
        // At one half the factor is 2047. A difference of 1 gives 2047 >> 12 = 0, while −1 gives
        // −2047 >> 12 = −1, because the shift rounds towards minus infinity.
        std::fill(b.begin(), b.end(), -1);
        lerpInt16Array(a.data(), b.data(), out.data(), n, 0.5f);
        EXPECT_EQ(out[n - 1], -1);
    }
}

TEST(VertexKernels, Int16BlendMatchesTheFormulaForEveryCount)
{
    std::mt19937 rng(2);
    for (const std::size_t n : counts) {
        const auto a = randomValues<int16_t>(n, rng, -32768, 32767);
        const auto b = randomValues<int16_t>(n, rng, -32768, 32767);
        std::vector<int16_t> out(n + 1, 1234);
        lerpInt16Array(a.data(), b.data(), out.data(), n, 0.7f);
        const int w = static_cast<int>(0.7f * 4095.0f);
        for (std::size_t i = 0; i < n; ++i) {
            // The largest difference is 65535, and multiplied by the factor 2866 it stays below
            // 188 million, so the reference arithmetic fits in an int.
            EXPECT_EQ(out[i], static_cast<int16_t>(a[i] + (((b[i] - a[i]) * w) >> 12))) << n << " " << i;
        }
        EXPECT_EQ(out[n], 1234);
    }
}

TEST(VertexKernels, OutOfRangeWeightsDoNotOverflow)
{
    std::vector<int16_t> a(9, -32768), b(9, 32767), out(9);
    lerpInt16Array(a.data(), b.data(), out.data(), 9, 1e9f);
    // This call overwrites the result of the one before, so the check below concerns NaN: it must
    // act as weight 0 and return the first input. The huge weights merely have to run without
    // overflow, and their results are not compared.
    lerpInt16Array(a.data(), b.data(), out.data(), 9, std::nanf(""));
    EXPECT_EQ(out[0], -32768);
    std::vector<int8_t> a8(17, -128), b8(17, 127), out8(17);
    lerpInt8Array(a8.data(), b8.data(), out8.data(), 17, -1e9f);
}

TEST(VertexKernels, FloatBlendMatchesTheFormula)
{
    for (const std::size_t n : counts) {
        std::vector<float> a(n), b(n), out(n + 1, -5.0f);
        for (std::size_t i = 0; i < n; ++i) {
            a[i] = static_cast<float>(i) * 0.37f;
            b[i] = 10.0f - static_cast<float>(i);
        }
        lerpFloatArray(a.data(), b.data(), out.data(), n, 0.25f);
        for (std::size_t i = 0; i < n; ++i) {
            // Exact equality ties the kernel to this form. Blending as a·(1 − t) + b·t, or with a
            // fused multiply-add, could round differently.
            EXPECT_EQ(out[i], a[i] + (b[i] - a[i]) * 0.25f);
        }
        EXPECT_EQ(out[n], -5.0f);
    }
}

TEST(VertexKernels, ExpandWidensPackedVectorsToSlots)
{
    for (const std::size_t n : counts) {
        std::vector<int8_t> src8(3 * n);
        std::vector<int16_t> src16(3 * n);
        for (std::size_t i = 0; i < 3 * n; ++i) {
            // The values wrap on purpose to include negative ones: 19 · 7 = 133 becomes −123, and
            // 33 · 1001 = 33033 becomes −32503.
            src8[i] = static_cast<int8_t>(i * 7);
            src16[i] = static_cast<int16_t>(i * 1001);
        }
        std::vector<int8_t> dst8(4 * n + 1, 99);
        std::vector<int16_t> dst16(4 * n + 1, 99);
        expandInt8Vec3(src8.data(), dst8.data(), n);
        expandInt16Vec3(src16.data(), dst16.data(), n);
        for (std::size_t i = 0; i < n; ++i) {
            for (int c = 0; c < 3; ++c) {
                // Three packed components move into slots of four. The fourth is not checked, so
                // its content is left open here.
                EXPECT_EQ(dst8[4 * i + c], src8[3 * i + c]);
                EXPECT_EQ(dst16[4 * i + c], src16[3 * i + c]);
            }
        }
        EXPECT_EQ(dst8[4 * n], 99);
        EXPECT_EQ(dst16[4 * n], 99);
    }
}

TEST(VertexKernels, IndexOffsetsWrapAndFlipTheWinding)
{
    const std::vector<uint16_t> src { 0, 1, 2, 3, 4, 5 };
    std::vector<uint16_t> dst(6);
    offsetIndicesFlipped(src.data(), dst.data(), 10, 6);
    // Each triangle is shifted and then written back to front: 0, 1, 2 plus 10 is 10, 11, 12,
    // stored as 12, 11, 10.
    EXPECT_EQ(dst, (std::vector<uint16_t> { 12, 11, 10, 15, 14, 13 }));
    std::vector<uint16_t> many(19);
    for (std::size_t i = 0; i < many.size(); ++i) {
        // From i = 6 on the source itself wraps to 0, and the earlier values wrap when 10 is
        // added: 65530 becomes 4.
        many[i] = static_cast<uint16_t>(65530 + i);
    }
    std::vector<uint16_t> out(19);
    offsetIndices(many.data(), out.data(), 10, 19);
    for (std::size_t i = 0; i < many.size(); ++i) {
        EXPECT_EQ(out[i], static_cast<uint16_t>(many[i] + 10));
    }
}

TEST(VertexKernels, FlippedOffsetsIgnoreATrailingPartialTriangle)
{
    const std::vector<uint16_t> src { 0, 1, 2, 3, 4 };
    std::vector<uint16_t> dst(5, 7);
    offsetIndicesFlipped(src.data(), dst.data(), 1, 5);
    // Five indices hold one whole triangle. The two left over are neither offset nor copied, so
    // their slots keep the 7.
    EXPECT_EQ(dst, (std::vector<uint16_t> { 3, 2, 1, 7, 7 }));
}

TEST(VertexKernels, NormalsAreScaledToALengthOf125)
{
    const int8_t up[3] = { 0, 0, 127 };
    int8_t out[4];
    transformNormalsInt8(up, out, Matrix4::identity(), 1);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
    EXPECT_NEAR(out[2], 125, 1);
    EXPECT_EQ(out[3], 0);

    Matrix4 m;
    eulerToMatrix4(m, 0.0f, 0.0f, 90.0f);
    // This rotation takes +x to −y. The input has length 10 and still comes out near 125, so the
    // result is rescaled and does not keep the source length.
    const int8_t x[3] = { 10, 0, 0 };
    transformNormalsInt8(x, out, m, 1);
    EXPECT_EQ(out[0], 0);
    EXPECT_NEAR(out[1], -125, 1);
}

TEST(VertexKernels, NormalBlocksAgreeWithOneAtATime)
{
    std::mt19937 rng(8);
    Matrix4 m;
    eulerToMatrix4(m, 33.0f, -71.0f, 12.0f);
    // Gives the matrix a non-zero entry in its fourth component, which the block path and the
    // single path must treat alike.
    m[3] = 0.25f;
    for (const std::size_t n : counts) {
        auto src = randomValues<int8_t>(3 * n, rng, -128, 127);
        // Writing the second normal needs at least two of them. A normal without length has no
        // direction to scale, and it must not disturb its neighbours in the block.
        if (n > 2) {
            src[3] = src[4] = src[5] = 0; // a zero normal inside a block
        }
        std::vector<int8_t> together(4 * n + 1, 55), single(4 * n, 0);
        transformNormalsInt8(src.data(), together.data(), m, n);
        for (std::size_t i = 0; i < n; ++i) {
            transformNormalsInt8(src.data() + 3 * i, single.data() + 4 * i, m, 1);
        }
        // Leaves out the extra guard byte and compares all four bytes of each slot, not just the
        // three components.
        EXPECT_EQ(std::vector<int8_t>(together.begin(), together.end() - 1), single) << n;
        EXPECT_EQ(together[4 * n], 55);
        for (const int8_t b : single) {
            EXPECT_LE(std::abs(b), 125);
        }
    }
}

TEST(VertexKernels, ZeroNormalsGiveZeroBytes)
{
    const int8_t zero[3] = { 0, 0, 0 };
    // Starts from ones, so the zeros prove that all four bytes were written. A plain division by
    // the length would be 0/0 here.
    int8_t out[4] = { 1, 1, 1, 1 };
    transformNormalsInt8(zero, out, Matrix4::identity(), 1);
    for (const int8_t b : out) {
        EXPECT_EQ(b, 0);
    }
}

TEST(VertexKernels, PositionTransformsMatchTransformPoint)
{
    std::mt19937 rng(4);
    Matrix4 m;
    eulerToMatrix4(m, 10.0f, 20.0f, 30.0f);
    m[12] = 1.5f;
    m[13] = -2.0f;
    m[14] = 3.25f;
    m[3] = 0.5f; // so the fourth component differs from 1
    for (const std::size_t n : counts) {
        const auto shorts = randomValues<int16_t>(3 * n, rng, -32768, 32767);
        std::vector<Vector3> fromShorts(n + 1, { 9, 9, 9 });
        std::vector<float> vec4(4 * n + 1, 9.0f);
        transformInt16Positions(shorts.data(), fromShorts.data(), m, n);
        transformInt16PositionsToVec4(shorts.data(), vec4.data(), m, n);
        std::vector<Vector3> floats(n);
        std::vector<float> pairs(2 * n);
        for (std::size_t i = 0; i < n; ++i) {
            // A different scale per axis keeps the components unlike each other, so a mix-up of
            // axes would show.
            floats[i] = { shorts[3 * i] * 0.01f, shorts[3 * i + 1] * 0.02f, shorts[3 * i + 2] * 0.03f };
            pairs[2 * i] = floats[i].x;
            pairs[2 * i + 1] = floats[i].y;
        }
        std::vector<Vector3> fromFloats(n);
        transformFloatPositions(floats.data(), fromFloats.data(), m, n);
        std::vector<Vector3> from2D(n);
        transformPositions2D(pairs.data(), from2D.data(), m, n);
        for (std::size_t i = 0; i < n; ++i) {
            const Vector3 p { static_cast<float>(shorts[3 * i]), static_cast<float>(shorts[3 * i + 1]),
                static_cast<float>(shorts[3 * i + 2]) };
            Vector3 expected;
            transformPoint(expected, p, m);
            EXPECT_EQ(fromShorts[i], expected);
            EXPECT_EQ(vec4[4 * i], expected.x);
            EXPECT_EQ(vec4[4 * i + 2], expected.z);
            // The fourth output is the untouched fourth component of the product. With m[3] at 0.5
            // it varies with x, so a constant 1 would fail.
            EXPECT_EQ(vec4[4 * i + 3], p.x * m[3] + p.y * m[7] + p.z * m[11] + m[15]);
            transformPoint(expected, floats[i], m);
            EXPECT_EQ(fromFloats[i], expected);
            transformPoint(expected, { floats[i].x, floats[i].y, 0.0f }, m);
            // 2D input counts as z = 0, so the z column drops out of the sum. x must match this
            // formula exactly, while z is allowed a small rounding difference from transformPoint.
            EXPECT_EQ(from2D[i].x, floats[i].x * m[0] + floats[i].y * m[4] + m[12]);
            EXPECT_NEAR(from2D[i].z, expected.z, 1e-3f);
        }
        EXPECT_EQ(fromShorts[n], (Vector3 { 9, 9, 9 }));
        EXPECT_EQ(vec4[4 * n], 9.0f);
    }
}

TEST(VertexKernels, FloatPositionsTransformInPlace)
{
    std::vector<Vector3> v { { 1, 2, 3 }, { 4, 5, 6 }, { 7, 8, 9 } };
    Matrix4 m = Matrix4::identity();
    m[12] = 1.0f;
    // Source and destination are the same array, so a vector must be read completely before its
    // slot is overwritten. The matrix only adds 1 to x, turning 7 into 8.
    transformFloatPositions(v.data(), v.data(), m, v.size());
    EXPECT_EQ(v[2], (Vector3 { 8, 8, 9 }));
}

TEST(VertexKernels, DotProductsWrapAt16Bits)
{
    const int8_t src[6] = { 1, 2, 3, 127, 127, 127 };
    const int16_t weights[3] = { 100, -10, 1000 };
    int16_t out[2];
    dotInt8Vec3(src, weights, out, 2);
    EXPECT_EQ(out[0], 100 - 20 + 3000);
    // 127 · (100 − 10 + 1000) = 138430, which does not fit in 16 bits; taking away 2 · 65536
    // leaves 7358. A saturating sum would give 32767 instead.
    EXPECT_EQ(out[1], static_cast<int16_t>(127 * 1090));
}

TEST(VertexKernels, TriangleNeighboursPairSharedEdges)
{
    const uint16_t indices[] = { 0, 1, 2, 2, 1, 3 };
    int32_t neighbours[6];
    std::fill(std::begin(neighbours), std::end(neighbours), -1);
    computeTriangleNeighbours(neighbours, 2, indices);
    // Entry 3·t + e belongs to edge e of triangle t, the edges running corner 0 to 1, 1 to 2 and 2
    // to 0. Edge 1-2 is the second edge of triangle 0 and the first of triangle 1, so each holds
    // the other's number there. Edges without a partner show −1.
    EXPECT_EQ(std::vector<int32_t>(neighbours, neighbours + 3), (std::vector<int32_t> { -1, 1, -1 }));
    EXPECT_EQ(std::vector<int32_t>(neighbours + 3, neighbours + 6), (std::vector<int32_t> { 0, -1, -1 }));
}

TEST(VertexKernels, TriangleNeighboursTakeTheLowestLaterTriangle)
{
    // Three triangles share the edge 0-1: the first pairs with the second, and the third is
    // left without a partner since the second's entry for that edge is already taken.
    const uint16_t indices[] = { 0, 1, 2, 1, 0, 3, 0, 1, 4 };
    int32_t neighbours[9];
    std::fill(std::begin(neighbours), std::end(neighbours), -1);
    computeTriangleNeighbours(neighbours, 3, indices);
    // Entries 0, 3 and 6 are the first edges of the three triangles, all of them between vertices
    // 0 and 1.
    EXPECT_EQ(neighbours[0], 1);
    EXPECT_EQ(neighbours[3], 0);
    EXPECT_EQ(neighbours[6], -1);
}

TEST(VertexKernels, ZeroCountsWriteNothing)
{
    // Each variable stands in for a whole array and serves as both input and output, so a kernel
    // that handled even one element at count 0 could change a 5 or run beyond the variable.
    int8_t b8 = 5;
    int16_t b16 = 5;
    float f = 5.0f;
    uint16_t idx = 5;
    Vector3 v { 5, 5, 5 };
    int32_t n = 5;
    lerpInt8Array(&b8, &b8, &b8, 0, 0.5f);
    lerpInt16Array(&b16, &b16, &b16, 0, 0.5f);
    lerpFloatArray(&f, &f, &f, 0, 0.5f);
    expandInt8Vec3(&b8, &b8, 0);
    expandInt16Vec3(&b16, &b16, 0);
    offsetIndices(&idx, &idx, 1, 0);
    offsetIndicesFlipped(&idx, &idx, 1, 0);
    transformNormalsInt8(&b8, &b8, Matrix4::identity(), 0);
    transformInt16Positions(&b16, &v, Matrix4::identity(), 0);
    transformInt16PositionsToVec4(&b16, &f, Matrix4::identity(), 0);
    transformFloatPositions(&v, &v, Matrix4::identity(), 0);
    transformPositions2D(&f, &v, Matrix4::identity(), 0);
    dotInt8Vec3(&b8, &b16, &b16, 0);
    computeTriangleNeighbours(&n, 0, &idx);
    EXPECT_EQ(b8, 5);
    EXPECT_EQ(b16, 5);
    EXPECT_EQ(f, 5.0f);
    EXPECT_EQ(idx, 5);
    EXPECT_EQ(v, (Vector3 { 5, 5, 5 }));
    EXPECT_EQ(n, 5);
}

} // namespace
