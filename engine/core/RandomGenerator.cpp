// The random generators: the multiply-with-carry algorithm `RandomGenerator`, the cosmetic
// generator A and the synchronised generator B with its draw counter.
#include "engine/core/RandomGenerator.h"

#include "engine/core/FrameRate.h"
#include "engine/core/RandomDraws.h"

#include <atomic>
#include <ctime>
#include <limits>

namespace {

constexpr std::int32_t initialSyncedSeed = 123456789;

// B is seeded at compile time, so it is ready before any static initialiser draws from it.
struct SyncedState {
    RandomGenerator generator { static_cast<std::uint32_t>(initialSyncedSeed) };
    std::int32_t seed = initialSyncedSeed;
    std::int32_t count = 0;
};

constinit SyncedState synced;

// The counter wraps rather than overflowing after 2^31 draws.
void countSyncedDraw()
{
    synced.count = static_cast<std::int32_t>(static_cast<std::uint32_t>(synced.count) + 1U);
}

// Threads that draw A at the same second still get sequences of their own.
std::atomic<std::uint32_t> cosmeticThreadCounter { 0 };

// The run seed, or `noRunSeed`; every change raises the generation, which makes each thread's
// A seed itself again at its next draw.
constexpr std::int64_t noRunSeed = std::numeric_limits<std::int64_t>::min();
std::atomic<std::int64_t> runSeedValue { noRunSeed };
std::atomic<std::uint32_t> runSeedGeneration { 0 };

struct CosmeticState {
    RandomGenerator generator;
    bool seeded = false;
    std::uint32_t generation = 0;
};

constinit thread_local CosmeticState cosmetic;

} // namespace

RandomGenerator& cosmeticRandomGenerator()
{
    CosmeticState& state = cosmetic;
    const std::uint32_t generation = runSeedGeneration.load(std::memory_order_acquire);
    if (!state.seeded || state.generation != generation) {
        const std::int64_t fixed = runSeedValue.load(std::memory_order_acquire);
        if (fixed != noRunSeed) {
            // Every thread the same start: which thread draws first depends on timing.
            state.generator.seed(static_cast<std::uint32_t>(static_cast<std::int32_t>(fixed)));
        } else {
            // The calendar time in whole seconds, taken as 32 bits; later threads are told apart.
            const auto clock = static_cast<std::uint32_t>(std::time(nullptr));
            const std::uint32_t thread = cosmeticThreadCounter.fetch_add(1, std::memory_order_relaxed);
            state.generator.seed(clock + thread * 0x9E3779B9U);
        }
        state.seeded = true;
        state.generation = generation;
    }
    return state.generator;
}

SeededRandomGenerator::SeededRandomGenerator(std::int32_t seedValue)
    : seed(seedValue == -1 ? randomInt(0, 999999) : seedValue)
    , generator(static_cast<std::uint32_t>(seed))
{
}

std::int32_t randomInt(std::int32_t low, std::int32_t high)
{
    return cosmeticRandomGenerator().nextInt(low, high);
}

float randomFloat(float low, float high)
{
    return floatDraw(cosmeticRandomGenerator(), low, high);
}

float randomSign()
{
    return signDraw(cosmeticRandomGenerator());
}

bool randomChance(float p)
{
    if (!(p > 0.0f)) {
        return false;
    }
    return chanceDraw(cosmeticRandomGenerator(), p);
}

bool randomChancePerSecond(float count, float seconds, float framesPerSecond)
{
    const float rate = framesPerSecond > 0.0f ? framesPerSecond : frameRate();
    const float steps = seconds * rate;
    const float p = count / steps;
    if (!(p > 0.0f)) {
        return false;
    }
    const auto u = static_cast<float>(cosmeticRandomGenerator().nextFloat());
    return p >= u;
}

std::int32_t syncedRandomInt(std::int32_t low, std::int32_t high)
{
    countSyncedDraw();
    return synced.generator.nextInt(low, high);
}

float syncedRandomFloat(float low, float high)
{
    countSyncedDraw();
    return floatDraw(synced.generator, low, high);
}

float syncedRandomSign()
{
    countSyncedDraw();
    return signDraw(synced.generator);
}

bool syncedRandomChance(float p)
{
    if (!(p > 0.0f)) {
        return false;
    }
    countSyncedDraw();
    return chanceDraw(synced.generator, p);
}

void setSyncedRandomSeed(std::int32_t seed)
{
    synced.seed = seed;
    synced.count = 0;
    synced.generator.seed(static_cast<std::uint32_t>(seed));
}

std::int32_t getSyncedRandomSeed()
{
    return synced.seed;
}

std::int32_t syncedRandomCount()
{
    return synced.count;
}

const RandomGenerator& syncedRandomGenerator()
{
    return synced.generator;
}

void resetSyncedRandomForTests()
{
    setSyncedRandomSeed(initialSyncedSeed);
}

void setRunSeed(std::optional<std::int32_t> seed)
{
    runSeedValue.store(seed.has_value() ? std::int64_t { *seed } : noRunSeed, std::memory_order_release);
    runSeedGeneration.fetch_add(1, std::memory_order_acq_rel);
}

std::optional<std::int32_t> runSeed()
{
    const std::int64_t value = runSeedValue.load(std::memory_order_acquire);
    if (value == noRunSeed)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::int32_t clockSeed()
{
    if (const std::optional<std::int32_t> seed = runSeed(); seed.has_value())
        return *seed;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(std::time(nullptr)));
}
