/*
 * Computes the values of built-in shader uniforms from the state of one draw. compute picks the
 * calculation by code, writes floats to the caller's buffer and returns how many it wrote; the
 * matrix helpers behind it follow the same contract. Matrices are column-major. The reflection
 * matrix is kept after its first use, while the other values are worked out on each call.
 */
#include "engine/graphics/BuiltinUniformValues.h"

#include "engine/core/Matrix4.h"
#include "engine/graphics/RenderCamera.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Maps clip coordinates into the first quarter tile of the shadow map: x and y to 0..0.5,
// depth to 0..1.
constexpr std::array<float, 16> shadowTileBias { 0.25f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.5f, 0, 0.25f, 0.25f, 0.5f, 1 };
// The normal columns follow the 16 floats of the transform, each padded to four, so they start at
// 16, 20 and 24.
constexpr int normalColumnsOffset = 16;
constexpr int paddedColumn = 4;

std::array<float, 16> transformOf(const BuiltinDrawInputs& inputs)
{
    std::array<float, 16> m {};
    std::copy_n(inputs.transformRecord.begin(), m.size(), m.begin());
    return m;
}

} // namespace

// Numbers start at 1 and an override of 0 means none. The clamp keeps n - 1 a valid index: with
// both arguments 0 the result is 1.
int BuiltinUniformValues::cascadeNumber(std::int32_t override, std::int32_t keyField)
{
    const std::int32_t n = override != 0 ? override : keyField;
    return std::clamp(n, 1, BuiltinDrawInputs::cascadeCount);
}

// The result applies right first and left second, so nested calls read from the innermost
// outwards.
std::array<float, 16> BuiltinUniformValues::product(
    const std::array<float, 16>& left, const std::array<float, 16>& right)
{
    // matrixMultiply (out, a, b) works on rows: on column-major data it gives b x a.
    std::array<float, 16> out {};
    matrixMultiply(out.data(), right.data(), left.data());
    return out;
}

int BuiltinUniformValues::reflectionMatrix(bool cube, float* out)
{
    // The normal columns are read on the first call and reused while the flag stays set, for both
    // variants.
    if (!reflectionMade_) {
        constexpr std::array<float, 3> scales { 0.5f, 0.5f, 1.0f };
        for (int c = 0; c < 3; ++c) {
            const float* column = inputs_.transformRecord.data() + normalColumnsOffset + c * paddedColumn;
            // Dividing by the length removes the object's scale: a first column of (2, 0, 0)
            // becomes (0.5, 0, 0).
            const float length = std::sqrt(column[0] * column[0] + column[1] * column[1] + column[2] * column[2]);
            // A zero column stays zero rather than dividing by zero.
            const float factor = length > 0.0f ? scales[static_cast<std::size_t>(c)] / length : 0.0f;
            for (int r = 0; r < 3; ++r)
                reflection_[static_cast<std::size_t>(c * 3 + r)] = column[r] * factor;
        }
        reflectionMade_ = true;
    }
    std::copy(reflection_.begin(), reflection_.end(), out);
    if (cube) {
        // These are the y elements of the three columns. The sign changes in the caller's copy, so
        // the stored matrix still suits the flat variant.
        for (const int element : { 1, 4, 7 })
            out[element] = -out[element];
    }
    return static_cast<int>(reflection_.size());
}

int BuiltinUniformValues::shadowSingleMatrix(float* out) const
{
    const std::array<float, 16> transform = transformOf(inputs_);
    std::array<float, 16> result {};
    if (inputs_.usesProjectionVectors) {
        // Object to world, then cascade 0, then the tile bias. The other branch picks a cascade by
        // number and adds no bias.
        result = product(shadowTileBias, product(inputs_.cascadeMatrices[0], transform));
    } else {
        const int n = cascadeNumber(inputs_.cascadeOverride, inputs_.keyCascade);
        result = product(inputs_.cascadeMatrices[static_cast<std::size_t>(n - 1)], transform);
    }
    std::copy(result.begin(), result.end(), out);
    return 16;
}

