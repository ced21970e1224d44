/*
 * Builds the engine's shaders on real OpenGL ES 3 and ES 2 contexts and checks the GLSL version,
 * reflection, texture units, fallback and drawn pixels. A test asks the shader cache for a program
 * by number or name, with a ShaderKey choosing the variant, and calls compile() before it reads
 * the results. Sources come from the engine's assets or from texts a test puts in memory. On
 * teardown each compiled program still in the cache also goes through an external GLSL validator.
 * The drawing tests fill the graphics object's values first, because the uniform linkers read them
 * when the shader is bound.
 */
#include "engine/graphics/gl/CvShader_Gl.h"

#include "GlTestSupport.h"
#include "GlslValidation.h"
#include "engine/graphics/CvShaderUniformLinker.h"
#include "engine/graphics/CvUniformBuffer.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/ShaderSource.h"
#include "engine/graphics/gl/CvBuffer_Gl.h"
#include "engine/graphics/gl/CvRenderableObject_Gl.h"
#include "engine/graphics/gl/GraphicsDriver_Gl.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// These are bits of the key's first word, w0, unless noted. The lowest bits of w0 carry the number
// of lights, so lighting with two lights is 0x20 | 2 = 0x22.
constexpr std::uint64_t lightingBit = 1u << 5;
constexpr std::uint64_t textureBit = 1u << 6;
constexpr std::uint64_t globalColorBit = 1u << 7;
constexpr std::uint64_t varyingColorBit = 1u << 8;
// Bit 51 does not fit a 32-bit unsigned literal, so a 64-bit one is shifted.
constexpr std::uint64_t skipTransformBit = std::uint64_t { 1 } << 51;
constexpr std::uint64_t localToWorldBit = 1u << 12; // in W1

// Fixture that starts each test with reset shader and source caches and counts the calls to the
// halt handler instead of halting.
class ShaderGl : public GlGraphicsTest {
protected:
    void SetUp() override
    {
        GlGraphicsTest::SetUp();
        // A skip or fatal failure inside the base SetUp only returns from that function, so it has
        // to be tested here before any GL work is done.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        registerGlShaderModule();
        resetShaderCacheForTests();
        resetShaderSourceCachesForTests();
        // The handler captures this fixture, so TearDown clears it before the object goes away.
        setShaderHaltHandler([this] { ++halts; });
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after a skipped SetUp, when there may be no context or
        // shaders to look at. The validation walks the cache slots, so it comes before the reset.
        if (!IsSkipped()) {
            validateEveryBuiltShader();
        }
        resetShaderCacheForTests();
        resetShaderSourceCachesForTests();
        setShaderHaltHandler(nullptr);
        GlGraphicsTest::TearDown();
    }

    // Every program a test built is checked by glslangValidator too, both stages.
    void validateEveryBuiltShader()
    {
        for (int slot = 0; slot < 4096; ++slot) {
            // The cast also yields null for an empty slot. A shader that failed along with its
            // fallback is not compiled and is passed over; one that fell back is validated under
            // its new name and text.
            const auto* shader = dynamic_cast<const CvShader_Gl*>(shaderInSlot(slot));
            if (shader == nullptr || !shader->compiled()) {
                continue;
            }
            for (bool vertex : { true, false }) {
                const std::string failure
                    = validateGlslStage(shader->glslText(), shader->glslVersion(), vertex, shader->name());
                // A non-fatal check, so one bad stage does not hide the failures of the shaders
                // after it.
                EXPECT_TRUE(failure.empty()) << failure;
            }
        }
    }

    // Serves `files` first, then the engine's own sources.
    void useTestSources()
    {
        // The lambda looks into the map at the time of each read, so a test may add its files
        // after calling useTestSources, as long as it does so before the shader is requested or
        // compiled. An entry with the name of an engine file replaces that file.
        setShaderFileReader([this](const std::string& name) -> std::optional<std::string> {
            if (const auto it = files.find(name); it != files.end()) {
                return it->second;
            }
            std::ifstream file(std::string(KM_SOURCE_DIR) + "/assets/shaders/" + name);
            // An empty optional reports a missing file, which differs from a file that exists but
            // has no text.
            if (!file) {
                return std::nullopt;
            }
            std::stringstream text;
            text << file.rdbuf();
            return text.str();
        });
    }

