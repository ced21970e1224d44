#include "libraries/ios/realtime/common/EGTime.h"

#include "libraries/ios/realtime/common/JString.h"

#include <time.h>

#include <cstdint>

namespace Nexus::Common {

namespace {
int wrap(std::uint32_t value)
{
    return static_cast<int>(value);
}
} // namespace

int getTimeMs()
{
    // A monotonic clock: wall-clock jumps must not disturb round-trip times and time-outs.
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::uint64_t ms
        = static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
    return wrap(static_cast<std::uint32_t>(ms));
}

EGTime& EGTime::operator-=(const EGTime& other)
{
    mTime = wrap(static_cast<std::uint32_t>(mTime) - static_cast<std::uint32_t>(other.mTime));
    return *this;
}

EGTime EGTime::operator-(const EGTime& other) const
{
    EGTime result(*this);
    result -= other;
    return result;
}

bool EGTime::operator<(const EGTime& other) const
{
    return static_cast<std::uint32_t>(mTime) - static_cast<std::uint32_t>(other.mTime) > 86399999u;
}

JString& EGTime::toString(JString& retStr, bool) const
{
    retStr += mTime;
    return retStr;
}

} // namespace Nexus::Common
