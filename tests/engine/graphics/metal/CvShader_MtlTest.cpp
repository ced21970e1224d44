/*
 * Checks the translation of engine shader source into Metal text, and what a shader object does
 * with that text: reflection, building the library, release and failure. Sources live in a map
 * that stands in for the shader files, and translated() composes and translates one of them,
 * leaving the text where hasLine() searches it. Reflection then supplies locations and linkers,
 * and compile() builds the library and takes its functions. The last test compares the built-in
 * program with stored files.
 */
#include "engine/graphics/metal/CvShader_Mtl.h"

#include "MetalTestSupport.h"
#include "engine/core/GlobalEvents.h"
#include "engine/graphics/CvShaderUniformLinker.h"
#include "engine/graphics/ShaderSource.h"
#include "engine/graphics/metal/MetalTranslator.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// Key bit of the cascaded-shadow-map variants (second word).
constexpr std::uint64_t cascadedShadowMapBit = std::uint64_t { 1 } << 17;

class ShaderMtl : public MetalGraphicsTest {
protected:
    void SetUp() override
    {
        MetalGraphicsTest::SetUp();
        resetShaderSourceCachesForTests();
        // The map is searched when a file is asked for, so sources added later in a test are
        // found. An unknown name gives nullopt, as a missing file would.
        setShaderFileReader([this](const std::string& fileName) -> std::optional<std::string> {
            auto it = sources_.find(fileName);
            if (it == sources_.end())
                return std::nullopt;
            return it->second;
        });
    }
    void TearDown() override
    {
        // The query is global. Left in place, it would add raster order groups to the text in
        // tests that expect none.
        setMetalDeferredPassQuery(nullptr);
        resetShaderCacheForTests();
        resetShaderSourceCachesForTests();
        MetalGraphicsTest::TearDown();
    }

    // A shader of the given source, composed and translated.
    std::unique_ptr<CvShader_Mtl> translated(const std::string& source, const ShaderKey& key = {})
    {
        // A fresh name for each call keeps the source caches from handing back the text of an
        // earlier case when a test translates more than once.
        const std::string name = "Case" + std::to_string(++cases_);
        sources_[name + ".vsh"] = source;
        auto shader = std::make_unique<CvShader_Mtl>(name, key);
        // Composing comes first, as it prepares the source that translateToMetal() works on. The
        // text replaces that of the previous call, so checks with hasLine() belong right after the
        // translation they are about.
        shader->composeSource();
        text_ = shader->translateToMetal();
        return shader;
    }
    // A plain substring search in spite of the name: the expected text brings its own tabs and
    // line ends and may span several lines.
    bool hasLine(const std::string& line) const { return text_.find(line) != std::string::npos; }

    std::map<std::string, std::string> sources_;
    std::string text_;
    int cases_ = 0;
};

// Small but complete: both stages, a block used by each of them, one loose uniform and one
// texture. The function bodies have no return statement, which the translator has to add.
const char* simpleSource = "struct VertexIn {\n"
                           "    float3 position;\n"
                           "    float3 normal;\n"
                           "    float2 textureCoordDiffuse;\n"
                           "};\n"
                           "struct Interpolated {\n"
                           "    float4 fragPosition;\n"
                           "};\n"
                           "struct FragmentOut {\n"
                           "    lowfloat4 colorData [[color0]];\n"
                           "};\n"
                           "struct Global {\n"
                           "    float4x4 cameraProjectionAndTransformMatrix;\n"
                           "    float time;\n"
                           "};\n"
                           "Interpolated vertexFunction(VertexIn vin, Global uniGlobal)\n"
                           "{\n"
                           "    interpolated.fragPosition = float4(vin.position, 1.0);\n"
                           "}\n"
                           "FragmentOut fragmentFunction(Interpolated input, Global uniGlobal, float4 globalColor,\n"
                           "    texture2d textureDiffuse)\n"
                           "{\n"
                           "    fout.colorData = globalColor;\n"
                           "}\n";

