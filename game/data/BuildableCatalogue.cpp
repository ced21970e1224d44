/*
 * Builds and owns the table of buildable entries from constant rows compiled into the program. For
 * each id, makeEntry joins up to three rows that share that id: a block or add-on row, a
 * description and a weapon template. The finished entry is stored in the slot with the id's
 * number, so a lookup is a plain index. A build must come first: it releases the previous table,
 * fills the slots and leaves the gaps null. Resets then walk the same table and change the entries
 * in place, while a release or a new build ends the life of pointers handed out earlier.
 */
#include "game/data/BuildableCatalogue.h"

#include "game/data/CatalogueTable.h"
#include "game/data/GameWeapon.h"
#include "game/data/WeaponTemplate.h"

#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace {

// Key under which applyRow stores a build cost. Code that reads or charges the cost has to use the
// same spelling, since prices are looked up by text.
constexpr const char* MINERALS = "minerals";
// Key for unlock prices. Unlocking and building are paid in different currencies: the Howitzer
// takes 380 of this one to unlock and 40 minerals to build.
constexpr const char* RARE_MINERALS = "rare_minerals";

using EntryPointer = CatalogueEntry<BuildableObject>;

// Reachable for the whole process; emptied by releaseBuildableCatalogue. It is not destroyed
// with the other statics, whose order would let entries outlive the collections they leave.
CatalogueTable<BuildableObject>& table()
{
    // The static is a pointer, so program exit runs no destructor for the table it points to. The
    // first call creates it, which means any function here can be called before the first build
    // and simply finds no entries.
    static auto* entries = new CatalogueTable<BuildableObject>();
    return *entries;
}

// One entry's values; prices of 0 are no price.
struct BlockRow {
    // Ties the row to its slot and to its description and weapon rows. Block rows are looked up
    // for ids 20 to 137 and add-on rows for 1 to 4, so a row with an id outside its range would
    // never be read.
    int32_t id;
    // Names are not unique: ids 20, 23 and 27 are all "Barracks", and four races have an "L.1
    // Block". Identify an entry by its id, not by its name.
    const char* name;
    int32_t race;
    int32_t category;
    // The last field without a default, so the shortest rows stop here. The fields are filled by
    // position in most rows, so inserting or reordering one would shift values silently wherever
    // the types still convert.
    bool hidden;
    // The rows use 0 to 5 here and 1 to 3 for requiredLevel. The two integers stand side by side
    // in positional rows and are easily swapped: the Howitzer's "4, 3" means unlock level 4 and
    // required level 3.
    int32_t unlockLevel = 0;
    int32_t requiredLevel = 1;
    // Most rows keep 0. The nonzero limits are 10 for the Banner, 5 for several totems and 4 for
    // the Orbital Laser, whose description also says "up to four", so change that number and that
    // text together.
    int32_t buildLimit = 0;
    // Comes before buildCost in positional rows. In the .50 Cal row the pair "180, 25" is 180 rare
    // minerals to unlock and 25 minerals for a build.
    int32_t unlockPrice = 0;
    int32_t buildCost = 0;
    // Defaults to an empty string and not to null, because applyRow assigns the icon and the sound
    // without a null test.
    const char* icon = "";
    const char* buildSound = "";
    // The rows use only -1, 0 and 1 for the two offsets, small nudges that belong to the
    // particular icon.
    float iconOffsetX = 0.0f;
    float iconOffsetY = 0.0f;
    // -1 stands for no texture and is what turrets, totems and power blocks keep. 0 cannot serve
    // for that, because the water rows use it as a real index.
    int32_t textureIndex = -1;
};

// Short aliases that keep the positional rows narrow enough to read as columns. Terrain, markers,
// barracks parts and the general structures use NO_RACE, as do the Land Mine and the Depth Charge.
constexpr int32_t R0 = RACE_HUMANS;
constexpr int32_t R1 = RACE_GOBLOCKS;
constexpr int32_t R2 = RACE_ZOMBLOCKS;
constexpr int32_t R3 = RACE_BLOCKBOTS;
constexpr int32_t R4 = RACE_BLOCKOIDS;
constexpr int32_t NO_RACE = RACE_NONE;

// Aliases for the category column. The category does not follow from the name or from having a
// weapon: id 27 is called Barracks but is a POWER entry, and Portal and Teleporter are TURRET
// entries with no weapon row.
constexpr int32_t TERRAIN = CATEGORY_TERRAIN;
constexpr int32_t MARKER = CATEGORY_MARKER;
constexpr int32_t BARRACKS = CATEGORY_BARRACKS_PART;
constexpr int32_t STRUCTURE = CATEGORY_STRUCTURE;
constexpr int32_t TURRET = CATEGORY_TURRET;
constexpr int32_t POWER = CATEGORY_POWER_SOURCE;
constexpr int32_t BOOSTER = CATEGORY_POWER_BOOSTER;
constexpr int32_t FARM = CATEGORY_FARM;
constexpr int32_t SUPPORT = CATEGORY_SUPPORT;

// Build sounds shared by many rows: MECH by turrets and supports of four races, STONE by the
// Zomblock totems and wards. Changing one of these changes the sound of all the rows that name it.
constexpr const char* MECH = "build_mech1.wav";
constexpr const char* STONE = "build_stone_impact.wav";

