// Achievement: the game's twenty achievements (campaign, all unlocks, all heroes and endless
// play for each race), their unlock rules, and the questions they ask of the rest of the game.
#pragma once

#include "game/data/GameAchievement.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class BuildableObject;

inline constexpr int32_t ACHIEVEMENT_COUNT = 20;
// Each group holds one achievement per race, in race order.
inline constexpr int32_t ACHIEVEMENTS_CAMPAIGN = 0;
inline constexpr int32_t ACHIEVEMENTS_ALL_UNLOCKS = 5;
inline constexpr int32_t ACHIEVEMENTS_ALL_HEROES = 10;
inline constexpr int32_t ACHIEVEMENTS_ENDLESS = 15;
// The ranges of the catalogues the all-unlocks rule looks at.
inline constexpr int32_t ACHIEVEMENT_UNIT_TYPES = 30;
inline constexpr int32_t ACHIEVEMENT_BUILDABLES = 220;
inline constexpr int32_t ACHIEVEMENT_EQUIPMENT = 129;
inline constexpr int32_t ACHIEVEMENT_USABLE_ITEMS = 6;
// The endless rule: the endless scenario, the battle screen and a clock above this.
inline constexpr int32_t ENDLESS_SCENARIO_ID = 1;
inline constexpr int32_t BATTLE_SCREEN_ID = -99;
inline constexpr float ENDLESS_SURVIVAL_SECONDS = 899.0f;

BuildableObject* defaultUsableItem(int32_t id);

// What the unlock rules ask of the catalogues and the game flow. Each is installed by its
// owner; an absent answer never unlocks anything.
struct AchievementWorld {
    // The race indices of the race list.
    std::function<std::vector<int32_t>()> raceIndices;
    // The completion of the race's campaign; nothing when the race has none.
    std::function<std::optional<int32_t>(int32_t race)> campaignCompletion;
    // Whether every planet of the race's campaign was completed with the unit type; nothing
    // when the race has no campaign.
    std::function<std::optional<bool>(int32_t race, int32_t unitType)> campaignCompletedWith;
    std::function<BuildableObject*(int32_t id)> unitType;
    std::function<BuildableObject*(int32_t id)> equipment;
    // The local player's usable items by default.
    std::function<BuildableObject*(int32_t id)> usableItem = defaultUsableItem;
    // The current scenario's id, nothing without one.
    std::function<std::optional<int32_t>()> currentScenarioId;
    std::function<int32_t()> screenId;
    std::function<float()> gameClockSeconds;
};
void setAchievementWorld(AchievementWorld world);

class Achievement : public GameAchievement {
public:
    explicit Achievement(int32_t achievementType);

    void define() override;
    bool shouldUnlock() override;
    // The target fraction when tracked, else -1.
    float getProgress() override;

    int32_t race = -1;

private:
    bool campaignsComplete() const;
    bool everythingUnlocked() const;
    bool everyHeroCompletedTheCampaign() const;
    bool survivedEndless() const;
};

// Registers achievements 0 to 19, after clearing the registry.
void registerAchievements();
// Offers every achievement of the race its unlock, in one store batch.
void checkAchievementsOfType(int32_t race);
