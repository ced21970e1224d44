// The same scripted frame on the OpenGL ES back-end (its GL calls) and on the Metal back-end
// (the stand-in's encoder log), both reduced to one back-end-neutral sequence of passes and
// draws with the state each draw was made with.
#include "../gl/GlCallLog.h"
#include "MetalTestSupport.h"
#include "engine/graphics/CvBuffer.h"
#include "engine/graphics/CvIndexBuffer.h"
#include "engine/graphics/CvRenderableObject.h"
#include "engine/graphics/CvShader.h"
#include "engine/graphics/CvShaderPipeline.h"
#include "engine/graphics/CvUniformBuffer.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/PipelineState.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/graphics/ShaderSource.h"
#include "engine/graphics/gl/CvShader_Gl.h"
#include "engine/graphics/gl/GraphicsFactory_Gl.h"
#include "engine/graphics/metal/GraphicsFactory_Mtl.h"
#include "engine/platform/host/EglContext.h"

#include <map>
#include <sstream>

namespace {

// GL enumerants the reduction reads.
constexpr long long glFramebuffer = 0x8D40;
constexpr long long glDrawFramebuffer = 0x8CA9;
constexpr long long glColorBufferBit = 0x4000;
constexpr long long glDepthBufferBit = 0x100;
constexpr long long glStencilBufferBit = 0x400;
constexpr long long glCullFace = 0x0B44;
constexpr long long glBack = 0x0405;
constexpr long long glTriangles = 4;
constexpr long long glUnsignedShort = 0x1403;
constexpr long long glUniformBuffer = 0x8A11;

// Pipeline index: layout code 4 (an RGBA8 colour target with a depth-stencil target) and
// float positions.
constexpr int layoutCode = 4;
// 4 * 64 + 1 = 257. drawScriptedFrame asserts that its framebuffer really has this layout code,
// since the pipeline is looked up by the combined number.
constexpr int pipelineIndex = layoutCode * 64 + 1;
constexpr int targetSize = 32;

// Splits on any whitespace. A blank line gives an empty list, so the reducers, which read w[0],
// depend on lines that hold at least one word.
std::vector<std::string> words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string word; in >> word;)
        out.push_back(word);
    return out;
}

// The draw state both back-ends express.
struct DrawState {
    // Values stay as the text the logs print, so the two back-ends compare equal only if both
    // print a number the same way.
    std::string pipeline;
    std::string viewport;
    std::string depthRange;
    std::string cull = "none";
    // Ordered maps make the printed text independent of the order in which a back-end binds
    // things.
    std::map<int, std::string> attributes;
    // Uniform-block kind to offset.
    std::map<int, std::string> blocks;

    // Gives the tail of a draw line, for example "pipeline FL_PBR viewport 0 0 32 32 depth 0 1
    // cull back attributes 0:0 blocks 2:0".
    std::string text() const
    {
        std::string out = "pipeline " + pipeline + " viewport " + viewport + " depth " + depthRange + " cull " + cull
            + " attributes";
        for (const auto& [location, offset] : attributes)
            out += " " + std::to_string(location) + ":" + offset;
        out += " blocks";
        for (const auto& [kind, offset] : blocks)
            out += " " + std::to_string(kind) + ":" + offset;
        return out;
    }
};

