/*
 * Exercises three layers that together turn a string map into text. A map is laid out as a 32-bit
 * little-endian count followed by NUL-terminated keys and values, then compressed with zlib, then
 * written as Base64; unpacking runs the same steps backwards. Damaged input yields whatever could
 * be read rather than an error. The optional complete flag is what tells a full result from a
 * partial one, so most decoding tests check both.
 */
#include "engine/core/BlobCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> bytesOf(std::string_view text)
{
    return { text.begin(), text.end() };
}

std::string textOf(const std::vector<std::uint8_t>& bytes)
{
    return { bytes.begin(), bytes.end() };
}

struct Base64Case {
    const char* plain;
    const char* encoded;
};

// RFC 4648, section 10.
const Base64Case rfc4648Vectors[] = {
    { "", "" },
    { "f", "Zg==" },
    { "fo", "Zm8=" },
    { "foo", "Zm9v" },
    { "foob", "Zm9vYg==" },
    { "fooba", "Zm9vYmE=" },
    { "foobar", "Zm9vYmFy" },
    { "abc", "YWJj" },
    { "ab", "YWI=" },
    { "a", "YQ==" },
};

} // namespace

TEST(BlobCodec, Base64EncodesTheRfc4648Vectors)
{
    for (const Base64Case& c : rfc4648Vectors) {
        EXPECT_EQ(base64EncodeToString(c.plain), c.encoded) << c.plain;
    }
}

TEST(BlobCodec, Base64DecodesTheRfc4648Vectors)
{
    for (const Base64Case& c : rfc4648Vectors) {
        EXPECT_EQ(textOf(base64Decode(c.encoded)), c.plain) << c.encoded;
        EXPECT_TRUE(isBase64Text(c.encoded)) << c.encoded;
    }
}

