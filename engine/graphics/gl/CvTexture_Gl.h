// The OpenGL ES texture: format tables, lazy GL objects (textures or renderbuffers),
// parameter caches and the stencil companion of depth-stencil targets.
#pragma once

#include "engine/graphics/CvTexture.h"

#include <cstdint>

// GL words of one format code: internal format / pixel format / pixel type / renderbuffer
// format (0 = none; compressed codes carry only the internal format).
struct GlTextureFormat {
    std::uint32_t internalFormat = 0;
    std::uint32_t pixelFormat = 0;
    std::uint32_t pixelType = 0;
    std::uint32_t renderbufferFormat = 0;
};
// The row of the format code for the current API version and driver capabilities.
GlTextureFormat glTextureFormat(std::uint8_t format);
// Forgets the tables built from the driver's capabilities (they are rebuilt on next use).
void resetGlTextureFormatTables();

class CvTexture_Gl : public CvTexture {
public:
    CvTexture_Gl();
    ~CvTexture_Gl() override;

    void addFramebufferRef(CvFramebuffer* framebuffer) override;
    void removeFramebufferRef(CvFramebuffer* framebuffer) override;
    void useAsDisplaySurface() override;
    void applyCompareMode() override;
    void applyWrapMode() override;
    void applyFilterMode() override;
    // Makes the separate STENCIL_INDEX8 texture of a depth-stencil target on devices
    // without packed depth-stencil.
    virtual void createStencilCompanion();
    // The companion, or null.
    CvTexture* getStencilCompanion() const;

    std::uint32_t glName() const { return glName_; }
    bool isRenderbuffer() const { return isRenderbuffer_; }
    bool hasStencilCompanion() const { return hasStencilCompanion_; }
    bool platformOwned() const { return platformOwned_; }
    bool displayStorage() const { return displayStorage_; }
    bool pvrtcFallback() const { return pvrtcFallback_; }
    const GlTextureFormat& glFormat() const { return glFormat_; }
    std::int8_t appliedWrapS() const { return appliedWrapS_; }
    std::int8_t appliedWrapT() const { return appliedWrapT_; }

protected:
    void selectFormat(std::uint32_t flags, std::int8_t kind, std::uint8_t format, std::uint16_t width,
        std::uint16_t height, std::uint8_t mipLevels) override;
    void writeLevel(const void* bytes, int level, int face, int layer, int byteCount) override;
    void createRenderStorage() override;
    void destroyGpuTexture() override;

private:
    void createGlTexture();
    // Binds the texture on unit 0 through the driver's cache; returns the GL target.
    std::uint32_t bindForUpdate();

    bool displayStorage_ = false;
    bool platformOwned_ = false;
    bool reusedName_ = false;
    bool isRenderbuffer_ = false;
    bool hasStencilCompanion_ = false;
    std::int8_t appliedWrapS_ = 0;
    std::int8_t appliedWrapT_ = 0;
    std::uint32_t glName_ = 0;
    GlTextureFormat glFormat_ {};
    std::uint8_t appliedFilter_ = 0;
    std::uint8_t appliedCompare_ = 0;
    bool anisotropyOn_ = false;
    bool pvrtcFallback_ = false;
};
