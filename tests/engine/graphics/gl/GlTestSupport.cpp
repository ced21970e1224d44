/*
 * Sets up and tears down a complete graphics stack for a GL test, and counts the GL calls that
 * pass through the function table. SetUp resets the global state, makes a context, creates the
 * graphics on it and links a small quad program; TearDown undoes this in reverse, with the context
 * going after the graphics. The counter patches the table with static forwarders and puts the
 * saved copy back when destroyed. The item and material helpers add shader state on top, and their
 * start and end calls must be paired.
 */
#include "GlTestSupport.h"

#include "engine/graphics/CvGraphicsDriver.h"
#include "engine/graphics/CvShader.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/LightTable.h"
#include "engine/graphics/RenderOwner.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/graphics/ShaderSource.h"
#include "engine/graphics/ShaderStateController.h"
#include "engine/graphics/gl/CvBuffer_Gl.h"
#include "engine/graphics/gl/CvRenderableObject_Gl.h"
#include "engine/graphics/gl/CvShader_Gl.h"
#include "engine/graphics/gl/GraphicsDriver_Gl.h"
#include "engine/resources/FileSystem.h"

namespace {

std::map<std::string, int>& callCounts()
{
    static std::map<std::string, int> counts;
    return counts;
}

GlApi& savedTable()
{
    static GlApi table;
    return table;
}

template <auto Member> struct Forward;

template <typename R, typename... A, R (*GlApi::*Member)(A...)> struct Forward<Member> {
    static inline R (*real)(A...) = nullptr;
    static inline const char* name = "";
    static R call(A... args)
    {
        // A name's first call creates its entry at 0, so the count becomes 1.
        ++callCounts()[name];
        return real(args...);
    }
};

template <auto Member> void wrap(GlApi& api, const char* name)
{
    using F = Forward<Member>;
    // An entry the context lacks stays null, so code that tests for it before calling still sees
    // it as missing.
    if (api.*Member == nullptr)
        return;
    // The entry must still be the real function here; wrapping a wrapped entry would make call
    // forward to itself.
    F::real = api.*Member;
    F::name = name;
    api.*Member = &F::call;
}

// With w fixed at 1, depth reaches the depth buffer undivided: under GL's default depth range, -1
// is stored as 0, 0 as 0.5 and 1 as 1.
const char* vertexSource = "attribute vec2 position;\n"
                           "attribute vec2 texcoord;\n"
                           "uniform float depth;\n"
                           "varying vec2 uv;\n"
                           "void main() { uv = texcoord; gl_Position = vec4(position, depth, 1.0); }\n";
const char* fragmentSource = "precision mediump float;\n"
                             "varying vec2 uv;\n"
                             "uniform sampler2D tex;\n"
                             "uniform vec4 color;\n"
                             "uniform float textured;\n"
                             "void main() { gl_FragColor = textured > 0.5 ? texture2D(tex, uv) : color; }\n";

// A failed compile is recorded without stopping, and the shader is returned anyway; the fatal link
// check in SetUp is what ends the test.
GLuint compile(GLenum stage, const char* source)
{
    GlApi& gl = glApi();
    GLuint shader = gl.CreateShader(stage);
    gl.ShaderSource(shader, 1, &source, nullptr);
    gl.CompileShader(shader);
    GLint ok = 0;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    EXPECT_EQ(ok, GL_TRUE);
    return shader;
}

} // namespace

GlCallCounter::GlCallCounter()
{
    GlApi& api = glApi();
    savedTable() = api;
    callCounts().clear();
#define KM_WRAP(name) wrap<&GlApi::name>(api, "gl" #name);
    KM_GL_CORE_FUNCTIONS(KM_WRAP)
#undef KM_WRAP
#define KM_WRAP_EXT(name, type) wrap<&GlApi::name>(api, "gl" #name);
    KM_GL_EXTENSION_FUNCTIONS(KM_WRAP_EXT)
#undef KM_WRAP_EXT
}

GlCallCounter::~GlCallCounter()
{
    glApi() = savedTable();
}

int GlCallCounter::count(const std::string& name) const
{
    auto it = callCounts().find(name);
    // Looks up with find, since [] would add a zero entry that counts() would then return.
    return it == callCounts().end() ? 0 : it->second;
}

int GlCallCounter::total() const
{
    int sum = 0;
    for (const auto& [name, n] : callCounts())
        sum += n;
    return sum;
}

void GlCallCounter::clear()
{
    callCounts().clear();
}

std::map<std::string, int> GlCallCounter::counts() const
{
    return callCounts();
}

ReadbackQueue::ReadbackQueue(int width, int height)
    : RenderQueue("readback", 0)
    , width_(width)
    , height_(height)
{
    markFilled();
}

void ReadbackQueue::render(bool& /*maskReset*/, bool /*recycle*/)
{
    // Each render replaces the previous picture; 64 x 48 pixels at 4 bytes take 12288 bytes.
    pixels.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
    getGraphicsDriver()->readPixels(0, 0, width_, height_, 4, pixels.data());
}

