/*
 * Draws game icons from code: a picture name is turned into a list of simple shapes, and the list
 * is then sampled into RGBA pixels. paint() asks builderFor() for a builder, which looks in the
 * table of named glyphs first and then tries the name's prefix. The builder appends shapes to a
 * Glyph, and render() tests sixteen points in each pixel against them through sample() and
 * distance(). The order of the shapes is the order of painting, and an eraser clears what was
 * added before it. Colours and emblems that vary by name come from a hash of that name, so the
 * same name gives the same picture.
 */
#include "tools/IconGlyphPainter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

// --- colours -------------------------------------------------------------------------------------

constexpr std::uint32_t white = 0xF4F4F4;
// Colours are 0xRRGGBB without alpha. sample() takes the channels apart by shifting 16 and 8 bits,
// so a new colour must keep this layout; transparency is given per shape instead.
constexpr std::uint32_t pale = 0xC8CED8;
constexpr std::uint32_t steel = 0x9AA4B2;
constexpr std::uint32_t darkSteel = 0x5A6472;
constexpr std::uint32_t buttonFace = 0x34405A;
constexpr std::uint32_t ink = 0x1A1E24;
constexpr std::uint32_t gold = 0xF0C040;
constexpr std::uint32_t red = 0xE04040;
constexpr std::uint32_t green = 0x50C060;
constexpr std::uint32_t blue = 0x4A90E0;
constexpr std::uint32_t cyan = 0x60D8F0;
constexpr std::uint32_t orange = 0xF08830;
constexpr std::uint32_t yellow = 0xFFE040;
constexpr std::uint32_t purple = 0xA868E0;
constexpr std::uint32_t brown = 0x8A5A30;
constexpr std::uint32_t skin = 0xF0C8A0;
constexpr std::uint32_t outlineColor = 0x101418;
// The outline's weight in the pixel average. A pixel lying wholly in the outline gets 0.85 * 255,
// rounded to an alpha of 217.
constexpr float outlineAlpha = 0.85f;
// The outline's width in pixels, and the samples per pixel along each axis.
constexpr float outlinePixels = 1.1f;
// Four along each axis makes 16 samples per pixel, so an edge has about 16 steps of coverage. The
// work grows with the square of this number.
constexpr int samplesPerAxis = 4;
constexpr float pi = 3.14159265f;

// --- shapes, as signed distances in glyph units (the shorter side is 1, y down) -----------------

enum class Kind : std::uint8_t { circle, ring, box, stroke, triangle };

// One entry of a glyph's shape list. What `p` and `r` hold depends on `kind`: a circle uses two
// numbers of `p`, a ring adds its middle radius as the third, a box and a stroke use four, and a
// triangle uses six. Numbers that are not given are zero.
struct Shape {
    Kind kind;
    std::array<float, 6> p; // centre / corners / end points
    float r; // radius, half thickness or corner radius
    // Not read for erasers, which is why the builders pass 0 as the colour of a shape that they
    // turn into one.
    std::uint32_t color;
    float alpha;
    bool erase; // clears what is under it instead of painting
};

float length(float x, float y) { return std::sqrt(x * x + y * y); }

// Projects the point on the line through both ends, as a fraction `t` that is clamped to 0..1 so
// that points past an end measure to that end. For the ends (0, 0) and (1, 0), the point (0.5,
// 0.3) gives t = 0.5 and the distance 0.3.
float segmentDistance(float px, float py, float ax, float ay, float bx, float by)
{
    const float dx = bx - ax;
    const float dy = by - ay;
    const float lengthSquared = dx * dx + dy * dy;
    // Ends that coincide would divide by zero; t = 0 then measures the distance to that single
    // point, so such a stroke draws as a dot.
    const float t
        = lengthSquared > 0.0f ? std::clamp(((px - ax) * dx + (py - ay) * dy) / lengthSquared, 0.0f, 1.0f) : 0.0f;
    return length(px - ax - dx * t, py - ay - dy * t);
}

// The size of the result is the distance to the nearest edge; the sign says whether the point is
// inside (negative) or outside.
float triangleDistance(float px, float py, const std::array<float, 6>& q)
{
    const float d = std::min({ segmentDistance(px, py, q[0], q[1], q[2], q[3]),
        segmentDistance(px, py, q[2], q[3], q[4], q[5]), segmentDistance(px, py, q[4], q[5], q[0], q[1]) });
    // The cross product of an edge and the way from its start to the point: its sign tells on
    // which side of the edge the point lies.
    const auto side = [&](float ax, float ay, float bx, float by) { return (bx - ax) * (py - ay) - (by - ay) * (px - ax); };
    const float s0 = side(q[0], q[1], q[2], q[3]);
    const float s1 = side(q[2], q[3], q[4], q[5]);
    const float s2 = side(q[4], q[5], q[0], q[1]);
    // Inside means the same side of all three edges. Both signs are accepted, so callers may give
    // the corners clockwise or anticlockwise; zero counts as inside.
    const bool inside = (s0 >= 0.0f && s1 >= 0.0f && s2 >= 0.0f) || (s0 <= 0.0f && s1 <= 0.0f && s2 <= 0.0f);
    return inside ? -d : d;
}

// Signed distance from a point to a shape's edge: negative inside, zero on the edge, positive
// outside. sample() compares it with the outline's width, so a new kind must return a true length
// in glyph units or its outline will come out too thick or too thin.
float distance(const Shape& s, float x, float y)
{
    switch (s.kind) {
    case Kind::circle:
        return length(x - s.p[0], y - s.p[1]) - s.r;
    case Kind::ring:
        // The distance from the ring's middle line, less half its thickness. With radius 0.44 and
        // half thickness 0.025, a point 0.45 from the centre gives 0.01 - 0.025 = -0.015 and is
        // inside.
        return std::fabs(length(x - s.p[0], y - s.p[1]) - s.p[2]) - s.r;
    case Kind::box: {
        const float cx = (s.p[0] + s.p[2]) * 0.5f;
        const float cy = (s.p[1] + s.p[3]) * 0.5f;
        // The box is shrunk by the corner radius here and the radius is taken off the distance at
        // the end, which rounds the corners. This needs x0 < x1, y0 < y1 and a radius of at most
        // half the shorter side; at that limit the ends become half circles.
        const float hx = (s.p[2] - s.p[0]) * 0.5f - s.r;
        const float hy = (s.p[3] - s.p[1]) * 0.5f - s.r;
        const float qx = std::fabs(x - cx) - hx;
        const float qy = std::fabs(y - cy) - hy;
        // The first term measures points outside the shrunk box and the second those inside it.
        // For a box from 0.1 to 0.9 with corner 0.1, the point (0.9, 0.5) has qx = 0.1 and qy =
        // -0.3, so the result is 0.1 + 0 - 0.1 = 0, on the edge.
        return length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - s.r;
    }
    case Kind::stroke:
        // Taking the half thickness off a segment's distance gives round caps, so a stroke reaches
        // that much beyond both end points and strokes that share an end join without a notch.
        return segmentDistance(x, y, s.p[0], s.p[1], s.p[2], s.p[3]) - s.r;
    case Kind::triangle:
        return triangleDistance(x, y, s.p) - s.r;
    }
    // Every kind returns above, so this is reached only by a value outside the enum; a distance of
    // 1 puts the point well outside.
    return 1.0f;
}

// --- a glyph under construction ------------------------------------------------------------------

class Glyph {
public:
    // Takes the picture's size in glyph units, not in pixels. A picture of 128 by 64 pixels is 2
    // wide and 1 high, so a glyph drawn for the unit square fills only its left half unless its
    // builder uses `wide`.
    Glyph(float wide, float high)
        : wide(wide)
        , high(high)
    {
    }
    float wide; // the picture's width and height in glyph units
    float high;
    // Builders clear this for plates and bars that should have no dark edge; render() then skips
    // the second sampling pass.
    bool outlined = true;
    std::vector<Shape> shapes;

    // Like the other shape methods, appends one shape and returns the glyph, so calls can be
    // chained. The chain's order is the painting order.
    Glyph& circle(float x, float y, float r, std::uint32_t c, float a = 1.0f)
    {
        return add({ Kind::circle, { x, y }, r, c, a, false });
    }
    // `r` is the radius of the ring's middle line and `half` half its thickness, so the ring
    // reaches from r - half to r + half.
    Glyph& ring(float x, float y, float r, float half, std::uint32_t c, float a = 1.0f)
    {
        return add({ Kind::ring, { x, y, r }, half, c, a, false });
    }
    Glyph& box(float x0, float y0, float x1, float y1, float corner, std::uint32_t c, float a = 1.0f)
    {
        return add({ Kind::box, { x0, y0, x1, y1 }, corner, c, a, false });
    }
    Glyph& stroke(float x0, float y0, float x1, float y1, float half, std::uint32_t c, float a = 1.0f)
    {
        return add({ Kind::stroke, { x0, y0, x1, y1 }, half, c, a, false });
    }
    Glyph& triangle(float x0, float y0, float x1, float y1, float x2, float y2, std::uint32_t c, float a = 1.0f)
    {
        return add({ Kind::triangle, { x0, y0, x1, y1, x2, y2 }, 0.0f, c, a, false });
    }
    // Turns the last shape into an eraser.
    Glyph& erase()
    {
        // Changes the newest shape only, so it must directly follow the call that added it, and
        // the list must not be empty. Shapes chained after it paint normally again and are not
        // cut.
        shapes.back().erase = true;
        return *this;
    }

private:
    Glyph& add(Shape s)
    {
        // Appending keeps the painting order that sample() relies on; erase() also counts on the
        // newest shape being the last.
        shapes.push_back(s);
        return *this;
    }
};

