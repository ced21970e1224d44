/*
 * Hands both static calls to ServiceInstance, which keeps track of the current loader.
 */
#include "engine/core/ISoundLoader.h"

#include "engine/core/ServiceInstance.h"

ISoundLoader& ISoundLoader::instance()
{
    return ServiceInstance<ISoundLoader>::get();
}

void ISoundLoader::setInstance(ISoundLoader* loader)
{
    ServiceInstance<ISoundLoader>::set(loader);
}
