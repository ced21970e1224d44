/*
 * Pins the random generator's exact outputs and the rules of the draw functions built on it. Two
 * generators stand behind those functions: A, the cosmetic one, which each thread has for itself,
 * and B, the synced one, whose draws are counted. Many tests run a local generator from the same
 * seed beside the shared one, so the two agree only while each draw takes the same number of
 * steps. The run seed, the synced state and the frame rate outlive a test, so the fixture resets
 * them.
 */
#include "engine/core/RandomGenerator.h"

#include "engine/core/FrameRate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <thread>
#include <vector>

namespace {

// Clears the run seed both before and after a test, so that neither an earlier test's seed nor
// this one's decides where generator A starts.
class RandomGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSyncedRandomForTests();
        setRunSeed(std::nullopt);
    }
    void TearDown() override
    {
        resetSyncedRandomForTests();
        // ChancePerSecondUsesTheFrameRate raises the rate to 60, which would otherwise change the
        // odds in later tests.
        resetFrameRateForTests();
        setRunSeed(std::nullopt);
    }
};

// The first draws of generator A on a thread of its own.
std::vector<std::int32_t> firstDrawsOnAThread()
{
    std::vector<std::int32_t> draws;
    std::thread thread([&draws] {
        for (int i = 0; i < 4; ++i)
            draws.push_back(randomInt(0, 1000000));
    });
    // The thread writes into draws by reference, so it must have finished before the vector is
    // returned. Destroying a std::thread that is still joinable would also end the process.
    thread.join();
    return draws;
}

// Checks the four state words and the carry before any step, so a wrong seeding shows up apart
// from a wrong step.
TEST_F(RandomGeneratorTest, SeedFillsTheWordsOfTheReferenceVector)
{
    RandomGenerator generator(123456789);
    EXPECT_EQ(generator.x1, 1343552410U);
    EXPECT_EQ(generator.x2, 1759101185U);
    EXPECT_EQ(generator.x3, 274187942U);
    EXPECT_EQ(generator.x4, 3891986343U);
    EXPECT_EQ(generator.carry, 1307097383U);
    EXPECT_EQ(generator.step(), 2708775262U);
    EXPECT_EQ(generator.step(), 3231180886U);
    EXPECT_EQ(generator.step(), 2969212141U);
}

TEST_F(RandomGeneratorTest, SeedZeroGivesTheReferenceOutputs)
{
    RandomGenerator generator(0);
    EXPECT_EQ(generator.step(), 1445749771U);
    EXPECT_EQ(generator.step(), 2509506533U);
    EXPECT_EQ(generator.step(), 1448685498U);
}

TEST_F(RandomGeneratorTest, IntegerAndFloatDrawsMatchTheReference)
{
    RandomGenerator generator(123456789);
    // Draws scale the output rather than take a remainder: the first output, 2708775262, is about
    // 0.6307 of 2^32, and 0.6307 x 100 truncates to 63.
    const std::vector<std::int32_t> expected { 63, 75, 69, 12, 66 };
    std::vector<std::int32_t> drawn;
    for (int i = 0; i < 5; ++i) {
        drawn.push_back(generator.nextInt(0, 99));
    }
    EXPECT_EQ(drawn, expected);
    RandomGenerator fresh(123456789);
    EXPECT_DOUBLE_EQ(fresh.nextFloat(), 0.6306858877651393);
    // One float takes one step and divides it by 2^32. A double holds that quotient exactly, hence
    // the exact comparison.
    EXPECT_EQ(RandomGenerator(123456789).nextFloat(), 2708775262.0 / 4294967296.0);
}

TEST_F(RandomGeneratorTest, SeedingIsAvailableAtCompileTime)
{
    // The static_assert makes the build itself fail if the seeding stops being usable in a
    // constant expression.
    constexpr RandomGenerator generator(123456789);
    static_assert(generator.x1 == 1343552410U);
}

// The range holds 2^32 values, one more than a 32-bit count can store. Each output must then map
// straight to low + output: 0 gives the minimum and 4294967295 the maximum.
TEST_F(RandomGeneratorTest, FullIntegerRangeReachesEveryValue)
{
    RandomGenerator a(5);
    RandomGenerator b(5);
    const std::int32_t low = std::numeric_limits<std::int32_t>::min();
    const std::int32_t high = std::numeric_limits<std::int32_t>::max();
    for (int i = 0; i < 100; ++i) {
        const std::uint32_t output = b.step();
        // The sum is formed in 64 bits because an output above the signed maximum doesn't fit an
        // int32_t before low is added.
        EXPECT_EQ(a.nextInt(low, high), static_cast<std::int32_t>(static_cast<std::int64_t>(low) + output));
    }
}

