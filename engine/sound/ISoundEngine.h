// ISoundEngine: the sound engine's interface, in the part the application shell uses: the
// nested pause counter and the audio context's restore after the program becomes active.
#pragma once

#include <atomic>

// The current engine is the neutral default (no audio) until the sound back-end installs
// its own. `pauseAllSounds` / `resumeAllSounds` nest through the pause counter.
class ISoundEngine {
public:
    virtual ~ISoundEngine() = default;

    static ISoundEngine& instance();
    // Installs an engine (not owned); null puts the default back.
    static void setInstance(ISoundEngine* engine);

    // Makes the audio context current again; with no context current the pause counter
    // drops by one (not below 0).
    virtual void restoreContext();
    virtual void suspendContext() { }
    virtual void resumeContext() { }

    void pauseAllSounds() { ++pauseCounter_; }
    void resumeAllSounds();
    int pauseCounter() const { return pauseCounter_.load(); }

protected:
    std::atomic<int> pauseCounter_ { 0 };
};
