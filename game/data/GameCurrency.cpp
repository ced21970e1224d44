/*
 * Holds the game's currencies, the players' wallets and named bundles, and carries out reads,
 * changes and payments on them. A player argument selects the target: EVERY_WALLET means all
 * wallets, an id with a wallet means that wallet, and anything else means the global value stored
 * in the registered currency. Successful changes made through the player functions end in
 * CURRENCIES_CHANGED. Currencies must be registered before their global values can change; unknown
 * names are ignored there. Redeem replies arrive through a network listener and are paid into the
 * global values.
 */
#include "game/data/GameCurrency.h"

#include "engine/core/Log.h"
#include "engine/core/StringUtils.h"
#include "engine/online/IGameNetwork.h"
#include "engine/online/INetworking.h"
#include "engine/resources/Data.h"
#include "game/data/Profile.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace {

// Table and order change together: each name in order has an entry in table, so code walking the
// names can use findCurrency without a null check. The std::less<> comparators allow lookups by
// string_view without building a string.
struct CurrencyState {
    std::map<std::string, GameCurrency*, std::less<>> table;
    std::vector<std::string> order;
    std::map<int32_t, GameCurrencyAmount*> wallets;
    std::map<std::string, GameCurrencyAmount*, std::less<>> bundles;
    bool freeBuild = false;
};

CurrencyState& state()
{
    // Never destroyed: the registered currencies and bundles stay owned until the process ends.
    static auto* current = new CurrencyState();
    return *current;
}

void changed()
{
    // The event carries no currency or amount, so listeners have to read the values again.
    currencyEvents().dispatch(CURRENCIES_CHANGED);
}

// The wallet a player id of 0 or more reaches, or null for the global values.
GameCurrencyAmount* walletOf(int32_t player)
{
    // An id of 0 or more without a wallet also gives null, so callers then fall back to the global
    // values. EVERY_WALLET has to be tested before this call.
    return player >= 0 ? getPlayerWallet(player) : nullptr;
}

template <typename Step> void forEachWallet(Step step)
{
    for (auto& [player, wallet] : state().wallets) {
        step(*wallet);
    }
}

// True when there are no wallets at all, as all_of is for an empty range.
template <typename Test> bool everyWallet(Test test)
{
    return std::all_of(
        state().wallets.begin(), state().wallets.end(), [&test](const auto& entry) { return test(*entry.second); });
}

} // namespace

GameCurrency::GameCurrency()
{
    className = "GameCurrency";
}

// Registering a known name destroys the old currency, so pointers to it become invalid, and the
// name moves to the end of the display order. The table owns the returned currency.
GameCurrency* registerCurrency(std::string_view name, std::string_view displayName, std::string_view description,
    std::string_view icon, int32_t initial, int32_t maximum)
{
    CurrencyState& current = state();
    auto existing = current.table.find(name);
    if (existing != current.table.end()) {
        existing->second->destroy(true);
        current.table.erase(existing);
        current.order.erase(std::find(current.order.begin(), current.order.end(), name));
    }
    auto* currency = new GameCurrency();
    currency->name = std::string(name);
    currency->displayName = std::string(displayName);
    currency->description = std::string(description);
    currency->icon = std::string(icon);
    currency->maximum = maximum;
    // A negative maximum means no cap: initial 500 with maximum 300 starts at 300, with maximum -1
    // at 500.
    currency->value = maximum < 0 ? initial : std::min(maximum, initial);
    current.table.emplace(currency->name, currency);
    current.order.push_back(currency->name);
    // Removing before adding keeps a single registration however many currencies are registered;
    // otherwise one redeem reply could be paid out several times.
    INetworking::instance().removeEventListener(INetworking::REDEEM_SUCCEEDED, Functor(&onCurrencyRedeemed));
    INetworking::instance().addEventListener(INetworking::REDEEM_SUCCEEDED, Functor(&onCurrencyRedeemed));
    return currency;
}

GameCurrency* findCurrency(std::string_view name)
{
    auto found = state().table.find(name);
    return found == state().table.end() ? nullptr : found->second;
}