// What a sample shows: the painting shapes over it laid one over the other in order (each
// with its alpha), cleared again by any eraser that comes after them. `grow` widens painting
// shapes and narrows erasers (the outline's mask). Gives the coverage, 0 when clear.
float sample(const Glyph& g, float x, float y, float grow, std::array<float, 3>& rgb)
{
    // Coverage and colour build up from the bottom shape to the top one. `rgb` holds the plain
    // colour, not multiplied by the coverage, so the caller has to weight it.
    float cover = 0.0f;
    rgb = { 0.0f, 0.0f, 0.0f };
    for (const Shape& s : g.shapes) {
        const float d = distance(s, x, y);
        // Clearing leaves the old colour in `rgb`, which does no harm: the next shape weights that
        // colour by a coverage of 0. With a positive `grow` the hole is smaller than drawn, and
        // this puts an outline along the inside of cut-outs as well.
        if (s.erase) {
            if (d <= -grow)
                cover = 0.0f;
        } else if (d <= grow) {
            const float a = s.alpha;
            const std::array<float, 3> c { static_cast<float>((s.color >> 16) & 0xFFu),
                static_cast<float>((s.color >> 8) & 0xFFu), static_cast<float>(s.color & 0xFFu) };
            // Lays the new colour over the old with the usual "over" rule. A shape of alpha 0.8
            // over one of 0.9 gives 0.8 + 0.9 * 0.2 = 0.98. The colour is divided by this sum to
            // undo the weighting, and the test for zero covers a shape whose alpha is 0.
            const float out = a + cover * (1.0f - a);
            for (std::size_t i = 0; i < 3; ++i)
                rgb[i] = out > 0.0f ? (c[i] * a + rgb[i] * cover * (1.0f - a)) / out : 0.0f;
            cover = out;
        }
    }
    return cover;
}

// Turns the shapes into RGBA bytes, first row first, with the colour not multiplied by alpha. A
// sample that hits no paint is tried once more with widened shapes to see whether it lies in the
// outline. Both sizes must be positive, because `unit` divides.
std::vector<std::uint8_t> render(const Glyph& g, int width, int height)
{
    // Zero-filled, so pixels that the loop skips stay fully transparent. The sizes are widened
    // before multiplying to keep large pictures from overflowing int.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    const float unit = static_cast<float>(std::min(width, height));
    // The outline's width is given in pixels and turned into glyph units, so it looks equally
    // thick at each size: at 64 pixels it is 1.1 / 64, about 0.017.
    const float grow = g.outlined ? outlinePixels / unit : 0.0f;
    constexpr float share = 1.0f / static_cast<float>(samplesPerAxis * samplesPerAxis);
    for (int v = 0; v < height; ++v) {
        for (int u = 0; u < width; ++u) {
            // This local hides the colour constant `red` for the rest of the loop, so the constant
            // cannot be used by that name in here.
            float red = 0.0f;
            float greenSum = 0.0f;
            float blueSum = 0.0f;
            float cover = 0.0f;
            for (int j = 0; j < samplesPerAxis; ++j) {
                for (int i = 0; i < samplesPerAxis; ++i) {
                    // Samples sit in the middle of the sub-cells, at 0.125, 0.375, 0.625 and 0.875
                    // of the pixel, so that the pattern is symmetric and a shape's edge is not
                    // shifted to one side.
                    const float x = (static_cast<float>(u) + (static_cast<float>(i) + 0.5f) / samplesPerAxis) / unit;
                    const float y = (static_cast<float>(v) + (static_cast<float>(j) + 0.5f) / samplesPerAxis) / unit;
                    std::array<float, 3> rgb {};
                    // The first pass uses the true shapes. Only a sample that comes out clear is
                    // tried for the outline, so the outline never darkens painted parts, not even
                    // translucent ones.
                    if (const float alpha = sample(g, x, y, 0.0f, rgb); alpha > 0.0f) {
                        // A soft light from above.
                        const float light = std::clamp(1.08f - 0.16f * y / g.high, 0.0f, 1.2f);
                        // The light runs from 1.08 at the top to 0.92 at the bottom, so bright
                        // colours can pass 255: a channel of 244 gives about 263 at the top. It is
                        // cut here, before averaging, because the final cast to a byte would wrap.
                        red += std::min(rgb[0] * light, 255.0f) * alpha;
                        greenSum += std::min(rgb[1] * light, 255.0f) * alpha;
                        blueSum += std::min(rgb[2] * light, 255.0f) * alpha;
                        cover += alpha;
                    } else if (grow > 0.0f && sample(g, x, y, grow, rgb) > 0.0f) {
                        // The outline keeps its colour without the light from above and counts
                        // with its own alpha, so edge pixels blend from the shape through the
                        // outline to clear.
                        red += static_cast<float>((outlineColor >> 16) & 0xFFu) * outlineAlpha;
                        greenSum += static_cast<float>((outlineColor >> 8) & 0xFFu) * outlineAlpha;
                        blueSum += static_cast<float>(outlineColor & 0xFFu) * outlineAlpha;
                        cover += outlineAlpha;
                    }
                }
            }
            // Nothing was hit, so there is no colour to average and the divisions below would be
            // by zero.
            if (cover <= 0.0f)
                continue;
            const std::size_t at
                = (static_cast<std::size_t>(v) * static_cast<std::size_t>(width) + static_cast<std::size_t>(u)) * 4;
            // Divides by the summed coverage, not by the number of samples. A pixel that is half
            // covered thus keeps the shape's full colour, and only its alpha falls, which avoids
            // dark fringes when the icon is blended.
            pixels[at] = static_cast<std::uint8_t>(std::lround(red / cover));
            pixels[at + 1] = static_cast<std::uint8_t>(std::lround(greenSum / cover));
            pixels[at + 2] = static_cast<std::uint8_t>(std::lround(blueSum / cover));
            // Here the coverage is spread over all 16 samples: 8 opaque hits give 0.5 * 255 =
            // 127.5, which rounds to 128.
            pixels[at + 3] = static_cast<std::uint8_t>(std::lround(std::min(cover * share, 1.0f) * 255.0f));
        }
    }
    return pixels;
}

// A stable number for a name (FNV-1a), for the variants of a family.
std::uint32_t nameHash(std::string_view name)
{
    // The start value and the multiplier are those of 32-bit FNV-1a, and the unsigned product is
    // meant to wrap. Changing either would give new colours and emblems to the icons that depend
    // on the hash.
    std::uint32_t hash = 2166136261u;
    for (const char c : name) {
        // The cast to an unsigned byte keeps the result the same whether `char` is signed or not.
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 16777619u;
    }
    return hash;
}

// The mask limits each channel to 0..127 and the sum lifts it to 96..223. No channel can carry
// into its neighbour, and the colours stay clear of both black and white, so white emblems remain
// readable on them.
std::uint32_t nameColor(std::string_view name) { return (nameHash(name) & 0x7F7F7Fu) + 0x606060u; }

// Looks for the part anywhere in the name, not for whole words: "mg" is also found in "smg". A new
// keyword must therefore be checked against longer names, and the order of the tests in the family
// painters decides when several match.
bool has(std::string_view name, std::string_view part) { return name.find(part) != std::string_view::npos; }

// --- shared pieces ------------------------------------------------------------------------------

void roundButton(Glyph& g, std::uint32_t face = buttonFace)
{
    // The face lies on a larger pale disc, which leaves a rim 0.07 wide. Symbols must be added
    // after this call or the discs will cover them.
    g.circle(0.5f, 0.5f, 0.47f, pale).circle(0.5f, 0.5f, 0.40f, face);
}

void arrowDown(Glyph& g, std::uint32_t c)
{
    // The shaft runs down to 0.55 while the head starts at 0.48, and the overlap prevents a seam
    // between them.
    g.box(0.38f, 0.06f, 0.62f, 0.55f, 0.04f, c).triangle(0.14f, 0.48f, 0.86f, 0.48f, 0.5f, 0.94f, c);
}

// `inset` is the distance of the end points from the picture's edges. The round caps reach beyond
// them by up to `half`, so the inset must be larger than that to keep the cross within the unit
// square.
void cross(Glyph& g, float inset, float half, std::uint32_t c)
{
    g.stroke(inset, inset, 1.0f - inset, 1.0f - inset, half, c).stroke(1.0f - inset, inset, inset, 1.0f - inset, half, c);
}

// Two slim triangles, each the other turned by half a turn about (cx, cy), with a small box
// closing the gap at the middle. The bolt is 0.84 * s high: with s = 1 at the centre 0.5 it runs
// from y = 0.08 to 0.92.
void bolt(Glyph& g, float cx, float cy, float s, std::uint32_t c)
{
    g.triangle(cx + 0.10f * s, cy - 0.42f * s, cx - 0.26f * s, cy + 0.08f * s, cx + 0.06f * s, cy + 0.02f * s, c)
        .triangle(cx - 0.10f * s, cy + 0.42f * s, cx + 0.26f * s, cy - 0.08f * s, cx - 0.06f * s, cy - 0.02f * s, c)
        .box(cx - 0.12f * s, cy - 0.08f * s, cx + 0.12f * s, cy + 0.08f * s, 0.0f, c);
}

// Two strokes meet at the tip, 0.1 * s above `cy`, since y grows downwards. The end points span
// 0.4 * s across, so a scale of 1.6 gives arms from 0.18 to 0.82 about the centre 0.5.
void chevronUp(Glyph& g, float cx, float cy, float s, std::uint32_t c)
{
    g.stroke(cx - 0.2f * s, cy + 0.1f * s, cx, cy - 0.1f * s, 0.06f * s, c)
        .stroke(cx, cy - 0.1f * s, cx + 0.2f * s, cy + 0.1f * s, 0.06f * s, c);
}

void star(Glyph& g, float cx, float cy, float r, std::uint32_t c)
{
    for (int i = 0; i < 5; ++i) {
        // Starts at minus a quarter turn, which is straight up because y grows downwards, and
        // steps by 72 degrees.
        const float a = -pi / 2.0f + static_cast<float>(i) * 2.0f * pi / 5.0f;
        const float l = a - 0.5f;
        const float rr = a + 0.5f;
        g.triangle(cx + std::cos(a) * r, cy + std::sin(a) * r, cx + std::cos(l) * r * 0.35f,
            cy + std::sin(l) * r * 0.35f, cx + std::cos(rr) * r * 0.35f, cy + std::sin(rr) * r * 0.35f, c);
    }
    // The points' bases are 1 radian wide, about 57 of the 72 degrees, so wedges stay open between
    // them near the middle; this disc fills them.
    g.circle(cx, cy, r * 0.36f, c);
}

// Spreads `count` strokes evenly around the centre, the first pointing right; a count of 0 draws
// nothing. Callers that want the rays joined to a body start them inside it and paint the disc
// afterwards to hide the inner ends.
void rays(Glyph& g, float cx, float cy, float from, float to, int count, float half, std::uint32_t c)
{
    for (int i = 0; i < count; ++i) {
        const float a = static_cast<float>(i) * 2.0f * pi / static_cast<float>(count);
        g.stroke(cx + std::cos(a) * from, cy + std::sin(a) * from, cx + std::cos(a) * to, cy + std::sin(a) * to, half, c);
    }
}

