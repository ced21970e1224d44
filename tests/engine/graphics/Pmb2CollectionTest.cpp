/*
 * Checks loading, saving and reloading of model collections, from files in a temporary bundle
 * folder to the streams, materials, clips and textures they yield. A model file is normally read
 * together with its companion document, which declares the materials and so decides which stream a
 * texture channel feeds. Later tests add a recording GPU factory: after an upload the CPU copies
 * are gone, and quality or shadow changes send the collection back to its file. Bundle path, bone
 * names, file settings and graphics hooks are global and are reset around the tests.
 */
#include "engine/graphics/Pmb2Collection.h"

#include "GraphicsTestFakes.h"
#include "ModelTestMeshes.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/ModelSceneHooks.h"
#include "engine/graphics/RenderState.h"
#include "engine/graphics/TextureData.h"
#include "engine/resources/BoneNames.h"
#include "engine/resources/BundleIndex.h"
#include "engine/resources/ModelFileSettings.h"
#include "engine/resources/Pmb2Writer.h"
#include "tests/engine/resources/Pmb2TestFiles.h"
#include "tests/engine/resources/TempFolder.h"
#include "tools/ModelGenerator.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Declares the diffuse map on channel 1 and the lightmap on channel 3, the two channels
// texturedCollection adds, plus a clip from 0 to 30.
constexpr const char* companion = R"(<?xml version="1.0"?>
<materialSets><materials><name>hull</name><maps><name>Diffuse Color</name><texture>hull_d</texture><channel>1</channel></maps></materials></materialSets>
<renderObjects><index>0</index><shader>glow</shader><lightmapChannel>3</lightmapChannel><lightmapTexture>lm</lightmapTexture></renderObjects>
<animations><walk><start>0</start><end>30</end></walk></animations>
)";

// The small collection with texture coordinates on channel 1 and a lightmap on channel 3.
Pmb2File texturedCollection()
{
    Pmb2File file = smallCollection();
    for (std::int32_t code : { 1, 3 }) {
        Pmb2Channel uv;
        uv.code = code;
        uv.componentType = pmb2::typeFloat;
        uv.components = 2;
        // Both keyframes of the model refer to the same single set of coordinates.
        uv.keyframeIndex = { 0, 0 };
        // Three vertices of two floats take 3 * 8 bytes. Each byte holds the channel code, so the
        // first byte of a loaded stream tells which channel it came from.
        uv.data.assign(3 * 8, static_cast<std::uint8_t>(code));
        file.meshes[0].channels.push_back(uv);
    }
    return file;
}

class Pmb2CollectionTest : public testing::Test {
protected:
    void SetUp() override
    {
        BoneNames::resetForTest();
        ModelFileSettings::resetForTest();
    }
    void TearDown() override
    {
        setBundlePath("/");
        BoneNames::resetForTest();
        ModelFileSettings::resetForTest();
    }

    // Writes the model and, unless the document is null, its companion. The bundle path is set
    // last, when the files are already in place. A null document does not remove a companion
    // written earlier under the same name.
    void install(const std::string& name, const Pmb2File& file, const char* document)
    {
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(Pmb2Writer::write(file, bytes));
        folder.write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        if (document != nullptr)
            folder.write(Pmb2Collection::companionPath(name), document);
        setBundlePath(folder.path());
    }

    TempFolder folder;
};

TEST_F(Pmb2CollectionTest, MapsTextureChannelsThroughTheCompanionMaterials)
{
    install("ship.pmb2", texturedCollection(), companion);
    Pmb2Collection collection;
    ASSERT_TRUE(collection.load("ship.pmb2"));
    const CorvaneModel& model = *collection.model(0);
    // Stream 5 takes the diffuse channel and stream 6 the lightmap channel, as the companion
    // declares; the bytes 1 and 3 confirm the source.
    EXPECT_EQ(model.streams[5].kind(), 5);
    EXPECT_EQ(model.streams[5].data()[0], 1);
    EXPECT_EQ(model.streams[6].data()[0], 3);
    EXPECT_EQ(model.shaderName, "glow");
    ASSERT_NE(collection.findMaterial("hull"), nullptr);
    EXPECT_EQ(collection.findMaterial("rust"), nullptr);
    // Clips pack the end above the start: 0 to 30 gives 30 << 16. The reversed clip runs from 30
    // to 0, which leaves plain 30.
    EXPECT_EQ(collection.getClip("walk"), 30u << 16);
    EXPECT_EQ(collection.getClip("walk_reverse"), 30u);
}

