/*
 * Paints the test screen, block, terrain and icon pictures in memory and compares chosen pixels
 * with the colours and layout that their users rely on. Most checks turn a tile or frame number
 * into the corner of its cell and read pixels from there through one helper. The written PNG files
 * are decoded again and compared with a fresh painting, which works because painting gives the
 * same bytes each time. Layout numbers come from the game's own headers where these define them,
 * so a change there moves the sampled points too.
 */
#include "tools/AtlasGenerator.h"

#include "engine/resources/PngDecoder.h"
#include "game/StartupAtlases.h"
#include "game/menus/TestScreenAtlas.h"
#include "tests/engine/resources/TempFolder.h"
#include "tools/ModelGenerator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace {

using Rgba = std::array<std::uint8_t, 4>;

// Pixels lie row after row, four bytes each, without padding: in a picture 64 wide, (4, 16) begins
// at byte (16 * 64 + 4) * 4 = 4112. Nothing checks the range, and an x at or past the width reads
// from a later row, so callers must stay inside the picture.
Rgba at(const AtlasPicture& picture, int x, int y)
{
    const std::size_t i
        = (static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) + static_cast<std::size_t>(x)) * 4;
    return { picture.rgba[i], picture.rgba[i + 1], picture.rgba[i + 2], picture.rgba[i + 3] };
}

TEST(AtlasGeneratorTest, EveryRegionLiesInsideThePictureAndNoTwoOverlap)
{
    const auto& regions = TestScreenAtlas::regions;
    for (std::size_t i = 0; i < regions.size(); ++i) {
        const auto& a = regions[i];
        EXPECT_GE(a.x, 0) << a.name;
        EXPECT_GE(a.y, 0) << a.name;
        EXPECT_LE(a.x + a.width, TestScreenAtlas::size) << a.name;
        EXPECT_LE(a.y + a.height, TestScreenAtlas::size) << a.name;
        // Starting at i + 1 compares each pair once and no region with itself.
        for (std::size_t j = i + 1; j < regions.size(); ++j) {
            const auto& b = regions[j];
            // Two rectangles are apart if one ends before the other begins on either axis.
            // Touching is allowed: a region from 0 with width 32 and one starting at 32 pass,
            // since 32 <= 32.
            const bool apart
                = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
            EXPECT_TRUE(apart) << a.name << " and " << b.name;
        }
    }
}

