// Feeds an arbitrary saved profile tree to the player: every line "key=value" of the input
// becomes a pair of the player's section, then the player is loaded, the base unit types load
// their loadouts and the saved games are refreshed through a fake game flow that only records
// which saved games it would delete.
#include "engine/core/Object.h"
#include "engine/resources/DataManager.h"
#include "game/data/Achievement.h"
#include "game/data/BuildableCatalogue.h"
#include "game/data/EquipmentCatalogue.h"
#include "game/data/GameCurrency.h"
#include "game/data/GameRace.h"
#include "game/data/NPCUnitType.h"
#include "game/data/Player.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace {

void buildCataloguesOnce()
{
    static bool built = false;
    if (built) {
        return;
    }
    built = true;
    setModelScaleHook([](const std::string&, float) {});
    buildRaceCatalogue();
    buildBuildableCatalogue();
    buildEquipmentCatalogue();
    buildUnitTypeCatalogue();
    registerAchievements();
}

void storePairs(std::string_view bytes, const std::string& section)
{
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        const std::string_view line = bytes.substr(0, end);
        const std::size_t equals = line.find('=');
        if (equals != std::string_view::npos) {
            DataManager::setString(line.substr(0, equals), line.substr(equals + 1), section);
        }
        if (end == std::string_view::npos) {
            break;
        }
        bytes.remove_prefix(end + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    buildCataloguesOnce();
    DataManager::resetForTests();
    resetProfilesForTests();
    resetPlayerStateForTests();
    setPlayerWorld({ .loadSavedGameInfo = [](const std::string& id) -> std::optional<SavedGameInfo> {
                        return SavedGameInfo { id, 0, 0, 1 };
                    },
        .deleteSavedGame =
            [](const std::string& id) {
                // A stored id must never name a file outside the data folder.
                if (!isSafeSavedGameId(id)) {
                    __builtin_trap();
                }
            } });
    resetCurrenciesForTests();
    registerCurrency("rare_minerals", "Rare Minerals", "", "", 0, -1)->category = CURRENCY_CATEGORY_GLOBAL;
    // One batch left without saving: the pairs only need to be in the store.
    DataManager::beginBatch();
    DataManager::setString("lastPlayer", "anna", DataManager::playerSection);
    storePairs(std::string_view(reinterpret_cast<const char*>(data), size), playerSectionName("anna"));
    DataManager::leaveBatch();

    auto* player = new Player();
    setCurrentProfile(player, true);
    DataManager::setSection(playerSectionName("anna"));
    for (int32_t race = 0; race < RACE_COUNT; ++race) {
        if (NPCUnitType* base = getNPCUnitType(getRaceBaseUnitTypeId(race))) {
            for (int32_t slot = 0; slot < 3; ++slot) {
                base->loadLoadout(slot);
            }
            base->removeAllEquipment();
        }
    }
    player->refreshSavedGames();
    (void)player->getSavedRace();

    resetProfilesForTests();
    resetPlayerStateForTests();
    resetCurrenciesForTests();
    DataManager::resetForTests();
    Object::runPendingDeletions();
    return 0;
}
