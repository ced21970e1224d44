#include "game/units/Squad.h"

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
    std::erase(liveSquads(), this);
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
    return found != list.end() ? *found : nullptr;
}

void resetSquadsForTests()
{
    liveSquads().clear();
}
