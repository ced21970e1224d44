// Fuzz target: the PVR container reader, with and without software decoding of its levels.
#include "engine/resources/PvrFile.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> file(data, data + size);
    auto kept = PvrFile::parse(file, true, true);
    auto decoded = PvrFile::parse(std::move(file), false, true);
    if (decoded->loaded) {
        // Touch every level so that a bad pointer or size shows up under the sanitizers.
        volatile uint8_t sink = 0;
        for (size_t i = 0; i < decoded->levelData.size(); ++i)
            sink = sink + decoded->levelData[i][0];
    }
    return 0;
}
