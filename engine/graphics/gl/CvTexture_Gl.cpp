/*
 * Turns the engine's texture descriptions into OpenGL ES textures or renderbuffers and keeps their
 * GL state in step. A format code is first looked up in a table for the running API version; the
 * GL object is then made late, by the first level write or the first framebuffer that uses the
 * texture. Wrap, filter and compare settings are compared with what was last sent, so repeated
 * calls cost no GL work. Destruction undoes this in order: bindings, framebuffers, caches, then
 * the GL name. The format tables, the anisotropy limit and the stencil companions are shared by
 * all textures.
 */
#include "engine/graphics/gl/CvTexture_Gl.h"

#include "engine/core/Assert.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/gl/CvFramebuffer_Gl.h"
#include "engine/graphics/gl/GlApi.h"
#include "engine/graphics/gl/GraphicsDriver_Gl.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace {

using FormatTable = std::array<GlTextureFormat, textureFormatCount>;

constexpr GLenum glRgb8 = 0x8051; // RGB8 / RGB8_OES
constexpr GLenum glRgba8 = 0x8058; // RGBA8 / RGBA8_OES
constexpr GLenum glDepthNonlinearNv = 0x8E2C;
constexpr GLenum glMaxAnisotropy = 0x84FF; // MAX_TEXTURE_MAX_ANISOTROPY_EXT
constexpr GLenum glTextureAnisotropy = 0x84FE; // TEXTURE_MAX_ANISOTROPY_EXT

// Rows that are not set, such as 0, 10, 11 and 12, stay all zero, which means the format has no GL
// equivalent on ES 2.
FormatTable makeEs2Table(bool textureRg, bool depthNonlinear)
{
    // Uncompressed rows repeat the same word as internal and pixel format because ES 2 requires
    // the two to match in TexImage2D.
    FormatTable t {};
    // The choice changes the data layout too: GL reads one byte per texel for the red format but
    // three for RGB.
    t[1] = textureRg ? GlTextureFormat { GL_RED_EXT, GL_RED_EXT, GL_UNSIGNED_BYTE, 0 }
                     : GlTextureFormat { GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 0 };
    t[2] = { GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 0 };
    t[3] = { GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 0 };
    t[4] = { GL_RED_EXT, GL_RED_EXT, GL_UNSIGNED_BYTE, 0 };
    t[5] = { GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 0 };
    t[6] = { GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 0 };
    t[7] = { GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 0 };
    t[8] = { GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, glRgb8 };
    t[9] = { GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, glRgba8 };
    t[13] = { GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 0, 0, 0 };
    t[14] = { GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0, 0, 0 };
    t[15] = { GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 0, 0, 0 };
    t[16] = { GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0, 0, 0 };
    t[17] = { GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 0, 0, 0 };
    t[18] = { GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, 0 };
    t[19] = { 0x83F2, 0, 0, 0 }; // COMPRESSED_RGBA_S3TC_DXT3_EXT
    t[20] = { 0x83F3, 0, 0, 0 }; // COMPRESSED_RGBA_S3TC_DXT5_EXT
    // The ASTC enums are consecutive over the 14 block sizes, so i = 0 to 13 fills rows 21 to 34
    // with the linear formats and rows 35 to 48 with their sRGB twins. Row 49 follows directly, so
    // the loop bound and both offsets must change together.
    for (int i = 0; i < 14; ++i) {
        t[static_cast<std::size_t>(21 + i)]
            = { static_cast<std::uint32_t>(GL_COMPRESSED_RGBA_ASTC_4x4_KHR + i), 0, 0, 0 };
        t[static_cast<std::size_t>(35 + i)]
            = { static_cast<std::uint32_t>(GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4_KHR + i), 0, 0, 0 };
    }
    t[49] = { GL_ATC_RGB_AMD, 0, 0, 0 };
    t[50] = { GL_ATC_RGBA_EXPLICIT_ALPHA_AMD, 0, 0, 0 };
    t[51] = { GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD, 0, 0, 0 };
    t[52] = { GL_ETC1_RGB8_OES, 0, 0, 0 };
    t[53] = { GL_COMPRESSED_RGB8_ETC2, 0, 0, 0 };
    t[54] = { GL_COMPRESSED_SRGB8_ETC2, 0, 0, 0 };
    t[55] = { GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, 0, 0, 0 };
    t[56] = { GL_COMPRESSED_SRGB8_PUNCHTHROUGH_ALPHA1_ETC2, 0, 0, 0 };
    t[57] = { GL_COMPRESSED_RGBA8_ETC2_EAC, 0, 0, 0 };
    t[58] = { GL_COMPRESSED_SRGB8_ALPHA8_ETC2_EAC, 0, 0, 0 };
    t[59] = { GL_DEPTH_STENCIL_OES, GL_DEPTH_STENCIL_OES, GL_UNSIGNED_INT_24_8_OES, GL_DEPTH24_STENCIL8_OES };
    // The nonlinear depth capability affects renderbuffers only; the texture words are the same
    // either way.
    t[60] = { GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
        depthNonlinear ? glDepthNonlinearNv : static_cast<std::uint32_t>(GL_DEPTH_COMPONENT16) };
    t[61] = { 0, 0, 0, GL_STENCIL_INDEX8 };
    return t;
}

