/*
 * Drives OpenGL ES through a shadow copy of the GL state: a setter compares the wanted value with
 * the cached one and calls GL just when they differ. That works as long as cache and context
 * agree, so detectCapabilities first reads the extensions and limits and then forces both to known
 * start values. Drawing code then hands a packed state word to applyPipelineState, which fans it
 * out to the small setters, while blending, colour writes, textures, framebuffers and uniform
 * buffers have setters of their own. Code that calls GL directly must leave the cached values
 * true, or a later setter will skip a call that is needed.
 */
#include "engine/graphics/gl/GraphicsDriver_Gl.h"

#include "engine/core/Assert.h"
#include "engine/core/EngineGlobals.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/CvFramebuffer.h"
#include "engine/graphics/CvTexture.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/ScreenFramebufferSet.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/graphics/gl/CvFramebuffer_Gl.h"
#include "engine/graphics/gl/CvTexture_Gl.h"
#include "engine/graphics/gl/GlApi.h"

#include <cstdlib>
#include <cstring>

namespace {

// Far depth of pipeline bit 27: 0.99998999 in single precision.
constexpr float nearlyFarDepth = 0.99998999f;

} // namespace

// Gives null both when no driver exists and when the current one runs on another backend. The
// isGlBackend() test is what makes the downcast valid, so callers have to handle null rather than
// cast for themselves.
GraphicsDriver_Gl* getGlDriver()
{
    CvGraphicsDriver* driver = getGraphicsDriver();
    if (driver == nullptr || !driver->isGlBackend())
        return nullptr;
    return static_cast<GraphicsDriver_Gl*>(driver);
}

// A GL context must be current on this thread: glGetString returns null without one, which is what
// the check catches. Capabilities are not read here; detectCapabilities does that in a separate
// call.
GraphicsDriver_Gl::GraphicsDriver_Gl()
{
    GlApi& gl = glApi();
    if (gl.GetString(GL_VERSION) == nullptr || gl.GetString(GL_VENDOR) == nullptr
        || gl.GetString(GL_RENDERER) == nullptr)
        KM_ASSERT(false, "GraphicsDriver_Gl::GraphicsDriver_Gl - the context gives no version, vendor or renderer");
    loadGlExtensionFunctions();
    createDeviceObjects();
}

GraphicsDriver_Gl::~GraphicsDriver_Gl()
{
    destroyDeviceObjects();
}

bool GraphicsDriver_Gl::isEs3()
{
    return getGraphicsApiVersion() >= GRAPHICS_VERSION_GLES3;
}

// Looks the name up in the text built by readExtensionList, so it finds nothing before
// detectCapabilities has run. "OVR_multiview2", for example, is tried as given and then as
// "GL_OVR_multiview2". The name must not be null; an empty one skips the prefixed attempt.
bool GraphicsDriver_Gl::hasExtension(const char* name) const
{
    // A name given without its "GL_" prefix also matches the prefixed name.
    const std::string_view wanted(name);
    if (listHasName(extensions, wanted))
        return true;
    return !wanted.empty() && !wanted.starts_with("GL_") && listHasName(extensions, "GL_" + std::string(wanted));
}

// Builds a 4x4 framebuffer with a stencil attachment, checks that it is complete and reads how
// many stencil bits it has. It calls GL directly, past the cached bindings, and so belongs in
// detection, before resetBindings sets the cache.
bool GraphicsDriver_Gl::probeStencilRenderTarget()
{
    // A surfaceless context has no default framebuffer, so STENCIL_BITS reads 0 there even
    // when stencil render targets work: try one.
    GlApi& gl = glApi();
    const bool packed = hasExtension("GL_OES_packed_depth_stencil") || hasExtension("GL_EXT_packed_depth_stencil");
    GLuint framebuffer = 0;
    GLuint color = 0;
    GLuint depthStencil = 0;
    GLuint stencil = 0;
    gl.GenFramebuffers(1, &framebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.GenRenderbuffers(1, &color);
    gl.BindRenderbuffer(GL_RENDERBUFFER, color);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA4, 4, 4);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    if (packed) {
        gl.GenRenderbuffers(1, &depthStencil);
        gl.BindRenderbuffer(GL_RENDERBUFFER, depthStencil);
        gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, 4, 4);
        // The same renderbuffer goes to both attachment points, because ES 2.0 has no combined
        // depth-stencil attachment.
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
    } else {
        gl.GenRenderbuffers(1, &stencil);
        gl.BindRenderbuffer(GL_RENDERBUFFER, stencil);
        gl.RenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, 4, 4);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil);
    }
    const bool complete = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    GLint bits = 0;
    // GL_STENCIL_BITS describes the framebuffer bound at the moment of the query, so it has to be
    // read before the unbinding below. If the framebuffer is incomplete, bits stays 0 and the
    // probe fails.
    if (complete)
        gl.GetIntegerv(GL_STENCIL_BITS, &bits);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
    // Just one of depthStencil and stencil was generated, depending on the branch taken; the other
    // is still 0 and is skipped.
    const GLuint renderbuffers[] = { color, depthStencil, stencil };
    for (GLuint name : renderbuffers) {
        if (name != 0)
            gl.DeleteRenderbuffers(1, &name);
    }
    gl.DeleteFramebuffers(1, &framebuffer);
    return complete && bits > 0;
}

