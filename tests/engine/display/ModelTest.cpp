// The model display object: loading and following its resource, quality fallbacks, texture
// sets, per-mesh settings and the draw list, the unit-scale mapping and non-uniform scale.
#include "engine/display/Model.h"

#include "ModelTestFixture.h"
#include "engine/display/Camera.h"
#include "engine/display/Layer3D.h"
#include "engine/display/Light.h"
#include "engine/graphics/GeometryCache.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/Pmb2Collection.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/resources/BundleIndex.h"
#include "engine/resources/Pmb2Writer.h"
#include "tests/engine/resources/Pmb2TestFiles.h"
#include "tests/engine/resources/TempFolder.h"
#include "tools/ModelGenerator.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Gives the material of the model's first mesh the maps; the second mesh loses its material.
void giveFirstMeshMaps(Model& model, std::initializer_list<int> maps)
{
    // The materials are reached through the PMB2 collection type. The cast gives null for a model
    // with no bound variant, which the next check reports. The checks here leave only this helper,
    // so callers test HasFatalFailure() afterwards.
    auto* variant = dynamic_cast<Pmb2Collection*>(model.getBoundVariant());
    ASSERT_NE(variant, nullptr);
    ASSERT_FALSE(variant->materials.empty());
    ASSERT_GE(variant->modelCount(), 2u);
    // The index points into the variant's material list, and -1 stands for no material. The two
    // meshes therefore differ in just what the switches under test look at.
    variant->model(0)->materialIndex = 0;
    variant->model(1)->materialIndex = -1;
    for (int map : maps)
        ASSERT_NE(variant->materials[0]->createMap(map, true), nullptr);
}

TEST_F(ModelTest, AModelIsKindThirteenAndBindsItsBaseMeshes)
{
    install("tower.pmb2", { "base", "head" });
    ready();
    Model model("tower.pmb2");
    EXPECT_EQ(model.kindCode, DisplayKind::model);
    EXPECT_EQ(model.getName(), "tower.pmb2");
    ASSERT_NE(model.getBoundVariant(), nullptr);
    EXPECT_EQ(model.getBoundVariant(), model.getModelData()->baseCollection.get());
    EXPECT_EQ(model.meshRenderItems().size(), 2u);
    EXPECT_EQ(drawnMeshes(model), (std::vector<std::string> { "base", "head" }));
    // The drawable flag goes with the draw list: other tests here see it cleared once no mesh is
    // left to draw.
    EXPECT_NE(model.flags & ObjectFlag::drawable, 0u);
    EXPECT_EQ(model.getModelData()->listenerCount(), 1);
}

// Four models cover the ways to an answer: positions stored for each frame, bones, positions
// stored once, and a name that was never installed. The last one leaves the model empty, which
// counts as not animated.
TEST_F(ModelTest, AModelIsAnimatedWithBonesOrWithPositionsStoredPerFrame)
{
    install("walker.pmb2", { "body" });
    install("unit.pmb2", { "body" }, {}, true);
    // A generated block model stores its positions and normals once.
    ModelDescription still;
    std::string error;
    ASSERT_TRUE(
        ModelGenerator::parse("model still\nframes 20\nmesh m\nbox 1 1 1 at 0 0 0 colour 808080\n", still, error))
        << error;
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(Pmb2Writer::write(ModelGenerator::build(still), bytes));
    folder.write("still.pmb2", std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    folder.write("still.xml", ModelGenerator::companionDocument(still));
    ready();
    const struct {
        const char* name;
        bool animated;
    } cases[] = { { "walker.pmb2", true }, { "unit.pmb2", true }, { "still.pmb2", false }, { "missing.pmb2", false } };
    for (const auto& c : cases) {
        Model model(c.name);
        EXPECT_EQ(model.isAnimated(), c.animated) << c.name;
        // The same question is asked through a base reference, since code that holds plain display
        // objects must get the model's own answer.
        const DisplayObject& base = model;
        EXPECT_EQ(base.isAnimated(), c.animated) << c.name << " through the base";
    }
}

TEST_F(ModelTest, TheBoundsCoverTheVisibleMeshesAtTheFrameAndSizeTheObject)
{
    install("tower.pmb2", { "base", "head" });
    ready();
    Model model("tower.pmb2");
    // The file's boxes: (0, 0, 0)-(1, 1, 0.5) at frames 0 and 1, (0, 0, 0.1)-(1, 1, 0.6) at 2.
    std::array<float, 3> low {};
    std::array<float, 3> high {};
    ASSERT_TRUE(model.getBoundingBox(low, high));
    EXPECT_EQ(high, (std::array<float, 3> { 1, 1, 0.5f }));
    EXPECT_FLOAT_EQ(model.width, 1.0f);
    EXPECT_FLOAT_EQ(model.extentDepth, 0.5f);
    // At frame 2 the box runs from 0.1 to 0.6 in z, and the model scale of 2 turns that into 0.2
    // to 1.2.
    model.gotoFrame(2.0f);
    model.setModelScaleFactor(2.0f);
    ASSERT_TRUE(model.getBoundingBox(low, high));
    EXPECT_FLOAT_EQ(low[2], 0.2f);
    EXPECT_FLOAT_EQ(high[2], 1.2f);
    // With every mesh hidden the call still succeeds, but the box comes back inverted, with its
    // low corner above its high one. A caller has to test for that as well as for the return
    // value.
    model.setAllMeshesVisible(false);
    ASSERT_TRUE(model.getBoundingBox(low, high));
    EXPECT_GT(low[0], high[0]);
    Model empty;
    // The sevens are markers: a model without a resource returns false and must leave the caller's
    // corners as they were.
    low = { 7, 7, 7 };
    EXPECT_FALSE(empty.getBoundingBox(low, high));
    EXPECT_EQ(low, (std::array<float, 3> { 7, 7, 7 }));
}

// The search only goes towards the base. Level 2 tries "lq_", then "mq_", then the base; level 1
// tries "mq_", then the base, and never "lq_". So level 1 with just a low variant present ends at
// quality 0.
TEST_F(ModelTest, QualityLevelsFallBackFromLowToMediumToBase)
{
    struct Case {
        bool medium;
        bool low;
        std::int32_t level;
        std::int32_t quality;
        std::size_t meshes;
    };
    // The base has 1 mesh, "mq_" 2 and "lq_" 3, so the mesh count shows the variant bound.
    const Case cases[] = {
        { true, false, 2, 1, 2 },
        { false, false, 2, 0, 1 },
        { true, true, 2, 2, 3 },
        { true, true, 1, 1, 2 },
        { false, true, 1, 0, 1 },
        { true, true, 0, 0, 1 },
    };
    // The counter gives each case files of its own. It starts again at 0 before the second loop,
    // so that both loops build the same names in the same order.
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "ship" + std::to_string(n++) + ".pmb2";
        install(name, { "hull" });
        if (c.medium)
            install("mq_" + name, { "hull", "mast" });
        if (c.low)
            install("lq_" + name, { "hull", "mast", "flag" });
    }
    ready();
    n = 0;
    for (const Case& c : cases) {
        Model model("ship" + std::to_string(n++) + ".pmb2");
        model.setQualityLevel(c.level);
        // The level asked for is kept apart from the quality bound, so a fallback does not
        // overwrite the request.
        EXPECT_EQ(model.getRequestedQuality(), c.level);
        EXPECT_EQ(model.getQuality(), c.quality) << "level " << c.level;
        EXPECT_EQ(model.meshRenderItems().size(), c.meshes) << "level " << c.level;
        EXPECT_EQ(model.getActiveModel(), model.getBoundVariant());
    }
}