// Attribute numbers follow the order of the struct members, so moving a member changes its
// location. The reflected locations must agree with the numbers written in the text.
TEST_F(ShaderMtl, VertexInMembersBecomeAttributesInOrder)
{
    auto shader = translated(simpleSource);
    EXPECT_TRUE(hasLine("struct VertexIn { \n\tfloat3 position [[attribute(0)]];\n\tfloat3 normal "
                        "[[attribute(1)]];\n\tfloat2 textureCoordDiffuse [[attribute(2)]];\n};\n\n"))
        << text_;
    shader->reflect();
    std::vector<std::pair<std::string, int>> attributes;
    for (const CvShader::Attribute& attribute : shader->attributesById()) {
        // The table also has room for attributes this shader does not use; only those marked
        // present are compared.
        if (attribute.present)
            attributes.emplace_back(std::string(attribute.descriptor->name), attribute.location);
    }
    EXPECT_EQ(attributes,
        (std::vector<std::pair<std::string, int>> {
            { "position", 0 }, { "normal", 1 }, { "textureCoordDiffuse", 2 } }));
}

// Buffer indices start again in each function, so the global block is 0 in both stages and the
// colour after it is 1. The stage_in argument takes no number, and textures count separately,
// which is why the texture is 0 as well.
TEST_F(ShaderMtl, ArgumentIndicesCountBlocksAndUniformsAndTexturesPerFunction)
{
    auto shader = translated(simpleSource);
    shader->reflect();
    EXPECT_EQ(shader->blockBindings(BLOCK_GLOBAL, false), (std::vector<std::int32_t> { 0 }));
    EXPECT_EQ(shader->blockBindings(BLOCK_GLOBAL, true), (std::vector<std::int32_t> { 0 }));
    ASSERT_EQ(shader->uniformLinkers().size(), 1u);
    const CvShaderUniformLinker* color = shader->uniformLinkers()[0];
    EXPECT_EQ(color->location, 1);
    EXPECT_EQ(color->stage, 0);
    EXPECT_EQ(color->typeCode(), UNIFORM_VEC4);
    EXPECT_EQ(shader->textureIndexOfSamplerSlot(0), 0);
    EXPECT_EQ(shader->textureCount(), 1);
    EXPECT_TRUE(hasLine("fragment FragmentOut fragmentFunction(\n\tInterpolated input [[ stage_in ]],\n\tconst device "
                        "Global &uniGlobal,\n\tconst device float4 &globalColor,\n\ttexture2d<half> textureDiffuse, "
                        "\n\tsampler textureDiffuseSampler) {\n\n\tFragmentOut fout;\n\n"))
        << text_;
}

// Dividing first would lose the signs: y = x = 1 and y = x = -1 both give a quotient of 1, while
// atan2 tells 45 degrees from -135.
TEST_F(ShaderMtl, TheTextStartsWithThePreambleAndKeepsTheQuadrantOfAtan)
{
    translated(simpleSource);
    EXPECT_EQ(text_.rfind(metalPreamble(), 0), 0u);
    EXPECT_TRUE(hasLine("#define atan(y, x) atan2(y, x)\n"));
    EXPECT_FALSE(hasLine("atan(y/x)"));
}

// The vertex function comes first in the source, but "fragmentFunction" sorts before
// "vertexFunction". The local result variable and the return statement are added around the body,
// and fragPosition is marked as the position.
TEST_F(ShaderMtl, StagesComeInNameOrderWithTheirReturnValues)
{
    translated(simpleSource);
    const std::size_t fragment = text_.find("fragment FragmentOut fragmentFunction(");
    const std::size_t vertex = text_.find("vertex Interpolated vertexFunction(");
    ASSERT_NE(fragment, std::string::npos);
    ASSERT_NE(vertex, std::string::npos);
    EXPECT_LT(fragment, vertex);
    EXPECT_TRUE(hasLine("\tInterpolated interpolated;\n\n"));
    EXPECT_TRUE(hasLine("\treturn interpolated;\n}\n\n"));
    EXPECT_TRUE(hasLine("\treturn fout;\n}\n\n"));
    EXPECT_TRUE(hasLine("\tfloat4 fragPosition [[position]];\n"));
}

// Colour 3 is written as an output and also read back as a function argument, so both places need
// the same group.
const char* fourColourSource = "struct FragmentOut {\n"
                               "    float4 albedo [[color0]];\n"
                               "    float4 normal [[color1]];\n"
                               "    float4 depth [[color2]];\n"
                               "    float4 light [[color3]];\n"
                               "};\n"
                               "FragmentOut fragmentFunction(float4 framebufferColor [[color3]])\n"
                               "{\n"
                               "}\n";
