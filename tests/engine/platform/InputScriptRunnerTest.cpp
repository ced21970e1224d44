/*
 * Plays short scripts through the runner and compares the calls that reach a recording target,
 * together with the frame of each. A script is parsed against the shared command table, a runner
 * is built from it and the target, and runFrame is then called with rising frame numbers. Lines
 * tied to a turn also need a turn source, which the tests set as a function reading a local
 * variable. Later tests add commands of their own, to check state kept per run and lines held back
 * by a wait.
 */
#include "engine/platform/InputScriptRunner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Writes every call as a line, with the frame the test says it is in.
class RecordingTarget : public InputScriptTarget {
public:
    void touch(int finger, TouchPhase phase, float x, float y) override
    {
        // Indexed by the numeric value of the phase, so the order of the names must match the
        // order of TouchPhase.
        static const char* const names[] = { "begin", "move", "end", "cancel" };
        note("touch " + std::to_string(finger) + " " + names[static_cast<int>(phase)] + " " + number(x) + " "
            + number(y));
    }
    void pointerMotion(PointerMotion motion, float x, float y) override
    {
        note(std::string("pointer ") + (motion == PointerMotion::Move ? "move " : "hover ") + number(x) + " "
            + number(y));
    }
    void pointerButton(int button, bool down, float x, float y) override
    {
        note(std::string("pointer ") + (down ? "down " : "up ") + std::to_string(button) + " " + number(x) + " "
            + number(y));
    }
    void key(int code, bool down) override
    {
        note(std::string("key ") + (down ? "down " : "up ") + std::to_string(code));
    }
    void lifecycle(Lifecycle change) override
    {
        // As with the touch names, the order must match the enumerators of Lifecycle.
        static const char* const names[] = { "resign", "background", "foreground", "active", "terminate" };
        note(std::string("lifecycle ") + names[static_cast<int>(change)]);
    }
    bool requestScreen(std::int16_t id) override
    {
        // Decided before the count goes down: with refusals at 2, two requests are refused and the
        // third is accepted. A refused request is noted too, so repeated asking shows in the
        // calls.
        const bool accepted = refusals == 0;
        if (refusals > 0)
            --refusals;
        note("screen " + std::to_string(id) + (accepted ? "" : " refused"));
        return accepted;
    }

    // Set by the test before it calls runFrame; the runner does not pass the frame to the target.
    std::int64_t frame = 0;
    int refusals = 0;
    std::vector<std::string> calls;

private:
    // Shortens the six decimals of to_string: 5.500000 becomes 5.5, and 10.000000 becomes 10. and
    // then 10. The decimal point stops the stripping, so the zero of 10 itself is kept.
    static std::string number(float value)
    {
        std::string text = std::to_string(value);
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.')
            text.pop_back();
        return text;
    }
    void note(const std::string& call) { calls.push_back(std::to_string(frame) + ": " + call); }
};

class InputScriptRunnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InputScriptCommands::resetForTests();
        InputScriptRunner::resetForTests();
    }
    void TearDown() override
    {
        // Commands added by tests capture locals or the fixture by reference, so they must not
        // stay in the shared table once the test is over.
        InputScriptCommands::resetForTests();
        InputScriptRunner::resetForTests();
    }

    // Reads the script and plays frames first..last into the target.
    void play(const char* text, std::int64_t first, std::int64_t last)
    {
        InputScriptError error;
        script = InputScript::parse(text, InputScriptCommands::instance(), error);
        ASSERT_TRUE(script.has_value()) << error.line << ": " << error.reason;
        runner = std::make_unique<InputScriptRunner>(*script, target);
        // Both ends are included, and the target's frame is set first so that calls made during
        // runFrame carry the right number.
        for (std::int64_t frame = first; frame <= last; ++frame) {
            target.frame = frame;
            runner->runFrame(frame);
        }
    }

    // Members are destroyed in reverse order, so the runner goes before the script and the target
    // it was built from. Keeping them here also lets a test run further frames after play returns.
    RecordingTarget target;
    std::optional<InputScript> script;
    std::unique_ptr<InputScriptRunner> runner;
};