// All coordinates are scaled by `s` and then shifted, so the sword shrinks towards (ox, oy) and
// not towards its own middle. With s = 0.9 and the shift (0, 0.06), the blade's tip goes from
// (0.86, 0.14) to (0.774, 0.186).
void sword(Glyph& g, float s, float ox, float oy)
{
    g.stroke(ox + 0.30f * s, oy + 0.70f * s, ox + 0.86f * s, oy + 0.14f * s, 0.07f * s, 0xE4EAF2)
        .stroke(ox + 0.30f * s, oy + 0.70f * s, ox + 0.15f * s, oy + 0.85f * s, 0.05f * s, brown)
        .stroke(ox + 0.18f * s, oy + 0.56f * s, ox + 0.44f * s, oy + 0.82f * s, 0.055f * s, gold)
        .circle(ox + 0.12f * s, oy + 0.88f * s, 0.06f * s, gold);
}

void pistol(Glyph& g, std::uint32_t c)
{
    g.box(0.10f, 0.28f, 0.90f, 0.46f, 0.03f, c)
        .box(0.10f, 0.24f, 0.68f, 0.32f, 0.02f, darkSteel)
        .stroke(0.30f, 0.42f, 0.20f, 0.82f, 0.09f, brown)
        .ring(0.44f, 0.52f, 0.08f, 0.025f, c);
}

// A long gun: barrel length, stock colour and the family's extras.
void longGun(Glyph& g, std::string_view name)
{
    const bool plasma = has(name, "plasma");
    const bool cryo = has(name, "cryo");
    // Cryo is asked first, so a name with both words gets the cyan body; the glow at the muzzle
    // below follows the same order.
    const std::uint32_t body = cryo ? cyan : (plasma ? purple : steel);
    // A bazooka is a tube of its own and returns at once, so none of the later words adds anything
    // to it.
    if (has(name, "bazooka")) {
        g.box(0.06f, 0.32f, 0.94f, 0.52f, 0.06f, 0x6A8A50).box(0.36f, 0.50f, 0.46f, 0.72f, 0.02f, brown)
            .box(0.02f, 0.28f, 0.14f, 0.56f, 0.03f, darkSteel);
        return;
    }
    // Must come before the long body is drawn, because a pistol shares none of it. Of the other
    // words only "plasma" still matters here, for the colour and the glow.
    if (has(name, "pistol")) {
        pistol(g, plasma ? body : darkSteel);
        if (plasma)
            g.circle(0.88f, 0.37f, 0.08f, 0xE0A0FF);
        return;
    }
    // The base that all the remaining guns share. The tests below are mostly independent, so their
    // parts add up: a name with "sniper" and "heavy" gets both the scope and the thick body.
    g.box(0.30f, 0.34f, 0.96f, 0.46f, 0.02f, body) // barrel
        .box(0.22f, 0.32f, 0.62f, 0.54f, 0.04f, darkSteel) // receiver
        .triangle(0.04f, 0.40f, 0.26f, 0.34f, 0.04f, 0.66f, brown) // stock
        .stroke(0.44f, 0.52f, 0.40f, 0.74f, 0.05f, brown); // grip
    if (has(name, "sniper"))
        g.box(0.36f, 0.20f, 0.64f, 0.30f, 0.04f, ink).stroke(0.42f, 0.30f, 0.42f, 0.34f, 0.02f, ink);
    if (has(name, "minigun"))
        g.box(0.62f, 0.46f, 0.96f, 0.54f, 0.02f, body)
            .box(0.62f, 0.26f, 0.96f, 0.34f, 0.02f, body)
            .circle(0.62f, 0.40f, 0.14f, darkSteel);
    else if (has(name, "mg"))
        g.box(0.62f, 0.46f, 0.96f, 0.54f, 0.02f, body).box(0.46f, 0.54f, 0.56f, 0.70f, 0.02f, gold);
    // Drawn after the earlier extras, so this block covers whatever they left between x = 0.30 and
    // 0.84 on the barrel.
    if (has(name, "heavy"))
        g.box(0.30f, 0.30f, 0.84f, 0.50f, 0.04f, body);
    if (has(name, "shotgun"))
        g.box(0.30f, 0.46f, 0.90f, 0.54f, 0.02f, darkSteel);
    // The glow comes last so that no other part hides the muzzle. On heavy guns it grows from 0.09
    // to 0.12, in step with the thicker body.
    if (plasma || cryo)
        g.circle(0.90f, 0.40f, has(name, "heavy") ? 0.12f : 0.09f, cryo ? 0xD8F8FF : 0xE0A0FF);
}

// Head and shoulders: the body is a full disc whose lower half is cut off. `top` is the figure's
// upper limit and `s` scales everything below it.
void person(Glyph& g, float cx, float top, float s, std::uint32_t body)
{
    g.circle(cx, top + 0.16f * s, 0.14f * s, skin).circle(cx, top + 0.72f * s, 0.32f * s, body);
    // Wider than the body disc (0.40 against 0.32) and deeper than its lowest point (1.2 against
    // 1.04), so no sliver of the rim remains. It also clears earlier shapes in this area, so
    // anything that must survive there has to be drawn after the person.
    g.box(cx - 0.40f * s, top + 0.72f * s, cx + 0.40f * s, top + 1.2f * s, 0.0f, 0).erase();
}

void shield(Glyph& g, std::uint32_t c)
{
    g.box(0.18f, 0.10f, 0.82f, 0.52f, 0.06f, c).triangle(0.18f, 0.50f, 0.82f, 0.50f, 0.5f, 0.92f, c);
    // Translucent, so the ridge takes on the shield's colour: over steel, the red channel becomes
    // 255 * 0.55 + 154 * 0.45, about 210.
    g.stroke(0.5f, 0.18f, 0.5f, 0.78f, 0.04f, 0xFFFFFF, 0.55f);
}

void gem(Glyph& g, std::uint32_t c)
{
    // The outline of the stone is pieced together from shapes that meet at y = 0.38 and share one
    // colour; the last triangle is a translucent white facet that lightens what lies under it.
    g.triangle(0.16f, 0.38f, 0.84f, 0.38f, 0.5f, 0.92f, c)
        .box(0.28f, 0.14f, 0.72f, 0.38f, 0.0f, c)
        .triangle(0.16f, 0.38f, 0.28f, 0.14f, 0.28f, 0.38f, c)
        .triangle(0.84f, 0.38f, 0.72f, 0.14f, 0.72f, 0.38f, c)
        .triangle(0.34f, 0.38f, 0.66f, 0.38f, 0.5f, 0.8f, 0xFFFFFF, 0.45f);
}

// Chooses the gun by words in the name. The tests run in a fixed order of rank: orb, rocket,
// lobbed shell, beam, twin barrels, single barrel. The first match draws its gun and returns, so a
// name with both "laser" and "mg" gets the beam.
void turret(Glyph& g, std::string_view name)
{
    // Taken from the whole name, so turrets with the same kind of gun can still be told apart by
    // their dome.
    const std::uint32_t dome = nameColor(name);
    g.box(0.16f, 0.72f, 0.84f, 0.92f, 0.04f, darkSteel).box(0.26f, 0.62f, 0.74f, 0.74f, 0.02f, steel);
    const bool orb = has(name, "orb") || has(name, "ward") || has(name, "vortex") || has(name, "stasis")
        || has(name, "freeze") || has(name, "geyser") || has(name, "orbital");
    const bool rocket = has(name, "launcher") || has(name, "mirv") || has(name, "nuke") || has(name, "missile");
    const bool lob = has(name, "howitzer") || has(name, "mortar");
    const bool twin = has(name, "mg") || has(name, "guns") || has(name, "pulse") || has(name, "50");
    if (orb) {
        g.stroke(0.5f, 0.62f, 0.5f, 0.42f, 0.05f, steel).circle(0.5f, 0.30f, 0.20f, dome).circle(0.44f, 0.24f, 0.06f,
            0xFFFFFF, 0.6f);
        return;
    }
    // The dome goes down before the barrels, which therefore lie on top of it; orb turrets have
    // returned already because they carry their dome on a post.
    g.circle(0.5f, 0.58f, 0.20f, dome);
    if (rocket) {
        g.stroke(0.36f, 0.50f, 0.74f, 0.16f, 0.07f, white).triangle(0.80f, 0.10f, 0.66f, 0.18f, 0.74f, 0.26f, red);
        return;
    }
    if (lob) {
        g.stroke(0.5f, 0.54f, 0.70f, 0.14f, 0.10f, steel);
        return;
    }
    if (has(name, "laser") || has(name, "arc") || has(name, "flamer") || has(name, "plasma") || has(name, "nerve")) {
        // The order matters for names with several of these words: flamer, then nerve, then
        // plasma. Laser and arc have no test of their own here and take the cyan at the end.
        const std::uint32_t beam = has(name, "flamer") ? orange
            : has(name, "nerve")                       ? 0x90E040
            : has(name, "plasma")                      ? purple
                                                       : cyan;
        g.stroke(0.5f, 0.56f, 0.78f, 0.40f, 0.05f, steel).stroke(0.80f, 0.38f, 0.96f, 0.28f, 0.045f, beam);
        return;
    }
    if (twin) {
        g.stroke(0.5f, 0.52f, 0.94f, 0.44f, 0.04f, steel).stroke(0.5f, 0.62f, 0.94f, 0.54f, 0.04f, steel);
        return;
    }
    // The fallback, a single barrel, so a turret name without a known word still gets a complete
    // picture.
    g.stroke(0.5f, 0.56f, 0.94f, 0.46f, 0.06f, steel);
}

