// HudWindowFactories: the windows of the menus that the in-match HUD makes or reaches through
// hooks declared on its side.
#pragma once

// Installs the in-match save window's factory, the pause window's options, save and help
// hooks and the generic pause menu's options window; the removal puts them all back unset.
void installHudWindowFactories();
void removeHudWindowFactories();
