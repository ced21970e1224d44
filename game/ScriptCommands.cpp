// The game's input-script commands.
#include "game/ScriptCommands.h"

#include "engine/core/Initializer.h"
#include "engine/core/Log.h"
#include "engine/platform/InputScriptRunner.h"
#include "game/flow/CommanderList.h"
#include "game/multiplayer/LockstepQueue.h"
#include "game/units/NPCUnit.h"
#include "game/units/PlayerCommander.h"
#include "game/world/Block.h"
#include "game/world/Environment.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/Terrain.h"

#include <array>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr std::int64_t maxActionType = 255;
constexpr std::int64_t maxActionFlags = 1;

// The first word of a line held for its turn ("order at T ...", "action at T ...").
constexpr const char* heldWord = "at";
constexpr std::int64_t maxTurn = 2147483647;

// Orders and actions a run holds for their turn, by turn, each with what files it; filed when the
// queue opens that turn, in the order the script ran them. The run owns them: what a run still
// holds when it ends is dropped with it, and the queue stops telling it of turns, so nothing
// held by one run (or one test) is filed into the turns of another.
class HeldFilings {
public:
    HeldFilings() = default;
    HeldFilings(const HeldFilings&) = delete;
    HeldFilings& operator=(const HeldFilings&) = delete;
    ~HeldFilings()
    {
        if (listening_)
            setTurnOpenedListener(nullptr);
    }

    // Holds a filing until the queue opens its turn, so that it lands in that turn whatever the
    // pace of the match; a turn already open is too late and is logged.
    void hold(std::int32_t turn, const char* what, std::function<void()> file)
    {
        if (turn <= getLatestTurn()) {
            logMessage("ScriptCommands::holdForTurn - turn %d is open already (the latest is %d): the %s is "
                       "not queued",
                turn, getLatestTurn(), what);
            return;
        }
        byTurn_[turn].push_back(std::move(file));
        // Set again at every hold: a reset of the queue removes its listener.
        setTurnOpenedListener([this](std::int32_t opened) { fileTurn(opened); });
        listening_ = true;
    }

private:
    void fileTurn(std::int32_t turn)
    {
        auto node = byTurn_.extract(turn);
        // Turns the queue started again below are not held for.
        byTurn_.erase(byTurn_.begin(), byTurn_.lower_bound(turn));
        if (node.empty())
            return;
        for (const std::function<void()>& file : node.mapped())
            file();
    }

    std::map<std::int32_t, std::vector<std::function<void()>>> byTurn_;
    bool listening_ = false;
};

void holdForTurn(InputScriptRunner& runner, std::int32_t turn, const char* what, std::function<void()> file)
{
    runner.runState<HeldFilings>().hold(turn, what, std::move(file));
}

// The values of a held line without its "at" word and its turn (the last number).
InputScriptValues withoutTurn(const InputScriptValues& values)
{
    InputScriptValues plain = values;
    plain.words.erase(plain.words.begin());
    plain.numbers.pop_back();
    return plain;
}

