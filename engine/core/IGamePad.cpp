/*
 * Collects gamepad control records in a fixed queue on each pad and hands them to one process-wide
 * sink during the update step. A registry picks the current pad, either an installed one or the
 * built-in default. `queueControl` stores the record on the pad it is called on but tracks held
 * controls on the current pad. `flush` first dispatches the waiting notices, then passes the queue
 * to the sink and empties it. Each pad guards its state with its own lock, and the registry has
 * another for the installed pad and the sink.
 */
#include "engine/core/IGamePad.h"

#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"
#include "engine/core/Stopwatch.h"

#include <mutex>

namespace {

// `installed` owns the pad, while `current` only points to it or to the default. `current` is
// atomic so that `instance()` can read it without `lock`; null, its value before any install or
// reset, is read as the default pad.
struct PadRegistry {
    std::mutex lock;
    std::unique_ptr<IGamePad> installed;
    std::atomic<IGamePad*> current { nullptr };
    IGamePad::RecordSink sink;
};

PadRegistry& registry()
{
    static PadRegistry pads;
    return pads;
}

// Flushes only the current pad; records queued on another pad stay in that pad's queue.
void flushCurrent(Event* event)
{
    (void)event;
    IGamePad::instance()->flush();
}

void touchDefault(Event* event)
{
    (void)event;
    // Called for its side effect: the first call constructs the default pad.
    IGamePad::getDefault();
}

} // namespace

// The current pad is flushed once an update step, after the first phase.
INITIALIZER(IGamePad,
    {
        GlobalEvents::addEventListener(GlobalEvent::bootServiceDefaults, Functor(&touchDefault));
        GlobalEvents::addEventListener(GlobalEvent::updatePhaseTwo, Functor(&flushCurrent));
    },
    {});

IGamePad::IGamePad()
    : dispatcher_(std::make_unique<EventDispatcher>())
{
}

IGamePad::~IGamePad() = default;

const std::array<const char*, IGamePad::CONTROL_COUNT>& IGamePad::controlNames()
{
    static const std::array<const char*, CONTROL_COUNT> names = { "A", "B", "X", "Y", "L1", "L2", "R1", "R2", "D-Pad",
        "L-Stick", "R-Stick", "Pause", "D-Up", "D-Down", "D-Left", "D-Right", "LS", "RS" };
    return names;
}

IGamePad& IGamePad::getDefault()
{
    static IGamePad pad;
    return pad;
}

// Takes no lock, so the pointer holds only until an installed pad is replaced or reset.
// `withCurrent` keeps the pad in place for the length of a call.
IGamePad* IGamePad::instance()
{
    IGamePad* pad = registry().current.load();
    return pad != nullptr ? pad : &getDefault();
}

void IGamePad::setInstance(std::unique_ptr<IGamePad> pad)
{
    // The old pad goes first, and the default is current in the meantime. A null `pad` therefore
    // just returns to the default.
    resetInstance();
    if (!pad)
        return;
    PadRegistry& pads = registry();
    std::lock_guard<std::mutex> hold(pads.lock);
    pads.installed = std::move(pad);
    pads.current = pads.installed.get();
}

void IGamePad::resetInstance()
{
    // Declared outside the locked block so that the old pad is destroyed after the registry lock
    // is released. The mutex is not recursive, and a destructor that came back to the registry
    // under it would deadlock.
    std::unique_ptr<IGamePad> previous;
    {
        PadRegistry& pads = registry();
        std::lock_guard<std::mutex> hold(pads.lock);
        pads.current = &getDefault();
        previous = std::move(pads.installed);
    }
}

// `use` runs under the registry lock, so it must not call `setInstance`, `resetInstance`,
// `setRecordSink`, `flush` or `withCurrent`, which take the same non-recursive lock.
void IGamePad::withCurrent(const std::function<void(IGamePad&)>& use)
{
    PadRegistry& pads = registry();
    std::lock_guard<std::mutex> hold(pads.lock);
    IGamePad* pad = pads.current.load();
    use(pad != nullptr ? *pad : getDefault());
}

void IGamePad::setRecordSink(RecordSink sink)
{
    PadRegistry& pads = registry();
    std::lock_guard<std::mutex> hold(pads.lock);
    pads.sink = std::move(sink);
}

void IGamePad::resetForTests()
{
    resetInstance();
    setRecordSink({});
    IGamePad& pad = getDefault();
    std::lock_guard<Mutex> hold(pad.lock_);
    pad.enabled = true;
    pad.supported = false;
    pad.rediscoverWhenEmpty = false;
    pad.discovering = false;
    pad.allControllers = false;
    pad.heldMask_ = 0;
    pad.heldOther_.clear();
    pad.batchDepth_ = 0;
    pad.pendingNotices_.clear();
    pad.queueCount_ = 0;
    pad.dispatcher_->removeAllEventListeners();
}

void IGamePad::setEnabled(bool on)
{
    // `exchange` returns the old value in the same step, so two threads setting the same state
    // produce one notice. The notice waits for the next `flush`.
    if (enabled.exchange(on) == on)
        return;
    appendNotice(on ? NOTICE_AVAILABLE : NOTICE_UNAVAILABLE);
}

bool IGamePad::isHeld(int padIndex, int controlId) const
{
    std::lock_guard<Mutex> hold(lock_);
    return heldLocked(padIndex, controlId);
}

// Call with `lock_` held. Index -1 asks about any pad, and the mask belongs to index 0. For
// example, index 2 with control 3 skips the mask and looks only in `heldOther_[2]`.
bool IGamePad::heldLocked(int padIndex, int controlId) const
{
    const bool inMask = controlId >= 0 && controlId < MASK_BITS;
    if ((padIndex == -1 || padIndex == 0) && inMask && (heldMask_ >> controlId & 1u) != 0)
        return true;
    if (padIndex == -1) {
        for (const auto& entry : heldOther_) {
            if (entry.second.count(controlId) != 0)
                return true;
        }
        return false;
    }
    const auto found = heldOther_.find(padIndex);
    return found != heldOther_.end() && found->second.count(controlId) != 0;
}

