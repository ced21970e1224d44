/*
 * Exercises Pmb2Reader on files built in memory: the sectioned layout of version 1.03 and the
 * older legacy layout. Most tests start from smallFile(), the writer's output for
 * smallCollection(), or assemble single sections with Bytes and sectionedFile(), then pass the
 * bytes through readBytes() and inspect the filled Pmb2File. Refusal tests damage a valid file in
 * one place and expect a false result, and several also expect a log line on stdout, which they
 * capture. The patch positions are byte offsets into the small collection's file, so a change to
 * that collection or to the written layout moves them.
 */
#include "engine/resources/Pmb2Reader.h"

#include "Pmb2TestFiles.h"
#include "engine/resources/Pmb2Writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

std::vector<std::uint8_t> smallFile()
{
    // The bytes come from the real writer, so the fixed offsets used further down hold as long as
    // the writer's golden-bytes test does.
    std::vector<std::uint8_t> bytes;
    Pmb2Writer::write(smallCollection(), bytes);
    return bytes;
}

// Tests pass options to switch a part off; the default argument is a default-built option set. For
// an empty vector data() may be null, so the reader can be handed a null pointer with size 0.
bool readBytes(const std::vector<std::uint8_t>& bytes, Pmb2File& out, const Pmb2ReadOptions& options = {})
{
    return Pmb2Reader::read(bytes.data(), static_cast<std::int32_t>(bytes.size()), options, out);
}

// A data section of one mesh with `vertices` vertices, no triangles and the given channel
// descriptors (code, type, size, components, keyframes).
std::vector<std::uint8_t> oneMeshData(std::int32_t vertices, const std::vector<std::array<std::int32_t, 5>>& channels)
{
    // The header fields are offset 0, scale 1, no materials, one mesh, one stored frame and one
    // frame. With a single stored frame, a channel in "chnd" needs just one 16-bit keyframe index
    // after its vertex data.
    Bytes b;
    b.f32(0).f32(1).i32(0).i32(1).i32(1).i32(1);
    // After the name come material, triangle count, vertex count, index type, index size and
    // channel count. Type 3 with size 2 is the 16-bit index pair that smallCollection() also uses,
    // so the mesh header stays valid although there are no triangles.
    b.str("m").i32(0).i32(0).i32(vertices).i32(3).i32(2).i32(static_cast<std::int32_t>(channels.size()));
    for (const auto& c : channels)
        b.i32(c[0]).i32(c[1]).i32(c[2]).i32(c[3]).i32(c[4]);
    return b.data;
}

// The picked elements show the strides. A dummy track has six floats per stored frame, so
// track[10] is the fifth float of the second frame, 180. Skin weights come four per vertex, so
// weights[8] is the first weight of the third vertex. Frames 0 and 1 both map to stored frame 0,
// and frame 2 maps to stored frame 1. Indices stay raw little-endian bytes, two per index.
TEST(Pmb2Reader, ReadsEveryPartOfASmallFile)
{
    Pmb2File file;
    ASSERT_TRUE(readBytes(smallFile(), file));
    EXPECT_FLOAT_EQ(file.scale, 100.0f);
    EXPECT_EQ(file.frameToStored, (std::vector<std::uint16_t> { 0, 0, 1 }));
    EXPECT_EQ(file.storedFrameNumbers, (std::vector<std::uint16_t> { 0, 2 }));
    ASSERT_EQ(file.meshes.size(), 1u);
    const Pmb2Mesh& mesh = file.meshes[0];
    EXPECT_EQ(mesh.name, "body");
    EXPECT_EQ(mesh.indices, (std::vector<std::uint8_t> { 0, 0, 1, 0, 2, 0 }));
    ASSERT_EQ(mesh.channels.size(), 1u);
    EXPECT_EQ(mesh.channels[0].slot, 0);
    EXPECT_EQ(mesh.channels[0].keyframeCount, 2);
    EXPECT_EQ(mesh.boundsCount, 2);
    EXPECT_FLOAT_EQ(mesh.maximums[1][2], 0.6f);
    ASSERT_EQ(file.dummies.size(), 1u);
    EXPECT_FLOAT_EQ(file.dummies[0].track[10], 180.0f);
    ASSERT_EQ(file.bones.size(), 2u);
    EXPECT_EQ(file.bones[1].parentName, "Root");
    EXPECT_EQ(mesh.skin.weights[8], 30000);
    ASSERT_EQ(file.attachments.size(), 1u);
    EXPECT_EQ(file.attachments[0].boneName, "arm");
}

