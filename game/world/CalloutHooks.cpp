/*
 * Keeps one shared hook table, created empty on first use.
 */
#include "game/world/CalloutHooks.h"

CalloutHooks& calloutHooks()
{
    static CalloutHooks hooks;
    return hooks;
}

void resetCalloutHooks()
{
    calloutHooks() = CalloutHooks {};
}
