#include "engine/ui/Progress.h"

#include <algorithm>

Progress::Progress(double minimumValue, double maximumValue, double startValue)
    : minimum(minimumValue)
    , maximum(maximumValue)
{
    // Virtual calls from a constructor reach this class's own setValue, as intended here.
    Progress::setValue(true, startValue);
}

void Progress::setRange(double minimumValue, double maximumValue)
{
    minimum = minimumValue;
    maximum = maximumValue;
    setValue(true, value);
}

void Progress::setMinimum(double minimumValue)
{
    minimum = minimumValue;
    setValue(true, value);
}

void Progress::setMaximum(double maximumValue)
{
    maximum = maximumValue;
    setValue(true, value);
}

void Progress::setValue(bool force, double newValue)
{
    if (!force && newValue == value)
        return;
    value = std::max(std::min(newValue, maximum), minimum);
}

double Progress::toFraction(double of) const
{
    const double span = maximum - minimum;
    if (span == 0.0)
        return 0.0;
    return (of - minimum) / span;
}