// The prefix is 13 bytes (magic, one byte, version, section count) plus 8 bytes per directory
// entry, and the directory is padded to ten entries. Seven sections thus still give 13 + 80 = 93,
// where "data" begins with its offset field. A reader that sized the directory by the real count
// would look at byte 69 instead.
TEST(Pmb2Reader, TheFirstBodyFollowsATenEntryDirectoryForSevenSections)
{
    std::vector<std::uint8_t> bytes = smallFile();
    const float offset = 7.0f;
    std::memcpy(&bytes[93], &offset, 4);
    Pmb2File file;
    ASSERT_TRUE(readBytes(bytes, file));
    EXPECT_FLOAT_EQ(file.offset, 7.0f);
}

TEST(Pmb2Reader, TwelveSectionsGiveA109BytePrefixAndUnknownTagsAreSkipped)
{
    const std::vector<std::uint8_t> small = smallFile();
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> sections;
    // The section bodies are lifted out of the small file and packed again, so the content stays
    // the same while the directory grows.
    for (const char* tag : { "data", "anim", "bnds", "dums", "face", "chnd", "bone" }) {
        const std::int64_t at = sectionOffset(small, tag);
        std::int32_t size = 0;
        // sectionOffset() yields the position of a body but not its length, so the size is fetched
        // from the matching directory entry, four bytes after its tag.
        for (int i = 0; i < 7; ++i) {
            if (std::string_view(reinterpret_cast<const char*>(&small[13 + 8 * i]), 4) == tag)
                std::memcpy(&size, &small[13 + 8 * i + 4], 4);
        }
        sections.emplace_back(tag, std::vector<std::uint8_t>(small.begin() + at, small.begin() + at + size));
    }
    // Five extra entries raise the count to 12, past the ten-entry minimum, so the prefix becomes
    // 13 + 8 * 12 = 109 bytes. A repeated unknown tag is no error either.
    for (int i = 0; i < 5; ++i)
        sections.emplace_back("zzzz", std::vector<std::uint8_t> { 0xAB, 0xCD });
    const std::vector<std::uint8_t> bytes = sectionedFile(sections);
    EXPECT_EQ(sectionOffset(bytes, "data"), 109);
    Pmb2File file;
    ASSERT_TRUE(readBytes(bytes, file));
    EXPECT_EQ(file.meshes[0].channels[0].data, smallCollection().meshes[0].channels[0].data);
}

// The sectioned layout accepts a nonzero byte here, while the legacy layout refuses it, as the
// last test shows.
TEST(Pmb2Reader, IgnoresTheFifthByteOfASectionedFile)
{
    std::vector<std::uint8_t> bytes = smallFile();
    bytes[4] = 0x5A;
    Pmb2File file;
    EXPECT_TRUE(readBytes(bytes, file));
}

// The comparison has to stay in float. 1.03f is about 1.02999997, just below the double 1.03, so
// comparing against a double constant would send a valid 1.03 file to the legacy parser.
TEST(Pmb2Reader, VersionDecidesTheLayoutInSinglePrecision)
{
    EXPECT_TRUE(Pmb2Reader::isSectionedVersion(1.03f));
    EXPECT_FALSE(Pmb2Reader::isSectionedVersion(1.0299f));
    const std::vector<std::uint8_t> legacy = legacyFile(1.0299f, 1);
    Pmb2File file;
    ASSERT_TRUE(readBytes(legacy, file));
    EXPECT_EQ(file.meshes[0].name, "hull");
}

