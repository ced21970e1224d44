/*
 * Backs the emitter keyframe data with name lookups, bounds-checked keyframe access, random draws
 * and float conversions. Names become numeric codes through small fixed tables, and an unknown
 * name yields a fallback code instead of an error. Random values come from one shared table, while
 * each keyframe keeps its own position in it, so equal seeds replay equal sequences.
 */
#include "engine/effects/EmitterKeyframe.h"

#include "engine/core/RandomGenerator.h"

#include <cmath>
#include <limits>

namespace {

// An entry's position is its property number, so the order must match the EmitterProperty
// constants. Too few names would still compile and leave empty entries at the end.
constexpr std::array<std::string_view, EmitterProperty::count> propertyNames { "emission", "x", "y", "z", "color", "r",
    "g", "b", "alpha", "rx", "ry", "rz", "sx", "sy", "", "frame", "regx", "regy", "regz", "shape", "billboard", "rdir",
    "trail", "sound", "sort" };

struct NamedCode {
    std::string_view name;
    int code;
};

constexpr NamedCode easingNames[] = { { "None", 0 }, { "Regular.easeIn", 1 }, { "Regular.easeOut", 2 },
    { "Regular.easeInOut", 3 }, { "Strong.easeIn", 4 }, { "Strong.easeOut", 5 }, { "Strong.easeInOut", 6 },
    { "Bounce.easeIn", 16 }, { "Bounce.easeOut", 17 }, { "Bounce.easeInOut", 18 }, { "Back.easeIn", 19 },
    { "Back.easeOut", 20 }, { "Back.easeInOut", 21 } };

// Exact, case-sensitive scan. The caller can't tell a fallback from a real match: "regular.easein"
// gives 0, just as "None" does.
template <std::size_t N> int lookUp(const NamedCode (&table)[N], std::string_view name, int fallback)
{
    for (const NamedCode& entry : table)
        if (entry.name == name)
            return entry.code;
    return fallback;
}

} // namespace

float EmitterKeyframe::draw(const std::array<float, EmitterLimits::randomTableSize>& table)
{
    // The seed is copied on the first draw only; changing it later has no effect while streamReady
    // stays true.
    if (!streamReady) {
        streamReady = true;
        streamCounter = 0;
        streamSeed = static_cast<std::uint32_t>(seed);
    }
    // Unsigned: the sum wraps instead of overflowing, and the index is never negative.
    const std::uint32_t index
        = (streamCounter + streamSeed) % static_cast<std::uint32_t>(EmitterLimits::randomTableSize);
    // Seed 5 reads entries 5, 6, 7 and so on. Seed -1 becomes 4294967295, reads entry 2047, then
    // wraps to entry 0.
    ++streamCounter;
    return table[index];
}

float EmitterKeyframe::drawRange(float low, float high, const std::array<float, EmitterLimits::randomTableSize>& table)
{
    // An empty or reversed range leaves the stream where it was, so the next real range gets the
    // value this one would have used.
    if (low < high)
        return low + (high - low) * draw(table);
    return low;
}

EmitterKeyframe* ParticleTypeDefinition::firstReal(int property)
{
    return realAt(property, 0);
}

EmitterKeyframe* ParticleTypeDefinition::realAt(int property, int k)
{
    if (property < 0 || property >= EmitterProperty::count || k < 0)
        return nullptr;
    auto& list = keyframes[static_cast<std::size_t>(property)];
    // Placeholders keep their place in the numbering: a placeholder at k gives null, and the
    // search doesn't move on to the next real keyframe.
    if (static_cast<std::size_t>(k) >= list.size() || list[static_cast<std::size_t>(k)].placeholder)
        return nullptr;
    // Points into the vector, so adding or removing keyframes can invalidate it.
    return &list[static_cast<std::size_t>(k)];
}

std::string_view emitterPropertyName(int property)
{
    if (property < 0 || property >= EmitterProperty::count)
        return "";
    return propertyNames[static_cast<std::size_t>(property)];
}

int emitterPropertyFromName(std::string_view name)
{
    // Without this check an empty name would match the unnamed property 14.
    if (name.empty())
        return -1;
    for (int i = 0; i < EmitterProperty::count; ++i)
        if (propertyNames[static_cast<std::size_t>(i)] == name)
            return i;
    return -1;
}

int blendTypeFromName(std::string_view name)
{
    constexpr NamedCode table[] = { { "Normal", 0 }, { "Additive", 1 }, { "Subtractive", 2 } };
    return lookUp(table, name, 0);
}

int shapeFromName(std::string_view name)
{
    constexpr NamedCode table[] = { { "Point", EmitterShape::point }, { "Circle", EmitterShape::circle },
        { "Sphere", EmitterShape::sphere }, { "Square", EmitterShape::square }, { "Cube", EmitterShape::cube } };
    return lookUp(table, name, EmitterShape::point);
}

int billboardFromName(std::string_view name)
{
    constexpr NamedCode table[] = { { "Off", 0 }, { "Cylindrical", 1 }, { "Flat", 2 } };
    return lookUp(table, name, 0);
}

int easingFromName(std::string_view name)
{
    return lookUp(easingNames, name, 0);
}

const std::array<float, EmitterLimits::randomTableSize>& emitterRandomTable()
{
    static const std::array<float, EmitterLimits::randomTableSize> table = [] {
        std::array<float, EmitterLimits::randomTableSize> values {};
        RandomGenerator generator(EmitterLimits::randomTableSeed);
        for (float& value : values) {
            const auto f = static_cast<float>(generator.nextFloat());
            // Rounding to float may reach 1; the table stays inside [0, 1).
            value = f < 1.0f ? f : std::nextafter(1.0f, 0.0f);
        }
        return values;
    }();
    return table;
}

float finiteOrZero(double value)
{
    if (!std::isfinite(value))
        return 0.0f;
    // A finite double can still be too large for a float. Such a value, 1e39 for instance, becomes
    // 0 and isn't clamped.
    if (value > std::numeric_limits<float>::max() || value < -std::numeric_limits<float>::max())
        return 0.0f;
    return static_cast<float>(value);
}

std::int32_t saturatedInt(float value)
{
    // NaN fails both comparisons below and would reach the cast, where its result is undefined.
    if (std::isnan(value))
        return 0;
    // This is the largest float below 2^31, so everything that passes both limits fits the cast;
    // the value itself already saturates to 2147483647.
    if (value >= 2147483520.0f)
        return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}
