// InputScript: the reader of the input scripts that make headless runs repeatable.
#pragma once

// A script is text, one command a line; blank lines and lines whose first character other
// than a blank or tab is "#" are skipped. A command line starts with when it runs, `frame N` (1..2147483647) or
// `turn N` (0..2147483647), then the command's name and its arguments, all separated by
// blanks or tabs. Numbers are decimal, locale-free, and must make up their whole word. The
// commands come from InputScriptCommands:
//   touch F begin|move|end|cancel X Y   finger F 0..7, view points, y down
//   tap X Y                             finger 0, ending in the next frame
//   pointer move|hover X Y
//   pointer down|up B X Y               button 0 primary, 1 secondary, 2 middle
//   key down|up CODE                    a key table code, 1..102
//   lifecycle resign|background|foreground|active|terminate
//   screen ID                           asked for again every frame while refused
// A `turn N` release (pointer up, key up, touch end or cancel) that falls due in the frame of
// its press, as when several turns execute in one frame, runs one frame later (see
// InputScriptRunner).
// The reader stops at the first fault and names its line and the reason.

#include "engine/platform/InputScriptCommands.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One command line as read.
struct InputScriptLine {
    enum class When { Frame, Turn };

    int lineNumber = 0;
    When when = When::Frame;
    // The frame or the turn.
    std::int32_t at = 0;
    std::string command;
    InputScriptValues values;
    InputScriptCommand::Executor run;
};

// Why a script was refused: the line (0 for the file as a whole) and the reason.
struct InputScriptError {
    int line = 0;
    std::string reason;
};

class InputScript {
public:
    static constexpr std::size_t maxFileBytes = 1024 * 1024;
    static constexpr std::size_t maxCommands = 65536;
    static constexpr std::size_t maxLineBytes = 512;
    static constexpr std::int32_t firstFrame = 1;
    static constexpr std::int32_t firstTurn = 0;

    // Reads the text of a script with the commands of `commands`. On a fault returns nothing
    // and fills `error`.
    static std::optional<InputScript> parse(
        std::string_view text, const InputScriptCommands& commands, InputScriptError& error);
    // Reads the file (at most `maxFileBytes`; a missing, unreadable or oversized file, or a
    // folder, is a fault of line 0).
    static std::optional<InputScript> readFile(
        const std::string& path, const InputScriptCommands& commands, InputScriptError& error);

    const std::vector<InputScriptLine>& lines() const { return lines_; }
    // Whether any line presses or releases a key: such a script stands for a keyboard.
    bool pressesKeys() const;

private:
    std::vector<InputScriptLine> lines_;
};