TEST_F(InputScriptRunnerTest, RunsFrameLinesAtTheirFramesInFileOrder)
{
    // Playing begins at frame 2, with frame 1 already past, and stops at 5, one short of the last
    // line. The frame number decides when a line runs; file order decides between lines that run
    // together, such as the hover and the move of frame 3.
    play("frame 4 key down 9\n"
         "frame 3 pointer hover 1 2\n"
         "frame 4 key up 9\n"
         "frame 1 touch 2 begin 5 6\n"
         "frame 6 pointer down 1 7 8\n"
         "frame 3 touch 2 move 5.5 6",
        2, 5);
    EXPECT_EQ(target.calls,
        (std::vector<std::string> {
            "2: touch 2 begin 5 6", "3: pointer hover 1 2", "3: touch 2 move 5.5 6", "4: key down 9", "4: key up 9" }))
        << "frame 1 has no input phase of its own: its lines run with frame 2's; frame 6 has not come";
    EXPECT_FALSE(runner->finished());
    target.frame = 6;
    runner->runFrame(6);
    EXPECT_EQ(target.calls.back(), "6: pointer down 1 7 8");
    EXPECT_TRUE(runner->finished());
}

TEST_F(InputScriptRunnerTest, ATapEndsInTheNextFrameBeforeThatFramesLines)
{
    // A tap is a begin on finger 0 and an end at the same place one frame later. The end has to
    // come before frame 4's own lines, because one of them begins finger 0 again, and a finger
    // must be lifted before it is put down anew.
    play("frame 3 tap 10 20\nframe 4 touch 0 begin 30 40", 2, 5);
    EXPECT_EQ(target.calls,
        (std::vector<std::string> { "3: touch 0 begin 10 20", "4: touch 0 end 10 20", "4: touch 0 begin 30 40" }));
}

TEST_F(InputScriptRunnerTest, ARefusedScreenIsAskedForAgainEveryFrameAndTheNextWaitsBehindIt)
{
    target.refusals = 2;
    // Screen -99 is refused in frames 3 and 4 and accepted in 5. Screen 445 is first asked for in
    // frame 6, a frame after that acceptance, though it was due in 3. The key line is not a screen
    // request and does not queue behind them.
    play("frame 3 screen -99\nframe 3 screen 445\nframe 3 key down 5", 2, 7);
    EXPECT_EQ(target.calls,
        (std::vector<std::string> {
            "3: screen -99 refused", "3: key down 5", "4: screen -99 refused", "5: screen -99", "6: screen 445" }));
    EXPECT_TRUE(runner->finished());
}

TEST_F(InputScriptRunnerTest, TurnLinesWaitForABattleAndRunInTheFirstFrameAtOrPastTheirTurn)
{
    std::optional<std::int32_t> turn;
    // An empty optional stands for no battle. The lambda reads the local by reference, so the loop
    // below changes the turn simply by assigning to it.
    InputScriptRunner::setTurnSource([&turn] { return turn; });
    InputScriptError error;
    script = InputScript::parse("turn 0 key down 1\nframe 2 key down 2\nturn 5 key down 3\nturn 3 key down 4\n"
                                "frame 4 key down 6\nturn 9 key down 5",
        InputScriptCommands::instance(), error);
    ASSERT_TRUE(script.has_value()) << error.reason;
    runner = std::make_unique<InputScriptRunner>(*script, target);
    // Turn 0 is due only once a battle exists, so it waits until frame 4, where it precedes the
    // frame 4 line by file order. Frame 6 jumps from turn 2 to 6, passing 5 and 3 at once, and the
    // turn 5 line runs first because it stands first. Turn 8 is still short of 9.
    const struct {
        std::int64_t frame;
        std::optional<std::int32_t> turn;
    } frames[] = { { 2, std::nullopt }, { 3, std::nullopt }, { 4, 2 }, { 5, 2 }, { 6, 6 }, { 7, 8 } };
    for (const auto& f : frames) {
        target.frame = f.frame;
        turn = f.turn;
        runner->runFrame(f.frame);
    }
    EXPECT_EQ(target.calls,
        (std::vector<std::string> {
            "2: key down 2", "4: key down 1", "4: key down 6", "6: key down 3", "6: key down 4" }))
        << "no turn line runs while there is no battle; due lines run in file order";
    EXPECT_FALSE(runner->finished()) << "turn 9 has not come";
}

