#include "game/menus/GameOpeningLoadingWindow.h"

#include "engine/platform/ICloud.h"

#include <algorithm>

GameOpeningLoadingWindow::GameOpeningLoadingWindow()
{
    className = "GameOpeningLoadingWindow";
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
}

void GameOpeningLoadingWindow::runLoading()
{
    ICloud::withCurrent([](ICloud& cloud) { cloud.init(); });
    setProgress(startedProgress);
    runLoadingStep(FIRST_LOADING_STEP);
    setProgress(firstStepProgress);
    runLoadingStep(SECOND_LOADING_STEP);
    setProgress(secondStepProgress);
    if (const Step loader = resourceLoader(); loader)
        loader();
    setProgress(loadedProgress);
}