    // Program 0 is FL_PBR. The result is null if the cache returns nothing or a shader of another
    // class.
    CvShader_Gl* builtin(const ShaderKey& key) { return dynamic_cast<CvShader_Gl*>(builtinShaderVariant(0, key)); }

    // Returns the first linker with the given semantic code, or null when the compiled program has
    // no such uniform. Tests use that to see whether a uniform survived compilation.
    CvShaderUniformLinker* linkerOf(CvShader* shader, int semantic)
    {
        for (CvShaderUniformLinker* linker : shader->uniformLinkers()) {
            if (linker->semanticCode == semantic) {
                return linker;
            }
        }
        return nullptr;
    }

    // Keyed by file name with its extension, such as "Units.vsh" for the program named "Units".
    std::map<std::string, std::string> files;
    // Stays 0 as long as a failed program can still be replaced by the fallback.
    int halts = 0;
};

TEST_P(ShaderGl, GlslVersionFollowsTheContextAndTheProgram)
{
    // The last argument is the context version: 30 gives 300 and 20 gives 200, unless the program
    // or its key asks for more. Bit 59 raises FL_PBR to 300 but leaves Blur at 200, so the meaning
    // of a key bit depends on the program. ShadowVolume needs its bit 14, while the two names
    // after Blur get 300 with an empty key.
    EXPECT_EQ(glslVersionFor("FL_PBR", {}, 30), 300);
    EXPECT_EQ(glslVersionFor("FL_PBR", {}, 20), 200);
    EXPECT_EQ(glslVersionFor("FL_PBR", { std::uint64_t { 1 } << 59, 0 }, 20), 300);
    EXPECT_EQ(glslVersionFor("Blur", { std::uint64_t { 1 } << 59, 0 }, 20), 200);
    EXPECT_EQ(glslVersionFor("DL_NoLight", {}, 20), 300);
    EXPECT_EQ(glslVersionFor("MyDeferredThing", {}, 20), 300);
    EXPECT_EQ(glslVersionFor("ShadowVolume", { 1u << 14, 0 }, 20), 300);
    EXPECT_EQ(glslVersionFor("ShadowVolume", {}, 20), 200);
    EXPECT_EQ(builtinShader(0) != nullptr, true);
    EXPECT_EQ(dynamic_cast<CvShader_Gl*>(builtinShader(0))->glslVersion(), es3() ? 300 : 200);
}

TEST_P(ShaderGl, TheNumberedDumpCountsLinesOverHeaderAndText)
{
    const std::string_view strings[] = { "#version 300 es\n#define VERTEX_SHADER 1\n", "a\r\nb\rc\n" };
    const std::vector<std::string> lines = numberedSourceLines(strings);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines.front(), "/*1*/ #version 300 es");
    EXPECT_EQ(lines[2], "/*3*/ a");
    EXPECT_EQ(lines.back(), "/*5*/ c");
}

