/*
 * Two pure calculations for a destructible object: a red-to-green colour from the ratio of hp to
 * maxHp, and the average total that a timed effect still has to deliver.
 */
#include "game/data/Destructable.h"

#include <cmath>

namespace destructable {

std::array<float, 3> healthColour(float hp, float maxHp)
{
    // Written as a negation so that a NaN maxHp is caught as well.
    if (!(maxHp > 0.0f)) {
        return { HEALTH_COLOUR_FULL, 0.0f, 0.0f };
    }
    const double h = static_cast<double>(maxHp) * 0.5;
    const double value = static_cast<double>(hp);
    double red = HEALTH_COLOUR_FULL;
    double green = HEALTH_COLOUR_FULL;
    if (value > h) {
        red = (1.0 - (value - h) / h) * HEALTH_COLOUR_FULL;
    } else {
        green = value / h * HEALTH_COLOUR_FULL;
    }
    const auto clamp = [](double c) {
        return static_cast<float>(std::clamp(std::isnan(c) ? 0.0 : c, 0.0, static_cast<double>(HEALTH_COLOUR_FULL)));
    };
    return { clamp(red), clamp(green), 0.0f };
}

float amountLeft(float timeLeft, float tickLeft, float interval, float min, float max)
{
    const float d = timeLeft - tickLeft;
    if (d < 0.0f) {
        return 0.0f;
    }
    // An interval of nothing still takes one frame per tick.
    const float step = interval > 0.0f ? interval : 1.0f / frameRate();
    // The pending tick counts too, hence the 1: timeLeft 5, tickLeft 1 and interval 2 give 3
    // ticks, at 1, 3 and 5.
    const float ticks = std::floor(d / step + 1.0f);
    return (min + max) * ticks * 0.5f;
}

} // namespace destructable
