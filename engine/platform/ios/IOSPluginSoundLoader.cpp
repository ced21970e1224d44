/*
 * Answers whether other audio is playing, either from the movie player's queries or from the
 * platform's hint. The boot event creates and installs the loader and the application-gone event
 * destroys it; the movie queries can be supplied in between.
 */
#include "engine/platform/ios/IOSPluginSoundLoader.h"

#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"
#include "engine/core/InstalledPlugin.h"

#include <memory>

namespace {

void install(IOSPluginSoundLoader* implementation)
{
    ISoundLoader::setInstance(implementation);
}

void onBootPlugins(Event*)
{
    IOSPluginSoundLoader::createInstalled();
}

void onApplicationGone(Event*)
{
    IOSPluginSoundLoader::destroyInstalled();
}

void registerSoundLoaderHooks()
{
    GlobalEvents::addEventListener(GlobalEvent::bootPlatformPlugins, Functor(&onBootPlugins));
    GlobalEvents::addEventListener(GlobalEvent::applicationGone, Functor(&onApplicationGone));
}

} // namespace

INITIALIZER(IOSPluginSoundLoader, { registerSoundLoaderHooks(); }, {});

IOSPluginSoundLoader* IOSPluginSoundLoader::installed()
{
    return InstalledPlugin<IOSPluginSoundLoader>::get();
}

void IOSPluginSoundLoader::createInstalled()
{
    InstalledPlugin<IOSPluginSoundLoader>::create(&install);
}

void IOSPluginSoundLoader::destroyInstalled()
{
    InstalledPlugin<IOSPluginSoundLoader>::destroy(&install);
}

bool IOSPluginSoundLoader::isOtherAudioPlaying()
{
    // While a movie plays its answer is final and the hint is not consulted. An unset first query
    // means no movie is playing, and an unset second one answers false.
    if (isMoviePlaying_ && isMoviePlaying_())
        return movieOtherAudioPlaying_ ? movieOtherAudioPlaying_() : false;
    return secondaryAudioShouldBeSilencedHint();
}

// Replaces both queries together; empty functions return the loader to the hint.
void IOSPluginSoundLoader::setMovieQueries(Query isMoviePlaying, Query movieOtherAudioPlaying)
{
    isMoviePlaying_ = std::move(isMoviePlaying);
    movieOtherAudioPlaying_ = std::move(movieOtherAudioPlaying);
}
