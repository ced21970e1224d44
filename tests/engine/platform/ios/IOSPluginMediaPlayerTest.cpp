/*
 * Tests the plugin that lets the player pick songs and controls the system music player, here a
 * simulated one. A picker request waits for a main-thread tick; the simulated picker then either
 * returns the prepared songs or cancels, and listeners get the matching notice. Transport commands
 * such as next, previous and playPause act on the music player directly. Both the plugin instance
 * and the music player are shared, so the fixture resets them around each test.
 */
#include "engine/platform/ios/IOSPluginMediaPlayer.h"

#include "engine/platform/host/HostMusicPlayer.h"
#include "tests/engine/platform/PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Listener : public ReferenceObject {
public:
    void heard(Event* event) { types.push_back(event->type); }
    std::vector<int> types;
};

class IOSPluginMediaPlayerTest : public testing::Test {
protected:
    void SetUp() override
    {
        resetPlatformForTests();
        HostMusicPlayer::resetForTests();
        auto owned = std::make_unique<IOSPluginMediaPlayer>();
        player = owned.get();
        IMediaPlayer::setInstance(std::move(owned));
        player->addAnyEventListener(Functor(&listener, &Listener::heard));
    }
    void TearDown() override
    {
        // The plugin goes first because its teardown stops picked songs and so still touches the
        // music player. Resetting the music player afterwards clears what that leaves.
        IMediaPlayer::resetInstance();
        HostMusicPlayer::resetForTests();
        resetPlatformForTests();
    }

    static void tick() { GlobalEvents::dispatch(GlobalEvent::mainThreadTick); }
    static HostMusicPlayer& music() { return HostMusicPlayer::sharedPlayer(); }

    IOSPluginMediaPlayer* player = nullptr;
    Listener listener;
};

TEST(IMediaPlayerTest, TheDefaultRefusesToOpenThePicker)
{
    EXPECT_FALSE(IMediaPlayer::getDefault().openPicker());
}

TEST_F(IOSPluginMediaPlayerTest, PickedSongsPlayInTheMusicPlayer)
{
    // The pick is prepared before the tick, since the simulated picker opens and answers within
    // that one tick. That is also why pickerShown is already false at the end.
    music().setNextPick(std::vector<std::string> { "one", "two" });
    EXPECT_TRUE(player->openPicker());
    tick();
    EXPECT_EQ(listener.types, (std::vector<int> { MediaPlayerEvent::songsPicked }));
    EXPECT_EQ(music().queue(), (std::vector<std::string> { "one", "two" }));
    EXPECT_EQ(music().state(), HostMusicPlayer::PLAYING);
    EXPECT_TRUE(player->playingPickedSongs);
    EXPECT_FALSE(player->pickerShown);
}

TEST_F(IOSPluginMediaPlayerTest, WithoutAPickThePickerCancelsAndTwoRequestsOpenItOnce)
{
    player->openPicker();
    // Requests made before a tick merge into one. The second tick proves that none was left over
    // to open the picker again.
    player->openPicker();
    tick();
    tick();
    EXPECT_EQ(music().pickersPresented(), 1);
    EXPECT_EQ(listener.types, (std::vector<int> { MediaPlayerEvent::pickerCancelled }));
}

TEST_F(IOSPluginMediaPlayerTest, ARequestWhileThePickerIsShownOpensItAgainAfterItCloses)
{
    tick();
    // Set by hand, because the simulated picker closes too quickly to be caught open. While the
    // flag is true the request stays pending, and the first tick after it clears presents the
    // picker.
    player->pickerShown = true;
    player->openPicker();
    tick();
    EXPECT_EQ(music().pickersPresented(), 0);
    player->pickerShown = false;
    tick();
    EXPECT_EQ(music().pickersPresented(), 1);
}

TEST_F(IOSPluginMediaPlayerTest, TheMusicCommandsFollowTheirRules)
{
    tick();
    music().setQueue({ "a", "b", "c" });
    player->next();
    player->next();
    EXPECT_EQ(music().currentIndex(), 2);
    struct Case {
        double time;
        int index;
    };
    // The cases build on each other. At 3.5 seconds previous goes from song 2 back to song 1; at
    // 3.6 it stays on song 1 and restarts it. So the limit itself still counts as early, and
    // either way playback begins at 0.
    for (const Case& entry : { Case { 3.5, 1 }, Case { 3.6, 1 } }) {
        music().setCurrentPlaybackTime(entry.time);
        player->previous();
        EXPECT_EQ(music().currentIndex(), entry.index) << entry.time;
        EXPECT_EQ(music().currentPlaybackTime(), 0.0);
    }
    struct PlayPause {
        int before;
        int after;
    };
    // Stopped and paused both lead to playing, and playing leads to paused. An interrupted player
    // is left as it is.
    const PlayPause toggles[] = { { HostMusicPlayer::STOPPED, HostMusicPlayer::PLAYING },
        { HostMusicPlayer::PAUSED, HostMusicPlayer::PLAYING }, { HostMusicPlayer::PLAYING, HostMusicPlayer::PAUSED },
        { HostMusicPlayer::INTERRUPTED, HostMusicPlayer::INTERRUPTED } };
    for (const PlayPause& entry : toggles) {
        music().setState(entry.before);
        player->playPause();
        EXPECT_EQ(music().state(), entry.after) << entry.before;
    }
}

TEST_F(IOSPluginMediaPlayerTest, TheTeardownStopsPickedSongs)
{
    music().setNextPick(std::vector<std::string> { "one" });
    player->openPicker();
    tick();
    // The player pointer dangles from here on, so the check asks the music player. TearDown resets
    // the instance a second time, which must stay harmless.
    IMediaPlayer::resetInstance();
    EXPECT_EQ(music().state(), HostMusicPlayer::STOPPED);
}

} // namespace
