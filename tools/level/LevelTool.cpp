/*
 * Turns a text description of a level into saved-game bytes, and such bytes back into text.
 * Writing runs parse, then build, which lays out the map's terrain, applies the edits in order,
 * renumbers the unnamed blocks, checks the named ones and calls the saved-game writer. Reading
 * back walks the variable-length records after the header, either as text lines or as a list of
 * blocks. Building works on process-wide state (serial numbers, the cosmetic seed, game settings),
 * so build resets the world before and after, and two guard objects put the seed and settings
 * back. Failures travel as a false or empty result, with messages about a description line
 * starting with its number.
 */
#include "tools/level/LevelTool.h"

#include "engine/core/Object.h"
#include "engine/core/RandomGenerator.h"
#include "engine/resources/SerialNumbers.h"
#include "game/flow/GameState.h"
#include "game/flow/SavedGames.h"
#include "game/world/Block.h"
#include "game/world/BlockFactory.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainMap.h"
#include "game/world/WorldReset.h"
#include "tools/DescriptionText.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

namespace {

// Team and player given to each block that placeNew creates.
constexpr std::int32_t neutralTeam = 0;
constexpr std::int32_t noPlayer = -1;
// A removal record's first byte.
constexpr std::uint8_t removalMarker = 0;

std::string lineError(std::int32_t line, const std::string& text)
{
    return "line " + std::to_string(line) + ": " + text;
}

// Assembles a little-endian number: the bytes 2C 01 00 00 give 300. Each byte is widened to
// unsigned before its shift, so a high top byte never shifts into a sign bit. There is no bounds
// check; the caller must know that four bytes exist from `at` on.
std::int32_t readInt32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8
        | static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

// The terrain as the game builds a battlefield: the map's natural columns, then (at the
// additions stage) the map's trees and mineral cubes and the description's edits. It is never
// made live: nothing falls, no event is raised and no face is built, since only its cells are
// written.
class LevelTerrain : public Terrain {
public:
    LevelTerrain()
        : Terrain(0, 0, 0)
    {
    }
    // The highest serial number the natural columns took.
    std::int32_t layOut(const LevelDescription& description)
    {
        // The grid must exist before generate fills it, and the snapshot flag is raised for the
        // generate call alone.
        createGrid(description.width, description.height, description.depth);
        loadingSnapshot = true;
        generate(description.mapType, description.seed);
        loadingSnapshot = false;
        // Sampled before any growth, so trees and mineral cubes get numbers above it.
        // renumberUnnamed relies on this split to tell the natural columns, which keep their ids,
        // from the blocks it has to number anew.
        const std::int32_t natural = currentSerialNumber();
        // The stage stays at additions after this method returns, so the description's edits are
        // applied in it as well, whether or not growth is on.
        buildStage = buildStageAdditions;
        if (description.growth) {
            growTrees();
            placeMineralCubes();
        }
        return natural;
    }
};

// Every distinct block of the terrain with the cells it fills.
std::map<const Block*, std::int32_t> distinctBlocks(const Terrain& terrain)
{
    // Keyed by address, so a block met in several cells is one entry with a higher count.
    // Iteration follows addresses, which vary between runs; use the result for counting, not for
    // anything whose order reaches the level's bytes.
    std::map<const Block*, std::int32_t> blocks;
    terrain.forEachBlockInGridOrder([&](const Block& block) { ++blocks[&block]; });
    return blocks;
}

// The caller must have checked that three words exist from `first` on. On failure the axes before
// the bad word have already been written.
bool readCell(const std::vector<std::string>& words, std::size_t first, std::int32_t (&cell)[3])
{
    for (std::size_t axis = 0; axis < 3; ++axis) {
        if (!parseDescriptionInt(words[first + axis], cell[axis]))
            return false;
    }
    return true;
}

// Reads "X0 Y0 Z0 [X1 Y1 Z1]" from the word `first` on; a single cell is a box of one.
bool readBox(const std::vector<std::string>& words, std::size_t first, LevelDescription::Edit& edit)
{
    // Unsigned arithmetic: `first` must not exceed the word count. "fill" checks for two words
    // before calling with 2, "clear" always has its own keyword, and "block" calls only with six
    // words, which leaves exactly three here.
    const std::size_t count = words.size() - first;
    if (count != 3 && count != 6)
        return false;
    if (!readCell(words, first, edit.from))
        return false;
    if (count == 3) {
        std::copy(std::begin(edit.from), std::end(edit.from), std::begin(edit.to));
        return true;
    }
    return readCell(words, first + 3, edit.to);
}

// Cells count from zero and the upper bound is excluded: a width of 16 accepts x from 0 to 15.
bool insideGrid(const LevelDescription& description, const std::int32_t (&cell)[3])
{
    return cell[0] >= 0 && cell[0] < description.width && cell[1] >= 0 && cell[1] < description.height && cell[2] >= 0
        && cell[2] < description.depth;
}

// The saved-game writer reads the game's settings and the hour from the game state module and
// its hooks: a level is a campaign battle with no money and no time played, at its own hour.
class LevelWriterSettings {
public:
    // The old values are copied in the initializer list, before the body overwrites them. The hour
    // hook captures its number by value, so it doesn't depend on the constructor's argument
    // staying alive.
    explicit LevelWriterSettings(std::int32_t hour)
        : saved(gameState())
        , savedHour(savedGameHooks().hourOfDay)
    {
        GameStateModule& module = gameState();
        module.gameType = GAME_TYPE_CAMPAIGN;
        module.difficulty = 0;
        module.matchSeconds = 0;
        savedGameHooks().hourOfDay = [hour] { return hour; };
    }
    // Restores on every way out of the scope, so a refused edit leaves the process's settings as
    // they were.
    ~LevelWriterSettings()
    {
        GameStateModule& module = gameState();
        module.gameType = saved.gameType;
        module.difficulty = saved.difficulty;
        module.matchSeconds = saved.matchSeconds;
        savedGameHooks().hourOfDay = savedHour;
    }
    // A copy would restore the settings a second time, possibly over newer values.
    LevelWriterSettings(const LevelWriterSettings&) = delete;
    LevelWriterSettings& operator=(const LevelWriterSettings&) = delete;

private:
    // Holds just the three fields the constructor changes; a further field overridden there must
    // be added here and to the destructor too.
    struct Fields {
        explicit Fields(const GameStateModule& module)
            : gameType(module.gameType)
            , difficulty(module.difficulty)
            , matchSeconds(module.matchSeconds)
        {
        }
        std::int32_t gameType;
        std::int32_t difficulty;
        decltype(GameStateModule::matchSeconds) matchSeconds;
    };
    Fields saved;
    std::function<std::int32_t()> savedHour;
};

// Block tints come from the cosmetic generator: it runs from a fixed seed while a level is
// built, and from the seed it had afterwards.
class FixedTints {
public:
    // The current seed is read in the initializer list, before the body replaces it; the
    // destructor hands the same optional back.
    FixedTints()
        : previous(runSeed())
    {
        setRunSeed(LevelTool::tintSeed);
    }
    ~FixedTints() { setRunSeed(previous); }
    FixedTints(const FixedTints&) = delete;
    FixedTints& operator=(const FixedTints&) = delete;

private:
    std::optional<std::int32_t> previous;
};

// Places a new block of the type in the cell; false with the reason.
// The ids the description names: blocks the edits make without a name skip them.
using ReservedIds = std::set<std::int32_t>;

// Creates a neutral block and puts it into the cell. Until the terrain accepts it, the unique_ptr
// owns it, so a refusal destroys it on return. Cells placed earlier by the same edit stay placed;
// build gives up the whole terrain on the first false.
bool placeNew(Terrain& terrain, const LevelDescription::Edit& edit, std::int32_t x, std::int32_t y, std::int32_t z,
    const ReservedIds& reserved, std::string& error)
{
    std::unique_ptr<Block> made = createBlock(&terrain, edit.typeCode, neutralTeam, noPlayer);
    if (made == nullptr) {
        error = lineError(edit.line, "no block has the type code " + std::to_string(edit.typeCode));
        return false;
    }
    Block* block = terrain.replaceCellWithBlock(made.get(), x, y, z);
    if (block == nullptr) {
        error = lineError(edit.line,
            "the cell " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z)
                + " refuses a block of type " + std::to_string(edit.typeCode));
        return false;
    }
    // The terrain has taken the block, so ownership must be given up here, or it would be deleted
    // while still standing in the grid.
    made.release();
    // The grid's bottom layer is marked indestructible, whichever kind of edit put the block
    // there.
    if (y == 0)
        block->indestructible = true;
    if (edit.kind == LevelDescription::Edit::Kind::named) {
        block->id = edit.id;
    } else {
        // An unnamed block must not hold an id that a "block" line claims, even one further down
        // the description. With 120 and 121 reserved, a block that was numbered 120 draws new
        // serial numbers until it gets one outside the set.
        while (reserved.count(block->id) != 0)
            block->id = nextSerialNumber();
    }
    return true;
}

