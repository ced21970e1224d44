/*
 * Exercises the model resource registry against real files: a test writes model files and
 * companions into a temporary folder, makes it the bundle path, then asks for resources by name.
 * acquire counts a use that release gives back, while getByName loads without counting one. The
 * registry, bone names, preferred tag bits and bundle path are process-wide, so the fixture resets
 * them between tests. Files are told apart by prefixes such as mq_ and hit_ or by a tag such as
 * @lq.
 */
#include "engine/graphics/ModelData.h"

#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/graphics/ModelSceneHooks.h"
#include "engine/graphics/Pmb2Model.h"
#include "engine/resources/BoneNames.h"
#include "engine/resources/BundleIndex.h"
#include "engine/resources/Pmb2Writer.h"
#include "tests/engine/resources/Pmb2TestFiles.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// One material, enough for a mesh with material index 0, and one clip running from 0 to 2.
constexpr const char* document = "<?xml?>\n<materialSets><materials><name>m</name></materials></materialSets>"
                                 "<animations><walk><start>0</start><end>2</end></walk></animations>";

class ModelDataTest : public testing::Test {
protected:
    void SetUp() override
    {
        ModelData::resetForTest();
        BoneNames::resetForTest();
        // A test that prefers low quality would otherwise change which file the next test
        // resolves.
        setPreferredTagBits(0);
    }
    void TearDown() override
    {
        ModelData::resetForTest();
        BoneNames::resetForTest();
        setPreferredTagBits(0);
        // Runs before the folder member is destroyed, so the global bundle path does not outlive
        // the folder it names.
        setBundlePath("/");
    }

    // Writes a model file made from the small collection, grown to at least the given number of
    // meshes, and by default its companion. A failed write ends this helper but not the calling
    // test, which goes on to its own assertions.
    void install(
        const std::string& name, std::int32_t meshes = 1, bool withDocument = true, const char* companion = document)
    {
        Pmb2File file = smallCollection();
        while (static_cast<std::int32_t>(file.meshes.size()) < meshes) {
            file.meshes.push_back(file.meshes[0]);
            // The added copies carry no skin, whatever the first mesh has.
            file.meshes.back().hasSkin = false;
        }
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(Pmb2Writer::write(file, bytes));
        // The length is passed explicitly because the binary data may contain zero bytes.
        folder.write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        if (withDocument)
            folder.write(Pmb2Collection::companionPath(name), companion);
    }

    TempFolder folder;
};

TEST_F(ModelDataTest, LoadsTheVariantsBesideTheBaseFile)
{
    install("ship.pmb2");
    // Grown to two meshes so that the largest model count below has to take this level into
    // account.
    install("mq_ship.pmb2", 2);
    install("hit_ship.pmb2");
    setBundlePath(folder.path());
    ModelData* model = ModelData::acquire("ship.pmb2");
    ASSERT_NE(model, nullptr);
    // The base and medium files make two levels; the hit file is loaded but is not a level.
    EXPECT_EQ(model->lodCount, 2);
    // The level list holds plain pointers; the medium collection itself is owned by its smart
    // pointer.
    EXPECT_EQ(model->lodCollections[1], model->mediumCollection.get());
    EXPECT_EQ(model->maxModelCount, 2);
    ASSERT_NE(model->hitCollection, nullptr);
    // The cast is unchecked and relies on the hit collection holding Pmb2Model objects.
    EXPECT_FALSE(static_cast<Pmb2Model&>(*model->hitCollection->model(0)).pickTriangles.empty());
    EXPECT_EQ(model->animationCollection, model->baseCollection.get());
    // The clip list is the document's, without the reversed clips the collection adds.
    EXPECT_EQ(model->animationNames, (std::vector<std::string> { "walk" }));
    // The end sits in the upper 16 bits and the start in the lower: 0 to 2 gives 0x00020000.
    EXPECT_EQ(model->animationRanges[0], 2u << 16);
    // A second lookup finds the registered object instead of making another.
    EXPECT_EQ(ModelData::getByName("ship.pmb2"), model);
}

TEST_F(ModelDataTest, ALowQualityFileTakesItsAnimationsFromTheUntaggedFile)
{
    // Written without a companion, so the animation source has to load from the model file alone.
    install("walker.pmb2", 1, false);
    install("walker@lq.pmb2");
    setBundlePath(folder.path());
    // Set before the lookup, because the preference decides which file the name resolves to.
    setPreferredTagBits(ModelData::tagLowQuality);
    ModelData* model = ModelData::getByName("walker.pmb2");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->resolvedPath, "walker@lq.pmb2");
    ASSERT_NE(model->animationSource, nullptr);
    EXPECT_EQ(model->animationCollection, model->animationSource.get());
    // Stream 0 is the positions: the animation source keeps no CPU copy of them, since the tagged
    // file supplies the geometry.
    EXPECT_EQ(model->animationSource->model(0)->streams[0].data(), nullptr);
}

