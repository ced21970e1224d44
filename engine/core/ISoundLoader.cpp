#include "engine/core/ISoundLoader.h"

#include <atomic>

namespace {

std::atomic<ISoundLoader*> installed { nullptr };

} // namespace

ISoundLoader& ISoundLoader::instance()
{
    static ISoundLoader fallback;
    ISoundLoader* loader = installed.load();
    return loader != nullptr ? *loader : fallback;
}

void ISoundLoader::setInstance(ISoundLoader* loader)
{
    installed = loader;
}
