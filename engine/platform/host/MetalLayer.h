// MetalLayer: the stand-in of the view's Metal layer, whose next drawable is a texture of the
// drawable size, with a switch that withholds drawables.
#pragma once

#include "engine/platform/host/MetalDevice.h"

#include <memory>

namespace mtl {

class Drawable {
public:
    explicit Drawable(std::shared_ptr<Texture> texture);
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    bool presented = false;

private:
    std::shared_ptr<Texture> texture_;
};

class Layer {
public:
    // The next drawable, or null while drawables are withheld or no device is set.
    std::shared_ptr<Drawable> nextDrawable();

    std::shared_ptr<Device> device;
    PixelFormat pixelFormat = PixelFormat::BGRA8Unorm;
    bool framebufferOnly = true;
    bool opaque = true;
    std::array<double, 4> frame {};
    double contentsScale = 1.0;
    std::uint32_t drawableWidth = 0;
    std::uint32_t drawableHeight = 0;
    // When set, `nextDrawable` returns null (as a layer whose drawables are all in use).
    bool withholdDrawables = false;
    int drawablesHandedOut = 0;
};

} // namespace mtl