// clang-format off
const BlockRow kBlockRows[] = {
    // Terrain, markers, barracks and structures.
    { 20, "Barracks", NO_RACE, BARRACKS, true },
    { 22, "Barracks Guns", NO_RACE, BARRACKS, true },
    { 23, "Barracks", NO_RACE, BARRACKS, true },
    { .id = 24, .name = "Comp.", .race = NO_RACE, .category = MARKER, .hidden = false, .textureIndex = 63 },
    { .id = 25, .name = "Human", .race = NO_RACE, .category = MARKER, .hidden = false, .textureIndex = 63 },
    { .id = 26, .name = "Power Grid", .race = NO_RACE, .category = MARKER, .hidden = false, .textureIndex = 63 },
    { 27, "Barracks", NO_RACE, POWER, true },
    { .id = 32, .name = "Water", .race = NO_RACE, .category = TERRAIN, .hidden = true, .textureIndex = 0 },
    { .id = 33, .name = "Water", .race = NO_RACE, .category = TERRAIN, .hidden = true, .textureIndex = 0 },
    { .id = 34, .name = "Water", .race = NO_RACE, .category = TERRAIN, .hidden = true, .textureIndex = 0 },
    { .id = 35, .name = "Water", .race = NO_RACE, .category = TERRAIN, .hidden = true, .textureIndex = 0 },
    { .id = 37, .name = "Grass", .race = NO_RACE, .category = TERRAIN, .hidden = false, .textureIndex = 2 },
    { .id = 38, .name = "Snow", .race = NO_RACE, .category = TERRAIN, .hidden = false, .textureIndex = 9 },
    { .id = 39, .name = "Dirt", .race = NO_RACE, .category = TERRAIN, .hidden = false, .textureIndex = 3 },
    { .id = 40, .name = "Sand", .race = NO_RACE, .category = TERRAIN, .hidden = false, .textureIndex = 4 },
    { .id = 41, .name = "Dark Sand", .race = NO_RACE, .category = TERRAIN, .hidden = false, .textureIndex = 5 },
    { .id = 42, .name = "Rock", .race = NO_RACE, .category = TERRAIN, .hidden = false, .textureIndex = 6 },
    { .id = 43, .name = "Granite", .race = NO_RACE, .category = TERRAIN, .hidden = false, .textureIndex = 7 },
    { .id = 44, .name = "Snowy Granite", .race = NO_RACE, .category = TERRAIN, .hidden = false, .textureIndex = 10 },
    { .id = 45, .name = "Tree Trunk", .race = NO_RACE, .category = TERRAIN, .hidden = false, .textureIndex = 14 },
    { .id = 47, .name = "Tree Trunk", .race = NO_RACE, .category = TERRAIN, .hidden = false, .textureIndex = 13 },
    { .id = 49, .name = "Tree Leaves", .race = NO_RACE, .category = TERRAIN, .hidden = false, .textureIndex = 15 },
    { .id = 50, .name = "Snowy Leaves", .race = NO_RACE, .category = TERRAIN, .hidden = false, .textureIndex = 11 },
    { .id = 52, .name = "Mineral Cube", .race = NO_RACE, .category = TERRAIN, .hidden = false, .textureIndex = 63 },
    { .id = 53, .name = "Solid Block", .race = NO_RACE, .category = STRUCTURE, .hidden = false, .textureIndex = 63 },
    { .id = 54, .name = "Ruins", .race = NO_RACE, .category = STRUCTURE, .hidden = false, .textureIndex = 24 },
    { .id = 55, .name = "Metal", .race = NO_RACE, .category = STRUCTURE, .hidden = false, .textureIndex = 25 },
    { .id = 56, .name = "Stone", .race = NO_RACE, .category = STRUCTURE, .hidden = false, .textureIndex = 26 },
    { .id = 57, .name = "Wood", .race = NO_RACE, .category = STRUCTURE, .hidden = false, .textureIndex = 27 },
    { .id = 58, .name = "Metal", .race = NO_RACE, .category = STRUCTURE, .hidden = false, .textureIndex = 28 },
    { .id = 59, .name = "Crate", .race = NO_RACE, .category = STRUCTURE, .hidden = false, .textureIndex = 56 },
    { .id = 60, .name = "Metal", .race = NO_RACE, .category = STRUCTURE, .hidden = false, .textureIndex = 30 },
    { .id = 61, .name = "Sandstone", .race = NO_RACE, .category = STRUCTURE, .hidden = false, .textureIndex = 31 },
    { .id = 62, .name = "Granite", .race = NO_RACE, .category = STRUCTURE, .hidden = false, .textureIndex = 29 },
    { .id = 63, .name = "Pillar", .race = NO_RACE, .category = STRUCTURE, .hidden = false, .textureIndex = 63 },
    { .id = 64, .name = "Metal", .race = NO_RACE, .category = STRUCTURE, .hidden = false, .textureIndex = 22 },
    { .id = 65, .name = "Metal", .race = NO_RACE, .category = STRUCTURE, .hidden = false, .textureIndex = 23 },
    // Humans.
    { 72, "L.1 Block", R0, STRUCTURE, false, 0, 1, 0, 100, 1, "", "", 0, 0, 32 },
    { 73, "L.2 Block", R0, STRUCTURE, false, 0, 2, 0, 200, 2, "", "", 0, 0, 34 },
    { 74, "L.3 Block", R0, STRUCTURE, false, 0, 2, 0, 300, 3, "", "", 0, 0, 35 },
    { 75, "Power Block", R0, POWER, true, 0, 1, 0, 0, 0, "ui_icon_power_grid", "build_power_up1.wav" },
    { 76, "Machine Gun", R0, TURRET, false, 0, 1, 0, 100, 15, "ui_icon_turret_mg", MECH, 0, -1 },
    { 77, ".50 Cal", R0, TURRET, false, 2, 2, 0, 180, 25, "ui_icon_turret_50", MECH, 0, -1 },
    { 78, "Flame Thrower", R0, TURRET, false, 1, 1, 0, 80, 20, "ui_icon_turret_flamer", MECH, 0, -1 },
    { 79, "Mortar", R0, TURRET, false, 1, 1, 0, 100, 25, "ui_icon_turret_mortar", MECH, 0, -1 },
    { 80, "Howitzer", R0, TURRET, false, 4, 3, 0, 380, 40, "ui_icon_turret_howitzer", MECH, -1, -1 },
    { 81, "M.I.R.V.", R0, TURRET, false, 5, 3, 0, 500, 60, "ui_icon_turret_mirv", MECH, 0, -1 },
    { 83, "Power Booster", R0, BOOSTER, false, 0, 1, 0, 100, 25, "ui_icon_power", "build_power_up2.wav" },
    { 84, "Farm", R0, FARM, false, 0, 1, 0, 100, 10, "ui_icon_farm", "", 0, -1 },
    { 85, "Machine Gun", R0, TURRET, true, 0, 1, 0, 0, 0, "ui_icon_turret_mg", MECH, 0, -1 },
    { 86, "Bomb", R0, TURRET, true, 0, 1, 0, 0, 0, "", MECH, 0, -1 },
    // Goblocks.
    { 87, "L.1 Block", R1, STRUCTURE, false, 0, 1, 0, 100, 1, "", "", 0, 0, 37 },
    { 88, "L.2 Block", R1, STRUCTURE, false, 0, 2, 0, 200, 2, "", "", 0, 0, 39 },
    { 89, "L.3 Block", R1, STRUCTURE, false, 0, 2, 0, 300, 3, "", "", 0, 0, 38 },
    { 90, "Power Block", R1, POWER, true, 0, 1, 0, 0, 0, "ui_icon_power_grid", "build_mech_drill.wav" },
    { 91, "Power Block", R1, POWER, true, 0, 1, 0, 0, 0, "ui_icon_power_grid", "build_mech_drill.wav" },
    { 92, "Small Guns", R1, TURRET, false, 0, 1, 0, 100, 15, "ui_icon_turret_small_guns", MECH, 0, -1 },
    { 93, "Big Gun", R1, TURRET, false, 1, 2, 0, 90, 25, "ui_icon_turret_big_guns", MECH, 0, -1 },
    { 94, "Nerve Gas", R1, TURRET, false, 2, 1, 0, 220, 30, "ui_icon_turret_nerve_gas", MECH, 0, -1 },
    { 95, "Launcher", R1, TURRET, false, 4, 3, 0, 460, 40, "ui_icon_turret_launcher", MECH, 0, -1 },
    { 96, "Beast Block", R1, TURRET, false, 5, 2, 0, 420, 30, "ui_icon_beast", MECH, 0, -1 },
    { 97, "TNT", R1, TURRET, false, 0, 1, 0, 100, 8, "ui_icon_storage", MECH, 0, -1 },
    { 98, "Banner", R1, SUPPORT, false, 0, 1, 10, 100, 20, "ui_icon_banner", MECH, 0, -1 },
    { 99, "Spawn Cave", R1, SUPPORT, false, 3, 2, 0, 280, 50, "ui_icon_spawn", MECH, 0, -1 },
    // Zomblocks.
    { 100, "Base Totem", R2, POWER, true, 0, 1, 0, 0, 0, "ui_icon_power_grid", STONE },
    { 101, "Spawn Totem I", R2, SUPPORT, false, 0, 1, 0, 100, 50, "ui_icon_spawn", STONE, 0, -1 },
    { 102, "Spawn Totem II", R2, SUPPORT, false, 5, 2, 0, 500, 65, "ui_icon_spawn2", STONE, 0, -1 },
    { 103, "Healing Totem", R2, SUPPORT, false, 0, 1, 5, 100, 40, "ui_icon_health", STONE, 0, -1 },
    { 105, "Attack Totem", R2, SUPPORT, false, 1, 1, 5, 110, 40, "ui_icon_sword", STONE, 0, -1 },
    { 106, "Resurrection Totem", R2, SUPPORT, false, 2, 2, 5, 190, 40, "ui_icon_wavy_lines_up", STONE, 0, -1 },
    { 107, "Cursed Totem", R2, SUPPORT, false, 5, 3, 5, 480, 40, "ui_icon_dark_skull", STONE, 0, -1 },
    { 109, "Fear Totem", R2, SUPPORT, false, 0, 2, 5, 100, 30, "ui_icon_skull", STONE, 0, -1 },
    { 110, "Shroud Totem", R2, SUPPORT, false, 4, 2, 5, 420, 40, "ui_icon_portal", STONE, 0, -1 },
    // Blockbots.
    { 111, "L.1 Block", R3, STRUCTURE, false, 0, 1, 0, 100, 1, "", "", 0, 0, 40 },
    { 112, "L.2 Block", R3, STRUCTURE, false, 0, 2, 0, 200, 2, "", "", 0, 0, 42 },
    { 113, "L.3 Block", R3, STRUCTURE, false, 0, 2, 0, 200, 3, "", "", 0, 0, 41 },
    { 114, "Power Block", R3, POWER, true, 0, 1, 0, 0, 0, "ui_icon_power_grid", "build_power_up1.wav" },
    { 115, "Energy Aura", R3, SUPPORT, false, 3, 1, 0, 260, 30, "ui_icon_boost", MECH, 0, -1 },
    { 116, "Electro Orb", R3, TURRET, false, 1, 2, 0, 120, 25, "ui_icon_turret_electro_orb", MECH, 0, -1 },
    { 117, "Arc Beam", R3, TURRET, false, 0, 1, 0, 100, 20, "ui_icon_turret_arc_beam", MECH, 0, -1 },
    { 118, "Heavy Arc Beam", R3, TURRET, false, 5, 3, 0, 460, 55, "ui_icon_turret_heavy_arc_beam", MECH, 1, -1 },
    { 119, "Discharger", R3, TURRET, false, 4, 2, 0, 380, 25, "ui_icon_flare", MECH, 0, -1 },
    { 120, "Recycler", R3, SUPPORT, false, 2, 2, 0, 200, 30, "ui_icon_refresh", MECH, 0, -1 },
    { 121, "Nanoblock", R3, SUPPORT, false, 0, 1, 0, 100, 30, "ui_icon_health", MECH, 0, -1 },
    { 122, "Charger", R3, SUPPORT, false, 4, 2, 0, 320, 30, "ui_icon_charger", MECH, 0, -1 },
    // Blockoids.
    { 123, "L.1 Block", R4, STRUCTURE, false, 0, 1, 0, 100, 1, "", "", 0, 0, 44 },
    { 124, "L.2 Block", R4, STRUCTURE, false, 0, 2, 0, 200, 2, "", "", 0, 0, 47 },
    { 125, "L.3 Block", R4, STRUCTURE, false, 0, 2, 0, 200, 3, "", "", 0, 0, 45 },
    { 126, "Power Block", R4, POWER, true, 0, 1, 0, 0, 0, "ui_icon_power_grid", "build_power_up1.wav" },
    { 127, "Pulse Gun", R4, TURRET, false, 0, 1, 0, 100, 25, "ui_icon_turret_pulse_gun", MECH, 1, -1 },
    { 128, "Laser", R4, TURRET, false, 1, 1, 0, 110, 30, "ui_icon_turret_laser", MECH, 0, -1 },
    { 129, "Orbital Laser", R4, TURRET, false, 5, 3, 4, 420, 45, "ui_icon_turret_orbital", MECH, 1, -1 },
    { 130, "Heavy Plasma", R4, TURRET, false, 4, 3, 0, 420, 60, "ui_icon_turret_heavy_plasma", MECH, 1, -1 },
    { 131, "Stasis Gun", R4, TURRET, false, 2, 2, 0, 200, 30, "ui_icon_turret_stasis", MECH, 0, -1 },
    { 132, "Portal", R4, TURRET, false, 0, 2, 0, 100, 40, "ui_icon_portal", MECH, 1, -1 },
    { 133, "Black Hole", R4, TURRET, false, 3, 2, 0, 250, 40, "ui_icon_black_hole", MECH, 1, -1 },
    { 134, "Teleporter", R4, TURRET, false, 0, 1, 0, 100, 25, "ui_icon_teleporter", MECH, 1, -1 },
    // Zomblock wards.
    { 135, "Energy Ward", R2, TURRET, false, 0, 1, 0, 100, 20, "ui_icon_turret_energy_ward", STONE, 0, -1 },
    { 136, "Blast Ward", R2, TURRET, false, 0, 2, 0, 100, 40, "ui_icon_turret_blast_ward", STONE, 1, -1 },
    { 137, "Acid Geyser", R2, TURRET, false, 3, 3, 0, 360, 60, "ui_icon_turret_acid_geyser", STONE, 0, -1 },
};

