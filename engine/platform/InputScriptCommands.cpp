/*
 * Defines the built-in script commands and the table that holds them. Each command pairs a parser,
 * run while the script is read, with an executor, run later in a frame; the stored values are all
 * that passes between them, so an executor must read each number at the position where its parser
 * pushed it. Parsers for the pointer, a finger or a key also fill in the contact by which the
 * runner orders lines. Executors act on the runner's target, and leave to the runner what has to
 * wait for a later frame.
 */
#include "engine/platform/InputScriptCommands.h"

#include "engine/core/KeyTable.h"
#include "engine/platform/InputScriptRunner.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <memory>

namespace {

using Arguments = std::span<const std::string_view>;
using Phase = InputScriptTarget::TouchPhase;
using Lifecycle = InputScriptTarget::Lifecycle;
using Motion = InputScriptTarget::PointerMotion;
using Contact = InputScriptContact;

constexpr int lastFinger = 7;
constexpr int lastButton = 2;
constexpr int firstKey = 1;
constexpr int lastKey = KeyTable::KEY_COUNT - 1;
// The finger of a tap.
constexpr int tapFinger = 0;

std::string quoted(std::string_view word)
{
    constexpr std::size_t longest = 40;
    std::string text = "'";
    for (const char c : word.substr(0, longest))
        text += (c >= ' ' && c <= '~') ? c : '?';
    return text + (word.size() > longest ? "...'" : "'");
}

// A span does not check its bounds, so a parser has to settle the count before it indexes further.
// For "tap 5" the reason reads "expected tap X Y (2 arguments), got 1".
bool countIs(Arguments arguments, std::size_t count, const char* form, std::string& error)
{
    if (arguments.size() == count)
        return true;
    error = std::string("expected ") + form + " (" + std::to_string(count) + (count == 1 ? " argument" : " arguments")
        + "), got " + std::to_string(arguments.size());
    return false;
}

bool integerArgument(std::string_view word, std::int64_t low, std::int64_t high, const char* what,
    InputScriptValues& values, std::string& error)
{
    std::int64_t value = 0;
    if (!InputScriptCommands::readInteger(word, low, high, value)) {
        error = std::string(what) + " must be a whole number from " + std::to_string(low) + " to "
            + std::to_string(high) + ", not " + quoted(word);
        return false;
    }
    values.numbers.push_back(static_cast<double>(value));
    return true;
}

// One of `names`; its index goes into the values.
bool choiceArgument(std::string_view word, std::span<const std::string_view> names, const char* what,
    InputScriptValues& values, std::string& error)
{
    // Words match exactly, case included. "stop" as a touch phase gives "the phase must be
    // begin|move|end|cancel, not 'stop'".
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (word == names[i]) {
            values.numbers.push_back(static_cast<double>(i));
            return true;
        }
    }
    error = std::string(what) + " must be ";
    for (std::size_t i = 0; i < names.size(); ++i)
        error += (i == 0 ? "" : "|") + std::string(names[i]);
    error += ", not " + quoted(word);
    return false;
}

// `at` throws std::out_of_range if the parser pushed fewer values than the executor reads, instead
// of reading past the end.
int intAt(const InputScriptValues& values, std::size_t index)
{
    return static_cast<int>(values.numbers.at(index));
}

float floatAt(const InputScriptValues& values, std::size_t index)
{
    return static_cast<float>(values.numbers.at(index));
}

// The order of the names matters: an index into this list, or into `lifecycleChanges`, is cast
// straight to the target's enum, so names and enumerators must stay in step. "cancel" is stored as
// 3.
constexpr std::string_view touchPhases[] = { "begin", "move", "end", "cancel" };
// The executor relies on the two motions coming before the two button changes: it takes 0 and 1 as
// motions and 2 as the press.
constexpr std::string_view pointerKinds[] = { "move", "hover", "down", "up" };
constexpr std::string_view keyChanges[] = { "down", "up" };
constexpr std::string_view lifecycleChanges[] = { "resign", "background", "foreground", "active", "terminate" };

