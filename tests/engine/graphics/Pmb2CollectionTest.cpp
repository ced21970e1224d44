#include "engine/graphics/Pmb2Collection.h"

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
        uv.keyframeIndex = { 0, 0 };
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
    EXPECT_EQ(model.streams[5].kind(), 5);
    EXPECT_EQ(model.streams[5].data()[0], 1);
    EXPECT_EQ(model.streams[6].data()[0], 3);
    EXPECT_EQ(model.shaderName, "glow");
    ASSERT_NE(collection.findMaterial("hull"), nullptr);
    EXPECT_EQ(collection.findMaterial("rust"), nullptr);
    EXPECT_EQ(collection.getClip("walk"), 30u << 16);
    EXPECT_EQ(collection.getClip("walk_reverse"), 30u);
}

TEST_F(Pmb2CollectionTest, SavingALoadedCollectionGivesTheSameBytesAgain)
{
    install("ship.pmb2", texturedCollection(), companion);
    Pmb2Collection first;
    ASSERT_TRUE(first.load("ship.pmb2"));
    ASSERT_TRUE(first.save(folder.path("again.pmb2"), 2));
    folder.write("again.xml", companion);
    setBundlePath("/");
    setBundlePath(folder.path());
    Pmb2Collection second;
    ASSERT_TRUE(second.load("again.pmb2"));
    ASSERT_TRUE(second.save(folder.path("third.pmb2"), 2));
    const std::string a = folder.read("again.pmb2");
    EXPECT_FALSE(a.empty());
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
        EXPECT_EQ(collection.modelCount(), 0u) << c.what;
        EXPECT_NE(log.find("Pmb2Collection::"), std::string::npos) << c.what << ": " << log;
        std::filesystem::remove(folder.path("bad.xml"));
        setBundlePath("/");
    }
}

TEST_F(Pmb2CollectionTest, WithoutMaterialsNoCompanionIsNeeded)
{
    install("ship.pmb2", smallCollection(), nullptr);
    Pmb2Collection collection;
    collection.loadMaterials = false;
    ASSERT_TRUE(collection.load("ship.pmb2"));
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
    EXPECT_EQ(Pmb2Collection::companionPath("a.b/tank"), "a.b/tank.xml");
}

TEST_F(Pmb2CollectionTest, ReadsJsonModelsWithTheirMaterials)
{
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
    EXPECT_EQ(collection.path, "absent.pmb2");
}

} // namespace

namespace {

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
    EXPECT_EQ(collection.getClip("climbtowalk"), (119u << 16) | 90u);
    EXPECT_EQ(collection.getClip("walk_reverse"), (20u << 16) | 49u);
    EXPECT_EQ(collection.model(0)->streams[5].kind(), 5);
    EXPECT_EQ(collection.bones[3].name, "R Hand");
    EXPECT_EQ(collection.bones[3].parent, 1);
}

} // namespace
