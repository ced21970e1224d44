#include "tools/IconGlyphPainter.h"

#include "game/StartupAtlases.h"
#include "tools/AtlasGenerator.h"
#include "tools/StartupAtlasGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Rgba = std::array<std::uint8_t, 4>;

Rgba pixel(const std::vector<std::uint8_t>& pixels, int width, int x, int y)
{
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return { pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3] };
}

struct Look {
    int painted = 0; // pixels with any alpha
    int solid = 0; // pixels at least half opaque
    std::set<std::uint32_t> colours; // of the solid pixels, in steps of 16 per channel
};

Look lookOf(const std::vector<std::uint8_t>& pixels, int width, int height)
{
    Look look;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgba p = pixel(pixels, width, x, y);
            look.painted += p[3] > 0 ? 1 : 0;
            if (p[3] >= 128) {
                ++look.solid;
                look.colours.insert(((p[0] >> 4) << 8) | ((p[1] >> 4) << 4) | (p[2] >> 4));
            }
        }
    }
    return look;
}

// The buttons and icons the battle controls and their windows show, at their atlas sizes.
const std::vector<std::string>& controlPictures()
{
    static const std::vector<std::string> names { "ui_controls_square_button", "ui_controls_move_stick_bg",
        "ui_controls_move_stick", "ui_controls_pause_button", "ui_controls_up_button", "ui_controls_down_button",
        "ui_controls_vbar", "ui_controls_slot_bg", "ui_controls_slot_hightlight", "ui_controls_callout_arrow",
        "ui_icon_message", "ui_icon_sword", "ui_icon_gun", "ui_icon_hand", "ui_icon_moon", "ui_icon_sun",
        "ui_icon_pointer", "ui_icon_hero", "ui_icon_hammer", "ui_icon_delete", "ui_icon_arrow_big",
        "ui_button_close", "ui_button_close_new", "ui_button_prompt", "ui_button_prompt_highlight" };
    return names;
}

const StartupAtlases::SharedRegion* regionNamed(const std::string& name)
{
    for (const StartupAtlases::SharedRegion& region : StartupAtlases::sharedRegions)
        if (name == region.name)
            return &region;
    return nullptr;
}

TEST(IconGlyphPainterTest, TheControlsPicturesAreDrawnGlyphsThatDifferFromEachOther)
{
    std::map<std::vector<std::uint8_t>, std::string> seen;
    for (const std::string& name : controlPictures()) {
        const StartupAtlases::SharedRegion* region = regionNamed(name);
        ASSERT_NE(region, nullptr) << name << " has a region in the shared atlas";
        ASSERT_TRUE(IconGlyphPainter::paints(name)) << name;
        const std::vector<std::uint8_t> pixels = IconGlyphPainter::paint(name, region->width, region->height);
        ASSERT_EQ(pixels.size(), static_cast<std::size_t>(region->width * region->height * 4)) << name;
        const Look look = lookOf(pixels, region->width, region->height);
        const int area = region->width * region->height;
        // Not a plain fill: part of the picture stays clear or a second colour draws the glyph.
        EXPECT_GT(look.painted, area / 10) << name;
        EXPECT_TRUE(look.painted < area * 95 / 100 || look.colours.size() >= 2) << name;
        EXPECT_GE(look.colours.size(), 1u) << name;
        const auto [where, fresh] = seen.emplace(pixels, name);
        EXPECT_TRUE(fresh || name.starts_with("ui_button_close")) << name << " looks like " << where->second;
    }
}

TEST(IconGlyphPainterTest, ShapesSitWhereTheyMean)
{
    constexpr int size = 48;
    // The pause button's two bars leave a gap between them.
    const std::vector<std::uint8_t> pause = IconGlyphPainter::paint("ui_controls_pause_button", size, size);
    const Rgba leftBar = pixel(pause, size, 19, 24);
    const Rgba gap = pixel(pause, size, 24, 24);
    EXPECT_GT(leftBar[0] + leftBar[1] + leftBar[2], gap[0] + gap[1] + gap[2] + 200);
    // The up button's triangle is wide at the bottom, narrow at the top; the down button's the other way.
    const std::vector<std::uint8_t> up = IconGlyphPainter::paint("ui_controls_up_button", size, size);
    const std::vector<std::uint8_t> down = IconGlyphPainter::paint("ui_controls_down_button", size, size);
    EXPECT_GT(pixel(up, size, 15, 30)[0], 200);
    EXPECT_LT(pixel(up, size, 15, 15)[0], 120);
    EXPECT_GT(pixel(down, size, 15, 17)[0], 200);
    EXPECT_LT(pixel(down, size, 15, 32)[0], 120);
    // The moon is a crescent: lit on its left, clear where the cut-out disc sits.
    const std::vector<std::uint8_t> moon = IconGlyphPainter::paint("ui_icon_moon", 32, 32);
    EXPECT_EQ(pixel(moon, 32, 8, 18)[3], 255);
    EXPECT_EQ(pixel(moon, 32, 22, 11)[3], 0);
    // The highlight is a rim around a clear middle.
    const std::vector<std::uint8_t> highlight = IconGlyphPainter::paint("ui_controls_slot_hightlight", size, size);
    EXPECT_EQ(pixel(highlight, size, 24, 24)[3], 0);
    EXPECT_EQ(pixel(highlight, size, 2, 24)[3], 255);
}

