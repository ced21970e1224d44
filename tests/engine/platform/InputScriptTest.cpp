/*
 * Checks how a text script of timed input commands is turned into a list of parsed lines, or
 * refused as a whole with one line number and reason. Most tests pass text through the fixture's
 * helper, which clears the shared error and parses against the process-wide command table; the
 * file test calls the file reader directly. Good and bad scripts sit in tables of rows. Since the
 * command table outlives a single test, it is reset around each one, which lets a test add a
 * command of its own.
 */
#include "engine/platform/InputScript.h"

#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using When = InputScriptLine::When;

class InputScriptTest : public ::testing::Test {
protected:
    // Resetting both before and after a test keeps a command added by one test, such as mark, from
    // being found by the next.
    void SetUp() override { InputScriptCommands::resetForTests(); }
    void TearDown() override { InputScriptCommands::resetForTests(); }

    // Returns an empty optional when the script is refused, with the cause left in error. The
    // error is cleared first, so what a test reads afterwards belongs to this call and not to an
    // earlier one.
    std::optional<InputScript> read(std::string_view text)
    {
        error = {};
        return InputScript::parse(text, InputScriptCommands::instance(), error);
    }

    InputScriptError error;
};

// The expected form of one parsed line. A word from a fixed set of choices is expected as its
// index in that set, so the built-in arguments all fit in numbers: 'touch 7 move 10.5 -3' becomes
// { 7, 1, 10.5, -3 }, move being 1 because begin is 0.
struct GoodLine {
    When when;
    std::int32_t at;
    const char* command;
    std::vector<double> numbers;
};

struct GoodCase {
    const char* name;
    const char* text;
    std::vector<GoodLine> lines;
};

TEST_F(InputScriptTest, ReadsEveryCommandOfAGoodScript)
{
    // Numbers follow the order of the command's own syntax: touch gives the finger before the
    // phase, while pointer gives the change first and a button only for down and up. So 'pointer
    // down 2 5 6' is { 2, 2, 5, 6 } (down, button 2, position) and 'pointer hover 3 4' is { 1, 3,
    // 4 }. Lines come back in file order, also when several share a frame or when frames and turns
    // are mixed.
    const GoodCase cases[] = {
        { "empty", "", {} },
        { "blank and comment lines only", "\n   \n\t\n# a comment\n   # indented\n", {} },
        { "touch phases",
            "frame 1 touch 0 begin 10 20\nframe 2 touch 7 move 10.5 -3\nframe 3 touch 3 end 0 0\n"
            "frame 4 touch 1 cancel 1 2",
            { { When::Frame, 1, "touch", { 0, 0, 10, 20 } }, { When::Frame, 2, "touch", { 7, 1, 10.5, -3 } },
                { When::Frame, 3, "touch", { 3, 2, 0, 0 } }, { When::Frame, 4, "touch", { 1, 3, 1, 2 } } } },
        { "tap, tabs and runs of blanks", "frame\t9   tap\t\t512.25  384",
            { { When::Frame, 9, "tap", { 512.25, 384 } } } },
        { "pointer forms",
            "frame 5 pointer move 1 2\nframe 5 pointer hover 3 4\nframe 6 pointer down 2 5 6\n"
            "frame 7 pointer up 0 7 8",
            { { When::Frame, 5, "pointer", { 0, 1, 2 } }, { When::Frame, 5, "pointer", { 1, 3, 4 } },
                { When::Frame, 6, "pointer", { 2, 2, 5, 6 } }, { When::Frame, 7, "pointer", { 3, 0, 7, 8 } } } },
        { "keys at both ends of the table", "frame 2 key down 1\nframe 3 key up 102",
            { { When::Frame, 2, "key", { 0, 1 } }, { When::Frame, 3, "key", { 1, 102 } } } },
        { "every lifecycle change",
            "frame 1 lifecycle resign\nframe 1 lifecycle background\nframe 1 lifecycle foreground\n"
            "frame 1 lifecycle active\nframe 1 lifecycle terminate",
            { { When::Frame, 1, "lifecycle", { 0 } }, { When::Frame, 1, "lifecycle", { 1 } },
                { When::Frame, 1, "lifecycle", { 2 } }, { When::Frame, 1, "lifecycle", { 3 } },
                { When::Frame, 1, "lifecycle", { 4 } } } },
        { "screens at the ends of their range, turn 0 and the last frame",
            "turn 0 screen -32768\nframe 2147483647 screen 32767\nturn 2147483647 screen -99",
            { { When::Turn, 0, "screen", { -32768 } }, { When::Frame, 2147483647, "screen", { 32767 } },
                { When::Turn, 2147483647, "screen", { -99 } } } },
        { "CR LF line ends and no final line end", "frame 1 tap 1 2\r\nframe 2 tap 3 4\r\n\r\nframe 3 tap 5 6",
            { { When::Frame, 1, "tap", { 1, 2 } }, { When::Frame, 2, "tap", { 3, 4 } },
                { When::Frame, 3, "tap", { 5, 6 } } } },
    };
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<InputScript> script = read(c.text);
        // An ASSERT, because the code below dereferences the optional. The message shows where and
        // why a script meant to be good was refused.
        ASSERT_TRUE(script.has_value()) << error.line << ": " << error.reason;
        // Equal sizes are required before the loop, which indexes both lists with the same i.
        ASSERT_EQ(script->lines().size(), c.lines.size());
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            const InputScriptLine& line = script->lines()[i];
            EXPECT_EQ(line.when, c.lines[i].when) << i;
            EXPECT_EQ(line.at, c.lines[i].at) << i;
            EXPECT_EQ(line.command, c.lines[i].command) << i;
            EXPECT_EQ(line.values.numbers, c.lines[i].numbers) << i;
            // A parsed line carries its own action; an empty callable would mean that the command
            // was read but cannot be run.
            EXPECT_TRUE(static_cast<bool>(line.run)) << i;
        }
    }
}

