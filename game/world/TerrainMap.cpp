/*
 * Turns a type and a seed into a height map and answers which block, tint and tree belong at each
 * cell. The constructor picks the parameters; generate then sums noise into heights, reshapes them
 * by type and places resource and tree spots. The block and tint queries work from the height and
 * position they are given, while getTreeKind also draws from the map's own generator. That
 * generator is shared by all steps, so adding, dropping or reordering a draw changes everything
 * drawn after it for the same seed.
 */
#include "game/world/TerrainMap.h"

#include "game/world/Block.h"
#include "game/world/BlockFactory.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double inverseTwoTo32 = 1.0 / 4294967296.0;
// The largest float below 1: a draw that would round up to 1 takes it.
constexpr float belowOne = 0.99999994f;

// Truncation toward zero that saturates at the int32 range; NaN gives 0.
std::int32_t saturate(float value)
{
    // Converting a NaN or out-of-range float to an integer is undefined in C++, so these cases are
    // settled before the cast. The upper bound is 2^31 itself, as float cannot hold 2147483647.
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 2147483648.0f) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value <= -2147483648.0f) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

// The lattice value of an integer, in unsigned 32-bit arithmetic.
float latticeValue(std::uint32_t n)
{
    n = (n << 13) ^ n;
    // The mask leaves 31 bits, so the quotient lies between 0 and 2 and the result between 1 and
    // -1. For n = 0, m is 1376312589 and the value about -0.28. Unsigned arithmetic makes the
    // overflow wrap in a defined way.
    const std::uint32_t m = (n * (n * n * 60493u + 19990303u) + 1376312589u) & 0x7FFFFFFFu;
    return 1.0f - static_cast<float>(m) / 1073741824.0f;
}

constexpr float pi = 3.1415927f;

// Types by family.
namespace Type {
constexpr std::int32_t snowyHills = 0;
constexpr std::int32_t rockyMountains = 1;
constexpr std::int32_t tropicalIslands = 2;
constexpr std::int32_t tidalCliffs = 3;
constexpr std::int32_t frozenTundra = 4;
constexpr std::int32_t greenHills = 5;
constexpr std::int32_t flatPlains = 6;
constexpr std::int32_t jungle = 7;
constexpr std::int32_t swamp = 8;
constexpr std::int32_t vudaridDesert = 9;
constexpr std::int32_t wasteland = 10;
constexpr std::int32_t grid = 11;
constexpr std::int32_t viravadiWater = 12;
constexpr std::int32_t viravadiFlats = 13;
constexpr std::int32_t desert = 14;
constexpr std::int32_t marsh = 15;
// The two variants share parameters and block rules with types 0 and 1 but grow tree kind 6. Type
// 17 does not get the raised peaks that shapeHeight gives type 1.
constexpr std::int32_t snowyVariant = 16;
constexpr std::int32_t rockyVariant = 17;
constexpr std::int32_t gridWalls = 18;
// Uses the parameters and block rules of the jungle; postProcess then flattens the heights into 5
// by 5 terraces.
constexpr std::int32_t steps = 19;
} // namespace Type

// Block codes of the natural terrain.
namespace Code {
// getBlockType returns these codes and createBlock receives them, while tint and getTreeKind
// compare them with a block's typeCode, so a changed number must agree in all of these places.
constexpr std::int32_t water = 32;
constexpr std::int32_t tidalWater = 33;
constexpr std::int32_t tropicalWater = 34;
constexpr std::int32_t desertWater = 35;
constexpr std::int32_t shallow = 36;
constexpr std::int32_t grass = 37;
constexpr std::int32_t snow = 38;
constexpr std::int32_t dirt = 39;
constexpr std::int32_t sand = 40;
constexpr std::int32_t darkSand = 41;
constexpr std::int32_t rock = 42;
constexpr std::int32_t granite = 43;
constexpr std::int32_t snowyGranite = 44;
constexpr std::int32_t solid = 53;
} // namespace Code

constexpr std::uint8_t darkGrey = 44;

// Rows 12 .. width - 13 of the sea band.
constexpr std::int32_t seaBandMargin = 12;
// The cells of every grid line (index mod 10).
bool onGridLine(std::int32_t index)
{
    // Lines are three cells wide around each multiple of ten, such as 9, 10 and 11; at the low
    // edge of the map only 0 and 1 remain.
    const std::int32_t m = index % 10;
    return m == 0 || m == 1 || m == 9;
}

