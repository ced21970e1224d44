/*
 * Builds seeded terrain maps and compares their heights, spots, block codes and tints with rules
 * worked out separately and with a stored dump. A map is constructed from a type and a seed,
 * generate then fills heights and spots once from the map's own generator, and getBlockType and
 * createBlockAt turn a height into blocks. Some tests replay that generator step by step, so they
 * fix the number of draws as well as the results.
 */
#include "game/world/Block.h"
#include "game/world/BlockFactory.h"
#include "game/world/TerrainMap.h"
#include "tests/game/world/GoldenText.h"
#include "tests/game/world/WorldTestHarness.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

namespace {

// The map with its generator open, for the float draw's edge.
class OpenTerrainMap : public TerrainMap {
public:
    using TerrainMap::TerrainMap;
    RandomGenerator& own() { return generator; }
};

// The noise lattice computed in 64 bits and cut to 32, independently of the map.
float referenceLattice(std::int64_t n)
{
    // The factors of each product stay below 2^32, so nothing is lost in 64 bits before the cut to
    // 32. For n = 0, inner is 19990303, m is 1376312589 and the result is about -0.2818.
    std::uint64_t v = static_cast<std::uint32_t>(n);
    v = ((v << 13) ^ v) & 0xFFFFFFFFull;
    const std::uint64_t inner = (v * v % 4294967296ull * 60493ull + 19990303ull) % 4294967296ull;
    const std::uint64_t m = ((v * inner) % 4294967296ull + 1376312589ull) % 4294967296ull & 0x7FFFFFFFull;
    // m has 31 bits, so the quotient runs from 0 to 2 and the result from 1 down to -1.
    return 1.0f - static_cast<float>(m) / 1073741824.0f;
}

// Folds one 32-bit value into a running FNV-1a hash, low byte first whatever the machine's byte
// order. The product wraps at 2^64, and the result is the start for the next value, so the order
// of values matters.
std::uint64_t fnv(std::uint64_t hash, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) {
        hash ^= (value >> shift) & 0xFFu;
        hash *= 1099511628211ull;
    }
    return hash;
}

class TerrainMapTest : public WorldTest { };

} // namespace

TEST_F(TerrainMapTest, TheSameTypeSeedAndSizeGiveTheSameMapWhateverWasDrawnBefore)
{
    for (std::int32_t type : { 0, 7, 11 }) {
        TerrainMap first(type, 1234);
        TerrainMap second(type, 1234);
        // Draws between construction and generation do not matter: generation reseeds.
        second.nextRandom();
        second.nextRandom();
        first.generate(40, 40);
        second.generate(40, 40);
        EXPECT_EQ(first.getHeights(), second.getHeights()) << type;
        EXPECT_EQ(first.treeSpots, second.treeSpots) << type;
        EXPECT_EQ(first.resourceSpots, second.resourceSpots) << type;
        // A neighbouring seed has to change the heights, or the equalities above would also hold
        // for a map that ignores its seed.
        TerrainMap other(type, 1235);
        other.generate(40, 40);
        EXPECT_NE(first.getHeights(), other.getHeights()) << type;
    }
}

TEST_F(TerrainMapTest, ANegativeSeedIsTheOneSharedDrawAndAGivenSeedDrawsNothingShared)
{
    // The count of shared draws is checked because one draw too many would shift every number
    // taken from that generator afterwards.
    const std::int32_t before = syncedRandomCount();
    TerrainMap given(5, 77);
    EXPECT_EQ(syncedRandomCount(), before);
    EXPECT_EQ(given.getSeed(), 77.0f);
    TerrainMap drawn(5, -1);
    EXPECT_EQ(syncedRandomCount(), before + 1);
    EXPECT_GE(drawn.getSeed(), 0.0f);
    EXPECT_LE(drawn.getSeed(), 100000.0f);
}

