// Tests of Etc1Decoder: hand-computed blocks, and random blocks against Mesa's own decoding of
// the same data (ETC1 is a subset of ETC2 RGB8) on llvmpipe.
#include "engine/resources/Etc1Decoder.h"

#include "engine/platform/host/EglContext.h"

#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <array>
#include <vector>

namespace {

TEST(Etc1Decoder, DecodesAHandComputedDifferentialBlock)
{
    // Red 16, green 8, blue 0 (5-bit), no differences, table 0, no flip; all indices 0 (+2) but
    // pixel (1,0) (index 4) has msb and lsb set (-8).
    const uint8_t block[8] = { 16 << 3, 8 << 3, 0, 0x02, 0x00, 0x10, 0x00, 0x10 };
    uint8_t out[16 * 4];
    Etc1Decoder::decodeBlock(block, out, 16);
    EXPECT_EQ(
        (std::array<uint8_t, 4> { out[0], out[1], out[2], out[3] }), (std::array<uint8_t, 4> { 134, 68, 2, 255 }));
    EXPECT_EQ(
        (std::array<uint8_t, 4> { out[4], out[5], out[6], out[7] }), (std::array<uint8_t, 4> { 124, 58, 0, 255 }));
}

TEST(Etc1Decoder, DecodesIndividualModeWithFlippedSubBlocks)
{
    // Individual: R1 = 15, R2 = 0, G and B 0; tables 0 and 0; flip: top half is sub-block 0.
    const uint8_t block[8] = { 0xF0, 0x00, 0x00, 0x01, 0, 0, 0, 0 };
    uint8_t out[16 * 4];
    Etc1Decoder::decodeBlock(block, out, 16);
    EXPECT_EQ(out[0], 255); // (0,0): 255 + 2, clamped
    EXPECT_EQ(out[2 * 16 + 0], 2); // (0,2): 0 + 2
}

TEST(Etc1Decoder, RefusesShortData)
{
    std::vector<uint8_t> data(8 * 3);
    std::vector<uint8_t> rgba(8 * 8 * 4);
    EXPECT_FALSE(Etc1Decoder::decode(data.data(), data.size(), 8, 8, rgba.data()));
    EXPECT_EQ(Etc1Decoder::dataSize(5, 5), 32u);
}

// Random blocks that stay valid ETC1 (no overflow of the differential colours, which ETC2 would
// read as its T, H or planar modes).
std::vector<uint8_t> randomEtc1Blocks(size_t count)
{
    std::vector<uint8_t> data(count * 8);
    uint32_t state = 2024;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return uint8_t(state >> 24);
    };
    for (size_t i = 0; i < count; ++i) {
        uint8_t* b = &data[i * 8];
        for (int j = 0; j < 8; ++j)
            b[j] = next();
        if (b[3] & 2) {
            for (int c = 0; c < 3; ++c) {
                int base = b[c] >> 3;
                int delta = b[c] & 7;
                if (delta >= 4)
                    delta -= 8;
                if (base + delta < 0 || base + delta > 31)
                    b[c] = uint8_t(b[c] & 0xF8); // difference 0
            }
        }
    }
    return data;
}

GLuint compile(GLenum kind, const char* source)
{
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

TEST(Etc1Decoder, MatchesMesaDecodingOfTheSameBlocks)
{
    std::string error;
    auto context = EglContext::createSurfaceless(EglContext::Version::Es3OrEs2, &error);
    if (context == nullptr || !context->makeCurrent() || context->majorVersion() < 3) {
        GTEST_SKIP() << "no OpenGL ES 3 context: " << error;
    }
    constexpr uint32_t kSize = 64;
    std::vector<uint8_t> blocks = randomEtc1Blocks((kSize / 4) * (kSize / 4));
    std::vector<uint8_t> ours(kSize * kSize * 4);
    ASSERT_TRUE(Etc1Decoder::decode(blocks.data(), blocks.size(), kSize, kSize, ours.data()));

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glCompressedTexImage2D(
        GL_TEXTURE_2D, 0, GL_COMPRESSED_RGB8_ETC2, kSize, kSize, 0, GLsizei(blocks.size()), blocks.data());
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    GLuint target = 0;
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));

    const char* vertex
        = "#version 300 es\n"
          "const vec2 corners[4] = vec2[4](vec2(-1.0,-1.0), vec2(1.0,-1.0), vec2(-1.0,1.0), vec2(1.0,1.0));\n"
          "void main() { gl_Position = vec4(corners[gl_VertexID], 0.0, 1.0); }\n";
    const char* fragment = "#version 300 es\n"
                           "precision highp float;\n"
                           "uniform sampler2D image;\n"
                           "out vec4 colour;\n"
                           "void main() { colour = texelFetch(image, ivec2(gl_FragCoord.xy), 0); }\n";
    GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, vertex));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, fragment));
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    ASSERT_TRUE(linked);
    glUseProgram(program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1i(glGetUniformLocation(program, "image"), 0);
    glViewport(0, 0, kSize, kSize);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

    std::vector<uint8_t> mesa(kSize * kSize * 4);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, mesa.data());
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // texelFetch row y of the texture lands on framebuffer row y: both are top-row-first here.
    size_t mismatches = 0;
    for (size_t i = 0; i < ours.size(); ++i)
        mismatches += ours[i] != mesa[i];
    EXPECT_EQ(mismatches, 0u);

    glDeleteProgram(program);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &target);
    glDeleteTextures(1, &texture);
    context->release();
}

} // namespace
