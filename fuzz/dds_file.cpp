// Fuzz target: the DDS container reader and its libsquish decoding.
#include "engine/resources/DdsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DdsFile out;
    if (DdsFile::parse(std::span<const uint8_t>(data, size), out)) {
        // Keep the decoded size bounded for the fuzzer's memory limit.
        if (uint64_t(out.width) * out.height <= (uint64_t(1) << 16)) {
            out.decodeToRgba();
        }
    }
    return 0;
}
