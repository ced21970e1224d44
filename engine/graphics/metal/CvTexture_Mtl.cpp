/*
 * Turns engine texture requests into Metal textures and into a packed sampler key for the driver.
 * selectFormat settles the final size and format first, because every later step reads the
 * inherited fields it may rewrite. The Metal texture itself is made lazily by createMetalTexture,
 * either on the first writeLevel or when a framebuffer needs render storage. writeLevel converts
 * pixel data that has no direct Metal layout before uploading it. Framebuffers register here as
 * users, so that dropping the texture can mark their attachments as out of date.
 */
#include "engine/graphics/metal/CvTexture_Mtl.h"

#include "engine/core/Log.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/metal/CvFramebuffer_Mtl.h"
#include "engine/graphics/metal/GraphicsDriver_Mtl.h"
#include "engine/platform/host/MetalDevice.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Metal slices of the engine's cube faces 0..5 (-Y, +Y, -X, +X, +Z, -Z).
constexpr std::array<int, 6> cubeSlices { 3, 2, 1, 0, 4, 5 };
constexpr std::size_t blockBytes8 = 8;
constexpr std::size_t blockBytes16 = 16;
constexpr int blockWidth4 = 4;

// A power of two has one bit set, so clearing the lowest bit leaves zero: 16 & 15 is 0, while 12 &
// 11 is 8. The sign test is needed because 0 & -1 is also 0.
bool isPowerOfTwo(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

// Relies on the four PVRTC codes being contiguous, with RGB_2BPP lowest and RGBA_4BPP highest.
bool isPvrtc(std::uint8_t format)
{
    return format >= TEXTURE_FORMAT_PVRTC_RGB_2BPP && format <= TEXTURE_FORMAT_PVRTC_RGBA_4BPP;
}

// Rounds up, since a partly covered block is still stored whole: 10 pixels in 4-wide blocks give
// (10 + 3) / 4 = 3.
std::size_t blocksAcross(int width, int blockWidth)
{
    return static_cast<std::size_t>((width + blockWidth - 1) / blockWidth);
}

} // namespace

CvTexture_Mtl::CvTexture_Mtl() = default;

CvTexture_Mtl::~CvTexture_Mtl()
{
    // Runs here because the base destructor can no longer reach this class's override;
    // framebuffers still using the texture are told before it goes.
    CvTexture_Mtl::destroyGpuTexture();
}

mtl::PixelFormat CvTexture_Mtl::pixelFormatOf(std::uint8_t format)
{
    using P = mtl::PixelFormat;
    // Both ASTC ranges are mapped by offset from their first code, so the engine codes and the
    // Metal values must list the block sizes in the same order.
    if (format >= TEXTURE_FORMAT_ASTC_FIRST && format < TEXTURE_FORMAT_ASTC_SRGB_FIRST)
        return static_cast<P>(static_cast<std::uint32_t>(P::ASTC_LDR_First) + (format - TEXTURE_FORMAT_ASTC_FIRST));
    if (format >= TEXTURE_FORMAT_ASTC_SRGB_FIRST && format < TEXTURE_FORMAT_ATC_RGB)
        return static_cast<P>(
            static_cast<std::uint32_t>(P::ASTC_sRGB_First) + (format - TEXTURE_FORMAT_ASTC_SRGB_FIRST));
    switch (format) {
    case TEXTURE_FORMAT_R8:
        return P::R8Unorm;
    case TEXTURE_FORMAT_A8:
        return P::A8Unorm;
    case TEXTURE_FORMAT_R16F:
        return P::R16Float;
    case TEXTURE_FORMAT_LA8: // widened
    case TEXTURE_FORMAT_RGB8: // widened
    case TEXTURE_FORMAT_RGBA8:
        return P::RGBA8Unorm;
    case TEXTURE_FORMAT_RGB565:
        // Metal names packed 16-bit formats from the low bits up, so this one keeps red in the top
        // five bits.
        return P::B5G6R5Unorm;
    case TEXTURE_FORMAT_RGBA4444:
        return P::ABGR4Unorm;
    case TEXTURE_FORMAT_RGBA8UI:
        return P::RGBA8Uint;
    case TEXTURE_FORMAT_RGB10A2:
        return P::RGB10A2Unorm;
    case TEXTURE_FORMAT_RG16F:
        return P::RG16Float;
    case TEXTURE_FORMAT_PVRTC_RGB_2BPP:
        return P::PVRTC_RGB_2BPP;
    case TEXTURE_FORMAT_PVRTC_RGBA_2BPP:
        return P::PVRTC_RGBA_2BPP;
    case TEXTURE_FORMAT_PVRTC_RGB_4BPP:
        return P::PVRTC_RGB_4BPP;
    case TEXTURE_FORMAT_PVRTC_RGBA_4BPP:
        return P::PVRTC_RGBA_4BPP;
    case TEXTURE_FORMAT_ETC2_RGB:
        return P::ETC2_RGB8;
    case TEXTURE_FORMAT_ETC2_SRGB:
        return P::ETC2_RGB8_sRGB;
    case TEXTURE_FORMAT_ETC2_RGB_A1:
        return P::ETC2_RGB8A1;
    case TEXTURE_FORMAT_ETC2_SRGB_A1:
        return P::ETC2_RGB8A1_sRGB;
    case TEXTURE_FORMAT_ETC2_RGBA:
        return P::EAC_RGBA8;
    case TEXTURE_FORMAT_ETC2_SRGB_ALPHA:
        return P::EAC_RGBA8_sRGB;
    case TEXTURE_FORMAT_DEPTH24_STENCIL8:
        // Depth is held as a 32-bit float here, not as 24-bit integers, so each pixel takes more
        // room than the engine code's name suggests.
        return P::Depth32Float_Stencil8;
    case TEXTURE_FORMAT_DEPTH:
        return P::Depth32Float;
    case TEXTURE_FORMAT_STENCIL8:
        return P::Stencil8;
    default:
        return P::Invalid;
    }
}