void IGamePad::updateHeldLocked(int controlId, int phase)
{
    const bool adds = phase == InputEvent::GAMEPAD_PRESSED || phase == InputEvent::GAMEPAD_HELD;
    if (!adds && phase != InputEvent::GAMEPAD_RELEASED)
        return;
    if (controlId >= 0 && controlId < MASK_BITS) {
        const std::uint32_t bit = 1u << controlId;
        // For control 2 the bit is 4: a press turns mask 1 into 5, a release turns it back into 1,
        // and repeating either changes nothing.
        heldMask_ = adds ? heldMask_ | bit : heldMask_ & ~bit;
        return;
    }
    if (adds) {
        heldOther_[0].insert(controlId);
        return;
    }
    const auto found = heldOther_.find(0);
    if (found == heldOther_.end())
        return;
    found->second.erase(controlId);
    // An empty set is dropped so that `heldControls` does not list a pad with nothing held.
    if (found->second.empty())
        heldOther_.erase(found);
}

bool IGamePad::isAxisControl(int controlId) const
{
    return controlId == DIRECTION_PAD || controlId == LEFT_STICK || controlId == RIGHT_STICK;
}

int IGamePad::getQueuedCount() const
{
    std::lock_guard<Mutex> hold(lock_);
    return queueCount_;
}

int IGamePad::getLastQueuedControl() const
{
    std::lock_guard<Mutex> hold(lock_);
    return queueCount_ == 0 ? -1 : queue_[static_cast<std::size_t>(queueCount_ - 1)].index;
}

void IGamePad::queueControl(int controlId, int phase, float x, float y)
{
    // The held set that counts is the current pad's, every entry under pad index 0; for the
    // current pad itself one hold of the lock does both.
    IGamePad* current = instance();
    {
        std::lock_guard<Mutex> hold(lock_);
        // When the queue is full the older records are kept and the new one is dropped.
        if (queueCount_ >= QUEUE_SIZE)
            return;
        InputEvent& record = queue_[static_cast<std::size_t>(queueCount_)];
        ++queueCount_;
        // Records of one batch share the time taken when its outermost `RecordBatch` began.
        if (batchDepth_ > 0) {
            record.seconds = batchSeconds_;
            record.microseconds = batchMicroseconds_;
        } else {
            record.stampNow();
        }
        record.kind = InputEvent::GAMEPAD;
        record.index = static_cast<std::int16_t>(controlId);
        record.phase = static_cast<std::uint16_t>(phase);
        record.count = 1;
        record.x = x;
        record.y = y;
        record.dx = x;
        record.dy = y;
        record.force = 0.0f;
        if (current == this) {
            updateHeldLocked(controlId, phase);
            return;
        }
    }
    std::lock_guard<Mutex> hold(current->lock_);
    current->updateHeldLocked(controlId, phase);
}

IGamePad::RecordBatch::RecordBatch(IGamePad& pad)
    : pad_(pad)
{
    // Held until the destructor, so other threads cannot queue on this pad in the meantime.
    // `queueControl` takes the lock again on the same thread, which needs a recursive lock. Nested
    // batches only raise the depth and keep the first time.
    pad_.lock_.lock();
    if (pad_.batchDepth_++ == 0) {
        const TimeValue now = currentTimeval();
        pad_.batchSeconds_ = now.seconds;
        pad_.batchMicroseconds_ = now.microseconds;
    }
}

IGamePad::RecordBatch::~RecordBatch()
{
    --pad_.batchDepth_;
    pad_.lock_.unlock();
}

void IGamePad::appendNotice(int notice)
{
    std::lock_guard<Mutex> hold(lock_);
    pendingNotices_.push_back(notice);
}

void IGamePad::flush()
{
    std::vector<int> notices;
    {
        std::lock_guard<Mutex> hold(lock_);
        // Swapped out so that listeners run without this function's hold on the lock; a notice
        // they append waits for the next `flush`.
        notices.swap(pendingNotices_);
    }
    for (int notice : notices)
        dispatcher_->dispatch(notice);

    // Copied so that the registry lock is free again when the sink runs.
    RecordSink sink;
    {
        PadRegistry& pads = registry();
        std::lock_guard<std::mutex> hold(pads.lock);
        sink = pads.sink;
    }
    // Held while the sink reads the queue in place, so other threads cannot change it; the sink
    // must not keep the pointer.
    std::lock_guard<Mutex> hold(lock_);
    if (enabled && queueCount_ > 0 && sink)
        sink(queue_.data(), queueCount_);
    // Also emptied when the pad is disabled or no sink is set, so old records do not turn up
    // later.
    queueCount_ = 0;
}

std::map<int, std::set<int>> IGamePad::heldControls() const
{
    std::lock_guard<Mutex> hold(lock_);
    // Works on a copy and merges the mask into index 0: mask 5 adds controls 0 and 2 there.
    std::map<int, std::set<int>> held = heldOther_;
    for (int control = 0; control < MASK_BITS; ++control) {
        if ((heldMask_ >> control & 1u) != 0)
            held[0].insert(control);
    }
    return held;
}

void IGamePad::clearHeldEntry(int padIndex)
{
    std::lock_guard<Mutex> hold(lock_);
    // Index 0 is spread over the mask and `heldOther_[0]`, so both are cleared. Here -1 does not
    // mean every pad, as it does in `isHeld`.
    if (padIndex == 0)
        heldMask_ = 0;
    heldOther_.erase(padIndex);
}
