// The order marks' pictures on llvmpipe, compared with golden images: the block highlight drawn
// outward and inward around a block, and two callouts with an area outline over a step.
#include "game/world/BlockHighlight.h"
#include "tests/game/world/TerrainGlFixture.h"

namespace {

constexpr std::int32_t rock = 42;

class TerrainHighlightGl : public TerrainGlTest {
protected:
    // A 6 x 4 x 6 rock floor with a raised half (x >= 3 two blocks high).
    void makeStep()
    {
        makeLayerTerrain(6, 4, 6);
        terrain_->neverFall = true;
        for (std::int32_t x = 0; x < 6; ++x) {
            for (std::int32_t z = 0; z < 6; ++z) {
                terrain_->createBlockAt(rock, x, 0, z, 0, -1);
                if (x >= 3) {
                    terrain_->createBlockAt(rock, x, 1, z, 0, -1);
                }
            }
        }
        whitenBlocks();
        lookFrom(-60.0f, 260.0f, -90.0f, 150.0f, 40.0f, 150.0f);
    }

    std::vector<std::uint8_t> picture()
    {
        frame();
        std::vector<std::uint8_t> out = frame();
        EXPECT_EQ(out.size(), static_cast<std::size_t>(width * height * 4));
        return out;
    }
};

TEST_P(TerrainHighlightGl, TheHighlightBoxesABlockOutwardAndInward)
{
    makeStep();
    terrain_->highlightBlock(terrain_->blockAt(1, 0, 2), -1, 2, false);
    expectMatchesGolden("terrain_highlight_outward", width, height, picture(), 3, 64);
    terrain_->highlightCell(-1, 0, true, 2.0f, 1.0f, 2.0f, 3, 2, 1);
    expectMatchesGolden("terrain_highlight_inward", width, height, picture(), 3, 64);
}

TEST_P(TerrainHighlightGl, TwoCalloutsAndAnOutlineOverAStep)
{
    makeStep();
    terrain_->showFaceCallout(1, 1, 0, 1, 0, "first", "", "");
    terrain_->showFaceCallout(3, 4, 1, 4, 0, "second", "", "");
    terrain_->showAreaOutline(60.0f, 60.0f, 240.0f, 240.0f);
    expectMatchesGolden("terrain_callouts_outline", width, height, picture(), 3, 64);
}

INSTANTIATE_TEST_SUITE_P(Contexts, TerrainHighlightGl, testing::Values(GlVersion::Es3), glVersionName);

} // namespace