const char* twoColourSource = "struct FragmentOut {\n"
                              "    float4 albedo [[color0]];\n"
                              "    float4 light [[color3]];\n"
                              "};\n"
                              "FragmentOut fragmentFunction()\n"
                              "{\n"
                              "}\n";

// With four colours, 0 and 2 are seen in group 0, while colour 3 and its read-back are in group 1,
// so the read waits for earlier fragments at that pixel. With two colours, only colour 3 carries a
// group.
TEST_F(ShaderMtl, RasterOrderGroupsPutTheLateColourInGroupOne)
{
    setMetalDeferredPassQuery([] { return true; });
    translated(fourColourSource);
    EXPECT_TRUE(hasLine("\tfloat4 albedo [[color(0), raster_order_group(0)]];\n")) << text_;
    EXPECT_TRUE(hasLine("\tfloat4 depth [[color(2), raster_order_group(0)]];\n"));
    EXPECT_TRUE(hasLine("\tfloat4 light [[color(3), raster_order_group(1)]];\n"));
    EXPECT_TRUE(hasLine("\tconst float4 framebufferColor [[color(3), raster_order_group(1)]]) {"));
    translated(twoColourSource);
    EXPECT_TRUE(hasLine("\tfloat4 albedo [[color(0)]];\n")) << text_;
    EXPECT_TRUE(hasLine("\tfloat4 light [[color(3), raster_order_group(1)]];\n"));
}

// Either condition alone is not enough: the first translation has the device support but no
// deferred pass, the second the pass but no support.
TEST_F(ShaderMtl, RasterOrderGroupsNeedTheDeferredPassAndTheDevice)
{
    translated(fourColourSource);
    EXPECT_TRUE(hasLine("\tfloat4 light [[color(3)]];\n")) << text_;
    setMetalDeferredPassQuery([] { return true; });
    device().rasterOrderGroupsSupported = false;
    // The graphics object is made anew after the device flag changes, so that it starts out on a
    // device without the feature.
    destroyGraphics();
    createGraphics(1, TEXTURE_FORMAT_RGBA8, TEXTURE_FORMAT_DEPTH24_STENCIL8);
    translated(fourColourSource);
    EXPECT_TRUE(hasLine("\tfloat4 light [[color(3)]];\n")) << text_;
}

// The vertex stage alone is enough here, but Interpolated must be declared because the viewport
// member is added to it.
const char* cascadeSource = "struct Interpolated {\n"
                            "    float4 fragPosition;\n"
                            "};\n"
                            "struct VertexIn {\n"
                            "    float3 position;\n"
                            "};\n"
                            "Interpolated vertexFunction(VertexIn vin)\n"
                            "{\n"
                            "}\n";

// The instance number becomes the viewport index, so a draw with four instances, 0 to 3, reaches
// four viewports in one call. Both the key bit and the driver's support are needed; with either
// one absent, the text does not mention a viewport at all.
TEST_F(ShaderMtl, CascadedShadowVariantsWriteTheViewportIndex)
{
    translated(cascadeSource, ShaderKey { 0, cascadedShadowMapBit });
    EXPECT_TRUE(hasLine("struct Interpolated { \n\tfloat4 fragPosition [[position]];\n\tuint viewport "
                        "[[viewport_array_index]];\n};\n\n"))
        << text_;
    EXPECT_TRUE(hasLine("vertex Interpolated vertexFunction(\n\tconst uint instanceId [[ instance_id ]],\n\tVertexIn "
                        "vin [[ stage_in ]]) {\n\n\tInterpolated interpolated;\n\n\tinterpolated.viewport = "
                        "instanceId;\n\n"));
    translated(cascadeSource);
    EXPECT_FALSE(hasLine("viewport"));
    driver().supportsViewportArrays = false;
    translated(cascadeSource, ShaderKey { 0, cascadedShadowMapBit });
    EXPECT_FALSE(hasLine("viewport"));
}

