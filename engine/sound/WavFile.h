// WavFile: the bounded reader of RIFF WAVE files with PCM samples (8 or 16 bits, mono or
// stereo).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The decoded sound: the sample bytes as the file holds them (8-bit unsigned or 16-bit
// signed little-endian, channels interleaved), cut to whole frames.
struct WavSound {
    int channels = 0;
    int bitsPerSample = 0;
    int sampleRate = 0;
    std::vector<std::uint8_t> samples;
};

// The reader checks every chunk size against the bytes left, needs "fmt " before "data",
// reads at most `maxChunks` chunks and accepts only PCM of 1 or 2 channels at 8 or 16 bits
// and a rate in 1..maxSampleRate. Anything else gives no sound and a reason in `error`.
class WavFile {
public:
    static constexpr int maxChunks = 64;
    static constexpr int maxSampleRate = 384000;
    static constexpr std::uint16_t pcmFormat = 1;

    static std::optional<WavSound> parse(const std::uint8_t* bytes, std::size_t length, std::string& error);
};