std::vector<std::string> reduceGl(
    const std::vector<std::string>& lines, const std::map<long long, std::string>& programs)
{
    // The log is replayed as a small state machine: state calls only update the variables below,
    // while clears and draws append a line. What a draw prints is therefore the state in force at
    // that moment, however early it was set.
    std::vector<std::string> out;
    DrawState state;
    // A context starts with the full depth range, which the driver's cache knows.
    state.depthRange = "0 1";
    std::string clearColor = "0 0 0 0";
    bool cullEnabled = false;
    std::string cullFace = "back";
    long long framebuffer = 0;
    // The framebuffer whose pass line was last written. -1 matches no framebuffer, so a first draw
    // without a clear still opens a pass.
    long long passOf = -1;
    for (const std::string& line : lines) {
        const std::vector<std::string> w = words(line);
        const std::string& f = w[0];
        // Reads an argument as a base-10 integer and throws if the word is not a number, so it is
        // applied only to arguments the matched call prints as integers.
        auto n = [&](std::size_t i) { return std::stoll(w[i]); };
        if (f == "glBindFramebuffer" && (n(1) == glFramebuffer || n(1) == glDrawFramebuffer)) {
            // A bind to the read target alone is left out, because it does not change where clears
            // and draws go.
            framebuffer = n(2);
        } else if (f == "glClearColor") {
            clearColor = w[1] + " " + w[2] + " " + w[3] + " " + w[4];
        } else if (f == "glClear" && framebuffer != 0) {
            // In OpenGL ES the clear stands for the start of a pass, and the mask tells which
            // attachments it covers. 0x4000 | 0x100 | 0x400 gives "pass clear color ... depth
            // stencil". Clears of framebuffer 0 are ignored.
            std::string pass = "pass";
            if ((n(1) & glColorBufferBit) != 0)
                pass += " clear color " + clearColor;
            if ((n(1) & glDepthBufferBit) != 0)
                pass += " depth";
            if ((n(1) & glStencilBufferBit) != 0)
                pass += " stencil";
            out.push_back(pass);
            passOf = framebuffer;
        } else if (f == "glViewport") {
            state.viewport = w[1] + " " + w[2] + " " + w[3] + " " + w[4];
        } else if (f == "glDepthRangef") {
            state.depthRange = w[1] + " " + w[2];
        } else if ((f == "glEnable" || f == "glDisable") && n(1) == glCullFace) {
            // The switch and the face are separate OpenGL ES state and may be set in either order,
            // so they are joined only when a draw is made.
            cullEnabled = f == "glEnable";
        } else if (f == "glCullFace") {
            cullFace = n(1) == glBack ? "back" : "front";
        } else if (f == "glUseProgram") {
            const auto it = programs.find(n(1));
            // Program numbers mean nothing to the other back-end, so the name is printed; a
            // program outside the map prints "?", which then fails the comparison.
            state.pipeline = it != programs.end() ? it->second : "?";
        } else if (f == "glBindBufferRange" && n(1) == glUniformBuffer) {
            // The first block of each kind binds at kind + 1.
            state.blocks[static_cast<int>(n(2)) - 1] = w[4];
        } else if (f == "glVertexAttribPointer") {
            // The sixth argument is the pointer, which is a byte offset while a vertex buffer is
            // bound.
            state.attributes[static_cast<int>(n(1))] = w[6];
        } else if (f == "glDrawElements") {
            // A draw into a framebuffer that was not cleared just before still needs its pass
            // line, to match the Metal side, where a pass begins explicitly.
            if (passOf != framebuffer)
                out.push_back("pass");
            passOf = framebuffer;
            state.cull = cullEnabled ? cullFace : "none";
            // glDrawElements takes mode, count, type and byte offset. It draws a single instance,
            // so "x1" is written out to match the instance count that Metal passes.
            out.push_back(std::string("draw ") + (n(1) == glTriangles ? "triangles" : w[1]) + " " + w[2] + " "
                + (n(3) == glUnsignedShort ? "u16" : "u32") + " " + w[4] + " x1 " + state.text());
        }
    }
    return out;
}

