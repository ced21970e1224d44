// GamePlayer: the player profile of the generic game layer: the profile with achievements and
// currencies saved in the player's section of the save store.
#pragma once

#include "game/data/Profile.h"

#include <cstdint>
#include <string>

class GameCurrencyAmount;

// Every currency group.
inline constexpr int32_t ALL_CURRENCY_GROUPS = -1;
// Seconds the achievement re-report holds the network's thread.
inline constexpr float ACHIEVEMENT_REPORT_PAUSE_SECONDS = 0.5f;

class GamePlayer : public Profile {
public:
    GamePlayer();
    ~GamePlayer() override;

    // The tip table's definitions under the names of this layer.
    virtual void registerTutorialTips(int32_t count) { defineTutorialTips(count); }
    virtual void registerTutorialTipRange(int32_t first, int32_t last) { defineTutorialTipRange(first, last); }
    virtual bool showTutorialTip(int32_t tip, bool force) { return markTutorialTipShown(tip, force); }

    // Profile data, currencies and achievements in one batch; false for the guest.
    bool save() override;
    // True when the player's section held data; currencies and achievements start from 0
    // and locked either way.
    bool load() override;

    virtual void saveAchievements();
    virtual void loadAchievements();
    // Unlocks through the registry, and stores the flag even for an id no achievement has.
    virtual void unlockAchievement(int32_t achievementType);
    // Unlocks an achievement that is not unlocked yet; without `force` nothing happens while a
    // networked match is active. True when it was unlocked now.
    virtual bool awardAchievement(int32_t achievementType, bool force);
    virtual void resetCurrencies(int32_t group);
    virtual void loadCurrencies(int32_t group);
    virtual void saveCurrencies(int32_t group);
    // Through the global values (player -1), then saved.
    virtual void addCurrency(const std::string& currency, int32_t amount);
    virtual bool spendCurrency(const std::string& currency, int32_t amount);
    virtual bool spendCurrencyAmount(const GameCurrencyAmount& amount);

    // The network authenticated the local player: every unlocked achievement is reported again.
    void onLocalPlayerAuthenticated(Event* event);

protected:
    // Selects the current player's section of the save store.
    static void selectPlayerSection();
};

// "achievement" + type, "currency" + name.
std::string achievementKey(int32_t achievementType);
std::string currencyKey(const std::string& currency);
