#include "game/world/Environment.h"

Environment::Environment()
{
    className = "Environment";
}
