/*
 * Keeps the global currency values and the achievement flags in step with the current player's
 * section of the save store. Currency changes go through the shared currency functions and are
 * then written out; unlocks go through the achievement registry, and a recorder installed by the
 * constructor stores flags as well. The selected section is state shared through DataManager, so
 * the methods select it again before they read or write. Loading clears what is in memory first,
 * so one player's values do not reach the next.
 */
#include "game/data/GamePlayer.h"

#include "engine/core/GlobalEventKind.h"
#include "engine/core/Threads.h"
#include "engine/online/IGameNetwork.h"
#include "engine/resources/DataManager.h"
#include "game/data/GameAchievement.h"
#include "game/data/GameCurrency.h"

namespace {

bool inGroup(const GameCurrency& currency, int32_t group)
{
    return group < 0 || currency.category == group;
}

template <typename Visit> void forEachCurrency(int32_t group, Visit visit)
{
    // The visitor gets the table's own entry, so it can change the value in place. It must not
    // register currencies, which would alter the list being walked.
    for (const std::string& name : registeredCurrencyNames()) {
        GameCurrency* currency = findCurrency(name);
        if (currency != nullptr && inGroup(*currency, group)) {
            visit(*currency);
        }
    }
}

} // namespace

std::string achievementKey(int32_t achievementType)
{
    // Stored flags are found only under this exact key, "achievement7" for type 7, so changing the
    // prefix or a type number loses touch with saved data.
    return "achievement" + std::to_string(achievementType);
}

std::string currencyKey(const std::string& currency)
{
    return "currency" + currency;
}

GamePlayer::GamePlayer()
{
    className = "GamePlayer";
    IGameNetwork::events().addEventListener(
        GlobalEvent::localPlayerAuthenticated, Functor(this, &GamePlayer::onLocalPlayerAuthenticated));
    // Captures nothing and uses only static functions, so the recorder holds no pointer to this
    // object.
    setAchievementRecorder([](int32_t type) {
        selectPlayerSection();
        DataManager::setBool(achievementKey(type), true);
    });
}

GamePlayer::~GamePlayer()
{
    // Must name the same event and method as the constructor did, or the listener would outlive
    // this object.
    IGameNetwork::events().removeEventListener(
        GlobalEvent::localPlayerAuthenticated, Functor(this, &GamePlayer::onLocalPlayerAuthenticated));
    setAchievementRecorder({});
}

void GamePlayer::selectPlayerSection()
{
    DataManager::setSection(playerSectionName(""));
}

void GamePlayer::onLocalPlayerAuthenticated(Event* event)
{
    (void)event;
    IGameNetwork& network = getGameNetwork();
    if (!network.isPlatformAvailable() || !network.isLoggedIn(false)) {
        return;
    }
    for (const GameAchievement* achievement : registeredAchievements()) {
        if (achievement->unlocked) {
            network.reportAchievement(achievement->idName, ACHIEVEMENT_EARNED_PERCENT);
        }
    }
    // Runs even when no achievement was unlocked, and blocks the calling thread.
    sleepSeconds(ACHIEVEMENT_REPORT_PAUSE_SECONDS);
}

void GamePlayer::saveAchievements()
{
    selectPlayerSection();
    for (const GameAchievement* achievement : registeredAchievements()) {
        DataManager::setBool(achievementKey(achievement->type), achievement->unlocked);
    }
}

void GamePlayer::loadAchievements()
{
    selectPlayerSection();
    for (GameAchievement* achievement : registeredAchievements()) {
        achievement->unlocked = DataManager::getBool(achievementKey(achievement->type));
    }
}

void GamePlayer::unlockAchievement(int32_t achievementType)
{
    selectPlayerSection();
    ::unlockAchievement(achievementType);
    // The global unlock runs code outside this class, so the selection is made anew before the
    // direct write.
    selectPlayerSection();
    DataManager::setBool(achievementKey(achievementType), true);
}

bool GamePlayer::awardAchievement(int32_t achievementType, bool force)
{
    if (!force && getGameNetwork().isMatchActive())
        return false;
    const GameAchievement* achievement = findAchievement(achievementType);
    if (achievement != nullptr && achievement->unlocked)
        return false;
    selectPlayerSection();
    // An unregistered id has no flag in memory, so the store decides: the first award writes true
    // and returns true, the next returns false.
    if (achievement == nullptr && DataManager::getBool(achievementKey(achievementType)))
        return false;
    unlockAchievement(achievementType);
    return true;
}

void GamePlayer::resetCurrencies(int32_t group)
{
    // Assigns the field directly: zero even where the minimum is higher, with no change event and
    // nothing written to the store.
    forEachCurrency(group, [](GameCurrency& currency) { currency.value = 0; });
}

void GamePlayer::loadCurrencies(int32_t group)
{
    selectPlayerSection();
    forEachCurrency(
        group, [](GameCurrency& currency) { currency.value = DataManager::getInt(currencyKey(currency.name)); });
}

void GamePlayer::saveCurrencies(int32_t group)
{
    selectPlayerSection();
    forEachCurrency(
        group, [](GameCurrency& currency) { DataManager::setInt(currencyKey(currency.name), currency.value); });
}

void GamePlayer::addCurrency(const std::string& currency, int32_t amount)
{
    addPlayerCurrency(currency, amount, GLOBAL_CURRENCY_PLAYER);
    saveCurrencies(ALL_CURRENCY_GROUPS);
}

bool GamePlayer::spendCurrency(const std::string& currency, int32_t amount)
{
    const bool spent = spendPlayerCurrency(currency, amount, GLOBAL_CURRENCY_PLAYER);
    if (spent) {
        saveCurrencies(ALL_CURRENCY_GROUPS);
    }
    return spent;
}

bool GamePlayer::spendCurrencyAmount(const GameCurrencyAmount& amount)
{
    const bool spent = spendPlayerCurrencyAmount(amount, GLOBAL_CURRENCY_PLAYER);
    if (spent) {
        saveCurrencies(ALL_CURRENCY_GROUPS);
    }
    return spent;
}

bool GamePlayer::save()
{
    if (currentPlayerName().empty()) {
        return false;
    }
    selectPlayerSection();
    // The batch has to be closed again on each path, so the guest check stays ahead of it.
    DataManager::beginBatch();
    Profile::save();
    saveCurrencies(ALL_CURRENCY_GROUPS);
    saveAchievements();
    DataManager::endBatch();
    return true;
}

bool GamePlayer::load()
{
    resetCurrencies(ALL_CURRENCY_GROUPS);
    resetAchievementUnlocks();
    const bool hadData = Profile::load();
    if (currentPlayerName().empty()) {
        return false;
    }
    // Without stored data the zeros and locks set above stand.
    if (hadData) {
        loadCurrencies(ALL_CURRENCY_GROUPS);
        loadAchievements();
    }
    return hadData;
}
