// One animator update with 10,000 running tweens, against the same easing arithmetic over a
// plain array of records (the floor that list walking and virtual writes add to).
#include "engine/core/AnimatorObject.h"
#include "engine/core/Easing.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Times three loops over the same number of tweens: plain records calling their easing function
// directly, an animator updating long-running animations, and an animator starting, updating and
// cleaning up a fresh batch on each pass. The animator loops reach their floats through
// BenchFloatAnimation, which holds raw pointers into the field vectors of BenchTarget objects.
// Those objects must therefore outlive the animations, and their vectors must not be resized while
// animations exist.
constexpr int tweenCount = 10000;

class BenchTarget : public Object {
public:
    std::vector<float> fields = std::vector<float>(100, 0.0f);
};

class BenchFloatAnimation : public Animation {
public:
    BenchFloatAnimation(Object* t, float* value)
        : Animation(t)
    {
        field = value;
    }
    float getValue() const override { return *static_cast<float*>(field); }
    void setValue(float value) override { *static_cast<float*>(field) = value; }
    std::unique_ptr<Animation> clone() const override
    {
        // The copy points at the same target and the same float, so both would write one value.
        return std::make_unique<BenchFloatAnimation>(target, static_cast<float*>(field));
    }
};

struct PlainTween {
    float* field;
    EasingFunction easing;
    float elapsed, duration, start, change;
};

void BM_PlainTweenArray(benchmark::State& state)
{
    // Sized once up front, because each record keeps a pointer to its element and a reallocation
    // would leave it dangling.
    std::vector<float> values(tweenCount, 0.0f);
    std::vector<PlainTween> tweens;
    for (int i = 0; i < tweenCount; ++i) {
        // The easing cycles through the first 22 table entries: record 21 uses entry 21 and record
        // 22 uses entry 0 again.
        tweens.push_back({ &values[static_cast<size_t>(i)], easingFunctions[static_cast<size_t>(i % 22)], 0.0f, 1e9f,
            0.0f, 100.0f });
    }
    for (auto _ : state) {
        for (PlainTween& t : tweens) {
            t.elapsed += 1.0f;
            *t.field = t.easing(t.elapsed, t.start, t.change, t.duration);
        }
        // Makes the compiler treat the float writes as observed, so it cannot drop them.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * tweenCount);
}
BENCHMARK(BM_PlainTweenArray);

// Target: within 3x of BM_PlainTweenArray (measured about 2.7x).
void BM_AnimatorUpdate10000Tweens(benchmark::State& state)
{
    // Held by pointer, so growing this vector leaves the objects' addresses unchanged for the
    // animations already started.
    std::vector<std::unique_ptr<BenchTarget>> targets;
    AnimatorObject animator(false);
    for (int i = 0; i < tweenCount / 100; ++i) {
        targets.push_back(std::make_unique<BenchTarget>());
        for (int f = 0; f < 100; ++f) {
            BenchTarget* t = targets.back().get();
            animator.start(std::make_unique<BenchFloatAnimation>(t, &t->fields[static_cast<size_t>(f)]), f % 22, 0,
                1e6f, 100.0f, 0.0f);
        }
    }
    for (auto _ : state) {
        animator.update(AnimatorObject::ALL_GROUPS);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * tweenCount);
    animator.clear();
}
BENCHMARK(BM_AnimatorUpdate10000Tweens);

// No baseline does this work: watched against its own history only (about 3 ms).
void BM_AnimatorStartAndCleanup10000Tweens(benchmark::State& state)
{
    std::vector<std::unique_ptr<BenchTarget>> targets;
    for (int i = 0; i < tweenCount / 100; ++i) {
        targets.push_back(std::make_unique<BenchTarget>());
    }
    // Declared after the targets, so it is destroyed before the floats its animations point at.
    AnimatorObject animator(false);
    for (auto _ : state) {
        for (auto& t : targets) {
            for (int f = 0; f < 100; ++f) {
                animator.start(std::make_unique<BenchFloatAnimation>(t.get(), &t->fields[static_cast<size_t>(f)]), 0, 0,
                    0.0f, 1.0f, 0.0f);
            }
        }
        animator.update(AnimatorObject::ALL_GROUPS);
        animator.cleanup();
    }
    state.SetItemsProcessed(state.iterations() * tweenCount);
}
BENCHMARK(BM_AnimatorStartAndCleanup10000Tweens);

} // namespace
