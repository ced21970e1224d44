/*
 * Keeps one process-wide count of seconds of flare light; a raise keeps the longer time instead of
 * adding. Fading may take it below zero, which reads as dark.
 */
#include "game/world/FlareLight.h"

#include <algorithm>
#include <cmath>

namespace {

float& flareLight()
{
    static float seconds = 0.0f;
    return seconds;
}

} // namespace

void raiseFlareLight(float seconds)
{
    if (!std::isfinite(seconds)) {
        return;
    }
    flareLight() = std::max(flareLight(), seconds);
}

bool isFlareLit()
{
    return flareLight() > 0.0f;
}

std::array<float, 3> getFlareLightColour()
{
    const float left = flareLight();
    float red = 0.0f;
    if (left > 0.0f) {
        // With flareFullRed at 200, 1 second left inside the fade gives 100.
        red = left < flareFadeSeconds ? std::trunc(left * 0.5f * flareFullRed) : flareFullRed;
    }
    const float other = red * flareGreenBlueShare;
    return { red, other, other };
}

void fadeFlareLight(float seconds)
{
    if (!std::isfinite(seconds)) {
        return;
    }
    flareLight() -= seconds;
}

float flareLightSeconds()
{
    return flareLight();
}

void setFlareLightSeconds(float seconds)
{
    flareLight() = std::isfinite(seconds) ? seconds : 0.0f;
}

void resetFlareLight()
{
    flareLight() = 0.0f;
}
