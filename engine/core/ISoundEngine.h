// ISoundEngine: the sound engine's interface with its neutral default (no audio), which the
// play calls of the engine and the game reach.
#pragma once

#include "engine/core/Sound.h"
#include "engine/core/Vector3.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// How one instance plays.
struct SoundPlayParameters {
    bool loop = false;
    // False: at the listener without distance attenuation; true: at `position`.
    bool positional = false;
    Vector3 position {};
    float referenceDistance = 0.0f;
    // 0: no maximum distance.
    float maxDistance = 0.0f;
    // Multiplied by the sound or music volume of SoundSettings.
    float volume = 1.0f;
    // A music or ambience track: the music volume applies.
    bool music = false;
    int32_t group = 0;
};

// The current engine is the neutral default until the sound back-end installs its own at
// start-up; the default plays nothing, loads nothing and answers "not loaded" and "not
// playing". The pause counter, the preload list and the context calls' counting work the
// same in every engine. `pauseAllSounds` / `resumeAllSounds` nest: the first pause pauses
// every playing instance, the matching last resume resumes them.
//
// Threads: the play calls, instance calls and per-step work run on the game thread; the pause
// and resume notices and the context calls may come from the main thread, so an engine keeps
// its state under one lock.
class ISoundEngine {
public:
    // The group every play call uses unless it names another.
    static constexpr int32_t defaultGroup = 0;
    // `cleanUpSoundGroups` with this group acts on every group.
    static constexpr int32_t allGroups = -1;

    ISoundEngine() = default;
    virtual ~ISoundEngine() = default;
    ISoundEngine(const ISoundEngine&) = delete;
    ISoundEngine& operator=(const ISoundEngine&) = delete;

    static ISoundEngine& instance();
    // Installs an engine (not owned); null puts the default back.
    static void setInstance(ISoundEngine* engine);

    // --- Playing and control by name -----------------------------------------------------
    // Plays the named sound (loading it first when needed); the null handle when nothing
    // plays. The switches are the callers' (SoundCalls.h); the engine only plays.
    virtual Sound play(std::string_view name, const SoundPlayParameters& parameters);
    virtual void stopSound(std::string_view name);
    // Fades every instance of the named sound in or out; false when it is not loaded.
    virtual bool fadeSound(std::string_view name, float seconds, bool fadeIn);
    virtual bool isSoundPlaying(std::string_view name);
    // Loads the sound into the cache unless it is there; false when it cannot be loaded.
    virtual bool loadSound(std::string_view name);
    virtual bool isSoundLoaded(std::string_view name);

    // --- One instance (through Sound) ------------------------------------------------------
    virtual void pauseInstance(uint32_t handle);
    virtual void resumeInstance(uint32_t handle);
    virtual void stopInstance(uint32_t handle);
    virtual void setInstancePosition(uint32_t handle, Vector3 position);
    virtual void fadeOutInstance(uint32_t handle, float seconds);
    virtual bool isInstancePlaying(uint32_t handle);
    virtual bool isInstanceValid(uint32_t handle);
    // Held instances are not reclaimed when they end, until released.
    virtual void retainInstance(uint32_t handle);
    virtual void releaseInstance(uint32_t handle);

    // --- Every instance --------------------------------------------------------------------
    // Re-applies the volume of every playing instance from SoundSettings.
    virtual void refreshSoundVolumes();
    // Reclaims the instances of a group (allGroups: every group): with `onlyFinished` those
    // that ended, otherwise all of them after stopping them; with `releaseHeld` held
    // instances too (their handles then reach nothing), otherwise held ones stay. Music and
    // ambience tracks (`SoundPlayParameters::music`) belong to no group: their owner stops
    // them.
    virtual void cleanUpSoundGroups(int32_t group, bool onlyFinished, bool releaseHeld);
    // Moves the listener, unless sounds are paused.
    virtual void setListenerPosition(Vector3 position);
    virtual void setListenerOrientation(Vector3 forward, Vector3 up);
    virtual Vector3 listenerPosition();

    // Per-step work: fades advance, ended instances are reclaimed, one queued preload loads.
    virtual void update(float seconds);

    // --- Pause and context ------------------------------------------------------------------
    void pauseAllSounds();
    void resumeAllSounds();
    int pauseCounter() const { return pauseCounter_.load(); }
    bool soundsPaused() const { return pauseCounter_.load() > 0; }

    // Makes the audio context current again; with no context current the pause counter
    // drops by one (not below 0).
    virtual void restoreContext();
    // Detaches the audio context and counts the suspension (empty in the default).
    virtual void suspendContext() { }
    // Reattaches it; lowers the suspension count when none was current (empty in the default).
    virtual void resumeContext() { }

    // --- Preload list -----------------------------------------------------------------------
    void queueSoundPreload(std::string_view name);
    // Takes the name off the list; true when it was there.
    bool takeSoundPreload(std::string_view name);
    // The oldest queued name, taken off the list; empty when the list is empty.
    std::string nextSoundPreload();
    std::vector<std::string> soundPreloads() const { return preloads_; }

    // The default engine's state back to the start (counter 0, empty list). For tests.
    static void resetForTests();

protected:
    // Called when the pause counter leaves 0 (true) or returns to it (false).
    virtual void applyPause(bool paused) { (void)paused; }
    // Lowers the pause counter by one, not below 0; true when it reached 0 from 1.
    bool lowerPauseCounter();

private:
    std::atomic<int> pauseCounter_ { 0 };
    std::vector<std::string> preloads_;
};
