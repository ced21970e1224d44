// The screenshot's box-filter resampler and the graphics object's request and delivery.
#include "engine/graphics/ScreenshotCapture.h"

#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Functor.h"
#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A source image whose pixel (x, y) is (x, y, x + y) with an alpha of 7 when 4 bytes wide.
Bytes gradient(int width, int height, int bytes)
{
    Bytes image;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.push_back(static_cast<std::uint8_t>(x));
            image.push_back(static_cast<std::uint8_t>(y));
            image.push_back(static_cast<std::uint8_t>(x + y));
            if (bytes == 4)
                image.push_back(7);
        }
    }
    return image;
}

} // namespace

TEST(ScreenshotCapture, EqualSizesCopyTheRgbBytesExactlyAndDropAlpha)
{
    const Bytes source = gradient(5, 3, 4);
    // Filled with a value the gradient does not contain, so a byte left unwritten shows up in the
    // comparison.
    Bytes out(5 * 3 * 3, 0xEE);
    resampleRgbImage(out.data(), source.data(), 5, 3, 5, 3, 4, false);
    EXPECT_EQ(out, gradient(5, 3, 3));
}

TEST(ScreenshotCapture, FlippedRowsWriteTheDestinationBottomUp)
{
    const Bytes source = gradient(4, 3, 3);
    Bytes out(4 * 3 * 3);
    resampleRgbImage(out.data(), source.data(), 4, 3, 4, 3, 3, true);
    for (int y = 0; y < 3; ++y) {
        // The second byte of a source pixel is its row number, so destination row y must hold 2 -
        // y: row 0 reads 2 and row 2 reads 0.
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(out[static_cast<std::size_t>((y * 4 + x) * 3 + 1)], 2 - y) << x << "," << y;
    }
}

TEST(ScreenshotCapture, ShrinkingByFourAveragesFourByFourBlocks)
{
    // 1024 x 1024 of 4 x 4 blocks with one value each (block index), and one block of mixed
    // values in the corner.
    constexpr int size = 1024;
    Bytes source(static_cast<std::size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            std::uint8_t* p = &source[static_cast<std::size_t>((y * size + x) * 4)];
            // Block indices run to 255; the remainder keeps the steps visible after averaging, for
            // example block 201 holds 1. A block has one value throughout, so its average is that
            // value, and the tolerance of 1 leaves room for rounding.
            p[0] = static_cast<std::uint8_t>((x / 4) % 200);
            p[1] = static_cast<std::uint8_t>((y / 4) % 200);
            // The largest value is 3 * 40 + 3 * 10 = 150, so nothing wraps in the byte and the
            // mean stays exact.
            p[2] = x < 4 && y < 4 ? static_cast<std::uint8_t>(x * 40 + y * 10) : 100;
        }
    }
    Bytes out(256 * 256 * 3);
    resampleRgbImage(out.data(), source.data(), 256, 256, size, size, 4, false);
    for (const auto& [x, y] : { std::pair { 1, 1 }, std::pair { 17, 201 }, std::pair { 255, 255 } }) {
        const std::uint8_t* p = &out[static_cast<std::size_t>((y * 256 + x) * 3)];
        EXPECT_NEAR(p[0], x % 200, 1) << x << "," << y;
        EXPECT_NEAR(p[1], y % 200, 1) << x << "," << y;
    }
    // The mixed block: mean of x * 40 + y * 10 over 0-3 = 60 + 15.
    EXPECT_NEAR(out[2], 75, 1);
}

TEST(ScreenshotCapture, GrowingRepeatsSourceValuesInsideAPixelAndBlendsAtBoundaries)
{
    // Two pixels, 0 and 200, stretched to 5: q = 0.4.
    const Bytes source { 0, 0, 0, 200, 200, 200 };
    Bytes out(5 * 3);
    resampleRgbLine(out.data(), source.data(), 5, 2, 1, 1, 3);
    // A destination pixel covers 0.4 of a source pixel. Pixel 2 spans 0.8 to 1.2, half in each
    // source pixel, hence (0 + 200) / 2 = 100; the others lie wholly inside one source pixel.
    const int expected[] = { 0, 0, 100, 200, 200 };
    for (int j = 0; j < 5; ++j)
        EXPECT_NEAR(out[static_cast<std::size_t>(j * 3)], expected[j], 1) << j;
    // Exactly inside one source pixel: that pixel's value unchanged.
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[12], 200);
}

struct LineCase {
    const char* name;
    int destinationCount;
    int sourceCount;
};

TEST(ScreenshotCapture, EmptyCountsWriteNothingAndNeverDivideByZero)
{
    const LineCase cases[] = {
        { "no destination", 0, 4 },
        { "no source", 4, 0 },
        { "negative destination", -3, 4 },
        { "negative source", 4, -1 },
    };
    // Four pixels of three bytes, enough for the largest count in the cases. The value differs
    // from the 0xAB in the output, so a stray write would be seen.
    const Bytes source(12, 9);
    for (const LineCase& c : cases) {
        Bytes out(12, 0xAB);
        resampleRgbLine(out.data(), source.data(), c.destinationCount, c.sourceCount, 1, 1, 3);
        EXPECT_EQ(out, Bytes(12, 0xAB)) << c.name;
    }
    Bytes out(12, 0xAB);
    // The same rule holds for a whole image: a source width of 0 leaves the output as it was.
    resampleRgbImage(out.data(), source.data(), 2, 2, 0, 2, 3, false);
    EXPECT_EQ(out, Bytes(12, 0xAB));
}

