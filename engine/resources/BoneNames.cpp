/*
 * Keeps the names in one vector where a name's index is its id, guarded by a mutex that the public
 * registry functions take. Registration stores names exactly as given: callers that want "Bip01
 * Spine" and "Spine" to share an id must normalize first.
 */
#include "engine/resources/BoneNames.h"

#include <mutex>
#include <vector>

namespace {

constexpr std::string_view exporterPrefix = "Bip";
constexpr std::size_t minimumPrefixedLength = 4;
constexpr std::string_view rootBoneName = "Root";

struct Registry {
    std::mutex lock;
    std::vector<std::string> names;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

// The caller holds the lock. The comparison is exact, including case.
std::int32_t findLocked(const Registry& r, std::string_view name)
{
    for (std::size_t i = 0; i < r.names.size(); ++i) {
        if (r.names[i] == name)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

} // namespace

std::string normalizeBoneName(std::string_view name)
{
    if (name.size() < minimumPrefixedLength || name.substr(0, exporterPrefix.size()) != exporterPrefix)
        return std::string(name);
    // "Bip01 Spine" moves the cut from 3 to 5 past the digits, then to 6 past the space, leaving
    // "Spine"; "Bip01" leaves nothing and becomes "Root".
    std::size_t cut = exporterPrefix.size();
    while (cut < name.size() && name[cut] >= '0' && name[cut] <= '9')
        ++cut;
    if (cut < name.size() && name[cut] == ' ')
        ++cut;
    std::string rest(name.substr(cut));
    return rest.empty() ? std::string(rootBoneName) : rest;
}

std::int32_t registerBoneName(std::string_view name)
{
    Registry& r = registry();
    const std::lock_guard<std::mutex> guard(r.lock);
    // Search and append share one hold of the lock, so two threads can't give the same name two
    // ids.
    const std::int32_t found = findLocked(r, name);
    if (found >= 0)
        return found;
    r.names.emplace_back(name);
    return static_cast<std::int32_t>(r.names.size() - 1);
}

std::int32_t findBoneNameId(std::string_view name)
{
    Registry& r = registry();
    const std::lock_guard<std::mutex> guard(r.lock);
    return findLocked(r, name);
}

std::int32_t BoneNames::count()
{
    Registry& r = registry();
    const std::lock_guard<std::mutex> guard(r.lock);
    return static_cast<std::int32_t>(r.names.size());
}

std::string BoneNames::nameOf(std::int32_t id)
{
    Registry& r = registry();
    const std::lock_guard<std::mutex> guard(r.lock);
    if (id < 0 || static_cast<std::size_t>(id) >= r.names.size())
        return {};
    return r.names[static_cast<std::size_t>(id)];
}

void BoneNames::resetForTest()
{
    Registry& r = registry();
    const std::lock_guard<std::mutex> guard(r.lock);
    // Numbering restarts at 0, so ids obtained earlier no longer match.
    r.names.clear();
}
