// 10,000 vertex-buffer updates and binds per frame through the driver's state caches, and
// the same GL work issued without them, on one surfaceless Mesa context.
#include "engine/graphics/CvBuffer.h"
#include "engine/graphics/CvTexture.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/graphics/gl/CvBuffer_Gl.h"
#include "engine/graphics/gl/CvTexture_Gl.h"
#include "engine/graphics/gl/GlApi.h"
#include "engine/graphics/gl/GraphicsDriver_Gl.h"
#include "engine/graphics/gl/GraphicsFactory_Gl.h"
#include "engine/platform/host/EglContext.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

namespace {

constexpr int operationsPerFrame = 10000;
constexpr int bufferCount = 4;
// Draw-like runs: each buffer is updated and bound this many times in a row.
constexpr int run = 8;
// Depth test and write, back faces culled: the pipeline word every operation applies.
constexpr std::uint64_t pipelineWord = 0x67;

struct BenchGraphics {
    std::unique_ptr<EglContext> context;
    std::vector<std::unique_ptr<CvBuffer>> buffers;
    std::unique_ptr<CvTexture> texture;
    bool ok = false;
    bool locked = false;

    BenchGraphics()
    {
        context = EglContext::createSurfaceless(EglContext::Version::Es3OrEs2);
        if (context == nullptr)
            return;
        EglContext* c = context.get();
        setGraphicsContextHooks({ [c] { c->makeCurrent(); }, [c] { c->release(); } });
        setGraphicsApi(
            GRAPHICS_API_GLES, context->majorVersion() >= 3 ? GRAPHICS_VERSION_GLES3 : GRAPHICS_VERSION_GLES2);
        registerGlGraphicsListeners();
        setPendingScreenSize(64, 64);
        applyPendingScreenSize();
        lockGraphics();
        locked = true;
        createGraphics(1, TEXTURE_FORMAT_RGBA8, TEXTURE_FORMAT_DEPTH24_STENCIL8);
        for (int i = 0; i < bufferCount; ++i)
            buffers.push_back(getGraphicsFactory()->createBuffer(BUFFER_USAGE_DYNAMIC));
        texture = getGraphicsFactory()->createTexture();
        texture->configure(TEXTURE_FLAG_SAMPLED, TEXTURE_KIND_2D, TEXTURE_FORMAT_RGBA8, 1, 1, 1, 0);
        const std::uint8_t texel[4] = { 1, 2, 3, 4 };
        texture->setLevelData(texel, 0, 0, 0, 4);
        ok = getGlDriver() != nullptr;
    }

    ~BenchGraphics()
    {
        if (!locked)
            return;
        buffers.clear();
        texture.reset();
        destroyGraphics();
        unlockGraphics();
        setGraphicsContextHooks({});
    }
    BenchGraphics(const BenchGraphics&) = delete;
    BenchGraphics& operator=(const BenchGraphics&) = delete;
};

const std::array<float, 16> vertexData {};

// Target: no slower than BM_BufferUpdatesAndBinds_NoCaches (measured about 1.2x: the
// caches cost more than they save on buffer updates, a known gap).
void BM_BufferUpdatesAndBinds_StateCaches(benchmark::State& state)
{
    // Each run makes its own graphics, so other benchmarks' contexts do not interfere.
    BenchGraphics g;
    if (!g.ok) {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    GraphicsDriver_Gl* driver = getGlDriver();
    for (auto _ : state) {
        for (int i = 0; i < operationsPerFrame; ++i) {
            auto* buffer
                = static_cast<CvBuffer_Gl*>(g.buffers[static_cast<std::size_t>((i / run) % bufferCount)].get());
            buffer->setData(sizeof(vertexData), vertexData.data());
            buffer->bind();
            driver->applyPipelineState(0, pipelineWord);
            driver->bindTexture(0, g.texture.get());
        }
        glApi().Finish();
    }
    state.SetItemsProcessed(state.iterations() * operationsPerFrame);
}
BENCHMARK(BM_BufferUpdatesAndBinds_StateCaches)->Unit(benchmark::kMillisecond);

// The pipeline state and texture bind of one operation, every call issued as code without
// caches does.
void issueStateCallsUncached(GlApi& gl, GLuint textureName)
{
    gl.CullFace(GL_BACK);
    gl.Enable(GL_CULL_FACE);
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LESS);
    gl.DepthRangef(0.0f, 1.0f);
    gl.DepthMask(GL_TRUE);
    gl.Disable(GL_STENCIL_TEST);
    gl.Enable(GL_SCISSOR_TEST);
    gl.Scissor(0, 0, 64, 64);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, textureName);
}