std::uint8_t channel(std::int32_t value)
{
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

struct TypeNames {
    const char* name;
    const char* rarity;
    const char* sound;
};
// Rows are indexed by type code, so their order must follow the constants in Type. Codes 18 and 19
// have no row and take the fallbacks of the functions below.
constexpr std::array<TypeNames, 18> typeNames { {
    { "Snowy Hills", "rare_white", "ambient_breeze2.caf" },
    { "Rocky Mountains", "rare_white", "ambient_wind1.caf" },
    { "Tropical Islands", "rare_blue", "ambient_beach2.caf" },
    { "Tidal Cliffs", "rare_blue", "ambient_beach1.caf" },
    { "Frozen Tundra", "rare_white", "ambient_wind1.caf" },
    { "Green Hills", "rare_green", "ambient_breeze1.caf" },
    { "Flat Plains", "rare_green", "ambient_breeze1.caf" },
    { "Jungle", "rare_green", "ambient_jungle1.caf" },
    { "Swamp", "rare_blue", "ambient_jungle1.caf" },
    { "Vudarid Desert", "rare_green", "ambient_wind1.caf" },
    { "Wasteland", "rare_green", "ambient_breeze2.caf" },
    { "Grid", "rare_blue", "ambient_wind1.caf" },
    { "Viravadi Water", "rare_green", "ambient_breeze1.caf" },
    { "Viravadi Flats", "rare_green", "ambient_wind1.caf" },
    { "Desert", "rare_green", "ambient_wind1.caf" },
    { "Marsh", "rare_blue", "ambient_jungle1.caf" },
    { "Terrain", "rare_white", "ambient_breeze2.caf" },
    { "Terrain", "rare_white", "ambient_wind1.caf" },
} };
// Types 16 and 17 have rows for their rarity and sound, but the name lookup stops before them.
constexpr std::int32_t lastNamedType = 15;

bool inTable(std::int32_t type)
{
    return type >= 0 && type < static_cast<std::int32_t>(typeNames.size());
}

} // namespace

std::string getTerrainTypeName(std::int32_t type)
{
    if (type < 0) {
        return "Random Location";
    }
    if (type > lastNamedType) {
        return "Terrain";
    }
    return typeNames[static_cast<std::size_t>(type)].name;
}

std::string getTerrainTypeRarityFrame(std::int32_t type)
{
    return inTable(type) ? typeNames[static_cast<std::size_t>(type)].rarity : "rare_green";
}

std::string getTerrainTypeAmbientSound(std::int32_t type)
{
    return inTable(type) ? typeNames[static_cast<std::size_t>(type)].sound : "ambient_breeze1.caf";
}

// ---- construction --------------------------------------------------------------------------

TerrainMap::TerrainMap(std::int32_t type_, std::int32_t seed_)
    : type(type_)
{
    className = "TerrainMap";
    generator.seed(0);
    // A negative seed asks for a drawn one. It comes from syncedRandomInt, outside the map's
    // generator, and from here on the map depends on that number alone.
    if (seed_ < 0) {
        seed_ = syncedRandomInt(0, maxDrawnSeed);
    }
    // Kept as a float, which holds whole numbers exactly only up to 16777216: 16777217 becomes
    // 16777216. The generator is seeded from the rounded value here and again in generate, so both
    // start from the same number.
    seed = static_cast<float>(seed_);
    generator.seed(static_cast<std::uint32_t>(saturate(seed)));
    rareResourceKey = getTerrainTypeRarityFrame(type);
    applyTypeParameters();
}

void TerrainMap::applyTypeParameters()
{
    // The three draws the parameter rows read, always made in this order.
    const float r = nextRandom();
    const float r1 = nextRandom();
    const float r2 = nextRandom();
    // All three draws are made before the switch, even for types that use none, so each type
    // leaves the generator at the same point. Unless a case sets climate, it keeps its default.
    switch (type) {
    case Type::snowyHills:
    case Type::snowyVariant:
        climate = MapClimate::snowy;
        // Persistence falls between 0.15 and 0.5, from smooth to rough hills. The floor below lies
        // above 0 and at most 1: r2 = 0.25 gives 0.75.
        persistence = r1 * 0.35f + 0.15f;
        noiseScale = 30.0f;
        maxHeight = 12.0f;
        minHeight = 1.0f - r2;
        break;
    case Type::rockyMountains:
    case Type::rockyVariant:
        climate = MapClimate::snowy;
        persistence = 0.4f;
        noiseScale = 15.0f;
        maxHeight = 11.0f;
        minHeight = 0.0f;
        break;
    case Type::tropicalIslands:
        climate = MapClimate::tropical;
        persistence = 0.75f;
        noiseScale = 25.0f;
        // The same draw stretches both ends, so peaks and sea floor grow together: r = 0.5 gives
        // 7.5 and -2.25.
        maxHeight = 5.0f * (1.0f + r);
        minHeight = -1.5f * (1.0f + r);
        break;
    case Type::tidalCliffs:
        persistence = 0.2f;
        noiseScale = 8.0f;
        maxHeight = 3.0f;
        minHeight = 0.0f;
        break;
    case Type::frozenTundra:
        climate = MapClimate::snowy;
        persistence = 0.2f;
        noiseScale = 6.0f;
        // Heights from 2.0 to 2.95 all truncate to 2, so the ground is level, with its top block
        // at y = 1. The fraction still matters, as getBlockType picks the surface from it.
        maxHeight = 2.95f;
        minHeight = 2.0f;
        break;
    case Type::greenHills:
        persistence = 0.4f;
        noiseScale = 30.0f;
        maxHeight = 8.0f;
        minHeight = 0.2f;
        break;
    case Type::flatPlains:
        persistence = 0.2f;
        noiseScale = 8.0f;
        maxHeight = 2.5f;
        minHeight = 2.95f;
        break;
    case Type::jungle:
    case Type::steps:
        persistence = 0.6f;
        noiseScale = 35.0f;
        maxHeight = 16.0f;
        minHeight = -3.0f;
        break;
    case Type::swamp:
        persistence = 0.2f;
        noiseScale = 3.0f;
        maxHeight = 3.4f;
        minHeight = 2.0f;
        break;
    case Type::vudaridDesert:
    case Type::desert:
        persistence = 0.7f;
        noiseScale = 30.0f;
        maxHeight = 5.0f * (1.0f + r);
        minHeight = 0.0f;
        break;
    case Type::wasteland:
        persistence = 0.2f;
        noiseScale = 5.0f;
        maxHeight = 4.5f;
        minHeight = 2.0f;
        break;
    case Type::grid:
        persistence = 0.4f;
        noiseScale = 4.0f;
        maxHeight = 4.95f;
        minHeight = 3.0f;
        break;
    case Type::viravadiWater:
        persistence = 0.2f;
        noiseScale = 8.0f;
        maxHeight = 3.95f;
        minHeight = 2.05f;
        break;
    case Type::viravadiFlats:
        persistence = 0.2f;
        noiseScale = 8.0f;
        maxHeight = 2.95f;
        minHeight = 2.5f;
        break;
    case Type::marsh:
        persistence = 0.2f;
        noiseScale = 2.0f;
        maxHeight = 2.95f;
        minHeight = 2.0f;
        break;
    default:
        // Grid walls (18) and every other type keep the defaults.
        break;
    }
}

