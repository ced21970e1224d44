// The abstract graphics driver: device capabilities, screen framebuffers, frame framing,
// viewport/scissor/texture state with skip-if-unchanged caches, and shader warm-up.
#pragma once

#include "engine/graphics/BuiltinUniformValues.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CvBuffer;
class CvIndexBuffer;
class CvRenderableObject;
class CvShader;
class CvShaderPipeline;
class CvShaderUniformLinker;
class CvTexture;
class CvUniformBuffer;

// Uniform-block kinds.
enum UniformBlockKind : std::uint8_t {
    BLOCK_GENERIC = 0,
    BLOCK_GLOBAL = 1,
    BLOCK_TRANSFORM = 2,
    BLOCK_MATERIAL = 3,
    BLOCK_BONES = 4,
    BLOCK_LIGHT = 5,
};
constexpr int uniformBlockKindCount = 6;
// "Generic", "Global", "Transform", "Material", "Bones", "Light"; "" for other values.
const char* uniformBlockKindName(int kind);
// Raw size in bytes of one instance of the block kind: 0, 108, 128, 48, 4352, 72; 0 otherwise.
std::int32_t rawBlockSize(int kind);

// Packed scissor rectangle: bits 0-15 x (signed), 16-31 y (signed), 32-47 width, 48-63 height.
constexpr std::uint64_t packScissor(int x, int y, int width, int height)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint16_t>(x)))
        | (static_cast<std::uint64_t>(static_cast<std::uint16_t>(y)) << 16)
        | (static_cast<std::uint64_t>(static_cast<std::uint16_t>(width)) << 32)
        | (static_cast<std::uint64_t>(static_cast<std::uint16_t>(height)) << 48);
}

// The four fields of a packed scissor rectangle (x and y signed).
struct ScissorFields {
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
};
constexpr ScissorFields unpackScissor(std::uint64_t packed)
{
    return { static_cast<std::int16_t>(packed & 0xFFFF), static_cast<std::int16_t>((packed >> 16) & 0xFFFF),
        static_cast<std::uint16_t>((packed >> 32) & 0xFFFF), static_cast<std::uint16_t>((packed >> 48) & 0xFFFF) };
}

// A shader to prepare ahead of use: its name and 128-bit shader key.
class IGraphics;

struct ShaderWarmUpEntry {
    std::string name;
    std::array<std::uint8_t, 16> key {};
};

// One global instance (of the back-end's class), made on graphics-context event 5. All
// operations run on the thread that holds the graphics lock.
class CvGraphicsDriver {
public:
    virtual ~CvGraphicsDriver();
    CvGraphicsDriver(const CvGraphicsDriver&) = delete;
    CvGraphicsDriver& operator=(const CvGraphicsDriver&) = delete;

    virtual bool supportsAstc() const = 0;
    virtual bool supportsPvrtc() const = 0;
    virtual bool supportsAtc() const = 0;
    virtual bool supportsS3tc() const = 0;
    virtual bool supportsEtc1() const = 0;
    virtual bool supportsEtc2() const = 0;
    virtual bool isGlBackend() const = 0;

    // Makes the screen framebuffer set: `count` framebuffers, each with a display-surface
    // colour texture and a depth texture of the given format codes at the screen size.
    virtual void createScreenFramebuffers(int count, int colorFormat, int depthFormat);
    // Hands the shared renderable to the release lists and drops the screen GPU objects.
    virtual void releaseDeviceResources();
    // Makes the renderable object for immediate draws (called by the graphics front object).
    virtual void createSharedRenderable();
    virtual void reservedHook() { }
    // Starts a frame: no current framebuffer, screen framebuffers resized to the screen.
    virtual void beginFrame();
    virtual void beginCommandBuffer();
    // Presents, then forgets the current framebuffer.
    virtual void endFrame();
    // Sets the shader's built-in uniforms for a draw through `pipeline`: values held in
    // memory go to their linkers, block members are left to the uniform buffers, and values
    // computed per draw (source 0) by their semantic code. `encoderArgument` is passed on to
    // the linkers (none on OpenGL ES). A linker is never handed more bytes than its source
    // holds: the elements of its count past them go as zeros.
    void applyBuiltinUniforms(CvShader* shader, const CvShaderPipeline* pipeline, void* encoderArgument);
    // What the values computed for one draw are made of: the current camera, the bound
    // transform record (identity when none fits), the screen, the cascades and the main light.
    static BuiltinDrawInputs gatherDrawInputs(const CvShader& shader, const IGraphics& graphics);
    // Prepares one shader variant (nothing when it is warmed up already).
    virtual void warmUpShader(const std::string& name, const std::array<std::uint8_t, 16>& key);

