#include "engine/core/Functor.h"

#include "engine/core/SaturatingCast.h"

#include <cmath>
#include <limits>

// Conversion of a property value to a listener's argument kind:
//
//   value     | double    | BigNumber    | float     | int        | int64       | other
//   int       | converted | setDouble    | converted | as is      | sign-ext.   | -
//   int64     | converted | setDouble    | converted | low 32 bit | as is       | -
//   float     | widened   | setDouble    | as is     | truncated  | truncated   | -
//   double    | as is     | setDouble    | nearest   | truncated  | truncated   | -
//   BigNumber | -         | as is        | -         | -          | -           | -
//   string    | -         | -            | -         | -          | -           | string only
//
// "-" means the listener is not called. Truncation is toward zero; a NaN truncates to 0 and a
// value beyond the integer range saturates, where a plain cast would be undefined.

namespace {

float nearestFloat(double value)
{
    if (value > std::numeric_limits<float>::max()) {
        return std::numeric_limits<float>::infinity();
    }
    if (value < -std::numeric_limits<float>::max()) {
        return -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(value);
}

} // namespace

bool Functor::callWithInt(int32_t value) const
{
    switch (argument()) {
    case FunctorArgument::Double:
        return callDouble(static_cast<double>(value));
    case FunctorArgument::BigNumber:
        return callBigNumber(BigNumber::fromDouble(static_cast<double>(value)));
    case FunctorArgument::Float:
        return callFloat(static_cast<float>(value));
    case FunctorArgument::Int:
        return callInt(value);
    case FunctorArgument::Int64:
        return callInt64(static_cast<int64_t>(value));
    default:
        return false;
    }
}

bool Functor::callWithInt64(int64_t value) const
{
    switch (argument()) {
    case FunctorArgument::Double:
        return callDouble(static_cast<double>(value));
    case FunctorArgument::BigNumber:
        return callBigNumber(BigNumber::fromDouble(static_cast<double>(value)));
    case FunctorArgument::Float:
        return callFloat(static_cast<float>(value));
    case FunctorArgument::Int:
        return callInt(static_cast<int32_t>(value)); // the low 32 bits
    case FunctorArgument::Int64:
        return callInt64(value);
    default:
        return false;
    }
}

bool Functor::callWithFloat(float value) const
{
    switch (argument()) {
    case FunctorArgument::Double:
        return callDouble(static_cast<double>(value));
    case FunctorArgument::BigNumber:
        return callBigNumber(BigNumber::fromDouble(static_cast<double>(value)));
    case FunctorArgument::Float:
        return callFloat(value);
    case FunctorArgument::Int:
        return callInt(saturatingTruncate<int32_t>(value));
    case FunctorArgument::Int64:
        return callInt64(saturatingTruncate<int64_t>(value));
    default:
        return false;
    }
}

bool Functor::callWithDouble(double value) const
{
    switch (argument()) {
    case FunctorArgument::Double:
        return callDouble(value);
    case FunctorArgument::BigNumber:
        return callBigNumber(BigNumber::fromDouble(value));
    case FunctorArgument::Float:
        return callFloat(nearestFloat(value));
    case FunctorArgument::Int:
        return callInt(saturatingTruncate<int32_t>(value));
    case FunctorArgument::Int64:
        return callInt64(saturatingTruncate<int64_t>(value));
    default:
        return false;
    }
}

bool Functor::callWithBigNumber(BigNumber value) const
{
    return callBigNumber(value);
}

bool Functor::callWithString(const std::string& value) const
{
    return callString(value);
}
