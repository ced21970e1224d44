/*
 * Exercises the GL texture class on ES 3 and ES 2 contexts, mostly by uploading texels, drawing a
 * quad and reading the pixels back. A texture is configured first, then filled level by level, and
 * counts as complete once the levels it needs have arrived. Other tests read its state or count GL
 * calls to check filtering, wrapping, the stencil companion and cleanup. The last test stands
 * apart: in a context of its own it compares the software ETC1 decoder with the decoding done by
 * GL.
 */
#include "GlTestSupport.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/gl/GraphicsDriver_Gl.h"
#include "engine/resources/Etc1Decoder.h"

#include <cstring>

namespace {

using TextureGl = GlGraphicsTest;
using Rgba = std::array<std::uint8_t, 4>;

// One row of the format table: what to upload and which colour a shader should get from it.
struct FormatCase {
    std::uint8_t format;
    std::vector<std::uint8_t> texel; // one texel, repeated over the 2 x 2 texture
    Rgba es2; // sampled colour on OpenGL ES 2
    Rgba es3; // sampled colour on OpenGL ES 3
    // When set, the row is skipped on ES 2 and its es2 colour is left empty.
    bool es3Only;
};

// Multi-byte texels are written low byte first. RGB565 { 0x00, 0xF8 } is 0xF800, full red;
// RGBA4444 0x0F0F has green and alpha at 15; RGB10A2 0xC00003FF has red 1023 and alpha 3. A8
// differs by context: ES 2 samples it as alpha, while ES 3 returns the value in red with alpha
// 255.
std::vector<FormatCase> formatCases()
{
    // 16-bit halves: 1.0 = 0x3C00, 0.5 = 0x3800.
    return {
        { TEXTURE_FORMAT_R8, { 200 }, { 200, 0, 0, 255 }, { 200, 0, 0, 255 }, false },
        { TEXTURE_FORMAT_A8, { 90 }, { 0, 0, 0, 90 }, { 90, 0, 0, 255 }, false },
        { TEXTURE_FORMAT_L8, { 70 }, { 70, 70, 70, 255 }, { 70, 70, 70, 255 }, false },
        { TEXTURE_FORMAT_LA8, { 70, 140 }, { 70, 70, 70, 140 }, { 70, 70, 70, 140 }, false },
        { TEXTURE_FORMAT_RGB565, { 0x00, 0xF8 }, { 255, 0, 0, 255 }, { 255, 0, 0, 255 }, false },
        { TEXTURE_FORMAT_RGBA4444, { 0x0F, 0x0F }, { 0, 255, 0, 255 }, { 0, 255, 0, 255 }, false },
        { TEXTURE_FORMAT_RGB8, { 10, 20, 30 }, { 10, 20, 30, 255 }, { 10, 20, 30, 255 }, false },
        { TEXTURE_FORMAT_RGBA8, { 10, 20, 30, 40 }, { 10, 20, 30, 40 }, { 10, 20, 30, 40 }, false },
        { TEXTURE_FORMAT_R16F, { 0x00, 0x3C }, {}, { 255, 0, 0, 255 }, true },
        { TEXTURE_FORMAT_RGB10A2, { 0xFF, 0x03, 0x00, 0xC0 }, {}, { 255, 0, 0, 255 }, true },
        { TEXTURE_FORMAT_RG16F, { 0x00, 0x38, 0x00, 0x3C }, {}, { 128, 255, 0, 255 }, true },
    };
}

TEST_P(TextureGl, DrawsAQuadFromEverySampledFormat)
{
    CvFramebuffer* framebuffer = makeFramebuffer();
    framebuffer->attachColor(0, makeColorTarget(2, 2), LOAD_CLEAR, STORE_STORE);
    framebuffer->buildAttachments();
    for (const FormatCase& c : formatCases()) {
        if (c.es3Only && !es3())
            continue;
        std::unique_ptr<CvTexture> texture = getGraphicsFactory()->createTexture();
        texture->configure(TEXTURE_FLAG_SAMPLED, TEXTURE_KIND_2D, c.format, 2, 2, 1, 0);
        texture->setFilterMode(FILTER_NEAREST);
        // Four equal texels packed without padding, so RGB8 gives rows of 6 bytes and 12 bytes in
        // all. The upload has to cope with rows that are not a multiple of four bytes.
        std::vector<std::uint8_t> bytes;
        for (int i = 0; i < 4; ++i)
            bytes.insert(bytes.end(), c.texel.begin(), c.texel.end());
        texture->setLevelData(bytes.data(), 0, 0, 0, static_cast<int>(bytes.size()));
        ASSERT_TRUE(texture->isComplete());
        framebuffer->bind();
        getGlDriver()->applyPipelineState(0, 0);
        getGraphicsDriver()->bindTexture(0, texture.get());
        drawQuad(-1, -1, 1, 1, 0, true);
        // All four texels are equal, so any pixel would do; orientation is the subject of
        // SamplesTexelsInPlace.
        const Rgba got = pixelAt(readPixels(2, 2), 2, 1, 1);
        const Rgba want = es3() ? c.es3 : c.es2;
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_NEAR(got[k], want[k], 2) << "format " << int(c.format) << " channel " << k;
        // The texture is destroyed at the end of this pass, so it is taken off its unit first.
        getGraphicsDriver()->bindTexture(0, nullptr);
    }
}

TEST_P(TextureGl, DrawsAQuadFromEachCompressedFormatTheContextSamples)
{
    // One 4 x 4 block each: ETC1/ETC2 individual mode with base colour (15, 0, 0) and all
    // pixel indices 0 (modifier +2); DXT1 with colour 0 pure red and all indices 0.
    const std::vector<std::uint8_t> etcBlock { 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 };
    // Colour 0 is stored low byte first as 0xF800. Index 0 selects it directly, so no interpolated
    // colour is involved.
    const std::vector<std::uint8_t> dxtBlock { 0x00, 0xF8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 };
    GraphicsDriver_Gl* driver = getGlDriver();
    struct Case {
        std::uint8_t format;
        bool supported;
        const std::vector<std::uint8_t>* block;
        Rgba expected;
    };
    const std::vector<Case> cases {
        { TEXTURE_FORMAT_ETC1_RGB, driver->supportsEtc1(), &etcBlock, { 255, 2, 2, 255 } },
        { TEXTURE_FORMAT_ETC2_RGB, driver->supportsEtc2(), &etcBlock, { 255, 2, 2, 255 } },
        { TEXTURE_FORMAT_DXT1_RGB, driver->supportsS3tc(), &dxtBlock, { 255, 0, 0, 255 } },
    };
    CvFramebuffer* framebuffer = makeFramebuffer();
    framebuffer->attachColor(0, makeColorTarget(4, 4), LOAD_CLEAR, STORE_STORE);
    framebuffer->buildAttachments();
    // Counts the formats actually drawn, so that a context supporting none reports a skip rather
    // than an empty pass.
    int tested = 0;
    for (const Case& c : cases) {
        if (!c.supported)
            continue;
        ++tested;
        std::unique_ptr<CvTexture> texture = getGraphicsFactory()->createTexture();
        texture->configure(TEXTURE_FLAG_SAMPLED, TEXTURE_KIND_2D, c.format, 4, 4, 1, 0);
        texture->setFilterMode(FILTER_NEAREST);
        // For compressed data the byte count is the block's size, 8, not width x height x bytes
        // per pixel.
        texture->setLevelData(c.block->data(), 0, 0, 0, static_cast<int>(c.block->size()));
        framebuffer->bind();
        driver->applyPipelineState(0, 0);
        driver->bindTexture(0, texture.get());
        drawQuad(-1, -1, 1, 1, 0, true);
        const Rgba got = pixelAt(readPixels(4, 4), 4, 1, 2);
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_NEAR(got[k], c.expected[k], 2) << "format " << int(c.format) << " channel " << k;
        driver->bindTexture(0, nullptr);
    }
    if (tested == 0)
        GTEST_SKIP() << "the context samples none of these compressed formats";
}

TEST_P(TextureGl, SamplesTexelsInPlace)
{
    CvFramebuffer* framebuffer = makeFramebuffer();
    framebuffer->attachColor(0, makeColorTarget(2, 2), LOAD_CLEAR, STORE_STORE);
    framebuffer->buildAttachments();
    std::unique_ptr<CvTexture> texture = getGraphicsFactory()->createTexture();
    texture->configure(TEXTURE_FLAG_SAMPLED, TEXTURE_KIND_2D, TEXTURE_FORMAT_RGBA8, 2, 2, 1, 0);
    texture->setFilterMode(FILTER_NEAREST);
    // Red and green in the first row, blue and white in the second. With four different colours, a
    // flip or mirror along either axis changes the result.
    const std::uint8_t texels[16] = { 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255 };
    texture->setLevelData(texels, 0, 0, 0, 16);
    framebuffer->bind();
    getGlDriver()->applyPipelineState(0, 0);
    getGraphicsDriver()->bindTexture(0, texture.get());
    drawQuad(-1, -1, 1, 1, 0, true);
    const std::vector<std::uint8_t> pixels = readPixels(2, 2);
    // Nearest filtering on a target of the same size maps one texel to one pixel, and channels of
    // 0 and 255 need no tolerance, so the images must be identical.
    EXPECT_EQ(std::vector<std::uint8_t>(texels, texels + 16), pixels);
}

TEST_P(TextureGl, ConfiguringTwiceWithTheSameValuesReleasesNothing)
{
    std::unique_ptr<CvTexture> texture = getGraphicsFactory()->createTexture();
    texture->configure(TEXTURE_FLAG_SAMPLED, TEXTURE_KIND_2D, TEXTURE_FORMAT_RGBA8, 4, 4, 1, 0);
    const std::vector<std::uint8_t> bytes(64, 7);
    texture->setLevelData(bytes.data(), 0, 0, 0, 64);
    GlCallCounter counter;
    texture->configure(TEXTURE_FLAG_SAMPLED, TEXTURE_KIND_2D, TEXTURE_FORMAT_RGBA8, 4, 4, 1, 0);
    // An identical configuration must not touch GL at all and must keep the uploaded texels.
    EXPECT_EQ(counter.total(), 0);
    EXPECT_TRUE(texture->isComplete());
    // A new width makes the old storage unusable: the GL texture is deleted, and the object is
    // incomplete until its data is uploaded again.
    texture->configure(TEXTURE_FLAG_SAMPLED, TEXTURE_KIND_2D, TEXTURE_FORMAT_RGBA8, 8, 4, 1, 0);
    EXPECT_EQ(counter.count("glDeleteTextures"), 1);
    EXPECT_FALSE(texture->isComplete());
}

TEST_P(TextureGl, NonSquarePvrtcBecomesSixteenSquareWhite)
{
    std::unique_ptr<CvTexture> odd = getGraphicsFactory()->createTexture();
    // The sides differ, so the texture replaces the request with a single-level 16 x 16 RGBA8
    // image. Callers therefore have to ask the texture for its size and format instead of relying
    // on what they passed in.
    odd->configure(TEXTURE_FLAG_SAMPLED, TEXTURE_KIND_2D, TEXTURE_FORMAT_PVRTC_RGBA_4BPP, 256, 128, 9, 0);
    EXPECT_EQ(odd->width(), 16);
    EXPECT_EQ(odd->height(), 16);
    EXPECT_EQ(odd->mipLevels(), 1);
    EXPECT_EQ(odd->format(), TEXTURE_FORMAT_RGBA8);
    // The caller uploads all nine levels of its file; only level 0 counts, so the stand-in is
    // complete.
    for (int level = 0; level < 9; ++level)
        odd->setLevelData(nullptr, level, 0, 0, 0);
    EXPECT_TRUE(odd->isComplete());
    // The content is white in all 1024 bytes although the caller passed null data.
    EXPECT_EQ(getGraphicsDriver()->readTexturePixels(odd.get()), std::vector<std::uint8_t>(16 * 16 * 4, 0xFF));

    // A square texture keeps its format and all nine levels, from 256 down to 1. No data is
    // uploaded, so only the configuration is checked.
    std::unique_ptr<CvTexture> square = getGraphicsFactory()->createTexture();
    square->configure(TEXTURE_FLAG_SAMPLED, TEXTURE_KIND_2D, TEXTURE_FORMAT_PVRTC_RGBA_4BPP, 256, 256, 9, 0);
    EXPECT_EQ(square->format(), TEXTURE_FORMAT_PVRTC_RGBA_4BPP);
    EXPECT_EQ(square->mipLevels(), 9);
}

TEST_P(TextureGl, RepeatsOnlyAlongPowerOfTwoAxes)
{
    std::unique_ptr<CvTexture> texture = getGraphicsFactory()->createTexture();
    // 100 is not a power of two and 64 is. ES 2 core cannot repeat along a side such as 100, so S
    // is clamped while T keeps the repeat a new texture starts with. The same rule is expected on
    // ES 3.
    texture->configure(TEXTURE_FLAG_SAMPLED, TEXTURE_KIND_2D, TEXTURE_FORMAT_RGBA8, 100, 64, 1, 0);
    const std::vector<std::uint8_t> bytes(100 * 64 * 4, 1);
    texture->setLevelData(bytes.data(), 0, 0, 0, static_cast<int>(bytes.size()));
    auto* glTexture = static_cast<CvTexture_Gl*>(texture.get());
    EXPECT_EQ(glTexture->appliedWrapS(), WRAP_CLAMP);
    EXPECT_EQ(glTexture->appliedWrapT(), WRAP_REPEAT);
    GLint wrapT = 0;
    // GL returns parameters of the texture bound to the active unit, so the texture is bound
    // before the query.
    getGlDriver()->bindTextureOnUnit(0, 0, glTexture->glName());
    glApi().GetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
    EXPECT_EQ(wrapT, GL_REPEAT);
    GlCallCounter counter;
    texture->setWrapMode(WRAP_CLAMP);
    // S is clamped already, so only T needs a GL call.
    EXPECT_EQ(counter.count("glTexParameteri"), 1);
}

TEST_P(TextureGl, MipmappedNearestSamplesLinearMipmapNearest)
{
    std::unique_ptr<CvTexture> texture = getGraphicsFactory()->createTexture();
    // Three levels are the full chain for 4 x 4: 4, 2 and 1. The 64 bytes fill level 0 and are
    // more than enough for the smaller ones.
    texture->configure(TEXTURE_FLAG_SAMPLED, TEXTURE_KIND_2D, TEXTURE_FORMAT_RGBA8, 4, 4, 3, 0);
    texture->setFilterMode(FILTER_NEAREST);
    const std::vector<std::uint8_t> bytes(64, 9);
    for (int level = 0; level < 3; ++level)
        texture->setLevelData(bytes.data(), level, 0, 0, 0);
    EXPECT_TRUE(texture->isComplete());
    GLint minFilter = 0;
    getGlDriver()->bindTextureOnUnit(0, 0, static_cast<CvTexture_Gl*>(texture.get())->glName());
    glApi().GetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    // With mipmaps, the nearest mode means picking the nearest level but still blending texels
    // within it. Plain GL_NEAREST is thus not what to expect here.
    EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_NEAREST);
}