// Entries past LAST_BLOCK_ID: hidden, nameless and free, as the placeholders are, so that no
// build list, price or stored unlock changes; only their weapons are read.
constexpr int32_t kEntriesPastTheRun[] = { BLOCK_PLACE_TARGET_LIGHT, BLOCK_FOLLOW_TARGET_LIGHT };

// Rows for the face add-ons, kept apart because they are built in their own loop with their own
// kind. The add-on ids run to 4 but only 1 to 3 are listed, so id 4 becomes a hidden placeholder.
// The Land Mine stops after the hidden flag and so has no icon, price or cost.
const BlockRow kAddonRows[] = {
    { 1, "Block Armor", R0, SUPPORT, false, 0, 1, 0, 100, 2, "ui_icon_block_armor" },
    { 2, "Land Mine", NO_RACE, TURRET, false },
    { 3, "Depth Charge", NO_RACE, TURRET, false, 0, 1, 0, 0, 0, "ui_icon_mine" },
};

// Kept out of BlockRow so that the long texts do not break up the columns. One table serves blocks
// and add-ons alike, which works because their id ranges do not overlap.
struct DescriptionRow {
    int32_t id;
    const char* text;
};

// A description is optional. Ids without a row here, such as the markers, the general structures
// 53 to 65 and the power blocks, keep whatever description a new entry starts with.
const DescriptionRow kDescriptions[] = {
    { 1, "Reinforces one side of a block, reducing attack damage on that side by 50%." },
    { 2, "Mines explode when enemies walk over them. They take 5 seconds to activate and must be placed on terrain blocks." },
    { 3, "Depth charges explode when enemies bump into them. They take 5 seconds to activate and must be placed on water blocks." },
    { 32, "A block of water." },
    { 33, "A block of water." },
    { 34, "A block of water." },
    { 35, "A block of water." },
    { 37, "A chunk of dirt and grass." },
    { 38, "A chunk of dirt and snow." },
    { 39, "A pile of dirt." },
    { 40, "A pile of sand." },
    { 41, "A pile of dark sand." },
    { 42, "A chunk of rock." },
    { 43, "A nearly indestructable chunk of granite." },
    { 44, "A chunk of snow and granite." },
    { 45, "A piece of a tree's trunk." },
    { 47, "A piece of a tree's trunk." },
    { 49, "A clump of leaves." },
    { 50, "A clump of leaves and snow." },
    { 72, "A building block." },
    { 73, "A durable building block." },
    { 74, "A very durable building block." },
    { 76, "A rapid-fire turret with medium range and light damage." },
    { 77, "A long-range turret with good damage and armor piercing." },
    { 78, "A short-range and powerful AOE weapon." },
    { 79, "High-arching artillery that shoots over obstacles and terrain, exploding on impact." },
    { 80, "A long-range and extremely powerful cannon." },
    { 81, "A high-arching missile that breaks apart into several missiles, causing massive damage in a huge area." },
    { 83, "Increases the range of a nearby power block." },
    { 84, "Place on any type of terrain block to plant a farm that heals your hero when eaten." },
    { 85, "A standard light machine gun." },
    { 87, "A building block." },
    { 88, "A durable building block." },
    { 89, "A very durable building block." },
    { 92, "A rapid-fire turret with medium range and light damage." },
    { 93, "A long-range turret with good damage and armor piercing." },
    { 94, "A high-arching artillery that launches cannisters of poison gas." },
    { 95, "A rapid-fire missile launcher that shoots volleys of rockets over a large area." },
    { 96, "A huge, chained beast that attacks nearby units and goes berserk if the block is destroyed." },
    { 97, "A block of TNT that explodes on death and can be manually detonated." },
    { 98, "Creates a combat bonus and healing effect to nearby allied units. Stack to increase the range." },
    { 99, "Spawns level one units over time." },
    { 101, "Spawns level one units over time." },
    { 102, "Spawns level two units over time." },
    { 103, "Heals all allied units over time and makes them more resistant to stun, slow, and poison." },
    { 105, "Creates an aura that increases the attack damage and speed for all allied units" },
    { 106, "Randomly respawns nearby allied units that die nearby." },
    { 107, "Creates an aura that permanently decreases the hp of nearby enemy units." },
    { 109, "Creates an aura that slows and decreases accuracy for nearby enemy units." },
    { 110, "Creates an aura of fog around your units that causes ranged attacks to miss more often." },
    { 111, "A building block." },
    { 112, "A durable building block." },
    { 113, "A very durable building block." },
    { 115, "Creates an aura that provides extra damage, speed, and protection to allied units. Stack to increase the range." },
    { 116, "An erratic turret that randomly attacks nearby enemy units, damaging and slowing them." },
    { 117, "A turret that shoots an energy beam with moderate range and damage." },
    { 118, "A powerful turret that shoots a massive energy beam with excellent damage and armor piercing." },
    { 119, "Charges up over time and manually activated to create a massive explosion. Stack to increase the charge rate." },
    { 120, "Respawns a unit type after a several of them die within range. Stack to increase the range." },
    { 121, "Creates an aura that heals nearby allied units. Stack to increase the range." },
    { 122, "Permanently increases your hero's damage and hp when standing nearby (until a respawn). Stack to increase the range and effectiveness." },
    { 123, "A building block." },
    { 124, "A durable building block." },
    { 125, "A very durable building block." },
    { 127, "A rapid-fire energy turret with moderate range and damage." },
    { 128, "A long-range turret with high armor piercing and moderate damage." },
    { 129, "A synchronized turret with very long range that increases its AOE and damage when more are built (up to four)." },
    { 130, "A very powerful turret that shoots massive balls of plasma, which explode on impact." },
    { 131, "A turret that stuns all units within the targeted area." },
    { 132, "Units will spawn at the forward-most portal block instead of at the barracks." },
    { 133, "A block that can be detonated and automatically destroys nearby units." },
    { 134, "A block that can be activated to teleport all nearby allied units back to the barracks." },
    { 135, "A turret with moderate range and damage, and a chance to poison." },
    { 136, "A turret that attacks all enemy units in range with a chance to poison." },
    { 137, "A powerful turret that creates huge explosions of energy, damaging, slowing, and poisoning enemy units." },
};

