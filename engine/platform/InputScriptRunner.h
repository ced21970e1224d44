// InputScriptRunner: plays a read input script into its target, frame by frame.
#pragma once

#include "engine/platform/InputScript.h"
#include "engine/platform/InputScriptTarget.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

// Game thread. `runFrame` runs before the input phase of every drawn frame. Frame 1 is the
// boot's frame, which has no input phase: the lines of frame 1 run before the first one,
// frame 2's. Each call first finishes what the previous frame started (a tap's end), then
// asks again for a screen that was refused, then runs the lines that are due in file order:
// `frame N` lines of every frame up to this one, and `turn N` lines up to the turn at which
// this frame's battle step starts executing.
//
// A program that has fallen behind executes several turns in one frame, so turn lines meant
// for frames of their own (a press and its release a few turns apart) can fall due together.
// Of turn lines, a release (`pointer up B`, `key up CODE`, `touch F end|cancel`) is never run
// in the frame that ran its press (the same button, key or finger, from any line): it is held
// for the next frame, and every later turn line on the same pointer, key or finger is held
// behind it, so that they keep their order; held lines run first in the next frame, under the
// same rule. Frame lines always run in their frame, exactly as written.
//
// A line may make the lines after it in the file wait for a condition of the program (a
// window or a button ready for input): from the frame after that line ran, the condition is
// asked at the start of each frame in which nothing of an earlier frame is still to run (a
// tap's end, a held release), so that the input before it has been through an input phase.
// Until it holds, every line after the waiting one that falls due is kept back; in the frame it
// holds, those run in file order, before the lines due then, under the same rules.
class InputScriptRunner {
public:
    // The executing turn that the coming battle step starts at; nothing while no battle runs.
    using TurnSource = std::function<std::optional<std::int32_t>()>;

    InputScriptRunner(const InputScript& script, InputScriptTarget& target);

    void runFrame(std::int64_t frame);

    InputScriptTarget& target() { return target_; }
    // For executors: runs `action` at the start of the next frame's call.
    void atNextFrame(std::function<void(InputScriptTarget&)> action);
    // For executors: asks for the screen now and, while it is refused, again every frame (in
    // the order asked for).
    void requestScreen(std::int16_t id);
    // For executors: the lines after the running one wait until `ready` answers true.
    void waitFor(std::function<bool()> ready);
    // Every line has run and nothing waits for a later frame.
    bool finished() const;
    // For executors: what a command keeps between the lines of this run, one `T` a run, made
    // on first use and destroyed with the runner, so that nothing a run keeps outlives it.
    template <class T> T& runState();

    // The battle's turn, as the lockstep turn queue tells it; by default (and after the
    // reset) there is no battle, so `turn` lines never run.
    static void setTurnSource(TurnSource source);
    static void resetForTests();

private:
    // A pointer, finger or key (source, finger or key code) and, with the pointer's button,
    // what one press holds down.
    using Channel = std::pair<int, int>;
    using Button = std::tuple<int, int, int>;
    // What the lines of one frame pressed, and the channels whose lines wait for the next.
    struct FrameContacts {
        std::set<Button> pressed;
        std::set<Channel> held;
    };

    void runLine(std::size_t index);
    // Runs a due line, or keeps it back behind the waiting line.
    void runDueLine(std::size_t index, FrameContacts& contacts);
    // Whether the waiting line's condition holds now; clears the wait when it does.
    bool waitEnds(std::int64_t frame, bool earlierFramePending);
    // Runs the turn line at `index`, or holds it for the next frame.
    void runTurnLine(std::size_t index, FrameContacts& contacts);
    static void notePress(const InputScriptLine& line, FrameContacts& contacts);

    const InputScript& script_;
    InputScriptTarget& target_;
    // Indexes into the script's lines, each list ordered by (frame or turn, line).
    std::vector<std::size_t> frameOrder_;
    std::vector<std::size_t> turnOrder_;
    std::size_t nextFrameLine_ = 0;
    std::size_t nextTurnLine_ = 0;
    // Due turn lines held back for the next frame, in the order they are to run.
    std::vector<std::size_t> heldTurnLines_;
    std::vector<std::function<void(InputScriptTarget&)>> nextFrame_;
    std::deque<std::int16_t> pendingScreens_;
    // The line that runs now, and the waiting line with its condition and the frame it ran in.
    std::size_t runningLine_ = 0;
    std::optional<std::size_t> waitingLine_;
    std::function<bool()> waitReady_;
    std::int64_t waitFrame_ = 0;
    std::int64_t frame_ = 0;
    // Due lines kept back behind the waiting line, in file order.
    std::vector<std::size_t> keptLines_;
    // Declared last: destroyed first, while the rest of the runner still stands.
    std::map<std::type_index, std::shared_ptr<void>> runStates_;
};

template <class T> T& InputScriptRunner::runState()
{
    std::shared_ptr<void>& state = runStates_[std::type_index(typeid(T))];
    if (!state)
        state = std::make_shared<T>();
    return *static_cast<T*>(state.get());
}
