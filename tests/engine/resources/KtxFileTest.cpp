// Tests of KtxFile: the accepted formats, key/value skipping, levels and damaged files.
#include "engine/resources/KtxFile.h"

#include "tests/engine/resources/ContainerTestFiles.h"

#include <gtest/gtest.h>

namespace {

using namespace container_test_files;

TEST(KtxFile, MapsTheAcceptedInternalFormats)
{
    // The last three rows sample one run of consecutive values at its start, middle and end:
    // 0x93BD - 0x93B0 = 13, and 21 + 13 = 34.
    const struct {
        uint32_t internalFormat;
        uint8_t format;
        int type;
    } cases[] = {
        { 0x8C92, 49, KtxFile::kTypeAtc },
        { 0x8C93, 50, KtxFile::kTypeAtc },
        { 0x87EE, 51, KtxFile::kTypeAtc },
        { 0x8D64, 52, KtxFile::kTypeEtc1 },
        { 0x9278, 57, KtxFile::kTypeEtc2 },
        { 0x93B0, 21, KtxFile::kTypeAstc },
        { 0x93B7, 28, KtxFile::kTypeAstc },
        { 0x93BD, 34, KtxFile::kTypeAstc },
    };
    for (const auto& c : cases) {
        // All rows share the same assertions, so the trace names the format that failed.
        SCOPED_TRACE(c.internalFormat);
        std::vector<uint8_t> file = ktx(c.internalFormat, 4, 4, {}, { std::vector<uint8_t>(16, 1) });
        KtxFile out;
        ASSERT_TRUE(KtxFile::parse(file, out));
        EXPECT_EQ(out.format, c.format);
        EXPECT_EQ(out.compressedType, c.type);
    }
}

TEST(KtxFile, RefusesEtc2RgbAndOtherUnlistedFormats)
{
    // 0x93BE lies directly after the last accepted value of the run that starts at 0x93B0, which
    // checks its upper bound.
    for (uint32_t internalFormat : { 0x9274u, 0x93BEu, 0x93D0u, 0x8058u }) {
        KtxFile out;
        EXPECT_FALSE(KtxFile::parse(ktx(internalFormat, 4, 4, {}, { std::vector<uint8_t>(16, 1) }), out));
    }
}

TEST(KtxFile, SkipsKeyValueDataAndListsPaddedLevels)
{
    // The length 22 keeps the NUL between key and value (14 + 1 + 7). Neither entry length, 22 or
    // 2, is a multiple of 4, so the parser must also step over the padding behind each entry to
    // find the first level.
    std::vector<uint8_t> file = ktx(0x8D64, 8, 0, { std::string("KTXorientation\0S=r,T=d", 22), "ab" },
        { std::vector<uint8_t>(32, 7), std::vector<uint8_t>(8, 8), std::vector<uint8_t>(6, 9) });
    KtxFile out;
    ASSERT_TRUE(KtxFile::parse(file, out));
    EXPECT_EQ(out.width, 8u);
    EXPECT_EQ(out.height, 1u); // a height of 0 counts as 1
    ASSERT_EQ(out.levels.size(), 3u);
    EXPECT_EQ(out.levels[0].size(), 32u);
    EXPECT_EQ(out.levels[1][0], 8);
    EXPECT_EQ(out.levels[2].size(), 6u);
    EXPECT_EQ(out.levels[2][5], 9);
    // 32 + 8 + 6 = 46: the padding after the 6-byte level is left out of both its size and the
    // total.
    EXPECT_EQ(out.totalBytes, 46u);
}

TEST(KtxFile, StepsOverTheFacesOfACubeMap)
{
    // The second level starts after all six faces of the first, 6 x 8 = 48 bytes. Stepping over a
    // single face would take face data for the next level's size.
    std::vector<uint8_t> file = ktx(0x8D64, 4, 4, {}, { std::vector<uint8_t>(8, 1), std::vector<uint8_t>(8, 2) }, 6);
    KtxFile out;
    ASSERT_TRUE(KtxFile::parse(file, out));
    ASSERT_EQ(out.levels.size(), 2u);
    EXPECT_EQ(out.levels[1][0], 2);
}

TEST(KtxFile, RefusesDamagedFiles)
{
    std::vector<uint8_t> good = ktx(0x8D64, 4, 4, { "key" }, { std::vector<uint8_t>(8, 1) });
    std::vector<uint8_t> bigKeyValues = good;
    // The header is 64 bytes long, with the width at 36, the level count at 56 and the key/value
    // length at 60. The first entry's length follows at 64; "key" is padded to 4 bytes, so the
    // level size stands at 64 + 4 + 4 = 72.
    set32(bigKeyValues, 60, 100000);
    std::vector<uint8_t> bigEntry = good;
    set32(bigEntry, 64, 1000);
    std::vector<uint8_t> bigLevel = good;
    set32(bigLevel, 72, 1000);
    std::vector<uint8_t> manyLevels = good;
    // The header now promises five levels while one is stored.
    set32(manyLevels, 56, 5);
    std::vector<uint8_t> wide = good;
    set32(wide, 36, 70000);
    const struct {
        const char* name;
        std::vector<uint8_t> file;
    } cases[] = {
        { "short header", std::vector<uint8_t>(good.begin(), good.begin() + 63) },
        { "key/value data past the end", bigKeyValues },
        { "entry past its data", bigEntry },
        { "level past the end", bigLevel },
        { "missing levels", manyLevels },
        { "width above 65535", wide },
        { "cut inside the level", std::vector<uint8_t>(good.begin(), good.end() - 1) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KtxFile out;
        EXPECT_FALSE(KtxFile::parse(c.file, out));
        // A refused file leaves no levels behind, not even those read before the damage was found.
        EXPECT_TRUE(out.levels.empty());
    }
}

} // namespace