// The level at which the map's natural column ends, as generation lays it out.
std::int32_t naturalLevel(const Terrain& terrain, std::int32_t x, std::int32_t z)
{
    constexpr std::int32_t lowestColumn = 2;
    constexpr std::int32_t topMargin = 3;
    // In a grid 32 high, a map height of 30.7 truncates to 30 and is clamped to 29, while 0.4
    // becomes 2. The inner max keeps the upper bound from falling below the lower one, which
    // std::clamp forbids: a grid 4 high would otherwise give 1 as the top.
    const std::int32_t n = Terrain::truncateToInt(terrain.getMap()->getHeight(x, z));
    return std::clamp(n, lowestColumn, std::max(lowestColumn, terrain.gridHeight() - topMargin));
}

// Rebuilds each column of the box around one common level. With level 5, cells from 5 up are
// emptied, cell 4 always gets a new block of the type, and cells 1 to 3 are replaced only where
// they are empty, liquid or tree. Layer 0 is never touched.
bool applyPad(Terrain& terrain, const LevelDescription::Edit& edit, const ReservedIds& reserved, std::string& error)
{
    // Without a level of its own the pad takes the natural level at the box's middle column,
    // rounded down: x from 4 to 7 samples x 5. It comes from the map's heights, not the blocks, so
    // earlier edits do not move it.
    const std::int32_t level = edit.level >= 0
        ? edit.level
        : naturalLevel(terrain, (edit.from[0] + edit.to[0]) / 2, (edit.from[2] + edit.to[2]) / 2);
    for (std::int32_t x = edit.from[0]; x <= edit.to[0]; ++x) {
        for (std::int32_t z = edit.from[2]; z <= edit.to[2]; ++z) {
            for (std::int32_t y = 1; y < terrain.gridHeight(); ++y) {
                const Block* held = terrain.blockAt(x, y, z);
                if (y >= level) {
                    terrain.removeBlockAt(x, y, z);
                } else if (y + 1 < level && held != nullptr && held->liquid == 0 && held->kind != BlockKind::tree) {
                    // Under the pad's surface the ground stays as it is; only holes are filled.
                    continue;
                } else if (!placeNew(terrain, edit, x, y, z, reserved, error)) {
                    return false;
                }
            }
        }
    }
    return true;
}

