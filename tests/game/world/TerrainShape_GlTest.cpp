// A small terrain of several tile kinds drawn on llvmpipe from the block texture atlas, with
// the side shade of each face and corners darkened beside other blocks, compared with a golden
// image.
#include "tests/game/world/TerrainGlFixture.h"

namespace {

// Grass-topped dirt, sand, rock and snow-topped blocks (type codes of the terrain blocks).
constexpr std::int32_t grass = 37;
constexpr std::int32_t snow = 38;
constexpr std::int32_t sand = 40;
constexpr std::int32_t rock = 42;

class TerrainShapeGl : public TerrainGlTest {
protected:
    // A 6 x 4 x 6 terrain: a floor of grass and sand, a rock wall with a step, and a snow block
    // standing free, so side shade and darkened corners both show.
    void makeTerrain()
    {
        makeLayerTerrain(6, 4, 6);
        for (std::int32_t x = 0; x < 6; ++x) {
            for (std::int32_t z = 0; z < 6; ++z) {
                terrain_->createBlockAt(x < 3 ? grass : sand, x, 0, z, 0, -1);
            }
        }
        for (std::int32_t z = 1; z < 5; ++z) {
            terrain_->createBlockAt(rock, 4, 1, z, 0, -1);
        }
        terrain_->createBlockAt(rock, 4, 2, 2, 0, -1);
        terrain_->createBlockAt(rock, 4, 2, 3, 0, -1);
        terrain_->createBlockAt(snow, 1, 1, 3, 0, -1);
        whitenBlocks();
        lookFrom(-120.0f, 330.0f, -160.0f, 150.0f, 40.0f, 150.0f);
    }
};

TEST_P(TerrainShapeGl, ASmallTerrainShowsItsTilesSideShadeAndDarkenedCorners)
{
    makeTerrain();
    ASSERT_NE(terrain_, nullptr);
    frame();
    const std::vector<std::uint8_t> out = frame();
    ASSERT_EQ(out.size(), static_cast<std::size_t>(width * height * 4));
    expectMatchesGolden("terrain_chunk_tiles", width, height, out, 3, 64);
}

INSTANTIATE_TEST_SUITE_P(Contexts, TerrainShapeGl, testing::Values(GlVersion::Es3), glVersionName);

} // namespace
