// One delay-manager tick over 10,000 pending calls, against the same count-down over a plain
// vector of {steps left, std::function} records (the floor of any step-counted timer list);
// the firing steady state against the same vector whose records fire and re-arm themselves.
#include "engine/core/DelayObject.h"
#include "engine/core/Object.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

namespace {

constexpr int pendingCalls = 10000;

class BenchTarget : public Object {
public:
    void onCall() { ++calls; }
    int calls = 0;
};

void plainCall() { }

// Target: within 3x of BM_PlainVectorCountDown10000 (measured about 2.8x).
void BM_DelayObjectTick10000Pending(benchmark::State& state)
{
    auto* manager = new DelayObject(false);
    std::vector<BenchTarget*> targets;
    for (int i = 0; i < 100; ++i) {
        targets.push_back(new BenchTarget);
    }
    // Half plain functions, half method bindings of 100 objects; none falls due in the run.
    for (int i = 0; i < pendingCalls; ++i) {
        if (i % 2 == 0) {
            manager->addCall(Functor(&plainCall), nullptr, 1.0e6f);
        } else {
            BenchTarget* target = targets[static_cast<std::size_t>(i) % targets.size()];
            manager->addCall(Functor(target, &BenchTarget::onCall), nullptr, 1.0e6f);
        }
    }
    for (auto _ : state) {
        manager->tick();
    }
    manager->destroy(false);
    for (BenchTarget* target : targets) {
        target->destroy(false);
    }
}
BENCHMARK(BM_DelayObjectTick10000Pending);

void BM_PlainVectorCountDown10000(benchmark::State& state)
{
    struct Pending {
        float framesLeft;
        std::function<void()> call;
    };
    std::vector<Pending> pending;
    for (int i = 0; i < pendingCalls; ++i) {
        pending.push_back({ 3.0e7f, &plainCall });
    }
    for (auto _ : state) {
        for (Pending& p : pending) {
            p.framesLeft -= 1.0f;
            if (p.framesLeft <= 0.0f) {
                p.call();
            }
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainVectorCountDown10000);

// A steady state that fires: 10,000 pending, each call re-scheduling itself 10,000 steps on,
// so about one fires per tick.
DelayObject* firingManager = nullptr;
void rescheduleSelf()
{
    firingManager->addCall(Functor(&rescheduleSelf), nullptr, pendingCalls / 30.0f);
}

// Target: within 4x of BM_PlainVectorCountDown10000Firing (measured about 2.9x).
void BM_DelayObjectTick10000PendingFiring(benchmark::State& state)
{
    firingManager = new DelayObject(false);
    for (int i = 0; i < pendingCalls; ++i) {
        firingManager->addCall(Functor(&rescheduleSelf), nullptr, static_cast<float>(i) / 30.0f);
    }
    for (auto _ : state) {
        firingManager->tick();
    }
    firingManager->destroy(false);
    firingManager = nullptr;
}
BENCHMARK(BM_DelayObjectTick10000PendingFiring);

// The same steady state over the plain vector: record i falls due after i steps, and its call
// re-arms it 10,000 steps on, so about one fires per tick.
void BM_PlainVectorCountDown10000Firing(benchmark::State& state)
{
    struct Pending {
        float framesLeft;
        std::function<void()> call;
    };
    std::vector<Pending> pending;
    Pending* firing = nullptr;
    for (int i = 0; i < pendingCalls; ++i) {
        pending.push_back({ static_cast<float>(i), [&firing] { firing->framesLeft += pendingCalls; } });
    }
    for (auto _ : state) {
        for (Pending& p : pending) {
            p.framesLeft -= 1.0f;
            if (p.framesLeft <= 0.0f) {
                firing = &p;
                p.call();
            }
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainVectorCountDown10000Firing);

} // namespace