TEST_F(ModelDataTest, UseCountsNeverGoBelowZeroAndUnloadAtTheLastRelease)
{
    install("ship.pmb2");
    setBundlePath(folder.path());
    ModelData* model = ModelData::acquire("ship.pmb2");
    // The same object comes back, now with two uses, so the first release must leave it loaded.
    ModelData::acquire("ship.pmb2");
    model->release();
    EXPECT_NE(model->baseCollection, nullptr);
    model->release();
    EXPECT_EQ(model->baseCollection, nullptr);
    // A release at zero uses must change nothing. Had the count dropped to -1, the next acquire
    // would bring it to 0 instead of the expected 1. The pointer is still usable here because
    // unloading drops the collections, not the resource object.
    model->release();
    EXPECT_EQ(model->useCount, 0);
    ModelData::acquire("ship.pmb2");
    EXPECT_EQ(model->useCount, 1);
    EXPECT_NE(model->baseCollection, nullptr);
}

TEST_F(ModelDataTest, AKeptModelStaysUntilItsKeepIsReleased)
{
    install("ship.pmb2");
    setBundlePath(folder.path());
    // A keep is separate from the use count: the release below takes the count back to zero, yet
    // the collection stays until the keep goes too.
    ModelData::keepLoaded("ship.pmb2");
    ModelData* model = ModelData::acquire("ship.pmb2");
    model->release();
    EXPECT_NE(model->baseCollection, nullptr);
    ModelData::releaseKeep("ship.pmb2");
    EXPECT_EQ(model->baseCollection, nullptr);
}

TEST_F(ModelDataTest, ScalesApplyToLoadedAndLaterModels)
{
    install("ship.pmb2");
    setBundlePath(folder.path());
    // No resource exists under this name yet, so the scale has to be remembered by name and
    // applied when the load happens.
    ModelData::setModelScale("ship.pmb2", 2.0f);
    ModelData* model = ModelData::getByName("ship.pmb2");
    ASSERT_NE(model, nullptr);
    EXPECT_FLOAT_EQ(model->baseCollection->currentScale, 2.0f);
    // This time the loaded collection is changed directly. The new scale replaces the old one: the
    // result is 3, not 2 times 3.
    ModelData::setModelScale("ship.pmb2", 3.0f);
    EXPECT_FLOAT_EQ(model->baseCollection->currentScale, 3.0f);
}

TEST_F(ModelDataTest, BadNamesGiveNoResource)
{
    setBundlePath(folder.path());
    folder.write("broken.pmb2", "pmb2 nonsense");
    folder.write("broken.xml", document);
    // Failed loads log to standard output; capturing it keeps the test output readable.
    testing::internal::CaptureStdout();
    EXPECT_EQ(ModelData::acquire(""), nullptr);
    EXPECT_EQ(ModelData::getByName("missing.pmb2"), nullptr);
    EXPECT_EQ(ModelData::getByName("broken.pmb2"), nullptr);
    EXPECT_EQ(ModelData::getByName("picture.png"), nullptr);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(ModelData::emptyModelData()->load());
    // The empty resource is one shared object, and it is not counted among the registered ones
    // below.
    EXPECT_EQ(ModelData::emptyModelData(), ModelData::emptyModelData());
    // Names that failed to load must leave no entry behind.
    EXPECT_EQ(ModelData::registeredCount(), 0u);
}

// Counts notifications, so a test can tell one call from a repeated one.
class CountingListener : public ModelDataListener {
public:
    void onModelDataLoaded() override { ++loads; }
    void onModelDataUnloaded() override { ++unloads; }
    int loads = 0;
    int unloads = 0;
};

TEST_F(ModelDataTest, ListenersHearLoadsAndUnloads)
{
    install("ship.pmb2");
    setBundlePath(folder.path());
    ModelData* model = ModelData::acquire("ship.pmb2");
    // Added after the first load, so the single load counted below is the one from the second
    // acquire.
    CountingListener listener;
    model->addListener(&listener);
    // Adding the same listener twice must not double its notifications.
    model->addListener(&listener);
    model->release();
    ModelData::acquire("ship.pmb2");
    EXPECT_EQ(listener.unloads, 1);
    EXPECT_EQ(listener.loads, 1);
    model->removeListener(&listener);
}

