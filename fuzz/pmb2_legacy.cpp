// Feeds arbitrary bytes to the legacy model-file reader, with and without geometry.
#include "engine/resources/Pmb2Reader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 24))
        return 0;
    const auto length = static_cast<std::int32_t>(size);
    Pmb2File file;
    Pmb2Reader::readLegacy(data, length, {}, file);
    Pmb2ReadOptions bare;
    bare.loadGeometry = false;
    bare.loadDummies = false;
    Pmb2Reader::readLegacy(data, length, bare, file);
    return 0;
}
