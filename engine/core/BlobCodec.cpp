/*
 * Turns string maps into text and back through three layers: packed bytes, a zlib stream and
 * Base64. Packing runs the layers in that order and unpacking reverses them, each stage handing a
 * fresh byte vector to the next. The decoding stages are lenient and pass on whatever they
 * recovered, so damage shows up in separate completeness flags, which unpackStringMap combines
 * with a strict check of the text. The functions share nothing but constant tables and sizes.
 */
#include "engine/core/BlobCodec.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>

namespace {

constexpr std::string_view base64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t zlibStep = 8192;

// Value of each character in the alphabet, -1 for the others.
constexpr std::array<std::int8_t, 256> makeBase64Values()
{
    std::array<std::int8_t, 256> values {};
    for (auto& value : values) {
        // Zero is the value of 'A', so characters outside the alphabet need a negative marker.
        value = -1;
    }
    for (std::size_t i = 0; i < base64Alphabet.size(); ++i) {
        values[static_cast<unsigned char>(base64Alphabet[i])] = static_cast<std::int8_t>(i);
    }
    return values;
}
// With 256 entries, every unsigned char is a valid index; lookups must cast first because plain
// char may be signed.
constexpr std::array<std::int8_t, 256> base64Values = makeBase64Values();

void appendLittleEndian32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

} // namespace

std::string base64Encode(std::span<const std::uint8_t> bytes)
{
    std::string text;
    // Four characters for each started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Three bytes form one 24-bit number, cut into four 6-bit indexes from the top. "Man" is
        // 0x4D616E, which splits into 19, 22, 5, 46 and gives "TWFu".
        const std::uint32_t group
            = (std::uint32_t { bytes[i] } << 16) | (std::uint32_t { bytes[i + 1] } << 8) | bytes[i + 2];
        text.push_back(base64Alphabet[(group >> 18) & 63]);
        text.push_back(base64Alphabet[(group >> 12) & 63]);
        text.push_back(base64Alphabet[(group >> 6) & 63]);
        text.push_back(base64Alphabet[group & 63]);
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // The one or two leftover bytes sit at the top of the group with zero bits below them: "M"
        // gives "TQ==" and "Ma" gives "TWE=".
        std::uint32_t group = std::uint32_t { bytes[i] } << 16;
        if (rest == 2) {
            group |= std::uint32_t { bytes[i + 1] } << 8;
        }
        text.push_back(base64Alphabet[(group >> 18) & 63]);
        text.push_back(base64Alphabet[(group >> 12) & 63]);
        text.push_back(rest == 2 ? base64Alphabet[(group >> 6) & 63] : '=');
        text.push_back('=');
    }
    return text;
}

std::string base64EncodeToString(std::string_view bytes)
{
    return base64Encode({ reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size() });
}

std::vector<std::uint8_t> base64Decode(std::string_view text)
{
    std::vector<std::uint8_t> bytes;
    const std::size_t count = text.size();
    if (count == 0 || count % 4 != 0) {
        return bytes;
    }
    std::size_t length = count / 4 * 3;
    // These tests match the ones that drop bytes in the last group below, so the reserved length
    // equals the number of bytes produced.
    if (text[count - 2] == '=') {
        length -= 2;
    } else if (text[count - 1] == '=') {
        length -= 1;
    }
    bytes.reserve(length);

    // Starts at zero, which is what unknown characters in the first group fall back to.
    std::array<std::uint32_t, 4> previous {};
    const std::size_t groups = count / 4;
    for (std::size_t g = 0; g < groups; ++g) {
        const bool last = g + 1 == groups;
        std::array<std::uint32_t, 4> sextets {};
        for (std::size_t k = 0; k < 4; ++k) {
            const std::int8_t value = base64Values[static_cast<unsigned char>(text[g * 4 + k])];
            if (value >= 0) {
                sextets[k] = static_cast<std::uint32_t>(value);
            } else if (last && k >= 2) {
                // The fill characters land here; their zero bits complete the group without
                // changing the bytes that are kept.
                sextets[k] = 0;
            } else {
                sextets[k] = previous[k];
            }
        }
        // Stores the values after substitution, so a run of unknown characters at one position
        // keeps repeating the last known value across several groups.
        previous = sextets;
        const std::uint32_t group = (sextets[0] << 18) | (sextets[1] << 12) | (sextets[2] << 6) | sextets[3];
        bytes.push_back(static_cast<std::uint8_t>(group >> 16));
        if (!last) {
            bytes.push_back(static_cast<std::uint8_t>(group >> 8));
            bytes.push_back(static_cast<std::uint8_t>(group));
            continue;
        }
        const char third = text[g * 4 + 2];
        const char fourth = text[g * 4 + 3];
        // A '=' in third place leaves one byte whatever the fourth character is; a '=' only in
        // fourth place leaves two.
        if (third != '=') {
            bytes.push_back(static_cast<std::uint8_t>(group >> 8));
            if (fourth != '=') {
                bytes.push_back(static_cast<std::uint8_t>(group));
            }
        }
    }
    return bytes;
}

