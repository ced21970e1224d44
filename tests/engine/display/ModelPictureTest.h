// The picture fixture of models in a 3D layer on llvmpipe: the model registries and material
// shaders of the model pixel tests, model files in a temporary bundle folder, a layer with its
// camera and a warm directional light, and one frame drawn and read back for a golden image.
#pragma once

#include "ModelGlTestFixture.h"
#include "engine/display/Layer3D.h"
#include "engine/display/Light.h"
#include "engine/display/Model.h"
#include "engine/display/SkeletalAnimation.h"
#include "engine/display/Sprite.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/RenderPass.h"
#include "engine/graphics/TextureData.h"
#include "engine/resources/BundleIndex.h"
#include "tests/engine/graphics/gl/GlTestSupport.h"
#include "tests/engine/graphics/gl/GoldenImage.h"
#include "tools/ModelGenerator.h"

#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class ModelPictureTest : public ModelGlTest, public ModelFiles {
protected:
    void SetUp() override
    {
        ModelGlTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        graphics = getGraphics();
        ASSERT_NE(graphics, nullptr);
        frameNumber() = 0;
        displayHooks().frameCounter = [] { return frameNumber(); };
    }
    void TearDown() override
    {
        if (graphics != nullptr) {
            clearAllRenderQueues();
            if (layer != nullptr)
                layer->removeRenderQueuesFromPasses();
            layer.reset();
            Object::runPendingDeletions();
            graphics->flushReleases();
        }
        displayHooks().frameCounter = nullptr;
        resetSkeletalAnimationsForTests();
        TextureData::resetForTests();
        // The shared sprite indices hold a GL buffer of this context: they go with it.
        if (graphics != nullptr)
            Sprite::releaseSharedIndexBuffer();
        ModelGlTest::TearDown();
    }

    // Writes the models of the generator texts into the folder, which becomes the bundle.
    void writeModels(std::initializer_list<const char*> texts)
    {
        for (const char* text : texts) {
            ModelDescription description;
            std::string error;
            ASSERT_TRUE(ModelGenerator::parse(text, description, error)) << error;
            ASSERT_TRUE(ModelGenerator::write(description, folder.path()));
        }
        ready();
    }

    // The layer of the picture, its camera at `eye` looking along `look`, lit along `sun`.
    void makeLayer(const std::array<float, 3>& eye, const std::array<float, 3>& look, const std::array<float, 3>& sun)
    {
        layer = std::make_unique<Layer3D>();
        layer->submitRenderQueues(graphics->mainRenderPass());
        layer->setSize(static_cast<float>(screenWidth), static_cast<float>(screenHeight));
        Camera* camera = layer->getCamera();
        camera->setNearDistance(1.0f);
        camera->setFarDistance(50.0f);
        camera->setPosition(eye[0], eye[1], eye[2]);
        camera->setDirection(look[0], look[1], look[2]);
        auto* light = new Light(LightKind::directional);
        layer->addLight(light);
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
        layer->renderLayer();
        layer->getCamera()->addToCameraList();
        graphics->finalRender();
        graphics->flushReleases();
        std::vector<std::uint8_t> out = readPixels(screenWidth, screenHeight);
        clearAllRenderQueues();
        layer->releaseRenderQueues();
        Camera::clearCameraList();
        graphics->endFrame();
        return out;
    }

    void expectGolden(const std::string& name, const std::vector<std::uint8_t>& out)
    {
        expectMatchesGolden(es3() ? name : name + "_es2", screenWidth, screenHeight, out, 3, 8);
    }

    // The number the display hooks give as the current frame.
    static std::int32_t& frameNumber()
    {
        static std::int32_t number = 0;
        return number;
    }

    IGraphics* graphics = nullptr;
    std::unique_ptr<Layer3D> layer;
};
