#include "engine/platform/ios/MTLView.h"

#include "engine/core/EngineGlobals.h"
#include "engine/graphics/CvTexture.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/graphics/metal/GraphicsDriver_Mtl.h"
#include "engine/platform/host/MetalLayer.h"

namespace {

// The Metal view draws into one screen framebuffer, whose colour is the layer's drawable.
constexpr int screenFramebufferCount = 1;

} // namespace

const std::type_info& MTLView::layerClass()
{
    return typeid(mtl::Layer);
}

MTLView::MTLView(ViewFrame frame)
    : bounds(frame)
    , layer_(std::make_shared<mtl::Layer>())
{
}

MTLView::~MTLView() = default;

std::unique_ptr<MTLView> MTLView::initWithFrame(ViewFrame frame, std::uint32_t pixelFormat, bool)
{
    std::unique_ptr<MTLView> view(new MTLView(frame));
    view->opaque = true;
    view->contentScale = static_cast<float>(view->mainScreenScale);
    {
        GraphicsLock lock;
        makeGlContextCurrent();
        createGraphics(screenFramebufferCount, TEXTURE_FORMAT_RGBA8, TEXTURE_FORMAT_DEPTH24_STENCIL8);
        const std::array<std::int32_t, 2> dims = view->getDims();
        computeUiScale(static_cast<float>(dims[0]), static_cast<float>(dims[1]), dims[1] < dims[0]);
        setPendingScreenSize(dims[0], dims[1]);
        applyPendingScreenSize();
        setGraphicsReady(true);
        GraphicsDriver_Mtl* driver = getMtlDriver();
        if (driver == nullptr)
            return nullptr;
        mtl::Layer& layer = *view->layer_;
        layer.device = platformMetalDevice();
        layer.pixelFormat = static_cast<mtl::PixelFormat>(pixelFormat);
        layer.framebufferOnly = true;
        layer.frame = { frame.x, frame.y, frame.width, frame.height };
        layer.contentsScale = view->mainScreenScale;
        layer.drawableWidth = static_cast<std::uint32_t>(dims[0]);
        layer.drawableHeight = static_cast<std::uint32_t>(dims[1]);
        driver->layer = view->layer_;
    }
    return view;
}

void MTLView::_resizeSurface()
{
    const std::array<std::int32_t, 2> dims = getDims();
    layer_->drawableWidth = static_cast<std::uint32_t>(dims[0]);
    layer_->drawableHeight = static_cast<std::uint32_t>(dims[1]);
}

std::array<std::int32_t, 2> MTLView::getDims()
{
    const auto width = static_cast<std::int32_t>(bounds.width);
    const auto height = static_cast<std::int32_t>(bounds.height);
    if (!screenAnswersScale)
        return { width, height };
    contentScale = static_cast<float>(mainScreenScale);
    return { static_cast<std::int32_t>(mainScreenScale * width), static_cast<std::int32_t>(mainScreenScale * height) };
}
