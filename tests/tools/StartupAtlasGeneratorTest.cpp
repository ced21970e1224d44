/*
 * Paints the startup pictures in memory and checks their pixels against the region tables that say
 * where each piece belongs. The tables are tested for overlaps and overruns, then single pixels
 * are sampled at positions worked out from them. The control images are instead scanned pixel by
 * pixel, and the last test compares written PNG files with freshly painted pictures. Every test
 * paints what it needs, so none depends on another having run.
 */
#include "tools/StartupAtlasGenerator.h"

#include "engine/platform/BuiltInTextureRegions.h"
#include "engine/resources/PngDecoder.h"
#include "game/StartupAtlases.h"
#include "tests/engine/resources/TempFolder.h"
#include "tools/PanelImageGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace StartupAtlases;
using Rgba = std::array<std::uint8_t, 4>;

// Pixels are stored row by row, four bytes each: in a picture 256 wide, (3, 2) starts at byte (2 *
// 256 + 3) * 4 = 2060. There is no range check, so x and y must lie inside the picture.
Rgba at(const AtlasPicture& picture, int x, int y)
{
    const std::size_t i
        = (static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) + static_cast<std::size_t>(x)) * 4;
    return { picture.rgba[i], picture.rgba[i + 1], picture.rgba[i + 2], picture.rgba[i + 3] };
}

// Ranges from 0 to 765 and ignores alpha, so a clear black pixel and an opaque one count the same.
int brightness(const Rgba& p)
{
    return p[0] + p[1] + p[2];
}

// Works on any row type with a name, x, y, width and height, which lets the different region
// tables share it. The gap is the number of free pixels required between two regions.
template <typename Row> void expectInsideAndApart(const Row* rows, std::size_t count, int size, int gap)
{
    std::set<std::string> names;
    for (std::size_t i = 0; i < count; ++i) {
        const Row& a = rows[i];
        EXPECT_TRUE(names.insert(a.name).second) << a.name << " twice";
        EXPECT_GE(a.x, 0) << a.name;
        EXPECT_GE(a.y, 0) << a.name;
        EXPECT_LE(a.x + a.width, size) << a.name;
        EXPECT_LE(a.y + a.height, size) << a.name;
        // Starting at i + 1 tests each pair once and never a region against itself.
        for (std::size_t j = i + 1; j < count; ++j) {
            const Row& b = rows[j];
            // Being separated along one axis, in either direction, is enough. If a covers x 0 to
            // 9, b may start at 10 with a gap of 0, but only at 11 with a gap of 1.
            const bool apart = a.x + a.width + gap <= b.x || b.x + b.width + gap <= a.x || a.y + a.height + gap <= b.y
                || b.y + b.height + gap <= a.y;
            EXPECT_TRUE(apart) << a.name << " and " << b.name;
        }
    }
}

TEST(StartupAtlasGeneratorTest, TheLayoutsKeepEveryRegionInsideItsAtlasAndApartFromTheOthers)
{
    expectInsideAndApart(menusRegions.data(), menusRegions.size(), menusSize, 0);
    // The shared regions keep a clear pixel between them.
    expectInsideAndApart(sharedRegions.data(), sharedRegions.size(), sharedSize, 1);
    // Pins the table's size, so adding or removing a shared region means changing this number too.
    EXPECT_EQ(sharedRegions.size(), 202u);
}

