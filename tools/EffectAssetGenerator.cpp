/*
 * Paints the particle sheets, single images and star tiles in memory and writes them, with two
 * effect documents, into one folder. writeAll walks three fixed lists, each built on first use.
 * Sheets are packed from square cells whose shape lies in the alpha of white pixels, and most
 * single images are one such cell at a larger size. Noise is hashed from pixel coordinates and a
 * salt, so no state passes from one picture to the next. The first failed write ends the run and
 * leaves the earlier files in place.
 */
#include "tools/EffectAssetGenerator.h"

#include "engine/resources/PngEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace {

constexpr float pi = 3.14159265358979f;

// A fixed integer hash: the smoke and dot noise is the same on every run.
float hashNoise(int x, int y, int salt)
{
    // The sums are unsigned so that the large products wrap around by definition; in signed
    // arithmetic the overflow would be undefined.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u
        + static_cast<std::uint32_t>(salt) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // The low 16 bits divided by 65535 give a range that includes both 0 and 1.
    return static_cast<float>(h & 0xFFFFu) / 65535.0f;
}

// A soft step: 0 up to edge0, 1 from edge1 on, an S-curve between them. For edges 0.8 and 0.9, v =
// 0.85 gives t = 0.5 and a result of 0.5. The edges must differ, since their distance is the
// divisor. Callers subtract the result from 1 where a shape should fade outwards.
float smooth(float edge0, float edge1, float v)
{
    const float t = std::clamp((v - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// The coverage (0..1) of a role at a point of the cell; (u, v) in [-1, 1], v up.
float coverage(int role, float u, float v, int px, int py)
{
    const float r = std::sqrt(u * u + v * v);
    const float angle = std::atan2(v, u);
    // The case numbers are what cellPixels receives as a cell's place in a sheet, counted row by
    // row, so reordering them changes what every sheet shows. imagePixels also picks some of them
    // by number. The pixel position px, py feeds only the noise of roles 4 and 10; the other
    // shapes depend on u and v alone and scale with the cell.
    switch (role) {
    case 0: // soft glow
        return std::pow(std::max(0.0f, 1.0f - r), 2.0f);
    case 1: // disc
        return 1.0f - smooth(0.8f, 0.9f, r);
    case 2: // ring
        return 1.0f - smooth(0.0f, 0.12f, std::fabs(r - 0.75f));
    case 3: // spark streak along x
        return std::max(0.0f, 1.0f - std::fabs(u)) * (1.0f - smooth(0.0f, 0.12f, std::fabs(v)));
    case 4: // smoke puff
        // Dividing the pixel position by 4 gives each 4 x 4 block one noise value, so the smoke is
        // lumpy instead of grainy. The noise scales the glow between 0.6 and 1 and never cuts a
        // hole into it.
        return std::max(0.0f, 1.0f - r) * (0.6f + 0.4f * hashNoise(px / 4, py / 4, role));
    case 5: // flare star: four rays and a core
        // |cos(2 * angle)| peaks at 0, 90, 180 and 270 degrees, which puts the rays on the axes.
        // The power of 40 makes them thin: 10 degrees off an axis the factor has dropped to about
        // 0.08. Core and rays can add up to 2 near the centre, hence the clamp.
        return std::clamp(std::pow(std::max(0.0f, 1.0f - r), 3.0f)
                + std::max(0.0f, 1.0f - r) * std::pow(std::fabs(std::cos(2.0f * angle)), 40.0f),
            0.0f, 1.0f);
    case 6: // shard: a triangle
        // The half width is 0.7 at the base, v = -0.6, and shrinks to 0 at the tip, v = 0.8. The
        // edges are hard, with no fade.
        return (v > -0.6f && std::fabs(u) < (0.8f - v) * 0.5f) ? 1.0f : 0.0f;
    case 7: // vertical streak
        return std::max(0.0f, 1.0f - std::fabs(v)) * (1.0f - smooth(0.0f, 0.15f, std::fabs(u)));
    case 8: // soft square
        return (1.0f - smooth(0.7f, 0.9f, std::fabs(u))) * (1.0f - smooth(0.7f, 0.9f, std::fabs(v)));
    case 9: // spiral
        // The arms lie where the sine is zero, which happens at four angles on each circle. The r
        // term turns those angles by 270 degrees from the centre to the rim. The factor 2 on the
        // angle is whole, so the jump of atan2 from pi to -pi leaves no seam.
        return std::max(0.0f, 1.0f - r)
            * (1.0f - smooth(0.0f, 0.5f, std::fabs(std::sin(angle * 2.0f + r * 3.0f * pi))));
    case 10: // dot cloud
        // Noise above 0.8 lights about one in five of the 8 x 8 pixel blocks; the glow then dims
        // the blocks towards the rim.
        return hashNoise(px / 8, py / 8, role) > 0.8f ? std::max(0.0f, 1.0f - r) : 0.0f;
    case 11: // flame tongue: wide below, narrow above
        // The half width falls from 0.7 at the bottom through 0.35 in the middle to 0 at the top.
        // The floor of 0.05 keeps the division from reaching zero there. The second factor fades
        // the outer ends, from |v| = 0.8 on.
        return std::max(0.0f, 1.0f - std::fabs(u) / std::max(0.05f, 0.7f * (1.0f - (v + 1.0f) * 0.5f)))
            * (1.0f - smooth(0.8f, 1.0f, std::fabs(v)));
    case 12: // beam: bright along the vertical centre line, the whole height
        return std::pow(std::max(0.0f, 1.0f - std::fabs(u)), 4.0f);
    case 13: // hollow glow
        // Clear up to r = 0.2 and strongest a little inside r = 0.6, where the product reaches
        // about 0.43, so this halo stays fainter than the plain glow's centre.
        return std::max(0.0f, 1.0f - r) * smooth(0.2f, 0.6f, r);
    case 14: // cross
        return std::max(1.0f - smooth(0.0f, 0.12f, std::fabs(u)), 1.0f - smooth(0.0f, 0.12f, std::fabs(v)))
            * std::max(0.0f, 1.0f - r);
    default: // droplet
        // An ellipse centred 0.2 below the middle. The factor 1.5 on the squared height makes it
        // about 1.22 times as wide as it is high.
        return 1.0f - smooth(0.55f, 0.65f, std::sqrt(u * u + (v + 0.2f) * (v + 0.2f) * 1.5f));
    }
}

// Stores white with the shape in the alpha, replacing the old pixel without blending. The position
// isn't checked: an x of stride or more would land in a later row, and y must lie inside the
// buffer.
void putPixel(std::vector<std::uint8_t>& out, int stride, int x, int y, float alpha)
{
    // The clamp comes before the cast, since a value outside 0 to 255 would not fit the byte.
    // Rounding takes 0.5 to 128.
    const auto a = static_cast<std::uint8_t>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
    const std::size_t at
        = (static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) + static_cast<std::size_t>(x)) * 4;
    out[at] = out[at + 1] = out[at + 2] = 255;
    out[at + 3] = a;
}

bool writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    // Binary mode keeps the line ends of the documents as single "\n" bytes on every platform.
    std::ofstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "EffectAssetGenerator::writeAll - cannot write %s\n", path.c_str());
        return false;
    }
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

} // namespace