TEST_F(InputScriptTest, NumbersTheLinesOfTheFileCountingSkippedOnes)
{
    const std::optional<InputScript> script = read("# header\n\nframe 3 tap 1 1\n  \nturn 4 key down 9\n");
    ASSERT_TRUE(script.has_value());
    ASSERT_EQ(script->lines().size(), 2U);
    EXPECT_EQ(script->lines()[0].lineNumber, 3);
    EXPECT_EQ(script->lines()[1].lineNumber, 5);
}

// The reason is a fragment that must occur somewhere in the reported one, so a row can check just
// the part that matters to it, such as the quoted word.
struct BadCase {
    const char* text;
    int line;
    const char* reason;
};

TEST_F(InputScriptTest, NamesTheLineAndTheReasonOfABadScript)
{
    // The prefix is 14 bytes, so the zeros fill the line to exactly the bound. They form a Y of 0,
    // which is a valid number, so length alone decides the outcome.
    const std::string longLine = "frame 1 tap 1 " + std::string(InputScript::maxLineBytes - 14, '0');
    const std::string tooLong = longLine + "0";
    // Beyond what a float holds.
    const std::string hugeTap = "frame 1 tap 1" + std::string(39, '0') + " 2";
    // Rows hold borrowed pointers, so hugeTap has to live as long as the table. Argument counts in
    // the reasons include the leading word: 'pointer down 1 2' has 3 arguments where down needs 4.
    // A bare 'pointer' has no word to choose a form, so its reason lists both. Exponents, nan and
    // inf are refused as positions although common number parsers accept them.
    const BadCase cases[] = {
        { "tap 1 2", 1, "a line starts with 'frame N' or 'turn N', not 'tap'" },
        { "# ok\nframes 1 tap 1 2", 2, "not 'frames'" },
        { "frame", 1, "frame needs a whole number from 1 to 2147483647" },
        { "frame 0 tap 1 2", 1, "frame needs a whole number from 1 to 2147483647, not '0'" },
        { "frame 2147483648 tap 1 2", 1, "from 1 to 2147483647, not '2147483648'" },
        { "turn -1 tap 1 2", 1, "turn needs a whole number from 0 to 2147483647, not '-1'" },
        { "frame 1.0 tap 1 2", 1, "not '1.0'" },
        { "frame +3 tap 1 2", 1, "not '+3'" },
        { "frame 0x10 tap 1 2", 1, "not '0x10'" },
        { "frame 3", 1, "a command must follow 'frame 3'" },
        { "frame 3 jump 1 2", 1, "unknown command 'jump'" },
        { "frame 3 TAP 1 2", 1, "unknown command 'TAP'" },
        { "frame 1 tap 1", 1, "tap: expected tap X Y (2 arguments), got 1" },
        { "frame 1 tap 1 2 3", 1, "tap: expected tap X Y (2 arguments), got 3" },
        { "frame 1 tap 1,5 2", 1, "tap: a position must be a decimal number, not '1,5'" },
        { "frame 1 tap nan 2", 1, "not 'nan'" },
        { "frame 1 tap inf 2", 1, "not 'inf'" },
        { "frame 1 tap 1e3 2", 1, "not '1e3'" },
        { "frame 1 tap 1 1e", 1, "not '1e'" },
        { hugeTap.c_str(), 1, "tap: a position must be a decimal number" },
        { "frame 1 tap 1..2 2", 1, "not '1..2'" },
        { "frame 1 tap - 2", 1, "not '-'" },
        { "frame 1 touch 8 begin 1 2", 1, "touch: the finger must be a whole number from 0 to 7, not '8'" },
        { "frame 1 touch -1 begin 1 2", 1, "not '-1'" },
        { "frame 1 touch 0 press 1 2", 1, "touch: the phase must be begin|move|end|cancel, not 'press'" },
        { "frame 1 touch 0 begin 1", 1, "touch: expected touch F begin|move|end|cancel X Y (4 arguments), got 3" },
        { "frame 1 pointer", 1, "pointer: expected pointer move|hover X Y or pointer down|up B X Y" },
        { "frame 1 pointer drag 1 2", 1, "pointer: the pointer's change must be move|hover|down|up, not 'drag'" },
        { "frame 1 pointer down 3 1 2", 1, "pointer: the button must be a whole number from 0 to 2, not '3'" },
        { "frame 1 pointer down 1 2", 1, "pointer: expected pointer down|up B X Y (4 arguments), got 3" },
        { "frame 1 pointer hover 1 2 3", 1, "pointer: expected pointer move|hover X Y (3 arguments), got 4" },
        { "frame 1 key down 0", 1, "key: the key code must be a whole number from 1 to 102, not '0'" },
        { "frame 1 key down 103", 1, "not '103'" },
        { "frame 1 key press 5", 1, "key: the key's change must be down|up, not 'press'" },
        { "frame 1 lifecycle sleep", 1,
            "lifecycle: the change must be resign|background|foreground|active|terminate, not 'sleep'" },
        { "frame 1 lifecycle", 1, "lifecycle: expected" },
        { "frame 1 screen 32768", 1, "screen: the screen id must be a whole number from -32768 to 32767" },
        { "frame 1 screen -99 1", 1, "screen: expected screen ID (1 argument), got 2" },
        { "frame 1 tap 1 2\nframe 2 tap 3 4\nframe x tap 5 6", 3, "not 'x'" },
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.text);
        // One bad line refuses the whole script: the last row has two good lines before the bad
        // one and still yields no script.
        EXPECT_FALSE(read(c.text).has_value());
        EXPECT_EQ(error.line, c.line);
        EXPECT_NE(error.reason.find(c.reason), std::string::npos) << error.reason;
    }
    // Guards the 14 used above: if the prefix changed length, the next two checks would no longer
    // sit on either side of the bound.
    ASSERT_EQ(longLine.size(), InputScript::maxLineBytes);
    EXPECT_TRUE(read(longLine).has_value()) << "a line of exactly the bound is read: " << error.reason;
    EXPECT_FALSE(read("frame 1 tap 1 1\n" + tooLong).has_value());
    EXPECT_EQ(error.line, 2);
    EXPECT_EQ(error.reason, "the line is longer than 512 bytes");
    // Two bytes of prefix and 512 more make 514, so the length has to be judged even on a line
    // that is otherwise skipped.
    EXPECT_FALSE(read("# " + std::string(InputScript::maxLineBytes, '#')).has_value())
        << "the bound holds for comment lines too";
    // The length is given by hand: 15 characters plus the NUL make 16. Built from the literal
    // alone, the view would stop at the NUL and the script would be a good one.
    EXPECT_FALSE(read(std::string_view("frame 1 tap 1 2\0", 16)).has_value());
    EXPECT_EQ(error.reason, "the line holds a NUL byte");
}

