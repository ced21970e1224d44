// The shared screen quad: made on the graphics-restored event, made again without leaking, released
// on the tearing-down events, and covering clip space when drawn.
#include "GlTestSupport.h"
#include "engine/core/GlobalEvents.h"
#include "engine/graphics/CvIndexBuffer.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/IndexRange.h"
#include "engine/graphics/SharedQuad.h"
#include "engine/graphics/VertexStream.h"

#include <cstring>

namespace {

// The quad is held outside the fixture, so a test that ends with it still made must give it back
// here, ahead of the base teardown. A test that has already released it loses nothing, as a second
// release adds nothing to the release list.
class SharedQuadGl : public GlGraphicsTest {
protected:
    void TearDown() override
    {
        releaseSharedQuad();
        GlGraphicsTest::TearDown();
    }
};

TEST_P(SharedQuadGl, TheQuadLiesJustInFrontOfTheFarPlane)
{
    createSharedQuad();
    ASSERT_NE(sharedQuadStream(), nullptr);
    const IndexRange& range = sharedQuadRange();
    EXPECT_NE(range.indexBuffer, nullptr);
    EXPECT_EQ(range.indexCount, 4u);
    EXPECT_EQ(range.primitiveCount, 2u);
    EXPECT_EQ(range.primitive, IndexRange::triangleStrip);
    // The stream's bytes start with the first corner's x, y and z. A z of 0.99999 stays just under
    // 1, the far plane in clip space.
    float first[3] = {};
    std::memcpy(first, sharedQuadStream()->data(), sizeof first);
    EXPECT_EQ(first[0], -1.0f);
    EXPECT_EQ(first[2], 0.99999f);
    EXPECT_TRUE(sharedQuadStream()->fixed());
}

TEST_P(SharedQuadGl, ASecondCreatingEventReleasesTheQuadItHeld)
{
    createSharedQuad();
    IGraphics* graphics = getGraphics();
    // Emptying the list first makes the final count of 1 come from the second creation alone.
    graphics->flushReleases();
    // Kept for comparing addresses and never dereferenced after the event.
    const CvIndexBuffer* before = sharedQuadRange().indexBuffer;
    GlobalEvents::dispatch(GlobalEvent::graphicsRestored);
    EXPECT_NE(sharedQuadRange().indexBuffer, nullptr);
    EXPECT_NE(sharedQuadRange().indexBuffer, before);
    // The earlier buffer waits in the release list instead of being lost.
    EXPECT_EQ(graphics->pendingReleaseCount(), 1u);
}

TEST_P(SharedQuadGl, TheLostContextReleasesTheQuadAndASecondReleaseDeletesNothing)
{
    GlobalEvents::dispatch(GlobalEvent::graphicsRestored);
    ASSERT_NE(sharedQuadStream(), nullptr);
    GlobalEvents::dispatch(GlobalEvent::graphicsLost);
    EXPECT_EQ(sharedQuadStream(), nullptr);
    EXPECT_EQ(sharedQuadRange().indexBuffer, nullptr);
    // Counted after the lost event, so whatever that event queued is in the baseline and the
    // second release must add zero.
    const std::size_t pending = getGraphics()->pendingReleaseCount();
    releaseSharedQuad();
    EXPECT_EQ(getGraphics()->pendingReleaseCount(), pending);
}

INSTANTIATE_TEST_SUITE_P(Contexts, SharedQuadGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
