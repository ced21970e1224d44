// Test helpers over libpng: write PNG files of any layout to memory and read them back as RGBA.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace libpng_reference {

// The defaults describe a single RGBA pixel, but rows starts empty: the caller has to supply
// height times the packed row size in bytes.
struct WriteSpec {
    uint32_t width = 1;
    uint32_t height = 1;
    int bitDepth = 8;
    int colourType = PNG_COLOR_TYPE_RGBA;
    bool interlaced = false;
    std::vector<uint8_t> rows; // packed rows, 16-bit samples big-endian
    std::vector<png_color> palette;
    std::vector<uint8_t> paletteAlpha; // tRNS for palette images
    // A separate flag is needed because a key of all zeros is a valid colour.
    bool colourKey = false; // tRNS for grey / RGB images
    png_color_16 key {};
    // With every filter allowed, libpng chooses one for each row.
    int filters = PNG_ALL_FILTERS;
    int compressionLevel = 6;
};

// Callback through which libpng delivers the encoded bytes. The io pointer is the vector that
// write passed to png_set_write_fn.
inline void appendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

inline std::vector<uint8_t> write(const WriteSpec& spec)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Errors in libpng jump back to this point, so it has to be set before the calls that can
    // fail. The caller sees an empty vector.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, &appendBytes, nullptr);
    png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colourType,
        spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
        PNG_FILTER_TYPE_DEFAULT);
    // Palette and transparency must be set before png_write_info, which writes the chunks that
    // precede the pixels.
    if (!spec.palette.empty()) {
        png_set_PLTE(png, info, spec.palette.data(), int(spec.palette.size()));
    }
    if (!spec.paletteAlpha.empty()) {
        // The list may be shorter than the palette; entries beyond its end count as opaque.
        png_set_tRNS(png, info, spec.paletteAlpha.data(), int(spec.paletteAlpha.size()), nullptr);
    }
    if (spec.colourKey) {
        png_color_16 key = spec.key;
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_set_filter(png, 0, spec.filters);
    png_set_compression_level(png, spec.compressionLevel);
    png_write_info(png, info);
    // Rows are packed and rounded up to whole bytes: 5 pixels of 2 bits are 10 bits and take 2
    // bytes.
    size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<png_bytep> rows(spec.height);
    for (uint32_t y = 0; y < spec.height; ++y) {
        rows[y] = const_cast<png_bytep>(spec.rows.data() + y * rowBytes);
    }
    // This call handles interlacing itself, so the rows are handed over once, in plain order.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Read position over borrowed bytes; the data must outlive the reader, and pos does not pass size.
struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

inline void readBytes(png_structp png, png_bytep out, png_size_t length)
{
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // Comparing with the remaining bytes avoids a sum that could overflow. png_error does not
    // return but jumps to the setjmp in readRgba, so the copy below is not reached when data runs
    // out.
    if (reader->size - reader->pos < length) {
        png_error(png, "end of data");
    }
    std::memcpy(out, reader->data + reader->pos, length);
    reader->pos += length;
}

// Decodes to 8-bit RGBA the way a common texture loader would (expand, strip 16, grey to RGB,
// opaque filler). Returns false when libpng refuses the file.
inline bool readRgba(const std::vector<uint8_t>& file, std::vector<uint8_t>& rgba, uint32_t& width, uint32_t& height)
{
    MemoryReader reader { file.data(), file.size(), 0 };
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // After a failure the size and pixels may already be partly filled in, so callers may use them
    // only when the result is true.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, &readBytes);
    png_read_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    // Expands palettes to RGB, grey below 8 bits to 8 bits, and tRNS data to an alpha channel.
    // Together with the calls below this makes every pixel 4 bytes, which the row pointers rely
    // on.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    // The filler goes only to images that have no alpha by now, so transparency from the file is
    // kept.
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Puts the requested conversions into effect, so it has to follow them and precede the reading
    // of pixels.
    png_read_update_info(png, info);
    // The cast comes first so that the product is not computed in 32 bits.
    rgba.assign(size_t(width) * height * 4, 0);
    std::vector<png_bytep> rows(height);
    for (uint32_t y = 0; y < height; ++y) {
        rows[y] = rgba.data() + size_t(y) * width * 4;
    }
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

} // namespace libpng_reference