// `blockKinds`: the vertex stage's uniform argument indices and the block kinds they hold.
std::vector<std::string> reduceMetal(const std::vector<mtl::MetalCall>& calls, const std::map<int, int>& blockKinds)
{
    std::vector<std::string> out;
    DrawState state;
    // Replays the encoder log in the same way as reduceGl, but a pass line comes from
    // beginRenderPass whether or not anything is cleared.
    for (const mtl::MetalCall& call : calls) {
        const std::vector<std::string> w = words(call.arguments);
        if (call.method == "beginRenderPass") {
            std::string pass = "pass";
            const std::string& a = call.arguments;
            // Each attachment's text ends at a semicolon. "load Clear" counts only if it stands
            // before that semicolon; otherwise it belongs to a later attachment. When it is not
            // found at all, npos is larger than the semicolon's position and the test is false.
            const std::size_t color = a.find("color0 ");
            if (color != std::string::npos && a.find("load Clear", color) < a.find(';', color)) {
                // " clear " has seven characters, so the copy starts at the first number and ends
                // before the semicolon: "0.25 0.5 0.75 1". The capital in "load Clear" keeps the
                // search from stopping there.
                const std::size_t clear = a.find(" clear ", color) + 7;
                pass += " clear color " + a.substr(clear, a.find(';', clear) - clear);
            }
            if (a.find("depth ") != std::string::npos
                && a.find("load Clear", a.find("depth ")) < a.find(';', a.find("depth ")))
                pass += " depth";
            if (a.find("stencil ") != std::string::npos
                && a.find("load Clear", a.find("stencil ")) < a.find(';', a.find("stencil ")))
                pass += " stencil";
            out.push_back(pass);
            // Vertex buffer bindings belong to one encoder, and a new pass starts a new encoder
            // with none, so offsets from the previous pass must not carry over.
            state.attributes.clear();
        } else if (call.method == "setViewport") {
            state.viewport = w[0] + " " + w[1] + " " + w[2] + " " + w[3];
            // Metal passes the depth range as the last two numbers of the viewport, where OpenGL
            // ES has a call of its own.
            state.depthRange = w[4] + " " + w[5];
        } else if (call.method == "setCullMode") {
            // Metal has no separate switch for culling; a mode other than Back or Front becomes
            // "none", the word reduceGl uses when culling is disabled.
            state.cull = w[0] == "Back" ? "back" : (w[0] == "Front" ? "front" : "none");
        } else if (call.method == "setRenderPipelineState") {
            state.pipeline = w[0];
        } else if (call.method == "setVertexBuffer" || call.method == "setVertexBufferOffset") {
            // The full bind logs buffer, offset and index, the offset-only call just offset and
            // index, so the words sit one place earlier. The buffer's own name is dropped, as it
            // has no counterpart in the other log.
            const bool full = call.method == "setVertexBuffer";
            const int index = std::stoi(w[full ? 2 : 1]);
            const std::string& offset = w[full ? 1 : 0];
            // Lower indices are the vertex stage's uniform arguments.
            if (index >= CvShaderPipeline::bufferIndexBase)
                state.attributes[index - CvShaderPipeline::bufferIndexBase] = offset;
            else if (const auto it = blockKinds.find(index); it != blockKinds.end())
                state.blocks[it->second] = offset;
        } else if (call.method == "drawIndexedPrimitives") {
            // 3 is Metal's number for the triangle primitive. Word 3 is the index buffer, which is
            // skipped; words 4 and 5 are its byte offset and the instance count.
            out.push_back(std::string("draw ") + (w[0] == "3" ? "triangles" : w[0]) + " " + w[1] + " "
                + (w[2] == "UInt16" ? "u16" : "u32") + " " + w[4] + " x" + w[5] + " " + state.text());
        }
    }
    return out;
}