const std::vector<ParticleSheet>& EffectAssetGenerator::sheets()
{
    // The cell size and grid set both the pixel buffer and the size of the PNG: 128 x 4 gives 512
    // pixels a side, 170 x 3 gives 510. Smaller grids stop early in the list of roles, so a 2 x 2
    // sheet asks for roles 0 to 3 only.
    static const std::vector<ParticleSheet> list {
        { "explosionParticles.pvr", 128, 4, 4 },
        { "singleParticles.pvr", 128, 4, 4 },
        { "auraParticles.pvr", 128, 4, 4 },
        { "environmentParticles.pvr", 128, 4, 4 },
        { "shootingParticles.pvr", 64, 4, 4 },
        { "sunParticles.pvr", 128, 2, 2 },
        { "lightningParticles.pvr", 32, 2, 2 },
        { "bloodParticles", 170, 3, 3 },
        { "bloodParticlesPixelated.pvr", 170, 3, 3 },
    };
    return list;
}

const std::vector<std::string>& EffectAssetGenerator::images()
{
    // imagePixels chooses the picture by these exact names. A name added here without a branch
    // there comes out as the soft glow of role 0, which is how gradient_radial.png gets its
    // picture.
    static const std::vector<std::string> list { "Flame.pvr", "plasmaSphereBW.pvr", "sunHalo.pvr",
        "gradient_radial.png", "gradient_vertical.png", "sky_stars_tiled.pvr", "sky_stars_tiled_top.pvr",
        "sky_stars_tiled_bottom.pvr" };
    return list;
}

