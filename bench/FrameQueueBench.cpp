// Frames of sprite quads through the render queues, the shared frame buffers and the
// lighting pass, against the same quads in one hand-filled buffer pair drawn with one call;
// and the world-space vertex writing against a plain copy of the same bytes.
#include "HeadlessGraphics.h"
#include "engine/graphics/CvIndexBuffer.h"
#include "engine/graphics/CvShader.h"
#include "engine/graphics/FrameGeometry.h"
#include "engine/graphics/Geometry.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/IndexRange.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/RenderPass.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/graphics/RenderQueueUnorderedBatch.h"
#include "engine/graphics/ShaderStateController.h"
#include "engine/graphics/VertexStream.h"
#include "engine/graphics/gl/CvShader_Gl.h"
#include "engine/graphics/gl/GlApi.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// The queue is registered, each item's shader type set and the list cleared under this one tag, so
// the three uses must agree.
constexpr int frameTag = 11;
// Two triangles share the edge between corners 1 and 2 and wind the same way. They rely on the
// corner order the constructor appends: origin, +x, +y, then both.
constexpr std::uint16_t quadIndices[6] = { 0, 1, 2, 2, 1, 3 };

// One quad with all that its item refers to. The parts are handed to each other by address, so a
// Sprite must stay where it was built; the frame therefore holds each through a unique_ptr, and
// growth of the vector moves only the pointers.
struct Sprite {
    VertexStream positions;
    VertexStream colors;
    Geometry geometry;
    IndexRange range;
    RenderItem item;
};

// `count` coloured sprites in an unordered queue handed to the lighting pass.
struct SpriteFrame {
    explicit SpriteFrame(int count)
        : graphics(256, 256)
    {
        // Returning here leaves ok false and queue and indices null. Construction still counts as
        // complete, so the destructor runs on this half-built state.
        if (!graphics.ready())
            return;
        registerGlShaderModule();
        createShaderStateControllers();
        setLightingKeyMaskOnce();
        queue = std::make_unique<RenderQueueUnorderedBatch>("sprites", 0);
        queue->shader = builtinShader(0);
        queue->controller = shaderStateController(0);
        queue->depthTest = false;
        queue->depthWrite = false;
        registerRenderQueue(frameTag, queue.get());
        indices = getGraphicsFactory()->createIndexBuffer(BUFFER_USAGE_STATIC);
        // All sprites share these six indices, which count from 0 within a sprite's own four
        // vertices.
        std::memcpy(indices->allocCpuData(sizeof quadIndices, false), quadIndices, sizeof quadIndices);
        for (int i = 0; i < count; ++i) {
            auto sprite = std::make_unique<Sprite>();
            // Sprites tile a 100 by 100 grid over -1 to 1 in steps of 0.02. Sprite 250 is in
            // column 50, row 2, so it starts at x = 0, y = -0.96. From sprite 10,000 on, the rows
            // start again at the bottom.
            const float x = static_cast<float>(i % 100) * 0.02f - 1.0f;
            const float y = static_cast<float>(i / 100 % 100) * 0.02f - 1.0f;
            sprite->positions.init(0, VERTEX_FLOAT, 3, 0, false);
            sprite->colors.init(4, VERTEX_UINT8, 4, 0, true);
            for (auto [dx, dy] : { std::pair { 0.0f, 0.0f }, std::pair { 0.02f, 0.0f }, std::pair { 0.0f, 0.02f },
                     std::pair { 0.02f, 0.02f } }) {
                // Three floats for each of four corners make 48 bytes of positions a sprite, and
                // the colours make 16. The hand-filled benchmark copies exactly these sizes, so a
                // change of format here must be made there too.
                sprite->positions.append3f(x + dx, y + dy, 0);
                sprite->colors.append4b(static_cast<std::uint8_t>(i), 128, 64, 255);
            }
            sprite->geometry.addStream(&sprite->positions);
            sprite->geometry.addStream(&sprite->colors);
            sprite->range.set(indices.get(), 0, 2, IndexRange::indexType16);
            RenderItem& item = sprite->item;
            item.setGeometry(1, &sprite->geometry, &sprite->range, nullptr, false, 0);
            item.sharedBuffer = 1;
            item.batchLimit = 4;
            item.state.setFeature(Feature::SKIP_TRANSFORM, true);
            item.state.setFeature(Feature::VERTEX_COLOR, true);
            item.state.setShaderType(frameTag);
            item.state.rebuildKey();
            item.state.updateTextureUnits();
            sprites.push_back(std::move(sprite));
        }
        getGraphics()->mainRenderPass()->addQueue(0, queue.get());
        // Set last, so a frame is reported usable only when the graphics came up and the built-in
        // shader was found.
        ok = queue->shader != nullptr;
    }
    // The pass and the tag's list were given the queue's raw address, so both are cleared in this
    // body, before the members are destroyed. The null checks cover a frame whose graphics never
    // came up.
    ~SpriteFrame()
    {
        if (getGraphics() != nullptr && getGraphics()->mainRenderPass() != nullptr)
            getGraphics()->mainRenderPass()->removeQueue(queue.get());
        sprites.clear();
        clearRenderQueueList(frameTag);
        destroyShaderStateControllers();
        resetShaderCacheForTests();
    }
    SpriteFrame(const SpriteFrame&) = delete;
    SpriteFrame& operator=(const SpriteFrame&) = delete;

