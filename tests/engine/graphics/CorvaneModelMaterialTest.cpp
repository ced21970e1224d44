/*
 * Feeds small XML documents to ModelCompanionDocument and checks the materials, texture sets,
 * render objects, clips and channel slots that come out. readDocument puts an XML header in front
 * of a body, and material and map build the nested elements, so a test spells out little more than
 * the part it is about. The later tests follow how a map's enabled state and texture drive the use
 * counts in TextureData. Those counts are global, so that fixture resets them before and after a
 * test.
 */
#include "engine/graphics/CorvaneModelMaterial.h"

#include "engine/graphics/TextureData.h"
#include "engine/resources/BundleIndex.h"
#include "engine/resources/Data.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// The body needs no single root element: tests pass materialSets followed by textureSets. Both
// flags bear on the normal map, which is switched off without tangent space and left out of an
// unlit model.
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

// The extra markup lands inside the maps element, after the texture, which is where per-map
// settings such as method, channel and mixes belong.
std::string map(const std::string& name, const std::string& texture, const std::string& extra = "")
{
    return "<maps><name>" + name + "</name><texture>" + texture + "</texture>" + extra + "</maps>";
}

TEST(CorvaneModelMaterial, SpecularLevelWinsOverSpecularColourInEitherOrder)
{
    // Both names fill the same specular slot. A rule of "last one wins" would pass with levelFirst
    // false and fail with true, and "first one wins" the other way round, so the two orders are
    // needed together.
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
    // The slot is real because the document names the map, while enabled says whether it is in
    // use. The method is read all the same, so the map is complete if it is switched on later.
    EXPECT_TRUE(maps[CorvaneModelMaterialMap::normal].real);
    EXPECT_FALSE(maps[CorvaneModelMaterialMap::normal].enabled);
    EXPECT_EQ(maps[CorvaneModelMaterialMap::normal].method, 2);
}

TEST(CorvaneModelMaterial, AnUnlitModelGetsNoNormalMap)
{
    // Tangent space is on here, so the missing map is owed to the unlit flag alone. Unlike the
    // case without tangent space, the slot does not even become real.
    const ModelCompanionDocument doc = readDocument(material(map("Normal", "n")), true, true);
    EXPECT_FALSE(doc.materials[0]->maps[CorvaneModelMaterialMap::normal].real);
}

TEST(CorvaneModelMaterial, TextureSetsReplaceEverySlotThatNamesTheBase)
{
    // Mix 1 names "base" as well, so the texture set has to reach a mix and not just the main
    // slot. The tilings run parallel to the mixes: (1, 1) for m0 and (2, 1) for base.
    const std::string mixes
        = "<mixes>m0</mixes><mixes>base</mixes><mixTilingsX>1</mixTilingsX><mixTilingsX>2</mixTilingsX>"
          "<mixTilingsY>1</mixTilingsY><mixTilingsY>1</mixTilingsY>";
    const ModelCompanionDocument doc = readDocument(material(map("Diffuse Color", "base", mixes))
        + "<textureSets><texture>base</texture><texture>first</texture><texture>second</texture></textureSets>");
    // The base counts as a set of its own: one base and two replacements make 3.
    EXPECT_EQ(doc.textureSetCount, 3);
    const CorvaneModelMaterialMap& diffuse = doc.materials[0]->maps[CorvaneModelMaterialMap::diffuse];
    // Mix 0 sets the main slot; mix 1 is the first entry of the mix list.
    EXPECT_EQ(diffuse.mainTextureFor(0), "m0");
    ASSERT_EQ(diffuse.mixes.size(), 1u);
    // There is one list for the one mix left after mix 0, and it holds the replacements without
    // repeating the base.
    ASSERT_EQ(diffuse.mixSetTextures.size(), 1u);
    EXPECT_EQ(diffuse.mixSetTextures[0], (std::vector<std::string> { "first", "second" }));
    EXPECT_TRUE(diffuse.hasTiling);
}

