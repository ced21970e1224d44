// Fuzz target: the KTX container reader.
#include "engine/resources/KtxFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KtxFile out;
    if (KtxFile::parse(std::span<const uint8_t>(data, size), out)) {
        // Reads each byte of the parsed levels, so a level reaching outside its memory is noticed;
        // volatile keeps the reads.
        volatile uint8_t sink = 0;
        for (const auto& level : out.levels) {
            for (uint8_t b : level)
                sink = sink ^ b;
        }
    }
    return 0;
}