TEST_P(ShaderGl, BuiltinProgramZeroCompilesAndReflects)
{
    CvShader_Gl* shader = dynamic_cast<CvShader_Gl*>(builtinShader(0));
    ASSERT_NE(shader, nullptr);
    shader->compile();
    ASSERT_TRUE(shader->compiled());
    EXPECT_TRUE(shader->compiledOnce());
    EXPECT_FALSE(shader->fallbackUsed());
    EXPECT_NE(shader->program(), 0u);
    // Position only: the all-zero key draws untextured, unlit and in world space.
    EXPECT_EQ(shader->attributeCount(), 1);
    // Three floats of four bytes each.
    EXPECT_EQ(shader->vertexStride(), 12);
    EXPECT_EQ(shader->verticesPerBatch(), 903);
    EXPECT_TRUE(shader->attributesById()[0].present);
    if (es3()) {
        // std140 blocks stay active even when unused: Global and Transform.
        EXPECT_EQ(shader->blockBindings(1, true).size(), 1u);
        EXPECT_EQ(shader->blockBindings(2, true).size(), 1u);
        EXPECT_EQ(shader->uniformBlockBindings().size(), 2u);
    } else {
        // ES 2 has no uniform blocks, so the block's members become plain uniforms and need
        // linkers of their own.
        EXPECT_NE(linkerOf(shader, 17), nullptr); // the flattened Global member
    }
}

// Compiles all combinations of five feature bits, with and without lights and with both settings
// of the local-to-world bit, and checks that none of them needs the fallback. A fallback would
// also report compiled(), hence the separate check.
TEST_P(ShaderGl, EveryFlPbrVariantCompilesOnMesa)
{
    int built = 0;
    for (int mask = 0; mask < 32; ++mask) {
        for (int lights : { 0, 2 }) {
            ShaderKey key;
            const std::uint64_t bits[] = { skipTransformBit, globalColorBit, textureBit, varyingColorBit, lightingBit };
            for (int i = 0; i < 5; ++i) {
                // Bit i of the mask switches on bits[i]: mask 5 (binary 00101) gives
                // skipTransformBit and textureBit.
                if ((mask >> i) & 1) {
                    key.w0 |= bits[i];
                }
            }
            // A light count is only tried together with the lighting bit, which half of the masks
            // have.
            if (lights != 0 && !key.bit0(5)) {
                continue;
            }
            key.w0 |= static_cast<std::uint64_t>(lights);
            for (std::uint64_t w1 : { std::uint64_t { 0 }, std::uint64_t { localToWorldBit } }) {
                key.w1 = w1;
                CvShader_Gl* shader = builtin(key);
                ASSERT_NE(shader, nullptr);
                shader->compile();
                ASSERT_TRUE(shader->compiled()) << std::hex << key.w0 << ":" << key.w1;
                EXPECT_FALSE(shader->fallbackUsed()) << std::hex << key.w0 << ":" << key.w1;
                EXPECT_EQ(shader->textureCount(), key.bit0(6) ? 1 : 0);
                if (key.bit0(6)) {
                    EXPECT_EQ(shader->textureIndexOfSamplerSlot(0), 2); // the first general unit
                }
                ++built;
            }
        }
    }
    // 32 masks without lights plus 16 lit masks with two lights make 48 keys, each built with two
    // values of w1. The total guards against a loop that silently skips variants.
    EXPECT_EQ(built, 96);
    EXPECT_EQ(halts, 0);
}

TEST_P(ShaderGl, SamplersTakeTheirReservedUnitsFirst)
{
    useTestSources();
    // The functions assign to interpolated and fout without declaring or returning them; the
    // engine supplies both when it turns this text into GLSL. The parameters are listed as light
    // map, diffuse, shadow, an order that differs from the expected units, so the result cannot
    // come from simple counting.
    files["Units.vsh"]
        = "struct VertexIn { float3 position; };\n"
          "struct Interpolated { float4 fragPosition; };\n"
          "struct FragmentOut { lowfloat4 colorData [[color0]]; };\n"
          "Interpolated vertexFunction(VertexIn vin) {\n interpolated.fragPosition = float4(vin.position, 1.0);\n}\n"
          "FragmentOut fragmentFunction(Interpolated interpolated, texture2d textureLightMap, texture2d textureDiffuse,"
          " texture2d textureShadow) {\n"
          " fout.colorData = TEXTURE2DGET(textureLightMap, float2(0.5, 0.5)) + TEXTURE2DGET(textureDiffuse, "
          "float2(0.5, 0.5))"
          " + TEXTURE2DGET(textureShadow, float2(0.5, 0.5));\n}\n";
    CvShader_Gl* shader = dynamic_cast<CvShader_Gl*>(shaderByName("Units"));
    shader->compile();
    ASSERT_TRUE(shader->compiled());
    EXPECT_FALSE(shader->fallbackUsed());
    EXPECT_EQ(shader->textureCount(), 3);
    // The slot names the role of a sampler and the index is the texture unit it reads. Shadow gets
    // unit 0 and the light map unit 1, while diffuse takes the first general unit, 2.
    EXPECT_EQ(shader->textureIndexOfSamplerSlot(1), 1); // textureLightMap
    EXPECT_EQ(shader->textureIndexOfSamplerSlot(0), 2); // textureDiffuse
    EXPECT_EQ(shader->textureIndexOfSamplerSlot(13), 0); // textureShadow
    // The reverse lookup must agree with the forward one: unit 2 leads back to slot 0.
    EXPECT_EQ(shader->samplerSlotOfTextureIndex(2), 0);
}

