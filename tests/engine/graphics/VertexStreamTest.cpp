/*
 * Checks how a VertexStream stores, grows, trims and blends its elements, and how it reports
 * changes to the Geometry that owns it. Most tests fill a stream through the append calls and then
 * read back its counts, raw data or change counters. The keyed tests instead share a two-keyframe
 * fixture and read blended values through writeFrame. No GPU is needed, because the one test that
 * attaches a buffer uses a stub with only a registry slot. The last test covers IndexRange on its
 * own.
 */
#include "engine/graphics/VertexStream.h"

#include "engine/graphics/CvBuffer.h"
#include "engine/graphics/Geometry.h"
#include "engine/graphics/IndexRange.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// A vertex buffer without GPU storage: only its registry slot matters here.
class SlotOnlyBuffer : public CvBuffer {
public:
    // The base constructor is what gives the object its slot; the overrides below only satisfy the
    // interface.
    SlotOnlyBuffer()
        : CvBuffer(0)
    {
    }
    bool isCreated() const override { return false; }
    void* mapWithUsage(std::uint8_t, std::int32_t) override { return nullptr; }
    void setData(std::int32_t, const void*) override { }
    void* map(std::int32_t) override { return nullptr; }
    void unmap() override { }
};

TEST(VertexStream, ThreeBytesPadToFourInsideAGpuBufferOnly)
{
    VertexStream stream;
    ASSERT_TRUE(stream.init(3, VERTEX_UINT8, 3, 0, true));
    EXPECT_EQ(stream.elementSize(), 3);
    EXPECT_EQ(stream.paddedElementSize(), 4);
    EXPECT_EQ(stream.stride(), 3);
    // The type sits in the low four bits and the component count starts at bit 4, so three
    // components contribute 0x30. The mask limits the check to the low nine bits.
    EXPECT_EQ(stream.formatWord() & 0x1FF, VERTEX_UINT8 | (3 << 4) | 0x80 | 0x100);

    // Slot 0 is the driver's own buffer: a buffer must take a later slot to count.
    SlotOnlyBuffer first;
    SlotOnlyBuffer second;
    // Both buffers are alive at once and so hold different slots: if first took slot 0, second
    // cannot have it.
    const CvBuffer& placed = first.slot() != 0 ? first : second;
    // Attaching a buffer switches the stride from the packed 3 bytes to the padded 4, and the 64
    // comes back as source(). Detaching below restores the packed stride.
    stream.setBuffer(&placed, 64);
    EXPECT_EQ(stream.bufferId(), placed.slot());
    EXPECT_EQ(stream.source(), 64u);
    EXPECT_EQ(stream.stride(), 4);
    stream.setBuffer(nullptr, 0);
    EXPECT_EQ(stream.bufferId(), 0);
    EXPECT_EQ(stream.stride(), 3);
}

TEST(VertexStream, RefusesFormatsOutsideTheTypeTable)
{
    VertexStream stream;
    EXPECT_FALSE(stream.init(0, 8, 3, 0, false));
    EXPECT_FALSE(stream.setFormat(VERTEX_FLOAT, 0, false));
    EXPECT_FALSE(stream.setFormat(VERTEX_FLOAT, 5, false));
    // Refused formats leave the element size at 0 rather than half set.
    EXPECT_EQ(stream.elementSize(), 0);
    EXPECT_TRUE(stream.setFormat(VERTEX_FLOAT, 2, false));
    EXPECT_EQ(stream.elementSize(), 8);
    // Two floats take 8 bytes, already a multiple of four, so nothing is added.
    EXPECT_EQ(stream.paddedElementSize(), 8);
}

TEST(VertexStream, AppendsGrowToExactlyOneMore)
{
    VertexStream stream;
    stream.init(5, VERTEX_FLOAT, 2, 0, false);
    ASSERT_TRUE(stream.reserve(8));
    for (int i = 0; i < 8; ++i) {
        stream.append2f(float(i), float(-i));
    }
    EXPECT_EQ(stream.capacity(), 8u);
    // The ninth element does not fit in the reserved eight; capacity becomes 9, not a doubled 16.
    stream.append2f(8.0f, -8.0f);
    EXPECT_EQ(stream.capacity(), 9u);
    EXPECT_EQ(stream.count(), 9u);
    // Read the pointer only after the last append, since growing can move the block.
    const float* values = reinterpret_cast<const float*>(stream.data());
    // Element 8 with two components per element starts at float 16. Index 3, the second component
    // of element 1, shows that older data survived the growth.
    EXPECT_EQ(values[16], 8.0f);
    EXPECT_EQ(values[17], -8.0f);
    EXPECT_EQ(values[3], -1.0f);
}

