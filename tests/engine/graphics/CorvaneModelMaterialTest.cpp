#include "engine/graphics/CorvaneModelMaterial.h"

#include "engine/resources/Data.h"

#include <gtest/gtest.h>

namespace {

ModelCompanionDocument readDocument(const std::string& body, bool tangentSpace = true, bool unlit = false)
{
    Data document;
    document.parseXml("<?xml version=\"1.0\"?>\n" + body);
    ModelCompanionDocument companion;
    companion.read(document, tangentSpace, unlit);
    return companion;
}

std::string material(const std::string& maps)
{
    return "<materialSets><materials><name>hull</name><glossiness>0.5</glossiness>" + maps
        + "</materials></materialSets>";
}

std::string map(const std::string& name, const std::string& texture, const std::string& extra = "")
{
    return "<maps><name>" + name + "</name><texture>" + texture + "</texture>" + extra + "</maps>";
}

TEST(CorvaneModelMaterial, SpecularLevelWinsOverSpecularColourInEitherOrder)
{
    for (bool levelFirst : { true, false }) {
        const std::string level = map("Specular Level", "level");
        const std::string colour = map("Specular Color", "colour");
        const ModelCompanionDocument doc = readDocument(material(levelFirst ? level + colour : colour + level));
        ASSERT_EQ(doc.materials.size(), 1u);
        EXPECT_EQ(doc.materials[0]->maps[CorvaneModelMaterialMap::specular].mainTexture, "level") << levelFirst;
    }
}

TEST(CorvaneModelMaterial, WithoutTangentSpaceTheNormalMapExistsButIsOff)
{
    const ModelCompanionDocument doc
        = readDocument(material(map("Diffuse Color", "d") + map("Normal", "n", "<method>2</method>")), false);
    const auto& maps = doc.materials[0]->maps;
    EXPECT_TRUE(maps[CorvaneModelMaterialMap::diffuse].present());
    EXPECT_TRUE(maps[CorvaneModelMaterialMap::normal].real);
    EXPECT_FALSE(maps[CorvaneModelMaterialMap::normal].enabled);
    EXPECT_EQ(maps[CorvaneModelMaterialMap::normal].method, 2);
}

TEST(CorvaneModelMaterial, AnUnlitModelGetsNoNormalMap)
{
    const ModelCompanionDocument doc = readDocument(material(map("Normal", "n")), true, true);
    EXPECT_FALSE(doc.materials[0]->maps[CorvaneModelMaterialMap::normal].real);
}

TEST(CorvaneModelMaterial, TextureSetsReplaceEverySlotThatNamesTheBase)
{
    const std::string mixes
        = "<mixes>m0</mixes><mixes>base</mixes><mixTilingsX>1</mixTilingsX><mixTilingsX>2</mixTilingsX>"
          "<mixTilingsY>1</mixTilingsY><mixTilingsY>1</mixTilingsY>";
    const ModelCompanionDocument doc = readDocument(material(map("Diffuse Color", "base", mixes))
        + "<textureSets><texture>base</texture><texture>first</texture><texture>second</texture></textureSets>");
    EXPECT_EQ(doc.textureSetCount, 3);
    const CorvaneModelMaterialMap& diffuse = doc.materials[0]->maps[CorvaneModelMaterialMap::diffuse];
    // Mix 0 sets the main slot; mix 1 is the first entry of the mix list.
    EXPECT_EQ(diffuse.mainTextureFor(0), "m0");
    ASSERT_EQ(diffuse.mixes.size(), 1u);
    ASSERT_EQ(diffuse.mixSetTextures.size(), 1u);
    EXPECT_EQ(diffuse.mixSetTextures[0], (std::vector<std::string> { "first", "second" }));
    EXPECT_TRUE(diffuse.hasTiling);
}

TEST(CorvaneModelMaterial, MixesAreCappedAtWhatARenderStateHolds)
{
    std::string mixes;
    for (int i = 0; i < 9; ++i)
        mixes += "<mixes>m" + std::to_string(i) + "</mixes>";
    const ModelCompanionDocument doc = readDocument(material(map("Diffuse Color", "d", mixes)));
    EXPECT_EQ(doc.materials[0]->maps[0].mixes.size(), CorvaneModelMaterialMap::maxMixes);
}

TEST(CorvaneModelMaterial, RenderObjectsNeedBothLightmapKeysAndClipsComeInPairs)
{
    const ModelCompanionDocument doc
        = readDocument("<renderObjects><index>0</index><shader>glow</shader></renderObjects><renderObjects><index>1</"
                       "index><lightmapChannel>2</lightmapChannel>"
                       "<lightmapTexture>lm</lightmapTexture></renderObjects><animations><walk><start>0</"
                       "start><end>30</end></walk></animations>");
    ASSERT_EQ(doc.renderObjects.size(), 1u);
    EXPECT_EQ(doc.renderObjects[0].model, 1);
    EXPECT_EQ(doc.lightmapChannelOf(1), 2);
    EXPECT_EQ(doc.lightmapChannelOf(0), -1);
    ASSERT_EQ(doc.clips.size(), 1u);
    EXPECT_EQ(doc.clips[0].second, std::make_pair(0, 30));
}

TEST(CorvaneModelMaterial, ChannelCodesMapToSlotsThroughTheMaterial)
{
    const ModelCompanionDocument doc
        = readDocument(material(map("Diffuse Color", "d", "<channel>1</channel><mixMaskChannel>2</mixMaskChannel>")));
    EXPECT_EQ(doc.slotOfCode(0, -1, 4), 0);
    EXPECT_EQ(doc.slotOfCode(0, -1, 8), 4);
    EXPECT_EQ(doc.slotOfCode(0, -1, 1), 5);
    EXPECT_EQ(doc.slotOfCode(0, -1, 2), 11);
    EXPECT_EQ(doc.slotOfCode(0, 3, 3), 6);
    EXPECT_EQ(doc.slotOfCode(0, -1, 3), -1);
    EXPECT_EQ(doc.slotOfCode(-1, -1, 1), -1);
}

} // namespace
