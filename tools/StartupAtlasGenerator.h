// StartupAtlasGenerator: paints the placeholder atlas images the application registers its
// start-up regions in ("menus.pvr", "shared.pvr", "block_textures.pvr") and the images it
// keeps loaded ("ui.pvr", "ui_game_icons.pvr", "muzzleFlash.pvr"), by the layouts of
// game/StartupAtlases.h, the engine's control images ("gamepad.pvr", "keyboard.png") by its
// region table, the battle transition's title and the mouse pointer, and writes each as a PNG
// under the same base name.
// The pixels depend only on the tables.
#pragma once

#include "tools/AtlasGenerator.h"

#include <string>
#include <vector>

struct StartupImage {
    std::string name; // the name the game asks for (".pvr")
    AtlasPicture picture;
};

class StartupAtlasGenerator {
public:
    static AtlasPicture paintMenus();
    // The window frames and the inner glow are the panel images' own pictures.
    static AtlasPicture paintShared();
    // One region of the shared atlas painted as a picture of its own size (1 x 1 for a name
    // the table lacks).
    static AtlasPicture paintSharedRegionAlone(const std::string& name);
    static AtlasPicture paintBlockTextures();
    static AtlasPicture paintUi();
    static AtlasPicture paintGameIcons();
    static AtlasPicture paintMuzzleFlash();
    // The game pad's or the keyboard's control image (its file name as the regions name it).
    static AtlasPicture paintControls(const std::string& file, int size);
    static std::vector<StartupImage> paintAll();
    // "menus.pvr" gives "menus.png".
    static std::string fileNameFor(const std::string& name);
    // Writes every image into the folder; false (logged) when one could not be written.
    static bool writeAll(const std::string& folder);
};
