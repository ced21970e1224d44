/*
 * Builds render states for a plain cube from materials parsed out of small XML snippets, then
 * checks features, glossiness and batching bits. States are addressed by variant and texture set,
 * and a new setup replaces the results of the previous one. The cube carries positions alone, so
 * what the states show comes from the material, the options or the upload marks.
 */
#include "engine/graphics/ModelRenderStates.h"

#include "ModelTestMeshes.h"
#include "engine/graphics/CorvaneModelCollection.h"
#include "engine/graphics/CorvaneModelMaterial.h"
#include "engine/resources/Data.h"

#include <gtest/gtest.h>

namespace {

class ModelRenderStatesTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(collection.setContents(cubeFile())); }

    // Wraps the snippet in a one-material document with three texture sets and returns that
    // material. The reference points into the companion member, which the next call rebuilds, so
    // use it before calling again.
    const CorvaneModelMaterial& material(const std::string& body, bool tangentSpace = true)
    {
        Data document;
        document.parseXml("<?xml?>\n<materialSets><materials><name>m</name>" + body + "</materials></materialSets>"
            + "<textureSets><texture>d</texture><texture>d1</texture><texture>d2</texture></textureSets>");
        // Starts from an empty document so that index 0 is the material just parsed.
        companion = ModelCompanionDocument();
        companion.read(document, tangentSpace, false);
        return *companion.materials[0];
    }

    CorvaneModelCollection collection;
    ModelCompanionDocument companion;
    ModelRenderStates states;
};

TEST_F(ModelRenderStatesTest, EveryVariantAndTextureSetGetsAState)
{
    ModelRenderStates::Options options;
    options.textureSetCount = 3;
    states.setup(
        *collection.model(0), &material("<maps><name>Diffuse Color</name><texture>d</texture></maps>"), options);
    EXPECT_EQ(states.setCount(), 3);
    // Three texture sets have indexes 0 to 2; checking the last one in each variant shows the
    // whole table was filled.
    for (int v = 0; v < ModelRenderStates::variants; ++v) {
        EXPECT_TRUE(states.state(v, 2).feature(Feature::TEXTURE));
        EXPECT_TRUE(states.state(v, 2).feature(Feature::LIGHTING));
        EXPECT_FALSE(states.state(v, 2).feature(Feature::NORMAL_MAP));
    }
}

TEST_F(ModelRenderStatesTest, ADisabledNormalMapLeavesTheNormalMapOff)
{
    // Tangent space is switched off for this read, so the normal map is named in the document but
    // must not reach the state.
    const CorvaneModelMaterial& m = material("<maps><name>Normal</name><texture>n</texture></maps>", false);
    states.setup(*collection.model(0), &m, {});
    EXPECT_FALSE(states.state(0, 0).feature(Feature::NORMAL_MAP));
    const CorvaneModelMaterial& on = material("<specularIntensity>0.5</specularIntensity><glossiness>0.3</glossiness>"
                                              "<maps><name>Normal</name><texture>n</texture></maps>");
    states.setup(*collection.model(0), &on, {});
    EXPECT_TRUE(states.state(0, 0).feature(Feature::NORMAL_MAP));
    EXPECT_TRUE(states.state(0, 0).feature(Feature::SPECULARITY));
    // Glossiness is stored in hundredths: 0.3 becomes 30.
    EXPECT_EQ(states.state(0, 0).glossiness, 30);
}

TEST_F(ModelRenderStatesTest, TheGlossFieldIsClampedTo16Bits)
{
    // 5000 times 100 is 500000, beyond the 16-bit maximum of 65535, so the value has to stop there
    // instead of wrapping.
    const CorvaneModelMaterial& m
        = material("<glossiness>5000</glossiness><maps><name>Specular Level</name><texture>s</texture></maps>");
    states.setup(*collection.model(0), &m, {});
    EXPECT_TRUE(states.state(0, 0).feature(Feature::SPECULAR_MAP));
    EXPECT_EQ(states.state(0, 0).glossiness, 65535);
}

TEST_F(ModelRenderStatesTest, SkeletonsAndGpuOnlyStreamsKeepModelsOutOfBatches)
{
    ModelRenderStates::Options options;
    options.hasBones = true;
    options.cullBackFaces = true;
    // A null material is allowed; the state is then built from the model and options.
    states.setup(*collection.model(0), nullptr, options);
    // The mask picks out the two bits under test, leaving any other batching reasons out of the
    // comparison.
    EXPECT_EQ(states.state(0, 0).noBatch & (ModelRenderStates::noBatchSkinned | ModelRenderStates::noBatchGpuOnly),
        ModelRenderStates::noBatchSkinned | ModelRenderStates::noBatchGpuOnly);
    EXPECT_TRUE(states.state(0, 0).feature(Feature::CULL_FACE));
    // Setting up again with default options must clear the bit that the first setup left.
    states.setup(*collection.model(0), nullptr, {});
    EXPECT_EQ(states.state(0, 0).noBatch & ModelRenderStates::noBatchGpuOnly, 0);
    states.markUploaded(true, false);
    // Looks at a variant other than 0 to show that the upload mark is not confined to the first
    // one.
    EXPECT_EQ(states.state(3, 0).noBatch & ModelRenderStates::noBatchGpuOnly, ModelRenderStates::noBatchGpuOnly);
}

} // namespace
