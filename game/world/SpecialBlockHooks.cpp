/*
 * Routes calls from world blocks to the layers above through one process-wide set of hooks,
 * created on first use. Each wrapper looks its hook up at the time of the call, so filling or
 * resetting a hook takes effect from the next call. The field effect and sound hooks have no
 * wrapper here; a caller must test them itself, since calling an empty std::function throws.
 */
#include "game/world/SpecialBlockHooks.h"

#include "engine/core/Event.h"

SpecialBlockHooks& specialBlockHooks()
{
    static SpecialBlockHooks hooks;
    return hooks;
}

void resetSpecialBlockHooks()
{
    // Assigns into the same object, so references to the set stay valid. It must not run from
    // inside a hook, as it would destroy the function being executed.
    specialBlockHooks() = SpecialBlockHooks {};
}

bool commanderExists(std::int32_t player)
{
    const SpecialBlockHooks& hooks = specialBlockHooks();
    return hooks.commanderExists ? hooks.commanderExists(player) : false;
}

bool commanderIsActive(std::int32_t player)
{
    const SpecialBlockHooks& hooks = specialBlockHooks();
    return hooks.commanderIsActive ? hooks.commanderIsActive(player) : false;
}

std::vector<NPCUnitType*> commanderUnitTypes(std::int32_t player)
{
    const SpecialBlockHooks& hooks = specialBlockHooks();
    return hooks.commanderUnitTypes ? hooks.commanderUnitTypes(player) : std::vector<NPCUnitType*> {};
}

ITerrainCharacter* commanderHero(std::int32_t player)
{
    const SpecialBlockHooks& hooks = specialBlockHooks();
    return hooks.commanderHero ? hooks.commanderHero(player) : nullptr;
}

ITerrainCharacter* commanderSpawnUnit(std::int32_t player, NPCUnitType* type, std::int32_t scatter, bool spawnEffect,
    float x, float y, float z, float targetX, float targetY, float targetZ)
{
    const SpecialBlockHooks& hooks = specialBlockHooks();
    return hooks.spawnUnit ? hooks.spawnUnit(player, type, scatter, spawnEffect, x, y, z, targetX, targetY, targetZ)
                           : nullptr;
}

EventDispatcher* commanderEvents(std::int32_t player)
{
    const SpecialBlockHooks& hooks = specialBlockHooks();
    return hooks.commanderEvents ? hooks.commanderEvents(player) : nullptr;
}

ITerrainCharacter* commanderEventUnit(DataEvent* event)
{
    if (event == nullptr) {
        return nullptr;
    }
    const SpecialBlockHooks& hooks = specialBlockHooks();
    if (hooks.eventUnit) {
        return hooks.eventUnit(event);
    }
    // Without a hook the event's own entry is used. The cast has no runtime check, so whatever is
    // stored under this name must really be a character.
    const auto found = event->pointers.find("unit");
    return found != event->pointers.end() ? static_cast<ITerrainCharacter*>(found->second) : nullptr;
}

void triggerBlockEffect(Block* block, std::int32_t kind)
{
    const SpecialBlockHooks& hooks = specialBlockHooks();
    if (hooks.triggerBlockEffect) {
        hooks.triggerBlockEffect(block, kind);
    }
}
