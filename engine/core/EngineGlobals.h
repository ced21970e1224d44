// The engine's small process-wide facts: the UI scale, the graphics flags and asset flags, the
// application's information strings, and the fatal assertion.
//
// Threads: written by the platform layer at start-up (and the graphics flags by the screen
// code and the profile), read anywhere; each value is read atomically or, for the strings,
// under a lock.
#pragma once

#include <cstdint>
#include <string>

// --- UI scale ---------------------------------------------------------------------------------

// -1 until computeUiScale ran.
float uiScale();
// ratio = width / height; landscape: reference 320 x ratio when ratio >= 1.5, else 480;
// portrait: 480 x ratio when ratio >= 0.6666667, else 320; uiScale = width / reference.
void computeUiScale(float width, float height, bool landscape);

// --- Graphics and asset flags -------------------------------------------------------------------

// Setting kinds of setGraphicsFlag; each also sets asset flags that choose asset variants.
enum GraphicsFlagKind : int {
    GRAPHICS_FLAG_0 = 0, // asset bit 0x10
    GRAPHICS_FLAG_1 = 1, // asset bit 0x08 (set by the profile)
    GRAPHICS_FLAG_2 = 2, // screen scale above 1.95: bit 0x01 (off also clears 0x04)
    GRAPHICS_FLAG_3 = 3, // screen scale above 2.9 on large screens: bits 0x01 and 0x04
};
// Stores the setting and updates the asset flags; kinds outside 0..3 do nothing.
void setGraphicsFlag(int kind, bool on);
bool graphicsFlag(int kind);
// The flag word read by the texture, model and resource loaders.
std::uint32_t assetFlags();

// --- Application information -------------------------------------------------------------------

// Filled by the platform layer from the bundle; empty until then (the version "0").
struct ApplicationInfo {
    std::string name;
    std::string version = "0";
    std::string title;
    std::string identifier;
};
ApplicationInfo applicationInfo();
void setApplicationInfo(const ApplicationInfo& info);
std::string appName();
std::string appVersion();
std::string appTitle();
std::string appIdentifier();

// Back to the start values (UI scale -1, flags clear, empty information). For tests.
void resetEngineGlobalsForTests();
