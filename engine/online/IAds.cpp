/*
 * Both accessors forward to ServiceInstance<IAds>, so callers share one current service.
 */
#include "engine/online/IAds.h"

#include "engine/core/ServiceInstance.h"

IAds& IAds::instance()
{
    return ServiceInstance<IAds>::get();
}

void IAds::setInstance(IAds* ads)
{
    ServiceInstance<IAds>::set(ads);
}