// ---- the own generator and the noise -------------------------------------------------------

float TerrainMap::nextRandom()
{
    // The product is formed in double because float would round the draw too early. Even so,
    // 4294967295 / 2^32 becomes 1.0 when narrowed, and the next line holds it below 1, which keeps
    // results such as saturate(r * 10 + 10) at 19 or less.
    const auto value = static_cast<float>(static_cast<double>(generator.step()) * inverseTwoTo32);
    return value < 1.0f ? value : belowOne;
}

float TerrainMap::positionHash(float v) const
{
    // Hashes the height instead of drawing, so asking again about the same cell gives the same
    // answer and leaves the generator untouched. A height of 2.7 gives 240253, whose last two
    // digits make 0.53.
    return static_cast<float>(saturate(v * 85279.0f + 10000.0f) % 100) * 0.01f;
}

float TerrainMap::smoothNoise(float x, float y) const
{
    // The sample lies between four lattice points. Truncation finds the lower corner for
    // coordinates of zero and up, which is what generate passes, as the seed is not negative.
    const std::int32_t ix = saturate(x);
    const std::int32_t iy = saturate(y);
    const auto fx = static_cast<float>(ix);
    const auto fy = static_cast<float>(iy);
    const auto ux = static_cast<std::uint32_t>(ix);
    const auto uy = static_cast<std::uint32_t>(iy);
    // The next corner is found with saturation in float, so a coordinate at the end of the integer
    // range does not overflow.
    const auto ux1 = static_cast<std::uint32_t>(saturate(fx + 1.0f));
    const auto uy1 = static_cast<std::uint32_t>(saturate(fy + 1.0f));
    const float c00 = latticeValue(ux + 57u * uy);
    const float c10 = latticeValue(57u * uy + ux1);
    const float c01 = latticeValue(57u * uy1 + ux);
    const float c11 = latticeValue(57u * uy1 + ux1);
    // Cosine weights flatten the blend at the lattice points, so neighbouring cells join without a
    // crease. A fraction of 0.25 gives a weight of about 0.15, and 0.5 gives 0.5.
    const float tx = (1.0f - std::cos((x - fx) * pi)) * 0.5f;
    const float ty = (1.0f - std::cos((y - fy) * pi)) * 0.5f;
    const float a = (1.0f - tx) * c00 + tx * c10;
    const float b = (1.0f - tx) * c01 + tx * c11;
    return (1.0f - ty) * a + ty * b;
}

// ---- generation ----------------------------------------------------------------------------

void TerrainMap::noteExtremes(float h)
{
    if (h < lowest) {
        lowest = h;
    } else if (h > highest) {
        highest = h;
    }
}

void TerrainMap::shapeHeight(float& h) const
{
    if (type == Type::rockyMountains && h > maxHeight - 3.0f) {
        // With a maximum of 11 this starts at 8 and climbs steeply: 9.5 gives 9.5 + 3 * 0.5^0.3,
        // about 11.9, and 11 becomes 14.
        h += 3.0f * std::pow((h - maxHeight + 3.0f) / 3.0f, 0.3f);
    } else if (type == Type::tidalCliffs && h > 1.0f) {
        // The tiny exponent turns the line at height 1 into a cliff: with a maximum of 3, a height
        // of 1.02 already rises to about 6.1, while 1.0 stays as it is.
        h += 8.0f * std::pow((h - 1.0f) / (maxHeight - 1.0f), 0.1f);
    } else if (type == Type::greenHills && h > maxHeight - 3.0f) {
        // Doubles the slope above the threshold without a jump. With a maximum of 8 the threshold
        // is 5: 5 stays 5 and 7 becomes 9.
        h = 2.0f * h - (maxHeight - 3.0f);
    }
}

