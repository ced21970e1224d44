/*
 * Exercises the static key table from both sides: writeKey records presses and releases, and the
 * readers answer for the current frame. A write stays invisible to isDown and to the pressed and
 * released queries until the layersUpdated event swaps the frame, so most tests write, call
 * endFrame() and only then read. The list of keys pressed this frame is the exception, since it
 * fills as the writes arrive.
 */
#include "engine/core/KeyTable.h"

#include "engine/core/GlobalEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

class KeyTableTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Events and key table are static state shared by the whole process, so without these
        // resets a test would start with the frame count and keys of the one before it.
        GlobalEvents::resetForTests();
        KeyTable::resetForTests();
    }
    void TearDown() override { KeyTable::resetForTests(); }

    // The swap hangs on this event and not on a call into KeyTable, so dispatching it is how a
    // test ends a frame.
    static void endFrame() { GlobalEvents::dispatch(GlobalEvent::layersUpdated); }
};

TEST_F(KeyTableTest, NamesSitAtTheIndexesReadersUse)
{
    struct Case {
        int index;
        const char* name;
    };
    const Case cases[] = { { 0, "UNDEFINED" }, { 2, "CTRL" }, { 5, "A" }, { 30, "Z" }, { 31, "0" }, { 41, "F1" },
        { 59, "F19" }, { 60, "SPACE" }, { 67, "\\" }, { 73, "ENTER" }, { 75, "ESC" }, { 76, "LEFT" }, { 79, "DOWN" },
        { 85, "NUMPAD_0" }, { 102, "NUMPAD_CLEAR" } };
    // The samples sit at the ends of runs: A to Z fill 5 to 30 and F1 to F19 fill 41 to 59. A name
    // inserted or lost in between shifts the later ones and fails here.
    for (const Case& entry : cases)
        EXPECT_EQ(std::string(KeyTable::keyNames()[static_cast<std::size_t>(entry.index)]), entry.name) << entry.index;
}

TEST_F(KeyTableTest, WithoutAKeyboardTheFrameNeverAdvancesAndNoKeyIsHeld)
{
    KeyTable::writeKey(KeyTable::A, true);
    endFrame();
    endFrame();
    EXPECT_EQ(KeyTable::frame(), 0);
    EXPECT_FALSE(KeyTable::isDown(KeyTable::A));
}

TEST_F(KeyTableTest, BeforeTheFirstSwapEveryKeyReadsPressedAndReleasedButNotHeld)
{
    // Pressed and released do not exclude each other in this start state, so a reader must not
    // treat them as opposites.
    for (int key = 0; key < KeyTable::KEY_COUNT; ++key) {
        EXPECT_TRUE(KeyTable::wasPressedThisFrame(key));
        EXPECT_TRUE(KeyTable::wasReleasedThisFrame(key));
        EXPECT_FALSE(KeyTable::isDown(key));
    }
}

TEST_F(KeyTableTest, APressReadsAsPressedForExactlyTheFrameAfterIt)
{
    KeyTable::setKeyboardAttached(true);
    endFrame();
    KeyTable::writeKey(KeyTable::SPACE, true);
    // The write is still pending here; the swap below makes it readable.
    EXPECT_FALSE(KeyTable::isDown(KeyTable::SPACE));
    endFrame();
    EXPECT_TRUE(KeyTable::isDown(KeyTable::SPACE));
    EXPECT_TRUE(KeyTable::wasPressedThisFrame(KeyTable::SPACE));
    // No write happens in this frame: the held state carries over the swap, while the press lasts
    // one frame.
    endFrame();
    EXPECT_TRUE(KeyTable::isDown(KeyTable::SPACE));
    EXPECT_FALSE(KeyTable::wasPressedThisFrame(KeyTable::SPACE));
    KeyTable::writeKey(KeyTable::SPACE, false);
    endFrame();
    EXPECT_FALSE(KeyTable::isDown(KeyTable::SPACE));
    EXPECT_TRUE(KeyTable::wasReleasedThisFrame(KeyTable::SPACE));
    endFrame();
    EXPECT_FALSE(KeyTable::wasReleasedThisFrame(KeyTable::SPACE));
}

TEST_F(KeyTableTest, TheLastKeyPressedInAFrameIsTheListsLastAndTheSwapEmptiesIt)
{
    KeyTable::setKeyboardAttached(true);
    KeyTable::writeKey(KeyTable::A, true);
    KeyTable::writeKey(KeyTable::ESC, true);
    EXPECT_EQ(KeyTable::pressedThisFrame(), (std::vector<int> { KeyTable::A, KeyTable::ESC }));
    EXPECT_EQ(KeyTable::lastPressed(), KeyTable::ESC);
    endFrame();
    EXPECT_TRUE(KeyTable::pressedThisFrame().empty());
    EXPECT_EQ(KeyTable::lastPressed(), -1);
}

TEST_F(KeyTableTest, ARepeatOfAHeldKeyIsNoNewPress)
{
    KeyTable::setKeyboardAttached(true);
    KeyTable::writeKey(KeyTable::A, true);
    endFrame();
    // The second swap puts the press a full frame back, so the next write is a plain repeat.
    endFrame();
    KeyTable::writeKey(KeyTable::A, true);
    EXPECT_TRUE(KeyTable::pressedThisFrame().empty());
    endFrame();
    EXPECT_FALSE(KeyTable::wasPressedThisFrame(KeyTable::A));
}

TEST_F(KeyTableTest, IndexesOutsideTheTableAreRefusedAndUndefinedIsNeverWritten)
{
    KeyTable::setKeyboardAttached(true);
    // UNDEFINED is index 0 and so lies inside the table, yet it is refused like -1 and KEY_COUNT,
    // which is one past the end.
    EXPECT_FALSE(KeyTable::writeKey(KeyTable::UNDEFINED, true));
    EXPECT_FALSE(KeyTable::writeKey(-1, true));
    EXPECT_FALSE(KeyTable::writeKey(KeyTable::KEY_COUNT, true));
    endFrame();
    EXPECT_FALSE(KeyTable::isDown(KeyTable::UNDEFINED));
    EXPECT_FALSE(KeyTable::isDown(KeyTable::KEY_COUNT));
}

TEST_F(KeyTableTest, AWriterOnAnotherThreadIsSeenWholeAfterTheSwap)
{
    KeyTable::setKeyboardAttached(true);
    std::thread writer([] {
        for (int key = KeyTable::A; key <= KeyTable::Z; ++key)
            KeyTable::writeKey(key, true);
    });
    // Joining before the swap puts all 26 writes into the same frame.
    writer.join();
    endFrame();
    for (int key = KeyTable::A; key <= KeyTable::Z; ++key)
        EXPECT_TRUE(KeyTable::isDown(key)) << key;
}

} // namespace
