/*
 * Holds the state of a texture that is common to the back ends and decides when its GPU object
 * must go. Configuring records the shape and sampling rules, uploads then count levels until the
 * texture is complete, and a release sets that count back to zero while keeping the configuration.
 * The GPU work itself goes through virtual calls, under the graphics lock for uploads, storage and
 * destruction.
 */
#include "engine/graphics/CvTexture.h"

#include "engine/graphics/GraphicsBootstrap.h"

#include <array>

namespace {

bool notPowerOfTwo(std::uint32_t value)
{
    // Doubles until the value is reached: 48 stops at 64 and gives true, 64 gives false. Zero also
    // gives true, because the power starts at 1.
    std::uint32_t power = 1;
    while (power < value)
        power <<= 1;
    return power != value;
}

constexpr std::array<std::array<int, 2>, 14> astcFootprints { { { 4, 4 }, { 5, 4 }, { 5, 5 }, { 6, 5 }, { 6, 6 },
    { 8, 5 }, { 8, 6 }, { 8, 8 }, { 10, 5 }, { 10, 6 }, { 10, 8 }, { 10, 10 }, { 12, 10 }, { 12, 12 } } };

} // namespace

SlotRegistry<CvTexture>& textureRegistry()
{
    static LastingSlotRegistry<CvTexture> registry(true);
    return registry.get();
}

int astcBlockWidth(std::uint8_t format)
{
    if (format < 21 || format > 48)
        return 0;
    // The linear and sRGB ranges share one table through the modulo: format 38 gives 17 % 14 = 3,
    // the 6x5 footprint.
    return astcFootprints[static_cast<std::size_t>((format - 21) % 14)][0];
}

int astcBlockHeight(std::uint8_t format)
{
    if (format < 21 || format > 48)
        return 0;
    return astcFootprints[static_cast<std::size_t>((format - 21) % 14)][1];
}

CvTexture::CvTexture()
{
    registrySlot_ = textureRegistry().add(this).value_or(SlotRegistry<CvTexture>::noSlot);
}

CvTexture::~CvTexture()
{
    // The GPU object is not destroyed here: the derived part is already gone, so a virtual call
    // could no longer reach the back end.
    textureRegistry().remove(registrySlot_, this);
    framebufferUsers_.clear();
}

void CvTexture::setWrapMode(std::uint8_t mode)
{
    if (wrapLocked_ || mode == wrapMode_)
        return;
    wrapMode_ = mode;
    applyWrapMode();
}

void CvTexture::setFilterMode(std::uint8_t mode)
{
    if (filterLocked_ || mode == filterMode_)
        return;
    filterMode_ = mode;
    applyFilterMode();
}

void CvTexture::enableMultisample()
{
    if (multisample_)
        return;
    multisample_ = true;
    // Zero mip levels means not yet configured, with nothing to release. Otherwise the levels must
    // be uploaded again after the switch.
    if (mipLevels_ != 0)
        releaseGpuTexture();
}

void CvTexture::disableMultisample()
{
    if (!multisample_)
        return;
    multisample_ = false;
    if (mipLevels_ != 0)
        releaseGpuTexture();
}

void CvTexture::configure(std::uint32_t flags, std::int8_t kind, std::uint8_t format, std::uint16_t width,
    std::uint16_t height, std::uint8_t mipLevels, std::uint16_t layerCount)
{
    if (flags == flags_ && kind == kind_ && format == format_ && width == width_ && height == height_
        && mipLevels == mipLevels_ && layerCount == layerCount_)
        return;
    // Released before the fields change, so the back end still sees the configuration the old
    // object was made with.
    if (mipLevels_ != 0)
        releaseGpuTexture();
    flags_ = flags;
    kind_ = kind;
    format_ = format;
    width_ = width;
    height_ = height;
    mipLevels_ = mipLevels;
    layerCount_ = layerCount;
    widthNotPowerOfTwo_ = notPowerOfTwo(width);
    heightNotPowerOfTwo_ = notPowerOfTwo(height);
    // Locks from the previous configuration are lifted first; the modes themselves stay as they
    // were unless a rule below forces them.
    wrapLocked_ = false;
    filterLocked_ = false;
    if (kind == TEXTURE_KIND_CUBE || (flags & TEXTURE_FLAG_RENDER_TARGET) != 0) {
        filterMode_ = FILTER_BILINEAR;
        filterLocked_ = true;
    }
    if ((flags & TEXTURE_FLAG_RENDER_TARGET) != 0) {
        wrapMode_ = WRAP_CLAMP;
        wrapLocked_ = true;
    }
    selectFormat(flags, kind, format, width, height, mipLevels);
}

void CvTexture::resize(std::uint16_t width, std::uint16_t height)
{
    if (width == width_ && height == height_)
        return;
    if (uploadedLevels_ != 0) {
        releaseGpuTexture();
        uploadedLevels_ = 0;
    }
    width_ = width;
    height_ = height;
    widthNotPowerOfTwo_ = notPowerOfTwo(width);
    heightNotPowerOfTwo_ = notPowerOfTwo(height);
}

void CvTexture::setLevelData(const void* bytes, int level, int face, int layer, int byteCount)
{
    // A level beyond the configured count (the levels a PVRTC stand-in drops, or a file that
    // lists more levels than it was configured with) is neither written nor counted: counting
    // it would keep the texture from ever being complete.
    if (level < 0 || level >= mipLevels_)
        return;
    GraphicsLock lock;
    writeLevel(bytes, level, face < 0 ? 0 : face, layer, byteCount);
    // Stops at 255 because the 8-bit counter would otherwise wrap to 0.
    if (uploadedLevels_ < 255)
        ++uploadedLevels_;
}

void CvTexture::releaseGpuTexture()
{
    GraphicsLock lock;
    uploadedLevels_ = 0;
    destroyGpuTexture();
}

void CvTexture::allocateRenderStorage()
{
    if ((flags_ & TEXTURE_FLAG_RENDER_TARGET) == 0)
        return;
    // The storage counts as one uploaded level, which makes a 2D target with a single mip level
    // complete.
    if (uploadedLevels_ < 255)
        ++uploadedLevels_;
    GraphicsLock lock;
    createRenderStorage();
}

bool CvTexture::isComplete() const
{
    // Without this test an unconfigured texture would pass, with 0 levels uploaded and 0 wanted.
    if (mipLevels_ == 0)
        return false;
    // A cube map with 5 mip levels needs 5 * 6 = 30 uploads.
    const int wanted = kind_ == TEXTURE_KIND_CUBE ? mipLevels_ * 6 : mipLevels_;
    return uploadedLevels_ == wanted;
}

void CvTexture::enableCompareMode()
{
    if (compareEnabled_)
        return;
    compareEnabled_ = true;
    applyCompareMode();
}
