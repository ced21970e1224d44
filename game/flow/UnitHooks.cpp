/*
 * Connects units, world blocks, special blocks and turrets to the running match by filling their
 * shared hook tables with small functions. The functions capture nothing: those that need a
 * scenario or a commander look it up when called, so the hooks can be installed before either
 * exists and stay right when they change. A lookup that finds nothing gives a neutral answer such
 * as -1, false, null, an empty list or no position.
 */
#include "game/flow/UnitHooks.h"

#include "engine/core/SoundCalls.h"
#include "game/flow/CommanderList.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameScenario.h"
#include "game/units/NPCHero.h"
#include "game/units/NPCUnit.h"
#include "game/units/PlayerCommander.h"
#include "game/units/UnitWorld.h"
#include "game/world/Barracks.h"
#include "game/world/SpecialBlockHooks.h"
#include "game/world/TurretHooks.h"
#include "game/world/WorldHooks.h"

#include <algorithm>

void installUnitHooks()
{
    UnitWorld& units = unitWorld();
    // The next voice line of the hero kind (a respawn, another side's words).
    units.playHeroVoice = [](int32_t heroTypeId) {
        // An empty name means there is no line to play, so the sound call is skipped.
        const std::string voice = getHeroVoiceSound(heroTypeId, -1);
        if (!voice.empty())
            playSound(voice);
    };
    // Gives -1 without a scenario, as the level hook below does, so callers need no separate test
    // for one.
    units.currentScenarioId = [] {
        const GameScenario* scenario = currentScenario();
        return scenario != nullptr ? scenario->id : -1;
    };
    units.currentScenarioLevel = [] {
        const GameScenario* scenario = currentScenario();
        return scenario != nullptr ? scenario->level : -1;
    };
    // What the acting and power blocks ask of the match: every peer answers alike.
    WorldHooks& world = worldHooks();
    world.isMultiplayerGame = [] { return isMultiplayerGame(); };
    world.currentScenarioId = [] {
        const GameScenario* scenario = currentScenario();
        return scenario != nullptr ? scenario->id : -1;
    };
    // A grid block's tech bonus goes to a human commander only and never takes it below 0.
    world.changeTechBonus = [](int32_t player, int32_t delta) {
        PlayerCommander* commander = findCommander(player);
        if (commander == nullptr || commander->isComputer != 0)
            return;
        // The clamp forgets any excess loss: a bonus of 2 with a delta of -5 becomes 0, and a
        // later +5 gives 5, not 2.
        commander->techBonus = std::max(commander->techBonus + static_cast<float>(delta), 0.0f);
    };
    SpecialBlockHooks& hooks = specialBlockHooks();
    hooks.commanderExists = [](int32_t player) { return findCommander(player) != nullptr; };
    hooks.commanderIsActive = [](int32_t player) {
        const PlayerCommander* commander = findCommander(player);
        return commander != nullptr && commander->isActive();
    };
    // Builds a new list on each call. The pointers are borrowed: the commander's own list still
    // owns the types, so a caller must neither delete them nor keep them longer than the commander
    // does.
    hooks.commanderUnitTypes = [](int32_t player) {
        std::vector<NPCUnitType*> list;
        if (const PlayerCommander* commander = findCommander(player)) {
            for (const auto& type : commander->unitTypes)
                list.push_back(type.get());
        }
        return list;
    };
    hooks.commanderHero = [](int32_t player) -> ITerrainCharacter* {
        const PlayerCommander* commander = findCommander(player);
        return commander != nullptr ? commander->getHero() : nullptr;
    };
    hooks.spawnUnit = [](int32_t player, NPCUnitType* type, int32_t scatter, bool spawnEffect, float x, float y,
                          float z, float targetX, float targetY, float targetZ) -> ITerrainCharacter* {
        PlayerCommander* commander = findCommander(player);
        if (commander == nullptr)
            return nullptr;
        return commander->spawnUnit(type, scatter, spawnEffect, x, y, z, targetX, targetY, targetZ);
    };
    // The commander is itself the dispatcher; the pointer converts to its base, and null stays
    // null.
    hooks.commanderEvents = [](int32_t player) -> EventDispatcher* { return findCommander(player); };
    // The turrets measure from their player's barracks door; the teleporter sends units to the
    // commander's spawn points.
    TurretHooks& turrets = turretHooks();
    turrets.hasCommander = [](int32_t player) { return findCommander(player) != nullptr; };
    turrets.barracksDoorPosition = [](int32_t player) -> std::optional<std::array<float, 3>> {
        const PlayerCommander* commander = findCommander(player);
        // A commander may have no barracks, so both are tested. The empty optional lets a turret
        // tell a missing door from a door at the origin.
        if (commander == nullptr || commander->barracks == nullptr)
            return std::nullopt;
        return commander->barracks->getDoorPosition();
    };
    turrets.commanderSpawnPoint = [](int32_t player) -> std::array<float, 3> {
        PlayerCommander* commander = findCommander(player);
        // Here a missing commander yields the origin, which looks like a real point; hasCommander
        // tells the two apart.
        if (commander == nullptr)
            return { 0.0f, 0.0f, 0.0f };
        return commander->getSpawnPoint(-1, -1.0f, -1.0f, -1.0f);
    };
}
