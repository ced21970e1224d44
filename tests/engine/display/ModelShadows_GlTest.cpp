// A model's part in both shadow techniques: what it submits for meshes in and out of view,
// blended and alpha-tested items, receivers, and static casters.
#include "ModelPictureTest.h"
#include "engine/display/Layer3D.h"
#include "engine/display/Light.h"
#include "engine/graphics/CvShader.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/LightTable.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/RenderPassVolumetricShadows.h"
#include "engine/graphics/RenderQueueUnorderedBatch.h"
#include "engine/graphics/ShaderKey.h"
#include "engine/graphics/ShaderSource.h"
#include "engine/graphics/ShaderStateController.h"
#include "tests/engine/graphics/gl/GlTestSupport.h"

#include <memory>

namespace {

// The graphics object with its shadow passes, a layer whose camera looks down -z from z = 50,
// and "pair.pmb2" with a mesh "near" in view and a mesh "far" 10^6 units off.
class ModelShadowsGl : public ModelPictureTest {
protected:
    void SetUp() override
    {
        ModelPictureTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        pass = graphics->volumetricShadowsPass();
        ASSERT_NE(pass, nullptr);
        install("pair.pmb2", { "near", "far" }, { 1 });
        installStill("still.pmb2");
        ready();
        layer = std::make_unique<Layer3D>();
        layer->getCamera()->setPosition(0, 0, 50);
        layer->getCamera()->update();
    }
    void TearDown() override
    {
        model = nullptr;
        light.reset();
        layer.reset();
        if (pass != nullptr)
            clearPass();
        ModelPictureTest::TearDown();
    }
    // A model of the pair in the layer, casting and receiving, in the given shadow mode.
    // The pair's meshes with their positions stored once: a model that is not animated.
    void installStill(const std::string& file)
    {
        Pmb2File data = frameCollection({ "near", "far" });
        for (Pmb2Mesh& mesh : data.meshes) {
            Pmb2Channel& positions = mesh.channels[0];
            positions.keyframeCount = 1;
            positions.data.resize(positions.data.size() / 2);
            positions.keyframeIndex = { 0, 0 };
        }
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(Pmb2Writer::write(data, bytes));
        folder.write(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        folder.write(Pmb2Collection::companionPath(file),
            "<?xml?>\n<materialSets><materials><name>m</name></materials></materialSets>");
    }
    void makeModel(std::int32_t mode, const char* file = "pair.pmb2")
    {
        graphics->shadowMode = mode;
        model = new Model(file);
        model->castsShadows = true;
        model->receivesShadows = true;
        layer->addChild(model);
        model->setModelScaleFactor(100.0f);
        model->updateShadows();
    }
    // The records on the pass's dynamic list, newest first.
    std::vector<const ShadowVolumeRecord*> dynamicRecords() const
    {
        std::vector<const ShadowVolumeRecord*> out;
        for (const ShadowVolumeRecord* r = pass->dynamicCasters; r != nullptr; r = r->next)
            out.push_back(r);
        return out;
    }
    void clearPass()
    {
        pass->endFrame();
        graphics->shadowMapQueue(0)->clear();
        graphics->shadowMapQueue(1)->clear();
    }
    void addMainLight()
    {
        light = std::make_unique<Light>(LightKind::directional);
        light->setCastsShadows(true);
        light->setLayer(layer.get());
        light->on = true;
        ASSERT_EQ(Light::findMainLight(), light.get());
    }

    RenderPassVolumetricShadows* pass = nullptr;
    Model* model = nullptr;
    std::unique_ptr<Light> light;
};

TEST_P(ModelShadowsGl, ACulledMeshStillCastsUnlessCastersAreRestrictedToTheView)
{
    makeModel(Model::volumetricShadowMode);
    ASSERT_TRUE(model->areShadowVolumesBuilt());
    ASSERT_EQ(model->getShadowVolumeRecords().size(), 2u);
    for (const bool restricted : { false, true }) {
        clearPass();
        graphics->shadowCastersInViewOnly = restricted;
        model->cullFrame = -2;
        EXPECT_EQ(model->prepareRender(), 1);
        ASSERT_TRUE(model->getDrawEntries()[1].culled);
        const std::vector<const ShadowVolumeRecord*> records = dynamicRecords();
        const ShadowVolumeRecord* near = &model->getShadowVolumeRecords()[0];
        const ShadowVolumeRecord* far = &model->getShadowVolumeRecords()[1];
        if (restricted) {
            EXPECT_EQ(records, (std::vector<const ShadowVolumeRecord*> { near }));
        } else {
            // Newest first: the culled mesh comes after the queued one.
            EXPECT_EQ(records, (std::vector<const ShadowVolumeRecord*> { far, near }));
            EXPECT_TRUE(far->outOfView);
        }
        EXPECT_FALSE(near->outOfView);
        // The mesh in view also sends its receiver item into the pass's depth queue.
        EXPECT_FALSE(pass->depthQueue()->empty());
    }
}

TEST_P(ModelShadowsGl, ACulledMeshWhoseSphereReachesIntoTheViewIsNotOutOfViewAtASmallModelScale)
{
    makeModel(Model::volumetricShadowMode);
    const float modelScale = 0.5f;
    model->setModelScaleFactor(modelScale);
    // The far mesh's sphere reaches a little into the view past its right edge (drawn sizes,
    // divided by the model scale into model units); its box lies far off, so the mesh is culled.
    const float edge = 50.0f / layer->getCamera()->getProjectionMatrix()[0];
    const float radius = edge / 10.0f;
    CorvaneModel* far = model->getBoundVariant()->model(1);
    for (std::array<float, 4>& sphere : far->boundsSpheres)
        sphere = { (edge + radius / 2.0f) / modelScale, 0.0f, 0.0f, radius / modelScale };
    for (std::array<float, 3>& corner : far->boundsMins)
        corner = { 1.0e6f, 0.0f, 0.0f };
    for (std::array<float, 3>& corner : far->boundsMaxs)
        corner = { 1.0e6f + 1.0f, 1.0f, 1.0f };
    model->applyFrame(0.0f, 0.0f);
    clearPass();
    model->prepareRender();
    ASSERT_TRUE(model->getDrawEntries()[1].culled);
    EXPECT_FALSE(model->getShadowVolumeRecords()[1].outOfView);
}

TEST_P(ModelShadowsGl, RecordsCarryTheFramePositionOfFrameModels)
{
    makeModel(Model::volumetricShadowMode);
    model->gotoFrame(2.0f);
    model->prepareRender();
    ASSERT_FALSE(dynamicRecords().empty());
    EXPECT_FLOAT_EQ(dynamicRecords().back()->animationTime, 2.0f);
    EXPECT_GT(dynamicRecords().back()->triangleCount, 0);
}

TEST_P(ModelShadowsGl, ABlendedMeshInViewSubmitsNoShadowButACulledOneDoes)
{
    makeModel(Model::volumetricShadowMode);
    // Half transparent: the items blend once their colour carries the alpha.
    model->setAlpha(0.5f);
    model->updateCombinedAlphaAsRoot();
    model->prepareRender();
    ASSERT_NE(model->meshRenderItems()[0]->state.classFlags & ClassFlag::BLENDING, 0u);
    clearPass();
    model->prepareRender();
    const std::vector<const ShadowVolumeRecord*> records = dynamicRecords();
    EXPECT_EQ(records, (std::vector<const ShadowVolumeRecord*> { &model->getShadowVolumeRecords()[1] }));
    EXPECT_TRUE(pass->depthQueue()->empty());
}

TEST_P(ModelShadowsGl, MeshesThatCastNoShadowOrDiscreteAlphaItemsPushNoRecord)
{
    makeModel(Model::volumetricShadowMode);
    model->setMeshCastsShadow("near", true);
    model->meshRenderItems()[1]->state.addClassFlags(ClassFlag::DISCRETE_ALPHA);
    model->prepareRender();
    EXPECT_TRUE(dynamicRecords().empty());
}

TEST_P(ModelShadowsGl, ShadowMapCastersGoToTheOpaqueOrTheAlphaTestedQueue)
{
    makeModel(Model::mappedShadowMode);
    ASSERT_EQ(model->getShadowMapViews(), Model::shadowViewCount);
    ASSERT_EQ(model->shadowMapCasterItems(0).size(), 2u);
    // Without a main light nothing is cast.
    model->prepareRender();
    EXPECT_TRUE(graphics->shadowMapQueue(0)->empty());
    addMainLight();
    model->prepareRender();
    EXPECT_FALSE(graphics->shadowMapQueue(0)->empty());
    EXPECT_TRUE(graphics->shadowMapQueue(1)->empty());
    clearPass();
    for (const std::unique_ptr<RenderItem>& caster : model->shadowMapCasterItems(0))
        caster->state.addClassFlags(ClassFlag::DISCRETE_ALPHA);
    model->prepareRender();
    EXPECT_TRUE(graphics->shadowMapQueue(0)->empty());
    EXPECT_FALSE(graphics->shadowMapQueue(1)->empty());
    EXPECT_TRUE(model->shadowMapCasterItems(0)[0]->state.feature(Feature::SHADOW_MAP_CASTER));
}

TEST_P(ModelShadowsGl, AReceiverThatDoesNotCastBuildsNoCasterItems)
{
    graphics->shadowMode = Model::mappedShadowMode;
    model = new Model("pair.pmb2");
    model->receivesShadows = true;
    layer->addChild(model);
    model->updateShadows();
    EXPECT_EQ(model->getShadowMapViews(), 0);
    EXPECT_TRUE(model->shadowMapCasterItems(0).empty());
    EXPECT_TRUE(model->meshRenderItems()[0]->state.feature(Feature::RECEIVES_SHADOWS));
    // Shadow mode 0 resets everything.
    graphics->shadowMode = 0;
    model->castsShadows = true;
    model->updateShadows();
    EXPECT_FALSE(model->meshRenderItems()[0]->state.feature(Feature::RECEIVES_SHADOWS));
    EXPECT_FALSE(model->areShadowVolumesBuilt());
}

TEST_P(ModelShadowsGl, AStaticCasterPushesItsRecordsOnlyWhenShadowsAreRebuilt)
{
    makeModel(Model::volumetricShadowMode, "still.pmb2");
    ASSERT_FALSE(model->isAnimated());
    model->setStaticShadowCaster(true);
    EXPECT_TRUE(graphics->shadowsInvalidated);
    // Not animated: no dynamic record per frame.
    model->prepareRender();
    EXPECT_TRUE(dynamicRecords().empty());
    graphics->dispatch(GRAPHICS_EVENT_SHADOWS_REBUILT);
    std::size_t count = 0;
    for (const ShadowVolumeRecord* r = pass->staticCasters; r != nullptr; r = r->next)
        ++count;
    EXPECT_EQ(count, 2u);
    clearPass();
    graphics->shadowsInvalidated = false;
    model->setStaticShadowCaster(false);
    EXPECT_TRUE(graphics->shadowsInvalidated);
    graphics->dispatch(GRAPHICS_EVENT_SHADOWS_REBUILT);
    EXPECT_EQ(pass->staticCasters, nullptr);
}

TEST_P(ModelShadowsGl, ShadowDataIsZeroWithoutADirectionalCaster)
{
    makeModel(Model::mappedShadowMode);
    model->prepareRender();
    model->setCurrentEntry(&const_cast<ModelDrawEntry&>(model->getDrawEntries()[0]));
    EXPECT_EQ(model->getShadowData(), 0);
}

INSTANTIATE_TEST_SUITE_P(Contexts, ModelShadowsGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace

namespace {

TEST_P(ModelShadowsGl, AMaskModelKeepsOneMaskItemPerMeshAndAWhollyCulledOneDrawsNone)
{
    makeModel(0);
    model->updateMaskRenderStates();
    EXPECT_EQ(model->maskItemCount(), 0u) << "not a mask";
    model->prepareRender();
    model->renderImmediate();
    EXPECT_EQ(model->maskItemCount(), 2u) << "drawing as a mask builds the items first";
    // Unloading the resource lets the items go with the variant.
    model->getModelData()->unload();
    EXPECT_EQ(model->maskItemCount(), 0u);
    ASSERT_TRUE(model->getModelData()->load());
    // A model culled as a whole this frame draws and builds nothing.
    model->x = 1.0e7f;
    model->flags |= ObjectFlag::localTransform;
    model->prepareRender();
    ASSERT_TRUE(model->culled);
    model->renderImmediate();
    EXPECT_EQ(model->maskItemCount(), 0u);
}

} // namespace
