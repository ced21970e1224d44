// Feeds arbitrary bytes to the WAV reader of the sound engine.
#include "engine/sound/WavFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string error;
    std::optional<WavSound> sound = WavFile::parse(data, size, error);
    if (sound && (sound->samples.size() > size || sound->samples.empty()))
        __builtin_trap();
    return 0;
}
