// The built-in uniform values computed per draw from the camera, the object's transform
// record, the shadow cascades, the main light and the screen.
#pragma once

#include <array>
#include <cstdint>

class RenderCamera;

// Semantic codes of the values computed per draw.
namespace BuiltinCode {
constexpr int POINT_SIZE = 3;
constexpr int LIGHT_COLORS = 8;
constexpr int SHADOW_COLOR = 9;
constexpr int LIGHT_PARAMS = 10;
constexpr int CAMERA_LOCAL_POSITION = 18;
constexpr int REFLECTION_NORMAL_MATRIX = 51;
constexpr int REFLECTION_CUBE_NORMAL_MATRIX = 52;
constexpr int SSAO_MATRIX = 54;
constexpr int SHADOW_SINGLE_MATRIX = 61;
constexpr int SHADOW_SINGLE_FROM_WORLD_MATRIX = 62;
constexpr int SHADOW_PROJECTION_VECTORS = 63;
constexpr int SHADOW_CASCADE_DEPTHS = 65;
constexpr int WINDOW_TO_NORMALIZED = 68;
} // namespace BuiltinCode

// What one draw's computed values are made of, read when the shader is bound.
struct BuiltinDrawInputs {
    static constexpr int transformRecordBytes = 112;
    static constexpr int cascadeCount = 4;

    const RenderCamera* camera = nullptr;
    // The object's transform (16 floats) then its normal matrix as three columns padded to
    // four floats; identity when no record is bound.
    std::array<float, transformRecordBytes / 4> transformRecord { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0,
        0, 0, 0, 1, 0, 0, 0, 0, 1, 0 };
    float pointSize = 1.0f;
    float contentScale = 1.0f;
    std::array<std::int32_t, 4> viewport {};
    std::array<std::array<float, 16>, cascadeCount> cascadeMatrices {};
    // 0, or the cascade number (1-4) that replaces the shader key's cascade field.
    std::int32_t cascadeOverride = 0;
    std::int32_t keyCascade = 0;
    bool usesProjectionVectors = false;
    // The shadow map holds four cascades in its quadrants (else one map over all of it).
    bool cascadedMap = false;
    bool hasMainLight = false;
    std::array<float, cascadeCount> splitDistances {};
};

// Computes the values of one call; the reflection matrix of codes 51 and 52 is made once.
class BuiltinUniformValues {
public:
    static constexpr int maxFloats = 16;

    explicit BuiltinUniformValues(const BuiltinDrawInputs& inputs)
        : inputs_(inputs)
    {
    }
    // Writes the code's value to `out` (room for `maxFloats`); returns the floats written, 0 for
    // a code that is not computed here.
    int compute(int code, float* out);

    // The cascade number the single-cascade matrices use: the override when set, else the key
    // field; 0 reads as 1 and anything above 4 as 4.
    static int cascadeNumber(std::int32_t override, std::int32_t keyField);
    // The column-major product left x right.
    static std::array<float, 16> product(const std::array<float, 16>& left, const std::array<float, 16>& right);

private:
    int reflectionMatrix(bool cube, float* out);
    int shadowSingleMatrix(float* out) const;
    int shadowSingleFromWorldMatrix(float* out) const;
    int cascadeDepths(float* out) const;

    const BuiltinDrawInputs& inputs_;
    std::array<float, 9> reflection_ {};
    bool reflectionMade_ = false;
};
