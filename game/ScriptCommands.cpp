// The game's input-script commands.
#include "game/ScriptCommands.h"

#include "engine/core/Initializer.h"
#include "engine/core/Log.h"
#include "game/flow/CommanderList.h"
#include "game/multiplayer/LockstepQueue.h"
#include "game/units/NPCUnit.h"
#include "game/units/PlayerCommander.h"
#include "game/world/Block.h"
#include "game/world/Environment.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/Terrain.h"

#include <span>
#include <string>
#include <tuple>

namespace {

constexpr std::int64_t maxActionType = 255;
constexpr std::int64_t maxActionFlags = 1;

// action TYPE FLAGS P1 P2 P3 P4 P5: type 0-255, flags 0-1, five finite parameters.
bool parseAction(std::span<const std::string_view> arguments, InputScriptValues& values, std::string& error)
{
    constexpr std::size_t argumentCount = 2 + std::tuple_size_v<ActionParams>;
    if (arguments.size() != argumentCount) {
        error = "action needs TYPE FLAGS and five parameters";
        return false;
    }
    std::int64_t type = 0;
    if (!InputScriptCommands::readInteger(arguments[0], 0, maxActionType, type)) {
        error = "action type must be a whole number from 0 to 255, not '" + std::string(arguments[0]) + "'";
        return false;
    }
    std::int64_t flags = 0;
    if (!InputScriptCommands::readInteger(arguments[1], 0, maxActionFlags, flags)) {
        error = "action flags must be 0 or 1, not '" + std::string(arguments[1]) + "'";
        return false;
    }
    values.numbers = { static_cast<double>(type), static_cast<double>(flags) };
    for (std::size_t i = 2; i < arguments.size(); ++i) {
        double number = 0.0;
        if (!InputScriptCommands::readNumber(arguments[i], number)) {
            error = "action parameter " + std::to_string(i - 1) + " must be a finite number, not '"
                + std::string(arguments[i]) + "'";
            return false;
        }
        values.numbers.push_back(number);
    }
    return true;
}

void runAction(const InputScriptValues& values, InputScriptRunner&)
{
    ActionParams params {};
    for (std::size_t i = 0; i < params.size(); ++i)
        params[i] = static_cast<float>(values.numbers[2 + i]);
    const auto type = static_cast<int32_t>(values.numbers[0]);
    const auto flags = static_cast<int32_t>(values.numbers[1]);
    if (queueLockstepAction(type, flags, params) == nullptr)
        logMessage("ScriptCommands::runAction - the action of type %d was refused", type);
}

// ---- order commander|hero TYPE TARGET P1 P2 P3 P4 P5 ----------------------------------------

constexpr const char* orderUsage
    = "order needs commander or hero, TYPE 0-255, a target (none, face X Y Z F or unit ID) and five finite "
      "parameters";
constexpr std::int64_t maxCell = 32767;
constexpr std::int64_t maxFace = 5;
constexpr std::int64_t maxUnitId = 2147483647;
constexpr std::size_t orderParamCount = std::tuple_size_v<ActionParams>;
// How many words each target takes after its name.
constexpr std::size_t faceTargetWords = 4;
constexpr std::size_t unitTargetWords = 1;

// Words: who, target; numbers: type, the target's numbers, the five parameters.
bool parseOrder(std::span<const std::string_view> arguments, InputScriptValues& values, std::string& error)
{
    error = orderUsage;
    if (arguments.size() < 3 || (arguments[0] != "commander" && arguments[0] != "hero"))
        return false;
    std::int64_t type = 0;
    if (!InputScriptCommands::readInteger(arguments[1], 0, maxActionType, type))
        return false;
    const std::string_view target = arguments[2];
    std::size_t targetWords = 0;
    if (target == "face")
        targetWords = faceTargetWords;
    else if (target == "unit")
        targetWords = unitTargetWords;
    else if (target != "none")
        return false;
    if (arguments.size() != 3 + targetWords + orderParamCount)
        return false;
    values.words = { std::string(arguments[0]), std::string(target) };
    values.numbers = { static_cast<double>(type) };
    for (std::size_t i = 0; i < targetWords; ++i) {
        std::int64_t number = 0;
        const bool faceIndex = target == "face" && i == faceTargetWords - 1;
        const std::int64_t high = target == "unit" ? maxUnitId : faceIndex ? maxFace : maxCell;
        if (!InputScriptCommands::readInteger(arguments[3 + i], 0, high, number))
            return false;
        values.numbers.push_back(static_cast<double>(number));
    }
    for (std::size_t i = 3 + targetWords; i < arguments.size(); ++i) {
        double number = 0.0;
        if (!InputScriptCommands::readNumber(arguments[i], number))
            return false;
        values.numbers.push_back(number);
    }
    error.clear();
    return true;
}

Terrain* battleTerrain()
{
    Environment* environment = Environment::current();
    return environment != nullptr && !environment->isDestroyed() ? environment->terrain : nullptr;
}

void runOrder(const InputScriptValues& values, InputScriptRunner&)
{
    const bool forHero = values.words[0] == "hero";
    const std::string& target = values.words[1];
    const auto type = static_cast<int32_t>(values.numbers[0]);
    ActionParams params {};
    const std::size_t first = values.numbers.size() - params.size();
    for (std::size_t i = 0; i < params.size(); ++i)
        params[i] = static_cast<float>(values.numbers[first + i]);

    PlayerCommander* local = getLocalCommander();
    if (local == nullptr) {
        logMessage("ScriptCommands::runOrder - no local commander: order %d not queued", type);
        return;
    }
    NPCUnit* hero = local->getHero();
    if (forHero) {
        if (hero == nullptr || hero->dead != 0 || hero->isDestroyed()) {
            logMessage("ScriptCommands::runOrder - the local player has no hero: order %d not queued", type);
            return;
        }
        if (hero->findAction(type) == nullptr) {
            logMessage("ScriptCommands::runOrder - the hero offers no order %d: not queued", type);
            return;
        }
    } else if (local->findAction(type) == nullptr) {
        logMessage("ScriptCommands::runOrder - the commander offers no action %d: not queued", type);
        return;
    }
    // The target's record fields, resolved before anything is queued.
    uint8_t objectKind = ActionKind::none;
    int32_t objectId = -1;
    std::array<int32_t, 3> cell { 0, 0, 0 };
    if (target == "face") {
        cell = { static_cast<int32_t>(values.numbers[1]), static_cast<int32_t>(values.numbers[2]),
            static_cast<int32_t>(values.numbers[3]) };
        Terrain* terrain = battleTerrain();
        const Block* block = terrain != nullptr ? terrain->blockAt(cell[0], cell[1], cell[2]) : nullptr;
        if (block == nullptr) {
            logMessage("ScriptCommands::runOrder - no block at %d, %d, %d: order %d not queued", cell[0], cell[1],
                cell[2], type);
            return;
        }
        objectKind = static_cast<uint8_t>(ActionKind::firstFace + static_cast<int32_t>(values.numbers[4]));
        objectId = block->id;
    } else if (target == "unit") {
        const auto id = static_cast<int32_t>(values.numbers[1]);
        Terrain* terrain = battleTerrain();
        const ITerrainCharacter* unit = terrain != nullptr ? terrain->findCharacterById(id) : nullptr;
        if (unit == nullptr || !unit->isAlive()) {
            logMessage("ScriptCommands::runOrder - no unit %d: order %d not queued", id, type);
            return;
        }
        objectKind = ActionKind::unit;
        objectId = id;
    }
    ActionRecord* record = forHero
        ? queueLockstepActionOnObject(type, QUEUE_FORCED, ActionKind::unit, hero->unitId, params)
        : queueLockstepAction(type, QUEUE_FORCED, params);
    if (record == nullptr) {
        logMessage("ScriptCommands::runOrder - the order of type %d was refused", type);
        return;
    }
    record->objectKind = objectKind;
    record->objectId = objectId;
    record->objectX = static_cast<uint8_t>(cell[0] & 0xFF);
    record->objectY = static_cast<uint8_t>(cell[1] & 0xFF);
    record->objectZ = static_cast<uint8_t>(cell[2] & 0xFF);
}

} // namespace

void ScriptCommands::addTo(InputScriptCommands& table)
{
    table.add(InputScriptCommand { "action", parseAction, runAction });
    table.add(InputScriptCommand { "order", parseOrder, runOrder });
}

INITIALIZER(ScriptCommands, { ScriptCommands::addTo(InputScriptCommands::instance()); }, {});
