#include "engine/platform/ICloud.h"

#include <atomic>

namespace {

std::atomic<ICloud*> installed { nullptr };

} // namespace

ICloud::ICloud()
{
    className = "ICloud";
}

ICloud::~ICloud() = default;

ICloud& ICloud::instance()
{
    if (ICloud* cloud = installed.load()) {
        return *cloud;
    }
    // Never destroyed: listeners may unregister while the process ends.
    static ICloud* neutral = new ICloud();
    return *neutral;
}

void ICloud::setInstance(ICloud* cloud)
{
    installed.store(cloud);
}
