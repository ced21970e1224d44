/*
 * Checks a reader that walks a byte buffer with a bounded position, taking binary values, strings
 * and lines from it. A read that needs more bytes than remain yields zeros and sets a failure
 * flag, so callers can read on and check once. Text reads treat the end of the data as a normal
 * terminator. The buffer is either passed in by pointer or decoded from Base64 into the stream.
 */
#include "engine/core/ReadStream.h"

#include "engine/core/BlobCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(ReadStream, ReadsFixedLittleEndianPrimitives)
{
    // 28 bytes, lowest byte first: 78 56 34 12 reads as 0x12345678, and fe ff as 0xfffe, which is
    // -2 when signed.
    const std::uint8_t bytes[] = { 0x78, 0x56, 0x34, 0x12, 0xfe, 0xff, 0x34, 0x12, 0x00, 0x00, 0x80, 0x3f, 0x01, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xf0, 0x3f };
    ReadStream stream(bytes, sizeof(bytes));
    EXPECT_EQ(stream.readUInt32(), 0x12345678u);
    EXPECT_EQ(stream.readInt16(), -2);
    EXPECT_EQ(stream.readUInt16(), 0x1234);
    EXPECT_EQ(stream.readFloat(), 1.0f);
    EXPECT_EQ(stream.readInt64(), static_cast<std::int64_t>(0x8000000000000001ull));
    EXPECT_EQ(stream.readDouble(), 1.0);
    EXPECT_TRUE(stream.atEnd());
    EXPECT_FALSE(stream.failed());
}

TEST(ReadStream, ReadingPastTheEndGivesZerosAndTheFailureFlag)
{
    const std::uint8_t bytes[] = { 0x01, 0x02, 0x03 };
    ReadStream stream(bytes, sizeof(bytes));
    EXPECT_EQ(stream.readUInt16(), 0x0201);
    // One byte is left and four are needed. No partial value is built, and the leftover byte is
    // given up, so the stream is at its end afterwards.
    EXPECT_EQ(stream.readUInt32(), 0u);
    EXPECT_TRUE(stream.failed());
    EXPECT_TRUE(stream.atEnd());
    EXPECT_EQ(stream.readDouble(), 0.0);
    // The non-zero fill shows that a failed readBytes clears the output instead of leaving old
    // contents in it.
    std::uint8_t out[4] = { 9, 9, 9, 9 };
    EXPECT_FALSE(stream.readBytes(out, 4));
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(stream.readCString(), "");
}

TEST(ReadStream, EmptyStreamReadsNothing)
{
    ReadStream stream(nullptr, 0);
    EXPECT_EQ(stream.readInt32(), 0);
    EXPECT_TRUE(stream.failed());
    EXPECT_EQ(stream.readLine(), "");
}

TEST(ReadStream, ReadLineSplitsAtCrLfCrAndLf)
{
    // CR LF counts as one break, whereas the two LFs enclose an empty line. The last line needs no
    // break after it.
    const std::string text = "a\r\nb\rc\n\nd";
    ReadStream stream(text.data(), static_cast<std::int32_t>(text.size()));
    std::vector<std::string> lines;
    while (!stream.atEnd()) {
        lines.push_back(stream.readLine());
    }
    EXPECT_EQ(lines, (std::vector<std::string> { "a", "b", "c", "", "d" }));
    EXPECT_EQ(stream.readLine(), "");
}

TEST(ReadStream, ReadCStringAtTheLastByteWithoutNulEndsAtTheEnd)
{
    // The explicit length keeps the NUL and the c, as the constructor would otherwise stop at the
    // NUL.
    const std::string text = std::string("ab\0c", 4);
    ReadStream stream(text.data(), 4);
    EXPECT_EQ(stream.readCString(), "ab");
    EXPECT_EQ(stream.readCString(), "c");
    EXPECT_TRUE(stream.atEnd());
    EXPECT_FALSE(stream.failed());
}

TEST(ReadStream, ReadLineIntoCopiesAtMostCapacityLessOne)
{
    const std::string text = "abcdef\r\n\ng";
    ReadStream stream(text.data(), static_cast<std::int32_t>(text.size()));
    char buffer[4];
    // A capacity of 4 leaves room for three characters and the NUL. The rest of the line isn't
    // dropped: the next call returns it.
    EXPECT_EQ(stream.readLineInto(buffer, 4), 3);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(stream.readLineInto(buffer, 4), 3);
    EXPECT_STREQ(buffer, "def");
    // The blank line is passed over without a result of its own, unlike with readLine.
    EXPECT_EQ(stream.readLineInto(buffer, 4), 1);
    EXPECT_STREQ(buffer, "g");
}

TEST(ReadStream, SkipLineAndSkipWhitespace)
{
    const std::string text = "first line\r\n\n  \tsecond";
    ReadStream stream(text.data(), static_cast<std::int32_t>(text.size()));
    stream.skipLine();
    // Line breaks count as whitespace too, so this crosses the empty line as well as the indent.
    stream.skipWhitespace();
    EXPECT_EQ(stream.readLine(), "second");
}

TEST(ReadStream, LoadBase64OwnsTheDecodedBytes)
{
    ReadStream stream;
    stream.loadBase64(base64EncodeToString(std::string("\x01\x00\x00\x00hi\0", 7)));
    EXPECT_EQ(stream.size(), 7);
    EXPECT_EQ(stream.readUInt32(), 1u);
    EXPECT_EQ(stream.readCString(), "hi");
    // A new load replaces the old bytes, and text that isn't a whole group of four characters
    // leaves the stream empty.
    stream.loadBase64("abc");
    EXPECT_EQ(stream.size(), 0);
}

TEST(ReadStream, SkipAndSeekAreBounded)
{
    const std::uint8_t bytes[] = { 1, 2, 3, 4 };
    ReadStream stream(bytes, 4);
    EXPECT_TRUE(stream.skip(3));
    EXPECT_EQ(stream.readUInt8(), 4);
    // Seeking back from the end makes the bytes readable again. Index 1 holds the value 2.
    EXPECT_TRUE(stream.seek(1));
    EXPECT_EQ(stream.readUInt8(), 2);
    EXPECT_FALSE(stream.skip(10));
    EXPECT_TRUE(stream.failed());
    EXPECT_FALSE(stream.seek(5));
}
