// The shader warm-up list: batches by position, pending batches run at the end of a frame,
// and the debug listing.
#include "engine/graphics/IGraphics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Notes the entry's name instead of warming the shader, so the choice and order of entries can be
// checked without a back end.
class RecordingGraphics : public IGraphics {
public:
    void warmUpShader(const WarmUpEntry& entry) override { warmed.push_back(entry.name); }
    std::vector<std::string> warmed;
};

class GraphicsWarmUp : public testing::Test {
protected:
    // Each name is the entry's position, so the expected lists read as indices.
    void fill(int count)
    {
        for (int i = 0; i < count; ++i)
            graphics.addWarmUpShader(std::to_string(i), {});
    }
    RecordingGraphics graphics;
};

TEST_F(GraphicsWarmUp, ABatchWarmsEveryTenthEntryFromItsNumber)
{
    fill(25);
    struct Case {
        int batch;
        std::vector<std::string> warmed;
    };
    // Numbers outside 0 to 9 are clamped: 12 acts as 9 and -3 as 0. With 25 entries, batch 4 takes
    // 4, 14 and 24, while batch 9 stops at 19.
    const std::vector<Case> cases {
        { 4, { "4", "14", "24" } },
        { 12, { "9", "19" } },
        { -3, { "0", "10", "20" } },
        { 9, { "9", "19" } },
    };
    for (const Case& c : cases) {
        graphics.warmed.clear();
        graphics.warmUpShaderBatch(c.batch);
        EXPECT_EQ(graphics.warmed, c.warmed) << c.batch;
    }
}

TEST_F(GraphicsWarmUp, TenBatchesCoverTheListOnce)
{
    // Not a multiple of ten, so batches 0 to 2 hold three entries and the other seven hold two: 9
    // + 14 = 23.
    fill(23);
    for (int batch = 0; batch < IGraphics::warmUpBatchCount; ++batch)
        graphics.warmUpShaderBatch(batch);
    EXPECT_EQ(graphics.warmed.size(), 23u);
}

TEST_F(GraphicsWarmUp, PendingBatchesRunInOrderAtTheEndOfTheNextFrame)
{
    fill(12);
    // Requested out of numeric order to show that batches run in the order of the requests.
    graphics.requestWarmUpBatch(1);
    graphics.requestWarmUpBatch(0);
    EXPECT_TRUE(graphics.warmed.empty());
    graphics.finalRender();
    EXPECT_EQ(graphics.warmed, (std::vector<std::string> { "1", "11", "0", "10" }));
    EXPECT_TRUE(graphics.pendingWarmUpBatches.empty());
    // A second frame must not repeat the work; the count stays at four.
    graphics.finalRender();
    EXPECT_EQ(graphics.warmed.size(), 4u);
}

TEST_F(GraphicsWarmUp, TheDebugListingPrintsTheGraphicsBanner)
{
    const std::string dashes(57, '-');
    const std::string expected = "\n\n" + dashes + "\nGraphics\n" + dashes
        + "\n\tOpenGL version: 2\n\n\tshaders to warmup (copy/paste the following during load):\n";
    testing::internal::CaptureStdout();
    graphics.printDebugInfo();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
}

} // namespace