// The order matters. The extension list comes first because the detection steps query it through
// hasExtension, and the reset comes last because the stencil probe changes framebuffer and
// renderbuffer bindings behind the cache. The lock is held for the whole sequence.
void GraphicsDriver_Gl::detectCapabilities()
{
    GraphicsLock lock;
    const bool es3 = isEs3();
    readExtensionList(es3);
    detectExtensionFeatures(es3);
    detectUniformBufferLimits(es3);
    GLint units = 0;
    glApi().GetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
    maxTextureUnits = units;
    detectGraphicsCapabilities(es3, units);
    // Reset the GL state and its shadow copy.
    resetRenderState();
    resetBindings(es3, units);
}

// The context's extension names, each followed by one space (the last one included).
void GraphicsDriver_Gl::readExtensionList(bool es3)
{
    GlApi& gl = glApi();
    // Cleared first because the ES 3 branch appends; a second detection would otherwise keep the
    // names of the first.
    extensions.clear();
    if (es3) {
        GLint count = 0;
        gl.GetIntegerv(GL_NUM_EXTENSIONS, &count);
        if (count <= 0)
            KM_ASSERT(false, "GraphicsDriver_Gl::detectCapabilities - the context lists no extensions");
        // ES 3 gives the names one by one. Joining them with spaces yields the same form as the
        // single ES 2 string, so hasExtension needs one lookup for both.
        for (GLint i = 0; i < count; ++i) {
            const GLubyte* name = gl.GetStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
            if (name != nullptr) {
                extensions += reinterpret_cast<const char*>(name);
                extensions += ' ';
            }
        }
    } else {
        const GLubyte* list = gl.GetString(GL_EXTENSIONS);
        if (list == nullptr)
            KM_ASSERT(false, "GraphicsDriver_Gl::detectCapabilities - the context gives no extension string");
        extensions = reinterpret_cast<const char*>(list);
        // Every name must be followed by one space, the last one included.
        if (!extensions.empty() && extensions.back() != ' ')
            extensions += ' ';
    }
}

// The compressed formats the context samples and the extension-only features.
void GraphicsDriver_Gl::detectExtensionFeatures(bool es3)
{
    astc = hasExtension("GL_KHR_texture_compression_astc_hdr") || hasExtension("GL_KHR_texture_compression_astc_ldr");
    pvrtc = hasExtension("GL_IMG_texture_compression_pvrtc");
    atc = hasExtension("GL_AMD_compressed_ATC_texture") || hasExtension("GL_ATI_texture_compression_atitc");
    s3tc = hasExtension("GL_EXT_texture_compression_s3tc") || hasExtension("GL_OES_texture_compression_S3TC");
    // ETC2 is a mandatory format in ES 3.0, so the extension matters just for older contexts.
    etc2 = es3 || hasExtension("GL_OES_compressed_ETC2_RGBA8_texture");
    etc1 = hasExtension("GL_OES_compressed_ETC1_RGB8_texture");

    supportsHalfFloatColorBuffer = hasExtension("GL_EXT_color_buffer_half_float");
    supportsMultiview = hasExtension("GL_OVR_multiview2");
    supportsMultiviewMultisample = hasExtension("OVR_multiview_multisampled_render_to_texture");
    alphaTexturesUseAlpha = !es3;
}

void GraphicsDriver_Gl::detectUniformBufferLimits(bool es3)
{
    GlApi& gl = glApi();
    if (es3) {
        GLint alignment = 0;
        gl.GetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &alignment);
        GLint bindings = 0;
        gl.GetIntegerv(GL_MAX_UNIFORM_BUFFER_BINDINGS, &bindings);
        maxUniformBufferBindings = bindings;
        // One cache entry for each binding point the context reports. A negative count is treated
        // as 0, since the cast to size_t would turn it into a huge length.
        uniformBufferBindings.assign(static_cast<std::size_t>(bindings > 0 ? bindings : 0), UniformBufferBinding {});
        // Alignments below 32 are raised to 32: a reported 16 becomes 32, while 256 stays 256. The
        // 0 left by a failed query also ends up as 32.
        uniformBufferAlignment = alignment <= 31 ? 32 : alignment;
    } else {
        uniformBufferAlignment = 32;
    }
    computeBlockSizes();
}