// Runs at both ends of a GlGraphicsTest, so globals changed by an earlier test don't reach the
// next one.
void resetGraphicsForTests()
{
    resetGraphicsBootstrapForTests();
    resetScreenMetricsForTests();
    vertexBufferRegistry().reset();
    indexBufferRegistry().reset();
    uniformBufferRegistry().reset();
    textureRegistry().reset();
    framebufferRegistry().reset();
    renderableRegistry().reset();
    setCurrentFramebuffer(nullptr);
    boundArrayBuffer() = nullptr;
    resetGlTextureFormatTables();
    resetGlApi();
}

std::string glVersionName(const testing::TestParamInfo<GlVersion>& info)
{
    return info.param == GlVersion::Es3 ? "Es3" : "Es2";
}

void GlGraphicsTest::SetUp()
{
    resetGraphicsForTests();
    std::string error;
    context_
        = EglContext::createSurfaceless(es3() ? EglContext::Version::Es3OrEs2 : EglContext::Version::Es2Only, &error);
    ASSERT_NE(context_, nullptr) << error;
    // Es3OrEs2 may yield an ES 2 context. The skip leaves SetUp at once, so the test body doesn't
    // run, but TearDown still does.
    if (es3() && context_->majorVersion() < 3)
        GTEST_SKIP() << "no OpenGL ES 3 context on this machine";
    EglContext* context = context_.get();
    // The hooks hold a raw pointer to the context, so context_ must outlive every use of them;
    // TearDown resets it only after unlockGraphics.
    setGraphicsContextHooks({ [context] { context->makeCurrent(); }, [context] { context->release(); } });
    setGraphicsApi(GRAPHICS_API_GLES, es3() ? 30 : 20);
    registerGlGraphicsListeners();
    const std::array<int, 2> size = surfaceSize();
    setPendingScreenSize(size[0], size[1]);
    applyPendingScreenSize();
    lockGraphics();
    createGraphics(1, TEXTURE_FORMAT_RGBA8, TEXTURE_FORMAT_DEPTH24_STENCIL8);
    ASSERT_NE(getGlDriver(), nullptr);

    GlApi& gl = glApi();
    program_ = gl.CreateProgram();
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource);
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource);
    gl.AttachShader(program_, vs);
    gl.AttachShader(program_, fs);
    // Attribute locations take effect at link time, so they are bound before LinkProgram; drawQuad
    // relies on 0 and 1.
    gl.BindAttribLocation(program_, 0, "position");
    gl.BindAttribLocation(program_, 1, "texcoord");
    gl.LinkProgram(program_);
    GLint linked = 0;
    gl.GetProgramiv(program_, GL_LINK_STATUS, &linked);
    ASSERT_EQ(linked, GL_TRUE);
    // GL only marks an attached shader for deletion, and frees it when the program goes.
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    colorLocation_ = gl.GetUniformLocation(program_, "color");
    texturedLocation_ = gl.GetUniformLocation(program_, "textured");
    gl.GenBuffers(1, &quadBuffer_);
}

void GlGraphicsTest::TearDown()
{
    // SetUp can stop before the graphics exist, at a null context or at the ES 3 skip; then only
    // the global state needs resetting.
    if (context_ == nullptr || getGraphicsApiKind() == GRAPHICS_API_NONE) {
        resetGraphicsForTests();
        return;
    }
    GlApi& gl = glApi();
    if (program_ != 0) {
        // GL keeps a deleted program alive while it is current, so it is first unset, through the
        // driver that drawQuad set it with.
        if (GraphicsDriver_Gl* driver = getGlDriver())
            driver->useProgram(0);
        gl.DeleteProgram(program_);
    }
    if (quadBuffer_ != 0) {
        boundArrayBuffer() = nullptr;
        gl.DeleteBuffers(1, &quadBuffer_);
    }
    // Framebuffers go before the textures attached to them, and both before the graphics that made
    // them.
    framebuffers_.clear();
    textures_.clear();
    destroyGraphics();
    unlockGraphics();
    context_.reset();
    resetGraphicsForTests();
}

// The returned pointer stays valid when textures_ grows, because the vector moves the unique_ptrs
// and not the textures. It ends with TearDown.
CvTexture* GlGraphicsTest::makeColorTarget(int width, int height, std::uint8_t format)
{
    textures_.push_back(getGraphicsFactory()->createTexture());
    CvTexture* texture = textures_.back().get();
    texture->configure(TEXTURE_FLAG_SAMPLED | TEXTURE_FLAG_RENDER_TARGET, TEXTURE_KIND_2D, format,
        static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), 1, 0);
    return texture;
}

CvTexture* GlGraphicsTest::makeDepthTarget(int width, int height, std::uint8_t format, std::uint32_t flags)
{
    textures_.push_back(getGraphicsFactory()->createTexture());
    CvTexture* texture = textures_.back().get();
    texture->configure(
        flags, TEXTURE_KIND_2D, format, static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), 1, 0);
    return texture;
}