TEST_F(ModelTest, TextureSetsIgnoreNegativesAndClampToTheLastSet)
{
    install("crate.pmb2", { "box" });
    ready();
    Model model("crate.pmb2");
    // The count is set in memory instead of being stored in the file. The static cast holds
    // because install() writes PMB2 files.
    static_cast<Pmb2Collection&>(*model.getModelData()->baseCollection).textureSetCount = 3;
    EXPECT_EQ(model.getTextureSetCount(), 3);
    // The steps run on one model, so each starts from the result before it. With three sets, 7
    // becomes 2; -1 then leaves that 2 alone, and 0 shows that the first set can still be chosen.
    const std::pair<std::int32_t, std::int32_t> steps[] = { { 1, 1 }, { 7, 2 }, { -1, 2 }, { 0, 0 } };
    for (const auto& [asked, expected] : steps) {
        model.setTextureSet(asked);
        EXPECT_EQ(model.getTextureSet(), expected) << "asked " << asked;
    }
}

TEST_F(ModelTest, AnUnknownNameLeavesTheModelEmptyAndItsSizeAsItWas)
{
    Model model;
    // A width is given first, because a load that finds nothing must not replace it with the size
    // of an empty model.
    model.setWidth(5.0f);
    model.loadModel("missing.pmb2");
    EXPECT_EQ(model.getName(), "");
    // After a failed load the model refers to the shared empty resource and not to null, while the
    // bound variant is null.
    EXPECT_EQ(model.getModelData(), ModelData::emptyModelData());
    EXPECT_EQ(model.getBoundVariant(), nullptr);
    EXPECT_FLOAT_EQ(model.width, 5.0f);
    EXPECT_EQ(model.getTextureSetCount(), 0);
    EXPECT_FALSE(model.hasMesh("body"));
}

TEST_F(ModelTest, AModelNamesItsModelAndIgnoresImages)
{
    install("tower.pmb2", { "base" });
    ready();
    Model model("tower.pmb2");
    const std::string text = model.toString();
    const std::string suffix = ":tower.pmb2";
    // Without this check a text shorter than the suffix would make the unsigned subtraction below
    // wrap round, and substr would throw.
    ASSERT_GE(text.size(), suffix.size());
    EXPECT_EQ(text.substr(text.size() - suffix.size()), suffix) << text;
    const std::array<float, 2> imageSize = model.imageSize;
    const float width = model.width;
    // A model takes its size from its meshes, so the image calls must change neither the image
    // size nor the width.
    model.setImage("", 40.0f, 30.0f);
    model.setImageRegion(0.0f, 0.0f, 8.0f, 8.0f);
    EXPECT_EQ(model.imageSize, imageSize);
    EXPECT_FLOAT_EQ(model.width, width);
}

TEST_F(ModelTest, LoadingTheCurrentNameAgainTakesNoSecondUse)
{
    install("tower.pmb2", { "base" });
    ready();
    Model model("tower.pmb2");
    // The count is compared with its value after the first load, not with a fixed number, so other
    // holders of the resource do not matter.
    const std::int32_t uses = model.getModelData()->useCount;
    model.loadModel("tower.pmb2");
    EXPECT_EQ(model.getModelData()->useCount, uses);
    model.unloadModel();
    // The model has let go of the resource by now, so the resource is looked up by name again. The
    // count one lower shows that unloading gives back exactly the one use that was taken.
    EXPECT_EQ(ModelData::getByName("tower.pmb2")->useCount, uses - 1);
}

TEST_F(ModelTest, TheModelFollowsItsResourceThroughUnloadAndReload)
{
    install("tower.pmb2", { "base", "head" });
    ready();
    Model model("tower.pmb2");
    // The pointer is kept across the unload: the resource object stays, and only its meshes go and
    // come back.
    ModelData* data = model.getModelData();
    data->unload();
    EXPECT_EQ(model.getBoundVariant(), nullptr);
    EXPECT_TRUE(model.getDrawEntries().empty());
    EXPECT_EQ(model.flags & ObjectFlag::drawable, 0u);
    // Nothing is called on the model between the load and the checks, so it has to bind the new
    // meshes on its own when the resource reports them.
    ASSERT_TRUE(data->load());
    EXPECT_EQ(model.getBoundVariant(), data->baseCollection.get());
    EXPECT_EQ(drawnMeshes(model), (std::vector<std::string> { "base", "head" }));
}

TEST_F(ModelTest, MeshVisibilityShapesTheDrawList)
{
    install("tower.pmb2", { "turret_a", "turret_b", "base" });
    ready();
    Model model("tower.pmb2");
    // A hidden mesh drops out of the list and the others keep their order in the file.
    model.setMeshVisible("turret_b", false);
    EXPECT_EQ(drawnMeshes(model), (std::vector<std::string> { "turret_a", "base" }));
    model.setMeshesVisibleByPrefix("turret", false);
    EXPECT_EQ(drawnMeshes(model), (std::vector<std::string> { "base" }));
    // An empty prefix matches every name, so this hides all the meshes that are left.
    model.setMeshesVisibleByPrefix("", false);
    EXPECT_TRUE(drawnMeshes(model).empty());
    EXPECT_EQ(model.flags & ObjectFlag::drawable, 0u);
    model.setAllMeshesVisible(true);
    EXPECT_EQ(drawnMeshes(model), (std::vector<std::string> { "turret_a", "turret_b", "base" }));
}

