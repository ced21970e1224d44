/*
 * Runs shader text through the preprocessor, the parser and the GLSL translator, then checks the
 * result. The first tests feed short snippets through parseText and translateText and look for
 * exact substrings, so spacing and line ends in the expected strings matter. The later ones build
 * FL_PBR with translateEngineShader for the keys flPbrKeys lists, and pass each stage to
 * validateGlslStage. A translated text holds both stages behind #ifdef sections, so a single
 * string serves the vertex and the fragment check.
 */
#include "engine/graphics/gl/GlslTranslator.h"

#include "GlslValidation.h"
#include "engine/graphics/ShaderComposition.h"
#include "engine/graphics/ShaderSource.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Puts the OPENGL define ahead of the snippet as a separate part. Warnings are swallowed here
// because the snippets are fragments; translateEngineShader collects them instead and expects
// none.
ShaderSourceModel parseText(std::string_view text)
{
    ShaderPreprocessor pre;
    pre.setWarningSink([](const std::string&) {});
    pre.reset({ "#define OPENGL 1\n", text });
    ShaderSourceModel model;
    parseShaderSource(pre, model);
    return model;
}

// The two versions are independent inputs: glslVersion picks the language dialect, apiVersion the
// context it runs in. The pairs used with this helper are 300 with 30 and 200 with 20; the mixed
// pair 300 with 20 is covered by the last validation test.
std::string translateText(std::string_view text, int glslVersion, int apiVersion)
{
    ShaderSourceModel model = parseText(text);
    GlslTranslationOptions options;
    options.glslVersion = glslVersion;
    options.apiVersion = apiVersion;
    options.name = "Test";
    return translateShaderToGlsl(model, options);
}

bool contains(const std::string& text, std::string_view part)
{
    return text.find(part) != std::string::npos;
}

// The body assigns to `fout` without declaring it, since the translator has to strip that prefix.
// Changing the spacing or the literal here breaks the substring checks of the two version tests
// below.
constexpr const char* fragmentSource = "struct FragmentOut { float4 colorData [[color0]]; };\n"
                                       "FragmentOut fragmentFunction(Interpolated interpolated) {\n"
                                       "    fout.colorData = float4(1.0, 0.0, 0.0, 1.0);\n}\n";

TEST(GlslTranslator, Version300DeclaresTheColourOutput)
{
    const std::string text = translateText(fragmentSource, 300, 30);
    EXPECT_TRUE(contains(text, "#define VERSION 300\n"));
    EXPECT_TRUE(contains(text, "layout(location = 0) out float4 colorData;\n"));
    // The five characters of "fout." become five blanks, so the member name stays in its column
    // and now refers to the global output.
    EXPECT_TRUE(contains(text, "     colorData = float4(1.0"));
    EXPECT_FALSE(contains(text, "gl_FragColor"));
}

TEST(GlslTranslator, Version200WritesTheColourThroughALocal)
{
    const std::string text = translateText(fragmentSource, 200, 20);
    EXPECT_TRUE(contains(text, "#define VERSION 200\n"));
    EXPECT_FALSE(contains(text, "layout(location"));
    // There is no declared output in this dialect: the colour goes into a local of the same name,
    // which lets the body stay as it is, and the last statement copies it to gl_FragColor.
    EXPECT_TRUE(contains(text, "lowp vec4 colorData;\n"));
    EXPECT_TRUE(contains(text, "\ngl_FragColor = colorData;\n"));
    EXPECT_TRUE(contains(text, "#define uint int\n"));
}

// `colorData` is a member of FragmentOut, so it is a plain out. `gbuffer` only appears as a
// parameter with a colour attribute, so its earlier content has to be readable and it becomes
// inout. The location is the number in the attribute: color1 gives location 1.
TEST(GlslTranslator, AColourParameterWithoutOutputIsInout)
{
    const std::string text
        = translateText("struct FragmentOut { float4 colorData [[color0]]; };\n"
                        "FragmentOut fragmentFunction(Interpolated interpolated, float4 gbuffer [[color1]]) { }\n",
            300, 30);
    EXPECT_TRUE(contains(text, "layout(location = 0) out float4 colorData;\n"));
    EXPECT_TRUE(contains(text, "layout(location = 1) inout float4 gbuffer;\n"));
}

// Bit n of `slots` stands for the attachment colorN. It is set when the fragment function takes
// that attachment as a parameter and FragmentOut has no member for it. In the first case a, b and
// c give bits 0, 1 and 2, so 0b0111; `lit` is also an output, so bit 3 stays clear.
struct FetchOnlyCase {
    const char* source;
    std::uint8_t slots;
};

