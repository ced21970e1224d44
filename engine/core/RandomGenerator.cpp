// The random generators: the multiply-with-carry algorithm `RandomGenerator`, the cosmetic
// generator A and the synchronised generator B with its draw counter.
#include "engine/core/RandomGenerator.h"

#include "engine/core/FrameRate.h"

#include <atomic>
#include <ctime>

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

struct CosmeticState {
    RandomGenerator generator;
    bool seeded = false;
};

constinit thread_local CosmeticState cosmetic;

float floatDraw(RandomGenerator& generator, float low, float high)
{
    const double u = generator.nextFloat();
    const auto d = static_cast<double>(high - low);
    const double scaled = u * d;
    return static_cast<float>(scaled + static_cast<double>(low));
}

float signDraw(RandomGenerator& generator)
{
    const auto u = static_cast<float>(generator.nextFloat());
    return u <= 0.5f ? -1.0f : 1.0f;
}

// Callers have checked p > 0.
bool chanceDraw(RandomGenerator& generator, float p)
{
    const auto u = static_cast<float>(generator.nextFloat());
    return u <= p;
}

} // namespace

RandomGenerator& cosmeticRandomGenerator()
{
    CosmeticState& state = cosmetic;
    if (!state.seeded) {
        // The calendar time in whole seconds, taken as 32 bits; later threads are told apart.
        const auto clock = static_cast<std::uint32_t>(std::time(nullptr));
        const std::uint32_t thread = cosmeticThreadCounter.fetch_add(1, std::memory_order_relaxed);
        state.generator.seed(clock + thread * 0x9E3779B9U);
        state.seeded = true;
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