// Measures each column separately, so the wall's top follows the ground instead of being level.
bool applyWall(Terrain& terrain, const LevelDescription::Edit& edit, const ReservedIds& reserved, std::string& error)
{
    for (std::int32_t x = edit.from[0]; x <= edit.to[0]; ++x) {
        for (std::int32_t z = edit.from[2]; z <= edit.to[2]; ++z) {
            // Trees give way to the wall.
            std::int32_t top = terrain.gridHeight() - 1;
            // Scans down past empty cells and trees to the highest other block. In a column
            // without one, top ends at -1 and the wall starts at layer 0.
            while (top >= 0
                && (terrain.blockAt(x, top, z) == nullptr || terrain.blockAt(x, top, z)->kind == BlockKind::tree))
                --top;
            // With top at 10 and a height of 4, the wall fills 11 to 14. In a grid 32 high with
            // top at 29, only 30 and 31 fit and the rest is dropped without an error.
            const std::int32_t end = std::min(terrain.gridHeight(), top + 1 + edit.level);
            for (std::int32_t y = top + 1; y < end; ++y) {
                if (!placeNew(terrain, edit, x, y, z, reserved, error))
                    return false;
            }
        }
    }
    return true;
}

// Applies one edit; false with the reason.
bool applyEdit(Terrain& terrain, const LevelDescription::Edit& edit, const ReservedIds& reserved, std::string& error)
{
    using Kind = LevelDescription::Edit::Kind;
    // Pads and walls go first because their edits carry no y range: parse leaves both y values at
    // 0 and uses `level` instead, so the box loop below would treat them as a single layer.
    if (edit.kind == Kind::pad)
        return applyPad(terrain, edit, reserved, error);
    if (edit.kind == Kind::wall)
        return applyWall(terrain, edit, reserved, error);
    if (edit.kind == Kind::named && edit.onGround) {
        // The edit is const and its y is only a placeholder, so the level found goes into a copy.
        // It is looked up when the edit's turn comes, which means earlier fills, pads and walls
        // count. Unlike in applyWall, a tree counts as ground here.
        LevelDescription::Edit placed = edit;
        std::int32_t top = terrain.gridHeight() - 1;
        while (top >= 0 && terrain.blockAt(edit.from[0], top, edit.from[2]) == nullptr)
            --top;
        // The scan stopped at the topmost cell, so there is no layer left above it. An empty
        // column gives top -1 and the block lands on layer 0.
        if (top + 1 >= terrain.gridHeight()) {
            error = lineError(edit.line, "the column of block " + std::to_string(edit.id) + " is full");
            return false;
        }
        placed.from[1] = placed.to[1] = top + 1;
        return placeNew(terrain, placed, placed.from[0], placed.from[1], placed.from[2], reserved, error);
    }
    // Both corners are included. A named block passes through here as a box of one cell, since
    // parse accepts only a single cell for it.
    for (std::int32_t x = edit.from[0]; x <= edit.to[0]; ++x) {
        for (std::int32_t y = edit.from[1]; y <= edit.to[1]; ++y) {
            for (std::int32_t z = edit.from[2]; z <= edit.to[2]; ++z) {
                if (edit.kind == Kind::clear) {
                    terrain.removeBlockAt(x, y, z);
                    continue;
                }
                if (!placeNew(terrain, edit, x, y, z, reserved, error))
                    return false;
            }
        }
    }
    return true;
}

