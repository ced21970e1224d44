// GameOpeningLoadingWindow: the main window of the first screen while the resources are not
// loaded yet, and the table of loading steps it runs.
#pragma once

#include "engine/ui/Window.h"

#include <cstdint>
#include <functional>
#include <map>

// Loading runs the step table's steps -96 and -97, in that order, then the application's
// resource loading, with the progress at 40, 60, 80 and 100 between them, and starts the
// cloud service. The application fills the table and the loader when it is constructed.
class GameOpeningLoadingWindow : public Window {
public:
    static constexpr int32_t FIRST_LOADING_STEP = -96;
    static constexpr int32_t SECOND_LOADING_STEP = -97;
    static constexpr float startedProgress = 40.0f;
    static constexpr float firstStepProgress = 60.0f;
    static constexpr float secondStepProgress = 80.0f;
    static constexpr float loadedProgress = 100.0f;

    using Step = std::function<void()>;

    GameOpeningLoadingWindow();

    // The process-wide steps by id (game thread).
    static std::map<int32_t, Step>& loadingSteps();
    // Runs the step of that id; false (and nothing runs) when the table has none.
    static bool runLoadingStep(int32_t id);
    // The application's resource loading, run after the steps; empty: none.
    static Step& resourceLoader();
    // Empties the table and the loader. For tests.
    static void resetLoadingForTests();

    // The cloud service, step -96, step -97, then the resource loader, each followed by the
    // next progress value.
    void runLoading();
    // The progress shown, 0 to 100.
    virtual void setProgress(float percent);
    float getProgress() const { return progress; }

private:
    float progress = 0.0f;
};
