// The OpenGL ES 2 and 3 graphics driver: extension and limit probe, and the shadow copy of
// the GL state that keeps redundant GL calls from being issued.
#pragma once

#include "engine/graphics/CvGraphicsDriver.h"
#include "engine/graphics/PipelineState.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Every state operation compares with its cached value and calls GL only on a change. The
// cache is valid while nothing changes GL state behind the driver's back; it is reset by
// `detectCapabilities`. Runs on the thread that holds the graphics lock (and the context).
//
// Codes shared with the render state: compare codes 0 never .. 7 always (GL_NEVER + code);
// stencil operations 0 keep, 1 replace, 2 incr, 3 decr, 4 invert, 5 incr-wrap, 6 decr-wrap,
// 7 zero; texture target kinds 0 2D, 1 2D array, 2 cube map; primitive kinds 0..6.
class GraphicsDriver_Gl : public CvGraphicsDriver {
public:
    // Reads the GL version, vendor and renderer strings (the program stops when one is
    // missing) and makes the driver's device objects. Needs a current context.
    GraphicsDriver_Gl();
    ~GraphicsDriver_Gl() override;

    bool supportsAstc() const override { return astc; }
    bool supportsPvrtc() const override { return pvrtc; }
    bool supportsAtc() const override { return atc; }
    bool supportsS3tc() const override { return s3tc; }
    bool supportsEtc1() const override { return etc1; }
    bool supportsEtc2() const override { return etc2; }
    bool isGlBackend() const override { return true; }

    void detectCapabilities() override;
    void setDepthRange(float nearValue, float farValue) override;
    void setViewportArray(const std::int32_t* rectangles, int count) override;
    void setViewport(int x, int y, int width, int height, float nearValue, float farValue) override;
    std::array<std::int32_t, 4> getViewport() const override { return viewport; }
    void setScissor(std::uint64_t packed) override;
    std::uint64_t getScissor() const override { return scissorRect; }
    void bindTexture(int unit, CvTexture* texture) override;
    void setLineWidth(int width) override;
    void onResourcesReleased() override { }
    void warmUpShaders(const std::vector<ShaderWarmUpEntry>& list) override;
    void readPixels(int x, int y, int width, int height, int components, std::uint8_t* out) override;
    std::vector<std::uint8_t> readTexturePixels(CvTexture* texture) override;
    void endRenderEncoding() override { }
    void onBeginFrame() override { }
    void onBeginCommandBuffer() override { }
    void onPresent() override;
    virtual void setClearColor(float r, float g, float b, float a);

    // True when the extension list holds the name followed by one space.
    bool hasExtension(const char* name) const;
    // Applies the pipeline state word (cull, depth, depth range, stencil, scissor; fields in
    // PipelineState.h). The scissor is used only with `PipelineState::SCISSOR_TEST`.
    void applyPipelineState(std::uint64_t scissor, std::uint64_t state);
    void setCullFace(bool back);
    void disableCullFace();
    void enableDepthTest(bool on);
    void setDepthFunc(std::uint8_t code);
    void enableDepthWrite(bool on);
    void enableStencilTest(bool on);
    void enableScissorTest();
    void disableScissorTest();
    void enableColorWrite();
    void disableColorWrite();
    // Turns colour writes off for the attachments in `slots` (bit per attachment) and on for
    // the others, where the context has per-attachment masks; a program that reads an
    // attachment through framebuffer fetch without writing it would otherwise store back
    // whatever the driver keeps for it (llvmpipe loses the other attachments' contents).
    void maskColorAttachments(std::uint8_t slots);
    void enableBlend();
    void disableBlend();
    // face: 0 back, 1 front.
    void setStencilOps(int face, std::uint8_t stencilFail, std::uint8_t depthFail, std::uint8_t pass);
    void setStencilFunc(std::uint8_t code, std::int32_t ref, std::int32_t readMask);
    void setStencilWriteMask(std::int32_t mask);
    // 0 alpha, 1 additive, 2 subtractive.
    void setBlendMode(std::uint8_t mode);
    void useProgram(std::uint32_t program);
    void bindRenderbuffer(std::uint32_t name);
    void bindReadFramebuffer(std::uint32_t name);
    void bindDrawFramebuffer(std::uint32_t name);
    void bindFramebuffer(std::uint32_t name);
    // Returns the GL target of the kind (TEXTURE_2D for unknown kinds).
    std::uint32_t bindTextureOnUnit(int kind, int unit, std::uint32_t name);
    // Called when a texture name is deleted: every unit and kind holding it is bound to 0.
    void unbindTextureEverywhere(std::uint32_t name);
    void bindUniformBufferRange(int binding, std::uint32_t buffer, std::int32_t offset, std::int32_t size);
    // Called when a uniform buffer is deleted.
    void forgetUniformBuffer(std::uint32_t buffer);
    static std::uint32_t primitiveMode(int kind);
    static std::uint8_t uniformTypeCode(std::uint32_t glType);
    static std::uint32_t textureTarget(int kind);
    static std::uint32_t stencilOp(std::uint8_t code);
    // The API version is 30 or more.
    static bool isEs3();

    std::string extensions;
    bool astc = false;
    bool pvrtc = false;
    bool atc = false;
    bool s3tc = false;
    bool etc1 = false;
    bool etc2 = false;
    bool cullEnabled = false;
    bool cullBack = true;
    bool depthTestEnabled = false;
    std::uint8_t depthFunc = 1;
    bool stencilTestEnabled = false;
    bool depthWriteEnabled = true;
    bool colorWriteEnabled = true;
    // The attachments masked by maskColorAttachments (0 after every whole-mask change).
    std::uint8_t maskedColorAttachments = 0;
    bool scissorTestEnabled = false;
    std::uint64_t scissorRect = 0;
    bool blendEnabled = false;
    std::uint8_t blendMode = 0;
    std::uint8_t stencilFunc = 7;
    std::int32_t stencilRef = 255;
    std::int32_t stencilReadMask = 255;
    std::int32_t stencilWriteMask = -1;
    std::array<std::uint8_t, 3> backStencilOps {};
    std::array<std::uint8_t, 3> frontStencilOps {};
    std::uint32_t currentProgram = 0;
    std::uint32_t currentRenderbuffer = 0;
    std::uint32_t drawFramebuffer = 0;
    std::uint32_t readFramebuffer = 0;
    std::int32_t activeTextureUnit = 0;
    std::array<std::array<std::uint32_t, 16>, 3> boundTextures {};
    std::int32_t lineWidth = 1;
    std::array<float, 2> depthRange { 0.0f, 1.0f };
    std::array<std::int32_t, 4> viewport { 0, 0, 100, 100 };
    std::array<float, 4> clearColor { 0.0f, 0.0f, 0.0f, 1.0f };
    std::int32_t maxUniformBufferBindings = 0;
    struct UniformBufferBinding {
        std::int32_t buffer = -1;
        std::int32_t offset = -1;
        std::int32_t size = -1;
    };
    std::vector<UniformBufferBinding> uniformBufferBindings;

private:
    // The steps of detectCapabilities.
    void readExtensionList(bool es3);
    void detectExtensionFeatures(bool es3);
    void detectUniformBufferLimits(bool es3);
    void detectGraphicsCapabilities(bool es3, int units);
    void resetRenderState();
    void resetBindings(bool es3, int units);
    bool probeStencilRenderTarget();
};

// The driver when the active one is the OpenGL ES driver, else null.
GraphicsDriver_Gl* getGlDriver();
