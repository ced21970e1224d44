/*
 * Turns the play calls into engine requests. The effect calls build a parameter set, with or
 * without a position, and meet in playSoundEffect, which tests the switch and the name; music has
 * its own path and its own switch. A delayed call packs its name and position into a data event
 * and leaves it with the second delay manager; when that fires, fireDelayedSound unpacks the event
 * and goes through the immediate calls. The other functions hand over to the engine, some after a
 * check.
 */
#include "engine/core/SoundCalls.h"

#include "engine/core/DelayObject.h"
#include "engine/core/ISoundLoader.h"
#include "engine/core/SoundSettings.h"

#include <atomic>
#include <limits>
#include <memory>

namespace {

// scheduleSound writes the event under these keys and fireDelayedSound reads it back, so both must
// use the same ones.
constexpr const char* nameKey = "name";
constexpr const char* positionalKey = "positional";

// Timer ids are the event types of the delayed calls: positive, never reused before they wrap.
int32_t nextTimerId()
{
    static std::atomic<int32_t> counter { 0 };
    // fetch_add returns the value before the addition, so the first id is 1.
    int32_t id = counter.fetch_add(1) + 1;
    // At the int32 maximum the counter is set back before a further increment could overflow it.
    // That call gets 1 and the next one 2.
    if (id <= 0 || id == std::numeric_limits<int32_t>::max()) {
        counter = 1;
        id = 1;
    }
    return id;
}

void fireDelayedSound(Event* event)
{
    // The cast below checks nothing at run time, so the kind of the event is tested first.
    if (event == nullptr || !event->isDataEvent())
        return;
    auto* data = static_cast<DataEvent*>(event);
    auto name = data->strings.find(nameKey);
    if (name == data->strings.end())
        return;
    // Both branches pass through playSoundEffect, so the effects switch is read again now: a sound
    // scheduled while effects were on stays silent if they were turned off during the wait.
    if (data->ints[positionalKey] != 0)
        playSoundAt(name->second, data->floats["x"], data->floats["y"], data->floats["z"]);
    else
        playSound(name->second);
}

// Scheduling, cancelling, pausing and resuming all build their functor here, so they name the same
// target.
Functor delayedSoundFunctor()
{
    return Functor(&fireDelayedSound);
}

int32_t scheduleSound(std::string_view name, float delay, bool positional, Vector3 position)
{
    // Refused before an id is drawn, so noTimer is the caller's sign that there is nothing to
    // cancel.
    if (name.empty() || !SoundSettings::soundEffectsEnabled())
        return soundcalls::noTimer;
    int32_t id = nextTimerId();
    auto event = std::make_unique<DataEvent>(id);
    event->strings[nameKey] = std::string(name);
    event->ints[positionalKey] = positional ? 1 : 0;
    event->floats["x"] = position.x;
    event->floats["y"] = position.y;
    event->floats["z"] = position.z;
    DelayObject::secondManager().addCall(delayedSoundFunctor(), std::move(event), delay);
    return id;
}

// Applies the action to the default manager, then to the second one, as the kind selects. Any
// other kind reaches neither.
template <typename Action> void forManagers(int32_t kind, Action action)
{
    if (kind == soundcalls::allDelayManagers || kind == soundcalls::defaultDelayManager)
        action(DelayObject::defaultManager());
    if (kind == soundcalls::allDelayManagers || kind == soundcalls::secondDelayManager)
        action(DelayObject::secondManager());
}

SoundPlayParameters atListener(bool loop)
{
    SoundPlayParameters parameters;
    parameters.loop = loop;
    return parameters;
}

SoundPlayParameters atPosition(bool loop, float x, float y, float z)
{
    SoundPlayParameters parameters;
    parameters.loop = loop;
    parameters.positional = true;
    parameters.position = { x, y, z };
    // Read when the sound is played, so a delayed sound gets the distance in force when it fires.
    parameters.referenceDistance = SoundSettings::defaultReferenceDistance();
    return parameters;
}

} // namespace

Sound playSoundEffect(std::string_view name, const SoundPlayParameters& parameters)
{
    if (name.empty() || !SoundSettings::soundEffectsEnabled())
        return {};
    return ISoundEngine::instance().play(name, parameters);
}

void playSound(std::string_view name)
{
    playSoundEffect(name, atListener(false));
}

void playSoundAt(std::string_view name, float x, float y, float z)
{
    playSoundEffect(name, atPosition(false, x, y, z));
}

Sound playSoundLooping(std::string_view name, bool loop)
{
    return playSoundEffect(name, atListener(loop));
}

Sound playSoundAtLooping(std::string_view name, bool loop, float x, float y, float z)
{
    return playSoundEffect(name, atPosition(loop, x, y, z));
}

