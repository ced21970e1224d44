/*
 * Follows an animation from encoded bytes to a sampled rotation. The generator encodes a
 * description, the parser turns the bytes into tracks and clips, registration stores the result
 * under a name, and finishing must follow before clips are sampled by bone name id. Clips are
 * addressed by index and resolved from names, with a backward twin after each named clip. The
 * animation registry and the bone name table are global, so the fixture clears both around each
 * test, and pointers into the registry are used only within the test that loaded them.
 */
#include "engine/display/SkeletalAnimation.h"

#include "engine/resources/BoneNames.h"
#include "engine/resources/Data.h"
#include "tools/AnimGenerator.h"
#include "tools/ModelGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

namespace {

class SkeletalAnimationTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset()
    {
        resetSkeletalAnimationsForTests();
        BoneNames::resetForTest();
    }

    // A file of the given bones and frames with the angles of `angle(frame, bone)`.
    static AnimFileContents contents(std::uint32_t version, std::uint32_t encoding, std::size_t bones,
        std::size_t frames, float (*angle)(std::size_t, std::size_t, std::size_t))
    {
        // Bone 0 is the root with an empty parent name, and the other bones all hang from it. That
        // gives the smallest hierarchy in which both kinds of parent entry get encoded.
        AnimFileContents c;
        c.version = version;
        c.encoding = encoding;
        for (std::size_t b = 0; b < bones; ++b)
            c.bones.emplace_back("Bone" + std::to_string(b), b == 0 ? "" : "Bone0");
        // File contents are indexed frame first, then bone, then axis. The parsed eulerRotations
        // are indexed bone first, then frame, so the tests swap the first two indices when
        // comparing.
        c.boneAngles.assign(frames, std::vector<std::array<float, 3>>(bones));
        for (std::size_t f = 0; f < frames; ++f) {
            for (std::size_t b = 0; b < bones; ++b) {
                for (std::size_t k = 0; k < 3; ++k)
                    c.boneAngles[f][b][k] = angle(f, b, k);
            }
        }
        // One offset per frame, whatever the number of bones. The encoded offsets thus take 12
        // bytes per frame at the end of the file.
        c.rootOffsets.assign(frames, { 0.0f, 0.0f, 0.0f });
        return c;
    }

    static Data clipList(const std::string& xml)
    {
        Data d;
        // The declaration is put in front when the text has none, so an empty string still becomes
        // a document with no clip list in it.
        d.parseXml(xml.starts_with("<?xml") ? xml : "<?xml version=\"1.0\"?>\n" + xml);
        return d;
    }

    // Parses, registers and finishes an animation.
    static SkeletalAnimation* load(const std::string& name, const std::vector<std::uint8_t>& bytes, const Data* clips)
    {
        // The animation is parsed into a local and moved into the registry, so only the returned
        // pointer is valid for use afterwards. Null means either that the bytes did not parse or
        // that the name was refused; finishing is skipped in both cases.
        SkeletalAnimation a;
        if (!parseSkeletalAnimation(bytes, clips, a))
            return nullptr;
        SkeletalAnimation* registered = registerSkeletalAnimation(name, std::move(a));
        // Finishing works on the registered object, since the local has been moved from by now.
        if (registered != nullptr)
            finishSkeletalAnimation(*registered);
        return registered;
    }

    static void expectQuaternionNear(const Quaternion& a, const Quaternion& b, float tolerance)
    {
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(a[i], b[i], tolerance) << "component " << i;
    }
};

float zeroAngle(std::size_t, std::size_t, std::size_t)
{
    return 0.0f;
}

// Gives a different value for each index used here, so swapped frame, bone or axis indices show
// up. Frame 2, bone 1, axis 2 gives 20 + 1.5 + 0.5 = 22. The values are multiples of 0.25, which a
// float holds exactly, so they can be compared with EXPECT_EQ.
float rampAngle(std::size_t frame, std::size_t bone, std::size_t axis)
{
    return static_cast<float>(frame) * 10.0f + static_cast<float>(bone) * 1.5f + static_cast<float>(axis) * 0.25f;
}