TEST_P(TextureGl, CubeMapsAndRenderTargetsLockTheirSampling)
{
    std::unique_ptr<CvTexture> cube = getGraphicsFactory()->createTexture();
    cube->configure(TEXTURE_FLAG_SAMPLED, TEXTURE_KIND_CUBE, TEXTURE_FORMAT_RGBA8, 4, 4, 3, 0);
    cube->setFilterMode(FILTER_NEAREST);
    // The request for nearest filtering is ignored for a cube map.
    EXPECT_EQ(cube->filterMode(), FILTER_BILINEAR);
    cube->setWrapMode(WRAP_CLAMP);
    EXPECT_EQ(cube->wrapMode(), WRAP_CLAMP);
    const std::vector<std::uint8_t> bytes(64, 3);
    int uploads = 0;
    for (int level = 0; level < 3; ++level) {
        for (int face = 0; face < 6; ++face) {
            // Checked before each upload: 17 of the 18 images are not enough, and only the last
            // face of the last level makes the cube complete.
            EXPECT_FALSE(cube->isComplete());
            cube->setLevelData(bytes.data(), level, face, 0, 0);
            ++uploads;
        }
    }
    EXPECT_EQ(uploads, 18);
    EXPECT_TRUE(cube->isComplete());

    // A render target ignores both requests and stays clamped and bilinear.
    CvTexture* target = makeColorTarget(8, 8);
    target->setWrapMode(WRAP_REPEAT);
    target->setFilterMode(FILTER_NEAREST);
    EXPECT_EQ(target->wrapMode(), WRAP_CLAMP);
    EXPECT_EQ(target->filterMode(), FILTER_BILINEAR);
}

