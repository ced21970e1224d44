/*
 * Builds WAV files byte by byte in memory and checks which ones WavFile::parse reads and which it
 * refuses. The small writers append numbers and tags, the chunk builders join these into "fmt ",
 * "data" and "LIST" chunks, and riff wraps the chunks in the outer header. Sizes and format fields
 * can be set to disagree with the real content, which is how the damaged files are made. The last
 * test starts from the sound generator's own file instead and cuts it at each length.
 */
#include "engine/sound/WavFile.h"

#include "tools/SoundGenerator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Appends the low byte first, as RIFF files store numbers: 16 becomes 16, 0, 0, 0. The cast keeps
// just the lowest eight bits of each shifted value.
void put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// Copies exactly four characters without the terminator, so a tag must have at least four; the
// trailing space in "fmt " counts.
void tag(std::vector<uint8_t>& out, const char* t)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(t[i]));
}

struct Format {
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t rate = 8000;
    uint16_t bits = 16;
    // Added to the computed frame size, so that a test can make that field disagree with the
    // channels and bits.
    int16_t blockAlignChange = 0;
};

std::vector<uint8_t> fmtChunk(const Format& f)
{
    std::vector<uint8_t> out;
    tag(out, "fmt ");
    // The size of the fields below: 2 + 2 + 4 + 4 + 2 + 2 bytes.
    put32(out, 16);
    put16(out, f.format);
    put16(out, f.channels);
    put32(out, f.rate);
    // Bytes per second; the defaults give 8000 * 1 * 2 = 16000.
    put32(out, f.rate * f.channels * (f.bits / 8));
    put16(out, static_cast<uint16_t>(f.channels * (f.bits / 8) + f.blockAlignChange));
    put16(out, f.bits);
    return out;
}

// The declared size is written as given, whatever the number of samples, so a chunk can claim more
// bytes than it has. No pad byte is added after an odd size.
std::vector<uint8_t> dataChunk(const std::vector<uint8_t>& samples, uint32_t declared)
{
    std::vector<uint8_t> out;
    tag(out, "data");
    put32(out, declared);
    out.insert(out.end(), samples.begin(), samples.end());
    return out;
}