TEST_F(InputScriptTest, RefusesMoreCommandsThanTheBoundButNotBlankOrCommentLines)
{
    // Short lines: the command bound is reached inside the size bound.
    std::string text;
    // Each line is 15 bytes, so 65536 of them take 983040 bytes, below the file bound of 1048576.
    for (std::size_t i = 0; i < InputScript::maxCommands; ++i)
        text += "turn 1 tap 1 1\n";
    EXPECT_TRUE(read(text).has_value()) << "exactly the bound: " << error.reason;
    text += "\n# still fine\nturn 2 tap 1 1\n";
    // Past the file bound the text would be refused for its size, and the command bound would go
    // untested.
    ASSERT_LE(text.size(), InputScript::maxFileBytes);
    EXPECT_FALSE(read(text).has_value());
    EXPECT_EQ(error.line, static_cast<int>(InputScript::maxCommands + 3));
    EXPECT_EQ(error.reason, "more than 65536 commands");
}

TEST_F(InputScriptTest, RefusesAFileLargerThanTheBoundAsAWhole)
{
    // Line ends only: with no command and no long line, neither of the other two bounds can cause
    // the refusal below.
    std::string text(InputScript::maxFileBytes, '\n');
    EXPECT_TRUE(read(text).has_value());
    text += '\n';
    EXPECT_FALSE(read(text).has_value());
    EXPECT_EQ(error.line, 0);
    EXPECT_EQ(error.reason, "the script is larger than 1048576 bytes");
}

