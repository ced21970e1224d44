/*
 * Pins down the conventions of the matrix functions. Points are row vectors, the translation sits
 * in elements 12 to 14, and a product applies its left operand first. The tests cover products,
 * transposes, inverses, projections, Euler rotations and the transforms of points and directions,
 * several of them with the output aliasing an input. An inverse reports a singular matrix by
 * returning false and leaves its output alone.
 */
#include "engine/core/Matrix4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

Matrix4 translation(float x, float y, float z)
{
    Matrix4 m = Matrix4::identity();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

// Builds an invertible matrix: a rotation whose rows are scaled, then a translation. With row
// vectors, scaling the rows applies the scale before the rotation. Each factor is at least 0.2,
// which keeps the determinant well away from zero.
Matrix4 randomAffine(std::mt19937& rng)
{
    std::uniform_real_distribution<float> angle(-180.0f, 180.0f);
    std::uniform_real_distribution<float> scale(0.2f, 5.0f);
    std::uniform_real_distribution<float> offset(-100.0f, 100.0f);
    Matrix4 m;
    // C++ leaves the order of these three draws open, so a test must not count on particular
    // angles even with a fixed seed.
    eulerToMatrix4(m, angle(rng), angle(rng), angle(rng));
    const float sx = scale(rng), sy = scale(rng), sz = scale(rng);
    for (int j = 0; j < 3; ++j) {
        m[j] *= sx;
        m[4 + j] *= sy;
        m[8 + j] *= sz;
    }
    m[12] = offset(rng);
    m[13] = offset(rng);
    m[14] = offset(rng);
    return m;
}

TEST(Matrix4, MultiplyingByTheIdentityReturnsTheOtherOperandExactly)
{
    std::mt19937 rng(7);
    const Matrix4 a = randomAffine(rng);
    const Matrix4 id = Matrix4::identity();
    Matrix4 left, right;
    matrixMultiply(left, id, a);
    matrixMultiply(right, a, id);
    // Products with 1 and sums with 0 are exact in floating point, so no tolerance is needed.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(left[i], a[i]);
        EXPECT_EQ(right[i], a[i]);
    }
}

TEST(Matrix4, ProductAppliesTheLeftOperandFirst)
{
    Matrix4 rotate;
    eulerToMatrix4(rotate, 0.0f, 0.0f, 90.0f);
    const Matrix4 move = translation(10.0f, 0.0f, 0.0f);
    Matrix4 both;
    // The rotation takes (1, 0, 0) to (0, -1, 0) and the move then gives (10, -1, 0). In the other
    // order the point would go through (11, 0, 0) to (0, -11, 0).
    matrixMultiply(both, rotate, move);
    Vector3 p;
    transformPoint(p, { 1.0f, 0.0f, 0.0f }, both);
    EXPECT_EQ(p, (Vector3 { 10.0f, -1.0f, 0.0f }));
}

TEST(Matrix4, MultiplyMayWriteIntoAnOperand)
{
    std::mt19937 rng(3);
    const Matrix4 a = randomAffine(rng);
    const Matrix4 b = randomAffine(rng);
    Matrix4 expected;
    matrixMultiply(expected, a, b);
    // Output and operand are the same object, once on the left and once on the right. Storing an
    // element before all reads of the old value are done would spoil the later sums.
    Matrix4 inPlace = a;
    matrixMultiply(inPlace, inPlace, b);
    Matrix4 inPlaceRight = b;
    matrixMultiply(inPlaceRight, a, inPlaceRight);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(inPlace[i], expected[i]);
        EXPECT_EQ(inPlaceRight[i], expected[i]);
    }
}

TEST(Matrix4, TransposeInPlaceSwapsRowsAndColumns)
{
    Matrix4 m;
    for (int i = 0; i < 16; ++i) {
        m[i] = static_cast<float>(i);
    }
    // Element 4 * i + j held its own index, so afterwards it must hold 4 * j + i; element 1, for
    // example, becomes 4.
    matrixTranspose(m, m);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(m[4 * i + j], static_cast<float>(4 * j + i));
        }
    }
}

TEST(Matrix4, InverseRoundTripsToTheIdentity)
{
    std::mt19937 rng(11);
    for (int n = 0; n < 200; ++n) {
        const Matrix4 a = randomAffine(rng);
        Matrix4 inv;
        ASSERT_TRUE(matrixInverse(inv, a));
        Matrix4 product;
        matrixMultiply(product, a, inv);
        const Matrix4 id = Matrix4::identity();
        for (int i = 0; i < 16; ++i) {
            // Offsets up to 100 and inverse scales up to 5 magnify float rounding, hence a wider
            // tolerance than for a pure rotation.
            EXPECT_NEAR(product[i], id[i], 2e-4f) << "matrix " << n << " element " << i;
        }
    }
}

