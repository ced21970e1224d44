// The built-in values computed per draw: point size, camera, reflection and shadow matrices,
// cascade depths and the window scale, with their guarded edge cases.
#include "engine/graphics/BuiltinUniformValues.h"

#include "engine/graphics/RenderCamera.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

using Matrix = std::array<float, 16>;
// Matrices are stored column by column, which puts the translation in elements 12 to 14.
constexpr Matrix identity { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };

Matrix translation(float x, float y, float z)
{
    Matrix m = identity;
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

Matrix scaled(float s)
{
    Matrix m = identity;
    m[0] = s;
    m[5] = s;
    m[10] = s;
    return m;
}

// Returns just the floats that compute reports as written, so the size of the result can be
// checked as well as its values. A code that is not computed gives an empty vector.
std::vector<float> compute(const BuiltinDrawInputs& inputs, int code)
{
    BuiltinUniformValues values(inputs);
    std::array<float, BuiltinUniformValues::maxFloats> out {};
    const int n = values.compute(code, out.data());
    return { out.begin(), out.begin() + n };
}

TEST(BuiltinUniformValues, ThePointSizeIsTheTruncatedScaledSize)
{
    BuiltinDrawInputs inputs;
    // 3 * 2.34375 is 7.03125, and the fraction is dropped to give 7.
    inputs.contentScale = 2.34375f;
    inputs.pointSize = 3.0f;
    EXPECT_EQ(compute(inputs, BuiltinCode::POINT_SIZE), (std::vector<float> { 7.0f }));
}

TEST(BuiltinUniformValues, TheWindowScaleIsTheInverseViewportAndZeroForAnEmptyOne)
{
    struct Case {
        std::array<std::int32_t, 4> viewport;
        std::vector<float> expected;
    };
    // The viewport holds x, y, width and height, and the first two do not affect the result. Each
    // axis is guarded by itself: a 640 x 0 viewport gives 1/640 and 0. The expected values are
    // divided as doubles and then narrowed, since the comparison is exact.
    const std::vector<Case> cases {
        { { 0, 0, 2250, 1125 }, { static_cast<float>(1.0 / 2250), static_cast<float>(1.0 / 1125) } },
        { { 10, 20, 0, 0 }, { 0.0f, 0.0f } },
        { { 0, 0, 640, 0 }, { static_cast<float>(1.0 / 640), 0.0f } },
    };
    for (const Case& c : cases) {
        BuiltinDrawInputs inputs;
        inputs.viewport = c.viewport;
        EXPECT_EQ(compute(inputs, BuiltinCode::WINDOW_TO_NORMALIZED), c.expected) << c.viewport[2];
    }
}

TEST(BuiltinUniformValues, TheCameraPositionEndsInOne)
{
    RenderCamera camera;
    camera.worldPosition = { 3, -4, 5 };
    BuiltinDrawInputs inputs;
    inputs.camera = &camera;
    EXPECT_EQ(compute(inputs, BuiltinCode::CAMERA_LOCAL_POSITION), (std::vector<float> { 3, -4, 5, 1 }));
}

TEST(BuiltinUniformValues, TheReflectionMatricesNormaliseTheColumnsAndDifferInTheSecondRow)
{
    BuiltinDrawInputs inputs;
    const std::array<std::array<float, 3>, 3> columns { { { 2, 0, 0 }, { 0, 0, 2 }, { 0, -2, 0 } } };
    // The normal columns follow the 16 floats of the transform and start 4 floats apart, so column
    // 1 begins at element 20.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            inputs.transformRecord[static_cast<std::size_t>(16 + c * 4 + r)] = columns[c][r];
    BuiltinUniformValues values(inputs);
    std::array<float, 16> plain {};
    std::array<float, 16> cube {};
    ASSERT_EQ(values.compute(BuiltinCode::REFLECTION_NORMAL_MATRIX, plain.data()), 9);
    ASSERT_EQ(values.compute(BuiltinCode::REFLECTION_CUBE_NORMAL_MATRIX, cube.data()), 9);
    // Every column is brought to unit length, and the first two are then halved: (2, 0, 0) becomes
    // (0.5, 0, 0) while (0, -2, 0) becomes (0, -1, 0). The result is packed as 9 floats without
    // the padding of the input.
    const std::array<float, 9> expected { 0.5f, 0, 0, 0, 0, 0.5f, 0, -1, 0 };
    for (int i = 0; i < 9; ++i) {
        EXPECT_FLOAT_EQ(plain[static_cast<std::size_t>(i)], expected[static_cast<std::size_t>(i)]) << i;
        // Elements 1, 4 and 7 are the second row in column storage. With these columns just
        // element 7 is not zero, and it changes from -1 to 1.
        const bool negated = i == 1 || i == 4 || i == 7;
        EXPECT_FLOAT_EQ(cube[static_cast<std::size_t>(i)],
            negated ? -expected[static_cast<std::size_t>(i)] : expected[static_cast<std::size_t>(i)])
            << i;
    }
}

TEST(BuiltinUniformValues, AZeroNormalColumnGivesZerosNotInfinities)
{
    BuiltinDrawInputs inputs;
    // Leaves the first column with no length, where a plain normalisation would divide zero by
    // zero. The other two columns keep their usual 0.5 and 1 on the diagonal.
    inputs.transformRecord[16] = 0.0f;
    const std::vector<float> values = compute(inputs, BuiltinCode::REFLECTION_NORMAL_MATRIX);
    ASSERT_EQ(values.size(), 9u);
    EXPECT_EQ(values[0], 0.0f);
    EXPECT_FLOAT_EQ(values[4], 0.5f);
    EXPECT_FLOAT_EQ(values[8], 1.0f);
    for (float v : values)
        EXPECT_TRUE(std::isfinite(v));
}

TEST(BuiltinUniformValues, TheSsaoMatrixCarriesTheBasisAndTheHalfExtents)
{
    RenderCamera camera;
    camera.right = { 1, 2, 3 };
    camera.up = { 4, 5, 6 };
    camera.forward = { 7, 8, 9 };
    camera.halfExtentX = 0.5f;
    camera.halfExtentY = 0.25f;
    BuiltinDrawInputs inputs;
    inputs.camera = &camera;
    // Each camera axis takes a group of four, with the half extent of that axis in the fourth
    // place. Forward has no extent and gets 0, and the last group is all zeros, so this is a
    // packed set of values and not an ordinary transform.
    EXPECT_EQ(compute(inputs, BuiltinCode::SSAO_MATRIX),
        (std::vector<float> { 1, 2, 3, 0.5f, 4, 5, 6, 0.25f, 7, 8, 9, 0, 0, 0, 0, 0 }));
}

TEST(BuiltinUniformValues, CascadeNumbersOutsideOneToFourAreClamped)
{
    struct Case {
        std::int32_t override;
        std::int32_t keyField;
        int expected;
    };
    // An override other than 0 wins over the key field, and the clamp comes after that choice. An
    // override of -2 with a key of 3 therefore gives 1 and does not fall back to 3.
    const std::vector<Case> cases { { 0, 0, 1 }, { 0, 3, 3 }, { 2, 7, 2 }, { 0, 7, 4 }, { 0, 5, 4 }, { 4, 1, 4 },
        { -2, 3, 1 } };
    for (const Case& c : cases)
        EXPECT_EQ(BuiltinUniformValues::cascadeNumber(c.override, c.keyField), c.expected)
            << c.override << " " << c.keyField;
}

TEST(BuiltinUniformValues, TheSingleCascadeMatricesPickTheCascadeAndApplyTheTransform)
{
    BuiltinDrawInputs inputs;
    // Cascade number n gets the scale n + 1, so the scale found in a result tells which matrix was
    // picked.
    for (int i = 0; i < 4; ++i)
        inputs.cascadeMatrices[static_cast<std::size_t>(i)] = scaled(static_cast<float>(i + 2));
    const Matrix transform = translation(1, 0, 0);
    std::copy(transform.begin(), transform.end(), inputs.transformRecord.begin());
    struct Case {
        std::int32_t override;
        std::int32_t keyField;
        float scale;
    };
    // In the last case the override 3 beats the key 1 and selects the matrix at index 2, whose
    // scale is 4. Cascade numbers start at 1 and array indices at 0.
    for (const Case& c : std::vector<Case> { { 0, 0, 2 }, { 0, 2, 3 }, { 0, 7, 5 }, { 3, 1, 4 } }) {
        inputs.cascadeOverride = c.override;
        inputs.keyCascade = c.keyField;
        // The matrix from world space leaves out the object's transform, while the single matrix
        // includes it.
        const std::vector<float> fromWorld = compute(inputs, BuiltinCode::SHADOW_SINGLE_FROM_WORLD_MATRIX);
        const std::vector<float> single = compute(inputs, BuiltinCode::SHADOW_SINGLE_MATRIX);
        const Matrix s = scaled(c.scale);
        EXPECT_EQ(fromWorld, std::vector<float>(s.begin(), s.end())) << c.keyField;
        // The object is moved first, then scaled: its origin lands at (scale, 0, 0).
        EXPECT_FLOAT_EQ(single[12], c.scale) << c.keyField;
        EXPECT_FLOAT_EQ(single[0], c.scale) << c.keyField;
    }
}

TEST(BuiltinUniformValues, AnObjectInOneCascadeOfAQuadrantMapReadsThatCascadesQuadrant)
{
    BuiltinDrawInputs inputs;
    // This flag makes the result land in one quarter of the map. Without it, as in the test above,
    // the cascade's matrix comes back unchanged.
    inputs.cascadedMap = true;
    for (int i = 0; i < 4; ++i)
        inputs.cascadeMatrices[static_cast<std::size_t>(i)] = scaled(static_cast<float>(i + 2));
    struct Case {
        std::int32_t keyField;
        // Where the clip-space centre of the cascade lands in the map (x, y in 0..1).
        float u;
        float v;
        float scale;
    };
    // The quadrants do not run row by row: 1 and 2 share the lower u, 3 and 4 the higher one, and
    // v is low for 1 and 4. For cascade 1 the offset in x and y is -0.5, which the shader step
    // turns into 0.25.
    const Case cases[]
        = { { 1, 0.25f, 0.25f, 2 }, { 2, 0.25f, 0.75f, 3 }, { 3, 0.75f, 0.75f, 4 }, { 4, 0.75f, 0.25f, 5 } };
    for (const Case& c : cases) {
        inputs.keyCascade = c.keyField;
        const std::vector<float> m = compute(inputs, BuiltinCode::SHADOW_SINGLE_FROM_WORLD_MATRIX);
        ASSERT_EQ(m.size(), 16u);
        // The origin (w 1) through the matrix, then the shader's * 0.5 + 0.5.
        EXPECT_FLOAT_EQ(m[12] * 0.5f + 0.5f, c.u) << c.keyField;
        EXPECT_FLOAT_EQ(m[13] * 0.5f + 0.5f, c.v) << c.keyField;
        // The cascade's own matrix, halved in x and y, depth untouched.
        EXPECT_FLOAT_EQ(m[0], c.scale * 0.5f) << c.keyField;
        EXPECT_FLOAT_EQ(m[10], c.scale) << c.keyField;
        // A corner of the cascade's clip square stays inside the quadrant.
        const float x = m[0] * 1.0f / c.scale + m[12];
        // The edge of a cascade lies a quarter of the map from its centre. For cascade 1, 0.5 -
        // 0.5 = 0 maps to 0.5, which is 0.25 + 0.25 and the border to the next quadrant.
        EXPECT_FLOAT_EQ(x * 0.5f + 0.5f, c.u + 0.25f) << c.keyField;
    }
}

TEST(BuiltinUniformValues, WithProjectionVectorsTheSingleMatrixIsTheTileBiasOfCascadeZero)
{
    BuiltinDrawInputs inputs;
    inputs.usesProjectionVectors = true;
    inputs.keyCascade = 3;
    inputs.cascadeMatrices[0] = identity;
    // A decoy with a scale of 9 in the matrix that key 3 would select. Since it does not show up
    // in the result, the key is ignored when projection vectors are in use.
    inputs.cascadeMatrices[2] = scaled(9);
    const Matrix transform = translation(1, 0, 0);
    std::copy(transform.begin(), transform.end(), inputs.transformRecord.begin());
    const std::vector<float> single = compute(inputs, BuiltinCode::SHADOW_SINGLE_MATRIX);
    // Bias x (cascade 0 x transform): the origin goes to x = 1 and then into the quarter tile.
    EXPECT_EQ(single, (std::vector<float> { 0.25f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.25f, 0.5f, 1 }));
}

TEST(BuiltinUniformValues, CascadeDepthsAreWindowDepthsAndOneWhereUndefined)
{
    RenderCamera camera;
    camera.projectionP = -1.5f;
    camera.projectionQ = -10.0f;
    BuiltinDrawInputs inputs;
    inputs.camera = &camera;
    inputs.hasMainLight = true;
    // A distance d gives ((Q - P * d) / d) * 0.5 + 0.5, so 10 gives (5 / 10) * 0.5 + 0.5 = 0.75.
    // The zero in third place would divide by zero and yields 1 instead.
    inputs.splitDistances = { 10, 20, 0, 40 };
    const std::vector<float> depths = compute(inputs, BuiltinCode::SHADOW_CASCADE_DEPTHS);
    ASSERT_EQ(depths.size(), 4u);
    EXPECT_FLOAT_EQ(depths[0], ((-10.0f + 15.0f) / 10.0f) * 0.5f + 0.5f);
    EXPECT_FLOAT_EQ(depths[1], ((-10.0f + 30.0f) / 20.0f) * 0.5f + 0.5f);
    EXPECT_FLOAT_EQ(depths[2], 1.0f) << "a zero split distance";
    // The camera and the distances stay set, so the four ones come from the missing light alone.
    inputs.hasMainLight = false;
    EXPECT_EQ(compute(inputs, BuiltinCode::SHADOW_CASCADE_DEPTHS), (std::vector<float> { 1, 1, 1, 1 }));
}

TEST(BuiltinUniformValues, CodesFedElsewhereAreNotComputed)
{
    BuiltinDrawInputs inputs;
    for (const int code : { 0, 1, 2, 8, 10, 17, 60, 63, 111 })
        EXPECT_TRUE(compute(inputs, code).empty()) << code;
}

} // namespace
