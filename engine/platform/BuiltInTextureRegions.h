// BuiltInTextureRegions: the regions of the engine's own control images, the on-screen game
// pad's buttons ("gamepad.pvr") and the keyboard hints' keys and glyphs ("keyboard.png"). The
// application registers them when it starts; the asset tool paints the images by the same
// table.
#pragma once

#include <array>

namespace BuiltInTextureRegions {

inline constexpr const char* gamepadFile = "gamepad.pvr";
inline constexpr int gamepadSize = 256;
inline constexpr const char* keyboardFile = "keyboard.png";
inline constexpr int keyboardSize = 128;

struct Region {
    const char* name;
    const char* file;
    float width;
    float height;
    float x;
    float y;
};

inline constexpr std::array<Region, 24> regions { {
    { "button_dark", gamepadFile, 40, 40, 106, 26 },
    { "button_dark_down", gamepadFile, 40, 40, 91, 206 },
    { "button_dark_dpad", gamepadFile, 63, 64, 1, 66 },
    { "button_dark_left", gamepadFile, 40, 40, 91, 165 },
    { "button_dark_pause2", gamepadFile, 54, 24, 188, 1 },
    { "button_dark_pause", gamepadFile, 24, 24, 106, 67 },
    { "button_dark_right", gamepadFile, 40, 40, 91, 124 },
    { "button_dark_stick", gamepadFile, 48, 50, 1, 182 },
    { "button_dark_up", gamepadFile, 40, 40, 65, 83 },
    { "button_light", gamepadFile, 40, 40, 65, 42 },
    { "button_light_down", gamepadFile, 40, 40, 65, 1 },
    { "button_light_dpad", gamepadFile, 63, 64, 1, 1 },
    { "button_light_left", gamepadFile, 40, 40, 50, 213 },
    { "button_light_pause2", gamepadFile, 55, 24, 132, 1 },
    { "button_light_pause", gamepadFile, 25, 24, 106, 1 },
    { "button_light_right", gamepadFile, 40, 40, 50, 172 },
    { "button_light_stick", gamepadFile, 48, 50, 1, 131 },
    { "button_light_up", gamepadFile, 40, 40, 50, 131 },
    { "key_dark", keyboardFile, 31, 31, 51, 93 },
    { "key_icon_arrow", keyboardFile, 15, 11, 101, 13 },
    { "key_icon_enter", keyboardFile, 23, 13, 101, 0 },
    { "key_light", keyboardFile, 31, 31, 51, 62 },
    { "key_long_dark", keyboardFile, 101, 31, 0, 31 },
    { "key_long_light", keyboardFile, 101, 31, 0, 0 },
} };

} // namespace BuiltInTextureRegions
