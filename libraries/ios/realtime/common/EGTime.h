// EGTime and getTimeMs: the realtime client's wrapping 32-bit millisecond clock.
#pragma once

#include "libraries/ios/realtime/common/ToString.h"

namespace Nexus::Common {

// Milliseconds of a monotonic clock as a 32-bit int that wraps on overflow. Only differences of
// two readings are meaningful. Any thread.
int getTimeMs();

// A millisecond count in the scale of getTimeMs; arithmetic wraps like the clock does.
class EGTime : public Base {
public:
    using ToString::toString;

    EGTime(int time = 0)
        : mTime(time)
    {
    }
    EGTime& operator=(int time)
    {
        mTime = time;
        return *this;
    }

    EGTime& operator-=(const EGTime& other);
    EGTime operator-(const EGTime& other) const;
    // Earlier: this minus other, as an unsigned 32-bit number, is more than 86399999 ms (a day).
    // Right across the wrap of the clock for intervals shorter than a day.
    bool operator<(const EGTime& other) const;
    bool operator==(const EGTime& other) const { return mTime == other.mTime; }

    int getTime() const { return mTime; }

    JString& toString(JString& retStr, bool withTypes = false) const override;

private:
    int mTime;
};

} // namespace Nexus::Common