TEST_F(ModelTest, SettingsOfAnUnknownMeshWaitForAVariantThatHasIt)
{
    install("ship.pmb2", { "hull" });
    install("mq_ship.pmb2", { "hull", "mast" });
    ready();
    Model model("ship.pmb2");
    // Quality 0 binds the base, which has no "mast". The setting is stored under the name all the
    // same, and it takes effect when level 1 binds the variant that has the mesh.
    model.setQualityLevel(0);
    model.setMeshVisible("mast", false);
    ASSERT_NE(model.getMeshSettings("mast"), nullptr);
    EXPECT_FALSE(model.getMeshSettings("mast")->visible);
    model.setQualityLevel(1);
    EXPECT_EQ(drawnMeshes(model), (std::vector<std::string> { "hull" }));
}

TEST_F(ModelTest, MeshColoursAndShadowFlagsKeepToTheirEntries)
{
    install("tower.pmb2", { "base" });
    ready();
    Model model("tower.pmb2");
    // Unlike setMeshVisible, setting a colour creates no entry for an unknown mesh.
    model.setMeshColor("nothing", 0x123456);
    EXPECT_EQ(model.getMeshSettings("nothing"), nullptr);
    model.setMeshColor("base", 0x123456);
    EXPECT_TRUE(model.getMeshSettings("base")->hasColour);
    EXPECT_EQ(model.getMeshSettings("base")->colour, 0x123456u);
    // The result tells whether anything changed: true the first time, false when the flag already
    // has the value, and false for the flag number 3, which is not accepted.
    EXPECT_TRUE(model.setMeshFlag("base", Model::flagNoShadowCast, true));
    EXPECT_FALSE(model.setMeshFlag("base", Model::flagNoShadowCast, true));
    EXPECT_FALSE(model.setMeshFlag("base", 3, true));
    // The argument is stored as the no-cast flag itself, so false clears the flag set above and
    // the mesh casts again.
    model.setMeshCastsShadow("base", false);
    EXPECT_FALSE(model.getMeshSettings("base")->noShadowCast);
}

TEST_F(ModelTest, TheUnitScaleIsTheInverseFileScaleAndTheOffsetTheBaseHeight)
{
    install("tower.pmb2", { "base" });
    ready();
    Model model("tower.pmb2");
    // The file stores scale 100 and base height 0.5.
    EXPECT_FLOAT_EQ(model.getUnitScale(), 0.01f);
    // A file scale of 100 gives 1 / 100 = 0.01 as the content scale. The inverse is kept beside
    // it, so both have to change together.
    EXPECT_FLOAT_EQ(model.contentScale, 0.01f);
    EXPECT_FLOAT_EQ(model.inverseContentScale, 100.0f);
    EXPECT_FLOAT_EQ(model.contentOffsetValue, -0.5f);
    EXPECT_NE(model.flags & ObjectFlag::contentOffset, 0u);
    // The model scale multiplies the unit scale: 0.01 * 2 = 0.02.
    model.setModelScaleFactor(2.0f);
    EXPECT_FLOAT_EQ(model.contentScale, 0.02f);
    // Without a resource the mapping returns to a scale of one, and the offset flag is cleared so
    // that no base height is applied.
    model.unloadModel();
    EXPECT_FLOAT_EQ(model.contentScale, 1.0f);
    EXPECT_EQ(model.flags & ObjectFlag::contentOffset, 0u);
}

TEST_F(ModelTest, AUnitScaleOfZeroKeepsTheContentScaleAtOne)
{
    install("tower.pmb2", { "base" });
    ready();
    Model model("tower.pmb2");
    // The output is captured because the fallback is reported in the log as well as seen in the
    // values.
    testing::internal::CaptureStdout();
    // A factor of zero would make the content scale zero, which has no inverse. Both values fall
    // back to one instead.
    model.setModelScaleFactor(0.0f);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_FLOAT_EQ(model.contentScale, 1.0f);
    EXPECT_FLOAT_EQ(model.inverseContentScale, 1.0f);
    EXPECT_NE(log.find("Model::applyContentScale - "), std::string::npos) << log;
}

TEST_F(ModelTest, MeshItemsTakeTwoIndexSlotsOnlyAboveEightHundredMegabytes)
{
    install("tower.pmb2", { "base", "head" });
    ready();
    // The limit itself belongs to the lower side: 800 gives one slot and 801 gives two.
    for (const auto& [megabytes, slots] : { std::pair { 800, 1 }, std::pair { 801, 2 }, std::pair { 512, 1 } }) {
        // The memory size is set before the model is made, because the number of slots is settled
        // when the mesh items are built.
        Model::deviceMemoryMegabytes() = megabytes;
        Model model("tower.pmb2");
        ASSERT_EQ(model.meshRenderItems().size(), 2u);
        for (const auto& item : model.meshRenderItems()) {
            ASSERT_NE(item->cache.get(), nullptr);
            EXPECT_EQ(item->cache.get()->ringSize(), slots) << megabytes;
        }
    }
}

TEST_F(ModelTest, TextureAndReflectionSwitchesFollowWhatEachMaterialHas)
{
    install("tower.pmb2", { "base", "head" });
    ready();
    Model model("tower.pmb2");
    // The base's material has a diffuse texture and a reflection map; the head has no
    // material at all.
    giveFirstMeshMaps(model, { CorvaneModelMaterialMap::diffuse, CorvaneModelMaterialMap::reflection });
    // The helper's checks end only the helper, so the test stops here if the materials could not
    // be prepared.
    ASSERT_FALSE(HasFatalFailure());
    const auto& items = model.meshRenderItems();
    model.setTexturesEnabled(false);
    EXPECT_FALSE(items[0]->state.feature(Feature::TEXTURE));
    EXPECT_FALSE(items[1]->state.feature(Feature::TEXTURE));
    // Switching textures on is not the mirror of switching them off. Off clears the feature on
    // every item, while on sets it only where the material has a diffuse map, so the head stays
    // without.
    model.setTexturesEnabled(true);
    EXPECT_TRUE(items[0]->state.feature(Feature::TEXTURE));
    EXPECT_FALSE(items[1]->state.feature(Feature::TEXTURE));
    model.setReflectionsDisabled(true);
    EXPECT_TRUE(model.areReflectionsDisabled());
    EXPECT_FALSE(items[0]->state.feature(Feature::REFLECTION_MAP));
    // The same holds for reflections: allowing them again gives the feature back only to the mesh
    // whose material has a reflection map.
    model.setReflectionsDisabled(false);
    EXPECT_TRUE(items[0]->state.feature(Feature::REFLECTION_MAP));
    EXPECT_FALSE(items[1]->state.feature(Feature::REFLECTION_MAP));
}