// Neither the code nor the size decides alone: code 5 is normalised with one-byte components but
// not with two-byte ones, and code 4 stays unnormalised even with one byte.
TEST(Pmb2Reader, NormalisesByChannelCodeAndComponentSize)
{
    struct Case {
        std::int32_t code, type, size;
        bool normalised;
    };
    for (const Case c :
        { Case { 4, 1, 1, false }, Case { 5, 0, 1, true }, Case { 5, 2, 2, false }, Case { 8, 1, 1, true } }) {
        // One vertex of three components takes size * 3 bytes, followed by the keyframe index of
        // the single stored frame. For size 2 that is 6 + 2 = 8 bytes.
        Bytes chnd;
        for (int i = 0; i < c.size * 3; ++i)
            chnd.u8(0);
        chnd.u16(0);
        // The file holds just "data" and "chnd", so this also relies on the reader accepting a
        // file without the other sections.
        const auto bytes = sectionedFile(
            { { "data", oneMeshData(1, { { c.code, c.type, c.size, 3, 1 } }) }, { "chnd", chnd.data } });
        Pmb2File file;
        ASSERT_TRUE(readBytes(bytes, file)) << c.code;
        ASSERT_EQ(file.meshes[0].channels.size(), 1u);
        EXPECT_EQ(file.meshes[0].channels[0].normalised, c.normalised) << "code " << c.code << " size " << c.size;
    }
}

// Builds a file with bones "a" and "b" (child of "a") and a skin of one vertex carrying the given
// influences. The influence count is one byte, so a list may hold at most 255 entries. The final
// zero is the attachment count.
std::vector<std::uint8_t> skinFile(const std::vector<std::pair<std::uint8_t, std::uint16_t>>& influences)
{
    Bytes bone;
    bone.i32(2).str("a").str("").f32(0).f32(0).f32(0).f32(0).f32(0).f32(0);
    bone.str("b").str("a").f32(0).f32(0).f32(0).f32(0).f32(0).f32(0);
    bone.i32(1).i32(1).u8(static_cast<std::uint8_t>(influences.size()));
    for (const auto& [index, weight] : influences)
        bone.u8(index).u16(weight);
    bone.i32(0);
    return sectionedFile({ { "data", oneMeshData(1, {}) }, { "bone", bone.data } });
}

// The expected bones 0, 1, 0, 1 are those of the first four influences in file order; picking the
// four heaviest would bring in the fifth, 15000 on bone 0. The kept weights add up to 45000, so
// they are scaled by 65535 / 45000, which turns 20000 into about 29127. The sum must hit 65535
// exactly, so rounding may not lose a unit.
TEST(Pmb2Reader, KeepsFourOfSixInfluencesRescaledToTheFullWeight)
{
    Pmb2File file;
    ASSERT_TRUE(readBytes(
        skinFile({ { 0, 20000 }, { 1, 10000 }, { 0, 10000 }, { 1, 5000 }, { 0, 15000 }, { 1, 5535 } }), file));
    const Pmb2Skin& skin = file.meshes[0].skin;
    EXPECT_EQ(skin.boneIndices, (std::vector<std::uint8_t> { 0, 1, 0, 1 }));
    std::uint32_t sum = 0;
    for (std::uint16_t w : skin.weights)
        sum += w;
    EXPECT_EQ(sum, 65535u);
    EXPECT_GT(skin.weights[0], skin.weights[1]);
}