std::vector<uint8_t> riff(const std::vector<std::vector<uint8_t>>& chunks)
{
    std::vector<uint8_t> body;
    tag(body, "WAVE");
    for (const auto& chunk : chunks)
        body.insert(body.end(), chunk.begin(), chunk.end());
    std::vector<uint8_t> out;
    tag(out, "RIFF");
    // The size counts "WAVE" and the chunks but not these first eight bytes, which is why the body
    // is built before the header.
    put32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::vector<uint8_t> listChunk(uint32_t size)
{
    std::vector<uint8_t> out;
    tag(out, "LIST");
    put32(out, size);
    // Adds the content as zeros. A caller that asks for an odd size must append the pad byte
    // itself.
    out.resize(out.size() + size, 0);
    return out;
}

const std::vector<uint8_t> samples { 1, 2, 3, 4, 5, 6, 7, 8 };

std::optional<WavSound> parse(const std::vector<uint8_t>& bytes, std::string& error)
{
    return WavFile::parse(bytes.data(), bytes.size(), error);
}

TEST(WavFileTest, ReadsPcmOfEachFormatAndCutsToWholeFrames)
{
    struct Case {
        uint16_t channels;
        uint16_t bits;
        std::size_t bytes;
    };
    for (const Case& c : { Case { 1, 8, 8 }, Case { 2, 8, 8 }, Case { 1, 16, 8 }, Case { 2, 16, 8 } }) {
        Format format;
        format.channels = c.channels;
        format.bits = c.bits;
        // Seven bytes are no whole number of frames for three of the cases: frames of 1, 2, 2 and
        // 4 bytes leave 7, 6, 6 and 4 bytes.
        std::vector<uint8_t> odd(samples.begin(), samples.begin() + 7);
        std::string error;
        std::optional<WavSound> sound = parse(riff({ fmtChunk(format), dataChunk(odd, 7) }), error);
        ASSERT_TRUE(sound) << error;
        EXPECT_EQ(sound->channels, c.channels);
        EXPECT_EQ(sound->bitsPerSample, c.bits);
        EXPECT_EQ(sound->sampleRate, 8000);
        std::size_t frame = static_cast<std::size_t>(c.channels) * (c.bits / 8);
        EXPECT_EQ(sound->samples.size(), 7 - 7 % frame);
    }
}

TEST(WavFileTest, SkipsOtherChunksIncludingAnOddSizedOneWithItsPadByte)
{
    std::vector<uint8_t> list = listChunk(3);
    // The pad byte is not part of the declared size of 3. A parser that did not skip it would look
    // for the "data" tag one byte too early.
    list.push_back(0);
    std::string error;
    std::optional<WavSound> sound = parse(riff({ fmtChunk({}), list, dataChunk(samples, 8) }), error);
    ASSERT_TRUE(sound) << error;
    EXPECT_EQ(sound->samples, samples);
}

TEST(WavFileTest, RefusesDamagedFiles)
{
    Format adpcm;
    adpcm.format = 2;
    Format threeChannels;
    threeChannels.channels = 3;
    Format twentyFourBits;
    twentyFourBits.bits = 24;
    Format noRate;
    noRate.rate = 0;
    Format badAlign;
    // Makes the frame size field 3, where mono with 16 bits needs 2.
    badAlign.blockAlignChange = 1;
    std::vector<uint8_t> shortFormat = fmtChunk({});
    // Byte 4 is the low byte of the chunk size, right after the tag. The resize then drops the two
    // bytes of the bits field, so the chunk is short but agrees with its own size.
    shortFormat[4] = 14;
    shortFormat.resize(8 + 14);
    std::vector<std::vector<uint8_t>> manyChunks;
    // A valid format and data follow these empty chunks, so the number of chunks is the only
    // reason to refuse the file.
    for (int i = 0; i < WavFile::maxChunks + 1; ++i)
        manyChunks.push_back(listChunk(0));
    manyChunks.push_back(fmtChunk({}));
    manyChunks.push_back(dataChunk(samples, 8));
    std::vector<uint8_t> notRiff = riff({ fmtChunk({}), dataChunk(samples, 8) });
    notRiff[0] = 'X';

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const std::vector<Case> cases {
        { "empty", {} },
        { "not RIFF", notRiff },
        { "data before fmt", riff({ dataChunk(samples, 8), fmtChunk({}) }) },
        { "no data", riff({ fmtChunk({}) }) },
        { "data size past the end", riff({ fmtChunk({}), dataChunk(samples, 9) }) },
        { "huge chunk size", riff({ fmtChunk({}), dataChunk(samples, 0xFFFFFFFFu) }) },
        { "empty data", riff({ fmtChunk({}), dataChunk({}, 0) }) },
        { "not PCM", riff({ fmtChunk(adpcm), dataChunk(samples, 8) }) },
        { "three channels", riff({ fmtChunk(threeChannels), dataChunk(samples, 8) }) },
        { "24 bits", riff({ fmtChunk(twentyFourBits), dataChunk(samples, 8) }) },
        { "rate 0", riff({ fmtChunk(noRate), dataChunk(samples, 8) }) },
        { "frame size mismatch", riff({ fmtChunk(badAlign), dataChunk(samples, 8) }) },
        { "short fmt", riff({ shortFormat, dataChunk(samples, 8) }) },
        { "too many chunks", riff(manyChunks) },
    };
    for (const Case& c : cases) {
        // A new string for each case, so that the message of an earlier case cannot satisfy the
        // check below.
        std::string error;
        EXPECT_FALSE(parse(c.bytes, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(WavFileTest, EveryTruncationOfAValidFileIsRefusedOrReadWithinItsBytes)
{
    std::vector<uint8_t> whole = SoundGenerator::wavFile({ 100, -100, 200, -200, 300 }, 8000);
    std::string error;
    ASSERT_TRUE(parse(whole, error)) << error;
    for (std::size_t length = 0; length < whole.size(); ++length) {
        // Each prefix gets a vector of its own, so a read past the cut leaves the vector instead
        // of finding the rest of the whole file. Length 0 is included; the full length is not.
        std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        std::optional<WavSound> sound = WavFile::parse(cut.data(), cut.size(), error);
        EXPECT_FALSE(sound) << "length " << length;
    }
}

} // namespace
