// CommanderView: the in-match buttons' view of a commander (its tech level, hero level and
// hero). The hero view reads the commander's live hero: its unit id as the serial number (a new
// hero has a new id), its level and its ability points.
#pragma once

#include "engine/ui/UIGameObjects.h"
#include "game/units/NPCHero.h"
#include "game/units/PlayerCommander.h"

class CommanderView : public UICommander {
public:
    explicit CommanderView(const PlayerCommander& viewed)
        : commander(viewed)
        , heroView(viewed)
    {
    }

    const UIHero* hero() const override
    {
        const auto* live = dynamic_cast<const NPCHero*>(commander.getHero());
        return live != nullptr && live->dead == 0 ? &heroView : nullptr;
    }
    std::int32_t techLevel() const override { return commander.getTechLevel(); }
    std::int32_t heroLevel() const override { return commander.heroLevel; }

private:
    class HeroView : public UIHero {
    public:
        explicit HeroView(const PlayerCommander& viewed)
            : commander(viewed)
        {
        }
        std::int32_t serialNumber() const override { return live() != nullptr ? live()->unitId : -1; }
        std::int32_t level() const override { return live() != nullptr ? live()->level : 0; }
        float abilityPoints() const override { return live() != nullptr ? live()->abilityPoints : 0.0f; }

    private:
        const NPCHero* live() const { return dynamic_cast<const NPCHero*>(commander.getHero()); }
        const PlayerCommander& commander;
    };

    const PlayerCommander& commander;
    HeroView heroView;
};