const std::vector<std::string>& registeredCurrencyNames()
{
    return state().order;
}

// Gives -1 for an unknown name, which callers cannot tell from a currency registered with -1 as
// its maximum.
int32_t getCurrencyMaximum(std::string_view name)
{
    const GameCurrency* currency = findCurrency(name);
    return currency == nullptr ? -1 : currency->maximum;
}

// While on, reads for a single target report FREE_BUILD_AMOUNT and spending from it deducts
// nothing. Adding, setting and subtracting still change the stored values.
void setCurrencyFreeBuild(bool on)
{
    state().freeBuild = on;
}
bool isCurrencyFreeBuild()
{
    return state().freeBuild;
}

// Reuses the player's existing wallet, so pointers to it stay valid. A null initial leaves an
// existing wallet as it is and a new one empty.
GameCurrencyAmount* createPlayerWallet(int32_t player, const GameCurrencyAmount* initial)
{
    auto& wallets = state().wallets;
    auto found = wallets.find(player);
    if (found != wallets.end()) {
        if (initial != nullptr) {
            // Emptied first, so the initial amounts replace the old contents instead of adding to
            // them.
            found->second->clear();
            found->second->addAll(*initial);
        }
        return found->second;
    }
    auto* wallet = new GameCurrencyAmount();
    if (initial != nullptr) {
        wallet->addAll(*initial);
    }
    wallets.emplace(player, wallet);
    return wallet;
}

GameCurrencyAmount* getPlayerWallet(int32_t player)
{
    auto found = state().wallets.find(player);
    return found == state().wallets.end() ? nullptr : found->second;
}

// Destroys the wallets, so pointers from getPlayerWallet or createPlayerWallet must not be used
// afterwards.
void clearPlayerWallets()
{
    for (auto& [player, wallet] : state().wallets) {
        wallet->destroy(true);
    }
    state().wallets.clear();
}

// The old wallets are destroyed before initial is read, so initial must not point to one of them.
void resetPlayerWallets(const GameCurrencyAmount* initial)
{
    clearPlayerWallets();
    const IGameNetwork& network = getGameNetwork();
    // The local player gets a wallet even if the network lists no players. If the list contains
    // that id too, the loop refills the same wallet.
    createPlayerWallet(network.localPlayerId(), initial);
    for (int32_t player : network.playerIds()) {
        createPlayerWallet(player, initial);
    }
}

int32_t getPlayerCurrency(std::string_view currency, int32_t player)
{
    if (player == EVERY_WALLET) {
        // Summed in 64 bits because wallets can exceed 32 bits together: two of 2,000,000,000 make
        // 4,000,000,000, which is only then limited to the int32_t range.
        int64_t sum = 0;
        forEachWallet([&](GameCurrencyAmount& wallet) { sum += wallet.get(currency); });
        return saturateToInt32(sum);
    }
    if (GameCurrencyAmount* wallet = walletOf(player)) {
        return isCurrencyFreeBuild() ? FREE_BUILD_AMOUNT : wallet->get(currency);
    }
    // For the global values an unregistered currency reads 0 even in free build.
    const GameCurrency* registered = findCurrency(currency);
    if (registered == nullptr) {
        return 0;
    }
    return isCurrencyFreeBuild() ? FREE_BUILD_AMOUNT : registered->value;
}

bool hasPlayerCurrency(std::string_view currency, int32_t n, int32_t player)
{
    if (player == EVERY_WALLET) {
        return everyWallet([&](const GameCurrencyAmount& wallet) { return wallet.has(currency, n); });
    }
    if (GameCurrencyAmount* wallet = walletOf(player)) {
        return isCurrencyFreeBuild() || wallet->has(currency, n);
    }
    // An unregistered global currency counts as 0, so outside free build it covers only an n of 0
    // or less.
    return isCurrencyFreeBuild() || getPlayerCurrency(currency, player) >= n;
}

