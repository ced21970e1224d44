// The picture fixture of models in a 3D layer on llvmpipe: models made by the model generator
// in a temporary bundle folder, a layer with its camera and a warm directional light, and one
// frame drawn through the graphics object and read back for a golden image.
#pragma once

#include "DisplayTestFixture.h"
#include "engine/display/Layer3D.h"
#include "engine/display/Light.h"
#include "engine/display/Model.h"
#include "engine/display/SkeletalAnimation.h"
#include "engine/display/Sprite.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/LightTable.h"
#include "engine/graphics/RenderPass.h"
#include "engine/graphics/TextureData.h"
#include "engine/resources/BundleIndex.h"
#include "tests/engine/graphics/gl/GlTestSupport.h"
#include "tests/engine/graphics/gl/GoldenImage.h"
#include "tests/engine/resources/TempFolder.h"
#include "tools/ModelGenerator.h"

#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class ModelPictureTest : public GlGraphicsTest {
protected:
    void SetUp() override
    {
        DisplayTest::resetAll();
        Layer::resetLayerTableForTests();
        GlGraphicsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ModelData::resetForTest();
        Model::resetForTest();
        Light::resetLightsForTests();
        resetLightTableForTests();
        startMaterialShaders();
        graphics_ = getGraphics();
        ASSERT_NE(graphics_, nullptr);
        frameNumber() = 0;
        displayHooks().frameCounter = [] { return frameNumber(); };
    }
    void TearDown() override
    {
        if (graphics_ != nullptr) {
            clearAllRenderQueues();
            if (layer_ != nullptr)
                layer_->removeRenderQueuesFromPasses();
            layer_.reset();
            Object::runPendingDeletions();
            graphics_->flushReleases();
        }
        displayHooks().frameCounter = nullptr;
        ModelData::resetForTest();
        Model::resetForTest();
        resetSkeletalAnimationsForTests();
        setBundlePath("/");
        Light::resetLightsForTests();
        resetLightTableForTests();
        TextureData::resetForTests();
        DisplayTest::resetAll();
        Layer::resetLayerTableForTests();
        if (graphics_ != nullptr) {
            // The shared sprite indices hold a GL buffer of this context: they go with it.
            Sprite::releaseSharedIndexBuffer();
            endMaterialShaders();
        }
        GlGraphicsTest::TearDown();
    }

    // Writes the models of the generator texts into the folder, which becomes the bundle.
    void writeModels(std::initializer_list<const char*> texts)
    {
        for (const char* text : texts) {
            ModelDescription description;
            std::string error;
            ASSERT_TRUE(ModelGenerator::parse(text, description, error)) << error;
            ASSERT_TRUE(ModelGenerator::write(description, folder_.path()));
        }
        setBundlePath(folder_.path());
    }

    // The layer of the picture, its camera at `eye` looking along `look`, lit along `sun`.
    void makeLayer(const std::array<float, 3>& eye, const std::array<float, 3>& look, const std::array<float, 3>& sun)
    {
        layer_ = std::make_unique<Layer3D>();
        layer_->submitRenderQueues(graphics_->mainRenderPass());
        layer_->setSize(static_cast<float>(screenWidth), static_cast<float>(screenHeight));
        Camera* camera = layer_->getCamera();
        camera->setNearDistance(1.0f);
        camera->setFarDistance(50.0f);
        camera->setPosition(eye[0], eye[1], eye[2]);
        camera->setDirection(look[0], look[1], look[2]);
        auto* light = new Light(LightKind::directional);
        layer_->addLight(light);
        light->setColor(255, 240, 220);
        light->dirX = sun[0], light->dirY = sun[1], light->dirZ = sun[2];
        light->on = true;
        light->updateFrame();
    }

    // One frame as the application draws it: the layer, its camera in the frame's list, the
    // graphics object's frame, then the screen read back.
    std::vector<std::uint8_t> frame()
    {
        Object3D::processInvalidationLists();
        layer_->renderLayer();
        layer_->getCamera()->addToCameraList();
        graphics_->finalRender();
        graphics_->flushReleases();
        std::vector<std::uint8_t> out = readPixels(screenWidth, screenHeight);
        clearAllRenderQueues();
        layer_->releaseRenderQueues();
        Camera::clearCameraList();
        graphics_->endFrame();
        return out;
    }

    void expectGolden(const std::string& name, const std::vector<std::uint8_t>& out)
    {
        expectMatchesGolden(es3() ? name : name + "_es2", screenWidth, screenHeight, out, 3, 8);
    }

    static std::int32_t& frameNumber()
    {
        static std::int32_t number = 0;
        return number;
    }

    IGraphics* graphics_ = nullptr;
    TempFolder folder_;
    std::unique_ptr<Layer3D> layer_;
};