// Takes world positions, so unlike shadowSingleMatrix it leaves the object's transform out.
int BuiltinUniformValues::shadowSingleFromWorldMatrix(float* out) const
{
    const int n = cascadeNumber(inputs_.cascadeOverride, inputs_.keyCascade);
    std::array<float, 16> result = inputs_.cascadeMatrices[static_cast<std::size_t>(n - 1)];
    if (inputs_.cascadedMap) {
        // An object that lies in one cascade reads that cascade's quadrant: its clip
        // coordinates are halved and moved so that the shader's (x, y) * 0.5 + 0.5 lands in
        // the quadrant (cascade 0 at (0, 0), 1 at (0, h), 2 at (h, h), 3 at (h, 0)).
        static constexpr float quadrantX[BuiltinDrawInputs::cascadeCount] = { 0, 0, 1, 1 };
        static constexpr float quadrantY[BuiltinDrawInputs::cascadeCount] = { 0, 1, 1, 0 };
        const auto q = static_cast<std::size_t>(n - 1);
        // For n = 3 the x row is 0.5x + 0.5, which maps -1..1 to 0..1; the shader's step then
        // gives 0.5..1, the right half.
        const std::array<float, 16> toQuadrant { 0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, quadrantX[q] - 0.5f,
            quadrantY[q] - 0.5f, 0, 1 };
        result = product(toQuadrant, result);
    }
    std::copy(result.begin(), result.end(), out);
    return 16;
}

// Turns view distances into the 0..1 depth that the projection would give them. With a = -2 and b
// = -3, distance 1 gives 0, distance 2 gives 0.75 and distance 3 gives 1.
int BuiltinUniformValues::cascadeDepths(float* out) const
{
    const RenderCamera* camera = inputs_.camera;
    const float a = camera != nullptr ? camera->projectionP : 0.0f;
    const float b = camera != nullptr ? camera->projectionQ : 0.0f;
    for (int i = 0; i < BuiltinDrawInputs::cascadeCount; ++i) {
        const float d = inputs_.splitDistances[static_cast<std::size_t>(i)];
        // Without a main light, or at distance 0, the depth is the far end.
        out[i] = !inputs_.hasMainLight || d == 0.0f || camera == nullptr ? 1.0f : ((b - a * d) / d) * 0.5f + 0.5f;
    }
    return BuiltinDrawInputs::cascadeCount;
}

// The buffer needs room for 16 floats, the largest result.
int BuiltinUniformValues::compute(int code, float* out)
{
    const RenderCamera* camera = inputs_.camera;
    switch (code) {
    case BuiltinCode::POINT_SIZE:
        // Cut to a whole number: 1.5 times 3 gives 4.
        out[0] = std::trunc(inputs_.contentScale * inputs_.pointSize);
        return 1;
    case BuiltinCode::CAMERA_LOCAL_POSITION: {
        const std::array<float, 3> eye = camera != nullptr ? camera->worldPosition : std::array<float, 3> {};
        out[0] = eye[0];
        out[1] = eye[1];
        out[2] = eye[2];
        out[3] = 1.0f;
        return 4;
    }
    case BuiltinCode::REFLECTION_NORMAL_MATRIX:
        return reflectionMatrix(false, out);
    case BuiltinCode::REFLECTION_CUBE_NORMAL_MATRIX:
        return reflectionMatrix(true, out);
    case BuiltinCode::SSAO_MATRIX: {
        // Clearing first leaves the fourth column zero, and without a camera the whole matrix,
        // which still counts as 16 floats.
        std::fill(out, out + 16, 0.0f);
        if (camera == nullptr)
            return 16;
        const std::array<const std::array<float, 3>*, 3> axes { &camera->right, &camera->up, &camera->forward };
        // The fourth element of each axis column carries a half extent, x beside right and y
        // beside up; the forward column gets 0.
        const std::array<float, 3> last { camera->halfExtentX, camera->halfExtentY, 0.0f };
        for (std::size_t c = 0; c < axes.size(); ++c) {
            std::copy(axes[c]->begin(), axes[c]->end(), out + c * 4);
            out[c * 4 + 3] = last[c];
        }
        return 16;
    }
    case BuiltinCode::SHADOW_SINGLE_MATRIX:
        return shadowSingleMatrix(out);
    case BuiltinCode::SHADOW_SINGLE_FROM_WORLD_MATRIX:
        return shadowSingleFromWorldMatrix(out);
    case BuiltinCode::SHADOW_CASCADE_DEPTHS:
        return cascadeDepths(out);
    case BuiltinCode::WINDOW_TO_NORMALIZED: {
        // A zero-sized viewport gives 0 rather than an infinity.
        const double width = inputs_.viewport[2];
        const double height = inputs_.viewport[3];
        out[0] = width != 0.0 ? static_cast<float>(1.0 / width) : 0.0f;
        out[1] = height != 0.0 ? static_cast<float>(1.0 / height) : 0.0f;
        return 2;
    }
    // An unknown code leaves the buffer untouched, and the 0 tells the caller that nothing was
    // written.
    default:
        return 0;
    }
}
