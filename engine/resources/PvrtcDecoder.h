// PvrtcDecoder: software decoding of PVRTC 1 textures (2 and 4 bits per pixel) to 8-bit RGBA,
// for devices whose GPU cannot sample PVRTC.
//
// Format summary (what the decoder relies on): the texture is a grid of 64-bit blocks (4x4
// pixels at 4 bpp, 8x4 at 2 bpp) stored in Morton order (block y in the lowest bit; for a
// non-square grid the extra high bits of the longer side follow). Each block holds 32 bits of
// modulation data, then 32 bits of colour data: bit 0 the modulation mode, bits 1-15 colour A
// (opaque RGB 554 or translucent ARGB 3443, by bit 15) and bits 16-31 colour B (RGB 555 or ARGB
// 3444, by bit 31). Colours A and B are upscaled bilinearly between block centres (wrapping at
// the texture edges) and each pixel blends them by its modulation weight in eighths.
#pragma once

#include <cstddef>
#include <cstdint>

class PvrtcDecoder {
public:
    // Bytes of PVRTC data for a level of width x height (the grid is at least 16x8 pixels at
    // 2 bpp and 8x8 at 4 bpp, rounded up to whole blocks).
    static size_t dataSize(uint32_t width, uint32_t height, bool twoBitsPerPixel);
    // Decodes `data` (at least dataSize bytes) into width x height RGBA pixels, top row first.
    // Returns false, writing nothing, when `size` is too small or a side is 0.
    static bool decode(
        const uint8_t* data, size_t size, uint32_t width, uint32_t height, bool twoBitsPerPixel, uint8_t* rgba);
};