bool isBase64Text(std::string_view text)
{
    if (text.size() % 4 != 0) {
        return false;
    }
    std::size_t end = text.size();
    if (end > 0 && text[end - 1] == '=') {
        --end;
        // The size is a non-zero multiple of 4 here, so at least three characters remain and the
        // index is in range. At most two fills are stripped; any other '=' fails the alphabet
        // check below, as in "====".
        if (text[end - 1] == '=') {
            --end;
        }
    }
    for (std::size_t i = 0; i < end; ++i) {
        if (base64Values[static_cast<unsigned char>(text[i])] < 0) {
            return false;
        }
    }
    return true;
}

std::vector<std::uint8_t> zlibCompress(std::span<const std::uint8_t> bytes)
{
    std::vector<std::uint8_t> out;
    // Zero-initialising leaves the allocator fields null, which makes zlib use its own allocation
    // functions.
    z_stream stream {};
    if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK) {
        return out;
    }
    std::array<std::uint8_t, zlibStep> window {};
    std::size_t offset = 0;
    bool finished = false;
    while (!finished) {
        // Empty input also takes one pass, with a step of 0 and the finish flag, and so still
        // yields a valid stream.
        const std::size_t step = std::min(zlibStep, bytes.size() - offset);
        // A short step is the last; a length that is a multiple of the step size ends with an
        // empty step carrying the finish flag.
        const int flush = step < zlibStep ? Z_FINISH : Z_NO_FLUSH;
        // The cast only satisfies zlib's non-const pointer type; deflate does not write to its
        // input.
        stream.next_in = const_cast<Bytef*>(bytes.data() + offset);
        stream.avail_in = static_cast<uInt>(step);
        offset += step;
        do {
            stream.next_out = window.data();
            stream.avail_out = static_cast<uInt>(window.size());
            const int result = deflate(&stream, flush);
            const std::size_t produced = window.size() - stream.avail_out;
            out.insert(out.end(), window.begin(), window.begin() + static_cast<std::ptrdiff_t>(produced));
            if (result == Z_STREAM_ERROR) {
                deflateEnd(&stream);
                return {};
            }
        } while (stream.avail_out == 0);
        finished = flush == Z_FINISH;
    }
    deflateEnd(&stream);
    return out;
}

std::vector<std::uint8_t> zlibDecompress(std::span<const std::uint8_t> bytes, bool* complete, std::size_t maxOutput)
{
    std::vector<std::uint8_t> out;
    if (complete != nullptr) {
        *complete = false;
    }
    z_stream stream {};
    if (inflateInit(&stream) != Z_OK) {
        return out;
    }
    std::array<std::uint8_t, zlibStep> window {};
    std::size_t offset = 0;
    bool ended = false;
    bool failed = false;
    while (!ended && !failed && offset < bytes.size()) {
        const std::size_t step = std::min(zlibStep, bytes.size() - offset);
        stream.next_in = const_cast<Bytef*>(bytes.data() + offset);
        stream.avail_in = static_cast<uInt>(step);
        offset += step;
        do {
            stream.next_out = window.data();
            stream.avail_out = static_cast<uInt>(window.size());
            const int result = inflate(&stream, Z_NO_FLUSH);
            std::size_t produced = window.size() - stream.avail_out;
            // The size of `out` never passes maxOutput, so the subtraction cannot wrap. With a
            // limit of 10000, a first full window of 8192 leaves room for 1808 bytes; a larger
            // second window is trimmed to that and marks the run as failed. Output of exactly the
            // limit is accepted.
            if (produced > maxOutput - out.size()) {
                produced = maxOutput - out.size();
                failed = true;
            }
            out.insert(out.end(), window.begin(), window.begin() + static_cast<std::ptrdiff_t>(produced));
            if (result == Z_STREAM_END) {
                ended = true;
            } else if (result != Z_OK) {
                // Corrupt data, or no progress possible: keep what was inflated so far.
                failed = true;
            }
        } while (!ended && !failed && stream.avail_out == 0);
    }
    inflateEnd(&stream);
    // Both flags can be set at once, when the window that reaches the stream's end also exceeds
    // the limit, so `ended` alone does not prove completeness.
    if (complete != nullptr) {
        *complete = ended && !failed;
    }
    return out;
}

