#include "game/units/CommanderItems.h"

#include "game/data/NPCUnitType.h"
#include "game/units/CharacterWorld.h"
#include "game/units/CombatEffects.h"
#include "game/units/CommanderWorld.h"
#include "game/units/NPCHero.h"
#include "game/units/PlayerCommander.h"

#include <memory>

namespace {

// The hero that is on the field and alive.
TerrainCharacter* livingHero(const PlayerCommander& commander)
{
    NPCUnit* hero = commander.getHero();
    if (hero == nullptr || hero->dead != 0 || hero->isDestroyed())
        return nullptr;
    return hero;
}

NPCHero* livingNPCHero(const PlayerCommander& commander)
{
    return dynamic_cast<NPCHero*>(livingHero(commander));
}

} // namespace

int32_t CommanderItemUser::playerNumber() const
{
    return commander->playerNumber;
}

IDestructable* CommanderItemUser::hero()
{
    return livingHero(*commander);
}

float CommanderItemUser::abilityPoints() const
{
    const NPCHero* shown = livingNPCHero(*commander);
    return shown != nullptr ? shown->abilityPoints : 0.0f;
}

float CommanderItemUser::maxAbilityPoints() const
{
    const NPCHero* shown = livingNPCHero(*commander);
    return shown != nullptr ? shown->abilityPointCap : 0.0f;
}

void CommanderItemUser::setAbilityPoints(float points)
{
    if (NPCHero* shown = livingNPCHero(*commander))
        shown->abilityPoints = points;
}

int32_t CommanderItemUser::heroTypeCount() const
{
    return static_cast<int32_t>(commander->heroTypes.size());
}

bool CommanderItemUser::isActive() const
{
    return commander->isActive();
}

bool CommanderItemUser::isSpawningEnabled() const
{
    return commander->squadsEnabled != 0;
}

bool CommanderItemUser::isHeroSpawningEnabled() const
{
    return commander->heroEnabled != 0;
}

void CommanderItemUser::setFirstHeroTypeRespawnTimer(float timer)
{
    if (!commander->heroTypes.empty() && commander->heroTypes.front() != nullptr)
        commander->heroTypes.front()->spawnTimer = timer;
}

void CommanderItemUser::addHeroInvulnerableTime(float seconds)
{
    if (TerrainCharacter* shown = livingHero(*commander))
        shown->addInvulnerableTime(seconds);
}

void CommanderItemUser::setAvailableUnitTypeSpawnTimers(float timer)
{
    for (const auto& type : commander->unitTypes) {
        if (type != nullptr && type->requiredLevel <= commander->techLevel)
            type->spawnTimer = timer;
    }
}

void CommanderItemUser::showItemOnHero(const BuildableObject& item)
{
    TerrainCharacter* shown = livingHero(*commander);
    if (shown == nullptr)
        return;
    const auto* usable = dynamic_cast<const UsableItemObject*>(&item);
    playItemUseEffect(item.id, usable != nullptr ? usable->duration : 0.0f, *shown);
}

void CommanderItemUser::showItemIconEffect(const BuildableObject& item)
{
    // The item flash of the use is the hero's look (showItemOnHero); nothing more is shown.
    (void)item;
}

void installCommanderItemUser()
{
    setItemCommanderLookup([](int32_t player) -> ItemCommander* {
        // One user, re-pointed at every look-up: an item uses it only for the one use.
        static std::unique_ptr<CommanderItemUser> user;
        // A match of several players keeps each player's item uses on that player's device
        // only: the others' copies of the commander hold none. An item acting there would act
        // on one peer alone, so in such a match every peer finds no commander and refuses the
        // use alike.
        const CommanderWorld& commanders = commanderWorld();
        if (commanders.isMultiplayerGame && commanders.isMultiplayerGame())
            return nullptr;
        const CharacterWorld& characters = characterWorld();
        PlayerCommander* found = nullptr;
        if (player < 0)
            found = characters.localCommander ? characters.localCommander() : nullptr;
        else
            found = characters.findCommander ? characters.findCommander(player) : nullptr;
        if (found == nullptr)
            return nullptr;
        user = std::make_unique<CommanderItemUser>(*found);
        return user.get();
    });
}