TEST(VertexStream, RemovingEverythingFromTheStartFreesTheBlock)
{
    VertexStream stream;
    stream.init(0, VERTEX_FLOAT, 1, 0, false);
    for (int i = 0; i < 5; ++i) {
        stream.append1f(float(i));
    }
    // Takes out elements 1 and 2, so 0 1 2 3 4 becomes 0 3 4 with the tail moved down.
    stream.removeRange(1, 2);
    ASSERT_EQ(stream.count(), 3u);
    const float* values = reinterpret_cast<const float*>(stream.data());
    EXPECT_EQ(values[0], 0.0f);
    EXPECT_EQ(values[1], 3.0f);
    EXPECT_EQ(values[2], 4.0f);
    stream.removeRange(2, 100); // clamped to the count
    EXPECT_EQ(stream.count(), 2u);
    stream.removeRange(0, stream.count());
    EXPECT_EQ(stream.count(), 0u);
    EXPECT_EQ(stream.data(), nullptr);
    // A start beyond the count, here on an already empty stream, changes nothing.
    stream.removeRange(5, 1);
    EXPECT_EQ(stream.count(), 0u);
}

TEST(VertexStream, ChangesMoveTheOwnersCounter)
{
    Geometry geometry;
    VertexStream stream;
    stream.init(0, VERTEX_FLOAT, 3, 0, false);
    ASSERT_TRUE(geometry.addStream(&stream));
    EXPECT_EQ(geometry.floatPositions, 1);
    const std::uint32_t before = geometry.changeCounter;
    stream.append3f(1, 2, 3);
    EXPECT_EQ(geometry.changeCounter, before + 1);
    const std::uint32_t own = stream.changeCounter();
    stream.truncate(1); // not below the count: nothing
    EXPECT_EQ(stream.changeCounter(), own);
    stream.truncate(0);
    // A truncate that really shortens the stream moves both its own counter and the owner's.
    EXPECT_EQ(stream.changeCounter(), own + 1);
    EXPECT_EQ(geometry.changeCounter, before + 2);
    // The stream is already empty here, yet clear still counts as a change.
    stream.clear();
    EXPECT_EQ(geometry.changeCounter, before + 3);
}

TEST(Geometry, AStreamJoinsOneOwnerButStaysInTheFirstArray)
{
    Geometry first;
    Geometry second;
    VertexStream stream;
    stream.init(2, VERTEX_INT8, 3, 0, true);
    first.addStream(&stream);
    // The second add takes over ownership but does not remove the stream from the first geometry's
    // array, so later changes reach only the second geometry's counter.
    second.addStream(&stream);
    EXPECT_EQ(stream.owner(), &second);
    EXPECT_TRUE(first.hasStream(&stream));
    const std::uint32_t firstCounter = first.changeCounter;
    stream.append3b(1, 2, 3);
    EXPECT_EQ(first.changeCounter, firstCounter);
    first.removeStream(&stream);
    EXPECT_EQ(stream.owner(), &second); // not the first one's to clear
    second.removeStream(&stream);
    EXPECT_EQ(stream.owner(), nullptr);
}

TEST(Geometry, OwnerLinksClearWhenTheGeometryDies)
{
    VertexStream stream;
    stream.init(0, VERTEX_FLOAT, 3, 0, false);
    {
        // The inner scope destroys the geometry while the stream is still alive, which must not
        // leave a dangling owner pointer.
        Geometry geometry;
        geometry.addStream(&stream);
        EXPECT_EQ(stream.owner(), &geometry);
    }
    EXPECT_EQ(stream.owner(), nullptr);
    stream.append3f(0, 0, 0); // no owner to touch
}

TEST(Geometry, FixedStreamsJoinNoGeometryAndTheCountIsCapped)
{
    Geometry geometry;
    VertexStream fixed;
    fixed.setFixed(true);
    geometry.addStream(&fixed);
    EXPECT_EQ(fixed.owner(), nullptr);
    std::vector<std::unique_ptr<VertexStream>> streams;
    for (int i = 0; i < 130; ++i) {
        streams.push_back(std::make_unique<VertexStream>());
        geometry.addStream(streams.back().get());
    }
    // 130 streams are offered and the last three are not taken.
    EXPECT_EQ(geometry.streamCount(), 127);
}

// The stream is given the address of the timeline beside it, so the two must stay together; a
// copied KeyedStream would still point at the original's timeline.
struct KeyedStream {
    KeyframeTimeline timeline;
    VertexStream stream;