TEST(StartupAtlasGeneratorTest, TheWindowFramesAreThePanelImages)
{
    const AtlasPicture shared = StartupAtlasGenerator::paintShared();
    ASSERT_EQ(shared.width, sharedSize);
    int frames = 0;
    for (const SharedRegion& region : sharedRegions) {
        if (region.paint != SharedPaint::frame && region.paint != SharedPaint::glow)
            continue;
        ++frames;
        // The panel is painted alone at the region's own size, so (u, v) in it corresponds to
        // (region.x + u, region.y + v) in the atlas.
        const std::vector<std::uint8_t> panel = region.paint == SharedPaint::frame
            ? PanelImageGenerator::frame(region.width, region.height)
            : PanelImageGenerator::glow(region.width, region.height);
        // Samples two opposite corners, the middle and a point just inside the left edge, so a
        // shifted or wrongly sized copy is likely to show.
        for (const auto& [u, v] : { std::pair { 0, 0 }, std::pair { region.width / 2, region.height / 2 },
                 std::pair { 3, region.height / 2 }, std::pair { region.width - 1, region.height - 1 } }) {
            const std::size_t i
                = (static_cast<std::size_t>(v) * static_cast<std::size_t>(region.width) + static_cast<std::size_t>(u))
                * 4;
            const Rgba expected { panel[i], panel[i + 1], panel[i + 2], panel[i + 3] };
            EXPECT_EQ(at(shared, region.x + u, region.y + v), expected) << region.name << " " << u << "," << v;
        }
    }
    // Also guards against the loop passing because no region matched.
    EXPECT_EQ(frames, 5) << "four window frames and the inner glow";
}

TEST(StartupAtlasGeneratorTest, TwoFrameRegionsShowAPressedLookInTheirSecondHalf)
{
    const AtlasPicture shared = StartupAtlasGenerator::paintShared();
    for (const SharedRegion& region : sharedRegions) {
        if (region.paint != SharedPaint::twoAcross && region.paint != SharedPaint::twoDown)
            continue;
        const bool across = region.paint == SharedPaint::twoAcross;
        // Aims at the centre of the first half. For a region 80 by 40 split across, that is (20,
        // 20), and the pressed sample lies half a width further at (60, 20); a region split
        // downwards swaps the roles of the axes.
        const int cx = region.x + region.width / (across ? 4 : 2);
        const int cy = region.y + region.height / (across ? 2 : 4);
        const Rgba normal = at(shared, cx, cy);
        const Rgba pressed = at(shared, across ? cx + region.width / 2 : cx, across ? cy : cy + region.height / 2);
        EXPECT_GT(brightness(normal), brightness(pressed)) << region.name;
        // Brightness leaves out alpha, so without this an unpainted second half would pass as a
        // darker one.
        EXPECT_EQ(pressed[3], 255) << region.name;
    }
}

TEST(StartupAtlasGeneratorTest, TheBlockFacesFillTheirGridAndTheIconSheetItsSixteenFrames)
{
    const AtlasPicture blocks = StartupAtlasGenerator::paintBlockTextures();
    ASSERT_EQ(blocks.width, blockTexturesSize);
    ASSERT_EQ(blocks.height, blockTexturesSize);
    // Faces sit eight to a row, so column 7 of row 7 is face 7 * 8 + 7 = 63.
    const int middle = blockFaceSize / 2;
    EXPECT_NE(at(blocks, middle, middle), at(blocks, 7 * blockFaceSize + middle, 7 * blockFaceSize + middle))
        << "faces 0 and 63 differ";
    EXPECT_EQ(at(blocks, 7 * blockFaceSize + 1, 7 * blockFaceSize + 1)[3], 255);
    const AtlasPicture icons = StartupAtlasGenerator::paintGameIcons();
    ASSERT_EQ(icons.width, gameIconColumns * gameIconCell);
    for (int frame : { 12, 13, 14 }) {
        // The remainder gives the column and the quotient the row: with four columns, frame 13
        // would be column 1 of row 3. Half a cell more reaches the middle, and taking it off again
        // below gives the cell's top left pixel.
        const int x = (frame % gameIconColumns) * gameIconCell + gameIconCell / 2;
        const int y = (frame / gameIconColumns) * gameIconCell + gameIconCell / 2;
        EXPECT_EQ(at(icons, x, y)[3], 255) << frame;
        EXPECT_EQ(at(icons, x - gameIconCell / 2, y - gameIconCell / 2)[3], 0) << frame << ": clear corners";
    }
}

