#include "engine/core/AnimationTemplated.h"

#include <cmath>
#include <limits>

namespace {

SceneTweenHook& hookStorage()
{
    static SceneTweenHook hook = nullptr;
    return hook;
}

} // namespace

void setSceneTweenHook(SceneTweenHook hook)
{
    hookStorage() = hook;
}

SceneTweenHook sceneTweenHook()
{
    return hookStorage();
}

std::int32_t saturatingTruncate(float value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483648.0f)
        return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}