// A row here is what gives an entry a weapon, whatever its category: the barracks part 22 has one,
// the turrets 96, 132 and 134 have none. KEEP marks a value the row does not set, which is not the
// same as writing 0. Positional rows follow the order of the named ones, so id 2 reads as range 0,
// damage 90 to 100, aoe 150, force 1 and armor piercing 0.4. Distances count 50 to a cell, as 400
// is 8 cells for the target lights; the Mortar therefore reaches 16 cells, but not targets nearer
// than 3.
const WeaponTemplate kWeaponRows[] = {
    { 2, 0, KEEP, 90, 100, 150, 1, 0.4f, KEEP, KEEP },
    { 3, 0, KEEP, 80, 100, 150, 0.5f, KEEP, KEEP, KEEP },
    { 22, 400, KEEP, 0.5f, 1, 0, KEEP, 0, 0.2f, PROJECTILE_BULLET },
    { .id = 76, .range = 600, .minRange = KEEP, .minDamage = 3, .maxDamage = 4, .aoe = 0, .force = KEEP, .armorPiercing = 0,
      .coolDownDuration = 0.2f, .projectileType = PROJECTILE_BULLET, .startSounds = { "attack_ranged_mg_shot7.wav" } },
    { .id = 77, .range = 750, .minRange = KEEP, .minDamage = 14, .maxDamage = 16, .aoe = 0, .force = KEEP, .armorPiercing = 0.3f,
      .coolDownDuration = 0.4f, .projectileType = PROJECTILE_BULLET, .startSounds = { "attack_ranged_heavy_mg1.wav" } },
    { .id = 78, .range = 250, .minRange = KEEP, .minDamage = 6, .maxDamage = 10, .aoe = 0, .force = KEEP, .armorPiercing = 0.5f,
      .coolDownDuration = 0.1f, .projectileType = PROJECTILE_FLAME, .rangeLimit = 250, .impactFlag = true,
      .loopSound = "attack_ranged_flame_thrower_loop.wav" },
    { .id = 79, .range = 800, .minRange = 150, .minDamage = 60, .maxDamage = 65, .aoe = 150, .force = 0.8f, .armorPiercing = 0.4f,
      .coolDownDuration = 6, .projectileType = PROJECTILE_SHELL, .startSounds = { "attack_ranged_artillery1.wav" } },
    { .id = 80, .range = 900, .minRange = KEEP, .minDamage = 160, .maxDamage = 180, .aoe = 0, .force = KEEP, .armorPiercing = 0.6f,
      .coolDownDuration = 6, .projectileType = PROJECTILE_BULLET, .startSounds = { "attack_ranged_cannon1.wav" } },
    { .id = 81, .range = 1500, .minRange = 700, .minDamage = 90, .maxDamage = 100, .aoe = 150, .force = 0.65f, .armorPiercing = 0.4f,
      .coolDownDuration = 8, .projectileType = PROJECTILE_MULTIPLE_WARHEAD, .startSounds = { "attack_ranged_artillery2.wav" } },
    { .id = 85, .range = 600, .minRange = KEEP, .minDamage = 2, .maxDamage = 3, .aoe = 0, .force = KEEP, .armorPiercing = 0,
      .coolDownDuration = 0.2f, .projectileType = PROJECTILE_BULLET, .startSounds = { "attack_ranged_mg7.wav" } },
    { .id = 86, .range = KEEP, .minRange = KEEP, .minDamage = 240, .maxDamage = 250, .aoe = 200, .force = 1.6f, .armorPiercing = 0.8f,
      .coolDownDuration = KEEP, .projectileType = KEEP, .firstCatalogueFloat = 1 },
    { .id = 92, .range = 500, .minRange = KEEP, .minDamage = 2, .maxDamage = 3, .aoe = 0, .force = KEEP, .armorPiercing = 0,
      .coolDownDuration = 0.2f, .projectileType = PROJECTILE_BULLET, .startSounds = { "attack_ranged_mg_shot7.wav" } },
    { .id = 93, .range = 700, .minRange = KEEP, .minDamage = 14, .maxDamage = 16, .aoe = 0, .force = KEEP, .armorPiercing = 0.3f,
      .coolDownDuration = 0.4f, .projectileType = PROJECTILE_BULLET, .startSounds = { "attack_ranged_heavy_mg3.wav" } },
    { .id = 94, .range = 750, .minRange = 200, .minDamage = 14, .maxDamage = 16, .aoe = 200, .force = 0, .armorPiercing = 1,
      .coolDownDuration = 8, .projectileType = PROJECTILE_GAS_CANISTER, .spread = 100, .slowChance = 0.75f, .slowDuration = 6,
      .poisonChance = 1, .startSounds = { "attack_ranged_artillery1.wav" } },
    { .id = 95, .range = 800, .minRange = 100, .minDamage = 20, .maxDamage = 24, .aoe = 150, .force = 0.6f, .armorPiercing = 0.3f,
      .coolDownDuration = 0.15f, .projectileType = PROJECTILE_ROCKET, .spread = 100, .groupSize = 8, .reloadDuration = 8,
      .startSounds = { "attack_ranged_rocket1.wav" } },
    { 97, KEEP, KEEP, 150, 160, 250, 1.6f, 0.4f, KEEP, KEEP },
    { .id = 116, .range = 500, .minRange = KEEP, .minDamage = 8, .maxDamage = 10, .aoe = 0, .force = KEEP, .armorPiercing = 0.5f,
      .coolDownDuration = 0.3f, .projectileType = PROJECTILE_BULLET, .slowChance = 1, .slowDuration = 3,
      .startSounds = { "attack_ranged_electric_blast5.wav" } },
    { .id = 117, .range = 650, .minRange = KEEP, .minDamage = 20, .maxDamage = 24, .aoe = 50, .force = 0, .armorPiercing = 0.5f,
      .coolDownDuration = 2, .projectileType = PROJECTILE_BULLET,
      .startSounds = { "attack_ranged_electric_shot5.wav", "attack_ranged_electric_shot6.wav", "attack_ranged_electric_shot7.wav" } },
    { .id = 118, .range = 850, .minRange = KEEP, .minDamage = 120, .maxDamage = 140, .aoe = 150, .force = 0.8f, .armorPiercing = 0.8f,
      .coolDownDuration = 8, .projectileType = PROJECTILE_BULLET, .startSounds = { "attack_ranged_electric_blast6.wav" } },
    { .id = 119, .range = KEEP, .minRange = KEEP, .minDamage = 160, .maxDamage = 160, .aoe = 400, .force = 0, .armorPiercing = 1,
      .coolDownDuration = KEEP, .projectileType = KEEP, .stunChance = 1, .stunDuration = 8 },
    { .id = 127, .range = 600, .minRange = KEEP, .minDamage = 4, .maxDamage = 5, .aoe = 50, .force = 0, .armorPiercing = 0.3f,
      .coolDownDuration = 0.15f, .projectileType = PROJECTILE_BULLET, .startSounds = { "attack_ranged_laser_shot2.wav" } },
    { .id = 128, .range = 900, .minRange = KEEP, .minDamage = 1, .maxDamage = 1, .aoe = 0, .force = KEEP, .armorPiercing = 0.9f,
      .coolDownDuration = 0.1f, .projectileType = PROJECTILE_BULLET, .loopSound = "attack_ranged_laser_loop.wav" },
    { .id = 129, .range = 10000, .minRange = KEEP, .minDamage = 23, .maxDamage = 25, .aoe = 50, .force = 0.5f, .armorPiercing = 0.5f,
      .coolDownDuration = 10, .projectileType = PROJECTILE_BULLET, .startSounds = { "attack_ranged_orbital.wav" } },
    { .id = 130, .range = 850, .minRange = KEEP, .minDamage = 120, .maxDamage = 130, .aoe = 180, .force = 1.6f, .armorPiercing = 0.8f,
      .coolDownDuration = 8, .projectileType = PROJECTILE_PLASMA, .startSounds = { "attack_ranged_heavy_plasma2.wav" } },
    { .id = 131, .range = 500, .minRange = KEEP, .minDamage = 6, .maxDamage = 8, .aoe = 150, .force = 0, .armorPiercing = 1,
      .coolDownDuration = 10, .projectileType = PROJECTILE_BULLET, .stunChance = 1, .stunDuration = 6,
      .startSounds = { "attack_ranged_stasis1.wav" } },
    { 133, KEEP, KEEP, 50, 60, 300, 0, 1, KEEP, KEEP },
    { .id = 135, .range = 600, .minRange = KEEP, .minDamage = 14, .maxDamage = 16, .aoe = 50, .force = 0, .armorPiercing = 0.3f,
      .coolDownDuration = 2, .projectileType = PROJECTILE_BULLET, .poisonChance = 0.3f,
      .startSounds = { "attack_ranged_dark3.wav", "attack_ranged_dark4.wav" } },
    { .id = 136, .range = 600, .minRange = KEEP, .minDamage = 18, .maxDamage = 20, .aoe = 50, .force = 0.7f, .armorPiercing = 0.4f,
      .coolDownDuration = 2.5f, .projectileType = PROJECTILE_BULLET, .poisonChance = 0.6f,
      .startSounds = { "attack_ranged_dark5.wav", "attack_ranged_dark6.wav" } },
    { .id = 137, .range = 750, .minRange = KEEP, .minDamage = 92, .maxDamage = 96, .aoe = 150, .force = 2, .armorPiercing = 0.7f,
      .coolDownDuration = 8, .projectileType = PROJECTILE_BULLET, .slowChance = 1, .slowDuration = 5, .poisonChance = 1,
      .startSounds = { "attack_ranged_dark9.wav" } },
    // The target lights never attack: their range bounds their aim and their aoe is the reach
    // of the terrain light they move. Every other value stays the weapon's initial one.
    { .id = BLOCK_PLACE_TARGET_LIGHT, .range = TARGET_LIGHT_RANGE, .aoe = TARGET_LIGHT_REACH },
    { .id = BLOCK_FOLLOW_TARGET_LIGHT, .range = TARGET_LIGHT_RANGE, .aoe = TARGET_LIGHT_REACH },
};
// clang-format on

