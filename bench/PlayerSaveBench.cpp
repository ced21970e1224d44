// Saving a fully unlocked player profile against the same save-store writes made directly in
// one batch, in the same run.
#include "bench/BenchStoreFolder.h"
#include "engine/resources/DataManager.h"
#include "engine/resources/FileSystem.h"
#include "game/data/Achievement.h"
#include "game/data/BuildableCatalogue.h"
#include "game/data/EquipmentCatalogue.h"
#include "game/data/GameCurrency.h"
#include "game/data/GameRace.h"
#include "game/data/NPCUnitType.h"
#include "game/data/Player.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

// A store in a folder of its own with every catalogue built and everything unlocked.
class UnlockedProfile {
public:
    // Works on program-wide state (catalogues, current profile, achievements), so only one
    // instance may be alive at a time. Each benchmark builds its own and drops it before the next
    // one runs.
    UnlockedProfile()
    {
        // Installed before the catalogues are built, with a body that ignores whatever scale it is
        // given.
        setModelScaleHook([](const std::string&, float) {});
        registerCurrency("rare_minerals", "Rare Minerals", "", "", 0, -1)->category = CURRENCY_CATEGORY_GLOBAL;
        buildRaceCatalogue();
        buildBuildableCatalogue();
        buildEquipmentCatalogue();
        buildUnitTypeCatalogue();
        registerAchievements();
        player = new Player();
        setCurrentProfile(player, false);
        setCurrentPlayerName("bench");
        // Has to come last, because it walks the catalogues and achievements registered above.
        unlockEverything();
    }
    // A copy would run the destructor's global teardown a second time.
    UnlockedProfile(const UnlockedProfile&) = delete;
    UnlockedProfile& operator=(const UnlockedProfile&) = delete;
    // The profile goes first, then the four catalogues in the reverse of their build order. The
    // store folder is still there throughout, since members are destroyed after this body.
    ~UnlockedProfile()
    {
        resetProfilesForTests();
        releaseUnitTypeCatalogue();
        releaseEquipmentCatalogue();
        releaseBuildableCatalogue();
        releaseRaceCatalogue();
        clearAchievements();
        resetCurrenciesForTests();
        setModelScaleHook({});
    }
    // The pairs one save writes, as the store holds them afterwards.
    std::vector<std::pair<std::string, std::string>> savedPairs() const
    {
        // Saving first makes sure the section holds a complete profile before its keys are listed.
        player->save();
        std::vector<std::pair<std::string, std::string>> pairs;
        const std::string section = playerSectionName("");
        for (const std::string& key : DataManager::getKeys(section)) {
            pairs.emplace_back(key, DataManager::getString(key, section));
        }
        return pairs;
    }

    BenchStoreFolder store; // first member: made before the profile, removed after it
    Player* player = nullptr;

private:
    static void unlockEverything()
    {
        for (int32_t i = 0; i < getRaceCount(); ++i) {
            getGameRace(i)->unlocked = true;
        }
        // This bound is a last id and is included, while `BUILDABLE_TABLE_SIZE` below is a count
        // and is not. Ids without an entry give null and are skipped.
        for (int32_t id = 0; id <= UNIT_TYPE_TABLE_LAST_ID; ++id) {
            if (BuildableObject* entry = getNPCUnitType(id)) {
                entry->unlocked = true;
            }
        }
        for (int32_t id = 0; id < BUILDABLE_TABLE_SIZE; ++id) {
            if (BuildableObject* entry = getBuildableObject(id)) {
                entry->unlocked = true;
            }
        }
        for (int32_t id = 0; id <= EQUIPMENT_TABLE_LAST_ID; ++id) {
            if (BuildableObject* entry = getCharacterEquipment(id)) {
                entry->unlocked = true;
            }
        }
        for (GameAchievement* achievement : registeredAchievements()) {
            achievement->unlocked = true;
        }
    }
};

// Target: within 1.5x of BM_SameStoreWritesInOneBatch.
void BM_PlayerSaveFullyUnlocked(benchmark::State& state)
{
    // Building and unlocking happen outside the loop, so only the save is timed.
    UnlockedProfile profile;
    for (auto _ : state) {
        benchmark::DoNotOptimize(profile.player->save());
    }
}
BENCHMARK(BM_PlayerSaveFullyUnlocked);

void BM_SameStoreWritesInOneBatch(benchmark::State& state)
{
    UnlockedProfile profile;
    // Runs one untimed save to learn the keys and values, which the loop then replays.
    const std::vector<std::pair<std::string, std::string>> pairs = profile.savedPairs();
    const std::string section = playerSectionName("");
    for (auto _ : state) {
        // Selected before the writes, since `setString` is called without a section here.
        DataManager::setSection(section);
        DataManager::beginBatch();
        for (const auto& [key, value] : pairs) {
            DataManager::setString(key, value);
        }
        // Closing the batch is inside the timed loop, so its cost counts towards the baseline.
        DataManager::endBatch();
    }
}
BENCHMARK(BM_SameStoreWritesInOneBatch);

} // namespace
