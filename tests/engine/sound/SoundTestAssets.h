// Generated sounds in a temporary resource folder, for the sound engine's tests.
#pragma once

#include "tests/engine/resources/TempFolder.h"
#include "tools/SoundGenerator.h"

#include <string>
#include <string_view>

// Writes the generator's sound for the name (a ".caf" name as its WAV file) into the folder.
inline void writeGeneratedSound(const TempFolder& folder, std::string_view name)
{
    std::vector<uint8_t> bytes = SoundGenerator::wavFile(SoundGenerator::samplesFor(name), SoundGenerator::sampleRate);
    folder.write(SoundGenerator::fileNameFor(name), std::string(bytes.begin(), bytes.end()));
}
