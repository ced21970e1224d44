// Render items on one surfaceless Mesa context: draws through the render state, the
// renderable's caches and the geometry cache, each against the same work done without them.
#include "HeadlessGraphics.h"
#include "engine/graphics/CvBuffer.h"
#include "engine/graphics/CvRenderableObject.h"
#include "engine/graphics/CvShader.h"
#include "engine/graphics/CvShaderPipeline.h"
#include "engine/graphics/Geometry.h"
#include "engine/graphics/GeometryCache.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/IndexRange.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/RenderOwner.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/graphics/ShaderStateController.h"
#include "engine/graphics/VertexStream.h"
#include "engine/graphics/gl/CvBuffer_Gl.h"
#include "engine/graphics/gl/CvShader_Gl.h"
#include "engine/graphics/gl/GlApi.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Draws made per timed iteration. Each iteration ends in one Finish, so its cost is spread over
// 10,000 draws, and SetItemsProcessed multiplies by the same number to report a rate per draw.
constexpr int drawsPerFrame = 10000;
constexpr int keyChangesPerFrame = 10000;
constexpr int uploadItems = 1000;
// Must stay even: the draw loops cycle through the items and pick culling by i & 1, so the step
// from item 15 back to item 0 still changes the state. An odd count would put two equal states
// side by side at each wrap.
constexpr int distinctItems = 16;
// One value links three places: the queue is registered under it, the items name it as their
// shader type, and the destructor clears the list by it.
constexpr int tag = 9;

// The geometry is given the address of positions, so a quad must not move once built. ItemScene
// therefore keeps each quad in its own allocation, where growth of the vector leaves it in place.
struct BenchQuad {
    BenchQuad()
    {
        positions.init(0, VERTEX_FLOAT, 3, 0, false);
        // In this corner order the strip's two triangles, 0-1-2 and 1-2-3, fill the square from -1
        // to 1. Four corners of three floats make 48 bytes, the size the upload benchmarks count
        // with.
        for (auto [x, y] : { std::pair { -1.0f, -1.0f }, std::pair { 1.0f, -1.0f }, std::pair { -1.0f, 1.0f },
                 std::pair { 1.0f, 1.0f } })
            positions.append3f(x, y, 0);
        geometry.addStream(&positions);
        range.setNonIndexed(PRIMITIVE_TRIANGLE_STRIP, 4);
    }
    VertexStream positions;
    Geometry geometry;
    IndexRange range;
};

// The graphics, the material shader's queue and `count` items over their own quads.
struct ItemScene {
    explicit ItemScene(int count)
        : graphics(64, 64)
    {
        // Leaves ok false and both vectors empty. The object still counts as constructed, so the
        // destructor runs in full on this path too.
        if (!graphics.ready())
            return;
        registerGlShaderModule();
        createShaderStateControllers();
        setLightingKeyMaskOnce();
        queue = std::make_unique<RenderQueue>("bench", 0);
        queue->shader = builtinShader(0);
        queue->controller = shaderStateController(0);
        // The list gets a raw pointer while the scene keeps ownership, so the destructor has to
        // clear the list before the queue member is destroyed.
        registerRenderQueue(tag, queue.get());
        graphics.screen()->buildAttachments();
        graphics.screen()->bind();
        for (int i = 0; i < count; ++i) {
            quads.push_back(std::make_unique<BenchQuad>());
            items.push_back(std::make_unique<RenderItem>());
            RenderItem& item = *items.back();
            item.owner = &owner;
            item.setGeometry(1, &quads.back()->geometry, &quads.back()->range, nullptr, false, 0);
            item.state.setFeature(Feature::SKIP_TRANSFORM, true);
            // The index fills the low 12 bits, which are zero in the constant: item 15 gets
            // 0x1020300F. Even index 999 (0x3E7) fits without touching the other bits, so no two
            // items share a colour.
            item.state.setColor(static_cast<std::int32_t>(0x10203000u | static_cast<std::uint32_t>(i)));
            item.state.setShaderType(tag);
            item.state.updateTextureUnits();
        }
        ok = queue->shader != nullptr;
    }
    ~ItemScene()
    {
        // Items hold pointers into the quads, so they go first. All of this happens in the
        // destructor body, while the graphics member still exists.
        items.clear();
        quads.clear();
        clearRenderQueueList(tag);
        destroyShaderStateControllers();
        resetShaderCacheForTests();
    }
    // Items point at this object's owner member, so a copy's items would refer back to the
    // original scene.
    ItemScene(const ItemScene&) = delete;
    ItemScene& operator=(const ItemScene&) = delete;

    // Declared first and so destroyed last, after the members that were set up on its context.
    HeadlessGraphics graphics;
    std::unique_ptr<RenderQueue> queue;
    std::vector<std::unique_ptr<BenchQuad>> quads;
    std::vector<std::unique_ptr<RenderItem>> items;
    RenderOwner owner;
    bool ok = false;
};