void applyRow(BuildableObject& entry, const BlockRow& row)
{
    // Plain values are copied whether or not the row spelled them out, so a short row writes the
    // BlockRow defaults over what the constructor had set. For id 20 that means unlock level 0,
    // required level 1 and texture -1.
    entry.name = row.name;
    entry.race = row.race;
    entry.category = row.category;
    entry.hidden = row.hidden;
    entry.unlockLevel = row.unlockLevel;
    entry.requiredLevel = row.requiredLevel;
    entry.buildLimit = row.buildLimit;
    // Without a price no currency is recorded at all, instead of an amount of 0. Power Block 75
    // has 0 for both amounts, so neither set call runs for it. Both price objects are used without
    // a null test and must exist as soon as the entry is constructed.
    if (row.unlockPrice > 0) {
        entry.unlockPrice->set(RARE_MINERALS, row.unlockPrice);
    }
    // Independent of the unlock price: a row may carry one amount without the other, so the two
    // tests must stay separate.
    if (row.buildCost > 0) {
        entry.buildCost->set(MINERALS, row.buildCost);
    }
    entry.icon = row.icon;
    entry.buildSound = row.buildSound;
    entry.iconOffsetX = row.iconOffsetX;
    entry.iconOffsetY = row.iconOffsetY;
    entry.textureIndex = row.textureIndex;
}