TEST_F(SkeletalAnimationTest, VersionTwoFloatFilesRoundTripTheAnglesExactly)
{
    // Version 2 with encoding 0 stores the angles as floats, so no tolerance is needed below.
    const auto bytes = AnimGenerator::encode(contents(2, 0, 2, 3, rampAngle));
    SkeletalAnimation a;
    ASSERT_TRUE(parseSkeletalAnimation(bytes, nullptr, a));
    ASSERT_EQ(a.frameCount(), 3);
    for (std::size_t b = 0; b < 2; ++b) {
        for (std::size_t f = 0; f < 3; ++f) {
            for (std::size_t k = 0; k < 3; ++k)
                EXPECT_EQ(a.eulerRotations[b][f][k], rampAngle(f, b, k));
        }
    }
}

TEST_F(SkeletalAnimationTest, VersionOneFilesRoundTripSixteenBitAnglesWithoutAnEncodingWord)
{
    const auto bytes = AnimGenerator::encode(contents(1, 0, 2, 3, rampAngle));
    const auto floats = AnimGenerator::encode(contents(2, 0, 2, 3, rampAngle));
    SkeletalAnimation a;
    ASSERT_TRUE(parseSkeletalAnimation(bytes, nullptr, a));
    // 16-bit angles with no encoding word: the counts sit at offset 8.
    std::int32_t bones = 0;
    // The magic and the version take four bytes each, and version 1 goes straight on to the bone
    // count. In version 2 the encoding word sits at offset 8 and moves the bone count to 12.
    std::memcpy(&bones, bytes.data() + 8, 4);
    EXPECT_EQ(bones, 2);
    EXPECT_LT(bytes.size(), floats.size());
    for (std::size_t b = 0; b < 2; ++b) {
        for (std::size_t f = 0; f < 3; ++f) {
            // The tolerance is one step of the 16-bit scale, 360 / 32765 or about 0.011 degrees.
            // Rounding to the nearest step loses at most half of that.
            for (std::size_t k = 0; k < 3; ++k)
                EXPECT_NEAR(a.eulerRotations[b][f][k], rampAngle(f, b, k), 360.0 / 32765.0);
        }
    }
}

TEST_F(SkeletalAnimationTest, ASixteenBitValueOf32765IsExactlyAFullTurn)
{
    // Version 1, one bone "A", one frame, flag X only, the key 32765.
    std::vector<std::uint8_t> bytes = { 'A', 'N', 'I', 'M', 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 'A', 0, 0,
        0x01, 0xFD, 0x7F, 0, 0, 0, 0 };
    // Adds the root offset of the single frame, three zero floats, without which the file would be
    // cut short.
    bytes.resize(bytes.size() + 12, 0);
    SkeletalAnimation a;
    ASSERT_TRUE(parseSkeletalAnimation(bytes, nullptr, a));
    EXPECT_EQ(a.eulerRotations[0][0][0], 360.0f);
}

TEST_F(SkeletalAnimationTest, ThreeBonesByThreeFramesUseFiveFlagBytesAndZeroFlagsGiveTheIdentity)
{
    const auto bytes = AnimGenerator::encode(contents(1, 0, 3, 3, zeroAngle));
    // Header 20, names "Bone0\0\0" + 2 x "BoneN\0Bone0\0", flags, no keys, unused word, offsets.
    const std::size_t names = 7 + 2 * 12;
    // Three bones by three frames make nine angle triples, and five flag bytes fit two triples to
    // a byte, with the last one half used. Packing the 27 flags end to end would take only four.
    // The whole file is 20 + 31 + 5 + 4 + 36 = 96 bytes.
    EXPECT_EQ(bytes.size(), 20 + names + 5 + 4 + 3 * 12);
    SkeletalAnimation a;
    ASSERT_TRUE(parseSkeletalAnimation(bytes, nullptr, a));
    for (const auto& track : a.rotations) {
        for (const Quaternion& q : track)
            EXPECT_EQ(q, (Quaternion { 0, 0, 0, 1 }));
    }
}

