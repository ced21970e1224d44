// CommanderView: the in-match buttons' view of a commander (its tech level, hero level and
// hero). The hero view comes with the heroes; until then a commander shows none.
#pragma once

#include "engine/ui/UIGameObjects.h"
#include "game/units/PlayerCommander.h"

class CommanderView : public UICommander {
public:
    explicit CommanderView(const PlayerCommander& viewed)
        : commander(viewed)
    {
    }

    const UIHero* hero() const override { return nullptr; }
    std::int32_t techLevel() const override { return commander.getTechLevel(); }
    std::int32_t heroLevel() const override { return commander.heroLevel; }

private:
    const PlayerCommander& commander;
};
