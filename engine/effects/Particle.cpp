/*
 * Advances keyframed particles: each call adds to the particle's age, starts the entries that have
 * come due and writes the eased value of each started entry into the float field it targets. The
 * entry block is kept in two parts, waiting entries first and started ones behind them, with
 * pendingCount as the border. Both public stepping methods share one routine and differ only in
 * whether an entry's repeat mode is honoured.
 */
#include "engine/effects/Particle.h"

#include "engine/core/Easing.h"

#include <cmath>
#include <cstring>

namespace {

constexpr float easingTableLastStep = 4094.0f;

// fieldAt indexes from width as if these 22 members were an array, so a member of another type or
// size must not go between them.
static_assert(offsetof(AdvancedParticle, blue) - offsetof(AdvancedParticle, width) == 21 * sizeof(float),
    "the targetable fields are contiguous floats");
static_assert(
    offsetof(Particle, scaleZ) - offsetof(Particle, width) == 11 * sizeof(float), "the animated values are contiguous");

float easedValue(const ParticleAnimation& entry, float progress)
{
    const int table = entry.easing() < easingLookupTableCount ? entry.easing() : 0;
    // progress lies in [0, 1] here, so the index is 0..4094.
    const int index = static_cast<int>(progress * easingTableLastStep);
    return easingLookupTables[static_cast<std::size_t>(table * easingLookupTableSize + index)] * entry.change
        + entry.startValue;
}

void step(AdvancedParticle& particle, float stepSeconds, bool withRepeat)
{
    particle.age += stepSeconds;
    ++particle.stepCounter;
    ParticleAnimation* entries = particle.animations;
    if (entries == nullptr)
        return;
    int count = particle.animationCount;
    if (count > particle.animationCapacity)
        count = particle.animationCapacity;
    int pending = particle.pendingCount < count ? particle.pendingCount : count;
    // i stays put after a start because the next entry slides into its place. With A, B, C waiting
    // and B due, the block becomes A, C, B and two remain pending.
    for (int i = 0; i < pending;) {
        ParticleAnimation& entry = entries[i];
        if (entry.start > particle.age) {
            ++i;
            continue;
        }
        // Until now change held the end value. With the field at 4 and change at 10, the entry
        // becomes start 4, change 6, and still ends at 10.
        if (entry.startValueUnset()) {
            const float* field = particle.fieldAt(entry.target());
            const float current = field != nullptr ? *field : 0.0f;
            entry.change = entry.change - current;
            entry.startValue = current;
        }
        // The started entry goes to the last place; the ones behind it move up.
        const ParticleAnimation started = entry;
        std::memmove(&entries[i], &entries[i + 1], sizeof(ParticleAnimation) * static_cast<std::size_t>(count - i - 1));
        entries[count - 1] = started;
        --pending;
    }
    particle.pendingCount = static_cast<std::uint8_t>(pending);
    for (int i = pending; i < count; ++i) {
        const ParticleAnimation& entry = entries[i];
        float* field = particle.fieldAt(entry.target());
        if (field == nullptr)
            continue;
        *field = easedValue(entry, particleAnimationProgress(entry, particle.age, withRepeat));
    }
}

} // namespace

float* AdvancedParticle::fieldAt(std::uint8_t target)
{
    if (target < ParticleField::width || target > ParticleField::blue || (target - ParticleField::width) % 4 != 0)
        return nullptr;
    return &width + (target - ParticleField::width) / 4;
}

float particleAnimationProgress(const ParticleAnimation& entry, float age, bool withRepeat)
{
    // Also false for NaN.
    if (!(entry.duration > 0.0f))
        return 1.0f;
    const float ratio = (age - entry.start) / entry.duration;
    if (std::isnan(ratio))
        return 1.0f;
    float progress = ratio < 1.0f ? ratio : 1.0f;
    // At ratio 1.25 loop gives 0.25 and ping-pong 0.75, on its way back. An infinite ratio skips
    // this, as inf minus inf is NaN.
    if (withRepeat && std::isfinite(ratio)) {
        if (entry.repeat() == ParticleAnimation::repeatLoop)
            progress = ratio - std::trunc(ratio);
        else if (entry.repeat() == ParticleAnimation::repeatPingPong)
            progress = 1.0f - std::fabs(2.0f * (ratio * 0.5f - std::trunc(ratio * 0.5f)) - 1.0f);
    }
    return progress < 0.0f ? 0.0f : (progress > 1.0f ? 1.0f : progress);
}

void AdvancedParticle::stepAnimations(float stepSeconds)
{
    step(*this, stepSeconds, false);
}

void AdvancedParticle::stepAnimationsWithRepeat(float stepSeconds)
{
    step(*this, stepSeconds, true);
}
