/*
 * Parses binary skeletal animation files, keeps them in one registry keyed by base file name, and
 * samples their clips. Parsing checks each block's size against the bytes left, then decodes Euler
 * keys into quaternions and builds the clip list, with a reversed twin for each listed clip. Once
 * the files are loaded, a finishing pass links registered bone ids to each file's own bone order,
 * which lookups by bone id depend on. Sampling turns a clip and a phase from 0 to 1 into two key
 * frames and a weight, then blends the keys.
 */
#include "engine/display/SkeletalAnimation.h"

#include "engine/core/FastMath.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/ModelSceneHooks.h"
#include "engine/resources/BoneNames.h"
#include "engine/resources/BundleIndex.h"
#include "engine/resources/Data.h"
#include "engine/resources/FileSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

using namespace SkeletalAnimationFormat;

// Components run x, y, z, w, the same order eulerToQuaternion returns, so the real part is last.
constexpr Quaternion identityRotation { 0.0f, 0.0f, 0.0f, 1.0f };
// Table steps of one whole turn, and the quarter-turn boundaries inside it.
constexpr std::int32_t quarterSteps = cosineTableSteps;
constexpr std::int32_t turnSteps = 4 * quarterSteps;
constexpr float degreesToTurns = 0.0027777778f;

// Owns the loaded animations and the pose buffers. Each animation sits behind a unique_ptr, so the
// raw pointers handed out stay valid while other entries are added.
struct Registry {
    std::map<std::string, std::unique_ptr<SkeletalAnimation>, std::less<>> animations;
    std::vector<std::vector<Quaternion>> poseBuffers;
    bool loadedAll = false;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

// A bounded little-endian cursor over the file's bytes.
class AnimReader {
public:
    explicit AnimReader(std::span<const std::uint8_t> bytes)
        : bytes_(bytes)
    {
    }
    std::size_t remaining() const { return bytes_.size() - pos_; }
    bool u32(std::uint32_t& out)
    {
        if (remaining() < 4)
            return false;
        out = static_cast<std::uint32_t>(bytes_[pos_]) | (static_cast<std::uint32_t>(bytes_[pos_ + 1]) << 8)
            | (static_cast<std::uint32_t>(bytes_[pos_ + 2]) << 16)
            | (static_cast<std::uint32_t>(bytes_[pos_ + 3]) << 24);
        pos_ += 4;
        return true;
    }
    bool i32(std::int32_t& out)
    {
        std::uint32_t v = 0;
        if (!u32(v))
            return false;
        out = static_cast<std::int32_t>(v);
        return true;
    }
    // Only called after the caller checked the bytes are there.
    float f32()
    {
        std::uint32_t v = 0;
        u32(v);
        float f = 0.0f;
        std::memcpy(&f, &v, sizeof f);
        return f;
    }
    // Does no bounds check, so two bytes must be known to remain. The cast through 16 bits
    // restores the sign: bytes FF FF read as -1.
    std::int16_t i16()
    {
        const auto v = static_cast<std::uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
        pos_ += 2;
        return static_cast<std::int16_t>(v);
    }
    // The offset counts from the cursor, which does not move; a separate skip must follow.
    std::uint8_t byteAt(std::size_t offset) const { return bytes_[pos_ + offset]; }
    void skip(std::size_t count) { pos_ += count; }
    // A NUL-terminated string that must end inside the data.
    bool cstring(std::string& out)
    {
        const auto* begin = bytes_.data() + pos_;
        // The search stops at the end of the data, so an unterminated string fails and leaves the
        // cursor where it was.
        const void* nul = std::memchr(begin, 0, remaining());
        if (nul == nullptr)
            return false;
        const auto length = static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - begin);
        out.assign(reinterpret_cast<const char*>(begin), length);
        pos_ += length + 1;
        return true;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

// Returns false so that a caller can log the reason and fail in one statement.
bool refuse(const char* text)
{
    logMessage("SkeletalAnimation::parse - %s", text);
    return false;
}

// One clip as listed, before its frames are clamped to the file. Start may be greater than end,
// which means the clip plays backwards.
struct ClipSource {
    std::string name;
    std::int32_t index = 0;
    std::int16_t start = 0;
    std::int16_t end = 0;
};

// The clip entries of a companion document, in the data tree's name order.
std::vector<ClipSource> readClipList(const Data* root)
{
    std::vector<ClipSource> entries;
    const Data* list = root != nullptr ? root->findChild("animations") : nullptr;
    if (list != nullptr) {
        // Forward clips take even indices and their reversed twins the odd one after: with two
        // listed clips, the first gets 0 and 1, the second 2 and 3.
        std::int32_t i = 0;
        for (const auto& [name, clipNode] : list->children) {
            const Data* startNode = clipNode.findChild("start");
            const Data* endNode = clipNode.findChild("end");
            const auto start = static_cast<std::int16_t>(startNode != nullptr ? startNode->intValue : 0);
            const auto end = static_cast<std::int16_t>(endNode != nullptr ? endNode->intValue : 0);
            entries.push_back({ name, i, start, end });
            entries.push_back({ name + reverseSuffix, i + 1, end, start });
            i += 2;
        }
    }
    // Without listed clips a single entry at index 0 stands for the file, so a parsed animation
    // has at least one clip. resolveAnimationClip relies on this when it answers with index 0.
    // setClip later clamps wholeFileEnd into the file's frames.
    if (entries.empty())
        entries.push_back({ "", 0, 0, static_cast<std::int16_t>(wholeFileEnd) });
    return entries;
}

std::int16_t clampFrame(std::int32_t value, std::int32_t frames)
{
    const std::int32_t last = std::max(frames - 1, 0);
    return static_cast<std::int16_t>(std::clamp(value, 0, last));
}

void setClip(AnimationClip& clip, const std::string& name, std::int32_t start, std::int32_t end, std::int32_t frames)
{
    const std::int16_t s = clampFrame(start, frames);
    const std::int16_t e = clampFrame(end, frames);
    clip.name = name;
    // Start goes in the low 16 bits and end in the high 16: frames 10 and 25 pack to 25 * 65536 +
    // 10 = 1638410. The casts through unsigned types keep sign bits of one half out of the other.
    clip.startEnd = static_cast<std::int32_t>(static_cast<std::uint16_t>(s))
        | static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(e)) << 16);
    // The span is taken after clamping and keeps its sign. In a 20-frame file, 10 to 25 becomes 10
    // to 19 with span 9, and the reversed clip has span -9 with the same duration.
    clip.frameSpan = e - s;
    clip.duration = static_cast<float>(std::abs(clip.frameSpan)) * secondsPerFrame;
}