// The first three tests depend on the numeric order of the format codes: one, two, then four bytes
// per pixel. A new code must be placed in the matching range or handled in the switch. For a
// 10-pixel row, RGBA8 needs 40 bytes and ETC2_RGB needs 3 blocks of 8, or 24.
std::size_t CvTexture_Mtl::bytesPerRow(std::uint8_t format, int width)
{
    const auto w = static_cast<std::size_t>(std::max(width, 0));
    if (format <= TEXTURE_FORMAT_L8)
        return w;
    if (format <= TEXTURE_FORMAT_RGBA4444)
        return 2 * w;
    if (format <= TEXTURE_FORMAT_RG16F)
        return 4 * w;
    switch (format) {
    // The 8-byte 4x4 block formats.
    case TEXTURE_FORMAT_DXT1_RGB:
    // The DXT codes get a pitch here although pixelFormatOf maps them to Invalid; the Metal driver
    // reports s3tc as false.
    case TEXTURE_FORMAT_DXT1_RGBA:
    case TEXTURE_FORMAT_ETC2_RGB:
    case TEXTURE_FORMAT_ETC2_SRGB:
    case TEXTURE_FORMAT_ETC2_RGB_A1:
    case TEXTURE_FORMAT_ETC2_SRGB_A1:
        return blocksAcross(width, blockWidth4) * blockBytes8;
    // The 16-byte 4x4 block formats.
    case TEXTURE_FORMAT_DXT3:
    case TEXTURE_FORMAT_DXT5:
    case TEXTURE_FORMAT_ETC2_RGBA:
    case TEXTURE_FORMAT_ETC2_SRGB_ALPHA:
        return blocksAcross(width, blockWidth4) * blockBytes16;
    default:
        break;
    }
    if (format >= TEXTURE_FORMAT_ASTC_FIRST && format < TEXTURE_FORMAT_ATC_RGB)
        return blocksAcross(width, astcBlockWidth(format)) * blockBytes16;
    // PVRTC and the codes Metal does not sample: the platform wants no row pitch.
    return 0;
}

int CvTexture_Mtl::cubeSlice(int face)
{
    // Out-of-range faces are clamped, not refused: face 7 is treated as 5 and lands in slice 5,
    // face -1 as 0 and lands in slice 3.
    return cubeSlices[static_cast<std::size_t>(std::clamp(face, 0, 5))];
}

// The parameters serve only for the PVRTC test; the rest works on the members, which must already
// hold the request when this runs.
void CvTexture_Mtl::selectFormat(
    std::uint32_t, std::int8_t, std::uint8_t format, std::uint16_t width, std::uint16_t height, std::uint8_t)
{
    pvrtcFallback_ = false;
    if (isPvrtc(format) && !(isPowerOfTwo(width) && width == height)) {
        // Non-square or non-power-of-two PVRTC data: a 16x16 opaque white stand-in.
        constexpr std::uint16_t fallbackSize = 16;
        pvrtcFallback_ = true;
        width_ = fallbackSize;
        height_ = fallbackSize;
        widthNotPowerOfTwo_ = false;
        heightNotPowerOfTwo_ = false;
        mipLevels_ = 1;
        format_ = TEXTURE_FORMAT_RGBA8;
    }
    // The source layout has to be noted before format_ is replaced below, as writeLevel could not
    // recover it afterwards. After a fallback both flags are false, because format_ is already
    // RGBA8.
    expandLaToRgba_ = format_ == TEXTURE_FORMAT_LA8;
    expandRgbToRgba_ = format_ == TEXTURE_FORMAT_RGB8;
    if (expandLaToRgba_ || expandRgbToRgba_)
        format_ = TEXTURE_FORMAT_RGBA8;
    // Comes last because the key depends on the level count, the power-of-two flags and the format
    // that were just settled.
    updateSamplerKey();
}

