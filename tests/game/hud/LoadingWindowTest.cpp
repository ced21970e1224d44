// The loading window: the work queued as a slot-0 job once the window has opened, progress
// reported from another thread and shown at the next frame, the end closing the window or
// showing the continue prompt, late reports of a destroyed window, and the tip cycle.
#include "game/hud/LoadingWindow.h"

#include "HudWindowFixture.h"
#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/InputEvent.h"
#include "engine/core/Threads.h"
#include "engine/platform/Device.h"
#include "engine/text/TextField.h"
#include "engine/ui/ProgressBar.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Reports the given values in order, then returns.
class ReportingLoadingWindow : public LoadingWindow {
public:
    explicit ReportingLoadingWindow(std::vector<float> valuesGiven)
        : values(std::move(valuesGiven))
    {
    }
    void beforeLoading() override { ++beforeCalls; }
    LoadingWork loadingWork() override
    {
        // A copy: the work must not reach into the window.
        return [steps = values](LoadingHandOver& progress) {
            for (float value : steps)
                progress.reportProgress(value);
        };
    }
    std::vector<float> values;
    int beforeCalls = 0;
};

class LoadingWindowTest : public HudWindowFixture {
protected:
    void SetUp() override
    {
        HudWindowFixture::SetUp();
        LoadingWindow::resetForTests();
        clearThreadJobsForTests();
        Device::resetForTests();
    }
    void TearDown() override
    {
        clearThreadJobsForTests();
        LoadingWindow::resetForTests();
        Device::resetForTests();
        HudWindowFixture::TearDown();
    }
    ReportingLoadingWindow* openWindow(std::vector<float> values)
    {
        auto* window = new ReportingLoadingWindow(std::move(values));
        top->addWindow(window);
        window->open(true, -1);
        return window;
    }
    // The queued job on a thread of its own, waited for.
    static void runJobOnAnotherThread()
    {
        ASSERT_TRUE(hasThreadJobs(LoadingWindow::threadSlot));
        ThreadJob job = popThreadJob(LoadingWindow::threadSlot);
        std::thread worker([&job] { job.run(); });
        worker.join();
    }
    static void nextFrame() { GlobalEvents::dispatch(GlobalEvent::updateEvent); }
    static InputEvent tap()
    {
        InputEvent record;
        record.phase = InputEvent::TOUCH_TAPPED;
        return record;
    }
};

} // namespace

TEST_F(LoadingWindowTest, ProgressFromTheLoadingThreadIsShownAtTheNextFrame)
{
    ReportingLoadingWindow* window = openWindow({ 40.0f, 60.0f });
    EXPECT_FALSE(hasThreadJobs(LoadingWindow::threadSlot)) << "nothing before the window has opened";
    advance(0.6f);
    EXPECT_EQ(window->beforeCalls, 1);
    runJobOnAnotherThread();
    EXPECT_DOUBLE_EQ(window->getProgressBar()->getValue(), 0.0) << "the work thread touches nothing";
    EXPECT_TRUE(window->isOpen());
    nextFrame();
    EXPECT_DOUBLE_EQ(window->getProgressBar()->getValue(), 60.0);
    EXPECT_TRUE(window->loadingFinished);
    EXPECT_FALSE(window->isOpen()) << "without the prompt the end closes the window";
}

TEST_F(LoadingWindowTest, AWindowDestroyedWhileItsWorkRunsDropsTheLateReports)
{
    ReportingLoadingWindow* window = openWindow({ 100.0f });
    advance(0.6f);
    top->destroyWindow(window);
    CorvaneApplication::runDeferredDeletions();
    runJobOnAnotherThread();
    nextFrame();
    SUCCEED();
}

TEST_F(LoadingWindowTest, TheContinuePromptWaitsForATap)
{
    struct Case {
        std::int32_t deviceType;
        const char* prompt;
    };
    for (const Case& c : { Case { Device::DEVICE_TYPE_TABLET, "Tap to Continue." },
             Case { Device::DEVICE_TYPE_POINTER, "Click to continue..." } }) {
        Device::setDeviceType(c.deviceType);
        ReportingLoadingWindow* window = openWindow({});
        window->waitForTap = true;
        advance(0.6f);
        InputEvent early = tap();
        window->handleTouch(&early);
        EXPECT_TRUE(window->isOpen()) << "a tap before the end is an ordinary touch";
        popThreadJob(LoadingWindow::threadSlot).run();
        nextFrame();
        EXPECT_EQ(window->getStatusText()->getText(), c.prompt);
        advance(0.6f);
        EXPECT_FLOAT_EQ(window->getProgressBar()->alpha, 0.0f);
        InputEvent late = tap();
        EXPECT_FALSE(window->handleTouch(&late));
        EXPECT_FALSE(window->isOpen());
    }
}

