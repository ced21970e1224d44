#include "game/menus/GameOpeningLoadingWindow.h"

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

void GameOpeningLoadingWindow::runLoading()
{
    runLoadingStep(FIRST_LOADING_STEP);
    runLoadingStep(SECOND_LOADING_STEP);
    if (const Step loader = resourceLoader(); loader)
        loader();
}