// The frame: a framebuffer with a cleared colour and depth-stencil target, two indexed draws
// of the built-in material program, the second into a smaller viewport with other vertex and
// transform-block offsets.
void drawScriptedFrame()
{
    // Factory and driver come from whichever API the caller selected, so the same script runs on
    // both back-ends. The caller must have created the graphics and hold the GraphicsLock.
    GraphicsFactory* factory = getGraphicsFactory();
    CvGraphicsDriver* driver = getGraphicsDriver();
    std::unique_ptr<CvTexture> color = factory->createTexture();
    color->configure(TEXTURE_FLAG_SAMPLED | TEXTURE_FLAG_RENDER_TARGET, TEXTURE_KIND_2D, TEXTURE_FORMAT_RGBA8,
        targetSize, targetSize, 1, 0);
    std::unique_ptr<CvTexture> depth = factory->createTexture();
    depth->configure(
        TEXTURE_FLAG_RENDER_TARGET, TEXTURE_KIND_2D, TEXTURE_FORMAT_DEPTH24_STENCIL8, targetSize, targetSize, 1, 0);
    std::unique_ptr<CvFramebuffer> target = factory->createFramebuffer();
    target->attachColor(0, color.get(), LOAD_CLEAR, STORE_STORE);
    target->attachDepth(depth.get(), LOAD_CLEAR, STORE_DONT_CARE);
    target->setClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    target->buildAttachments();
    // The pipeline index has this layout code built in. A failed ASSERT returns from this function
    // only, so the caller still tears its back-end down.
    ASSERT_EQ(target->attachmentLayoutCode(), layoutCode);

    const std::vector<float> positions { -1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0 };
    std::unique_ptr<CvBuffer> vertices = factory->createBuffer(BUFFER_USAGE_DYNAMIC);
    vertices->setData(static_cast<std::int32_t>(positions.size() * sizeof(float)), positions.data());
    const std::vector<std::uint16_t> quad { 0, 1, 2, 0, 2, 3 };
    std::unique_ptr<CvIndexBuffer> indices = factory->createIndexBuffer(BUFFER_USAGE_DYNAMIC);
    indices->setData(quad.data(), static_cast<std::int32_t>(quad.size() * sizeof(std::uint16_t)));
    std::unique_ptr<CvRenderableObject> renderable = factory->createRenderableObject();
    // Two blocks' worth of bytes lets the second draw read from the second block. Zeros are
    // enough, because the test compares calls and not pixels.
    const std::int32_t transformSize = driver->blockSizes[BLOCK_TRANSFORM];
    std::unique_ptr<CvUniformBuffer> transforms = factory->createUniformBuffer(BLOCK_TRANSFORM, BUFFER_USAGE_DYNAMIC);
    const std::vector<std::uint8_t> transformBytes(static_cast<std::size_t>(2 * transformSize), 0);
    transforms->setData(transformBytes.data(), 2 * transformSize);
    // A reference into the shared binding table, which receives a plain pointer to the local
    // uniform buffer. It is cleared at the end of the function, before that buffer is destroyed.
    IGraphics::BlockBinding& binding = getGraphics()->blockBindings[BLOCK_TRANSFORM];
    binding = { transforms.get(), 0 };

    CvShaderPipeline* pipeline = builtinPipeline(0, ShaderKey::ofFamily(0), pipelineIndex);
    ASSERT_NE(pipeline, nullptr);
    // With exactly one attribute, the single vertex buffer bound below feeds the program's whole
    // vertex input.
    ASSERT_EQ(pipeline->attributeCount(), 1);
    const int location = pipeline->shader()->activeAttributes()[0].location;

    PipelineStateRecord record;
    record.state = PipelineState::DEPTH_WRITE | PipelineState::DEPTH_TEST
        | PipelineState::depthCompare(PipelineState::COMPARE_LESS) | PipelineState::CULL | PipelineState::CULL_BACK;
    // The frame and its command buffer have to be open before the target is bound; on Metal a bind
    // without a command buffer opens no encoder.
    driver->beginFrame();
    driver->beginCommandBuffer();
    target->bind();
    renderable->setPipeline(record, pipeline);
    renderable->bindVertexBuffer(0, location, vertices.get(), 0);
    renderable->drawIndexed(PRIMITIVE_TRIANGLES, INDEX_TYPE_16, 6, indices.get(), 0);
    driver->setViewport(0, 0, targetSize / 2, targetSize / 2, 0.0f, 1.0f);
    // 12 bytes are one position of three floats. The draw's index offset of 6 bytes likewise skips
    // three 16-bit indices.
    renderable->bindVertexBuffer(0, location, vertices.get(), 12);
    // Only the offset in the table changes; the next draw picks it up, which shows as "2:128" in
    // the expected text.
    binding.offset = transformSize;
    renderable->drawIndexed(PRIMITIVE_TRIANGLES, INDEX_TYPE_16, 3, indices.get(), 6);
    driver->endRenderEncoding();
    driver->endFrame();
    // The table must not keep a pointer to the uniform buffer, which is destroyed on return.
    binding = {};
    target.reset();
}