// Makes the entry of the id: the listed values or a hidden placeholder, its description and
// its ready template weapon.
EntryPointer makeEntry(int32_t id, int32_t kind, const BlockRow* row)
{
    // The entry is owned from the moment it is created, and ownership passes to the caller on
    // return. Owner and kind are set before the row is looked at, so placeholders carry them too.
    EntryPointer entry(new BuildableObject(id));
    entry->ownerPlayer = -1;
    entry->kind = kind;
    // A null row is an expected case, not an error: it is how unlisted ids and the two target
    // lights arrive here.
    if (row != nullptr) {
        applyRow(*entry, *row);
    } else {
        // Hiding is all that happens to a placeholder at this point; its other values stay as
        // constructed. Id 21 lies in the block range but has no row, so its slot holds a real,
        // hidden object and not null.
        entry->hidden = true;
    }
    // Looked up by id and not through the row, so a placeholder would get a description as well if
    // one were listed for it.
    if (const DescriptionRow* description = findRow(kDescriptions, id)) {
        entry->description = description->text;
    }
    // Has to come after applyRow, so that the entry returns to its starting unlock state with the
    // row's unlock level, price and hidden flag already in place.
    entry->resetUnlocked();
    // Also independent of the row. The target lights depend on this: they are built with a null
    // row and still receive the range and reach listed for them.
    if (const WeaponTemplate* weaponRow = findRow(kWeaponRows, id)) {
        entry->weapon = makeTemplateWeapon(*weaponRow);
        // The weapon is made from the template first and then readied with the id and kind of its
        // entry, so that it is usable before the first reset. The pointer is dereferenced at once
        // and must not be null here.
        readyTemplateWeapon(*entry->weapon, id, kind);
    }
    return entry;
}

} // namespace

