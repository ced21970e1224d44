// Sound: the handle of one playing sound instance, as the play calls return it.
#pragma once

#include <cstdint>

// A value handle: it names an instance by slot and generation, never by address, so a handle
// kept after the engine reclaimed its instance reaches nothing and every call through it does
// nothing (and `isPlaying` answers false). The null handle (the default) names no instance.
// An owner that keeps a handle of a looping sound marks the instance held
// (`retainSoundInstance`) so that the engine does not reclaim it, and lets go of it
// (`releaseSoundInstance`) right before it stops it.
//
// Threads: the game thread, like every play call.
class Sound {
public:
    Sound() = default;
    explicit Sound(std::uint32_t handle)
        : handle_(handle)
    {
    }

    bool isNull() const { return handle_ == 0; }
    std::uint32_t handle() const { return handle_; }

    void pause() const;
    void resume() const;
    void stop() const;
    void setPosition(float x, float y, float z) const;
    // Fades this instance out over the time and stops it then.
    void fadeOut(float seconds) const;
    // Whether the instance exists and plays (a paused instance does not play).
    bool isPlaying() const;
    // Whether the engine still keeps the instance.
    bool isValid() const;

    friend bool operator==(const Sound&, const Sound&) = default;

private:
    std::uint32_t handle_ = 0;
};