// Both bounds are inclusive. The loop stops at the first 3, and the fixed seed makes the number of
// draws the same on every run.
TEST_F(RandomGeneratorTest, TopOfTheRangeCanComeOut)
{
    RandomGenerator generator(7);
    bool sawHigh = false;
    for (int i = 0; i < 1000 && !sawHigh; ++i) {
        const std::int32_t value = generator.nextInt(1, 3);
        ASSERT_GE(value, 1);
        ASSERT_LE(value, 3);
        sawHigh = value == 3;
    }
    EXPECT_TRUE(sawHigh);
}

// Counting a draw and stepping the generator are separate effects. An int draw whose bounds are
// equal or reversed returns the first bound and is counted without a step, while a chance of zero,
// below zero or NaN does neither. A chance of 1 is certain but still steps.
TEST_F(RandomGeneratorTest, DrawCountFollowsTheRules)
{
    struct Case {
        const char* what;
        void (*draw)();
        int counted;
        bool steps;
    };
    const Case cases[] = {
        { "int in a range", [] { syncedRandomInt(0, 10); }, 1, true },
        { "int with equal bounds", [] { EXPECT_EQ(syncedRandomInt(5, 5), 5); }, 1, false },
        { "int with reversed bounds", [] { EXPECT_EQ(syncedRandomInt(7, 3), 7); }, 1, false },
        { "float", [] { syncedRandomFloat(0.0f, 1.0f); }, 1, true },
        { "sign", [] { syncedRandomSign(); }, 1, true },
        { "chance 0", [] { EXPECT_FALSE(syncedRandomChance(0.0f)); }, 0, false },
        { "chance -1", [] { EXPECT_FALSE(syncedRandomChance(-1.0f)); }, 0, false },
        { "chance NaN", [] { EXPECT_FALSE(syncedRandomChance(std::nanf(""))); }, 0, false },
        { "chance 1", [] { EXPECT_TRUE(syncedRandomChance(1.0f)); }, 1, true },
        { "chance 0.5", [] { syncedRandomChance(0.5f); }, 1, true },
    };
    for (const Case& c : cases) {
        // A fresh state for each case lets the count be compared with that case's own draws alone.
        resetSyncedRandomForTests();
        const RandomGenerator before = syncedRandomGenerator();
        c.draw();
        EXPECT_EQ(syncedRandomCount(), c.counted) << c.what;
        EXPECT_EQ(syncedRandomGenerator() != before, c.steps) << c.what;
    }
}

TEST_F(RandomGeneratorTest, ReseedingRepeatsTheSequenceAndRestartsTheCount)
{
    auto drawSome = [] {
        std::vector<float> values;
        for (int i = 0; i < 20; ++i) {
            values.push_back(static_cast<float>(syncedRandomInt(-50, 50)));
            values.push_back(syncedRandomFloat(-1.0f, 2.0f));
            values.push_back(syncedRandomSign());
            values.push_back(syncedRandomChance(0.3f) ? 1.0f : 0.0f);
        }
        return values;
    };
    setSyncedRandomSeed(424242);
    const auto first = drawSome();
    // 20 rounds of four counted draws make 80.
    EXPECT_EQ(syncedRandomCount(), 80);
    setSyncedRandomSeed(424242);
    EXPECT_EQ(syncedRandomCount(), 0);
    EXPECT_EQ(getSyncedRandomSeed(), 424242);
    EXPECT_EQ(drawSome(), first);
}

// Unlike an int draw, a float draw has no shortcut for equal bounds, so it still uses up one
// output.
TEST_F(RandomGeneratorTest, FloatDrawWithEqualBoundsGivesTheBoundAndSteps)
{
    const RandomGenerator before = cosmeticRandomGenerator();
    EXPECT_EQ(randomFloat(2.5f, 2.5f), 2.5f);
    EXPECT_NE(cosmeticRandomGenerator(), before);
}

TEST_F(RandomGeneratorTest, FloatDrawIsComputedInTheFixedPrecision)
{
    setSyncedRandomSeed(99);
    RandomGenerator mirror(99);
    for (int i = 0; i < 100; ++i) {
        const double u = mirror.nextFloat();
        // The bounds are subtracted as floats, then the product and sum are done in double and
        // rounded to float once at the end. Another order of rounding could change the last bit,
        // which the exact comparison would catch.
        const double d = static_cast<double>(10.0f - -3.5f);
        const auto expected = static_cast<float>(u * d + static_cast<double>(-3.5f));
        EXPECT_EQ(syncedRandomFloat(-3.5f, 10.0f), expected);
    }
}

// Cosmetic draws must leave B's state and count alone, or code that draws a varying number of them
// would shift the synced sequence.
TEST_F(RandomGeneratorTest, DrawsOnANeverTouchB)
{
    setSyncedRandomSeed(1);
    const RandomGenerator before = syncedRandomGenerator();
    for (int i = 0; i < 50; ++i) {
        randomInt(0, 10);
        randomFloat(0.0f, 1.0f);
        randomSign();
        randomChance(0.5f);
        randomChancePerSecond(1.0f, 1.0f, -1.0f);
    }
    // A seed of -1 asks for a drawn one from 0 to 999999, and that draw must not come from B
    // either.
    SeededRandomGenerator drawnSeed(-1);
    EXPECT_GE(drawnSeed.seed, 0);
    EXPECT_LE(drawnSeed.seed, 999999);
    EXPECT_EQ(syncedRandomCount(), 0);
    EXPECT_EQ(syncedRandomGenerator(), before);
}