TEST_F(ModelTest, NonUniformScaleIsSetWhenAnAxisRatioLeavesTheBand)
{
    struct Case {
        float x, y, z;
        bool expected;
    };
    // The cases close in on the band from both sides: its upper limit lies between 1.3 and 1.4 and
    // its lower one between 0.7 and 0.8. In the fifth case y / x is 1.4 / 2 = 0.7, which is
    // outside, although z / x is 0.8. Equal axes of any size give ratios of one and count as
    // uniform.
    const Case cases[] = {
        { 1, 1, 1.4f, true },
        { 1, 1, 1.3f, false },
        { 1, 1, 0.7f, true },
        { 1, 1, 0.8f, false },
        { 2, 1.4f, 1.6f, true },
        { 3, 3, 3, false },
    };
    for (const Case& c : cases) {
        Model model;
        model.scaleX = c.x;
        model.scaleY = c.y;
        model.scaleZ = c.z;
        // The answer is worked out in this update, so the call has to come after the scales are
        // set.
        model.updateCombinedAlphaAsRoot();
        EXPECT_EQ(model.isNonUniformScale(), c.expected) << c.x << " " << c.y << " " << c.z;
    }
}

TEST_F(ModelTest, TheDrawFlagReachesEveryItemOfModelsInTheSubtree)
{
    install("tower.pmb2", { "base", "head" });
    ready();
    Model root("tower.pmb2");
    auto* child = new Model("tower.pmb2");
    root.addChild(child);
    root.setDrawFlag(true);
    // The casts give both pointers one type, which the braced list needs. The flag is bit 0 of
    // each item's queue word.
    for (const Model* model : { static_cast<const Model*>(&root), static_cast<const Model*>(child) }) {
        for (const auto& item : model->meshRenderItems())
            EXPECT_EQ(item->queueWord & 1u, 1u);
    }
    // Only the child is checked this time: clearing has to travel down the tree just as setting
    // does.
    root.setDrawFlag(false);
    for (const auto& item : child->meshRenderItems())
        EXPECT_EQ(item->queueWord & 1u, 0u);
}

// A frame model of 61 frames with the ranges "walk" 10..30, "back" 30..10 and "long" 0..60.
class ModelAnimationTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        install("walker.pmb2", { "body" });
        ready();
        model = std::make_unique<Model>("walker.pmb2");
        CorvaneModelCollection* variant = model->getBoundVariant();
        ASSERT_NE(variant, nullptr);
        // The ranges are added in memory, and the frame count is raised so that they lie inside
        // it. "back" has its start above its end, which makes it run backwards.
        variant->frameCount = 61;
        variant->addClip("walk", 10, 30);
        variant->addClip("back", 30, 10);
        variant->addClip("long", 0, 60);
        // The end of the whole range is set by hand as well, since an unknown animation name falls
        // back to it.
        model->endFrame = 60;
    }
    void TearDown() override
    {
        // The model lets go of its resource before the base fixture clears up.
        model.reset();
        ModelTest::TearDown();
    }
    std::unique_ptr<Model> model;
};

TEST_F(ModelAnimationTest, NamedRangesPlayFromAFractionOfTheirLength)
{
    struct Case {
        const char* name;
        float position;
        float frame;
        const char* current;
    };
    // The fraction counts from the start of the range in its own direction: "walk" at 0.5 is 10 +
    // 10 = 20 and "back" at 0.25 is 30 - 5 = 25. An unknown name clears the current name and plays
    // the whole range, so 0.5 of 0 to 60 is frame 30.
    const Case cases[] = {
        { "walk", 0.5f, 20.0f, "walk" },
        { "walk", 0.0f, 10.0f, "walk" },
        { "back", 0.25f, 25.0f, "back" },
        { "nothing", 0.5f, 30.0f, "" },
    };
    for (const Case& c : cases) {
        model->playNamedAnimation(c.name, c.position);
        EXPECT_FLOAT_EQ(model->getCurrentFrame(), c.frame) << c.name;
        EXPECT_EQ(model->getAnimationName(), c.current) << c.name;
    }
    // Playing a named range leaves the model's own end frame alone, or the fallback for unknown
    // names would have nothing to return to.
    EXPECT_EQ(model->endFrame, 60);
}

TEST_F(ModelAnimationTest, DurationsAreTheRangeLengthAtThirtyFramesASecond)
{
    // The length is taken without its sign: 60 / 30 is 2 seconds, and "back" lasts as long as a
    // forward range of 20 frames. An unknown name gives 0.
    EXPECT_FLOAT_EQ(model->getAnimationDuration("long"), 2.0f);
    EXPECT_FLOAT_EQ(model->getAnimationDuration("back"), 20.0f / 30.0f);
    EXPECT_FLOAT_EQ(model->getAnimationDuration("nothing"), 0.0f);
    // The end frame is packed into the upper 16 bits and the start frame into the lower 16.
    EXPECT_EQ(model->getAnimationFrames("walk"), (30u << 16) | 10u);
    model->playNamedAnimation("back", 0.5f);
    EXPECT_FLOAT_EQ(model->getAnimationDuration(""), 20.0f / 30.0f);
    // A backwards range counts down to its end frame.
    EXPECT_FLOAT_EQ(model->getCurrentAnimationRange(), 10.0f / 30.0f);
    // Both ranges stand at frame 20 here, ten frames from their end, so the result is the same
    // positive third of a second in either direction.
    model->playNamedAnimation("walk", 0.5f);
    EXPECT_FLOAT_EQ(model->getCurrentAnimationRange(), 10.0f / 30.0f);
}

TEST_F(ModelAnimationTest, AFinishedRangePlaysTheQueueThenStopsOrLoops)
{
    model->playNamedAnimation("walk", 0.0f);
    model->queueAnimation("back", true, 0.0f);
    // This call names the animation waiting in the queue, not the one playing, and it gives an
    // empty string once the queue has been used up. getAnimationName names the one that plays.
    EXPECT_EQ(model->getCurrentAnimation(), "back");
    model->finishFrameRange();
    EXPECT_EQ(model->getAnimationName(), "back");
    EXPECT_FLOAT_EQ(model->getCurrentFrame(), 30.0f);
    EXPECT_EQ(model->getCurrentAnimation(), "");
    // Looping: a finished backwards range starts again at its start.
    model->framePosition = 9.0f;
    model->finishFrameRange();
    EXPECT_FLOAT_EQ(model->getCurrentFrame(), 30.0f);
    model->playNamedAnimationLooped("walk", false, 0.0f);
    // Frame 31 is one past the end of "walk". Without looping the position is brought back to the
    // last frame, 30, and not to the start.
    model->framePosition = 31.0f;
    model->finishFrameRange();
    EXPECT_FLOAT_EQ(model->getCurrentFrame(), 30.0f);
}

