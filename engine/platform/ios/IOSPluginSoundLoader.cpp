#include "engine/platform/ios/IOSPluginSoundLoader.h"

#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"

#include <memory>

namespace {

std::unique_ptr<IOSPluginSoundLoader>& installedLoader()
{
    static std::unique_ptr<IOSPluginSoundLoader> loader;
    return loader;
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
    GlobalEvents::addEventListener(1, Functor(&onBootPlugins));
    GlobalEvents::addEventListener(10, Functor(&onApplicationGone));
}

} // namespace

INITIALIZER(IOSPluginSoundLoader, { registerSoundLoaderHooks(); }, {});

IOSPluginSoundLoader* IOSPluginSoundLoader::installed()
{
    return installedLoader().get();
}

void IOSPluginSoundLoader::createInstalled()
{
    if (installedLoader() != nullptr)
        return;
    installedLoader() = std::make_unique<IOSPluginSoundLoader>();
    ISoundLoader::setInstance(installedLoader().get());
}

void IOSPluginSoundLoader::destroyInstalled()
{
    if (installedLoader() == nullptr)
        return;
    ISoundLoader::setInstance(nullptr);
    installedLoader().reset();
}

bool IOSPluginSoundLoader::isOtherAudioPlaying()
{
    if (isMoviePlaying_ && isMoviePlaying_())
        return movieOtherAudioPlaying_ ? movieOtherAudioPlaying_() : false;
    return secondaryAudioShouldBeSilencedHint();
}

void IOSPluginSoundLoader::setMovieQueries(Query isMoviePlaying, Query movieOtherAudioPlaying)
{
    isMoviePlaying_ = std::move(isMoviePlaying);
    movieOtherAudioPlaying_ = std::move(movieOtherAudioPlaying);
}