TEST_F(InputScriptTest, ReadsAFileAndRefusesAMissingOneAFolderAndAnOversizedOne)
{
    const TempFolder folder;
    folder.write("good.txt", "frame 2 tap 3 4\n");
    // This is also a single line far beyond the line bound. The expected reason names the file
    // size, so that check has to win.
    folder.write("big.txt", std::string(InputScript::maxFileBytes + 1, '#'));
    // Written just so that sub exists as a folder.
    folder.write("sub/keep.txt", "");
    const struct {
        std::string path;
        bool ok;
        const char* reason;
    } cases[] = {
        { folder.path("good.txt"), true, "" },
        { folder.path("missing.txt"), false, "cannot open the script: No such file or directory" },
        { folder.path("sub"), false, "the script is not a file" },
        { folder.path("big.txt"), false, "the script is larger than 1048576 bytes" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // readFile is called directly here, without the helper that clears the error.
        error = {};
        const std::optional<InputScript> script = InputScript::readFile(c.path, InputScriptCommands::instance(), error);
        EXPECT_EQ(script.has_value(), c.ok);
        if (c.ok) {
            ASSERT_EQ(script->lines().size(), 1U);
            EXPECT_EQ(script->lines()[0].command, "tap");
            continue;
        }
        EXPECT_EQ(error.line, 0);
        EXPECT_EQ(error.reason, c.reason);
    }
}

TEST_F(InputScriptTest, ACommandAddedToTheTableIsReadWithoutChangingTheReader)
{
    // A command is a name, a function that checks the arguments and fills the values, and a
    // function that runs them. The checker gets the words after the name and refuses by returning
    // false with a reason. The reader puts the name in front, so 'expected mark NAME' arrives as
    // 'mark: expected mark NAME'.
    InputScriptCommands::instance().add({ "mark",
        [](std::span<const std::string_view> arguments, InputScriptValues& values, std::string& error) {
            if (arguments.size() != 1) {
                error = "expected mark NAME";
                return false;
            }
            // Kept as a string of its own, because the argument is only a view of text that may be
            // gone by the time the line is run.
            values.words.emplace_back(arguments[0]);
            return true;
        },
        [](const InputScriptValues&, InputScriptRunner&) {} });
    const std::optional<InputScript> script = read("turn 3 mark here");
    ASSERT_TRUE(script.has_value()) << error.reason;
    EXPECT_EQ(script->lines()[0].values.words, std::vector<std::string> { "here" });
    EXPECT_FALSE(read("turn 3 mark").has_value());
    EXPECT_EQ(error.reason, "mark: expected mark NAME");
    InputScriptCommands::resetForTests();
    EXPECT_FALSE(read("turn 3 mark here").has_value()) << "the reset leaves the built-in commands only";
}

TEST_F(InputScriptTest, OnlyAScriptWithAKeyLinePressesKeys)
{
    struct Case {
        const char* text;
        bool pressesKeys;
    };
    // A release counts as much as a press, so a lone 'key up 22' is enough. A key line behind a
    // comment sign and a pointer button do not count.
    const Case cases[] = {
        { "", false },
        { "frame 3 tap 10 10\nframe 4 pointer down 0 10 10\nframe 5 screen 2\n", false },
        { "# key down 5\nframe 3 tap 10 10\n", false },
        { "frame 3 tap 10 10\nturn 40 key up 22\n", true },
        { "frame 2 key down 75\n", true },
    };
    for (const Case& c : cases) {
        const std::optional<InputScript> script = read(c.text);
        ASSERT_TRUE(script.has_value()) << c.text << error.reason;
        EXPECT_EQ(script->pressesKeys(), c.pressesKeys) << c.text;
    }
}

} // namespace