// The two weights already add up to 65535 and stay as they are. The free places repeat bone 0, the
// last one given, which keeps every index valid while the zero weight takes away its effect.
TEST(Pmb2Reader, FewInfluencesRepeatTheLastBoneWithWeightZero)
{
    Pmb2File file;
    ASSERT_TRUE(readBytes(skinFile({ { 1, 40000 }, { 0, 25535 } }), file));
    EXPECT_EQ(file.meshes[0].skin.boneIndices, (std::vector<std::uint8_t> { 1, 0, 0, 0 }));
    EXPECT_EQ(file.meshes[0].skin.weights, (std::vector<std::uint16_t> { 40000, 25535, 0, 0 }));
}

// The fifth influence, weight 9, is dropped, so the kept sum is 0. Rescaling would divide by that
// sum, hence the weights have to be left at zero.
TEST(Pmb2Reader, FourKeptWeightsOfZeroStayUnscaled)
{
    Pmb2File file;
    ASSERT_TRUE(readBytes(skinFile({ { 0, 0 }, { 1, 0 }, { 0, 0 }, { 1, 0 }, { 0, 9 } }), file));
    EXPECT_EQ(file.meshes[0].skin.weights, (std::vector<std::uint16_t> { 0, 0, 0, 0 }));
}

// The mesh entry itself remains, with its skin flag set, because skeleton, skin and attachments do
// not depend on the vertex streams being loaded.
TEST(Pmb2Reader, WithoutGeometryTheSkeletonIsStillRead)
{
    Pmb2ReadOptions options;
    options.loadGeometry = false;
    Pmb2File file;
    ASSERT_TRUE(readBytes(smallFile(), file, options));
    EXPECT_TRUE(file.meshes[0].channels.empty());
    EXPECT_TRUE(file.meshes[0].indices.empty());
    EXPECT_EQ(file.bones.size(), 2u);
    EXPECT_EQ(file.attachments.size(), 1u);
    EXPECT_TRUE(file.meshes[0].hasSkin);
}

// "chnd" has no directory of its own: a stream's position follows from the sizes of those before
// it. Positions take 6 + 2 bytes and tangents 3 + 2, so the colours start at byte 13. If the
// skipped stream did not move the read position, the colours would come out as 9, 9, 9, 0.
TEST(Pmb2Reader, ASkippedTangentStreamIsDeclaredWithoutDataAndLaterStreamsStayInPlace)
{
    Bytes chnd;
    for (int i = 0; i < 6; ++i)
        chnd.u8(static_cast<std::uint8_t>(i)); // positions: 3 x u16
    chnd.u16(0);
    chnd.u8(9).u8(9).u8(9).u16(0); // tangents
    chnd.u8(1).u8(2).u8(3).u8(4).u16(0); // colours
    const auto bytes
        = sectionedFile({ { "data", oneMeshData(1, { { 4, 3, 2, 3, 1 }, { 6, 0, 1, 3, 1 }, { 8, 1, 1, 4, 1 } }) },
            { "chnd", chnd.data } });
    Pmb2ReadOptions options;
    options.loadTangentSpace = false;
    Pmb2File file;
    ASSERT_TRUE(readBytes(bytes, file, options));
    const auto& channels = file.meshes[0].channels;
    ASSERT_EQ(channels.size(), 3u);
    EXPECT_EQ(channels[1].slot, 2);
    EXPECT_TRUE(channels[1].data.empty());
    EXPECT_EQ(channels[2].data, (std::vector<std::uint8_t> { 1, 2, 3, 4 }));
}

// Code that uses the bounds can index them without a special case: the table has one entry per
// stored frame, here two, and both point to the single zero record.
TEST(Pmb2Reader, AModelWithoutBoundsGetsOneZeroRecord)
{
    Pmb2ReadOptions options;
    options.loadBounds = false;
    Pmb2File file;
    ASSERT_TRUE(readBytes(smallFile(), file, options));
    EXPECT_EQ(file.meshes[0].boundsCount, 1);
    EXPECT_EQ(file.meshes[0].boundsIndex, (std::vector<std::uint16_t> { 0, 0 }));
    EXPECT_FLOAT_EQ(file.meshes[0].spheres[0][3], 0.0f);
}