TEST_F(RandomGeneratorTest, SeededGeneratorKeepsItsSeed)
{
    SeededRandomGenerator seeded(100);
    EXPECT_EQ(seeded.seed, 100);
    EXPECT_EQ(seeded.generator, RandomGenerator(100));
}

TEST_F(RandomGeneratorTest, ChancePerSecondUsesTheFrameRate)
{
    // p = 1 / (1 s x 30 steps): about one true in 30 calls.
    int hits = 0;
    // The rate argument of -1 selects the current frame rate. 30000 calls at 1/30 give about 1000
    // hits with a standard deviation near 31, so the margin of 200 leaves chance failures very
    // unlikely.
    for (int i = 0; i < 30000; ++i) {
        hits += randomChancePerSecond(1.0f, 1.0f, -1.0f) ? 1 : 0;
    }
    EXPECT_NEAR(hits, 1000, 200);
    EXPECT_FALSE(randomChancePerSecond(0.0f, 1.0f, 60.0f));
    // No time at all: p is infinite, so the draw is always true.
    EXPECT_TRUE(randomChancePerSecond(1.0f, 0.0f, 60.0f));
    EXPECT_FALSE(randomChancePerSecond(-1.0f, 1.0f, 60.0f));
    setFrameRate(60);
    hits = 0;
    // At 60 steps a second the odds halve, so twice the calls are needed for the same 1000 hits.
    for (int i = 0; i < 60000; ++i) {
        hits += randomChancePerSecond(1.0f, 1.0f, -1.0f) ? 1 : 0;
    }
    EXPECT_NEAR(hits, 1000, 200);
}

TEST_F(RandomGeneratorTest, SignAndChanceDrawsFollowTheOutput)
{
    setSyncedRandomSeed(3);
    RandomGenerator mirror(3);
    for (int i = 0; i < 200; ++i) {
        // The output is narrowed to float before it is compared, as the expected results depend on
        // it near the limit. Both limits are inclusive: exactly 0.5 gives -1, and exactly 0.25
        // gives true.
        const auto u = static_cast<float>(mirror.nextFloat());
        EXPECT_EQ(syncedRandomSign(), u <= 0.5f ? -1.0f : 1.0f);
        const auto v = static_cast<float>(mirror.nextFloat());
        EXPECT_EQ(syncedRandomChance(0.25f), v <= 0.25f);
    }
}

} // namespace

TEST_F(RandomGeneratorTest, RunSeedStartsGeneratorAOfEveryThreadFromTheSeed)
{
    RandomGenerator reference(7);
    std::vector<std::int32_t> expected;
    for (int i = 0; i < 4; ++i)
        expected.push_back(reference.nextInt(0, 1000000));
    // This thread has drawn before the seed is set: it starts again from the seed too.
    (void)randomInt(0, 10);
    setRunSeed(7);
    std::vector<std::int32_t> here;
    for (int i = 0; i < 4; ++i)
        here.push_back(randomInt(0, 1000000));
    EXPECT_EQ(here, expected);
    // Each new thread must repeat the sequence from its start instead of carrying on from where
    // another thread stopped.
    EXPECT_EQ(firstDrawsOnAThread(), expected);
    EXPECT_EQ(firstDrawsOnAThread(), expected) << "a later thread starts from the seed as well";
    EXPECT_EQ(syncedRandomCount(), 0) << "seeding A leaves B's count alone";
}

TEST_F(RandomGeneratorTest, ClockSeedIsTheRunSeedWhileThereIsOne)
{
    setRunSeed(-5);
    EXPECT_EQ(runSeed(), std::optional<std::int32_t>(-5));
    EXPECT_EQ(clockSeed(), -5);
    setRunSeed(std::nullopt);
    EXPECT_FALSE(runSeed().has_value());
    // The time is cut to its low 32 bits to match the seed's type. The difference below is taken
    // in 64 bits so that it can't overflow, and 2 seconds are allowed between the two clock
    // readings.
    const auto now = static_cast<std::int32_t>(static_cast<std::uint32_t>(std::time(nullptr)));
    EXPECT_LE(std::abs(static_cast<std::int64_t>(clockSeed()) - now), 2) << "without a run seed the clock seeds";
}

TEST_F(RandomGeneratorTest, ThreadsWithoutARunSeedDrawSequencesOfTheirOwn)
{
    // Setting a seed and clearing it again checks that the old seed doesn't linger for new
    // threads.
    setRunSeed(7);
    setRunSeed(std::nullopt);
    // The two threads run one after the other, usually within the same second, so a start taken
    // from the seconds alone would give equal draws.
    EXPECT_NE(firstDrawsOnAThread(), firstDrawsOnAThread());
}
