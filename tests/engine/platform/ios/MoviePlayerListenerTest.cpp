#include "engine/platform/ios/MoviePlayerListener.h"

#include "engine/core/ISoundEngine.h"
#include "engine/core/MoviePlayback.h"
#include "tests/engine/platform/PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class CountingSound : public ISoundEngine {
public:
    void suspendContext() override { ++suspends; }
    void resumeContext() override { ++resumes; }
    int suspends = 0;
    int resumes = 0;
};

class Listener : public ReferenceObject {
public:
    void heard(Event* event) { types.push_back(event->type); }
    std::vector<int> types;
};

// Ticks of a tenth of a second.
constexpr double step = 0.1;

class MoviePlayerListenerTest : public testing::Test {
protected:
    void SetUp() override
    {
        resetPlatformForTests();
        MoviePlayerListener::resetForTests();
        ISoundEngine::setInstance(&sound);
        movieEvents().addAnyEventListener(Functor(&listener, &Listener::heard));
    }
    void TearDown() override
    {
        MoviePlayerListener::resetForTests();
        ISoundEngine::setInstance(nullptr);
        resetPlatformForTests();
    }

    static MoviePlayerListener& movies() { return MoviePlayerListener::instance(); }
    static void ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            movies().tick(step);
    }
    // A movie started, loaded, with its controls set up and playing.
    void playing(double duration = 10.0)
    {
        movies().startMovie("intro.m4v", true, duration);
        ticks(10);
        ASSERT_TRUE(isMoviePlaying());
        ASSERT_TRUE(movies().controlsShown());
    }

    CountingSound sound;
    Listener listener;
};

TEST_F(MoviePlayerListenerTest, APendingMovieLoadsShowsPlaysAndSuspendsTheSound)
{
    movies().startMovie("intro.m4v", true, 10.0);
    movies().tick(step);
    ASSERT_NE(movies().player(), nullptr);
    EXPECT_EQ(movies().player()->url(), "file://intro.m4v");
    EXPECT_EQ(movies().player()->scalingMode(), 2);
    ticks(1);
    EXPECT_EQ(listener.types, (std::vector<int> { MovieEvent::loaded }));
    EXPECT_TRUE(movies().player()->viewShown());
    EXPECT_TRUE(isMoviePlaying());
    EXPECT_EQ(sound.suspends, 1);
    EXPECT_FALSE(movies().controlsShown());
    ticks(7);
    EXPECT_TRUE(movies().controlsShown()) << "0.7 s after loading";
}

TEST_F(MoviePlayerListenerTest, TheEndFadesOutAndReportsTheFinishOnceThenResumesTheSound)
{
    playing(2.0);
    ticks(12);
    EXPECT_TRUE(isMoviePlaying()) << "fading out";
    ticks(5);
    EXPECT_FALSE(isMoviePlaying());
    EXPECT_EQ(movies().player(), nullptr);
    int finishes = 0;
    for (int type : listener.types)
        finishes += type == MovieEvent::finished ? 1 : 0;
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(sound.resumes, 0);
    ticks(8);
    EXPECT_EQ(sound.resumes, 1) << "0.7 s after the teardown";
}

TEST_F(MoviePlayerListenerTest, ATouchDuringPlaybackSkipsTheMovieAndSendsNoTouchEvent)
{
    playing();
    listener.types.clear();
    movies().touchView()->touchesBegan(100.0f, 100.0f);
    EXPECT_TRUE(listener.types.empty());
    ticks(6);
    EXPECT_EQ(listener.types, (std::vector<int> { MovieEvent::finished }));
    EXPECT_FALSE(isMoviePlaying());
}

TEST_F(MoviePlayerListenerTest, TouchesEndingNearOrFarFromTheirStartAreTapsOrNot)
{
    movies().settings.skipOnTouch = false;
    struct Case {
        float distance;
        int ending;
    };
    const Case cases[] = { { 5.0f, MovieEvent::touchTapped }, { 15.0f, MovieEvent::touchEndedAway },
        { 10.0f, MovieEvent::touchTapped } };
    playing();
    for (const Case& entry : cases) {
        listener.types.clear();
        movies().touchView()->touchesBegan(100.0f, 100.0f);
        movies().touchView()->touchesEnded(100.0f + entry.distance, 100.0f);
        EXPECT_EQ(listener.types, (std::vector<int> { MovieEvent::touchBegan, entry.ending })) << entry.distance;
    }
}

TEST_F(MoviePlayerListenerTest, TouchesBeforeTheControlsAreSetUpSendNothing)
{
    movies().settings.skipOnTouch = false;
    movies().startMovie("intro.m4v", true, 10.0);
    ticks(2);
    listener.types.clear();
    movies().touchView()->touchesBegan(0.0f, 0.0f);
    movies().touchView()->touchesEnded(0.0f, 0.0f);
    EXPECT_TRUE(listener.types.empty());
}

TEST_F(MoviePlayerListenerTest, AMovieSetSoonAfterATeardownWaitsForTheRestOfTheDelay)
{
    playing();
    MoviePlayerListener::instance().shutdown();
    movieEvents().addAnyEventListener(Functor(&listener, &Listener::heard));
    movies().startMovie("next.m4v", false, 10.0);
    ticks(7);
    EXPECT_EQ(movies().player(), nullptr) << "0.7 of the 0.8 s";
    ticks(2);
    ASSERT_NE(movies().player(), nullptr);
    EXPECT_EQ(movies().player()->url(), "next.m4v");
}

} // namespace