TEST_F(Pmb2CollectionTest, ALoadedCollectionHoldsItsMaterialAndLightmapTexturesWhileItLives)
{
    TextureData::resetForTests();
    install("ship.pmb2", texturedCollection(), companion);
    // A texture that is not registered counts as zero uses, so the checks hold whether or not the
    // entry survives its last release.
    auto uses = [](const char* name) {
        const TextureData* texture = TextureData::find(name);
        return texture != nullptr ? texture->useCount : 0;
    };
    // The named textures are not in the folder, and their failed loads log.
    testing::internal::CaptureStdout();
    {
        Pmb2Collection collection;
        ASSERT_TRUE(collection.load("ship.pmb2"));
        EXPECT_EQ(uses("hull_d"), 1);
        EXPECT_EQ(uses("lm"), 1);
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(uses("hull_d"), 0);
    EXPECT_EQ(uses("lm"), 0);
    TextureData::resetForTests();
}

TEST_F(Pmb2CollectionTest, ShadowMeshesUseTheDiffuseTextureOnlyWhereItsAlphaIsDiscrete)
{
    struct Case {
        const char* texture;
        bool cutOut;
    };
    for (const Case& c : { Case { "leaf.png", true }, Case { "bark.png", false } }) {
        const std::string document = std::string("<?xml?>\n<materialSets><materials><name>m</name><maps><name>Diffuse "
                                                 "Color</name><texture>")
            + c.texture + "</texture></maps></materials></materialSets>";
        // The material asks for leaf.png while the folder holds the tagged name. The content is no
        // image, so the outcome rests on the file name; bark.png has no tagged counterpart.
        folder.write("leaf@da.png", "x");
        install("plant.pmb2", smallCollection(), document.c_str());
        testing::internal::CaptureStdout();
        Pmb2Collection collection;
        const bool loaded = collection.load("plant.pmb2");
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(loaded) << c.texture;
        CorvaneModel& model = *collection.model(0);
        model.ensureShadowMesh();
        ASSERT_EQ(model.shadowRenderStates.size(), 1u) << c.texture;
        // A cut-out texture must shape the shadow; otherwise the shadow state goes without a
        // texture.
        EXPECT_EQ(model.shadowRenderStates[0]->feature(Feature::TEXTURE), c.cutOut) << c.texture;
    }
}

TEST_F(Pmb2CollectionTest, SavingALoadedCollectionGivesTheSameBytesAgain)
{
    install("ship.pmb2", texturedCollection(), companion);
    Pmb2Collection first;
    ASSERT_TRUE(first.load("ship.pmb2"));
    ASSERT_TRUE(first.save(folder.path("again.pmb2"), 2));
    // Saving writes the model file alone, so the companion is supplied by hand for the second
    // load.
    folder.write("again.xml", companion);
    // The new files appeared after the path was last set; leaving the folder and returning sets it
    // afresh before they are looked up.
    setBundlePath("/");
    setBundlePath(folder.path());
    Pmb2Collection second;
    ASSERT_TRUE(second.load("again.pmb2"));
    ASSERT_TRUE(second.save(folder.path("third.pmb2"), 2));
    const std::string a = folder.read("again.pmb2");
    EXPECT_FALSE(a.empty());
    // Compares two saved files, not the installed original, so the check is that saving is stable
    // across a load.
    EXPECT_EQ(a, folder.read("third.pmb2"));
    EXPECT_EQ(second.model(0)->streams[5].data()[0], 1);
    EXPECT_EQ(second.bones.size(), 2u);
    EXPECT_EQ(second.attachmentNames.size(), 1u);
}

TEST_F(Pmb2CollectionTest, RefusesAFileWithoutItsCompanionOrWithBadReferences)
{
    struct Case {
        const char* what;
        const char* document;
        std::int32_t materialIndex;
    };
    // The companion declares one material, so 0 is the sole valid index and 1 is just past it. In
    // the last case the render object names model 4, which the file does not have.
    const Case cases[] = {
        { "no companion", nullptr, 0 },
        { "material index beyond the materials", companion, 1 },
        { "render object beyond the models",
            "<?xml?>\n<materialSets><materials><name>a</name></materials></materialSets>"
            "<renderObjects><index>4</index><lightmapChannel>3</lightmapChannel><lightmapTexture>l</lightmapTexture></"
            "renderObjects>",
            0 },
    };
    for (const Case& c : cases) {
        Pmb2File file = smallCollection();
        file.meshes[0].materialIndex = c.materialIndex;
        install("bad.pmb2", file, c.document);
        Pmb2Collection collection;
        testing::internal::CaptureStdout();
        const bool loaded = collection.load("bad.pmb2");
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(loaded) << c.what;
        // A refused file must leave no partly loaded models behind, and must say in the log why it
        // failed.
        EXPECT_EQ(collection.modelCount(), 0u) << c.what;
        EXPECT_NE(log.find("Pmb2Collection::"), std::string::npos) << c.what << ": " << log;
        // The companion must not linger for the next case. Where none was written, remove just
        // returns false.
        std::filesystem::remove(folder.path("bad.xml"));
        setBundlePath("/");
    }
}

TEST_F(Pmb2CollectionTest, WithoutMaterialsNoCompanionIsNeeded)
{
    install("ship.pmb2", smallCollection(), nullptr);
    Pmb2Collection collection;
    // Has to be set before the load, which otherwise refuses a file that has no companion.
    collection.loadMaterials = false;
    ASSERT_TRUE(collection.load("ship.pmb2"));
    // With materials switched off the model refers to none, while its geometry still loads with
    // both keyframes.
    EXPECT_EQ(collection.model(0)->materialIndex, -1);
    EXPECT_EQ(collection.model(0)->streams[0].keyframeCount(), 2);
}

TEST_F(Pmb2CollectionTest, TextureDataThatNoMaterialDeclaresRefuseTheFile)
{
    // Without the companion's materials the texture channels are undeclared, and their data
    // no longer fit the channel section.
    install("ship.pmb2", texturedCollection(), nullptr);
    Pmb2Collection collection;
    collection.loadMaterials = false;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(collection.load("ship.pmb2"));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("channel section"), std::string::npos);
}

