/*
 * Plays a script's lines into the target, one call of `runFrame` per frame. Frame and turn lines
 * sit in two lists sorted by time, each with a cursor that only moves forward; what falls due is
 * merged and run in file order. Lines are put off in two ways: a turn line that releases what was
 * pressed in the same frame is held for the next one, and lines behind a wait are kept until its
 * condition holds. Frame numbers must grow from call to call, as a wait ends only in a later
 * frame.
 */
#include "engine/platform/InputScriptRunner.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <mutex>

namespace {

struct TurnSourceSlot {
    std::mutex lock;
    InputScriptRunner::TurnSource source;
};

TurnSourceSlot& turnSourceSlot()
{
    static TurnSourceSlot slot;
    return slot;
}

std::optional<std::int32_t> executingTurn()
{
    InputScriptRunner::TurnSource source;
    {
        TurnSourceSlot& slot = turnSourceSlot();
        std::lock_guard<std::mutex> hold(slot.lock);
        // Copied under the lock and called after it is released, so a source that itself sets a
        // new source does not deadlock on the mutex.
        source = slot.source;
    }
    return source ? source() : std::nullopt;
}

} // namespace

InputScriptRunner::InputScriptRunner(const InputScript& script, InputScriptTarget& target)
    : script_(script)
    , target_(target)
{
    const std::vector<InputScriptLine>& lines = script_.lines();
    for (std::size_t i = 0; i < lines.size(); ++i)
        (lines[i].when == InputScriptLine::When::Frame ? frameOrder_ : turnOrder_).push_back(i);
    // Stable: lines of one frame (turn) keep their file order.
    const auto byTime = [&lines](std::size_t a, std::size_t b) { return lines[a].at < lines[b].at; };
    std::stable_sort(frameOrder_.begin(), frameOrder_.end(), byTime);
    std::stable_sort(turnOrder_.begin(), turnOrder_.end(), byTime);
}

void InputScriptRunner::runFrame(std::int64_t frame)
{
    frame_ = frame;
    std::vector<std::function<void(InputScriptTarget&)>> finishing;
    // Swapped out first, so an action queued during this frame lands in the emptied list and runs
    // in the next one.
    finishing.swap(nextFrame_);
    for (const auto& action : finishing)
        action(target_);
    // At most one refused request is retried here per frame, and the queue moves on only when its
    // front is accepted.
    if (!pendingScreens_.empty() && target_.requestScreen(pendingScreens_.front()))
        pendingScreens_.pop_front();
    const std::vector<InputScriptLine>& lines = script_.lines();
    std::vector<std::size_t> due;
    // The `<=` picks up lines whose frame was skipped: with lines at 3 and 5, a call for frame 6
    // right after one for 2 makes both due.
    while (nextFrameLine_ < frameOrder_.size() && lines[frameOrder_[nextFrameLine_]].at <= frame)
        due.push_back(frameOrder_[nextFrameLine_++]);
    if (const std::optional<std::int32_t> turn = executingTurn(); turn.has_value()) {
        while (nextTurnLine_ < turnOrder_.size() && lines[turnOrder_[nextTurnLine_]].at <= *turn)
            due.push_back(turnOrder_[nextTurnLine_++]);
    }
    std::vector<std::size_t> held;
    held.swap(heldTurnLines_);
    // Lines kept back behind a wait that ends now run before the ones due in this frame.
    if (waitEnds(frame, !finishing.empty() || !held.empty())) {
        due.insert(due.end(), keptLines_.begin(), keptLines_.end());
        keptLines_.clear();
    }
    // Due lines run in file order, frame and turn lines alike, behind the turn lines held
    // back by the frame before.
    std::sort(due.begin(), due.end());
    // Starts empty in each frame, so a release held by the frame before no longer finds its press
    // and can run. Four turn lines due together, down, up, down, up on one key, take three frames:
    // down; then up and down; then up.
    FrameContacts contacts;
    for (const std::size_t index : held)
        runDueLine(index, contacts);
    for (const std::size_t index : due)
        runDueLine(index, contacts);
}

