// The random generators: the multiply-with-carry algorithm `RandomGenerator`, the cosmetic
// generator A and the synchronised generator B with its draw counter.
//
// B drives every decision of the simulation. Peers that seed it alike and draw from it in the
// same order compute the same match, so each draw below is computed in exactly this order and
// precision, and `syncedRandomCount` (the "srands" of the lockstep log) counts the draws by
// fixed rules. B and its counter belong to the game thread. A serves everything cosmetic and
// never touches B or the counter; nothing drawn from it has to agree between devices, so each
// thread has an A of its own, seeded from the clock on its first draw.
//
// A repeatable run gives a seed of its own (the run seed) in place of the clock: every
// thread's A then starts from that seed, and the other seeds taken from the clock read it
// through `clockSeed`.
#pragma once

#include <cstdint>
#include <optional>

// Marsaglia's Mother-of-All multiply-with-carry generator: a plain copyable value.
class RandomGenerator {
public:
    constexpr RandomGenerator() = default;
    constexpr explicit RandomGenerator(std::uint32_t seed) { this->seed(seed); }

    // Fills the five words from the seed and throws the first 19 outputs away.
    constexpr void seed(std::uint32_t s)
    {
        std::uint32_t* words[] = { &x1, &x2, &x3, &x4, &carry };
        for (std::uint32_t* word : words) {
            s = s * 29943829U - 1U;
            *word = s;
        }
        for (int i = 0; i < 19; ++i) {
            step();
        }
    }

    // One step; returns the new newest output.
    constexpr std::uint32_t step()
    {
        const std::uint64_t sum = std::uint64_t { 2111111111U } * x4 + std::uint64_t { 1492U } * x3
            + std::uint64_t { 1776U } * x2 + std::uint64_t { 5115U } * x1 + carry;
        x4 = x3;
        x3 = x2;
        x2 = x1;
        carry = static_cast<std::uint32_t>(sum >> 32);
        x1 = static_cast<std::uint32_t>(sum);
        return x1;
    }

    // One step, as a double in [0, 1).
    constexpr double nextFloat() { return static_cast<double>(step()) * (1.0 / 4294967296.0); }

    // A value of [low, high], both included; `low` without a step when high <= low.
    constexpr std::int32_t nextInt(std::int32_t low, std::int32_t high)
    {
        if (high <= low) {
            return low;
        }
        // Up to 2^32 for the full range of int32; the product still fits 64 bits.
        const auto interval = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low + 1);
        const std::uint64_t offset = (std::uint64_t { step() } * interval) >> 32;
        return static_cast<std::int32_t>(low + static_cast<std::int64_t>(offset));
    }

    std::uint32_t x1 = 0; // the newest output
    std::uint32_t x2 = 0; // the output before x1
    std::uint32_t x3 = 0;
    std::uint32_t x4 = 0; // the oldest output kept
    std::uint32_t carry = 0; // the carry of the last step

    friend constexpr bool operator==(const RandomGenerator&, const RandomGenerator&) = default;
};

// A generator with a seed of its own (map generation, particle tables).
struct SeededRandomGenerator {
    // Seed -1 draws a seed from generator A (0 to 999999).
    explicit SeededRandomGenerator(std::int32_t seed);

    std::int32_t seed;
    RandomGenerator generator;
};

// --- Generator A (cosmetic; never counted) --------------------------------------------------

std::int32_t randomInt(std::int32_t low, std::int32_t high);
// In [low, high]; high itself only through rounding to float.
float randomFloat(float low, float high);
// -1 or +1.
float randomSign();
// True with probability p; false without a draw when p is not above 0.
bool randomChance(float p);
// True on average `count` times in `seconds` when called once a step; framesPerSecond <= 0
// means the current frame rate.
bool randomChancePerSecond(float count, float seconds, float framesPerSecond);
// This thread's generator A.
RandomGenerator& cosmeticRandomGenerator();

// --- Generator B (synchronised; game thread) ------------------------------------------------

// Counted, also when high <= low takes no step.
std::int32_t syncedRandomInt(std::int32_t low, std::int32_t high);
// Counted.
float syncedRandomFloat(float low, float high);
// Counted.
float syncedRandomSign();
// Counted only when p > 0 (then a draw is taken).
bool syncedRandomChance(float p);
// Stores the seed, seeds B with it and sets the draw count to 0.
void setSyncedRandomSeed(std::int32_t seed);
std::int32_t getSyncedRandomSeed();
// Counted draws on B since it was last seeded ("srands").
std::int32_t syncedRandomCount();
// Generator B itself (for diagnostics and tests; drawing through it is not counted).
const RandomGenerator& syncedRandomGenerator();

// B back to its start state (seed 123456789, count 0). For tests.
void resetSyncedRandomForTests();

// --- The run seed -----------------------------------------------------------------------------

// Sets (or, with nothing, clears) the run seed; any thread. Every thread's generator A seeds
// itself again at its next draw: from the run seed when there is one, else from the clock.
// Clearing it is also the test reset.
void setRunSeed(std::optional<std::int32_t> seed);
std::optional<std::int32_t> runSeed();
// The seed of whatever the clock seeds: the run seed when there is one, else the calendar time
// in whole seconds taken as 32 bits. The standard library's generator, B of a battle that is
// not networked and the network's fixed seed take theirs from here.
std::int32_t clockSeed();
