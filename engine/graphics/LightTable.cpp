/*
 * Keeps one slot per light id, holding a borrowed pointer that is not owned here, so a lookup is
 * one range check and one array read.
 */
#include "engine/graphics/LightTable.h"

#include "engine/core/Log.h"

#include <vector>

namespace {

std::vector<const LightEntry*>& table()
{
    // 32000 slots let id 31999 index directly; slot 0 stays unused.
    static std::vector<const LightEntry*> entries(static_cast<std::size_t>(maxLightId) + 1, nullptr);
    return entries;
}

} // namespace

const LightEntry* findLight(std::int32_t id)
{
    return id >= 1 && id <= maxLightId ? table()[static_cast<std::size_t>(id)] : nullptr;
}

bool registerLight(const LightEntry* entry)
{
    if (entry == nullptr)
        return false;
    if (entry->id < 1 || entry->id > maxLightId) {
        logMessage("LightTable::registerLight - light id %d is outside 1-%d", entry->id, maxLightId);
        return false;
    }
    table()[static_cast<std::size_t>(entry->id)] = entry;
    return true;
}

void unregisterLight(const LightEntry* entry)
{
    // Comparing the pointer keeps an entry already replaced under its id from removing its
    // successor.
    if (entry != nullptr && findLight(entry->id) == entry)
        table()[static_cast<std::size_t>(entry->id)] = nullptr;
}

void resetLightTableForTests()
{
    table().assign(static_cast<std::size_t>(maxLightId) + 1, nullptr);
}
