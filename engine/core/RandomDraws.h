// RandomDraws: the arithmetic that turns one step of a generator into a float in a range, a sign
// or a chance. The cosmetic and synchronised draw functions and the inline cosmetic draws of
// the particle recipes share it, so that every path gives the same value from the same step.
#pragma once

#include "engine/core/RandomGenerator.h"

// In [low, high], computed in double from one step.
inline float floatDraw(RandomGenerator& generator, float low, float high)
{
    const double u = generator.nextFloat();
    const auto d = static_cast<double>(high - low);
    const double scaled = u * d;
    return static_cast<float>(scaled + static_cast<double>(low));
}

// -1 or +1 from one step.
inline float signDraw(RandomGenerator& generator)
{
    const auto u = static_cast<float>(generator.nextFloat());
    return u <= 0.5f ? -1.0f : 1.0f;
}

// True with probability p from one step; callers have checked p > 0.
inline bool chanceDraw(RandomGenerator& generator, float p)
{
    const auto u = static_cast<float>(generator.nextFloat());
    return u <= p;
}