InputScriptCommand touchCommand()
{
    return { "touch",
        [](Arguments arguments, InputScriptValues& values, std::string& error) {
            // The chain stops at the first failure and pushes in argument order, which leaves
            // finger, phase, X and Y at 0 to 3. The count must come first, as the later tests
            // index the arguments.
            if (!countIs(arguments, 4, "touch F begin|move|end|cancel X Y", error)
                || !integerArgument(arguments[0], 0, lastFinger, "the finger", values, error)
                || !choiceArgument(arguments[1], touchPhases, "the phase", values, error)
                || !InputScriptCommands::readPoint(arguments[2], arguments[3], values, error))
                return false;
            const auto phase = static_cast<Phase>(intAt(values, 1));
            // An end and a cancel are both releases to the runner, so a turn line with either one
            // waits a frame if its begin ran in the same frame.
            values.contact = InputScriptContact { Contact::Source::Finger, intAt(values, 0), 0,
                phase == Phase::Begin ? Contact::Change::Press
                                      : (phase == Phase::Move ? Contact::Change::Move : Contact::Change::Release) };
            return true;
        },
        [](const InputScriptValues& values, InputScriptRunner& runner) {
            runner.target().touch(
                intAt(values, 0), static_cast<Phase>(intAt(values, 1)), floatAt(values, 2), floatAt(values, 3));
        } };
}

InputScriptCommand tapCommand()
{
    return { "tap",
        [](Arguments arguments, InputScriptValues& values, std::string& error) {
            return countIs(arguments, 2, "tap X Y", error) && InputScriptCommands::readPoint(arguments[0], arguments[1], values, error);
        },
        [](const InputScriptValues& values, InputScriptRunner& runner) {
            const float x = floatAt(values, 0);
            const float y = floatAt(values, 1);
            runner.target().touch(tapFinger, Phase::Begin, x, y);
            // The coordinates are captured by value because the action runs in the next frame,
            // after this executor has returned.
            runner.atNextFrame([x, y](InputScriptTarget& target) { target.touch(tapFinger, Phase::End, x, y); });
        } };
}

InputScriptCommand pointerCommand()
{
    // Values: the kind (index into pointerKinds), then the button for down and up, then X Y.
    return { "pointer",
        [](Arguments arguments, InputScriptValues& values, std::string& error) {
            if (arguments.empty()) {
                error = "expected pointer move|hover X Y or pointer down|up B X Y";
                return false;
            }
            // The kind decides how many arguments must follow, so it is read before the count is
            // checked; the empty test above makes arguments[0] valid.
            if (!choiceArgument(arguments[0], pointerKinds, "the pointer's change", values, error))
                return false;
            if (arguments[0] == "move" || arguments[0] == "hover") {
                if (!countIs(arguments, 3, "pointer move|hover X Y", error)
                    || !InputScriptCommands::readPoint(arguments[1], arguments[2], values, error))
                    return false;
                values.contact = InputScriptContact { Contact::Source::Pointer, 0, 0, Contact::Change::Move };
                return true;
            }
            if (!countIs(arguments, 4, "pointer down|up B X Y", error)
                || !integerArgument(arguments[1], 0, lastButton, "the button", values, error)
                || !InputScriptCommands::readPoint(arguments[2], arguments[3], values, error))
                return false;
            values.contact = InputScriptContact { Contact::Source::Pointer, 0, intAt(values, 1),
                arguments[0] == "down" ? Contact::Change::Press : Contact::Change::Release };
            return true;
        },
        [](const InputScriptValues& values, InputScriptRunner& runner) {
            const int kind = intAt(values, 0);
            // Motions store no button, so their X and Y sit at 1 and 2; for down and up the button
            // takes 1 and moves them to 2 and 3. "pointer up 1 30 40" is stored as 3, 1, 30, 40
            // and calls pointerButton(1, false, 30, 40).
            if (kind <= 1) {
                runner.target().pointerMotion(
                    kind == 0 ? Motion::Move : Motion::Hover, floatAt(values, 1), floatAt(values, 2));
                return;
            }
            runner.target().pointerButton(intAt(values, 1), kind == 2, floatAt(values, 2), floatAt(values, 3));
        } };
}

InputScriptCommand keyCommand()
{
    return { "key",
        [](Arguments arguments, InputScriptValues& values, std::string& error) {
            if (!countIs(arguments, 2, "key down|up CODE", error)
                || !choiceArgument(arguments[0], keyChanges, "the key's change", values, error)
                || !integerArgument(arguments[1], firstKey, lastKey, "the key code", values, error))
                return false;
            // Each key code is a contact of its own, so a held release delays later turn lines on
            // that key and on no other.
            values.contact = InputScriptContact { Contact::Source::Key, intAt(values, 1), 0,
                intAt(values, 0) == 0 ? Contact::Change::Press : Contact::Change::Release };
            return true;
        },
        [](const InputScriptValues& values, InputScriptRunner& runner) {
            runner.target().key(intAt(values, 1), intAt(values, 0) == 0);
        } };
}

