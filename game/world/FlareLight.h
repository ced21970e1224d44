// FlareLight: the process-wide flare light - the seconds a burst flare still lights the whole
// battle scene. Flare shells raise it when they burst; the battle scene's time-of-day update
// reads its colour and lets it fade once per turn, so it is simulation state (it joins the
// state hash) and advances with the turns, never with drawn frames.
//
// Threads: the game thread only.
#pragma once

#include <array>

// Seconds a burst flare lights the scene.
inline constexpr float flareBurstSeconds = 30.0f;
// The brightest red a flare gives; green and blue are 0.8 of it.
inline constexpr float flareFullRed = 238.0f;
inline constexpr float flareGreenBlueShare = 0.8f;
// Below this many seconds left the light fades.
inline constexpr float flareFadeSeconds = 2.0f;

// flareLight = max(flareLight, seconds); a value that is not finite is ignored.
void raiseFlareLight(float seconds);
bool isFlareLit();
// Red, green and blue: 0 when out; the integer part of seconds x 0.5 x 238 while fading;
// else 238; green and blue 0.8 x red.
std::array<float, 3> getFlareLightColour();
// flareLight = flareLight - seconds (a value that is not finite is ignored).
void fadeFlareLight(float seconds);
// The seconds left.
float flareLightSeconds();
// Sets the seconds left (a saved game's value); not finite reads 0.
void setFlareLightSeconds(float seconds);
// Back to 0. For the world reset.
void resetFlareLight();