TEST_P(ShaderGl, TheSmallUnitSetSpillsIntoTheReservedUnitsThenRunsOut)
{
    useTestSources();
    // Has to be set before the shader is compiled, because units are handed out during
    // compilation.
    graphicsCapabilities().capManyTextureUnits = false;
    const char* names[] = { "textureDiffuse", "textureNormalMap", "textureSpecularMap", "textureShadowMap",
        "textureDepthMap", "textureReflectionMap", "textureMix2", "textureMix3", "textureMix4" };
    std::string parameters;
    // Starting from a zero vector lets each term be appended with a leading plus sign. Using every
    // texture in the sum keeps the GLSL compiler from dropping a sampler as unused.
    std::string sum = "float4(0.0, 0.0, 0.0, 0.0)";
    for (const char* name : names) {
        parameters += std::string(", texture2d ") + name;
        sum += std::string(" + TEXTURE2DGET(") + name + ", float2(0.5, 0.5))";
    }
    files["Many.vsh"]
        = "struct VertexIn { float3 position; };\nstruct Interpolated { float4 fragPosition; };\n"
          "struct FragmentOut { lowfloat4 colorData [[color0]]; };\n"
          "Interpolated vertexFunction(VertexIn vin) {\n interpolated.fragPosition = float4(vin.position, 1.0);\n}\n"
          "FragmentOut fragmentFunction(Interpolated interpolated"
        + parameters + ") {\n fout.colorData = " + sum + ";\n}\n";
    CvShader_Gl* shader = dynamic_cast<CvShader_Gl*>(shaderByName("Many"));
    shader->compile();
    ASSERT_TRUE(shader->compiled());
    // Nine textures compete for eight units, so one is left without a unit and the program still
    // compiles.
    EXPECT_EQ(shader->textureCount(), 8);
    std::vector<int> units;
    for (int slot = 0; slot < samplerSlotCount; ++slot) {
        // A negative index marks a slot without a texture unit.
        if (shader->textureIndexOfSamplerSlot(slot) >= 0) {
            units.push_back(shader->textureIndexOfSamplerSlot(slot));
        }
    }
    // Slot order says nothing about unit order. Sorted, the list shows that units 0 to 7 are each
    // used exactly once, the reserved ones included.
    std::sort(units.begin(), units.end());
    EXPECT_EQ(units, (std::vector<int> { 0, 1, 2, 3, 4, 5, 6, 7 }));
}

