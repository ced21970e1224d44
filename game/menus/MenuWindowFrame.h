// MenuWindowFrame: the frame of the menus' option and store windows - the big window panel of
// the game's windows, a title along its top and an "X" in its top right corner.
#pragma once

#include <string>

class SolidButton;
class TextField;
class Window;

namespace MenuWindowFrame {

inline constexpr float margin = 12.0f;
// The band along the top that holds the title and the "X".
inline constexpr float titleBand = 34.0f;
inline constexpr float closeSide = 25.0f;
inline constexpr float closeInset = 4.0f;
inline constexpr float closeAlpha = 0.6f;
inline constexpr int closeColor = 0xFF9A7B;
inline constexpr const char* titleStyle = "subheader";

// Gives the window a panel of the size (the window takes that size: its background becomes
// clear black of it, so the panel shows), the title centred in the top band, and an "X" on
// the escape key that closes the window as its close button does (which it replaces). Content
// goes below the band, inside the margin. Game thread only.
void apply(Window& window, float width, float height, const std::string& title);

// The content area's top edge (y up), under the title band.
float contentTop(const Window& window);

} // namespace MenuWindowFrame