TEST_F(SkeletalAnimationTest, ClipListsGiveNamePairsInNameOrder)
{
    const auto bytes = AnimGenerator::encode(contents(1, 0, 1, 30, zeroAngle));
    // "walk" comes first in the document but must come out after "idle": indices follow the names
    // and not the document order.
    const Data clips = clipList("<animations><walk><start>0</start><end>10</end></walk>"
                                "<idle><start>11</start><end>20</end></idle></animations>");
    SkeletalAnimation* a = load("unit", bytes, &clips);
    ASSERT_NE(a, nullptr);
    const std::vector<std::string> order { "idle", "idle_reverse", "walk", "walk_reverse" };
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(a->clipIndex(order[i]), static_cast<std::int32_t>(i)) << order[i];
    // Index 3 is "walk_reverse". It swaps the ends of walk, so its span is 0 - 10 = -10, while its
    // duration stays positive: 10 frames at 0.03333 seconds each.
    const AnimationClip* reverse = a->clip(3);
    ASSERT_NE(reverse, nullptr);
    EXPECT_EQ(reverse->startFrame(), 10);
    EXPECT_EQ(reverse->endFrame(), 0);
    EXPECT_EQ(reverse->frameSpan, -10);
    EXPECT_FLOAT_EQ(reverse->duration, 0.3333f);
}

// A file of 12 frames has the last frame 11, and both ends of a clip are clamped into 0 to 11
// before the span is taken. An end of 40 becomes 11, so a start of 5 gives a span of 6. A start of
// 70000 becomes 11, and with the end at 2 the clip runs backwards with a span of -9.
TEST_F(SkeletalAnimationTest, ClipFramesAreClampedIntoTheFile)
{
    struct Case {
        const char* xml;
        std::int32_t start;
        std::int32_t span;
    };
    const Case cases[] = {
        { "", 0, 11 }, // no list: the single clip "" over the whole file
        { "<animations></animations>", 0, 11 },
        { "<animations><a><start>5</start><end>40</end></a></animations>", 5, 6 },
        { "<animations><a><start>-3</start><end>4</end></a></animations>", 0, 4 },
        { "<animations><a><start>70000</start><end>2</end></a></animations>", 11, -9 },
    };
    for (const Case& c : cases) {
        SkeletalAnimation a;
        // The clip list pointer is never null here, so the first two cases show that a list
        // without entries also falls back to one clip over the whole file.
        const Data clips = clipList(c.xml);
        ASSERT_TRUE(parseSkeletalAnimation(AnimGenerator::encode(contents(1, 0, 1, 12, zeroAngle)), &clips, a));
        ASSERT_FALSE(a.clips.empty());
        EXPECT_EQ(a.clips[0].startFrame(), c.start) << c.xml;
        EXPECT_EQ(a.clips[0].frameSpan, c.span) << c.xml;
    }
}