// Builds the key that GraphicsDriver_Mtl::samplerFor decodes, so equal settings on different
// textures share one sampler state. A mipmapped, repeating, power-of-two texture with a linear
// filter gives 3 + (2 << 2) + (2 << 7) + (2 << 10) = 2315.
void CvTexture_Mtl::updateSamplerKey()
{
    std::uint32_t key = 0;
    const bool mipmapped = mipLevels_ > 1;
    // Nearest filtering is kept only for textures without mipmaps; with several levels, even
    // FILTER_NEAREST gets linear minification and magnification.
    if (!(filterMode_ == FILTER_NEAREST && !mipmapped))
        key |= samplerLinearMin | samplerLinearMag;
    if (mipmapped)
        key |= samplerMipLinear << samplerMipShift;
    if (wrapMode_ == WRAP_REPEAT) {
        // Each axis repeats only if its own size is a power of two; otherwise its bits stay zero,
        // which is clamp to edge in Metal.
        if (!widthNotPowerOfTwo_)
            key |= samplerAddressRepeat << samplerSShift;
        if (!heightNotPowerOfTwo_)
            key |= samplerAddressRepeat << samplerTShift;
    }
    if (compareEnabled_ && (format_ == TEXTURE_FORMAT_DEPTH24_STENCIL8 || format_ == TEXTURE_FORMAT_DEPTH))
        key |= samplerCompareLessEqual << samplerCompareShift;
    if (filterMode_ == FILTER_ANISOTROPIC && mipmapped)
        key |= samplerMaxAnisotropy << samplerAnisotropyShift;
    samplerKey_ = key;
}

// Leaves texture_ null when there is no Metal driver or device, so callers must test it
// afterwards.
void CvTexture_Mtl::createMetalTexture()
{
    GraphicsDriver_Mtl* driver = getMtlDriver();
    if (driver == nullptr || driver->device() == nullptr)
        return;
    const mtl::PixelFormat pixelFormat = pixelFormatOf(format_);
    const bool mipmapped = mipLevels_ > 1;
    // A cube takes its edge length from width_ alone; height_ is not consulted.
    mtl::TextureDescriptor descriptor = kind_ == TEXTURE_KIND_CUBE
        ? mtl::TextureDescriptor::textureCube(pixelFormat, width_, mipmapped)
        : mtl::TextureDescriptor::texture2D(pixelFormat, width_, height_, mipmapped);
    descriptor.usage = 0;
    if ((flags_ & TEXTURE_FLAG_RENDER_TARGET) != 0)
        descriptor.usage |= mtl::TEXTURE_USAGE_RENDER_TARGET;
    if ((flags_ & TEXTURE_FLAG_SAMPLED) != 0)
        descriptor.usage |= mtl::TEXTURE_USAGE_SHADER_READ;
    descriptor.mipmapLevelCount = std::max<std::uint32_t>(mipLevels_, 1);
    // Memoryless storage lives only in tile memory during a render pass, so it suits targets that
    // are neither sampled nor uploaded to. Packed depth-stencil gets it even when displaySurface_
    // is set.
    if ((isRenderOnly() && !displaySurface_) || (isRenderOnly() && format_ == TEXTURE_FORMAT_DEPTH24_STENCIL8))
        descriptor.storageMode = mtl::StorageMode::Memoryless;
    // The descriptor starts as a plain 2D one, so array type and length must be set before the
    // texture is made.
    if (kind_ == TEXTURE_KIND_2D_ARRAY) {
        descriptor.type = mtl::TextureType::Type2DArray;
        descriptor.arrayLength = layerCount_;
    }
    texture_ = driver->device()->newTexture(descriptor);
}