int32_t playSoundDelayed(std::string_view name, float delay)
{
    return scheduleSound(name, delay, false, {});
}

int32_t playSoundAtDelayed(std::string_view name, float delay, float x, float y, float z)
{
    return scheduleSound(name, delay, true, { x, y, z });
}

void cancelDelayedSound(int32_t timerId)
{
    // noTimer is -1, the value cancelDelayedSounds passes in place of an id, so it must not get
    // through from here.
    if (timerId <= 0)
        return;
    forManagers(soundcalls::allDelayManagers,
        [timerId](DelayObject& manager) { manager.cancelCall(delayedSoundFunctor(), timerId); });
}

void cancelDelayedSounds(int32_t kind)
{
    forManagers(kind, [](DelayObject& manager) { manager.cancelCall(delayedSoundFunctor(), -1); });
}

void pauseDelayedSounds(int32_t kind)
{
    forManagers(kind, [](DelayObject& manager) { manager.pauseCall(delayedSoundFunctor(), -1); });
}

void resumeDelayedSounds(int32_t kind)
{
    forManagers(kind, [](DelayObject& manager) { manager.resumeCall(delayedSoundFunctor(), -1); });
}

Sound playMusicTrack(std::string_view name, bool loop, float x, float y, float z, float referenceDistance, float volume)
{
    // Music ignores the effects switch, and also gives way while other audio is playing.
    if (name.empty() || !SoundSettings::musicEnabled() || ISoundLoader::instance().isOtherAudioPlaying())
        return {};
    ISoundEngine& engine = ISoundEngine::instance();
    // Loading comes first, so a missing track ends here with a null handle.
    if (!engine.loadSound(name))
        return {};
    SoundPlayParameters parameters;
    parameters.loop = loop;
    parameters.positional = true;
    parameters.position = { x, y, z };
    parameters.referenceDistance
        = SoundSettings::cleanDistance(referenceDistance, SoundSettings::defaultReferenceDistance());
    parameters.volume = SoundSettings::cleanVolume(volume);
    parameters.music = true;
    return engine.play(name, parameters);
}

// Tests no switch, so a sound can still be stopped after effects were turned off.
void stopSound(std::string_view name)
{
    ISoundEngine::instance().stopSound(name);
}

bool fadeInSound(std::string_view name, float seconds)
{
    return ISoundEngine::instance().fadeSound(name, seconds, true);
}

bool fadeOutSound(std::string_view name, float seconds)
{
    return ISoundEngine::instance().fadeSound(name, seconds, false);
}

bool isSoundPlaying(std::string_view name)
{
    return ISoundEngine::instance().isSoundPlaying(name);
}

void retainSoundInstance(Sound sound)
{
    if (!sound.isNull())
        ISoundEngine::instance().retainInstance(sound.handle());
}

void releaseSoundInstance(Sound sound)
{
    if (!sound.isNull())
        ISoundEngine::instance().releaseInstance(sound.handle());
}

void pauseAllSounds()
{
    ISoundEngine::instance().pauseAllSounds();
}

void resumeAllSounds()
{
    ISoundEngine::instance().resumeAllSounds();
}

void refreshSoundVolumes()
{
    ISoundEngine::instance().refreshSoundVolumes();
}

void cleanUpSoundGroups(int32_t group, bool onlyFinished, bool releaseHeld)
{
    ISoundEngine::instance().cleanUpSoundGroups(group, onlyFinished, releaseHeld);
}

bool loadSoundByName(std::string_view name)
{
    if (name.empty() || !SoundSettings::soundEffectsEnabled())
        return false;
    ISoundEngine& engine = ISoundEngine::instance();
    // Taken off the preload list before the loaded test, so the name leaves the list even when no
    // load is needed.
    engine.takeSoundPreload(name);
    return engine.isSoundLoaded(name) || engine.loadSound(name);
}

void queueSoundPreload(std::string_view name)
{
    if (!name.empty())
        ISoundEngine::instance().queueSoundPreload(name);
}

void setListenerPosition(float x, float y, float z)
{
    ISoundEngine& engine = ISoundEngine::instance();
    // While sounds are paused the new position is dropped, not kept for later; the caller has to
    // set it again after resuming.
    if (!engine.soundsPaused())
        engine.setListenerPosition({ x, y, z });
}

void setListenerOrientation(float forwardX, float forwardY, float forwardZ, float upX, float upY, float upZ)
{
    ISoundEngine& engine = ISoundEngine::instance();
    if (!engine.soundsPaused())
        engine.setListenerOrientation({ forwardX, forwardY, forwardZ }, { upX, upY, upZ });
}