// A bust whose clothes and helmet show the race and whose badge tells one hero from another. Names
// without a known race word keep the steel colour.
void hero(Glyph& g, std::string_view name)
{
    std::uint32_t race = steel;
    if (has(name, "blockoid"))
        race = blue;
    else if (has(name, "viravadi"))
        race = purple;
    else if (has(name, "goblock"))
        race = orange;
    else if (has(name, "human"))
        race = green;
    else if (has(name, "zomblock"))
        race = 0x9AC040;
    // The body's centre lies below the unit square, so only its cap from y = 1.02 - 0.44 = 0.58
    // downwards shows as shoulders in a square picture.
    g.circle(0.5f, 1.02f, 0.44f, race).circle(0.5f, 0.36f, 0.20f, has(name, "zomblock") ? 0xA8C890 : skin);
    g.box(0.30f, 0.14f, 0.70f, 0.30f, 0.08f, race); // helmet
    // Leaders and the plain hero icon get a gold star. The others get a dot coloured by the full
    // name, which can set two heroes of the same race apart.
    if (has(name, "leader") || name == "ui_icon_hero")
        star(g, 0.5f, 0.80f, 0.13f, gold);
    else
        g.circle(0.5f, 0.80f, 0.09f, nameColor(name));
}

// A badge in the name's colour with one of five emblems, for names with no glyph of their own.
void badge(Glyph& g, std::string_view name)
{
    g.circle(0.5f, 0.5f, 0.44f, nameColor(name));
    // The colour and the emblem both come from the same hash, so a name keeps its badge from run
    // to run. Different names may still share an emblem, as there are only five. Changing the
    // divisor would reshuffle the existing badges.
    switch (nameHash(name) % 5u) {
    case 0:
        star(g, 0.5f, 0.52f, 0.28f, white);
        break;
    case 1:
        g.box(0.42f, 0.22f, 0.58f, 0.78f, 0.03f, white).box(0.22f, 0.42f, 0.78f, 0.58f, 0.03f, white);
        break;
    case 2:
        bolt(g, 0.5f, 0.5f, 0.8f, white);
        break;
    case 3:
        chevronUp(g, 0.5f, 0.38f, 1.2f, white);
        chevronUp(g, 0.5f, 0.62f, 1.2f, white);
        break;
    default:
        g.ring(0.5f, 0.5f, 0.22f, 0.05f, white).circle(0.5f, 0.5f, 0.08f, white);
        break;
    }
}

// --- the named glyphs ---------------------------------------------------------------------------

// --- the title plate and the loose pictures -------------------------------------------------------

// One capital of the game's name as strokes in a box `w` wide from (x, top) to (x + w, bottom).
void capital(Glyph& g, char letter, float x, float w, float top, float bottom, float half, std::uint32_t c)
{
    // `mid` is the height of the middle bars, and `bend` is how far the corners of the R's bowl
    // are cut off: 0.25 * 0.28 = 0.07 for the title's letters.
    const float mid = (top + bottom) * 0.5f;
    const float bend = w * 0.28f;
    // Only the letters that the title uses are drawn. Any other adds no strokes while titlePlate()
    // still moves on, which leaves a blank in the word, so a changed name may need new cases here.
    switch (letter) {
    case 'K':
        g.stroke(x, top, x, bottom, half, c)
            .stroke(x + w, top, x + half, mid, half, c)
            .stroke(x + w * 0.3f, mid - w * 0.12f, x + w, bottom, half, c);
        break;
    case 'R':
        g.stroke(x, top, x, bottom, half, c)
            .stroke(x, top, x + w - bend, top, half, c)
            .stroke(x + w - bend, top, x + w, top + bend, half, c)
            .stroke(x + w, top + bend, x + w, mid - bend, half, c)
            .stroke(x + w, mid - bend, x + w - bend, mid, half, c)
            .stroke(x + w - bend, mid, x, mid, half, c)
            .stroke(x + w * 0.4f, mid, x + w, bottom, half, c);
        break;
    case 'E':
        g.stroke(x, top, x, bottom, half, c)
            .stroke(x, top, x + w, top, half, c)
            .stroke(x, mid, x + w * 0.8f, mid, half, c)
            .stroke(x, bottom, x + w, bottom, half, c);
        break;
    case 'L':
        g.stroke(x, top, x, bottom, half, c).stroke(x, bottom, x + w, bottom, half, c);
        break;
    case 'M':
        g.stroke(x, bottom, x, top, half, c)
            .stroke(x, top, x + w * 0.5f, mid + half, half, c)
            .stroke(x + w * 0.5f, mid + half, x + w, top, half, c)
            .stroke(x + w, top, x + w, bottom, half, c);
        break;
    case 'A':
        g.stroke(x, bottom, x + w * 0.5f, top, half, c)
            .stroke(x + w * 0.5f, top, x + w, bottom, half, c)
            .stroke(x + w * 0.22f, mid + w * 0.25f, x + w * 0.78f, mid + w * 0.25f, half, c);
        break;
    default:
        break;
    }
}

// The loading wall's title: the game's name in gold capitals on a dark plate with a gold rim,
// the name centred across the picture's width.
void titlePlate(Glyph& g)
{
    constexpr std::string_view name = "KRELLMARK";
    constexpr float rim = 0.06f;
    constexpr float top = 0.27f;
    constexpr float bottom = 0.73f;
    constexpr float half = 0.045f;
    constexpr float letterWidth = 0.25f;
    constexpr float gap = 0.08f;
    // The dark plate lies on the gold one and is smaller by one `rim` on each side: the outer box
    // starts at x = 0.03 and the inner at 0.09, and vertically at 0.06 and 0.12.
    g.box(rim * 0.5f, rim, g.wide - rim * 0.5f, g.high - rim, 0.14f, gold)
        .box(rim * 1.5f, rim * 2.0f, g.wide - rim * 1.5f, g.high - rim * 2.0f, 0.10f, 0x283050);
    // Nine letters and eight gaps: 9 * 0.25 + 8 * 0.08 = 2.89 units. In a picture four times as
    // wide as high the word starts at (4 - 2.89) / 2 = 0.555. A picture narrower than the word
    // makes the start negative and cuts off the outer letters.
    const float span = static_cast<float>(name.size()) * letterWidth + static_cast<float>(name.size() - 1) * gap;
    float x = (g.wide - span) * 0.5f;
    for (const char letter : name) {
        capital(g, letter, x, letterWidth, top, bottom, half, gold);
        x += letterWidth + gap;
    }
}

// A hand-held device turned the way the prompt asks, and a quarter-turn arrow over it.
void rotateDevice(Glyph& g, bool portrait)
{
    constexpr std::uint32_t screen = 0x2A4A6A;
    // The arrow: a quarter of a ring above the device, its head at the lower end.
    g.ring(0.5f, 0.5f, 0.44f, 0.035f, gold).box(0.0f, 0.5f, 1.0f, 1.0f, 0.0f, 0).erase();
    // The other quarter goes too, overlapping the lower half so that no seam stays between.
    if (portrait)
        g.box(0.0f, 0.0f, 0.5f, 0.6f, 0.0f, 0).erase().triangle(0.84f, 0.44f, 1.0f, 0.44f, 0.92f, 0.58f, gold);
    else
        g.box(0.5f, 0.0f, 1.0f, 0.6f, 0.0f, 0).erase().triangle(0.0f, 0.44f, 0.16f, 0.44f, 0.08f, 0.58f, gold);
    // The device must come after the erasers above, because they span whole quarters of the
    // picture and would cut into it.
    if (portrait)
        g.box(0.34f, 0.16f, 0.66f, 0.86f, 0.06f, steel)
            .box(0.38f, 0.23f, 0.62f, 0.74f, 0.02f, screen)
            .circle(0.5f, 0.80f, 0.025f, ink);
    else
        g.box(0.14f, 0.34f, 0.86f, 0.66f, 0.06f, steel)
            .box(0.22f, 0.38f, 0.74f, 0.62f, 0.02f, screen)
            .circle(0.80f, 0.5f, 0.025f, ink);
}

using Builder = std::function<void(Glyph&)>;