// A program that has fallen behind executes several turns in one frame: frame 2 starts at turn
// 1, frame 3 at turn 20, frames 4 and 5 at turn 21. A release falling due in the frame of its
// press waits for the next one, and what follows it on the same pointer, finger or key waits
// behind it; frame lines run as written.
TEST_F(InputScriptRunnerTest, ATurnLinesReleaseNeverRunsInTheFrameOfItsPress)
{
    // In the first case the jump to turn 20 makes all the lines due in frame 3. The release of
    // button 0 is held, and with it the later move and the press of button 1, since the pointer
    // counts as one whatever the button. Keys are tracked by code: key 4's release is held while
    // key 7 still goes down. Touches are tracked by finger, so in the third case finger 2 begins
    // while finger 1's end waits.
    const struct {
        const char* script;
        std::vector<std::string> calls;
    } cases[] = {
        { "turn 2 pointer move 5 6\nturn 3 pointer down 0 5 6\nturn 6 pointer up 0 5 6\nturn 7 pointer move 9 9\n"
          "turn 8 pointer down 1 9 9\nturn 9 key down 4\nturn 10 key up 4\nturn 11 key down 7",
            { "3: pointer move 5 6", "3: pointer down 0 5 6", "3: key down 4", "3: key down 7", "4: pointer up 0 5 6",
                "4: pointer move 9 9", "4: pointer down 1 9 9", "4: key up 4" } },
        { "turn 2 key down 5\nturn 5 key up 5\nturn 8 key down 5\nturn 11 key up 5\nturn 12 key up 6",
            { "3: key down 5", "3: key up 6", "4: key up 5", "4: key down 5", "5: key up 5" } },
        { "turn 2 touch 1 begin 1 2\nturn 3 touch 1 move 3 4\nturn 4 touch 1 end 3 4\nturn 5 touch 2 begin 7 8\n"
          "turn 6 touch 2 cancel 7 8\nturn 7 touch 3 end 5 5",
            { "3: touch 1 begin 1 2", "3: touch 1 move 3 4", "3: touch 2 begin 7 8", "3: touch 3 end 5 5",
                "4: touch 1 end 3 4", "4: touch 2 cancel 7 8" } },
        { "turn 1 key down 3\nturn 5 key up 3\nframe 3 key down 9\nturn 6 key up 9\nframe 3 pointer down 2 1 1\n"
          "frame 3 pointer up 2 1 1\nframe 4 key up 9",
            { "2: key down 3", "3: key up 3", "3: key down 9", "3: pointer down 2 1 1", "3: pointer up 2 1 1",
                "4: key up 9", "4: key up 9" } },
    };
    // In the second case key 5 needs three frames: pressed in 3, released and pressed again in 4,
    // released in 5. Key 6 had no press in that frame, so its release runs at once. In the last
    // case a turn line's release is held even though a frame line made the press, while the frame
    // lines for button 2 go down and up within frame 3.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        std::int32_t turn = 1;
        InputScriptRunner::setTurnSource([&turn] { return std::optional<std::int32_t>(turn); });
        InputScriptError error;
        script = InputScript::parse(c.script, InputScriptCommands::instance(), error);
        ASSERT_TRUE(script.has_value()) << error.reason;
        runner = std::make_unique<InputScriptRunner>(*script, target);
        // The target is shared by the cases, so the calls of the previous one are dropped; the
        // runner is new for each case and carries no held lines over.
        target.calls.clear();
        const std::int32_t turns[] = { 1, 20, 21, 21 };
        for (std::size_t i = 0; i < std::size(turns); ++i) {
            target.frame = static_cast<std::int64_t>(i) + 2;
            turn = turns[i];
            runner->runFrame(target.frame);
            // Index 1 is frame 3, the frame of the jump to turn 20, where each case still holds
            // back at least one release.
            if (i == 1) {
                EXPECT_FALSE(runner->finished()) << "held lines are still to run";
            }
        }
        EXPECT_EQ(target.calls, c.calls);
        EXPECT_TRUE(runner->finished());
    }
}

TEST_F(InputScriptRunnerTest, WithoutATurnSourceTurnLinesNeverRun)
{
    // Turn 0 is the lowest turn used here, yet even 50 frames do not make it due without a source,
    // and the waiting line keeps the run unfinished.
    play("turn 0 key down 1\nframe 2 key down 2", 2, 50);
    EXPECT_EQ(target.calls, (std::vector<std::string> { "2: key down 2" }));
    EXPECT_FALSE(runner->finished());
}

TEST_F(InputScriptRunnerTest, EveryBuiltInCommandReachesItsTargetCall)
{
    // One runFrame call plays the whole script, so the calls must come out in file order. It holds
    // a single screen request because a second would be asked for in a later frame.
    play("frame 2 touch 1 begin 1 2\nframe 2 touch 1 move 3 4\nframe 2 touch 1 end 3 4\nframe 2 touch 1 cancel 3 4\n"
         "frame 2 pointer move 5 6\nframe 2 pointer hover 7 8\nframe 2 pointer down 2 9 10\n"
         "frame 2 pointer up 2 9 10\nframe 2 key down 102\nframe 2 key up 1\nframe 2 lifecycle resign\n"
         "frame 2 lifecycle background\nframe 2 lifecycle foreground\nframe 2 lifecycle active\n"
         "frame 2 lifecycle terminate\nframe 2 screen -4000",
        2, 2);
    EXPECT_EQ(target.calls,
        (std::vector<std::string> { "2: touch 1 begin 1 2", "2: touch 1 move 3 4", "2: touch 1 end 3 4",
            "2: touch 1 cancel 3 4", "2: pointer move 5 6", "2: pointer hover 7 8", "2: pointer down 2 9 10",
            "2: pointer up 2 9 10", "2: key down 102", "2: key up 1", "2: lifecycle resign", "2: lifecycle background",
            "2: lifecycle foreground", "2: lifecycle active", "2: lifecycle terminate", "2: screen -4000" }));
}

