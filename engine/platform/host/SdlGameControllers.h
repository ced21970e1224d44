// SdlGameControllers: game controllers through SDL2's game-controller API, written into
// the host controller list.
#pragma once

#include "engine/platform/host/HostGameControllers.h"

#include <cstdint>
#include <map>
#include <memory>

// Opens every controller SDL reports, keeps its buttons, triggers (0..1), direction pad (an
// axis pair of -1, 0 or 1) and sticks (-1..1, up positive, exactly 0 inside a small dead
// zone) in a HostGameController, and presses its pause handler for the start button. Marks
// the host list available while it lives. Main thread.
class SdlGameControllers {
public:
    // Sticks closer to their centre than this fraction of the full range read 0.
    static constexpr float STICK_DEAD_ZONE = 0.1f;

    SdlGameControllers();
    ~SdlGameControllers();
    SdlGameControllers(const SdlGameControllers&) = delete;
    SdlGameControllers& operator=(const SdlGameControllers&) = delete;

    bool initialised() const { return initialised_; }
    // Takes an SDL_Event (given as void so that callers need no SDL header).
    void handleEvent(const void* sdlEvent);
    // Drains SDL's event queue into `handleEvent` (for runs without a window).
    void pumpEvents();

    // A virtual controller SDL presents like a real one, with every button and axis; its
    // joystick device index, or -1. For tests.
    int attachVirtualController();
    // Sets a button (SDL's game-controller button number) or an axis (SDL's axis number, raw
    // -32768..32767) of the virtual controller.
    void setVirtualButton(int button, bool pressed);
    void setVirtualAxis(int axis, int value);

private:
    struct Opened {
        void* controller = nullptr;
        std::shared_ptr<HostGameController> host;
        bool up = false;
        bool down = false;
        bool left = false;
        bool right = false;
    };

    void open(int deviceIndex);
    void close(std::int32_t instanceId);
    void onButton(Opened& opened, int button, bool pressed);
    void onAxis(Opened& opened, int axis, int value);

    bool initialised_ = false;
    int virtualIndex_ = -1;
    void* virtualJoystick_ = nullptr;
    std::map<std::int32_t, Opened> opened_;
};
