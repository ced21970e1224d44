/*
 * Exercises shader keys, the shader caches, source composition and the attribute, linker and block
 * tables, with shaders that build no GPU program. The fixture empties the global caches, listeners
 * and snippets, then installs a counting factory and a file reader backed by the files map. A test
 * puts sources into that map, gets a shader by index or name or makes one itself, and compiles it.
 * The counters compiles and shadersMade then show how often work was done. Shaders from the caches
 * belong to the caches, those made directly belong to the test.
 */
#include "engine/graphics/CvShader.h"

#include "engine/core/GlobalEvents.h"
#include "engine/graphics/CvBuffer.h"
#include "engine/graphics/CvFramebuffer.h"
#include "engine/graphics/CvIndexBuffer.h"
#include "engine/graphics/CvRenderableObject.h"
#include "engine/graphics/CvShaderPipeline.h"
#include "engine/graphics/CvShaderUniformLinker.h"
#include "engine/graphics/CvTexture.h"
#include "engine/graphics/CvUniformBuffer.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/ShaderSource.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// A shader whose compilation only composes and parses its source.
class RecordingShader : public CvShader {
public:
    using CvShader::CvShader;
    void warmUp() override { setWarmedUp(true); }
    void compile() override
    {
        ++compiles;
        // Composing comes first because it fills the source model that the tests read.
        composeSource();
        setCompiled(true);
        // Releasing a shader takes back its compiled state, yet a shader built before must be
        // compiled again later, so both marks are set.
        setCompiledOnce();
        // builtinPipeline hands out one of these pipelines after compiling the shader on first
        // use.
        createPipelineVariants();
    }
    int compiles = 0;
};

class TestLinker : public CvShaderUniformLinker {
public:
    void setValue(const void*, bool, void*) override { }
};

class TestPipeline : public CvShaderPipeline {
public:
    void build() override { }
};

// Makes recording shaders, test linkers and pipelines; nothing else.
class TestFactory : public GraphicsFactory {
public:
    std::unique_ptr<CvBuffer> createBuffer(std::uint8_t) override { return nullptr; }
    std::unique_ptr<CvIndexBuffer> createIndexBuffer(std::uint8_t) override { return nullptr; }
    std::unique_ptr<CvShaderPipeline> createShaderPipeline() override { return std::make_unique<TestPipeline>(); }
    std::unique_ptr<CvRenderableObject> createRenderableObject() override { return nullptr; }
    std::unique_ptr<CvFramebuffer> createFramebuffer() override { return nullptr; }
    std::unique_ptr<CvTexture> createTexture() override { return nullptr; }
    std::unique_ptr<CvUniformBuffer> createUniformBuffer(std::uint8_t, std::uint8_t) override { return nullptr; }
    std::unique_ptr<CvShader> createShader(const std::string& name, const std::array<std::uint8_t, 16>& key) override
    {
        // Counts what the caches ask for; a cache hit leaves the number unchanged.
        ++shadersMade;
        return std::make_unique<RecordingShader>(name, shaderKeyFromBytes(key));
    }
    std::unique_ptr<CvShaderUniformLinker> createShaderUniformLinker(std::uint8_t typeCode) override
    {
        auto linker = std::make_unique<TestLinker>();
        linker->setTypeCode(typeCode);
        return linker;
    }
    int shadersMade = 0;
};

class ShaderCacheTest : public ::testing::Test {
protected:
    // Old shaders go before the factory is replaced, and listeners left by an earlier test are
    // removed so that events do not reach them.
    void SetUp() override
    {
        resetShaderCacheForTests();
        GlobalEvents::resetForTests();
        resetShaderSourceCachesForTests();
        resetShaderSnippetsForTests();
        auto owned = std::make_unique<TestFactory>();
        factory = owned.get();
        setGraphicsFactory(std::move(owned));
        // The map is searched when a source is asked for, so a test can add files after SetUp. A
        // missing name gives nullopt, and a shader without a file can still be compiled.
        setShaderFileReader([this](const std::string& name) -> std::optional<std::string> {
            const auto it = files.find(name);
            return it == files.end() ? std::nullopt : std::optional<std::string>(it->second);
        });
    }
    // The shaders are destroyed first, while the factory that made them is still installed.
    void TearDown() override
    {
        resetShaderCacheForTests();
        resetShaderSourceCachesForTests();
        resetShaderSnippetsForTests();
        setGraphicsFactory(nullptr);
    }

