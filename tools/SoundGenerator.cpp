/*
 * Synthesises a placeholder sound for each name and writes it as a 16-bit mono WAV file. A hash of
 * the name sets pitch, decay, length and noise, so a name yields the same sound each time without
 * any stored data. readNameList turns a text into the list of names, and writeAll passes each
 * through samplesFor, wavFile and fileNameFor.
 */
#include "tools/SoundGenerator.h"

#include <cmath>
#include <cstdio>
#include <set>

namespace {

constexpr double twoPi = 6.283185307179586;
constexpr uint32_t fnvOffset = 2166136261u;
constexpr uint32_t fnvPrime = 16777619u;
constexpr double lowestPitch = 180.0;
constexpr double pitchRange = 900.0;
constexpr double amplitude = 0.45;
constexpr double attackSeconds = 0.005;
constexpr double fullScale = 32767.0;

// The 32-bit FNV-1a hash: xor first, then multiply, with unsigned wrap-around. The cast to
// unsigned char keeps the result the same whether plain char is signed or not.
uint32_t hashName(std::string_view name)
{
    uint32_t hash = fnvOffset;
    for (char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= fnvPrime;
    }
    return hash;
}

bool endsWith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// Noisy names: explosions, impacts, hits and the like.
bool isNoisy(std::string_view name)
{
    for (std::string_view word : { "explosion", "impact", "hit", "thud", "slosh", "die", "death", "rain", "ambient",
             "falling", "clang", "swipe", "armor" })
        if (name.find(word) != std::string_view::npos)
            return true;
    return false;
}

// A deterministic noise generator (linear congruential), independent of the game's.
struct Noise {
    uint32_t state;
    double next()
    {
        state = state * 1664525u + 1013904223u;
        // Uses the upper 24 bits, as the low bits of such a generator repeat after short cycles.
        // The result lies from -1 up to but not including 1.
        return static_cast<double>(state >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
    }
};

// Clamps first, so the product fits an int16; the extremes are -32767 and 32767.
int16_t toSample(double value)
{
    double clamped = value > 1.0 ? 1.0 : (value < -1.0 ? -1.0 : value);
    return static_cast<int16_t>(std::lround(clamped * fullScale));
}

} // namespace

// The suffix counts only at the end of the name, "_loop" anywhere in it.
bool SoundGenerator::isLooping(std::string_view name)
{
    return endsWith(name, ".caf") || name.find("_loop") != std::string_view::npos;
}

// Only the ending changes, as the data written is WAV. A name with another ending keeps it, and
// one without gets none.
std::string SoundGenerator::fileNameFor(std::string_view name)
{
    std::string file(name);
    if (endsWith(file, ".caf"))
        file.replace(file.size() - 4, 4, ".wav");
    return file;
}

// Mixes a tone with noise and shapes the result by kind: loops keep an even level so that they can
// repeat, one-shots fade in and out. Changing how the hash is used changes the sounds of existing
// names.
std::vector<int16_t> SoundGenerator::samplesFor(std::string_view name)
{
    uint32_t hash = hashName(name);
    bool looping = isLooping(name);
    // A ".caf" name beginning with "ambient" loops like music but takes the shorter kind's length,
    // loopSeconds.
    bool music = endsWith(name, ".caf") && !startsWith(name, "ambient");
    double seconds = music ? musicSeconds : (looping ? loopSeconds : oneShotSeconds + (hash % 5) * 0.05);
    auto count = static_cast<std::size_t>(seconds * sampleRate);
    // Pitches start between 180 and just under 1080 Hz. The rounding then moves them slightly:
    // 200.3 Hz over 2 seconds is 400.6 periods, which become 401, or 200.5 Hz.
    double pitch = lowestPitch + static_cast<double>(hash % 1000) / 1000.0 * pitchRange;
    // A whole number of periods over the sound, so that a loop joins seamlessly.
    pitch = std::round(pitch * seconds) / seconds;
    double decay = 3.0 + static_cast<double>((hash >> 10) % 8);
    double noiseShare = isNoisy(name) ? 0.8 : 0.1;
    Noise noise { hash | 1u };
    std::vector<int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / sampleRate;
        double phase = twoPi * pitch * t;
        // The fundamental and its octave; the shares add up to 1, so the tone stays within -1 and
        // 1.
        double tone = std::sin(phase) * 0.7 + std::sin(2.0 * phase) * 0.3;
        double grain = noise.next();
        double value = 0.0;
        double envelope = 1.0;
        if (looping) {
            // The noise share fades to nothing at both ends, where the tone joins itself.
            double s = std::sin(twoPi * 0.5 * static_cast<double>(i) / static_cast<double>(count));
            // Rises from 0 at the start to 1 in the middle and falls back, so noisy names reach
            // their full 0.8 share of noise halfway through.
            double window = s * s;
            value = tone * (1.0 - noiseShare * window) + grain * noiseShare * window;
        } else {
            value = tone * (1.0 - noiseShare) + grain * noiseShare;
            // The 5 ms ramp starts at 0 and the release factor reaches 0 at the last sample, so a
            // one-shot begins and ends in silence without a click, whatever its decay.
            double attack = t < attackSeconds ? t / attackSeconds : 1.0;
            double release = static_cast<double>(count - 1 - i) / static_cast<double>(count);
            envelope = attack * std::exp(-decay * t) * std::sqrt(release);
        }
        samples[i] = toSample(amplitude * envelope * value);
    }
    return samples;
}