void TerrainMap::generate(std::int32_t width_, std::int32_t depth_)
{
    // A map is generated once; a second call or an empty size leaves it untouched. This also keeps
    // carveCanals from lowering minHeight again.
    if (width > 0 || depth > 0 || width_ <= 0 || depth_ <= 0) {
        return;
    }
    width = width_;
    depth = depth_;
    // Reseeding makes the result independent of how many draws the constructor made or of any
    // draws before this call.
    generator.seed(static_cast<std::uint32_t>(saturate(seed)));
    heights.assign(static_cast<std::size_t>(width), {});
    for (std::int32_t i = 0; i < width; ++i) {
        std::vector<float>& row = heights[static_cast<std::size_t>(i)];
        row.reserve(static_cast<std::size_t>(depth));
        for (std::int32_t k = 0; k < depth; ++k) {
            float sum = 0.0f;
            float weight = 1.0f;
            float frequency = 1.0f;
            for (std::int32_t p = 0; p < octaves - 1; ++p) {
                // The seed is added to both coordinates, so it shifts the map along the diagonal
                // of one fixed noise field. Each further layer has twice the frequency and
                // persistence times the weight, giving 1, 0.4, 0.16 for a persistence of 0.4.
                sum += weight
                    * smoothNoise(frequency * (seed + static_cast<float>(i)) / noiseScale,
                        frequency * ((seed + static_cast<float>(k)) / noiseScale));
                weight *= persistence;
                frequency *= 2.0f;
            }
            // Brings the sum from about -1 to 1 into 0 to 1; the clamp is needed because the added
            // layers can pass 1. For the green hills a sum of 0.2 gives 0.6 * 7.8 + 0.2 = 4.88.
            float h = std::clamp((sum + 1.0f) * 0.5f, 0.0f, 1.0f) * (maxHeight - minHeight) + minHeight;
            shapeHeight(h);
            noteExtremes(h);
            row.push_back(h);
        }
    }
    // Has to precede the spots: on a grid map it makes draws of its own, so swapping the steps
    // would move the trees and, on long maps, the resources.
    postProcess();
    if (width == depth) {
        addSquareSpots();
    } else {
        addLongSpots();
    }
}

void TerrainMap::postProcess()
{
    auto erodeTimes = [this](std::int32_t passes, float talus) {
        for (std::int32_t pass = 0; pass < passes; ++pass) {
            erode(talus);
        }
    };
    switch (type) {
    case Type::snowyHills:
    case Type::snowyVariant:
        erodeTimes(8, 20.0f);
        break;
    case Type::tidalCliffs:
        erodeTimes(2, 5.0f);
        break;
    case Type::greenHills:
        erodeTimes(8, 20.0f);
        break;
    case Type::jungle:
        erodeTimes(6, 30.0f);
        break;
    case Type::grid:
        carveCanals();
        break;
    case Type::viravadiWater:
        for (std::int32_t i = 0; i < width; ++i) {
            const bool sea = i >= seaBandMargin && i <= width - seaBandMargin - 1;
            for (float& h : heights[static_cast<std::size_t>(i)]) {
                // Squeezes the sea band to about 2.26 to 2.45, one level of blocks above the base,
                // and the shores to about 3.56 to 3.75, two levels. getBlockType tests the same
                // band for water, so the two limits must change together.
                h = sea ? h * 0.1f + minHeight : maxHeight - h * 0.1f;
            }
        }
        highest = maxHeight;
        lowest = minHeight;
        break;
    case Type::gridWalls: {
        // Walls stand halfway between the extremes noted during generation: 2 and 10 give 6. They
        // cut through hills and bridge valleys at one height.
        const float wall = (highest - lowest) * 0.5f + lowest;
        for (std::int32_t i = 0; i < width; ++i) {
            for (std::int32_t k = 0; k < depth; ++k) {
                if (onGridLine(i) || onGridLine(k)) {
                    heights[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)] = wall;
                }
            }
        }
        break;
    }
    case Type::steps:
        for (std::int32_t i = 0; i < width; ++i) {
            for (std::int32_t k = 0; k < depth; ++k) {
                // Each cell copies the low corner of its 5 by 5 square: (7, 13) takes the height
                // of (5, 10). Working in place is sound because the corner comes first in the walk
                // and copies itself.
                heights[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)]
                    = heights[static_cast<std::size_t>(5 * (i / 5))][static_cast<std::size_t>(5 * (k / 5))];
            }
        }
        break;
    default:
        break;
    }
}