std::vector<std::uint8_t> EffectAssetGenerator::cellPixels(int role, int size)
{
    // The remainder of a negative number is negative in C++, so it is lifted by cellRoles and
    // reduced again: role -1 becomes the last role.
    const int kind = ((role % cellRoles) + cellRoles) % cellRoles;
    // A size of zero or less still yields one pixel, which keeps the divisions below valid.
    const int side = std::max(size, 1);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 4, 0);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // The half pixel samples the centre of each pixel, so the cell is symmetric. In a cell
            // of 128, u runs from about -0.992 to 0.992; v runs the other way, because row 0 is
            // the top of the picture.
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(side) * 2.0f - 1.0f;
            const float v = 1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(side) * 2.0f;
            putPixel(out, side, x, y, coverage(kind, u, v, x, y));
        }
    }
    return out;
}

std::vector<std::uint8_t> EffectAssetGenerator::sheetPixels(const ParticleSheet& sheet)
{
    const int width = sheet.cellSize * sheet.columns;
    const int height = sheet.cellSize * sheet.rows;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    for (int row = 0; row < sheet.rows; ++row) {
        for (int column = 0; column < sheet.columns; ++column) {
            // The role is the running number of the cell, so the same role sits at different
            // places in different grids: role 5 is row 1, column 1 of a 4 x 4 sheet, but row 1,
            // column 2 of a 3 x 3 one.
            const std::vector<std::uint8_t> cell = cellPixels(row * sheet.columns + column, sheet.cellSize);
            for (int y = 0; y < sheet.cellSize; ++y) {
                const std::size_t from = static_cast<std::size_t>(y) * static_cast<std::size_t>(sheet.cellSize) * 4;
                // Byte offset of the cell's pixel row in the sheet. For row 1, column 2, y = 3
                // with cells of 128 in a sheet 512 wide: (131 * 512 + 256) * 4 = 269312.
                const std::size_t to
                    = (static_cast<std::size_t>(row * sheet.cellSize + y) * static_cast<std::size_t>(width)
                          + static_cast<std::size_t>(column * sheet.cellSize))
                    * 4;
                std::copy_n(cell.begin() + static_cast<std::ptrdiff_t>(from), sheet.cellSize * 4,
                    out.begin() + static_cast<std::ptrdiff_t>(to));
            }
        }
    }
    // The band is painted after the cells because it overwrites whatever they left there. Its
    // rectangle has to fit inside this sheet, as putPixel would carry an overlong row into the
    // next one.
    if (sheet.name == "explosionParticles.pvr") {
        // The shock wave's band: bright along its middle, fading to its top and bottom edges.
        for (int y = 0; y < bandHeight; ++y) {
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(bandHeight) * 2.0f - 1.0f;
            for (int x = 0; x < bandWidth; ++x)
                putPixel(out, width, bandX + x, bandY + y, std::pow(std::max(0.0f, 1.0f - std::fabs(v)), 2.0f));
        }
    }
    return out;
}

std::vector<std::uint8_t> EffectAssetGenerator::skyPixels(std::string_view name)
{
    // An opaque night blue, darker overhead and darkest below, sprinkled with stars; each
    // pixel stands alone, so the tile repeats without a seam.
    const bool top = name == "sky_stars_tiled_top.pvr";
    const bool bottom = name == "sky_stars_tiled_bottom.pvr";
    // A name that is neither the top nor the bottom tile gets the unshaded blue. The salt below
    // differs for each of the three, which gives each tile its own star pattern.
    const float shade = top ? skyTopShade : (bottom ? skyBottomShade : 1.0f);
    const int salt = top ? 1 : (bottom ? 2 : 0);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(imageSize) * imageSize * 4, 0);
    for (int y = 0; y < imageSize; ++y) {
        for (int x = 0; x < imageSize; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * imageSize + static_cast<std::size_t>(x)) * 4;
            const float star = hashNoise(x, y, skySalt + salt);
            const bool lit = star > skyStarShare;
            // Rescales the part of the noise above the threshold, so the faintest stars start near
            // 0.6 (a grey of 153) and noise of 1 gives full white. Raising skyStarShare makes
            // stars rarer without dimming them.
            const float glow = lit ? 0.6f + 0.4f * (star - skyStarShare) / (1.0f - skyStarShare) : 0.0f;
            const auto channel = [&](float base) {
                // A star ignores both the base colour and the shade: its three channels are equal,
                // and it is as bright in the dark bottom tile as overhead.
                const float value = lit ? 255.0f * glow : base * shade;
                return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 255.0f)));
            };
            out[at] = channel(skyRed);
            out[at + 1] = channel(skyGreen);
            out[at + 2] = channel(skyBlue);
            out[at + 3] = 255;
        }
    }
    return out;
}

