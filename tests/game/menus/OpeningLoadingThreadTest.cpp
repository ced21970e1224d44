// The opening loading window's work on a loading thread: every step still runs on the game
// thread, in order, the progress reaches the window through its frames (also the frames made
// while it is the main window), and a window gone before its work starts leaves the steps
// unrun.
#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/Threads.h"
#include "engine/platform/ICloud.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/TopLayer.h"
#include "game/menus/GameOpeningLoadingWindow.h"
#include "tests/engine/ui/UITime.h"
#include "tests/game/menus/MenuFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

class OpeningLoadingThreadTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        LoadingWindow::resetForTests();
        clearThreadJobsForTests();
        top = std::make_unique<TopLayer>();
        CorvaneApplication::setTopLayerForTests(top.get());
        ICloud::setInstance(std::make_unique<RecordingCloud>(*this));
        GameOpeningLoadingWindow::loadingSteps()[GameOpeningLoadingWindow::FIRST_LOADING_STEP]
            = [this] { record("-96"); };
        GameOpeningLoadingWindow::loadingSteps()[GameOpeningLoadingWindow::SECOND_LOADING_STEP]
            = [this] { record("-97"); };
        GameOpeningLoadingWindow::resourceLoader() = [this] { record("resources"); };
    }
    void TearDown() override
    {
        clearThreadJobsForTests();
        CorvaneApplication::setTopLayerForTests(nullptr);
        top.reset();
        ICloud::resetInstance();
        GameOpeningLoadingWindow::resetLoadingForTests();
        LoadingWindow::resetForTests();
        MenuFixture::TearDown();
    }

    struct RecordingCloud : ICloud {
        explicit RecordingCloud(OpeningLoadingThreadTest& test)
            : test(test)
        {
        }
        void init() override { test.record("cloud"); }
        OpeningLoadingThreadTest& test;
    };

    // What ran, and whether it ran on the game thread (this test's thread).
    void record(const std::string& step)
    {
        const std::lock_guard<std::mutex> guard(mutex);
        ran.push_back(step + (std::this_thread::get_id() == gameThread ? " on the game thread" : " elsewhere"));
    }
    std::vector<std::string> steps()
    {
        const std::lock_guard<std::mutex> guard(mutex);
        return ran;
    }

    GameOpeningLoadingWindow* openWindow()
    {
        auto* window = new GameOpeningLoadingWindow();
        top->addWindow(window);
        window->open(true, -1);
        advanceUiTime(openSeconds);
        return window;
    }
    // A frame while a main window is open: the update phases, without the plain update event.
    static void mainWindowFrame()
    {
        for (const std::int32_t phase :
            { GlobalEvent::updatePhaseOne, GlobalEvent::updatePhaseTwo, GlobalEvent::updatePhaseThree })
            GlobalEvents::dispatch(phase);
    }
    // A frame with no main window open: the phases, then the plain update event.
    static void nextFrame()
    {
        mainWindowFrame();
        GlobalEvents::dispatch(GlobalEvent::updateEvent);
    }

    // The queued loading job on a thread of its own while the game thread keeps making frames.
    static void runJobBesideFrames(void (*frame)() = &nextFrame)
    {
        ASSERT_TRUE(hasThreadJobs(LoadingWindow::threadSlot));
        ThreadJob job = popThreadJob(LoadingWindow::threadSlot);
        std::atomic<bool> done { false };
        std::thread worker([&] {
            job.run();
            done = true;
        });
        while (!done)
            frame();
        worker.join();
    }

    static constexpr float openSeconds = 0.6f;
    std::unique_ptr<TopLayer> top;
    std::mutex mutex;
    std::vector<std::string> ran;
    const std::thread::id gameThread = std::this_thread::get_id();
};

TEST_F(OpeningLoadingThreadTest, TheLoadingThreadHandsEveryStepToTheGameThreadInOrder)
{
    GameOpeningLoadingWindow* window = openWindow();
    EXPECT_TRUE(steps().empty()) << "the window's opening runs no step itself";
    runJobBesideFrames();
    EXPECT_EQ(steps(),
        (std::vector<std::string> { "cloud on the game thread", "-96 on the game thread", "-97 on the game thread",
            "resources on the game thread" }));
    nextFrame();
    EXPECT_FLOAT_EQ(window->getProgress(), GameOpeningLoadingWindow::loadedProgress);
    EXPECT_DOUBLE_EQ(window->getProgressBar()->getValue(), 100.0);
    EXPECT_TRUE(window->loadingFinished);
}

// As the top layer's main window (how the first screen shows it before the resources are
// loaded) the window's frames bring only the update phases: the steps still run and the
// loading finishes.
TEST_F(OpeningLoadingThreadTest, AsTheMainWindowItsStepsRunAndItsLoadingFinishes)
{
    auto* window = new GameOpeningLoadingWindow();
    top->setMainWindow(window);
    advanceUiTime(openSeconds);
    runJobBesideFrames(&mainWindowFrame);
    EXPECT_EQ(steps().size(), 4u);
    mainWindowFrame();
    EXPECT_FLOAT_EQ(window->getProgress(), GameOpeningLoadingWindow::loadedProgress);
    EXPECT_TRUE(window->loadingFinished);
}

TEST_F(OpeningLoadingThreadTest, AWindowGoneBeforeItsWorkRunsLeavesTheStepsUnrun)
{
    GameOpeningLoadingWindow* window = openWindow();
    top->destroyWindow(window);
    CorvaneApplication::runDeferredDeletions();
    runJobBesideFrames();
    nextFrame();
    EXPECT_TRUE(steps().empty());
}

} // namespace
