// Tests of PvrFile: both header layouts, format tables, level sizes and software decoding.
#include "engine/resources/PvrFile.h"

#include "tests/engine/resources/ContainerTestFiles.h"

#include <gtest/gtest.h>

namespace {

using namespace container_test_files;

// Bytes of a full PVRTC 4 bpp chain from 32 x 32 down to 1 x 1 (each level at least 8 x 8).
size_t pvrtc4Chain(uint32_t size, uint32_t levels)
{
    size_t total = 0;
    for (uint32_t i = 0; i < levels; ++i) {
        uint32_t s = std::max<uint32_t>(size, 8);
        total += size_t(s) * s * 4 / 8;
        size = size > 3 ? size / 2 : 1;
    }
    return total;
}

TEST(PvrFile, ReadsALegacyHeaderOf44BytesWithItsLevelCountPlusOne)
{
    std::vector<uint8_t> data(pvrtc4Chain(256, 9), 0);
    auto record = PvrFile::parse(legacyPvr(44, 256, 256, 8, 25 | 0x200, 0xff, data), true, true);
    ASSERT_TRUE(record->loaded);
    EXPECT_EQ(record->format, 16);
    EXPECT_EQ(record->levelCount, 9);
    EXPECT_EQ(record->width(), 256u);
    EXPECT_EQ(record->height(), 256u);
    ASSERT_EQ(record->levelByteCounts.size(), 9u);
    EXPECT_EQ(record->levelByteCounts[0], 256u * 256 / 2);
    EXPECT_EQ(record->levelByteCounts[6], 32u); // 4 x 4 counts as 8 x 8: 32 bytes
    EXPECT_EQ(record->totalCompressedBytes, data.size());
    EXPECT_EQ(record->levelData[0], record->ownedBuffers[0].data() + 44);
}

TEST(PvrFile, MapsLegacyPixelTypes)
{
    const struct {
        uint32_t type;
        uint32_t alpha;
        uint8_t expected;
    } cases[] = { { 12, 0, 13 }, { 12, 1, 14 }, { 24, 0, 13 }, { 13, 0, 15 }, { 25, 1, 16 }, { 16, 0, 7 }, { 18, 0, 9 },
        { 19, 0, 6 }, { 21, 0, 8 }, { 22, 0, 3 }, { 23, 0, 5 }, { 27, 0, 2 }, { 17, 0, 0 }, { 20, 0, 0 },
        { 99, 0, 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto record
            = PvrFile::parse(legacyPvr(52, 8, 8, 0, c.type, c.alpha, std::vector<uint8_t>(256, 0)), true, false);
        EXPECT_EQ(record->loaded, c.expected != 0);
        EXPECT_EQ(record->format, c.expected);
    }
}

TEST(PvrFile, RefusesTwiddledDataOfUncompressedTypes)
{
    auto record = PvrFile::parse(legacyPvr(52, 8, 8, 0, 18 | 0x200, 0, std::vector<uint8_t>(256, 0)), true, false);
    EXPECT_FALSE(record->loaded);
    auto pvrtc = PvrFile::parse(legacyPvr(52, 8, 8, 0, 24 | 0x200, 0, std::vector<uint8_t>(256, 0)), true, false);
    EXPECT_TRUE(pvrtc->loaded);
}

TEST(PvrFile, MapsVersion3ChannelFormats)
{
    const struct {
        uint8_t pixelFormat[8];
        uint8_t expected;
    } cases[] = {
        { { 'r', 'g', 'b', 'a', 8, 8, 8, 8 }, 9 },
        { { 'r', 'g', 'b', 'a', 4, 4, 4, 4 }, 7 },
        { { 'r', 'g', 'b', 0, 5, 6, 5, 0 }, 6 },
        { { 'r', 'g', 'b', 0, 8, 8, 8, 0 }, 8 },
        { { 'l', 'a', 0, 0, 8, 8, 0, 0 }, 5 },
        { { 'a', 0, 0, 0, 8, 0, 0, 0 }, 2 },
        { { 'l', 0, 0, 0, 8, 0, 0, 0 }, 3 },
        { { 'b', 'g', 'r', 'a', 8, 8, 8, 8 }, 0 },
        { { 2, 0, 0, 0, 0, 0, 0, 0 }, 15 },
        { { 6, 0, 0, 0, 0, 0, 0, 0 }, 52 },
        { { 7, 0, 0, 0, 0, 0, 0, 0 }, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.expected));
        auto record = PvrFile::parse(pvr3(c.pixelFormat, 8, 8, 1, 12, std::vector<uint8_t>(256, 0)), true, false);
        EXPECT_EQ(record->format, c.expected);
        EXPECT_EQ(record->loaded, c.expected != 0);
        if (record->loaded) {
            EXPECT_EQ(record->levelData[0], record->ownedBuffers[0].data() + 52 + 12); // after the meta data
        }
    }
}

TEST(PvrFile, DecodesEtc1ToRgbaWithoutPvrtcSupport)
{
    const uint8_t etc1[8] = { 6, 0, 0, 0, 0, 0, 0, 0 };
    // 8 x 8 and 4 x 4: four blocks and one; a block of red 16 (differential, +2).
    std::vector<uint8_t> data;
    for (int i = 0; i < 5; ++i)
        data.insert(data.end(), { 16 << 3, 0, 0, 0x02, 0, 0, 0, 0 });
    auto record = PvrFile::parse(pvr3(etc1, 8, 8, 2, 0, data), false, true);
    ASSERT_TRUE(record->loaded);
    EXPECT_EQ(record->format, 9);
    ASSERT_EQ(record->levelCount, 2);
    EXPECT_EQ(record->levelByteCounts, (std::vector<uint32_t> { 0, 0 }));
    EXPECT_EQ(record->totalCompressedBytes, 0u);
    ASSERT_EQ(record->ownedBuffers.size(), 3u); // the file and two decoded levels
    EXPECT_EQ(record->ownedBuffers[1].size(), 8u * 8 * 4);
    EXPECT_EQ(record->levelData[1][0], 134);
    EXPECT_EQ(record->levelData[1][3], 255);
    // With PVRTC support the data stays compressed.
    auto kept = PvrFile::parse(pvr3(etc1, 8, 8, 2, 0, data), true, true);
    EXPECT_EQ(kept->format, 52);
    EXPECT_EQ(kept->levelByteCounts, (std::vector<uint32_t> { 32, 8 }));
}

TEST(PvrFile, RefusesDamagedFiles)
{
    const uint8_t rgba[8] = { 'r', 'g', 'b', 'a', 8, 8, 8, 8 };
    std::vector<uint8_t> level(8 * 8 * 4, 0);
    const struct {
        const char* name;
        std::vector<uint8_t> file;
    } cases[] = {
        { "empty", {} },
        { "short header", std::vector<uint8_t>(51, 0) },
        { "unknown header size", legacyPvr(48, 8, 8, 0, 18, 0, level) },
        { "level past the end", pvr3(rgba, 8, 8, 1, 0, std::vector<uint8_t>(level.size() - 1, 0)) },
        { "second level past the end", pvr3(rgba, 8, 8, 2, 0, level) },
        { "meta data past the end", pvr3(rgba, 1, 1, 1, 0, {}) },
        { "zero width", pvr3(rgba, 0, 8, 1, 0, level) },
        { "width above 65535", pvr3(rgba, 70000, 1, 1, 0, level) },
        { "absurd level count", pvr3(rgba, 1, 1, 0xffffffffu, 0, level) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = PvrFile::parse(c.file, true, true);
        EXPECT_FALSE(record->loaded);
    }
    std::vector<uint8_t> metaPastEnd = pvr3(rgba, 1, 1, 1, 0, std::vector<uint8_t>(4, 0));
    set32(metaPastEnd, 48, 1000);
    EXPECT_FALSE(PvrFile::parse(metaPastEnd, true, true)->loaded);
}

TEST(PvrFile, DecodesPvrtcLevelsSmallerThanTheirBlocks)
{
    std::vector<uint8_t> data(pvrtc4Chain(8, 4), 0);
    auto record = PvrFile::parse(legacyPvr(52, 8, 8, 3, 25, 1, data), false, true);
    ASSERT_TRUE(record->loaded);
    EXPECT_EQ(record->format, 9);
    ASSERT_EQ(record->ownedBuffers.size(), 5u);
    EXPECT_EQ(record->ownedBuffers[4].size(), 1u * 1 * 4);
}

} // namespace