    // Probes extensions and limits, sets the capability flags and resets the GL state.
    virtual void detectCapabilities() = 0;
    virtual void setDepthRange(float nearValue, float farValue) = 0;
    // `count` rectangles of four int32 (x, y, width, height).
    virtual void setViewportArray(const std::int32_t* rectangles, int count) = 0;
    // Skipped while `viewportLocked`.
    virtual void setViewport(int x, int y, int width, int height, float nearValue, float farValue) = 0;
    virtual std::array<std::int32_t, 4> getViewport() const = 0;
    // Skipped while `scissorLocked` or when equal to the cached rectangle.
    virtual void setScissor(std::uint64_t packed) = 0;
    virtual std::uint64_t getScissor() const = 0;
    // Binds a complete texture to the unit; null or an incomplete texture unbinds the unit.
    virtual void bindTexture(int unit, CvTexture* texture) = 0;
    virtual void setLineWidth(int width) = 0;
    CvRenderableObject* getSharedRenderable() const { return sharedRenderable; }
    virtual void onResourcesReleased() = 0;
    virtual void warmUpShaders(const std::vector<ShaderWarmUpEntry>& list) = 0;
    // Reads RGBA (components 4) or RGB bytes of the bound framebuffer, bottom row first.
    virtual void readPixels(int x, int y, int width, int height, int components, std::uint8_t* out) = 0;
    // The texture's level-0 RGBA bytes (width x height x 4).
    virtual std::vector<std::uint8_t> readTexturePixels(CvTexture* texture) = 0;
    virtual void endRenderEncoding() = 0;
    virtual void onBeginFrame() = 0;
    virtual void onBeginCommandBuffer() = 0;
    virtual void onPresent() = 0;

    // The shared default texture (slot 0 of the texture registry; never complete).
    CvTexture* getDefaultTexture() const { return defaultTexture_.get(); }
    // Recomputes `blockSizes` from `uniformBufferAlignment`.
    void computeBlockSizes();

    bool allowSinglePassCascades = true;
    bool allowFramebufferFetch = true;
    bool drawCascadesInstanced = false;
    bool drawCascadesRepeated = false;
    bool viewportLocked = false;
    bool scissorLocked = false;
    std::int32_t uniformBufferAlignment = 1;
    std::array<std::int32_t, uniformBlockKindCount> blockSizes {};
    std::int32_t maxTextureUnits = 0;
    bool supportsShadowSamplers = false;
    bool supportsHalfFloatColorBuffer = false;
    bool supportsMultiview = false;
    bool supportsMultiviewMultisample = false;
    bool supportsViewportArrays = false;
    bool alphaTexturesUseAlpha = false;
    CvRenderableObject* sharedRenderable = nullptr;

protected:
    CvGraphicsDriver();
    // Makes the slot-0 buffers, the default texture and the default renderable through the
    // factory. Back-end constructors call it once their own state is ready.
    void createDeviceObjects();
    // The common teardown at the end of every back-end destructor.
    void destroyDeviceObjects();

private:
    // Sends the linker's `count` elements from `value`, of which only the first `available`
    // bytes may be read; a shorter value is copied into the zero-filled scratch area first.
    void sendBounded(CvShaderUniformLinker& linker, const void* value, std::size_t available, bool skipFragment,
        void* encoderArgument);

    std::vector<std::uint8_t> uniformScratch_;
    std::unique_ptr<CvBuffer> slotZeroBuffer_;
    std::unique_ptr<CvIndexBuffer> slotZeroIndexBuffer_;
    std::unique_ptr<CvUniformBuffer> slotZeroUniformBuffer_;
    std::unique_ptr<CvTexture> defaultTexture_;
    std::unique_ptr<CvRenderableObject> defaultRenderable_;
    bool deviceObjectsDestroyed_ = false;
};

// The 32x32 transparent black texture bound for missing textures on Metal (made on first use).
CvTexture* getEmptyTexture();