// Shadow textures become depth2d<float>, while the cube and 2D kinds read half. Each texture
// brings a sampler named after it. For the array texture, only the sampler and the closing of the
// list are checked.
TEST_F(ShaderMtl, TextureParametersGetTheirKindAndSampler)
{
    translated("FragmentOut fragmentFunction(textureShadow textureShadow, textureCube textureReflection, "
               "texture2d textureDiffuse, textureArray textureLayers)\n{\n}\n");
    EXPECT_TRUE(hasLine("\tdepth2d<float> textureShadow, \n\tsampler textureShadowSampler,\n")) << text_;
    EXPECT_TRUE(hasLine("\ttexturecube<half> textureReflection, \n\tsampler textureReflectionSampler,\n"));
    EXPECT_TRUE(hasLine("\ttexture2d<half> textureDiffuse, \n\tsampler textureDiffuseSampler,\n"));
    EXPECT_TRUE(hasLine("\tsampler textureLayersSampler) {"));
}

// The Material parameter produces no text. A comma written before knowing that would leave
// "globalColor,)" and the Metal text would not compile, so separators go only between parameters
// that write something. With nothing else in the list, it stays empty.
TEST_F(ShaderMtl, AParameterThatWritesNothingWritesNoSeparator)
{
    translated("struct Material {\n    float4 tint;\n};\n"
               "FragmentOut fragmentFunction(float4 globalColor, Material uniMaterial)\n{\n}\n");
    EXPECT_TRUE(hasLine("fragmentFunction(\n\tconst device float4 &globalColor) {")) << text_;
    translated("struct Material {\n    float4 tint;\n};\n"
               "FragmentOut fragmentFunction(Material uniMaterial)\n{\n}\n");
    EXPECT_TRUE(hasLine("fragmentFunction(\n) {")) << text_;
}

// An array parameter loses its size and becomes a pointer, since the buffer holds the elements; a
// block is passed by reference and its array member keeps the 4. The source declares no
// FragmentOut, yet an empty one is written.
TEST_F(ShaderMtl, ArrayParametersArePointersAndArrayMembersKeepTheirSize)
{
    translated("struct Bones {\n    float4x4 bones[4];\n};\n"
               "Interpolated vertexFunction(float3x3 lightColors[4], Bones uniBones)\n{\n}\n");
    EXPECT_TRUE(hasLine("\tconst device float3x3 *lightColors,\n\tconst device Bones &uniBones) {")) << text_;
    EXPECT_TRUE(hasLine("\tfloat4x4 bones [4];\n"));
    EXPECT_TRUE(hasLine("struct FragmentOut { \n};\n\n"));
}

// Both int and half4 give 11, so that code does not identify a single Metal type.
TEST_F(ShaderMtl, MetalTypeNamesMapToUniformTypeCodes)
{
    const std::pair<const char*, int> cases[] = { { "float", 0 }, { "float2", 2 }, { "float3", 3 }, { "float4", 4 },
        { "float3x3", 7 }, { "float4x4", 8 }, { "int", 11 }, { "half4", 11 } };
    for (const auto& [type, code] : cases)
        EXPECT_EQ(metalUniformTypeOf(type), code) << type;
}

// There is no separate reflect() call here, and the uniform linker is present all the same, so
// compile() covers reflection too. It also marks the shader as warmed up but leaves compiledOnce()
// false.
TEST_F(ShaderMtl, CompilingBuildsTheLibraryAndTakesBothFunctions)
{
    auto shader = translated(simpleSource);
    shader->compile();
    EXPECT_TRUE(shader->compiled());
    EXPECT_TRUE(shader->warmedUp());
    EXPECT_FALSE(shader->compiledOnce());
    ASSERT_NE(shader->vertexFunction(), nullptr);
    ASSERT_NE(shader->fragmentFunction(), nullptr);
    EXPECT_EQ(shader->vertexFunction()->name, "vertexFunction");
    EXPECT_EQ(device().librariesBuilt(), 1);
    EXPECT_EQ(shader->uniformLinkers().size(), 1u);
}

// The failure is remembered. Even after the device works again, a second compile() builds nothing,
// so the library count stays at 0.
TEST_F(ShaderMtl, AFailingLibraryLeavesTheShaderUncompiledAndIsNotRetried)
{
    device().failLibraryBuilds = true;
    auto shader = translated(simpleSource);
    shader->compile();
    EXPECT_FALSE(shader->compiled());
    EXPECT_TRUE(shader->buildFailed());
    EXPECT_EQ(shader->vertexFunction(), nullptr);
    device().failLibraryBuilds = false;
    shader->compile();
    EXPECT_FALSE(shader->compiled());
    EXPECT_EQ(device().librariesBuilt(), 0);
}

