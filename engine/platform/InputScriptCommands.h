// InputScriptCommands: the table of the commands an input script may use, each a name with
// the parser of its arguments and the executor of the parsed values.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class InputScriptRunner;

// What a line presses, releases or moves, for the runner: the pointer (one, with its buttons),
// a finger or a key. A line on one of them keeps its order behind the lines on it before.
struct InputScriptContact {
    enum class Source { Pointer, Finger, Key };
    enum class Change { Press, Release, Move };

    Source source = Source::Pointer;
    // The finger or the key code; 0 for the pointer.
    int index = 0;
    // The pointer's button pressed or released; 0 otherwise.
    int button = 0;
    Change change = Change::Move;

    friend bool operator==(const InputScriptContact&, const InputScriptContact&) = default;
};

// What a parser keeps of a line's arguments for its executor.
struct InputScriptValues {
    std::vector<double> numbers;
    std::vector<std::string> words;
    // Set by the parsers of lines that drive the pointer, a finger or a key.
    std::optional<InputScriptContact> contact;

    friend bool operator==(const InputScriptValues&, const InputScriptValues&) = default;
};

struct InputScriptCommand {
    // Reads the arguments (the words after the command's name) into `values`; on a bad
    // argument returns false with the reason in `error`. Runs while the script is read.
    using Parser = std::function<bool(
        std::span<const std::string_view> arguments, InputScriptValues& values, std::string& error)>;
    // Does what the line says (game thread, before a frame's input phase).
    using Executor = std::function<void(const InputScriptValues& values, InputScriptRunner& runner)>;

    std::string name;
    Parser parse;
    Executor run;
};

// The built-in commands are there from the start: touch, tap, pointer, key, lifecycle and
// screen. Other parts of the program add theirs with `add` at start-up, before a script is
// read; the reader needs no change for them.
class InputScriptCommands {
public:
    InputScriptCommands();

    // The process-wide table.
    static InputScriptCommands& instance();
    // The process-wide table back to the built-in commands. For tests.
    static void resetForTests();

    // Adds a command, replacing one of the same name.
    void add(InputScriptCommand command);
    // The command of that name, or null.
    const InputScriptCommand* find(std::string_view name) const;

    // Argument readers for the parsers: decimal, locale-free, the whole word. A whole number
    // in [low, high]; a finite number that a float holds.
    static bool readInteger(std::string_view word, std::int64_t low, std::int64_t high, std::int64_t& out);
    static bool readNumber(std::string_view word, double& out);
    // The two coordinates X Y of a position (view points) into the values; false with the
    // reason in `error`.
    static bool readPoint(std::string_view x, std::string_view y, InputScriptValues& values, std::string& error);

private:
    std::map<std::string, InputScriptCommand, std::less<>> commands_;
};
