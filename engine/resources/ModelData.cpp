/*
 * Records which model names are marked to stay loaded, in one process-wide set that the static
 * methods share without a lock.
 */
#include "engine/resources/ModelData.h"

#include <functional>
#include <set>

namespace {

// The transparent std::less<> lets find take a string_view without building a std::string.
std::set<std::string, std::less<>>& keptNames()
{
    static std::set<std::string, std::less<>> names;
    return names;
}

} // namespace

void ModelData::keepLoaded(std::string_view name)
{
    if (!name.empty()) {
        keptNames().emplace(name);
    }
}

void ModelData::releaseKeep(std::string_view name)
{
    auto found = keptNames().find(name);
    if (found != keptNames().end()) {
        keptNames().erase(found);
    }
}

bool ModelData::isKeptLoaded(std::string_view name)
{
    return keptNames().find(name) != keptNames().end();
}

void ModelData::resetForTests()
{
    keptNames().clear();
}