TEST_F(ModelAnimationTest, NodePositionsFollowTheFrameAndTheModelScale)
{
    EXPECT_TRUE(model->hasNode("shoot"));
    EXPECT_FALSE(model->hasNode("muzzle"));
    const std::array<float, 3> atStart = model->getNodePosition("shoot", false);
    EXPECT_FLOAT_EQ(atStart[0], 1.0f);
    EXPECT_FLOAT_EQ(atStart[1], 2.0f);
    EXPECT_FLOAT_EQ(atStart[2], 3.0f);
    // The node's position is scaled with the model: z goes from 3 to 6.
    model->setModelScaleFactor(2.0f);
    EXPECT_FLOAT_EQ(model->getNodePosition("shoot", false)[2], 6.0f);
    // An unknown node gives the origin, which a real node could also have, so hasNode is the way
    // to tell them apart.
    EXPECT_EQ(model->getNodePosition("muzzle", false), (std::array<float, 3> { 0, 0, 0 }));
}

TEST_F(ModelAnimationTest, AClonedModelTakesTheSettingsAndOptionallyTheFrame)
{
    // These settings are made so that a copy which missed one would show it in the checks below.
    model->setReflectionsDisabled(true);
    model->layerTracked = false;
    model->setCastsShadows(true, false);
    model->setShaderName("flat");
    model->lightExclusionMask = 0x5A;
    // The border colour is split into bytes, red first: 0x102030 becomes 0x10, 0x20, 0x30.
    model->setBorder(0x102030, 1.0f, 3.0f);
    model->playNamedAnimation("walk", 0.5f);
    for (const bool copyFrame : { true, false }) {
        // The second argument decides two things together: whether the copy starts at the frame of
        // the original, here 20, and whether it is synced to its parent. Without it the copy
        // starts at frame 0, unsynced, but still takes all the other settings.
        std::unique_ptr<Model> copy = model->clone(model->getName(), copyFrame);
        EXPECT_EQ(copy->lightExclusionMask, 0x5Au);
        EXPECT_NE(copy->getBorder(), nullptr);
        EXPECT_EQ(copy->borderColor, (std::array<std::uint8_t, 3> { 0x10, 0x20, 0x30 }));
        EXPECT_FLOAT_EQ(copy->borderWidth, 3.0f);
        EXPECT_EQ(copy->getName(), "walker.pmb2");
        EXPECT_TRUE(copy->areReflectionsDisabled());
        EXPECT_FALSE(copy->layerTracked);
        EXPECT_TRUE(copy->castsShadows);
        EXPECT_FALSE(copy->receivesShadows);
        EXPECT_EQ(copy->customShaderName, "flat");
        EXPECT_EQ(copy->syncedToParent, copyFrame);
        EXPECT_FLOAT_EQ(copy->getCurrentFrame(), copyFrame ? 20.0f : 0.0f);
    }
}