TEST_F(ModelDataTest, ClipRangesPackTheStartLowAndTheEndHigh)
{
    install("walker.pmb2", 1, true,
        "<?xml?>\n<materialSets><materials><name>m</name></materials></materialSets><animations>"
        "<walk><start>0</start><end>20</end></walk><run><start>21</start><end>40</end></run></animations>");
    setBundlePath(folder.path());
    ModelData* model = ModelData::getByName("walker.pmb2");
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->animationNames.size(), 2u);
    // walk ends at 20 (0x14) and starts at 0, giving 0x00140000; run ends at 40 (0x28) and starts
    // at 21 (0x15), giving 0x00280015.
    for (const auto& [clip, packed] : { std::pair { "walk", 0x00140000u }, std::pair { "run", 0x00280015u } }) {
        // Names and ranges are parallel lists, so the position of the name selects the range and
        // the test does not depend on clip order.
        const auto at = std::find(model->animationNames.begin(), model->animationNames.end(), clip);
        ASSERT_NE(at, model->animationNames.end()) << clip;
        EXPECT_EQ(model->animationRanges[static_cast<std::size_t>(at - model->animationNames.begin())], packed) << clip;
    }
}

TEST_F(ModelDataTest, ATinyScaleIsStoredButNotAppliedByALoad)
{
    install("ship.pmb2");
    setBundlePath(folder.path());
    // The load must still succeed with such a scale on record; the collection then keeps its own
    // scale of 1.
    ModelData::setModelScale("ship.pmb2", 0.0005f);
    ModelData* model = ModelData::getByName("ship.pmb2");
    ASSERT_NE(model, nullptr);
    EXPECT_FLOAT_EQ(model->baseCollection->currentScale, 1.0f);
}

TEST_F(ModelDataTest, GraphicsEventsUnloadReloadWhatIsWantedAndEmptyTheRegistry)
{
    install("ship.pmb2");
    install("boat.pmb2");
    setBundlePath(folder.path());
    ModelData* used = ModelData::acquire("ship.pmb2");
    ModelData* idle = ModelData::getByName("boat.pmb2");
    ASSERT_NE(used, nullptr);
    ASSERT_NE(idle, nullptr);
    // Losing the graphics unloads both models, used or not, but keeps their entries and use
    // counts.
    GlobalEvents::dispatch(GlobalEvent::graphicsLost);
    EXPECT_EQ(used->baseCollection, nullptr);
    EXPECT_EQ(idle->baseCollection, nullptr);
    // The remaining count of one brings the ship back; the boat was merely looked up, has no use,
    // and stays unloaded.
    GlobalEvents::dispatch(GlobalEvent::graphicsRestored);
    EXPECT_NE(used->baseCollection, nullptr);
    EXPECT_EQ(idle->baseCollection, nullptr);
    EXPECT_EQ(ModelData::registeredCount(), 2u);
    // Empties the registry, so neither pointer is read after this.
    GlobalEvents::dispatch(GlobalEvent::graphicsReleased);
    EXPECT_EQ(ModelData::registeredCount(), 0u);
}

TEST_F(ModelDataTest, AListenerDestroyedFirstLeavesTheResourceList)
{
    install("ship.pmb2");
    setBundlePath(folder.path());
    ModelData* model = ModelData::acquire("ship.pmb2");
    ASSERT_NE(model, nullptr);
    CountingListener kept;
    model->addListener(&kept);
    {
        // Goes out of scope while still registered. Its destruction has to take it off the list,
        // or the unload below would call through a dangling pointer.
        CountingListener gone;
        model->addListener(&gone);
        EXPECT_EQ(model->listenerCount(), 2);
    }
    EXPECT_EQ(model->listenerCount(), 1);
    model->release();
    EXPECT_EQ(kept.unloads, 1);
}

TEST_F(ModelDataTest, ShadowModelNamesStartEmpty)
{
    EXPECT_FALSE(ModelData::isShadowModelName("ship.pmb2"));
    ModelData::addShadowModelName("ship.pmb2");
    EXPECT_TRUE(ModelData::isShadowModelName("ship.pmb2"));
    // The names are static state too, and the reset clears them along with the registry.
    ModelData::resetForTest();
    EXPECT_FALSE(ModelData::isShadowModelName("ship.pmb2"));
}

} // namespace