TEST(GlslTranslator, AttachmentsReadThroughFetchButNeverWrittenAreReported)
{
    const FetchOnlyCase cases[] = {
        // A light pass: reads the G-buffer in 0-2 and adds to the lit image in 3.
        { "struct FragmentOut { float4 lit [[color3]]; };\n"
          "FragmentOut fragmentFunction(Interpolated interpolated, float4 a [[color0]], float4 b [[color1]],"
          " float4 c [[color2]], float4 lit [[color3]]) { }\n",
            0b0111 },
        // Read and written: kept out of the mask.
        { "struct FragmentOut { float4 a [[color0]]; };\n"
          "FragmentOut fragmentFunction(Interpolated interpolated, float4 a [[color0]]) { }\n",
            0 },
        // No fetch at all.
        { fragmentSource, 0 },
    };
    for (const FetchOnlyCase& c : cases) {
        ShaderSourceModel model = parseText(c.source);
        // The mask comes from the parsed model alone, so no translation or version is involved.
        EXPECT_EQ(fetchOnlyColorSlots(model), c.slots) << c.source;
    }
}

// The same source has to give a std140 block with an instance name on ES 3, and loose uniforms on
// ES 2. Once the members are loose, the body's "uniGlobal." prefix would name nothing, so it must
// be gone from the whole text, which the search for the bare name checks.
TEST(GlslTranslator, UniformBlocksAreRealOnEs3AndFlattenedOnEs2)
{
    const char* source
        = "struct Global { float4x4 cameraProjectionAndTransformMatrix; float4 v[2]; };\n"
          "Interpolated vertexFunction(VertexIn vin, Global uniGlobal) {\n"
          "    interpolated.fragPosition = uniGlobal.cameraProjectionAndTransformMatrix * uniGlobal.v[0];\n}\n";
    const std::string es3 = translateText(source, 300, 30);
    EXPECT_TRUE(contains(es3,
        "layout(std140) uniform Global {\n\tfloat4x4 cameraProjectionAndTransformMatrix;\n\tfloat4 v[2];\n} "
        "uniGlobal;\n"));
    EXPECT_TRUE(contains(es3, "uniGlobal.cameraProjectionAndTransformMatrix"));
    const std::string es2 = translateText(source, 200, 20);
    EXPECT_TRUE(contains(es2, "uniform float4x4 cameraProjectionAndTransformMatrix;\nuniform float4 v[2];\n"));
    EXPECT_FALSE(contains(es2, "uniGlobal"));
    EXPECT_FALSE(contains(es2, "layout(std140)"));
}

TEST(GlslTranslator, StageSectionsHoldInputsVaryingsAndMain)
{
    const std::string text
        = translateText("struct VertexIn { float3 position; float2 textureCoordDiffuse; };\n"
                        "struct Interpolated { float4 fragPosition; float2 uv; };\n"
                        "Interpolated vertexFunction(VertexIn vin, float4x4 transformMatrix, float3 lights[4]) {\n"
                        "    interpolated.uv = vin.textureCoordDiffuse;\n}\n"
                        "FragmentOut fragmentFunction(Interpolated interpolated, texture2d textureDiffuse) { }\n",
            300, 30);
    EXPECT_TRUE(contains(text, "varying float2 uv;\n"));
    // The position never travels as a varying. The vertex stage keeps it as a local that ends up
    // in gl_Position, and the fragment stage maps the name to gl_FragCoord with a define; `uv` is
    // an ordinary varying.
    EXPECT_FALSE(contains(text, "varying float4 fragPosition"));
    EXPECT_TRUE(contains(text,
        "#ifdef VERTEX_SHADER\nin float3 position;\nin float2 textureCoordDiffuse;\n"
        "uniform float4x4 transformMatrix;\nuniform float3 lights[4];\nvoid main() {\n\n"
        "float4 fragPosition; \n"));
    EXPECT_TRUE(contains(text, "\ngl_Position = fragPosition;\n\n\n}\n\n#endif\n\n\n\n"));
    EXPECT_TRUE(contains(
        text, "#ifdef FRAGMENT_SHADER\n#define fragPosition gl_FragCoord\nuniform sampler2DLow textureDiffuse;\n"));
    // The fragment section comes first in the text. The two checks above already proved that both
    // sections exist, so neither find can return npos here.
    EXPECT_LT(text.find("#ifdef FRAGMENT_SHADER\n#define fragPosition"), text.find("#ifdef VERTEX_SHADER\nin "));
}

