/*
 * Computes easing curves directly and as sampled tables. Each curve turns elapsed time into a
 * value running from b to b + c, and easingFunctions picks one by kind. At boot the same functions
 * are sampled into lookupStorage, which other code sees only through a const reference. The curves
 * clamp nothing and divide by d, so callers must keep t within 0..d and d above zero.
 */
#include "engine/core/Easing.h"

#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"

#include <algorithm>

namespace {

float linear(float t, float b, float c, float d)
{
    return b + c * (t / d);
}

float quadIn(float t, float b, float c, float d)
{
    const float p = t / d;
    return b + c * p * p;
}

// p * (p - 2) falls from 0 to -1, hence the subtraction. Halfway it is -0.75, giving b + 0.75c.
float quadOut(float t, float b, float c, float d)
{
    const float p = t / d;
    return b - c * p * (p - 2.0f);
}

float quadInOut(float t, float b, float c, float d)
{
    // q runs from 0 to 2 and the halves meet at q = 1, where both formulas give b + c / 2. The
    // other in-out curves are split the same way.
    const float q = 2.0f * t / d;
    if (q < 1.0f) {
        return b + (c / 2.0f) * q * q;
    }
    return b - (c / 2.0f) * ((q - 1.0f) * (q - 3.0f) - 1.0f);
}

float quartIn(float t, float b, float c, float d)
{
    const float p = t / d;
    return b + c * p * p * p * p;
}

// r runs from -1 to 0. Its fourth power loses the sign, so the term is subtracted; the quintic
// keeps the sign and is added.
float quartOut(float t, float b, float c, float d)
{
    const float r = t / d - 1.0f;
    return b - c * (r * r * r * r - 1.0f);
}

float quartInOut(float t, float b, float c, float d)
{
    const float q = 2.0f * t / d;
    if (q < 1.0f) {
        return b + (c / 2.0f) * q * q * q * q;
    }
    const float r = q - 2.0f;
    return b - (c / 2.0f) * (r * r * r * r - 2.0f);
}

float quintIn(float t, float b, float c, float d)
{
    const float p = t / d;
    return b + c * p * p * p * p * p;
}

float quintOut(float t, float b, float c, float d)
{
    const float r = t / d - 1.0f;
    return b + c * (r * r * r * r * r + 1.0f);
}

float quintInOut(float t, float b, float c, float d)
{
    const float q = 2.0f * t / d;
    if (q < 1.0f) {
        return b + (c / 2.0f) * q * q * q * q * q;
    }
    const float r = q - 2.0f;
    return b + (c / 2.0f) * (r * r * r * r * r + 2.0f);
}

// The bounce shape on 0..1, four parabolas meeting the ground at 1/2.75, 2/2.75, 2.5/2.75.
float bounceShape(float x)
{
    // 2.75 squared, so the first parabola reaches 1 exactly at x = 1 / 2.75. For x = 0.5 the
    // second one applies: y is about -0.04545, giving 0.015625 + 0.75 = 0.765625.
    constexpr float k = 7.5625f;
    if (x < 0.36363637f) {
        return k * x * x;
    }
    if (x < 0.72727275f) {
        const float y = x - 0.54545456f;
        return k * y * y + 0.75f;
    }
    if (x < 0.90909094f) {
        const float y = x - 0.8181818f;
        return k * y * y + 0.9375f;
    }
    const float y = x - 0.95454544f;
    return k * y * y + 0.984375f;
}

float bounceOut(float t, float b, float c, float d)
{
    return b + c * bounceShape(t / d);
}

// bounceOut run backwards and turned over: at t = 0 the shape is taken at 1 and cancels c, leaving
// b.
float bounceIn(float t, float b, float c, float d)
{
    return b + c - c * bounceShape((d - t) / d);
}

// Each half covers c / 2. At t = d / 4 the shape is taken at 0.5, giving b + 0.5c * (1 -
// 0.765625), about b + 0.117c.
float bounceInOut(float t, float b, float c, float d)
{
    if (t < d / 2.0f) {
        return b + 0.5f * (c - c * bounceShape((d - 2.0f * t) / d));
    }
    return b + 0.5f * c + 0.5f * c * bounceShape((2.0f * t - d) / d);
}

float backIn(float t, float b, float c, float d)
{
    const float p = t / d;
    return b + c * p * p * (2.70158f * p - 1.70158f);
}

float backOut(float t, float b, float c, float d)
{
    const float r = t / d - 1.0f;
    return b + c * (r * r * (2.70158f * r + 1.70158f) + 1.0f);
}

float backInOut(float t, float b, float c, float d)
{
    const float q = 2.0f * t / d;
    if (q < 1.0f) {
        // 2.5949094 is 1.70158 times 1.525. The other factor is larger by exactly 1, which makes
        // the halves meet at b + c / 2.
        return b + (c / 2.0f) * q * q * (3.5949094f * q - 2.5949094f);
    }
    const float r = q - 2.0f;
    return b + (c / 2.0f) * (r * r * (3.5949094f * r + 2.5949094f) + 2.0f);
}

// One flat block, table after table: kind 4 starts at entry 4 * 4096 = 16384.
alignas(64) std::array<float, easingLookupTableCount * easingLookupTableSize> lookupStorage;
bool lookupTablesFilled = false;

} // namespace

// The position is the kind, so reordering changes what stored numbers select. A missing entry
// would still compile and leave a null pointer at the end.
const std::array<EasingFunction, easingKindCount> easingFunctions = {
    linear,
    quadIn,
    quadOut,
    quadInOut,
    quintIn,
    quintOut,
    quintInOut,
    quadIn,
    quadOut,
    quadInOut,
    quartIn,
    quartOut,
    quartInOut,
    quintIn,
    quintOut,
    quintInOut,
    bounceIn,
    bounceOut,
    bounceInOut,
    backIn,
    backOut,
    backInOut,
};

const std::array<float, easingLookupTableCount* easingLookupTableSize>& easingLookupTables = lookupStorage;

EasingFunction easingFunctionOf(int kind)
{
    if (kind < 0 || kind >= easingKindCount) {
        return linear;
    }
    return easingFunctions[static_cast<std::size_t>(kind)];
}

void fillEasingLookupTables()
{
    if (lookupTablesFilled) {
        return;
    }
    lookupTablesFilled = true;
    for (int k = 0; k < easingLookupTableCount; ++k) {
        const EasingFunction f = k < easingKindCount ? easingFunctions[k] : linear;
        float* table = lookupStorage.data() + k * easingLookupTableSize;
        for (int j = 0; j < easingLookupTableSize; ++j) {
            // Division by 4094, not 4095: entries 4094 and 4095 both hold progress 1.
            const float h = std::min(static_cast<float>(j) / 4094.0f, 1.0f);
            // Entry 2047 is progress 0.5, so the quadIn table holds 0.25 there.
            table[j] = f(h, 0.0f, 1.0f, 1.0f);
        }
    }
}

void resetEasingLookupTablesForTests()
{
    lookupStorage.fill(0.0f);
    lookupTablesFilled = false;
}

namespace {
void onStaticTablesBootStep(Event*)
{
    fillEasingLookupTables();
}
} // namespace

// The third boot step builds the static tables.
INITIALIZER(
    EasingLookupTables,
    { GlobalEvents::addEventListener(GlobalEvent::bootStaticTables, Functor(&onStaticTablesBootStep)); },
    { GlobalEvents::removeEventListener(GlobalEvent::bootStaticTables, Functor(&onStaticTablesBootStep)); })