TEST_F(SkeletalAnimationTest, DamagedFilesAreRefused)
{
    const std::vector<std::uint8_t> good = AnimGenerator::encode(contents(2, 0, 2, 3, rampAngle));
    // Overwrites one header count in a copy of the good file. In version 2 the bone count is at
    // offset 12, the frame count at 16 and the track count at 20; the names begin at 24.
    const auto withCount = [&good](std::size_t offset, std::int32_t value) {
        std::vector<std::uint8_t> b = good;
        std::memcpy(b.data() + offset, &value, 4);
        return b;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // The cuts are measured against the layout. Byte 14 lies inside the bone count. From the end,
    // 36 bytes are the root offsets of three frames and 4 are the unused word, so one byte more
    // cuts into the last key. Byte 33 lies inside the second bone's name: the names start at 24,
    // "Bone0" with its empty parent takes 7 bytes, and two letters of "Bone1" follow. The huge
    // counts would overflow 32-bit size calculations.
    std::vector<Case> cases = {
        { "empty", {} },
        { "header cut", std::vector<std::uint8_t>(good.begin(), good.begin() + 14) },
        { "negative bones", withCount(12, -1) },
        { "zero frames", withCount(16, 0) },
        { "negative frames", withCount(16, -5) },
        { "negative tracks", withCount(20, -2) },
        { "huge bones", withCount(12, 0x7FFFFFFF) },
        { "huge frames", withCount(16, 0x7FFFFFFF) },
        { "huge tracks", withCount(20, 1000000) },
        { "root offsets cut", std::vector<std::uint8_t>(good.begin(), good.end() - 1) },
        { "keys cut", std::vector<std::uint8_t>(good.begin(), good.end() - 4 - 36 - 1) },
        { "name without end", std::vector<std::uint8_t>(good.begin(), good.begin() + 33) },
    };
    for (const Case& c : cases) {
        SkeletalAnimation a;
        EXPECT_FALSE(parseSkeletalAnimation(c.bytes, nullptr, a)) << c.what;
    }
    SkeletalAnimation a;
    // The untouched bytes must parse; otherwise the refusals above could come from the base file
    // and not from the damage.
    EXPECT_TRUE(parseSkeletalAnimation(good, nullptr, a));
}

TEST_F(SkeletalAnimationTest, ASecondAnimationWithTheSameBaseNameIsRefusedAndTheFirstStays)
{
    SkeletalAnimation* first = load("unit", AnimGenerator::encode(contents(1, 0, 1, 4, zeroAngle)), nullptr);
    ASSERT_NE(first, nullptr);
    // The second file has another bone count and frame count, so if it had replaced the first, the
    // frame count of 4 checked below would have become 9.
    EXPECT_EQ(load("unit", AnimGenerator::encode(contents(1, 0, 2, 9, zeroAngle)), nullptr), nullptr);
    EXPECT_EQ(findSkeletalAnimation("unit"), first);
    EXPECT_EQ(first->frameCount(), 4);
}

TEST_F(SkeletalAnimationTest, EulerAnglesBecomeTheProductOfTheAxisRotations)
{
    struct Case {
        float x, y, z;
    };
    const Case cases[] = { { 0, 0, 0 }, { 90, 0, 0 }, { 0, 90, 0 }, { 0, 0, 90 }, { 30, -45, 60 }, { -90, 0, 0 },
        { 270, 0, 0 }, { 0, 720, 0 }, { 170, 100, -300 } };
    for (const Case& c : cases) {
        const auto axis = [](float degrees) {
            // Quaternions use half the angle, so degrees turn into radians with pi / 360 instead
            // of pi / 180. For 90 degrees h is pi / 4, and a turn about X alone gives (0.7071, 0,
            // 0, 0.7071).
            const double h = degrees * 3.14159265358979323846 / 360.0;
            return std::pair<double, double> { std::cos(h), std::sin(h) };
        };
        const auto [cx, sx] = axis(c.x);
        const auto [cy, sy] = axis(c.y);
        const auto [cz, sz] = axis(c.z);
        // qZ qX qY by the Hamilton product.
        const Quaternion expected { static_cast<float>(sx * cy * cz - cx * sy * sz),
            static_cast<float>(cx * sy * cz + sx * cy * sz), static_cast<float>(cx * cy * sz + sx * sy * cz),
            static_cast<float>(cx * cy * cz - sx * sy * sz) };
        const Quaternion q = eulerToQuaternion(c.x, c.y, c.z);
        // Compares signs as well, although q and -q are the same rotation. 270 degrees about X
        // must give w = cos(135°) = -0.7071, so the conversion may not flip a result to positive
        // w.
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(q[i], expected[i], 5e-4f) << c.x << " " << c.y << " " << c.z << " component " << i;
    }
}

TEST_F(SkeletalAnimationTest, AnglesThatAreNotNumbersGiveNoTurn)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(eulerToQuaternion(nan, inf, -inf), (Quaternion { 0, 0, 0, 1 }));
    // Version 2 with encoding 0 writes floats, so the NaN survives encoding and reaches the
    // parser. A 16-bit key could not carry it.
    AnimFileContents c = contents(2, 0, 1, 2, zeroAngle);
    c.boneAngles[1][0] = { nan, 0, 0 };
    SkeletalAnimation* a = load("unit", AnimGenerator::encode(c), nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->rotations[0][1], (Quaternion { 0, 0, 0, 1 }));
    // Phases outside [0, 1] hold at the ends of the clip.
    EXPECT_EQ(sampleClipRotation(*a, 0, findBoneNameId("Bone0"), nan), (Quaternion { 0, 0, 0, 1 }));
    // With no clip list, clip 0 spans the whole two-frame file, so a phase of 7 holds at frame 1.
    EXPECT_EQ(sampleClipRotation(*a, 0, findBoneNameId("Bone0"), 7.0f), (Quaternion { 0, 0, 0, 1 }));
}

