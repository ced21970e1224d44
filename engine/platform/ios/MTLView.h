// MTLView: the game view that hosts the Metal layer and starts the Metal graphics back-end.
#pragma once

#include "engine/platform/ios/EAGLViewEngine.h"

#include <array>
#include <cstdint>
#include <memory>
#include <typeinfo>

namespace mtl {
class Layer;
}

// The view's frame in points: origin and size.
struct ViewFrame {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
};

// Main thread. Made once the platform layer has chosen Metal and kept the device for the
// driver (`setPlatformMetalDevice`).
class MTLView : public EAGLViewEngine {
public:
    // The layer's pixel format: BGRA, 8-bit unsigned normalised.
    static constexpr std::uint32_t layerPixelFormat = 80;

    // The class of the view's layer.
    static const std::type_info& layerClass();
    // The engine view with the frame; then, under the graphics lock, the graphics made for
    // Metal (one screen framebuffer, colour code 9, depth code 59), the UI scale and screen
    // size from the drawable size, the graphics-ready flag, and the layer handed the device
    // and given to the driver. Null when the graphics could not be made.
    static std::unique_ptr<MTLView> initWithFrame(ViewFrame frame, std::uint32_t pixelFormat, bool preserveBackbuffer);
    ~MTLView() override;

    // The resize hand-shake (main thread): the layer's drawable size follows `getDims`.
    void _resizeSurface();
    // The drawable size in pixels (width, height).
    std::array<std::int32_t, 2> getDims();

    const std::shared_ptr<mtl::Layer>& layer() const { return layer_; }
    ViewFrame bounds;
    bool opaque = false;
    // The main screen's scale, and whether the screen answers the scale query.
    double mainScreenScale = 1.0;
    bool screenAnswersScale = true;

private:
    explicit MTLView(ViewFrame frame);

    std::shared_ptr<mtl::Layer> layer_;
};