TEST_F(TerrainMapTest, ASecondGenerateAndSizesBelowOneDoNothing)
{
    TerrainMap map(6, 9);
    // A refused size leaves the map ungenerated, so the 20 x 20 call still works; the 60 x 25 call
    // then finds a generated map and changes nothing.
    map.generate(0, 40);
    EXPECT_EQ(map.getWidth(), 0);
    map.generate(20, 20);
    const auto heights = map.getHeights();
    map.generate(60, 25);
    EXPECT_EQ(map.getWidth(), 20);
    EXPECT_EQ(map.getHeights(), heights);
    EXPECT_EQ(map.getHeight(-1, 0), 0.0f);
    EXPECT_EQ(map.getHeight(0, 20), 0.0f);
}

TEST_F(TerrainMapTest, SquareAndLongLayoutsPlaceTheirSpots)
{
    TerrainMap square(7, 5);
    square.generate(40, 40);
    const std::vector<std::array<float, 2>> expected { { 10, 20 }, { 30, 20 }, { 20, 10 }, { 20, 30 }, { 0, 20 },
        { 40, 20 }, { 20, 0 }, { 20, 40 }, { 0, 0 }, { 0, 40 }, { 40, 0 }, { 40, 40 } };
    // Spots outside the 40 x 40 grid (x or z of 40) are skipped.
    std::vector<std::array<float, 2>> inside;
    // Five of the twelve candidates contain a 40, so seven remain. The lists are compared whole,
    // so the order of placement counts too.
    for (const auto& spot : expected) {
        if (spot[0] < 40 && spot[1] < 40) {
            inside.push_back(spot);
        }
    }
    EXPECT_EQ(square.resourceSpots, inside);
    ASSERT_EQ(square.treeSpots.size(), 9u);
    for (std::size_t i = 0; i < square.treeSpots.size(); ++i) {
        // Nine spots lie on a 3 x 3 grid 12 cells apart, each shifted by up to 2 cells per axis.
        // Index 5 gives 5 / 3 + 1 = 2 and 5 % 3 + 1 = 3, so its centre is (24, 36).
        const float a = 12.0f * static_cast<float>(i / 3 + 1);
        const float b = 12.0f * static_cast<float>(i % 3 + 1);
        EXPECT_GE(square.treeSpots[i][0], a - 2.0f);
        EXPECT_LE(square.treeSpots[i][0], a + 2.0f);
        EXPECT_GE(square.treeSpots[i][1], b - 2.0f);
        EXPECT_LE(square.treeSpots[i][1], b + 2.0f);
    }

    struct Case {
        std::int32_t playerFactor;
        std::size_t spots;
    };
    for (const Case& c : { Case { 1, 3 }, Case { 2, 6 } }) {
        TerrainMap longMap(7, 5);
        longMap.playerFactor = c.playerFactor;
        longMap.generate(60, 25);
        ASSERT_EQ(longMap.resourceSpots.size(), c.spots);
        for (std::size_t i = 0; i < c.spots; ++i) {
            // With playerFactor 2 the spots come in pairs that share an x: indexes 0 and 1 lie at
            // 20, 2 and 3 at 30. With 1, each index has its own x: 20, 30, 40.
            const std::size_t slot = c.playerFactor == 2 ? i / 2 : i;
            EXPECT_EQ(longMap.resourceSpots[i][0], 20.0f + 10.0f * static_cast<float>(slot));
            const float z = longMap.resourceSpots[i][1];
            // Four or five cells off the centre row, on either side.
            EXPECT_TRUE((z >= 7 && z <= 8) || (z >= 16 && z <= 17)) << z;
        }
        if (c.playerFactor == 2) {
            // The twin lies on the other side.
            EXPECT_NE(longMap.resourceSpots[0][1] < 12, longMap.resourceSpots[1][1] < 12);
        }
    }
}

