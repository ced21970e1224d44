#include "engine/effects/CosmeticDraws.h"

#include "EffectsTestFixture.h"

#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// Each draw through CosmeticDraws gives the bits the matching generator-A function gives from
// the same state, and leaves the generator where that function leaves it.
TEST_F(EffectsTest, CosmeticDrawsGiveTheSameValuesAsTheGeneratorAFunctions)
{
    struct Range {
        float low;
        float high;
    };
    const Range floats[] = { { 0.0f, 1.0f }, { 0.9f, 1.0f }, { -0.1f, 0.1f }, { -18.0f, 18.0f }, { 0.0f, 360.0f },
        { 5.0f, 5.0f }, { 2.0f, -3.0f }, { -1e30f, 1e30f }, { 1e-7f, 2e-7f } };
    struct IntRange {
        std::int32_t low;
        std::int32_t high;
    };
    const IntRange ints[] = { { 0, 2 }, { 0, 51 }, { 4, 4 }, { 9, 1 }, { -7, 7 },
        { std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max() } };
    const float chances[] = { 0.5f, 0.0f, -1.0f, 1.0f, 0.001f, std::numeric_limits<float>::quiet_NaN() };
    for (std::uint32_t seed : { 1u, 77u, 123456789u }) {
        for (int round = 0; round < 40; ++round) {
            RandomGenerator& a = cosmeticRandomGenerator();
            a.seed(seed + static_cast<std::uint32_t>(round));
            const RandomGenerator start = a;
            std::vector<std::uint32_t> direct;
            for (Range r : floats)
                direct.push_back(std::bit_cast<std::uint32_t>(randomFloat(r.low, r.high)));
            for (IntRange r : ints)
                direct.push_back(static_cast<std::uint32_t>(randomInt(r.low, r.high)));
            direct.push_back(std::bit_cast<std::uint32_t>(randomSign()));
            for (float p : chances)
                direct.push_back(randomChance(p) ? 1u : 0u);
            const RandomGenerator end = a;

            a = start;
            std::vector<std::uint32_t> drawn;
            CosmeticDraws draw;
            for (Range r : floats)
                drawn.push_back(std::bit_cast<std::uint32_t>(draw.randomFloat(r.low, r.high)));
            for (IntRange r : ints)
                drawn.push_back(static_cast<std::uint32_t>(draw.randomInt(r.low, r.high)));
            drawn.push_back(std::bit_cast<std::uint32_t>(draw.randomSign()));
            for (float p : chances)
                drawn.push_back(draw.randomChance(p) ? 1u : 0u);
            EXPECT_EQ(drawn, direct) << "seed " << seed << " round " << round;
            EXPECT_EQ(a, end) << "the generator ends where the functions leave it";
        }
    }
}

// Draws through CosmeticDraws and through the functions mix into one sequence.
TEST_F(EffectsTest, CosmeticDrawsAndTheFunctionsShareOneSequence)
{
    cosmeticRandomGenerator().seed(99);
    std::vector<float> direct;
    for (int i = 0; i < 12; ++i)
        direct.push_back(randomFloat(-3.0f, 8.0f));
    cosmeticRandomGenerator().seed(99);
    std::vector<float> mixed;
    CosmeticDraws draw;
    for (int i = 0; i < 12; ++i)
        mixed.push_back(i % 3 == 1 ? randomFloat(-3.0f, 8.0f) : draw.randomFloat(-3.0f, 8.0f));
    EXPECT_EQ(mixed, direct);
}

TEST(KindSetTest, AKindIsInTheSetOnlyWhenListed)
{
    constexpr std::uint64_t set = kindSet({ 0, 3, 31, 63 });
    for (int kind : { 0, 3, 31, 63 })
        EXPECT_TRUE(isKindOf(kind, set)) << kind;
    for (int kind : { 1, 2, 30, 32, 62, 64, 65, 1000, -1, -64 })
        EXPECT_FALSE(isKindOf(kind, set)) << kind;
}

} // namespace