std::vector<std::uint8_t> EffectAssetGenerator::imagePixels(std::string_view name)
{
    // This must come before the cell shapes below, since a sky name matches none of their branches
    // and would end up as a glow.
    if (name.starts_with("sky_stars_tiled"))
        return skyPixels(name);
    // The light column's gradient: white, opaque along the bottom row, clear along the top.
    if (name == "gradient_vertical.png") {
        std::vector<std::uint8_t> column(static_cast<std::size_t>(imageSize) * imageSize * 4, 0);
        for (int y = 0; y < imageSize; ++y) {
            // Dividing by imageSize - 1 makes the last row exactly 1; dividing by imageSize would
            // leave the foot of the column slightly transparent.
            const float alpha = static_cast<float>(y) / static_cast<float>(imageSize - 1);
            for (int x = 0; x < imageSize; ++x)
                putPixel(column, imageSize, x, y, alpha);
        }
        return column;
    }
    // Flame tongue, soft disc (the plasma sphere, shaded in grey), hollow halo, plain gradient.
    int role = 0;
    // These numbers are cases of coverage and have to follow any renumbering there.
    if (name == "Flame.pvr")
        role = 11;
    else if (name == "plasmaSphereBW.pvr")
        role = 1;
    else if (name == "sunHalo.pvr")
        role = 13;
    std::vector<std::uint8_t> out = cellPixels(role, imageSize);
    // Only the colour bytes are rewritten, with a grey from 128 to 255 for each 6 x 6 block; the
    // alpha keeps the soft-edged disc.
    if (name == "plasmaSphereBW.pvr") {
        for (int y = 0; y < imageSize; ++y) {
            for (int x = 0; x < imageSize; ++x) {
                const std::size_t at = (static_cast<std::size_t>(y) * imageSize + static_cast<std::size_t>(x)) * 4;
                const auto grey
                    = static_cast<std::uint8_t>(128 + static_cast<int>(127.0f * hashNoise(x / 6, y / 6, 99)));
                out[at] = out[at + 1] = out[at + 2] = grey;
            }
        }
    }
    return out;
}

std::string EffectAssetGenerator::fileNameFor(std::string_view name)
{
    // "Flame.pvr" becomes "Flame.png", "bloodParticles" becomes "bloodParticles.png", and
    // "gradient_radial.png" stays as it is. The length test keeps the subtraction from wrapping
    // below zero on short names, and leaves a bare ".pvr" unchanged.
    std::string file(name);
    if (file.size() > 4 && file.compare(file.size() - 4, 4, ".pvr") == 0)
        file.replace(file.size() - 4, 4, ".png");
    else if (file.find('.') == std::string::npos)
        file += ".png";
    return file;
}

