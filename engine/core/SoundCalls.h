// SoundCalls: the free play functions through which the engine and the game play sounds,
// with their delayed forms.
#pragma once

#include "engine/core/ISoundEngine.h"
#include "engine/core/Sound.h"

#include <cstdint>
#include <string_view>

// Every sound-effect call goes through `playSoundEffect`, which plays nothing while the
// sound-effect switch is off or the name is empty, and scales by the sound volume; music goes
// through `playMusicTrack` with the music switch and volume. The engine is
// `ISoundEngine::instance()`.
//
// Delayed sounds wait on a delay manager (the second process-wide one of DelayObject.h), so
// their delays count update steps and stop with a stopped game. Each gets a timer id (the
// type of the event its call carries); the kind of the pause, resume and cancel calls names a
// manager: 0 the default one, 1 the second, -1 both.
//
// Threads: the game thread.
namespace soundcalls {
inline constexpr int32_t defaultDelayManager = 0;
inline constexpr int32_t secondDelayManager = 1;
inline constexpr int32_t allDelayManagers = -1;
// Returned by the delayed calls when nothing was scheduled.
inline constexpr int32_t noTimer = -1;
} // namespace soundcalls

// The common body of the effect calls: nothing while sound effects are off or for "".
Sound playSoundEffect(std::string_view name, const SoundPlayParameters& parameters);

// Once, at the listener, without distance attenuation.
void playSound(std::string_view name);
// At a world position with the default reference distance and no maximum distance.
void playSoundAt(std::string_view name, float x, float y, float z);
Sound playSoundLooping(std::string_view name, bool loop);
Sound playSoundAtLooping(std::string_view name, bool loop, float x, float y, float z);

// After `delay` seconds (counted in update steps); the timer id, or soundcalls::noTimer.
int32_t playSoundDelayed(std::string_view name, float delay);
int32_t playSoundAtDelayed(std::string_view name, float delay, float x, float y, float z);
void cancelDelayedSound(int32_t timerId);
void cancelDelayedSounds(int32_t kind);
void pauseDelayedSounds(int32_t kind);
void resumeDelayedSounds(int32_t kind);

// A long sound (music, ambience) at a position with its own reference distance and volume:
// nothing while music is off or when the track is missing.
Sound playMusicTrack(
    std::string_view name, bool loop, float x, float y, float z, float referenceDistance, float volume);

void stopSound(std::string_view name);
bool fadeInSound(std::string_view name, float seconds);
bool fadeOutSound(std::string_view name, float seconds);
bool isSoundPlaying(std::string_view name);

void retainSoundInstance(Sound sound);
void releaseSoundInstance(Sound sound);
void pauseAllSounds();
void resumeAllSounds();
void refreshSoundVolumes();
void cleanUpSoundGroups(int32_t group, bool onlyFinished, bool releaseHeld);

// While sound effects are on: loads the sound now unless it is loaded, and takes the name off
// the preload list. True when the sound is loaded afterwards.
bool loadSoundByName(std::string_view name);
// Appends the name to the list of sounds to load ahead of use.
void queueSoundPreload(std::string_view name);

void setListenerPosition(float x, float y, float z);
void setListenerOrientation(float forwardX, float forwardY, float forwardZ, float upX, float upY, float upZ);