TEST_F(Pmb2CollectionTest, TheCompanionPathReplacesOnlyTheExtension)
{
    EXPECT_EQ(Pmb2Collection::companionPath("pmb2/tank.pmb2"), "pmb2/tank.xml");
    // The dot belongs to the folder name, not to an extension, so .xml is appended instead of
    // replacing anything.
    EXPECT_EQ(Pmb2Collection::companionPath("a.b/tank"), "a.b/tank.xml");
}

TEST_F(Pmb2CollectionTest, ReadsJsonModelsWithTheirMaterials)
{
    // The JSON form carries its materials inside the same file, so no companion is written.
    // Glossiness is left out here, and the 0.2 checked below is the default.
    folder.write("plane.pmb2json", R"({"materials": [{"name": "m", "maps": [{"type": "diffuse", "texture": "t"}]}],
        "objects": [{"name": "p", "material": "m", "shape": {"type": "plane", "width": 1, "height": 1}}]})");
    setBundlePath(folder.path());
    Pmb2Collection collection;
    ASSERT_TRUE(collection.load("plane.pmb2json"));
    EXPECT_TRUE(collection.isJson);
    ASSERT_EQ(collection.modelCount(), 1u);
    EXPECT_EQ(collection.model(0)->vertexCount, 4);
    ASSERT_NE(collection.findMaterial("m"), nullptr);
    EXPECT_EQ(collection.findMaterial("m")->maps[0].mainTexture, "t");
    EXPECT_FLOAT_EQ(collection.findMaterial("m")->glossiness, 0.2f);
}

TEST_F(Pmb2CollectionTest, RefusesUnknownExtensionsAndMissingFiles)
{
    setBundlePath(folder.path());
    Pmb2Collection collection;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(collection.load("model.obj"));
    EXPECT_FALSE(collection.load("absent.pmb2"));
    testing::internal::GetCapturedStdout();
    // The path records the latest attempt even when that load fails.
    EXPECT_EQ(collection.path, "absent.pmb2");
}

} // namespace