void TerrainMap::erode(float talus)
{
    // The steepest drop that still slides. For the green hills 20 / 8 = 2.5, so gentle slopes are
    // smoothed while steeper drops remain as cliffs.
    const float limit = talus / maxHeight;
    for (std::int32_t i = 0; i < width; ++i) {
        for (std::int32_t k = 0; k < depth; ++k) {
            float& own = heights[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)];
            float largest = 0.0f;
            float* lowestNeighbour = nullptr;
            for (std::int32_t di = -1; di <= 1; ++di) {
                for (std::int32_t dk = -1; dk <= 1; ++dk) {
                    const std::int32_t ni = i + di;
                    const std::int32_t nk = k + dk;
                    if ((di == 0 && dk == 0) || ni < 0 || ni >= width || nk < 0 || nk >= depth) {
                        continue;
                    }
                    float& other = heights[static_cast<std::size_t>(ni)][static_cast<std::size_t>(nk)];
                    const float d = own - other;
                    // The strict comparison keeps the first of equally low neighbours and ignores
                    // higher or level ones, so a pit or flat cell finds none.
                    if (d > largest) {
                        largest = d;
                        lowestNeighbour = &other;
                    }
                }
            }
            if (lowestNeighbour != nullptr && largest > 0.0f && largest <= limit) {
                // Half the drop moves over, leaving both cells level: 6 and 4 become 5 and 5, with
                // the total height unchanged. The map is changed in place, so later cells of the
                // same pass see the result and the visiting order is part of the outcome.
                own -= largest * 0.5f;
                *lowestNeighbour += largest * 0.5f;
            }
        }
    }
}

void TerrainMap::carveCanals()
{
    // Canals lie one below the ground's range. The lowered value stays in the member, because tint
    // recognises canal cells by a height that is not above minHeight.
    minHeight -= 1.0f;
    const std::int32_t c = saturate(static_cast<float>(depth) * 0.5f);
    const float r1 = nextRandom();
    const float r2 = nextRandom();
    const float r3 = nextRandom();
    const float r4 = nextRandom();
    const auto cf = static_cast<float>(c);
    // One canal runs in the middle and one in each half. At a depth of 100, c is 50, this one
    // falls between 15 and 29 and the other between 65 and 79; each is three cells wide.
    const std::int32_t canalA = saturate(cf * 0.3f + r1 * cf * 0.3f);
    const std::int32_t canalB = saturate(cf * 1.3f + r2 * cf * 0.3f);
    auto inCanal = [&](std::int32_t k) {
        return std::abs(k - c) <= 1 || std::abs(k - canalA) <= 1 || std::abs(k - canalB) <= 1;
    };
    // Two countdowns along x. At t = 2, 1 and 0 a canal crosses the map, and after two more rows t
    // is drawn anew. At n = 0 a row may carry towers, and then n is drawn anew.
    std::int32_t t = saturate(r3 * 10.0f + 10.0f);
    std::int32_t n = saturate(r4 * 5.0f + 5.0f);
    for (std::int32_t i = 0; i < width; ++i) {
        for (std::int32_t k = 0; k < depth; ++k) {
            float& h = heights[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)];
            if ((t >= 0 && t <= 2 && t < width - 10) || inCanal(k)) {
                h = minHeight;
            } else if (n == 0) {
                // This draw is made only for cells outside the canals in a tower row, so the canal
                // layout decides how many numbers are used up. About one such cell in ten becomes
                // a tower of height 8.95.
                if (nextRandom() < 0.1f) {
                    h = maxHeight + 4.0f;
                }
            }
            noteExtremes(h);
        }
        if (t >= -1) {
            --t;
        } else {
            t = saturate(nextRandom() * 10.0f + 10.0f);
        }
        if (n > 0) {
            --n;
        } else {
            n = saturate(nextRandom() * 5.0f + 5.0f);
        }
    }
    if (width == depth) {
        // The open centre, clipped to the map on a map narrower than 13.
        const std::int32_t centre = saturate(static_cast<float>(width) * 0.5f);
        for (std::int32_t i = std::max(0, centre - 6); i <= std::min(width - 1, centre + 6); ++i) {
            for (std::int32_t k = std::max(0, centre - 6); k <= std::min(depth - 1, centre + 6); ++k) {
                heights[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)] = minHeight;
            }
        }
    }
}

void TerrainMap::addSpot(std::vector<std::array<float, 2>>& list, std::int32_t x, std::int32_t z)
{
    // Spots that fall outside the map are dropped silently, so callers can offset and scatter
    // without checking, and a list may hold fewer spots than were tried.
    if (x >= 0 && x < width && z >= 0 && z < depth) {
        list.push_back({ static_cast<float>(x), static_cast<float>(z) });
    }
}

