#include "game/flow/CommanderList.h"

#include "game/units/PlayerCommander.h"

#include <algorithm>

std::vector<PlayerCommander*>& commanders()
{
    static std::vector<PlayerCommander*> list;
    return list;
}

PlayerCommander* findCommander(int32_t playerNumber)
{
    const auto& list = commanders();
    const auto found = std::find_if(list.begin(), list.end(),
        [playerNumber](const PlayerCommander* commander) { return commander->playerNumber == playerNumber; });
    return found != list.end() ? *found : nullptr;
}

void resetCommandersForTests()
{
    commanders().clear();
}