TEST_F(ModelAnimationTest, TheMatrixOfAnUnknownNodeIsTheIdentity)
{
    const std::array<float, 16> identity { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    EXPECT_EQ(model->getNodeMatrix("no such node"), identity);
    EXPECT_EQ(model->getNodeMatrix(""), identity);
    // A model with no resource has no nodes to search and must give the identity too, so a caller
    // can multiply by the result without a check.
    Model empty;
    EXPECT_EQ(empty.getNodeMatrix("shoot"), identity);
}

// A layer whose camera looks down -z from z = 50 at the origin.
struct CullScene {
    Layer3D layer;
    CullScene()
    {
        layer.getCamera()->setPosition(0, 0, 50);
        // The update follows the move, so that culling works with the camera at its new place.
        layer.getCamera()->update();
    }
};

TEST_F(ModelTest, OnlyTheMeshesInViewAreQueued)
{
    install("pair.pmb2", { "near", "far" }, { 1 });
    ready();
    CullScene scene;
    auto* model = new Model("pair.pmb2");
    scene.layer.addChild(model);
    // The unit scale is 0.01, so a factor of 100 draws the mesh at the size stored in the file.
    model->setModelScaleFactor(100.0f);
    // A result of 1 lets the walk go on to the children. One culled mesh is not enough to stop it.
    EXPECT_EQ(model->prepareRender(), 1);
    ASSERT_EQ(model->getDrawEntries().size(), 2u);
    EXPECT_FALSE(model->getDrawEntries()[0].culled);
    EXPECT_TRUE(model->getDrawEntries()[1].culled);
    EXPECT_FALSE(model->culled);
    // The per-mesh answer reads the entries' flags of this frame.
    EXPECT_FALSE(model->isMeshDrawn(0));
    // The call gives true for the culled entry and false for the queued one. Indexes outside the
    // list, here 2 and -1, also give false and read no entry.
    EXPECT_TRUE(model->isMeshDrawn(1));
    EXPECT_FALSE(model->isMeshDrawn(2));
    EXPECT_FALSE(model->isMeshDrawn(-1));
}

TEST_F(ModelTest, AMeshWhoseSphereIsInViewButWhoseBoxIsNotIsCulled)
{
    install("pair.pmb2", { "near", "boxed" });
    ready();
    CullScene scene;
    auto* model = new Model("pair.pmb2");
    scene.layer.addChild(model);
    model->setModelScaleFactor(100.0f);
    // Only the box is moved and the sphere stays in view, so the mesh passes the sphere test and
    // the box test has to cull it. The bounds are stored per frame, hence the loops over all of
    // them.
    CorvaneModel* boxed = model->getBoundVariant()->model(1);
    for (std::array<float, 3>& corner : boxed->boundsMins)
        corner[0] += 1.0e6f;
    for (std::array<float, 3>& corner : boxed->boundsMaxs)
        corner[0] += 1.0e6f;
    // The frame is applied again after the bounds are edited, so that the model takes up the new
    // values before it culls.
    model->applyFrame(0.0f, 0.0f);
    EXPECT_EQ(model->prepareRender(), 1);
    ASSERT_EQ(model->getDrawEntries().size(), 2u);
    EXPECT_FALSE(model->getDrawEntries()[0].culled);
    EXPECT_TRUE(model->getDrawEntries()[1].culled);
}

TEST_F(ModelTest, AtAnyModelScaleAMeshReachingIntoTheViewIsQueuedAndOneJustBeyondItsEdgeIsCulled)
{
    install("pair.pmb2", { "edge", "beyond" });
    ready();
    // Both a larger and a smaller scale are tried, since a sphere whose centre or radius missed
    // the scale could still pass at one of them.
    for (const float modelScale : { 2.0f, 0.5f }) {
        CullScene scene;
        auto* model = new Model("pair.pmb2");
        scene.layer.addChild(model);
        model->setModelScaleFactor(modelScale);
        // Half the view's width where the model stands, 50 in front of the camera.
        const float edge = 50.0f / scene.layer.getCamera()->getProjectionMatrix()[0];
        // The first entry of the projection matrix is the inverse tangent factor of half the
        // view's width, so 50 divided by it is that half width at a depth of 50. The radius is a
        // tenth of it.
        const float radius = edge / 10.0f;
        // Drawn sizes: the first mesh is centred on the right edge of the view, the second
        // lies wholly beyond it. Bounds are in model units, which the model scale multiplies.
        const std::array<float, 2> centres { edge, edge + 2.5f * radius };
        // The second sphere is centred 2.5 radii past the edge, so its nearest point is still 1.5
        // radii outside. The first sphere has half of itself in view.
        for (std::size_t mesh = 0; mesh < centres.size(); ++mesh) {
            CorvaneModel* bounded = model->getBoundVariant()->model(mesh);
            // Dividing by the model scale cancels the later multiplication: at 0.5 the stored
            // values are twice the drawn ones, and the drawn picture is the same for both scales.
            const float x = centres[mesh] / modelScale;
            const float r = radius / modelScale;
            for (std::array<float, 4>& sphere : bounded->boundsSpheres)
                sphere = { x, 0.0f, 0.0f, r };
            for (std::array<float, 3>& corner : bounded->boundsMins)
                corner = { x - r / 2.0f, -r / 2.0f, -r / 2.0f };
            for (std::array<float, 3>& corner : bounded->boundsMaxs)
                corner = { x + r / 2.0f, r / 2.0f, r / 2.0f };
        }
        model->applyFrame(0.0f, 0.0f);
        EXPECT_EQ(model->prepareRender(), 1);
        ASSERT_EQ(model->getDrawEntries().size(), 2u);
        EXPECT_FALSE(model->getDrawEntries()[0].culled) << "model scale " << modelScale;
        EXPECT_TRUE(model->getDrawEntries()[1].culled) << "model scale " << modelScale;
    }
}

TEST_F(ModelTest, AWhollyCulledModelSkipsItsSubtreeOnlyWhenCullFlagsBitZeroIsSet)
{
    install("gone.pmb2", { "a", "b" }, { 0, 1 });
    ready();
    // The two runs differ only in bit 0 of cullFlags. The model is culled in both; the bit alone
    // decides whether the result is 0, which skips the children, or 1, which still visits them.
    for (const std::uint8_t cullFlags : { std::uint8_t { 1 }, std::uint8_t { 0 } }) {
        CullScene scene;
        auto* model = new Model("gone.pmb2");
        scene.layer.addChild(model);
        model->setModelScaleFactor(100.0f);
        model->cullFlags = cullFlags;
        EXPECT_EQ(model->prepareRender(), cullFlags == 1 ? 0 : 1);
        EXPECT_TRUE(model->culled);
        // As in the test with one mesh in view, true here is the answer for a culled entry.
        EXPECT_TRUE(model->isMeshDrawn(0));
    }
}

TEST_F(ModelTest, AMaskThatHidesItselfIsNeitherCulledNorQueuedAndHidesItsSubtreeWhenAsked)
{
    install("pair.pmb2", { "near" });
    install("gone.pmb2", { "a" }, { 0 });
    ready();
    CullScene scene;
    auto* inView = new Model("pair.pmb2");
    auto* outOfView = new Model("gone.pmb2");
    for (Model* model : { inView, outOfView }) {
        scene.layer.addChild(model);
        model->setModelScaleFactor(100.0f);
        // With bit 0 set, a wholly culled model would return 0, so a result of 1 further down
        // shows that culling was passed over.
        model->cullFlags = 1;
    }
    // Not masks: the mesh in view is queued, the one out of view culls the subtree.
    EXPECT_EQ(inView->prepareRender(), 1);
    EXPECT_EQ(outOfView->prepareRender(), 0);
    // A mask hiding itself only draws into the stencil buffer: nothing is culled or queued.
    for (Model* model : { inView, outOfView }) {
        model->setIsMask(true, true, false);
        // The earlier call left the model out of view marked as culled. The flag is cleared by
        // hand so that the check shows what this call does.
        model->culled = false;
        EXPECT_EQ(model->prepareRender(), 1);
        EXPECT_FALSE(model->culled);
        // The third argument is the request to hide the subtree, and it turns the result from 1 to
        // 0 for both models, in view or not.
        model->setIsMask(true, true, true);
        EXPECT_EQ(model->prepareRender(), 0);
    }
}

TEST_F(ModelTest, AScissorCullWithTheCentreBehindTheCameraFallsBackToTheViewVolume)
{
    install("pair.pmb2", { "near" });
    ready();
    CullScene scene;
    auto* model = new Model("pair.pmb2");
    scene.layer.addChild(model);
    model->setModelScaleFactor(100.0f);
    // The flag makes the cull test use the scissor rectangle of each item in place of the whole
    // view.
    model->flags |= ObjectFlag::scissorTest;
    // In front of the camera the tiny rectangle far off screen culls the mesh.
    model->meshRenderItems()[0]->state.scissor = { 5000, 5000, 1, 1 };
    model->prepareRender();
    EXPECT_TRUE(model->getDrawEntries()[0].culled);
    // Behind the camera there is no projection: the view volume culls it, with no division by
    // a depth of zero or less.
    model->z = 60.0f;
    // At z = 60 the model is 10 units behind the camera, which stands at 50 and looks down -z. The
    // position was written directly, so the world transform has to be brought up to date before
    // the next cull.
    model->updateWorldTransform();
    model->prepareRender();
    EXPECT_TRUE(model->getDrawEntries()[0].culled);
    model->z = 0.0f;
    // The large rectangle holds the mesh again once it is back in front, which shows that the
    // fallback leaves nothing behind.
    model->meshRenderItems()[0]->state.scissor = { 0, 0, 4000, 4000 };
    model->updateWorldTransform();
    model->prepareRender();
    EXPECT_FALSE(model->getDrawEntries()[0].culled);
}

TEST_F(ModelTest, UnderAScissorRectangleTheBoxIsTestedOnceTheSphereReachesTheRectangle)
{
    install("pair.pmb2", { "near", "boxed" });
    ready();
    CullScene scene;
    auto* model = new Model("pair.pmb2");
    scene.layer.addChild(model);
    model->setModelScaleFactor(100.0f);
    model->flags |= ObjectFlag::scissorTest;
    // The second mesh keeps its sphere about the middle of the screen but its box lies far off.
    CorvaneModel* boxed = model->getBoundVariant()->model(1);
    for (std::array<float, 3>& corner : boxed->boundsMins)
        corner[0] += 1.0e6f;
    for (std::array<float, 3>& corner : boxed->boundsMaxs)
        corner[0] += 1.0e6f;
    model->applyFrame(0.0f, 0.0f);
    const Camera& camera = *scene.layer.getCamera();
    const std::array<int, 2> middle = camera.worldToPixel(0.0f, 0.0f, 0.0f);
    const auto width = static_cast<std::int16_t>(camera.getViewportWidth());
    const auto height = static_cast<std::int16_t>(camera.getViewportHeight());
    // The sizes keep the small rectangles apart: past 40 pixels the middle lies beyond 20, so the
    // one about it starts beyond 12, clear of the corner rectangle that ends at 8.
    ASSERT_GT(width, 40);
    ASSERT_GT(height, 40);
    struct Case {
        std::array<std::int16_t, 4> rect;
        bool nearCulled;
    };
    const Case cases[] = {
        { { 0, 0, width, height }, false },
        { { static_cast<std::int16_t>(middle[0] - 8), static_cast<std::int16_t>(middle[1] - 8), 16, 16 }, false },
        { { 0, 0, 8, 8 }, true },
    };
    for (const Case& c : cases) {
        for (const auto& item : model->meshRenderItems())
            item->state.scissor = c.rect;
        // The same model is prepared again for each rectangle, so the culled flags have to be
        // worked out afresh each time and not only ever set.
        model->prepareRender();
        ASSERT_EQ(model->getDrawEntries().size(), 2u);
        EXPECT_EQ(model->getDrawEntries()[0].culled, c.nearCulled) << c.rect[0] << " " << c.rect[1];
        // The second mesh is culled under every rectangle: its sphere may reach the rectangle, but
        // its box never does.
        EXPECT_TRUE(model->getDrawEntries()[1].culled) << c.rect[0] << " " << c.rect[1];
    }
}

// A screen of two drawable pixels per logical unit whose drawn viewport starts off the
// drawable's corner: the scissor rectangles are in those pixels, the camera's viewport in units.
// The screen's metrics come back when the test ends.
class TwoPixelsPerUnitScreen {
public:
    // The metrics are copied in the initialiser, before the body changes them. The whole struct is
    // kept, so the destructor also puts back fields not touched here.
    TwoPixelsPerUnitScreen()
        : saved(screenMetrics())
    {
        ScreenMetrics& metrics = screenMetrics();
        metrics.stageScaleX = metrics.stageScaleY = 2.0f;
        metrics.screenViewport[0] = viewportX;
        metrics.screenViewport[1] = viewportY;
    }
    // The destructor runs when a failed ASSERT leaves the test early too, so the changed metrics
    // cannot reach the next test.
    ~TwoPixelsPerUnitScreen() { screenMetrics() = saved; }
    // A copy would write the saved metrics back a second time when it ended, so copying is ruled
    // out.
    TwoPixelsPerUnitScreen(const TwoPixelsPerUnitScreen&) = delete;
    TwoPixelsPerUnitScreen& operator=(const TwoPixelsPerUnitScreen&) = delete;

    static constexpr std::int32_t viewportX = 30;
    static constexpr std::int32_t viewportY = 20;

private:
    ScreenMetrics saved;
};

// The box test under a scissor rectangle places the rectangle on the viewport in pixels: a
// rectangle from just left of the middle to the right edge holds a mesh in the middle, one
// wholly right of it or wholly above it does not, on a screen of two pixels per unit whose
// viewport does not start at the drawable's corner. (Taken in units, the first rectangle
// began at the viewport's middle and culled the mesh, as the left card's model in a list.)
TEST_F(ModelTest, AScissorRectangleInPixelsCullsByWhereItLiesOnAScaledScreen)
{
    install("pair.pmb2", { "near" });
    ready();
    // This is declared before the scene, so the metrics are in place when the camera is made and
    // updated, and they are put back only after the scene is gone.
    const TwoPixelsPerUnitScreen screen;
    CullScene scene;
    auto* model = new Model("pair.pmb2");
    scene.layer.addChild(model);
    model->setModelScaleFactor(100.0f);
    model->flags |= ObjectFlag::scissorTest;
    const Camera& camera = *scene.layer.getCamera();
    const std::array<float, 4> pixels = camera.pixelViewport();
    // These two checks stop the test if the screen's scale or corner did not reach the camera,
    // since the cases below would then prove nothing.
    ASSERT_FLOAT_EQ(pixels[2], 2.0f * camera.getViewportWidth());
    ASSERT_FLOAT_EQ(pixels[0], static_cast<float>(TwoPixelsPerUnitScreen::viewportX));
    const std::array<int, 2> middle = camera.worldToPixel(0.0f, 0.0f, 0.0f);
    // A rectangle is given as corner and size, with y counted up from the lower edge. For a
    // viewport 400 units wide the pixels run from 30 to 830, the middle is at 430 and the first
    // rectangle starts at 422.
    const auto right = static_cast<std::int16_t>(pixels[0] + pixels[2]);
    const auto top = static_cast<std::int16_t>(pixels[1] + pixels[3]);
    const auto bottom = static_cast<std::int16_t>(pixels[1]);
    // Pixels from the middle well past the mesh's projected sphere.
    const std::int16_t clear = 200;
    struct Case {
        const char* name;
        std::array<std::int16_t, 4> rect;
        bool culled;
    };
    // The lambda turns two edges into a length, narrowed to the 16 bits that a rectangle stores.
    const auto from = [](int low, int high) { return static_cast<std::int16_t>(high - low); };
    const Case cases[] = {
        { "just left of the middle to the right edge",
            { static_cast<std::int16_t>(middle[0] - 8), bottom, from(middle[0] - 8, right), from(bottom, top) },
            false },
        { "the whole viewport",
            { static_cast<std::int16_t>(pixels[0]), bottom, from(static_cast<int>(pixels[0]), right),
                from(bottom, top) },
            false },
        { "clear of the mesh on the right",
            { static_cast<std::int16_t>(middle[0] + clear), bottom, 8, from(bottom, top) }, true },
        { "clear of the mesh above",
            { static_cast<std::int16_t>(pixels[0]), static_cast<std::int16_t>(middle[1] + clear),
                from(static_cast<int>(pixels[0]), right), 8 },
            true },
    };
    for (const Case& c : cases) {
        model->meshRenderItems()[0]->state.scissor = c.rect;
        model->prepareRender();
        ASSERT_EQ(model->getDrawEntries().size(), 1u);
        EXPECT_EQ(model->getDrawEntries()[0].culled, c.culled) << c.name;
    }
}

TEST_F(ModelTest, MeshesReceiveShadowsUnlessTheirSettingsOrTheModeSayOtherwise)
{
    install("pair.pmb2", { "floor", "glass" });
    ready();
    CullScene scene;
    auto* model = new Model("pair.pmb2");
    scene.layer.addChild(model);
    model->receivesShadows = true;
    // The argument is stored as the setting that keeps shadows off, so true takes the glass mesh
    // out.
    model->setMeshReceivesShadow("glass", true);
    // The graphics object is a local one handed to updateShadowsWith, so the test can choose the
    // shadow mode without touching a shared object.
    IGraphics graphics;
    struct Case {
        std::int32_t mode;
        bool receives;
        bool floor;
        bool glass;
    };
    // A mesh receives shadows only if the mode is not 0, the model receives them and its own
    // setting does not forbid it. The cases run on one model, so the last two must also clear what
    // the earlier ones set.
    const Case cases[] = {
        { 2, true, true, false },
        { 1, true, true, false },
        { 0, true, false, false },
        { 2, false, false, false },
    };
    for (const Case& c : cases) {
        graphics.shadowMode = c.mode;
        model->receivesShadows = c.receives;
        model->updateShadowsWith(&graphics);
        EXPECT_EQ(model->meshRenderItems()[0]->state.feature(Feature::RECEIVES_SHADOWS), c.floor) << c.mode;
        EXPECT_EQ(model->meshRenderItems()[1]->state.feature(Feature::RECEIVES_SHADOWS), c.glass) << c.mode;
    }
}

} // namespace