// Empties the table but keeps the table object, so it can be called twice in a row, before the
// first build, or ahead of another build. Pointers obtained from getBuildableObject must not be
// used afterwards.
void releaseBuildableCatalogue()
{
    table().release();
}

// Slots are filled in three passes: the numbered blocks, the target lights, then the face add-ons.
// That makes 118, 2 and 4 entries, 124 in total. Ids 0, 5 to 19, 138, 139 and 142 to 254 get no
// entry and stay null.
void buildBuildableCatalogue()
{
    // The old entries go before any new one is made, so two entries with the same id never exist
    // side by side. This also makes a repeated build start from empty slots.
    releaseBuildableCatalogue();
    std::vector<EntryPointer>& entries = table().entries;
    // Creates 255 null slots up front. The loops below index without a bounds check, so every id
    // constant they use must stay below BUILDABLE_TABLE_SIZE.
    entries.resize(BUILDABLE_TABLE_SIZE);
    // Walks the whole id range and not the rows, so gaps in the table get placeholders. A block
    // added after 137 needs LAST_BLOCK_ID raised, or its row is never looked up; raised as far as
    // 140, the range would run into the target lights.
    for (int32_t id = FIRST_BLOCK_ID; id <= LAST_BLOCK_ID; ++id) {
        EntryPointer entry = makeEntry(id, BUILDABLE_BLOCK, findRow(kBlockRows, id));
        // Must precede the move below, which leaves the local pointer empty.
        entry->retainModels();
        entries[static_cast<size_t>(id)] = std::move(entry);
    }
    for (int32_t id : kEntriesPastTheRun) {
        // The null row makes the light a hidden placeholder without name or price. Its weapon
        // still comes from kWeaponRows, with range 400 and aoe 150.
        EntryPointer entry = makeEntry(id, BUILDABLE_BLOCK, nullptr);
        entry->retainModels();
        entries[static_cast<size_t>(id)] = std::move(entry);
    }
    // Runs through id 4, although the rows end at 3, so the last add-on slot holds a hidden
    // placeholder and not null.
    for (int32_t id = FIRST_FACE_ADDON_ID; id <= LAST_FACE_ADDON_ID; ++id) {
        EntryPointer entry = makeEntry(id, BUILDABLE_FACE_ADDON, findRow(kAddonRows, id));
        // Called in this loop only, not for blocks. It comes once makeEntry has finished, so it
        // sees the row's values, the description and any weapon, and it comes before the models
        // are retained.
        entry->onDefinitionComplete();
        entry->retainModels();
        entries[static_cast<size_t>(id)] = std::move(entry);
    }
}