TEST_P(TextureGl, DepthStencilWithoutPackedSupportGetsAStencilCompanion)
{
    // Has to be switched off before configure, which picks the storage format from the capability.
    graphicsCapabilities().capPackedDepthStencil = false;
    std::unique_ptr<CvTexture> depth = getGraphicsFactory()->createTexture();
    depth->configure(TEXTURE_FLAG_RENDER_TARGET, TEXTURE_KIND_2D, TEXTURE_FORMAT_DEPTH24_STENCIL8, 8, 8, 1, 0);
    auto* glDepth = static_cast<CvTexture_Gl*>(depth.get());
    EXPECT_TRUE(glDepth->hasStencilCompanion());
    CvTexture* companion = glDepth->getStencilCompanion();
    ASSERT_NE(companion, nullptr);
    EXPECT_EQ(companion->format(), TEXTURE_FORMAT_STENCIL8);
    EXPECT_EQ(companion->width(), 8);
    // The main texture now holds depth alone and uses the same renderbuffer format as the plain
    // depth format; stencil lives in the companion of equal size.
    EXPECT_EQ(glDepth->glFormat().renderbufferFormat, glTextureFormat(TEXTURE_FORMAT_DEPTH).renderbufferFormat);
    depth->allocateRenderStorage();
    // Allocating the main texture's storage allocates the companion's as well, so the caller need
    // not do it separately.
    EXPECT_NE(static_cast<CvTexture_Gl*>(companion)->glName(), 0u);
    // The slot number is saved because the companion pointer is invalid once its owner is gone.
    // The empty registry slot then shows that the companion was destroyed with the depth texture.
    const std::uint16_t slot = companion->registrySlot();
    depth.reset();
    EXPECT_EQ(textureRegistry().at(slot), nullptr);
    graphicsCapabilities().capPackedDepthStencil = true;
}