    TestFactory* factory = nullptr;
    std::map<std::string, std::string> files;
};

ShaderKey materialKey(std::uint64_t w0, std::uint64_t w1 = 0)
{
    return { w0, w1 };
}

TEST(ShaderKeyBytes, RoundTripLittleEndianWords)
{
    const ShaderKey key { 0x0123456789ABCDEFull, 0xFEDCBA9876543210ull };
    const auto bytes = shaderKeyBytes(key);
    // The lowest byte comes first within each word: 0xEF opens the first word and its top byte
    // 0x01 is byte 7. The second word starts at byte 8 with 0x10.
    EXPECT_EQ(bytes[0], 0xEF);
    EXPECT_EQ(bytes[7], 0x01);
    EXPECT_EQ(bytes[8], 0x10);
    EXPECT_EQ(bytes[15], 0xFE);
    EXPECT_EQ(shaderKeyFromBytes(bytes), key);
}

TEST(BuiltinShaders, NamesAndIndicesFollowTheTable)
{
    EXPECT_EQ(builtinShaderIndex("FL_PBR"), 0);
    EXPECT_EQ(builtinShaderIndex("DL_FirstPass"), 1);
    EXPECT_EQ(builtinShaderIndex("DL_NoLight"), 2);
    EXPECT_EQ(builtinShaderIndex("ShadowMap"), 3);
    EXPECT_EQ(builtinShaderIndex("Ssao"), 4);
    // Index 5 has a name, but that name does not lead back to the index. Code that finds shaders
    // by name cannot rely on the two lookups being inverses.
    EXPECT_EQ(builtinShaderIndex("PerPixelMultipleLights"), -1);
    EXPECT_EQ(builtinShaderIndex("Blur"), 6);
    EXPECT_EQ(builtinShaderIndex(""), -1);
    EXPECT_EQ(builtinShaderName(5), "PerPixelMultipleLights");
    EXPECT_EQ(builtinShaderName(7), "");
    EXPECT_EQ(builtinShaderName(-1), "");
}

TEST_F(ShaderCacheTest, BuiltinShadersAreMadeOnceWithTheirFamilyKey)
{
    CvShader* pbr = builtinShader(0);
    ASSERT_NE(pbr, nullptr);
    EXPECT_EQ(pbr->name(), "FL_PBR");
    EXPECT_EQ(builtinShader(0), pbr);
    CvShader* perPixel = builtinShader(5);
    ASSERT_NE(perPixel, nullptr);
    EXPECT_EQ(perPixel->name(), "PerPixelMultipleLights");
    // The key carries the family even for a base shader, here family 5.
    EXPECT_EQ(perPixel->key(), ShaderKey::ofFamily(5));
    EXPECT_EQ(builtinShader(5), perPixel);
    EXPECT_EQ(builtinShader(8), nullptr);
    // Five calls made two shaders: the repeated ones hit the cache, and index 8 lies beyond the
    // table.
    EXPECT_EQ(factory->shadersMade, 2);
}

TEST_F(ShaderCacheTest, FamilyOnlyKeysReturnTheBaseAndVariantsAnswerThemselves)
{
    CvShader* base = builtinShader(2);
    // A key with nothing but a family asks for no feature, so the base answers, even though family
    // 9 is not its own.
    EXPECT_EQ(base->variant(ShaderKey::ofFamily(9)), base);
    CvShader* variant = base->variant(ShaderKey { ShaderKey::ofFamily(2).w0 | 0x20, 0 });
    ASSERT_NE(variant, base);
    EXPECT_EQ(variant->baseShader(), base);
    // A variant does not make variants of its own; it returns itself whatever the key.
    EXPECT_EQ(variant->variant(ShaderKey { 1, 1 }), variant);
    EXPECT_EQ(base->variant(ShaderKey { ShaderKey::ofFamily(2).w0 | 0x20, 0 }), variant);
    // This key differs from the first in both words, so it makes a second variant. The repeated
    // request above added none.
    EXPECT_NE(base->variant(ShaderKey { 0x20, 1 }), variant);
    EXPECT_EQ(base->variants().size(), 2u);
}

