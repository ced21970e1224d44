// The game data's hot paths against plain standard-library code doing the same work on plain
// struct fields: filtered views, watched property changes, damage rolls and spending currency.
#include "engine/core/Object.h"
#include "engine/core/RandomGenerator.h"
#include "game/data/DataCollection.h"
#include "game/data/GameCurrency.h"
#include "game/data/GameWeapon.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int itemCount = 10000;
constexpr int viewCount = 20;

// The baselines' item: the level as a plain field, read without any name lookup.
struct PlainItem {
    int32_t level = 0;
};

std::vector<std::unique_ptr<Object>> makeItems()
{
    std::vector<std::unique_ptr<Object>> items;
    for (int i = 0; i < itemCount; ++i) {
        auto item = std::make_unique<Object>();
        item->addIntProperty("level", i % 10);
        items.push_back(std::move(item));
    }
    return items;
}

// Target: within 3x of BM_CopyIfLevels (one match test per item either way, plus the view's
// list and membership bookkeeping). Measured 175x to 205x against the plain-field walk in the
// same run (medians of six repetitions, four runs on a machine under a load of 13 to 45; the walk
// alone about 65 ns an item, 0.65 ms of the 1.2 ms), 105x to 150x in an earlier session's
// quieter runs (175x to 200x in the same runs
// before a new view of the root built its index in one pass over its items in address order,
// 215x in an earlier session's runs, 330x before the walk loaded the items ahead of its tests and
// the index skipped its search for items in address order), so missed by about 35x to 50x. The
// cost is not a search that grows with the collection: it is memory. A profile gives more than
// half of the time to the walk's look-ups of "level" (each a chain of misses: list node, object,
// store, record) and most of the rest to the view's 5,000 list and index nodes, each taken from
// freed, uncached memory; walking the root's list alone takes about 16 ns an item, more than the
// baseline's whole 1 ns.
// Each item's level sits in its own property store, four separately allocated blocks per item
// (object, store, index node, record) among 10,000 objects that the untimed rebuild of the root
// has just pushed out of the caches, and each added item costs a list node and an index node
// from an allocator that the untimed teardown has just filled with freed blocks. The baseline
// reads one int field per item of one array. A later profile finds the walk waiting on each
// item's store (the count and ends of its index, on another cache line than its start) and on the
// first record's name, and the view's nodes costing more in the allocator (its search through the
// blocks the teardown freed, 15 % to 20 %, and their consolidation, 5 % to 9 %) than in the
// bookkeeping; prefetching those lines as well, and building the index without sorting when the
// items come in address order, measured no faster. Three more changes measured no faster in a
// later session (1.0 ms to 1.3 ms either way, alternating with the code before under a load of 12
// to 17, the baseline 6.6 us to 9.8 us, so 110x to 190x): filling the view's list straight from
// the walk without the found items' vector, building its index without the sorted copy (an end
// hint for each item after the last, a search for the others), and moving each record's type and
// flags onto the cache line of its value. So missed by about 35x to 60x. The root already
// watches "level", as it does once any view of that property exists.
void BM_SubCollectionOverTenThousand(benchmark::State& state)
{
    auto items = makeItems();
    for (auto _ : state) {
        state.PauseTiming();
        auto collection = std::make_unique<DataCollection>();
        for (auto& item : items) {
            collection->insertItem(item.get());
        }
        collection->watchProperty(COLLECTION_INT, "level");
        state.ResumeTiming();
        benchmark::DoNotOptimize(collection->getSubCollectionInt("level", 5, FILTER_GREATER_OR_EQUAL));
        state.PauseTiming();
        collection.reset();
        Object::runPendingDeletions();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SubCollectionOverTenThousand);

void BM_CopyIfLevels(benchmark::State& state)
{
    std::vector<PlainItem> items(itemCount);
    for (int i = 0; i < itemCount; ++i) {
        items[static_cast<std::size_t>(i)].level = i % 10;
    }
    for (auto _ : state) {
        std::vector<PlainItem*> selected;
        for (PlainItem& item : items) {
            if (item.level >= 5) {
                selected.push_back(&item);
            }
        }
        benchmark::DoNotOptimize(selected.data());
    }
}
BENCHMARK(BM_CopyIfLevels);

// Target: within 5x of BM_TwentyPredicateTests (the root re-evaluates the item in 20 views).
// Measured 6.8x to 7.0x against the plain-field baseline in the same run (medians of nine
// repetitions, nine runs on a machine under a load of about 14; ours 350 ns to 377 ns, the
// baseline 51 ns to 55 ns), so missed by about 1.4x. In six runs alternating with it the code
// before gave 7.1x to 7.4x (365 ns to 393 ns): the filter test is now inlined into the walk over
// the views, where it was a call per view. Tried and measured no faster: testing a collection for
// views of its own before the call that updates them, on every item a view gains or keeps, and
// inlining each view's membership update into the walk. The profile spreads what is left
// thinly: the walk over the views with each view's filter test, which reads the item's property
// store again after every view's update because a listener may change it (about 30 %), each
// view's membership search and its notification of a kept item (about 20 %), and the list and
// index moves of the nine views the item enters or leaves, with the "size" each view it enters
// announces (about 35 %; the list splice and the index's rebalancing alone about 11 %). Reaching
// 5x would take a membership index cheaper than the ordered map behind each view.
// Earlier: 6.9x to 7.0x once each view announced its size through a remembered "size" record
// instead of looking it up by name (the code before it 7.9x to 8.1x in the same runs); 6.4x to
// 6.6x against the plain-field baseline in the same run (medians of five repetitions, three runs
// on a machine under a load of about 25; ours 410 ns to 445 ns, where the code before took 540 ns
// to 575 ns in the same runs, 10.0x to 10.4x; the baseline itself took 52 ns to 55 ns in the one
// binary and 63 ns to 68 ns in the other, so the gain is about 1.3x of ours, not the 1.6x of the
// ratios). Before: 10.5x to 10.8x in earlier sessions' runs, 11.7x before the views' filters were
// tested inline with their own value type; 25x to 30x before the views shared one look-up of the
// item's property, walked a kept list of views and reused the nodes of removed items. Since then
// each view is placed or taken out after one search of its index, and views on the name of the
// view before them share its look-up without comparing names. Each step moves the item into or
// out of about nine of the twenty views, and each such move updates the view's membership index
// and list (and, entering, announces the view's new "size"), where the baseline pushes or erases
// one pointer of a vector.
void BM_WatchedChangeWithTwentyViews(benchmark::State& state)
{
    DataCollection collection;
    Object item;
    item.addIntProperty("level", 0);
    collection.addItem(&item);
    for (int v = 0; v < viewCount; ++v) {
        collection.getSubCollectionInt("level", v, FILTER_LESS_OR_EQUAL);
    }
    int32_t level = 0;
    for (auto _ : state) {
        level = (level + 7) % viewCount;
        item.setIntProperty("level", level);
    }
    collection.clear();
}
BENCHMARK(BM_WatchedChangeWithTwentyViews);

void BM_TwentyPredicateTests(benchmark::State& state)
{
    PlainItem item;
    std::vector<std::vector<PlainItem*>> views(viewCount);
    int32_t level = 0;
    for (auto _ : state) {
        level = (level + 7) % viewCount;
        item.level = level;
        benchmark::ClobberMemory();
        for (int v = 0; v < viewCount; ++v) {
            auto& view = views[static_cast<std::size_t>(v)];
            const bool member = item.level <= v;
            auto at = std::find(view.begin(), view.end(), &item);
            if (member && at == view.end()) {
                view.push_back(&item);
            } else if (!member && at != view.end()) {
                view.erase(at);
            }
        }
    }
}
BENCHMARK(BM_TwentyPredicateTests);

// Target: within 1.2x of BM_Mt19937DamageRoll (three draws per roll either way).
void BM_RollDamage(benchmark::State& state)
{
    GameWeapon weapon;
    weapon.minDamage = 10.0f;
    weapon.maxDamage = 20.0f;
    weapon.criticalChance = 1.0f;
    setSyncedRandomSeed(12345);
    for (auto _ : state) {
        benchmark::DoNotOptimize(weapon.rollDamage());
    }
    resetSyncedRandomForTests();
}
BENCHMARK(BM_RollDamage);

void BM_Mt19937DamageRoll(benchmark::State& state)
{
    std::mt19937 generator(12345);
    std::uniform_real_distribution<float> damage(10.0f, 20.0f);
    std::bernoulli_distribution critical(1.0);
    std::uniform_real_distribution<float> multiplier(2.0f, 2.0f);
    for (auto _ : state) {
        float d = damage(generator);
        if (critical(generator)) {
            d *= multiplier(generator);
        }
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_Mt19937DamageRoll);

class Listener : public ReferenceObject {
public:
    void hear(Event*) { ++heard; }
    int heard = 0;
};

// Target: within 3x of BM_MapUpdateAndCall (one wallet update and one listener call each).
void BM_SpendPlayerCurrency(benchmark::State& state)
{
    resetCurrenciesForTests();
    registerCurrency("minerals", "Minerals", "", "", 0, -1);
    GameCurrencyAmount start;
    start.set("minerals", 2000000000);
    createPlayerWallet(0, &start);
    Listener listener;
    addCurrencyListener(CURRENCIES_CHANGED, Functor(&listener, &Listener::hear));
    for (auto _ : state) {
        benchmark::DoNotOptimize(spendPlayerCurrency("minerals", 1, 0));
    }
    resetCurrenciesForTests();
    Object::runPendingDeletions();
}
BENCHMARK(BM_SpendPlayerCurrency);

void BM_MapUpdateAndCall(benchmark::State& state)
{
    std::map<int32_t, std::map<std::string, int32_t, std::less<>>> wallets;
    wallets[0]["minerals"] = 2000000000;
    int heard = 0;
    std::function<void()> listener = [&heard] { ++heard; };
    for (auto _ : state) {
        auto& amount = wallets.find(0)->second.find(std::string_view("minerals"))->second;
        if (amount >= 1) {
            amount -= 1;
            listener();
        }
        benchmark::DoNotOptimize(heard);
    }
}
BENCHMARK(BM_MapUpdateAndCall);

} // namespace