    // Declared first, so it is destroyed last and outlives the queue, the index buffer and the
    // sprites.
    HeadlessGraphics graphics;
    std::unique_ptr<RenderQueueUnorderedBatch> queue;
    std::unique_ptr<CvIndexBuffer> indices;
    std::vector<std::unique_ptr<Sprite>> sprites;
    bool ok = false;
};

// Target: at 10,000 sprites a frame through the queues takes at most 2x the hand-filled
// buffer pair drawn with one call (BM_SpriteQuads_OneHandFilledDraw).
void BM_SpriteQuads_ThroughQueues(benchmark::State& state)
{
    SpriteFrame frame(static_cast<int>(state.range(0)));
    if (!frame.ok) {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    IGraphics* graphics = getGraphics();
    GlApi& gl = glApi();
    // Errors left over from the setup are drained, so the check after the loop reports only what
    // the loop caused.
    while (gl.GetError() != GL_NO_ERROR) { }
    for (auto _ : state) {
        // The queue is emptied after every frame, so refilling it is part of the measured cost.
        for (const std::unique_ptr<Sprite>& sprite : frame.sprites)
            frame.queue->addItem(&sprite->item);
        graphics->finalRender();
        frame.queue->clear();
        // Waits until the driver has carried out the drawing, so the time covers the work and not
        // just its submission.
        gl.Finish();
    }
    // GL errors stay set until read: any failed call in the loop shows here.
    if (gl.GetError() != GL_NO_ERROR) {
        state.SkipWithError("a queued draw failed");
        return;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// The larger count fills the sprite grid exactly once.
BENCHMARK(BM_SpriteQuads_ThroughQueues)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The floor: the same quads written by hand into one vertex and one index buffer (positions
// then colours) and drawn with one call of the same program, inside a frame of the driver.
void BM_SpriteQuads_OneHandFilledDraw(benchmark::State& state)
{
    SpriteFrame frame(static_cast<int>(state.range(0)));
    if (!frame.ok) {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    // Every sprite's item is given the same state, so the first one's program serves for all. At
    // least one sprite is needed, which both registered counts provide.
    CvShader* program = frame.sprites.front()->item.state.drawProgram();
    // The program must be compiled before its attribute locations are read below.
    if (!program->compiled())
        program->compile();
    auto* glProgram = static_cast<CvShader_Gl*>(program);
    const auto count = static_cast<std::size_t>(state.range(0));
    // Each vertex takes 12 bytes of position and 4 of colour. For 1000 sprites that is 64,000
    // bytes, with the colours starting at byte 48,000.
    std::vector<std::uint8_t> vertices(count * 4 * 16);
    std::vector<std::uint16_t> indices(count * 6);
    GlApi& gl = glApi();
    GLuint buffers[2] = {};
    gl.GenBuffers(2, buffers);
    const GLint position = program->attributesById()[0].location;
    const GLint color = program->attributesById()[3].location;
    // The screen's attachments are made when a pass first prepares it; without them every
    // draw of the floor fails (GL_INVALID_FRAMEBUFFER_OPERATION) and draws nothing.
    frame.graphics.screen()->buildAttachments();
    while (gl.GetError() != GL_NO_ERROR) { }
    for (auto _ : state) {
        getGraphicsDriver()->beginFrame();
        frame.graphics.screen()->bind();
        std::uint8_t* colors = vertices.data() + count * 4 * 12;
        // The copy is repeated every frame, so the floor also pays for moving the vertex data and
        // not only for the draw.
        for (std::size_t s = 0; s < count; ++s) {
            const Sprite& sprite = *frame.sprites[s];
            std::memcpy(vertices.data() + s * 48, sprite.positions.data(), 48);
            std::memcpy(colors + s * 16, sprite.colors.data(), 16);
            // Rebases the shared indices onto this sprite's vertices: sprite 2 gets 8, 9, 10, 10,
            // 9, 11. At 10,000 sprites the highest index is 39,999, which fits 16 bits.
            for (int k = 0; k < 6; ++k)
                indices[s * 6 + static_cast<std::size_t>(k)]
                    = static_cast<std::uint16_t>((s * 4 + quadIndices[k]) & 0xFFFF);
        }
        glProgram->useProgram();
        glProgram->bind();
        gl.BindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size()), vertices.data(), GL_STREAM_DRAW);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        gl.BufferData(
            GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2), indices.data(), GL_STREAM_DRAW);
        gl.EnableVertexAttribArray(static_cast<GLuint>(position));
        // With a vertex buffer bound, the last argument is a byte offset into it, so nullptr means
        // its start. The buffer must be bound before this call, which records it for the
        // attribute.
        gl.VertexAttribPointer(static_cast<GLuint>(position), 3, GL_FLOAT, GL_FALSE, 12, nullptr);
        gl.EnableVertexAttribArray(static_cast<GLuint>(color));
        // GL_TRUE scales the bytes from 0..255 to 0..1. The offset skips all the positions:
        // 480,000 bytes at 10,000 sprites.
        gl.VertexAttribPointer(
            static_cast<GLuint>(color), 4, GL_UNSIGNED_BYTE, GL_TRUE, 4, reinterpret_cast<const void*>(count * 4 * 12));
        // One call for every quad; the 16-bit indices wrap past 65535 vertices as a floor only.
        gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT, nullptr);
        getGraphicsDriver()->endFrame();
        gl.Finish();
    }
    // GL errors stay set until read: any failed call in the loop shows here.
    const bool drew = gl.GetError() == GL_NO_ERROR;
    gl.DeleteBuffers(2, buffers);
    if (!drew) {
        state.SkipWithError("the hand-filled draw failed");
        return;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SpriteQuads_OneHandFilledDraw)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Supplies only an attribute layout. Compiling and warming up do nothing, so the stream benchmark
// runs without creating a graphics context.
class StreamShader : public CvShader {
public:
    StreamShader()
        : CvShader("StreamBench", ShaderKey {})
    {
        beginAttributes();
        addAttribute(0, 0, "position");
        addAttribute(3, 1, "color");
        addAttribute(4, 2, "textureCoordDiffuse");
        endAttributes();
    }
    void warmUp() override { }
    void compile() override { }
};

constexpr int streamVertices = 4096;
// Three position floats, four colour bytes and two coordinate floats: 24 bytes a vertex, 98,304
// for the whole run of vertices.
constexpr int streamBytesPerVertex = 12 + 4 + 8;

// Target: at least 0.3x the throughput of copying the same bytes (BM_WriteVertexStreams_Memcpy).
void BM_WriteVertexStreams(benchmark::State& state)
{
    StreamShader program;
    VertexStream positions;
    VertexStream colors;
    VertexStream coords;
    positions.init(0, VERTEX_FLOAT, 3, 0, false);
    colors.init(4, VERTEX_UINT8, 4, 0, true);
    coords.init(5, VERTEX_FLOAT, 2, 0, false);
    for (int i = 0; i < streamVertices; ++i) {
        positions.append3f(static_cast<float>(i), 1, 2);
        colors.append4b(1, 2, 3, 4);
        coords.append2f(0.5f, 0.25f);
    }
    VertexStream* streams[] = { &positions, &colors, &coords };
    RenderItem item;
    // The translation sits in elements 12 to 14, so the matrix doubles a position and then moves
    // it by (1, 2, 3): (5, 1, 2) becomes (11, 4, 7).
    const std::array<float, 16> world { 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1 };
    std::vector<std::uint8_t> out(static_cast<std::size_t>(streamVertices) * streamBytesPerVertex);
    for (auto _ : state) {
        // A fresh cursor each time makes every iteration write the same bytes. Its slots 0, 3 and
        // 4 match the first arguments of StreamShader's attributes. The three regions lie end to
        // end: positions from byte 0, colours from 49,152, coordinates from 65,536 up to the end
        // of out.
        WriteCursor cursor;
        cursor.vertices[0] = out.data();
        cursor.vertexEnds[0] = out.data() + streamVertices * 12;
        cursor.vertices[3] = cursor.vertexEnds[0];
        cursor.vertexEnds[3] = cursor.vertices[3] + streamVertices * 4;
        cursor.vertices[4] = cursor.vertexEnds[3];
        cursor.vertexEnds[4] = cursor.vertices[4] + streamVertices * 8;
        benchmark::DoNotOptimize(FrameGeometry::writeVertexStreams(cursor, &program, streams, 3, item, world, 0));
        // Makes the compiler treat the written memory as observed, so the stores stay in the loop.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(out.size()));
}
BENCHMARK(BM_WriteVertexStreams);

void BM_WriteVertexStreams_Memcpy(benchmark::State& state)
{
    // Same vertex count and vertex size as the stream benchmark, so the two byte rates compare
    // directly.
    std::vector<std::uint8_t> in(static_cast<std::size_t>(streamVertices) * streamBytesPerVertex, 7);
    std::vector<std::uint8_t> out(in.size());
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), in.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(out.size()));
}
BENCHMARK(BM_WriteVertexStreams_Memcpy);

} // namespace