// Starts from the ES 2 rows and replaces those that need sized formats, so compressed rows 13 to
// 58 and the luminance rows 3 and 5 carry over unchanged. Rows 10 to 12 become usable here.
FormatTable makeEs3Table(const FormatTable& es2)
{
    FormatTable t = es2;
    t[1] = { GL_R8, GL_RED, GL_UNSIGNED_BYTE, 0 };
    // On ES 2 this code is an alpha texture, here a red one, so a shader finds the value in a
    // different channel.
    t[2] = { GL_R8, GL_RED, GL_UNSIGNED_BYTE, 0 };
    // The pixel type differs from ES 2 as well: uploads for this code are read as half floats here
    // and as unsigned bytes there.
    t[4] = { GL_R16F, GL_RED, GL_HALF_FLOAT, 0 };
    t[6] = { GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 0 };
    t[7] = { GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 0 };
    t[8] = { GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE, GL_RGB8 };
    t[9] = { GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_RGBA8 };
    t[10] = { GL_RGBA8UI, GL_RGBA_INTEGER, GL_UNSIGNED_BYTE, GL_RGBA8UI };
    t[11] = { GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, 0 };
    t[12] = { GL_RG16F, GL_RG, GL_HALF_FLOAT, 0 };
    t[59] = { GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, GL_DEPTH24_STENCIL8 };
    t[60] = { GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, GL_DEPTH24_STENCIL8 };
    return t;
}

struct FormatTables {
    bool built = false;
    FormatTable es2 {};
    FormatTable es3 {};
};

FormatTables& formatTables()
{
    static FormatTables tables;
    return tables;
}

// Fills both tables on the first call, so the capabilities must be known by then; later changes to
// them count only after resetGlTextureFormatTables. The API version is asked on each call instead.
const FormatTable& currentTable()
{
    FormatTables& tables = formatTables();
    if (!tables.built) {
        const GraphicsCapabilities& caps = graphicsCapabilities();
        tables.es2 = makeEs2Table(caps.capTextureRg, caps.capDepthNonlinear);
        tables.es3 = makeEs3Table(tables.es2);
        tables.built = true;
    }
    return GraphicsDriver_Gl::isEs3() ? tables.es3 : tables.es2;
}

// Separate stencil textures of depth-stencil targets, by the owner's registry slot.
std::vector<std::unique_ptr<CvTexture>>& stencilCompanions()
{
    // Indexed by the owner's registry slot and owning the companions; slots without one hold null.
    static std::vector<std::unique_ptr<CvTexture>> table;
    return table;
}

float& maxAnisotropyCache()
{
    // A negative value means the limit has not been queried yet; applyFilterMode fills it on first
    // need.
    static float value = -1.0f;
    return value;
}

bool isPowerOfTwo(std::uint32_t v)
{
    // Clearing the lowest set bit leaves zero only for a power of two: 16 & 15 is 0, while 24 & 23
    // is 16. Zero is excluded separately because it would pass that test.
    return v != 0 && (v & (v - 1)) == 0;
}

