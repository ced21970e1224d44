// Test support of the platform layer: one reset of every process-wide registry the
// application shell touches, a platform layer without a display, and a counting application.
#pragma once

#include "engine/core/DelayObject.h"
#include "engine/core/FrameRate.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/IGamePad.h"
#include "engine/core/KeyTable.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/RandomGenerator.h"
#include "engine/core/Threads.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/online/IAnalytics.h"
#include "engine/platform/ApplicationBootUpInterface.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/platform/Device.h"
#include "engine/platform/InputScriptCommands.h"
#include "engine/platform/InputScriptRunner.h"
#include "engine/platform/Mouse.h"
#include "engine/platform/OSPlugin.h"
#include "engine/platform/OrientationController.h"
#include "engine/resources/DataManager.h"
#include "engine/resources/FileSystem.h"
#include "engine/ui/FocusManager.h"
#include "engine/ui/ScrollPane.h"
#include "engine/ui/UIInputHooks.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A fresh data folder of this process, emptied at every reset, so that no saved value of an
// earlier run reaches a test; it is removed when the process ends (not by a forked child, such
// as a death test's, that exits).
inline std::string testDataFolder()
{
    struct RemovedAtExit {
        pid_t owner = ::getpid();
        std::filesystem::path folder
            = std::filesystem::temp_directory_path() / ("km-platform-test-" + std::to_string(owner));
        ~RemovedAtExit()
        {
            std::error_code ec;
            if (::getpid() == owner)
                std::filesystem::remove_all(folder, ec);
        }
    };
    static const RemovedAtExit data;
    std::error_code ec;
    std::filesystem::remove_all(data.folder, ec);
    std::filesystem::create_directories(data.folder, ec);
    return data.folder.string();
}

inline void resetPlatformForTests()
{
    setDocumentsPath(testDataFolder());
    Log::resetForTests();
    // Before the listeners go: their init blocks install the record sink again.
    IGamePad::resetForTests();
    KeyTable::resetForTests();
    GlobalEvents::resetForTests();
    IAnalytics::setInstance(nullptr);
    DelayObject::resetForTests();
    Object::resetForTests();
    DataManager::resetForTests();
    clearThreadJobsForTests();
    resetThreadStateForTests();
    resetFrameRateForTests();
    CorvaneApplication::resetInputForTests();
    CorvaneApplication::resetGlobalDispatcherForTests();
    resetScrollPaneHooksForTests();
    CorvaneApplication::setBootUpInterface(nullptr);
    Mouse::resetForTests();
    InputScriptCommands::resetForTests();
    InputScriptRunner::resetForTests();
    setRunSeed(std::nullopt);
    OrientationController::resetForTests();
    FocusManager::resetForTests();
    resetUpdateStepsForTests();
}

// An application that counts what the threads call.
class CountingApplication : public CorvaneApplication {
public:
    void onPause() override
    {
        CorvaneApplication::onPause();
        ++pauses;
    }
    void onResume() override
    {
        CorvaneApplication::onResume();
        ++resumes;
    }
    void onWillResignActive() override { ++resigns; }
    void onDidBecomeActive() override { ++activations; }
    void step() override
    {
        CorvaneApplication::step();
        ++steps;
    }
    void render() override
    {
        CorvaneApplication::render();
        ++renders;
    }

    std::atomic<int> pauses { 0 };
    std::atomic<int> resumes { 0 };
    std::atomic<int> resigns { 0 };
    std::atomic<int> activations { 0 };
    std::atomic<int> steps { 0 };
    std::atomic<int> renders { 0 };
};

class CountingBootUp : public ApplicationBootUpInterface {
public:
    int getSupportedOrientations() override { return 7; }
    void getGraphicsBackends(std::vector<int>& list) override { list.push_back(GRAPHICS_API_GLES); }
    void applyGraphicsSettings() override { }
    void setupSettings() override { ++settings; }
    std::unique_ptr<CorvaneApplication> createApplication() override
    {
        auto app = std::make_unique<CountingApplication>();
        created = app.get();
        return app;
    }

    std::atomic<int> settings { 0 };
    CountingApplication* created = nullptr;
};

// A platform layer with a view at once and no display: frames are "shown" by counting.
class DisplaylessPlugin : public OSPlugin {
public:
    void createAutoreleasePool(int) override { }
    void drainAutoreleasePool(int) override { }
    void setupDocumentsPath() override { }
    void setupResourcePath() override { }
    bool isViewReady() override { return true; }
    void onPausedTick() override { ++pausedTicks; }
    void present() override { ++presented; }
    bool providesDisplayTexture() override { return false; }
    void makeContextCurrent() override { }
    void beginBackgroundTask() override { }
    void share(const std::string&, const std::string&, const std::string&) override { }

    std::atomic<int> presented { 0 };
    std::atomic<int> pausedTicks { 0 };
};

// Waits (polling, bounded) until the condition holds; false on time-out.
template <typename Condition> bool waitFor(Condition condition, float seconds = 10.0f)
{
    for (int i = 0; i < static_cast<int>(seconds * 1000.0f); ++i) {
        if (condition())
            return true;
        sleepMilliseconds(1.0f);
    }
    return condition();
}

// Keeps the names of the analytics events, each followed by its first pair as " key=value".
class RecordingAnalytics : public IAnalytics {
public:
    RecordingAnalytics() { IAnalytics::setInstance(this); }
    ~RecordingAnalytics() override { IAnalytics::setInstance(nullptr); }
    RecordingAnalytics(const RecordingAnalytics&) = delete;
    RecordingAnalytics& operator=(const RecordingAnalytics&) = delete;

    void logEvent(std::string_view name) override { events.emplace_back(name); }
    void logEventWithParameters(std::string_view name, const Parameters& parameters) override
    {
        events.push_back(std::string(name) + " " + parameters[0].first + "=" + parameters[0].second);
    }

    std::vector<std::string> events;
};
