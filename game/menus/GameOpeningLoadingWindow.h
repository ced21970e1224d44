// GameOpeningLoadingWindow: the main window of the first screen while the resources are not
// loaded yet, and the table of loading steps it runs.
#pragma once

#include "engine/core/GlobalEventKind.h"
#include "game/hud/LoadingWindow.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class GameThreadHandOver;

// Loading runs the step table's steps -96 and -97, in that order, then the application's
// resource loading, with the progress at 40, 60, 80 and 100 between them, and starts the
// cloud service. The application fills the table and the loader when it is constructed.
//
// Once the window has opened, the sequence runs on the loading thread. The steps make display
// objects, register listeners and dispatch events, so the loading thread hands each one to the
// game thread (the window runs it at its next frame) and waits for it; the progress goes
// through the loading window's own hand-over; both are taken up in the first phase of every
// frame. When loading has finished the window closes and
// the first screen is asked for again, now with its resources.
class GameOpeningLoadingWindow : public LoadingWindow {
public:
    // The frame's event on which the handed-over steps run and the reports are applied: the
    // first update phase, which every frame dispatches, also while a main window is open.
    static constexpr std::int32_t frameEvent = GlobalEvent::updatePhaseOne;
    static constexpr int32_t FIRST_LOADING_STEP = -96;
    static constexpr int32_t SECOND_LOADING_STEP = -97;
    static constexpr int16_t FIRST_SCREEN = -100;
    static constexpr float startedProgress = 40.0f;
    static constexpr float firstStepProgress = 60.0f;
    static constexpr float secondStepProgress = 80.0f;
    static constexpr float loadedProgress = 100.0f;

    using Step = std::function<void()>;

    GameOpeningLoadingWindow();
    ~GameOpeningLoadingWindow() override;

    // The process-wide steps by id (game thread).
    static std::map<int32_t, Step>& loadingSteps();
    // Runs the step of that id; false (and nothing runs) when the table has none.
    static bool runLoadingStep(int32_t id);
    // The application's resource loading, run after the steps; empty: none.
    static Step& resourceLoader();
    // Empties the table and the loader. For tests.
    static void resetLoadingForTests();

    // The cloud service, step -96, step -97, then the resource loader, each followed by the
    // next progress value, all here on the game thread.
    void runLoading();
    // The same sequence, the steps as they are now: `run` carries out each step and `report`
    // passes each progress value on; a step `run` refuses ends the sequence.
    static void runSequence(const std::map<int32_t, Step>& steps, const Step& loader,
        const std::function<bool(const Step&)>& run, const std::function<void(float)>& report);

    // The game-thread hand-over of the sequence about to start.
    void beforeLoading() override;
    // The loading thread's work: the sequence, its steps handed to the game thread.
    LoadingWork loadingWork() override;
    void onLoadingFinished() override;
    // The progress shown, 0 to 100.
    void setProgress(float percent) override;
    float getProgress() const { return progress; }

private:
    void runHandedOverStep(Event* event);

    float progress = 0.0f;
    std::shared_ptr<GameThreadHandOver> steps_;
    bool listening_ = false;
};