TEST_F(ShaderCacheTest, NamedShadersAreCachedByName)
{
    CvShader* custom = shaderByName("Custom");
    EXPECT_EQ(shaderByName("Custom"), custom);
    EXPECT_EQ(custom->key(), ShaderKey {});
    // The variant keeps the name of the shader and finds the same cached base as a plain lookup by
    // name.
    CvShader* variant = shaderVariantByName("Custom", materialKey(1u << 7));
    EXPECT_EQ(variant->name(), "Custom");
    EXPECT_EQ(variant->baseShader(), custom);
}

TEST_F(ShaderCacheTest, PipelinesCompileOnFirstUse)
{
    // An empty source is enough, since nothing but the compile count and the pipelines matter
    // here.
    files["FL_PBR.vsh"] = "";
    CvShaderPipeline* pipeline = builtinPipeline(0, materialKey(1u << 6), 65);
    ASSERT_NE(pipeline, nullptr);
    auto* shader = static_cast<RecordingShader*>(builtinShaderVariant(0, materialKey(1u << 6)));
    EXPECT_EQ(shader->compiles, 1);
    EXPECT_EQ(shader->pipeline(65), pipeline);
    // 1023 is the highest pipeline index and 1024 gives null. Further requests reuse the compiled
    // shader, so the count stays at 1.
    EXPECT_EQ(builtinPipeline(0, materialKey(1u << 6), 1023), shader->pipeline(1023));
    EXPECT_EQ(builtinPipeline(0, materialKey(1u << 6), 1024), nullptr);
    EXPECT_EQ(shader->compiles, 1);
}

TEST_F(ShaderCacheTest, RegistrySlotsAreReusedLowestFirst)
{
    auto a = std::make_unique<RecordingShader>("a", ShaderKey {});
    auto b = std::make_unique<RecordingShader>("b", ShaderKey {});
    auto c = std::make_unique<RecordingShader>("c", ShaderKey {});
    // Slots are compared with this one rather than with fixed numbers. If a has slot n, then b has
    // n + 1; once both are freed, d takes n and e takes n + 1.
    const std::uint16_t slotA = a->registrySlot();
    EXPECT_EQ(b->registrySlot(), slotA + 1);
    EXPECT_EQ(shaderInSlot(b->registrySlot()), b.get());
    b.reset();
    a.reset();
    EXPECT_EQ(shaderInSlot(slotA), nullptr);
    auto d = std::make_unique<RecordingShader>("d", ShaderKey {});
    EXPECT_EQ(d->registrySlot(), slotA);
    auto e = std::make_unique<RecordingShader>("e", ShaderKey {});
    EXPECT_EQ(e->registrySlot(), slotA + 1);
}

TEST_F(ShaderCacheTest, TheRegistryGrowsPastItsFirstThousandSlots)
{
    std::vector<std::unique_ptr<RecordingShader>> shaders;
    for (int i = 0; i < 1500; ++i) {
        shaders.push_back(std::make_unique<RecordingShader>("s", ShaderKey {}));
    }
    // The last shader must still be found by its slot after the table has grown.
    EXPECT_EQ(shaderInSlot(shaders.back()->registrySlot()), shaders.back().get());
    EXPECT_GE(liveShaderCount(), 1500);
}

TEST_F(ShaderCacheTest, TeardownDeletesEveryOwnedShader)
{
    builtinShader(0)->variant(materialKey(5));
    shaderByName("X");
    // The base, its variant and the named shader make 3.
    EXPECT_EQ(liveShaderCount(), 3);
    destroyAllShaders();
    EXPECT_EQ(liveShaderCount(), 0);
    // The cache must forget the deleted shader; a stale entry would hand out a dangling pointer
    // here.
    EXPECT_NE(builtinShader(0), nullptr); // made anew
}

TEST_F(ShaderCacheTest, VariantsOutliveTheirBaseSafely)
{
    auto base = std::make_unique<RecordingShader>("B", ShaderKey {});
    CvShader* variant = base->variant(materialKey(3));
    ASSERT_NE(variant, nullptr);
    // The base does not own its variants: the variant stays alive, and its link to the base is
    // cleared so that it does not point to freed memory.
    base.reset();
    EXPECT_EQ(variant->baseShader(), nullptr);
}

