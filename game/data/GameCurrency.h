// GameCurrency: the registered currencies with their global values, the per-player wallets of
// a match, the store bundles, the redeem handler and the currencies-changed event.
#pragma once

#include "engine/core/EventDispatcher.h"
#include "engine/core/Object.h"
#include "game/data/GameCurrencyAmount.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Sent on `currencyEvents` (no data) after every set, add and subtract, and after a spend
// that succeeded.
inline constexpr int32_t CURRENCIES_CHANGED = 12;
// Player ids of the player operations: this one reaches every wallet; any other negative id
// the global values; 0 or more that player's wallet, or the global values without one.
inline constexpr int32_t EVERY_WALLET = -2;
inline constexpr int32_t GLOBAL_CURRENCY_PLAYER = -1;
// What a single holder reports in free-build mode.
inline constexpr int32_t FREE_BUILD_AMOUNT = 1000000;
// Categories of the game's currencies: kept across games, and of one match.
inline constexpr int32_t CURRENCY_CATEGORY_GLOBAL = 9;
inline constexpr int32_t CURRENCY_CATEGORY_MATCH = 10;

// One registered currency; owned by the currency table.
class GameCurrency : public Object {
public:
    GameCurrency();

    std::string name;
    std::string displayName;
    std::string description;
    std::string icon;
    std::string prefix;
    int32_t category = 0;
    // The global amount.
    int32_t value = 0;
    // Floor of setting and subtracting the global value.
    int32_t minimum = 0;
    // 1 or more caps the global value; -1 or 0: no cap.
    int32_t maximum = -1;
};

// --- the currency table (walks that build text or UI go in registration order) -------------
// value = initial when maximum < 0, else min(maximum, initial). A currency of that name is
// replaced (and moves to the end of the registration order). Registers the redeem handler
// once.
GameCurrency* registerCurrency(std::string_view name, std::string_view displayName, std::string_view description,
    std::string_view icon, int32_t initial, int32_t maximum);
GameCurrency* findCurrency(std::string_view name);
const std::vector<std::string>& registeredCurrencyNames();
// The registered maximum, -1 when not registered.
int32_t getCurrencyMaximum(std::string_view name);

// --- free build -------------------------------------------------------------------------------
void setCurrencyFreeBuild(bool on);
bool isCurrencyFreeBuild();

// --- wallets --------------------------------------------------------------------------------
// An existing wallet is emptied and refilled when `initial` is given, else left alone.
GameCurrencyAmount* createPlayerWallet(int32_t player, const GameCurrencyAmount* initial);
GameCurrencyAmount* getPlayerWallet(int32_t player);
void clearPlayerWallets();
// A wallet with `initial` for the local player and for every player of the game network.
void resetPlayerWallets(const GameCurrencyAmount* initial);

// --- player operations ----------------------------------------------------------------------
int32_t getPlayerCurrency(std::string_view currency, int32_t player);
bool hasPlayerCurrency(std::string_view currency, int32_t n, int32_t player);
bool canPlayerAfford(const GameCurrencyAmount& amount, int32_t player);
void setPlayerCurrency(std::string_view currency, int32_t n, int32_t player);
void addPlayerCurrency(std::string_view currency, int32_t n, int32_t player);
void addPlayerCurrencyAmount(const GameCurrencyAmount& amount, int32_t player);
void subtractPlayerCurrency(std::string_view currency, int32_t n, int32_t player);
void subtractPlayerCurrencyAmount(const GameCurrencyAmount& amount, int32_t player);
bool spendPlayerCurrency(std::string_view currency, int32_t n, int32_t player);
bool spendPlayerCurrencyAmount(const GameCurrencyAmount& amount, int32_t player);
EventDispatcher& currencyEvents();
void addCurrencyListener(int32_t type, const Functor& listener);
void removeCurrencyListener(int32_t type, const Functor& listener);

// --- bundles and redeem -------------------------------------------------------------------
void registerCurrencyBundle(std::string_view bundle, std::string_view currency, int32_t n);
const GameCurrencyAmount* findCurrencyBundle(std::string_view bundle);
// Adds the bundle to the global values; false when there is no such bundle.
bool grantCurrencyBundle(std::string_view bundle);
// The handler of a successful redeem: adds the reply's amount of every registered currency
// (name order) to the global values, then saves the current profile. Amounts that are not
// finite read 0, beyond 32 bits saturate, negative ones are logged and skipped.
void onCurrencyRedeemed(Event* event);

// --- what the amount layouts show -------------------------------------------------------------
// One label of an amount layout: the label named after the currency, its icon (may be empty)
// and its text.
struct CurrencyLabelRow {
    std::string name;
    std::string icon;
    std::string text;
};
// The labels of an amount, in registration order: with an icon, the text head, the prefix
// and the grouped amount; without, the prefix and the pluralised display name with the count.
std::vector<CurrencyLabelRow> amountLayoutRows(
    const GameCurrencyAmount& amount, bool showZero, bool withIcon, std::string_view textHead, int32_t category);
// The same over every registered currency's global value.
std::vector<CurrencyLabelRow> globalCurrencyLayoutRows(
    bool showZero, bool withIcon, std::string_view textHead, int32_t category);

// Forgets currencies, wallets, bundles, free build and the listeners of `currencyEvents`.
// For test fixtures.
void resetCurrenciesForTests();