void TerrainMap::addSquareSpots()
{
    const std::int32_t c = saturate(static_cast<float>(width) * 0.5f);
    constexpr std::array<std::array<std::int32_t, 2>, 12> offsets { { { -10, 0 }, { 10, 0 }, { 0, -10 },
        { 0, 10 }, { -20, 0 }, { 20, 0 }, { 0, -20 }, { 0, 20 }, { -20, -20 }, { -20, 20 }, { 20, -20 },
        { 20, 20 } } };
    // Fixed places around the centre, without draws. On a map 40 wide the centre is 20, so an
    // offset of -20 lands on 0 and is kept, while 20 lands on 40 and is dropped.
    for (const auto& offset : offsets) {
        addSpot(resourceSpots, c + offset[0], c + offset[1]);
    }
    constexpr std::int32_t treeStep = 12;
    constexpr std::int32_t minimumSize = 13;
    if (width < minimumSize) {
        return;
    }
    for (std::int32_t a = treeStep; a < width; a += treeStep) {
        if (depth < minimumSize) {
            continue;
        }
        for (std::int32_t b = treeStep; b < depth; b += treeStep) {
            // Two named draws fix their order; C++ does not define the order of draws made inside
            // a call's arguments. Each tree spot moves up to 3 cells down or 2 up from its place
            // on the 12-cell lattice.
            const float r1 = nextRandom();
            const float r2 = nextRandom();
            addSpot(treeSpots, a + saturate(r1 * 6.0f - 3.0f), b + saturate(r2 * 6.0f - 3.0f));
        }
    }
}

void TerrainMap::addLongSpots()
{
    const std::int32_t n = width < 80 ? 3 : (width < 100 ? 5 : 7);
    // Spreads n spots evenly with ten cells free at both ends. A width of 100 gives 7 spots with a
    // step of 80 / 8 = 10, at x = 20, 30 and so on to 80.
    const std::int32_t step = (width - 20) / (n + 1);
    const std::int32_t c = saturate(static_cast<float>(depth) * 0.5f);
    const auto reach = static_cast<float>(c - 10);
    std::int32_t x = step + 10;
    for (std::int32_t i = 0; i < n; ++i) {
        const float r1 = nextRandom();
        const std::int32_t side = r1 < 0.5f ? -1 : 1;
        const float r2 = nextRandom();
        // The spot lies at least 4 cells off the middle line. At a depth of 60, c is 30 and the
        // reach 20, so r2 = 0.5 on the positive side gives 30 + 10 + 4 = 44.
        addSpot(resourceSpots, x, c + side * saturate(r2 * reach) + 4 * side);
        // With a higher playerFactor the opposite side gets a spot at its own distance. The extra
        // draw also shifts the numbers the tree spots get below.
        if (playerFactor >= 2) {
            const float r3 = nextRandom();
            addSpot(resourceSpots, x, c - side * saturate(r3 * reach) - 4 * side);
        }
        x += step;
    }
    constexpr std::int32_t treeStep = 8;
    constexpr std::int32_t minimumWidth = 9;
    constexpr std::int32_t minimumDepth = 5;
    constexpr std::int32_t edge = 4;
    if (width < minimumWidth) {
        return;
    }
    for (std::int32_t a = treeStep; a < width; a += treeStep) {
        if (depth < minimumDepth) {
            continue;
        }
        // The two long edges; a depth of 8 or less has one row of spots only.
        const std::int32_t advance = depth - 2 * edge;
        // For a depth of 40 the rows are b = 4 and b = 36, and the next value, 68, ends the loop.
        for (std::int32_t b = edge; b < depth; b += advance) {
            const float r1 = nextRandom();
            const float r2 = nextRandom();
            addSpot(treeSpots, saturate(2.0f * r1 * 3.0f + static_cast<float>(a) - 3.0f),
                saturate(2.0f * r2 * 3.0f + static_cast<float>(b) - 3.0f));
            // At a depth of 8 or less b would stand still or move backwards, and the loop would
            // not end without this.
            if (advance <= 0) {
                break;
            }
        }
    }
}

// ---- reading the map -----------------------------------------------------------------------

float TerrainMap::getHeight(std::int32_t x, std::int32_t z) const
{
    if (x < 0 || x >= width || z < 0 || z >= depth) {
        return 0.0f;
    }
    return heights[static_cast<std::size_t>(x)][static_cast<std::size_t>(z)];
}

