// ApplicationBootUp: the game's answers to the engine's boot-up questions: orientations,
// graphics back-ends, graphics defaults, the shader hook, the frame rate and the
// application object.
#pragma once

#include "engine/platform/ApplicationBootUpInterface.h"

#include <string>

class Event;

// Holds no state; each answer is a fixed rule. One instance per process, created on
// GlobalEvent::createBootUpInterface by `createAndSetApplicationSettings` (registered at start-up) and kept for the
// whole process as `CorvaneApplication::bootUpInterface()`.
class ApplicationBootUp : public ApplicationBootUpInterface {
public:
    // The shader feature that carries the game's hook text.
    static constexpr int SHADER_HOOK_FEATURE = 9;

    int getSupportedOrientations() override;
    // Appends 1 (Metal), 4, 2 (OpenGL ES), in that order.
    void getGraphicsBackends(std::vector<int>& list) override;
    void applyGraphicsSettings() override;
    // Registers the shader hook; 60 frames a second above performance tier 2, else 30 (kept as
    // the boot-up frame rate).
    void setupSettings() override;
    std::unique_ptr<CorvaneApplication> createApplication() override;

    // The four lines of the shader hook, each ending in a line feed.
    static std::string shaderHookText();
    // The listener of GlobalEvent::createBootUpInterface.
    static void createAndSetApplicationSettings(Event* event);
};