    // Two keyframes of two float components, one element; frames 0 and 10 are slots 0, 1.
    KeyedStream()
    {
        // Eleven entries cover frames 0 to 10. Frames 1 to 9 stay on slot 0, the keyframe at or
        // before them.
        timeline.slotOfFrame.assign(11, 0);
        timeline.slotOfFrame[10] = 1;
        timeline.frameOfSlot = { 0, 10 };
        stream.init(0, VERTEX_FLOAT, 2, 1, false);
        stream.setExternalData(2, &timeline);
        // The block must exist before the memcpy below writes through data().
        stream.allocate();
        stream.setKeyframeMap({ 0, 1 });
        // Keyframe 0 is (0, 100) and keyframe 1 is (10, 200).
        const float values[] = { 0.0f, 100.0f, 10.0f, 200.0f };
        std::memcpy(stream.data(), values, sizeof(values));
    }
};

TEST(VertexStream, KeyedFramesBlendBetweenSlotsAndSnapOnAKeyframe)
{
    KeyedStream keyed;
    float out[2] = {};
    auto bytes = std::span(reinterpret_cast<std::uint8_t*>(out), sizeof(out));
    // Frame 5 lies halfway between frames 0 and 10, so the result is 0 + 10 * 0.5 = 5 and 100 +
    // 100 * 0.5 = 150.
    ASSERT_TRUE(keyed.stream.writeFrame(bytes, 5.0f));
    EXPECT_FLOAT_EQ(out[0], 5.0f);
    EXPECT_FLOAT_EQ(out[1], 150.0f);
    // A plain blend would give 0.005 here; the exact 0 shows the snap to the near keyframe.
    ASSERT_TRUE(keyed.stream.writeFrame(bytes, 0.005f));
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    // Past the last frame: the last frame's slot, keyframe 1.
    ASSERT_TRUE(keyed.stream.writeFrame(bytes, 99.0f));
    EXPECT_FLOAT_EQ(out[0], 10.0f);
    ASSERT_TRUE(keyed.stream.writeFrame(bytes, -5.0f));
    EXPECT_FLOAT_EQ(out[0], 0.0f);
}

TEST(VertexStream, KeyframeIndicesOutsideTheStreamAreNotFollowed)
{
    KeyedStream keyed;
    // The stream holds two keyframes, so 7 and 9 are both out of range, as is slot 40 in a
    // timeline of two slots.
    keyed.stream.setKeyframeMap({ 7, 9 });
    keyed.timeline.slotOfFrame[3] = 40;
    // Starting at -1 proves that writeFrame wrote the 0 instead of leaving the output alone.
    float out[2] = { -1, -1 };
    auto bytes = std::span(reinterpret_cast<std::uint8_t*>(out), sizeof(out));
    ASSERT_TRUE(keyed.stream.writeFrame(bytes, 3.0f));
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    ASSERT_TRUE(keyed.stream.writeFrame(bytes, 5.0f));
    EXPECT_FLOAT_EQ(out[0], 0.0f);
}

TEST(VertexStream, PackedVectorsWidenIntoPaddedSlots)
{
    VertexStream stream;
    stream.init(2, VERTEX_INT8, 3, 0, true);
    stream.append3b(1, 2, 3);
    stream.append3b(4, 5, 6);
    std::uint8_t out[8] = {};
    ASSERT_TRUE(stream.writeFrame(out, 0.0f));
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[2], 3);
    // The second element starts at byte 4, not 3, because each one takes a padded slot.
    EXPECT_EQ(out[4], 4);
    EXPECT_EQ(out[6], 6);
    // Two padded elements need 8 bytes, so a 7-byte target is refused.
    std::uint8_t small[7] = {};
    EXPECT_FALSE(stream.writeFrame(small, 0.0f));
}

TEST(VertexStream, ResetForgetsWithoutFreeing)
{
    VertexStream stream;
    stream.init(0, VERTEX_FLOAT, 1, 0, false);
    stream.append1f(1.0f);
    // Saved first because reset drops the stream's only pointer to the block; the test must then
    // free it itself.
    std::uint8_t* block = stream.data();
    stream.reset();
    EXPECT_EQ(stream.data(), nullptr);
    EXPECT_EQ(stream.kind(), VertexStream::noKind);
    std::free(block);
}

TEST(IndexRangeTest, SettersFillCountsAndPrimitive)
{
    IndexRange range;
    EXPECT_EQ(range.primitive, 4);
    EXPECT_EQ(range.indexType, 3);
    // Five primitives of three indices each give an index count of 15.
    range.set(nullptr, 12, 5, 3);
    EXPECT_EQ(range.indexCount, 15u);
    EXPECT_EQ(range.primitiveCount, 5u);
    // The same range object is reused, so each setter has to overwrite the primitive left by the
    // one before.
    range.setStrip(nullptr, 0, 7, 5, 3);
    EXPECT_EQ(range.primitive, 5);
    range.setNonIndexed(1, 6);
    EXPECT_EQ(range.indexCount, 6u);
    EXPECT_EQ(range.primitiveCount, 5u);
    EXPECT_EQ(range.primitive, 1);
}

} // namespace
