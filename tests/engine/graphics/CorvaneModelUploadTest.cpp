// Uploads of model streams into a recording vertex buffer.
#include "GraphicsTestFakes.h"
#include "ModelTestMeshes.h"
#include "engine/graphics/CorvaneModel.h"
#include "engine/graphics/CorvaneModelCollection.h"
#include "engine/graphics/GraphicsBootstrap.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class CorvaneModelUploadTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Ownership passes to setGraphicsFactory; the raw pointer is kept so that tests can look
        // at the last recorded buffer.
        auto owned = std::make_unique<RecordingBufferFactory>();
        factory = owned.get();
        setGraphicsFactory(std::move(owned));
        // Slot 0 belongs to the driver's own buffer.
        driverBuffer = factory->createBuffer(2);
    }
    void TearDown() override
    {
        // The model's buffers and the driver buffer go before the factory that made them is
        // removed.
        collection.reset();
        driverBuffer.reset();
        setGraphicsFactory(nullptr);
    }

    // Nothing is uploaded here, so a test can choose whether the CPU data is kept.
    CorvaneModel& load()
    {
        Pmb2File file = cubeWithColoursAndAnimatedNormals();
        collection = std::make_unique<CorvaneModelCollection>();
        EXPECT_TRUE(collection->setContents(std::move(file)));
        collection->finishLoading();
        return *collection->model(0);
    }

    RecordingBufferFactory* factory = nullptr;
    std::unique_ptr<CvBuffer> driverBuffer;
    std::unique_ptr<CorvaneModelCollection> collection;
};

TEST_F(CorvaneModelUploadTest, PacksSingleKeyframeStreamsAtPaddedSizesAndKeepsAnimatedOnes)
{
    CorvaneModel& model = load();
    model.uploadVertexBuffers(false);
    ASSERT_NE(factory->last, nullptr);
    const RecordedBuffer& buffer = *factory->last;
    // Positions and colours go into one buffer, written under a single mapping.
    EXPECT_EQ(buffer.unmaps, 1);
    // 24 positions widened from 6 to 8 bytes, then 24 colours of 4 bytes.
    ASSERT_EQ(buffer.storage.size(), 24u * 8 + 24u * 4);
    EXPECT_EQ(model.streams[0].bufferId(), buffer.slot());
    EXPECT_EQ(model.streams[0].source(), 0u);
    // A stream's source is its byte offset in the shared buffer: the colours begin after 24 * 8 =
    // 192 bytes, and the total is 192 + 96 = 288.
    EXPECT_EQ(model.streams[4].source(), 24u * 8);
    std::int16_t first[4];
    // A padded position is four 16-bit values, 8 bytes: x, y, z and a zero.
    std::memcpy(first, buffer.storage.data(), 8);
    EXPECT_EQ(first[0], 100);
    EXPECT_EQ(first[1], -100);
    EXPECT_EQ(first[2], -100);
    EXPECT_EQ(first[3], 0);
    EXPECT_EQ(buffer.storage[24 * 8], 0x7A);
    EXPECT_EQ(model.streams[0].data(), nullptr);
    // The 3-keyframe normals stay on the CPU.
    EXPECT_EQ(model.streams[1].bufferId(), 0);
    EXPECT_NE(model.streams[1].data(), nullptr);
    EXPECT_TRUE(model.uploaded);
    EXPECT_TRUE(model.indexBuffer->freeCpuAfterUpload);
}

TEST_F(CorvaneModelUploadTest, KeepingCpuDataKeepsTheStreamsReadable)
{
    CorvaneModel& model = load();
    // Keeping the CPU data does not prevent the upload: the stream has a buffer and readable data
    // at once. The index buffer follows the same choice, and the collection can still be saved.
    model.uploadVertexBuffers(true);
    EXPECT_NE(model.streams[0].data(), nullptr);
    EXPECT_NE(model.streams[0].bufferId(), 0);
    EXPECT_FALSE(model.indexBuffer->freeCpuAfterUpload);
    Pmb2File out;
    EXPECT_TRUE(collection->contents(out));
}

TEST_F(CorvaneModelUploadTest, AStreamOnlyOnTheGpuRefusesTheSave)
{
    CorvaneModel& model = load();
    // Passing false drops the CPU copy of the packed streams. Saving needs those bytes, so
    // contents reports the problem and returns false.
    model.uploadVertexBuffers(false);
    Pmb2File out;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(collection->contents(out));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("only on the GPU"), std::string::npos);
}

} // namespace