TEST_P(ShaderGl, ABrokenProgramFallsBackToFlPbrWithTheTransformBitsOnly)
{
    useTestSources();
    // The undeclared identifier makes the vertex stage fail, while the file itself is found and
    // read.
    files["Broken.vsh"]
        = "struct VertexIn { float3 position; };\n"
          "Interpolated vertexFunction(VertexIn vin) {\n interpolated.fragPosition = undefinedThing;\n}\n";
    // Mixes the two transform bits with others that must not survive: the high value 6, the global
    // colour, three lights and bit 3 of w1.
    const ShaderKey key { (std::uint64_t { 6 } << 60) | skipTransformBit | globalColorBit | 3,
        localToWorldBit | (1u << 3) };
    CvShader_Gl* shader = dynamic_cast<CvShader_Gl*>(shaderVariantByName("Broken", key));
    ASSERT_NE(shader, nullptr);
    shader->compile();
    EXPECT_TRUE(shader->fallbackUsed());
    EXPECT_TRUE(shader->compiled());
    // The fallback happens inside the same object, so pointers held by callers stay valid, but its
    // name and key change to those of FL_PBR.
    EXPECT_EQ(shader->name(), "FL_PBR");
    EXPECT_EQ(shader->key(), (ShaderKey { skipTransformBit, localToWorldBit }));
    EXPECT_EQ(halts, 0);
}

// The shader was cached as "Broken" but calls itself "FL_PBR" after the fallback. Destroying it
// has to remove the entry under the name it was requested by; otherwise the next lookup would
// return a dangling pointer.
TEST_P(ShaderGl, AFallenBackNamedShaderLeavesNoStaleNameEntry)
{
    useTestSources();
    files["Broken.vsh"] = "Interpolated vertexFunction(VertexIn vin) { nonsense; }\n";
    CvShader* shader = shaderByName("Broken");
    shader->compile();
    EXPECT_EQ(shader->name(), "FL_PBR");
    EXPECT_EQ(shaderByName("Broken"), shader); // still the program asked for by that name
    destroyAllShaders();
    CvShader* again = shaderByName("Broken");
    ASSERT_NE(again, nullptr);
    // The new shader has not been compiled yet, so it has not fallen back and still carries the
    // requested name.
    EXPECT_EQ(again->name(), "Broken");
}

TEST_P(ShaderGl, WhenTheFallbackFailsTooTheHaltHandlerRuns)
{
    useTestSources();
    files["Broken.vsh"] = "Interpolated vertexFunction(VertexIn vin) { nonsense; }\n";
    // Replaces the engine's own FL_PBR source, so the fallback fails as well.
    files["FL_PBR.vsh"] = "Interpolated vertexFunction(VertexIn vin) { more nonsense; }\n";
    CvShader_Gl* shader = dynamic_cast<CvShader_Gl*>(shaderByName("Broken"));
    shader->compile();
    EXPECT_FALSE(shader->compiled());
    // A complete failure leaves no GL program and no text behind, and the handler runs once rather
    // than once per failed program.
    EXPECT_EQ(shader->program(), 0u);
    EXPECT_TRUE(shader->glslText().empty());
    EXPECT_EQ(halts, 1);
}

TEST_P(ShaderGl, ReleaseKeepsTheTextAndRecompileRebuilds)
{
    CvShader_Gl* shader = builtin({ globalColorBit | skipTransformBit, 0 });
    shader->compile();
    ASSERT_TRUE(shader->compiled());
    // A copy, so the later comparison is against the text as it was before the release.
    const std::string text = shader->glslText();
    releaseAllShaderGpuObjects();
    EXPECT_FALSE(shader->compiled());
    EXPECT_EQ(shader->program(), 0u);
    EXPECT_EQ(shader->glslText(), text);
    recompileAllShaders();
    EXPECT_TRUE(shader->compiled());
    EXPECT_NE(shader->program(), 0u);
    // The linkers must be there again after the rebuild, or the program would run without its
    // global colour.
    EXPECT_NE(linkerOf(shader, 2), nullptr);
}

