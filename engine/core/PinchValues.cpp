/*
 * Holds the one shared set of pinch values, built on first call.
 */
#include "engine/core/PinchValues.h"

PinchValues& PinchValues::instance()
{
    static PinchValues values;
    return values;
}
