// Model vertex uploads into real OpenGL ES buffers, and the collections' reaction to the
// graphics object's shadows-mode event.
#include "GlTestSupport.h"
#include "engine/graphics/CorvaneModel.h"
#include "engine/graphics/CorvaneModelCollection.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/ModelSceneHooks.h"
#include "engine/graphics/gl/CvBuffer_Gl.h"
#include "tests/engine/graphics/ModelTestMeshes.h"

#include <cstring>

namespace {

// The model options are process-wide, so they are reset on both sides of each test to keep one
// test's settings from reaching the next.
class ModelGl : public GlGraphicsTest {
protected:
    void SetUp() override
    {
        GlGraphicsTest::SetUp();
        ModelGraphicsOptions::resetForTest();
    }
    void TearDown() override
    {
        // The collection goes before the base teardown, because its models can hold GL buffers
        // that should be released while the fixture is still up.
        collection.reset();
        ModelGraphicsOptions::resetForTest();
        GlGraphicsTest::TearDown();
    }

    // The returned reference belongs to the collection member, so it lasts until TearDown or the
    // next loadCube call.
    CorvaneModel& loadCube()
    {
        Pmb2File file = cubeWithColoursAndAnimatedNormals();
        collection = std::make_unique<CorvaneModelCollection>();
        // EXPECT rather than ASSERT, since a fatal assertion needs a function that returns void.
        EXPECT_TRUE(collection->setContents(std::move(file)));
        collection->finishLoading();
        return *collection->model(0);
    }

    std::unique_ptr<CorvaneModelCollection> collection;
};

// Needs an ES 3 context, because ES 2 has no core MapBufferRange. If mapping fails the result is
// all zeros at the buffer's full size.
std::vector<std::uint8_t> readVertexBuffer(CvBuffer& buffer)
{
    // Mapping acts on whatever is bound to GL_ARRAY_BUFFER, so the bind has to come first.
    static_cast<CvBuffer_Gl&>(buffer).bind();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(buffer.size));
    void* p = glApi().MapBufferRange(GL_ARRAY_BUFFER, 0, buffer.size, GL_MAP_READ_BIT);
    if (p != nullptr)
        std::memcpy(bytes.data(), p, bytes.size());
    glApi().UnmapBuffer(GL_ARRAY_BUFFER);
    return bytes;
}

TEST_P(ModelGl, UploadsWidenedPositionsAndColoursAtTheirOffsets)
{
    CorvaneModel& model = loadCube();
    model.uploadVertexBuffers(false);
    ASSERT_NE(model.vertexBuffer, nullptr);
    CvBuffer& buffer = *model.vertexBuffer;
    EXPECT_TRUE(buffer.isCreated());
    // 24 positions widened from 6 to 8 bytes, then 24 colours of 4 bytes; the animated
    // normals stay on the CPU.
    EXPECT_EQ(buffer.size, 24 * 8 + 24 * 4);
    EXPECT_EQ(model.streams[0].bufferId(), buffer.slot());
    EXPECT_EQ(model.streams[0].source(), 0u);
    EXPECT_EQ(model.streams[4].bufferId(), buffer.slot());
    // The colours follow the positions in the same buffer, at byte 24 * 8 = 192 of 288.
    EXPECT_EQ(model.streams[4].source(), 24u * 8);
    EXPECT_EQ(model.streams[1].bufferId(), 0);
    EXPECT_NE(model.streams[1].data(), nullptr);
    // Streams only on the GPU keep the model out of batches.
    for (int variant = 0; variant < ModelRenderStates::variants; ++variant)
        EXPECT_NE(model.renderStates.state(variant, 0).noBatch & ModelRenderStates::noBatchGpuOnly, 0) << variant;
    // The checks above hold for both contexts; the readback below is only possible on ES 3.
    if (!es3())
        return;
    const std::vector<std::uint8_t> bytes = readVertexBuffer(buffer);
    // A widened position is three 16-bit coordinates and a fourth that pads it to 8 bytes and must
    // be 0.
    std::int16_t corner[4];
    std::memcpy(corner, bytes.data(), sizeof(corner));
    EXPECT_EQ(corner[0], 100);
    EXPECT_EQ(corner[1], -100);
    EXPECT_EQ(corner[2], -100);
    EXPECT_EQ(corner[3], 0);
    // The last position starts at byte 184, directly before the colours.
    std::memcpy(corner, bytes.data() + 23 * 8, sizeof(corner));
    EXPECT_EQ(corner[3], 0);
    EXPECT_EQ(bytes[24 * 8], 0x7A);
    EXPECT_EQ(bytes.back(), 0x7A);
}

TEST_P(ModelGl, KeepingCpuDataLeavesTheBatchBitClear)
{
    CorvaneModel& model = loadCube();
    // Passing true keeps the CPU copy beside the GPU one, so the model can still join batches.
    model.uploadVertexBuffers(true);
    ASSERT_NE(model.vertexBuffer, nullptr);
    EXPECT_TRUE(model.vertexBuffer->isCreated());
    EXPECT_NE(model.streams[0].data(), nullptr);
    EXPECT_EQ(model.renderStates.state(0, 0).noBatch & ModelRenderStates::noBatchGpuOnly, 0);
}

TEST_P(ModelGl, CollectionsFollowTheGraphicsObjectsShadowsMode)
{
    CorvaneModel& cube = loadCube();
    // A collection destroyed before the event is never called.
    auto gone = std::make_unique<CorvaneModelCollection>();
    // If its event registration outlived it, the dispatches below would call into a destroyed
    // object.
    gone.reset();
    IGraphics& graphics = *getGraphics();
    // The mode is set before the dispatch, which passes only the event and not the new value.
    graphics.shadowMode = 2;
    graphics.dispatch(GRAPHICS_EVENT_SHADOWS_CHANGED);
    EXPECT_TRUE(cube.hasShadowData(2));
    EXPECT_FALSE(cube.hasShadowData(1));
    EXPECT_EQ(cube.shadowRenderStates.size(), 1u);
    graphics.shadowMode = 1;
    graphics.dispatch(GRAPHICS_EVENT_SHADOWS_CHANGED);
    EXPECT_TRUE(cube.hasShadowData(1));
    graphics.shadowMode = 0;
    graphics.dispatch(GRAPHICS_EVENT_SHADOWS_CHANGED);
    // Mode 0 drops the shadow data built for the earlier modes.
    EXPECT_FALSE(cube.hasShadowData(2));
    graphics.shadowMode = 0;
}

// Runs each ModelGl test twice, once per context version, with glVersionName supplying the suffix
// of the test name.
INSTANTIATE_TEST_SUITE_P(Contexts, ModelGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
