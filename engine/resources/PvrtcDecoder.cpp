// PVRTC 1 software decoder (2 and 4 bpp).
#include "engine/resources/PvrtcDecoder.h"

#include "engine/resources/LittleEndian.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

struct Colour {
    int r, g, b, a; // 5-bit colour channels, 4-bit alpha
};

Colour colourA(uint32_t data)
{
    if (data & 0x8000) {
        return { int((data >> 10) & 0x1f), int((data >> 5) & 0x1f), int((data & 0x1e) | ((data & 0x1e) >> 4)), 0xf };
    }
    return { int(((data & 0xf00) >> 7) | ((data & 0xf00) >> 11)), int(((data & 0xf0) >> 3) | ((data & 0xf0) >> 7)),
        int(((data & 0xe) << 1) | ((data & 0xe) >> 2)), int((data & 0x7000) >> 11) };
}

Colour colourB(uint32_t data)
{
    if (data & 0x80000000u) {
        return { int((data >> 26) & 0x1f), int((data >> 21) & 0x1f), int((data >> 16) & 0x1f), 0xf };
    }
    return { int(((data & 0xf000000) >> 23) | ((data & 0xf000000) >> 27)),
        int(((data & 0xf00000) >> 19) | ((data & 0xf00000) >> 23)),
        int(((data & 0xf0000) >> 15) | ((data & 0xf0000) >> 19)), int((data & 0x70000000) >> 27) };
}

// Morton index of block (x, y) in a grid of blocksX x blocksY (powers of two or not).
uint32_t twiddle(uint32_t x, uint32_t y, uint32_t blocksX, uint32_t blocksY)
{
    uint32_t minimum = std::min(blocksX, blocksY);
    uint32_t index = 0;
    uint32_t shift = 0;
    for (uint32_t bit = 1; bit < minimum; bit <<= 1, ++shift) {
        if (y & bit)
            index |= 1u << (2 * shift);
        if (x & bit)
            index |= 1u << (2 * shift + 1);
    }
    uint32_t rest = (blocksX > blocksY ? x : y) >> shift;
    return index | (rest << (2 * shift));
}

constexpr int kWeights[4] = { 0, 3, 5, 8 };
constexpr int kPunchThrough = 16; // flag added to a weight whose pixel is fully transparent

} // namespace

namespace {

// The block grid of an image: blocks of 4 x 4 (4 bpp) or 8 x 4 (2 bpp) pixels, at least 2 x 2
// blocks, and the pixel grid they cover.
struct BlockGrid {
    uint32_t blockWidth;
    uint32_t blocksX;
    uint32_t blocksY;
    uint32_t gridWidth;
    uint32_t gridHeight;
    size_t blockCount;
};

BlockGrid blockGrid(uint32_t width, uint32_t height, bool twoBitsPerPixel)
{
    BlockGrid grid {};
    grid.blockWidth = twoBitsPerPixel ? 8 : 4;
    grid.blocksX = (std::max<uint32_t>(width, twoBitsPerPixel ? 16 : 8) + grid.blockWidth - 1) / grid.blockWidth;
    grid.blocksY = (std::max<uint32_t>(height, 8) + 3) / 4;
    grid.gridWidth = grid.blocksX * grid.blockWidth;
    grid.gridHeight = grid.blocksY * 4;
    grid.blockCount = size_t(grid.blocksX) * grid.blocksY;
    return grid;
}

// What the blocks hold, in grid order: both colours and the mode of each block, and the
// modulation weight of every pixel of the grid (-1 where pass 2 fills it in, plus
// kPunchThrough for a transparent pixel).
struct BlockData {
    std::vector<Colour> coloursA;
    std::vector<Colour> coloursB;
    std::vector<uint8_t> modes;
    std::vector<int8_t> weights;
};

// The 2-bit weights of a 4 bpp block, row by row from its top left pixel at `origin`.
void readFourBitWeights(uint32_t modulation, uint8_t mode, int8_t* origin, uint32_t gridWidth)
{
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 4; ++x) {
            uint32_t bits = modulation & 3;
            modulation >>= 2;
            int weight = kWeights[bits];
            if (mode == 1) {
                // Punch-through mode: 0, 4 (transparent), 4, 8; index 2 is transparent.
                weight = bits == 0 ? 0 : bits == 3 ? 8 : 4;
                if (bits == 2)
                    weight += kPunchThrough;
            }
            origin[size_t(y) * gridWidth + x] = int8_t(weight);
        }
    }
}

