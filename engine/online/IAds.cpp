#include "engine/online/IAds.h"

namespace {

std::atomic<IAds*> installed { nullptr };

} // namespace

IAds& IAds::instance()
{
    static IAds fallback;
    IAds* ads = installed.load();
    return ads != nullptr ? *ads : fallback;
}

void IAds::setInstance(IAds* ads)
{
    installed = ads;
}
