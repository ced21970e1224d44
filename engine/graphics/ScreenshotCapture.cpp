/*
 * Serves a screenshot request in three stages spread over separate calls.
 * IGraphics::requestScreenshot validates the crop and target and stores them in screenshotRequest;
 * captureScreenshotIfRequested later turns the crop from stage units into texture pixels, reads
 * them back through the driver and resamples them to tightly packed RGB. storeScreenshot then
 * keeps the pixels and registers onScreenshotReady for the update event, which hands them to
 * listeners and unregisters itself. The hooks and the flip setting live in one shared
 * CaptureState, and the stage size comes from screenMetrics(), so the metrics must be up to date
 * before a capture.
 */
#include "engine/graphics/ScreenshotCapture.h"

#include "engine/core/Event.h"
#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/Log.h"
#include "engine/graphics/CvFramebuffer.h"
#include "engine/graphics/CvGraphicsDriver.h"
#include "engine/graphics/CvTexture.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/ScreenFramebufferSet.h"
#include "engine/graphics/ScreenMetrics.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr int rgbBytes = 3;
constexpr int rgbaBytes = 4;
constexpr double channelScale = 255.0;
constexpr float quarterTurn = 90.0f;
constexpr float rotationTolerance = 0.01f;

struct CaptureState {
    ScreenshotHooks hooks;
    bool flip = true;
};

CaptureState& state()
{
    static CaptureState captureState;
    return captureState;
}

float hookValue(const std::function<float()>& hook)
{
    return hook ? hook() : 0.0f;
}

void copyLine(std::uint8_t* destination, const std::uint8_t* source, int count, std::ptrdiff_t destinationStride,
    std::ptrdiff_t sourceStride)
{
    for (int i = 0; i < count; ++i) {
        // Three bytes are copied whatever the source stride is, so the alpha byte of a 4-byte
        // source pixel is dropped.
        std::copy_n(source, rgbBytes, destination);
        destination += destinationStride;
        source += sourceStride;
    }
}

} // namespace

void setScreenshotHooks(ScreenshotHooks hooks)
{
    state().hooks = std::move(hooks);
}

bool flipScreenshots()
{
    return state().flip;
}

void setFlipScreenshots(bool flip)
{
    state().flip = flip;
}

void resetScreenshotCaptureForTests()
{
    state() = CaptureState {};
}

void resampleRgbLine(std::uint8_t* destination, const std::uint8_t* source, int destinationCount, int sourceCount,
    int destinationStep, int sourceStep, int sourceBytes)
{
    if (destination == nullptr || source == nullptr || destinationCount <= 0 || sourceCount <= 0)
        return;
    // The strides are signed: a negative destinationStep walks upwards through the image, which is
    // how resampleRgbImage flips rows.
    const std::ptrdiff_t destinationStride = static_cast<std::ptrdiff_t>(destinationStep) * rgbBytes;
    const std::ptrdiff_t sourceStride = static_cast<std::ptrdiff_t>(sourceStep) * sourceBytes;
    if (destinationCount == sourceCount) {
        copyLine(destination, source, destinationCount, destinationStride, sourceStride);
        return;
    }
    const float ratio = static_cast<float>(sourceCount) / static_cast<float>(destinationCount);
    int iterations = 0;
    for (int j = 0; j < destinationCount; ++j) {
        // Output element j covers the source span from start to end, and the elements it touches
        // are weighted by overlap. From 3 elements to 2 the ratio is 1.5: element 0 covers 0 to
        // 1.5, takes source 0 with weight 1 and source 1 with weight 0.5, and divides by 1.5, so
        // values 30 and 90 give about 50. The clamps keep float rounding at the end of the line
        // from reaching past the last source element.
        const float start = static_cast<float>(j) * ratio;
        const float end = static_cast<float>(j + 1) * ratio;
        const int first = std::clamp(static_cast<int>(std::floor(start)), 0, sourceCount - 1);
        const int last = std::clamp(static_cast<int>(std::ceil(end)) - 1, first, sourceCount - 1);
        std::uint8_t* out = destination + destinationStride * j;
        if (ratio < 1.0f && first == last) {
            // Wholly inside one source element: its value unchanged.
            std::copy_n(source + sourceStride * first, rgbBytes, out);
            continue;
        }
        float sums[rgbBytes] = { 0.0f, 0.0f, 0.0f };
        float total = 0.0f;
        // The iteration budget is shared by the whole line and is spent when upsampling;
        // downsampling does not count against it. Once it is used up, a blended element keeps
        // total at 0 and is written as black, while elements lying inside one source element are
        // still copied above.
        for (int i = first; i <= last && iterations < maxUpsampleIterations; ++i) {
            if (ratio < 1.0f)
                ++iterations;
            const float overlap = std::min(end, static_cast<float>(i + 1)) - std::max(start, static_cast<float>(i));
            if (overlap <= 0.0f)
                continue;
            const std::uint8_t* element = source + sourceStride * i;
            for (int c = 0; c < rgbBytes; ++c)
                sums[c] += static_cast<float>(static_cast<double>(element[c]) / channelScale) * overlap;
            total += overlap;
        }
        for (int c = 0; c < rgbBytes; ++c) {
            const float value = total > 0.0f ? sums[c] / total : 0.0f;
            out[c] = static_cast<std::uint8_t>(std::clamp(static_cast<int>(value * 255.0f), 0, 255));
        }
    }
}