TEST_F(TerrainMapTest, LongMapsFiveToEightDeepVisitOneRowOfTreeSpotsAndEnd)
{
    for (std::int32_t depth : { 5, 6, 8, 25 }) {
        TerrainMap map(6, 3);
        map.generate(40, depth);
        // Columns a = 8, 16, 24, 32; one row b = 4 for depths up to 8, b = 4 and 21 for 25.
        const std::size_t rows = depth <= 8 ? 1 : 2;
        EXPECT_LE(map.treeSpots.size(), 4 * rows) << depth;
        // Every visited spot draws twice, kept or not: three resource spots of two draws, then
        // four columns of spots.
        RandomGenerator replay(3);
        // At depth 8 this makes 6 + 4 * 1 * 2 = 14 steps, at 25 it makes 6 + 4 * 2 * 2 = 22. A
        // missing or extra draw in the map would leave the two generator states different.
        for (std::size_t i = 0; i < 6 + 4 * rows * 2; ++i) {
            replay.step();
        }
        EXPECT_EQ(map.getGenerator(), replay) << depth;
        for (const auto& spot : map.treeSpots) {
            EXPECT_GE(spot[1], 0.0f);
            EXPECT_LT(spot[1], static_cast<float>(depth));
            if (depth <= 8) {
                EXPECT_LE(spot[1], 6.0f);
            }
        }
    }
}

TEST_F(TerrainMapTest, LevelZeroIsGraniteLevelsZeroAndOneAlwaysHoldABlockAndHigherOnlyBelowTheTop)
{
    for (std::int32_t type = 0; type <= 20; ++type) {
        TerrainMap map(type, 11);
        map.generate(30, 30);
        for (float h : { 0.0f, 0.7f, 1.5f, 2.9f, 7.3f, 12.0f }) {
            EXPECT_EQ(map.getBlockType(4, 0, 4, h), 43) << type << " " << h;
            EXPECT_NE(map.getBlockType(4, 1, 4, h), -1) << type << " " << h;
            // The height is cut, not rounded: 7.3 fills levels 0 to 6 and leaves 7 and up empty,
            // while 0.7 still has the two fixed levels 0 and 1.
            const auto hi = static_cast<std::int32_t>(h);
            for (std::int32_t y = 2; y < 16; ++y) {
                EXPECT_EQ(map.getBlockType(4, y, 4, h) == -1, y >= hi) << type << " " << h << " " << y;
            }
        }
    }
}

TEST_F(TerrainMapTest, BlockRulesByType)
{
    // The height is passed in by hand, so each row can probe one threshold of a type's rules. Type
    // 1 at 8.5 has its top at 8 - 1 = 7 with code 44, and 43 right under it; at 3.0 the top is y
    // 2, so y 1 already shows the 42 beneath.
    struct Case {
        std::int32_t type;
        std::int32_t y;
        float h;
        std::int32_t code;
    };
    // y 1 of a column of height h: the top when h < 3.
    const Case cases[] = {
        { 0, 1, 1.3f, 32 }, { 0, 1, 1.9f, 36 }, { 0, 1, 2.5f, 38 }, { 1, 7, 8.5f, 44 }, { 1, 6, 8.5f, 43 },
        { 1, 1, 3.0f, 42 }, { 2, 1, 1.9f, 34 }, { 2, 1, 2.5f, 40 }, { 2, 1, 2.9f, 41 }, { 3, 1, 1.9f, 33 },
        { 4, 1, 2.1f, 36 }, { 4, 1, 2.3f, 38 }, { 5, 1, 1.4f, 32 }, { 6, 1, 2.5f, 37 }, { 7, 1, 2.8f, 40 },
        { 8, 1, 2.4f, 39 }, { 9, 1, 0.5f, 35 }, { 10, 1, 2.0f, 35 }, { 11, 1, 9.0f, 53 }, { 13, 1, 2.7f, 53 },
        { 14, 1, 2.7f, 40 }, { 15, 1, 2.0f, 32 }, { 19, 1, 3.9f, 41 }, { 18, 1, 2.8f, 53 }, { 25, 1, 2.5f, 37 },
    };
    for (const Case& c : cases) {
        TerrainMap map(c.type, 1);
        map.generate(40, 40);
        // Column (10, 3) lies on a grid line for type 18.
        EXPECT_EQ(map.getBlockType(10, c.y, 3, c.h), c.code) << c.type << " " << c.h;
    }
    TerrainMap sea(12, 1);
    sea.generate(40, 40);
    // Type 12 changes with x: on a 40-wide map the probes put the edges between 11 and 12 and
    // between 27 and 28, a strip of 16 columns around the middle.
    EXPECT_EQ(sea.getBlockType(12, 1, 5, 2.2f), 32);
    EXPECT_EQ(sea.getBlockType(11, 1, 5, 2.2f), 53);
    EXPECT_EQ(sea.getBlockType(27, 1, 5, 2.2f), 32);
    EXPECT_EQ(sea.getBlockType(28, 1, 5, 2.2f), 53);
}