// Each replacement keeps the length of the text: "vin." turns into four blanks, "interpolated."
// into thirteen, and half or uint types only lose their first letter to an underscore. A match
// inside a longer identifier, such as cavin or myhalf4, must be left alone. The uniform block
// prefixes are blanked for version 200 only, and a prefix at the very end of the text stays.
TEST(GlslTranslator, RewritesOnlyAtIdentifierStarts)
{
    struct Case {
        const char* in;
        const char* out300;
        const char* out200;
    };
    const Case cases[] = {
        { "vin.x ", "    x ", "    x " },
        { "cavin.x ", "cavin.x ", "cavin.x " },
        { "a=fout.c;", "a=     c;", "a=     c;" },
        { "(interpolated.uv)", "(             uv)", "(             uv)" },
        { "half4(1) myhalf4(1) half(2) ", "_alf4(1) myhalf4(1) _alf(2) ", "_alf4(1) myhalf4(1) _alf(2) " },
        { "uint(1) uint4(1) uchar2(1) ", "_int(1) _int4(1) _char2(1) ", "_int(1) _int4(1) _char2(1) " },
        { "uniGlobal.a uniTransform.b uniBones.c ", "uniGlobal.a uniTransform.b uniBones.c ",
            "          a              b          c " },
        { "vin.", "vin.", "vin." },
    };
    for (const Case& c : cases) {
        // The rewrite works in place, so each version starts from its own copy of the input.
        std::string a = c.in;
        rewriteGlslText(a, 300);
        EXPECT_EQ(a, c.out300) << c.in;
        std::string b = c.in;
        rewriteGlslText(b, 200);
        EXPECT_EQ(b, c.out200) << c.in;
    }
}

TEST(GlslTranslator, FramebufferFetchAndExtensionLinesFollowTheKey)
{
    ShaderSourceModel model = parseText("");
    GlslTranslationOptions options;
    // The framebuffer-fetch choice sits in the bits of W0 from 60 up. Value 7 together with bit 8
    // has to give the extension line; value 2 together with bit 59 gives the define instead. Bit
    // 59 with zero in the upper field gives no define, which the third key checks.
    options.key = { (std::uint64_t { 7 } << 60) | (1u << 8), 0 };
    EXPECT_TRUE(
        contains(translateShaderToGlsl(model, options), "#extension GL_EXT_shader_framebuffer_fetch : require\r\n"));
    options.key = { (std::uint64_t { 2 } << 60) | (std::uint64_t { 1 } << 59), 0 };
    EXPECT_TRUE(contains(translateShaderToGlsl(model, options), "#define USE_EXT_FBO_FETCH 1\r\n"));
    options.key = { (std::uint64_t { 1 } << 59), 0 };
    EXPECT_FALSE(contains(translateShaderToGlsl(model, options), "USE_EXT_FBO_FETCH"));

    // The same options object is reused, so what is not set again here carries over from the steps
    // above.
    options.glslVersion = 200;
    options.apiVersion = 20;
    options.name = "FL_PBR";
    options.supportsShadowSamplers = true;
    options.shaderTextureLod = true;
    options.key = { (std::uint64_t { 1 } << 34) | (std::uint64_t { 1 } << 39) | (std::uint64_t { 1 } << 29), 1u << 5 };
    const std::string text = translateShaderToGlsl(model, options);
    // Both stages are compiled from one text, so the extension lines for the fragment stage are
    // wrapped in their own #ifdef and the vertex stage does not see them.
    EXPECT_TRUE(contains(text, "#ifdef FRAGMENT_SHADER\n#extension GL_EXT_shadow_samplers : require\r\n#endif\n"));
    EXPECT_TRUE(contains(text, "#ifdef FRAGMENT_SHADER\n#extension GL_EXT_shader_texture_lod : require\r\n#endif\n"));
}

// ---- Validation of the engine's own sources with glslangValidator ----

std::string translateEngineShader(const std::string& name, const ShaderKey& key, int glslVersion, int apiVersion)
{
    // Follows the path of parseText and translateText, but with the parts composeShaderSource
    // assembles for the name and key. The key is used twice: it shapes the composed source and
    // later guides the translator, so both must get the same one. A preprocessor warning fails the
    // calling test, yet the text is still returned so that the validator can report on it too.
    ShaderComposition composition;
    composeShaderSource(name, key, {}, composition);
    ShaderPreprocessor pre;
    std::vector<std::string> warnings;
    pre.setWarningSink([&](const std::string& w) { warnings.push_back(w); });
    pre.reset(composition.parts);
    ShaderSourceModel model;
    parseShaderSource(pre, model);
    EXPECT_TRUE(warnings.empty()) << name << ": " << (warnings.empty() ? "" : warnings.front());
    GlslTranslationOptions options;
    options.glslVersion = glslVersion;
    options.apiVersion = apiVersion;
    options.key = key;
    options.name = name;
    return translateShaderToGlsl(model, options);
}

