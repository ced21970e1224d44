// Fake commanders for the special blocks: per player whether a commander exists and is active,
// its unit types, its hero, a unit cap and its event dispatcher; spawned units are made as
// FakeSquadUnit characters of the terrain and announced with event 8944, deaths with 8942.
// Also records the block effects, field effects and sounds the blocks ask for.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/StringUtils.h"
#include "engine/core/WeakReference.h"
#include "game/data/NPCUnitType.h"
#include "game/world/Block.h"
#include "game/world/SpecialBlockHooks.h"
#include "game/world/Terrain.h"
#include "tests/game/world/FakeUnit.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// A unit that the areas, spawners and bombs can act on: type, hero flag, team and AI changes,
// rings, the area values, a weapon and the two loss events.
class FakeSquadUnit : public FakeUnit {
public:
    FakeSquadUnit(std::int32_t unitId, std::int32_t team, std::int32_t typeId = -1)
        : FakeUnit(unitId, team)
        , typeId(typeId)
    {
        maxHp = 100.0f;
        hp = 100.0f;
    }
    std::int32_t unitTypeId() const override { return typeId; }
    bool isHero() const override { return hero; }
    std::int32_t characterRace() const override { return race; }
    std::int32_t targetableCount() const override { return targetable; }
    void changeTargetableCount(std::int32_t delta) override { targetable += delta; }
    // Either condition is enough: the dead field, or whatever isDestroyed() reports for the unit.
    bool isDeadOrDestroyed() const override { return dead != 0 || isDestroyed(); }
    void setCharacterTeam(std::int32_t newTeam) override { team = newTeam; }
    void setAIMode(std::int32_t mode) override { aiMode = mode; }
    void setOrderTarget(float x, float y, float z) override { orderTarget = { x, y, z }; }
    // A ring added under a name already in use replaces the earlier settings, so the map holds one
    // entry per name. The call always reports success.
    bool addAuraRing(const std::string& name, const AuraRingSettings& ring) override
    {
        rings[name] = ring;
        return true;
    }
    void removeAuraRing(const std::string& name) override { rings.erase(name); }
    CharacterAreaValues* areaValues() override { return &values; }
    EventDispatcher* characterEvents() override { return &events; }
    ReferenceObject* characterReference() override { return this; }
    void die() override
    {
        // Read before the base call so that only the step from alive to dead is announced. A
        // second die() on a unit whose dead field is already set still reaches the base but
        // dispatches nothing.
        const bool wasAlive = dead == 0;
        FakeUnit::die();
        if (wasAlive) {
            Event event(ITerrainCharacter::EVENT_CHARACTER_DIED, &events);
            events.dispatchEvent(&event);
        }
    }

    std::int32_t typeId;
    bool hero = false;
    std::int32_t race = -1;
    std::int32_t targetable = 1;
    std::int32_t aiMode = -1;
    std::array<float, 3> orderTarget { -1.0f, -1.0f, -1.0f };
    std::map<std::string, AuraRingSettings> rings;
    CharacterAreaValues values;
    EventDispatcher events;
};

// Answers the special block hooks from its own tables for as long as it lives. The hooks capture
// this object, which is why it can't be copied and why its destructor resets them.
class FakeCommanders {
public:
    struct Side {
        bool active = true;
        std::int32_t team = 1;
        std::vector<NPCUnitType*> types;
        ITerrainCharacter* hero = nullptr;
        // Compared with spawned, which counts successful spawnUnit calls only. Deaths,
        // clearUnits() and direct makeUnit() calls leave that count alone, so the cap limits total
        // spawns, not living units.
        std::int32_t unitCap = 1000;
        std::int32_t spawned = 0;
        EventDispatcher events;
    };
    static constexpr std::int32_t firstUnitId = 5000;