// 37 leaves a remainder of 1 when divided by 3, so successive lengths go through each of the three
// tail sizes and thus through two, one and no padding characters.
TEST(BlobCodec, Base64RoundTripsEveryByteValue)
{
    std::vector<std::uint8_t> all(256);
    for (int i = 0; i < 256; ++i) {
        all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    }
    for (std::size_t length = 0; length <= all.size(); length += 37) {
        const std::vector<std::uint8_t> part(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_EQ(base64Decode(base64Encode(part)), part);
    }
}

TEST(BlobCodec, Base64DecodeOfTextNotAMultipleOfFourIsEmpty)
{
    EXPECT_TRUE(base64Decode("YWJjZ").empty());
    EXPECT_TRUE(base64Decode("YWJ").empty());
    EXPECT_FALSE(isBase64Text("YWJjZ"));
}

// Decoding does not stop at a foreign character, so callers that need to know whether the text was
// well formed have to ask isBase64Text, which also refuses padding inside the text.
TEST(BlobCodec, Base64DecodeKeepsThePreviousGroupsValueForForeignCharacters)
{
    // "!" in the second group's first position takes the first group's value there ('Y').
    EXPECT_EQ(base64Decode("YWJj!WJj"), base64Decode("YWJjYWJj"));
    // In the first group a foreign character counts as 0 ('A').
    EXPECT_EQ(base64Decode("!WJj"), base64Decode("AWJj"));
    // In the last group's third and fourth positions it counts as 0.
    EXPECT_EQ(base64Decode("YW!!"), base64Decode("YWAA"));
    EXPECT_FALSE(isBase64Text("YW!!"));
    EXPECT_FALSE(isBase64Text("Y=JjYWJj"));
}

TEST(BlobCodec, ZlibRoundTripsAcrossStepBoundaries)
{
    // Lengths one below, at and one above 8192, and a whole multiple of it, catch output that is
    // lost or repeated when a buffer fills exactly as the data ends.
    for (std::size_t length : { std::size_t { 0 }, std::size_t { 1 }, std::size_t { 8191 }, std::size_t { 8192 },
             std::size_t { 8193 }, std::size_t { 3 * 8192 }, std::size_t { 100000 } }) {
        std::vector<std::uint8_t> input(length);
        for (std::size_t i = 0; i < length; ++i) {
            input[i] = static_cast<std::uint8_t>((i * 7919) ^ (i >> 5));
        }
        const std::vector<std::uint8_t> compressed = zlibCompress(input);
        // Even empty input gives bytes, because a zlib stream always has a header and a checksum.
        ASSERT_FALSE(compressed.empty()) << length;
        bool complete = false;
        EXPECT_EQ(zlibDecompress(compressed, &complete), input) << length;
        EXPECT_TRUE(complete) << length;
    }
}

TEST(BlobCodec, ZlibDecompressOfAStreamCutInHalfGivesAPrefixAndNoError)
{
    std::vector<std::uint8_t> input(50000);
    for (std::size_t i = 0; i < input.size(); ++i) {
        input[i] = static_cast<std::uint8_t>(i * 31 + (i >> 8));
    }
    std::vector<std::uint8_t> compressed = zlibCompress(input);
    compressed.resize(compressed.size() / 2);
    // Starts as true so that the check below proves the function wrote false.
    bool complete = true;
    const std::vector<std::uint8_t> output = zlibDecompress(compressed, &complete);
    EXPECT_FALSE(complete);
    // Has to stop the test on failure, because std::equal would otherwise read past the end of the
    // input.
    ASSERT_LE(output.size(), input.size());
    EXPECT_TRUE(std::equal(output.begin(), output.end(), input.begin()));
}

// A zlib header needs 8 in the low four bits of its first byte. The letter 't' is 0x74, which has
// 4 there, so decoding fails before any output.
TEST(BlobCodec, ZlibDecompressOfGarbageGivesNothingAndIncomplete)
{
    bool complete = true;
    EXPECT_TRUE(zlibDecompress(bytesOf("this is not a zlib stream"), &complete).empty());
    EXPECT_FALSE(complete);
}

// A megabyte of zeros shrinks to a tiny stream, so the size of the input says nothing about the
// size of the output. The limit is exact: 10000 is no multiple of 8192, so output cannot merely
// stop at a round block.
TEST(BlobCodec, ZlibDecompressStopsAtTheOutputLimit)
{
    const std::vector<std::uint8_t> zeros(1 << 20);
    const std::vector<std::uint8_t> compressed = zlibCompress(zeros);
    bool complete = true;
    EXPECT_EQ(zlibDecompress(compressed, &complete, 10000).size(), 10000u);
    EXPECT_FALSE(complete);
}

TEST(BlobCodec, PackedMapBytesAreCountThenNulTerminatedPairs)
{
    const StringMap map = { { "b", "" }, { "a", "1" } };
    // Pairs come out in key order, not in the order they were listed, and the empty value of "b"
    // is nothing but its NUL.
    const std::vector<std::uint8_t> expected = { 0x02, 0x00, 0x00, 0x00, 'a', 0x00, '1', 0x00, 'b', 0x00, 0x00 };
    EXPECT_EQ(packStringMapBytes(map), expected);
}

TEST(BlobCodec, EmptyMapPacksToTheCompressedFourZeroBytes)
{
    const std::vector<std::uint8_t> zeros(4, 0);
    EXPECT_EQ(packStringMap({}), base64Encode(zlibCompress(zeros)));
    EXPECT_TRUE(unpackStringMap(packStringMap({})).empty());
}

// Nesting works because a packed map is Base64 text, which holds no NUL that could end the value
// early.
TEST(BlobCodec, PackedMapRoundTripsNestedPackedValues)
{
    const StringMap inner = { { "x", "1" }, { "y", "two" } };
    const StringMap outer = { { "child", packStringMap(inner) }, { "name", "abc" }, { "empty", "" } };
    const StringMap restored = unpackStringMap(packStringMap(outer));
    EXPECT_EQ(restored, outer);
    EXPECT_EQ(unpackStringMap(restored.at("child")), inner);
}

// The count is only an upper limit, and reading stops at the end of the data. With a count of 9
// and the bytes k, NUL, v, NUL, k, the last k is taken as a key with an empty value and replaces
// "v". A repeated key keeps its last value, and pairs beyond the count are ignored.
TEST(BlobCodec, UnpackIsBoundedByTheDataWhateverTheCountSays)
{
    struct Case {
        std::vector<std::uint8_t> packed;
        StringMap expected;
    };
    const Case cases[] = {
        { {}, {} },
        { { 0x05, 0x00 }, {} },
        { { 0xff, 0xff, 0xff, 0xff }, {} },
        { { 0xff, 0xff, 0xff, 0xff, 'k', 0x00, 'v' }, { { "k", "v" } } },
        { { 0x09, 0x00, 0x00, 0x00, 'k', 0x00, 'v', 0x00, 'k' }, { { "k", "" } } },
        { { 0x01, 0x00, 0x00, 0x00, 'a', 0x00, '1', 0x00, 'b', 0x00, '2', 0x00 }, { { "a", "1" } } },
        { { 0x02, 0x00, 0x00, 0x00, 'a', 0x00, '1', 0x00, 'a', 0x00, '2', 0x00 }, { { "a", "2" } } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(unpackStringMapBytes(c.packed), c.expected);
    }
}

TEST(BlobCodec, UnpackOfUndecodableTextIsEmpty)
{
    EXPECT_TRUE(unpackStringMap("abc").empty());
    EXPECT_TRUE(unpackStringMap("").empty());
    // Valid Base64, but it decodes to six zero bytes, which are no zlib stream.
    EXPECT_TRUE(unpackStringMap("AAAAAAAA").empty());
}

TEST(BlobCodec, UnpackTellsWhetherTheWholeTextDecoded)
{
    const StringMap map = { { "a", "1" }, { "level", "7" } };
    const std::string text = packStringMap(map);
    bool complete = false;
    EXPECT_EQ(unpackStringMap(text, &complete), map);
    EXPECT_TRUE(complete);

    bool emptyComplete = false;
    EXPECT_TRUE(unpackStringMap(packStringMap({}), &emptyComplete).empty());
    EXPECT_TRUE(emptyComplete);

    // Every cut of the text, and foreign text, reports an incomplete decode.
    for (std::size_t length = 0; length < text.size(); ++length) {
        bool cutComplete = true;
        (void)unpackStringMap(text.substr(0, length), &cutComplete);
        EXPECT_FALSE(cutComplete) << length;
    }
    // The text is sixteen characters long, so its length alone does not give it away.
    bool foreignComplete = true;
    (void)unpackStringMap("not a packed map", &foreignComplete);
    EXPECT_FALSE(foreignComplete);
}

TEST(BlobCodec, UnpackBytesReportsMissingPairsAndTrailingBytes)
{
    struct Case {
        std::vector<std::uint8_t> bytes;
        bool complete;
    };
    const Case cases[] = {
        { { 0x01, 0x00, 0x00, 0x00, 'a', 0x00, '1', 0x00 }, true },
        { { 0x02, 0x00, 0x00, 0x00, 'a', 0x00, '1', 0x00 }, false }, // a pair short
        { { 0x01, 0x00, 0x00, 0x00, 'a', 0x00, '1' }, false }, // value without its NUL
        { { 0x01, 0x00, 0x00, 0x00, 'a', 0x00, '1', 0x00, 'x' }, false }, // bytes after the pairs
        { { 0x01, 0x00 }, false }, // shorter than the count
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected answer, so a flag left unwritten fails the check.
        bool complete = !c.complete;
        (void)unpackStringMapBytes(c.bytes, &complete);
        EXPECT_EQ(complete, c.complete);
    }
}