CvFramebuffer* GlGraphicsTest::makeFramebuffer()
{
    framebuffers_.push_back(getGraphicsFactory()->createFramebuffer());
    return framebuffers_.back().get();
}

std::vector<std::uint8_t> GlGraphicsTest::readPixels(int width, int height)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    getGraphicsDriver()->readPixels(0, 0, width, height, 4, pixels.data());
    return pixels;
}

// Finds a pixel in tightly packed RGBA rows: with width 64, x = 3 and y = 2 the index is (2 * 64 +
// 3) * 4 = 524. Nothing is range-checked, so x and y must lie inside the picture.
std::array<std::uint8_t, 4> GlGraphicsTest::pixelAt(const std::vector<std::uint8_t>& pixels, int width, int x, int y)
{
    const std::size_t at
        = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return { pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3] };
}

void GlGraphicsTest::drawQuad(
    float x0, float y0, float x1, float y1, float z, bool textured, std::array<float, 4> color)
{
    GlApi& gl = glApi();
    GraphicsDriver_Gl* driver = getGlDriver();
    // Vertex array 0, so the test's attribute set-up stays out of every renderable's array.
    if (CvRenderableObject_Gl* fallback = CvRenderableObject_Gl::defaultObject())
        fallback->makeCurrent();
    driver->useProgram(program_);
    // Each vertex is x, y, u, v. The corners run in strip order, so vertices 0, 1, 2 and 1, 2, 3
    // form the two triangles, and (u, v) = (0, 0) falls at (x0, y0).
    const float vertices[] = { x0, y0, 0, 0, x1, y0, 1, 0, x0, y1, 0, 1, x1, y1, 1, 1 };
    // The buffer is bound directly below, so the recorded binding is dropped first and can't go
    // stale.
    boundArrayBuffer() = nullptr;
    gl.BindBuffer(GL_ARRAY_BUFFER, quadBuffer_);
    gl.BufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices, GL_STREAM_DRAW);
    gl.EnableVertexAttribArray(0);
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
    // With an array buffer bound, the pointer is a byte offset: u and v follow two 4-byte floats,
    // in a stride of 16.
    gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));
    gl.Uniform1f(gl.GetUniformLocation(program_, "depth"), z);
    // The shader compares this with 0.5, so 1 picks the texture and 0 the plain colour.
    gl.Uniform1f(texturedLocation_, textured ? 1.0f : 0.0f);
    gl.Uniform4fv(colorLocation_, 1, color.data());
    gl.Uniform1i(gl.GetUniformLocation(program_, "tex"), 0);
    gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void resetShadersForTests()
{
    registerGlShaderModule();
    resetShaderCacheForTests();
    resetShaderSourceCachesForTests();
}

// The caller owns the returned queue while the list for queueTag is given only its raw pointer, so
// keep the queue alive until endItemDrawing has cleared that list.
std::unique_ptr<RenderQueue> GlGraphicsTest::startItemDrawing(int queueTag, int size, CvFramebuffer*& framebuffer)
{
    resetShadersForTests();
    resetLightTableForTests();
    resetMasksForTests();
    resetLightingKeyMaskForTests();
    setLightingKeyMaskOnce();
    createShaderStateControllers();
    auto queue = std::make_unique<RenderQueue>("test", 0);
    // The shader caches and controllers are set up above, before the queue takes its shader and
    // controller from them.
    queue->shader = builtinShader(0);
    queue->controller = shaderStateController(0);
    queue->depthTest = false;
    queue->depthWrite = false;
    registerRenderQueue(queueTag, queue.get());
    framebuffer = makeFramebuffer();
    framebuffer->attachColor(0, makeColorTarget(size, size), LOAD_CLEAR, STORE_STORE);
    // Depth is cleared for the pass but need not be kept after it; only the colour is stored for
    // reading back.
    framebuffer->attachDepth(makeDepthTarget(size, size), LOAD_CLEAR, STORE_DONT_CARE);
    framebuffer->setClearColor(0, 0, 0, 1);
    framebuffer->buildAttachments();
    framebuffer->bind();
    return queue;
}

void GlGraphicsTest::startMaterialShaders()
{
    resetShadersForTests();
    resetLightingKeyMaskForTests();
    setLightingKeyMaskOnce();
    createShaderStateControllers();
}

// The lighting key mask stays set; the next start resets it before setting it again.
void GlGraphicsTest::endMaterialShaders()
{
    destroyShaderStateControllers();
    resetShaderCacheForTests();
    resetShaderSourceCachesForTests();
}

// The framebuffer and its textures stay in the fixture's vectors until TearDown. The queue list is
// cleared first, while the controllers its queues point to still exist.
void GlGraphicsTest::endItemDrawing(int queueTag)
{
    clearRenderQueueList(queueTag);
    destroyShaderStateControllers();
    resetLightTableForTests();
    resetMasksForTests();
    resetShaderCacheForTests();
    resetShaderSourceCachesForTests();
}