TEST_P(TextureGl, DeletingABoundTextureUnbindsIt)
{
    std::unique_ptr<CvTexture> texture = getGraphicsFactory()->createTexture();
    texture->configure(TEXTURE_FLAG_SAMPLED, TEXTURE_KIND_2D, TEXTURE_FORMAT_RGBA8, 1, 1, 1, 0);
    const std::uint8_t texel[4] = {};
    texture->setLevelData(texel, 0, 0, 0, 4);
    getGraphicsDriver()->bindTexture(5, texture.get());
    EXPECT_NE(getGlDriver()->boundTextures[0][5], 0u);
    texture.reset();
    // The driver remembers the GL name bound to each unit. GL may give a deleted name to a new
    // texture, and a leftover entry could then make the driver skip a bind that is needed.
    EXPECT_EQ(getGlDriver()->boundTextures[0][5], 0u);
}

INSTANTIATE_TEST_SUITE_P(Contexts, TextureGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

// Random blocks that stay valid ETC1 (no overflow of the differential colours, which ETC2 would
// read as its T, H or planar modes).
std::vector<uint8_t> randomEtc1Blocks(size_t count)
{
    std::vector<uint8_t> data(count * 8);
    // A fixed seed gives the same blocks on each run, so a mismatch can be reproduced.
    uint32_t state = 2024;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        // The top byte is used because the low bits of such a generator repeat after short
        // periods.
        return uint8_t(state >> 24);
    };
    for (size_t i = 0; i < count; ++i) {
        uint8_t* b = &data[i * 8];
        for (int j = 0; j < 8; ++j)
            b[j] = next();
        // This bit selects differential mode, where each colour byte holds a 5-bit base and a
        // signed 3-bit difference. Blocks in individual mode have nothing that can overflow.
        if (b[3] & 2) {
            for (int c = 0; c < 3; ++c) {
                int base = b[c] >> 3;
                int delta = b[c] & 7;
                // Three-bit two's complement: 4 to 7 stand for -4 to -1.
                if (delta >= 4)
                    delta -= 8;
                // Example: 0xFB has base 31 and difference 3, giving 34, so it becomes 0xF8. 0xFF
                // has difference -1, giving 30, and is kept.
                if (base + delta < 0 || base + delta > 31)
                    b[c] = uint8_t(b[c] & 0xF8); // difference 0
            }
        }
    }
    return data;
}

