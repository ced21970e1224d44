// ApplicationBootUpInterface: what the engine asks the game before its application exists.
#pragma once

#include <memory>
#include <vector>

class CorvaneApplication;

// The game registers one implementation on GlobalEvent::createBootUpInterface (see
// CorvaneApplication::requireBootUpInterface). Called on: any thread (orientations), the
// main thread's first tick (back-ends), the graphics settings (graphics settings), the
// render thread once (settings, then the application).
class ApplicationBootUpInterface {
public:
    virtual ~ApplicationBootUpInterface() = default;

    // 1 portrait, 2 and 4 the landscape sides, 6 landscape, 7 all.
    virtual int getSupportedOrientations() = 0;
    // Appends back-end kinds, most preferred first: 1 Metal, 2 OpenGL ES; others are skipped.
    virtual void getGraphicsBackends(std::vector<int>& list) = 0;
    virtual void applyGraphicsSettings() = 0;
    // Sets process-wide settings such as the frame rate.
    virtual void setupSettings() = 0;
    // A new application object; the engine owns it.
    virtual std::unique_ptr<CorvaneApplication> createApplication() = 0;
};