void resampleRgbImage(std::uint8_t* destination, const std::uint8_t* source, int destinationWidth,
    int destinationHeight, int sourceWidth, int sourceHeight, int sourceBytes, bool flipRows)
{
    if (destination == nullptr || source == nullptr || destinationWidth <= 0 || destinationHeight <= 0
        || sourceWidth <= 0 || sourceHeight <= 0)
        return;
    // The intermediate image has the target width but the source height: 1000 x 500 reduced to 100
    // x 50 needs 100 x 500 x 3 = 150000 bytes here. It is RGB already, so the column pass reads
    // with rgbBytes instead of sourceBytes.
    std::vector<std::uint8_t> rows(
        static_cast<std::size_t>(destinationWidth) * rgbBytes * static_cast<std::size_t>(sourceHeight));
    // Source rows are taken as tightly packed; padding at the end of a row would shear the
    // picture.
    const std::size_t sourceRow = static_cast<std::size_t>(sourceWidth) * static_cast<std::size_t>(sourceBytes);
    const std::size_t rowBytes = static_cast<std::size_t>(destinationWidth) * rgbBytes;
    for (int y = 0; y < sourceHeight; ++y) {
        resampleRgbLine(rows.data() + rowBytes * static_cast<std::size_t>(y),
            source + sourceRow * static_cast<std::size_t>(y), destinationWidth, sourceWidth, 1, 1, sourceBytes);
    }
    const std::size_t lastRow = rowBytes * static_cast<std::size_t>(destinationHeight - 1);
    for (int x = 0; x < destinationWidth; ++x) {
        // When flipping, a column starts in the last row and steps back by one row. With a width
        // of 10 and a height of 4 the row is 30 bytes long, so the writes land at offsets 90, 60,
        // 30 and 0.
        std::uint8_t* column = destination + static_cast<std::size_t>(x) * rgbBytes + (flipRows ? lastRow : 0);
        resampleRgbLine(column, rows.data() + static_cast<std::size_t>(x) * rgbBytes, destinationHeight, sourceHeight,
            flipRows ? -destinationWidth : destinationWidth, destinationWidth, rgbBytes);
    }
}