// action TYPE FLAGS P1 P2 P3 P4 P5: type 0-255, flags 0-1, five finite parameters.
bool parseAction(std::span<const std::string_view> arguments, InputScriptValues& values, std::string& error)
{
    if (!arguments.empty() && arguments[0] == heldWord) {
        // action at T ...: the action itself, then its turn as the last number.
        std::int64_t turn = 0;
        if (arguments.size() < 2 || !InputScriptCommands::readInteger(arguments[1], 0, maxTurn, turn)) {
            error = "action at needs a turn from 0 to " + std::to_string(maxTurn) + " before the action";
            return false;
        }
        if (!parseAction(arguments.subspan(2), values, error))
            return false;
        if (!values.words.empty()) {
            error = "action at holds one action";
            return false;
        }
        values.words = { heldWord };
        values.numbers.push_back(static_cast<double>(turn));
        return true;
    }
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

void fileAction(const InputScriptValues& values)
{
    ActionParams params {};
    for (std::size_t i = 0; i < params.size(); ++i)
        params[i] = static_cast<float>(values.numbers[2 + i]);
    const auto type = static_cast<int32_t>(values.numbers[0]);
    const auto flags = static_cast<int32_t>(values.numbers[1]);
    if (queueLockstepAction(type, flags, params) == nullptr)
        logMessage("ScriptCommands::runAction - the action of type %d was refused", type);
}

void runAction(const InputScriptValues& values, InputScriptRunner& runner)
{
    if (!values.words.empty() && values.words[0] == heldWord) {
        holdForTurn(runner, static_cast<std::int32_t>(values.numbers.back()), "action",
            [action = withoutTurn(values)] { fileAction(action); });
        return;
    }
    fileAction(values);
}

// ---- order commander|hero TYPE TARGET P1 P2 P3 P4 P5 ----------------------------------------

constexpr const char* orderUsage = "order needs [at TURN] commander or hero, TYPE 0-255, a target (none, face X Y Z F, "
                                   "unit ID or enemy-hero) and five finite "
                                   "parameters";
constexpr const char* blockOrderUsage
    = "order block needs TYPE 0-255, the block's cell X Y Z and five finite parameters";
constexpr std::int64_t maxCell = 32767;
constexpr std::int64_t maxFace = 5;
constexpr std::int64_t maxUnitId = 2147483647;
constexpr std::size_t orderParamCount = std::tuple_size_v<ActionParams>;
// How many words each target takes after its name.
constexpr std::size_t faceTargetWords = 4;
constexpr std::size_t unitTargetWords = 1;
// The target naming the hero of the first commander in list order on another team.
constexpr std::string_view enemyHeroTarget = "enemy-hero";

// An order's parameters, the words left: each a finite number, appended in order.
bool appendParameters(std::span<const std::string_view> words, InputScriptValues& values)
{
    for (const std::string_view word : words) {
        double number = 0.0;
        if (!InputScriptCommands::readNumber(word, number))
            return false;
        values.numbers.push_back(number);
    }
    return true;
}

// order block TYPE X Y Z P1 P2 P3 P4 P5. Words: "block"; numbers: type, the cell, the five
// parameters.
bool parseBlockOrder(std::span<const std::string_view> arguments, InputScriptValues& values, std::string& error)
{
    constexpr std::size_t cellWords = 3;
    error = blockOrderUsage;
    if (arguments.size() != 2 + cellWords + orderParamCount)
        return false;
    std::int64_t type = 0;
    if (!InputScriptCommands::readInteger(arguments[1], 0, maxActionType, type))
        return false;
    values.words = { std::string(arguments[0]) };
    values.numbers = { static_cast<double>(type) };
    for (std::size_t i = 2; i < 2 + cellWords; ++i) {
        std::int64_t number = 0;
        if (!InputScriptCommands::readInteger(arguments[i], 0, maxCell, number))
            return false;
        values.numbers.push_back(static_cast<double>(number));
    }
    if (!appendParameters(arguments.subspan(2 + cellWords), values))
        return false;
    error.clear();
    return true;
}

// Words: who, target; numbers: type, the target's numbers, the five parameters.
bool parseOrder(std::span<const std::string_view> arguments, InputScriptValues& values, std::string& error)
{
    if (!arguments.empty() && arguments[0] == "at") {
        // order at T ...: the order itself, then its turn as the last number.
        std::int64_t turn = 0;
        if (arguments.size() < 2 || !InputScriptCommands::readInteger(arguments[1], 0, maxTurn, turn)) {
            error = "order at needs a turn from 0 to " + std::to_string(maxTurn) + " before the order";
            return false;
        }
        if (!parseOrder(arguments.subspan(2), values, error))
            return false;
        if (!values.words.empty() && values.words.front() == heldWord) {
            error = "order at holds one order";
            return false;
        }
        values.words.insert(values.words.begin(), heldWord);
        values.numbers.push_back(static_cast<double>(turn));
        return true;
    }
    if (!arguments.empty() && arguments[0] == "block")
        return parseBlockOrder(arguments, values, error);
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
    else if (target != "none" && target != enemyHeroTarget)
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
    if (!appendParameters(arguments.subspan(3 + targetWords), values))
        return false;
    error.clear();
    return true;
}

Terrain* battleTerrain()
{
    Environment* environment = Environment::current();
    return environment != nullptr && !environment->isDestroyed() ? environment->terrain : nullptr;
}

// Files a record naming the cell's block as its subject, as the object menu files the block's
// actions: the block carries it out on every peer in the record's turn.
void runBlockOrder(const InputScriptValues& values)
{
    const auto type = static_cast<int32_t>(values.numbers[0]);
    const std::array<int32_t, 3> cell { static_cast<int32_t>(values.numbers[1]),
        static_cast<int32_t>(values.numbers[2]), static_cast<int32_t>(values.numbers[3]) };
    ActionParams params {};
    for (std::size_t i = 0; i < params.size(); ++i)
        params[i] = static_cast<float>(values.numbers[4 + i]);
    Terrain* terrain = battleTerrain();
    const Block* block = terrain != nullptr ? terrain->blockAt(cell[0], cell[1], cell[2]) : nullptr;
    if (block == nullptr) {
        logMessage("ScriptCommands::runOrder - no block at %d, %d, %d: block order %d not queued", cell[0], cell[1],
            cell[2], type);
        return;
    }
    ActionRecord* record = queueLockstepActionOnObject(type, QUEUE_FORCED, ActionKind::block, block->id, params);
    if (record == nullptr) {
        logMessage("ScriptCommands::runOrder - the block order of type %d was refused", type);
        return;
    }
    record->subjectX = static_cast<uint8_t>(cell[0] & 0xFF);
    record->subjectY = static_cast<uint8_t>(cell[1] & 0xFF);
    record->subjectZ = static_cast<uint8_t>(cell[2] & 0xFF);
}

// The living hero of the first commander in list order (the same on every peer) whose team is
// not `team`, or null.
const NPCUnit* firstEnemyHero(int32_t team)
{
    for (const PlayerCommander* commander : commanders()) {
        const NPCUnit* hero = commander->team != team ? commander->getHero() : nullptr;
        if (hero != nullptr && hero->dead == 0 && !hero->isDestroyed())
            return hero;
    }
    return nullptr;
}

void fileOrder(const InputScriptValues& values);

void runOrder(const InputScriptValues& values, InputScriptRunner& runner)
{
    if (!values.words.empty() && values.words[0] == heldWord) {
        holdForTurn(runner, static_cast<std::int32_t>(values.numbers.back()), "order",
            [order = withoutTurn(values)] { fileOrder(order); });
        return;
    }
    fileOrder(values);
}

void fileOrder(const InputScriptValues& values)
{
    if (values.words.size() == 1 && values.words[0] == "block") {
        runBlockOrder(values);
        return;
    }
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
    } else if (target == enemyHeroTarget) {
        const NPCUnit* enemy = firstEnemyHero(local->team);
        if (enemy == nullptr) {
            logMessage("ScriptCommands::runOrder - no enemy hero: order %d not queued", type);
            return;
        }
        objectKind = ActionKind::unit;
        objectId = enemy->unitId;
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
