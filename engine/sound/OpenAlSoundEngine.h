// OpenAlSoundEngine: the sound engine over OpenAL Soft: buffers cached by name, a fixed pool
// of sources, instances named by handles, fades, groups, pause and the audio context.
#pragma once

#include "engine/core/GlobalEventKind.h"
#include "engine/core/ISoundEngine.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// Start-up (global events, registered by this unit): 1 creates the engine and installs it,
// 4 opens the default device (`start`), 5 releases every source, buffer and the device
// (`shutdown`), 10 uninstalls and destroys it; 15 loads one queued preload, 20 advances
// fades and reclaims ended instances; 24 pauses every sound, 25 resumes them. When no
// device opens the engine logs once and stays silent: every play call plays nothing.
//
// Sounds are WAV files of the resource folder; a ".caf" name is served by the WAV file of
// the same base name. A missing or damaged file is logged once and that name plays nothing.
// Instances hold one source each; a play call that finds no free source plays nothing.
// Handles carry a generation, so a handle of a reclaimed instance reaches nothing. Volumes,
// positions and distances are cleaned before OpenAL sees them; every OpenAL error is checked
// and logged.
//
// Threads: calls come from the game thread, the pause notices and context calls may come
// from the main thread; one lock guards the whole state. OpenAL Soft mixes on its own thread.
class OpenAlSoundEngine : public ISoundEngine {
public:
    static constexpr int maxSources = 32;

    OpenAlSoundEngine();
    ~OpenAlSoundEngine() override;

    // The engine that GlobalEvent::bootPlatformPlugins created, or null.
    static OpenAlSoundEngine* installed();
    static void createInstalled();
    static void destroyInstalled();

    // Opens the default device and a context; false (logged once) when none opens.
    bool start();
    // Stops every instance and frees sources, buffers, context and device.
    void shutdown();
    bool isRunning();
    int sourceCount();
    int instanceCount();

    Sound play(std::string_view name, const SoundPlayParameters& parameters) override;
    void stopSound(std::string_view name) override;
    bool fadeSound(std::string_view name, float seconds, bool fadeIn) override;
    bool isSoundPlaying(std::string_view name) override;
    bool loadSound(std::string_view name) override;
    bool isSoundLoaded(std::string_view name) override;

    void pauseInstance(uint32_t handle) override;
    void resumeInstance(uint32_t handle) override;
    void stopInstance(uint32_t handle) override;
    void setInstancePosition(uint32_t handle, Vector3 position) override;
    void fadeOutInstance(uint32_t handle, float seconds) override;
    bool isInstancePlaying(uint32_t handle) override;
    bool isInstanceValid(uint32_t handle) override;
    void retainInstance(uint32_t handle) override;
    void releaseInstance(uint32_t handle) override;

    void refreshSoundVolumes() override;
    void cleanUpSoundGroups(int32_t group, bool onlyFinished, bool releaseHeld) override;
    void setListenerPosition(Vector3 position) override;
    void setListenerOrientation(Vector3 forward, Vector3 up) override;
    Vector3 listenerPosition() override;
    void update(float seconds) override;
    // Loads the oldest queued preload (while sound effects are on).
    void loadNextPreload();

    void restoreContext() override;
    void suspendContext() override;
    void resumeContext() override;
    int suspensionCount();

    // The bundle file that serves a sound name (".caf" -> ".wav").
    static std::string fileNameFor(std::string_view name);

protected:
    void applyPause(bool paused) override;

private:
    struct Instance {
        uint32_t generation = 1;
        bool used = false;
        ALuint source = 0;
        std::string name;
        int32_t group = 0;
        bool held = false;
        bool music = false;
        bool paused = false;
        bool pausedByAll = false;
        float volume = 1.0f;
        float fade = 1.0f;
        // Change of `fade` per second; 0 when not fading.
        float fadeRate = 0.0f;
        bool stopWhenFaded = false;
    };

    bool ready();
    bool checkError(const char* method, const char* what);
    ALuint bufferFor(std::string_view name);
    ALuint loadBuffer(const std::string& name);
    Instance* find(uint32_t handle);
    Instance* freeInstance();
    uint32_t handleOf(const Instance& instance) const;
    void applyGain(Instance& instance);
    void configureSource(ALuint source, const SoundPlayParameters& parameters);
    bool isStopped(const Instance& instance);
    void stopAndReclaim(Instance& instance, bool evenHeld);
    void reclaim(Instance& instance);
    void startFade(Instance& instance, float seconds, bool fadeIn);

    std::recursive_mutex lock_;
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    bool startFailedLogged_ = false;
    // The names a play call found no free source for, each logged once: a battle full of
    // shots would otherwise log every refused shot and push the rest out of the log's history.
    std::set<std::string, std::less<>> refusedNames_;
    int suspensions_ = 0;
    // 0 for a name that cannot be loaded (missing or damaged).
    std::map<std::string, ALuint, std::less<>> buffers_;
    std::vector<Instance> instances_;
    Vector3 listener_ {};
};
