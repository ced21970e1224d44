/*
 * Checks the game pad class that queues control changes and hands them on as InputEvent records.
 * queueControl updates the held state at once and stores a record; the updatePhaseTwo broadcast or
 * a direct flush passes the queue to the record sink, empties it and sends waiting notices. The
 * fixture installs a sink that copies records into a vector and takes no more than room allows.
 * The tests work on the shared instance, so the fixture resets it along with the global events.
 */
#include "engine/core/IGamePad.h"

#include "engine/core/GlobalEvents.h"
#include "engine/core/Stopwatch.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class IGamePadTest : public testing::Test {
protected:
    void SetUp() override
    {
        GlobalEvents::resetForTests();
        IGamePad::resetForTests();
        // The sink returns how many records it took, which may be fewer than count. It captures
        // this, so it must not be called once the fixture is gone.
        IGamePad::setRecordSink([this](const InputEvent* records, int count) {
            const int taken = std::min(count, room);
            sunk.insert(sunk.end(), records, records + taken);
            return taken;
        });
    }
    void TearDown() override { IGamePad::resetForTests(); }

    std::vector<InputEvent> sunk;
    // Limits one call of the sink, not the total, as nothing lowers it. The default exceeds what a
    // test here queues, so records are lost only where a test sets it smaller.
    int room = 1000;
};

class Listener : public ReferenceObject {
public:
    void heard(Event* event) { notices.push_back(event->type); }
    std::vector<int> notices;
};

TEST_F(IGamePadTest, AQueuedControlBecomesAGamePadRecordAtTheUpdatePhase)
{
    IGamePad* pad = IGamePad::instance();
    pad->queueControl(IGamePad::BUTTON_X, InputEvent::GAMEPAD_PRESSED, 0.5f, 0.25f);
    EXPECT_EQ(pad->getQueuedCount(), 1);
    // No flush is called here: the broadcast alone makes the pad empty its queue. The control
    // arrives as index, the first float as x and the second as dy.
    GlobalEvents::dispatch(GlobalEvent::updatePhaseTwo);
    ASSERT_EQ(sunk.size(), 1u);
    EXPECT_EQ(sunk[0].kind, InputEvent::GAMEPAD);
    EXPECT_EQ(sunk[0].index, IGamePad::BUTTON_X);
    EXPECT_EQ(sunk[0].phase, InputEvent::GAMEPAD_PRESSED);
    EXPECT_EQ(sunk[0].count, 1);
    EXPECT_EQ(sunk[0].x, 0.5f);
    EXPECT_EQ(sunk[0].dy, 0.25f);
    EXPECT_EQ(pad->getQueuedCount(), 0);
}

// The held state changes inside queueControl, before a flush. Index -1 answers like index 0 here,
// while index 1 does not see the control.
TEST_F(IGamePadTest, HeldControlsFollowThePhasesUnderPadIndexZero)
{
    IGamePad* pad = IGamePad::instance();
    pad->queueControl(IGamePad::BUTTON_A, InputEvent::GAMEPAD_PRESSED, 1.0f, 1.0f);
    EXPECT_TRUE(pad->isHeld(0, IGamePad::BUTTON_A));
    EXPECT_TRUE(pad->isHeld(-1, IGamePad::BUTTON_A));
    EXPECT_FALSE(pad->isHeld(1, IGamePad::BUTTON_A));
    pad->queueControl(IGamePad::BUTTON_A, InputEvent::GAMEPAD_HELD, 1.0f, 1.0f);
    EXPECT_TRUE(pad->isHeld(0, IGamePad::BUTTON_A));
    pad->queueControl(IGamePad::BUTTON_A, InputEvent::GAMEPAD_RELEASED, 0.0f, 0.0f);
    EXPECT_FALSE(pad->isHeld(-1, IGamePad::BUTTON_A));
}

TEST_F(IGamePadTest, TheQueueHoldsAtMost128RecordsAndNamesTheNewest)
{
    IGamePad* pad = IGamePad::instance();
    EXPECT_EQ(pad->getLastQueuedControl(), -1);
    for (int i = 0; i < IGamePad::QUEUE_SIZE; ++i)
        pad->queueControl(IGamePad::BUTTON_B, InputEvent::GAMEPAD_HELD, 0.0f, 0.0f);
    // The queue is full, so this record is dropped and no older one makes way: the count stays the
    // same and the newest control is still BUTTON_B.
    pad->queueControl(IGamePad::BUTTON_Y, InputEvent::GAMEPAD_PRESSED, 0.0f, 0.0f);
    EXPECT_EQ(pad->getQueuedCount(), IGamePad::QUEUE_SIZE);
    EXPECT_EQ(pad->getLastQueuedControl(), IGamePad::BUTTON_B);
}

TEST_F(IGamePadTest, AFullInputBufferLosesTheRestButEmptiesTheQueue)
{
    // The sink takes 2 of the 5 records. The other 3 are gone after the flush and are not kept for
    // a later one.
    room = 2;
    IGamePad* pad = IGamePad::instance();
    for (int i = 0; i < 5; ++i)
        pad->queueControl(i, InputEvent::GAMEPAD_PRESSED, 0.0f, 0.0f);
    pad->flush();
    EXPECT_EQ(sunk.size(), 2u);
    EXPECT_EQ(pad->getQueuedCount(), 0);
}

TEST_F(IGamePadTest, ADisabledPadDiscardsItsQueueAtTheFlush)
{
    IGamePad* pad = IGamePad::instance();
    pad->queueControl(IGamePad::BUTTON_A, InputEvent::GAMEPAD_PRESSED, 0.0f, 0.0f);
    // The enabled state counts at the flush, not at queueing, so a record queued while the pad was
    // enabled is discarded too.
    pad->setEnabled(false);
    pad->flush();
    EXPECT_TRUE(sunk.empty());
    EXPECT_EQ(pad->getQueuedCount(), 0);
}

