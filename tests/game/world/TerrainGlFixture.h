// The fixture of the terrain's pictures: an OpenGL ES context on llvmpipe, a 3D layer drawn
// into the main pass, the block textures and icons the build generated, and a terrain in the
// layer. Each test resets the display, world and texture state it leaves behind, and drops the
// GL objects of its context (textures, the shared sprite indices) before the context goes.
#pragma once

#include "engine/display/Camera.h"
#include "engine/display/Layer.h"
#include "engine/display/Layer3D.h"
#include "engine/display/Sprite.h"
#include "engine/effects/ParticleIndexBuffer.h"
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

class TerrainGlTest : public GlGraphicsTest {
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
        // The particle buffers (icons, shadows) of this context, not of an earlier test's.
        onParticleGraphicsCreated();
        graphics_ = getGraphics();
        ASSERT_NE(graphics_, nullptr);
        // The block textures and icons the build generated for the program.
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
            onParticleGraphicsReleased();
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

    // A live terrain of the size in a new layer, seen by the layer's camera.
    void makeLayerTerrain(std::int32_t w, std::int32_t h, std::int32_t d)
    {
        layer_ = std::make_unique<Layer3D>();
        layer_->submitRenderQueues(graphics_->mainRenderPass());
        layer_->setSize(static_cast<float>(width), static_cast<float>(height));
        Layer3D* layer = layer_.get();
        worldHooks().gameLayer3D = [layer] { return layer; };
        terrain_ = std::make_unique<Terrain>(w, h, d);
        terrain_->setBuildStage(Terrain::buildStageLive);
        layer_->addChild(terrain_.get());
    }
    // Every block white, so the pictures show the tiles, the shade and the light alone.
    void whitenBlocks()
    {
        for (std::int32_t x = 0; x < terrain_->gridWidth(); ++x) {
            for (std::int32_t y = 0; y < terrain_->gridHeight(); ++y) {
                for (std::int32_t z = 0; z < terrain_->gridDepth(); ++z) {
                    if (Block* block = terrain_->blockAt(x, y, z))
                        block->setColour(255, 255, 255);
                }
            }
        }
    }
    void lookFrom(float x, float y, float z, float atX, float atY, float atZ)
    {
        Camera* camera = layer_->getCamera();
        camera->setNearDistance(10.0f);
        camera->setFarDistance(2000.0f);
        camera->setPosition(x, y, z);
        camera->lookAt(atX, atY, atZ);
    }

    std::vector<std::uint8_t> frame()
    {
        return drawWholeFrame(*layer_, *graphics_, [this] { return readPixels(width, height); });
    }

    IGraphics* graphics_ = nullptr;
    std::unique_ptr<Layer3D> layer_;
    std::unique_ptr<Terrain> terrain_;
};
