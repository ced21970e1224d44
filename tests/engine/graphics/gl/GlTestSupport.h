// Test support for the OpenGL ES back-end: a surfaceless context per test (OpenGL ES 3 or a
// forced OpenGL ES 2), the graphics created on it, a counting layer over the GL table, and
// a tiny textured-quad program.
#pragma once

#include "engine/graphics/CvBuffer.h"
#include "engine/graphics/CvFramebuffer.h"
#include "engine/graphics/CvIndexBuffer.h"
#include "engine/graphics/CvRenderableObject.h"
#include "engine/graphics/CvTexture.h"
#include "engine/graphics/CvUniformBuffer.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/graphics/gl/CvTexture_Gl.h"
#include "engine/graphics/gl/GlApi.h"
#include "engine/graphics/gl/GraphicsFactory_Gl.h"
#include "engine/platform/host/EglContext.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Counts every call made through the GL table while installed, by GL function name
// ("glBindTexture", with the prefix).
class GlCallCounter {
public:
    GlCallCounter();
    ~GlCallCounter();
    GlCallCounter(const GlCallCounter&) = delete;
    GlCallCounter& operator=(const GlCallCounter&) = delete;

    int count(const std::string& name) const;
    int total() const;
    void clear();
    std::map<std::string, int> counts() const;
};

// A queue that draws nothing and reads the screen back where it stands in its pass (in the
// overlay list: the frame as the lighting left it, before the frame ends).
class ReadbackQueue : public RenderQueue {
public:
    ReadbackQueue(int width, int height);
    void render(bool& maskReset, bool recycle) override;
    void clear() override { }
    std::vector<std::uint8_t> pixels;

private:
    int width_;
    int height_;
};

// Puts every graphics registry and global back to its start state.
void resetGraphicsForTests();
// Installs the OpenGL ES shader module and empties the shader and shader-source caches.
void resetShadersForTests();

enum class GlVersion { Es3, Es2 };
std::string glVersionName(const testing::TestParamInfo<GlVersion>& info);

// Each test gets its own context (ES 3 or forced ES 2) with the graphics created on it,
// a 64 x 48 screen (or the fixture's `surfaceSize`) and the graphics lock held for the test body.
class GlGraphicsTest : public testing::TestWithParam<GlVersion> {
protected:
    static constexpr int screenWidth = 64;
    static constexpr int screenHeight = 48;

    void SetUp() override;
    void TearDown() override;
    bool es3() const { return GetParam() == GlVersion::Es3; }
    // The screen's size in pixels; a fixture drawing larger pictures returns its own.
    virtual std::array<int, 2> surfaceSize() const { return { screenWidth, screenHeight }; }

    // A sampled RGBA8 colour texture of the given size, owned by the test.
    CvTexture* makeColorTarget(int width, int height, std::uint8_t format = TEXTURE_FORMAT_RGBA8);
    CvTexture* makeDepthTarget(int width, int height, std::uint8_t format = TEXTURE_FORMAT_DEPTH24_STENCIL8,
        std::uint32_t flags = TEXTURE_FLAG_RENDER_TARGET);
    CvFramebuffer* makeFramebuffer();
    // RGBA pixels of the bound framebuffer, bottom row first.
    std::vector<std::uint8_t> readPixels(int width, int height);
    static std::array<std::uint8_t, 4> pixelAt(const std::vector<std::uint8_t>& pixels, int width, int x, int y);

    // Draws a quad over normalised coordinates [x0, x1] x [y0, y1] at depth z, coloured by
    // the texture bound to unit 0 (`textured`) or by `color`. Uses the driver's program
    // cache; leaves all other state to the caller.
    void drawQuad(
        float x0, float y0, float x1, float y1, float z, bool textured, std::array<float, 4> color = { 1, 1, 1, 1 });

    // Render items through the material shader: resets the shader, light and mask tables,
    // makes the shader-state controllers and a queue (registered under `queueTag`, depth test
    // and writes off, so flat quads at one depth all show) and binds a cleared `size` x `size`
    // framebuffer with depth and stencil. `endItemDrawing` undoes it.
    std::unique_ptr<RenderQueue> startItemDrawing(int queueTag, int size, CvFramebuffer*& framebuffer);
    void endItemDrawing(int queueTag);
    // Whole frames through the material shader: fresh shader caches, the lighting key mask
    // and the shader-state controllers; `endMaterialShaders` drops them again.
    static void startMaterialShaders();
    static void endMaterialShaders();

    std::unique_ptr<EglContext> context_;
    std::vector<std::unique_ptr<CvTexture>> textures_;
    std::vector<std::unique_ptr<CvFramebuffer>> framebuffers_;
    GLuint program_ = 0;
    GLuint quadBuffer_ = 0;
    GLint colorLocation_ = -1;
    GLint texturedLocation_ = -1;
};