bool isCompressed(std::uint8_t format)
{
    // Matches the table rows that carry only an internal format, from PVRTC at 13 to the last ETC2
    // row at 58; a new compressed row outside this range would be uploaded as plain pixels.
    return format >= 13 && format < 59;
}

} // namespace

GlTextureFormat glTextureFormat(std::uint8_t format)
{
    // An unknown code gives an all-zero row instead of reading past the table.
    if (format >= textureFormatCount)
        return {};
    return currentTable()[format];
}

void resetGlTextureFormatTables()
{
    // The anisotropy limit also comes from the context, so it is forgotten together with the
    // tables.
    formatTables() = FormatTables {};
    maxAnisotropyCache() = -1.0f;
}

CvTexture_Gl::CvTexture_Gl() = default;

CvTexture_Gl::~CvTexture_Gl()
{
    {
        // The lock covers the GL work only and is released before the companion is destroyed,
        // whose own destructor takes it again.
        GraphicsLock lock;
        uploadedLevels_ = 0;
        destroyGpuTexture();
    }
    auto& companions = stencilCompanions();
    if (hasStencilCompanion_ && registrySlot() < companions.size())
        companions[registrySlot()].reset();
}

void CvTexture_Gl::selectFormat(std::uint32_t flags, std::int8_t /*kind*/, std::uint8_t format, std::uint16_t width,
    std::uint16_t height, std::uint8_t /*mipLevels*/)
{
    pvrtcFallback_ = false;
    if (format >= 13 && format <= 16 && !(isPowerOfTwo(width) && width == height)) {
        // The platform's PVRTC needs square power-of-two data: stand in opaque white.
        pvrtcFallback_ = true;
        width_ = 16;
        height_ = 16;
        mipLevels_ = 1;
        format_ = TEXTURE_FORMAT_RGBA8;
        widthNotPowerOfTwo_ = false;
        heightNotPowerOfTwo_ = false;
    }
    // Reads the member and not the parameter, since the fallback above may have replaced the
    // format.
    glFormat_ = glTextureFormat(format_);
    // Only the GL words switch to plain depth. format_ keeps the depth-stencil code, so
    // applyCompareMode still treats the texture as depth. The companion has the stencil-only code
    // and therefore never asks for a companion itself.
    if (format_ == TEXTURE_FORMAT_DEPTH24_STENCIL8 && !graphicsCapabilities().capPackedDepthStencil) {
        createStencilCompanion();
        glFormat_ = glTextureFormat(TEXTURE_FORMAT_DEPTH);
    }
    // Both low flag bits must equal the render-target flag exactly. This is a first answer;
    // createRenderStorage decides again when the object is made.
    isRenderbuffer_ = (flags & 3u) == TEXTURE_FLAG_RENDER_TARGET;
}

void CvTexture_Gl::createStencilCompanion()
{
    if (platformOwned_)
        return;
    GraphicsFactory* factory = getGraphicsFactory();
    if (factory == nullptr)
        return;
    // Set only past the early returns, so a platform-owned texture or a missing factory leaves the
    // texture marked as having no companion.
    hasStencilCompanion_ = true;
    std::unique_ptr<CvTexture> companion = factory->createTexture();
    companion->configure(TEXTURE_FLAG_RENDER_TARGET, TEXTURE_KIND_2D, TEXTURE_FORMAT_STENCIL8, width_, height_, 1, 0);
    auto& companions = stencilCompanions();
    // Grows just far enough: slot 5 needs a size of 6. Storing into the slot destroys a companion
    // left there earlier.
    if (companions.size() <= registrySlot())
        companions.resize(static_cast<std::size_t>(registrySlot()) + 1);
    companions[registrySlot()] = std::move(companion);
}

CvTexture* CvTexture_Gl::getStencilCompanion() const
{
    const auto& companions = stencilCompanions();
    // The table may be shorter than the slot number, because it grows only when a companion is
    // made. The returned pointer stays owned by the table.
    if (registrySlot() >= companions.size())
        return nullptr;
    return companions[registrySlot()].get();
}

