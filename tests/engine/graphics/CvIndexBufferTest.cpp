/*
 * Checks the CPU copy of an index buffer: erasing, growing, adopting and releasing it, and how the
 * dirty flag leads to an upload that may free the copy.
 */
#include "engine/graphics/CvIndexBuffer.h"

#include "GraphicsTestFakes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class IndexBuffer : public testing::Test {
protected:
    void TearDown() override { indexBufferRegistry().reset(); }
};

TEST_F(IndexBuffer, EraseRemovesARangeCutToTheCopy)
{
    FakeIndexBuffer buffer;
    std::uint8_t* copy = buffer.allocCpuData(50, false);
    for (int i = 0; i < 50; ++i)
        copy[i] = static_cast<std::uint8_t>(i);
    // Cleared by hand, so that the flag seen below comes from the erase.
    buffer.cpuDirty = false;
    // The range 10 to 110 is cut at 50: 40 bytes go and 10 stay.
    buffer.eraseCpuRange(10, 100);
    EXPECT_EQ(buffer.cpuLength(), 10u);
    EXPECT_TRUE(buffer.cpuDirty);
    buffer.eraseCpuRange(60, 5);
    EXPECT_EQ(buffer.cpuLength(), 10u) << "an offset beyond the copy changes nothing";
    // Bytes 2, 3 and 4 go, so the old byte 5 moves down to index 2.
    buffer.eraseCpuRange(2, 3);
    EXPECT_EQ(buffer.cpuLength(), 7u);
    EXPECT_EQ(buffer.cpuData()[2], 5);
    buffer.eraseCpuRange(0, 0);
    EXPECT_EQ(buffer.cpuLength(), 7u);
}

TEST_F(IndexBuffer, ReserveKeepsContentsWhenAsked)
{
    FakeIndexBuffer buffer;
    std::uint8_t* copy = buffer.allocCpuData(4, false);
    std::memcpy(copy, "abcd", 4);
    EXPECT_EQ(buffer.reserveCpuData(2, false, true), copy) << "large enough: unchanged";
    // Growing from 4 to 8 bytes keeps "abcd" because the last argument asks for it; the middle one
    // has the copy freed after the upload.
    std::uint8_t* grown = buffer.reserveCpuData(8, true, true);
    EXPECT_EQ(std::memcmp(grown, "abcd", 4), 0);
    EXPECT_EQ(buffer.cpuLength(), 8u);
    EXPECT_TRUE(buffer.freeCpuAfterUpload);
    buffer.uploadIfDirty();
    EXPECT_EQ(buffer.uploads, 1);
    EXPECT_EQ(buffer.uploaded.size(), 8u);
    EXPECT_EQ(buffer.cpuData(), nullptr);
    // The first upload cleared the dirty flag and freed the copy, so this call does nothing.
    buffer.uploadIfDirty();
    EXPECT_EQ(buffer.uploads, 1);
}

TEST_F(IndexBuffer, AdoptsMallocdBytes)
{
    FakeIndexBuffer buffer;
    auto* bytes = static_cast<std::uint8_t*>(std::malloc(3));
    bytes[0] = 7;
    // The buffer takes the block over, so the test does not free it. Adopted bytes have not been
    // uploaded yet, hence the dirty flag.
    buffer.adoptCpuData(bytes, 3, false);
    EXPECT_EQ(buffer.cpuData(), bytes);
    EXPECT_TRUE(buffer.cpuDirty);
    buffer.releaseCpuData();
    EXPECT_EQ(buffer.cpuLength(), 0u);
}

} // namespace