// The texture fields in the texts repeat the explosionParticles.pvr entry of sheets(): cells of
// 128 pixels, 4 rows, 4 columns, 16 frames. Change both together, or the frames no longer line up
// with the cells. The texts keep the ".pvr" name although the picture is written as ".png".
const std::vector<EffectDocument>& EffectAssetGenerator::documents()
{
    // Every emitter feature: counts and ranges, random bursts, shapes, the emission transform
    // axes, colours with variation, frames, scale, rotation, trails, turning toward the motion,
    // sort groups, camera pull, sounds at the start and at creation, a hidden emitter, and a
    // light on the world layer.
    static const std::vector<EffectDocument> list {
        { "effect_spark_burst.corvane",
            "<?xml version=\"1.0\"?>\n"
            "<name>effect_spark_burst</name>\n"
            "<objects><type>particleemitter</type><name>sparks</name><lifeTime>1.5</lifeTime>"
            "<.texture>explosionParticles.pvr</.texture><.texture_frame_width>128</.texture_frame_width>"
            "<.texture_frame_height>128</.texture_frame_height><.texture_num_rows>4</.texture_num_rows>"
            "<.texture_num_cols>4</.texture_num_cols><.texture_num_frames>16</.texture_num_frames>"
            "<.blend_type>Additive</.blend_type>"
            "<.emission_end_p0f0>40,60</.emission_end_p0f0><.emission_time_p0f0>R,0.5</.emission_time_p0f0>"
            "<.shape_prev_p0f0>Sphere</.shape_prev_p0f0><.shape_cur_p0f0>Sphere</.shape_cur_p0f0>"
            "<.x_start_p0f0>5</.x_start_p0f0><.x_end_p0f0>60,90,+</.x_end_p0f0><.x_time_p0f0>0.8</.x_time_p0f0>"
            "<.x_ease_p0f0>Strong.easeOut</.x_ease_p0f0>"
            "<.color_start_p0f0>255, 220, 120</.color_start_p0f0><.color_prev_p0f0>0.2</.color_prev_p0f0>"
            "<.color_end_p0f0>255, 80, 20</.color_end_p0f0><.color_time_p0f0>0.8</.color_time_p0f0>"
            "<.alpha_start_p0f0>1</.alpha_start_p0f0><.alpha_end_p0f0>0</.alpha_end_p0f0>"
            "<.alpha_time_p0f0>0.9</.alpha_time_p0f0>"
            "<.frame_start_p0f0>3</.frame_start_p0f0><.sx_start_p0f0>0.1,0.2</.sx_start_p0f0>"
            "<.sy_start_p0f0>0.3,0.5</.sy_start_p0f0><.rdir_start_p0f0>1</.rdir_start_p0f0>"
            "<.trail_end_p0f0>4</.trail_end_p0f0><.trail_cur_p0f0>1</.trail_cur_p0f0>"
            "<.trail_time_p0f0>0.8</.trail_time_p0f0>"
            "<.sound_end_p0f0>effect_spark_crackle.wav</.sound_end_p0f0>"
            "<.sound_start_p0f0>effect_spark_tick.wav</.sound_start_p0f0>"
            "<.emission_end_p1f0>0</.emission_end_p1f0><.frame_start_p1f0>0</.frame_start_p1f0>"
            "<.alpha_start_p1f0>0.5</.alpha_start_p1f0><.alpha_end_p1f0>0</.alpha_end_p1f0>"
            "<.alpha_time_p1f0>0.3</.alpha_time_p1f0><.sx_start_p1f0>0.15</.sx_start_p1f0>"
            "<.sy_start_p1f0>0.15</.sy_start_p1f0><.sort_start_p1f0>1</.sort_start_p1f0>"
            "</objects>\n"
            "<objects><type>particleemitter</type><name>flash</name><lifeTime>0.5</lifeTime>"
            "<.texture>explosionParticles.pvr</.texture><.texture_frame_width>128</.texture_frame_width>"
            "<.texture_frame_height>128</.texture_frame_height><.texture_num_rows>4</.texture_num_rows>"
            "<.texture_num_cols>4</.texture_num_cols><.texture_num_frames>16</.texture_num_frames>"
            "<.blend_type>Additive</.blend_type><.billboard_start_p0f0>2</.billboard_start_p0f0>"
            "<.emission_end_p0f0>3</.emission_end_p0f0><.frame_start_p0f0>5</.frame_start_p0f0>"
            "<.shape_prev_p0f0>Circle</.shape_prev_p0f0><.shape_cur_p0f0>Circle</.shape_cur_p0f0>"
            "<.x_start_p0f0>10</.x_start_p0f0><.rz_start_p0f0>0,360</.rz_start_p0f0>"
            "<.sx_start_p0f0>0.5</.sx_start_p0f0><.sx_end_p0f0>2</.sx_end_p0f0><.sx_time_p0f0>0.4</.sx_time_p0f0>"
            "<.alpha_start_p0f0>1</.alpha_start_p0f0><.alpha_end_p0f0>0</.alpha_end_p0f0>"
            "<.alpha_time_p0f0>0.4</.alpha_time_p0f0>"
            "<.sort_start_p13f0>20</.sort_start_p13f0>"
            "</objects>\n"
            "<objects><type>particleemitter</type><name>low_detail</name><hide_emit>1</hide_emit></objects>\n"
            "<objects><type>light</type><layer>3</layer><x>0</x><y>20</y><z>0</z><time_total>0.6</time_total>"
            "</objects>\n" },
        { "effect_smoke_column.corvane",
            "<?xml version=\"1.0\"?>\n"
            "<name>effect_smoke_column</name>\n"
            "<objects><type>particleemitter</type><name>smoke</name><lifeTime>4</lifeTime>"
            "<clearInvisibleParticles>1</clearInvisibleParticles>"
            "<.texture>explosionParticles.pvr</.texture><.texture_frame_width>128</.texture_frame_width>"
            "<.texture_frame_height>128</.texture_frame_height><.texture_num_rows>4</.texture_num_rows>"
            "<.texture_num_cols>4</.texture_num_cols><.texture_num_frames>16</.texture_num_frames>"
            "<.emission_end_p0f0>30</.emission_end_p0f0><.emission_time_p0f0>3</.emission_time_p0f0>"
            "<.emission_end_p0f1>10</.emission_end_p0f1><.emission_time_p0f1>1</.emission_time_p0f1>"
            "<.shape_prev_p0f0>Square</.shape_prev_p0f0><.shape_cur_p0f0>Square</.shape_cur_p0f0>"
            "<.x_start_p0f0>-8,8</.x_start_p0f0><.z_start_p0f0>-8,8</.z_start_p0f0>"
            "<.y_start_p0f0>0</.y_start_p0f0><.y_end_p0f0>80,120</.y_end_p0f0><.y_time_p0f0>3</.y_time_p0f0>"
            "<.frame_start_p0f0>4</.frame_start_p0f0><.frame_end_p0f0>7</.frame_end_p0f0>"
            "<.frame_time_p0f0>3</.frame_time_p0f0>"
            "<.color_start_p0f0>90, 90, 90</.color_start_p0f0><.color_prev_p0f0>0.15</.color_prev_p0f0>"
            "<.alpha_start_p0f0>0</.alpha_start_p0f0><.alpha_end_p0f0>0.7</.alpha_end_p0f0>"
            "<.alpha_time_p0f0>0.5</.alpha_time_p0f0><.alpha_end_p0f1>0</.alpha_end_p0f1>"
            "<.alpha_time_p0f1>2</.alpha_time_p0f1><.alpha_delay_p0f1>0.5</.alpha_delay_p0f1>"
            "<.sx_start_p0f0>0.4,0.6</.sx_start_p0f0><.sx_end_p0f0>1.2,1.6</.sx_end_p0f0>"
            "<.sx_time_p0f0>3</.sx_time_p0f0><.sy_start_p0f0>0.4,0.6</.sy_start_p0f0>"
            "<.sy_end_p0f0>1.2,1.6</.sy_end_p0f0><.sy_time_p0f0>3</.sy_time_p0f0>"
            "<.rz_start_p0f0>0,360</.rz_start_p0f0><.rz_end_p0f0>-40,40,+</.rz_end_p0f0>"
            "<.rz_time_p0f0>3</.rz_time_p0f0>"
            "<.sound_end_p0f0>effect_smoke_rumble.wav</.sound_end_p0f0>"
            "</objects>\n" },
    };
    return list;
}