TEST_F(TerrainMapTest, GridMapsLowerTheirMinimumAndOpenTheCentreEvenWhenNarrowerThanTheCentre)
{
    TerrainMap map(11, 21);
    // The constructor leaves the minimum at 3 and generate lowers it, so a value read before
    // generation is not the final one.
    EXPECT_EQ(map.minHeight, 3.0f);
    map.generate(40, 40);
    EXPECT_EQ(map.minHeight, 2.0f);
    // The centre reaches 6 cells each way from 40 / 2 = 20, hence 14 to 26.
    for (std::int32_t x = 14; x <= 26; ++x) {
        for (std::int32_t z = 14; z <= 26; ++z) {
            EXPECT_EQ(map.getHeight(x, z), 2.0f) << x << " " << z;
        }
    }
    // A square map narrower than the 13-cell centre: the centre is clipped to the map.
    for (std::int32_t size : { 1, 5, 12 }) {
        TerrainMap small(11, 21);
        small.generate(size, size);
        // At size 12 the centre would run from 0 to 12; clipped at 11 it covers the whole map, so
        // each cell has the lowered minimum.
        for (std::int32_t x = 0; x < size; ++x) {
            for (std::int32_t z = 0; z < size; ++z) {
                EXPECT_EQ(small.getHeight(x, z), 2.0f) << size;
            }
        }
    }
}

TEST_F(TerrainMapTest, TheNoiseLatticeWrapsInUnsignedArithmetic)
{
    const TerrainMap map(0, 0);
    // Integer points read the lattice value itself; the large ones overflow 32 bits.
    for (std::int32_t x : { 0, 1, 57, 40000, 1000000, 2000000000 }) {
        for (std::int32_t y : { 0, 3, 90000 }) {
            // Plain equality works because the arguments are exact as floats: 2000000000 is
            // 1953125 * 2^10. The lattice index is x + 57 * y, and squaring it is what overflows
            // 32 bits.
            const float expected = referenceLattice(static_cast<std::int64_t>(x) + 57ll * y);
            EXPECT_EQ(map.smoothNoise(static_cast<float>(x), static_cast<float>(y)), expected) << x << " " << y;
        }
    }
}