TEST(Matrix4, InverseOfATranslationNegatesIt)
{
    const Matrix4 t = translation(1.0f, 2.0f, 3.0f);
    Matrix4 inv;
    ASSERT_TRUE(matrixInverse(inv, t));
    const Matrix4 expected = translation(-1.0f, -2.0f, -3.0f);
    for (int i = 0; i < 16; ++i) {
        // Negative zero compares equal to zero, so the sign of a zero element does not matter
        // here.
        EXPECT_EQ(inv[i], expected[i]) << i;
    }
    Matrix4 invT;
    ASSERT_TRUE(matrixInverseTransposed(invT, t));
    // Transposing moves the inverse's translation from elements 12, 13, 14 to 3, 7, 11.
    EXPECT_EQ(invT[3], -1.0f);
    EXPECT_EQ(invT[7], -2.0f);
    EXPECT_EQ(invT[11], -3.0f);
    EXPECT_EQ(invT[12], 0.0f);
    EXPECT_EQ(invT[13], 0.0f);
    EXPECT_EQ(invT[14], 0.0f);
    EXPECT_EQ(invT[15], 1.0f);
}

TEST(Matrix4, Inverse3x3DropsTheTranslation)
{
    Matrix4 m;
    eulerToMatrix4(m, 10.0f, 20.0f, 30.0f);
    // Gives the 3x3 inverse a translation that must not reach its result.
    m[12] = 5.0f;
    Matrix4 inv;
    ASSERT_TRUE(matrixInverse3x3(inv, m));
    EXPECT_EQ(inv[12], 0.0f);
    EXPECT_EQ(inv[13], 0.0f);
    EXPECT_EQ(inv[14], 0.0f);
    EXPECT_EQ(inv[15], 1.0f);
    // The inverse of a rotation is its transpose.
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(inv[4 * i + j], m[4 * j + i], 1e-5f);
        }
    }
}

TEST(Matrix4, SingularMatricesLeaveTheOutputUntouched)
{
    // Counts on a default-constructed Matrix4 holding zeros. The rotation block is then singular
    // although the corner element and the translation look normal.
    Matrix4 zero;
    zero[15] = 1.0f;
    zero[12] = 4.0f;
    Matrix4 flat = Matrix4::identity();
    flat[5] = 0.0f; // projects onto y = 0
    for (const Matrix4* singular : { &zero, &flat }) {
        // Starts from a recognisable matrix, so that even a partly written result would show.
        Matrix4 out = translation(7.0f, 8.0f, 9.0f);
        const Matrix4 before = out;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(matrixInverse3x3(out, *singular));
        EXPECT_FALSE(matrixInverse(out, *singular));
        EXPECT_FALSE(matrixInverseTransposed(out, *singular));
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find("Matrix has no inverse : singular matrix"), std::string::npos);
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(out[i], before[i]);
        }
    }
}

TEST(Matrix4, TinyButRegularMatricesAreStillInverted)
{
    Matrix4 m = Matrix4::identity();
    // The determinant is about 1e-18, tiny but not zero. A singularity check against a fixed
    // threshold such as 1e-6 would wrongly refuse this matrix.
    m[0] = m[5] = m[10] = 1e-6f;
    Matrix4 inv;
    ASSERT_TRUE(matrixInverse3x3(inv, m));
    EXPECT_NEAR(inv[0], 1e6f, 1.0f);
    EXPECT_NEAR(inv[5], 1e6f, 1.0f);
    EXPECT_NEAR(inv[10], 1e6f, 1.0f);
}

TEST(Matrix4, NaNInputCountsAsSingular)
{
    Matrix4 m = Matrix4::identity();
    // Comparisons such as det == 0 are false for NaN, so a plain test for zero would let this
    // matrix through.
    m[0] = std::nanf("");
    Matrix4 out = Matrix4::identity();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(matrixInverse(out, m));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(out[0], 1.0f);
}

TEST(Matrix4, PerspectiveMapsNearAndFarToTheDepthRange)
{
    Matrix4 p;
    setPerspective(p, 1.0f, 1.0f, 1.0f, 100.0f);
    for (const auto& [z, depth] : { std::pair { -1.0f, -1.0f }, std::pair { -100.0f, 1.0f } }) {
        const float v[4] = { 0.0f, 0.0f, z, 1.0f };
        float out[4];
        // The result is not yet divided by w. Since p[11] is -1 and p[15] is 0, w equals -z, which
        // is 1 at the near plane and 100 at the far plane.
        transformVector4(out, v, p);
        EXPECT_NEAR(out[2] / out[3], depth, 1e-5f) << z;
    }
    EXPECT_EQ(p[15], 0.0f);
    EXPECT_EQ(p[11], -1.0f);
}