bool canPlayerAfford(const GameCurrencyAmount& amount, int32_t player)
{
    if (player == EVERY_WALLET) {
        return everyWallet([&](const GameCurrencyAmount& wallet) { return wallet.containsAll(amount); });
    }
    if (GameCurrencyAmount* wallet = walletOf(player)) {
        return isCurrencyFreeBuild() || wallet->containsAll(amount);
    }
    return isCurrencyFreeBuild() || amount.isAffordable();
}

void setPlayerCurrency(std::string_view currency, int32_t n, int32_t player)
{
    if (player == EVERY_WALLET) {
        forEachWallet([&](GameCurrencyAmount& wallet) { wallet.set(currency, n); });
    } else if (GameCurrencyAmount* wallet = walletOf(player)) {
        wallet->set(currency, n);
    } else {
        GameCurrency* registered = findCurrency(currency);
        if (registered == nullptr) {
            return;
        }
        // Only a maximum of 1 or more is a cap here. The minimum is applied after it and so wins
        // if the two conflict. With maximum 100 and minimum 0, 150 becomes 100 and -5 becomes 0.
        if (registered->maximum >= 1 && registered->maximum < n) {
            n = registered->maximum;
        }
        registered->value = std::max(n, registered->minimum);
    }
    changed();
}

void addPlayerCurrency(std::string_view currency, int32_t n, int32_t player)
{
    if (player == EVERY_WALLET) {
        forEachWallet([&](GameCurrencyAmount& wallet) { wallet.add(currency, n); });
    } else if (GameCurrencyAmount* wallet = walletOf(player)) {
        wallet->add(currency, n);
    } else {
        GameCurrency* registered = findCurrency(currency);
        if (registered == nullptr) {
            return;
        }
        // Added in 64 bits so the sum cannot overflow before it is limited: 2,147,483,000 + 1,000
        // ends at 2,147,483,647. With a maximum of 100, 90 + 20 ends at 100.
        int32_t value = saturateToInt32(int64_t { registered->value } + n);
        if (registered->maximum >= 1) {
            value = std::min(value, registered->maximum);
        }
        registered->value = value;
    }
    changed();
}

void addPlayerCurrencyAmount(const GameCurrencyAmount& amount, int32_t player)
{
    if (player == EVERY_WALLET) {
        forEachWallet([&](GameCurrencyAmount& wallet) { wallet.addAll(amount); });
    } else if (GameCurrencyAmount* wallet = walletOf(player)) {
        wallet->addAll(amount);
    } else {
        // Works on a copy because each addPlayerCurrency sends an event, and a listener could
        // change the amount during the loop. Three registered currencies therefore send four
        // events, counting the final one.
        const auto adding = amount.amounts;
        for (const auto& [currency, n] : adding) {
            addPlayerCurrency(currency, n, GLOBAL_CURRENCY_PLAYER);
        }
    }
    changed();
}

// Takes what it can without asking whether the target can pay; spendPlayerCurrency is the call
// that refuses.
void subtractPlayerCurrency(std::string_view currency, int32_t n, int32_t player)
{
    if (player == EVERY_WALLET) {
        forEachWallet([&](GameCurrencyAmount& wallet) { wallet.subtract(currency, n); });
    } else if (GameCurrencyAmount* wallet = walletOf(player)) {
        wallet->subtract(currency, n);
    } else {
        GameCurrency* registered = findCurrency(currency);
        if (registered == nullptr) {
            return;
        }
        // Computed in 64 bits and held at the minimum: value 30 less 50 with minimum 0 gives 0.
        registered->value = saturateToInt32(std::max<int64_t>(int64_t { registered->value } - n, registered->minimum));
    }
    changed();
}

void subtractPlayerCurrencyAmount(const GameCurrencyAmount& amount, int32_t player)
{
    if (player == EVERY_WALLET) {
        forEachWallet([&](GameCurrencyAmount& wallet) { wallet.subtractAll(amount); });
    } else if (GameCurrencyAmount* wallet = walletOf(player)) {
        wallet->subtractAll(amount);
    } else {
        // Copied for the same reason as in addPlayerCurrencyAmount: listeners run between the
        // steps.
        const auto taking = amount.amounts;
        for (const auto& [currency, n] : taking) {
            subtractPlayerCurrency(currency, n, GLOBAL_CURRENCY_PLAYER);
        }
    }
    changed();
}

