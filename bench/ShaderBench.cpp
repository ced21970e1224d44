// Shader variant costs: assembling and translating one variant of FL_PBR (against copying the
// same amount of source text), and a warm variant look-up by key (against a cold build).
#include "engine/graphics/CvBuffer.h"
#include "engine/graphics/CvFramebuffer.h"
#include "engine/graphics/CvIndexBuffer.h"
#include "engine/graphics/CvRenderableObject.h"
#include "engine/graphics/CvShader.h"
#include "engine/graphics/CvShaderPipeline.h"
#include "engine/graphics/CvShaderUniformLinker.h"
#include "engine/graphics/CvTexture.h"
#include "engine/graphics/CvUniformBuffer.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/ShaderComposition.h"
#include "engine/graphics/ShaderSource.h"
#include "engine/graphics/gl/GlslTranslator.h"

#include <benchmark/benchmark.h>

namespace {

constexpr ShaderKey litTexturedKey { (std::uint64_t { 1 } << 5) | (1u << 6) | (1u << 7) | (1u << 8) | 3, 1u << 12 };

std::string translateVariant(const ShaderKey& key)
{
    ShaderComposition composition;
    composeShaderSource("FL_PBR", key, {}, composition);
    ShaderPreprocessor pre;
    pre.reset(composition.parts);
    ShaderSourceModel model;
    parseShaderSource(pre, model);
    GlslTranslationOptions options;
    options.key = key;
    options.name = "FL_PBR";
    return translateShaderToGlsl(model, options);
}

// Target: within 1000x of BM_ShaderVariantCopyPartsBaseline (measured about 500x): the
// copy is the floor of touching the text once.
void BM_ShaderVariantAssembleAndTranslate(benchmark::State& state)
{
    (void)translateVariant(litTexturedKey); // fills the source caches
    for (auto _ : state) {
        std::string text = translateVariant(litTexturedKey);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_ShaderVariantAssembleAndTranslate);

// Baseline: concatenating the variant's assembled parts, the least any assembly must do.
void BM_ShaderVariantCopyPartsBaseline(benchmark::State& state)
{
    ShaderComposition composition;
    composeShaderSource("FL_PBR", litTexturedKey, {}, composition);
    for (auto _ : state) {
        std::string text;
        for (std::string_view part : composition.parts) {
            text += part;
        }
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_ShaderVariantCopyPartsBaseline);

// A shader whose build is the text work only (no GPU).
class TextOnlyShader : public CvShader {
public:
    using CvShader::CvShader;
    void warmUp() override { }
    void compile() override
    {
        ShaderComposition composition;
        composeShaderSource(name(), key(), {}, composition);
        ShaderPreprocessor pre;
        pre.reset(composition.parts);
        ShaderSourceModel model;
        parseShaderSource(pre, model);
        GlslTranslationOptions options;
        options.key = key();
        options.name = name();
        text = translateShaderToGlsl(model, options);
        setCompiled(true);
    }
    std::string text;
};

class TextOnlyFactory : public GraphicsFactory {
public:
    std::unique_ptr<CvBuffer> createBuffer(std::uint8_t) override { return nullptr; }
    std::unique_ptr<CvIndexBuffer> createIndexBuffer(std::uint8_t) override { return nullptr; }
    std::unique_ptr<CvShaderPipeline> createShaderPipeline() override { return nullptr; }
    std::unique_ptr<CvRenderableObject> createRenderableObject() override { return nullptr; }
    std::unique_ptr<CvFramebuffer> createFramebuffer() override { return nullptr; }
    std::unique_ptr<CvTexture> createTexture() override { return nullptr; }
    std::unique_ptr<CvUniformBuffer> createUniformBuffer(std::uint8_t, std::uint8_t) override { return nullptr; }
    std::unique_ptr<CvShader> createShader(const std::string& name, const std::array<std::uint8_t, 16>& key) override
    {
        return std::make_unique<TextOnlyShader>(name, shaderKeyFromBytes(key));
    }
    std::unique_ptr<CvShaderUniformLinker> createShaderUniformLinker(std::uint8_t) override { return nullptr; }
};

struct CacheScope {
    CacheScope()
    {
        resetShaderCacheForTests();
        setGraphicsFactory(std::make_unique<TextOnlyFactory>());
    }
    ~CacheScope()
    {
        resetShaderCacheForTests();
        setGraphicsFactory(nullptr);
    }
};

// Target: at most 1/1000 of BM_ShaderVariantColdBuild (measured about 1/6000).
void BM_ShaderVariantWarmLookup(benchmark::State& state)
{
    CacheScope scope;
    // 64 cached variants, looked up in turn.
    std::vector<ShaderKey> keys;
    for (std::uint64_t i = 0; i < 64; ++i) {
        keys.push_back({ litTexturedKey.w0 ^ (i << 20), litTexturedKey.w1 });
        builtinShaderVariant(0, keys.back())->compile();
    }
    std::size_t next = 0;
    for (auto _ : state) {
        CvShader* shader = builtinShaderVariant(0, keys[next]);
        benchmark::DoNotOptimize(shader);
        next = (next + 1) & 63;
    }
}
BENCHMARK(BM_ShaderVariantWarmLookup);

// Baseline: a variant that is not cached yet: made through the factory and built.
void BM_ShaderVariantColdBuild(benchmark::State& state)
{
    CacheScope scope;
    std::uint64_t serial = 0;
    for (auto _ : state) {
        // A fresh key every time (bits W1 24-63 change no define line, so the text is the same).
        const ShaderKey key { litTexturedKey.w0, litTexturedKey.w1 | ((++serial) << 24) };
        CvShader* shader = builtinShaderVariant(0, key);
        shader->compile();
        benchmark::DoNotOptimize(shader);
        if ((serial & 1023) == 0) {
            state.PauseTiming();
            resetShaderCacheForTests();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_ShaderVariantColdBuild);

} // namespace
