// CosmeticDraws: draws from this thread's cosmetic generator (A) for code that takes many draws
// in a row, such as a particle recipe's dozen or more a particle. It looks the generator up once
// and steps it inline through the draw functions' own arithmetic; each draw gives the value `randomFloat`, `randomInt`, `randomSign` or
// `randomChance` would give at that point and advances the generator alike, so a sequence of
// draws through it, or mixed with those functions, is the same sequence. It never touches the
// synchronised generator.
//
// Keep one only for a stretch of code that does not change the run seed (the generator seeds
// itself again on its next lookup after such a change). Game thread code keeps it on the stack.
//
// Also `kindSet` and `isKindOf`: the recipes' tests of a particle kind against a list of kinds,
// as one bit test.
#pragma once

#include "engine/core/RandomDraws.h"
#include "engine/core/RandomGenerator.h"

#include <cstdint>
#include <initializer_list>

// A set of particle kinds below 64, for `isKindOf`.
consteval std::uint64_t kindSet(std::initializer_list<int> kinds)
{
    std::uint64_t set = 0;
    for (int kind : kinds)
        set |= std::uint64_t { 1 } << kind;
    return set;
}

inline bool isKindOf(int kind, std::uint64_t set)
{
    return kind >= 0 && kind < 64 && ((set >> kind) & 1U) != 0;
}

class CosmeticDraws {
public:
    CosmeticDraws()
        : generator_(cosmeticRandomGenerator())
    {
    }
    CosmeticDraws(const CosmeticDraws&) = delete;
    CosmeticDraws& operator=(const CosmeticDraws&) = delete;

    // As `randomFloat`: in [low, high].
    float randomFloat(float low, float high) { return floatDraw(generator_, low, high); }
    // As `randomInt`: in [low, high]; no step when high <= low.
    std::int32_t randomInt(std::int32_t low, std::int32_t high) { return generator_.nextInt(low, high); }
    // As `randomSign`: -1 or +1.
    float randomSign() { return signDraw(generator_); }
    // As `randomChance`: no step when p is not above 0.
    bool randomChance(float p) { return p > 0.0f && chanceDraw(generator_, p); }

private:
    RandomGenerator& generator_;
};