TEST(StartupAtlasGeneratorTest, TheControlImagesPaintEachRegionInsideItAndLeaveTheRestClear)
{
    using BuiltInTextureRegions::Region;
    const struct {
        const char* file;
        int size;
    } images[] = {
        { BuiltInTextureRegions::gamepadFile, BuiltInTextureRegions::gamepadSize },
        { BuiltInTextureRegions::keyboardFile, BuiltInTextureRegions::keyboardSize },
    };
    // Adds up the rows claimed by either image; matching the table's full size at the end proves
    // that no row names some other file.
    std::size_t regions = 0;
    for (const auto& image : images) {
        std::vector<Region> rows;
        for (const Region& row : BuiltInTextureRegions::regions) {
            if (std::string(row.file) == image.file)
                rows.push_back(row);
        }
        regions += rows.size();
        // Regions may touch but not overlap, so a painted pixel below can belong to one region at
        // most.
        expectInsideAndApart(rows.data(), rows.size(), image.size, 0);
        const AtlasPicture picture = StartupAtlasGenerator::paintControls(image.file, image.size);
        ASSERT_EQ(picture.width, image.size) << image.file;
        ASSERT_EQ(picture.height, image.size) << image.file;
        std::vector<int> painted(rows.size(), 0);
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                if (at(picture, x, y)[3] == 0)
                    continue;
                // The right and bottom edges are exclusive: a region at x 10 with width 5 holds 10
                // to 14.
                const auto holder = std::find_if(rows.begin(), rows.end(), [&](const Region& row) {
                    return x >= row.x && x < row.x + row.width && y >= row.y && y < row.y + row.height;
                });
                // Has to stop the test here, since the end iterator would give an index past the
                // last counter on the next line.
                ASSERT_NE(holder, rows.end()) << image.file << " paints (" << x << ", " << y << ") outside its regions";
                ++painted[static_cast<std::size_t>(holder - rows.begin())];
            }
        }
        for (std::size_t i = 0; i < rows.size(); ++i)
            EXPECT_GT(painted[i], 0) << rows[i].name << " is left clear";
    }
    EXPECT_EQ(regions, BuiltInTextureRegions::regions.size());
    // A light cap is brighter than its dark twin.
    const AtlasPicture pad
        = StartupAtlasGenerator::paintControls(BuiltInTextureRegions::gamepadFile, BuiltInTextureRegions::gamepadSize);
    // Reads the pad picture only, so the name must be one of the gamepad image's regions. An
    // unknown name gives a zero pixel, whose brightness is 0.
    const auto centre = [&](const char* name) {
        for (const Region& row : BuiltInTextureRegions::regions) {
            if (std::string(row.name) == name)
                return at(pad, static_cast<int>(row.x + row.width / 2), static_cast<int>(row.y + row.height / 2));
        }
        return Rgba {};
    };
    EXPECT_GT(brightness(centre("button_light")), brightness(centre("button_dark")));
    EXPECT_GT(brightness(centre("button_light_dpad")), brightness(centre("button_dark_dpad")));
}

TEST(StartupAtlasGeneratorTest, EveryImageIsWrittenAsAPngUnderItsBaseName)
{
    TempFolder folder;
    ASSERT_TRUE(StartupAtlasGenerator::writeAll(folder.path()));
    // These pictures are painted anew after the files were written, so the comparison also relies
    // on painting giving the same pixels each time.
    for (const StartupImage& image : StartupAtlasGenerator::paintAll()) {
        const std::string file = StartupAtlasGenerator::fileNameFor(image.name);
        EXPECT_EQ(file.substr(file.size() - 4), ".png") << image.name;
        const std::string bytes = folder.read(file);
        PngPixels decoded;
        ASSERT_EQ(PngDecoder::decode(
                      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                      PngLayout::Rgba8, decoded),
            0)
            << file;
        EXPECT_EQ(static_cast<int>(decoded.header.width), image.picture.width) << file;
        // PNG is lossless, so every byte must survive, including the colour stored under clear
        // pixels.
        EXPECT_EQ(decoded.pixels, image.picture.rgba) << file;
    }
    EXPECT_EQ(StartupAtlasGenerator::fileNameFor("menus.pvr"), "menus.png");
}

} // namespace