TEST_F(ShaderCacheTest, LinkerArrayLengthsFollowTheSemantic)
{
    // The low bits of the key hold the number of lights, here 3.
    RecordingShader lit("L", materialKey(3 | (1u << 5)));
    lit.beginUniformLinkers(4);
    // The numbers are the semantic, the type, the location and the stage, in that order; the
    // checks on globalColor read them back.
    lit.addUniformLinker("lightColors[0]", 8, 7, 3, 1);
    lit.addUniformLinker("bones[0]", 83, 4, 4, 1);
    lit.addUniformLinker("shadowMapCascadedMatrices[0]", 60, 8, 5, 1);
    lit.addUniformLinker("globalColor", 2, 4, 6, 0);
    const auto linkers = lit.uniformLinkers();
    ASSERT_EQ(linkers.size(), 4u);
    // Three lights give lightColors 3 elements of 36 bytes, 108 in all. The bones follow the limit
    // of 68 that the preamble gives to shaders, the cascades count 4, and globalColor is a single
    // value.
    EXPECT_EQ(linkers[0]->count(), 3u);
    EXPECT_EQ(linkers[0]->cacheSize(), 3u * 36u);
    EXPECT_EQ(linkers[1]->count(), 68u);
    EXPECT_EQ(linkers[2]->count(), 4u);
    EXPECT_EQ(linkers[3]->count(), 1u);
    EXPECT_EQ(linkers[3]->stage, 0);
    EXPECT_EQ(linkers[3]->location, 6);
    EXPECT_EQ(linkers[3]->semanticCode, 2);
    EXPECT_TRUE(lit.hasSemantic(8));
    EXPECT_FALSE(lit.hasSemantic(10));

    // Beginning again empties the list and the set of semantics, so a recompiled shader does not
    // keep linkers from its former program.
    lit.beginUniformLinkers(0);
    EXPECT_TRUE(lit.uniformLinkers().empty());
    EXPECT_FALSE(lit.hasSemantic(8));
}

TEST_F(ShaderCacheTest, AttributesGiveTheStrideAndVerticesPerBatch)
{
    RecordingShader shader("A", ShaderKey {});
    shader.beginAttributes();
    shader.endAttributes();
    // Without attributes the stride is 0, and the batch size must come out as 0 instead of
    // dividing by it.
    EXPECT_EQ(shader.vertexStride(), 0);
    EXPECT_EQ(shader.verticesPerBatch(), 0);
    shader.beginAttributes();
    shader.addAttribute(0, 1, "position");
    shader.addAttribute(4, 0, "textureCoordDiffuse");
    shader.addAttribute(3, -1, "color"); // present in the source, not in the program
    shader.endAttributes();
    // Three floats of position and two of texture coordinates take 12 + 8 = 20 bytes. The colour
    // has location -1 and adds nothing, yet it keeps its place in the count and the order.
    EXPECT_EQ(shader.vertexStride(), 20);
    EXPECT_EQ(shader.verticesPerBatch(), 541);
    EXPECT_EQ(shader.attributeCount(), 3);
    // The order is that of adding, not of the ids: id 4 came second and id 3 third. An id that was
    // not added gives -1.
    EXPECT_EQ(shader.attributeOrder(4), 1);
    EXPECT_EQ(shader.attributeOrder(3), 2);
    EXPECT_EQ(shader.attributeOrder(7), -1);
    EXPECT_FALSE(shader.attributesById()[3].present);
    EXPECT_EQ(shader.activeAttributes()[1].streamChannel, 5);
    // Id 18 is outside the attribute table and is ignored, so the count stays at 3.
    shader.addAttribute(18, 0, "unknown");
    EXPECT_EQ(shader.attributeCount(), 3);
}

