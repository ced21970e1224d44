#include "game/world/Environment.h"

namespace {

Environment*& live()
{
    static Environment* environment = nullptr;
    return environment;
}

} // namespace

Environment::Environment()
{
    className = "Environment";
    live() = this;
}

Environment::~Environment()
{
    if (live() == this) {
        live() = nullptr;
    }
}

Environment* Environment::current()
{
    return live();
}