// Empty without an OpenGL ES 3 context: OpenGL ES 2 feeds blocks member by member.
std::vector<std::string> glSequence()
{
    // The API choice and its listeners are shared by the whole process, so both sequences start
    // and end with this reset to keep one back-end out of the other's run.
    resetMetalGraphicsForTests();
    std::string error;
    std::unique_ptr<EglContext> context = EglContext::createSurfaceless(EglContext::Version::Es3OrEs2, &error);
    EXPECT_NE(context, nullptr) << error;
    if (context == nullptr || context->majorVersion() < 3)
        return {};
    // The hooks keep a plain pointer, so the context is released only after the graphics have been
    // destroyed in the block below.
    EglContext* current = context.get();
    setGraphicsContextHooks({ [current] { current->makeCurrent(); }, [current] { current->release(); } });
    setGraphicsApi(GRAPHICS_API_GLES, context->majorVersion() >= 3 ? 30 : 20);
    registerGlGraphicsListeners();
    registerGlShaderModule();
    setPendingScreenSize(targetSize, targetSize);
    applyPendingScreenSize();
    std::vector<std::string> lines;
    std::map<long long, std::string> programs;
    {
        GraphicsLock lock;
        createGraphics(1, TEXTURE_FORMAT_RGBA8, TEXTURE_FORMAT_DEPTH24_STENCIL8);
        // Compiling before the log exists keeps the compile calls out of it and gives the
        // program's number, which reduceGl needs to print a name.
        if (auto* shader = dynamic_cast<CvShader_Gl*>(builtinShaderVariant(0, ShaderKey::ofFamily(0)))) {
            shader->compile();
            programs[shader->program()] = shader->name();
        }
        GlCallLog log;
        drawScriptedFrame();
        // The lines are copied before the teardown, so calls made while destroying the graphics
        // are not part of the sequence.
        lines = log.lines();
        resetShaderCacheForTests();
        destroyGraphics();
    }
    context.reset();
    resetMetalGraphicsForTests();
    return reduceGl(lines, programs);
}

std::vector<std::string> metalSequence()
{
    resetMetalGraphicsForTests();
    mtl::requestStandInDevice(true);
    // This shared pointer keeps the device, and with it the call log, readable after the graphics
    // are destroyed.
    std::shared_ptr<mtl::Device> device = mtl::createSystemDefaultDevice();
    setPlatformMetalDevice(device);
    setGraphicsApi(GRAPHICS_API_METAL, 10);
    registerMtlGraphicsListeners();
    setPendingScreenSize(targetSize, targetSize);
    applyPendingScreenSize();
    std::map<int, int> blockKinds;
    {
        GraphicsLock lock;
        createGraphics(1, TEXTURE_FORMAT_RGBA8, TEXTURE_FORMAT_DEPTH24_STENCIL8);
        // Drops the calls made while creating the graphics, so the log starts with the scripted
        // frame.
        device->calls().clear();
        drawScriptedFrame();
        // Looked up while the shader cache still exists. The loop turns the shader's table around,
        // from block kind to argument indices into argument index to kind, which is what
        // reduceMetal looks up; true selects the vertex stage.
        CvShader* shader = builtinShaderVariant(0, ShaderKey::ofFamily(0));
        for (int kind = 0; kind < uniformBlockKindCount && shader != nullptr; ++kind) {
            for (std::int32_t index : shader->blockBindings(kind, true))
                blockKinds[index] = kind;
        }
        resetShaderCacheForTests();
        destroyGraphics();
    }
    std::vector<std::string> reduced = reduceMetal(device->calls(), blockKinds);
    resetMetalGraphicsForTests();
    return reduced;
}

class BackEndSequence : public testing::Test {
protected:
    // Covers the early return of glSequence, which leaves before its own final reset.
    void TearDown() override { resetMetalGraphicsForTests(); }
};

TEST_F(BackEndSequence, TheScriptedFrameReducesToTheSameSequenceOnBothBackEnds)
{
    const std::vector<std::string> metal = metalSequence();
    const std::vector<std::string> gl = glSequence();
    if (gl.empty())
        GTEST_SKIP() << "no OpenGL ES 3 context on this machine";
    // The literal text pins the Metal result, so two back-ends that agreed on a wrong sequence
    // would still fail. Both draws go into one target and therefore share one pass line; the
    // second differs in count, index offset, viewport, attribute offset and block offset.
    EXPECT_EQ(metal,
        (std::vector<std::string> { "pass clear color 0.25 0.5 0.75 1 depth stencil",
            "draw triangles 6 u16 0 x1 pipeline FL_PBR viewport 0 0 32 32 depth 0 1 cull back attributes 0:0 blocks "
            "2:0",
            "draw triangles 3 u16 6 x1 pipeline FL_PBR viewport 0 0 16 16 depth 0 1 cull back attributes 0:12 blocks "
            "2:128" }));
    EXPECT_EQ(gl, metal);
}

} // namespace
