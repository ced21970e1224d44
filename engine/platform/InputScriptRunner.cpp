#include "engine/platform/InputScriptRunner.h"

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
    std::vector<std::function<void(InputScriptTarget&)>> finishing;
    finishing.swap(nextFrame_);
    for (const auto& action : finishing)
        action(target_);
    if (!pendingScreens_.empty() && target_.requestScreen(pendingScreens_.front()))
        pendingScreens_.pop_front();
    const std::vector<InputScriptLine>& lines = script_.lines();
    std::vector<std::size_t> due;
    while (nextFrameLine_ < frameOrder_.size() && lines[frameOrder_[nextFrameLine_]].at <= frame)
        due.push_back(frameOrder_[nextFrameLine_++]);
    if (const std::optional<std::int32_t> turn = executingTurn(); turn.has_value()) {
        while (nextTurnLine_ < turnOrder_.size() && lines[turnOrder_[nextTurnLine_]].at <= *turn)
            due.push_back(turnOrder_[nextTurnLine_++]);
    }
    // Due lines run in file order, frame and turn lines alike, behind the turn lines held
    // back by the frame before.
    std::sort(due.begin(), due.end());
    FrameContacts contacts;
    std::vector<std::size_t> held;
    held.swap(heldTurnLines_);
    for (const std::size_t index : held)
        runTurnLine(index, contacts);
    for (const std::size_t index : due) {
        if (lines[index].when == InputScriptLine::When::Turn) {
            runTurnLine(index, contacts);
            continue;
        }
        runLine(lines[index]);
        notePress(lines[index], contacts);
    }
}

void InputScriptRunner::runTurnLine(std::size_t index, FrameContacts& contacts)
{
    const InputScriptLine& line = script_.lines()[index];
    if (line.values.contact.has_value()) {
        const InputScriptContact& contact = *line.values.contact;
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
    runLine(line);
    notePress(line, contacts);
}

void InputScriptRunner::notePress(const InputScriptLine& line, FrameContacts& contacts)
{
    if (!line.values.contact.has_value() || line.values.contact->change != InputScriptContact::Change::Press)
        return;
    const InputScriptContact& contact = *line.values.contact;
    contacts.pressed.insert(Button { static_cast<int>(contact.source), contact.index, contact.button });
}

void InputScriptRunner::runLine(const InputScriptLine& line)
{
    if (line.run)
        line.run(line.values, *this);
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
    return nextFrameLine_ == frameOrder_.size() && nextTurnLine_ == turnOrder_.size() && heldTurnLines_.empty()
        && nextFrame_.empty() && pendingScreens_.empty();
}

void InputScriptRunner::setTurnSource(TurnSource source)
{
    TurnSourceSlot& slot = turnSourceSlot();
    std::lock_guard<std::mutex> hold(slot.lock);
    slot.source = std::move(source);
}

void InputScriptRunner::resetForTests()
{
    setTurnSource({});
}