TEST_F(InputScriptRunnerTest, AnAddedCommandRunsItsExecutorWithItsValues)
{
    std::vector<std::string> seen;
    // A command is a name, a parser and an executor. The parser runs while the script is read,
    // stores what it needs in the values and returns true to accept the line. The executor gets
    // those values back when the line's frame comes, and reaches the target through the runner.
    InputScriptCommands::instance().add({ "mark",
        [](std::span<const std::string_view> arguments, InputScriptValues& values, std::string&) {
            values.words.assign(arguments.begin(), arguments.end());
            return true;
        },
        [&seen](const InputScriptValues& values, InputScriptRunner& runner) {
            seen.insert(seen.end(), values.words.begin(), values.words.end());
            runner.target().key(5, true);
        } });
    play("frame 3 mark a b", 2, 3);
    EXPECT_EQ(seen, (std::vector<std::string> { "a", "b" }));
    EXPECT_EQ(target.calls, (std::vector<std::string> { "3: key down 5" }));
}

// What one run's executors keep: counts the lines that ran it, and the states alive.
struct LineTally {
    static inline int alive = 0;
    int lines = 0;
    LineTally() { ++alive; }
    ~LineTally() { --alive; }
    // An implicit copy would not raise the count, but its destructor would lower it, so copying is
    // ruled out.
    LineTally(const LineTally&) = delete;
    LineTally& operator=(const LineTally&) = delete;
};

TEST_F(InputScriptRunnerTest, ARunsStateIsItsOwnAndEndsWithIt)
{
    std::vector<int> seen;
    InputScriptCommands::instance().add(
        { "tally", [](std::span<const std::string_view>, InputScriptValues&, std::string&) { return true; },
            [&seen](const InputScriptValues&, InputScriptRunner& runner) {
                // Asking for the state by type gives the same object throughout a run, so the
                // three lines count 1, 2, 3.
                seen.push_back(++runner.runState<LineTally>().lines);
            } });
    play("frame 2 tally\nframe 3 tally\nframe 3 tally", 2, 3);
    EXPECT_EQ(seen, (std::vector<int> { 1, 2, 3 })) << "one state for every line of the run";
    EXPECT_EQ(LineTally::alive, 1);
    {
        // Built from the same script and target, so only the runner differs; its first line must
        // count from 1 again.
        InputScriptRunner other(*script, target);
        other.runFrame(2);
        EXPECT_EQ(seen.back(), 1) << "another run starts with a state of its own";
        EXPECT_EQ(LineTally::alive, 2);
    }
    EXPECT_EQ(LineTally::alive, 1) << "the other run's state ended with it";
    // Destroying the runner here, before the fixture does, lets the test see that its state goes
    // with it.
    runner.reset();
    EXPECT_EQ(LineTally::alive, 0);
}

// A `hold` line makes the lines after it wait until the test's flag is up; every ask of the
// condition is noted in the target's calls with the frame.
class WaitingRunnerTest : public InputScriptRunnerTest {
protected:
    void SetUp() override
    {
        // Must come first: the base set-up resets the command table and would remove a hold
        // command added before it.
        InputScriptRunnerTest::SetUp();
        InputScriptCommands::instance().add(
            { "hold", [](std::span<const std::string_view>, InputScriptValues&, std::string&) { return true; },
                [this](const InputScriptValues&, InputScriptRunner& runner) {
                    // The executor only registers the condition and returns. The condition reads
                    // the target's frame and readyFrom when it is asked, so it answers for the
                    // frame being run and not for the frame of the hold line.
                    runner.waitFor([this] {
                        target.calls.push_back(std::to_string(target.frame) + ": asked");
                        return target.frame >= readyFrom;
                    });
                } });
    }

