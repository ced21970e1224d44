/*
 * Turns script text into a list of command lines, all or nothing: the first fault ends the reading
 * and no partial script is returned. The file reader loads the bytes and hands them to the text
 * parser, which cuts them into lines, drops blanks and comments and has each remaining line split
 * into words. The command is looked up in the table, and its own parser turns the words after its
 * name into values. Name, executor and values are stored with the line, so running it needs no
 * second look-up.
 */
#include "engine/platform/InputScript.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// The largest signed 32-bit value, so that a frame or turn that passes the range check fits `at`
// without loss.
constexpr std::int64_t maxLineNumber = 2147483647;

bool isSeparator(char c)
{
    return c == ' ' || c == '\t';
}

// The words are views into `line` and own nothing, so they last only as long as its text. A run of
// separators counts as one, and trailing ones add no empty word: "tap  5 " gives "tap" and "5".
std::vector<std::string_view> splitWords(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isSeparator(line[i]))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && !isSeparator(line[i]))
            ++i;
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

// A word as it may be shown in a message: printable ASCII only, shortened.
std::string shown(std::string_view word)
{
    constexpr std::size_t longest = 40;
    std::string text;
    for (const char c : word.substr(0, longest))
        text += (c >= ' ' && c <= '~') ? c : '?';
    if (word.size() > longest)
        text += "...";
    return text;
}

bool fail(InputScriptError& error, int line, std::string reason)
{
    error.line = line;
    error.reason = std::move(reason);
    return false;
}

// One command line; false with the reason in `error`.
bool readLine(std::string_view text, int lineNumber, const InputScriptCommands& commands, InputScriptLine& line,
    InputScriptError& error)
{
    const std::vector<std::string_view> words = splitWords(text);
    // Needs at least one word; the caller sees to it by skipping lines that hold only separators.
    const std::string_view when = words[0];
    if (when != "frame" && when != "turn")
        return fail(error, lineNumber, "a line starts with 'frame N' or 'turn N', not '" + shown(when) + "'");
    const bool frame = when == "frame";
    const std::int64_t low = frame ? InputScript::firstFrame : InputScript::firstTurn;
    std::int64_t at = 0;
    // The lower bound depends on the keyword: "turn 0" passes and "frame 0" is refused. The size
    // test comes first, as words[1] exists only with two words.
    if (words.size() < 2 || !InputScriptCommands::readInteger(words[1], low, maxLineNumber, at))
        return fail(error, lineNumber,
            std::string(when) + " needs a whole number from " + std::to_string(low) + " to "
                + std::to_string(maxLineNumber) + (words.size() < 2 ? "" : ", not '" + shown(words[1]) + "'"));
    if (words.size() < 3)
        return fail(error, lineNumber, "a command must follow '" + std::string(when) + " " + std::to_string(at) + "'");
    const InputScriptCommand* command = commands.find(words[2]);
    if (command == nullptr)
        return fail(error, lineNumber, "unknown command '" + shown(words[2]) + "'");
    line.lineNumber = lineNumber;
    line.when = frame ? InputScriptLine::When::Frame : InputScriptLine::When::Turn;
    line.at = static_cast<std::int32_t>(at);
    line.command = command->name;
    line.run = command->run;
    std::string reason;
    const std::span<const std::string_view> arguments(words.data() + 3, words.size() - 3);
    // An empty parser refuses the line here, since calling an empty std::function would throw.
    if (!command->parse || !command->parse(arguments, line.values, reason))
        return fail(error, lineNumber, command->name + ": " + (reason.empty() ? "bad arguments" : reason));
    return true;
}

} // namespace

std::optional<InputScript> InputScript::parse(
    std::string_view text, const InputScriptCommands& commands, InputScriptError& error)
{
    if (text.size() > maxFileBytes) {
        fail(error, 0, "the script is larger than " + std::to_string(maxFileBytes) + " bytes");
        return std::nullopt;
    }
    InputScript script;
    int lineNumber = 0;
    std::size_t position = 0;
    while (position < text.size()) {
        ++lineNumber;
        const std::size_t end = text.find('\n', position);
        std::string_view line
            = text.substr(position, end == std::string_view::npos ? std::string_view::npos : end - position);
        // A final newline leaves `position` at the end of the text, so no empty extra line is
        // counted after it.
        position = end == std::string_view::npos ? text.size() : end + 1;
        // Files written with CR LF line ends read as well.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.size() > maxLineBytes) {
            fail(error, lineNumber, "the line is longer than " + std::to_string(maxLineBytes) + " bytes");
            return std::nullopt;
        }
        if (line.find('\0') != std::string_view::npos) {
            fail(error, lineNumber, "the line holds a NUL byte");
            return std::nullopt;
        }
        std::size_t first = 0;
        while (first < line.size() && isSeparator(line[first]))
            ++first;
        if (first == line.size() || line[first] == '#')
            continue;
        // Only command lines count toward the bound, as blank and comment lines have already been
        // skipped.
        if (script.lines_.size() >= maxCommands) {
            fail(error, lineNumber, "more than " + std::to_string(maxCommands) + " commands");
            return std::nullopt;
        }
        InputScriptLine read;
        if (!readLine(line, lineNumber, commands, read, error))
            return std::nullopt;
        script.lines_.push_back(std::move(read));
    }
    return script;
}

std::optional<InputScript> InputScript::readFile(
    const std::string& path, const InputScriptCommands& commands, InputScriptError& error)
{
    struct stat info { };
    if (::stat(path.c_str(), &info) != 0) {
        fail(error, 0, std::string("cannot open the script: ") + std::strerror(errno));
        return std::nullopt;
    }
    // The type is checked before opening, because opening a pipe could block until a writer
    // appears, and a folder may open without being readable.
    if (!S_ISREG(info.st_mode)) {
        fail(error, 0, "the script is not a file");
        return std::nullopt;
    }
    // The deleter closes the file on each return below; unique_ptr does not call it for a null
    // pointer.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (file == nullptr) {
        fail(error, 0, std::string("cannot open the script: ") + std::strerror(errno));
        return std::nullopt;
    }
    // One byte more than the bound tells an oversized file from one that fills it.
    std::string text(maxFileBytes + 1, '\0');
    const std::size_t read = std::fread(text.data(), 1, text.size(), file.get());
    if (std::ferror(file.get()) != 0) {
        fail(error, 0, "cannot read the script");
        return std::nullopt;
    }
    // Cut to the bytes that were read. For a file over the bound that is still maxFileBytes + 1,
    // which `parse` refuses; an empty file gives a script without lines.
    text.resize(read);
    return parse(text, commands, error);
}

bool InputScript::pressesKeys() const
{
    return std::any_of(lines_.begin(), lines_.end(), [](const InputScriptLine& line) { return line.command == "key"; });
}
