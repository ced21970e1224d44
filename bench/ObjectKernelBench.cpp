// Object kernel costs against their plain baselines: event dispatch, property set-and-notify,
// weak-reference set/reset.
#include "engine/core/EventDispatcher.h"
#include "engine/core/Object.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Compares the object kernel's event dispatch, named properties and weak references with
// standard-library or raw-pointer versions of the same work. Counter is the shared receiver: its
// handlers add what they are given to a total, which gives the calls a result that can be kept
// alive. Each benchmark sets up its objects first and times only the repeated operation.
// DoNotOptimize and ClobberMemory keep the compiler from dropping stores whose results are
// otherwise unused.
struct Counter : Object {
    void onEvent(Event* event) { total += event->type; }
    void onInt(int32_t value) { total += value; }
    int64_t total = 0;
};

// --- dispatching one event to 10 listeners --------------------------------------------------

// Target: within 2x of BM_Baseline_Call10StdFunctions (measured about 1.8x).
void BM_DispatchTo10Listeners(benchmark::State& state)
{
    EventDispatcher dispatcher;
    std::vector<std::unique_ptr<Counter>> counters;
    for (int i = 0; i < 10; ++i) {
        counters.push_back(std::make_unique<Counter>());
        // The functor is built on the counter's address. Each counter is held by unique_ptr, so
        // that address doesn't change when the vector reallocates.
        dispatcher.addEventListener(1, Functor(counters.back().get(), &Counter::onEvent));
    }
    for (auto _ : state) {
        dispatcher.dispatch(1);
    }
    // Each dispatch of type 1 adds 1 to a counter, so reading one total at the end is enough to
    // use the result.
    benchmark::DoNotOptimize(counters[0]->total);
}
BENCHMARK(BM_DispatchTo10Listeners);

void BM_Baseline_Call10StdFunctions(benchmark::State& state)
{
    std::vector<std::unique_ptr<Counter>> counters;
    std::vector<std::function<void(Event*)>> functions;
    for (int i = 0; i < 10; ++i) {
        counters.push_back(std::make_unique<Counter>());
        Counter* counter = counters.back().get();
        // The lambda captures the pointer by value, since the local variable counter ends with
        // each turn of the loop.
        functions.emplace_back([counter](Event* event) { counter->onEvent(event); });
    }
    for (auto _ : state) {
        // The event is built inside the loop with the same type 1, so the baseline pays for making
        // it on each pass too.
        Event event(1, nullptr);
        for (const auto& function : functions) {
            function(&event);
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(counters[0]->total);
}
BENCHMARK(BM_Baseline_Call10StdFunctions);

// --- property set-and-notify by name ----------------------------------------------------------

// Target: within 2x of BM_Baseline_StdMapUpdate (measured about 1.7x).
void BM_SetIntPropertyByName(benchmark::State& state)
{
    Object object;
    // Eight other properties make the lookup pick "hp" out of nine names; the map baselines hold
    // the same nine.
    for (int i = 0; i < 8; ++i) {
        object.addIntProperty("filler" + std::to_string(i), i);
    }
    object.addIntProperty("hp", 0);
    int32_t value = 0;
    for (auto _ : state) {
        // The value rises on each pass, so a set never repeats the value already stored.
        object.setIntProperty("hp", ++value);
    }
    benchmark::DoNotOptimize(object.getIntProperty("hp"));
}
BENCHMARK(BM_SetIntPropertyByName);

// Target: within 2.5x of BM_Baseline_StdMapUpdateAndStdFunction (measured about 2.1x).
void BM_SetIntPropertyByNameWithListener(benchmark::State& state)
{
    Object object;
    Counter counter;
    for (int i = 0; i < 8; ++i) {
        object.addIntProperty("filler" + std::to_string(i), i);
    }
    object.addIntProperty("hp", 0);
    // The listener is attached once before timing, so the loop measures setting and notifying, not
    // registration.
    object.addPropertyListener("hp", Functor(&counter, &Counter::onInt));
    int32_t value = 0;
    for (auto _ : state) {
        object.setIntProperty("hp", ++value);
    }
    benchmark::DoNotOptimize(counter.total);
}
BENCHMARK(BM_SetIntPropertyByNameWithListener);

void BM_Baseline_StdMapUpdate(benchmark::State& state)
{
    // std::less<> lets find compare a string_view with the stored strings directly, without
    // building a std::string for each lookup.
    std::map<std::string, int32_t, std::less<>> values;
    for (int i = 0; i < 8; ++i) {
        values["filler" + std::to_string(i)] = i;
    }
    values["hp"] = 0;
    int32_t value = 0;
    for (auto _ : state) {
        // The name is a run-time value, as for the property store's callers.
        std::string_view name = "hp";
        benchmark::DoNotOptimize(name);
        auto found = values.find(name);
        // No check against end is needed, because "hp" was inserted before the loop.
        found->second = ++value;
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(values["hp"]);
}
BENCHMARK(BM_Baseline_StdMapUpdate);

void BM_Baseline_StdMapUpdateAndStdFunction(benchmark::State& state)
{
    std::map<std::string, int32_t, std::less<>> values;
    Counter counter;
    std::function<void(int32_t)> listener = [&counter](int32_t v) { counter.onInt(v); };
    for (int i = 0; i < 8; ++i) {
        values["filler" + std::to_string(i)] = i;
    }
    values["hp"] = 0;
    int32_t value = 0;
    for (auto _ : state) {
        std::string_view name = "hp";
        benchmark::DoNotOptimize(name);
        auto found = values.find(name);
        found->second = ++value;
        // The listener gets the stored value, so the total is a running sum: three passes give 1 +
        // 2 + 3 = 6.
        listener(found->second);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(counter.total);
}
BENCHMARK(BM_Baseline_StdMapUpdateAndStdFunction);

// --- weak reference set/reset ----------------------------------------------------------------

// Target: within 6x of BM_Baseline_RawPointerCopy (measured about 5x: the registry
// bookkeeping of a weak link).
void BM_WeakReferenceSetReset(benchmark::State& state)
{
    // The target is declared first, so both weak references are destroyed before it.
    ReferenceObject target;
    WeakReference other(&target); // a second record, so linking touches a neighbour
    WeakReference record;
    for (auto _ : state) {
        record.set(&target);
        benchmark::DoNotOptimize(record.target);
        // Resetting on each pass means the next set starts from an unlinked record again.
        record.reset();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WeakReferenceSetReset);

void BM_Baseline_RawPointerCopy(benchmark::State& state)
{
    ReferenceObject target;
    ReferenceObject* source = &target;
    ReferenceObject* copy = nullptr;
    for (auto _ : state) {
        // Hiding the source from the compiler forces a real read of the pointer on each pass.
        benchmark::DoNotOptimize(source);
        copy = source;
        // Without this use of copy, the assignment above could be dropped, as the null below
        // overwrites it at once.
        benchmark::DoNotOptimize(copy);
        copy = nullptr;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Baseline_RawPointerCopy);

} // namespace
