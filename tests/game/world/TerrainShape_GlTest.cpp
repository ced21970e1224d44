// A small terrain of several tile kinds drawn on llvmpipe from the block texture atlas, with
// the side shade of each face and corners darkened beside other blocks, compared with a golden
// image.
#include "engine/display/Camera.h"
#include "engine/display/Layer.h"
#include "engine/display/Layer3D.h"
#include "engine/display/Sprite.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/RenderPass.h"
#include "engine/graphics/TextureData.h"
#include "engine/resources/BundleIndex.h"
#include "game/world/Block.h"
#include "game/world/Terrain.h"
#include "game/world/WorldHooks.h"
#include "game/world/WorldReset.h"
#include "tests/engine/display/DisplayTestFixture.h"
#include "tests/engine/display/ModelFrameSupport.h"
#include "tests/engine/graphics/gl/GlTestSupport.h"
#include "tests/engine/graphics/gl/GoldenImage.h"

#include <memory>
#include <vector>

namespace {

// Grass-topped dirt, sand, rock and snow-topped blocks (type codes of the terrain blocks).
constexpr std::int32_t grass = 37;
constexpr std::int32_t snow = 38;
constexpr std::int32_t sand = 40;
constexpr std::int32_t rock = 42;

class TerrainShapeGl : public GlGraphicsTest {
protected:
    static constexpr int width = 192;
    static constexpr int height = 144;

    std::array<int, 2> surfaceSize() const override { return { width, height }; }

    void SetUp() override
    {
        DisplayTest::resetAll();
        Layer::resetLayerTableForTests();
        resetWorldState();
        // Textures an earlier test left registered would be found loaded without this context.
        TextureData::resetForTests();
        GlGraphicsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        resetModelSceneRegistries();
        startMaterialShaders();
        graphics_ = getGraphics();
        ASSERT_NE(graphics_, nullptr);
        // The block textures the build generated for the program.
        setBundlePath(KM_BINARY_DIR "/game/assets/");
        installTestFrameCounter();
    }
    void TearDown() override
    {
        if (graphics_ != nullptr) {
            clearAllRenderQueues();
            terrain_.reset();
            if (layer_ != nullptr)
                layer_->removeRenderQueuesFromPasses();
            layer_.reset();
            Object::runPendingDeletions();
            graphics_->flushReleases();
        }
        resetWorldState();
        IGraphics::resetDeferredRendererForTests();
        removeTestFrameCounter();
        TextureData::resetForTests();
        // The shared sprite indices hold a GL buffer of this context: they go with it.
        if (graphics_ != nullptr) {
            Sprite::releaseSharedIndexBuffer();
            graphics_->flushReleases();
        }
        resetModelSceneRegistries();
        setBundlePath("/");
        DisplayTest::resetAll();
        Layer::resetLayerTableForTests();
        if (graphics_ != nullptr)
            endMaterialShaders();
        GlGraphicsTest::TearDown();
    }

    // A 6 x 4 x 6 terrain: a floor of grass and sand, a rock wall with a step, and a snow block
    // standing free, so side shade and darkened corners both show.
    void makeTerrain()
    {
        layer_ = std::make_unique<Layer3D>();
        layer_->submitRenderQueues(graphics_->mainRenderPass());
        layer_->setSize(static_cast<float>(width), static_cast<float>(height));
        Layer3D* layer = layer_.get();
        worldHooks().gameLayer3D = [layer] { return layer; };
        terrain_ = std::make_unique<Terrain>(6, 4, 6);
        terrain_->setBuildStage(Terrain::buildStageLive);
        layer_->addChild(terrain_.get());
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
        // Every block white, so the pictures show the tiles, the shade and the corners alone.
        for (std::int32_t x = 0; x < 6; ++x) {
            for (std::int32_t y = 0; y < 4; ++y) {
                for (std::int32_t z = 0; z < 6; ++z) {
                    if (Block* block = terrain_->blockAt(x, y, z))
                        block->setColour(255, 255, 255);
                }
            }
        }
        Camera* camera = layer_->getCamera();
        camera->setNearDistance(10.0f);
        camera->setFarDistance(2000.0f);
        camera->setPosition(-120.0f, 330.0f, -160.0f);
        camera->lookAt(150.0f, 40.0f, 150.0f);
    }

    std::vector<std::uint8_t> frame()
    {
        return drawWholeFrame(*layer_, *graphics_, [this] { return readPixels(width, height); });
    }

    IGraphics* graphics_ = nullptr;
    std::unique_ptr<Layer3D> layer_;
    std::unique_ptr<Terrain> terrain_;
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