namespace {

// Runs the whole chain on a description from the source tree: parse the text, generate the files
// into the folder, then load them like any other model.
TEST_F(Pmb2CollectionTest, TheGeneratedCreepLoadsWithItsNodesAndClips)
{
    std::ifstream in(std::string(KM_SOURCE_DIR) + "/tools/models/human_creep.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    ModelDescription description;
    std::string error;
    ASSERT_TRUE(ModelGenerator::parse(text.str(), description, error)) << error;
    ASSERT_TRUE(ModelGenerator::write(description, folder.path()));
    setBundlePath(folder.path());
    Pmb2Collection collection;
    ASSERT_TRUE(collection.load("human_creep.pmb2"));
    for (const char* node : { "right hand", "body", "head" })
        EXPECT_TRUE(collection.hasNode(node)) << node;
    // climbtowalk runs from 90 to 119, with the end in the upper half. The reversed walk below
    // starts at 49 and ends at 20, so its larger number is in the lower half.
    EXPECT_EQ(collection.getClip("climbtowalk"), (119u << 16) | 90u);
    EXPECT_EQ(collection.getClip("walk_reverse"), (20u << 16) | 49u);
    EXPECT_EQ(collection.model(0)->streams[5].kind(), 5);
    // Bones are found by position, so this also pins their order: index 3 hangs below index 1.
    EXPECT_EQ(collection.bones[3].name, "R Hand");
    EXPECT_EQ(collection.bones[3].parent, 1);
}

} // namespace

namespace {

constexpr const char* normalMapped = R"(<?xml version="1.0"?>
<materialSets><materials><name>crate</name><maps><name>Diffuse Color</name><texture>crate_d</texture></maps><maps><name>Normal</name><texture>crate_n</texture></maps></materials></materialSets>
)";

// The 24-vertex cube with one-keyframe tangents (code 6), as a sectioned file.
Pmb2File tangentCube()
{
    // Starts from the plain cube, which has positions but no tangents and no material reference of
    // its own choosing.
    Pmb2File file = cubeFile();
    file.version = 1.03f;
    file.materialCount = 1;
    file.meshes[0].materialIndex = 0;
    Pmb2Channel tangents;
    tangents.code = pmb2::codeTangent;
    tangents.componentType = pmb2::typeInt8;
    tangents.components = 3;
    tangents.keyframeIndex = { 0 };
    // Three signed bytes for each of the 24 vertices.
    tangents.data.assign(24 * 3, 0x11);
    file.meshes[0].channels.push_back(tangents);
    return file;
}

// Loads from a bundle folder with a recording GPU factory, so that uploads move streams off
// the CPU and the collection must go back to its file for them.
class Pmb2CollectionFileTest : public Pmb2CollectionTest {
protected:
    void SetUp() override
    {
        Pmb2CollectionTest::SetUp();
        // Hooks and options may hold changes from other tests, so they are reset before the load
        // as well as afterwards.
        ModelSceneCalls::resetForTest();
        ModelGraphicsOptions::resetForTest();
        setGraphicsFactory(std::make_unique<RecordingBufferFactory>());
        // Slot 0 belongs to the driver's own buffer.
        driverBuffer = getGraphicsFactory()->createBuffer(BUFFER_USAGE_STATIC);
        install("crate.pmb2", tangentCube(), normalMapped);
        // The textures the materials name are not in the bundle: their loads log.
        testing::internal::CaptureStdout();
        const bool loaded = collection.load("crate.pmb2");
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(loaded);
    }
    // The order matters: models go first because they hold buffers from the factory, then the
    // driver's buffer, then the factory. As a fixture member, the collection itself would be
    // destroyed only after this method.
    void TearDown() override
    {
        collection.models.clear();
        driverBuffer.reset();
        setGraphicsFactory(nullptr);
        ModelSceneCalls::resetForTest();
        ModelGraphicsOptions::resetForTest();
        Pmb2CollectionTest::TearDown();
    }

    bool normalMapOn() const { return collection.model(0)->renderStates.state(0, 0).feature(Feature::NORMAL_MAP); }