// Maps exact picture names to their builders. Lookups compare the whole name, so the keys, unusual
// spellings included, must stay as the callers write them; otherwise the name falls through to a
// family glyph or to none. An entry here also takes a name out of its family.
const std::unordered_map<std::string, Builder>& namedGlyphs()
{
    // Built once, at the first call, and kept until the program ends, so returning a reference is
    // sound. The builders capture nothing and draw only on the glyph they are given.
    static const std::unordered_map<std::string, Builder> table = {
        // The pictures the game loads by their file names.
        { "title_in_game", titlePlate },
        { "cursor",
            [](Glyph& g) {
                g.triangle(0.08f, 0.05f, 0.08f, 0.78f, 0.60f, 0.58f, white)
                    .stroke(0.26f, 0.60f, 0.44f, 0.92f, 0.075f, white);
            } },
        { "icon_rotate_device_to_portrait", [](Glyph& g) { rotateDevice(g, true); } },
        { "icon_rotate_device_to_landscape", [](Glyph& g) { rotateDevice(g, false); } },
        // The controls.
        { "ui_controls_square_button",
            [](Glyph& g) {
                // The plate nearly fills the picture, with a margin of 0.03, and has a pale rim of
                // its own in place of the dark outline.
                g.outlined = false;
                g.box(0.03f, 0.03f, 0.97f, 0.97f, 0.16f, pale)
                    .box(0.09f, 0.09f, 0.91f, 0.91f, 0.12f, buttonFace)
                    .box(0.13f, 0.12f, 0.87f, 0.40f, 0.10f, 0x4A5A78);
            } },
        { "ui_controls_slot_bg",
            [](Glyph& g) {
                g.outlined = false;
                g.box(0.04f, 0.04f, 0.96f, 0.96f, 0.14f, 0x707C90, 0.9f)
                    .box(0.10f, 0.10f, 0.90f, 0.90f, 0.10f, 0x1C2230, 0.8f);
            } },
        { "ui_controls_slot_hightlight",
            [](Glyph& g) {
                g.outlined = false;
                // The eraser leaves a frame 0.10 wide with an open middle, so whatever the frame
                // is laid over stays visible.
                g.box(0.01f, 0.01f, 0.99f, 0.99f, 0.16f, gold).box(0.11f, 0.11f, 0.89f, 0.89f, 0.10f, 0).erase();
            } },
        { "ui_controls_move_stick_bg",
            [](Glyph& g) {
                // The disc is translucent: where nothing else is painted, its alpha of 0.35
                // becomes the byte 89. The ring and the four arrowheads are stronger so that they
                // stand out on it.
                g.circle(0.5f, 0.5f, 0.46f, ink, 0.35f).ring(0.5f, 0.5f, 0.44f, 0.025f, white, 0.85f);
                g.triangle(0.5f, 0.09f, 0.43f, 0.19f, 0.57f, 0.19f, white, 0.9f)
                    .triangle(0.5f, 0.91f, 0.43f, 0.81f, 0.57f, 0.81f, white, 0.9f)
                    .triangle(0.09f, 0.5f, 0.19f, 0.43f, 0.19f, 0.57f, white, 0.9f)
                    .triangle(0.91f, 0.5f, 0.81f, 0.43f, 0.81f, 0.57f, white, 0.9f);
            } },
        { "ui_controls_move_stick",
            [](Glyph& g) {
                g.circle(0.5f, 0.5f, 0.46f, darkSteel).circle(0.5f, 0.5f, 0.38f, pale).ring(0.5f, 0.5f, 0.20f, 0.03f,
                    steel);
            } },
        { "ui_controls_pause_button",
            [](Glyph& g) {
                roundButton(g);
                g.box(0.33f, 0.28f, 0.45f, 0.72f, 0.02f, white).box(0.55f, 0.28f, 0.67f, 0.72f, 0.02f, white);
            } },
        { "ui_controls_up_button",
            [](Glyph& g) {
                roundButton(g);
                g.triangle(0.5f, 0.24f, 0.24f, 0.66f, 0.76f, 0.66f, white);
            } },
        { "ui_controls_down_button",
            [](Glyph& g) {
                roundButton(g);
                g.triangle(0.5f, 0.76f, 0.24f, 0.34f, 0.76f, 0.34f, white);
            } },
        { "ui_controls_action_button",
            [](Glyph& g) {
                roundButton(g);
                g.circle(0.5f, 0.5f, 0.16f, pale);
            } },
        { "ui_controls_vbar",
            [](Glyph& g) {
                g.outlined = false;
                // Measured from `wide` and `high`, so the margins stay the same however long the
                // bar is. For a width of 1 the outer box is 0.84 wide and its corner of 0.4 just
                // fits in half of that, 0.42; a larger corner would distort the ends.
                g.box(0.08f, 0.04f, g.wide - 0.08f, g.high - 0.04f, 0.4f, 0xE8E8E8)
                    .box(0.3f, 0.3f, g.wide - 0.3f, g.high - 0.3f, 0.2f, 0xB8B8B8);
            } },
        { "ui_controls_hbar",
            [](Glyph& g) {
                g.outlined = false;
                g.box(0.04f, 0.08f, g.wide - 0.04f, g.high - 0.08f, 0.4f, 0xE8E8E8)
                    .box(0.3f, 0.3f, g.wide - 0.3f, g.high - 0.3f, 0.2f, 0xB8B8B8);
            } },
        { "ui_controls_callout_arrow", [](Glyph& g) { arrowDown(g, white); } },
        { "ui_controls_compass",
            [](Glyph& g) {
                g.ring(0.5f, 0.5f, 0.42f, 0.035f, white, 0.9f).triangle(0.5f, 0.02f, 0.42f, 0.16f, 0.58f, 0.16f, red);
                g.box(0.88f, 0.48f, 0.97f, 0.52f, 0.0f, white).box(0.48f, 0.88f, 0.52f, 0.97f, 0.0f, white).box(0.03f,
                    0.48f, 0.12f, 0.52f, 0.0f, white);
            } },
        { "ui_controls_compass_edge_direction",
            [](Glyph& g) {
                // The eraser starts at y = 0.62 and reaches below the arrow's base, which cuts a
                // notch. At the base, y = 0.88, it is about 0.31 wide to either side of the middle
                // against the arrow's 0.36, so two narrow tails remain.
                g.triangle(0.5f, 0.08f, 0.14f, 0.88f, 0.86f, 0.88f, white)
                    .triangle(0.5f, 0.62f, 0.10f, 0.96f, 0.90f, 0.96f, 0)
                    .erase();
            } },
        { "ui_controls_reticle",
            [](Glyph& g) {
                g.ring(0.5f, 0.5f, 0.30f, 0.035f, white)
                    .stroke(0.5f, 0.04f, 0.5f, 0.28f, 0.03f, white)
                    .stroke(0.5f, 0.72f, 0.5f, 0.96f, 0.03f, white)
                    .stroke(0.04f, 0.5f, 0.28f, 0.5f, 0.03f, white)
                    .stroke(0.72f, 0.5f, 0.96f, 0.5f, 0.03f, white)
                    .circle(0.5f, 0.5f, 0.05f, red);
            } },
        // The melee and ranged unit markers of the status sheet: a white disc (the marker's
        // tint colours it) with a dark sword or gun sight.
        { "game_icon_melee",
            [](Glyph& g) {
                g.circle(0.5f, 0.5f, 0.46f, white)
                    .stroke(0.30f, 0.70f, 0.76f, 0.24f, 0.06f, ink)
                    .stroke(0.22f, 0.58f, 0.42f, 0.78f, 0.05f, ink)
                    .stroke(0.30f, 0.70f, 0.20f, 0.80f, 0.05f, ink);
            } },
        { "game_icon_ranged",
            [](Glyph& g) {
                g.circle(0.5f, 0.5f, 0.46f, white)
                    .ring(0.5f, 0.5f, 0.24f, 0.045f, ink)
                    .stroke(0.5f, 0.14f, 0.5f, 0.34f, 0.04f, ink)
                    .stroke(0.5f, 0.66f, 0.5f, 0.86f, 0.04f, ink)
                    .stroke(0.14f, 0.5f, 0.34f, 0.5f, 0.04f, ink)
                    .stroke(0.66f, 0.5f, 0.86f, 0.5f, 0.04f, ink)
                    .circle(0.5f, 0.5f, 0.05f, ink);
            } },
        // The mini-map's marks, white for the map's team tint: a unit's dot, a worker hero's
        // disc with a dark hammer, a barracks' house with its dark door.
        { "game_icon_unit_dot", [](Glyph& g) { g.circle(0.5f, 0.5f, 0.44f, white); } },
        { "game_icon_worker_hero",
            [](Glyph& g) {
                g.circle(0.5f, 0.5f, 0.46f, white)
                    .stroke(0.5f, 0.40f, 0.5f, 0.80f, 0.055f, ink)
                    .box(0.28f, 0.22f, 0.72f, 0.40f, 0.04f, ink);
            } },
        { "game_icon_barracks",
            [](Glyph& g) {
                g.triangle(0.08f, 0.48f, 0.5f, 0.12f, 0.92f, 0.48f, white)
                    .box(0.16f, 0.44f, 0.84f, 0.88f, 0.03f, white)
                    .box(0.41f, 0.60f, 0.59f, 0.88f, 0.02f, ink);
            } },
        // Round buttons of the windows.
        { "ui_button_close",
            [](Glyph& g) {
                roundButton(g, 0xB03030);
                cross(g, 0.32f, 0.06f, white);
            } },
        { "ui_button_close_new",
            [](Glyph& g) {
                roundButton(g, 0xB03030);
                cross(g, 0.32f, 0.06f, white);
            } },
        { "ui_button_prompt",
            [](Glyph& g) {
                roundButton(g, 0x2A70C0);
                g.box(0.44f, 0.22f, 0.56f, 0.60f, 0.04f, white).circle(0.5f, 0.74f, 0.07f, white);
            } },
        { "ui_button_prompt_highlight",
            [](Glyph& g) {
                roundButton(g, 0xD8A020);
                g.box(0.44f, 0.22f, 0.56f, 0.60f, 0.04f, white).circle(0.5f, 0.74f, 0.07f, white);
            } },
        { "ui_button_help",
            [](Glyph& g) {
                roundButton(g, 0x2A70C0);
                g.ring(0.5f, 0.38f, 0.13f, 0.05f, white).box(0.30f, 0.38f, 0.5f, 0.56f, 0.0f, 0).erase();
                g.stroke(0.5f, 0.51f, 0.5f, 0.60f, 0.05f, white).circle(0.5f, 0.74f, 0.06f, white);
            } },
        { "ui_pause_item_info_button",
            [](Glyph& g) {
                roundButton(g, 0x2A70C0);
                g.circle(0.5f, 0.30f, 0.065f, white).box(0.44f, 0.42f, 0.56f, 0.76f, 0.03f, white);
            } },
        { "ui_drop_down_arrrow",
            [](Glyph& g) { g.triangle(0.18f, 0.32f, 0.82f, 0.32f, 0.5f, 0.74f, white); } },
        { "ui_button_thumb_up",
            [](Glyph& g) {
                roundButton(g, 0x2F8A40);
                g.box(0.26f, 0.46f, 0.40f, 0.76f, 0.02f, white).box(0.40f, 0.44f, 0.72f, 0.76f, 0.06f, white).stroke(
                    0.46f, 0.46f, 0.54f, 0.22f, 0.06f, white);
            } },
        { "ui_button_thumb_down",
            [](Glyph& g) {
                roundButton(g, 0xB03030);
                g.box(0.26f, 0.24f, 0.40f, 0.54f, 0.02f, white).box(0.40f, 0.24f, 0.72f, 0.56f, 0.06f, white).stroke(
                    0.46f, 0.54f, 0.54f, 0.78f, 0.06f, white);
            } },
        { "ui_button_gear",
            [](Glyph& g) {
                roundButton(g);
                rays(g, 0.5f, 0.5f, 0.1f, 0.30f, 8, 0.06f, pale);
                // The hub is painted in the face's colour instead of being erased, since an eraser
                // would go through the button's disc as well and leave a hole in it.
                g.circle(0.5f, 0.5f, 0.21f, pale).circle(0.5f, 0.5f, 0.09f, buttonFace);
            } },
        { "ui_button_camera",
            [](Glyph& g) {
                roundButton(g);
                g.box(0.24f, 0.36f, 0.76f, 0.70f, 0.05f, pale)
                    .box(0.40f, 0.28f, 0.60f, 0.38f, 0.02f, pale)
                    .circle(0.5f, 0.53f, 0.11f, buttonFace);
            } },
        { "ui_button_refresh",
            [](Glyph& g) {
                roundButton(g);
                g.ring(0.5f, 0.5f, 0.22f, 0.05f, pale).triangle(0.5f, 0.5f, 0.9f, 0.1f, 0.9f, 0.5f, 0).erase();
                g.triangle(0.62f, 0.20f, 0.80f, 0.36f, 0.60f, 0.44f, pale);
            } },
        // The tools and the system icons.
        { "ui_icon_message",
            [](Glyph& g) {
                g.box(0.08f, 0.14f, 0.92f, 0.68f, 0.14f, white).triangle(0.24f, 0.60f, 0.46f, 0.60f, 0.18f, 0.90f,
                    white);
                for (const float x : { 0.30f, 0.50f, 0.70f })
                    g.circle(x, 0.41f, 0.065f, 0x303840);
            } },
        { "ui_icon_sword", [](Glyph& g) { sword(g, 1.0f, 0.0f, 0.0f); } },
        { "ui_icon_gun", [](Glyph& g) { pistol(g, steel); } },
        { "ui_icon_hand",
            [](Glyph& g) {
                g.box(0.28f, 0.44f, 0.74f, 0.92f, 0.12f, skin)
                    .stroke(0.35f, 0.46f, 0.35f, 0.18f, 0.065f, skin)
                    .stroke(0.47f, 0.46f, 0.47f, 0.10f, 0.065f, skin)
                    .stroke(0.59f, 0.46f, 0.59f, 0.13f, 0.065f, skin)
                    .stroke(0.70f, 0.50f, 0.70f, 0.24f, 0.06f, skin)
                    .stroke(0.32f, 0.70f, 0.13f, 0.48f, 0.07f, skin);
            } },
        { "ui_icon_moon",
            [](Glyph& g) { g.circle(0.5f, 0.5f, 0.38f, 0xF0E8B0).circle(0.68f, 0.36f, 0.31f, 0).erase(); } },
        { "ui_icon_sun",
            [](Glyph& g) {
                rays(g, 0.5f, 0.5f, 0.30f, 0.44f, 8, 0.045f, 0xFFB020);
                g.circle(0.5f, 0.5f, 0.22f, 0xFFD040);
            } },
        { "ui_icon_pointer",
            [](Glyph& g) {
                g.triangle(0.26f, 0.08f, 0.26f, 0.78f, 0.74f, 0.60f, white).stroke(0.44f, 0.62f, 0.58f, 0.90f, 0.07f,
                    white);
            } },
        { "ui_icon_hammer",
            [](Glyph& g) {
                g.stroke(0.22f, 0.88f, 0.60f, 0.42f, 0.06f, brown).stroke(0.42f, 0.20f, 0.80f, 0.54f, 0.12f, steel);
            } },
        { "ui_icon_delete", [](Glyph& g) { cross(g, 0.20f, 0.09f, red); } },
        { "ui_icon_delete_small", [](Glyph& g) { cross(g, 0.30f, 0.07f, red); } },
        { "ui_icon_arrow_big", [](Glyph& g) { arrowDown(g, white); } },
        { "ui_icon_arrow",
            [](Glyph& g) {
                g.box(0.10f, 0.40f, 0.56f, 0.60f, 0.03f, white).triangle(0.50f, 0.16f, 0.50f, 0.84f, 0.92f, 0.5f,
                    white);
            } },
        { "ui_icon_check_mark",
            [](Glyph& g) {
                g.stroke(0.16f, 0.52f, 0.40f, 0.76f, 0.085f, green).stroke(0.40f, 0.76f, 0.84f, 0.26f, 0.085f, green);
            } },
        { "ui_icon_lock",
            [](Glyph& g) {
                // The shackle is a full ring; the body, drawn over it from y = 0.42, hides the
                // lower half.
                g.ring(0.5f, 0.40f, 0.20f, 0.06f, steel)
                    .box(0.20f, 0.42f, 0.80f, 0.90f, 0.06f, gold)
                    .circle(0.5f, 0.60f, 0.07f, ink)
                    .box(0.47f, 0.60f, 0.53f, 0.76f, 0.0f, ink);
            } },
        { "ui_icon_gear",
            [](Glyph& g) {
                rays(g, 0.5f, 0.5f, 0.1f, 0.44f, 8, 0.08f, steel);
                // With no button beneath, the hub can be a real hole here. The disc also hides the
                // rays' inner ends, so that only the teeth between 0.32 and the rays' tips show.
                g.circle(0.5f, 0.5f, 0.32f, steel).circle(0.5f, 0.5f, 0.13f, 0).erase();
            } },
        { "ui_icon_refresh",
            [](Glyph& g) {
                // The wedge takes 45 degrees out of the ring, from straight right to the upper
                // right corner. The arrowhead reaches into that wedge, so it has to be added after
                // the eraser.
                g.ring(0.5f, 0.5f, 0.30f, 0.07f, green).triangle(0.5f, 0.5f, 1.0f, 0.0f, 1.0f, 0.5f, 0).erase();
                g.triangle(0.66f, 0.10f, 0.92f, 0.34f, 0.62f, 0.42f, green);
            } },
        { "ui_icon_skull",
            [](Glyph& g) {
                g.circle(0.5f, 0.42f, 0.32f, white)
                    .box(0.32f, 0.56f, 0.68f, 0.88f, 0.06f, white)
                    .circle(0.38f, 0.44f, 0.09f, ink)
                    .circle(0.62f, 0.44f, 0.09f, ink)
                    .triangle(0.5f, 0.56f, 0.45f, 0.66f, 0.55f, 0.66f, ink);
            } },
        { "ui_icon_dark_skull",
            [](Glyph& g) {
                g.circle(0.5f, 0.42f, 0.32f, 0x606060)
                    .box(0.32f, 0.56f, 0.68f, 0.88f, 0.06f, 0x606060)
                    .circle(0.38f, 0.44f, 0.09f, red)
                    .circle(0.62f, 0.44f, 0.09f, red)
                    .triangle(0.5f, 0.56f, 0.45f, 0.66f, 0.55f, 0.66f, ink);
            } },
        { "ui_icon_health",
            [](Glyph& g) {
                g.box(0.37f, 0.12f, 0.63f, 0.88f, 0.04f, red).box(0.12f, 0.37f, 0.88f, 0.63f, 0.04f, red);
            } },
        { "ui_icon_health_aura",
            [](Glyph& g) {
                g.ring(0.5f, 0.5f, 0.42f, 0.04f, green)
                    .box(0.40f, 0.22f, 0.60f, 0.78f, 0.03f, red)
                    .box(0.22f, 0.40f, 0.78f, 0.60f, 0.03f, red);
            } },
        { "ui_icon_shield_aura",
            [](Glyph& g) {
                g.ring(0.5f, 0.5f, 0.44f, 0.04f, cyan);
                shield(g, blue);
            } },
        { "ui_icon_armor", [](Glyph& g) { shield(g, steel); } },
        { "ui_icon_block_armor",
            [](Glyph& g) {
                g.box(0.10f, 0.40f, 0.56f, 0.86f, 0.03f, 0xA08060);
                shield(g, steel);
            } },
        { "ui_icon_equipment_armor",
            [](Glyph& g) {
                shield(g, darkSteel);
                g.circle(0.5f, 0.40f, 0.12f, gold);
            } },
        { "ui_icon_power", [](Glyph& g) { bolt(g, 0.5f, 0.5f, 1.0f, yellow); } },
        { "ui_icon_power_small", [](Glyph& g) { bolt(g, 0.5f, 0.5f, 0.7f, yellow); } },
        { "ui_icon_power_source",
            [](Glyph& g) {
                g.circle(0.5f, 0.5f, 0.44f, darkSteel);
                bolt(g, 0.5f, 0.5f, 0.85f, yellow);
            } },
        { "ui_icon_power_grid",
            [](Glyph& g) {
                for (const float t : { 0.2f, 0.5f, 0.8f }) {
                    g.stroke(t, 0.1f, t, 0.9f, 0.03f, steel);
                    g.stroke(0.1f, t, 0.9f, t, 0.03f, steel);
                }
                bolt(g, 0.5f, 0.5f, 0.8f, yellow);
            } },
        { "ui_icon_power_booster",
            [](Glyph& g) {
                bolt(g, 0.42f, 0.55f, 0.85f, yellow);
                chevronUp(g, 0.76f, 0.30f, 0.8f, green);
            } },
        { "ui_icon_charger",
            [](Glyph& g) {
                g.box(0.18f, 0.20f, 0.78f, 0.84f, 0.06f, darkSteel).box(0.38f, 0.10f, 0.58f, 0.22f, 0.02f, darkSteel);
                bolt(g, 0.48f, 0.52f, 0.65f, yellow);
            } },
        { "ui_icon_explosion",
            [](Glyph& g) {
                for (int i = 0; i < 8; ++i) {
                    // Eight spikes, 45 degrees apart. Their bases are 1 radian wide, about 57
                    // degrees, so neighbours overlap, and the disc of 0.22 painted afterwards
                    // covers the base corners at 0.2.
                    const float a = static_cast<float>(i) * pi / 4.0f;
                    g.triangle(0.5f + std::cos(a) * 0.46f, 0.5f + std::sin(a) * 0.46f, 0.5f + std::cos(a + 0.5f) * 0.2f,
                        0.5f + std::sin(a + 0.5f) * 0.2f, 0.5f + std::cos(a - 0.5f) * 0.2f,
                        0.5f + std::sin(a - 0.5f) * 0.2f, orange);
                }
                g.circle(0.5f, 0.5f, 0.22f, orange).circle(0.5f, 0.5f, 0.13f, yellow);
            } },
        { "ui_icon_earthquake",
            [](Glyph& g) {
                g.box(0.06f, 0.62f, 0.94f, 0.92f, 0.03f, brown);
                g.stroke(0.5f, 0.62f, 0.40f, 0.74f, 0.03f, ink).stroke(0.40f, 0.74f, 0.56f, 0.92f, 0.03f, ink);
                for (const float y : { 0.18f, 0.36f })
                    g.stroke(0.14f, y + 0.06f, 0.32f, y, 0.035f, white)
                        .stroke(0.32f, y, 0.5f, y + 0.06f, 0.035f, white)
                        .stroke(0.5f, y + 0.06f, 0.68f, y, 0.035f, white)
                        .stroke(0.68f, y, 0.86f, y + 0.06f, 0.035f, white);
            } },
        { "ui_icon_fog",
            [](Glyph& g) {
                g.stroke(0.14f, 0.30f, 0.70f, 0.30f, 0.08f, pale)
                    .stroke(0.28f, 0.52f, 0.86f, 0.52f, 0.08f, pale)
                    .stroke(0.14f, 0.74f, 0.66f, 0.74f, 0.08f, pale);
            } },
        { "ui_icon_flare",
            [](Glyph& g) {
                rays(g, 0.5f, 0.5f, 0.2f, 0.44f, 6, 0.04f, orange);
                g.circle(0.5f, 0.5f, 0.18f, red).circle(0.5f, 0.5f, 0.08f, yellow);
            } },
        { "ui_icon_light",
            [](Glyph& g) {
                g.circle(0.5f, 0.40f, 0.28f, yellow).box(0.38f, 0.62f, 0.62f, 0.88f, 0.03f, steel);
            } },
        { "ui_icon_spotlight",
            [](Glyph& g) {
                // The beam comes before the lamp's housing, which covers the beam's pointed end
                // and makes the light seem to leave from its front.
                g.triangle(0.30f, 0.30f, 0.96f, 0.06f, 0.96f, 0.70f, yellow, 0.7f).box(0.08f, 0.22f, 0.40f, 0.50f,
                    0.04f, steel);
                g.stroke(0.24f, 0.50f, 0.24f, 0.88f, 0.04f, darkSteel);
            } },
        { "ui_icon_jump",
            [](Glyph& g) {
                g.triangle(0.5f, 0.08f, 0.20f, 0.46f, 0.80f, 0.46f, white).box(0.40f, 0.44f, 0.60f, 0.70f, 0.02f,
                    white);
                g.stroke(0.20f, 0.86f, 0.80f, 0.86f, 0.05f, steel);
            } },
        { "ui_icon_run",
            [](Glyph& g) {
                for (const float y : { 0.30f, 0.50f, 0.70f })
                    g.stroke(0.08f, y, 0.40f, y, 0.045f, pale);
                g.triangle(0.48f, 0.18f, 0.48f, 0.82f, 0.92f, 0.5f, white);
            } },
        { "ui_icon_foot",
            [](Glyph& g) {
                g.box(0.32f, 0.34f, 0.68f, 0.90f, 0.16f, skin);
                // Four toes at x = 0.32, 0.44, 0.56 and 0.68; the first one sits 0.03 higher than
                // the rest.
                for (int i = 0; i < 4; ++i)
                    g.circle(0.32f + static_cast<float>(i) * 0.12f, 0.22f - (i == 0 ? 0.03f : 0.0f), 0.06f, skin);
            } },
        { "ui_icon_farm",
            [](Glyph& g) {
                g.box(0.04f, 0.74f, 0.96f, 0.94f, 0.02f, 0x70A040)
                    .box(0.24f, 0.40f, 0.76f, 0.78f, 0.02f, 0xB03828)
                    .triangle(0.18f, 0.42f, 0.82f, 0.42f, 0.5f, 0.12f, 0x803020)
                    .box(0.42f, 0.56f, 0.58f, 0.78f, 0.0f, white);
            } },
        { "ui_icon_mine",
            [](Glyph& g) {
                rays(g, 0.5f, 0.56f, 0.2f, 0.40f, 8, 0.04f, darkSteel);
                g.circle(0.5f, 0.56f, 0.26f, 0x404850).circle(0.5f, 0.56f, 0.08f, red);
            } },
        { "ui_icon_mining",
            [](Glyph& g) {
                // The eraser removes the ring from y = 0.34 down and leaves a shallow arc as the
                // pick's head. The handle follows the eraser, or it would be cut off too.
                g.ring(0.5f, 0.62f, 0.42f, 0.06f, steel).box(0.0f, 0.34f, 1.0f, 1.0f, 0.0f, 0).erase();
                g.stroke(0.5f, 0.22f, 0.5f, 0.92f, 0.05f, brown);
                g.triangle(0.70f, 0.70f, 0.90f, 0.70f, 0.80f, 0.90f, cyan);
            } },
        { "ui_icon_dig",
            [](Glyph& g) {
                g.stroke(0.74f, 0.10f, 0.44f, 0.56f, 0.05f, brown).triangle(0.26f, 0.52f, 0.52f, 0.70f, 0.16f, 0.92f,
                    steel);
            } },
        { "ui_icon_drill",
            [](Glyph& g) {
                g.box(0.10f, 0.36f, 0.46f, 0.64f, 0.04f, orange).triangle(0.46f, 0.32f, 0.46f, 0.68f, 0.94f, 0.5f,
                    steel);
                g.stroke(0.60f, 0.38f, 0.66f, 0.62f, 0.02f, darkSteel).stroke(0.74f, 0.42f, 0.78f, 0.58f, 0.02f,
                    darkSteel);
            } },
        { "ui_icon_missile",
            [](Glyph& g) {
                g.stroke(0.22f, 0.78f, 0.72f, 0.28f, 0.10f, white)
                    .triangle(0.80f, 0.20f, 0.64f, 0.24f, 0.76f, 0.36f, red)
                    .triangle(0.16f, 0.64f, 0.36f, 0.84f, 0.10f, 0.90f, red)
                    .circle(0.12f, 0.88f, 0.07f, orange);
            } },
        { "ui_icon_missiles",
            [](Glyph& g) {
                // Each missile flies up and to the right, so moving it by the same amount in x and
                // y shifts it square to its flight and sets the two side by side.
                for (const float o : { -0.14f, 0.14f })
                    g.stroke(0.22f + o, 0.78f + o, 0.66f + o, 0.34f + o, 0.07f, white)
                        .triangle(0.74f + o, 0.26f + o, 0.60f + o, 0.30f + o, 0.70f + o, 0.40f + o, red);
            } },
        { "ui_icon_portal",
            [](Glyph& g) {
                g.ring(0.5f, 0.5f, 0.36f, 0.08f, purple).circle(0.5f, 0.5f, 0.22f, 0x402060).circle(0.5f, 0.5f, 0.08f,
                    0xE0B0FF);
            } },
        { "ui_icon_teleporter",
            [](Glyph& g) {
                g.box(0.14f, 0.80f, 0.86f, 0.94f, 0.03f, darkSteel).box(0.26f, 0.12f, 0.74f, 0.80f, 0.2f, cyan, 0.55f);
                chevronUp(g, 0.5f, 0.36f, 0.9f, white);
                chevronUp(g, 0.5f, 0.58f, 0.9f, white);
            } },
        { "ui_icon_black_hole",
            [](Glyph& g) {
                g.ring(0.5f, 0.5f, 0.38f, 0.06f, purple).ring(0.5f, 0.5f, 0.26f, 0.04f, 0x7040A0).circle(0.5f, 0.5f,
                    0.18f, ink);
            } },
        { "ui_icon_ladder",
            [](Glyph& g) {
                g.stroke(0.28f, 0.06f, 0.28f, 0.94f, 0.05f, brown).stroke(0.72f, 0.06f, 0.72f, 0.94f, 0.05f, brown);
                for (const float y : { 0.22f, 0.42f, 0.62f, 0.82f })
                    g.stroke(0.28f, y, 0.72f, y, 0.04f, 0xB08050);
            } },
        { "ui_icon_banner",
            [](Glyph& g) {
                g.stroke(0.24f, 0.08f, 0.24f, 0.94f, 0.04f, steel).triangle(0.28f, 0.12f, 0.86f, 0.30f, 0.28f, 0.50f,
                    red);
            } },
        { "ui_icon_beast",
            [](Glyph& g) {
                for (const float o : { -0.22f, 0.0f, 0.22f })
                    g.stroke(0.34f + o, 0.14f, 0.62f + o, 0.86f, 0.05f, red);
            } },
        { "ui_icon_boost",
            [](Glyph& g) {
                chevronUp(g, 0.5f, 0.34f, 1.6f, green);
                chevronUp(g, 0.5f, 0.66f, 1.6f, green);
            } },
        { "ui_icon_bot",
            [](Glyph& g) {
                g.stroke(0.5f, 0.06f, 0.5f, 0.24f, 0.03f, steel)
                    .circle(0.5f, 0.08f, 0.05f, red)
                    .box(0.18f, 0.24f, 0.82f, 0.80f, 0.10f, steel)
                    .circle(0.36f, 0.48f, 0.08f, cyan)
                    .circle(0.64f, 0.48f, 0.08f, cyan)
                    .box(0.34f, 0.64f, 0.66f, 0.70f, 0.0f, ink);
            } },
        { "ui_icon_camo",
            [](Glyph& g) {
                g.box(0.10f, 0.10f, 0.90f, 0.90f, 0.12f, 0x5A7040)
                    .circle(0.32f, 0.32f, 0.14f, 0x3A4A28)
                    .circle(0.66f, 0.56f, 0.16f, 0x8A9A60)
                    .circle(0.34f, 0.72f, 0.10f, 0x3A4A28);
            } },
        { "ui_icon_dollar_sign",
            [](Glyph& g) {
                g.circle(0.5f, 0.5f, 0.42f, gold)
                    .ring(0.5f, 0.5f, 0.34f, 0.025f, 0xB08020)
                    .stroke(0.5f, 0.20f, 0.5f, 0.80f, 0.04f, 0x805010)
                    .ring(0.5f, 0.40f, 0.12f, 0.04f, 0x805010)
                    .ring(0.5f, 0.62f, 0.12f, 0.04f, 0x805010);
            } },
        { "ui_icon_gun_boost",
            [](Glyph& g) {
                pistol(g, steel);
                chevronUp(g, 0.76f, 0.72f, 0.9f, green);
            } },
        { "ui_icon_sword_boost",
            [](Glyph& g) {
                sword(g, 0.9f, 0.0f, 0.06f);
                chevronUp(g, 0.78f, 0.74f, 0.8f, green);
            } },
        { "ui_icon_unit_powerup",
            [](Glyph& g) {
                person(g, 0.42f, 0.1f, 0.9f, blue);
                g.box(0.72f, 0.12f, 0.80f, 0.40f, 0.0f, green).box(0.62f, 0.22f, 0.90f, 0.30f, 0.0f, green);
            } },
        { "ui_icon_group",
            [](Glyph& g) {
                // The middle figure is drawn last and stands in front. Its eraser starts at y =
                // 0.12 + 0.72 * 0.8 = 0.696, just below the cut of the side figures at 0.24 + 0.72
                // * 0.6 = 0.672, so it takes nothing from them. Changing a height or scale here
                // can break that.
                person(g, 0.26f, 0.24f, 0.6f, steel);
                person(g, 0.74f, 0.24f, 0.6f, steel);
                person(g, 0.5f, 0.12f, 0.8f, blue);
            } },
        { "ui_icon_viravadi_group",
            [](Glyph& g) {
                person(g, 0.26f, 0.24f, 0.6f, 0x7848A8);
                person(g, 0.74f, 0.24f, 0.6f, 0x7848A8);
                person(g, 0.5f, 0.12f, 0.8f, purple);
            } },
        { "ui_icon_twin",
            [](Glyph& g) {
                person(g, 0.32f, 0.14f, 0.8f, blue);
                person(g, 0.68f, 0.14f, 0.8f, blue);
            } },
        { "ui_icon_mind_control",
            [](Glyph& g) {
                person(g, 0.5f, 0.26f, 0.74f, purple);
                // The rings follow the person because the eraser in person() would cut through the
                // lower part of the outer ring.
                g.ring(0.5f, 0.38f, 0.30f, 0.03f, 0xE0B0FF).ring(0.5f, 0.38f, 0.42f, 0.03f, 0xE0B0FF, 0.7f);
            } },
        { "ui_icon_motion_detector",
            [](Glyph& g) {
                // Three rings around one point near the bottom, with a wedge cleared on either
                // side to leave a fan. The wedges' far corners lie outside the picture so that
                // they reach past the largest ring. Both wedges start at the rings' centre, so the
                // dot is added after them to stay whole.
                g.ring(0.5f, 0.86f, 0.24f, 0.04f, green)
                    .ring(0.5f, 0.86f, 0.44f, 0.04f, green)
                    .ring(0.5f, 0.86f, 0.64f, 0.04f, green)
                    .triangle(0.5f, 0.86f, -0.6f, 0.4f, -0.6f, 1.0f, 0)
                    .erase()
                    .triangle(0.5f, 0.86f, 1.6f, 0.4f, 1.6f, 1.0f, 0)
                    .erase()
                    .circle(0.5f, 0.86f, 0.07f, green);
            } },
        { "ui_icon_skip",
            [](Glyph& g) {
                g.triangle(0.10f, 0.22f, 0.10f, 0.78f, 0.44f, 0.5f, white)
                    .triangle(0.44f, 0.22f, 0.44f, 0.78f, 0.78f, 0.5f, white)
                    .box(0.78f, 0.22f, 0.88f, 0.78f, 0.0f, white);
            } },
        { "ui_icon_squares",
            [](Glyph& g) {
                g.box(0.12f, 0.12f, 0.46f, 0.46f, 0.04f, blue)
                    .box(0.54f, 0.12f, 0.88f, 0.46f, 0.04f, green)
                    .box(0.12f, 0.54f, 0.46f, 0.88f, 0.04f, orange)
                    .box(0.54f, 0.54f, 0.88f, 0.88f, 0.04f, red);
            } },
        { "ui_icon_storage",
            [](Glyph& g) {
                g.box(0.12f, 0.18f, 0.88f, 0.86f, 0.03f, 0xB08050)
                    .stroke(0.18f, 0.24f, 0.82f, 0.80f, 0.03f, 0x6A4020)
                    .stroke(0.82f, 0.24f, 0.18f, 0.80f, 0.03f, 0x6A4020)
                    .box(0.12f, 0.18f, 0.88f, 0.28f, 0.0f, 0x6A4020);
            } },
        { "ui_icon_target",
            [](Glyph& g) {
                g.circle(0.5f, 0.5f, 0.42f, red).circle(0.5f, 0.5f, 0.30f, white).circle(0.5f, 0.5f, 0.18f, red).circle(
                    0.5f, 0.5f, 0.07f, white);
            } },
        { "ui_icon_wavy_lines_up",
            [](Glyph& g) {
                for (const float x : { 0.26f, 0.5f, 0.74f })
                    g.stroke(x, 0.88f, x - 0.06f, 0.66f, 0.035f, orange)
                        .stroke(x - 0.06f, 0.66f, x + 0.06f, 0.40f, 0.035f, orange)
                        .stroke(x + 0.06f, 0.40f, x, 0.14f, 0.035f, orange);
            } },
        { "ui_icon_resurrect",
            [](Glyph& g) {
                // Clearing everything from y = 0.20 to 0.5 leaves the ring's upper arc as a halo;
                // the cross starts inside that band at 0.30 and is therefore drawn afterwards.
                g.ring(0.5f, 0.22f, 0.24f, 0.04f, gold).box(0.0f, 0.20f, 1.0f, 0.5f, 0.0f, 0).erase();
                g.box(0.42f, 0.30f, 0.58f, 0.92f, 0.02f, white).box(0.24f, 0.46f, 0.76f, 0.60f, 0.02f, white);
            } },
        { "ui_icon_spawn",
            [](Glyph& g) {
                g.ring(0.5f, 0.78f, 0.34f, 0.05f, cyan).box(0.0f, 0.0f, 1.0f, 0.76f, 0.0f, 0).erase();
                person(g, 0.5f, 0.12f, 0.72f, blue);
            } },
        { "ui_icon_spawn2",
            [](Glyph& g) {
                g.ring(0.5f, 0.78f, 0.34f, 0.05f, orange).box(0.0f, 0.0f, 1.0f, 0.76f, 0.0f, 0).erase();
                person(g, 0.5f, 0.12f, 0.72f, orange);
            } },
        { "ui_icon_spawn_human",
            [](Glyph& g) {
                g.ring(0.5f, 0.78f, 0.34f, 0.05f, green).box(0.0f, 0.0f, 1.0f, 0.76f, 0.0f, 0).erase();
                person(g, 0.5f, 0.12f, 0.72f, green);
            } },
        { "ui_icon_equipment_jump_pack",
            [](Glyph& g) {
                g.box(0.26f, 0.10f, 0.74f, 0.62f, 0.1f, steel)
                    .triangle(0.30f, 0.62f, 0.46f, 0.62f, 0.38f, 0.92f, orange)
                    .triangle(0.54f, 0.62f, 0.70f, 0.62f, 0.62f, 0.92f, orange);
            } },
        { "ui_icon_equipment_stimpack",
            [](Glyph& g) {
                g.stroke(0.20f, 0.80f, 0.66f, 0.34f, 0.10f, white)
                    .stroke(0.66f, 0.34f, 0.88f, 0.12f, 0.025f, steel)
                    .stroke(0.30f, 0.70f, 0.56f, 0.44f, 0.05f, red)
                    .stroke(0.10f, 0.70f, 0.30f, 0.90f, 0.04f, steel);
            } },
        { "ui_icon_equipment_spotter",
            [](Glyph& g) {
                g.box(0.30f, 0.34f, 0.70f, 0.50f, 0.02f, darkSteel)
                    .circle(0.30f, 0.58f, 0.20f, darkSteel)
                    .circle(0.70f, 0.58f, 0.20f, darkSteel)
                    .circle(0.30f, 0.58f, 0.11f, cyan)
                    .circle(0.70f, 0.58f, 0.11f, cyan);
            } },
        { "ui_icon_equipment_power_hammer",
            [](Glyph& g) {
                g.stroke(0.22f, 0.88f, 0.60f, 0.42f, 0.06f, brown).stroke(0.42f, 0.20f, 0.80f, 0.54f, 0.13f, orange);
                // Placed at (0.61, 0.37), the middle of the hammer head's stroke from (0.42, 0.20)
                // to (0.80, 0.54); the two must be moved together.
                bolt(g, 0.61f, 0.37f, 0.35f, yellow);
            } },
    };
    return table;
}

