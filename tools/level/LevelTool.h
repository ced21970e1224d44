// LevelTool: the missions' level files. A level is a saved game's file written by the game's
// own saved-game writer: the header with the terrain's size, hour, map type and seed, then the
// cells that differ from what the map generates (block records and removals). The tool reads
// a small text description, builds the terrain the way the game does (the map's columns, then
// its trees and mineral cubes, then the description's edits), and writes that terrain; it also
// turns a level file back into a description, so a level can be edited and written again.
//
// Description lines (one statement a line, "#" starts a comment):
//   size W H D                     cells along x, y and z (1 to 255 each)
//   map TYPE                       the terrain map type (0 to 19)
//   seed S                         the map's seed (0 to 100000)
//   hour H                         the battle's hour of day (0 to 23)
//   growth 0|1                     whether the map's trees and mineral cubes grow (default 1)
//   fill TYPE X0 Y0 Z0 [X1 Y1 Z1]  every cell of the box holds a new block of the type code
//   clear X0 Y0 Z0 [X1 Y1 Z1]      every cell of the box is emptied
//   pad TYPE X0 Z0 X1 Z1 [LEVEL]   levels the columns of the box: a surface of the type at level
//                                  LEVEL - 1 over the ground below it (its holes, liquid and trees
//                                  filled with the type), nothing from LEVEL up; without LEVEL,
//                                  the level at which the map's column at the box's centre ends
//   wall TYPE X0 Z0 X1 Z1 H        every column of the box gets H blocks of the type on its highest
//                                  block (as many as fit under the grid's top)
//   block ID TYPE X Y Z            one block of the type code that keeps the id (a start marker,
//                                  a trigger block, a resource block a script names); Y may be
//                                  "ground": the level above the column's highest block
// size, map and seed are required, each once; the edits apply in their order. A named id must
// lie above every serial number the generation hands out and appear once; the other stored
// blocks take ids above the named ones.
//
// A dump keeps every stored cell, its type code and its block's id, as "clear" and "block"
// lines under "growth 0"; colours, hit points, face add-ons and structures come back as the
// blocks' defaults when such a description is written again.
//
// Threads: the game thread's world state (serial numbers, the cosmetic generator, the game
// state module) is used and reset; nothing else may build a world at the same time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct LevelDescription {
    struct Edit {
        enum class Kind { fill, clear, named, pad, wall };
        Kind kind = Kind::fill;
        std::int32_t typeCode = 0;
        std::int32_t id = -1;
        std::int32_t from[3] {};
        std::int32_t to[3] {};
        // A pad's level (-1: the map's) or a wall's height; a named block's "ground" level (true).
        std::int32_t level = -1;
        bool onGround = false;
        // The description line, for messages.
        std::int32_t line = 0;
    };

    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t depth = 0;
    std::int32_t mapType = -1;
    std::int32_t seed = -1;
    std::int32_t hour = 12;
    bool growth = true;
    std::vector<Edit> edits;
};

// A named block of a written level, as the checks and the dump see it.
struct LevelBlock {
    std::int32_t id = -1;
    std::int32_t typeCode = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;
};

class LevelTool {
public:
    static constexpr std::int32_t maxMapType = 19;
    static constexpr std::int32_t maxSeed = 100000;
    static constexpr std::int32_t hoursPerDay = 24;
    // The cosmetic generator's seed while a level is built, so block tints (stored in the
    // records) are the same on every run.
    static constexpr std::int32_t tintSeed = 5150;

    // Reads a description; false with the reason (and its line) in `error`.
    static bool parse(const std::string& text, LevelDescription& out, std::string& error);
    // The level file's bytes; empty with the reason in `error` when the description cannot be
    // built (a cell outside the grid, a type code no block has, an id that clashes).
    static std::vector<std::uint8_t> build(const LevelDescription& description, std::string& error);
    // A level file as a description; false with the reason when the bytes are no whole level.
    static bool dump(const std::vector<std::uint8_t>& bytes, std::string& text, std::string& error);
    // The block records of a level file in file order; empty for bytes that are no whole level.
    static std::vector<LevelBlock> blockRecords(const std::vector<std::uint8_t>& bytes);
    // Reads the description file and writes "<its name>.dat" into the folder; a refused
    // description writes nothing. False with the reason.
    static bool writeLevel(const std::string& descriptionPath, const std::string& folder, std::string& error);
};