// Does not look at the compile status itself: a stage that failed to compile makes the link fail,
// and the caller checks that.
GLuint compileStage(GLenum kind, const char* source)
{
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// The software ETC1 decoding (used when the device cannot sample ETC1) gives the texels Mesa
// decodes from the same data uploaded as ETC2 RGB8, of which ETC1 is a subset.
TEST(Etc1DecoderOnGpu, MatchesMesaDecodingOfTheSameBlocks)
{
    std::string error;
    auto context = EglContext::createSurfaceless(EglContext::Version::Es3OrEs2, &error);
    // The request may also be met by an ES 2 context, which has neither ETC2 nor texelFetch, so
    // the version is tested as well.
    if (context == nullptr || !context->makeCurrent() || context->majorVersion() < 3) {
        GTEST_SKIP() << "no OpenGL ES 3 context: " << error;
    }
    constexpr uint32_t kSize = 64;
    // 16 x 16 blocks of 8 bytes, 2048 bytes in all.
    std::vector<uint8_t> blocks = randomEtc1Blocks((kSize / 4) * (kSize / 4));
    std::vector<uint8_t> ours(kSize * kSize * 4);
    ASSERT_TRUE(Etc1Decoder::decode(blocks.data(), blocks.size(), kSize, kSize, ours.data()));

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glCompressedTexImage2D(
        GL_TEXTURE_2D, 0, GL_COMPRESSED_RGB8_ETC2, kSize, kSize, 0, GLsizei(blocks.size()), blocks.data());
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // The texture has only level 0. The default minification filter expects mipmaps and would
    // leave the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // OpenGL ES has no call to read a texture's texels directly, so the decoded image is drawn
    // into an RGBA8 target and read from there.
    GLuint target = 0;
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));

    // The corners come from gl_VertexID, so the draw needs no vertex buffer or attributes.
    const char* vertex
        = "#version 300 es\n"
          "const vec2 corners[4] = vec2[4](vec2(-1.0,-1.0), vec2(1.0,-1.0), vec2(-1.0,1.0), vec2(1.0,1.0));\n"
          "void main() { gl_Position = vec4(corners[gl_VertexID], 0.0, 1.0); }\n";
    // texelFetch takes integer coordinates and applies no filtering. gl_FragCoord lies at pixel
    // centres, so 0.5 truncates to texel 0 and each pixel shows its own texel.
    const char* fragment = "#version 300 es\n"
                           "precision highp float;\n"
                           "uniform sampler2D image;\n"
                           "out vec4 colour;\n"
                           "void main() { colour = texelFetch(image, ivec2(gl_FragCoord.xy), 0); }\n";
    GLuint program = glCreateProgram();
    glAttachShader(program, compileStage(GL_VERTEX_SHADER, vertex));
    glAttachShader(program, compileStage(GL_FRAGMENT_SHADER, fragment));
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    ASSERT_TRUE(linked);
    glUseProgram(program);
    glActiveTexture(GL_TEXTURE0);
    // The render target was bound last, so the compressed texture must be bound again; otherwise
    // the shader would sample the image it is drawing into.
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1i(glGetUniformLocation(program, "image"), 0);
    glViewport(0, 0, kSize, kSize);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

    std::vector<uint8_t> mesa(kSize * kSize * 4);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, mesa.data());
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // texelFetch row y of the texture lands on framebuffer row y: both are top-row-first here.
    size_t mismatches = 0;
    // Counts differing channels, not texels. Alpha is included: the RGB format samples as 255
    // there, so the decoder has to write 255 too.
    for (size_t i = 0; i < ours.size(); ++i)
        mismatches += ours[i] != mesa[i];
    EXPECT_EQ(mismatches, 0u);

    // Deleting GL objects needs the context to be current, so the release comes last.
    glDeleteProgram(program);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &target);
    glDeleteTextures(1, &texture);
    context->release();
}

} // namespace
