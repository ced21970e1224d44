/*
 * Holds the single hook table, created on first use and replaced whole on reset.
 */
#include "game/units/ProjectileLooks.h"

ProjectileLooks& projectileLooks()
{
    static ProjectileLooks looks;
    return looks;
}

void resetProjectileLooks()
{
    projectileLooks() = ProjectileLooks {};
}
