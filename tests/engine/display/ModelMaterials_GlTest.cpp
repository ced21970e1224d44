// The binding steps that read the graphics front: the environment map of reflecting meshes
// and its changes, the lighting level, and the object's scissor reaching the mesh items.
#include "ModelPictureTest.h"
#include "engine/display/Layer3D.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/PipelineState.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/TextureData.h"
#include "engine/resources/PngSnapshot.h"
#include "tests/engine/graphics/UnitPixelScreen.h"

#include <memory>
#include <string>
#include <vector>

namespace {

int environmentEvents = 0;
void countEnvironmentEvent(Event*)
{
    ++environmentEvents;
}

// "pair.pmb2" and "other.pmb2" (meshes "near" and "far" each) and two small sky textures in
// the bundle; a 3D layer of the screen's size whose camera looks at the origin from above.
class ModelMaterialsGl : public ModelPictureTest {
protected:
    void SetUp() override
    {
        ModelPictureTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Clip rectangles in the tests are the picture's pixels.
        useUnitPixelScreen(screenWidth, screenHeight);
        // The low lighting choice of the test machine turns reflection and normal maps off.
        noReflections = graphics->noReflectionMaps;
        noNormalMaps = graphics->noNormalMaps;
        graphics->noReflectionMaps = false;
        graphics->noNormalMaps = false;
        install("pair.pmb2", { "near", "far" }, { 1 });
        install("other.pmb2", { "near", "far" }, { 1 });
        for (const char* sky : { "sky_a.png", "sky_b.png" }) {
            const std::vector<std::uint8_t> pixels(4 * 4 * 4, 0x80);
            const std::vector<std::uint8_t> png = encodePngSnapshot(4, 4, pixels);
            folder.write(sky, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
        }
        ready();
        layer = std::make_unique<Layer3D>();
        layer->setSize(static_cast<float>(screenWidth), static_cast<float>(screenHeight));
        Camera* camera = layer->getCamera();
        camera->setNearDistance(1.0f);
        camera->setFarDistance(500.0f);
        camera->setPosition(0.0f, -150.0f, 200.0f);
        camera->setDirection(0.0f, 150.0f, -200.0f);
        camera->update();
    }
    void TearDown() override
    {
        if (graphics != nullptr) {
            graphics->setEnvironmentMap("");
            graphics->lightingLevel = IGraphics::fullLightingLevel;
            graphics->specularFactor = 1.0f;
            graphics->noReflectionMaps = noReflections;
            graphics->noNormalMaps = noNormalMaps;
        }
        ModelPictureTest::TearDown();
    }

    Model* makeModel(const char* file = "pair.pmb2")
    {
        auto* model = new Model(file);
        layer->addChild(model);
        model->setModelScaleFactor(100.0f);
        return model;
    }
    // Gives every mesh state of the model's variant the switches `change` sets, and binds the
    // model's items again from them.
    template <typename Change> static void changeMeshStates(Model& model, Change&& change)
    {
        CorvaneModelCollection* variant = model.getBoundVariant();
        ASSERT_NE(variant, nullptr);
        for (std::size_t i = 0; i < variant->modelCount(); ++i)
            variant->model(i)->renderStates.forEach([&change](RenderState& state, std::int32_t) { change(state); });
        model.rebindMaterials();
    }
    static CvTexture* reflectionOf(const Model& model, std::size_t mesh)
    {
        return model.meshRenderItems()[mesh]->state.textures[TextureSlot::REFLECTION_MAP];
    }
    static CvTexture* skyTexture(const char* name)
    {
        TextureData* data = TextureData::find(name);
        return data != nullptr ? data->texture : nullptr;
    }

    bool noReflections = false;
    bool noNormalMaps = false;
};

TEST_P(ModelMaterialsGl, AReflectingMeshShowsTheEnvironmentMapAndFollowsEveryChangeOfIt)
{
    graphics->setEnvironmentMap("sky_a.png");
    ASSERT_TRUE(graphics->hasEnvironmentMap());
    ASSERT_NE(skyTexture("sky_a.png"), nullptr);
    Model* reflecting = makeModel();
    changeMeshStates(*reflecting, [](RenderState& state) { state.setReflectionMapEnabled(true); });
    // The mesh states belong to the model data: a model of other data has no reflection map.
    Model* plain = makeModel("other.pmb2");
    EXPECT_EQ(reflectionOf(*reflecting, 0), skyTexture("sky_a.png"));
    EXPECT_EQ(reflectionOf(*reflecting, 1), skyTexture("sky_a.png"));
    graphics->setEnvironmentMap("sky_b.png");
    ASSERT_NE(skyTexture("sky_b.png"), nullptr);
    EXPECT_EQ(reflectionOf(*reflecting, 0), skyTexture("sky_b.png"));
    // Clearing the map takes it off the surfaces too.
    graphics->setEnvironmentMap("");
    EXPECT_EQ(reflectionOf(*reflecting, 0), nullptr);
    EXPECT_EQ(reflectionOf(*reflecting, 1), nullptr);
    // A mesh without a reflection map never shows one.
    graphics->setEnvironmentMap("sky_a.png");
    EXPECT_EQ(reflectionOf(*plain, 0), nullptr);
    // A destroyed model no longer listens.
    layer->destroyChild(reflecting);
    graphics->setEnvironmentMap("sky_b.png");
    EXPECT_EQ(reflectionOf(*plain, 0), nullptr);
}

TEST_P(ModelMaterialsGl, SettingTheSameEnvironmentMapTwiceReportsOneChange)
{
    environmentEvents = 0;
    graphics->addEventListener(GRAPHICS_EVENT_ENVIRONMENT_CHANGED, Functor(&countEnvironmentEvent));
    graphics->setEnvironmentMap("sky_a.png");
    graphics->setEnvironmentMap("sky_a.png");
    EXPECT_EQ(environmentEvents, 1);
    EXPECT_EQ(graphics->environmentMapName(), "sky_a.png");
    EXPECT_EQ(graphics->getEnvironmentMap(), skyTexture("sky_a.png"));
    EXPECT_EQ(TextureData::find("sky_a.png")->useCount, 1);
    graphics->setEnvironmentMap("sky_b.png");
    EXPECT_EQ(TextureData::find("sky_a.png")->useCount, 0) << "the map held before is released";
    graphics->removeEventListener(GRAPHICS_EVENT_ENVIRONMENT_CHANGED, Functor(&countEnvironmentEvent));
}

TEST_P(ModelMaterialsGl, BelowTheFullLightingLevelLitMeshesLoseTheirNormalMapsAndScaleTheirSpecular)
{
    struct Case {
        std::int32_t level;
        bool normalMap;
        int specularField;
    };
    // Mesh specular intensity 2 (field 20), the game's specular factor 0.5.
    const Case cases[] = {
        { IGraphics::fullLightingLevel, true, 20 },
        { 0, false, 10 },
        { 2, false, 10 },
    };
    graphics->specularFactor = 0.5f;
    Model* model = makeModel();
    for (const Case& c : cases) {
        graphics->lightingLevel = c.level;
        changeMeshStates(*model, [](RenderState& state) {
            state.setLightingEnabled(true);
            state.setNormalMapEnabled(true);
            state.setSpecularIntensity(2.0f);
        });
        const RenderState& state = model->meshRenderItems()[0]->state;
        EXPECT_EQ(state.feature(Feature::NORMAL_MAP), c.normalMap) << c.level;
        EXPECT_EQ(state.specular, c.specularField) << c.level;
    }
}

TEST_P(ModelMaterialsGl, TheObjectsScissorReachesEveryMeshItemAndItsCullingTest)
{
    Model* model = makeModel();
    model->setClipRect(0, 0, static_cast<float>(screenWidth), static_cast<float>(screenHeight));
    const PixelRect& rect = model->effectiveScissor();
    ASSERT_NE(rect.width, 0);
    for (const std::unique_ptr<RenderItem>& item : model->meshRenderItems()) {
        EXPECT_EQ(item->state.scissor,
            (std::array<std::int16_t, 4> {
                rect.x, rect.y, static_cast<std::int16_t>(rect.width), static_cast<std::int16_t>(rect.height) }));
        EXPECT_NE(item->state.pipelineFlags & static_cast<std::uint32_t>(PipelineState::SCISSOR_TEST), 0u);
    }
    // The near mesh lies within the rectangle and is drawn.
    model->prepareRender();
    ASSERT_FALSE(model->getDrawEntries().empty());
    EXPECT_FALSE(model->getDrawEntries()[0].culled);
    // A rectangle in a corner away from the model culls it.
    model->setClipRect(0, 0, 2, 2);
    model->prepareRender();
    EXPECT_TRUE(model->getDrawEntries()[0].culled);
    model->setClipping(false);
    for (const std::unique_ptr<RenderItem>& item : model->meshRenderItems()) {
        EXPECT_EQ(item->state.scissor, (std::array<std::int16_t, 4> {}));
        EXPECT_EQ(item->state.pipelineFlags & static_cast<std::uint32_t>(PipelineState::SCISSOR_TEST), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Contexts, ModelMaterialsGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
