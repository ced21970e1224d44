// StartupAtlases: the layouts of the atlas images the application registers regions of when
// it starts ("menus.pvr", "shared.pvr", "block_textures.pvr") and of the images it keeps
// loaded ("ui.pvr", "ui_game_icons.pvr", "muzzleFlash.pvr"). The asset tool paints the images
// by these tables and the application registers the same regions.
#pragma once

#include <array>
#include <cstdint>

namespace StartupAtlases {

// --- menus.pvr: the planets of the campaign universe, in 256 x 256 cells ----------------------

inline constexpr const char* menusFile = "menus.pvr";
// Side of the image in pixels: four 256-pixel cells, 4 x 256 = 1024, so a full cell starts at 768
// at the latest. planet_viravadi at x = 768 ends exactly at 1024. The cells at (512, 768), (768,
// 512) and (768, 768) hold no region and are free for a new one.
inline constexpr int menusSize = 1024;

// How a menus region is painted. A world is split into layers of the same 256 x 256 size, so
// layers drawn at one place and scale line up on the same disc; a layer of another size would need
// its own scaling.
enum class MenusPaint : std::uint8_t {
    planet, // an opaque disc, shaded from the upper left
    lights, // city lights: small bright dots inside the disc, clear elsewhere
    // Only goblock and human have a region of this kind. The other three worlds have a planet and
    // a lights entry but no caps, so a "_poles" region cannot be assumed for every planet name.
    poles, // white caps at the top and bottom of the disc, clear elsewhere
    // Its one region is 128 x 128 and fills a quarter of the cell at (512, 512); the rest of that
    // cell is unused.
    meteor, // a small grey rock
};

// One named rectangle and how to paint it. The table's rows are filled by position, with the size
// before the place: { name, width, height, x, y, paint, color }. The four numbers are all int, so
// a swapped pair still compiles and selects the wrong pixels.
struct MenusRegion {
    // Points at a string literal, which lives as long as the program. The compiler does not check
    // the text, so a rename has to be repeated wherever the region is asked for by name.
    const char* name;
    int width;
    int height;
    // Pixels from the image's edge, not a cell number. x + width and y + height must stay within
    // menusSize: planet_blockoid at y = 768 reaches 768 + 256 = 1024, the last possible fit.
    int x;
    int y;
    MenusPaint paint;
    // There is no alpha byte; which parts are clear follows from the paint kind. For example,
    // 0x9A5CC8 is red 154, green 92 and blue 200.
    std::uint32_t color; // 0xRRGGBB
};

// Five planets, five light layers, two pairs of caps and the meteor make 13. The count must match
// the rows: one row too many does not compile, but one too few compiles and leaves a last entry
// with a null name and zero size. Unlike the shared atlas, neighbouring cells touch with no clear
// pixel between them.
inline constexpr std::array<MenusRegion, 13> menusRegions { {
    { "meteor_gray", 128, 128, 512, 512, MenusPaint::meteor, 0x8A8A8A },
    { "planet_viravadi", 256, 256, 768, 256, MenusPaint::planet, 0x9A5CC8 },
    { "planet_viravadi_lights", 256, 256, 512, 256, MenusPaint::lights, 0xF0D070 },
    { "planet_blockoid", 256, 256, 256, 768, MenusPaint::planet, 0x4A78D0 },
    { "planet_blockoid_lights", 256, 256, 256, 512, MenusPaint::lights, 0x90E0FF },
    { "planet_goblock", 256, 256, 256, 256, MenusPaint::planet, 0xC07A3A },
    { "planet_goblock_lights", 256, 256, 768, 0, MenusPaint::lights, 0xFFB040 },
    { "planet_goblock_poles", 256, 256, 512, 0, MenusPaint::poles, 0xF4F4F4 },
    { "planet_human", 256, 256, 256, 0, MenusPaint::planet, 0x3C8C5A },
    { "planet_human_lights", 256, 256, 0, 768, MenusPaint::lights, 0xFFE890 },
    { "planet_human_poles", 256, 256, 0, 512, MenusPaint::poles, 0xF4F4F4 },
    { "planet_zomblock", 256, 256, 0, 256, MenusPaint::planet, 0x7A9A30 },
    { "planet_zomblock_lights", 256, 256, 0, 0, MenusPaint::lights, 0xC0FF60 },
} };

// --- shared.pvr: interface pieces, icons and window frames ------------------------------------

inline constexpr const char* sharedFile = "shared.pvr";
// Side limit for every shared region. The icon shelves nearly fill it: 31 icons at a step of 33
// start at x = 1 and end at 991 + 32 = 1023. The lowest shelf starts at y = 961 and is 16 high, so
// rows from 977 on are still free.
inline constexpr int sharedSize = 1024;

// How a shared region is painted. Many regions share one kind, so the painting has to work at each
// size the table gives it: panel, for one, serves both the 32 x 32 area corner and the 384 x 64
// pause window bottom.
enum class SharedPaint : std::uint8_t {
    title, // the game's name plate
    // The four window frames, 400 x 240, 300 x 180, 200 x 120 and 120 x 72, all have the
    // proportions 5 to 3, so one can stand in for another at a different scale without distortion.
    frame, // a window frame (the panel images' rounded frame)
    glow, // the windows' inner glow
    panel, // a flat framed panel
    // The region's width covers both states, so one frame is half of it: menu_button is 256 x 64
    // and holds two frames of 128 x 64. The width must therefore be even, and code that draws the
    // whole region shows both states at once.
    twoAcross, // two frames side by side: normal, then pressed (darker)
    // Here the height is halved instead: ui_drop_down_button is 64 x 64 and holds two frames of 64
    // x 32.
    twoDown, // two frames one above the other: normal, then pressed
    // Used at two sizes, 128 x 128 for the main menu's blocks and 66 x 66 for the menu blocks.
    // These are separate from the faces in block_textures.pvr.
    block, // a block face
    gradientDown, // white, fading out downwards
    // Fades along the width, so the 68 x 16 ui_range_line_gradient is strongest in the middle of
    // its long side and fades at its two short ends.
    gradientAcross, // white, fading out towards both ends
    gradientRadial, // white, fading out from the centre
    shadow, // a soft dark square
    // The bar may lie or stand: ui_controls_hbar is 128 x 16 and ui_controls_vbar is 16 x 128. The
    // rounding has to follow the shorter side, whichever it is.
    bar, // a rounded bar
    // Each region of this kind is square, 48 x 48 for the buttons and 32 x 32 for the slider's
    // handle; an oblong one could not hold a round button that fills it.
    disc, // a round button
    ring, // a ring around a clear centre
    // The glyph differs from region to region while the paint kind is the same, so the region's
    // name is the only thing in its row that tells one icon from another. The hero icons are 48 x
    // 48 and the others 32 x 32.
    icon, // a coloured glyph on a clear ground
    // Its one region, block_face_radioactive, is 64 x 64 while a face in block_textures.pvr is 128
    // x 128, so the coat is stretched to twice its size when it covers a face of that image pixel
    // for pixel.
    coating, // a glowing green coat with dark warning stripes, laid over a block face
};

// The same shape as MenusRegion, again with the size before the position, but without a colour: a
// row can choose a kind of paint but not a tint.
struct SharedRegion {
    const char* name;
    // The full size of the region, with both frames of a two-frame button included. The clear
    // pixel towards the neighbour is not counted: title is 400 wide at x = 1, so it ends before
    // 401, and the next region starts at 402.
    int width;
    int height;
    int x;
    // The top of the region's shelf, not its own slot. A new shelf starts at the old one's y plus
    // its tallest height plus 1: 423 + 128 + 1 = 552, then 552 + 64 + 1 = 617. Making a shelf's
    // tallest region higher means moving every shelf below it.
    int y;
    // Must agree with the region's shape as well as its look: changing a plain panel to a
    // two-frame kind halves the area each state gets, though the row's numbers stay the same.
    SharedPaint paint;
};

// Packed in shelves (tallest first) with a clear pixel between neighbours, so that filtering
// at a region's edge never reads its neighbour.
inline constexpr std::array<SharedRegion, 202> sharedRegions { {
    { "block_face_radioactive", 64, 64, 1, 552, SharedPaint::coating },
    { "main_menu_block1", 128, 128, 302, 242, SharedPaint::block },
    { "main_menu_block2", 128, 128, 431, 242, SharedPaint::block },
    { "menu_block1", 66, 66, 774, 423, SharedPaint::block },
    { "menu_block2", 66, 66, 841, 423, SharedPaint::block },
    { "menu_block3", 66, 66, 908, 423, SharedPaint::block },
    { "effect_stasis_box", 64, 64, 66, 552, SharedPaint::panel },
    { "gradient_vertical", 16, 64, 131, 552, SharedPaint::gradientDown },
    { "menu_back_button_panel", 128, 64, 148, 552, SharedPaint::panel },
    { "menu_button", 256, 64, 277, 552, SharedPaint::twoAcross },
    { "menu_top_bar", 384, 48, 1, 682, SharedPaint::panel },
    { "square_shadow", 64, 64, 534, 552, SharedPaint::shadow },
    { "ui_button", 128, 48, 386, 682, SharedPaint::twoAcross },
    { "ui_button_camera", 48, 48, 515, 682, SharedPaint::disc },
    { "ui_button_close", 48, 48, 564, 682, SharedPaint::disc },
    { "ui_button_gear", 48, 48, 613, 682, SharedPaint::disc },
    { "ui_button_help", 48, 48, 662, 682, SharedPaint::disc },
    { "ui_button_long", 256, 48, 711, 682, SharedPaint::twoAcross },
    { "ui_button_prompt", 48, 48, 968, 682, SharedPaint::disc },
    { "ui_button_prompt_highlight", 48, 48, 1, 731, SharedPaint::disc },
    { "ui_button_refresh", 48, 48, 50, 731, SharedPaint::disc },
    { "ui_button_thumb_down", 48, 48, 99, 731, SharedPaint::disc },
    { "ui_button_thumb_up", 48, 48, 148, 731, SharedPaint::disc },
    { "ui_controls_action_button", 48, 48, 197, 731, SharedPaint::disc },
    { "ui_controls_button", 128, 64, 599, 552, SharedPaint::twoAcross },
    { "ui_controls_callout_arrow", 48, 48, 246, 731, SharedPaint::disc },
    { "ui_controls_compass", 128, 128, 560, 242, SharedPaint::ring },
    { "ui_controls_compass_edge_direction", 48, 48, 295, 731, SharedPaint::disc },
    { "ui_controls_down_button", 48, 48, 344, 731, SharedPaint::disc },
    { "ui_controls_move_stick", 48, 48, 393, 731, SharedPaint::disc },
    { "ui_controls_move_stick_bg", 128, 128, 689, 242, SharedPaint::ring },
    { "ui_controls_pause_button", 48, 48, 442, 731, SharedPaint::disc },
    { "ui_controls_reticle", 64, 64, 728, 552, SharedPaint::ring },
    { "ui_controls_slot_bg", 48, 48, 491, 731, SharedPaint::disc },
    { "ui_controls_slot_hightlight", 48, 48, 540, 731, SharedPaint::disc },
    { "ui_controls_square_button", 48, 48, 589, 731, SharedPaint::disc },
    { "ui_controls_up_button", 48, 48, 638, 731, SharedPaint::disc },
    { "ui_drop_down_button", 64, 64, 793, 552, SharedPaint::twoDown },
    { "ui_icon_armor", 32, 32, 1, 829, SharedPaint::icon },
    { "ui_icon_arrow", 32, 32, 34, 829, SharedPaint::icon },
    { "ui_icon_arrow_big", 32, 32, 67, 829, SharedPaint::icon },
    { "ui_icon_banner", 32, 32, 100, 829, SharedPaint::icon },
    { "ui_icon_beast", 32, 32, 133, 829, SharedPaint::icon },
    { "ui_icon_black_hole", 32, 32, 166, 829, SharedPaint::icon },
    { "ui_icon_block_armor", 32, 32, 199, 829, SharedPaint::icon },
    { "ui_icon_viravadi_group", 32, 32, 232, 829, SharedPaint::icon },
    { "ui_icon_boost", 32, 32, 265, 829, SharedPaint::icon },
    { "ui_icon_bot", 32, 32, 298, 829, SharedPaint::icon },
    { "ui_icon_camo", 32, 32, 331, 829, SharedPaint::icon },
    { "ui_icon_charger", 32, 32, 364, 829, SharedPaint::icon },
    { "ui_icon_check_mark", 32, 32, 397, 829, SharedPaint::icon },
    { "ui_icon_dark_skull", 32, 32, 430, 829, SharedPaint::icon },
    { "ui_icon_delete", 32, 32, 463, 829, SharedPaint::icon },
    { "ui_icon_delete_small", 32, 32, 496, 829, SharedPaint::icon },
    { "ui_icon_dig", 32, 32, 529, 829, SharedPaint::icon },
    { "ui_icon_dollar_sign", 32, 32, 562, 829, SharedPaint::icon },
    { "ui_icon_drill", 32, 32, 595, 829, SharedPaint::icon },
    { "ui_icon_earthquake", 32, 32, 628, 829, SharedPaint::icon },
    { "ui_icon_equipment_armor", 32, 32, 661, 829, SharedPaint::icon },
    { "ui_icon_equipment_bazooka", 32, 32, 694, 829, SharedPaint::icon },
    { "ui_icon_equipment_cryo_gun", 32, 32, 727, 829, SharedPaint::icon },
    { "ui_icon_equipment_heavy_plasma", 32, 32, 760, 829, SharedPaint::icon },
    { "ui_icon_equipment_jump_pack", 32, 32, 793, 829, SharedPaint::icon },
    { "ui_icon_equipment_mg", 32, 32, 826, 829, SharedPaint::icon },
    { "ui_icon_equipment_minigun", 32, 32, 859, 829, SharedPaint::icon },
    { "ui_icon_equipment_pistol", 32, 32, 892, 829, SharedPaint::icon },
    { "ui_icon_equipment_plasma_pistol", 32, 32, 925, 829, SharedPaint::icon },
    { "ui_icon_equipment_plasma_rifle", 32, 32, 958, 829, SharedPaint::icon },
    { "ui_icon_equipment_power_hammer", 32, 32, 991, 829, SharedPaint::icon },
    { "ui_icon_equipment_shotgun", 32, 32, 1, 862, SharedPaint::icon },
    { "ui_icon_equipment_sniper_rifle", 32, 32, 34, 862, SharedPaint::icon },
    { "ui_icon_equipment_spotter", 32, 32, 67, 862, SharedPaint::icon },
    { "ui_icon_equipment_stimpack", 32, 32, 100, 862, SharedPaint::icon },
    { "ui_icon_explosion", 32, 32, 133, 862, SharedPaint::icon },
    { "ui_icon_facebook", 32, 32, 166, 862, SharedPaint::icon },
    { "ui_icon_farm", 32, 32, 199, 862, SharedPaint::icon },
    { "ui_icon_flare", 32, 32, 232, 862, SharedPaint::icon },
    { "ui_icon_fog", 32, 32, 265, 862, SharedPaint::icon },
    { "ui_icon_foot", 32, 32, 298, 862, SharedPaint::icon },
    { "ui_icon_games", 32, 32, 331, 862, SharedPaint::icon },
    { "ui_icon_gear", 32, 32, 364, 862, SharedPaint::icon },
    { "ui_icon_group", 32, 32, 397, 862, SharedPaint::icon },
    { "ui_icon_gun_boost", 32, 32, 430, 862, SharedPaint::icon },
    { "ui_icon_hammer", 32, 32, 463, 862, SharedPaint::icon },
    { "ui_icon_hand", 32, 32, 496, 862, SharedPaint::icon },
    { "ui_icon_health", 32, 32, 529, 862, SharedPaint::icon },
    { "ui_icon_health_aura", 32, 32, 562, 862, SharedPaint::icon },
    { "ui_icon_jump", 32, 32, 595, 862, SharedPaint::icon },
    { "ui_icon_ladder", 32, 32, 628, 862, SharedPaint::icon },
    { "ui_icon_light", 32, 32, 661, 862, SharedPaint::icon },
    { "ui_icon_lock", 32, 32, 694, 862, SharedPaint::icon },
    { "ui_icon_message", 32, 32, 727, 862, SharedPaint::icon },
    { "ui_icon_mind_control", 32, 32, 760, 862, SharedPaint::icon },
    { "ui_icon_mine", 32, 32, 793, 862, SharedPaint::icon },
    { "ui_icon_mining", 32, 32, 826, 862, SharedPaint::icon },
    { "ui_icon_missile", 32, 32, 859, 862, SharedPaint::icon },
    { "ui_icon_missiles", 32, 32, 892, 862, SharedPaint::icon },
    { "ui_icon_moon", 32, 32, 925, 862, SharedPaint::icon },
    { "ui_icon_motion_detector", 32, 32, 958, 862, SharedPaint::icon },
    { "ui_icon_pointer", 32, 32, 991, 862, SharedPaint::icon },
    { "ui_icon_portal", 32, 32, 1, 895, SharedPaint::icon },
    { "ui_icon_power", 32, 32, 34, 895, SharedPaint::icon },
    { "ui_icon_power_booster", 32, 32, 67, 895, SharedPaint::icon },
    { "ui_icon_power_grid", 32, 32, 100, 895, SharedPaint::icon },
    { "ui_icon_power_small", 32, 32, 133, 895, SharedPaint::icon },
    { "ui_icon_power_source", 32, 32, 166, 895, SharedPaint::icon },
    { "ui_icon_refresh", 32, 32, 199, 895, SharedPaint::icon },
    { "ui_icon_resource_rare_blue", 32, 32, 232, 895, SharedPaint::icon },
    { "ui_icon_resource_rare_green", 32, 32, 265, 895, SharedPaint::icon },
    { "ui_icon_resource_rare_white", 32, 32, 298, 895, SharedPaint::icon },
    { "ui_icon_resurrect", 32, 32, 331, 895, SharedPaint::icon },
    { "ui_icon_run", 32, 32, 364, 895, SharedPaint::icon },
    { "ui_icon_shield_aura", 32, 32, 397, 895, SharedPaint::icon },
    { "ui_icon_skip", 32, 32, 430, 895, SharedPaint::icon },
    { "ui_icon_skull", 32, 32, 463, 895, SharedPaint::icon },
    { "ui_icon_spawn2", 32, 32, 496, 895, SharedPaint::icon },
    { "ui_icon_spawn", 32, 32, 529, 895, SharedPaint::icon },
    { "ui_icon_spawn_human", 32, 32, 562, 895, SharedPaint::icon },
    { "ui_icon_spotlight", 32, 32, 595, 895, SharedPaint::icon },
    { "ui_icon_squares", 32, 32, 628, 895, SharedPaint::icon },
    { "ui_icon_storage", 32, 32, 661, 895, SharedPaint::icon },
    { "ui_icon_sun", 32, 32, 694, 895, SharedPaint::icon },
    { "ui_icon_sword", 32, 32, 727, 895, SharedPaint::icon },
    { "ui_icon_sword_boost", 32, 32, 760, 895, SharedPaint::icon },
    { "ui_icon_target", 32, 32, 793, 895, SharedPaint::icon },
    { "ui_icon_teleporter", 32, 32, 826, 895, SharedPaint::icon },
    { "ui_icon_turret", 32, 32, 859, 895, SharedPaint::icon },
    { "ui_icon_turret_50", 32, 32, 892, 895, SharedPaint::icon },
    { "ui_icon_turret_acid_geyser", 32, 32, 925, 895, SharedPaint::icon },
    { "ui_icon_turret_arc_beam", 32, 32, 958, 895, SharedPaint::icon },
    { "ui_icon_turret_big_guns", 32, 32, 991, 895, SharedPaint::icon },
    { "ui_icon_turret_blast_ward", 32, 32, 1, 928, SharedPaint::icon },
    { "ui_icon_turret_electro_orb", 32, 32, 34, 928, SharedPaint::icon },
    { "ui_icon_turret_energy_ward", 32, 32, 67, 928, SharedPaint::icon },
    { "ui_icon_turret_flamer", 32, 32, 100, 928, SharedPaint::icon },
    { "ui_icon_turret_freeze", 32, 32, 133, 928, SharedPaint::icon },
    { "ui_icon_turret_heavy_arc_beam", 32, 32, 166, 928, SharedPaint::icon },
    { "ui_icon_turret_heavy_mg", 32, 32, 199, 928, SharedPaint::icon },
    { "ui_icon_turret_heavy_plasma", 32, 32, 232, 928, SharedPaint::icon },
    { "ui_icon_turret_howitzer", 32, 32, 265, 928, SharedPaint::icon },
    { "ui_icon_turret_laser", 32, 32, 298, 928, SharedPaint::icon },
    { "ui_icon_turret_launcher", 32, 32, 331, 928, SharedPaint::icon },
    { "ui_icon_turret_mg", 32, 32, 364, 928, SharedPaint::icon },
    { "ui_icon_turret_mirv", 32, 32, 397, 928, SharedPaint::icon },
    { "ui_icon_turret_mortar", 32, 32, 430, 928, SharedPaint::icon },
    { "ui_icon_turret_nerve_gas", 32, 32, 463, 928, SharedPaint::icon },
    { "ui_icon_turret_nuke", 32, 32, 496, 928, SharedPaint::icon },
    { "ui_icon_turret_orbital", 32, 32, 529, 928, SharedPaint::icon },
    { "ui_icon_turret_plasma", 32, 32, 562, 928, SharedPaint::icon },
    { "ui_icon_turret_pulse_gun", 32, 32, 595, 928, SharedPaint::icon },
    { "ui_icon_turret_small_guns", 32, 32, 628, 928, SharedPaint::icon },
    { "ui_icon_turret_stasis", 32, 32, 661, 928, SharedPaint::icon },
    { "ui_icon_turret_vortex", 32, 32, 694, 928, SharedPaint::icon },
    { "ui_icon_twin", 32, 32, 727, 928, SharedPaint::icon },
    { "ui_icon_twitter", 32, 32, 760, 928, SharedPaint::icon },
    { "ui_icon_unit_powerup", 32, 32, 793, 928, SharedPaint::icon },
    { "ui_icon_wavy_lines_up", 32, 32, 826, 928, SharedPaint::icon },
    { "ui_pause_item_frame", 96, 96, 459, 423, SharedPaint::panel },
    { "ui_pause_item_frame_selected", 96, 96, 556, 423, SharedPaint::panel },
    { "ui_pause_item_info_button", 48, 48, 687, 731, SharedPaint::disc },
    { "ui_pause_tab_button", 192, 40, 638, 780, SharedPaint::twoAcross },
    { "ui_pause_top_tab_button", 192, 40, 831, 780, SharedPaint::twoAcross },
    { "ui_pause_window_bottom", 384, 64, 1, 617, SharedPaint::panel },
    { "ui_range_gradient", 64, 64, 386, 617, SharedPaint::gradientRadial },
    { "ui_range_line_gradient", 68, 16, 1, 961, SharedPaint::gradientAcross },
    { "ui_range_sphere_gradient", 64, 64, 451, 617, SharedPaint::gradientRadial },
    // The storage window's track: its rows, labels included, fit between the icon columns.
    { "ui_slider_bar", 112, 16, 70, 961, SharedPaint::bar },
    { "ui_slider_bar_short", 128, 16, 327, 961, SharedPaint::bar },
    { "ui_slider_handle", 32, 32, 859, 928, SharedPaint::disc },
    { "world_map_location_target", 64, 64, 516, 617, SharedPaint::ring },
    { "title", 400, 240, 1, 1, SharedPaint::title },
    { "ui_area_corner", 32, 32, 892, 928, SharedPaint::panel },
    { "ui_button_close_new", 48, 48, 736, 731, SharedPaint::disc },
    { "ui_controls_camera_view", 64, 64, 581, 617, SharedPaint::panel },
    { "ui_controls_hbar", 128, 16, 456, 961, SharedPaint::bar },
    { "ui_controls_vbar", 16, 128, 818, 242, SharedPaint::bar },
    { "ui_drop_down_arrrow", 48, 48, 785, 731, SharedPaint::disc },
    { "ui_icon_gamecenter", 32, 32, 925, 928, SharedPaint::icon },
    { "ui_icon_gun", 32, 32, 958, 928, SharedPaint::icon },
    { "ui_icon_hero", 48, 48, 834, 731, SharedPaint::icon },
    { "ui_icon_hero_viravadi_leader", 48, 48, 883, 731, SharedPaint::icon },
    { "ui_icon_hero_viravadi_striker", 48, 48, 932, 731, SharedPaint::icon },
    { "ui_icon_hero_viravadi_tank", 48, 48, 1, 780, SharedPaint::icon },
    { "ui_icon_hero_blockoid_dreadnaught", 48, 48, 50, 780, SharedPaint::icon },
    { "ui_icon_hero_blockoid_leader", 48, 48, 99, 780, SharedPaint::icon },
    { "ui_icon_hero_blockoid_psychic", 48, 48, 148, 780, SharedPaint::icon },
    { "ui_icon_hero_goblock_gunner", 48, 48, 197, 780, SharedPaint::icon },
    { "ui_icon_hero_goblock_leader", 48, 48, 246, 780, SharedPaint::icon },
    { "ui_icon_hero_goblock_miner", 48, 48, 295, 780, SharedPaint::icon },
    { "ui_icon_hero_human_engineer", 48, 48, 344, 780, SharedPaint::icon },
    { "ui_icon_hero_human_leader", 48, 48, 393, 780, SharedPaint::icon },
    { "ui_icon_hero_human_scout", 48, 48, 442, 780, SharedPaint::icon },
    { "ui_icon_hero_zomblock_brute", 48, 48, 491, 780, SharedPaint::icon },
    { "ui_icon_hero_zomblock_leader", 48, 48, 540, 780, SharedPaint::icon },
    { "ui_icon_hero_zomblock_radioactive", 48, 48, 589, 780, SharedPaint::icon },
    { "ui_race_drop_down_panel", 256, 128, 1, 423, SharedPaint::panel },
    { "ui_window_big_new", 400, 240, 402, 1, SharedPaint::frame },
    { "ui_window_corner_new", 150, 72, 803, 0, SharedPaint::panel },
    { "ui_window_h_inner_glow", 64, 64, 646, 617, SharedPaint::glow },
    { "ui_window_medium_new", 300, 180, 1, 242, SharedPaint::frame },
    { "ui_window_small_new", 200, 120, 258, 423, SharedPaint::frame },
    { "ui_window_tiny_new", 120, 72, 653, 423, SharedPaint::frame },
} };

// --- block_textures.pvr: the 64 block faces in an 8 x 8 grid ------------------------------------

inline constexpr const char* blockTexturesFile = "block_textures.pvr";
// The shared atlas's block_face_radioactive begins with this text too, though it is not one of the
// faces in this image. Code that tells faces by the prefix alone would also match it.
inline constexpr const char* blockFacePrefix = "block_face";
// Has to equal blockFaceColumns x blockFaceColumns, 8 x 8 = 64, because the image is square.
// Nothing checks this: a count of 72 would compile but need a ninth row that the image has no room
// for.
inline constexpr int blockFaceCount = 64;
inline constexpr int blockFaceColumns = 8;
inline constexpr int blockFaceSize = 128;
// 8 x 128 = 1024, used for the height as well since there are as many rows as columns. Raising the
// columns or the face size enlarges the image on both sides: faces of 256 would make it 2048.
inline constexpr int blockTexturesSize = blockFaceColumns * blockFaceSize;

// --- images kept loaded, without registered regions --------------------------------------------

inline constexpr const char* uiFile = "ui.pvr";
inline constexpr int uiSize = 128;
// A sheet of 16 status and map icons in 4 rows of 4; frames 12, 13 and 14 are a unit, a
// worker hero and a barracks.
inline constexpr const char* gameIconsFile = "ui_game_icons.pvr";
inline constexpr int gameIconColumns = 4;
inline constexpr int gameIconCell = 64;
// 4 x 64 = 256 on each side, which gives the 16 cells. The cells have no gap between them, so a
// cell's edge is directly its neighbour's edge.
inline constexpr int gameIconsSize = gameIconColumns * gameIconCell;
inline constexpr const char* muzzleFlashFile = "muzzleFlash.pvr";
inline constexpr int muzzleFlashSize = 64;
// The labels' bar image by its file name: the shared atlas's bar region on its own.
inline constexpr const char* healthBarFile = "ui_controls_hbar.png";
// Must be the exact name of a row in sharedRegions, at present the 128 x 16 bar at (456, 961). The
// two are tied only by their text, so renaming the row alone leaves this name without a region,
// and no compile error shows it.
inline constexpr const char* healthBarRegion = "ui_controls_hbar";

// Pictures the game loads by their file names, each painted as the glyph of its name at its
// own size: the loading wall's title, the pointer and the orientation prompt's two icons.
struct LooseImage {
    // Includes the extension, unlike the region names in the atlas tables. It is the whole key by
    // which the game finds the picture.
    const char* file;
    // In each row this is the file name without ".png". It is stored apart, so a renamed file can
    // keep its glyph, but both have to be edited when the two should change together.
    const char* glyph;
    // The size of the whole image: there is no x or y because each picture has a file to itself.
    // It need not be square, as the 224 x 64 title shows.
    int width;
    int height;
};
// Adding a picture means raising the count with the row. A count left too high gives an entry
// whose file and glyph are null.
inline constexpr std::array<LooseImage, 4> looseImages { {
    { "title_in_game.png", "title_in_game", 224, 64 },
    { "cursor.png", "cursor", 64, 64 },
    { "icon_rotate_device_to_portrait.png", "icon_rotate_device_to_portrait", 128, 128 },
    { "icon_rotate_device_to_landscape.png", "icon_rotate_device_to_landscape", 128, 128 },
} };

} // namespace StartupAtlases
