// IOSPluginSoundLoader: the platform sound loader: answers whether other audio plays.
#pragma once

#include "engine/core/ISoundLoader.h"

#include <functional>

// Global events (registered by this unit): 1 creates and installs it, 10 uninstalls and
// deletes it. While a movie plays (the movie player's hook) it answers whether other audio
// played when the movie was created; otherwise the platform's hint that secondary audio
// should be silenced, which is false on this host.
class IOSPluginSoundLoader : public ISoundLoader {
public:
    using Query = std::function<bool()>;

    static IOSPluginSoundLoader* installed();
    static void createInstalled();
    static void destroyInstalled();

    bool isOtherAudioPlaying() override;

    // The movie player's two answers (unset: no movie plays).
    void setMovieQueries(Query isMoviePlaying, Query movieOtherAudioPlaying);
    // The host's hint (false).
    static bool secondaryAudioShouldBeSilencedHint() { return false; }

private:
    Query isMoviePlaying_;
    Query movieOtherAudioPlaying_;
};