struct Header {
    std::uint32_t version = 0;
    bool floatAngles = false;
    std::int32_t bones = 0;
    std::int32_t frames = 0;
    std::int32_t tracks = 0;
};

bool readHeader(AnimReader& in, Header& h)
{
    std::uint32_t magic = 0;
    std::uint32_t encoding = 1;
    if (!in.u32(magic) || !in.u32(h.version))
        return refuse("the header is truncated");
    if (h.version == versionWithEncoding && !in.u32(encoding))
        return refuse("the header is truncated");
    // Float angles need both the version that carries an encoding word and the matching value in
    // it; files of other versions have no such word and are read with 16-bit angles.
    h.floatAngles = h.version == versionWithEncoding && encoding == SkeletalAnimationFormat::floatAngles;
    if (!in.i32(h.bones) || !in.i32(h.frames) || !in.i32(h.tracks))
        return refuse("the header is truncated");
    if (h.bones < 0 || h.tracks < 0)
        return refuse("a count is negative");
    // At least one frame is required, so each bone, node track and root offset list built from
    // this header has a key to sample.
    if (h.frames < 1)
        return refuse("the frame count is below 1");
    return true;
}

bool readNames(AnimReader& in, const Header& h, SkeletalAnimation& out)
{
    // Each name takes at least one byte, so counts beyond the remaining bytes are refused
    // before anything is allocated.
    if (static_cast<std::uint64_t>(h.tracks) + 2u * static_cast<std::uint64_t>(h.bones) > in.remaining())
        return refuse("the names need more bytes than the file holds");
    out.nodeTrackNames.resize(static_cast<std::size_t>(h.tracks));
    for (std::string& name : out.nodeTrackNames) {
        if (!in.cstring(name))
            return refuse("a node track name runs past the end");
    }
    out.bones.resize(static_cast<std::size_t>(h.bones));
    for (AnimationBone& bone : out.bones) {
        std::string name;
        std::string parentName;
        if (!in.cstring(name) || !in.cstring(parentName))
            return refuse("a bone name runs past the end");
        bone.name = normalizeBoneName(name);
        bone.parentName = normalizeBoneName(parentName);
        // Registration gives the bone an id shared by all animations, while its position in this
        // list stays the index into the rotation keys. The parent name is registered too, so it
        // has an id even if no bone of this file bears it.
        bone.nameId = registerBoneName(bone.name);
        registerBoneName(bone.parentName);
    }
    return true;
}