// The weights of a 2 bpp block; returns the block's mode (1 interpolates from all four
// neighbours, 2 horizontally, 3 vertically; 0 stores one bit per pixel).
uint8_t readTwoBitWeights(uint32_t modulation, uint8_t mode, int8_t* origin, uint32_t gridWidth)
{
    if (mode == 0) {
        for (uint32_t y = 0; y < 4; ++y) {
            for (uint32_t x = 0; x < 8; ++x) {
                origin[size_t(y) * gridWidth + x] = int8_t((modulation & 1) ? 8 : 0);
                modulation >>= 1;
            }
        }
        return mode;
    }
    // Interpolated modes: 2-bit values on the checkerboard; the others are filled in pass 2.
    // Bit 0 selects the horizontal- or vertical-only variants (by bit 20), after which bit 0
    // copies bit 1 and bit 20 copies bit 21.
    if (modulation & 1) {
        mode = (modulation & (1u << 20)) ? 3 : 2;
        modulation = (modulation & (1u << 21)) ? (modulation | (1u << 20)) : (modulation & ~(1u << 20));
    }
    modulation = (modulation & 2) ? (modulation | 1u) : (modulation & ~1u);
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 8; ++x) {
            int8_t& weight = origin[size_t(y) * gridWidth + x];
            if (((x ^ y) & 1) == 0) {
                weight = int8_t(kWeights[modulation & 3]);
                modulation >>= 2;
            } else {
                weight = -1; // filled in pass 2
            }
        }
    }
    return mode;
}

// Pass 1: per block colours in grid order; per pixel modulation values of the whole grid.
BlockData readBlocks(const uint8_t* data, const BlockGrid& grid, bool twoBitsPerPixel)
{
    BlockData blocks;
    blocks.coloursA.resize(grid.blockCount);
    blocks.coloursB.resize(grid.blockCount);
    blocks.modes.resize(grid.blockCount);
    blocks.weights.resize(size_t(grid.gridWidth) * grid.gridHeight);
    for (uint32_t by = 0; by < grid.blocksY; ++by) {
        for (uint32_t bx = 0; bx < grid.blocksX; ++bx) {
            uint32_t index = twiddle(bx, by, grid.blocksX, grid.blocksY);
            // The Morton index of a grid that is not a power of two can pass the end: such a
            // block reads as zero.
            uint32_t modulation = 0;
            uint32_t colour = 0;
            if (index < grid.blockCount) {
                modulation = readLittleEndian32(data + size_t(index) * 8);
                colour = readLittleEndian32(data + size_t(index) * 8 + 4);
            }
            size_t block = size_t(by) * grid.blocksX + bx;
            blocks.coloursA[block] = colourA(colour);
            blocks.coloursB[block] = colourB(colour);
            uint8_t mode = uint8_t(colour & 1);
            int8_t* origin = blocks.weights.data() + size_t(by) * 4 * grid.gridWidth + size_t(bx) * grid.blockWidth;
            if (!twoBitsPerPixel) {
                readFourBitWeights(modulation, mode, origin, grid.gridWidth);
            } else {
                mode = readTwoBitWeights(modulation, mode, origin, grid.gridWidth);
            }
            blocks.modes[block] = mode;
        }
    }
    return blocks;
}