// The GL calls of one draw issued by hand, as a thin GL wrapper does it: every state set,
// the buffer bound and the attribute pointed, whatever the previous draw left.
void handDraw(GLuint program, GLuint buffer, GLint colorLocation, int variant)
{
    GlApi& gl = glApi();
    gl.UseProgram(program);
    gl.Disable(GL_BLEND);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Odd variants cull and even ones do not, the same split BM_ItemDraws_EveryStateDifferent
    // gives its items.
    if ((variant & 1) != 0)
        gl.Enable(GL_CULL_FACE);
    else
        gl.Disable(GL_CULL_FACE);
    gl.Disable(GL_DEPTH_TEST);
    gl.DepthMask(GL_FALSE);
    gl.Disable(GL_STENCIL_TEST);
    gl.Enable(GL_SCISSOR_TEST);
    gl.Scissor(0, 0, 64, 64);
    // VertexAttribPointer takes its source from the buffer bound at that moment, so this bind has
    // to come before it.
    gl.BindBuffer(GL_ARRAY_BUFFER, buffer);
    gl.EnableVertexAttribArray(0);
    // The stride of 12 bytes is three floats of 4 bytes; the null pointer means offset 0 in the
    // bound buffer.
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    // The alpha differs for each variant, for example 4 / 16 = 0.25, so consecutive draws never
    // upload the same colour.
    const float color[4] = { 0.1f, 0.2f, 0.3f, static_cast<float>(variant) / distinctItems };
    gl.Uniform4fv(colorLocation, 1, color);
    gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// Target: with every state different, item draws take at most 1.3x the hand-issued calls
// (BM_ItemDraws_HandIssued).
void BM_ItemDraws_EveryStateDifferent(benchmark::State& state)
{
    ItemScene scene(distinctItems);
    if (!scene.ok) {
        // SkipWithError only marks the run as failed; the return is what keeps the code below from
        // using an empty scene.
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    for (int i = 0; i < distinctItems; ++i)
        scene.items[static_cast<std::size_t>(i)]->state.setCullFace(i & 1);
    for (auto _ : state) {
        for (int d = 0; d < drawsPerFrame; ++d)
            benchmark::DoNotOptimize(scene.items[static_cast<std::size_t>(d % distinctItems)]->draw());
        // Waits until the GL has completed the draws, so each iteration pays for its own work
        // instead of passing it to the next.
        glApi().Finish();
    }
    state.SetItemsProcessed(state.iterations() * drawsPerFrame);
}
BENCHMARK(BM_ItemDraws_EveryStateDifferent)->Unit(benchmark::kMillisecond);

// Target: repeated states issue fewer GL calls and take less time than the hand-issued calls
// (BM_ItemDraws_HandIssued).
void BM_ItemDraws_RepeatedState(benchmark::State& state)
{
    ItemScene scene(1);
    if (!scene.ok) {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    RenderItem& item = *scene.items.front();
    for (auto _ : state) {
        for (int d = 0; d < drawsPerFrame; ++d)
            benchmark::DoNotOptimize(item.draw());
        glApi().Finish();
    }
    state.SetItemsProcessed(state.iterations() * drawsPerFrame);
}
BENCHMARK(BM_ItemDraws_RepeatedState)->Unit(benchmark::kMillisecond);

// Baseline of both draw benchmarks: the same program, buffers and draws, every call issued.
void BM_ItemDraws_HandIssued(benchmark::State& state)
{
    ItemScene scene(distinctItems);
    if (!scene.ok) {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    // The hand-issued calls need the raw GL program name, which only the GL shader class offers;
    // the cast gives null for another kind.
    auto* shader = dynamic_cast<CvShader_Gl*>(scene.items.front()->state.drawProgram());
    if (shader == nullptr || !shader->compiled()) {
        state.SkipWithError("the material shader did not build");
        return;
    }
    std::vector<GLuint> buffers(distinctItems);
    glApi().GenBuffers(distinctItems, buffers.data());
    const float positions[12] = { -1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0 };
    for (GLuint buffer : buffers) {
        glApi().BindBuffer(GL_ARRAY_BUFFER, buffer);
        glApi().BufferData(GL_ARRAY_BUFFER, sizeof positions, positions, GL_STATIC_DRAW);
    }
    // The raw binds above went past the engine's own note of the bound array buffer. Clearing it
    // keeps later engine code from relying on a stale entry.
    boundArrayBuffer() = nullptr;
    // Looked up once, outside the timed loop, so the search by name is not charged to the draws.
    const GLint colorLocation = glApi().GetUniformLocation(shader->program(), "globalColor");
    for (auto _ : state) {
        for (int d = 0; d < drawsPerFrame; ++d)
            handDraw(shader->program(), buffers[static_cast<std::size_t>(d % distinctItems)], colorLocation,
                d % distinctItems);
        glApi().Finish();
    }
    // Deleting the buffer that is still bound resets the binding to zero, which agrees with the
    // note cleared above.
    glApi().DeleteBuffers(distinctItems, buffers.data());
    state.SetItemsProcessed(state.iterations() * drawsPerFrame);
}
BENCHMARK(BM_ItemDraws_HandIssued)->Unit(benchmark::kMillisecond);

// Target: a key change with its program lookup takes at most 3x a std::map lookup of the same
// 128-bit keys (BM_KeyLookup_StdMap).
void BM_KeyChanges_ProgramLookup(benchmark::State& state)
{
    ItemScene scene(1);
    if (!scene.ok) {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    RenderState& render = scene.items.front()->state;
    for (auto _ : state) {
        for (int i = 0; i < keyChangesPerFrame; ++i) {
            // The count per iteration is even, so the last call sets true and the next iteration
            // starts with false: the setting keeps changing across iterations.
            render.setFogEnabled((i & 1) != 0);
            benchmark::DoNotOptimize(render.program);
        }
    }
    state.SetItemsProcessed(state.iterations() * keyChangesPerFrame);
}
BENCHMARK(BM_KeyChanges_ProgramLookup);

// Baseline: the two keys the fog switch alternates between, looked up in a std::map.
void BM_KeyLookup_StdMap(benchmark::State& state)
{
    ItemScene scene(1);
    if (!scene.ok) {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    RenderState& render = scene.items.front()->state;
    std::map<std::pair<std::uint64_t, std::uint64_t>, CvShader*> programs;
    for (const bool fog : { false, true }) {
        render.setFogEnabled(fog);
        programs[{ render.baseKey.w0, render.baseKey.w1 }] = render.program;
    }
    // The map orders its pairs by w0, then w1, so its first and last entries are the two fog keys.
    const std::pair<std::uint64_t, std::uint64_t> keys[2] = { programs.begin()->first, programs.rbegin()->first };
    for (auto _ : state) {
        // The keys were copied from the map itself, so find cannot return end() and the
        // dereference needs no check.
        for (int i = 0; i < keyChangesPerFrame; ++i)
            benchmark::DoNotOptimize(programs.find(keys[i & 1])->second);
    }
    state.SetItemsProcessed(state.iterations() * keyChangesPerFrame);
}
BENCHMARK(BM_KeyLookup_StdMap);

// Target: filling 1,000 small items' slots takes at most 4x one upload of the same total
// bytes (BM_Upload_OneBuffer).
void BM_Upload_ItemSlots(benchmark::State& state)
{
    ItemScene scene(uploadItems);
    if (!scene.ok) {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    float frame = 0.0f;
    for (const auto& item : scene.items) {
        // All the caches share the address of one float, so a single increment per iteration gives
        // every item a new frame value.
        item->cache.get()->frameSource = &frame;
        item->draw(); // makes the slot's renderable and sets its pipeline
    }
    CvShader* program = scene.items.front()->state.drawProgram();
    for (auto _ : state) {
        frame += 1.0f;
        for (std::size_t i = 0; i < scene.items.size(); ++i) {
            GeometryCache* cache = scene.items[i]->cache.get();
            // The cache moves to another slot only when the check answers Upload; the upload below
            // runs either way.
            if (cache->matches(program, &scene.quads[i]->geometry) == GeometryCache::Check::Upload)
                cache->nextSlot();
            benchmark::DoNotOptimize(cache->upload(true));
        }
        glApi().Finish();
    }
    state.SetBytesProcessed(state.iterations() * uploadItems * 48);
}
BENCHMARK(BM_Upload_ItemSlots)->Unit(benchmark::kMillisecond);

// Baseline: the same bytes in one map of one buffer (the floor).
void BM_Upload_OneBuffer(benchmark::State& state)
{
    HeadlessGraphics graphics(64, 64);
    if (!graphics.ready()) {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    // Made after the graphics, whose context it needs, and destroyed before it.
    std::unique_ptr<CvBuffer> buffer = getGraphicsFactory()->createBuffer(BUFFER_USAGE_DYNAMIC);
    BenchQuad quad;
    const std::int32_t total = uploadItems * 48;
    float frame = 0.0f;
    for (auto _ : state) {
        frame += 1.0f;
        auto* bytes = static_cast<std::uint8_t*>(buffer->map(total));
        // A failed map gives null; the write and the unmap are then both skipped.
        if (bytes != nullptr) {
            // Each copy takes the next 48 bytes: the last, i = 999, starts at 47,952 and ends
            // exactly at the mapped 48,000.
            for (int i = 0; i < uploadItems; ++i)
                quad.positions.writeFrame(std::span<std::uint8_t>(bytes + i * 48, 48), frame);
            buffer->unmap();
        }
        glApi().Finish();
    }
    state.SetBytesProcessed(state.iterations() * total);
}
BENCHMARK(BM_Upload_OneBuffer)->Unit(benchmark::kMillisecond);

} // namespace
