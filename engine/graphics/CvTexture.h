// The back-end-neutral GPU texture (2D, 2D array or cube map) and the texture slot table.
#pragma once

#include "engine/graphics/SlotRegistry.h"

#include <cstdint>
#include <vector>

class CvFramebuffer;

// Texture format codes (0..61). Codes 13 and above are compressed on OpenGL ES except the
// depth and stencil codes 59, 60 and 61.
enum TextureFormat : std::uint8_t {
    TEXTURE_FORMAT_NONE = 0,
    TEXTURE_FORMAT_R8 = 1,
    TEXTURE_FORMAT_A8 = 2,
    TEXTURE_FORMAT_L8 = 3,
    TEXTURE_FORMAT_R16F = 4,
    TEXTURE_FORMAT_LA8 = 5,
    TEXTURE_FORMAT_RGB565 = 6,
    TEXTURE_FORMAT_RGBA4444 = 7,
    TEXTURE_FORMAT_RGB8 = 8,
    TEXTURE_FORMAT_RGBA8 = 9,
    TEXTURE_FORMAT_RGBA8UI = 10,
    TEXTURE_FORMAT_RGB10A2 = 11,
    TEXTURE_FORMAT_RG16F = 12,
    TEXTURE_FORMAT_PVRTC_RGB_2BPP = 13,
    TEXTURE_FORMAT_PVRTC_RGBA_2BPP = 14,
    TEXTURE_FORMAT_PVRTC_RGB_4BPP = 15,
    TEXTURE_FORMAT_PVRTC_RGBA_4BPP = 16,
    TEXTURE_FORMAT_DXT1_RGB = 17,
    TEXTURE_FORMAT_DXT1_RGBA = 18,
    TEXTURE_FORMAT_DXT3 = 19,
    TEXTURE_FORMAT_DXT5 = 20,
    TEXTURE_FORMAT_ASTC_FIRST = 21, // 21..34 linear, footprints 4x4 .. 12x12
    TEXTURE_FORMAT_ASTC_SRGB_FIRST = 35, // 35..48 sRGB, same footprints
    TEXTURE_FORMAT_ATC_RGB = 49,
    TEXTURE_FORMAT_ATC_RGBA_EXPLICIT = 50,
    TEXTURE_FORMAT_ATC_RGBA_INTERPOLATED = 51,
    TEXTURE_FORMAT_ETC1_RGB = 52,
    TEXTURE_FORMAT_ETC2_RGB = 53,
    TEXTURE_FORMAT_ETC2_SRGB = 54,
    TEXTURE_FORMAT_ETC2_RGB_A1 = 55,
    TEXTURE_FORMAT_ETC2_SRGB_A1 = 56,
    TEXTURE_FORMAT_ETC2_RGBA = 57,
    TEXTURE_FORMAT_ETC2_SRGB_ALPHA = 58,
    TEXTURE_FORMAT_DEPTH24_STENCIL8 = 59,
    TEXTURE_FORMAT_DEPTH = 60,
    TEXTURE_FORMAT_STENCIL8 = 61,
};
constexpr int textureFormatCount = 62;

// Texture kinds.
enum TextureKind : std::int8_t {
    TEXTURE_KIND_NONE = -1,
    TEXTURE_KIND_2D = 0,
    TEXTURE_KIND_2D_ARRAY = 1,
    TEXTURE_KIND_CUBE = 2,
};

// Texture flags: bit 0 read by shaders, bit 1 render target (flags & 3 == 2: render only).
constexpr std::uint32_t TEXTURE_FLAG_SAMPLED = 1;
constexpr std::uint32_t TEXTURE_FLAG_RENDER_TARGET = 2;

// Wrap modes: 1 clamp to edge, 2 repeat. Filter modes: 1 nearest, 2 bilinear,
// 3 trilinear, 4 anisotropic.
constexpr std::uint8_t WRAP_CLAMP = 1;
constexpr std::uint8_t WRAP_REPEAT = 2;
constexpr std::uint8_t FILTER_NEAREST = 1;
constexpr std::uint8_t FILTER_BILINEAR = 2;
constexpr std::uint8_t FILTER_TRILINEAR = 3;
constexpr std::uint8_t FILTER_ANISOTROPIC = 4;

// Cube faces as the engine numbers them: 0 -Y, 1 +Y, 2 -X, 3 +X, 4 +Z, 5 -Z.

// Made only through `GraphicsFactory::createTexture`, registered at once, unconfigured
// (`mipLevels` 0, `kind` -1). GPU objects are made lazily (first uploaded level, or first
// framebuffer that attaches a render target). Operations that touch the GPU take the
// graphics lock themselves; configuration is plain state.
class CvTexture {
public:
    virtual ~CvTexture();
    CvTexture(const CvTexture&) = delete;
    CvTexture& operator=(const CvTexture&) = delete;