TEST(Matrix4, OrthographicMapsNearAndFarToTheDepthRange)
{
    Matrix4 o;
    // The view is 4 wide and 2 high, giving scales of 2 / 4 = 0.5 and 2 / 2 = 1. Its corner (2, 1)
    // therefore lands on (1, 1).
    setOrthographic(o, 4.0f, 2.0f, 1.0f, 11.0f);
    EXPECT_EQ(o[0], 0.5f);
    EXPECT_EQ(o[5], 1.0f);
    Vector3 nearPoint, farPoint;
    transformPoint(nearPoint, { 2.0f, 1.0f, -1.0f }, o);
    transformPoint(farPoint, { 0.0f, 0.0f, -11.0f }, o);
    EXPECT_NEAR(nearPoint.z, -1.0f, 1e-6f);
    EXPECT_NEAR(farPoint.z, 1.0f, 1e-6f);
    EXPECT_EQ(nearPoint.x, 1.0f);
    EXPECT_EQ(nearPoint.y, 1.0f);
}

TEST(Matrix4, EulerRotationAboutZTurnsXIntoMinusY)
{
    Matrix4 m;
    eulerToMatrix4(m, 0.0f, 0.0f, 90.0f);
    // Exact zero is required. Taking the cosine of 90 degrees converted to float radians would
    // leave a residue of about -4e-8.
    EXPECT_EQ(m[0], 0.0f);
    EXPECT_EQ(m[1], -1.0f);
    EXPECT_EQ(m[2], 0.0f);
    Vector3 p;
    transformPoint(p, { 1.0f, 0.0f, 0.0f }, m);
    EXPECT_EQ(p, (Vector3 { 0.0f, -1.0f, 0.0f }));
    float r[9];
    eulerToMatrix3YXZ(r, 0.0f, 0.0f, 90.0f);
    EXPECT_EQ(r[0], 0.0f);
    EXPECT_EQ(r[1], -1.0f);
    EXPECT_EQ(r[2], 0.0f);
}

TEST(Matrix4, EulerYXZIsTheTransposeOfTheOtherOrderWithNegatedAngles)
{
    // Transposing a product reverses its factors, and transposing a rotation negates its angle.
    // Both changes together must lead from one axis order to the other.
    for (const auto& a : { std::array { 10.0f, 20.0f, 30.0f }, std::array { -45.0f, 60.0f, 170.0f } }) {
        float zxy[9], yxz[9];
        eulerToMatrix3(zxy, -a[0], -a[1], -a[2]);
        eulerToMatrix3YXZ(yxz, a[0], a[1], a[2]);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                EXPECT_NEAR(yxz[3 * i + j], zxy[3 * j + i], 1e-3f);
            }
        }
    }
}

TEST(Matrix4, Euler3And4AgreeOnTheRotationBlock)
{
    float r[9];
    Matrix4 m;
    eulerToMatrix3(r, 12.0f, -34.0f, 56.0f);
    eulerToMatrix4(m, 12.0f, -34.0f, 56.0f);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // The same rotation is stored with a stride of 4 in one case and 3 in the other, and
            // must match bit for bit rather than nearly.
            EXPECT_EQ(m[4 * i + j], r[3 * i + j]);
        }
        EXPECT_EQ(m[4 * i + 3], 0.0f);
    }
    EXPECT_EQ(m[15], 1.0f);
}

TEST(Matrix4, DirectionsIgnoreTheTranslation)
{
    const Matrix4 t = translation(5.0f, 6.0f, 7.0f);
    Vector3 d;
    transformDirection(d, { 1.0f, 2.0f, 3.0f }, t);
    EXPECT_EQ(d, (Vector3 { 1.0f, 2.0f, 3.0f }));
    Vector3 batch[2] = { { 1.0f, 0.0f, 0.0f }, { 0.0f, 1.0f, 0.0f } };
    // Input and output are the same array. The directions come out unchanged, so the points below
    // start from (1, 0, 0) and (0, 1, 0).
    transformDirections(batch, batch, t, 2);
    EXPECT_EQ(batch[1], (Vector3 { 0.0f, 1.0f, 0.0f }));
    transformPoints(batch, batch, t, 2);
    EXPECT_EQ(batch[0], (Vector3 { 6.0f, 6.0f, 7.0f }));
    EXPECT_EQ(batch[1], (Vector3 { 5.0f, 7.0f, 7.0f }));
}

} // namespace