// Warming up takes the same path as compiling but leaves the encoder untouched. A second call
// finds the work done, so one library is built in all.
TEST_F(ShaderMtl, WarmingUpCompilesWithoutDrawing)
{
    auto shader = translated(simpleSource);
    clearCalls();
    shader->warmUp();
    EXPECT_TRUE(shader->compiled());
    EXPECT_TRUE(callLines().empty());
    shader->warmUp();
    EXPECT_EQ(device().librariesBuilt(), 1);
}

// Losing the graphics clears the function pointers while compiled() stays true, so that flag does
// not promise a usable function. Linkers survive, and the restore event does not build a second
// library.
TEST_F(ShaderMtl, ReleasingDropsOnlyTheTwoFunctions)
{
    auto shader = translated(simpleSource);
    shader->compile();
    GlobalEvents::dispatch(GlobalEvent::graphicsLost);
    EXPECT_EQ(shader->vertexFunction(), nullptr);
    EXPECT_EQ(shader->fragmentFunction(), nullptr);
    EXPECT_TRUE(shader->compiled());
    EXPECT_EQ(shader->uniformLinkers().size(), 1u);
    GlobalEvents::dispatch(GlobalEvent::graphicsRestored);
    EXPECT_EQ(device().librariesBuilt(), 1);
}

// The built-in material program's text at its built-in key and at a key with its lighting,
// texture and colour features on, compared byte for byte with the checked-in files.
// KM_UPDATE_GOLDEN=1 rewrites the files instead (an explicit step).
struct GoldenCase {
    // A bare file name, joined to the golden directory when the test runs.
    const char* file;
    ShaderKey key;
};

class ShaderMtlGolden : public ShaderMtl, public testing::WithParamInterface<GoldenCase> { };

TEST_P(ShaderMtlGolden, TheBuiltinMaterialProgramTranslatesToItsGoldenText)
{
    // Takes away the in-memory reader, which does not know the built-in program. The caches are
    // cleared after that, so nothing obtained through the old reader can be used.
    setShaderFileReader(nullptr);
    resetShaderSourceCachesForTests();
    // The variant is not owned by the test and must not be deleted here; TearDown() resets the
    // shader cache.
    CvShader* variant = builtinShaderVariant(0, GetParam().key);
    auto* shader = dynamic_cast<CvShader_Mtl*>(variant);
    ASSERT_NE(shader, nullptr);
    shader->compile();
    ASSERT_TRUE(shader->compiled());
    const std::string path = std::string(KM_SOURCE_DIR) + "/tests/engine/graphics/metal/golden/" + GetParam().file;
    // Only the exact value 1 rewrites the file; with any other value the comparison still runs.
    // The rewriting run is reported as skipped, so it cannot be mistaken for a passed comparison.
    if (const char* update = std::getenv("KM_UPDATE_GOLDEN"); update != nullptr && std::string(update) == "1") {
        std::ofstream(path, std::ios::binary) << shader->metalText();
        GTEST_SKIP() << "rewrote " << path;
    }
    // Binary mode for reading and writing keeps line ends as they are, which a byte-for-byte
    // comparison needs.
    std::ifstream file(path, std::ios::binary);
    // Stops with the path if the file cannot be opened, instead of showing the whole text as a
    // difference from nothing.
    ASSERT_TRUE(file.good()) << path;
    std::stringstream golden;
    golden << file.rdbuf();
    EXPECT_EQ(shader->metalText(), golden.str());
}

// Two lights (bits 0-3), lighting (5), texture (6), global colour (7), vertex colour (8).
constexpr std::uint64_t litTexturedColoured = 2 | (1u << 5) | (1u << 6) | (1u << 7) | (1u << 8);

// The first word of the second key is 2 + 32 + 64 + 128 + 256 = 482. Names are chosen by index
// with only two outcomes, so a third case would be called LitTextured again, and GoogleTest
// requires unique names: extend the lambda along with the list.
INSTANTIATE_TEST_SUITE_P(Keys, ShaderMtlGolden,
    testing::Values(GoldenCase { "FL_PBR.metal", ShaderKey::ofFamily(0) },
        GoldenCase { "FL_PBR_lit_textured.metal", ShaderKey { litTexturedColoured, 0 } }),
    [](const testing::TestParamInfo<GoldenCase>& info) { return info.index == 0 ? "BuiltinKey" : "LitTextured"; });

} // namespace