// Every byte of the file is needed, so even a cut of one byte at the end must fail. The output
// must also stay without meshes, so a caller can't mistake a partial read for a model.
TEST(Pmb2Reader, EveryTruncationOfAValidFileIsRefused)
{
    const std::vector<std::uint8_t> bytes = smallFile();
    testing::internal::CaptureStdout();
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        Pmb2File file;
        EXPECT_FALSE(readBytes(cut, file)) << "length " << length;
        EXPECT_TRUE(file.meshes.empty());
    }
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Pmb2Reader::"), std::string::npos);
}

// One way to spoil a valid file. The function gets the vector by reference and may change its
// length, as the bone parent case does.
struct Damage {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> apply;
};

// Overwrites four bytes, with `at` counted from the start of the section's body. The tag has to be
// in the directory, since sectionOffset() returns -1 for one that isn't.
void patchInSection(std::vector<std::uint8_t>& b, const char* tag, std::size_t at, std::int32_t value)
{
    putInt32(b, static_cast<std::size_t>(sectionOffset(b, tag)) + at, value);
}

// Changing the low byte alone is enough for the 16-bit tables, as their values in the small file
// are below 256 wherever this is used.
void patchByte(std::vector<std::uint8_t>& b, const char* tag, std::size_t at, std::uint8_t value)
{
    b[static_cast<std::size_t>(sectionOffset(b, tag)) + at] = value;
}

