/*
 * Hands out one settings record per model path from a process-wide map, creating it on first
 * request.
 */
#include "engine/resources/ModelFileSettings.h"

#include <map>
#include <mutex>

namespace {

struct Registry {
    std::mutex lock;
    std::map<std::string, ModelFileSettings, std::less<>> settings;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

} // namespace

ModelFileSettings& ModelFileSettings::of(std::string_view path)
{
    Registry& r = registry();
    // The lock covers lookup and insertion, not later use of the record. Map nodes do not move, so
    // returned references survive further insertions.
    const std::lock_guard<std::mutex> guard(r.lock);
    auto found = r.settings.find(path);
    if (found == r.settings.end()) {
        found = r.settings.emplace(std::string(path), ModelFileSettings()).first;
        found->second.name = std::string(path);
    }
    return found->second;
}

// Destroys the records, so references obtained earlier become invalid.
void ModelFileSettings::resetForTest()
{
    Registry& r = registry();
    const std::lock_guard<std::mutex> guard(r.lock);
    r.settings.clear();
}