// Pass 2 (2 bpp): pixels between the stored ones average their neighbours (wrapping around).
void interpolateWeights(const BlockGrid& grid, BlockData& blocks)
{
    const uint32_t gridWidth = grid.gridWidth;
    const uint32_t gridHeight = grid.gridHeight;
    std::vector<int8_t> stored = blocks.weights;
    auto at = [&](int64_t x, int64_t y) -> int {
        x = (x + gridWidth) % gridWidth;
        y = (y + gridHeight) % gridHeight;
        int v = stored[size_t(y) * gridWidth + size_t(x)];
        return v < 0 ? 0 : v;
    };
    for (uint32_t y = 0; y < gridHeight; ++y) {
        for (uint32_t x = 0; x < gridWidth; ++x) {
            int8_t& weight = blocks.weights[size_t(y) * gridWidth + x];
            if (weight >= 0)
                continue;
            uint8_t mode = blocks.modes[size_t(y / 4) * grid.blocksX + x / 8];
            int left = at(int64_t(x) - 1, y);
            int right = at(int64_t(x) + 1, y);
            int up = at(x, int64_t(y) - 1);
            int down = at(x, int64_t(y) + 1);
            if (mode == 1) {
                weight = int8_t((left + right + up + down + 2) / 4);
            } else if (mode == 2) {
                weight = int8_t((left + right + 1) / 2);
            } else {
                weight = int8_t((up + down + 1) / 2);
            }
        }
    }
}

// The pair of neighbouring block centres around a pixel position along one axis, and the
// pixel's distance from the first.
struct Axis {
    uint32_t first;
    uint32_t second;
    int fraction;
};

Axis axisAt(uint32_t position, uint32_t cell, uint32_t cells)
{
    int64_t shifted = int64_t(position) - int64_t(cell / 2);
    int64_t index = (shifted >= 0 ? shifted : shifted - int64_t(cell) + 1) / int64_t(cell);
    uint32_t first = uint32_t((index + cells) % cells);
    return Axis { first, (first + 1) % cells, int(shifted - index * int64_t(cell)) };
}

// Colours as 8 x int16 per block: r, g, b, a of A, then of B. Weighted sums stay below
// 31 x 32, so 16-bit lanes hold every step.
std::vector<int16_t> packColours(const BlockData& blocks)
{
    const size_t blockCount = blocks.coloursA.size();
    std::vector<int16_t> packed(blockCount * 8);
    for (size_t i = 0; i < blockCount; ++i) {
        const Colour& a = blocks.coloursA[i];
        const Colour& b = blocks.coloursB[i];
        int16_t* p = &packed[i * 8];
        p[0] = int16_t(a.r);
        p[1] = int16_t(a.g);
        p[2] = int16_t(a.b);
        p[3] = int16_t(a.a);
        p[4] = int16_t(b.r);
        p[5] = int16_t(b.g);
        p[6] = int16_t(b.b);
        p[7] = int16_t(b.a);
    }
    return packed;
}

// One pixel: the four packed block colours p, q (top) and r, t (bottom) weighted wp..ws,
// widened to 8 bits, then A and B blended by the modulation weight (0..8).
inline void blendPixel(const int16_t* p, const int16_t* q, const int16_t* r, const int16_t* t, int wp, int wq, int wr,
    int ws, int weight, bool twoBitsPerPixel, uint8_t* out)
{
#if defined(__SSE2__)
    __m128i sum = _mm_mullo_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_set1_epi16(int16_t(wp)));
    sum = _mm_add_epi16(
        sum, _mm_mullo_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q)), _mm_set1_epi16(int16_t(wq))));
    sum = _mm_add_epi16(
        sum, _mm_mullo_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r)), _mm_set1_epi16(int16_t(wr))));
    sum = _mm_add_epi16(
        sum, _mm_mullo_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t)), _mm_set1_epi16(int16_t(ws))));
    // To 8 bits: colour lanes v + v >> 5 after the weight shift, alpha lanes v + v >> 4.
    __m128i colour = twoBitsPerPixel ? _mm_srli_epi16(sum, 2) : _mm_srli_epi16(sum, 1);
    __m128i alpha = twoBitsPerPixel ? _mm_srli_epi16(sum, 1) : sum;
    colour = _mm_add_epi16(colour, _mm_srli_epi16(colour, 5));
    alpha = _mm_add_epi16(alpha, _mm_srli_epi16(alpha, 4));
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    __m128i expanded = _mm_or_si128(_mm_and_si128(alphaLanes, alpha), _mm_andnot_si128(alphaLanes, colour));
    __m128i blend = _mm_mullo_epi16(expanded,
        _mm_set_epi16(int16_t(weight), int16_t(weight), int16_t(weight), int16_t(weight), int16_t(8 - weight),
            int16_t(8 - weight), int16_t(8 - weight), int16_t(8 - weight)));
    blend = _mm_srli_epi16(_mm_add_epi16(blend, _mm_srli_si128(blend, 8)), 3);
    uint32_t pixel = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(blend, blend)));
    std::memcpy(out, &pixel, 4);