float decodeAngle(AnimReader& in, bool floats)
{
    if (floats)
        return in.f32();
    // Scales the signed 16-bit value to degrees: a raw value of a quarter of shortAngleFullTurn
    // becomes 90.
    return static_cast<float>(static_cast<double>(in.i16()) / shortAngleFullTurn * 360.0);
}

// Two keys share one byte, the even one in the low half. With byte 0x52, key 0 has flags 2 and key
// 1 has flags 5.
std::uint8_t flagOf(const std::vector<std::uint8_t>& flags, std::uint64_t n)
{
    const std::uint8_t byte = flags[static_cast<std::size_t>(n / 2)];
    return static_cast<std::uint8_t>((n % 2) == 0 ? byte & 0x0F : byte >> 4);
}

bool readKeys(AnimReader& in, const Header& h, SkeletalAnimation& out)
{
    const auto B = static_cast<std::uint64_t>(h.bones);
    const auto F = static_cast<std::uint64_t>(h.frames);
    const auto N = static_cast<std::uint64_t>(h.tracks);
    // Half a byte per bone and frame, rounded up: 3 frames of 5 bones make 15 flags in 8 bytes.
    // The size is checked before the vector is allocated.
    const std::uint64_t flagBytes = (F * B + 1) / 2;
    if (flagBytes > in.remaining())
        return refuse("the key flags need more bytes than the file holds");
    std::vector<std::uint8_t> flags(static_cast<std::size_t>(flagBytes));
    for (std::size_t i = 0; i < flags.size(); ++i)
        flags[i] = in.byteAt(i);
    in.skip(flags.size());
    // Counting the stored angles first gives the exact size of the key block. The single check
    // below then covers the unchecked reads made by decodeAngle and f32.
    std::uint64_t angles = 0;
    for (std::uint64_t n = 0; n < F * B; ++n) {
        const std::uint8_t f = flagOf(flags, n);
        angles += static_cast<std::uint64_t>((f & keyX) != 0) + ((f & keyY) != 0) + ((f & keyZ) != 0);
    }
    const std::uint64_t angleSize = h.floatAngles ? 4 : 2;
    // Example with 2 frames, 1 track, 4 flagged bone angles and 16-bit values: (4 + 6) * 2 = 20
    // bytes of keys, then 4 for the unused word and 24 for root offsets, 48 in all.
    const std::uint64_t keyBytes = (angles + F * N * 3) * angleSize;
    // The keys, the unused word and the root offsets must all be there.
    if (keyBytes + 4 + F * 12 > in.remaining())
        return refuse("the keys, node tracks or root offsets need more bytes than the file holds");
    out.rotations.assign(h.bones, std::vector<Quaternion>(h.frames, identityRotation));
    out.eulerRotations.assign(h.bones, std::vector<AngleTriple>(h.frames, AngleTriple {}));
    out.nodeTracks.assign(h.tracks, std::vector<AngleTriple>(h.frames, AngleTriple {}));
    // The file stores frame by frame, bones before node tracks, while memory is indexed by bone or
    // track first. The loops must keep the file's order because the cursor only moves forward.
    for (std::uint64_t frame = 0; frame < F; ++frame) {
        for (std::uint64_t bone = 0; bone < B; ++bone) {
            const std::uint8_t f = flagOf(flags, frame * B + bone);
            // An axis without its flag stays at 0 degrees; it does not carry over the value of the
            // frame before.
            AngleTriple e {};
            if ((f & keyX) != 0)
                e[0] = decodeAngle(in, h.floatAngles);
            if ((f & keyY) != 0)
                e[1] = decodeAngle(in, h.floatAngles);
            if ((f & keyZ) != 0)
                e[2] = decodeAngle(in, h.floatAngles);
            out.eulerRotations[bone][frame] = e;
            out.rotations[bone][frame] = eulerToQuaternion(e[0], e[1], e[2]);
        }
        for (std::uint64_t track = 0; track < N; ++track) {
            AngleTriple& e = out.nodeTracks[track][frame];
            for (float& v : e)
                v = decodeAngle(in, h.floatAngles);
        }
    }
    in.skip(4);
    out.rootOffsets.resize(h.frames);
    // Root offsets are 32-bit floats in both encodings, unlike the angles.
    for (AngleTriple& offset : out.rootOffsets) {
        for (float& v : offset)
            v = in.f32();
    }
    return true;
}