// The blocks the level stores without a name (trees, mineral cubes, the edits' blocks) take
// ids above every named one, in cell order, so the numbers the game hands out before it reads
// a level (natural blocks, and whatever a mission's set-up makes first) stay clear of them.
void renumberUnnamed(Terrain& terrain, std::int32_t generatedSerials, const ReservedIds& reserved)
{
    // The set is sorted, so its last element is the highest named id. With 900 generated serials
    // and the names 905 and 950, the unnamed blocks become 951, 952 and so on.
    std::int32_t next = std::max(generatedSerials, reserved.empty() ? 0 : *reserved.rbegin());
    std::set<const Block*> seen;
    for (std::int32_t x = 0; x < terrain.gridWidth(); ++x) {
        for (std::int32_t y = 0; y < terrain.gridHeight(); ++y) {
            for (std::int32_t z = 0; z < terrain.gridDepth(); ++z) {
                Block* block = terrain.blockAt(x, y, z);
                // A block filling several cells is numbered at the first one reached; without
                // `seen` it would use up a number for each cell.
                if (block == nullptr || block->shared != 0 || !seen.insert(block).second)
                    continue;
                // Ids up to generatedSerials belong to the natural columns and stay, as do the
                // named ones.
                if (block->id > generatedSerials && reserved.count(block->id) == 0)
                    block->id = ++next;
            }
        }
    }
}