TEST_F(IGamePadTest, EnablingChangesSendTheirNoticesOldestFirstAtTheFlush)
{
    IGamePad* pad = IGamePad::instance();
    Listener listener;
    pad->dispatcher().addAnyEventListener(Functor(&listener, &Listener::heard));
    // The pad is enabled already, so this changes nothing and gives no notice. The next two calls
    // do change it and yield the two notices, which wait for the flush.
    pad->setEnabled(true);
    pad->setEnabled(false);
    pad->setEnabled(true);
    EXPECT_TRUE(listener.notices.empty());
    pad->flush();
    EXPECT_EQ(listener.notices, (std::vector<int> { IGamePad::NOTICE_UNAVAILABLE, IGamePad::NOTICE_AVAILABLE }));
    // The first flush used up the notices, so this one must not repeat them.
    pad->flush();
    EXPECT_EQ(listener.notices.size(), 2u);
}

TEST_F(IGamePadTest, TheBaseAnswersNeutrallyAndKnowsItsAxisControls)
{
    IGamePad* pad = IGamePad::instance();
    EXPECT_FALSE(pad->startDiscovery());
    EXPECT_FALSE(pad->isConnected(0));
    EXPECT_FALSE(pad->isAttachedToDevice(0));
    // Runs over the whole id range, so the answer must be true for exactly these three controls
    // and false for the others.
    for (int control = 0; control < IGamePad::CONTROL_COUNT; ++control)
        EXPECT_EQ(pad->isAxisControl(control),
            control == IGamePad::DIRECTION_PAD || control == IGamePad::LEFT_STICK || control == IGamePad::RIGHT_STICK);
    EXPECT_STREQ(IGamePad::controlNames()[IGamePad::PAUSE], "Pause");
    EXPECT_STREQ(IGamePad::controlNames()[IGamePad::D_RIGHT], "D-Right");
}

TEST_F(IGamePadTest, InstallingAPadReplacesTheCurrentOneUntilReset)
{
    auto owned = std::make_unique<IGamePad>();
    // Read before the move, since owned is empty afterwards.
    IGamePad* installed = owned.get();
    IGamePad::setInstance(std::move(owned));
    EXPECT_EQ(IGamePad::instance(), installed);
    IGamePad::resetInstance();
    EXPECT_EQ(IGamePad::instance(), &IGamePad::getDefault());
}

TEST_F(IGamePadTest, RecordsQueuedInOneBatchShareTheTimeTheBatchBegan)
{
    IGamePad* pad = IGamePad::instance();
    TimeValue began {};
    {
        // The batch lasts as long as this object, to the end of the inner braces. began is read
        // after the batch opens, so the time shared by its records may equal began but not exceed
        // it.
        const IGamePad::RecordBatch batch(*pad);
        began = currentTimeval();
        pad->queueControl(IGamePad::BUTTON_A, InputEvent::GAMEPAD_PRESSED, 1.0f, 1.0f);
        // Let the wall clock move on before the second record.
        while (currentTimeMicros() <= began.seconds * 1000000 + began.microseconds + 2) { }
        pad->queueControl(IGamePad::BUTTON_B, InputEvent::GAMEPAD_PRESSED, 1.0f, 1.0f);
        // A batch fixes the time of its records but does not hold back the held state.
        EXPECT_TRUE(pad->isHeld(0, IGamePad::BUTTON_B));
    }
    pad->queueControl(IGamePad::BUTTON_X, InputEvent::GAMEPAD_PRESSED, 1.0f, 1.0f);
    pad->flush();
    ASSERT_EQ(sunk.size(), 3u);
    EXPECT_EQ(sunk[0].seconds, sunk[1].seconds);
    EXPECT_EQ(sunk[0].microseconds, sunk[1].microseconds);
    // Joins both fields, as microseconds start over with a new second: 2 seconds and 5
    // microseconds give 2000005.
    const auto micros = [](const InputEvent& record) { return record.seconds * 1000000 + record.microseconds; };
    EXPECT_LE(micros(sunk[0]), began.seconds * 1000000 + began.microseconds);
    // Queued after the batch closed, the third record takes its own time. The wait above moved the
    // clock past began, so a strict comparison holds.
    EXPECT_GT(micros(sunk[2]), micros(sunk[1]));
}

TEST_F(IGamePadTest, AnyControlIdIsHeldAndReleasedOnItsOwn)
{
    IGamePad* pad = IGamePad::instance();
    // The ids include negative and large ones, so the held state cannot depend on a small fixed
    // range. In a 32-bit mask with wrapping shifts, 0 and 32 would share a bit.
    const std::vector<int> controls = { 0, IGamePad::RIGHT_STICK_BUTTON, 31, 32, 1000, -5 };
    for (int control : controls)
        pad->queueControl(control, InputEvent::GAMEPAD_PRESSED, 0.0f, 0.0f);
    for (std::size_t released = 0; released < controls.size(); ++released) {
        pad->queueControl(controls[released], InputEvent::GAMEPAD_RELEASED, 0.0f, 0.0f);
        for (std::size_t i = 0; i < controls.size(); ++i) {
            // Ids are released in list order, so those further on must still be held. At released
            // = 2 the first three are free, while 32, 1000 and -5 are held.
            EXPECT_EQ(pad->isHeld(-1, controls[i]), i > released) << controls[i];
            EXPECT_EQ(pad->isHeld(0, controls[i]), i > released) << controls[i];
            EXPECT_FALSE(pad->isHeld(1, controls[i])) << controls[i];
        }
    }
    EXPECT_FALSE(pad->isHeld(0, 33));
}

} // namespace