class ScreenshotRequests : public testing::Test {
protected:
    void SetUp() override
    {
        GlobalEvents::resetForTests();
        resetScreenshotCaptureForTests();
        graphics_ = std::make_unique<IGraphics>();
    }
    void TearDown() override
    {
        // The graphics object goes before the global events are reset, so it is destroyed while
        // the event system it uses is still in its normal state.
        graphics_.reset();
        GlobalEvents::resetForTests();
        // A test's listener can reach that test's local variables through static pointers. It has
        // to be removed before another test sends an event, because those variables are gone by
        // then.
        getGraphicsEventDispatcher().removeAllEventListeners();
    }
    std::unique_ptr<IGraphics> graphics_;
};

struct RequestCase {
    const char* name;
    int targetWidth;
    int targetHeight;
    float cropWidth;
    float cropHeight;
    bool requested;
};

TEST_F(ScreenshotRequests, ARequestStaysOnlyWithMatchingAspectsAndPositiveSizes)
{
    // The cases share one graphics object and begin with accepted requests, so a refused one must
    // also clear the request left before it. 256 x 256 against 320 x 200 compares 1 with 1.6 and
    // fails. The crops of 0.5 x 0.5 and -320 x -320 have the matching aspect of 1, so they are
    // refused for their size alone.
    const RequestCase cases[] = {
        { "the game's square", 256, 256, 320.0f, 320.0f, true },
        { "matching within 0.01", 200, 100, 201.5f, 100.0f, true },
        { "different aspects", 256, 256, 320.0f, 200.0f, false },
        { "zero target width", 0, 256, 320.0f, 320.0f, false },
        { "negative target height", 256, -256, 320.0f, 320.0f, false },
        { "crop truncated to zero", 256, 256, 0.5f, 0.5f, false },
        { "negative crop", 256, 256, -320.0f, -320.0f, false },
    };
    for (const RequestCase& c : cases) {
        graphics_->requestScreenshot(c.targetWidth, c.targetHeight, 10.7f, 20.2f, c.cropWidth, c.cropHeight);
        EXPECT_EQ(graphics_->screenshotRequest.requested, c.requested) << c.name;
        if (c.requested) {
            // Crop positions are truncated, not rounded: 10.7 becomes 10.
            EXPECT_EQ(graphics_->screenshotRequest.cropX, 10) << c.name;
            EXPECT_EQ(graphics_->screenshotRequest.cropY, 20) << c.name;
        }
    }
}

TEST_F(ScreenshotRequests, TheStoredPixelsAreDeliveredOnceOnTheUpdateEventAndFreed)
{
    int deliveries = 0;
    std::vector<std::uint8_t> seen;
    int width = 0;
    // The leading plus turns the lambda into a plain function pointer, which requires that it
    // captures nothing. Static pointers, set again on each run, give it access to the locals
    // instead.
    static int* deliveriesOut = nullptr;
    static std::vector<std::uint8_t>* seenOut = nullptr;
    static int* widthOut = nullptr;
    deliveriesOut = &deliveries;
    seenOut = &seen;
    widthOut = &width;
    getGraphicsEventDispatcher().addEventListener(GRAPHICS_EVENT_SCREENSHOT, Functor(+[](Event* event) {
        auto* data = static_cast<DataEvent*>(event);
        ++*deliveriesOut;
        *widthOut = data->ints["width"];
        const auto* pixels = static_cast<const std::uint8_t*>(data->pointers["pixels"]);
        // Copies the pixels, since the buffer is released after delivery and the event's pointer
        // must not be kept. The size is width * height * 3 bytes, here 2 * 1 * 3 = 6.
        seenOut->assign(pixels, pixels + data->ints["width"] * data->ints["height"] * 3);
    }));
    // Without pixels nothing is sent.
    graphics_->onScreenshotReady(nullptr);
    EXPECT_EQ(deliveries, 0);
    graphics_->storeScreenshot({ 1, 2, 3, 4, 5, 6 }, 2, 1);
    // The first update delivers the pixels and removes the listener, so the second finds nothing
    // to send and the count stays at 1.
    GlobalEvents::dispatch(GlobalEvent::updateEvent);
    GlobalEvents::dispatch(GlobalEvent::updateEvent);
    EXPECT_EQ(deliveries, 1);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(seen, (std::vector<std::uint8_t> { 1, 2, 3, 4, 5, 6 }));
    EXPECT_TRUE(graphics_->screenshotPixels().empty());
    EXPECT_FALSE(GlobalEvents::hasEventListener(GlobalEvent::updateEvent));
}