// The half-angle cosine and sine of an angle in degrees, read from the quarter-turn table.
std::pair<float, float> halfAngleCosSin(float degrees)
{
    const std::array<float, cosineTableSteps + 1>& T = cosineTable;
    // A file may hold angles that are not numbers; they read as no turn at all.
    const float t = std::isfinite(degrees) ? degrees * 0.5f * degreesToTurns : 0.0f;
    // Truncation leaves a negative fraction for negative angles, so a whole turn is added: -90
    // degrees has a half angle of about -0.125 turn, which becomes 0.875.
    float u = t - std::trunc(t);
    if (t < 0.0f)
        u += 1.0f;
    u = std::clamp(u, 0.0f, 1.0f);
    // Rounds down to a table step without interpolating. The upper limit matters when the fraction
    // is exactly 1, which would otherwise give turnSteps, one step past the last.
    const auto k = std::min(static_cast<std::int32_t>(u * static_cast<float>(turnSteps)), turnSteps - 1);
    // The table holds the cosine of one quarter turn, and the sine is the same table read from its
    // other end. Each further quarter swaps the direction and sets the signs. For 90 degrees the
    // half angle is 0.125 turn, so both values come from about the middle of the table.
    if (k < quarterSteps)
        return { T[k], T[quarterSteps - k] };
    if (k < 2 * quarterSteps)
        return { -T[2 * quarterSteps - k], T[k - quarterSteps] };
    if (k < 3 * quarterSteps)
        return { -T[k - 2 * quarterSteps], -T[3 * quarterSteps - k] };
    return { T[turnSteps - k], -T[k - 3 * quarterSteps] };
}

// The key frame pair and weight of a phase on a clip; false for a clip outside the list.
struct FramePair {
    std::int32_t k0 = 0;
    std::int32_t k1 = 0;
    float w = 0.0f;
};

// The frames argument is the length of the key list the caller will index. After a true result
// both indices lie inside that list, so callers use them unchecked.
bool framePair(const SkeletalAnimation& animation, std::int32_t clip, float phase, std::int32_t frames, FramePair& out)
{
    const AnimationClip* c = animation.clip(clip);
    if (c == nullptr || frames < 1)
        return false;
    const std::int32_t S = c->frameSpan;
    // Phases outside [0, 1] (or not numbers) are held at the clip's ends.
    const float pos = static_cast<float>(S) * (std::isfinite(phase) ? std::clamp(phase, 0.0f, 1.0f) : 0.0f);
    // Frame offsets follow the sign of the span. Start 10, span 15, phase 0.5 gives position 7.5,
    // offsets 7 and 8, keys 17 and 18, weight 0.5. The reversed clip, from 25 with span -15, gives
    // offsets -7 and -8, keys 18 and 17.
    const auto f0 = static_cast<std::int32_t>(std::trunc(pos));
    std::int32_t f1 = f0;
    // The second offset stops at the span, so phase 1 blends the last key with itself. A clip of
    // one frame has span 0 and uses the same key twice.
    if (S > 0)
        f1 = std::min(f0 + 1, S);
    else if (S < 0)
        f1 = std::max(f0 - 1, S);
    out.w = std::fabs(pos - static_cast<float>(f0));
    const std::int32_t s0 = c->startFrame();
    // Start frames are clamped when clips are made; the clamp here keeps a phase outside
    // [0, 1] inside the keys as well.
    out.k0 = std::clamp(s0 + f0, 0, frames - 1);
    out.k1 = std::clamp(s0 + f1, 0, frames - 1);
    return true;
}