TEST(IconGlyphPainterTest, EveryIconOfTheSharedAtlasIsAGlyphAndTheAtlasShowsIt)
{
    const AtlasPicture shared = StartupAtlasGenerator::paintShared();
    std::map<std::vector<std::uint8_t>, std::string> looks;
    int icons = 0;
    for (const StartupAtlases::SharedRegion& region : StartupAtlases::sharedRegions) {
        if (region.paint != StartupAtlases::SharedPaint::icon)
            continue;
        ++icons;
        EXPECT_TRUE(IconGlyphPainter::paints(region.name)) << region.name;
        const std::vector<std::uint8_t> pixels = IconGlyphPainter::paint(region.name, region.width, region.height);
        const auto [where, fresh] = looks.emplace(pixels, region.name);
        EXPECT_TRUE(fresh) << region.name << " looks like " << where->second;
        for (const auto& [u, v] : { std::pair { region.width / 2, region.height / 2 }, std::pair { 3, 3 },
                 std::pair { region.width / 3, region.height * 2 / 3 } }) {
            const std::size_t at = (static_cast<std::size_t>(region.y + v) * static_cast<std::size_t>(shared.width)
                                       + static_cast<std::size_t>(region.x + u))
                * 4;
            EXPECT_EQ(pixel(pixels, region.width, u, v),
                (Rgba { shared.rgba[at], shared.rgba[at + 1], shared.rgba[at + 2], shared.rgba[at + 3] }))
                << region.name << " " << u << "," << v;
        }
    }
    EXPECT_EQ(static_cast<int>(looks.size()), icons) << "no two icons look the same";
}

TEST(IconGlyphPainterTest, NamesWithoutAGlyphStayClearAndPaintingRepeats)
{
    EXPECT_FALSE(IconGlyphPainter::paints("menu_button"));
    const std::vector<std::uint8_t> none = IconGlyphPainter::paint("menu_button", 8, 8);
    EXPECT_EQ(lookOf(none, 8, 8).painted, 0);
    EXPECT_TRUE(IconGlyphPainter::paint("ui_icon_sword", 0, 32).empty());
    EXPECT_EQ(IconGlyphPainter::paint("ui_icon_turret_mg", 32, 32), IconGlyphPainter::paint("ui_icon_turret_mg", 32, 32));
    // A name of a family without a glyph of its own still gets a badge.
    EXPECT_TRUE(IconGlyphPainter::paints("ui_icon_not_yet_drawn"));
    EXPECT_GT(lookOf(IconGlyphPainter::paint("ui_icon_not_yet_drawn", 32, 32), 32, 32).painted, 32 * 32 / 3);
}

