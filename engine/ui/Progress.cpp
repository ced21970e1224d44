/*
 * Clamps a number into a range and converts it to a share of that range. Each range setter stores
 * its ends first and then sends the held value through the virtual setValue with force, so a
 * derived class can redraw even when the number stays the same. Input that is not a number is
 * refused before anything is stored.
 */
#include "engine/ui/Progress.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

Progress::Progress(double minimumValue, double maximumValue, double startValue)
    : minimum(minimumValue)
    , maximum(maximumValue)
{
    // Virtual calls from a constructor reach this class's own setValue, as intended here.
    Progress::setValue(true, startValue);
}

void Progress::setRange(double minimumValue, double maximumValue)
{
    if (std::isnan(minimumValue) || std::isnan(maximumValue)) {
        KM_LOG_ERROR("Progress::setRange - a range end is not a number; the range is kept");
        return;
    }
    minimum = minimumValue;
    maximum = maximumValue;
    setValue(true, value);
}

void Progress::setMinimum(double minimumValue)
{
    if (std::isnan(minimumValue)) {
        KM_LOG_ERROR("Progress::setMinimum - the minimum is not a number; it is kept");
        return;
    }
    minimum = minimumValue;
    setValue(true, value);
}

void Progress::setMaximum(double maximumValue)
{
    if (std::isnan(maximumValue)) {
        KM_LOG_ERROR("Progress::setMaximum - the maximum is not a number; it is kept");
        return;
    }
    maximum = maximumValue;
    setValue(true, value);
}

void Progress::setValue(bool force, double newValue)
{
    if (!force && newValue == value)
        return;
    // A value that is not a number would pass both clamps and spread into every fraction.
    if (std::isnan(newValue)) {
        KM_LOG_ERROR("Progress::setValue - the value is not a number; the value is kept");
        return;
    }
    // In the inverted range 10..0 the value 5 goes to 0 and then to 10.
    value = std::max(std::min(newValue, maximum), minimum);
}

double Progress::toFraction(double of) const
{
    const double span = maximum - minimum;
    // Guards the division. The input is not clamped: 15 in 0..10 gives 1.5.
    if (span == 0.0)
        return 0.0;
    return (of - minimum) / span;
}