    // Plays the frames with the turn each starts at.
    void playTurns(const char* text, const std::vector<std::pair<std::int64_t, std::int32_t>>& frames)
    {
        std::int32_t turn = 0;
        InputScriptRunner::setTurnSource([&turn] { return std::optional<std::int32_t>(turn); });
        InputScriptError error;
        script = InputScript::parse(text, InputScriptCommands::instance(), error);
        ASSERT_TRUE(script.has_value()) << error.line << ": " << error.reason;
        runner = std::make_unique<InputScriptRunner>(*script, target);
        for (const auto& [frame, at] : frames) {
            target.frame = frame;
            turn = at;
            runner->runFrame(frame);
        }
        // The source refers to the local turn, so it is removed before that variable goes out of
        // scope.
        InputScriptRunner::setTurnSource({});
    }

    // The first frame in which the condition holds; at 0 it holds as soon as it is asked.
    std::int64_t readyFrom = 0;
};

TEST_F(WaitingRunnerTest, LinesAfterAWaitRunOnceItHoldsAndTheLinesBeforeItRunAsWritten)
{
    readyFrom = 5;
    play("frame 2 hold\n"
         "frame 2 key down 1\n"
         "frame 3 key down 2\n"
         "frame 6 key down 3\n"
         "frame 4 hold\n"
         "frame 3 key down 4",
        2, 4);
    EXPECT_EQ(target.calls, (std::vector<std::string> { "3: asked", "4: asked" }))
        << "not asked in the frame of the wait line; every line after it waits, the second wait too";
    EXPECT_FALSE(runner->finished());
    target.calls.clear();
    // In frame 5 the wait holds, so keys 1 and 2 run and then the second hold, due since frame 4.
    // Key 4 is overdue but stands after that hold, so it waits for the answer in frame 6. Key 3
    // stands before the hold but is not due until 6. Frame 7 adds no calls.
    for (std::int64_t frame = 5; frame <= 7; ++frame) {
        target.frame = frame;
        runner->runFrame(frame);
    }
    EXPECT_EQ(target.calls,
        (std::vector<std::string> {
            "5: asked", "5: key down 1", "5: key down 2", "6: asked", "6: key down 3", "6: key down 4" }))
        << "the kept lines run in file order in the frame the wait holds, up to the next wait, which is "
           "asked from the next frame";
    EXPECT_TRUE(runner->finished());
}

// A wait is asked only once the input of the frames before it has all run: a tap's end, and a
// release held for the frame after its press.
TEST_F(WaitingRunnerTest, AWaitIsNotAskedWhileInputOfAnEarlierFrameIsStillToRun)
{
    // The condition would hold at once, so any delay before it is asked comes from the runner.
    readyFrom = 0;
    const struct {
        const char* script;
        std::vector<std::string> calls;
    } cases[] = {
        { "frame 2 tap 5 6\nframe 2 hold\nframe 2 key down 7",
            { "2: touch 0 begin 5 6", "3: touch 0 end 5 6", "4: asked", "4: key down 7" } },
        { "turn 1 pointer down 0 5 6\nturn 2 pointer up 0 5 6\nturn 2 hold\nturn 2 key down 7",
            { "2: pointer down 0 5 6", "3: pointer up 0 5 6", "4: asked", "4: key down 7" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        target.calls.clear();
        // Turn 5 from the first frame makes all the turn lines due together, so the release is
        // held over to frame 3 and the wait is first asked in frame 4.
        playTurns(c.script, { { 2, 5 }, { 3, 5 }, { 4, 5 } });
        EXPECT_EQ(target.calls, c.calls);
        EXPECT_TRUE(runner->finished());
    }
}

TEST_F(WaitingRunnerTest, KeptLinesKeepTheRulesOfTheirFrame)
{
    readyFrom = 4;
    // The pointer lines fall due in frame 3, at turn 6, but are kept until the wait holds in frame
    // 4. Press and release then come up together, so the release moves on to frame 5. Key 8 was
    // not due when the wait ended and still waits for turn 9, in frame 6.
    playTurns("turn 1 hold\nturn 2 pointer move 5 6\nturn 3 pointer down 0 5 6\nturn 4 pointer up 0 5 6\n"
              "turn 9 key down 8",
        { { 2, 1 }, { 3, 6 }, { 4, 6 }, { 5, 7 }, { 6, 9 } });
    EXPECT_EQ(target.calls,
        (std::vector<std::string> { "3: asked", "4: asked", "4: pointer move 5 6", "4: pointer down 0 5 6",
            "5: pointer up 0 5 6", "6: key down 8" }))
        << "a release kept with its press still runs a frame after it";
    EXPECT_TRUE(runner->finished());
}

} // namespace