// Every named block must be the one block of its cell with its id and lie above the
// generation's serial numbers.
bool checkNamedBlocks(
    const Terrain& terrain, const LevelDescription& description, std::int32_t generatedSerials, std::string& error)
{
    // Counts blocks rather than cells, so a named block that fills several cells still counts
    // once.
    std::map<std::int32_t, std::int32_t> idCounts;
    for (const auto& [block, cells] : distinctBlocks(terrain)) {
        (void)cells;
        ++idCounts[block->id];
    }
    for (const LevelDescription::Edit& edit : description.edits) {
        if (edit.kind != LevelDescription::Edit::Kind::named)
            continue;
        // Comes before the counts because an id in the generated range may also belong to a
        // natural block, and the message should then give the range as the reason, not a
        // duplicate.
        if (edit.id <= generatedSerials) {
            error = lineError(edit.line,
                "the id " + std::to_string(edit.id) + " is not above the " + std::to_string(generatedSerials)
                    + " serial numbers the map's generation hands out");
            return false;
        }
        // Indexing the map adds a zero for an id no block holds, so a named block that a later
        // edit cleared or overwrote shows up as 0.
        if (idCounts[edit.id] == 0) {
            error = lineError(edit.line, "the block " + std::to_string(edit.id) + " was replaced by a later edit");
            return false;
        }
        if (idCounts[edit.id] != 1) {
            error = lineError(edit.line, "the id " + std::to_string(edit.id) + " names more than one block");
            return false;
        }
    }
    return true;
}

} // namespace

