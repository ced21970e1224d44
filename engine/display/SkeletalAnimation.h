// SkeletalAnimation: baked key-frame animations read from "anim" files with their clip lists,
// the process-wide registry of loaded animations, the pose scratch buffers, and the sampling
// of one clip at a point in time.
//
// An "anim" file holds, per frame, one Euler triple per bone (stored as 16-bit fixed angles or
// as floats), named node tracks of three angles and a root offset. Its companion clip list
// (base name + ".xml") cuts the frame range into named clips, each with a "_reverse" twin.
// Bone names map to the ids of the shared bone-name registry, so animation files and model
// files agree on every bone.
//
// Determinism: sampled poses move model nodes that the simulation reads, so decoding and
// sampling use fixed operation order and the quarter-turn cosine table, never the library's
// trigonometry.
//
// Threads: loading happens once, on the thread that builds the first bone controller
// collection; sampling runs on whichever thread holds the frame (one at a time).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Data;

using Quaternion = std::array<float, 4>; // x, y, z, w
using AngleTriple = std::array<float, 3>;

namespace SkeletalAnimationFormat {
// The seconds of one frame: the float 0.03333, not 1/30.
inline constexpr float secondsPerFrame = 0.03333f;
// A 16-bit angle v means v / 32765 x 360 degrees.
inline constexpr double shortAngleFullTurn = 32765.0;
// The version whose header carries the angle-encoding word.
inline constexpr std::uint32_t versionWithEncoding = 2;
// Encoding word value for angles stored as 32-bit floats.
inline constexpr std::uint32_t floatAngles = 0;
// Key-presence bits of one bone and frame.
inline constexpr std::uint8_t keyX = 1;
inline constexpr std::uint8_t keyY = 2;
inline constexpr std::uint8_t keyZ = 4;
// The end given to the single clip of a file without a clip list (clamped to the last frame).
inline constexpr std::int32_t wholeFileEnd = 32000;
inline constexpr const char* reverseSuffix = "_reverse";
inline constexpr const char* clipListExtension = ".xml";
inline constexpr const char* fileExtension = "anim";
} // namespace SkeletalAnimationFormat

struct AnimationBone {
    std::string name;
    std::string parentName;
    std::int32_t nameId = -1;
};

struct AnimationClip {
    std::string name;
    float duration = 0.0f;
    std::int32_t frameSpan = 0;
    // Start frame in the low 16 bits, end frame in the high 16 bits (each a signed 16-bit value).
    std::int32_t startEnd = 0;

    std::int16_t startFrame() const { return static_cast<std::int16_t>(startEnd & 0xFFFF); }
    std::int16_t endFrame() const { return static_cast<std::int16_t>((startEnd >> 16) & 0xFFFF); }
};

struct AnimationClipEntry {
    std::int32_t index = 0;
    std::int16_t start = 0;
    std::int16_t end = 0;
};

class SkeletalAnimation {
public:
    std::int32_t frameCount() const { return rotations.empty() ? 0 : static_cast<std::int32_t>(rotations[0].size()); }
    bool hasBoneTracks() const { return !rotations.empty(); }
    // The clip index of a name, or -1.
    std::int32_t clipIndex(std::string_view name) const;
    const AnimationClip* clip(std::int32_t index) const;
    // The file's bone index for a bone-name id, or -1 (unknown id, or a bone the file lacks).
    std::int32_t localBone(std::int32_t boneId) const;
    std::int32_t nodeTrackIndex(std::string_view name) const;

    std::vector<std::vector<Quaternion>> rotations;
    std::vector<std::vector<AngleTriple>> eulerRotations;
    std::vector<std::vector<AngleTriple>> nodeTracks;
    std::vector<AnimationBone> bones;
    std::vector<AnimationClip> clips;
    std::vector<AngleTriple> rootOffsets;
    std::vector<std::int32_t> localBoneOfId;
    std::map<std::string, AnimationClipEntry, std::less<>> clipsByName;
    std::string path;
    std::vector<std::string> nodeTrackNames;
};

// The quaternion of Euler angles in degrees (x, y, z), from the quarter-turn cosine table: the
// product qZ qX qY, stored as (x, y, z, w).
Quaternion eulerToQuaternion(float x, float y, float z);

// Decodes an "anim" file into `out` (bounded by the bytes: a file whose counts need more bytes
// than it holds, with negative counts, fewer than one frame or a name running past the end
// is refused with a logged error). `clipList` is the companion document's root, or null.
// Clip durations and localBoneOfId are filled by finishSkeletalAnimation.
bool parseSkeletalAnimation(std::span<const std::uint8_t> bytes, const Data* clipList, SkeletalAnimation& out);
// Reads one bundle file into the registry under its base name; false (nothing registered)
// for an unreadable or damaged file or a base name already loaded.
bool loadSkeletalAnimation(const std::string& path);
// Loads every bundle file with the extension "anim" and finishes them; once per process.
void loadAllSkeletalAnimations();
// Lets the model-file reader define clips on the animation loaded under a model's name.
void installSkeletalAnimationHooks();
// Clip durations and the bone-id table of an animation.
void finishSkeletalAnimation(SkeletalAnimation& animation);
// Registers a decoded animation under a base name (refused when the name is taken).
SkeletalAnimation* registerSkeletalAnimation(const std::string& baseName, SkeletalAnimation&& animation);
SkeletalAnimation* findSkeletalAnimation(std::string_view baseName);
// Adds or updates the clip pair name and name + "_reverse"; nothing without bone tracks.
void defineAnimationClip(SkeletalAnimation& animation, const std::string& name, std::int32_t start, std::int32_t end);
// The clip a name means for a model file (see the header comment of the unit); index -1 when
// nothing matches.
std::pair<SkeletalAnimation*, std::int32_t> resolveAnimationClip(std::string_view name, std::string_view modelPath);
bool hasSkeletalClip(std::string_view name, std::string_view modelPath);
// The scratch quaternion list of a blend depth, as long as the bone-name registry (it grows
// with the registry and never shrinks).
std::vector<Quaternion>& getPoseBuffer(std::size_t depth);

// Sampling at a phase in [0, 1]. A clip index outside the list samples as the identity (or
// zeros) and writes nothing.
Quaternion sampleClipRotation(const SkeletalAnimation& animation, std::int32_t clip, std::int32_t boneId, float phase);
void sampleClipPose(const SkeletalAnimation& animation, std::int32_t clip, float phase, std::span<Quaternion> out);
// False (zero angles) when the file has no track of that name.
bool sampleClipNodeTrack(
    const SkeletalAnimation& animation, std::int32_t clip, std::string_view trackName, float phase, AngleTriple& out);
AngleTriple sampleClipRootOffset(const SkeletalAnimation& animation, std::int32_t clip, float phase);

// The blend of two rotations along the short arc (no renormalisation).
Quaternion blendRotations(const Quaternion& a, const Quaternion& b, float w);
// Moves an angle difference once into [-180, 180].
float wrapAngleDifference(float d);

// Forgets every loaded animation, the loaded-once mark and the scratch buffers. For tests.
void resetSkeletalAnimationsForTests();