std::int32_t TerrainMap::getBlockType(std::int32_t x, std::int32_t y, std::int32_t z, float h) const
{
    const std::int32_t hi = saturate(h);
    // A column fills the levels below its truncated height: 4.7 gives blocks at 0 to 3. Levels 0
    // and 1 are exempt, so even the lowest ground has a base and a level to hold water.
    if (y >= 2 && hi <= y) {
        return airCode;
    }
    if (y == 0) {
        return Code::granite;
    }
    if (type == Type::grid) {
        return Code::solid;
    }
    // Granite starts surfaceDepth plus 0 to 2 levels down, varied by the height's hash so the seam
    // is uneven. The 64-bit sum keeps a saturated height from overflowing.
    if (static_cast<std::int64_t>(y)
        <= static_cast<std::int64_t>(hi) - (surfaceDepth + saturate(3.0f * positionHash(h)))) {
        return Code::granite;
    }
    const bool belowTop = static_cast<std::int64_t>(y) < static_cast<std::int64_t>(hi) - 1;
    // Surface blocks appear on the column's top level only; the levels below it, down to the
    // granite, are dirt.
    auto surface = [belowTop](std::int32_t top) { return belowTop ? Code::dirt : top; };
    auto jungleRule = [&]() {
        if (h < 2.0f) {
            return Code::water;
        }
        if (h < 3.5f) {
            return Code::sand;
        }
        if (h < 4.5f) {
            return Code::darkSand;
        }
        return surface(Code::grass);
    };
    auto plainsRule = [&]() { return h < 2.0f ? Code::water : surface(Code::grass); };
    switch (type) {
    case Type::snowyHills:
    case Type::snowyVariant:
        if (h < 1.4f) {
            return Code::water;
        }
        if (h < 2.0f) {
            return Code::shallow;
        }
        return surface(Code::snow);
    case Type::rockyMountains:
    case Type::rockyVariant:
        if (h < 2.0f) {
            return Code::water;
        }
        if (h < 5.5f) {
            return Code::rock;
        }
        // Snow caps the top block from height 8 up, the same height at which shapeHeight starts
        // raising the peaks of type 1.
        return (!belowTop && h >= 8.0f) ? Code::snowyGranite : Code::granite;
    case Type::tropicalIslands:
        if (h < 2.0f) {
            return Code::tropicalWater;
        }
        if (h < 2.75f) {
            return Code::sand;
        }
        if (h < 3.75f) {
            return Code::darkSand;
        }
        return surface(Code::grass);
    case Type::tidalCliffs:
        return h < 2.0f ? Code::tidalWater : surface(Code::grass);
    case Type::frozenTundra:
        if (belowTop) {
            return Code::dirt;
        }
        if (h < 2.05f) {
            return Code::water;
        }
        if (h < 2.2f) {
            return Code::shallow;
        }
        if (h < 2.65f) {
            return Code::snow;
        }
        if (h < 2.85f) {
            // Mixes the surface in this band by the hash: 2.7 hashes to 0.53 and gives snow, while
            // 2.8 hashes to 0.81 and gives grass.
            if (positionHash(h) < 0.65f) {
                return Code::snow;
            }
            return h < 2.75f ? Code::darkSand : Code::grass;
        }
        return Code::grass;
    case Type::greenHills:
        return h < 1.5f ? Code::water : surface(Code::grass);
    case Type::jungle:
    case Type::steps:
        return jungleRule();
    case Type::swamp:
    case Type::marsh:
        if (h < 2.25f) {
            return Code::water;
        }
        if (h < 2.6f) {
            return Code::dirt;
        }
        return surface(Code::grass);
    case Type::vudaridDesert:
        if (h < 0.6f) {
            return Code::desertWater;
        }
        if (h < 3.5f) {
            return Code::sand;
        }
        if (h < 4.5f) {
            return positionHash(h) < 0.65f ? Code::sand : Code::darkSand;
        }
        return Code::darkSand;
    case Type::wasteland:
        if (h < 2.8f) {
            return Code::desertWater;
        }
        if (h < 3.5f) {
            return Code::dirt;
        }
        if (h < 3.8f) {
            return positionHash(h) < 0.65f ? Code::dirt : Code::granite;
        }
        return Code::granite;
    case Type::viravadiWater:
        return (x >= seaBandMargin && x <= width - seaBandMargin - 1) ? Code::water : Code::solid;
    case Type::viravadiFlats:
        return Code::solid;
    case Type::desert:
        return Code::sand;
    case Type::gridWalls:
        // The line test matches the one that raised the walls in postProcess, so wall cells are
        // solid and the ground between them follows the jungle's rule.
        return (onGridLine(x) || onGridLine(z)) ? Code::solid : jungleRule();
    default:
        // Types without rules of their own (a foreign or damaged file) take the plains' rule.
        return plainsRule();
    }
}

Block* TerrainMap::createBlockAt(Terrain* terrain, std::int32_t x, std::int32_t y, std::int32_t z, float h) const
{
    // The unique pointer holds the block until it is tinted; release then hands ownership to the
    // caller. A null result from createBlock is passed on.
    std::unique_ptr<Block> block = createBlock(terrain, getBlockType(x, y, z, h), 0, -1);
    if (block == nullptr) {
        return nullptr;
    }
    tint(*block, x, y, z, h);
    return block.release();
}