    // Ignored while locked or unchanged.
    virtual void setWrapMode(std::uint8_t mode);
    virtual void setFilterMode(std::uint8_t mode);
    virtual void enableMultisample();
    virtual void disableMultisample();
    // Chooses flags, kind, format, size, mip levels and array layer count; a change
    // releases the GPU object first. Cube maps and render targets are bilinear (locked);
    // render targets are also clamped (locked).
    virtual void configure(std::uint32_t flags, std::int8_t kind, std::uint8_t format, std::uint16_t width,
        std::uint16_t height, std::uint8_t mipLevels, std::uint16_t layerCount);
    // A new level-0 size; releases the GPU object when any level was uploaded.
    virtual void resize(std::uint16_t width, std::uint16_t height);
    // Uploads one level of one face (cube) or layer (array); negative faces count as 0.
    // Levels outside the configured count are ignored.
    // `byteCount` is the size of compressed data (ignored for uncompressed formats).
    virtual void setLevelData(const void* bytes, int level, int face, int layer, int byteCount);
    // Back to the configured state without a GPU object; the owner must upload again.
    virtual void releaseGpuTexture();
    virtual void addFramebufferRef(CvFramebuffer* framebuffer) = 0;
    virtual void removeFramebufferRef(CvFramebuffer* framebuffer) = 0;
    // Marks the texture as the screen's colour (or depth) surface.
    virtual void useAsDisplaySurface() = 0;
    // Gives a render target (flags bit 1) its storage now.
    virtual void allocateRenderStorage();
    virtual void applyCompareMode() = 0;
    virtual void applyWrapMode() = 0;
    virtual void applyFilterMode() = 0;

    // True when every level (of every face of a cube map) is uploaded.
    bool isComplete() const;
    // Turns depth-compare sampling on (once).
    void enableCompareMode();

    std::uint16_t registrySlot() const { return registrySlot_; }
    std::uint16_t layerCount() const { return layerCount_; }
    std::uint8_t mipLevels() const { return mipLevels_; }
    std::uint8_t format() const { return format_; }
    bool widthNotPowerOfTwo() const { return widthNotPowerOfTwo_; }
    bool heightNotPowerOfTwo() const { return heightNotPowerOfTwo_; }
    bool discreteAlpha = false;
    bool sharedDefault = false;
    bool wrapLocked() const { return wrapLocked_; }
    bool filterLocked() const { return filterLocked_; }
    bool compareEnabled() const { return compareEnabled_; }
    bool multisample() const { return multisample_; }
    bool displaySurface() const { return displaySurface_; }
    std::uint8_t uploadedLevels() const { return uploadedLevels_; }
    std::int8_t kind() const { return kind_; }
    std::uint16_t width() const { return width_; }
    std::uint16_t height() const { return height_; }
    std::uint32_t flags() const { return flags_; }
    std::uint8_t wrapMode() const { return wrapMode_; }
    std::uint8_t filterMode() const { return filterMode_; }
    const std::vector<CvFramebuffer*>& framebufferUsers() const { return framebufferUsers_; }
    bool isRenderOnly() const { return (flags_ & 3u) == TEXTURE_FLAG_RENDER_TARGET; }
    bool isDepthOrStencilFormat() const { return format_ >= 59 && format_ <= 61; }

protected:
    CvTexture();

    // Back-end parts of the operations above.
    virtual void selectFormat(std::uint32_t flags, std::int8_t kind, std::uint8_t format, std::uint16_t width,
        std::uint16_t height, std::uint8_t mipLevels)
        = 0;
    virtual void writeLevel(const void* bytes, int level, int face, int layer, int byteCount) = 0;
    virtual void createRenderStorage() = 0;
    virtual void destroyGpuTexture() = 0;

    std::uint16_t layerCount_ = 0;
    std::uint8_t mipLevels_ = 0;
    std::uint8_t format_ = 0;
    bool widthNotPowerOfTwo_ = false;
    bool heightNotPowerOfTwo_ = false;
    bool wrapLocked_ = false;
    bool filterLocked_ = false;
    bool compareEnabled_ = false;
    bool multisample_ = false;
    bool displaySurface_ = false;
    std::uint8_t uploadedLevels_ = 0;
    std::int8_t kind_ = TEXTURE_KIND_NONE;
    std::uint16_t width_ = 0;
    std::uint16_t height_ = 0;
    std::uint32_t flags_ = 0;
    std::uint8_t wrapMode_ = WRAP_REPEAT;
    std::uint8_t filterMode_ = FILTER_BILINEAR;
    std::vector<CvFramebuffer*> framebufferUsers_;

private:
    std::uint16_t registrySlot_ = 0;
};

// The texture slot table. Slot 0 holds the driver's default texture while that texture lives
// (until the graphics are destroyed); a render state whose slot holds no texture binds that
// default texture.
SlotRegistry<CvTexture>& textureRegistry();

// Block footprint width of an ASTC format code (21..48), else 0.
int astcBlockWidth(std::uint8_t format);
// Block footprint height of an ASTC format code (21..48), else 0.
int astcBlockHeight(std::uint8_t format);
