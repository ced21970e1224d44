// A hit on a destructable object (armour, resistance and the two notified property writes)
// against a plain function doing the same arithmetic with two std::function notifications.
#include "game/data/Destructable.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>

namespace {

class Target : public Destructable<EventDispatcher> { };

// Target: within 3x of BM_PlainDamageArithmetic (the hit sets its two properties through
// remembered property slots, so no name is looked up per hit).
void BM_DestructableTakeDamage(benchmark::State& state)
{
    Target target;
    target.maxHp = 1.0e9f;
    target.hp = 1.0e9f;
    target.armor = 10.0f;
    target.resistance = 0.5f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(target.takeDamage(1, 30.0f, 0.25f));
        if (target.hp < 1000.0f) {
            target.hp = 1.0e9f;
        }
    }
}
BENCHMARK(BM_DestructableTakeDamage);

struct PlainHealth {
    float hp = 1.0e9f;
    float deltaHp = 0.0f;
    float armor = 10.0f;
    float resistance = 0.5f;
    std::function<void(float)> onHp;
    std::function<void(float)> onDelta;
};

bool plainTakeDamage(PlainHealth& h, float amount, float piercing)
{
    const float w = 1.0f - piercing;
    amount -= w * h.armor;
    amount = static_cast<float>((1.0 - static_cast<double>(std::min(h.resistance, 1.0f)) * w) * amount);
    h.hp = std::max(0.0f, h.hp - amount);
    h.onHp(h.hp);
    h.deltaHp = -amount;
    h.onDelta(h.deltaHp);
    return true;
}

void BM_PlainDamageArithmetic(benchmark::State& state)
{
    PlainHealth health;
    float heard = 0.0f;
    health.onHp = [&heard](float value) { heard = value; };
    health.onDelta = [&heard](float value) { heard += value; };
    for (auto _ : state) {
        benchmark::DoNotOptimize(plainTakeDamage(health, 30.0f, 0.25f));
        if (health.hp < 1000.0f) {
            health.hp = 1.0e9f;
        }
    }
    benchmark::DoNotOptimize(heard);
}
BENCHMARK(BM_PlainDamageArithmetic);

} // namespace