std::uint32_t CvTexture_Gl::bindForUpdate()
{
    // Without a driver there is no binding cache, so the texture is bound directly on whichever
    // unit is active.
    if (GraphicsDriver_Gl* driver = getGlDriver())
        return driver->bindTextureOnUnit(kind_, 0, glName_);
    const std::uint32_t target = GraphicsDriver_Gl::textureTarget(kind_);
    glApi().BindTexture(target, glName_);
    return target;
}

void CvTexture_Gl::createGlTexture()
{
    GlApi& gl = glApi();
    // The name must exist before the parameter calls below, as each of them returns at once while
    // it is 0. Their caches start empty, so the new object receives its settings here.
    gl.GenTextures(1, &glName_);
    const std::uint32_t target = bindForUpdate();
    applyWrapMode();
    applyFilterMode();
    applyCompareMode();
    // This storage is immutable, with all levels allocated at once, so writeLevel may only fill it
    // through the SubImage calls. On ES 2, and for the two luminance formats, nothing is allocated
    // here and TexImage2D defines each level on upload.
    if (GraphicsDriver_Gl::isEs3() && format_ != TEXTURE_FORMAT_L8 && format_ != TEXTURE_FORMAT_LA8) {
        if (kind_ == TEXTURE_KIND_2D_ARRAY)
            gl.TexStorage3D(target, mipLevels_, glFormat_.internalFormat, width_, height_, layerCount_);
        else
            gl.TexStorage2D(target, mipLevels_, glFormat_.internalFormat, width_, height_);
    }
}

void CvTexture_Gl::writeLevel(const void* bytes, int level, int face, int layer, int byteCount)
{
    if (pvrtcFallback_ && level > 0)
        return;
    if (platformOwned_)
        return;
    if (glName_ == 0)
        createGlTexture();
    GlApi& gl = glApi();
    std::uint32_t target = bindForUpdate();
    if (kind_ == TEXTURE_KIND_CUBE) {
        // Engine faces 0 -Y, 1 +Y, 2 -X, 3 +X, 4 +Z, 5 -Z.
        static constexpr std::array<GLenum, 6> faces { GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, GL_TEXTURE_CUBE_MAP_POSITIVE_Y,
            GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Z,
            GL_TEXTURE_CUBE_MAP_NEGATIVE_Z };
        // GL takes cube uploads per face, not on the cube target itself. An out-of-range face is
        // clamped, so 7 writes face 5.
        target = faces[static_cast<std::size_t>(std::clamp(face, 0, 5))];
    }
    // Each side stops at 1 while the other keeps shrinking: a 16 x 4 texture has a level 3 of 2 x
    // 1, as 4 >> 3 would give 0.
    const int w = std::max(1, width_ >> level);
    const int h = std::max(1, height_ >> level);
    // Declared at function scope because data may point into it until the upload call returns.
    std::vector<std::uint8_t> white;
    const void* data = bytes;
    if (pvrtcFallback_) {
        white.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0xFF);
        data = white.data();
    }
    const bool compressed = isCompressed(format_);
    if (!GraphicsDriver_Gl::isEs3()) {
        if (!compressed)
            gl.TexImage2D(target, level, static_cast<GLint>(glFormat_.internalFormat), w, h, 0, glFormat_.pixelFormat,
                glFormat_.pixelType, data);
        else
            gl.CompressedTexImage2D(target, level, glFormat_.internalFormat, w, h, 0, byteCount, data);
        return;
    }
    // Must name the same formats that createGlTexture leaves without immutable storage; TexImage2D
    // on immutable storage is a GL error.
    if (format_ == TEXTURE_FORMAT_L8 || format_ == TEXTURE_FORMAT_LA8) {
        gl.TexImage2D(target, level, static_cast<GLint>(glFormat_.internalFormat), w, h, 0, glFormat_.pixelFormat,
            glFormat_.pixelType, data);
    } else if (compressed) {
        if (kind_ == TEXTURE_KIND_2D_ARRAY)
            gl.CompressedTexSubImage3D(target, level, 0, 0, layer, w, h, 1, glFormat_.internalFormat, byteCount, data);
        else
            gl.CompressedTexSubImage2D(target, level, 0, 0, w, h, glFormat_.internalFormat, byteCount, data);
    } else if (kind_ == TEXTURE_KIND_2D_ARRAY) {
        gl.TexSubImage3D(target, level, 0, 0, layer, w, h, 1, glFormat_.pixelFormat, glFormat_.pixelType, data);
    } else {
        gl.TexSubImage2D(target, level, 0, 0, w, h, glFormat_.pixelFormat, glFormat_.pixelType, data);
    }
}