void CvTexture_Mtl::writeLevel(const void* bytes, int level, int face, int layer, int byteCount)
{
    if (pvrtcFallback_ && level > 0)
        return;
    if (texture_ == nullptr)
        createMetalTexture();
    if (texture_ == nullptr)
        return;
    // Sizes halve per level but stop at 1: level 5 of a 64x16 texture is 2x1.
    const int w = std::max(1, width_ >> level);
    const int h = std::max(1, height_ >> level);
    const std::size_t pixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    std::size_t rowBytes = bytesPerRow(format_, w);
    const int slice = kind_ == TEXTURE_KIND_CUBE ? cubeSlice(face) : (kind_ == TEXTURE_KIND_2D_ARRAY ? layer : 0);
    if (kind_ == TEXTURE_KIND_2D_ARRAY && (layer < 0 || layer >= layerCount_)) {
        logMessage("CvTexture_Mtl::writeLevel - layer %d outside the %d layers", layer, static_cast<int>(layerCount_));
        return;
    }
    // Uncompressed callers may give no byte count; then the level's own size is read.
    const std::size_t given = byteCount > 0 ? static_cast<std::size_t>(byteCount) : 0;
    std::vector<std::uint8_t> widened;
    const void* data = bytes;
    // Without a byte count, only codes below the first PVRTC code get a computed length.
    // Compressed data must come with its count, or the length passed on is 0.
    std::size_t length
        = given != 0 ? given : (format_ < TEXTURE_FORMAT_PVRTC_RGB_2BPP ? rowBytes * static_cast<std::size_t>(h) : 0);
    // The caller's bytes are ignored here and may be null. Level 0 becomes 16 * 16 * 4 = 1024
    // bytes of 0xFF with a pitch of 64.
    if (pvrtcFallback_) {
        widened.assign(pixels * 4, 0xFF);
        rowBytes = 4 * static_cast<std::size_t>(w);
    } else if (expandRgbToRgba_ || expandLaToRgba_) {
        const std::size_t sourcePixel = expandRgbToRgba_ ? 3 : 2;
        // A 4x4 RGB level needs 48 bytes. A missing count passes this test, so the caller must
        // then guarantee that the whole level is readable.
        if (bytes == nullptr || (given != 0 && given < pixels * sourcePixel)) {
            logMessage("CvTexture_Mtl::writeLevel - %zu bytes do not hold a %d x %d level", given, w, h);
            return;
        }
        const auto* source = static_cast<const std::uint8_t*>(bytes);
        widened.resize(pixels * 4);
        // The source is read as tightly packed, with no padding at row ends: a 5-pixel RGB row is
        // taken as exactly 15 bytes.
        for (std::size_t i = 0; i < pixels; ++i) {
            const std::uint8_t* in = source + i * sourcePixel;
            std::uint8_t* out = widened.data() + i * 4;
            if (expandRgbToRgba_) {
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
                out[3] = 255;
            } else {
                // Luminance is copied to all three colours and the second byte becomes alpha, so
                // (200, 50) turns into (200, 200, 200, 50).
                out[0] = in[0];
                out[1] = in[0];
                out[2] = in[0];
                out[3] = in[1];
            }
        }
    }
    if (!widened.empty()) {
        data = widened.data();
        length = widened.size();
    }
    texture_->replaceRegion(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h),
        static_cast<std::uint32_t>(level), static_cast<std::uint32_t>(std::max(slice, 0)), data, rowBytes, 0,
        data == nullptr ? 0 : length);
}

void CvTexture_Mtl::createRenderStorage()
{
    // A display surface gets no texture of its own here, and an existing texture is kept, so
    // repeated calls are harmless.
    if (displaySurface_ || texture_ != nullptr)
        return;
    createMetalTexture();
}

void CvTexture_Mtl::destroyGpuTexture()
{
    // The list holds plain pointers that are followed here, so a framebuffer must remove itself
    // before it is destroyed.
    for (CvFramebuffer* framebuffer : framebufferUsers_) {
        if (auto* metal = dynamic_cast<CvFramebuffer_Mtl*>(framebuffer))
            metal->markAttachmentsDirty();
    }
    framebufferUsers_.clear();
    // Drops only this object's share; anyone holding a copy of metalTextureHandle keeps the Metal
    // texture alive.
    texture_.reset();
}

void CvTexture_Mtl::addFramebufferRef(CvFramebuffer* framebuffer)
{
    framebufferUsers_.push_back(framebuffer);
    if (texture_ == nullptr)
        allocateRenderStorage();
}

void CvTexture_Mtl::removeFramebufferRef(CvFramebuffer* framebuffer)
{
    // Erases every entry equal to the pointer, so one removal undoes repeated adds of the same
    // framebuffer.
    std::erase(framebufferUsers_, framebuffer);
    if (isRenderOnly() && framebufferUsers_.empty())
        releaseGpuTexture();
}

// Has to be called before render storage is made, because createRenderStorage tests the flag.
// Depth and stencil formats ignore the call and keep getting their own texture.
void CvTexture_Mtl::useAsDisplaySurface()
{
    if (!isDepthOrStencilFormat())
        displaySurface_ = true;
}