TEST(AtlasGeneratorTest, ThePaintedPixelsShowEachRegionsPattern)
{
    const AtlasPicture picture = AtlasGenerator::paintTestScreenAtlas();
    ASSERT_EQ(picture.width, 64);
    ASSERT_EQ(picture.height, 64);
    struct Case {
        int x, y;
        Rgba expected;
        const char* what;
    };
    // Sums such as 32 + 8 are the region's corner plus the offset inside it. Clear pixels must
    // have zero colour as well as zero alpha, because all four bytes are compared.
    const Case cases[] = {
        { 0, 0, { 0xFF, 0xFF, 0xFF, 255 }, "panel edge" },
        { 4, 16, { 0x20, 0x38, 0x70, 255 }, "panel border" },
        { 16, 16, { 0x4F, 0x86, 0xC6, 255 }, "panel face" },
        { 32 + 8, 8, { 0xE0, 0x40, 0x40, 255 }, "first frame" },
        { 32 + 24, 8, { 0x40, 0xC0, 0x40, 255 }, "second frame, right of the first" },
        { 32 + 8, 24, { 0x40, 0x60, 0xE0, 255 }, "third frame, below the first" },
        { 32 + 16, 16, { 0xFF, 0xFF, 0xFF, 255 }, "the mark at the fourth frame's corner" },
        { 1, 33, { 0xF0, 0xF0, 0xF0, 255 }, "checker first square" },
        { 5, 33, { 0x70, 0x70, 0x70, 255 }, "checker next square" },
        { 16, 32, { 0xF0, 0x80, 0x20, 255 }, "ring" },
        { 24, 40, { 0, 0, 0, 0 }, "ring centre is clear" },
        { 40, 40, { 0xFF, 0xFF, 0xFF, 255 }, "white patch" },
        { 60, 60, { 0, 0, 0, 0 }, "outside every region" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(at(picture, c.x, c.y), c.expected) << c.what;
}

TEST(AtlasGeneratorTest, TheLoneTileIsACheckerOfLargerSquaresInTheSameColours)
{
    const AtlasPicture tile = AtlasGenerator::paintTestScreenTile();
    ASSERT_EQ(tile.width, 32);
    ASSERT_EQ(tile.height, 32);
    const Rgba light { 0xF0, 0xF0, 0xF0, 255 };
    const Rgba dark { 0x70, 0x70, 0x70, 255 };
    struct Case {
        int x, y;
        Rgba expected;
    };
    // The squares are 8 pixels wide, and one is light when its column and row numbers add up to an
    // even number: (16, 31) lies in column 2, row 3, so it is dark, and (31, 31) in column 3, row
    // 3, so it is light. The points (7, 7) and (8, 0) pin the edge between two squares.
    for (const Case& c : { Case { 0, 0, light }, Case { 7, 7, light }, Case { 8, 0, dark }, Case { 0, 8, dark },
             Case { 8, 8, light }, Case { 31, 31, light }, Case { 16, 31, dark } })
        EXPECT_EQ(at(tile, c.x, c.y), c.expected) << c.x << ", " << c.y;
}

TEST(AtlasGeneratorTest, TheWrittenFilesDecodeToThePaintedPixels)
{
    TempFolder folder;
    const std::string dir = folder.path();
    ASSERT_TRUE(AtlasGenerator::writeTestScreenAtlas(dir));
    // The expected pixels are painted anew here, apart from the painting done while writing, so
    // the comparison also needs painting to be repeatable.
    const std::pair<const char*, AtlasPicture> files[]
        = { { TestScreenAtlas::fileName, AtlasGenerator::paintTestScreenAtlas() },
              { TestScreenAtlas::tileFileName, AtlasGenerator::paintTestScreenTile() } };
    for (const auto& [name, picture] : files) {
        std::ifstream file(std::filesystem::path(dir) / name, std::ios::binary);
        // The extra parentheses around the first iterator are needed: without them the line would
        // declare a function instead of a vector.
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        PngPixels decoded;
        // The decoder returns 0 on success. The check stops the test on failure, since the pixels
        // would then mean nothing.
        ASSERT_EQ(PngDecoder::decode(bytes, PngLayout::Rgba8, decoded), 0) << name;
        EXPECT_EQ(decoded.pixels, picture.rgba) << name;
    }
}

TEST(AtlasGeneratorTest, AFolderThatCannotTakeTheFileFailsWithoutWriting)
{
    TempFolder folder;
    // Several levels of the path do not exist. Both writers must report this by returning false
    // and not by throwing, which would fail the test.
    const std::string missing = folder.path("no/such/folder");
    EXPECT_FALSE(AtlasGenerator::writeTestScreenAtlas(missing));
    EXPECT_FALSE(AtlasGenerator::writeBlockAtlas(missing));
}

// The brightness of a pixel, summed over its three colours.
int brightness(const Rgba& p)
{
    // Runs from 0 to 765; alpha is left out, so the opacity of a pixel has to be checked apart
    // from this.
    return p[0] + p[1] + p[2];
}

TEST(AtlasGeneratorTest, TheBlockAtlasFirstTileIsPlainWhiteSoColouredBoxesKeepTheirColour)
{
    // One tile is 256 / 16 = 16 pixels wide, so all 256 pixels of the first tile are compared. A
    // single tinted one could show on a coloured box. The first mismatch ends the test, which
    // keeps a wrong tile from printing hundreds of lines.
    const AtlasPicture atlas = AtlasGenerator::paintBlockAtlas();
    ASSERT_EQ(atlas.width, 256);
    ASSERT_EQ(atlas.height, 256);
    // Coloured boxes of a tiled model read texture coordinates 0 to 1/16 of the atlas.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(at(atlas, x, y), (Rgba { 255, 255, 255, 255 })) << x << ", " << y;
}

TEST(AtlasGeneratorTest, EveryOtherBlockTileIsAFramedOpaqueFaceOfItsOwnColour)
{
    const AtlasPicture atlas = AtlasGenerator::paintBlockAtlas();
    // The tiles the turret and the creep use, and the atlas's corners.
    for (int tile : { 1, 3, 4, 15, 20, 40, 41, 42, 43, 255 }) {
        // Tiles are numbered along the rows, 16 to a row: tile 20 is column 4, row 1, so its
        // corner is (64, 16); tile 255 begins at (240, 240).
        const int x0 = (tile % 16) * 16;
        const int y0 = (tile / 16) * 16;
        const Rgba centre = at(atlas, x0 + 8, y0 + 8);
        EXPECT_EQ(centre[3], 255) << tile;
        // The margin of 20 is on the sum of the three colours, so that a frame differing just by
        // the speckle's scatter is less likely to pass.
        EXPECT_LT(brightness(at(atlas, x0, y0 + 8)), brightness(centre) - 20) << "the left edge of tile " << tile;
        EXPECT_LT(brightness(at(atlas, x0 + 15, y0 + 8)), brightness(centre) - 20) << "the right edge of " << tile;
        EXPECT_LT(brightness(at(atlas, x0 + 8, y0 + 15)), brightness(centre) - 20) << "the bottom edge of " << tile;
        // White is kept for tile 0; another tile with that colour could not be told from a plain
        // box.
        EXPECT_NE(AtlasGenerator::blockTileColor(tile), 0xFFFFFFu) << tile;
    }
    // The creep's four tiles tell its legs, body, head and hand apart; the turret's base and
    // head differ from each other.
    for (const auto& pair : { std::pair { 40, 41 }, std::pair { 41, 42 }, std::pair { 42, 43 }, std::pair { 3, 4 },
             std::pair { 4, 20 }, std::pair { 3, 20 } })
        EXPECT_NE(AtlasGenerator::blockTileColor(pair.first), AtlasGenerator::blockTileColor(pair.second))
            << pair.first << " and " << pair.second;
}

TEST(AtlasGeneratorTest, BlockTilesDarkenDownTheAtlasAndSpeckleEvenly)
{
    // The same column one row down is darker.
    for (int tile : { 3, 20, 40 }) {
        const std::uint32_t above = AtlasGenerator::blockTileColor(tile);
        // Adding 16 moves one row down in the same column. Red, held in bits 16 to 23, stands for
        // the whole colour here.
        const std::uint32_t below = AtlasGenerator::blockTileColor(tile + 16);
        EXPECT_LT((below >> 16) & 0xFF, (above >> 16) & 0xFF) << tile;
    }
    // Inside the frame the pixels scatter a little around the face colour, both ways.
    const AtlasPicture atlas = AtlasGenerator::paintBlockAtlas();
    // Tile 3 is in the top row, so just x needs an offset, 48. The loops below run over offsets 2
    // to 14 both ways, which leaves out the frame and gives 13 * 13 = 169 pixels.
    const int x0 = 3 * 16;
    const std::uint32_t face = AtlasGenerator::blockTileColor(3);
    const int faceRed = static_cast<int>((face >> 16) & 0xFF);
    int lighter = 0;
    int darker = 0;
    for (int y = 2; y < 15; ++y) {
        for (int x = x0 + 2; x < x0 + 15; ++x) {
            const int red = at(atlas, x, y)[0];
            // The allowed scatter is a tenth of the face's red, rounded down: a red of 127 allows
            // 12 either way.
            EXPECT_LE(std::abs(red - faceRed), faceRed / 10) << x << ", " << y;
            lighter += red > faceRed ? 1 : 0;
            darker += red < faceRed ? 1 : 0;
        }
    }
    // More than 20 of the 169 pixels must lie on each side, so neither a flat face nor a speckle
    // that just lightens or darkens passes.
    EXPECT_GT(lighter, 20);
    EXPECT_GT(darker, 20);
}

TEST(AtlasGeneratorTest, TheBlockAtlasIsWrittenUnderTheNameTheModelsUse)
{
    TempFolder folder;
    ASSERT_TRUE(AtlasGenerator::writeBlockAtlas(folder.path()));
    // The name comes from the model generator's constant, so the test fails if the atlas is
    // written under another name than the models ask for.
    std::ifstream file(std::filesystem::path(folder.path()) / ModelGenerator::atlasTexture, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    PngPixels decoded;
    ASSERT_EQ(PngDecoder::decode(bytes, PngLayout::Rgba8, decoded), 0);
    EXPECT_EQ(decoded.pixels, AtlasGenerator::paintBlockAtlas().rgba);
}

TEST(AtlasGeneratorTest, TheTerrainAtlasHasSixtyFourFramedTilesOfTheirOwnColourAndPattern)
{
    const AtlasPicture atlas = AtlasGenerator::paintTerrainAtlas();
    constexpr int size = AtlasGenerator::terrainTileSize;
    ASSERT_EQ(atlas.width, 1024);
    ASSERT_EQ(atlas.height, 1024);
    // Painting twice must give equal bytes; a pattern drawn from an unseeded random source would
    // fail here.
    EXPECT_EQ(atlas.rgba, AtlasGenerator::paintTerrainAtlas().rgba);
    std::set<std::uint32_t> colours;
    std::set<std::vector<bool>> patterns;
    for (int tile = 0; tile < 64; ++tile) {
        // Tile t sits at column t mod 8, row t / 8 from the top.
        const int x0 = (tile % 8) * size;
        const int y0 = (tile / 8) * size;
        const std::uint32_t base = AtlasGenerator::terrainTileColor(tile);
        colours.insert(base);
        const Rgba edge = at(atlas, x0, y0 + size / 2);
        const Rgba inside = at(atlas, x0 + 5, y0 + 5);
        // The added 1 turns the strict comparison into "not brighter": an edge as bright as the
        // inside still passes.
        EXPECT_LT(edge[0] + edge[1] + edge[2], inside[0] + inside[1] + inside[2] + 1) << tile;
        EXPECT_EQ(inside[3], 255) << tile;
        // Every pixel inside stays near the tile's colour: no tile bleeds into another.
        for (int v = 1; v < size - 1; v += 9) {
            for (int u = 1; u < size - 1; u += 9) {
                // One pixel in nine is sampled each way to keep the loop short. The limit of 60
                // leaves room for the darker lines of the pattern.
                const Rgba p = at(atlas, x0 + u, y0 + v);
                EXPECT_NEAR(p[0], static_cast<int>((base >> 16) & 0xFF), 60) << tile;
                EXPECT_NEAR(p[1], static_cast<int>((base >> 8) & 0xFF), 60) << tile;
            }
        }
        // The tile's pattern: which pixels of a sample row and column are the dark ones.
        std::vector<bool> dark;
        // The tile's own colour is the yardstick, so the mask tells the pattern and not the
        // colour: with a sum of 300, a pixel counts as dark below 270.
        const int baseSum = static_cast<int>(((base >> 16) & 0xFF) + ((base >> 8) & 0xFF) + (base & 0xFF));
        for (int i = 2; i < size - 2; i += 3) {
            const Rgba row = at(atlas, x0 + i, y0 + 40);
            const Rgba column = at(atlas, x0 + 40, y0 + i);
            dark.push_back(row[0] + row[1] + row[2] < baseSum * 90 / 100);
            dark.push_back(column[0] + column[1] + column[2] < baseSum * 90 / 100);
        }
        // Tiles sharing a pattern must give exactly the same mask for the set to merge them.
        // Speckle strong enough to cross the 90 percent line would therefore show up as extra
        // patterns.
        patterns.insert(dark);
    }
    EXPECT_EQ(colours.size(), 64u);
    // Five patterns, the bricks and stripes repeating along the sampled row and column.
    EXPECT_EQ(patterns.size(), 5u);
}

TEST(AtlasGeneratorTest, TheIconSheetHasSixteenRoundFramesAndTheTerrainsIconsReadApart)
{
    const AtlasPicture icons = AtlasGenerator::paintGameIcons();
    ASSERT_EQ(icons.width, StartupAtlases::gameIconsSize);
    ASSERT_EQ(icons.height, StartupAtlases::gameIconsSize);
    const int cell = StartupAtlases::gameIconCell;
    const int columns = StartupAtlases::gameIconColumns;
    std::set<std::vector<std::uint8_t>> looks;
    // The sheet is square, so the number of columns also serves as the number of rows.
    for (int frame = 0; frame < columns * columns; ++frame) {
        const int x0 = (frame % columns) * cell;
        const int y0 = (frame / columns) * cell;
        int painted = 0;
        std::vector<std::uint8_t> look;
        for (int v = 0; v < cell; ++v) {
            for (int u = 0; u < cell; ++u) {
                const Rgba p = at(icons, x0 + u, y0 + v);
                painted += p[3] != 0 ? 1 : 0;
                // The look holds all four bytes of each pixel, so two frames with the same shape
                // in different colours count as different.
                look.insert(look.end(), p.begin(), p.end());
            }
        }
        EXPECT_EQ(at(icons, x0, y0)[3], 0) << frame << ": clear corners keep frames apart";
        EXPECT_EQ(at(icons, x0 + cell - 1, y0 + cell - 1)[3], 0) << frame;
        // A disc that fills its cell covers about 78 percent of it, so a quarter is a loose lower
        // limit that still catches an empty or nearly empty frame.
        EXPECT_GT(painted, cell * cell / 4) << frame;
        looks.insert(look);
    }
    EXPECT_EQ(looks.size(), 16u) << "every frame differs";
    // The unpowered frame's centre is its bolt, struck out in red across the middle.
    const int unpoweredX = (AtlasGenerator::unpoweredFrame % columns) * cell;
    const int unpoweredY = (AtlasGenerator::unpoweredFrame / columns) * cell;
    // The parentheses around the colour keep the macro from taking its commas as further
    // arguments.
    EXPECT_EQ(at(icons, unpoweredX + cell / 2, unpoweredY + cell / 2), (Rgba { 0xE0, 0x20, 0x20, 255 }));
    // Two pixels right of the centre and twelve above it, the yellow bolt shows again, so the red
    // is a stroke across it and not the fill of the whole sign.
    EXPECT_EQ(at(icons, unpoweredX + cell / 2 + 2, unpoweredY + cell / 2 - 12), (Rgba { 0xFF, 0xD8, 0x20, 255 }));
    EXPECT_EQ(AtlasGenerator::paintGameIcons().rgba, icons.rgba) << "the same bytes every time";
}

// The mini-map tints its marks by team: they are white, with dark details that keep the
// worker hero and the barracks apart from a plain unit.
TEST(AtlasGeneratorTest, TheMiniMapsMarksAreWhiteWithDarkDetails)
{
    const AtlasPicture icons = AtlasGenerator::paintGameIcons();
    const int cell = StartupAtlases::gameIconCell;
    const int columns = StartupAtlases::gameIconColumns;
    // Takes a place as a fraction of the cell, so the points below hold for other cell sizes. The
    // product is cut down to a whole pixel: 0.31 of a cell of 64 is 19.84, so pixel 19. A fraction
    // of 1 would already read the next cell.
    const auto sampleAt = [&](int frame, float u, float v) {
        return at(icons, (frame % columns) * cell + static_cast<int>(u * static_cast<float>(cell)),
            (frame / columns) * cell + static_cast<int>(v * static_cast<float>(cell)));
    };
    const auto white = [](const Rgba& p) { return p[0] >= 0xE0 && p[1] >= 0xE0 && p[2] >= 0xE0 && p[3] == 255; };
    // Full alpha is part of both tests; without it a clear pixel, whose colour bytes may be zero,
    // would pass as a dark detail.
    const auto dark = [](const Rgba& p) { return p[0] < 0x40 && p[1] < 0x40 && p[2] < 0x40 && p[3] == 255; };
    struct Point {
        int frame;
        float u;
        float v;
        bool dark;
    };
    const Point points[] = {
        { AtlasGenerator::unitDotFrame, 0.5f, 0.5f, false },
        { AtlasGenerator::unitDotFrame, 0.3f, 0.6f, false },
        { AtlasGenerator::workerHeroFrame, 0.5f, 0.31f, true }, // the hammer's head
        { AtlasGenerator::workerHeroFrame, 0.5f, 0.7f, true }, // its handle
        { AtlasGenerator::workerHeroFrame, 0.25f, 0.6f, false },
        { AtlasGenerator::barracksFrame, 0.5f, 0.78f, true }, // the door
        { AtlasGenerator::barracksFrame, 0.25f, 0.7f, false }, // the wall
        { AtlasGenerator::barracksFrame, 0.5f, 0.3f, false }, // the roof
    };
    for (const Point& p : points) {
        const Rgba seen = sampleAt(p.frame, p.u, p.v);
        EXPECT_TRUE(p.dark ? dark(seen) : white(seen)) << p.frame << " at " << p.u << ", " << p.v;
    }
    EXPECT_EQ(sampleAt(AtlasGenerator::barracksFrame, 0.12f, 0.2f)[3], 0) << "clear above the roof's eaves";
}

} // namespace