TEST_P(ShaderGl, BlockBindingsAreSetOnlyWhenTheyChange)
{
    if (!es3()) {
        GTEST_SKIP() << "uniform blocks need OpenGL ES 3";
    }
    // This variant uses both the camera and the object transform, so it has two blocks to bind.
    CvShader_Gl* shader = builtin({ globalColorBit, localToWorldBit });
    shader->compile();
    ASSERT_EQ(shader->uniformBlockBindings().size(), 2u);
    GlCallCounter counter;
    shader->setBlockBinding(0, 3);
    shader->setBlockBinding(0, 3);
    shader->setBlockBinding(1, 4);
    shader->setBlockBinding(2, 5); // no such block
    // The first call for block 0 and the one for block 1 reach GL. The repeated value and the
    // index past the last block do not, and the stored list keeps its two entries.
    EXPECT_EQ(counter.count("glUniformBlockBinding"), 2);
    EXPECT_EQ(shader->uniformBlockBindings(), (std::vector<std::int32_t> { 3, 4 }));
}

TEST_P(ShaderGl, TheDriversWarmUpListCompilesAndWarmsTheVariants)
{
    const ShaderKey key { globalColorBit | textureBit, 0 };
    // The list names each program with its key as bytes. Looking the variants up by number
    // afterwards must find the same cached objects, already compiled and warmed.
    getGlDriver()->warmUpShaders({ { "FL_PBR", shaderKeyBytes(key) }, { "FL_PBR", shaderKeyBytes({}) } });
    CvShader* variant = builtinShaderVariant(0, key);
    EXPECT_TRUE(variant->compiled());
    EXPECT_TRUE(variant->warmedUp());
    EXPECT_TRUE(builtinShader(0)->warmedUp());
    EXPECT_EQ(variant->textureIndexOfSamplerSlot(0), 2);
}

// Draws one quad over the whole target with FL_PBR and checks the pixels.
class FlPbrDraw : public ShaderGl {
protected:
    // One interleaved vertex of 28 bytes: position at offset 0, normal at 12 and colour at 24.
    struct Vertex {
        float position[3];
        float normal[3];
        std::uint8_t color[4];
    };

    // Draws the quad into a fresh 16 x 16 target cleared to opaque black and returns its RGBA
    // pixels. The shader must be compiled, and the graphics object's values and any uniform blocks
    // must be set before the call, because bind() picks the values up.
    std::vector<std::uint8_t> draw(CvShader_Gl* shader, const std::array<std::uint8_t, 4>& vertexColor)
    {
        CvFramebuffer* framebuffer = makeFramebuffer();
        framebuffer->attachColor(0, makeColorTarget(16, 16), LOAD_CLEAR, STORE_STORE);
        framebuffer->setClearColor(0, 0, 0, 1);
        framebuffer->buildAttachments();
        framebuffer->bind();

        GlApi& gl = glApi();
        // There may be no default object, so null is skipped. When there is one, it is made
        // current before the vertex attributes below are set.
        if (CvRenderableObject_Gl* fallback = CvRenderableObject_Gl::defaultObject()) {
            fallback->makeCurrent();
        }
        shader->useProgram();
        shader->bind();
        std::vector<Vertex> vertices;
        // Bottom left, bottom right, top left, top right: in this order a strip of two triangles
        // covers all of clip space.
        for (auto [x, y] : { std::pair { -1.0f, -1.0f }, std::pair { 1.0f, -1.0f }, std::pair { -1.0f, 1.0f },
                 std::pair { 1.0f, 1.0f } }) {
            vertices.push_back({ { x, y, 0.0f }, { 0.0f, 0.0f, 1.0f },
                { vertexColor[0], vertexColor[1], vertexColor[2], vertexColor[3] } });
        }
        // The raw GL call below bypasses the engine's record of the bound array buffer. Clearing
        // the record keeps the engine from later skipping a bind because it believes its old
        // buffer is still in place.
        boundArrayBuffer() = nullptr;
        gl.BindBuffer(GL_ARRAY_BUFFER, quadBuffer_);
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
            GL_STREAM_DRAW);
        // Only attributes the linked program really uses are set up, at the locations it reports.
        // An unknown id fails the test instead of drawing with unset data.
        for (int i = 0; i < shader->attributeCount(); ++i) {
            const CvShader::Attribute& attribute = shader->activeAttributes()[i];
            gl.EnableVertexAttribArray(static_cast<GLuint>(attribute.location));
            switch (attribute.id) {
            case 0:
                // With a buffer bound, the pointer argument is a byte offset into it, so null
                // means the start of the vertex.
                gl.VertexAttribPointer(attribute.location, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
                break;
            case 2:
                gl.VertexAttribPointer(attribute.location, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                    reinterpret_cast<const void*>(offsetof(Vertex, normal)));
                break;
            case 3:
                // GL_TRUE scales the bytes to the range 0 to 1, so 255 arrives in the shader as
                // 1.0.
                gl.VertexAttribPointer(attribute.location, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                    reinterpret_cast<const void*>(offsetof(Vertex, color)));
                break;
            default:
                ADD_FAILURE() << "unexpected attribute " << int(attribute.id);
            }
        }
        gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        // Enabled arrays would stay in force for the next draw, which may use another layout or
        // buffer.
        for (int i = 0; i < shader->attributeCount(); ++i) {
            gl.DisableVertexAttribArray(static_cast<GLuint>(shader->activeAttributes()[i].location));
        }
        return readPixels(16, 16);
    }
};

