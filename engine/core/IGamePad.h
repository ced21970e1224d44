// IGamePad: the game-pad interface the toolkit reads: control ids and names, the held
// controls, the queue of game-pad records and the availability notices.
#pragma once

#include "engine/core/EventDispatcher.h"
#include "engine/core/InputEvent.h"
#include "engine/core/Mutex.h"
#include "engine/core/ReferenceObject.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

// A platform implementation finds controllers and queues a record for every change of a
// control (`queueControl`); once a frame (GlobalEvent::updatePhaseTwo) `flush` sends the pending notices
// through `dispatcher` and moves the queued records into the application's input queue
// through the record sink the shell installs. The base answers false, 0 or nothing.
class IGamePad : public ReferenceObject {
public:
    // Control ids.
    static constexpr int BUTTON_A = 0;
    static constexpr int BUTTON_B = 1;
    static constexpr int BUTTON_X = 2;
    static constexpr int BUTTON_Y = 3;
    static constexpr int LEFT_SHOULDER = 4;
    static constexpr int LEFT_TRIGGER = 5;
    static constexpr int RIGHT_SHOULDER = 6;
    static constexpr int RIGHT_TRIGGER = 7;
    static constexpr int DIRECTION_PAD = 8;
    static constexpr int LEFT_STICK = 9;
    static constexpr int RIGHT_STICK = 10;
    static constexpr int PAUSE = 11;
    static constexpr int D_UP = 12;
    static constexpr int D_DOWN = 13;
    static constexpr int D_LEFT = 14;
    static constexpr int D_RIGHT = 15;
    static constexpr int LEFT_STICK_BUTTON = 16;
    static constexpr int RIGHT_STICK_BUTTON = 17;
    static constexpr int CONTROL_COUNT = 18;

    static constexpr int QUEUE_SIZE = 128;
    // Notices sent through the dispatcher.
    static constexpr int NOTICE_AVAILABLE = 129873;
    static constexpr int NOTICE_UNAVAILABLE = 129874;

    // Takes records in order and answers how many it accepted (fewer: its buffer is full).
    using RecordSink = std::function<int(const InputEvent* records, int count)>;

    IGamePad();
    ~IGamePad() override;
    IGamePad(const IGamePad&) = delete;
    IGamePad& operator=(const IGamePad&) = delete;

    static const std::array<const char*, CONTROL_COUNT>& controlNames();

    // The default pad (built on first use), the current one, and the platform's installation.
    static IGamePad& getDefault();
    static IGamePad* instance();
    // Destroys a current non-default pad first.
    static void setInstance(std::unique_ptr<IGamePad> pad);
    static void resetInstance();
    // Calls `use` with the current pad while no installation can replace it (the main
    // thread's tick uses the pad the game thread installs).
    static void withCurrent(const std::function<void(IGamePad&)>& use);
    // Where `flush` puts its records (the application's input queue); none drops them.
    static void setRecordSink(RecordSink sink);
    // Default pad current and as constructed, no sink. For tests.
    static void resetForTests();

    virtual void setEnabled(bool on);
    virtual bool startDiscovery() { return false; }
    virtual void stopDiscovery() { }
    virtual bool isConnected(int index) const
    {
        (void)index;
        return false;
    }
    virtual bool isAttachedToDevice(int index) const
    {
        (void)index;
        return false;
    }
    // padIndex -1: any pad.
    virtual bool isHeld(int padIndex, int controlId) const;
    virtual bool isAxisControl(int controlId) const;
    virtual int getQueuedCount() const;
    // The control of the newest queued record, or -1.
    virtual int getLastQueuedControl() const;
    // A full queue drops the record.
    virtual void queueControl(int controlId, int phase, float x, float y);
    virtual void flush();

    // Appends a notice for the next flush. Any thread.
    void appendNotice(int notice);

    // Holds the pad's lock while it lives and stamps every record queued meanwhile with the
    // one time read when it began: a poll's records are made at one moment, and the poll
    // takes the lock and reads the clock once instead of once per record.
    class RecordBatch {
    public:
        explicit RecordBatch(IGamePad& pad);
        ~RecordBatch();
        RecordBatch(const RecordBatch&) = delete;
        RecordBatch& operator=(const RecordBatch&) = delete;

    private:
        IGamePad& pad_;
    };

    EventDispatcher& dispatcher() { return *dispatcher_; }

    std::atomic<bool> enabled { true };
    std::atomic<bool> supported { false };
    std::atomic<bool> rediscoverWhenEmpty { false };
    std::atomic<bool> discovering { false };
    std::atomic<bool> allControllers { false };

protected:
    // Guards the queue, its count, the held controls, the pending notices and the batch.
    mutable Mutex lock_;

    // Pad indexes with held controls, and their controls (under the lock).
    std::map<int, std::set<int>> heldControls() const;
    void clearHeldEntry(int padIndex);

private:
    // Control ids below this are held as bits of `heldMask_` (pad index 0, where every
    // entry is made); other pads and ids sit in `heldOther_`.
    static constexpr int MASK_BITS = 32;

    bool heldLocked(int padIndex, int controlId) const;
    void updateHeldLocked(int controlId, int phase);

    std::uint32_t heldMask_ = 0;
    std::map<int, std::set<int>> heldOther_;
    // Open record batches and the time stamp they share.
    int batchDepth_ = 0;
    std::int64_t batchSeconds_ = 0;
    std::int64_t batchMicroseconds_ = 0;
    std::vector<int> pendingNotices_;
    std::array<InputEvent, QUEUE_SIZE> queue_ {};
    int queueCount_ = 0;
    std::unique_ptr<EventDispatcher> dispatcher_;
};