// Pays in full or returns false without sending an event. In free build a single target pays
// nothing, yet the call succeeds and the event is sent.
bool spendPlayerCurrency(std::string_view currency, int32_t n, int32_t player)
{
    if (player == EVERY_WALLET) {
        // All wallets are checked before the first one pays, so a poor wallet cannot leave the
        // others already charged.
        if (!hasPlayerCurrency(currency, n, player)) {
            return false;
        }
        forEachWallet([&](GameCurrencyAmount& wallet) { wallet.subtract(currency, n); });
    } else if (GameCurrencyAmount* wallet = walletOf(player)) {
        if (!isCurrencyFreeBuild() && !wallet->take(currency, n)) {
            return false;
        }
    } else {
        GameCurrency* registered = findCurrency(currency);
        // The registration test comes first because hasPlayerCurrency is true in free build even
        // for an unknown name, and registered is used below.
        if (registered == nullptr || !hasPlayerCurrency(currency, n, player)) {
            return false;
        }
        if (!isCurrencyFreeBuild()) {
            registered->value
                = saturateToInt32(std::max<int64_t>(int64_t { registered->value } - n, registered->minimum));
        }
    }
    changed();
    return true;
}

bool spendPlayerCurrencyAmount(const GameCurrencyAmount& amount, int32_t player)
{
    // The whole amount is checked up front, so a price in several currencies is not half paid when
    // one of them falls short.
    if (!canPlayerAfford(amount, player)) {
        return false;
    }
    if (player == EVERY_WALLET) {
        forEachWallet([&](GameCurrencyAmount& wallet) { wallet.subtractAll(amount); });
    } else if (GameCurrencyAmount* wallet = walletOf(player)) {
        if (!isCurrencyFreeBuild()) {
            wallet->subtractAll(amount);
        }
    } else if (!isCurrencyFreeBuild()) {
        // No copy is needed here: the values are changed directly and listeners run only at the
        // single event after the loop.
        for (const auto& [currency, n] : amount.amounts) {
            if (GameCurrency* registered = findCurrency(currency)) {
                registered->value
                    = saturateToInt32(std::max<int64_t>(int64_t { registered->value } - n, registered->minimum));
            }
        }
    }
    changed();
    return true;
}

EventDispatcher& currencyEvents()
{
    // Never destroyed: listeners may still unregister while the process ends.
    static EventDispatcher* events = new EventDispatcher();
    return *events;
}

void addCurrencyListener(int32_t type, const Functor& listener)
{
    currencyEvents().addEventListener(type, listener);
}

void removeCurrencyListener(int32_t type, const Functor& listener)
{
    currencyEvents().removeEventListener(type, listener);
}

// Creates the bundle on first use; later calls with the same name add to it. The currency name is
// not checked against the registered ones.
void registerCurrencyBundle(std::string_view bundle, std::string_view currency, int32_t n)
{
    auto& bundles = state().bundles;
    auto found = bundles.find(bundle);
    if (found == bundles.end()) {
        found = bundles.emplace(std::string(bundle), new GameCurrencyAmount()).first;
    }
    found->second->add(currency, n);
}

const GameCurrencyAmount* findCurrencyBundle(std::string_view bundle)
{
    auto found = state().bundles.find(bundle);
    return found == state().bundles.end() ? nullptr : found->second;
}

bool grantCurrencyBundle(std::string_view bundle)
{
    const GameCurrencyAmount* amount = findCurrencyBundle(bundle);
    if (amount == nullptr) {
        return false;
    }
    // Pays into the global values, where currencies of the bundle that are not registered are
    // skipped.
    addPlayerCurrencyAmount(*amount, GLOBAL_CURRENCY_PLAYER);
    return true;
}