TEST_F(SkeletalAnimationTest, SamplingInterpolatesBetweenKeysAndReverseClipsWalkBackwards)
{
    AnimFileContents c = contents(2, 0, 1, 3, zeroAngle);
    // Frame 0 stays at zero, so the three keys are 0, 90 and 180 degrees about X.
    c.boneAngles[1][0] = { 90, 0, 0 };
    c.boneAngles[2][0] = { 180, 0, 0 };
    const Data clips = clipList("<animations><all><start>0</start><end>2</end></all></animations>");
    SkeletalAnimation* a = load("unit", AnimGenerator::encode(c), &clips);
    ASSERT_NE(a, nullptr);
    const std::int32_t bone = findBoneNameId("Bone0");
    const Quaternion k0 = eulerToQuaternion(0, 0, 0);
    const Quaternion k1 = eulerToQuaternion(90, 0, 0);
    const Quaternion k2 = eulerToQuaternion(180, 0, 0);
    EXPECT_EQ(sampleClipRotation(*a, a->clipIndex("all"), bone, 0.0f), k0);
    // The phase is scaled by the clip's span: 0.25 × 2 = 0.5, halfway from key 0 to key 1. Exact
    // equality works because the expected value comes from the same blend function.
    EXPECT_EQ(sampleClipRotation(*a, a->clipIndex("all"), bone, 0.25f), blendRotations(k0, k1, 0.5f));
    EXPECT_EQ(sampleClipRotation(*a, a->clipIndex("all"), bone, 1.0f), k2);
    // The reverse clip starts at the last key and walks down.
    EXPECT_EQ(sampleClipRotation(*a, a->clipIndex("all_reverse"), bone, 0.0f), k2);
    // The backward clip has the span -2, so phase 0.75 lies at frame 2 - 1.5 = 0.5. It is reached
    // from key 1 on the way to key 0, hence the order of the blend's arguments.
    EXPECT_EQ(sampleClipRotation(*a, a->clipIndex("all_reverse"), bone, 0.75f), blendRotations(k1, k0, 0.5f));
}

TEST_F(SkeletalAnimationTest, BlendsTakeTheShortArc)
{
    const Quaternion a { 0, 0, 0, 1 };
    const Quaternion b { 0, 0, 0.1f, -0.995f };
    // The dot product of a and b is -0.995, so b is close to -a, which is the same rotation as a.
    // Blending straight from a to b would pass near zero length; taking -a as the start gives (0,
    // 0, 0.05, -0.9975).
    const Quaternion mid = blendRotations(a, b, 0.5f);
    // (a + b) w - a keeps the blend on the side of -a, halfway to b.
    EXPECT_FLOAT_EQ(mid[3], (1.0f - 0.995f) * 0.5f - 1.0f);
    EXPECT_FLOAT_EQ(mid[2], 0.05f);
    const Quaternion same = blendRotations(a, { 0, 0, 0.1f, 0.995f }, 0.5f);
    // With a positive dot product this is a plain linear blend, 1 - 0.0025 = 0.9975. The result is
    // not normalised: together with z = 0.05 its length is about 0.9988.
    EXPECT_FLOAT_EQ(same[3], 1.0f + (0.995f - 1.0f) * 0.5f);
}

