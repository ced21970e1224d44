// Feeds arbitrary bytes to the sectioned model-file reader; a file it accepts must save and
// read back to the same bytes.
#include "engine/core/Assert.h"
#include "engine/resources/Pmb2Reader.h"
#include "engine/resources/Pmb2Writer.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 24))
        return 0;
    const auto length = static_cast<std::int32_t>(size);
    Pmb2ReadOptions bare;
    bare.loadGeometry = false;
    bare.loadTangentSpace = false;
    Pmb2File file;
    Pmb2Reader::readSectioned(data, length, bare, file);
    if (!Pmb2Reader::readSectioned(data, length, {}, file))
        return 0;
    std::vector<std::uint8_t> saved;
    if (!Pmb2Writer::write(file, saved))
        return 0;
    Pmb2File again;
    KM_ASSERT(Pmb2Reader::read(saved.data(), static_cast<std::int32_t>(saved.size()), {}, again),
        "fuzz_pmb2_sectioned - a saved file did not read back");
    std::vector<std::uint8_t> resaved;
    KM_ASSERT(Pmb2Writer::write(again, resaved) && resaved == saved, "fuzz_pmb2_sectioned - a second save differs");
    return 0;
}