void CvTexture_Gl::createRenderStorage()
{
    if (format_ == TEXTURE_FORMAT_DEPTH24_STENCIL8 || format_ == TEXTURE_FORMAT_STENCIL8)
        KM_ASSERT(graphicsCapabilities().capStencilBuffer,
            "CvTexture_Gl::createRenderStorage - stencil target on a context without stencil");
    if (platformOwned_)
        return;
    GlApi& gl = glApi();
    const GraphicsPlatformHooks& hooks = graphicsPlatformHooks();
    // An array needs a texture even when it is never sampled, because a renderbuffer has no
    // layers.
    const bool asTexture = (flags_ & TEXTURE_FLAG_SAMPLED) != 0 || kind_ == TEXTURE_KIND_2D_ARRAY;
    isRenderbuffer_ = !asTexture;
    reusedName_ = false;
    // Runs before the name is examined, while the allocation hook below runs once a name exists.
    if (displayStorage_ && hooks.prepareDisplayStorage)
        hooks.prepareDisplayStorage(this);
    // A name that is already there is kept and marked, and destroyGpuTexture will then not delete
    // it.
    if (glName_ != 0)
        reusedName_ = true;
    else if (asTexture)
        gl.GenTextures(1, &glName_);
    else
        gl.GenRenderbuffers(1, &glName_);

    // When the platform hook supplies the storage, the object is still bound and given its
    // parameters, but the GL allocation is skipped.
    const bool provided = displayStorage_ && hooks.allocateDisplayStorage && hooks.allocateDisplayStorage(this);
    if (asTexture) {
        const std::uint32_t target = bindForUpdate();
        applyWrapMode();
        applyFilterMode();
        applyCompareMode();
        if (!provided) {
            if (!GraphicsDriver_Gl::isEs3() || format_ == TEXTURE_FORMAT_L8 || format_ == TEXTURE_FORMAT_LA8)
                gl.TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(glFormat_.internalFormat), width_, height_, 0,
                    glFormat_.pixelFormat, glFormat_.pixelType, nullptr);
            else if (kind_ == TEXTURE_KIND_2D_ARRAY)
                gl.TexStorage3D(target, 1, glFormat_.internalFormat, width_, height_, layerCount_);
            else
                gl.TexStorage2D(GL_TEXTURE_2D, 1, glFormat_.internalFormat, width_, height_);
        }
    } else {
        if (GraphicsDriver_Gl* driver = getGlDriver())
            driver->bindRenderbuffer(glName_);
        else
            gl.BindRenderbuffer(GL_RENDERBUFFER, glName_);
        if (!provided) {
            // Four samples come from the core call on ES 3 or the APPLE extension on ES 2. With
            // neither, the request quietly becomes a single-sample buffer.
            if (multisample_ && GraphicsDriver_Gl::isEs3())
                gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, 4, glFormat_.renderbufferFormat, width_, height_);
            else if (multisample_ && gl.RenderbufferStorageMultisampleAPPLE != nullptr)
                gl.RenderbufferStorageMultisampleAPPLE(
                    GL_RENDERBUFFER, 4, glFormat_.renderbufferFormat, width_, height_);
            else
                gl.RenderbufferStorage(GL_RENDERBUFFER, glFormat_.renderbufferFormat, width_, height_);
        }
    }
    // The companion follows the owner's size on every allocation, so the depth and stencil
    // attachments match.
    if (hasStencilCompanion_) {
        if (CvTexture* companion = getStencilCompanion()) {
            companion->resize(width_, height_);
            companion->allocateRenderStorage();
        }
    }
}

