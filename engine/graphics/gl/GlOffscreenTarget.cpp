/*
 * Draws into an RGBA texture through a framebuffer object and reads the result back. The
 * constructor leaves the new framebuffer bound with a matching viewport. `clear` and `readPixels`
 * act on whatever framebuffer is bound, so after `bindScreen` or another target `bind` has to come
 * first.
 */
#include "engine/graphics/gl/GlOffscreenTarget.h"

#include <GLES2/gl2.h>

#include <cstring>

GlOffscreenTarget::GlOffscreenTarget(int width, int height) : width_(width), height_(height)
{
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // GL's default minifying filter expects mipmaps, and this texture has only level 0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    valid_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glViewport(0, 0, width, height);
}

GlOffscreenTarget::~GlOffscreenTarget()
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteTextures(1, &texture_);
}

void GlOffscreenTarget::bind()
{
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width_, height_);
}

void GlOffscreenTarget::clear(float red, float green, float blue, float alpha)
{
    glClearColor(red, green, blue, alpha);
    glClear(GL_COLOR_BUFFER_BIT);
}

std::vector<std::uint8_t> GlOffscreenTarget::readPixels(int width, int height)
{
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    std::vector<std::uint8_t> pixels(rowBytes * static_cast<size_t>(height));
    // Rows must follow each other without padding to fit `pixels`; an alignment of 8 set earlier
    // would pad rows of odd width.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL's first row is the bottom one; images start at the top.
    std::vector<std::uint8_t> row(rowBytes);
    // With an odd height the middle row stays in place: of 5 rows, 0 and 4 are swapped, then 1 and
    // 3.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::uint8_t* a = pixels.data() + static_cast<size_t>(top) * rowBytes;
        std::uint8_t* b = pixels.data() + static_cast<size_t>(bottom) * rowBytes;
        std::memcpy(row.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, row.data(), rowBytes);
    }
    return pixels;
}

void GlOffscreenTarget::bindScreen()
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