namespace {

// The amount of a redeem reply's number: truncated toward zero, 0 when not finite, saturated
// at 32 bits.
int32_t redeemedAmount(double number)
{
    if (!std::isfinite(number)) {
        return 0;
    }
    const double truncated = std::trunc(number);
    // The limits are tested before the cast, because converting a double outside the int32_t range
    // is undefined. 2.9 gives 2, -0.5 gives 0 and 3,000,000,000 gives 2,147,483,647.
    if (truncated >= 2147483647.0) {
        return std::numeric_limits<int32_t>::max();
    }
    if (truncated <= -2147483648.0) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(truncated);
}

} // namespace

void onCurrencyRedeemed(Event* event)
{
    (void)event;
    const Data& reply = INetworking::instance().replyData();
    // Amounts are read from redeem, then data, then a child named after the currency. A missing
    // level leaves grants null, and every currency then gets 0.
    const Data* redeem = reply.findChild("redeem");
    const Data* grants = redeem != nullptr ? redeem->findChild("data") : nullptr;
    // A copy, since sorting must not disturb the registration order and the listeners called by
    // addPlayerCurrency may register currencies.
    std::vector<std::string> names(registeredCurrencyNames());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const Data* entry = grants != nullptr ? grants->findChild(name) : nullptr;
        const int32_t n = entry != nullptr ? redeemedAmount(entry->number) : 0;
        // A negative amount is logged and skipped, so a reply cannot lower a value. A missing
        // entry counts as 0 and still goes through the add, which sends the event.
        if (n < 0) {
            appendLog("GameCurrency::onCurrencyRedeemed - A negative amount of %s was skipped", name.c_str());
            continue;
        }
        addPlayerCurrency(name, n, GLOBAL_CURRENCY_PLAYER);
    }
    // Saved once after all the additions, also when the reply granted nothing.
    saveCurrentProfile();
}

namespace {

// With an icon the text is head, prefix and grouped number; without one it is the prefix and the
// pluralized display name, and textHead is not used.
std::string labelText(const GameCurrency& currency, int32_t n, bool withIcon, std::string_view textHead)
{
    if (withIcon) {
        return std::string(textHead) + currency.prefix + formatNumberGrouped(0, n);
    }
    return currency.prefix + pluralize(currency.displayName, n, false, true);
}

} // namespace

std::vector<CurrencyLabelRow> amountLayoutRows(
    const GameCurrencyAmount& amount, bool showZero, bool withIcon, std::string_view textHead, int32_t category)
{
    std::vector<CurrencyLabelRow> rows;
    for (const std::string& name : registeredCurrencyNames()) {
        const GameCurrency* currency = findCurrency(name);
        auto found = amount.amounts.find(name);
        // A negative category accepts all currencies. Amounts of 0 or less are dropped unless
        // showZero is set, but a currency absent from the amount gets no row even then.
        if (found == amount.amounts.end() || (category >= 0 && currency->category != category)
            || (found->second <= 0 && !showZero)) {
            continue;
        }
        rows.push_back({ name, withIcon ? currency->icon : std::string(),
            labelText(*currency, found->second, withIcon, textHead) });
    }
    return rows;
}

std::vector<CurrencyLabelRow> globalCurrencyLayoutRows(
    bool showZero, bool withIcon, std::string_view textHead, int32_t category)
{
    // Copies the global values into a temporary amount so that both layouts share the same
    // filtering and texts.
    GameCurrencyAmount values;
    for (const std::string& name : registeredCurrencyNames()) {
        values.set(name, findCurrency(name)->value);
    }
    return amountLayoutRows(values, showZero, withIcon, textHead, category);
}

void resetCurrenciesForTests()
{
    CurrencyState& current = state();
    // The objects are destroyed before the maps are cleared, because the maps hold plain pointers
    // and clearing alone would leak them.
    for (auto& [name, currency] : current.table) {
        currency->destroy(true);
    }
    for (auto& [name, bundle] : current.bundles) {
        bundle->destroy(true);
    }
    current.table.clear();
    current.order.clear();
    current.bundles.clear();
    clearPlayerWallets();
    current.freeBuild = false;
    currencyEvents().removeAllEventListeners();
    // The next registerCurrency installs the redeem listener again.
    INetworking::instance().removeEventListener(INetworking::REDEEM_SUCCEEDED, Functor(&onCurrencyRedeemed));
}
