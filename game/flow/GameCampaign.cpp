/*
 * Holds the campaigns, works out their progress from the shared scenarios and keeps part of it in
 * the save store. loadCampaignList builds the campaigns once and refreshes them on later calls. A
 * won mission enters through onScenarioCompleted, which unlocks the next one and, on a conquest,
 * counts it, may unlock the race, saves and leaves the campaign's index in the pending value.
 * Scenarios belong to the registry and are merely pointed to, so the registry has to be loaded
 * before the campaigns are built.
 */
#include "game/flow/GameCampaign.h"

#include "engine/resources/DataManager.h"
#include "game/data/Achievement.h"
#include "game/data/GameRace.h"
#include "game/data/Player.h"
#include "game/data/Profile.h"
#include "game/flow/CommanderList.h"
#include "game/flow/GameScenario.h"
#include "game/units/PlayerCommander.h"

#include <array>
#include <cmath>
#include <memory>

namespace {

constexpr const char* BONUS_CURRENCY = "rare_minerals";
// A fraction this close to 1 is reported as exactly 1.
constexpr float WHOLE_FRACTION_TOLERANCE = 0.001f;
constexpr int32_t MISSIONS_PER_CAMPAIGN = 6;

// The built-in row of one campaign. Mission numbers are scenario ids in play order, and the row's
// position is both the campaign's index and its race.
struct CampaignEntry {
    const char* name;
    const char* description;
    std::array<int32_t, MISSIONS_PER_CAMPAIGN> missions;
    bool unlocked;
};
constexpr std::array<CampaignEntry, CAMPAIGN_COUNT> CAMPAIGNS { {
    { "Earth III", "Derad uza home planet.", { 3, 4, 5, 6, 7, 1 }, false },
    { "Gobbo", "Goblock home planet.", { 8, 9, 10, 11, 12, 1 }, true },
    { "Planet Z", "Zomblock home planet.", { 13, 14, 15, 16, 17, 1 }, false },
    { "Mecha", "Viravadi home planet.", { 18, 20, 19, 21, 22, 1 }, false },
    { "B'ock", "Blockoid home planet.", { 23, 24, 25, 26, 27, 1 }, false },
} };

// Never destroyed: the campaigns live until the process ends.
std::vector<std::unique_ptr<GameCampaign>>& owned()
{
    static auto* list = new std::vector<std::unique_ptr<GameCampaign>>();
    return *list;
}

std::vector<GameCampaign*>& listed()
{
    static auto* list = new std::vector<GameCampaign*>();
    return *list;
}

int32_t& pending()
{
    static int32_t value = NO_PENDING_CONQUEST;
    return value;
}

// Progress is saved and loaded for a known race only; before a local commander with a race exists,
// both are skipped.
bool localRaceKnown()
{
    const PlayerCommander* local = getLocalCommander();
    return local != nullptr && local->race >= 0;
}

bool tutorialCompleted()
{
    const Player* player = currentPlayer();
    return player != nullptr && player->tutorialComplete != 0;
}

// 0.9995 is within 0.001 of 1 and becomes 1, while 4 of 5 missions stay at 0.8. A caller can
// therefore compare a full result with 1 exactly.
float wholeWhenClose(float fraction)
{
    return std::fabs(fraction - 1.0f) <= WHOLE_FRACTION_TOLERANCE ? 1.0f : fraction;
}

// Selects the current player's section of the store; it has to come before the keys are read or
// written.
void selectPlayerSection()
{
    DataManager::setSection(playerSectionName(""));
}

} // namespace