namespace {

TEST_F(ModelTest, GlossFactorsSwitchGlossMultiplyAndAddOnTheDrawnMeshes)
{
    install("tower.pmb2", { "base", "head" });
    ready();
    Model model("tower.pmb2");
    // The base's material has a gloss map; the head has no material.
    giveFirstMeshMaps(model, { CorvaneModelMaterialMap::gloss });
    ASSERT_FALSE(HasFatalFailure());
    struct Case {
        float factor;
        float add;
        bool multiply;
        bool adds;
    };
    // A factor closer to zero than 0.01 turns gloss off altogether, even with an add of 1.
    // Multiply is needed only when the factor is away from one: 1.005 is close enough to be left
    // out, while -0.5 counts. Add is judged on its own, so 0.02 sets it without multiply.
    const Case cases[] = {
        { 0.005f, 1.0f, false, false },
        { 1.0f, 0.0f, false, false },
        { 2.0f, 0.5f, true, true },
        { 1.005f, 0.02f, false, true },
        { -0.5f, 0.0f, true, false },
    };
    for (const Case& c : cases) {
        model.setGlossFactors(c.factor, c.add);
        const auto& items = model.meshRenderItems();
        // Multiply and add are set on every item, also on the head, which has no gloss map. Only
        // the map feature depends on the material.
        for (const auto& item : items) {
            EXPECT_EQ(item->state.feature(Feature::GLOSS_MULTIPLY), c.multiply) << c.factor;
            EXPECT_EQ(item->state.feature(Feature::GLOSS_ADD), c.adds) << c.factor;
        }
        // The gloss map stays where the material has one, unless the factor turns gloss off.
        EXPECT_EQ(items[0]->state.feature(Feature::GLOSS_MAP), std::fabs(c.factor) >= 0.01f) << c.factor;
        EXPECT_FALSE(items[1]->state.feature(Feature::GLOSS_MAP)) << c.factor;
    }
}

TEST_F(ModelTest, BindingCarriesTheObjectsRenderSettingsIntoTheItems)
{
    install("tower.pmb2", { "base" });
    ready();
    Model model("tower.pmb2");
    // The reference is read again after each rebind, so rebinding has to change the item's state
    // in place and keep the item itself.
    RenderState& state = model.meshRenderItems()[0]->state;
    EXPECT_NE(state.classFlags & ClassFlag::MODEL_MESH, 0u);
    EXPECT_EQ(state.classFlags & DisplayObject::depthBiasClassFlag, 0u);
    model.setDepthBias(true);
    model.setDepthTestEnabled(false);
    // The setters above change the object's own settings; this call carries them into the items.
    model.rebindMaterials();
    EXPECT_NE(state.classFlags & DisplayObject::depthBiasClassFlag, 0u);
    EXPECT_FALSE(state.feature(Feature::DEPTH_TEST));
    model.setDepthBias(false);
    // Binding has to clear the bit as well as set it, or an item would keep a bias that the object
    // no longer has.
    model.rebindMaterials();
    EXPECT_EQ(state.classFlags & DisplayObject::depthBiasClassFlag, 0u);
}

} // namespace

