/*
 * Defines the built-in achievements and decides when each one is earned. A type number picks a row
 * of text, a race and, by the range it falls in, one of four unlock tests. Those tests read game
 * state through the optional callbacks of one shared AchievementWorld, so setAchievementWorld has
 * to supply them before a check can see the game. registerAchievements fills the registry, and
 * checkAchievementsOfType later walks it for one race.
 */
#include "game/data/Achievement.h"

#include "engine/resources/DataManager.h"
#include "game/data/BuildableCatalogue.h"
#include "game/data/UsableItemObject.h"

#include <array>

namespace {

// Rows are indexed by achievement type, in groups that repeat the same race order, so moving a row
// changes both its race and its unlock test. A table with too few rows still compiles and leaves
// null pointers at the end.
struct AchievementRow {
    // Not a unique key: types 0 and 4 share one id.
    const char* idName;
    const char* name;
    const char* description;
};

// clang-format off
const std::array<AchievementRow, ACHIEVEMENT_COUNT> kAchievementRows = { {
    { "grp.ACH_HUMANS_100_PERCENT", "Conquest", "Complete all planets with the Derad Uza." },
    { "grp.ACH_GOBLOCKS_100_PERCENT", "Rampage", "Complete all planets with the Goblocks." },
    { "grp.ACH_ZOMBLOCKS_100_PERCENT", "Infestation", "Complete all planets with the Zomblocks." },
    { "grp.ACH_VIRAVADIS_100_PERCENT", "Assimilation", "Complete all planets with the Viravadis." },
    // Carries the humans' platform id, as the platform's list has it.
    { "grp.ACH_HUMANS_100_PERCENT", "The Greater Good", "Complete all planets with the Blockoids." },
    { "grp.ACH_HUMANS_ALL_UNLOCKS", "Earth III Fully Stocked", "Unlock all upgrades for the Derad Uza." },
    { "grp.ACH_GOBLOCKS_ALL_UNLOCKS", "Gobbo Fully Stocked", "Unlock all upgrades for the Goblocks." },
    { "grp.ACH_ZOMBLOCKS_ALL_UNLOCKS", "Planet Z Fully Stocked", "Unlock all upgrades for the Zomblocks." },
    { "grp.ACH_VIRAVADIS_ALL_UNLOCKS", "Mecha Fully Stocked", "Unlock all upgrades for the Viravadis." },
    { "grp.ACH_BLOCKOIDS_ALL_UNLOCKS", "B'ock Fully Stocked", "Unlock all upgrades for the Blockoids." },
    { "grp.ACH_HUMANS_ALL_PLANETS_ALL_HEROES", "Tri-Heroes", "Complete all missions with all Derad Uza heroes." },
    { "grp.ACH_GOBLOCKS_ALL_PLANETS_ALL_HEROES", "Big Bosses", "Complete all missions with all Goblock heroes." },
    { "grp.ACH_ZOMBLOCKS_ALL_PLANETS_ALL_HEROES", "Zombie Lords", "Complete all missions with all Zomblock heroes." },
    { "grp.ACH_VIRAVADIS_ALL_PLANETS_ALL_HEROES", "Exterminators", "Complete all missions with all Viravadi heroes." },
    { "grp.ACH_BLOCKOIDS_ALL_PLANETS_ALL_HEROES", "Ancients", "Complete all missions with all Blockoid heroes." },
    { "grp.ACH_HUMANS_ENDLESS_TIME", "Fortified", "Survive for 15 minutes in endless with Derad Uza." },
    { "grp.ACH_GOBLOCKS_ENDLESS_TIME", "Da Toughest", "Survive for 15 minutes in endless with Goblocks." },
    { "grp.ACH_ZOMBLOCKS_ENDLESS_TIME", "Undying", "Survive for 15 minutes in endless with Zomblocks." },
    { "grp.ACH_VIRAVADIS_ENDLESS_TIME", "Perpetual", "Survive for 15 minutes in endless with Viravadis." },
    { "grp.ACH_BLOCKOIDS_ENDLESS_TIME", "Immortal", "Survive for 15 minutes in endless with Blockoids." },
} };
// clang-format on

AchievementWorld& world()
{
    // Built on first use, so it is ready even for a caller in another file's static
    // initialisation, and never deleted, so it outlives static destructors.
    static auto* instance = new AchievementWorld();
    return *instance;
}

// An enabled entry of the race that is still locked.
bool blocksUnlocks(const BuildableObject* entry, int32_t race)
{
    return entry != nullptr && entry->race == race && entry->enabled && !entry->unlocked;
}

// Tries ids 0 to count - 1 and stops at the first locked entry. An unset lookup counts as nothing
// locked.
bool anyLocked(const std::function<BuildableObject*(int32_t)>& lookup, int32_t count, int32_t race)
{
    if (!lookup) {
        return false;
    }
    for (int32_t id = 0; id < count; ++id) {
        if (blocksUnlocks(lookup(id), race)) {
            return true;
        }
    }
    return false;
}

} // namespace

BuildableObject* defaultUsableItem(int32_t id)
{
    return getUsableItem(id);
}

