// ScriptedInput: the input script's target in the platform layer: its lines reach the view's
// handlers as the window's input does, and its lifecycle changes wait for the main thread.
#pragma once

#include "engine/platform/InputScriptTarget.h"

#include <array>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class IOSPlugin;

// Input calls come on the game thread (before a frame's input phase); the window's own input
// is not read during a scripted run, so nothing else uses the handlers meanwhile.
class ScriptedInput : public InputScriptTarget {
public:
    explicit ScriptedInput(IOSPlugin& plugin);

    void touch(int finger, TouchPhase phase, float x, float y) override;
    void pointerMotion(PointerMotion motion, float x, float y) override;
    void pointerButton(int button, bool down, float x, float y) override;
    void key(int code, bool down) override;
    void lifecycle(Lifecycle change) override;
    bool requestScreen(std::int16_t id) override;
    std::array<float, 2> layerPoint(float x, float y) const override;
    // The plug-in writes the picture when it shows the next frame.
    bool captureFrame(const std::string& path) override;

    // Main thread: the lifecycle changes asked for since the last call, in order.
    std::vector<Lifecycle> takeLifecycleChanges();

private:
    static constexpr int fingerCount = 8;
    static constexpr int buttonCount = 3;

    IOSPlugin& plugin_;
    // The script's fingers that are down: their last view positions.
    std::array<std::optional<std::array<float, 2>>, fingerCount> fingers_ {};
    // The pointer's last view position and its held buttons.
    std::array<float, 2> pointer_ { 0.0f, 0.0f };
    std::array<bool, buttonCount> held_ {};
    std::mutex lifecycleLock_;
    std::vector<Lifecycle> lifecycleChanges_;
};
