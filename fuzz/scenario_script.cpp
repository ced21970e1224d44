// Fuzz target: bytes taken as scenario script records on two commanders of a small battle
// (24 bytes a record: trigger kind, action type, maximum runs, a spare byte, then trigger
// value, delay, repeat interval, first and fifth parameter as floats), then the triggers the
// records name and thirty seconds of time triggers. After every trigger: each record's state
// is armed, triggered or finished, its run count is not negative, no pause is negative and no
// run spawned more units than the commander's cap.
#include "engine/core/Log.h"
#include "engine/core/RandomGenerator.h"
#include "game/data/EquipmentCatalogue.h"
#include "game/data/NPCUnitType.h"
#include "game/units/CommanderWorld.h"
#include "game/units/PlayerCommander.h"
#include "game/world/Terrain.h"
#include "game/world/WorldReset.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::size_t recordBytes = 24;
constexpr std::size_t maxRecords = 32;
constexpr int timeTriggers = 30;

void checkAt(bool condition, int line)
{
    if (!condition) {
        std::fprintf(stderr, "scenario_script: invariant of line %d broken\n", line);
        std::abort();
    }
}

class CountingCommander : public PlayerCommander {
public:
    using PlayerCommander::PlayerCommander;
    NPCUnit* spawnUnit(NPCUnitType*, int32_t, bool, float, float, float, float, float, float) override
    {
        ++spawned;
        return nullptr;
    }
    long spawned = 0;
};

float floatAt(const std::uint8_t* data)
{
    float value = 0.0f;
    std::memcpy(&value, data, sizeof value);
    return value;
}

bool catalogues()
{
    setModelScaleHook([](const std::string&, float) {});
    buildEquipmentCatalogue();
    buildUnitTypeCatalogue();
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool built = catalogues();
    (void)built;
    Log::setLogToFile(false);
    resetSyncedRandomForTests();
    setSyncedRandomSeed(7);
    Terrain battle(12, 4, 12);
    std::vector<std::unique_ptr<CountingCommander>> sides;
    sides.push_back(std::make_unique<CountingCommander>(1, 0));
    sides.push_back(std::make_unique<CountingCommander>(2, 1));
    CommanderWorld& world = commanderWorld();
    world.battleTerrain = [&battle] { return &battle; };
    world.commanders = [&sides] {
        std::vector<PlayerCommander*> list;
        for (auto& side : sides)
            list.push_back(side.get());
        return list;
    };
    for (auto& side : sides) {
        side->held = 0;
        side->team = side->playerNumber;
    }
    std::vector<std::array<float, 3>> fired;
    const std::size_t count = std::min(size / recordBytes, maxRecords);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* r = data + i * recordBytes;
        PlayerCommander& side = *sides[i % sides.size()];
        const float value = floatAt(r + 4);
        const float p1 = floatAt(r + 16);
        side.addScriptAction(r[0] % 13, r[1] % 21, "m", static_cast<std::int8_t>(r[2]), value, floatAt(r + 8),
            floatAt(r + 12), p1, 2.0f, 0.0f, 3.0f, floatAt(r + 20), 2.0f);
        fired.push_back({ static_cast<float>(r[0] % 13), value, p1 });
    }
    auto check = [&sides] {
        for (auto& side : sides) {
            checkAt(!(side->pauseTime < 0.0f), __LINE__);
            for (const auto& record : side->scriptActions) {
                checkAt(record->state >= SCRIPT_STATE_ARMED && record->state <= SCRIPT_STATE_FINISHED, __LINE__);
                checkAt(record->runCount >= 0, __LINE__);
            }
        }
    };
    auto fire = [&sides, &check](int kind, float value, float second) {
        std::vector<long> before;
        std::vector<std::size_t> records;
        for (auto& side : sides) {
            before.push_back(side->spawned);
            records.push_back(side->scriptActions.size());
        }
        for (std::size_t i = 0; i < sides.size(); ++i)
            sides[i]->checkScriptTriggers(kind, value, second);
        for (std::size_t i = 0; i < sides.size(); ++i) {
            const long runs = static_cast<long>(records[i]) + 1;
            checkAt(sides[i]->spawned - before[i] <= runs * sides[i]->unitCap, __LINE__);
        }
        check();
    };
    for (const auto& trigger : fired)
        fire(static_cast<int>(trigger[0]), trigger[1], trigger[2]);
    for (int t = 1; t <= timeTriggers; ++t)
        fire(SCRIPT_TRIGGER_TIME, static_cast<float>(t), 0.0f);
    sides.clear();
    resetCommanderWorldForTests();
    resetWorldState();
    return 0;
}
