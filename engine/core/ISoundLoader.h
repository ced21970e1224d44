// ISoundLoader: the sound engine's platform loader, in the part the engine asks of it:
// whether other audio plays.
#pragma once

// The neutral default answers that no other audio plays; the platform installs its own.
class ISoundLoader {
public:
    ISoundLoader() = default;
    virtual ~ISoundLoader() = default;
    ISoundLoader(const ISoundLoader&) = delete;
    ISoundLoader& operator=(const ISoundLoader&) = delete;

    static ISoundLoader& instance();
    // Installs a loader (not owned); null puts the default back.
    static void setInstance(ISoundLoader* loader);

    // Whether another program's audio plays, so that the game's music should stay silent.
    virtual bool isOtherAudioPlaying() { return false; }
};
