// Writers of whole pictures through an open CorvaneWriteFile: 8-bit RGBA as PNG or as 32-bit BMP.
#pragma once

#include <cstdint>

class CorvaneWriteFile;

// Writes `width` x `height` RGBA pixels (4 bytes each, rows first to last) as an 8-bit RGBA PNG
// into the writer's open file. Returns false when nothing is open or the write failed.
bool writePng(CorvaneWriteFile& file, const uint8_t* pixels, uint32_t width, uint32_t height);
// The same image as a 32-bit BMP (see BmpEncoder for the layout).
bool writeBmp(CorvaneWriteFile& file, const uint8_t* pixels, uint32_t width, uint32_t height);