    std::unique_ptr<CvBuffer> driverBuffer;
    Pmb2Collection collection;
};

TEST_F(Pmb2CollectionFileTest, TheLowerLightingQualityDropsTangentsAndRebuildsTheBuffer)
{
    CorvaneModel& model = *collection.model(0);
    ASSERT_TRUE(normalMapOn());
    // Moves positions and tangents into a GPU buffer; the check on stream 0 confirms that the CPU
    // copy is gone.
    collection.uploadVertexBuffers(false);
    ASSERT_NE(model.streams[2].bufferId(), 0);
    ASSERT_EQ(model.streams[0].data(), nullptr);
    int cleared = 0;
    // The hook captures a local by reference; TearDown resets the hooks before another test could
    // call it.
    ModelSceneCalls::instance().clearRenderCaches = [&cleared] { ++cleared; };
    collection.releaseExtraMaterialMaps();
    EXPECT_FALSE(collection.loadTangentSpace);
    EXPECT_FALSE(collection.materials[0]->maps[CorvaneModelMaterialMap::normal].enabled);
    EXPECT_FALSE(normalMapOn());
    // The positions came back from the file and went into a new buffer; the tangents did not.
    EXPECT_NE(model.streams[0].bufferId(), 0);
    EXPECT_EQ(model.streams[2].bufferId(), 0);
    EXPECT_EQ(model.streams[2].data(), nullptr);
    ASSERT_NE(model.vertexBuffer, nullptr);
    // A position is three 16-bit numbers, 6 bytes, padded to 8 for each vertex: 24 * 8 is 192
    // bytes, with no room for tangents.
    EXPECT_EQ(model.vertexBuffer->size, 24 * 8);
    EXPECT_EQ(cleared, 1);

    // The way back needs the file again, since the tangents are neither on the CPU nor in the new
    // buffer.
    collection.restoreExtraMaterialMaps();
    EXPECT_TRUE(collection.loadTangentSpace);
    EXPECT_TRUE(normalMapOn());
    EXPECT_NE(model.streams[2].bufferId(), 0);
    ASSERT_NE(model.vertexBuffer, nullptr);
    // Tangents take 3 bytes padded to 4, so the buffer grows from 192 by 96 to 288 bytes.
    EXPECT_EQ(model.vertexBuffer->size, 24 * 8 + 24 * 4);
    // Lowering and restoring each clear the render caches once.
    EXPECT_EQ(cleared, 2);
}

TEST_F(Pmb2CollectionFileTest, ShadowMeshesComeFromTheFileWhenTheGeometryWentToTheGpu)
{
    collection.uploadVertexBuffers(false);
    CorvaneModel& model = *collection.model(0);
    // Makes sure the shadow mesh below cannot be built from memory.
    ASSERT_FALSE(model.hasGeometryData());
    collection.onShadowsModeChanged(2);
    ASSERT_TRUE(model.hasShadowData(2));
    // The cube repeats its corners for each face; the shadow mesh merges the 24 vertices into 8
    // corners and keeps all 12 triangles.
    EXPECT_EQ(model.shadowVertexCount, 8);
    EXPECT_EQ(model.shadowTriangleCount, 12);
    EXPECT_EQ(model.shadowRenderStates.size(), 1u);
    // Switching to another mode must supply that mode's data too, with the geometry still on the
    // GPU.
    collection.onShadowsModeChanged(1);
    EXPECT_TRUE(model.hasShadowData(1));
}

TEST_F(Pmb2CollectionFileTest, AFileThatChangedSinceTheLoadIsNotReadAgain)
{
    collection.uploadVertexBuffers(false);
    // A consistent file that is one vertex and one triangle short. The dropped triangle is the one
    // using vertex 23, so the remaining indices stay in range and the difference from the loaded
    // model is what must stop the read.
    Pmb2File other = tangentCube();
    other.meshes[0].vertexCount = 23;
    other.meshes[0].triangleCount = 11;
    // Eleven triangles of three 16-bit indices, 6 bytes a triangle.
    other.meshes[0].indices.resize(11 * 6);
    // Cuts one vertex from each channel: positions shrink from 144 to 138 bytes and tangents from
    // 72 to 69.
    for (Pmb2Channel& channel : other.meshes[0].channels)
        channel.data.resize(channel.data.size() / 24 * 23);
    install("crate.pmb2", other, normalMapped);
    testing::internal::CaptureStdout();
    collection.onShadowsModeChanged(2);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("no longer matches"), std::string::npos);
    // The mismatch must leave the model without shadow data, not with data from a different mesh.
    EXPECT_FALSE(collection.model(0)->hasShadowData(2));
}

} // namespace