TEST(Pmb2Reader, RefusesBadCountsAndOutOfTableIndices)
{
    // Offsets inside the small file's sections. Data: counts at 12..23, the model record at
    // 24 ("body" and NUL, then material, triangles, vertices, index type, index size, channel
    // count), the descriptor at 53. Bone: two bone records, the skin count at 67, the skin's
    // vertex count at 71 and its first bone index at 76.
    const std::vector<Damage> damages = {
        { "section count past the file", [](auto& b) { putInt32(b, 9, 100000); } },
        { "section larger than the file", [](auto& b) { putInt32(b, 17, 1 << 30); } },
        { "negative section size", [](auto& b) { putInt32(b, 17, -4); } },
        { "negative model count", [](auto& b) { patchInSection(b, "data", 12, -1); } },
        { "model count past the section", [](auto& b) { patchInSection(b, "data", 12, 1000); } },
        { "no stored frames", [](auto& b) { patchInSection(b, "data", 16, 0); } },
        { "negative frame count", [](auto& b) { patchInSection(b, "data", 20, -3); } },
        { "negative triangles", [](auto& b) { patchInSection(b, "data", 33, -1); } },
        { "negative vertices", [](auto& b) { patchInSection(b, "data", 37, -1); } },
        { "index type 2", [](auto& b) { patchInSection(b, "data", 41, 2); } },
        { "negative channel count", [](auto& b) { patchInSection(b, "data", 49, -1); } },
        { "component type 9", [](auto& b) { patchInSection(b, "data", 57, 9); } },
        { "component type 10", [](auto& b) { patchInSection(b, "data", 57, 10); } },
        { "component type 11", [](auto& b) { patchInSection(b, "data", 57, 11); } },
        { "component type 13", [](auto& b) { patchInSection(b, "data", 57, 13); } },
        { "component type 14", [](auto& b) { patchInSection(b, "data", 57, 14); } },
        { "size field unlike the type", [](auto& b) { patchInSection(b, "data", 61, 4); } },
        { "five components", [](auto& b) { patchInSection(b, "data", 65, 5); } },
        { "no components", [](auto& b) { patchInSection(b, "data", 65, 0); } },
        { "no keyframes", [](auto& b) { patchInSection(b, "data", 69, 0); } },
        { "frame beyond stored frames", [](auto& b) { patchByte(b, "anim", 4, 2); } },
        { "stored frames not ascending", [](auto& b) { patchByte(b, "anim", 8, 0); } },
        { "negative bounds count", [](auto& b) { patchInSection(b, "bnds", 0, -1); } },
        { "bounds count against size", [](auto& b) { patchInSection(b, "bnds", 0, 3); } },
        { "bounds index beyond records", [](auto& b) { patchByte(b, "bnds", 6, 2); } },
        { "negative dummy count", [](auto& b) { patchInSection(b, "dums", 0, -1); } },
        { "dummy names of negative length", [](auto& b) { patchInSection(b, "dums", 0, 2); } },
        { "index beyond vertices", [](auto& b) { patchByte(b, "face", 4, 3); } },
        { "keyframe beyond channel", [](auto& b) { patchByte(b, "chnd", 36, 2); } },
        { "too many bones for the section", [](auto& b) { patchInSection(b, "bone", 0, 1000); } },
        { "skin names a missing bone", [](auto& b) { patchByte(b, "bone", 76, 2); } },
        { "skin count beyond models", [](auto& b) { patchInSection(b, "bone", 67, 2); } },
        { "skin vertex count unlike its model", [](auto& b) { patchInSection(b, "bone", 71, 2); } },
        { "scale of zero", [](auto& b) { patchInSection(b, "data", 4, 0); } },
        { "scale not finite", [](auto& b) { patchInSection(b, "data", 4, 0x7FC00000); } },
        { "offset not finite", [](auto& b) { patchInSection(b, "data", 0, 0x7F800000); } },
        { "bone parent after it",
            [](auto& b) {
                // "Root" takes "arm" as parent: the parent comes after the bone.
                const std::size_t at = static_cast<std::size_t>(sectionOffset(b, "bone")) + 4 + 5;
                // The position is that of the empty parent name's NUL: 4 bytes of bone count plus
                // "Root" and its NUL. Three letters put in front of it turn the empty string into
                // "arm".
                b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), { 'a', 'r', 'm' });
                // "bone" is the seventh directory entry, so its size field sits at 13 + 8 * 6 + 4
                // = 65. Without adding the 3 inserted bytes, the section would end too early and
                // the file could be refused for its size instead of its parent order.
                const std::size_t sizeField = 13 + 8 * 6 + 4;
                std::int32_t size = 0;
                std::memcpy(&size, &b[sizeField], 4);
                putInt32(b, sizeField, size + 3);
            } },
    };
    // Each case starts from a fresh file, so damages don't add up. googletest allows one stdout
    // capture at a time, so it is closed before the checks and before the next round.
    for (const Damage& damage : damages) {
        std::vector<std::uint8_t> bytes = smallFile();
        damage.apply(bytes);
        Pmb2File file;
        testing::internal::CaptureStdout();
        const bool read = readBytes(bytes, file);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(read) << damage.what;
        EXPECT_TRUE(file.meshes.empty()) << damage.what;
        EXPECT_NE(log.find("Pmb2Reader::"), std::string::npos) << damage.what;
    }
}

// A parent must come strictly before its child, so a bone naming itself is refused as well. The
// writer lets it through, and the search for "parent" in the log makes sure the refusal has this
// cause.
TEST(Pmb2Reader, RefusesABoneNamedAsItsOwnParent)
{
    Pmb2File collection = smallCollection();
    collection.bones[1].parentName = "arm";
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(Pmb2Writer::write(collection, bytes));
    Pmb2File file;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(readBytes(bytes, file));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("parent"), std::string::npos);
}