TEST_F(SkeletalAnimationTest, UnknownBonesSampleAsTheIdentityAndMissingTracksAreNotFound)
{
    AnimFileContents c = contents(2, 0, 1, 2, rampAngle);
    c.trackNames = { "muzzle" };
    // Indexed by frame, then track: the single track "muzzle" has one triple in each of the two
    // frames.
    c.trackAngles = { { { 170, 0, 0 } }, { { -170, 10, 0 } } };
    SkeletalAnimation* a = load("unit", AnimGenerator::encode(c), nullptr);
    ASSERT_NE(a, nullptr);
    // Registered after the load, so the id is valid in the name table although the animation has
    // no track for it. The other two ids lie below and beyond the table, and all three must sample
    // as no turn.
    const std::int32_t later = registerBoneName("Later");
    for (std::int32_t id : { -1, later, 9999 })
        EXPECT_EQ(sampleClipRotation(*a, 0, id, 0.5f), (Quaternion { 0, 0, 0, 1 })) << id;
    EXPECT_EQ(sampleClipRotation(*a, -1, findBoneNameId("Bone0"), 0.5f), (Quaternion { 0, 0, 0, 1 }));
    AngleTriple t {};
    EXPECT_FALSE(sampleClipNodeTrack(*a, 0, "barrel", 0.5f, t));
    ASSERT_TRUE(sampleClipNodeTrack(*a, 0, "muzzle", 0.5f, t));
    // 170 to -170 crosses 180 rather than running back through 0.
    EXPECT_FLOAT_EQ(t[0], 180.0f);
    EXPECT_FLOAT_EQ(t[1], 5.0f);
}

// A bare name is first a clip of the animation named after the model file, without its folder and
// extension, or else an animation whose clip 0 is used. "animation#clip" names both parts. When
// neither is found, the model's own animation plays "all" if it has that clip, yet hasSkeletalClip
// still answers false, because the name itself was not found.
TEST_F(SkeletalAnimationTest, ClipNamesResolveByTheModelFileRules)
{
    const Data own = clipList("<animations><walk><start>0</start><end>3</end></walk>"
                              "<all><start>0</start><end>5</end></all></animations>");
    const Data other = clipList("<animations><fire><start>0</start><end>3</end></fire></animations>");
    SkeletalAnimation* tank = load("tank", AnimGenerator::encode(contents(1, 0, 1, 6, zeroAngle)), &own);
    SkeletalAnimation* gun = load("gun", AnimGenerator::encode(contents(1, 0, 1, 6, zeroAngle)), &other);
    ASSERT_NE(tank, nullptr);
    ASSERT_NE(gun, nullptr);
    struct Case {
        const char* name;
        const char* model;
        SkeletalAnimation* animation;
        std::int32_t index;
        bool has;
    };
    // In name order the tank's clips are all, all_reverse, walk, walk_reverse, and the gun's are
    // fire, fire_reverse, hence index 1 for "gun#fire_reverse". A known animation with an unknown
    // clip keeps that animation with index -1, while an unknown animation falls back to the
    // model's "all". The gun has no "all", so it ends at -1, and a model without an animation
    // gives null.
    const Case cases[] = {
        { "walk", "models/tank.pmb2", tank, tank->clipIndex("walk"), true },
        { "gun", "tank.pmb2", gun, 0, true },
        { "missing", "tank.pmb2", tank, tank->clipIndex("all"), false },
        { "gun#fire_reverse", "tank.pmb2", gun, 1, true },
        { "gun#nothing", "tank.pmb2", gun, -1, false },
        { "none#walk", "tank.pmb2", tank, tank->clipIndex("all"), false },
        { "missing", "gun.pmb2", gun, -1, false },
        { "missing", "plain.pmb2", nullptr, -1, false },
    };
    for (const Case& c : cases) {
        const auto [animation, index] = resolveAnimationClip(c.name, c.model);
        EXPECT_EQ(animation, c.animation) << c.name << " " << c.model;
        EXPECT_EQ(index, c.index) << c.name << " " << c.model;
        EXPECT_EQ(hasSkeletalClip(c.name, c.model), c.has) << c.name << " " << c.model;
    }
}