void CvTexture_Gl::destroyGpuTexture()
{
    if (platformOwned_ || glName_ == 0)
        return;
    GraphicsDriver_Gl* driver = getGlDriver();
    // Renderbuffers are never bound to texture units, so only textures need clearing from the
    // driver's bindings.
    if (driver != nullptr && !isRenderbuffer_)
        driver->unbindTextureEverywhere(glName_);
    // The list is emptied before the loop, so a removeFramebufferRef during a detach finds nothing
    // to remove, does not release the texture a second time and cannot disturb the iteration.
    const std::vector<CvFramebuffer*> users = std::move(framebufferUsers_);
    framebufferUsers_.clear();
    for (CvFramebuffer* framebuffer : users)
        static_cast<CvFramebuffer_Gl*>(framebuffer)->detachTexture(this);
    // These caches describe parameters held by the GL object being given up, so they return to
    // their starting values and the next object is set up from scratch.
    appliedWrapS_ = 0;
    appliedWrapT_ = 0;
    appliedFilter_ = 0;
    appliedCompare_ = 0;
    anisotropyOn_ = false;
    if (displayStorage_ && graphicsPlatformHooks().releaseDisplayStorage)
        graphicsPlatformHooks().releaseDisplayStorage(this);
    if (!reusedName_) {
        if (isRenderbuffer_) {
            // GL can hand out a deleted name again; a stale cache entry would make the new
            // renderbuffer look bound when it is not.
            if (driver != nullptr && driver->currentRenderbuffer == glName_)
                driver->currentRenderbuffer = 0;
            glApi().DeleteRenderbuffers(1, &glName_);
        } else {
            glApi().DeleteTextures(1, &glName_);
        }
    }
    // A zero name makes a repeated call return early and lets the next use create a fresh object.
    glName_ = 0;
    if (hasStencilCompanion_) {
        if (CvTexture* companion = getStencilCompanion())
            companion->releaseGpuTexture();
    }
}

void CvTexture_Gl::addFramebufferRef(CvFramebuffer* framebuffer)
{
    if (platformOwned_)
        return;
    // The same framebuffer may be listed more than once, as nothing here checks for it. Storage is
    // allocated on the first reference.
    framebufferUsers_.push_back(framebuffer);
    if (glName_ == 0)
        allocateRenderStorage();
}

void CvTexture_Gl::removeFramebufferRef(CvFramebuffer* framebuffer)
{
    const auto before = framebufferUsers_.size();
    // Removes every entry of this framebuffer: {A, A, B} without A leaves {B}. The size comparison
    // below then keeps an unknown framebuffer from triggering a release.
    std::erase(framebufferUsers_, framebuffer);
    if (before != framebufferUsers_.size() && isRenderOnly() && framebufferUsers_.empty())
        releaseGpuTexture();
}

void CvTexture_Gl::useAsDisplaySurface()
{
    if (!isDepthOrStencilFormat())
        displaySurface_ = true;
    // If the platform provides the texture, this object makes no GL calls for storage, uploads or
    // deletion, whatever its format. Otherwise only colour formats are marked for the display
    // storage hooks.
    const GraphicsPlatformHooks& hooks = graphicsPlatformHooks();
    if (hooks.providesDisplayTexture && hooks.providesDisplayTexture())
        platformOwned_ = true;
    else if (!isDepthOrStencilFormat())
        displayStorage_ = true;
}