// The pointer is borrowed: the table keeps ownership, and a rebuild on profile load invalidates
// it, so look the entry up again instead of storing it across loads. A non-null result does not
// prove a listed entry, because a gap such as 21 returns its hidden placeholder; check the hidden
// flag where that matters.
BuildableObject* getBuildableObject(int32_t id)
{
    return table().at(id);
}

// Works on the existing entries and rebuilds nothing, so pointers to them stay valid. Before the
// first build or after a release there are no slots and the loop does nothing.
void resetBuildableCatalogue(bool clearCounts)
{
    // The built counts are cleared in one call for the whole catalogue, so this stands outside the
    // loop over the entries.
    if (clearCounts) {
        clearBuiltCounts();
    }
    // Read once before the loop, so that one answer applies to the whole table.
    const bool unrestricted = isUnrestrictedBuild();
    for (const EntryPointer& entry : table().entries) {
        // Normal for this table: 131 of its 255 slots never receive an entry.
        if (entry == nullptr) {
            continue;
        }
        // Without clearCounts the current enabled state is left alone. With it, an unrestricted
        // build enables every entry, hidden placeholders included, while otherwise an entry with
        // enabledByDefault false is switched off even if it had been enabled during play.
        if (clearCounts) {
            entry->enabled = unrestricted || entry->enabledByDefault;
        }
        // Done for both kinds of reset, so no reload still running from earlier play carries over
        // into the next game.
        entry->startReload(true);
        // Many entries have no weapon, among them terrain, structures and even some turrets such
        // as the Beast Block, so the category cannot replace this test.
        if (entry->weapon != nullptr) {
            entry->weapon->makeReady();
        }
    }
}