TEST_F(LoadingWindowTest, TheBarClampsProgressAboveTheMaximum)
{
    ReportingLoadingWindow* window = openWindow({});
    window->setProgress(100.0f);
    EXPECT_DOUBLE_EQ(window->getProgressBar()->getFraction(), 1.0);
    window->setProgress(250.0f);
    EXPECT_DOUBLE_EQ(window->getProgressBar()->getValue(), 100.0);
}

// A tip fades in for 0.5 s, stays 3 s and fades out for 0.5 s; the next one starts fading in
// as the fade-out ends, so it is fully shown 4.5 s after the first began.
TEST_F(LoadingWindowTest, TipsCycleFromARandomStart)
{
    LoadingWindow::loadingTips() = { "first tip", "second tip" };
    ReportingLoadingWindow* window = openWindow({});
    advance(0.5f);
    const std::string shown = window->getTipText()->getText();
    ASSERT_TRUE(shown == "first tip" || shown == "second tip");
    const std::string other = shown == "first tip" ? "second tip" : "first tip";
    advance(3.4f);
    EXPECT_EQ(window->getTipText()->getText(), shown);
    EXPECT_FLOAT_EQ(window->getTipText()->alpha, 1.0f);
    advance(0.5f);
    EXPECT_EQ(window->getTipText()->getText(), shown);
    EXPECT_LT(window->getTipText()->alpha, 0.5f);
    advance(0.2f);
    EXPECT_EQ(window->getTipText()->getText(), other);
    advance(0.4f);
    EXPECT_FLOAT_EQ(window->getTipText()->alpha, 1.0f) << "fully shown 4.5 s after the first began";
    advance(4.0f);
    EXPECT_EQ(window->getTipText()->getText(), shown);
    window->close(true);
    advance(1.0f);
    advance(10.0f);
    EXPECT_EQ(window->getTipText()->getText(), shown) << "the cycle ends with the closing";
}

TEST_F(LoadingWindowTest, WithoutAHoldTimeATipFadesInOnceAndStays)
{
    LoadingWindow::loadingTips() = { "only tip", "never shown" };
    LoadingWindow::currentTipIndex() = 1;
    auto* window = new ReportingLoadingWindow({});
    window->tipHoldTime = 0.0f;
    top->addWindow(window);
    window->open(true, -1);
    advance(10.0f);
    EXPECT_EQ(window->getTipText()->getText(), "only tip");
    EXPECT_FLOAT_EQ(window->getTipText()->alpha, 1.0f);
}

namespace {

// Its work keeps the hand-over and reports a first value; while the game thread applies that
// value, the last one arrives, as it may from a loading thread between the window's two reads.
class LateLastReportWindow : public LoadingWindow {
public:
    LoadingWork loadingWork() override
    {
        return [this](LoadingHandOver& progress) {
            kept = &progress;
            progress.reportProgress(firstValue);
        };
    }
    void setProgress(float value) override
    {
        LoadingWindow::setProgress(value);
        if (value == firstValue && kept != nullptr) {
            kept->reportProgress(lastValue);
            kept->reportFinished();
        }
    }
    static constexpr float firstValue = 80.0f;
    static constexpr float lastValue = 100.0f;
    LoadingHandOver* kept = nullptr;
};

} // namespace

TEST_F(LoadingWindowTest, AProgressReportedJustBeforeTheEndIsStillShown)
{
    auto* window = new LateLastReportWindow();
    top->addWindow(window);
    window->open(true, -1);
    advance(0.6f);
    ASSERT_TRUE(hasThreadJobs(LoadingWindow::threadSlot));
    ThreadJob job = popThreadJob(LoadingWindow::threadSlot);
    job.run();
    nextFrame();
    EXPECT_TRUE(window->loadingFinished);
    EXPECT_DOUBLE_EQ(window->getProgressBar()->getValue(), LateLastReportWindow::lastValue);
}