void CvTexture_Gl::applyWrapMode()
{
    if (glName_ == 0 || isRenderbuffer_)
        return;
    std::int8_t s = WRAP_CLAMP;
    std::int8_t t = WRAP_CLAMP;
    if (wrapMode_ == WRAP_REPEAT) {
        // Each axis is decided alone, since ES 2 allows only clamping for sizes that are not
        // powers of two: a 256 x 100 texture set to repeat does so across its width and clamps in
        // height.
        s = widthNotPowerOfTwo_ ? WRAP_CLAMP : WRAP_REPEAT;
        t = heightNotPowerOfTwo_ ? WRAP_CLAMP : WRAP_REPEAT;
    }
    if (s == appliedWrapS_ && t == appliedWrapT_)
        return;
    // Taken only once a change is certain, so the common unchanged call needs neither the lock nor
    // a bind.
    GraphicsLock lock;
    const std::uint32_t target = bindForUpdate();
    if (s != appliedWrapS_) {
        appliedWrapS_ = s;
        glApi().TexParameteri(target, GL_TEXTURE_WRAP_S, s == WRAP_REPEAT ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    }
    if (t != appliedWrapT_) {
        appliedWrapT_ = t;
        glApi().TexParameteri(target, GL_TEXTURE_WRAP_T, t == WRAP_REPEAT ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    }
}

void CvTexture_Gl::applyFilterMode()
{
    if (glName_ == 0 || isRenderbuffer_)
        return;
    // Mipmap filters are used only with two or more levels. A trilinear texture with a single
    // level therefore falls back to plain linear.
    const bool mipmapped = mipLevels_ >= 2;
    GLenum minFilter = GL_LINEAR;
    GLenum magFilter = GL_LINEAR;
    if (!mipmapped) {
        if (filterMode_ == FILTER_NEAREST)
            minFilter = magFilter = GL_NEAREST;
    } else if (filterMode_ == FILTER_NEAREST || filterMode_ == FILTER_BILINEAR) {
        // With mipmaps, nearest and bilinear behave alike: linear within the closest level, and
        // linear magnification.
        minFilter = GL_LINEAR_MIPMAP_NEAREST;
    } else if (filterMode_ == FILTER_TRILINEAR || filterMode_ == FILTER_ANISOTROPIC) {
        minFilter = GL_LINEAR_MIPMAP_LINEAR;
    }
    // The applied state: the filter mode with the mip flag in bit 7 (0: nothing applied).
    const auto wanted = static_cast<std::uint8_t>((mipmapped ? 0x80 : 0) | (filterMode_ & 0x7F));
    const bool anisotropy = filterMode_ == FILTER_ANISOTROPIC && mipmapped;
    if (wanted == appliedFilter_ && anisotropy == anisotropyOn_)
        return;
    GraphicsLock lock;
    GlApi& gl = glApi();
    const std::uint32_t target = bindForUpdate();
    if (wanted != appliedFilter_) {
        appliedFilter_ = wanted;
        gl.TexParameteri(target, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
        gl.TexParameteri(target, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(magFilter));
    }
    if (anisotropy != anisotropyOn_) {
        GraphicsDriver_Gl* driver = getGlDriver();
        const bool available = driver != nullptr && driver->hasExtension("GL_EXT_texture_filter_anisotropic");
        // Recorded even when the extension is missing, so that the check is not repeated on each
        // call.
        anisotropyOn_ = anisotropy;
        if (available) {
            if (maxAnisotropyCache() < 0.0f)
                gl.GetFloatv(glMaxAnisotropy, &maxAnisotropyCache());
            // A value of 1.0 switches anisotropic filtering off again.
            gl.TexParameterf(GL_TEXTURE_2D, glTextureAnisotropy, anisotropy ? maxAnisotropyCache() : 1.0f);
        }
    }
}

void CvTexture_Gl::applyCompareMode()
{
    if (kind_ != TEXTURE_KIND_2D || glName_ == 0)
        return;
    GraphicsDriver_Gl* driver = getGlDriver();
    if (driver == nullptr || !driver->supportsShadowSamplers || isRenderbuffer_)
        return;
    const bool compare
        = compareEnabled_ && (format_ == TEXTURE_FORMAT_DEPTH24_STENCIL8 || format_ == TEXTURE_FORMAT_DEPTH);
    // Neither state uses 0, which stands for nothing applied, so a new GL object gets its compare
    // mode set explicitly, even when that is off.
    const std::uint8_t wanted = compare ? 2 : 1;
    if (wanted == appliedCompare_)
        return;
    appliedCompare_ = wanted;
    GraphicsLock lock;
    bindForUpdate();
    glApi().TexParameterf(
        GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, static_cast<GLfloat>(compare ? GL_COMPARE_REF_TO_TEXTURE : GL_NONE));
}