TEST_F(ShaderCacheTest, UniformBlocksAreListedPerStageAndKind)
{
    RecordingShader shader("B", ShaderKey {});
    shader.beginUniformBlocks();
    // The first argument is the kind, the third the binding and the last the stage. Kind 2 is
    // added for both stages, with binding 1 in one and 4 in the other, and the lists must not mix.
    // Kind 6 is not accepted and leaves no entry.
    shader.addUniformBlock(1, 0, 0, true);
    shader.addUniformBlock(2, 0, 1, true);
    shader.addUniformBlock(2, 1, 4, false);
    shader.addUniformBlock(6, 0, 9, true);
    shader.endUniformBlocks();
    EXPECT_EQ(shader.blockBindings(1, true), std::vector<std::int32_t> { 0 });
    EXPECT_EQ(shader.blockBindings(2, true), std::vector<std::int32_t> { 1 });
    EXPECT_EQ(shader.blockBindings(2, false), std::vector<std::int32_t> { 4 });
    EXPECT_TRUE(shader.blockBindings(6, true).empty());
    // Starting a new list drops the bindings of the previous one.
    shader.beginUniformBlocks();
    EXPECT_TRUE(shader.blockBindings(1, true).empty());
}

TEST_F(ShaderCacheTest, FramebufferLayoutsFollowTheFragmentOutputs)
{
    files["Two.vsh"] = "struct FragmentOut { float4 a [[color0]]; float4 b [[color1]]; };\n";
    files["Uint.vsh"] = "struct FragmentOut { uint4 a [[color0]]; };\n";
    files["Fetch.vsh"] = "struct FragmentOut { float4 a [[color0]]; };\n"
                         "FragmentOut fragmentFunction(Interpolated interpolated, float4 g [[color1]]) { }\n";
    RecordingShader two("Two", ShaderKey {});
    two.compile();
    // Two outputs fit layout 6 but not 0 or 7. The single uint4 output below fits 7 but neither 0
    // nor 8, so the type of an output counts as well as the number.
    EXPECT_FALSE(two.supportsFramebufferLayout(0));
    EXPECT_TRUE(two.supportsFramebufferLayout(6));
    EXPECT_FALSE(two.supportsFramebufferLayout(7));
    RecordingShader uintOut("Uint", ShaderKey {});
    uintOut.compile();
    EXPECT_TRUE(uintOut.supportsFramebufferLayout(7));
    EXPECT_FALSE(uintOut.supportsFramebufferLayout(8));
    EXPECT_FALSE(uintOut.supportsFramebufferLayout(0));
    RecordingShader fetch("Fetch", ShaderKey {});
    fetch.compile();
    // There is one colour output, but the fragment function also reads color1 as an argument. That
    // makes the shader fit layout 8 and no longer 0.
    EXPECT_TRUE(fetch.supportsFramebufferLayout(8));
    EXPECT_FALSE(fetch.supportsFramebufferLayout(0));
    // No file has this name, so the shader declares no outputs and has nothing that would rule a
    // layout out.
    RecordingShader none("None", ShaderKey {});
    none.compile();
    EXPECT_TRUE(none.supportsFramebufferLayout(0));
    EXPECT_TRUE(none.supportsFramebufferLayout(9));
}

TEST_F(ShaderCacheTest, CompositionUsesTheLowestSnippetWhoseFieldIsSet)
{
    files["S.vsh"] = "struct VertexIn { CUSTOM_ATT_1_TYPE custom_att_1; };\n";
    registerShaderSnippet(9, "#define CUSTOM_ATT_1_TYPE float\n");
    registerShaderSnippet(10, "#define CUSTOM_ATT_1_TYPE half\n");
    // Bit 12 selects snippet 9 and bit 13 snippet 10. Both define the same macro, so with both
    // bits set the lower snippet must win, and the type is float.
    RecordingShader both("S", materialKey((1u << 12) | (1u << 13)));
    both.compile();
    ASSERT_EQ(both.sourceModel().structs.at("VertexIn").size(), 1u);
    EXPECT_EQ(both.sourceModel().structs.at("VertexIn")[0].type, "float");
    RecordingShader second("S", materialKey(1u << 13));
    second.compile();
    EXPECT_EQ(second.sourceModel().structs.at("VertexIn")[0].type, "half");
    RecordingShader neither("S", ShaderKey {});
    neither.compile();
    // Without a snippet the macro stays undefined and its name is left in place of the type.
    EXPECT_EQ(neither.sourceModel().structs.at("VertexIn")[0].type, "CUSTOM_ATT_1_TYPE");
}

