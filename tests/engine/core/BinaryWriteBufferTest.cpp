/*
 * Checks that values appended to a growing byte buffer land back to back with no padding or length
 * prefixes, and that the buffer can be emptied, released and turned into Base64.
 */
#include "engine/core/BinaryWriteBuffer.h"

#include "engine/core/BlobCodec.h"

#include <gtest/gtest.h>

TEST(BinaryWriteBuffer, WritesLittleEndianFieldsAndNulTerminatedStrings)
{
    BinaryWriteBuffer buffer;
    buffer.appendInt32(1);
    buffer.appendString("x");
    buffer.appendFloat(2.0f);
    buffer.appendInt64(-2);
    buffer.appendDouble(1.0);
    // The 26 bytes are 4 for the int, 2 for "x" and its NUL, 4 for 2.0f (0x40000000), 8 for -2 and
    // 8 for 1.0 (0x3ff0000000000000).
    const std::vector<std::uint8_t> expected = { 0x01, 0x00, 0x00, 0x00, 'x', 0x00, 0x00, 0x00, 0x00, 0x40, 0xfe, 0xff,
        0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xf0, 0x3f };
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.bytes().begin(), buffer.bytes().end()), expected);
    EXPECT_EQ(base64Decode(buffer.toBase64()), expected);
}

TEST(BinaryWriteBuffer, EmptyBufferGivesEmptyTextAndClearForgetsTheContents)
{
    BinaryWriteBuffer buffer;
    EXPECT_EQ(buffer.toBase64(), "");
    buffer.appendString("abc");
    buffer.reserve(100);
    EXPECT_GE(buffer.capacity(), 100u);
    buffer.clear();
    EXPECT_EQ(buffer.length(), 0u);
    EXPECT_EQ(buffer.toBase64(), "");
    buffer.free();
    EXPECT_EQ(buffer.capacity(), 0u);
}