void captureScreenshotIfRequested()
{
    IGraphics* graphics = getGraphics();
    if (graphics == nullptr || !graphics->screenshotRequest.requested)
        return;
    // The work goes on with a copy, since the rotation case below swaps its fields. Clearing the
    // flag first means that a capture failing further down is logged once and dropped, not retried
    // on the next frame.
    IGraphics::ScreenshotRequest request = graphics->screenshotRequest;
    graphics->screenshotRequest.requested = false;
    CvFramebuffer* screen = getScreenFramebuffer(0);
    CvTexture* texture = screen != nullptr ? screen->colorTexture(0) : nullptr;
    CvGraphicsDriver* driver = getGraphicsDriver();
    if (texture == nullptr || driver == nullptr) {
        KM_LOG_ERROR("IGraphics::captureScreenshotIfRequested - no screen colour attachment to read");
        return;
    }
    const int bytesPerPixel = texture->format() == TEXTURE_FORMAT_RGBA8 ? rgbaBytes : rgbBytes;
    const ScreenshotHooks& hooks = state().hooks;
    float x0 = static_cast<float>(request.cropX) + hookValue(hooks.uiLeft);
    float y0 = static_cast<float>(request.cropY) + hookValue(hooks.uiTop);
    float stageWidth = screenMetrics().stageWidth;
    float stageHeight = screenMetrics().stageHeight;
    float textureWidth = texture->width();
    float textureHeight = texture->height();
    // The pairs are swapped together so that the divisions below still set crop against stage
    // along the same axis. The target size is swapped too, and the picture is stored and delivered
    // with that swapped width and height.
    if (std::fabs(std::fabs(hookValue(hooks.deviceRotation)) - quarterTurn) <= rotationTolerance) {
        // The screen texture keeps the device's native orientation.
        std::swap(x0, y0);
        std::swap(request.cropWidth, request.cropHeight);
        std::swap(request.targetWidth, request.targetHeight);
        std::swap(stageWidth, stageHeight);
        std::swap(textureWidth, textureHeight);
    }
    if (stageWidth <= 0.0f || stageHeight <= 0.0f) {
        KM_LOG_ERROR("IGraphics::captureScreenshotIfRequested - the stage has no size");
        return;
    }
    // Stage units become texture pixels by proportion: x0 = 80 on a stage 320 wide with a 640
    // pixel texture gives 160. Fractions are cut off.
    int x = static_cast<int>(x0 / stageWidth * textureWidth);
    int y = static_cast<int>(y0 / stageHeight * textureHeight);
    int width = static_cast<int>(static_cast<float>(request.cropWidth) / stageWidth * textureWidth);
    int height = static_cast<int>(static_cast<float>(request.cropHeight) / stageHeight * textureHeight);
    // The read stays inside the attachment.
    const int left = std::clamp(x, 0, static_cast<int>(textureWidth));
    const int bottom = std::clamp(y, 0, static_cast<int>(textureHeight));
    // The far edge is clamped using the unclamped x, so x may be replaced only afterwards. For x =
    // -10 and width = 100 the left edge becomes 0 and the width 90; a crop wholly outside ends up
    // with no width and is refused below.
    width = std::clamp(x + width, 0, static_cast<int>(textureWidth)) - left;
    height = std::clamp(y + height, 0, static_cast<int>(textureHeight)) - bottom;
    x = left;
    y = bottom;
    if (width <= 0 || height <= 0 || request.targetWidth <= 0 || request.targetHeight <= 0) {
        KM_LOG_ERROR("IGraphics::captureScreenshotIfRequested - the capture of %d x %d pixels into %d x %d is empty",
            width, height, request.targetWidth, request.targetHeight);
        return;
    }
    std::vector<std::uint8_t> readBack(
        static_cast<std::size_t>(bytesPerPixel) * static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    driver->readPixels(x, y, width, height, bytesPerPixel, readBack.data());
    std::vector<std::uint8_t> result(
        static_cast<std::size_t>(request.targetWidth) * static_cast<std::size_t>(request.targetHeight) * rgbBytes);
    // The rows are flipped when exactly one of the two is true: with the setting at true a display
    // surface is left as read and another texture is flipped, and with false it is the other way
    // round.
    const bool flip = texture->displaySurface() != flipScreenshots();
    resampleRgbImage(
        result.data(), readBack.data(), request.targetWidth, request.targetHeight, width, height, bytesPerPixel, flip);
    graphics->storeScreenshot(std::move(result), request.targetWidth, request.targetHeight);
}

// ---- the graphics object's side of the request --------------------------------------------

void IGraphics::requestScreenshot(
    int targetWidth, int targetHeight, float cropX, float cropY, float cropWidth, float cropHeight)
{
    constexpr float aspectTolerance = 0.01f;
    ScreenshotRequest request;
    request.targetWidth = targetWidth;
    request.targetHeight = targetHeight;
    request.cropX = static_cast<std::int32_t>(cropX);
    request.cropY = static_cast<std::int32_t>(cropY);
    request.cropWidth = static_cast<std::int32_t>(cropWidth);
    request.cropHeight = static_cast<std::int32_t>(cropHeight);
    // The test runs on the truncated values, so a crop 0.9 units wide counts as 0 and is refused.
    // A refusal also discards an earlier request that is still waiting.
    if (request.targetWidth <= 0 || request.targetHeight <= 0 || request.cropWidth <= 0 || request.cropHeight <= 0) {
        KM_LOG_ERROR("IGraphics::requestScreenshot - refused a %d x %d picture of a %d x %d crop", targetWidth,
            targetHeight, request.cropWidth, request.cropHeight);
        screenshotRequest = ScreenshotRequest {};
        return;
    }
    const float targetAspect = static_cast<float>(request.targetWidth) / static_cast<float>(request.targetHeight);
    const float cropAspect = static_cast<float>(request.cropWidth) / static_cast<float>(request.cropHeight);
    // Shapes must agree to within 0.01: a 200 x 100 target fits a 400 x 200 crop (2.0 and 2.0) but
    // not a 400 x 210 one (2.0 and about 1.905). On a mismatch the request is stored with its flag
    // off, and captureScreenshotIfRequested passes over it.
    request.requested = std::fabs(targetAspect - cropAspect) < aspectTolerance;
    screenshotRequest = request;
}

void IGraphics::storeScreenshot(std::vector<std::uint8_t> pixels, std::int32_t width, std::int32_t height)
{
    screenshotPixels_ = std::move(pixels);
    screenshotSize_ = { width, height };
    // Removing before adding keeps a single registration when another picture is stored before the
    // last one was delivered; the newer pixels then replace the older.
    GlobalEvents::removeEventListener(GlobalEvent::updateEvent, Functor(this, &IGraphics::onScreenshotReady));
    GlobalEvents::addEventListener(GlobalEvent::updateEvent, Functor(this, &IGraphics::onScreenshotReady));
}

void IGraphics::onScreenshotReady(Event* /*event*/)
{
    if (screenshotPixels_.empty())
        return;
    // The local vector owns the bytes while the event is dispatched. The "pixels" pointer dies
    // with it when this method returns, so a listener that needs the picture later has to copy it.
    std::vector<std::uint8_t> pixels = std::move(screenshotPixels_);
    screenshotPixels_.clear();
    DataEvent delivery(GRAPHICS_EVENT_SCREENSHOT);
    delivery.pointers["pixels"] = pixels.data();
    delivery.ints["width"] = screenshotSize_[0];
    delivery.ints["height"] = screenshotSize_[1];
    delivery.ints["byteCount"] = static_cast<std::int32_t>(pixels.size());
    delivery.floats["width"] = static_cast<float>(screenshotSize_[0]);
    delivery.floats["height"] = static_cast<float>(screenshotSize_[1]);
    // The request is reset before the dispatch, so that a listener may ask for the next screenshot
    // without having its request wiped here.
    screenshotRequest = ScreenshotRequest {};
    GlobalEvents::removeEventListener(GlobalEvent::updateEvent, Functor(this, &IGraphics::onScreenshotReady));
    getGraphicsEventDispatcher().dispatchEvent(&delivery);
}