TEST_F(SkeletalAnimationTest, DefiningAClipTwiceKeepsItsIndicesAndReplacesItsFrames)
{
    // Loaded without a clip list, the animation has only the whole-file clip at index 0, which has
    // no backward twin. That is why "run" gets index 1 and its reverse 2.
    SkeletalAnimation* a = load("unit", AnimGenerator::encode(contents(1, 0, 1, 20, zeroAngle)), nullptr);
    ASSERT_NE(a, nullptr);
    defineAnimationClip(*a, "run", 2, 8);
    const std::int32_t run = a->clipIndex("run");
    const std::int32_t back = a->clipIndex("run_reverse");
    EXPECT_EQ(run, 1);
    EXPECT_EQ(back, 2);
    // Redefining updates the pair in place, so indices already handed out stay valid. The end 30
    // is clamped to the last frame, 19, which gives a span of 15; the backward clip then runs from
    // 19 down to 4.
    defineAnimationClip(*a, "run", 4, 30);
    EXPECT_EQ(a->clipIndex("run"), run);
    EXPECT_EQ(a->clips.size(), 3u);
    EXPECT_EQ(a->clip(run)->startFrame(), 4);
    EXPECT_EQ(a->clip(run)->frameSpan, 15);
    EXPECT_EQ(a->clip(back)->startFrame(), 19);
    EXPECT_EQ(a->clip(back)->frameSpan, -15);
    EXPECT_FLOAT_EQ(a->clip(back)->duration, 15 * 0.03333f);

    SkeletalAnimation* empty = load("empty", AnimGenerator::encode(contents(1, 0, 0, 5, zeroAngle)), nullptr);
    ASSERT_NE(empty, nullptr);
    // An animation without bones loads and registers, but takes no clips: the definition is
    // ignored and the lookup gives -1.
    defineAnimationClip(*empty, "run", 0, 3);
    EXPECT_EQ(empty->clipIndex("run"), -1);
}

TEST_F(SkeletalAnimationTest, PoseBuffersFollowTheBoneRegistry)
{
    registerBoneName("a");
    // Buffers grow on access. Buffer 2 has one entry here and must have three when asked again
    // after two more names are registered.
    EXPECT_EQ(getPoseBuffer(2).size(), 1u);
    registerBoneName("b");
    registerBoneName("c");
    EXPECT_EQ(getPoseBuffer(0).size(), 3u);
    EXPECT_EQ(getPoseBuffer(2).size(), 3u);
}

// Frames between two keys are interpolated: the spine goes from 0 to 40 over frames 0 to 4, so
// frame 1 has 10, and its third angle has -8 / 4 = -2. A track or root with a single key holds it
// over the whole animation, so the root offset given for frame 4 already applies at frame 0. The
// bone loses its "Bip01 " prefix on the way through the file.
TEST_F(SkeletalAnimationTest, GeneratorDescriptionsFillFramesBetweenKeysAndWriteTheirClipList)
{
    const char* text = "anim walker\nversion 2\nframes 5\nbone \"Bip01 Spine\" -\ntrack gun\n"
                       "key 0 \"Bip01 Spine\" 0 0 0\nkey 4 \"Bip01 Spine\" 40 0 -8\nkey 2 gun 0 90 0\n"
                       "root 4 0 0 12\nclip step 1 3\n";
    AnimDescription d;
    std::string error;
    ASSERT_TRUE(AnimGenerator::parse(text, d, error)) << error;
    const Data clips = clipList(AnimGenerator::clipList(d));
    SkeletalAnimation* a = load("walker", AnimGenerator::encode(AnimGenerator::build(d)), &clips);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->bones[0].name, "Spine");
    EXPECT_EQ(a->eulerRotations[0][1], (AngleTriple { 10, 0, -2 }));
    EXPECT_EQ(a->nodeTracks[0][4], (AngleTriple { 0, 90, 0 }));
    EXPECT_EQ(a->rootOffsets[0], (AngleTriple { 0, 0, 12 }));
    EXPECT_EQ(a->clipIndex("step_reverse"), 1);
    EXPECT_EQ(a->clip(0)->frameSpan, 2);

    for (const char* bad :
        { "frames 0\nanim x\n", "anim x\nkey 0 nobody 0 0 0\n", "anim x\nversion 3\n", "bone a\n" }) {
        AnimDescription ignored;
        EXPECT_FALSE(AnimGenerator::parse(bad, ignored, error)) << bad;
    }
}

