// The fielded units' test fixture: the characters' floor of rock with the equipment and unit
// type catalogues built, real commanders the game state's hooks find (by player number, in
// list order), the scenario triggers and the units' presentation recorded.
#pragma once

#include "game/data/EquipmentCatalogue.h"
#include "game/data/NPCUnitType.h"
#include "game/units/NPCUnit.h"
#include "game/units/Squad.h"
#include "game/units/UnitFactory.h"
#include "game/units/UnitStateFields.h"
#include "game/units/UnitWorld.h"
#include "tests/game/units/CharacterFixture.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class UnitTest : public CharacterTest {
public:
    void SetUp() override
    {
        CharacterTest::SetUp();
        resetUnitWorldForTests();
        resetSquadsForTests();
        setModelScaleHook([](const std::string&, float) {});
        buildEquipmentCatalogue();
        buildUnitTypeCatalogue();
        characterWorld().findCommander = [this](std::int32_t player) -> PlayerCommander* {
            for (auto& side : sides) {
                if (side->playerNumber == player) {
                    return side.get();
                }
            }
            return nullptr;
        };
        CommanderWorld& world = commanderWorld();
        world.commanders = [this] {
            std::vector<PlayerCommander*> list;
            for (auto& side : sides) {
                list.push_back(side.get());
            }
            return list;
        };
        world.fireScenarioTrigger
            = [this](std::int32_t kind, float value) { triggers.emplace_back(kind, static_cast<std::int32_t>(value)); };
        world.gameType = [this] { return gameType; };
        world.showMessage = [this](const std::string& text, float) { messages.push_back(text); };
        UnitWorld& units = unitWorld();
        units.playSoundAt = [this](const std::string& sound, float, float, float) { sounds.push_back(sound); };
        units.showExplosion = [this](Terrain&, std::int32_t kind, float, const std::string& sound, float, float,
                                  float) { explosions.push_back(std::to_string(kind) + " " + sound); };
    }
    void TearDown() override
    {
        // The units go before their commanders: a unit tells its commander when it goes.
        made.clear();
        terrain.reset();
        Object::runPendingDeletions();
        sides.clear();
        types.clear();
        CharacterTest::TearDown();
        resetUnitWorldForTests();
        resetSquadsForTests();
        releaseUnitTypeCatalogue();
        releaseEquipmentCatalogue();
        setModelScaleHook({});
    }

    // A unit type of the id, race and rank (starting level = rank) carrying the equipment.
    NPCUnitType& makeType(
        std::int32_t id, std::int32_t race, std::int32_t rank, const std::vector<std::int32_t>& items = {})
    {
        auto type = std::make_unique<NPCUnitType>(id);
        type->category = CATEGORY_UNIT_TYPE;
        type->race = race;
        type->requiredLevel = rank;
        type->level = rank;
        type->model.clear();
        type->equipment.clear();
        for (const std::int32_t item : items) {
            type->equipment.push_back(getCharacterEquipment(item));
        }
        types.push_back(std::move(type));
        return *types.back();
    }
    // A commander of the player and team on the fixture's terrain, released.
    PlayerCommander& side(std::int32_t player, std::int32_t team, std::int32_t computer = 0)
    {
        auto commander = std::make_unique<PlayerCommander>(player, computer);
        commander->team = team;
        commander->terrain = terrain.get();
        commander->held = 0;
        sides.push_back(std::move(commander));
        return *sides.back();
    }
    // A unit made by the factory, kept by the fixture (it must not die: the terrain's deferred
    // deletion would take it).
    NPCUnit& unitOf(const NPCUnitType& type, std::int32_t player)
    {
        made.push_back(createUnitFromType(terrain.get(), &type, player, nullptr));
        return *made.back();
    }
    // The unit made, standing on the top of the column's floor block.
    NPCUnit& standingUnit(const NPCUnitType& type, std::int32_t player, std::int32_t x, std::int32_t z)
    {
        NPCUnit& unit = unitOf(type, player);
        standOn(unit, x, 0, z);
        return unit;
    }
    // The hash of every character and unit as the per-turn hash takes them.
    std::uint64_t unitStateHash() const
    {
        HashingWriter writer;
        writeCharacterDigests(writer, *terrain);
        writeUnitDigests(writer, *terrain);
        return writer.hasher.value();
    }

    std::vector<std::unique_ptr<NPCUnitType>> types;
    std::vector<std::unique_ptr<PlayerCommander>> sides;
    std::vector<std::unique_ptr<NPCUnit>> made;
    std::vector<std::pair<std::int32_t, std::int32_t>> triggers;
    std::vector<std::string> messages;
    std::vector<std::string> sounds;
    std::vector<std::string> explosions;
    std::int32_t gameType = 0;
};