AngleTriple blendAngles(const AngleTriple& a, const AngleTriple& b, float w)
{
    AngleTriple r {};
    // Each axis turns the short way: from 170 to -170 the difference -340 wraps to 20, so weight
    // 0.5 gives 180. The sum is not wrapped again and may pass 180.
    for (std::size_t i = 0; i < 3; ++i)
        r[i] = a[i] + wrapAngleDifference(b[i] - a[i]) * w;
    return r;
}

} // namespace

std::int32_t SkeletalAnimation::clipIndex(std::string_view name) const
{
    const auto found = clipsByName.find(name);
    return found == clipsByName.end() ? -1 : found->second.index;
}

// The pointer leads into the clip vector, so it must not be kept across defineAnimationClip, which
// may resize that vector.
const AnimationClip* SkeletalAnimation::clip(std::int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= clips.size())
        return nullptr;
    return &clips[static_cast<std::size_t>(index)];
}

// Translates a registered bone id into this file's bone index through the table that
// finishSkeletalAnimation fills; ids beyond that table give -1. The result is also checked against
// the rotations, so a caller can index them directly.
std::int32_t SkeletalAnimation::localBone(std::int32_t boneId) const
{
    if (boneId < 0 || static_cast<std::size_t>(boneId) >= localBoneOfId.size())
        return -1;
    const std::int32_t local = localBoneOfId[static_cast<std::size_t>(boneId)];
    return local >= 0 && static_cast<std::size_t>(local) < rotations.size() ? local : -1;
}