namespace {

TEST_F(ModelTest, ShadowDataNamesTheFirstCascadeForAMeshNearTheCamera)
{
    install("tower.pmb2", { "base" });
    ready();
    // The lights are kept in a registry outside the layer, so one left by another test could act
    // as the directional caster here.
    Light::resetLightsForTests();
    {
        // The inner block ends the light and the layer before the registry is reset again below.
        Layer3D layer;
        Camera* camera = layer.getCamera();
        camera->setPosition(0, -8, 9);
        // The sine and cosine make a unit vector that looks forward and down. From a height of 9
        // it meets the ground near y = -0.86, close to the model at the origin.
        camera->setDirection(0, std::cos(0.9f), -std::sin(0.9f));
        camera->update();
        auto* model = new Model("tower.pmb2");
        layer.addChild(model);
        model->updateWorldTransform();
        model->prepareRender();
        // The entries come from the last prepareRender and are handed out as const, while the
        // setter takes a pointer that is not. The entry has to be chosen first, because the shadow
        // data is asked for the current one.
        model->setCurrentEntry(&const_cast<ModelDrawEntry&>(model->getDrawEntries()[0]));
        EXPECT_EQ(model->getShadowData(), 0) << "no directional caster";
        Light light(LightKind::directional);
        light.dirX = 0.2f, light.dirY = 0.1f, light.dirZ = -1.0f;
        light.setCastsShadows(true);
        // The cascades are fitted to the camera, so they are computed after it has been placed and
        // before the shadow data is read.
        light.updateShadowCascades(*camera, true, 1024);
        // Zero is kept for no shadow, so the first cascade is number 1.
        EXPECT_EQ(model->getShadowData(), 1);
        layer.destroyAllChildren();
    }
    Light::resetLightsForTests();
}

} // namespace