TEST_P(FlPbrDraw, GlobalAndVertexColoursMultiply)
{
    CvShader_Gl* shader = builtin({ skipTransformBit | globalColorBit | varyingColorBit, 0 });
    shader->compile();
    ASSERT_TRUE(shader->compiled());
    shader->useProgram();
    ASSERT_NE(linkerOf(shader, 2), nullptr);
    // The linker reads the graphics object's global colour when the program is bound.
    getGraphics()->shaderValues.globalColor = { 1.0f, 0.5f, 1.0f, 1.0f };
    // Red is 1.0 x 255, green 0.5 x 255 = 127.5 and blue 1.0 x 64. The tolerance covers the
    // rounding of the half.
    const std::vector<std::uint8_t> pixels = draw(shader, { 255, 255, 64, 255 });
    for (auto [x, y] : { std::pair { 0, 0 }, std::pair { 8, 8 }, std::pair { 15, 15 } }) {
        const auto pixel = pixelAt(pixels, 16, x, y);
        EXPECT_NEAR(pixel[0], 255, 1);
        EXPECT_NEAR(pixel[1], 128, 2);
        EXPECT_NEAR(pixel[2], 64, 2);
        EXPECT_EQ(pixel[3], 255);
    }
}

TEST_P(FlPbrDraw, OneLightAndTheAmbientLightTheSurface)
{
    // The trailing 1 is the light count in the low bits of w0; it also sizes the light uniform
    // arrays, hence the count of 1 checked below.
    CvShader_Gl* shader = builtin({ skipTransformBit | lightingBit | varyingColorBit | 1, 0 });
    shader->compile();
    ASSERT_TRUE(shader->compiled());
    shader->useProgram();
    CvShaderUniformLinker* ambient = linkerOf(shader, 15);
    CvShaderUniformLinker* colors = linkerOf(shader, 8);
    CvShaderUniformLinker* params = linkerOf(shader, 10);
    ASSERT_NE(ambient, nullptr);
    ASSERT_NE(colors, nullptr);
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(colors->count(), 1u);
    // The linkers read the graphics object's values when the program is bound. Colour 0.5
    // with no ambient and the whole diffuse share, no extra ambient; the light shines along
    // -z onto a +z normal.
    IGraphics::ShaderValues& values = getGraphics()->shaderValues;
    values.globalAmbient = { 0.25f, 0.25f, 0.25f };
    const std::array<float, IGraphics::pixelLightColorFloats> lightColors { 0.5f, 0.5f, 0.5f, 0.0f, 1.0f };
    const std::array<float, IGraphics::pixelLightParamFloats> lightParams { 0, 0, -1, 0, 1 };
    // Cleared first so that the light added here is the only one the linkers see.
    getGraphics()->clearPixelLights();
    getGraphics()->addPixelLight(lightColors.data(), lightParams.data(), false);
    const std::vector<std::uint8_t> pixels = draw(shader, { 255, 128, 0, 255 });
    const auto pixel = pixelAt(pixels, 16, 8, 8);
    // The ambient 0.25 and the light's 0.5 at full incidence add up to 0.75, which scales the
    // vertex colour: green is 128 x 0.75 = 96 and blue stays 0.
    EXPECT_NEAR(pixel[0], 191, 2); // 255 x 0.75
    EXPECT_NEAR(pixel[1], 96, 2);
    EXPECT_NEAR(pixel[2], 0, 1);
}

