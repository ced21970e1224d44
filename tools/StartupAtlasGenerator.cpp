/*
 * Paints each placeholder image in memory pixel by pixel, then hands the finished set to a PNG
 * writer. A picture starts fully clear, a table of regions is walked in order, and a painter picks
 * each pixel from its position inside the region, so moving a region does not change how it looks.
 * Pixel writes from these painters go through one bounds-checked function that overwrites and does
 * not blend, so a later region covers an earlier one where both paint. Colours come from the
 * tables, from fixed constants or from a hash of the region's name, with no random source or
 * clock.
 */
#include "tools/StartupAtlasGenerator.h"

#include "engine/platform/BuiltInTextureRegions.h"
#include "engine/resources/PngEncoder.h"
#include "game/StartupAtlases.h"
#include "tools/IconGlyphPainter.h"
#include "tools/PanelImageGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <utility>

namespace {

using namespace StartupAtlases;

constexpr std::uint8_t opaque = 255;

// Zero bytes mean black with alpha 0, so whatever a painter skips stays clear. A 2 x 3 picture
// holds 2 * 3 * 4 = 24 bytes. The sides are widened before multiplying so that the product is not
// formed in int.
AtlasPicture blank(int width, int height)
{
    AtlasPicture picture;
    picture.width = width;
    picture.height = height;
    picture.rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    return picture;
}

// Replaces the pixel, alpha included, and does not mix it with what was there. Coordinates outside
// the picture are dropped, so a region that hangs over the edge is cut off and does not wrap into
// the next row.
void put(AtlasPicture& picture, int x, int y, std::uint32_t rgb, std::uint8_t alpha)
{
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height)
        return;
    // Rows are stored top first with four bytes a pixel: in a picture 64 wide, (3, 2) starts at (2
    // * 64 + 3) * 4 = 524.
    const std::size_t at
        = (static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) + static_cast<std::size_t>(x)) * 4;
    picture.rgba[at] = static_cast<std::uint8_t>(rgb >> 16);
    picture.rgba[at + 1] = static_cast<std::uint8_t>(rgb >> 8);
    picture.rgba[at + 2] = static_cast<std::uint8_t>(rgb);
    picture.rgba[at + 3] = alpha;
}