InputScriptCommand lifecycleCommand()
{
    return { "lifecycle",
        [](Arguments arguments, InputScriptValues& values, std::string& error) {
            return countIs(arguments, 1, "lifecycle resign|background|foreground|active|terminate", error)
                && choiceArgument(arguments[0], lifecycleChanges, "the change", values, error);
        },
        [](const InputScriptValues& values, InputScriptRunner& runner) {
            runner.target().lifecycle(static_cast<Lifecycle>(intAt(values, 0)));
        } };
}

InputScriptCommand screenCommand()
{
    return { "screen",
        [](Arguments arguments, InputScriptValues& values, std::string& error) {
            // The accepted range is that of a 16-bit id, so the cast in the executor loses
            // nothing.
            return countIs(arguments, 1, "screen ID", error)
                && integerArgument(arguments[0], std::numeric_limits<std::int16_t>::min(),
                    std::numeric_limits<std::int16_t>::max(), "the screen id", values, error);
        },
        [](const InputScriptValues& values, InputScriptRunner& runner) {
            // Goes through the runner rather than straight to the target, since the target may
            // refuse and the runner then asks again.
            runner.requestScreen(static_cast<std::int16_t>(intAt(values, 0)));
        } };
}

// Returns the owning pointer by reference so that a reset can replace the whole table. References
// from `instance` and pointers from `find` do not survive that and must not be kept across a
// reset.
std::unique_ptr<InputScriptCommands>& table()
{
    static std::unique_ptr<InputScriptCommands> commands = std::make_unique<InputScriptCommands>();
    return commands;
}

} // namespace

InputScriptCommands::InputScriptCommands()
{
    // The loop variable is a copy, because the elements of an initializer list are const and
    // cannot be moved from.
    for (InputScriptCommand command :
        { touchCommand(), tapCommand(), pointerCommand(), keyCommand(), lifecycleCommand(), screenCommand() })
        add(std::move(command));
}

InputScriptCommands& InputScriptCommands::instance()
{
    return *table();
}

void InputScriptCommands::resetForTests()
{
    table() = std::make_unique<InputScriptCommands>();
}

void InputScriptCommands::add(InputScriptCommand command)
{
    // The key is a separate copy of the name because the command, name included, is moved in the
    // same call.
    std::string name = command.name;
    commands_.insert_or_assign(std::move(name), std::move(command));
}

const InputScriptCommand* InputScriptCommands::find(std::string_view name) const
{
    const auto found = commands_.find(name);
    return found != commands_.end() ? &found->second : nullptr;
}

// `out` is written only on success. from_chars takes no leading blank or "+", and the test of
// `stop` refuses trailing characters: "12x" reads as 12 and then fails. A number too large for 64
// bits comes back as an error in `ec`.
bool InputScriptCommands::readInteger(std::string_view word, std::int64_t low, std::int64_t high, std::int64_t& out)
{
    std::int64_t value = 0;
    const char* end = word.data() + word.size();
    const auto [stop, ec] = std::from_chars(word.data(), end, value);
    if (word.empty() || ec != std::errc() || stop != end || value < low || value > high)
        return false;
    out = value;
    return true;
}

bool InputScriptCommands::readPoint(
    std::string_view x, std::string_view y, InputScriptValues& values, std::string& error)
{
    // X is pushed before Y is read, so a bad Y leaves X in `values`; after a false result the
    // values must not be used.
    for (const std::string_view word : { x, y }) {
        double value = 0.0;
        if (!readNumber(word, value)) {
            error = "a position must be a decimal number, not " + quoted(word);
            return false;
        }
        values.numbers.push_back(value);
    }
    return true;
}

bool InputScriptCommands::readNumber(std::string_view word, double& out)
{
    // Plain decimals only: from_chars also reads "inf" and "nan", which are no positions.
    for (const char c : word) {
        if ((c < '0' || c > '9') && c != '-' && c != '.')
            return false;
    }
    double value = 0.0;
    const char* end = word.data() + word.size();
    const auto [stop, ec] = std::from_chars(word.data(), end, value, std::chars_format::fixed);
    // The float bound keeps the later narrowing in `floatAt` within range. "1-2" stops at the sign
    // and "1.2.3" at the second point, so `stop` falls short of `end` and both are refused.
    if (word.empty() || ec != std::errc() || stop != end || !std::isfinite(value)
        || std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()))
        return false;
    out = value;
    return true;
}