// The family painter of a name without a glyph of its own, or none.
Builder familyGlyph(std::string_view name)
{
    // The builder may run after the caller's text is gone, so the lambdas below capture an owned
    // copy of the name and not the view.
    const std::string key(name);
    // The narrow prefixes must be tested before the general "ui_icon_" at the end, which would
    // otherwise take these names and give them a badge.
    if (name.starts_with("ui_icon_turret"))
        return [key](Glyph& g) { turret(g, key); };
    if (name.starts_with("ui_icon_equipment_"))
        return [key](Glyph& g) { longGun(g, key); };
    if (name.starts_with("ui_icon_hero"))
        return [key](Glyph& g) { hero(g, key); };
    if (name.starts_with("ui_icon_resource_rare_")) {
        // Blue is asked first, then green; any other rare resource gets a near-white stone. The
        // colour is settled here, so the builder need not keep the name.
        const std::uint32_t c = has(name, "blue") ? blue : has(name, "green") ? green : 0xF0F4FF;
        return [c](Glyph& g) { gem(g, c); };
    }
    if (name.starts_with("ui_icon_"))
        return [key](Glyph& g) { badge(g, key); };
    // An empty builder is the sign for "no glyph"; paints() and paint() both test for it.
    return {};
}

// The one place that decides which builder a name gets, used by both public functions so that they
// agree. The table wins over the families: "ui_icon_equipment_armor" gets its shield from there
// and does not reach longGun().
Builder builderFor(std::string_view name)
{
    const auto& table = namedGlyphs();
    // The table is keyed by std::string, so the view is copied into one for the lookup.
    if (const auto found = table.find(std::string(name)); found != table.end())
        return found->second;
    return familyGlyph(name);
}

} // namespace

// Finds the builder without drawing anything. Every name that starts with "ui_icon_" is accepted
// because the badge catches those without a glyph of their own; other names must be in the table.
bool IconGlyphPainter::paints(std::string_view name) { return static_cast<bool>(builderFor(name)); }

// Returns width * height * 4 bytes, or an empty vector for a size that is not positive. A name
// without a glyph gives a fully transparent picture and no error, so a caller who needs to know
// the difference asks paints() first.
std::vector<std::uint8_t> IconGlyphPainter::paint(std::string_view name, int width, int height)
{
    // Also protects the divisions by `unit` below, which would be zero for an empty picture.
    if (width <= 0 || height <= 0)
        return {};
    const Builder builder = builderFor(name);
    const float unit = static_cast<float>(std::min(width, height));
    // The shorter side becomes 1 and the longer one grows with the proportions: 256 by 64 pixels
    // gives a glyph 4 wide and 1 high.
    Glyph glyph(static_cast<float>(width) / unit, static_cast<float>(height) / unit);
    // Calling an empty std::function would throw, so a name without a glyph skips this and renders
    // an empty shape list.
    if (builder)
        builder(glyph);
    return render(glyph, width, height);
}