TEST_F(ShaderCacheTest, PreambleAndKeyLinesReachTheSource)
{
    // One condition joins values from different sources: the bone limit and OPENGL from the
    // preamble, and the light count from the key, which is 2 below. If one of them failed to
    // arrive, struct Ok would be missing.
    files["P.vsh"] = "#if MAX_NUMBER_OF_BONES == 68 && defined(OPENGL) && NUM_LIGHTS == 2 && SHADER_VERSION == 10\n"
                     "struct Ok { float x; };\n#endif\n";
    RecordingShader shader("P", materialKey(2));
    shader.compile();
    EXPECT_EQ(shader.sourceModel().structs.count("Ok"), 1u);
    EXPECT_EQ(shader.preprocessor().problemCount(), 0);
}

TEST(ShaderPreamble, ListsTheBackEndAndDriverSwitches)
{
    // The text is compared as a whole, so the order of the lines and the lack of a final newline
    // count too.
    EXPECT_EQ(shaderPreamble({}),
        "#define ENGINE_VERSION 300\n#define OPENGL 1\n#define ALPHA_TEXTURE_COMPONENT r\n#define MAX_NUMBER_OF_BONES "
        "68");
    // The three switches replace OPENGL by METAL, have alpha read from a instead of r, and add the
    // line for multiple viewports.
    EXPECT_EQ(shaderPreamble({ true, true, true }),
        "#define ENGINE_VERSION 300\n#define METAL 1\n#define SAMPLE_ALPHA_TEX_WITH_A 1\n#define "
        "ALPHA_TEXTURE_COMPONENT a\n"
        "#define SUPPORTS_CCSM_WITH_MULTIPLE_VIEWPORTS 1\n#define MAX_NUMBER_OF_BONES 68");
}

TEST_F(ShaderCacheTest, ReleaseDropsPipelinesAndLinkersAndRecompileRebuilds)
{
    files["FL_PBR.vsh"] = "";
    // The cast holds because TestFactory makes no other kind of shader.
    auto* shader = static_cast<RecordingShader*>(builtinShader(0));
    shader->compile();
    // Added by hand, since compiling a RecordingShader creates no linkers and the release needs
    // one to drop.
    shader->addUniformLinker("globalColor", 2, 4, 0, 1);
    releaseAllShaderGpuObjects();
    EXPECT_FALSE(shader->compiled());
    EXPECT_EQ(shader->pipeline(0), nullptr);
    EXPECT_TRUE(shader->uniformLinkers().empty());
    // A shader that was never compiled must stay so: recompiling rebuilds what existed and does
    // not compile the whole cache.
    auto* never = static_cast<RecordingShader*>(shaderByName("Never"));
    recompileAllShaders();
    EXPECT_EQ(shader->compiles, 2);
    EXPECT_EQ(never->compiles, 0);
}

TEST_F(ShaderCacheTest, GlobalEventsReleaseAndRebuildTheBuiltShaders)
{
    files["FL_PBR.vsh"] = "";
    auto* built = static_cast<RecordingShader*>(builtinShader(0));
    built->compile();
    auto* never = static_cast<RecordingShader*>(shaderByName("Never"));
    // Loss and restoration arrive as events here, without a direct call. The shader drops its
    // compiled state on the first and compiles a second time on the other.
    GlobalEvents::dispatch(GlobalEvent::graphicsLost);
    EXPECT_FALSE(built->compiled());
    GlobalEvents::dispatch(GlobalEvent::graphicsRestored);
    EXPECT_TRUE(built->compiled());
    EXPECT_EQ(built->compiles, 2);
    EXPECT_EQ(never->compiles, 0);
}

TEST_F(ShaderCacheTest, TheTeardownEventDeletesEveryShader)
{
    // Neither the base nor its variant has been compiled: deletion does not depend on that.
    builtinShader(3)->variant(materialKey(1));
    EXPECT_EQ(liveShaderCount(), 2);
    GlobalEvents::dispatch(GlobalEvent::shadersReleased);
    EXPECT_EQ(liveShaderCount(), 0);
    GlobalEvents::dispatch(GlobalEvent::graphicsLost); // no listener of a deleted shader is left
}

} // namespace
