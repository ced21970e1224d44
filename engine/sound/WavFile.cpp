/*
 * Turns the bytes of a WAV file into samples in one forward walk over its chunks. The outer header
 * is checked first, then the format chunk fills in the channel count, sample width and rate, and
 * the data chunk is cut by these values and copied out, which ends the walk. Chunks with other
 * tags are skipped by their size.
 */
#include "engine/sound/WavFile.h"

#include "engine/resources/LittleEndian.h"

#include <cstring>

namespace {

constexpr std::size_t riffHeaderBytes = 12;
constexpr std::size_t chunkHeaderBytes = 8;
constexpr std::size_t formatBytes = 16;
constexpr int bitsPerByte = 8;

std::uint16_t read16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

bool tagIs(const std::uint8_t* p, const char* tag)
{
    return std::memcmp(p, tag, 4) == 0;
}

bool readFormat(const std::uint8_t* p, std::size_t size, WavSound& sound, std::string& error)
{
    if (size < formatBytes) {
        error = "the format chunk is too short";
        return false;
    }
    std::uint16_t format = read16(p);
    std::uint16_t channels = read16(p + 2);
    std::uint32_t rate = readLittleEndian32(p + 4);
    std::uint16_t blockAlign = read16(p + 12);
    std::uint16_t bits = read16(p + 14);
    if (format != WavFile::pcmFormat) {
        error = "not PCM samples";
        return false;
    }
    if (channels != 1 && channels != 2) {
        error = "not mono or stereo";
        return false;
    }
    if (bits != 8 && bits != 16) {
        error = "not 8 or 16 bits per sample";
        return false;
    }
    if (rate == 0 || rate > static_cast<std::uint32_t>(WavFile::maxSampleRate)) {
        error = "the sample rate is out of range";
        return false;
    }
    // A frame holds one sample for each channel, so 16-bit stereo must give 2 * (16 / 8) = 4 here.
    if (blockAlign != channels * (bits / bitsPerByte)) {
        error = "the frame size does not match the format";
        return false;
    }
    sound.channels = channels;
    sound.bitsPerSample = bits;
    sound.sampleRate = static_cast<int>(rate);
    return true;
}

} // namespace

std::optional<WavSound> WavFile::parse(const std::uint8_t* bytes, std::size_t length, std::string& error)
{
    if (bytes == nullptr || length < riffHeaderBytes || !tagIs(bytes, "RIFF") || !tagIs(bytes + 8, "WAVE")) {
        error = "not a RIFF WAVE file";
        return std::nullopt;
    }
    WavSound sound;
    bool haveFormat = false;
    std::size_t position = riffHeaderBytes;
    for (int chunk = 0; chunk < maxChunks; ++chunk) {
        // position never exceeds length, so this unsigned subtraction cannot wrap, and neither can
        // the one in the size check below.
        if (length - position < chunkHeaderBytes) {
            error = "no data chunk";
            return std::nullopt;
        }
        const std::uint8_t* header = bytes + position;
        std::uint32_t size = readLittleEndian32(header + 4);
        position += chunkHeaderBytes;
        if (size > length - position) {
            error = "a chunk runs past the end of the file";
            return std::nullopt;
        }
        if (tagIs(header, "fmt ")) {
            if (!readFormat(bytes + position, size, sound, error))
                return std::nullopt;
            haveFormat = true;
        } else if (tagIs(header, "data")) {
            if (!haveFormat) {
                error = "the data chunk comes before the format chunk";
                return std::nullopt;
            }
            std::size_t frame = static_cast<std::size_t>(sound.channels) * (sound.bitsPerSample / bitsPerByte);
            // The bytes of a partial last frame are dropped: 1003 bytes in 4-byte frames give
            // 1000. frame cannot be 0, because readFormat has accepted the channels and bits by
            // now.
            std::size_t whole = size - size % frame;
            if (whole == 0) {
                error = "no samples";
                return std::nullopt;
            }
            sound.samples.assign(bytes + position, bytes + position + whole);
            return sound;
        }
        // Chunks are padded to an even size; a missing pad byte at the end is tolerated.
        std::size_t padded = size + (size & 1u);
        // Stopping at length keeps the subtraction at the top of the loop valid: a last chunk of 5
        // bytes without its pad byte would otherwise move position one past the end.
        position += padded <= length - position ? padded : length - position;
    }
    error = "too many chunks";
    return std::nullopt;
}
