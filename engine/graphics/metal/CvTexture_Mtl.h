// The Metal texture: the format mapping, the packed sampler key, RGB and luminance-alpha
// widening, the PVRTC fallback, cube slices and memoryless render-only targets.
#pragma once

#include "engine/graphics/CvTexture.h"

#include <cstdint>
#include <memory>

namespace mtl {
class Texture;
enum class PixelFormat : std::uint32_t;
} // namespace mtl

class CvTexture_Mtl : public CvTexture {
public:
    // Bits of the packed sampler key read by the driver's sampler cache.
    static constexpr std::uint32_t samplerLinearMin = 1u << 0;
    static constexpr std::uint32_t samplerLinearMag = 1u << 1;
    static constexpr int samplerMipShift = 2;
    static constexpr int samplerRShift = 4;
    static constexpr int samplerSShift = 7;
    static constexpr int samplerTShift = 10;
    static constexpr int samplerCompareShift = 13;
    static constexpr int samplerAnisotropyShift = 18;
    static constexpr std::uint32_t samplerMipLinear = 2;
    static constexpr std::uint32_t samplerAddressRepeat = 2;
    static constexpr std::uint32_t samplerCompareLessEqual = 3;
    static constexpr std::uint32_t samplerMaxAnisotropy = 16;

    CvTexture_Mtl();
    ~CvTexture_Mtl() override;

    void addFramebufferRef(CvFramebuffer* framebuffer) override;
    void removeFramebufferRef(CvFramebuffer* framebuffer) override;
    void useAsDisplaySurface() override;
    void applyCompareMode() override { updateSamplerKey(); }
    void applyWrapMode() override { updateSamplerKey(); }
    void applyFilterMode() override { updateSamplerKey(); }

    void updateSamplerKey();
    std::uint32_t samplerKey() const { return samplerKey_; }
    mtl::Texture* metalTexture() const { return texture_.get(); }
    const std::shared_ptr<mtl::Texture>& metalTextureHandle() const { return texture_; }
    bool expandRgbToRgba() const { return expandRgbToRgba_; }
    bool expandLaToRgba() const { return expandLaToRgba_; }
    bool pvrtcFallback() const { return pvrtcFallback_; }

    // The Metal pixel format of a format code (Invalid outside 1-61 and for unmapped codes).
    static mtl::PixelFormat pixelFormatOf(std::uint8_t format);
    // Bytes per row of a level `width` pixels wide (0 where the platform wants none).
    static std::size_t bytesPerRow(std::uint8_t format, int width);
    // The Metal slice of an engine cube face (0..5).
    static int cubeSlice(int face);

protected:
    void selectFormat(std::uint32_t flags, std::int8_t kind, std::uint8_t format, std::uint16_t width,
        std::uint16_t height, std::uint8_t mipLevels) override;
    void writeLevel(const void* bytes, int level, int face, int layer, int byteCount) override;
    void createRenderStorage() override;
    void destroyGpuTexture() override;

private:
    void createMetalTexture();

    std::uint32_t samplerKey_ = 0;
    std::shared_ptr<mtl::Texture> texture_;
    bool expandRgbToRgba_ = false;
    bool expandLaToRgba_ = false;
    bool pvrtcFallback_ = false;
};