// Replaces the whole set of callbacks; one left unset in the new value is not kept from the old.
void setAchievementWorld(AchievementWorld newWorld)
{
    world() = std::move(newWorld);
}

Achievement::Achievement(int32_t achievementType)
    : GameAchievement(achievementType)
{
    className = "Achievement";
    achievementSound() = "level_up.wav";
    define();
}

void Achievement::define()
{
    // The range check comes before the cast, as a negative type would turn into a huge index.
    if (type < 0 || type >= ACHIEVEMENT_COUNT) {
        GameAchievement::define();
        return;
    }
    const AchievementRow& row = kAchievementRows[static_cast<size_t>(type)];
    idName = row.idName;
    name = row.name;
    description = row.description;
    // The remainder gives the position within a group: with five races, type 7 gives race 2, the
    // Zomblocks.
    race = type % RACE_COUNT;
}

bool Achievement::shouldUnlock()
{
    if (isTracked()) {
        return GameAchievement::shouldUnlock();
    }
    if (type < 0 || type >= ACHIEVEMENT_COUNT) {
        return false;
    }
    // The limits must rise in this order and match the table's groups, since each test relies on
    // the earlier ones having failed.
    if (type < ACHIEVEMENTS_ALL_UNLOCKS) {
        return campaignsComplete();
    }
    if (type < ACHIEVEMENTS_ALL_HEROES) {
        return everythingUnlocked();
    }
    if (type < ACHIEVEMENTS_ENDLESS) {
        return everyHeroCompletedTheCampaign();
    }
    return survivedEndless();
}

float Achievement::getProgress()
{
    // -1 marks an achievement that has no measured progress.
    return isTracked() ? getTargetFraction() : -1.0f;
}

bool Achievement::campaignsComplete() const
{
    const AchievementWorld& w = world();
    if (!w.raceIndices || !w.campaignCompletion) {
        return false;
    }
    for (int32_t other : w.raceIndices()) {
        if (other == race) {
            continue;
        }
        const std::optional<int32_t> completion = w.campaignCompletion(other);
        // An unknown completion does not block; a known 0 does, and 1 passes.
        if (completion && *completion < 1) {
            return false;
        }
    }
    return true;
}

bool Achievement::everythingUnlocked() const
{
    const AchievementWorld& w = world();
    // An unset lookup is passed over here, whereas the other three tests fail without their
    // callbacks.
    if (anyLocked(w.unitType, ACHIEVEMENT_UNIT_TYPES, race)
        || anyLocked(getBuildableObject, ACHIEVEMENT_BUILDABLES, race)
        || anyLocked(w.equipment, ACHIEVEMENT_EQUIPMENT, race)) {
        return false;
    }
    // Items of any race count for every race.
    if (w.usableItem) {
        for (int32_t id = 0; id < ACHIEVEMENT_USABLE_ITEMS; ++id) {
            if (blocksUnlocks(w.usableItem(id), race) || blocksUnlocks(w.usableItem(id), RACE_ANY)) {
                return false;
            }
        }
    }
    return true;
}

bool Achievement::everyHeroCompletedTheCampaign() const
{
    const AchievementWorld& w = world();
    if (!w.unitType || !w.campaignCompletedWith) {
        return false;
    }
    for (int32_t id = 0; id < ACHIEVEMENT_UNIT_TYPES; ++id) {
        const BuildableObject* unitType = w.unitType(id);
        if (unitType == nullptr || !unitType->enabled || unitType->race != race) {
            continue;
        }
        // A locked hero fails the test before its campaign record is asked for. Disabled units and
        // those of other races were skipped above.
        if (!unitType->unlocked) {
            return false;
        }
        const std::optional<bool> completed = w.campaignCompletedWith(race, id);
        if (completed && !*completed) {
            return false;
        }
    }
    return true;
}

bool Achievement::survivedEndless() const
{
    const AchievementWorld& w = world();
    if (!w.currentScenarioId || !w.screenId || !w.gameClockSeconds) {
        return false;
    }
    const std::optional<int32_t> scenario = w.currentScenarioId();
    // The scenario is checked for a value before it is read, and the time must exceed the limit:
    // landing exactly on it is not enough.
    return scenario && *scenario == ENDLESS_SCENARIO_ID && w.screenId() == BATTLE_SCREEN_ID
        && w.gameClockSeconds() > ENDLESS_SURVIVAL_SECONDS;
}

void registerAchievements()
{
    // Emptying the registry first keeps a repeated call from adding a second set.
    clearAchievements();
    for (int32_t type = 0; type < ACHIEVEMENT_COUNT; ++type) {
        registerAchievement(new Achievement(type));
    }
}

// The argument is compared with the race, not the type number: with five races, 2 selects types 2,
// 7, 12 and 17. Registered achievements of other classes are skipped by the cast. The batch calls
// must stay paired, so the loop should not return early.
void checkAchievementsOfType(int32_t race)
{
    DataManager::beginBatch();
    for (GameAchievement* achievement : registeredAchievements()) {
        auto* gameAchievement = dynamic_cast<Achievement*>(achievement);
        if (gameAchievement != nullptr && gameAchievement->race == race) {
            gameAchievement->checkAndUnlock();
        }
    }
    DataManager::endBatch();
}