// Works on each channel alone and clamps before shifting back, so a factor above 1 saturates and
// does not spill into the neighbouring channel: 250 * 1.1 gives 255. With 0.5, 0xC86432 becomes
// 0x643219.
std::uint32_t scaled(std::uint32_t rgb, float factor)
{
    const auto channel = [&](int shift) {
        const float value = static_cast<float>((rgb >> shift) & 0xFFu) * factor;
        return static_cast<std::uint32_t>(std::clamp(value, 0.0f, 255.0f)) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

// A stable colour for a name (FNV-1a), bright enough to read on the dark panels.
std::uint32_t nameColor(std::string_view name)
{
    std::uint32_t hash = 2166136261u;
    for (const char c : name) {
        // The cast keeps a char above 127 from being sign-extended where char is signed, which
        // would change the hash between platforms.
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 16777619u;
    }
    // The mask leaves 0 to 127 in each channel and the addition lifts that to 96 to 223, so no
    // channel can carry into the next.
    return (hash & 0x7F7F7Fu) + 0x606060u;
}

// Distance of a local pixel centre from the middle of a w x h box, in half-extents (1 at the
// edge of the inscribed ellipse).
float radial(int u, int v, int w, int h)
{
    // The half pixel makes the result symmetric: for w = 4 the columns give -0.75, -0.25, 0.25 and
    // 0.75. Corners of a large box come close to 1.41, so callers must expect values above 1.
    const float dx = (static_cast<float>(u) + 0.5f) / static_cast<float>(w) * 2.0f - 1.0f;
    const float dy = (static_cast<float>(v) + 0.5f) / static_cast<float>(h) * 2.0f - 1.0f;
    return std::sqrt(dx * dx + dy * dy);
}

// Copies RGBA pixels (first row first) into the picture at (x, y).
void blit(AtlasPicture& picture, int x, int y, int w, int h, const std::vector<std::uint8_t>& pixels)
{
    // The source must hold w * h * 4 bytes, which is not checked here. Clear source pixels are
    // copied too and erase what the picture had there.
    for (int v = 0; v < h; ++v) {
        for (int u = 0; u < w; ++u) {
            const std::size_t from
                = (static_cast<std::size_t>(v) * static_cast<std::size_t>(w) + static_cast<std::size_t>(u)) * 4;
            const std::uint32_t rgb = (static_cast<std::uint32_t>(pixels[from]) << 16)
                | (static_cast<std::uint32_t>(pixels[from + 1]) << 8) | pixels[from + 2];
            put(picture, x + u, y + v, rgb, pixels[from + 3]);
        }
    }
}

void paintMenusRegion(AtlasPicture& picture, const MenusRegion& region)
{
    for (int v = 0; v < region.height; ++v) {
        for (int u = 0; u < region.width; ++u) {
            const float r = radial(u, v, region.width, region.height);
            // Everything beyond this ellipse is left untouched, so all four paints are trimmed to
            // the same round outline, whatever their own pattern would cover.
            if (r > 0.92f)
                continue;
            const int x = region.x + u;
            const int y = region.y + v;
            // Height as a fraction from 0 at the top to 1 at the bottom. For a region 100 high the
            // poles paint takes rows 0 to 15 and 84 to 99, cut to the ellipse.
            const float fy = (static_cast<float>(v) + 0.5f) / static_cast<float>(region.height);
            switch (region.paint) {
            case MenusPaint::planet: {
                // Lit from the upper left.
                const float light
                    = 1.1f - 0.5f * (static_cast<float>(u + v) / static_cast<float>(region.width + region.height));
                // The light runs from about 1.1 at the upper left corner to about 0.6 at the lower
                // right one, so bright base colours rely on the clamp in scaled().
                put(picture, x, y, scaled(region.color, light), opaque);
                break;
            }
            case MenusPaint::lights:
                // The region is divided into 6 x 6 cells, and a chosen cell gets a 2 x 2 dot in
                // its upper left corner. In cell row 1 the first match is column 6, as 6 * 7 + 1 *
                // 13 = 55 divides by 11, which puts the dot at u 36 to 37, v 6 to 7.
                if ((u / 6 * 7 + v / 6 * 13) % 11 == 0 && u % 6 < 2 && v % 6 < 2)
                    put(picture, x, y, region.color, opaque);
                break;
            case MenusPaint::poles:
                if (fy < 0.16f || fy > 0.84f)
                    put(picture, x, y, region.color, opaque);
                break;
            case MenusPaint::meteor:
                // Smaller than the shared outline, and darkening from full colour at the centre to
                // 0.72 of it at the rim.
                if (r < 0.7f)
                    put(picture, x, y, scaled(region.color, 1.0f - 0.4f * r), opaque);
                break;
            }
        }
    }
}

void paintSharedRegion(AtlasPicture& picture, const SharedRegion& region)
{
    const int w = region.width;
    const int h = region.height;
    // Taken from the name and not the position, so a region keeps its colour when the table is
    // reordered or the region is painted alone.
    const std::uint32_t color = nameColor(region.name);
    // These two are complete pictures from another generator and return at once; the remaining
    // paints go on to the glyph test and the pixel loop.
    switch (region.paint) {
    case SharedPaint::frame:
        blit(picture, region.x, region.y, w, h, PanelImageGenerator::frame(w, h));
        return;
    case SharedPaint::glow:
        blit(picture, region.x, region.y, w, h, PanelImageGenerator::glow(w, h));
        return;
    default:
        break;
    }
    // Buttons, bars, slots and icons with a glyph of their own show it instead of their plain
    // shape.
    if (region.paint != SharedPaint::twoAcross && region.paint != SharedPaint::twoDown
        && IconGlyphPainter::paints(region.name)) {
        // The two-frame paints are kept out of this branch even when their name has a glyph,
        // because one glyph over the whole region would replace both the normal and the pressed
        // half.
        blit(picture, region.x, region.y, w, h, IconGlyphPainter::paint(region.name, w, h));
        return;
    }
    for (int v = 0; v < h; ++v) {
        for (int u = 0; u < w; ++u) {
            const int x = region.x + u;
            const int y = region.y + v;
            // Pixels to the nearest side, 0 on the outermost row or column, so "edge < 2" is a rim
            // two pixels thick whatever the region's size. radial() instead scales with the
            // region.
            const int edge = std::min({ u, v, w - 1 - u, h - 1 - v });
            const float r = radial(u, v, w, h);
            switch (region.paint) {
            case SharedPaint::title:
                put(picture, x, y, edge < 4 ? 0xF0C040 : ((u / 24 + v / 24) % 2 == 0 ? 0x283050 : 0x303860), opaque);
                break;
            case SharedPaint::panel:
                // Only the rim is opaque; the inside keeps alpha 220 so that what lies behind the
                // panel shows faintly.
                put(picture, x, y, edge < 2 ? 0xE0E0E0 : 0x404850, edge < 2 ? opaque : 220);
                break;
            case SharedPaint::twoAcross:
            case SharedPaint::twoDown: {
                // The second frame (right or bottom half) is the pressed look: darker.
                const bool across = region.paint == SharedPaint::twoAcross;
                const int frameW = across ? w / 2 : w;
                const int frameH = across ? h : h / 2;
                const bool pressed = across ? u >= frameW : v >= frameH;
                // The remainder restarts the coordinates in the second frame, so each half gets
                // its own rim: with w = 100, u = 50 is pressed and has fu = 0. The split side must
                // be at least 2, or the remainder would divide by zero.
                const int fu = u % frameW;
                const int fv = v % frameH;
                const int frameEdge = std::min({ fu, fv, frameW - 1 - fu, frameH - 1 - fv });
                const std::uint32_t face = pressed ? scaled(color, 0.6f) : color;
                // The rim darkens the face already chosen, so a pressed frame's rim ends near 0.6
                // * 0.5 = 0.3 of the colour.
                put(picture, x, y, frameEdge < 3 ? scaled(face, 0.5f) : face, opaque);
                break;
            }
            case SharedPaint::block:
                // The speckle marks one pixel in 17 along a row and moves two to the right with
                // each row down: u = 0 in row 0, u = 2 in row 1, where 2 * 7 + 1 * 3 = 17.
                put(picture, x, y,
                    edge < 3 ? scaled(color, 0.55f) : ((u * 7 + v * 3) % 17 == 0 ? scaled(color, 0.8f) : color),
                    opaque);
                break;
            case SharedPaint::coating: {
                // Brightest in the middle, with diagonal warning stripes and a thin dark rim.
                const float glow = 1.0f - 0.35f * std::min(1.0f, r);
                // Diagonal bands 8 pixels wide, measured along a row: u + v from 0 to 7 is dark, 8
                // to 15 is coating. The rim changes only the colour and keeps the alpha of the
                // band it crosses.
                const bool stripe = ((u + v) / 8) % 2 == 0;
                const std::uint32_t coat = stripe ? 0x2A3A08 : scaled(0x9CFF3A, glow);
                put(picture, x, y, edge < 2 ? 0x1C2806 : coat, stripe ? 200 : 230);
                break;
            }
            case SharedPaint::gradientDown:
                // Integer steps from 255 in the first row to 0 in the last: a height of 5 gives
                // 255, 192, 128, 64, 0. The max spares a region one row high a division by zero
                // and leaves it opaque.
                put(picture, x, y, 0xFFFFFF, static_cast<std::uint8_t>(255 - v * 255 / std::max(h - 1, 1)));
                break;
            case SharedPaint::gradientAcross: {
                // Peaks at the middle column and fades to both sides: for w = 4 the alphas are 63,
                // 191, 191, 63.
                const float t = 1.0f - std::fabs((static_cast<float>(u) + 0.5f) / static_cast<float>(w) * 2.0f - 1.0f);
                put(picture, x, y, 0xFFFFFF, static_cast<std::uint8_t>(t * 255.0f));
                break;
            }
            case SharedPaint::gradientRadial:
                // Corners have r above 1, and the clamp is needed because converting a negative
                // float to an unsigned byte is undefined.
                put(picture, x, y, 0xFFFFFF, static_cast<std::uint8_t>(std::clamp(1.0f - r, 0.0f, 1.0f) * 255.0f));
                break;
            case SharedPaint::shadow:
                // Clear at the outermost pixel and 16 stronger with each pixel inwards, up to the
                // cap of 160 at edge 10.
                put(picture, x, y, 0x000000, static_cast<std::uint8_t>(std::min(edge * 16, 160)));
                break;
            case SharedPaint::bar:
                put(picture, x, y, edge < 2 ? scaled(color, 0.5f) : color, opaque);
                break;
            case SharedPaint::disc:
                if (r <= 1.0f)
                    put(picture, x, y, r > 0.85f ? scaled(color, 0.5f) : color, opaque);
                break;
            case SharedPaint::ring:
                if (r <= 1.0f && r >= 0.75f)
                    put(picture, x, y, color, opaque);
                break;
            case SharedPaint::icon: {
                // A glyph: a diamond in the name's colour with a light rim.
                const float diamond = std::fabs((static_cast<float>(u) + 0.5f) / static_cast<float>(w) * 2.0f - 1.0f)
                    + std::fabs((static_cast<float>(v) + 0.5f) / static_cast<float>(h) * 2.0f - 1.0f);
                if (diamond <= 1.0f)
                    put(picture, x, y, diamond > 0.8f ? 0xF0F0F0 : color, opaque);
                break;
            }
            // Both have returned before the loop; they are listed so that the switch names every
            // paint it can be given here.
            case SharedPaint::frame:
            case SharedPaint::glow:
                break;
            }
        }
    }
}

// The control pictures' colours: a light or a dark cap, its rim, and the mark on it.
constexpr std::uint32_t lightCap = 0xD8D8D8;
constexpr std::uint32_t darkCap = 0x383838;
constexpr std::uint32_t lightMark = 0x303030;
constexpr std::uint32_t darkMark = 0xE0E0E0;
constexpr std::uint32_t capRim = 0x909090;
constexpr std::uint32_t glyphColor = 0xFFFFFF;
// Caps are slightly see-through, while the key glyphs are drawn opaque.
constexpr std::uint8_t capAlpha = 220;
// Half the width of the pad's cross arms, of a triangle's base and of a glyph's stem, and the
// reach of a triangle, in half-extents of the cap.
constexpr float crossArm = 0.34f;
constexpr float triangleHalfBase = 0.45f;
constexpr float triangleStart = -0.45f;
constexpr float triangleLength = 0.75f;
constexpr float stemHalfWidth = 0.3f;
// The cap's rim, in half-extents, and the stick's ring.
constexpr float rimStart = 0.86f;
constexpr float ringInner = 0.55f;
constexpr float ringOuter = 0.7f;

// Whether a point (in half-extents, y down) lies in the triangle pointing up from the bottom
// of the cap towards its top.
bool inUpTriangle(float across, float along)
{
    // Runs from 0 at the tip (along = -0.45) to 1 at the base (along = 0.3), and the allowed half
    // width grows with it. Halfway, at along = -0.075, the triangle reaches 0.225 to each side.
    const float t = (along - triangleStart) / triangleLength;
    return t >= 0.0f && t <= 1.0f && std::fabs(across) <= triangleHalfBase * t;
}

// A cap's mark: the direction buttons' triangle, the pause buttons' two bars, the stick's ring.
bool inCapMark(std::string_view name, float dx, float dy)
{
    if (name.ends_with("_up"))
        return inUpTriangle(dx, dy);
    if (name.ends_with("_down"))
        return inUpTriangle(dx, -dy);
    // The other directions reuse the upward triangle by swapping or negating the axes: here dx
    // takes the role of height, so the tip lies at dx = -0.45. Negating it, as for "_right", moves
    // the tip to dx = 0.45.
    if (name.ends_with("_left"))
        return inUpTriangle(dy, dx);
    if (name.ends_with("_right"))
        return inUpTriangle(dy, -dx);
    if (name.find("pause") != std::string_view::npos) {
        // Taking the absolute value mirrors one bar into two, with a gap from -0.15 to 0.15
        // between them.
        const float bar = std::fabs(dx);
        return std::fabs(dy) <= 0.5f && bar >= 0.15f && bar <= 0.4f;
    }
    if (name.ends_with("_stick")) {
        const float r = std::sqrt(dx * dx + dy * dy);
        return r >= ringInner && r <= ringOuter;
    }
    return false;
}

// The keys' glyphs, white on clear: the arrow points up (the hints turn it), the enter key's
// hook points left.
bool inKeyGlyph(std::string_view name, float dx, float dy)
{
    // The head widens from nothing at dy = -1 to the full width at dy = 0, and below that only the
    // stem remains.
    if (name == "key_icon_arrow")
        return dy <= 0.0f ? std::fabs(dx) <= dy + 1.0f : std::fabs(dx) <= stemHalfWidth;
    // Every other glyph name gets this hook: a horizontal bar, a riser at its right end, and a
    // head whose tip lies at dx = -1 on the bar's middle line, dy = 0.3. The head opens to 0.6
    // above and below that line at dx = -0.5.
    const bool shank = dy >= 0.1f && dy <= 0.5f && dx >= -0.6f && dx <= 0.8f;
    const bool riser = dx >= 0.55f && dx <= 0.8f && dy >= -0.9f && dy <= 0.5f;
    const bool head = dx <= -0.5f && std::fabs(dy - 0.3f) <= (dx + 1.0f) * 1.2f;
    return shank || riser || head;
}

// One region of the game pad's or the keyboard's image: a light or dark cap (a disc for the
// pad's buttons, a cross for its directions, a rounded bar for the pause buttons and the keys)
// with a rim and its mark, or a key glyph.
void paintControlRegion(AtlasPicture& picture, const BuiltInTextureRegions::Region& region)
{
    const std::string_view name = region.name;
    const int w = static_cast<int>(region.width);
    const int h = static_cast<int>(region.height);
    const bool light = name.find("light") != std::string_view::npos;
    const bool glyph = name.starts_with("key_icon");
    const bool cross = name.ends_with("_dpad");
    // Glyph names start with "key_" as well, so the loop must deal with glyphs before it looks at
    // this flag.
    const bool bar = name.starts_with("key_") || name.find("pause") != std::string_view::npos;
    for (int v = 0; v < h; ++v) {
        for (int u = 0; u < w; ++u) {
            const int x = static_cast<int>(region.x) + u;
            const int y = static_cast<int>(region.y) + v;
            const float dx = (static_cast<float>(u) + 0.5f) / static_cast<float>(w) * 2.0f - 1.0f;
            const float dy = (static_cast<float>(v) + 0.5f) / static_cast<float>(h) * 2.0f - 1.0f;
            if (glyph) {
                if (inKeyGlyph(name, dx, dy))
                    put(picture, x, y, glyphColor, opaque);
                continue;
            }
            const float reach = cross ? std::max(std::fabs(dx), std::fabs(dy)) : radial(u, v, w, h);
            // A cross keeps points close to either axis: (0.9, 0.2) lies in an arm, while (0.5,
            // 0.5) exceeds 0.34 on both axes and stays clear. Bars fill their whole rectangle.
            const bool inside = bar ? true : reach <= 1.0f && (!cross || std::min(std::fabs(dx), std::fabs(dy)) <= crossArm);
            if (!inside)
                continue;
            const int edge = std::min({ u, v, w - 1 - u, h - 1 - v });
            // Bars have a rim of fixed pixel width, the other caps one that scales with them. For
            // a cross, reach is the larger coordinate, so only the ends of its arms get a rim and
            // not their long sides.
            const bool rim = bar ? edge < 2 : reach >= rimStart;
            std::uint32_t rgb = light ? lightCap : darkCap;
            // The rim wins over the mark where the two would meet.
            if (rim)
                rgb = capRim;
            else if (inCapMark(name, dx, dy))
                rgb = light ? lightMark : darkMark;
            put(picture, x, y, rgb, capAlpha);
        }
    }
}

} // namespace

AtlasPicture StartupAtlasGenerator::paintMenus()
{
    AtlasPicture picture = blank(menusSize, menusSize);
    // Table order is layer order: a region placed over an earlier one replaces only the pixels its
    // own paint sets, and the rest still shows through.
    for (const MenusRegion& region : menusRegions)
        paintMenusRegion(picture, region);
    return picture;
}

AtlasPicture StartupAtlasGenerator::paintShared()
{
    AtlasPicture picture = blank(sharedSize, sharedSize);
    for (const SharedRegion& region : sharedRegions)
        paintSharedRegion(picture, region);
    return picture;
}

AtlasPicture StartupAtlasGenerator::paintSharedRegionAlone(const std::string& name)
{
    for (const SharedRegion& region : sharedRegions) {
        if (name != region.name)
            continue;
        AtlasPicture picture = blank(region.width, region.height);
        // The copy is moved to the origin, because at its atlas position most or all of it could
        // fall outside the small picture and be dropped. The painters use local coordinates, so
        // the pixels equal those in the atlas.
        SharedRegion alone = region;
        alone.x = 0;
        alone.y = 0;
        paintSharedRegion(picture, alone);
        return picture;
    }
    return blank(1, 1);
}

AtlasPicture StartupAtlasGenerator::paintBlockTextures()
{
    // The terrain's block textures, painted by the atlas generator (the chunk meshes' tiles).
    return AtlasGenerator::paintTerrainAtlas();
}

AtlasPicture StartupAtlasGenerator::paintUi()
{
    AtlasPicture picture = blank(uiSize, uiSize);
    // A checkerboard of 16 pixel squares that covers the whole image, with no region table behind
    // it.
    for (int v = 0; v < uiSize; ++v)
        for (int u = 0; u < uiSize; ++u)
            put(picture, u, v, ((u / 16 + v / 16) % 2) == 0 ? 0x505860 : 0x3A4048, opaque);
    return picture;
}

AtlasPicture StartupAtlasGenerator::paintGameIcons()
{
    // The terrain's status icons, painted by the atlas generator.
    return AtlasGenerator::paintGameIcons();
}

AtlasPicture StartupAtlasGenerator::paintMuzzleFlash()
{
    AtlasPicture picture = blank(muzzleFlashSize, muzzleFlashSize);
    for (int v = 0; v < muzzleFlashSize; ++v) {
        for (int u = 0; u < muzzleFlashSize; ++u) {
            const float dx = (static_cast<float>(u) + 0.5f) / static_cast<float>(muzzleFlashSize) * 2.0f - 1.0f;
            const float dy = (static_cast<float>(v) + 0.5f) / static_cast<float>(muzzleFlashSize) * 2.0f - 1.0f;
            // A bright core with four spikes, fading to clear.
            const float core = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy) * 2.0f);
            // The first factor keeps a narrow band around each axis, gone at 0.125 from it; the
            // second fades it out towards the image's edge. At dx = 0.5, dy = 0 the core is
            // already 0 and the spike gives 0.5, an alpha of 127.
            const float spikes = std::max(0.0f, 1.0f - std::min(std::fabs(dx), std::fabs(dy)) * 8.0f)
                * std::max(0.0f, 1.0f - std::max(std::fabs(dx), std::fabs(dy)));
            // Core and spikes add up to nearly 2 in the middle, which would not fit in a byte
            // without the clamp.
            const float t = std::clamp(core + spikes, 0.0f, 1.0f);
            put(picture, u, v, 0xFFF0C0, static_cast<std::uint8_t>(t * 255.0f));
        }
    }
    return picture;
}