TEST(IconGlyphPainterTest, TheStatusSheetHasAnEdgeCellAndTheTwoWeaponMarkers)
{
    const AtlasPicture icons = AtlasGenerator::paintGameIcons();
    const int cell = StartupAtlases::gameIconCell;
    const auto frameAt = [&](int frame, int u, int v) {
        const int x = (frame % StartupAtlases::gameIconColumns) * cell + u;
        const int y = (frame / StartupAtlases::gameIconColumns) * cell + v;
        const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(icons.width) + static_cast<std::size_t>(x)) * 4;
        return Rgba { icons.rgba[at], icons.rgba[at + 1], icons.rgba[at + 2], icons.rgba[at + 3] };
    };
    // The edge cell: white, solid in the middle, fading out towards every side.
    const int edge = AtlasGenerator::edgeCellFrame;
    EXPECT_EQ(frameAt(edge, cell / 2, cell / 2), (Rgba { 255, 255, 255, 255 }));
    EXPECT_GT(frameAt(edge, cell / 8, cell / 2)[3], 0);
    EXPECT_LT(frameAt(edge, cell / 8, cell / 2)[3], 255);
    EXPECT_GT(frameAt(edge, cell / 8, cell / 2)[3], frameAt(edge, cell / 16, cell / 2)[3]);
    EXPECT_EQ(frameAt(edge, 0, cell / 2)[3], 0);
    // The weapon markers: white discs (the tint colours them) with dark glyphs that differ.
    for (const int frame : { AtlasGenerator::meleeMarkerFrame, AtlasGenerator::rangedMarkerFrame }) {
        const Rgba rim = frameAt(frame, cell / 2, cell / 12);
        EXPECT_GT(rim[0], 200) << frame;
        EXPECT_EQ(rim[3], 255) << frame;
    }
    EXPECT_LT(frameAt(AtlasGenerator::rangedMarkerFrame, cell / 2, cell / 2)[0], 80) << "the sight's centre";
    EXPECT_GT(frameAt(AtlasGenerator::meleeMarkerFrame, cell / 2 + 4, cell / 2 + 8)[0], 200) << "beside the blade";
    EXPECT_LT(frameAt(AtlasGenerator::meleeMarkerFrame, cell / 2, cell / 2 - 1)[0], 80) << "on the blade";
}

} // namespace

namespace {

// The extent (columns and rows) of the device's steel body in a prompt icon.
std::pair<int, int> steelExtent(const std::vector<std::uint8_t>& pixels, int size)
{
    int left = size, right = -1, top = size, bottom = -1;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const Rgba p = pixel(pixels, size, x, y);
            // The steel grey: opaque, its channels close together and mid-bright.
            const bool steel = p[3] == 255 && p[0] > 120 && p[2] > 120 && std::abs(p[0] - p[2]) < 40
                && std::abs(p[1] - p[2]) < 40 && p[0] < 220;
            if (steel) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
    }
    return { right - left + 1, bottom - top + 1 };
}

} // namespace

TEST(IconGlyphPainterTest, TheLoosePicturesShowTheTitlePointerAndTurnedDevices)
{
    // The title: a gold rim around a dark plate, and gold capitals across its middle row.
    const auto& title = StartupAtlases::looseImages[0];
    const std::vector<std::uint8_t> plate = IconGlyphPainter::paint(title.glyph, title.width, title.height);
    const Rgba rim = pixel(plate, title.width, title.width / 2, title.height * 7 / 100);
    EXPECT_GT(rim[0], 200);
    EXPECT_LT(rim[2], 120) << "gold";
    int goldRuns = 0;
    bool inGold = false;
    const int middle = title.height / 2;
    for (int x = 0; x < title.width; ++x) {
        const Rgba p = pixel(plate, title.width, x, middle);
        const bool gold = p[0] > 200 && p[2] < 120;
        goldRuns += gold && !inGold ? 1 : 0;
        inGold = gold;
    }
    // K R E L L M A R K cut the middle row in at least one stroke each, beside the rim.
    EXPECT_GE(goldRuns, 11);
    const Rgba inside = pixel(plate, title.width, title.width / 2, title.height / 4);
    EXPECT_LT(inside[0] + inside[1] + inside[2], 3 * 80) << "the plate is dark";

    // The pointer: its tip in the upper left corner, nothing in the lower right.
    const auto& cursor = StartupAtlases::looseImages[1];
    const std::vector<std::uint8_t> arrow = IconGlyphPainter::paint(cursor.glyph, cursor.width, cursor.height);
    EXPECT_EQ(pixel(arrow, cursor.width, cursor.width / 8, cursor.height / 6)[3], 255);
    EXPECT_EQ(pixel(arrow, cursor.width, cursor.width * 7 / 8, cursor.height * 7 / 8)[3], 0);

    // The prompt's devices: standing for portrait, lying for landscape.
    const auto& portrait = StartupAtlases::looseImages[2];
    const auto& landscape = StartupAtlases::looseImages[3];
    const auto [standingWide, standingHigh]
        = steelExtent(IconGlyphPainter::paint(portrait.glyph, portrait.width, portrait.height), portrait.width);
    const auto [lyingWide, lyingHigh]
        = steelExtent(IconGlyphPainter::paint(landscape.glyph, landscape.width, landscape.height), landscape.width);
    EXPECT_GT(standingHigh, standingWide * 2);
    EXPECT_GT(lyingWide, lyingHigh * 2);
}
