// Environment: changes of the hour that presentation follows.
#include "game/world/Environment.h"
#include "game/world/EnvironmentHooks.h"

#include <cmath>

void Environment::changeHour(float newHour)
{
    const float hourBefore = hour;
    hour = newHour;
    noticeHourChange(hourBefore);
}

void Environment::noticeHourChange(float hourBefore)
{
    // Both hours are cut to whole numbers, so 13.2 to 13.9 stays silent while 13.9 to 14.0 calls
    // the hook.
    if (std::trunc(hourBefore) == std::trunc(hour))
        return;
    if (environmentHooks().hourChanged)
        environmentHooks().hourChanged();
}
