// SoundSettings: the process-wide sound switches, volumes and default distances that every
// play call reads.
#pragma once

// Three switches and two volumes, bound by the player profile ("musicEnabled" gives the music
// switch, "soundEnabled" both the sound-effect and the interface click switch, "musicVolume"
// and "soundVolume" the volumes), and the two default distances the application sets.
// Every setter cleans its value before anything plays with it: a volume that is NaN or
// infinite or outside [0, 1] is clamped into [0, 1] (NaN gives the full volume), a distance
// that is not a positive finite number leaves the stored one unchanged.
//
// Threads: set and read on the game thread; each value is atomic, so a read from another
// thread sees a whole value.
class SoundSettings {
public:
    static constexpr float initialReferenceDistance = 120.0f;
    static constexpr float initialMaxDistance = 3000.0f;
    static constexpr float fullVolume = 1.0f;

    static bool musicEnabled();
    static void setMusicEnabled(bool on);
    static bool soundEffectsEnabled();
    static void setSoundEffectsEnabled(bool on);
    // The interface click sounds of buttons and toggles.
    static bool interfaceSoundsEnabled();
    static void setInterfaceSoundsEnabled(bool on);

    static float musicVolume();
    static void setMusicVolume(float volume);
    static float soundVolume();
    static void setSoundVolume(float volume);

    // The reference distance of `playSoundAt`.
    static float defaultReferenceDistance();
    static void setDefaultReferenceDistance(float distance);
    // Applies only where a caller passes it.
    static float defaultMaxDistance();
    static void setDefaultMaxDistance(float distance);

    // A volume clamped into [0, 1] (NaN: full volume).
    static float cleanVolume(float volume);
    // The distance when positive and finite, else the fallback.
    static float cleanDistance(float distance, float fallback);

    // Every switch on, full volumes, the initial distances. For tests.
    static void resetForTests();
};