// Baseline: the same work with every state call issued, as code without caches does.
void BM_BufferUpdatesAndBinds_NoCaches(benchmark::State& state)
{
    // Each run makes its own graphics, so other benchmarks' contexts do not interfere.
    BenchGraphics g;
    if (!g.ok) {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    GlApi& gl = glApi();
    std::array<GLuint, bufferCount> names {};
    for (int i = 0; i < bufferCount; ++i)
        names[static_cast<std::size_t>(i)]
            = static_cast<CvBuffer_Gl*>(g.buffers[static_cast<std::size_t>(i)].get())->glName();
    const GLuint textureName = static_cast<CvTexture_Gl*>(g.texture.get())->glName();
    for (auto _ : state) {
        for (int i = 0; i < operationsPerFrame; ++i) {
            const GLuint name = names[static_cast<std::size_t>((i / run) % bufferCount)];
            gl.BindBuffer(GL_ARRAY_BUFFER, name);
            gl.BufferData(GL_ARRAY_BUFFER, sizeof(vertexData), vertexData.data(), GL_DYNAMIC_DRAW);
            gl.BindBuffer(GL_ARRAY_BUFFER, name);
            issueStateCallsUncached(gl, textureName);
        }
        gl.Finish();
    }
    // The driver's caches no longer match the GL state.
    getGlDriver()->detectCapabilities();
    boundArrayBuffer() = nullptr;
    state.SetItemsProcessed(state.iterations() * operationsPerFrame);
}
BENCHMARK(BM_BufferUpdatesAndBinds_NoCaches)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// Target: at most 0.5x of BM_StateBinds_NoCaches (measured about 0.33x).
// The binds alone (no data update), where the caches turn every repeated call into a
// comparison.
void BM_StateBinds_StateCaches(benchmark::State& state)
{
    BenchGraphics g;
    if (!g.ok) {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    GraphicsDriver_Gl* driver = getGlDriver();
    for (auto& buffer : g.buffers)
        buffer->setData(sizeof(vertexData), vertexData.data());
    for (auto _ : state) {
        for (int i = 0; i < operationsPerFrame; ++i) {
            static_cast<CvBuffer_Gl*>(g.buffers[static_cast<std::size_t>((i / run) % bufferCount)].get())->bind();
            driver->applyPipelineState(0, pipelineWord);
            driver->bindTexture(0, g.texture.get());
        }
        glApi().Finish();
    }
    state.SetItemsProcessed(state.iterations() * operationsPerFrame);
}
BENCHMARK(BM_StateBinds_StateCaches)->Unit(benchmark::kMillisecond);

void BM_StateBinds_NoCaches(benchmark::State& state)
{
    BenchGraphics g;
    if (!g.ok) {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    GlApi& gl = glApi();
    std::array<GLuint, bufferCount> names {};
    for (int i = 0; i < bufferCount; ++i) {
        g.buffers[static_cast<std::size_t>(i)]->setData(sizeof(vertexData), vertexData.data());
        names[static_cast<std::size_t>(i)]
            = static_cast<CvBuffer_Gl*>(g.buffers[static_cast<std::size_t>(i)].get())->glName();
    }
    const GLuint textureName = static_cast<CvTexture_Gl*>(g.texture.get())->glName();
    for (auto _ : state) {
        for (int i = 0; i < operationsPerFrame; ++i) {
            gl.BindBuffer(GL_ARRAY_BUFFER, names[static_cast<std::size_t>((i / run) % bufferCount)]);
            issueStateCallsUncached(gl, textureName);
        }
        gl.Finish();
    }
    getGlDriver()->detectCapabilities();
    boundArrayBuffer() = nullptr;
    state.SetItemsProcessed(state.iterations() * operationsPerFrame);
}
BENCHMARK(BM_StateBinds_NoCaches)->Unit(benchmark::kMillisecond);

} // namespace
