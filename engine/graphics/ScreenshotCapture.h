// Screenshot capture: the requested crop of the screen read back, resampled with a box filter
// to the requested size as RGB bytes, and left to the graphics object for delivery.
#pragma once

#include <cstdint>
#include <functional>

// What the capture reads of the UI and the platform. Empty functions give 0.
struct ScreenshotHooks {
    std::function<float()> uiLeft; // UIBounds::getLeft, UI units
    std::function<float()> uiTop; // UIBounds::getTop, UI units
    std::function<float()> deviceRotation; // degrees
};
void setScreenshotHooks(ScreenshotHooks hooks);

// The engine's screenshot-flip setting: starts true, the application clears it at start-up.
bool flipScreenshots();
void setFlipScreenshots(bool flip);
// Test support: no hooks, flip set.
void resetScreenshotCaptureForTests();

// Most iterations one upsampling line may take.
inline constexpr int maxUpsampleIterations = 100000;

// One line of RGB elements from `sourceCount` to `destinationCount` elements: copied when the
// counts are equal, else a box filter. `destinationStep` is in 3-byte units (it may be
// negative), `sourceStep` in units of `sourceBytes` (3 or 4, only the first three are read).
// A count of 0 or less writes nothing.
void resampleRgbLine(std::uint8_t* destination, const std::uint8_t* source, int destinationCount, int sourceCount,
    int destinationStep, int sourceStep, int sourceBytes);
// Writes destinationWidth x destinationHeight RGB pixels: rows first, then columns; with
// `flipRows` the destination's rows are written bottom up. A zero size writes nothing.
void resampleRgbImage(std::uint8_t* destination, const std::uint8_t* source, int destinationWidth,
    int destinationHeight, int sourceWidth, int sourceHeight, int sourceBytes, bool flipRows);

// Serves the graphics object's screenshot request from the current screen framebuffer; does
// nothing without a request. Render thread, inside the lighting pass's frame.
void captureScreenshotIfRequested();
