/*
 * Checks the byte format that carries messages over a stream, and how the reader behaves on
 * damaged input. A frame is a four-byte length, then a one-byte kind, then fields that each have a
 * four-byte length of their own. Tests feed bytes to a reader and ask it for frames until it
 * reports that it needs more or has failed. Failure is final for that reader, so each case starts
 * with a new one.
 */
#include "engine/platform/host/GameKitWire.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using GameKitWire::Frame;
using GameKitWire::Reader;

std::vector<std::uint8_t> bytesOf(const std::string& text)
{
    return { text.begin(), text.end() };
}

// Writes the length with its most significant byte first, as the reader expects it: 1001 is 0x3e9
// and becomes the bytes 00 00 03 e9.
std::string lengthPrefix(std::uint32_t length)
{
    return { static_cast<char>(length >> 24), static_cast<char>((length >> 16) & 0xff),
        static_cast<char>((length >> 8) & 0xff), static_cast<char>(length & 0xff) };
}

} // namespace

TEST(GameKitWireTest, FramesComeBackWholeHoweverTheStreamIsCut)
{
    // The fields include an empty one and one that starts with a zero byte. The explicit size of 2
    // keeps that byte, since a string built from the bare literal would end at it.
    const std::string stream = GameKitWire::encodeFrame(7, { "alpha", "", std::string(1000, 'x') })
        + GameKitWire::encodeFrame(9, { std::string("\0z", 2) });
    // A step of 1 cuts inside every length prefix, while the whole size delivers both frames in
    // one feed. That is why the loop below asks for frames repeatedly after each feed.
    for (std::size_t step : { std::size_t(1), std::size_t(3), std::size_t(64), stream.size() }) {
        Reader reader;
        std::vector<Frame> frames;
        for (std::size_t at = 0; at < stream.size(); at += step) {
            const auto part = bytesOf(stream.substr(at, step));
            reader.feed(part.data(), part.size());
            Frame frame;
            while (reader.next(frame) == Reader::Result::frame)
                frames.push_back(frame);
        }
        ASSERT_EQ(frames.size(), 2u) << "step " << step;
        EXPECT_EQ(frames[0].kind, 7);
        EXPECT_EQ(frames[0].fields, (std::vector<std::string> { "alpha", "", std::string(1000, 'x') }));
        EXPECT_EQ(frames[1].fields, (std::vector<std::string> { std::string("\0z", 2) }));
        EXPECT_EQ(reader.buffered(), 0u);
    }
}

TEST(GameKitWireTest, DamagedStreamsEndTheConnectionOrWaitForMore)
{
    // The literal is split because a hex escape takes every hex digit after it, and a, b and c
    // would be read as part of \x03.
    const std::string field = std::string("\0\0\0\x03", 4) + "abc";
    struct Case {
        const char* name;
        std::string bytes;
        Reader::Result expected;
    };
    // The frame length counts the kind and the fields but not itself. The truncated body announces
    // 20 and brings 1 + 7 = 8 bytes, so the reader waits. The field longer than its frame claims 9
    // bytes where 8 - 1 - 4 = 3 remain, which no further input can mend, so it fails. At the exact
    // limit, 1 + 4 + (limit - 5) adds up to the limit.
    const std::vector<Case> cases = {
        { "a truncated length", std::string("\0\0", 2), Reader::Result::needMore },
        { "a truncated body", lengthPrefix(20) + std::string("\x01", 1) + field, Reader::Result::needMore },
        { "an empty frame", lengthPrefix(0), Reader::Result::failed },
        { "one byte above the limit", lengthPrefix(GameKitWire::MAX_FRAME_BYTES + 1), Reader::Result::failed },
        { "the largest length", lengthPrefix(0xffffffffu), Reader::Result::failed },
        { "a field longer than the frame", lengthPrefix(8) + std::string("\x01\0\0\0\x09", 5) + "abc",
            Reader::Result::failed },
        { "a cut field length", lengthPrefix(3) + std::string("\x01\0\0", 3), Reader::Result::failed },
        { "garbage", std::string("\x7f\xff\xfe\x00garbage", 11), Reader::Result::failed },
        { "the limit exactly, all there",
            lengthPrefix(GameKitWire::MAX_FRAME_BYTES) + std::string("\x01", 1)
                + lengthPrefix(GameKitWire::MAX_FRAME_BYTES - 5) + std::string(GameKitWire::MAX_FRAME_BYTES - 5, 'p'),
            Reader::Result::frame },
    };
    for (const Case& c : cases) {
        Reader reader;
        const auto bytes = bytesOf(c.bytes);
        reader.feed(bytes.data(), bytes.size());
        Frame frame;
        EXPECT_EQ(reader.next(frame), c.expected) << c.name;
        if (c.expected == Reader::Result::failed) {
            EXPECT_FALSE(reader.error().empty()) << c.name;
            // Nothing more is taken from a failed stream, and nothing of it is kept.
            const auto good = bytesOf(GameKitWire::encodeFrame(1, { "ok" }));
            reader.feed(good.data(), good.size());
            EXPECT_EQ(reader.next(frame), Reader::Result::failed) << c.name;
            EXPECT_EQ(reader.buffered(), 0u) << c.name;
        }
    }
}

TEST(GameKitWireTest, AnOversizeLengthFailsBeforeItsBytesArrive)
{
    // Only the header has come: the reader refuses at once instead of waiting for (and
    // holding) what the length announces.
    Reader reader;
    const auto header = bytesOf(lengthPrefix(GameKitWire::MAX_FRAME_BYTES + 1));
    reader.feed(header.data(), header.size());
    Frame frame;
    EXPECT_EQ(reader.next(frame), Reader::Result::failed);
}

TEST(GameKitWireTest, NumbersMustFillTheTextAndStayInRange)
{
    EXPECT_EQ(GameKitWire::readNumber("42", 0, 100), 42);
    EXPECT_EQ(GameKitWire::readNumber("-1", -5, 5), -1);
    // The same -1 was accepted above, where the range began at -5. The last text has twenty digits
    // and exceeds even an unsigned 64-bit integer.
    for (const char* bad : { "", "4x", " 4", "101", "-1", "99999999999999999999" })
        EXPECT_FALSE(GameKitWire::readNumber(bad, 0, 100)) << bad;
}