std::int32_t SkeletalAnimation::nodeTrackIndex(std::string_view name) const
{
    // Bounded by both lists, so a found index is valid for the keys as well as the names.
    for (std::size_t i = 0; i < nodeTrackNames.size() && i < nodeTracks.size(); ++i) {
        if (nodeTrackNames[i] == name)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

Quaternion eulerToQuaternion(float x, float y, float z)
{
    const auto [cx, sx] = halfAngleCosSin(x);
    const auto [cy, sy] = halfAngleCosSin(y);
    const auto [cz, sz] = halfAngleCosSin(z);
    // This is the product qZ * qX * qY of the three single-axis turns, given in degrees. The order
    // matters: another one would change any pose that turns about more than one axis. A turn of
    // 180 about x alone gives about { 1, 0, 0, 0 }.
    return { sx * cy * cz - cx * sy * sz, cx * sy * cz + sx * cy * sz, cx * cy * sz + sx * sy * cz,
        cx * cy * cz - sx * sy * sz };
}

bool parseSkeletalAnimation(std::span<const std::uint8_t> bytes, const Data* clipList, SkeletalAnimation& out)
{
    // Everything is built in a local object, so a failed parse leaves the caller's animation
    // unchanged.
    SkeletalAnimation result;
    AnimReader in(bytes);
    Header h;
    if (!readHeader(in, h) || !readNames(in, h, result) || !readKeys(in, h, result))
        return false;
    const std::vector<ClipSource> entries = readClipList(clipList);
    result.clips.resize(entries.size());
    for (const ClipSource& entry : entries) {
        // The name map keeps the frames as listed, while setClip stores the clamped ones in the
        // clip.
        result.clipsByName[entry.name] = { entry.index, entry.start, entry.end };
        setClip(result.clips[static_cast<std::size_t>(entry.index)], entry.name, entry.start, entry.end, h.frames);
    }
    // The path was set by the caller before parsing and would be lost when the result replaces the
    // whole object.
    result.path = std::move(out.path);
    out = std::move(result);
    return true;
}

SkeletalAnimation* registerSkeletalAnimation(const std::string& baseName, SkeletalAnimation&& animation)
{
    auto& animations = registry().animations;
    // A duplicate is refused before the move, so the caller's animation is still intact and the
    // one already registered stays, along with pointers to it.
    if (animations.find(baseName) != animations.end()) {
        logMessage("SkeletalAnimation::register - an animation named %s is loaded already; the new one is refused",
            baseName.c_str());
        return nullptr;
    }
    auto owned = std::make_unique<SkeletalAnimation>(std::move(animation));
    SkeletalAnimation* raw = owned.get();
    animations.emplace(baseName, std::move(owned));
    return raw;
}

bool loadSkeletalAnimation(const std::string& path)
{
    // The base name alone identifies an animation: two files with the same base name in different
    // folders collide, and the second is refused before it is read.
    const std::string baseName = getFileBaseName(path);
    if (findSkeletalAnimation(baseName) != nullptr) {
        logMessage(
            "SkeletalAnimation::load - %s repeats the loaded animation %s; refused", path.c_str(), baseName.c_str());
        return false;
    }
    const FileBuffer file = readFileToBuffer(path, LocationBundle);
    if (!file.hasData()) {
        logMessage("SkeletalAnimation::load - cannot read %s", path.c_str());
        return false;
    }
    const std::string listName = baseName + clipListExtension;
    // Stays a default document when the bundle has no companion file; with no clip entries found
    // in it, the parser falls back to the single whole-file clip.
    Data clipList;
    if (bundleFileExists(listName))
        clipList = Data::loadXmlFile(listName);
    SkeletalAnimation animation;
    animation.path = path;
    if (!parseSkeletalAnimation(file.bytes, &clipList, animation)) {
        logMessage("SkeletalAnimation::load - %s is damaged and was not loaded", path.c_str());
        return false;
    }
    return registerSkeletalAnimation(baseName, std::move(animation)) != nullptr;
}

void loadAllSkeletalAnimations()
{
    Registry& r = registry();
    if (r.loadedAll)
        return;
    // Set before the work starts, so later calls return at once, even if some files could not be
    // loaded.
    r.loadedAll = true;
    installSkeletalAnimationHooks();
    for (const std::string& name : bundleFiles()) {
        if (getFileExtension(name) != fileExtension)
            continue;
        // The result is ignored on purpose of the loop: a damaged or repeated file is logged and
        // the remaining ones still load.
        loadSkeletalAnimation(name);
    }
    // Runs after the last file is parsed, because parsing registers bone names. Finishing each
    // file as it loads would size its table by the ids known so far.
    for (auto& [name, animation] : r.animations)
        finishSkeletalAnimation(*animation);
}

void installSkeletalAnimationHooks()
{
    // The animation is looked up on each call, and a name that is not registered is ignored.
    ModelSceneCalls::instance().defineAnimationClip
        = [](const std::string& animationName, const std::string& clip, std::int32_t start, std::int32_t end) {
              if (SkeletalAnimation* animation = findSkeletalAnimation(animationName); animation != nullptr)
                  defineAnimationClip(*animation, clip, start, end);
          };
}

void finishSkeletalAnimation(SkeletalAnimation& animation)
{
    for (AnimationClip& clip : animation.clips)
        clip.duration = static_cast<float>(std::abs(clip.frameSpan)) * secondsPerFrame;
    // Holds one entry per registered bone name, -1 for bones this file lacks. If the file's first
    // bone has id 7, entry 7 becomes 0. When two bones normalize to the same name, the later one
    // wins.
    animation.localBoneOfId.assign(static_cast<std::size_t>(std::max(BoneNames::count(), 0)), -1);
    for (std::size_t i = 0; i < animation.bones.size(); ++i) {
        const std::int32_t id = findBoneNameId(animation.bones[i].name);
        if (id >= 0 && static_cast<std::size_t>(id) < animation.localBoneOfId.size())
            animation.localBoneOfId[static_cast<std::size_t>(id)] = static_cast<std::int32_t>(i);
    }
}

SkeletalAnimation* findSkeletalAnimation(std::string_view baseName)
{
    auto& animations = registry().animations;
    const auto found = animations.find(baseName);
    return found == animations.end() ? nullptr : found->second.get();
}

void defineAnimationClip(SkeletalAnimation& animation, const std::string& name, std::int32_t start, std::int32_t end)
{
    if (!animation.hasBoneTracks())
        return;
    // New names are numbered from the current end: with 4 clips, a new name gets 4 and its
    // reversed twin 5. A known name keeps its index and only has its range replaced, so indices
    // already handed out still mean the same clip.
    const auto count = static_cast<std::int32_t>(animation.clips.size());
    const std::array<std::string, 2> names { name, name + reverseSuffix };
    const std::array<std::array<std::int32_t, 2>, 2> ranges { { { start, end }, { end, start } } };
    std::int32_t added = 0;
    std::array<std::int32_t, 2> indices {};
    for (std::size_t i = 0; i < 2; ++i) {
        auto found = animation.clipsByName.find(names[i]);
        const auto s = static_cast<std::int16_t>(ranges[i][0]);
        const auto e = static_cast<std::int16_t>(ranges[i][1]);
        if (found == animation.clipsByName.end()) {
            indices[i] = count + added++;
            animation.clipsByName[names[i]] = { indices[i], s, e };
        } else {
            found->second.start = s;
            found->second.end = e;
            indices[i] = found->second.index;
        }
    }
    // The vector must grow before setClip writes to the new indices. Growing may move the clips
    // and invalidate pointers to them.
    if (added > 0)
        animation.clips.resize(static_cast<std::size_t>(count + added));
    for (std::size_t i = 0; i < 2; ++i) {
        const AnimationClipEntry& entry = animation.clipsByName[names[i]];
        if (entry.index >= 0 && static_cast<std::size_t>(entry.index) < animation.clips.size())
            setClip(animation.clips[static_cast<std::size_t>(entry.index)], names[i], entry.start, entry.end,
                animation.frameCount());
    }
}

// Names take the form "file#clip" or a plain name. A plain name is tried as a clip of the model's
// own animation, then as a file, whose clip 0 is used. Failing that, the model's clip "all" is
// returned, with index -1 if it is absent and a null animation if the model has none.
std::pair<SkeletalAnimation*, std::int32_t> resolveAnimationClip(std::string_view name, std::string_view modelPath)
{
    SkeletalAnimation* own = findSkeletalAnimation(getFileBaseName(modelPath));
    const auto fallback = [own]() -> std::pair<SkeletalAnimation*, std::int32_t> {
        return { own, own != nullptr ? own->clipIndex("all") : -1 };
    };
    const auto hash = name.find('#');
    if (hash == std::string_view::npos) {
        if (own != nullptr && own->clipIndex(name) >= 0)
            return { own, own->clipIndex(name) };
        if (SkeletalAnimation* file = findSkeletalAnimation(name); file != nullptr)
            return { file, 0 };
        return fallback();
    }
    // Once the named file is found there is no fallback: an unknown clip in it gives that file
    // with index -1, so callers must check the index as well as the pointer.
    if (SkeletalAnimation* file = findSkeletalAnimation(name.substr(0, hash)); file != nullptr)
        return { file, file->clipIndex(name.substr(hash + 1)) };
    return fallback();
}

// Follows the lookups of resolveAnimationClip but leaves out the fallback to "all", so a name that
// would merely fall back counts as missing.
bool hasSkeletalClip(std::string_view name, std::string_view modelPath)
{
    const auto hash = name.find('#');
    if (hash == std::string_view::npos) {
        const SkeletalAnimation* own = findSkeletalAnimation(getFileBaseName(modelPath));
        return (own != nullptr && own->clipIndex(name) >= 0) || findSkeletalAnimation(name) != nullptr;
    }
    const SkeletalAnimation* file = findSkeletalAnimation(name.substr(0, hash));
    return file != nullptr && file->clipIndex(name.substr(hash + 1)) >= 0;
}

std::vector<Quaternion>& getPoseBuffer(std::size_t depth)
{
    auto& buffers = registry().poseBuffers;
    // Growing the outer vector may move the buffers, so a reference obtained earlier is no longer
    // valid after a call with a greater depth.
    if (buffers.size() <= depth)
        buffers.resize(depth + 1);
    const auto length = static_cast<std::size_t>(std::max(BoneNames::count(), 0));
    // Brings every depth up to the current number of bone names. Existing contents are kept, so a
    // reused buffer still holds its last pose until the caller overwrites it.
    for (auto& buffer : buffers) {
        if (buffer.size() < length)
            buffer.resize(length, Quaternion {});
    }
    return buffers[depth];
}

Quaternion blendRotations(const Quaternion& a, const Quaternion& b, float w)
{
    const float dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    Quaternion r {};
    // A negative dot product means the keys lie on opposite sides, so the blend runs from -a,
    // which is the same rotation as a, to b and takes the short way. Weight 0 then gives -a and
    // weight 1 gives b. The result is not normalized.
    for (std::size_t i = 0; i < 4; ++i)
        r[i] = dot < 0.0f ? (a[i] + b[i]) * w - a[i] : a[i] + (b[i] - a[i]) * w;
    return r;
}

// Corrects by one turn at most, so differences within 540 degrees either way end up within 180:
// 190 becomes -170. Exactly 180 or -180 is left as it is.
float wrapAngleDifference(float d)
{
    if (d > 180.0f)
        return d - 360.0f;
    if (d < -180.0f)
        return d + 360.0f;
    return d;
}

Quaternion sampleClipRotation(const SkeletalAnimation& animation, std::int32_t clip, std::int32_t boneId, float phase)
{
    const std::int32_t local = animation.localBone(boneId);
    FramePair p;
    // A bone missing from the file and an unknown clip both read as no rotation, whereas
    // sampleClipPose leaves such entries untouched.
    if (local < 0 || !framePair(animation, clip, phase, animation.frameCount(), p))
        return identityRotation;
    const auto& keys = animation.rotations[static_cast<std::size_t>(local)];
    return blendRotations(keys[static_cast<std::size_t>(p.k0)], keys[static_cast<std::size_t>(p.k1)], p.w);
}

// Writes the output by registered bone id, not by the file's bone order. Entries of bones this
// animation lacks keep what the caller put there, and an unknown clip changes nothing, so the
// caller must fill the span beforehand.
void sampleClipPose(const SkeletalAnimation& animation, std::int32_t clip, float phase, std::span<Quaternion> out)
{
    FramePair p;
    if (!framePair(animation, clip, phase, animation.frameCount(), p))
        return;
    for (std::size_t bone = 0; bone < animation.bones.size() && bone < animation.rotations.size(); ++bone) {
        const std::int32_t id = animation.bones[bone].nameId;
        if (id < 0 || static_cast<std::size_t>(id) >= out.size())
            continue;
        const auto& keys = animation.rotations[bone];
        out[static_cast<std::size_t>(id)]
            = blendRotations(keys[static_cast<std::size_t>(p.k0)], keys[static_cast<std::size_t>(p.k1)], p.w);
    }
}

bool sampleClipNodeTrack(
    const SkeletalAnimation& animation, std::int32_t clip, std::string_view trackName, float phase, AngleTriple& out)
{
    // Cleared first, so a false result leaves zeros instead of old values.
    out = {};
    const std::int32_t track = animation.nodeTrackIndex(trackName);
    FramePair p;
    // The frame count comes from the track itself, and only once the track is found, so an index
    // of -1 is not used on the list.
    const auto frames
        = track >= 0 ? static_cast<std::int32_t>(animation.nodeTracks[static_cast<std::size_t>(track)].size()) : 0;
    if (track < 0 || !framePair(animation, clip, phase, frames, p))
        return false;
    const auto& keys = animation.nodeTracks[static_cast<std::size_t>(track)];
    out = blendAngles(keys[static_cast<std::size_t>(p.k0)], keys[static_cast<std::size_t>(p.k1)], p.w);
    return true;
}

AngleTriple sampleClipRootOffset(const SkeletalAnimation& animation, std::int32_t clip, float phase)
{
    FramePair p;
    // An unknown clip or an empty offset list yields a zero offset.
    if (!framePair(animation, clip, phase, static_cast<std::int32_t>(animation.rootOffsets.size()), p))
        return {};
    const auto& keys = animation.rootOffsets;
    return blendAngles(keys[static_cast<std::size_t>(p.k0)], keys[static_cast<std::size_t>(p.k1)], p.w);
}

// Destroys the animations and buffers, so pointers and references obtained earlier become invalid.
// Clearing the flag lets loadAllSkeletalAnimations read the bundle again; registered bone names
// and the installed hook are not touched here.
void resetSkeletalAnimationsForTests()
{
    Registry& r = registry();
    r.animations.clear();
    r.poseBuffers.clear();
    r.loadedAll = false;
}