// Builds a complete file in memory: a 44-byte header, then the samples, all numbers low byte first
// as the format requires.
std::vector<uint8_t> SoundGenerator::wavFile(const std::vector<int16_t>& samples, int rate)
{
    std::vector<uint8_t> out;
    out.reserve(44 + samples.size() * 2);
    auto put32 = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&out](uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto tag = [&out](const char* t) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(t[i]));
    };
    auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    tag("RIFF");
    // The size of what follows this field: 4 bytes for "WAVE", 24 for the format chunk, 8 for the
    // data chunk's header, and the samples.
    put32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    // Format 1 is uncompressed PCM, then one channel. With 2 bytes per sample the byte rate below
    // is twice the sample rate and the block size is 2.
    put16(1);
    put16(1);
    put32(static_cast<uint32_t>(rate));
    put32(static_cast<uint32_t>(rate) * 2);
    put16(2);
    put16(16);
    tag("data");
    put32(dataBytes);
    for (int16_t s : samples)
        put16(static_cast<uint16_t>(s));
    return out;
}

namespace {

constexpr int maxRangeLength = 100;

// Accepts digits alone, without sign or spaces. The limit of four digits keeps the value at 9999
// or less, so it cannot overflow.
bool parseWhole(std::string_view text, int& value)
{
    if (text.empty() || text.size() > 4)
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// Appends the line's names: the line itself, or for "prefix{a..b}suffix" one name per number.
void expandLine(std::string_view line, std::vector<std::string>& names)
{
    // Each search starts where the one before it ended, so the three marks are found in order.
    // "step{1..3}.wav" gives step1.wav, step2.wav and step3.wav; leading zeros are lost, so
    // {01..03} counts 1, 2, 3.
    std::size_t open = line.find('{');
    std::size_t dots = line.find("..", open == std::string_view::npos ? 0 : open);
    std::size_t close = line.find('}', dots == std::string_view::npos ? 0 : dots);
    int first = 0;
    int last = 0;
    // The marks must be tested before the substr calls that use them. A line that fails any test,
    // such as {5..2} or a range of more than 100 numbers, is kept whole as a single name.
    if (open == std::string_view::npos || dots == std::string_view::npos || close == std::string_view::npos
        || !parseWhole(line.substr(open + 1, dots - open - 1), first)
        || !parseWhole(line.substr(dots + 2, close - dots - 2), last) || last < first
        || last - first >= maxRangeLength) {
        names.emplace_back(line);
        return;
    }
    for (int n = first; n <= last; ++n)
        names.push_back(std::string(line.substr(0, open)) + std::to_string(n) + std::string(line.substr(close + 1)));
}

} // namespace

std::vector<std::string> SoundGenerator::readNameList(std::string_view text)
{
    std::vector<std::string> expanded;
    std::size_t start = 0;
    // With <= the text after the last newline is read too; if it is empty, the test below drops
    // it.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Trims the end of the line only, so "#" marks a comment just in the first column.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.remove_suffix(1);
        if (!line.empty() && line.front() != '#')
            expandLine(line, expanded);
        start = end + 1;
    }
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (std::string& name : expanded)
        if (seen.insert(name).second)
            names.push_back(std::move(name));
    return names;
}

// Stops at the first file that cannot be written; those before it stay on disk.
bool SoundGenerator::writeAll(const std::vector<std::string>& names, const std::string& folder)
{
    for (const std::string& name : names) {
        std::vector<uint8_t> bytes = wavFile(samplesFor(name), sampleRate);
        std::string path = folder + "/" + fileNameFor(name);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) {
            std::fprintf(stderr, "SoundGenerator::writeAll - cannot write %s\n", path.c_str());
            return false;
        }
        bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        // fclose stands first so that the file is closed even after a short write, and its result
        // counts because buffered data may fail to reach the disk only then.
        ok = std::fclose(file) == 0 && ok;
        if (!ok) {
            std::fprintf(stderr, "SoundGenerator::writeAll - cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}