#else
    int32_t c[8];
    for (int i = 0; i < 8; ++i) {
        c[i] = p[i] * wp + q[i] * wq + r[i] * wr + t[i] * ws;
    }
    // To 8 bits: the weights sum to 16 (4 bpp) or 32 (2 bpp); alpha has 4 bits.
    const int colourShift = twoBitsPerPixel ? 2 : 1;
    const int alphaShift = twoBitsPerPixel ? 1 : 0;
    for (int i = 0; i < 8; ++i) {
        const int shift = (i & 3) == 3 ? alphaShift : colourShift;
        const int v = c[i] >> shift;
        c[i] = v + (v >> ((i & 3) == 3 ? 4 : 5));
    }
    for (int i = 0; i < 4; ++i) {
        out[i] = uint8_t((c[i] * (8 - weight) + c[i + 4] * weight) >> 3);
    }
#endif
}

// Pass 3: bilinear colours between block centres, blended by the modulation weight. The
// block pair and the weights of every column and row are computed once.
void blendImage(const BlockGrid& grid, const BlockData& blocks, uint32_t width, uint32_t height, bool twoBitsPerPixel,
    uint8_t* rgba)
{
    std::vector<Axis> columns(width);
    for (uint32_t x = 0; x < width; ++x) {
        columns[x] = axisAt(x, grid.blockWidth, grid.blocksX);
    }
    const std::vector<int16_t> packed = packColours(blocks);
    const int widthWeight = int(grid.blockWidth);
    for (uint32_t y = 0; y < height; ++y) {
        const Axis row = axisAt(y, 4, grid.blocksY);
        const int16_t* top = &packed[size_t(row.first) * grid.blocksX * 8];
        const int16_t* bottom = &packed[size_t(row.second) * grid.blocksX * 8];
        const int8_t* rowWeights = &blocks.weights[size_t(y) * grid.gridWidth];
        uint8_t* out = rgba + size_t(y) * width * 4;
        for (uint32_t x = 0; x < width; ++x, out += 4) {
            const Axis& column = columns[x];
            const int wp = (widthWeight - column.fraction) * (4 - row.fraction);
            const int wq = column.fraction * (4 - row.fraction);
            const int wr = (widthWeight - column.fraction) * row.fraction;
            const int ws = column.fraction * row.fraction;
            int weight = rowWeights[x];
            const bool transparent = weight >= kPunchThrough;
            if (transparent)
                weight -= kPunchThrough;
            blendPixel(top + size_t(column.first) * 8, top + size_t(column.second) * 8,
                bottom + size_t(column.first) * 8, bottom + size_t(column.second) * 8, wp, wq, wr, ws, weight,
                twoBitsPerPixel, out);
            if (transparent)
                out[3] = 0;
        }
    }
}

} // namespace

size_t PvrtcDecoder::dataSize(uint32_t width, uint32_t height, bool twoBitsPerPixel)
{
    uint64_t w = std::max<uint32_t>(width, twoBitsPerPixel ? 16 : 8);
    uint64_t h = std::max<uint32_t>(height, 8);
    uint64_t blockWidth = twoBitsPerPixel ? 8 : 4;
    uint64_t blocks = ((w + blockWidth - 1) / blockWidth) * ((h + 3) / 4);
    return size_t(blocks * 8);
}

bool PvrtcDecoder::decode(
    const uint8_t* data, size_t size, uint32_t width, uint32_t height, bool twoBitsPerPixel, uint8_t* rgba)
{
    if (width == 0 || height == 0 || data == nullptr || size < dataSize(width, height, twoBitsPerPixel)) {
        return false;
    }
    const BlockGrid grid = blockGrid(width, height, twoBitsPerPixel);
    BlockData blocks = readBlocks(data, grid, twoBitsPerPixel);
    if (twoBitsPerPixel) {
        interpolateWeights(grid, blocks);
    }
    blendImage(grid, blocks, width, height, twoBitsPerPixel, rgba);
    return true;
}
