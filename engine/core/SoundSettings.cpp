/*
 * Keeps the sound switches, volumes and default distances in one process-wide set of atomics. The
 * setters for volumes and distances pass their argument through the two cleaning functions before
 * storing it, so the getters return stored values without further checks. Each value is atomic by
 * itself; nothing ties two of them together.
 */
#include "engine/core/SoundSettings.h"

#include <atomic>
#include <cmath>

namespace {

struct Values {
    std::atomic<bool> music { true };
    std::atomic<bool> effects { true };
    std::atomic<bool> interfaceSounds { true };
    std::atomic<float> musicVolume { SoundSettings::fullVolume };
    std::atomic<float> soundVolume { SoundSettings::fullVolume };
    std::atomic<float> referenceDistance { SoundSettings::initialReferenceDistance };
    std::atomic<float> maxDistance { SoundSettings::initialMaxDistance };
};

// Built on the first call, so a static initialiser elsewhere can already read or set a value.
Values& values()
{
    static Values settings;
    return settings;
}

} // namespace

bool SoundSettings::musicEnabled()
{
    return values().music.load();
}

void SoundSettings::setMusicEnabled(bool on)
{
    values().music = on;
}

bool SoundSettings::soundEffectsEnabled()
{
    return values().effects.load();
}

void SoundSettings::setSoundEffectsEnabled(bool on)
{
    values().effects = on;
}

bool SoundSettings::interfaceSoundsEnabled()
{
    return values().interfaceSounds.load();
}

void SoundSettings::setInterfaceSoundsEnabled(bool on)
{
    values().interfaceSounds = on;
}

float SoundSettings::musicVolume()
{
    return values().musicVolume.load();
}

void SoundSettings::setMusicVolume(float volume)
{
    values().musicVolume = cleanVolume(volume);
}

float SoundSettings::soundVolume()
{
    return values().soundVolume.load();
}

void SoundSettings::setSoundVolume(float volume)
{
    values().soundVolume = cleanVolume(volume);
}

float SoundSettings::defaultReferenceDistance()
{
    return values().referenceDistance.load();
}

void SoundSettings::setDefaultReferenceDistance(float distance)
{
    // The stored distance serves as its own fallback, so a refused value writes the old one back.
    // The load and the store are two separate steps.
    values().referenceDistance = cleanDistance(distance, values().referenceDistance.load());
}

float SoundSettings::defaultMaxDistance()
{
    return values().maxDistance.load();
}

void SoundSettings::setDefaultMaxDistance(float distance)
{
    values().maxDistance = cleanDistance(distance, values().maxDistance.load());
}

float SoundSettings::cleanVolume(float volume)
{
    // Tested first because every comparison with NaN is false, so it would pass both limits below
    // unchanged.
    if (std::isnan(volume))
        return fullVolume;
    if (volume < 0.0f)
        return 0.0f;
    return volume > fullVolume ? fullVolume : volume;
}

float SoundSettings::cleanDistance(float distance, float fallback)
{
    // With fallback 120, a distance of 50 is kept while 0, -3 and infinity give 120.
    return std::isfinite(distance) && distance > 0.0f ? distance : fallback;
}

void SoundSettings::resetForTests()
{
    Values& settings = values();
    settings.music = true;
    settings.effects = true;
    settings.interfaceSounds = true;
    settings.musicVolume = fullVolume;
    settings.soundVolume = fullVolume;
    settings.referenceDistance = initialReferenceDistance;
    settings.maxDistance = initialMaxDistance;
}