std::vector<std::uint8_t> packStringMapBytes(const StringMap& map)
{
    // Four bytes for the count, then two NULs per entry besides its text: a map holding only "a" =
    // "bc" takes 4 + 1 + 2 + 2 = 9 bytes.
    std::size_t total = 4;
    for (const auto& [key, value] : map) {
        total += key.size() + value.size() + 2;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(total);
    appendLittleEndian32(bytes, static_cast<std::uint32_t>(map.size()));
    // The map iterates in ascending key order, so equal maps give identical bytes.
    for (const auto& [key, value] : map) {
        bytes.insert(bytes.end(), key.begin(), key.end());
        bytes.push_back(0);
        bytes.insert(bytes.end(), value.begin(), value.end());
        bytes.push_back(0);
    }
    return bytes;
}

StringMap unpackStringMapBytes(std::span<const std::uint8_t> bytes, bool* complete)
{
    StringMap map;
    if (complete != nullptr) {
        *complete = false;
    }
    if (bytes.size() < 4) {
        return map;
    }
    // Assembled byte by byte, so the result depends on neither the host's byte order nor the
    // alignment of the data.
    const std::uint32_t count = std::uint32_t { bytes[0] } | (std::uint32_t { bytes[1] } << 8)
        | (std::uint32_t { bytes[2] } << 16) | (std::uint32_t { bytes[3] } << 24);
    std::size_t position = 4;
    bool cut = false;
    // Reads from the shared `position` up to the next NUL and steps past it. At the end of the
    // data it returns what is left, possibly an empty string, and sets `cut`.
    const auto readString = [&]() {
        const std::size_t start = position;
        while (position < bytes.size() && bytes[position] != 0) {
            ++position;
        }
        std::string text(reinterpret_cast<const char*>(bytes.data() + start), position - start);
        if (position < bytes.size()) {
            ++position; // the NUL
        } else {
            cut = true;
        }
        return text;
    };
    // Every pair read consumes at least one byte, so the loop ends with the data whatever the
    // count claims.
    std::uint32_t read = 0;
    for (; read < count && position < bytes.size(); ++read) {
        // Key and value are read in separate statements because both calls advance `position`; as
        // arguments of one call their order would be unspecified.
        std::string key = readString();
        std::string value = readString();
        map.insert_or_assign(std::move(key), std::move(value));
    }
    // Fails on a string without its NUL, on fewer pairs than the count claims and on bytes left
    // over after the last pair.
    if (complete != nullptr) {
        *complete = !cut && read == count && position == bytes.size();
    }
    return map;
}

std::string packStringMap(const StringMap& map)
{
    // An empty map still packs to its four count bytes, so the compressor always has input here.
    const std::vector<std::uint8_t> packed = packStringMapBytes(map);
    return base64Encode(zlibCompress(packed));
}

StringMap unpackStringMap(std::string_view text, bool* complete)
{
    if (complete != nullptr) {
        *complete = false;
    }
    const std::vector<std::uint8_t> compressed = base64Decode(text);
    // Covers empty text and text of a wrong length; `complete` stays false for both.
    if (compressed.empty()) {
        return {};
    }
    bool streamComplete = false;
    const std::vector<std::uint8_t> packed = zlibDecompress(compressed, &streamComplete);
    bool mapComplete = false;
    // Runs even when the stream broke off, so the entries inflated before the break are still
    // returned.
    StringMap map = unpackStringMapBytes(packed, &mapComplete);
    // The text needs its own check because base64Decode replaces unknown characters instead of
    // reporting them.
    if (complete != nullptr) {
        *complete = isBase64Text(text) && streamComplete && mapComplete;
    }
    return map;
}