TEST_P(FlPbrDraw, TheCameraAndObjectTransformsComeFromTheUniformBlocks)
{
    CvShader_Gl* shader = builtin({ globalColorBit, localToWorldBit });
    shader->compile();
    ASSERT_TRUE(shader->compiled());
    shader->useProgram();
    ASSERT_NE(linkerOf(shader, 2), nullptr);
    getGraphics()->shaderValues.globalColor = { 0.0f, 1.0f, 0.0f, 1.0f };

    // Column-major: the camera halves x and y, the object moves by +0.5 in x.
    float global[27] = {};
    global[0] = 0.5f;
    global[5] = 0.5f;
    global[10] = 1.0f;
    global[15] = 1.0f;
    float transform[32] = {};
    transform[0] = transform[5] = transform[10] = transform[15] = 1.0f;
    // Element 12 is the x translation of a column-major matrix. The object transform is applied
    // first: x = 1 becomes 1.5 and then 0.75. In the opposite order the quad would span 0 to 1,
    // and pixels 6 and 15 would both fail below.
    transform[12] = 0.5f;
    // The first argument selects the block: 1 for the camera values, 2 for the object transform.
    // Both buffers stay alive until the draw has been read back.
    std::unique_ptr<CvUniformBuffer> globalBlock = getGraphicsFactory()->createUniformBuffer(1, 0);
    std::unique_ptr<CvUniformBuffer> transformBlock = getGraphicsFactory()->createUniformBuffer(2, 0);
    globalBlock->setData(global, sizeof(global));
    transformBlock->setData(transform, sizeof(transform));
    globalBlock->bindToShader(shader, 0);
    transformBlock->bindToShader(shader, 0);

    // The key has no varyingColorBit, so the white vertex colour has no influence and the global
    // green shows alone.
    const std::vector<std::uint8_t> pixels = draw(shader, { 255, 255, 255, 255 });
    // Clip x from -0.25 to 0.75 and y from -0.5 to 0.5: pixels 6-13 by 4-11 of 16 x 16.
    EXPECT_EQ(pixelAt(pixels, 16, 10, 8), (std::array<std::uint8_t, 4> { 0, 255, 0, 255 }));
    // This pixel and the next are opposite corners of the expected rectangle; the black ones below
    // lie left, right and above it.
    EXPECT_EQ(pixelAt(pixels, 16, 6, 4), (std::array<std::uint8_t, 4> { 0, 255, 0, 255 }));
    EXPECT_EQ(pixelAt(pixels, 16, 13, 11), (std::array<std::uint8_t, 4> { 0, 255, 0, 255 }));
    EXPECT_EQ(pixelAt(pixels, 16, 4, 8), (std::array<std::uint8_t, 4> { 0, 0, 0, 255 }));
    EXPECT_EQ(pixelAt(pixels, 16, 15, 8), (std::array<std::uint8_t, 4> { 0, 0, 0, 255 }));
    EXPECT_EQ(pixelAt(pixels, 16, 10, 13), (std::array<std::uint8_t, 4> { 0, 0, 0, 255 }));
    globalBlock.reset();
    transformBlock.reset();
}

INSTANTIATE_TEST_SUITE_P(Contexts, ShaderGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);
INSTANTIATE_TEST_SUITE_P(Contexts, FlPbrDraw, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