// Reads into a local description and moves it to `out` at the very end, so a refused text leaves
// the caller's description untouched. Parsing stops at the first bad line.
bool LevelTool::parse(const std::string& text, LevelDescription& out, std::string& error)
{
    LevelDescription description;
    std::set<std::string> seen;
    std::istringstream in(text);
    std::string line;
    std::int32_t number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the numbers in messages match the text as an
        // editor shows it.
        ++number;
        const std::vector<std::string> words = descriptionTokens(line);
        if (words.empty())
            continue;
        const std::string& what = words[0];
        // Handles the statements with one number. The value is written before its range is
        // checked, which does no harm because it goes into the local description or a local
        // variable, and a failure ends the parse.
        auto single = [&](std::int32_t& value, std::int32_t low, std::int32_t high) {
            if (seen.count(what) != 0) {
                error = lineError(number, "\"" + what + "\" is given twice");
                return false;
            }
            seen.insert(what);
            if (words.size() != 2 || !parseDescriptionInt(words[1], value) || value < low || value > high) {
                error = lineError(number,
                    "\"" + what + "\" takes one number from " + std::to_string(low) + " to " + std::to_string(high));
                return false;
            }
            return true;
        };
        if (what == "size") {
            if (seen.count(what) != 0) {
                error = lineError(number, "\"size\" is given twice");
                return false;
            }
            seen.insert(what);
            std::int32_t cell[3] {};
            if (words.size() != 4 || !readCell(words, 1, cell)) {
                error = lineError(number, "\"size\" takes three numbers");
                return false;
            }
            // Level records hold each coordinate in a single byte, so a grid side has to stay
            // within the format's limit.
            for (const std::int32_t side : cell) {
                if (side < 1 || side > SAVED_GAME_MAX_AXIS) {
                    error = lineError(number, "every side of the grid is 1 to " + std::to_string(SAVED_GAME_MAX_AXIS));
                    return false;
                }
            }
            description.width = cell[0];
            description.height = cell[1];
            description.depth = cell[2];
        } else if (what == "map") {
            if (!single(description.mapType, 0, maxMapType))
                return false;
        } else if (what == "seed") {
            if (!single(description.seed, 0, maxSeed))
                return false;
        } else if (what == "hour") {
            if (!single(description.hour, 0, hoursPerDay - 1))
                return false;
        } else if (what == "growth") {
            std::int32_t growth = 1;
            if (!single(growth, 0, 1))
                return false;
            description.growth = growth != 0;
        } else if (what == "pad" || what == "wall") {
            LevelDescription::Edit edit;
            const bool wall = what == "wall";
            edit.kind = wall ? LevelDescription::Edit::Kind::wall : LevelDescription::Edit::Kind::pad;
            edit.line = number;
            // The word count is tested first, so the indexing after it stays in range. "pad 3 4 4
            // 9 9" has six words and leaves the level at -1, the mark for the map's own level; a
            // wall needs its seventh word. An explicit level or height below 1 is refused.
            const bool read = (words.size() == 7 || (!wall && words.size() == 6))
                && parseDescriptionInt(words[1], edit.typeCode)
                && parseDescriptionInt(words[2], edit.from[0]) && parseDescriptionInt(words[3], edit.from[2])
                && parseDescriptionInt(words[4], edit.to[0]) && parseDescriptionInt(words[5], edit.to[2])
                && (words.size() == 6 || (parseDescriptionInt(words[6], edit.level) && edit.level >= 1));
            if (!read || edit.typeCode < BlockType::first || edit.typeCode > BlockType::last
                || edit.from[0] > edit.to[0] || edit.from[2] > edit.to[2]) {
                error = lineError(number, "\"" + what + "\" cannot be read: " + line);
                return false;
            }
            description.edits.push_back(edit);
        } else if (what == "fill" || what == "clear" || what == "block") {
            LevelDescription::Edit edit;
            edit.line = number;
            bool read = false;
            if (what == "fill") {
                edit.kind = LevelDescription::Edit::Kind::fill;
                read = words.size() >= 2 && parseDescriptionInt(words[1], edit.typeCode) && readBox(words, 2, edit);
            } else if (what == "clear") {
                edit.kind = LevelDescription::Edit::Kind::clear;
                read = readBox(words, 1, edit);
            } else {
                edit.kind = LevelDescription::Edit::Kind::named;
                // "block 950 12 4 ground 7" has its Y word replaced by "0" in a copy, so the
                // ordinary cell reader can take it; applyEdit later finds the real level. The
                // original line is still what an error message quotes.
                std::vector<std::string> cell = words;
                if (cell.size() == 6 && cell[4] == "ground") {
                    edit.onGround = true;
                    cell[4] = "0";
                }
                read = cell.size() == 6 && parseDescriptionInt(cell[1], edit.id)
                    && parseDescriptionInt(cell[2], edit.typeCode) && readBox(cell, 3, edit);
            }
            if (!read) {
                error = lineError(number, "\"" + what + "\" cannot be read: " + line);
                return false;
            }
            // "clear" has no type word and keeps the default code, so it is exempt from the range.
            if (edit.kind != LevelDescription::Edit::Kind::clear
                && (edit.typeCode < BlockType::first || edit.typeCode > BlockType::last)) {
                error = lineError(number,
                    "type codes are " + std::to_string(BlockType::first) + " to " + std::to_string(BlockType::last));
                return false;
            }
            // An early test that needs no terrain. The stricter limit depends on how many numbers
            // the map's generation uses, so checkNamedBlocks tests it once the level is built.
            if (edit.kind == LevelDescription::Edit::Kind::named && edit.id <= initialSerialNumber) {
                error = lineError(number, "block ids start above " + std::to_string(initialSerialNumber));
                return false;
            }
            // A reversed box would make the edit loops run zero times and do nothing without a
            // word, so it is refused here.
            for (std::size_t axis = 0; axis < 3; ++axis) {
                if (edit.from[axis] > edit.to[axis]) {
                    error = lineError(number, "a box runs from its low corner to its high corner");
                    return false;
                }
            }
            description.edits.push_back(edit);
        } else {
            error = lineError(number, "unknown statement \"" + what + "\"");
            return false;
        }
    }
    // "hour" and "growth" may be left out; the description's defaults, 12 and true, then apply.
    for (const char* required : { "size", "map", "seed" }) {
        if (seen.count(required) == 0) {
            error = std::string("the description has no \"") + required + "\" line";
            return false;
        }
    }
    // Waits until every line is read because "size" may come after the edits it limits.
    for (const LevelDescription::Edit& edit : description.edits) {
        if (!insideGrid(description, edit.from) || !insideGrid(description, edit.to)) {
            error = lineError(edit.line, "the cells lie outside the grid");
            return false;
        }
    }
    out = std::move(description);
    return true;
}

