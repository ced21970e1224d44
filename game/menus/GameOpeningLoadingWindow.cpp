#include "game/menus/GameOpeningLoadingWindow.h"

#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/platform/ICloud.h"
#include "game/menus/GameThreadHandOver.h"

#include <algorithm>

GameOpeningLoadingWindow::GameOpeningLoadingWindow()
{
    className = "GameOpeningLoadingWindow";
}

GameOpeningLoadingWindow::~GameOpeningLoadingWindow()
{
    if (listening_)
        GlobalEvents::removeEventListener(frameEvent, Functor(this, &GameOpeningLoadingWindow::runHandedOverStep));
    // A loading thread still waiting for its step is let go; it runs nothing more.
    if (steps_)
        steps_->close();
}

std::map<int32_t, GameOpeningLoadingWindow::Step>& GameOpeningLoadingWindow::loadingSteps()
{
    static std::map<int32_t, Step> steps;
    return steps;
}

bool GameOpeningLoadingWindow::runLoadingStep(int32_t id)
{
    const auto found = loadingSteps().find(id);
    if (found == loadingSteps().end() || !found->second)
        return false;
    // A copy: a step may change the table.
    const Step step = found->second;
    step();
    return true;
}

GameOpeningLoadingWindow::Step& GameOpeningLoadingWindow::resourceLoader()
{
    static Step loader;
    return loader;
}

void GameOpeningLoadingWindow::resetLoadingForTests()
{
    loadingSteps().clear();
    resourceLoader() = nullptr;
}

void GameOpeningLoadingWindow::setProgress(float percent)
{
    progress = std::clamp(percent, 0.0f, loadedProgress);
    LoadingWindow::setProgress(progress);
}

void GameOpeningLoadingWindow::runSequence(const std::map<int32_t, Step>& steps, const Step& loader,
    const std::function<bool(const Step&)>& run, const std::function<void(float)>& report)
{
    const auto runStep = [&](int32_t id) {
        const auto found = steps.find(id);
        return found == steps.end() || !found->second || run(found->second);
    };
    if (!run([] { ICloud::withCurrent([](ICloud& cloud) { cloud.init(); }); }))
        return;
    report(startedProgress);
    if (!runStep(FIRST_LOADING_STEP))
        return;
    report(firstStepProgress);
    if (!runStep(SECOND_LOADING_STEP))
        return;
    report(secondStepProgress);
    if (loader && !run(loader))
        return;
    report(loadedProgress);
}

void GameOpeningLoadingWindow::runLoading()
{
    // Copies: a step may change the table.
    const std::map<int32_t, Step> steps = loadingSteps();
    const Step loader = resourceLoader();
    runSequence(
        steps, loader,
        [](const Step& step) {
            step();
            return true;
        },
        [this](float value) { setProgress(value); });
}

void GameOpeningLoadingWindow::beforeLoading()
{
    if (steps_)
        steps_->close();
    steps_ = std::make_shared<GameThreadHandOver>();
    if (!listening_) {
        GlobalEvents::addEventListener(frameEvent, Functor(this, &GameOpeningLoadingWindow::runHandedOverStep));
        listening_ = true;
    }
}

LoadingWindow::LoadingWork GameOpeningLoadingWindow::loadingWork()
{
    // Everything the work holds is its own: the steps as they are now and the hand-over, never
    // the window, which may go away while the work runs.
    std::shared_ptr<GameThreadHandOver> handOver = steps_;
    if (!handOver)
        return {};
    return [steps = loadingSteps(), loader = resourceLoader(), handOver](LoadingHandOver& progress) {
        runSequence(
            steps, loader, [&handOver](const Step& step) { return handOver->runOnGameThread(step); },
            [&progress](float value) { progress.reportProgress(value); });
    };
}

void GameOpeningLoadingWindow::runHandedOverStep(Event* event)
{
    if (steps_)
        steps_->runPending();
    // The window is the main window, during which frames bring no plain update event: what the
    // work reported is applied here (the finish among it), in the frame's first phase.
    applyReports(event);
}

void GameOpeningLoadingWindow::onLoadingFinished()
{
    if (steps_)
        steps_->close();
    LoadingWindow::onLoadingFinished();
    if (CorvaneApplication* application = CorvaneApplication::instance(); application != nullptr)
        application->setState(FIRST_SCREEN);
}
