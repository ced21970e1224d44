/*
 * Checks Pmb2Writer against a byte-exact expected file, through round trips with Pmb2Reader, and
 * on input or paths it has to refuse. goldenSmallFile() spells out the layout independently of the
 * writer, so an error made the same way in writer and reader still shows up there. The round trips
 * then cover what the golden file can't: legacy input and bounds tables that differ from the
 * position keyframes.
 */
#include "engine/resources/Pmb2Writer.h"

#include "Pmb2TestFiles.h"
#include "TempFolder.h"
#include "engine/resources/Pmb2Reader.h"

#include <gtest/gtest.h>

namespace {

// The expected file of smallCollection(), spelled out field by field.
std::vector<std::uint8_t> goldenSmallFile()
{
    // Order matters here: offset, scale, then the counts of materials, meshes, stored frames and
    // frames.
    Bytes data;
    data.f32(0.5f).f32(100.0f).i32(1).i32(1).i32(2).i32(3);
    data.str("body").i32(0).i32(1).i32(3).i32(3).i32(2).i32(1);
    data.i32(4).i32(2).i32(2).i32(3).i32(2);
    Bytes anim;
    // Three entries map frames to stored frames, then two give the frame numbers of the stored
    // ones. Neither table has a count of its own; the lengths come from "data".
    anim.u16(0).u16(0).u16(1).u16(0).u16(2);
    Bytes bnds;
    // The record count is followed by one index per stored frame. The records are then grouped by
    // kind: both spheres, both minimums, both maximums.
    bnds.i32(2).u16(0).u16(1);
    bnds.f32(0.5f).f32(0.5f).f32(0).f32(0.7f).f32(0.5f).f32(0.5f).f32(0.1f).f32(0.7f);
    bnds.f32(0).f32(0).f32(0).f32(0).f32(0).f32(0.1f);
    bnds.f32(1).f32(1).f32(0.5f).f32(1).f32(1).f32(0.6f);
    Bytes dums;
    dums.i32(1).str("shoot");
    for (float v : { 1.0f, 2.0f, 3.0f, 0.0f, 90.0f, 0.0f, 2.0f, 4.0f, 6.0f, 0.0f, 180.0f, 0.0f })
        dums.f32(v);
    Bytes face;
    face.u16(0).u16(1).u16(2);
    Bytes chnd;
    for (std::int16_t v : { 0, 0, 0, 100, 0, 0, 0, 100, 0, 0, 0, 10, 100, 0, 10, 0, 100, 10 })
        chnd.u16(static_cast<std::uint16_t>(v));
    // One keyframe index per stored frame closes the channel, after the 18 values of its two
    // keyframes (3 vertices with 3 components each).
    chnd.u16(0).u16(1);
    Bytes bone;
    bone.i32(2).str("Root").str("").f32(0).f32(0).f32(0).f32(0).f32(0).f32(0);
    bone.str("arm").str("Root").f32(1).f32(0).f32(0).f32(0).f32(0).f32(90);
    bone.i32(1).i32(3);
    // Each vertex is written with four influences, including those of weight zero, so a skinned
    // vertex takes 1 + 4 * 3 = 13 bytes.
    bone.u8(4).u8(0).u16(65535).u8(0).u16(0).u8(0).u16(0).u8(0).u16(0);
    bone.u8(4).u8(1).u16(65535).u8(1).u16(0).u8(1).u16(0).u8(1).u16(0);
    bone.u8(4).u8(0).u16(30000).u8(1).u16(35535).u8(1).u16(0).u8(1).u16(0);
    bone.i32(1).str("right hand").str("arm").f32(0.5f).f32(0).f32(0).f32(0).f32(0).f32(0);

    Bytes file;
    file.raw("pmb2").u8(0).f32(1.03f).i32(7);
    file.raw("data").i32(data.size()).raw("anim").i32(anim.size()).raw("bnds").i32(bnds.size());
    file.raw("dums").i32(dums.size()).raw("face").i32(face.size()).raw("chnd").i32(chnd.size());
    file.raw("bone").i32(bone.size());
    // Blank entries fill the directory up to ten, which puts the first body at byte 93.
    for (int i = 0; i < 3; ++i)
        file.raw("    ").i32(0);
    // The directory stores sizes but no offsets, so the bodies must follow in the order of their
    // entries.
    file.append(data.data).append(anim.data).append(bnds.data).append(dums.data);
    file.append(face.data).append(chnd.data).append(bone.data);
    return file.data;
}

TEST(Pmb2Writer, WritesTheSmallCollectionAsTheGoldenBytes)
{
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(Pmb2Writer::write(smallCollection(), bytes));
    EXPECT_EQ(bytes, goldenSmallFile());
}

// Comparing bytes rather than fields also catches values that the reader would change or drop on
// the way.
TEST(Pmb2Writer, SavingWhatWasReadGivesTheSameBytes)
{
    std::vector<std::uint8_t> first;
    ASSERT_TRUE(Pmb2Writer::write(smallCollection(), first));
    Pmb2File read;
    ASSERT_TRUE(Pmb2Reader::read(first.data(), static_cast<std::int32_t>(first.size()), {}, read));
    std::vector<std::uint8_t> second;
    ASSERT_TRUE(Pmb2Writer::write(read, second));
    EXPECT_EQ(first, second);
}

// The saved version is 1.03 whatever version was read. The bounds table, derived from the position
// keyframes on reading, is now written out as a table of its own.
TEST(Pmb2Writer, ALegacyFileSavesAsSectionedWithTheSameData)
{
    const std::vector<std::uint8_t> legacy = legacyFile(1.02f, 3);
    Pmb2File read;
    ASSERT_TRUE(Pmb2Reader::read(legacy.data(), static_cast<std::int32_t>(legacy.size()), {}, read));
    std::vector<std::uint8_t> saved;
    ASSERT_TRUE(Pmb2Writer::write(read, saved));
    Pmb2File again;
    ASSERT_TRUE(Pmb2Reader::read(saved.data(), static_cast<std::int32_t>(saved.size()), {}, again));
    EXPECT_FLOAT_EQ(again.version, 1.03f);
    ASSERT_EQ(again.meshes.size(), 1u);
    EXPECT_EQ(again.meshes[0].channels[0].data, read.meshes[0].channels[0].data);
    EXPECT_EQ(again.meshes[0].boundsCount, 3);
    EXPECT_EQ(again.meshes[0].boundsIndex, read.meshes[0].boundsIndex);
    EXPECT_EQ(again.dummies[0].track, read.dummies[0].track);
    EXPECT_EQ(again.frameToStored, read.frameToStored);
}

// The position channel keeps the keyframe indices 0, 1, so a writer that reused them for the
// bounds would fail here.
TEST(Pmb2Writer, WritesEachModelsOwnBoundsTable)
{
    Pmb2File file = smallCollection();
    // Bounds that follow other frames than the position keyframes.
    file.meshes[0].boundsIndex = { 1, 0 };
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(Pmb2Writer::write(file, bytes));
    Pmb2File read;
    ASSERT_TRUE(Pmb2Reader::read(bytes.data(), static_cast<std::int32_t>(bytes.size()), {}, read));
    EXPECT_EQ(read.meshes[0].boundsIndex, (std::vector<std::uint16_t> { 1, 0 }));
}

// The bone section holds a skin count and then the skins, with no mesh names, so a skin belongs to
// the mesh at the same place in the list. An unskinned mesh in front would shift that match, and
// the writer refuses and leaves the output empty.
TEST(Pmb2Writer, RefusesASkinThatDoesNotStartTheModelList)
{
    Pmb2File file = smallCollection();
    Pmb2Mesh plain = file.meshes[0];
    plain.hasSkin = false;
    file.meshes.insert(file.meshes.begin(), plain);
    std::vector<std::uint8_t> bytes;
    EXPECT_FALSE(Pmb2Writer::write(file, bytes));
    EXPECT_TRUE(bytes.empty());
}

// The same collection is saved twice, so the second, successful save shows that the first failed
// because of its path.
TEST(Pmb2Writer, ReportsAFailedSaveAsFalse)
{
    TempFolder folder;
    EXPECT_FALSE(Pmb2Writer::save(smallCollection(), folder.path("missing/folder/model.pmb2"), 2));
    EXPECT_TRUE(Pmb2Writer::save(smallCollection(), folder.path("model.pmb2"), 2));
}

} // namespace