// Runs the whole build in an inner scope between two world resets. Empty bytes mean that no level
// came out; callers test for that rather than for the error text.
std::vector<std::uint8_t> LevelTool::build(const LevelDescription& description, std::string& error)
{
    resetWorldState();
    std::vector<std::uint8_t> bytes;
    {
        // Both guards are declared before the terrain, so the terrain is destroyed first and the
        // fixed seed and settings last through its whole life, the writing of the bytes included.
        const FixedTints tints;
        const LevelWriterSettings settings(description.hour);
        LevelTerrain terrain;
        const std::int32_t generated = terrain.layOut(description);
        ReservedIds reserved;
        // All names are gathered before the first edit runs; otherwise an early "fill" could take
        // an id that a later "block" line needs.
        for (const LevelDescription::Edit& edit : description.edits) {
            if (edit.kind == LevelDescription::Edit::Kind::named)
                reserved.insert(edit.id);
        }
        bool built = true;
        for (const LevelDescription::Edit& edit : description.edits) {
            if (!applyEdit(terrain, edit, reserved, error)) {
                built = false;
                break;
            }
        }
        // Renumbering must come before the check and the writer, so that both see the final ids.
        if (built)
            renumberUnnamed(terrain, generated, reserved);
        if (built && checkNamedBlocks(terrain, description, generated, error)) {
            bytes = buildSavedGameBytes(terrain);
            // Whatever the process's wallets and catalogue hold, a level starts a battle with no
            // minerals and changes no unlocks.
            if (!bytes.empty()) {
                std::fill_n(bytes.begin() + SAVED_GAME_MINERALS_OFFSET, sizeof(std::int32_t), 0);
                std::fill_n(bytes.begin() + SAVED_GAME_UNLOCKS_OFFSET, SAVED_GAME_UNLOCKS_SIZE, 0);
            }
        }
    }
    // Runs after the scope has destroyed the terrain, and on failure too. Deferred blocks and
    // pending objects go before the last reset, so none are carried into the next build.
    deleteDeferredBlocks();
    Object::runPendingDeletions();
    resetWorldState();
    return bytes;
}

// The check up front is what allows the unchecked reads below: the record count and every offset
// are taken on trust after it.
std::vector<LevelBlock> LevelTool::blockRecords(const std::vector<std::uint8_t>& bytes)
{
    std::vector<LevelBlock> blocks;
    if (!checkSavedGameBytes(bytes, "the level"))
        return blocks;
    const std::int32_t count = readInt32(bytes, SAVED_GAME_COUNT_OFFSET);
    std::size_t at = SAVED_GAME_HEADER_SIZE;
    for (std::int32_t i = 0; i < count; ++i) {
        // Records come in two sizes, so the walk has to step over each in turn; the position of
        // record i cannot be computed from i.
        if (bytes[at] == removalMarker) {
            at += SAVED_GAME_REMOVAL_RECORD_SIZE;
            continue;
        }
        LevelBlock block;
        block.typeCode = bytes[at + BlockRecordOffset::typeCode];
        block.id = readInt32(bytes, at + BlockRecordOffset::id);
        block.x = bytes[at + BlockRecordOffset::gridX];
        block.y = bytes[at + BlockRecordOffset::gridY];
        block.z = bytes[at + BlockRecordOffset::gridZ];
        blocks.push_back(block);
        at += SAVED_GAME_BLOCK_RECORD_SIZE;
    }
    return blocks;
}