TEST_F(TerrainMapTest, FloatConversionsSaturateAndTheDrawStaysBelowOne)
{
    const TerrainMap map(0, 0);
    // Converting NaN or a float beyond the integer range is undefined in C++, so the map has to
    // saturate first. Only the range of the result is checked, not its value.
    for (float v : { std::numeric_limits<float>::quiet_NaN(), 1e30f, -1e30f, std::numeric_limits<float>::infinity() }) {
        const float hash = map.positionHash(v);
        EXPECT_GT(hash, -1.0f);
        EXPECT_LT(hash, 1.0f);
    }
    for (float v : { 1e30f, -1e30f, 3e9f }) {
        EXPECT_TRUE(std::isfinite(map.smoothNoise(v, v)));
    }
    EXPECT_FLOAT_EQ(map.positionHash(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(map.positionHash(1.0f), 0.79f);
    // A step whose output is 2^32 - 1 would narrow to 1.0.
    OpenTerrainMap open(0, 0);
    // With the four words at 0 only the carry comes out, 2^32 - 1. Divided by 2^32 it is below 1
    // as a double, but floats just under 1 lie 2^-24 apart, so plain rounding would give 1.0.
    open.own().x1 = open.own().x2 = open.own().x3 = open.own().x4 = 0;
    open.own().carry = 0xFFFFFFFFu;
    EXPECT_LT(open.nextRandom(), 1.0f);
    // The largest seed a map keeps exactly.
    TerrainMap big(6, TerrainMap::maxExactSeed);
    big.generate(12, 12);
    EXPECT_EQ(big.getSeed(), 16777216.0f);
}

TEST_F(TerrainMapTest, TreeKindsDrawOncePerBlockAndNeverWithoutOne)
{
    TerrainMap map(7, 2);
    map.generate(20, 20);
    const RandomGenerator before = map.getGenerator();
    // Without a block the generator must stay untouched, or the kinds drawn afterwards would
    // shift.
    EXPECT_EQ(map.getTreeKind(nullptr, 5.0f), -1);
    EXPECT_EQ(map.getGenerator(), before);
    auto grass = createBlock(nullptr, 37, 0, -1);
    auto sand = createBlock(nullptr, 40, 0, -1);
    RandomGenerator replay = before;
    for (int i = 0; i < 50; ++i) {
        const Block* block = (i % 2 == 0) ? grass.get() : sand.get();
        const float r = static_cast<float>(static_cast<double>(replay.step()) / 4294967296.0);
        // Sand uses up a draw too but never gets a tree. On grass a draw below 0.2 gives -1, from
        // 0.2 gives 1 and from 0.8 gives 2.
        const std::int32_t expected = (block == grass.get() && r >= 0.2f) ? (r >= 0.8f ? 2 : 1) : -1;
        EXPECT_EQ(map.getTreeKind(block, 5.0f), expected);
    }
    EXPECT_EQ(map.getGenerator(), replay);
}

TEST_F(TerrainMapTest, NamesRaritiesAndSoundsWithTheirFallbacks)
{
    struct Case {
        std::int32_t type;
        const char* name;
        const char* rarity;
        const char* sound;
    };
    const Case cases[] = {
        { -1, "Random Location", "rare_green", "ambient_breeze1.caf" },
        { 0, "Snowy Hills", "rare_white", "ambient_breeze2.caf" },
        { 3, "Tidal Cliffs", "rare_blue", "ambient_beach1.caf" },
        { 15, "Marsh", "rare_blue", "ambient_jungle1.caf" },
        { 16, "Terrain", "rare_white", "ambient_breeze2.caf" },
        { 17, "Terrain", "rare_white", "ambient_wind1.caf" },
        { 18, "Terrain", "rare_green", "ambient_breeze1.caf" },
        { 255, "Terrain", "rare_green", "ambient_breeze1.caf" },
    };
    // The three lookups fall back separately: 16, 17 and 18 share the name "Terrain", yet 17 has
    // its own sound and 18 another rarity.
    for (const Case& c : cases) {
        EXPECT_EQ(getTerrainTypeName(c.type), c.name);
        EXPECT_EQ(getTerrainTypeRarityFrame(c.type), c.rarity);
        EXPECT_EQ(getTerrainTypeAmbientSound(c.type), c.sound);
    }
    EXPECT_EQ(TerrainMap(4, 1).rareResourceKey, "rare_white");
    EXPECT_EQ(TerrainMap(4, 1).climate, 22);
    EXPECT_EQ(TerrainMap(2, 1).climate, 23);
}

TEST_F(TerrainMapTest, TintsByType)
{
    TerrainMap cliffs(3, 1);
    cliffs.generate(20, 20);
    // createBlockAt hands over a raw pointer that the caller owns, hence the unique_ptr.
    std::unique_ptr<Block> low(cliffs.createBlockAt(nullptr, 2, 1, 2, 9.0f));
    ASSERT_NE(low, nullptr);
    // 221 - 34 * 4 is 85, under the lower limit, so the expected tint is 136.
    EXPECT_EQ(low->red, 221 - 34 * 4 < 136 ? 136 : 221 - 34 * 4);
    EXPECT_EQ(low->red, low->green);
    TerrainMap flats(13, 1);
    flats.generate(20, 20);
    std::unique_ptr<Block> stud(flats.createBlockAt(nullptr, 3, 1, 6, 2.7f));
    std::unique_ptr<Block> plain(flats.createBlockAt(nullptr, 4, 1, 6, 2.7f));
    std::unique_ptr<Block> edge(flats.createBlockAt(nullptr, 0, 1, 6, 2.7f));
    // Red 44 is the plain tint: (3, 6) gets another, while its neighbour (4, 6) and (0, 6) on the
    // map's border keep it.
    EXPECT_NE(stud->red, 44);
    EXPECT_EQ(plain->red, 44);
    EXPECT_EQ(edge->red, 44);
    EXPECT_EQ(flats.createBlockAt(nullptr, 3, 5, 6, 2.7f), nullptr);
}

// Heights, spots, block codes and tints of every map type (and one above) at both layouts, three
// seeds each, against the checked-in dump.
TEST_F(TerrainMapTest, GoldenDumpOfEveryMapType)
{
    std::ostringstream out;
    const std::array<std::array<std::int32_t, 2>, 2> sizes { { { 40, 40 }, { 100, 25 } } };
    for (std::int32_t type = 0; type <= 20; ++type) {
        for (const auto& size : sizes) {
            for (std::int32_t seed : { 0, 1234, 99999 }) {
                // Reseeding for each map keeps its tints independent of the maps before it, so a
                // change to one type does not spread into the lines of others.
                cosmeticRandomGenerator().seed(1234);
                TerrainMap map(type, seed);
                map.generate(size[0], size[1]);
                std::uint64_t heights = 14695981039346656037ull;
                std::uint64_t codes = heights;
                std::uint64_t tints = heights;
                for (std::int32_t x = 0; x < size[0]; ++x) {
                    for (std::int32_t z = 0; z < size[1]; ++z) {
                        const float h = map.getHeight(x, z);
                        // Hashing the bit pattern shows a difference in the last bit of a height,
                        // even where the six printed decimals agree.
                        heights = fnv(heights, std::bit_cast<std::uint32_t>(h));
                        for (std::int32_t y = 0; y < 30; ++y) {
                            // An empty level is -1 and goes in as 0xFFFFFFFF, so the hash also
                            // covers where columns end.
                            codes = fnv(codes, static_cast<std::uint32_t>(map.getBlockType(x, y, z, h)));
                        }
                        // The tints of levels 1 and 6 and of the top (fresh base colours each).
                        for (std::int32_t y : { 1, 6, std::max(1, static_cast<std::int32_t>(h) - 1) }) {
                            std::unique_ptr<Block> block(map.createBlockAt(nullptr, x, y, z, h));
                            // A missing block gets a value that no packed 24-bit colour can have.
                            const std::uint32_t colour
                                = block == nullptr ? 0xFFFFFFFFu : (block->red << 16 | block->green << 8 | block->blue);
                            tints = fnv(tints, colour);
                        }
                    }
                }
                char line[256];
                std::snprintf(line, sizeof line, "type %d size %dx%d seed %d: heights %016llx low %.6f high %.6f",
                    type, size[0], size[1], seed, static_cast<unsigned long long>(heights),
                    static_cast<double>(map.lowest), static_cast<double>(map.highest));
                out << line << " codes " << std::hex << codes << " tints " << tints << std::dec << " resources";
                for (const auto& spot : map.resourceSpots) {
                    out << " " << spot[0] << "," << spot[1];
                }
                out << " trees";
                for (const auto& spot : map.treeSpots) {
                    out << " " << spot[0] << "," << spot[1];
                }
                out << "\n";
            }
        }
    }
    expectGoldenText("terrain_maps.txt", out.str());
}