GameCampaign::GameCampaign(int32_t campaignIndex)
    : index(campaignIndex)
    , race(campaignIndex)
{
    className = "GameCampaign";
    bonus.set(BONUS_CURRENCY, CAMPAIGN_BONUS_RARE_MINERALS);
    // An index outside the table leaves a campaign without name or missions instead of reading
    // past the array.
    if (campaignIndex < 0 || campaignIndex >= CAMPAIGN_COUNT)
        return;
    const CampaignEntry& entry = CAMPAIGNS[static_cast<std::size_t>(campaignIndex)];
    name = entry.name;
    description = entry.description;
    unlocked = entry.unlocked;
    // The race's own description replaces the table's, which remains as the fallback when the race
    // has no entry.
    if (const GameRace* story = getGameRace(race))
        description = story->description;
    // The global lookup is named with :: because the class has a findScenario of its own that
    // searches the list being filled here. Unknown ids are left out, so later missions move up a
    // place.
    for (const int32_t id : entry.missions) {
        if (GameScenario* scenario = ::findScenario(id))
            scenarios.push_back(scenario);
    }
}

GameCampaign::~GameCampaign() = default;

GameScenario* GameCampaign::findScenario(int32_t id) const
{
    for (GameScenario* scenario : scenarios) {
        if (scenario->id == id)
            return scenario;
    }
    return nullptr;
}

int32_t GameCampaign::getScenarioNumber(int32_t id) const
{
    for (std::size_t i = 0; i < scenarios.size(); ++i) {
        if (scenarios[i]->id == id)
            return static_cast<int32_t>(i) + 1;
    }
    return -1;
}

// The win is expected to be recorded in the scenario already, since isConquered asks the scenarios
// themselves.
void GameCampaign::onScenarioCompleted(const GameScenario& scenario)
{
    // Stopping one short of the end means the last mission has no successor to unlock; writing i +
    // 1 on the left also keeps an empty list from wrapping below zero.
    for (std::size_t i = 0; i + 1 < scenarios.size(); ++i) {
        if (scenarios[i] == &scenario) {
            scenarios[i + 1]->unlocked = true;
            break;
        }
    }
    if (isConquered()) {
        onConquered();
        // Stored after onConquered has counted and saved, for the campaign screen to pick up.
        pending() = index;
    }
}

void GameCampaign::onConquered()
{
    if (!isConquered())
        return;
    numCompleted += 1;
    GameRace* entry = getGameRace(race);
    // With an unlockLevel of 2, the first conquest raises numCompleted to 1 and changes nothing;
    // the second reaches 2 and unlocks the race. The profile is saved at once then, apart from the
    // campaign's own progress.
    if (entry != nullptr && !entry->unlocked && numCompleted >= entry->unlockLevel) {
        entry->unlocked = true;
        saveCurrentProfile();
    }
    saveProgress();
}

// Extra missions are left out of both counts, so they neither raise nor lower the share. Two of
// four regular missions give 0.5.
float GameCampaign::getCompletedFraction() const
{
    int32_t regular = 0;
    int32_t completed = 0;
    for (const GameScenario* scenario : scenarios) {
        if (scenario->isExtraMission)
            continue;
        regular += 1;
        if (scenario->isCompletedNow())
            completed += 1;
    }
    if (regular == 0)
        return 0.0f;
    return wholeWhenClose(static_cast<float>(completed) / static_cast<float>(regular));
}

int32_t GameCampaign::getCompletedCount() const
{
    int32_t count = 0;
    for (const GameScenario* scenario : scenarios) {
        if (scenario->isCompletedNow())
            count += 1;
    }
    return count;
}

// Extra missions do count here, unlike in getCompletedFraction; the Endless scenario alone is
// exempt. The two results can therefore disagree.
bool GameCampaign::isConquered() const
{
    for (const GameScenario* scenario : scenarios) {
        if (scenario->id != ENDLESS_SCENARIO_ID && !scenario->isCompletedNow())
            return false;
    }
    return true;
}

// Index 1 gives "campaign1" for values shared by the player's races, and with race 3 "campaign1.3"
// for a value kept per race.
std::string GameCampaign::getSaveKey(int32_t keyRace) const
{
    const std::string prefix = "campaign" + std::to_string(index);
    return keyRace < 0 ? prefix : prefix + "." + std::to_string(keyRace);
}