AtlasPicture StartupAtlasGenerator::paintControls(const std::string& file, int size)
{
    AtlasPicture picture = blank(size, size);
    // The table holds the regions of several images, so it is filtered by file name; a name
    // without regions gives a clear picture. The size has to be the one the regions were laid out
    // for, as anything beyond it is cut.
    for (const BuiltInTextureRegions::Region& region : BuiltInTextureRegions::regions) {
        if (file == region.file)
            paintControlRegion(picture, region);
    }
    return picture;
}

std::vector<StartupImage> StartupAtlasGenerator::paintAll()
{
    std::vector<StartupImage> images;
    images.push_back({ menusFile, paintMenus() });
    images.push_back({ sharedFile, paintShared() });
    images.push_back({ blockTexturesFile, paintBlockTextures() });
    images.push_back({ uiFile, paintUi() });
    images.push_back({ gameIconsFile, paintGameIcons() });
    images.push_back({ muzzleFlashFile, paintMuzzleFlash() });
    // The labels' bars ask for the bar by its file name: the shared region's image on its own.
    images.push_back({ healthBarFile, paintSharedRegionAlone(healthBarRegion) });
    for (const LooseImage& loose : looseImages) {
        AtlasPicture picture = blank(loose.width, loose.height);
        // Replaces the clear buffer from blank() altogether, so the glyph painter must return
        // exactly width * height * 4 bytes for the sizes stored beside it.
        picture.rgba = IconGlyphPainter::paint(loose.glyph, loose.width, loose.height);
        images.push_back({ loose.file, std::move(picture) });
    }
    images.push_back({ BuiltInTextureRegions::gamepadFile,
        paintControls(BuiltInTextureRegions::gamepadFile, BuiltInTextureRegions::gamepadSize) });
    images.push_back({ BuiltInTextureRegions::keyboardFile,
        paintControls(BuiltInTextureRegions::keyboardFile, BuiltInTextureRegions::keyboardSize) });
    return images;
}

std::string StartupAtlasGenerator::fileNameFor(const std::string& name)
{
    std::string file = name;
    // The length test comes first so that size() - 4 cannot wrap around on a short name. A bare
    // ".pvr" and names with another ending, such as "keyboard.png", come back unchanged.
    if (file.size() > 4 && file.compare(file.size() - 4, 4, ".pvr") == 0)
        file.replace(file.size() - 4, 4, ".png");
    return file;
}

bool StartupAtlasGenerator::writeAll(const std::string& folder)
{
    bool written = true;
    // All images are painted and held in memory before the first is written. A failed file is
    // reported and the loop goes on, so one run names every file that could not be written. The
    // folder is not created here.
    for (const StartupImage& image : paintAll()) {
        const std::string path = folder + "/" + fileNameFor(image.name);
        if (!PngEncoder::writeFile(path, image.picture.rgba.data(), static_cast<std::uint32_t>(image.picture.width),
                static_cast<std::uint32_t>(image.picture.height), true)) {
            std::fprintf(stderr, "StartupAtlasGenerator::writeAll - cannot write %s\n", path.c_str());
            written = false;
        }
    }
    return written;
}