void TerrainMap::tint(Block& block, std::int32_t x, std::int32_t y, std::int32_t z, float h) const
{
    const std::int32_t code = block.typeCode;
    const bool liquid = block.isLiquid();
    switch (type) {
    case Type::tidalCliffs:
        if (y <= 5 && code != Code::tidalWater) {
            // Darkens downwards in steps of 34 with a floor: level 5 gets 221, level 4 gets 187,
            // level 3 gets 153, and level 2 would get 119 but is held at 136.
            const std::uint8_t grey = channel(std::max(221 - 34 * (5 - y), 136));
            block.setColour(grey, grey, grey);
        }
        break;
    case Type::vudaridDesert:
        if (!liquid && h < 1.8f) {
            // Fades in the block's own red and blue between heights 0.6 and 1.8. At 1.2, t is 0.5,
            // so red is scaled by 0.8 and blue by 0.7. Below 0.6 t turns negative, and channel
            // keeps the result in range.
            const float t = (h - 0.6f) / 1.2f;
            block.setColour(channel(saturate((0.6f + 0.4f * t) * static_cast<float>(block.red))), block.green,
                channel(saturate((0.4f + 0.6f * t) * static_cast<float>(block.blue))));
        }
        break;
    case Type::wasteland:
        if (!liquid && h < 3.6f) {
            const float t = (h - 1.8f) / 1.8f;
            block.setColour(channel(saturate((0.2f + 0.8f * t) * static_cast<float>(block.red))), block.green,
                channel(saturate(t * static_cast<float>(block.blue))));
        }
        break;
    case Type::grid: {
        const float f = positionHash(h) * 0.1f + 0.9f;
        // Ordinary ground here stays below 5, so level 6 exists only in the towers of carveCanals,
        // which get this bright band.
        if (code == Code::solid && y == 6) {
            block.setColour(channel(saturate(109.0f * f)), channel(saturate(255.0f * f)),
                channel(saturate(240.0f * f)));
        } else if (code == Code::solid && h > minHeight && y != 1) {
            const std::uint8_t grey = channel(saturate(68.0f * f));
            block.setColour(grey, grey, grey);
        } else {
            block.setColour(darkGrey, darkGrey, darkGrey);
        }
        break;
    }
    case Type::viravadiWater:
        if (code == Code::solid && y == 1) {
            block.setColour(darkGrey, darkGrey, darkGrey);
        }
        break;
    case Type::viravadiFlats: {
        // Every third cell in both directions keeps its own colour, such as (3, 6), except along
        // the map's border; the rest turn dark grey.
        const bool studded = x % 3 == 0 && z % 3 == 0 && x != 0 && z != 0 && x != width - 1 && z != depth - 1;
        if (y >= 1 && !studded) {
            block.setColour(darkGrey, darkGrey, darkGrey);
        }
        break;
    }
    default:
        break;
    }
}

std::int32_t TerrainMap::getTreeKind(const Block* block, float h)
{
    if (block == nullptr) {
        return noTree;
    }
    // Drawn before the type and block are looked at, so each call with a block uses exactly one
    // number, even where nothing grows. The order in which cells are asked therefore decides which
    // of them get trees.
    const float r = nextRandom();
    const std::int32_t code = block->typeCode;
    // The threshold sinks with height, so trees grow denser uphill. With a maximum of 12, height 6
    // gives 0.3 and height 9 gives 0.05; from 9.6 up each snow block gets one.
    const float limit = std::min(1.0f - h / maxHeight - 0.2f, 0.4f);
    switch (type) {
    case Type::snowyHills:
        // The parity of the draw's percentage picks between kinds 0 and 1: 0.575 gives 57, which
        // is odd, so kind 1.
        return (r >= limit && code == Code::snow) ? (saturate(r * 100.0f) & 1) : noTree;
    case Type::rockyMountains:
        // One draw decides both whether a tree grows and which kind: below 0.6 none, from 0.6 to
        // 0.8 kind 1, above that kind 0.
        return (r >= 0.6f && code == Code::rock) ? (r < 0.8f ? 1 : 0) : noTree;
    case Type::tropicalIslands:
        return (r >= 0.2f && (code == Code::darkSand || code == Code::grass)) ? 2 : noTree;
    case Type::tidalCliffs:
        return (code == Code::grass && r >= 0.5f) ? (r >= 0.6f ? 1 : 0) : noTree;
    case Type::frozenTundra:
        return ((code == Code::grass || code == Code::snow || code == Code::darkSand) && r >= 0.5f)
            ? (r >= 0.9f ? 1 : 0)
            : noTree;
    case Type::greenHills:
    case Type::flatPlains:
    case Type::steps:
        return (code == Code::grass && r >= 0.4f) ? (r >= 0.8f ? 1 : 0) : noTree;
    case Type::jungle:
    case Type::gridWalls:
        return (r >= 0.2f && code == Code::grass) ? (r >= 0.8f ? 2 : 1) : noTree;
    case Type::swamp:
    case Type::marsh:
        return ((code == Code::grass || code == Code::dirt) && r >= 0.4f) ? (r >= 0.6f ? 1 : 0) : noTree;
    case Type::vudaridDesert:
        return r >= 0.6f ? 6 : noTree;
    case Type::wasteland:
        return r >= 0.4f ? 6 : noTree;
    case Type::grid:
        return (code != Code::solid && r >= 0.3f) ? 1 : noTree;
    case Type::snowyVariant:
        return (r >= limit && code == Code::snow) ? 6 : noTree;
    case Type::rockyVariant:
        return (r >= 0.6f && code == Code::rock) ? 6 : noTree;
    default:
        // 12, 13, 14 and the types without rules of their own grow no trees.
        return noTree;
    }
}