void GameCampaign::saveProgress()
{
    if (!localRaceKnown())
        return;
    const std::string prefix = getSaveKey(-1);
    selectPlayerSection();
    DataManager::beginBatch();
    DataManager::setInt(prefix + ".id", index);
    DataManager::setBool(prefix + ".viewedIntro", viewedIntro);
    DataManager::setInt(prefix + ".numCompleted", numCompleted);
    // Completion is written under the local race's key, while the id, the intro flag and the count
    // share the campaign's plain key.
    DataManager::setBool(getSaveKey(getLocalCommander()->race) + ".completed", isConquered());
    DataManager::endBatch();
}

void GameCampaign::loadProgress()
{
    if (!localRaceKnown())
        return;
    const std::string prefix = getSaveKey(-1);
    selectPlayerSection();
    // saveProgress writes the id each time, so its absence means nothing was saved; the values in
    // memory then stay as they are.
    if (!DataManager::hasKey(prefix + ".id"))
        return;
    viewedIntro = DataManager::getBool(prefix + ".viewedIntro");
    numCompleted = DataManager::getInt(prefix + ".numCompleted");
}

void loadCampaignList()
{
    auto& list = listed();
    // The first call builds and returns; a filled list takes the refresh below, which keeps the
    // same campaign objects and so any pointers held to them.
    if (list.empty()) {
        for (int32_t i = 0; i < CAMPAIGN_COUNT; ++i) {
            owned().push_back(std::make_unique<GameCampaign>(i));
            GameCampaign& campaign = *owned().back();
            if (!campaign.unlocked && tutorialCompleted())
                campaign.unlocked = true;
            campaign.loadProgress();
            list.push_back(&campaign);
        }
        return;
    }
    for (GameCampaign* campaign : list) {
        if (!campaign->unlocked && tutorialCompleted())
            campaign->unlocked = true;
        campaign->loadProgress();
        const GameScenario* before = nullptr;
        for (std::size_t i = 0; i < campaign->scenarios.size(); ++i) {
            GameScenario* scenario = campaign->scenarios[i];
            // The first mission and extra missions are open; another opens when the one before it
            // is completed. With only the first of three regular missions won, the second is open
            // and the third locked. The mission before may itself be an extra one.
            scenario->unlocked = i == 0 || scenario->isExtraMission || (before != nullptr && before->isCompletedNow());
            before = scenario;
        }
    }
}

GameCampaign* findCampaignByIndex(int32_t index)
{
    for (GameCampaign* campaign : listed()) {
        if (campaign->index == index)
            return campaign;
    }
    return nullptr;
}

GameCampaign* findGameCampaignByRace(int32_t race)
{
    for (GameCampaign* campaign : listed()) {
        if (campaign->race == race)
            return campaign;
    }
    return nullptr;
}

const std::vector<GameCampaign*>& campaignList()
{
    return listed();
}

// The race's own campaign is left out of both counts. If the other campaigns hold 20 regular
// missions and the race has completed 10, the result is 0.5. Without a local commander a negative
// race stays -1, which matches no campaign, so none is left out.
float getConquestFraction(int32_t race)
{
    int32_t keyRace = race;
    if (keyRace < 0) {
        const PlayerCommander* local = getLocalCommander();
        keyRace = local != nullptr ? local->race : -1;
    }
    int32_t total = 0;
    int32_t completed = 0;
    for (const GameCampaign* campaign : listed()) {
        if (campaign->race == keyRace)
            continue;
        for (const GameScenario* scenario : campaign->scenarios) {
            if (scenario->isExtraMission)
                continue;
            total += 1;
            if (scenario->isCompleted(keyRace))
                completed += 1;
        }
    }
    if (total == 0)
        return 0.0f;
    return wholeWhenClose(static_cast<float>(completed) / static_cast<float>(total));
}

// Hands out the stored value itself, so a caller can also set it back to NO_PENDING_CONQUEST.
int32_t& pendingConquest()
{
    return pending();
}

void resetCampaignsForTests()
{
    // The plain pointers go first, so the list never refers to campaigns already deleted.
    listed().clear();
    owned().clear();
    pending() = NO_PENDING_CONQUEST;
}