bool EffectAssetGenerator::writeAll(const std::string& folder)
{
    // "out" becomes "out/", a trailing slash is kept, and an empty folder stays empty, so that the
    // files go to the working directory instead of the root.
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    for (const ParticleSheet& sheet : sheets()) {
        const std::vector<std::uint8_t> pixels = sheetPixels(sheet);
        // The width and height must be the same products that sheetPixels sized its buffer with,
        // because the encoder gets only a bare pointer to the pixels.
        if (!PngEncoder::writeFile(prefix + fileNameFor(sheet.name), pixels.data(),
                static_cast<std::uint32_t>(sheet.cellSize * sheet.columns),
                static_cast<std::uint32_t>(sheet.cellSize * sheet.rows), true)) {
            std::fprintf(stderr, "EffectAssetGenerator::writeAll - cannot write %s\n", sheet.name.c_str());
            return false;
        }
    }
    for (const std::string& name : images()) {
        const std::vector<std::uint8_t> pixels = imagePixels(name);
        if (!PngEncoder::writeFile(prefix + fileNameFor(name), pixels.data(), imageSize, imageSize, true)) {
            std::fprintf(stderr, "EffectAssetGenerator::writeAll - cannot write %s\n", name.c_str());
            return false;
        }
    }
    for (const EffectDocument& document : documents()) {
        // Documents keep their file names, with no pass through fileNameFor. The bytes are copied
        // by the text's length, so no terminating zero reaches the file. writeBytes prints its own
        // message when the file can't be opened.
        if (!writeBytes(
                prefix + document.fileName, std::vector<std::uint8_t>(document.text.begin(), document.text.end())))
            return false;
    }
    return true;
}