bool InputScriptRunner::waitEnds(std::int64_t frame, bool earlierFramePending)
{
    // The first test must come first, as `waitReady_` is empty without a wait and calling it would
    // throw. Actions or held lines left over from the frame before put the end off by a frame,
    // even if the condition already holds.
    if (!waitingLine_.has_value() || earlierFramePending || frame <= waitFrame_ || !waitReady_())
        return false;
    appendLog("InputScriptRunner::runFrame - the wait of line %d holds in frame %lld",
        script_.lines()[*waitingLine_].lineNumber, static_cast<long long>(frame));
    waitingLine_.reset();
    waitReady_ = nullptr;
    return true;
}

void InputScriptRunner::runDueLine(std::size_t index, FrameContacts& contacts)
{
    // Only lines later in the file than the waiting one are kept; those before it still run. The
    // insertion keeps the list in file order.
    if (waitingLine_.has_value() && index > *waitingLine_) {
        keptLines_.insert(std::upper_bound(keptLines_.begin(), keptLines_.end(), index), index);
        return;
    }
    if (script_.lines()[index].when == InputScriptLine::When::Turn) {
        runTurnLine(index, contacts);
        return;
    }
    runLine(index);
    notePress(script_.lines()[index], contacts);
}

void InputScriptRunner::runTurnLine(std::size_t index, FrameContacts& contacts)
{
    const InputScriptLine& line = script_.lines()[index];
    if (line.values.contact.has_value()) {
        const InputScriptContact& contact = *line.values.contact;
        // A channel stands for the whole pointer, while a button tells its buttons apart: a press
        // of button 0 does not hold a release of button 1, but once a release is held, later turn
        // lines on the pointer wait too.
        const Channel channel { static_cast<int>(contact.source), contact.index };
        const Button button { channel.first, channel.second, contact.button };
        // Behind a held line, every later one on its pointer, finger or key waits as well.
        if (contacts.held.count(channel) != 0) {
            heldTurnLines_.push_back(index);
            return;
        }
        // A release pressed in this frame waits for the next one, which sees the press first.
        if (contact.change == InputScriptContact::Change::Release && contacts.pressed.count(button) != 0) {
            contacts.held.insert(channel);
            heldTurnLines_.push_back(index);
            return;
        }
    }
    runLine(index);
    notePress(line, contacts);
}

void InputScriptRunner::notePress(const InputScriptLine& line, FrameContacts& contacts)
{
    if (!line.values.contact.has_value() || line.values.contact->change != InputScriptContact::Change::Press)
        return;
    const InputScriptContact& contact = *line.values.contact;
    contacts.pressed.insert(Button { static_cast<int>(contact.source), contact.index, contact.button });
}

void InputScriptRunner::runLine(std::size_t index)
{
    const InputScriptLine& line = script_.lines()[index];
    // Noted before the executor runs, because `waitFor` takes this as the line that waits.
    runningLine_ = index;
    if (line.run)
        line.run(line.values, *this);
}

void InputScriptRunner::waitFor(std::function<bool()> ready)
{
    if (!ready)
        return;
    waitingLine_ = runningLine_;
    waitReady_ = std::move(ready);
    waitFrame_ = frame_;
    appendLog("InputScriptRunner::waitFor - line %d waits from frame %lld", script_.lines()[runningLine_].lineNumber,
        static_cast<long long>(frame_));
}

void InputScriptRunner::atNextFrame(std::function<void(InputScriptTarget&)> action)
{
    nextFrame_.push_back(std::move(action));
}

void InputScriptRunner::requestScreen(std::int16_t id)
{
    // Behind a refused request the new one waits its turn.
    if (pendingScreens_.empty() && target_.requestScreen(id))
        return;
    pendingScreens_.push_back(id);
}

bool InputScriptRunner::finished() const
{
    // A turn line whose turn never comes keeps this false, as its cursor never reaches the end.
    return nextFrameLine_ == frameOrder_.size() && nextTurnLine_ == turnOrder_.size() && heldTurnLines_.empty()
        && nextFrame_.empty() && pendingScreens_.empty() && !waitingLine_.has_value() && keptLines_.empty();
}

void InputScriptRunner::setTurnSource(TurnSource source)
{
    TurnSourceSlot& slot = turnSourceSlot();
    std::lock_guard<std::mutex> hold(slot.lock);
    slot.source = std::move(source);
}

void InputScriptRunner::resetForTests()
{
    // With an empty source no turn counts as executing, so turn lines do not fall due.
    setTurnSource({});
}
