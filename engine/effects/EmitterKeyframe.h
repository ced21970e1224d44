// The parsed form of a particle emitter definition: property numbers and names, the
// keyframe record `EmitterKeyframe`, the per-type tables `ParticleTypeDefinition`, the name
// tables of blends, shapes, billboards and easings, and the emitter's shared random table.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace EmitterProperty {
inline constexpr int emission = 0;
inline constexpr int x = 1;
inline constexpr int y = 2;
inline constexpr int z = 3;
inline constexpr int color = 4;
inline constexpr int r = 5;
inline constexpr int g = 6;
inline constexpr int b = 7;
inline constexpr int alpha = 8;
inline constexpr int rx = 9;
inline constexpr int ry = 10;
inline constexpr int rz = 11;
inline constexpr int sx = 12;
inline constexpr int sy = 13;
inline constexpr int unnamed = 14;
inline constexpr int frame = 15;
inline constexpr int regx = 16;
inline constexpr int regy = 17;
inline constexpr int regz = 18;
inline constexpr int shape = 19;
inline constexpr int billboard = 20;
inline constexpr int rdir = 21;
inline constexpr int trail = 22;
inline constexpr int sound = 23;
inline constexpr int sort = 24;
inline constexpr int count = 25;
} // namespace EmitterProperty

namespace EmitterLimits {
// Type slots 0..12 are particle types, 13 the emitter itself.
inline constexpr int typeCount = 14;
inline constexpr int emitterType = 13;
inline constexpr int keyframeCount = 6;
// Pieces of one value list kept at most.
inline constexpr int maxValuePieces = 64;
inline constexpr int randomTableSize = 2048;
inline constexpr std::uint32_t randomTableSeed = 100;
} // namespace EmitterLimits

namespace EmitterShape {
inline constexpr int point = 200;
inline constexpr int circle = 201;
inline constexpr int sphere = 202;
inline constexpr int square = 203;
inline constexpr int cube = 204;
} // namespace EmitterShape

namespace EmitterToken {
inline constexpr int add = 100;
inline constexpr int multiply = 101;
inline constexpr int loop = 102;
inline constexpr int randomSign = 103;
inline constexpr int subtract = 104;
inline constexpr int up = 105;
inline constexpr int random = 106;
inline constexpr int index = 107;
inline constexpr int pingPong = 108;
inline constexpr int setValue = 109;
inline constexpr int loopIndex = 110;
inline constexpr int minimumVariable = 111;
inline constexpr int maximumVariable = 112;
inline constexpr int none = -1;
} // namespace EmitterToken

struct EmitterKeyframe {
    std::int32_t seed = 0;
    bool streamReady = false;
    bool placeholder = false;
    bool animates = false;
    float prev = 0.0f;
    float cur = 0.0f;
    std::int32_t ease = 0;
    float startMin = 0.0f, startMax = 0.0f;
    float endMin = 0.0f, endMax = 0.0f;
    float timeMin = 0.0f, timeMax = 0.0f;
    float delayMin = 0.0f, delayMax = 0.0f;
    std::vector<std::string> startTokens, endTokens, timeTokens, delayTokens;
    std::uint32_t streamCounter = 0;
    std::uint32_t streamSeed = 0;

    bool isReal() const { return !placeholder; }
    // The next value of the keyframe's random stream (made ready on the first draw).
    float draw(const std::array<float, EmitterLimits::randomTableSize>& table);
    // min + (max - min) x draw when min < max, else min without a draw.
    float drawRange(float low, float high, const std::array<float, EmitterLimits::randomTableSize>& table);
};

struct ParticleTypeDefinition {
    bool defined = false;
    std::array<std::vector<EmitterKeyframe>, EmitterProperty::count> keyframes;

    // The first keyframe of a property when it is real, else null.
    EmitterKeyframe* firstReal(int property);
    // Keyframe number k of a property when it exists and is real, else null.
    EmitterKeyframe* realAt(int property, int k);
};

// "" for property 14 and numbers outside 0..24.
std::string_view emitterPropertyName(int property);
// The property with this name, or -1.
int emitterPropertyFromName(std::string_view name);
int blendTypeFromName(std::string_view name);
int shapeFromName(std::string_view name);
int billboardFromName(std::string_view name);
int easingFromName(std::string_view name);

// 2048 floats of [0, 1) from the multiply-with-carry generator seeded with 100.
const std::array<float, EmitterLimits::randomTableSize>& emitterRandomTable();

// A float from a document: NaN and infinities count as 0.
float finiteOrZero(double value);
// Saturating conversions of floats (NaN gives 0).
std::int32_t saturatedInt(float value);