// The process-wide capability flags, from the version, the extensions and `units` texture units.
void GraphicsDriver_Gl::detectGraphicsCapabilities(bool es3, int units)
{
    GlApi& gl = glApi();
    GraphicsCapabilities& caps = graphicsCapabilities();
    // Exactly 8 units does not count as many; 9 is the first value that does.
    caps.capManyTextureUnits = units > 8;
    // Shadow samplers, RG and depth textures, explicit LOD in shaders and packed depth-stencil are
    // core in ES 3.0, so they need no query there. Framebuffer fetch and nonlinear depth, set
    // after the branches, stay extension checks in both cases.
    if (es3) {
        caps.capStencilBuffer = true;
        supportsShadowSamplers = true;
        caps.capTextureRg = true;
        caps.capDepthTexture = true;
        caps.capShaderTextureLod = true;
        caps.capPackedDepthStencil = true;
    } else {
        GLint stencilBits = 0;
        gl.GetIntegerv(GL_STENCIL_BITS, &stencilBits);
        // The probe runs just when the bound framebuffer reports no stencil bits, so the usual
        // case creates no GL objects.
        caps.capStencilBuffer = stencilBits > 0 || probeStencilRenderTarget();
        supportsShadowSamplers = hasExtension("GL_EXT_shadow_samplers");
        caps.capTextureRg = hasExtension("EXT_texture_rg");
        caps.capDepthTexture = hasExtension("GL_OES_depth_texture");
        caps.capShaderTextureLod = hasExtension("GL_EXT_shader_texture_lod");
        caps.capPackedDepthStencil
            = hasExtension("GL_OES_packed_depth_stencil") || hasExtension("GL_EXT_packed_depth_stencil");
    }
    caps.capFramebufferFetch = hasExtension("GL_EXT_shader_framebuffer_fetch");
    caps.capDiscardFramebuffer = es3 || hasExtension("EXT_discard_framebuffer");
    caps.capDepthNonlinear = hasExtension("GL_NV_depth_nonlinear");
}

// Culling, depth, scissor, stencil, colour and depth writes and blending to their start values.
void GraphicsDriver_Gl::resetRenderState()
{
    // Each GL call is made unconditionally and paired with its cached value. Going through the
    // setters would not do, as they skip the call when the cache already holds the value, whatever
    // the context really has. A new cached state needs its pair here too.
    GlApi& gl = glApi();
    gl.Disable(GL_CULL_FACE);
    cullEnabled = false;
    gl.CullFace(GL_BACK);
    cullBack = true;
    gl.Disable(GL_DEPTH_TEST);
    depthTestEnabled = false;
    gl.DepthFunc(GL_LESS);
    // Comparison codes count up from GL_NEVER, so 1 is GL_LESS here and 7 is GL_ALWAYS for
    // stencilFunc below.
    depthFunc = 1;
    gl.Disable(GL_SCISSOR_TEST);
    scissorTestEnabled = false;
    gl.Scissor(0, 0, 0, 0);
    scissorRect = 0;
    gl.Disable(GL_STENCIL_TEST);
    stencilTestEnabled = false;
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    colorWriteEnabled = true;
    maskedColorAttachments = 0;
    gl.DepthMask(GL_TRUE);
    depthWriteEnabled = true;
    gl.Disable(GL_BLEND);
    blendEnabled = false;
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.BlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    blendMode = 0;
    gl.StencilFunc(GL_ALWAYS, 255, 255);
    stencilFunc = 7;
    stencilRef = 255;
    stencilReadMask = 255;
    gl.StencilMask(0xFFFFFFFFu);
    // As a signed number, -1 has the same 32 bits as the 0xFFFFFFFF given to GL.
    stencilWriteMask = -1;
    gl.StencilOpSeparate(GL_BACK, GL_KEEP, GL_KEEP, GL_KEEP);
    gl.StencilOpSeparate(GL_FRONT, GL_KEEP, GL_KEEP, GL_KEEP);
    backStencilOps = { 0, 0, 0 };
    frontStencilOps = { 0, 0, 0 };
}