TEST_F(SkeletalAnimationTest, TheCreepAnimationTakesItsClipsFromTheModelCompanion)
{
    const auto read = [](const std::string& path) {
        std::ifstream in(std::string(KM_SOURCE_DIR) + "/" + path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    ModelDescription model;
    AnimDescription anim;
    std::string error;
    ASSERT_TRUE(ModelGenerator::parse(read("tools/models/human_creep.txt"), model, error)) << error;
    ASSERT_TRUE(AnimGenerator::parse(read("tools/anims/human_creep.txt"), anim, error)) << error;
    EXPECT_FALSE(anim.ownClipList);
    // The clip ranges come from the model's description, so they only fit the animation if both
    // have the same number of frames.
    EXPECT_EQ(anim.frames, model.frames);
    // One document serves the model reader and the animation reader.
    const Data companion = clipList(ModelGenerator::companionDocument(model));
    SkeletalAnimation* a = load("human_creep", AnimGenerator::encode(AnimGenerator::build(anim)), &companion);
    ASSERT_NE(a, nullptr);
    const std::vector<std::string> order { "attack", "attack_reverse", "climb", "climb_reverse", "climbattack",
        "climbattack_reverse", "climbidle", "climbidle_reverse", "climbtowalk", "climbtowalk_reverse", "idle",
        "idle_reverse", "jump", "jump_reverse", "jumpidle", "jumpidle_reverse", "ranged_idle", "ranged_idle_reverse",
        "ranged_walk", "ranged_walk_reverse", "shoot", "shoot_reverse", "walk", "walk_reverse", "walktoclimb",
        "walktoclimb_reverse" };
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(a->clipIndex(order[i]), static_cast<std::int32_t>(i)) << order[i];
    EXPECT_EQ(a->clip(a->clipIndex("walk"))->frameSpan, 29);
    // localBone maps an id of the global name table to this animation's own bone index; zero or
    // more means that the bone is present.
    for (const char* bone : { "Root", "Spine", "Head", "R Hand" })
        EXPECT_GE(a->localBone(findBoneNameId(bone)), 0) << bone;
}

TEST_F(SkeletalAnimationTest, GeneratedBytesMatchTheFileLayout)
{
    // Filled in by hand and compared with literal bytes, so the layout is checked without the
    // parser. A round trip alone would also pass if encoder and parser shared the same mistake.
    AnimFileContents c;
    c.version = 1;
    c.bones = { { "A", "" } };
    c.trackNames = { "t" };
    // Only Y is not zero, so only the Y flag is set and only one key is written. The track angles
    // below have no flags and are written in full even when they are zero.
    c.boneAngles = { { { 0, 90, 0 } } };
    c.trackAngles = { { { 0, 0, 0 } } };
    c.rootOffsets = { { 1.0f, 0, 0 } };
    const std::vector<std::uint8_t> expected = { 'A', 'N', 'I', 'M', 1, 0, 0, 0, // magic, version
        1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, // bones, frames, tracks
        't', 0, 'A', 0, 0, // track name, bone name and parent
        0x02, // flags: Y only
        0xFF, 0x1F, // 90 degrees: round(32765 / 4) = 8191
        0, 0, 0, 0, 0, 0, // the track's three angles
        0, 0, 0, 0, // unused word
        0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0 };
    EXPECT_EQ(AnimGenerator::encode(c), expected);
}

} // namespace
