/*
 * Keeps a process-wide list of raw squad pointers, which construction and destruction maintain,
 * and records membership by unit id.
 */
#include "game/units/Squad.h"

#include "game/units/NPCUnit.h"

#include <algorithm>

namespace {

// Never destroyed: a squad that ends during the process's exit still finds its list.
std::vector<Squad*>& liveSquads()
{
    static auto* list = new std::vector<Squad*>();
    return *list;
}

} // namespace

Squad::Squad(int32_t id)
    : squadId(id)
{
    className = "Squad";
    liveSquads().push_back(this);
}

Squad::~Squad()
{
    // Erasing by value does nothing if the list was already emptied by a reset.
    std::erase(liveSquads(), this);
}

bool Squad::addMember(NPCUnit* unit)
{
    if (unit == nullptr) {
        return false;
    }
    const int32_t id = unit->unitId;
    if (std::find(memberIds.begin(), memberIds.end(), id) != memberIds.end()) {
        return false;
    }
    // Both sides are written together, after the checks, so a refused unit keeps its squadId.
    memberIds.push_back(id);
    unit->squadId = squadId;
    return true;
}

const std::vector<Squad*>& squads()
{
    return liveSquads();
}

Squad* findSquadById(int32_t id)
{
    const auto& list = liveSquads();
    const auto found
        = std::find_if(list.begin(), list.end(), [id](const Squad* squad) { return squad->squadId == id; });
    // With duplicate ids the earliest created squad wins.
    return found != list.end() ? *found : nullptr;
}

void resetSquadsForTests()
{
    liveSquads().clear();
}