// Every combination of the material switches FL_PBR implements (skinning included), with
// 0, 1, 3 and the field's maximum of 15 lights.
std::vector<ShaderKey> flPbrKeys()
{
    // W0 bit positions, indexed by the bits of `mask`: mask 0b10001 sets W0 bits 51 and 5. Bit 5
    // is last, so every mask below 16 is an unlit variant; the early exit of the last test depends
    // on this order.
    constexpr int switches[] = { 51, 7, 6, 8, 5 };
    std::vector<ShaderKey> keys;
    for (int mask = 0; mask < 32; ++mask) {
        for (int word1 = 0; word1 < 4; ++word1) {
            ShaderKey key;
            for (int i = 0; i < 5; ++i) {
                if ((mask >> i) & 1) {
                    key.w0 |= std::uint64_t { 1 } << switches[i];
                }
            }
            // Local-to-world transform and bones.
            if ((word1 & 1) != 0) {
                key.w1 |= 1u << 12;
            }
            if ((word1 & 2) != 0) {
                key.w1 |= 1u << 13;
            }
            const bool lighting = key.bit0(5);
            for (int lights : { 0, 1, 3, 15 }) {
                // A light count is only varied when lighting is on. That makes 64 unlit keys with
                // one variant and 64 lit ones with four, 320 keys in all.
                if (lights != 0 && !lighting) {
                    continue;
                }
                ShaderKey variant = key;
                // The count goes into the low four bits of W0, which are still zero because the
                // lowest switch is bit 5. A count above 15 would spill into the neighbouring bits.
                variant.w0 |= static_cast<std::uint64_t>(lights);
                keys.push_back(variant);
            }
        }
    }
    return keys;
}

TEST(GlslTranslatorValidation, EveryFlPbrVariantPassesGlslangForBothVersions)
{
    // Starts from empty source caches, so the result does not depend on which tests ran before.
    resetShaderSourceCachesForTests();
    int checked = 0;
    for (const ShaderKey& key : flPbrKeys()) {
        for (const auto& [glslVersion, apiVersion] : { std::pair { 300, 30 }, std::pair { 200, 20 } }) {
            const std::string glsl = translateEngineShader("FL_PBR", key, glslVersion, apiVersion);
            char label[96];
            std::snprintf(label, sizeof(label), "FL_PBR %d key %016llx:%016llx", glslVersion,
                static_cast<unsigned long long>(key.w0), static_cast<unsigned long long>(key.w1));
            // Both stages were parsed: a stage the parser lost has no main and still validates.
            std::size_t mains = 0;
            for (std::size_t at = glsl.find("void main()"); at != std::string::npos;
                 at = glsl.find("void main()", at + 1))
                ++mains;
            // The asserts end the test at the first bad variant and print the whole translated
            // text, rather than repeating one fault over hundreds of keys.
            ASSERT_EQ(mains, 2u) << label << "\n--- text ---\n" << glsl;
            for (bool vertex : { true, false }) {
                const std::string failure = validateGlslStage(glsl, glslVersion, vertex, label);
                ASSERT_TRUE(failure.empty()) << failure << "\n--- text ---\n" << glsl;
                ++checked;
            }
        }
    }
    // Guards against a loop that silently checks nothing. The 320 keys in two versions and two
    // stages give 1280 checks, well above the bound.
    EXPECT_GT(checked, 200);
}

// An OpenGL ES 2 context builds the framebuffer-fetch variants of FL_PBR (W0 bit 59) as
// version 300 with flattened blocks: the block prefixes must go there too.
TEST(GlslTranslatorValidation, Version300WithFlattenedBlocksPassesGlslang)
{
    resetShaderSourceCachesForTests();
    for (const ShaderKey& key : flPbrKeys()) {
        if (key.bit0(51)) {
            continue; // skipped transform declares no blocks
        }
        ShaderKey fetch = key;
        // The field above bit 59 stays zero; for such a key the test of the extension lines
        // expects no USE_EXT_FBO_FETCH define.
        fetch.w0 |= std::uint64_t { 1 } << 59;
        const std::string glsl = translateEngineShader("FL_PBR", fetch, 300, 20);
        EXPECT_FALSE(contains(glsl, "uniGlobal.")) << glsl;
        EXPECT_FALSE(contains(glsl, "uniTransform.")) << glsl;
        for (bool vertex : { true, false }) {
            const std::string failure = validateGlslStage(glsl, 300, vertex, "FL_PBR 300 on ES 2");
            ASSERT_TRUE(failure.empty()) << failure << "\n--- text ---\n" << glsl;
        }
        // Given the order of flPbrKeys, this stops at mask 16 with W1 bit 12 and three lights. By
        // then 39 variants have been checked: 32 unlit ones without bit 51, then seven lit ones.
        if (key.bit0(5) && key.bit1(12) && (key.w0 & 15) == 3) {
            break; // one lit, transformed variant is enough beyond the plain ones
        }
    }
}

} // namespace