// The limit is 68 bones: 68 must load and 69 must not. The writer accepts both, so the limit is
// the reader's.
TEST(Pmb2Reader, RefusesMoreBonesThanThePaletteHolds)
{
    for (std::size_t count : { std::size_t(68), std::size_t(69) }) {
        Pmb2File collection = smallCollection();
        collection.bones.resize(count);
        // Bones 0 and 1 keep their names because the skin and the attachment refer to them. The
        // rest need names and an earlier parent to be valid.
        for (std::size_t i = 2; i < count; ++i)
            collection.bones[i] = Pmb2Bone { "b" + std::to_string(i), "Root", {}, {} };
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(Pmb2Writer::write(collection, bytes));
        Pmb2File file;
        testing::internal::CaptureStdout();
        EXPECT_EQ(readBytes(bytes, file), count == 68) << count;
        // Fetching the text ends the capture; the next round could not start its own otherwise.
        testing::internal::GetCapturedStdout();
    }
}

// The layouts grow by version: 1.00 has no dummies, 1.01 stores a position per dummy and frame,
// and 1.02 adds a rotation. For 1.01 the rotation floats are filled with zeros, so a track has six
// floats per frame either way. The file also holds a code-9 channel, which is dropped, leaving
// one.
TEST(Pmb2Reader, ReadsTheThreeLegacyVersions)
{
    Pmb2File v100;
    ASSERT_TRUE(readBytes(legacyFile(1.00f, 1), v100));
    EXPECT_TRUE(v100.dummies.empty());
    EXPECT_EQ(v100.meshes[0].channels.size(), 1u);
    EXPECT_EQ(v100.meshes[0].indices, (std::vector<std::uint8_t> { 0, 0, 1, 0, 2, 0 }));

    Pmb2File v101;
    ASSERT_TRUE(readBytes(legacyFile(1.01f, 2), v101));
    ASSERT_EQ(v101.dummies.size(), 1u);
    EXPECT_EQ(v101.dummies[0].track, (std::vector<float> { 1, 2, 0, 0, 0, 0, 1, 2, 1, 0, 0, 0 }));

    Pmb2File v102;
    ASSERT_TRUE(readBytes(legacyFile(1.02f, 2), v102));
    EXPECT_EQ(v102.dummies[0].track, (std::vector<float> { 1, 2, 0, 10, 20, 30, 1, 2, 1, 10, 20, 30 }));
}

// The legacy layout has no bounds table of its own, so the table is taken from the keyframe
// indices of the position channel. This must also work when geometry is off: the position channel
// is then not kept, but its indices are still needed for the bounds.
TEST(Pmb2Reader, LegacyBoundsFollowThePositionKeyframes)
{
    Pmb2File file;
    ASSERT_TRUE(readBytes(legacyFile(1.02f, 3), file));
    const Pmb2Mesh& mesh = file.meshes[0];
    EXPECT_EQ(mesh.boundsCount, 3);
    EXPECT_EQ(mesh.boundsIndex, (std::vector<std::uint16_t> { 0, 1, 2 }));
    EXPECT_FLOAT_EQ(mesh.maximums[2][2], 3.0f);

    Pmb2ReadOptions options;
    options.loadGeometry = false;
    Pmb2File bare;
    ASSERT_TRUE(readBytes(legacyFile(1.02f, 3), bare, options));
    EXPECT_TRUE(bare.meshes[0].channels.empty());
    EXPECT_EQ(bare.meshes[0].boundsIndex, (std::vector<std::uint16_t> { 0, 1, 2 }));
    EXPECT_FLOAT_EQ(bare.meshes[0].spheres[1][2], 1.0f);
}

// The legacy layout has no section sizes to check up front, so each cut has to be noticed while
// the fields are read one after another.
TEST(Pmb2Reader, RefusesEveryTruncatedLegacyFileAndANonZeroFifthByte)
{
    const std::vector<std::uint8_t> bytes = legacyFile(1.02f, 2);
    testing::internal::CaptureStdout();
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        Pmb2File file;
        EXPECT_FALSE(readBytes(cut, file)) << "length " << length;
    }
    std::vector<std::uint8_t> marked = bytes;
    marked[4] = 1;
    Pmb2File file;
    EXPECT_FALSE(readBytes(marked, file));
    testing::internal::GetCapturedStdout();
}

} // namespace