TEST(CorvaneModelMaterial, MixesAreCappedAtWhatARenderStateHolds)
{
    std::string mixes;
    // Of m0 to m8 the first fills the main slot, which leaves eight for the list. If maxMixes
    // rises above 8, this loop has to grow with it or the sizes no longer match.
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
    // Object 0 has a shader but no lightmap keys, so it leaves no entry and its channel reads as
    // -1. Entry 0 of the list is therefore model 1: positions in the list are not model indices.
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
    // With channel 1 on the diffuse map and channel 2 on its mix mask, code 1 gives slot 5 and
    // code 2 gives slot 11. Code 3 depends on the second argument: 3 gives slot 6, while -1 leaves
    // it without a slot. A material of -1 has no slot even for code 1.
    EXPECT_EQ(doc.slotOfCode(0, -1, 4), 0);
    EXPECT_EQ(doc.slotOfCode(0, -1, 8), 4);
    EXPECT_EQ(doc.slotOfCode(0, -1, 1), 5);
    EXPECT_EQ(doc.slotOfCode(0, -1, 2), 11);
    EXPECT_EQ(doc.slotOfCode(0, 3, 3), 6);
    EXPECT_EQ(doc.slotOfCode(0, -1, 3), -1);
    EXPECT_EQ(doc.slotOfCode(-1, -1, 1), -1);
}

} // namespace

namespace {

// Use counts and the bundle path are process-wide, so both are put back after a test; otherwise a
// temporary folder's path would still be set for the next one.
class CorvaneModelMaterialTextures : public testing::Test {
protected:
    void SetUp() override { TextureData::resetForTests(); }
    void TearDown() override
    {
        TextureData::resetForTests();
        setBundlePath("/");
    }

    // A texture that was never registered reads as 0, the same as one whose uses have been given
    // back.
    static std::int32_t uses(const char* name)
    {
        const TextureData* texture = TextureData::find(name);
        return texture != nullptr ? texture->useCount : 0;
    }
};

TEST_F(CorvaneModelMaterialTextures, TextureUsesFollowTheMapsEnabledState)
{
    // Keeps printed output out of the test log. GoogleTest allows one stdout capture at a time, so
    // it must be ended before the test returns.
    testing::internal::CaptureStdout();
    {
        ModelCompanionDocument doc = readDocument(
            material(map("Diffuse Color", "d", "<mixMask>mask</mixMask><mixes>d</mixes><mixes>extra</mixes>")
                + map("Normal", "n")),
            false);
        CorvaneModelMaterialMap& normal = doc.materials[0]->maps[CorvaneModelMaterialMap::normal];
        // Mix 0 fills the main slot again: one use of "d", not two.
        EXPECT_EQ(uses("d"), 1);
        EXPECT_EQ(uses("mask"), 1);
        EXPECT_EQ(uses("extra"), 1);
        EXPECT_EQ(uses("n"), 0);
        // The map starts switched off because the document was read without tangent space.
        // Switching it on takes one use, and switching it on again must not take a second.
        normal.setEnabled(true);
        EXPECT_EQ(uses("n"), 1);
        normal.setEnabled(true);
        EXPECT_EQ(uses("n"), 1);
        // Changing the texture of an enabled map moves the use: "n" falls to 0 and "n2" rises to
        // 1.
        normal.setTexture("n2");
        EXPECT_EQ(uses("n"), 0);
        EXPECT_EQ(uses("n2"), 1);
        normal.setEnabled(false);
        EXPECT_EQ(uses("n2"), 0);
    }
    // Destroying the material lets go of every use it held.
    EXPECT_EQ(uses("d"), 0);
    EXPECT_EQ(uses("mask"), 0);
    EXPECT_EQ(uses("extra"), 0);
    testing::internal::GetCapturedStdout();
}

TEST_F(CorvaneModelMaterialTextures, APlaceholderMapNeverTakesAUse)
{
    // A map built by default was not read from a document, so setEnabled leaves it off and
    // setTexture counts nothing.
    CorvaneModelMaterialMap placeholder;
    placeholder.setTexture("ghost");
    placeholder.setEnabled(true);
    EXPECT_FALSE(placeholder.enabled);
    EXPECT_EQ(uses("ghost"), 0);
    EXPECT_TRUE(placeholder.retainedTextures().empty());
}

TEST_F(CorvaneModelMaterialTextures, SlotsKnowWhetherTheBundleHasADiscreteAlphaVariant)
{
    TempFolder folder;
    // The variant of leaf.png is found by its name, with @da before the extension. The content is
    // no image, and leaf.png itself is not written.
    folder.write("leaf@da.png", "x");
    folder.write("bark.png", "x");
    setBundlePath(folder.path());
    testing::internal::CaptureStdout();
    ModelCompanionDocument doc = readDocument(material(map("Diffuse Color", "leaf.png") + map("Bump", "bark.png")));
    testing::internal::GetCapturedStdout();
    const auto& maps = doc.materials[0]->maps;
    EXPECT_TRUE(maps[CorvaneModelMaterialMap::diffuse].hasDiscreteAlphaVariant("leaf.png"));
    EXPECT_FALSE(maps[CorvaneModelMaterialMap::bump].hasDiscreteAlphaVariant("bark.png"));
}

} // namespace
