// A colour target in a framebuffer object for the program's first frames: clear and read back.
#pragma once

#include <cstdint>
#include <vector>

// An RGBA8 colour texture attached to a framebuffer object. Needs a current OpenGL ES 2 or 3
// context for its whole life. Used until the graphics driver's framebuffers take over.
class GlOffscreenTarget {
public:
    GlOffscreenTarget(int width, int height);
    ~GlOffscreenTarget();
    GlOffscreenTarget(const GlOffscreenTarget&) = delete;
    GlOffscreenTarget& operator=(const GlOffscreenTarget&) = delete;

    // True when the framebuffer is complete.
    bool valid() const { return valid_; }
    void bind();
    int width() const { return width_; }
    int height() const { return height_; }

    // Clears whichever framebuffer is bound to the colour.
    static void clear(float red, float green, float blue, float alpha);
    // Reads the bound framebuffer's pixels as RGBA, top row first.
    static std::vector<std::uint8_t> readPixels(int width, int height);
    // Binds the window's own framebuffer.
    static void bindScreen();

private:
    int width_;
    int height_;
    unsigned framebuffer_ = 0;
    unsigned texture_ = 0;
    bool valid_ = false;
};