    explicit FakeCommanders(Terrain* onTerrain)
        : terrain(onTerrain)
    {
        terrainLife.set(onTerrain);
        SpecialBlockHooks& hooks = specialBlockHooks();
        hooks.commanderExists = [this](std::int32_t player) { return sides.count(player) != 0; };
        hooks.commanderIsActive = [this](std::int32_t player) {
            // The count check comes first because at() throws for an unknown player, and
            // operator[] would insert an entry and make commanderExists answer true.
            return sides.count(player) != 0 && sides.at(player)->active;
        };
        hooks.commanderUnitTypes = [this](std::int32_t player) {
            return sides.count(player) != 0 ? sides.at(player)->types : std::vector<NPCUnitType*> {};
        };
        hooks.commanderHero = [this](std::int32_t player) {
            return sides.count(player) != 0 ? sides.at(player)->hero : nullptr;
        };
        hooks.commanderEvents = [this](std::int32_t player) -> EventDispatcher* {
            return sides.count(player) != 0 ? &sides.at(player)->events : nullptr;
        };
        // The return type is spelled out because the body returns both nullptr and a FakeSquadUnit
        // pointer, from which no single type could be deduced.
        hooks.spawnUnit = [this](std::int32_t player, NPCUnitType* type, std::int32_t, bool, float x, float y, float z,
                              float, float, float) -> ITerrainCharacter* {
            // Recorded before the cap is checked, so refused requests are listed too. Player 2
            // asking for type 7 at cell 3, 0, 4 gives "2: type 7 at 3 0 4"; a null type is written
            // as -1.
            spawns.push_back(formatString("%d: type %d at %.0f %.0f %.0f", player, type != nullptr ? type->id : -1,
                static_cast<double>(x), static_cast<double>(y), static_cast<double>(z)));
            // The player must already have a side, made through side(), or at() throws.
            Side& side = *sides.at(player);
            if (side.spawned >= side.unitCap) {
                return nullptr;
            }
            ++side.spawned;
            // Cell coordinates become world coordinates here. The half cell is added to x and z
            // only, which centres the unit in its cell while y stays at the cell's base: x 3
            // becomes 3 * cellSize + halfCell.
            FakeSquadUnit& unit = makeUnit(player, type != nullptr ? type->id : -1,
                { x * Block::cellSize + Block::halfCell, y * Block::cellSize, z * Block::cellSize + Block::halfCell });
            // Sent after makeUnit() has set the position and listed the unit, so listeners see it
            // in place.
            DataEvent event(CommanderEvent::unitSpawned, &side.events);
            event.pointers["unit"] = static_cast<ITerrainCharacter*>(&unit);
            side.events.dispatchEvent(&event);
            return &unit;
        };
        hooks.triggerBlockEffect = [this](Block* block, std::int32_t kind) {
            // Block effects, field effects and sounds share one list, which keeps their relative
            // order. A null block or target is written as -1.
            effects.push_back(formatString("effect %d on %d", kind, block != nullptr ? block->id : -1));
        };
        hooks.playFieldEffect = [this](std::int32_t equipment, float, float, float, ITerrainCharacter* target) {
            effects.push_back(formatString("field %d on %d", equipment, target != nullptr ? target->characterId() : -1));
        };
        hooks.playSoundAt = [this](const std::string& name, float, float, float) { effects.push_back("sound " + name); };
    }
    ~FakeCommanders()
    {
        // Comes first so that no hook still points at this object while its members are torn down.
        resetSpecialBlockHooks();
        // A terrain that went first has let go of its characters.
        for (const std::unique_ptr<FakeSquadUnit>& unit : units) {
            if (Terrain* alive = terrainLife.get()) {
                alive->removeCharacter(unit.get());
            }
        }
    }
    FakeCommanders(const FakeCommanders&) = delete;
    FakeCommanders& operator=(const FakeCommanders&) = delete;

    Side& side(std::int32_t player)
    {
        // operator[] inserts a null entry for a new player, which is filled at once. From then on
        // commanderExists is true for that player.
        std::unique_ptr<Side>& entry = sides[player];
        if (entry == nullptr) {
            entry = std::make_unique<Side>();
        }
        return *entry;
    }
    // A unit of the player's side standing at the world point, listed in the terrain.
    FakeSquadUnit& makeUnit(std::int32_t player, std::int32_t typeId, const std::array<float, 3>& at)
    {
        // A player without a side gets team 1, and no side is created by asking.
        const std::int32_t team = sides.count(player) != 0 ? sides.at(player)->team : 1;
        // The id uses the list size before the unit is added: 5000 for the first, 5002 for the
        // third. Numbering starts again at 5000 after clearUnits().
        units.push_back(std::make_unique<FakeSquadUnit>(firstUnitId + static_cast<std::int32_t>(units.size()), team, typeId));
        // The reference stays valid when the vector grows, because the units are held by pointer;
        // clearUnits() ends it.
        FakeSquadUnit& unit = *units.back();
        unit.position = { at[0], at[1], at[2] };
        if (terrain != nullptr) {
            terrain->addCharacter(&unit);
        }
        return unit;
    }
    // Every unit leaves the terrain and is deleted.
    void clearUnits()
    {
        for (const std::unique_ptr<FakeSquadUnit>& unit : units) {
            if (Terrain* alive = terrainLife.get()) {
                alive->removeCharacter(unit.get());
            }
        }
        // Only after the loop, since a living terrain must drop its pointers before the units are
        // deleted.
        units.clear();
    }
    // The unit dies and its commander announces it.
    void announceDeath(std::int32_t player, FakeSquadUnit& unit)
    {
        // The unit's own event goes out first, then the commander's. The commander's is sent even
        // if the unit was already dead, and the unit stays in the list afterwards.
        unit.die();
        Side& side = *sides.at(player);
        DataEvent event(CommanderEvent::unitDied, &side.events);
        event.pointers["unit"] = static_cast<ITerrainCharacter*>(&unit);
        side.events.dispatchEvent(&event);
    }
    std::vector<std::string> takeSpawns()
    {
        std::vector<std::string> out;
        // Swapping with an empty list hands over the records and clears them, so each call returns
        // only the requests made since the last one.
        out.swap(spawns);
        return out;
    }

    Terrain* terrain;
    WeakPointer<Terrain> terrainLife;
    std::map<std::int32_t, std::unique_ptr<Side>> sides;
    std::vector<std::unique_ptr<FakeSquadUnit>> units;
    std::vector<std::string> spawns;
    std::vector<std::string> effects;
};
