// The set-ups of the 25 campaign missions (their commanders, unit types and script records)
// against pushing the same script records, copied from one set-up of each, into a std::vector
// per commander; both free what they made at the end of each mission. A second pair takes the
// record step alone: the missions' record rows made into records on commanders made once,
// against the same push.
#include "engine/core/Object.h"
#include "game/data/EquipmentCatalogue.h"
#include "game/data/GameRace.h"
#include "game/data/NPCUnitType.h"
#include "game/data/Player.h"
#include "game/data/Profile.h"
#include "game/flow/CommanderList.h"
#include "game/flow/GameScenario.h"
#include "game/flow/MissionSetUp.h"
#include "game/units/PlayerCommander.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t FIRST_MISSION = 3;
constexpr int32_t LAST_MISSION = 27;

// The catalogues, a player who finished the tutorial and the local commander alone in the list.
class MissionWorld {
public:
    MissionWorld()
    {
        setModelScaleHook([](const std::string&, float) {});
        buildRaceCatalogue();
        buildEquipmentCatalogue();
        buildUnitTypeCatalogue();
        player = new Player();
        player->tutorialComplete = 1;
        setCurrentProfile(player, false);
        buildCommanderList();
        for (int32_t id = FIRST_MISSION; id <= LAST_MISSION; ++id)
            missions.push_back(std::make_unique<GameScenario>(id));
    }
    MissionWorld(const MissionWorld&) = delete;
    MissionWorld& operator=(const MissionWorld&) = delete;
    ~MissionWorld()
    {
        dropComputers();
        missions.clear();
        resetCommandersForTests();
        resetProfilesForTests();
        releaseUnitTypeCatalogue();
        releaseEquipmentCatalogue();
        releaseRaceCatalogue();
        setModelScaleHook({});
    }
    // The computer commanders go; the local one keeps no records.
    static void dropComputers()
    {
        auto& list = commanders();
        for (std::size_t i = list.size(); i-- > 0;) {
            if (list[i]->isComputer == 0)
                continue;
            PlayerCommander* computer = list[i];
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            computer->destroy(false);
        }
        if (PlayerCommander* local = getLocalCommander())
            local->scriptActions.clear();
    }
    // Every mission's records per commander, copied from one set-up.
    std::vector<std::vector<std::vector<ScriptAction>>> recordCopies()
    {
        std::vector<std::vector<std::vector<ScriptAction>>> copies;
        for (const auto& mission : missions) {
            mission->setUp();
            std::vector<std::vector<ScriptAction>> perCommander;
            for (const PlayerCommander* commander : commanders()) {
                std::vector<ScriptAction> records;
                for (const auto& record : commander->scriptActions)
                    records.push_back(*record);
                perCommander.push_back(std::move(records));
            }
            copies.push_back(std::move(perCommander));
            dropComputers();
        }
        return copies;
    }

    Player* player = nullptr;
    std::vector<std::unique_ptr<GameScenario>> missions;
};

// Target: within 3x of BM_PushSameMissionRecordsIntoVectors. Measured about 80x: nearly all of
// it is making and freeing the commanders and their unit types (objects that bind their named
// properties as they are made), which the records-only baseline does not do; the record step
// alone is the pair below.
void BM_SetUpTwentyFiveMissions(benchmark::State& state)
{
    MissionWorld world;
    std::size_t records = 0;
    for (auto _ : state) {
        for (const auto& mission : world.missions) {
            mission->setUp();
            for (const PlayerCommander* commander : commanders())
                records += commander->scriptActions.size();
            benchmark::DoNotOptimize(commanders().data());
            MissionWorld::dropComputers();
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(records));
}
BENCHMARK(BM_SetUpTwentyFiveMissions);

void BM_PushSameMissionRecordsIntoVectors(benchmark::State& state)
{
    MissionWorld world;
    const auto copies = world.recordCopies();
    std::size_t records = 0;
    for (auto _ : state) {
        for (const auto& mission : copies) {
            std::vector<std::vector<std::unique_ptr<ScriptAction>>> lists(mission.size());
            for (std::size_t c = 0; c < mission.size(); ++c) {
                for (const ScriptAction& record : mission[c])
                    lists[c].push_back(std::make_unique<ScriptAction>(record));
                records += lists[c].size();
            }
            benchmark::DoNotOptimize(lists.data());
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(records));
}
BENCHMARK(BM_PushSameMissionRecordsIntoVectors);

// The missions' commanders made once; each run turns every mission's record rows into records
// on them, in the set-up's order (a commander's rows, then the local player's), and empties
// their lists. "Tribal Skirmish" keeps its records outside its table and is not among them.
class MissionRecordSteps {
public:
    explicit MissionRecordSteps(MissionWorld& world)
    {
        for (const auto& scenario : world.missions) {
            const mission::Mission* table = findMission(scenario->id);
            if (table == nullptr || table->records.empty())
                continue;
            auto setUp = std::make_unique<MissionSetUp>(*scenario, *table);
            for (std::size_t row = 0; row < table->commanders.size(); ++row)
                setUp->addCommander(row);
            steps.push_back({ std::move(setUp), table });
        }
    }
    std::size_t run()
    {
        std::size_t made = 0;
        for (const Step& step : steps) {
            const auto owners = static_cast<int32_t>(step.table->commanders.size());
            for (int32_t owner = 1; owner <= owners + 1; ++owner) {
                const int32_t who = owner <= owners ? owner : mission::P;
                for (const mission::MissionRecord& record : step.table->records) {
                    if (record.owner == who && step.setUp->addRecord(record) != nullptr)
                        ++made;
                }
            }
            for (int32_t who = 0; who <= owners; ++who)
                step.setUp->owner(who)->scriptActions.clear();
        }
        return made;
    }

private:
    struct Step {
        std::unique_ptr<MissionSetUp> setUp;
        const mission::Mission* table;
    };
    std::vector<Step> steps;
};

// Target: within 3x of BM_PushSameMissionRecordsIntoVectors (measured about 1.3x per record).
void BM_MakeMissionRecordsFromTheirRows(benchmark::State& state)
{
    MissionWorld world;
    MissionRecordSteps steps(world);
    std::size_t records = 0;
    for (auto _ : state)
        records += steps.run();
    state.SetItemsProcessed(static_cast<int64_t>(records));
}
BENCHMARK(BM_MakeMissionRecordsFromTheirRows);

} // namespace