// Renderbuffer, program, framebuffers, texture units, line width, depth range, viewport, clear
// colour and pixel alignment to their start values.
void GraphicsDriver_Gl::resetBindings(bool es3, int units)
{
    GlApi& gl = glApi();
    gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
    currentRenderbuffer = 0;
    currentProgram = 0;
    drawFramebuffer = 0;
    readFramebuffer = 0;
    if (units > 8) {
        for (int unit = 8; unit < 16 && unit < units; ++unit) {
            gl.ActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
            gl.BindTexture(GL_TEXTURE_2D, 0);
            // The array target exists from ES 3.0 on; binding it on an ES 2 context would raise
            // GL_INVALID_ENUM.
            if (es3)
                gl.BindTexture(GL_TEXTURE_2D_ARRAY, 0);
            gl.BindTexture(GL_TEXTURE_CUBE_MAP, 0);
        }
    }
    for (auto& kind : boundTextures)
        kind.fill(0);
    // The loop above may have left a higher unit active, so unit 0 is selected again to match the
    // cached index.
    gl.ActiveTexture(GL_TEXTURE0);
    activeTextureUnit = 0;
    gl.LineWidth(1.0f);
    lineWidth = 1;
    gl.DepthRangef(0.0f, 1.0f);
    depthRange = { 0.0f, 1.0f };
    gl.Viewport(0, 0, 100, 100);
    viewport = { 0, 0, 100, 100 };
    gl.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    clearColor = { 0.0f, 0.0f, 0.0f, 1.0f };
    // Rows are packed without padding in both directions. With GL's default alignment of 4, an RGB
    // row 5 pixels wide would take 16 bytes instead of 15, and the buffer sizes readPixels counts
    // on would be wrong.
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

void GraphicsDriver_Gl::setDepthRange(float nearValue, float farValue)
{
    if (nearValue == depthRange[0] && farValue == depthRange[1])
        return;
    depthRange = { nearValue, farValue };
    glApi().DepthRangef(nearValue, farValue);
}

void GraphicsDriver_Gl::setViewportArray(const std::int32_t* /*rectangles*/, int /*count*/)
{
    KM_ASSERT(false, "GraphicsDriver_Gl::setViewportArray - viewport arrays are not available on OpenGL ES");
}

// While viewportLocked is set, the depth range is dropped along with the rectangle, and neither is
// stored for later. The range given here lasts until the next applyPipelineState, which sets its
// own.
void GraphicsDriver_Gl::setViewport(int x, int y, int width, int height, float nearValue, float farValue)
{
    if (viewportLocked)
        return;
    setDepthRange(nearValue, farValue);
    const std::array<std::int32_t, 4> wanted { x, y, width, height };
    if (wanted == viewport)
        return;
    viewport = wanted;
    glApi().Viewport(x, y, width, height);
}

// The packed rectangle is compared as one integer and unpacked just when it changed. A call made
// while scissorLocked is set is ignored and not replayed after unlocking.
void GraphicsDriver_Gl::setScissor(std::uint64_t packed)
{
    if (scissorLocked || packed == scissorRect)
        return;
    scissorRect = packed;
    const ScissorFields r = unpackScissor(packed);
    glApi().Scissor(r.x, r.y, r.width, r.height);
}

// A complete texture is bound to the target of its kind, and the other two targets of the unit
// keep what they had. A null or incomplete texture clears all three targets instead. Units outside
// 0 to 15 are ignored, which keeps the index inside boundTextures.
void GraphicsDriver_Gl::bindTexture(int unit, CvTexture* texture)
{
    if (unit < 0 || unit >= 16)
        return;
    const auto u = static_cast<std::size_t>(unit);
    if (texture != nullptr && texture->isComplete()) {
        auto* glTexture = static_cast<CvTexture_Gl*>(texture);
        const int kind = texture->kind() >= 0 && texture->kind() <= 2 ? texture->kind() : 0;
        // Tested here as well as in bindTextureOnUnit, because that method switches the active
        // unit even when the texture is already bound.
        if (boundTextures[static_cast<std::size_t>(kind)][u] != glTexture->glName())
            bindTextureOnUnit(kind, unit, glTexture->glName());
        return;
    }
    for (int kind = 0; kind < 3; ++kind) {
        if (boundTextures[static_cast<std::size_t>(kind)][u] != 0)
            bindTextureOnUnit(kind, unit, 0);
    }
}

// Scales a width in stage units to pixels and drops the fraction. With a viewport 1280 wide, a
// stageWidth of 640 and a width of 3, this gives 1280 * 0.5 / 640 * 3 = 3 pixels. The result
// depends on the viewport, so it has to be set again after the viewport changes.
void GraphicsDriver_Gl::setLineWidth(int width)
{
    const float stageWidth = screenMetrics().stageWidth;
    const auto pixels
        = static_cast<std::int32_t>(static_cast<float>(viewport[2]) * 0.5f / stageWidth * static_cast<float>(width));
    if (pixels == lineWidth)
        return;
    lineWidth = pixels;
    glApi().LineWidth(static_cast<GLfloat>(pixels));
}

// Runs the whole list under one lock. The first screen framebuffer, if there is one, gets its
// attachments built and is bound before any shader is warmed up; without it the shaders are still
// processed.
void GraphicsDriver_Gl::warmUpShaders(const std::vector<ShaderWarmUpEntry>& list)
{
    GraphicsLock lock;
    if (CvFramebuffer* screen = getScreenFramebuffer(0)) {
        screen->buildAttachments();
        screen->bind();
    }
    for (const ShaderWarmUpEntry& entry : list)
        warmUpShader(entry.name, entry.key);
}

// Reads from the bound read framebuffer, bottom row first as GL counts y upwards. Any component
// count other than 4 reads RGB, so out needs width * height * 4 bytes for 4 and width * height * 3
// otherwise.
void GraphicsDriver_Gl::readPixels(int x, int y, int width, int height, int components, std::uint8_t* out)
{
    if (out == nullptr || width <= 0 || height <= 0)
        return;
    glApi().ReadPixels(x, y, width, height, components == 4 ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, out);
}

// Attaches the texture's level 0 to a temporary framebuffer and reads it back as RGBA, 4 bytes per
// pixel: a 64x32 texture gives 8192 bytes. A null or zero-sized texture gives an empty vector.
// Framebuffer 0 is bound on return, so a caller that goes on drawing must bind its target again.
std::vector<std::uint8_t> GraphicsDriver_Gl::readTexturePixels(CvTexture* texture)
{
    if (texture == nullptr || texture->width() == 0 || texture->height() == 0)
        return {};
    GlApi& gl = glApi();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(texture->width()) * texture->height() * 4);
    GLuint framebuffer = 0;
    gl.GenFramebuffers(1, &framebuffer);
    bindFramebuffer(framebuffer);
    gl.FramebufferTexture2D(
        GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, static_cast<CvTexture_Gl*>(texture)->glName(), 0);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.ReadPixels(0, 0, texture->width(), texture->height(), GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    // Unbinding comes before the deletion so that the cache does not keep the dead name. GL may
    // hand that name out again, and bindFramebuffer would then take the new framebuffer for bound
    // and skip it.
    if (drawFramebuffer != 0 || readFramebuffer != 0) {
        drawFramebuffer = 0;
        readFramebuffer = 0;
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    gl.DeleteFramebuffers(1, &framebuffer);
    return bytes;
}

void GraphicsDriver_Gl::onPresent()
{
    if (CvFramebuffer* current = getCurrentFramebuffer(); current != nullptr && current->isScreen)
        static_cast<CvFramebuffer_Gl*>(current)->endPass();
}

void GraphicsDriver_Gl::setClearColor(float r, float g, float b, float a)
{
    const std::array<float, 4> wanted { r, g, b, a };
    if (wanted == clearColor)
        return;
    clearColor = wanted;
    glApi().ClearColor(r, g, b, a);
}

// Unpacks the state word and passes each part to its caching setter, so repeating the same state
// costs comparisons but no GL calls. Blending and colour writes are not applied from here; they
// have separate setters.
void GraphicsDriver_Gl::applyPipelineState(std::uint64_t scissor, std::uint64_t state)
{
    namespace P = PipelineState;
    const auto byte = [state](int shift) { return static_cast<std::uint8_t>(P::field(state, shift, P::BYTE_MASK)); };
    const auto op
        = [state](int shift) { return static_cast<std::uint8_t>(P::field(state, shift, P::STENCIL_OP_MASK)); };
    if ((state & P::CULL) != 0)
        setCullFace((state & P::CULL_BACK) != 0);
    else
        disableCullFace();
    // The comparison is set just while the test is on. With the test off the old comparison stays
    // cached and in GL, which keeps the two in agreement.
    if ((state & P::DEPTH_TEST) != 0) {
        enableDepthTest(true);
        setDepthFunc(static_cast<std::uint8_t>(P::field(state, P::DEPTH_COMPARE_SHIFT, 7)));
    } else {
        enableDepthTest(false);
    }
    setDepthRange(0.0f, (state & P::NEARLY_FAR_DEPTH) != 0 ? nearlyFarDepth : 1.0f);
    enableDepthWrite((state & P::DEPTH_WRITE) != 0);
    if ((state & P::STENCIL_TEST) != 0) {
        enableStencilTest(true);
        setStencilOps(0, op(P::BACK_STENCIL_FAIL_SHIFT), op(P::BACK_DEPTH_FAIL_SHIFT), op(P::BACK_PASS_SHIFT));
        setStencilOps(1, op(P::FRONT_STENCIL_FAIL_SHIFT), op(P::FRONT_DEPTH_FAIL_SHIFT), op(P::FRONT_PASS_SHIFT));
        setStencilFunc(byte(P::STENCIL_COMPARE_SHIFT), byte(P::STENCIL_REF_SHIFT), byte(P::STENCIL_READ_MASK_SHIFT));
        setStencilWriteMask(byte(P::STENCIL_WRITE_MASK_SHIFT));
    } else {
        enableStencilTest(false);
    }
    // The scissor test stays on for draws without scissoring too; those get a rectangle covering
    // the current framebuffer's viewport size. With a viewport of 1280x720 that is 0, 0, 1280,
    // 720, so switching between the two cases changes just the rectangle.
    enableScissorTest();
    std::uint64_t rectangle = scissor;
    if ((state & P::SCISSOR_TEST) == 0) {
        rectangle = 0;
        if (CvFramebuffer* current = getCurrentFramebuffer()) {
            const std::array<std::int32_t, 4> v = current->getViewport();
            rectangle = packScissor(0, 0, v[2], v[3]);
        }
    }
    setScissor(rectangle);
}

// The culled face is updated even while culling is off, and disableCullFace leaves it alone.
// Turning culling on again for the same face therefore needs just the enable call.
void GraphicsDriver_Gl::setCullFace(bool back)
{
    if (back != cullBack) {
        cullBack = back;
        glApi().CullFace(back ? GL_BACK : GL_FRONT);
    }
    if (!cullEnabled) {
        cullEnabled = true;
        glApi().Enable(GL_CULL_FACE);
    }
}

void GraphicsDriver_Gl::disableCullFace()
{
    if (!cullEnabled)
        return;
    cullEnabled = false;
    glApi().Disable(GL_CULL_FACE);
}

void GraphicsDriver_Gl::enableDepthTest(bool on)
{
    if (on == depthTestEnabled)
        return;
    depthTestEnabled = on;
    if (on)
        glApi().Enable(GL_DEPTH_TEST);
    else
        glApi().Disable(GL_DEPTH_TEST);
}

void GraphicsDriver_Gl::setDepthFunc(std::uint8_t code)
{
    if (code == depthFunc)
        return;
    depthFunc = code;
    // The eight GL comparison constants are consecutive from GL_NEVER, so code 3 gives GL_LEQUAL.
    // The mask keeps the result inside that range.
    glApi().DepthFunc(static_cast<GLenum>(GL_NEVER + (code & 7)));
}

void GraphicsDriver_Gl::enableDepthWrite(bool on)
{
    if (on == depthWriteEnabled)
        return;
    depthWriteEnabled = on;
    glApi().DepthMask(on ? GL_TRUE : GL_FALSE);
}

void GraphicsDriver_Gl::enableStencilTest(bool on)
{
    if (on == stencilTestEnabled)
        return;
    stencilTestEnabled = on;
    if (on)
        glApi().Enable(GL_STENCIL_TEST);
    else
        glApi().Disable(GL_STENCIL_TEST);
}

void GraphicsDriver_Gl::enableScissorTest()
{
    if (scissorTestEnabled)
        return;
    scissorTestEnabled = true;
    glApi().Enable(GL_SCISSOR_TEST);
}

void GraphicsDriver_Gl::disableScissorTest()
{
    if (!scissorTestEnabled)
        return;
    scissorTestEnabled = false;
    glApi().Disable(GL_SCISSOR_TEST);
}

// When colour writes are already on this returns early and leaves a per-attachment mask in place;
// maskColorAttachments(0) is the call that lifts it.
void GraphicsDriver_Gl::enableColorWrite()
{
    if (colorWriteEnabled)
        return;
    colorWriteEnabled = true;
    // glColorMask applies to all draw buffers at once, so it also overrides any per-attachment
    // masks.
    maskedColorAttachments = 0;
    glApi().ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// Bit n switches off writes to attachment n, the same layout fetchOnlyColorSlots returns: slots 5
// masks attachments 0 and 2 and leaves 1 and 3 writable. While colour writes are off the call does
// nothing and is not remembered, so enableColorWrite has to come first. It also has no effect when
// the indexed mask function is not available.
void GraphicsDriver_Gl::maskColorAttachments(std::uint8_t slots)
{
    GlApi& gl = glApi();
    if (slots == maskedColorAttachments || !colorWriteEnabled || gl.ColorMaskiEXT == nullptr)
        return;
    constexpr GLuint attachmentCount = 4;
    for (GLuint i = 0; i < attachmentCount; ++i) {
        const GLboolean on = ((slots >> i) & 1u) != 0 ? GL_FALSE : GL_TRUE;
        gl.ColorMaskiEXT(i, on, on, on, on);
    }
    maskedColorAttachments = slots;
}

void GraphicsDriver_Gl::disableColorWrite()
{
    if (!colorWriteEnabled)
        return;
    colorWriteEnabled = false;
    maskedColorAttachments = 0;
    glApi().ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
}

void GraphicsDriver_Gl::enableBlend()
{
    if (blendEnabled)
        return;
    blendEnabled = true;
    glApi().Enable(GL_BLEND);
}

void GraphicsDriver_Gl::disableBlend()
{
    if (!blendEnabled)
        return;
    blendEnabled = false;
    glApi().Disable(GL_BLEND);
}

// The codes follow this table and not GL's numbering: 0 keeps, which is why the reset caches
// zeros, and 7 writes zero. The mask keeps the index inside the eight entries.
std::uint32_t GraphicsDriver_Gl::stencilOp(std::uint8_t code)
{
    static constexpr std::array<GLenum, 8> ops { GL_KEEP, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP,
        GL_DECR_WRAP, GL_ZERO };
    return ops[code & 7];
}

void GraphicsDriver_Gl::setStencilOps(int face, std::uint8_t stencilFail, std::uint8_t depthFail, std::uint8_t pass)
{
    // Face 0 is the back and any other value the front. The two are cached apart, so a change on
    // one side does not resend the other.
    std::array<std::uint8_t, 3>& cached = face == 0 ? backStencilOps : frontStencilOps;
    const std::array<std::uint8_t, 3> wanted { stencilFail, depthFail, pass };
    if (wanted == cached)
        return;
    cached = wanted;
    glApi().StencilOpSeparate(
        face == 0 ? GL_BACK : GL_FRONT, stencilOp(stencilFail), stencilOp(depthFail), stencilOp(pass));
}

void GraphicsDriver_Gl::setStencilFunc(std::uint8_t code, std::int32_t ref, std::int32_t readMask)
{
    if (code == stencilFunc && ref == stencilRef && readMask == stencilReadMask)
        return;
    stencilFunc = code;
    stencilRef = ref;
    stencilReadMask = readMask;
    // glStencilFunc sets both faces, so comparison, reference and read mask are shared, unlike the
    // operations in setStencilOps.
    glApi().StencilFunc(static_cast<GLenum>(GL_NEVER + (code & 7)), ref, static_cast<GLuint>(readMask));
}

void GraphicsDriver_Gl::setStencilWriteMask(std::int32_t mask)
{
    // Masks from the pipeline word lie in 0 to 255, so after a reset even 255 differs from the
    // cached -1 and is sent once.
    if (mask == stencilWriteMask)
        return;
    stencilWriteMask = mask;
    glApi().StencilMask(static_cast<GLuint>(mask));
}

// Mode 0 is ordinary alpha blending, 1 adds and 2 subtracts the source from the target. For target
// 0.8, source 0.5 and alpha 0.4 they give 0.68, 1.0 and 0.6. The previous mode decides which calls
// are needed, so this relies on blendMode matching the context. Blending itself is switched by
// enableBlend and disableBlend.
void GraphicsDriver_Gl::setBlendMode(std::uint8_t mode)
{
    const std::uint8_t previous = blendMode;
    if (mode == previous)
        return;
    blendMode = mode;
    GlApi& gl = glApi();
    switch (mode) {
    case 0:
        gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        if (previous == 2)
            gl.BlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
        break;
    case 1:
        // Modes 1 and 2 share the factors GL_SRC_ALPHA and GL_ONE, so moving between them changes
        // just the equation; coming from mode 0 it is the factors that must change.
        if (previous == 2)
            gl.BlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
        else if (previous == 0)
            gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_SRC_ALPHA, GL_ONE);
        break;
    case 2:
        if (previous == 0)
            gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_SRC_ALPHA, GL_ONE);
        gl.BlendEquationSeparate(GL_FUNC_REVERSE_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT);
        break;
    default:
        break;
    }
}

void GraphicsDriver_Gl::useProgram(std::uint32_t program)
{
    if (program == currentProgram)
        return;
    currentProgram = program;
    glApi().UseProgram(program);
}

void GraphicsDriver_Gl::bindRenderbuffer(std::uint32_t name)
{
    if (name == currentRenderbuffer)
        return;
    currentRenderbuffer = name;
    glApi().BindRenderbuffer(GL_RENDERBUFFER, name);
}

void GraphicsDriver_Gl::bindReadFramebuffer(std::uint32_t name)
{
    if (name == readFramebuffer)
        return;
    readFramebuffer = name;
    glApi().BindFramebuffer(GL_READ_FRAMEBUFFER, name);
}

void GraphicsDriver_Gl::bindDrawFramebuffer(std::uint32_t name)
{
    if (name == drawFramebuffer)
        return;
    drawFramebuffer = name;
    glApi().BindFramebuffer(GL_DRAW_FRAMEBUFFER, name);
}

void GraphicsDriver_Gl::bindFramebuffer(std::uint32_t name)
{
    // GL_FRAMEBUFFER sets the draw and read bindings together, so the call can be skipped just
    // when both already match.
    if (name == drawFramebuffer && name == readFramebuffer)
        return;
    drawFramebuffer = name;
    readFramebuffer = name;
    glApi().BindFramebuffer(GL_FRAMEBUFFER, name);
}

// Kind is also the first index of boundTextures: 0 for 2D, 1 for arrays, 2 for cube maps. Other
// values fall back to 2D.
std::uint32_t GraphicsDriver_Gl::textureTarget(int kind)
{
    switch (kind) {
    case 1:
        return GL_TEXTURE_2D_ARRAY;
    case 2:
        return GL_TEXTURE_CUBE_MAP;
    default:
        return GL_TEXTURE_2D;
    }
}

// For valid arguments the unit is active on return even if the texture was already bound, so the
// returned target can be used at once for calls that work on the active unit. A kind or unit out
// of range binds nothing but still returns a target.
std::uint32_t GraphicsDriver_Gl::bindTextureOnUnit(int kind, int unit, std::uint32_t name)
{
    const std::uint32_t target = textureTarget(kind);
    if (kind < 0 || kind > 2 || unit < 0 || unit >= 16)
        return target;
    GlApi& gl = glApi();
    if (unit != activeTextureUnit) {
        activeTextureUnit = unit;
        gl.ActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    }
    std::uint32_t& bound = boundTextures[static_cast<std::size_t>(kind)][static_cast<std::size_t>(unit)];
    if (bound != name) {
        bound = name;
        gl.BindTexture(target, name);
    }
    return target;
}

// Clears the name from each cached slot, as is needed when a texture is deleted: GL can reuse the
// name, and a stale entry would make a later bind look redundant. Name 0 returns early because it
// marks the empty slots.
void GraphicsDriver_Gl::unbindTextureEverywhere(std::uint32_t name)
{
    if (name == 0)
        return;
    for (int unit = 0; unit < 16; ++unit) {
        for (int kind = 0; kind < 3; ++kind) {
            if (boundTextures[static_cast<std::size_t>(kind)][static_cast<std::size_t>(unit)] == name)
                bindTextureOnUnit(kind, unit, 0);
        }
    }
}

void GraphicsDriver_Gl::bindUniformBufferRange(
    int binding, std::uint32_t buffer, std::int32_t offset, std::int32_t size)
{
    if (binding < 0)
        return;
    const auto index = static_cast<std::size_t>(binding);
    // Grows the cache with some room to spare, so that neighbouring bindings do not resize it one
    // by one: binding 40 in a smaller table gives 72 entries.
    if (index >= uniformBufferBindings.size())
        uniformBufferBindings.resize(index + 32, UniformBufferBinding {});
    UniformBufferBinding& entry = uniformBufferBindings[index];
    const auto name = static_cast<std::int32_t>(buffer);
    if (entry.buffer == name && entry.offset == offset && entry.size == size)
        return;
    entry = { name, offset, size };
    // GL requires the offset to be a multiple of the context's uniform buffer offset alignment,
    // which callers have to observe.
    glApi().BindBufferRange(GL_UNIFORM_BUFFER, static_cast<GLuint>(binding), buffer, offset, size);
}

// Clears cache entries without any GL call. Otherwise a new buffer that receives the same name,
// offset and size would be taken for already bound, and bindUniformBufferRange would skip it.
void GraphicsDriver_Gl::forgetUniformBuffer(std::uint32_t buffer)
{
    const auto name = static_cast<std::int32_t>(buffer);
    for (UniformBufferBinding& entry : uniformBufferBindings) {
        if (entry.buffer == name)
            entry = UniformBufferBinding {};
    }
}

std::uint32_t GraphicsDriver_Gl::primitiveMode(int kind)
{
    // GL_POINTS .. GL_TRIANGLE_FAN are 0 .. 6.
    return kind >= 0 && kind <= 6 ? static_cast<std::uint32_t>(kind) : GL_TRIANGLES;
}

// Maps a GL uniform type to a small code. Types not listed, GL_FLOAT among them, give 0.
std::uint8_t GraphicsDriver_Gl::uniformTypeCode(std::uint32_t glType)
{
    switch (glType) {
    case GL_INT:
        return 1;
    case GL_FLOAT_VEC2:
        return 2;
    case GL_FLOAT_VEC3:
        return 3;
    case GL_FLOAT_VEC4:
        return 4;
    case GL_SAMPLER_2D:
        return 5;
    case GL_SAMPLER_2D_ARRAY:
        return 6;
    case GL_FLOAT_MAT3:
        return 7;
    case GL_FLOAT_MAT4:
        return 8;
    case GL_SAMPLER_CUBE:
        return 9;
    case GL_SAMPLER_2D_SHADOW:
        return 10;
    default:
        return 0;
    }
}