// `text` is assigned only after the whole walk, so a refusal leaves it as it was. Records are
// written in file order, and one line per record is enough because each covers a single cell
// position.
bool LevelTool::dump(const std::vector<std::uint8_t>& bytes, std::string& text, std::string& error)
{
    if (!checkSavedGameBytes(bytes, "the level")) {
        error = "the bytes are not a whole level file";
        return false;
    }
    std::ostringstream out;
    out << "size " << readInt32(bytes, SAVED_GAME_WIDTH_OFFSET) << ' ' << readInt32(bytes, SAVED_GAME_HEIGHT_OFFSET)
        << ' ' << readInt32(bytes, SAVED_GAME_DEPTH_OFFSET) << '\n';
    // Single bytes are cast to int throughout, since a stream would print them as characters.
    out << "map " << static_cast<int>(bytes[SAVED_GAME_MAP_TYPE_OFFSET]) << '\n';
    out << "seed " << readInt32(bytes, SAVED_GAME_SEED_OFFSET) << '\n';
    out << "hour " << static_cast<int>(bytes[SAVED_GAME_HOUR_OFFSET]) << '\n';
    // The trees and mineral cubes are stored cells like any other.
    out << "growth 0\n";
    const std::int32_t count = readInt32(bytes, SAVED_GAME_COUNT_OFFSET);
    std::size_t at = SAVED_GAME_HEADER_SIZE;
    for (std::int32_t i = 0; i < count; ++i) {
        if (bytes[at] == removalMarker) {
            // The three bytes after the marker are x, y and z: 0, 4, 7, 2 becomes "clear 4 7 2".
            out << "clear " << static_cast<int>(bytes[at + 1]) << ' ' << static_cast<int>(bytes[at + 2]) << ' '
                << static_cast<int>(bytes[at + 3]) << '\n';
            at += SAVED_GAME_REMOVAL_RECORD_SIZE;
            continue;
        }
        out << "block " << readInt32(bytes, at + BlockRecordOffset::id) << ' '
            << static_cast<int>(bytes[at + BlockRecordOffset::typeCode]) << ' '
            << static_cast<int>(bytes[at + BlockRecordOffset::gridX]) << ' '
            << static_cast<int>(bytes[at + BlockRecordOffset::gridY]) << ' '
            << static_cast<int>(bytes[at + BlockRecordOffset::gridZ]) << '\n';
        at += SAVED_GAME_BLOCK_RECORD_SIZE;
    }
    text = out.str();
    return true;
}

bool LevelTool::writeLevel(const std::string& descriptionPath, const std::string& folder, std::string& error)
{
    std::ifstream in(descriptionPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A file that could not be opened fails here. An empty one gets through, and parse then
    // refuses it for its missing "size" line.
    if (!in) {
        error = "cannot read the file";
        return false;
    }
    LevelDescription description;
    if (!parse(text.str(), description, error))
        return false;
    // The build is finished before the target is opened, because opening truncates it: a refused
    // description leaves an existing level in place.
    const std::vector<std::uint8_t> bytes = build(description, error);
    if (bytes.empty())
        return false;
    // Only the last extension is replaced: "maps/m01.txt" gives "m01.dat" and "a.b.txt" gives
    // "a.b.dat".
    const std::filesystem::path target
        = std::filesystem::path(folder) / (std::filesystem::path(descriptionPath).stem().string() + ".dat");
    std::ofstream file(target, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Also catches a target that could not be opened, for example in a folder that does not exist,
    // since the stream does not create folders.
    if (!file) {
        error = "cannot write " + target.string();
        return false;
    }
    return true;
}
