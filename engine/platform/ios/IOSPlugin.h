// IOSPlugin: the platform layer of this system: starts the engine threads, creates the game
// view and its graphics back-end on the main thread's tick, paces the screen by the display
// link, presents the frames and hands touches on.
#pragma once

#include "engine/platform/InputScript.h"
#include "engine/platform/InputScriptRunner.h"
#include "engine/platform/OSPlugin.h"
#include "engine/platform/SteppedClock.h"
#include "engine/platform/host/HostView.h"
#include "engine/platform/ios/EAGLViewEngine.h"
#include "engine/platform/ios/ScriptedInput.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class MTLView;

// What the host's launch chooses for the view: an off-screen view or a window, its size,
// ES 2 only, the data and resource folders, and for repeatable runs a frame count, a
// screenshot of the last counted frame, an input script, a stepped clock and a seed.
struct HostLaunchSettings {
    bool headless = true;
    int width = 1024;
    int height = 768;
    bool es2Only = false;
    std::string dataDir;
    std::string resourceDir;
    // The folder standing in for the cloud container; empty: "cloud" in the data folder.
    std::string cloudDir;
    // Frames to show before the run ends by itself; 0: until the window closes.
    long frames = 0;
    std::string screenshotPath;
    // Drawing waits for the display's refresh signal (windows, and headless runs asked to
    // keep real time, whose refresh is a 60 Hz timer); other headless runs draw as fast as
    // the frames come.
    bool paceToDisplay = false;
    // Played into the view's handlers before each frame's input phase; the window's own input
    // is not read meanwhile.
    std::shared_ptr<const InputScript> script;
    // In place of a script, a driver called before each update step of the game thread, drawn
    // or caught up, with the number of the frame drawn last; the window's own input is not read
    // meanwhile. Once it returns false it is called no more and the run ends as a script's
    // `lifecycle terminate` ends it.
    std::function<bool(std::int64_t frame)> frameDriver;
    // The frame pacer, the touches and the pointer read a clock that moves one update step
    // per drawn frame, so the same frame shows the same picture in every run.
    bool steppedClock = false;
    // With the stepped clock: the steps it moves before successive drawn frames, in turn, so
    // that the frame pacer catches the steps past the first up without input and without
    // drawing, the same in every run; empty: one step a frame.
    std::vector<int> frameSteps;
    // Seeds what the clock would seed (see `setRunSeed`).
    std::optional<std::int32_t> seed;
    // The run asks for the recording stand-in Metal device; without it this host has no
    // Metal device and the back-end list falls through to OpenGL ES.
    bool metalStandIn = false;
    // The game network the run asks for ("gamecenter": the Game Center network over the
    // GameKit stand-in); empty: the default.
    std::string gameNetwork;
    // The GameKit stand-in's rendezvous port on 127.0.0.1; 0: none (matchmaking fails).
    int gameCenterPort = 0;
    std::string title = "Krellmark War";
};

class IOSPlugin : public OSPlugin {
public:
    // The cloud container's folder in the data folder, unless the launch names another.
    static constexpr const char* cloudFolderName = "cloud";

    explicit IOSPlugin(HostLaunchSettings settings);
    ~IOSPlugin() override;

    // Stops the display link, quits (waits for the application's destruction), joins the
    // engine threads.
    void quit() override;
    void onMainThread() override;
    void createAutoreleasePool(int threadSlot) override;
    void drainAutoreleasePool(int threadSlot) override;
    void setupDocumentsPath() override;
    void setupResourcePath() override;
    bool isViewReady() override;
    void onPausedTick() override { }
    void present() override;
    bool providesDisplayTexture() override;
    void makeContextCurrent() override;
    void beginBackgroundTask() override { }
    // Before each update step of the game thread, drawn or caught up: runs the frame driver.
    void beforeStep() override;
    // Before each drawn frame's input phase (game thread): steps the stepped clock (by the
    // frame's steps) and plays the script's due lines.
    void beforeGameFrame() override;
    // With a frame limit, the game frame that draws the last frame is the last one begun.
    bool mayBeginGameFrame() override { return settings_.frames <= 0 || drawnFrames_ < settings_.frames; }
    void share(const std::string& link, const std::string& subject, const std::string& text) override;
    void log(const std::string& line) override;

    // Set by the view controller once the plug-in exists: the next tick makes the view.
    std::atomic<bool> viewCreationEnabled { false };
    // The display link's refresh callback (main thread).
    void onDisplayRefresh() { onVSync(); }

    // Main thread: window events. The mouse is the pointer (buttons 0, 1, 2, hover), a touch
    // screen's fingers are touches, wheel steps and keys become records, keys also enter the
    // key table. False once the window is asked to close.
    bool pumpViewEvents();
    // One input sample of the view (main thread; tests inject through it).
    void handleViewInput(const HostView::InputSample& sample);
    HostView* view() const { return view_.get(); }
    MTLView* metalView() const { return metalView_.get(); }
    EAGLViewEngine& viewEngine() { return viewEngine_; }
    const HostLaunchSettings& settings() const { return settings_; }

    // Frames shown so far (render thread counts).
    long presentedFrames() const { return presentedFrames_.load(); }
    // False when a screenshot was requested and has not been written (it could not be, or
    // the run ended before its last frame).
    bool screenshotWritten() const { return screenshotWritten_.load(); }
    // Main thread: the lifecycle changes the script asked for since the last call, in order.
    std::vector<InputScriptTarget::Lifecycle> takeScriptedLifecycleChanges();
    // Game thread (a script line before a frame's input phase): that frame, once presented,
    // is also written as a PNG file at `path`.
    void requestFramePicture(const std::string& path);
    // Whether the launch's frame driver has asked the run to end. Any thread.
    bool frameDriverFinished() const { return frameDriverFinished_.load(); }
    // The clock of a stepped run, else null.
    const SteppedClock* steppedClock() const { return steppedClock_.get(); }

private:
    bool createView();
    void handlePointer(const HostView::InputSample& sample);
    void queueWheelStep(float step);
    void handleKey(int key, bool down);
    void handleFinger(const HostView::InputSample& sample);
    // Keeps the system's Metal device for the driver and chooses Metal, when there is one.
    bool chooseMetal();
    // The drawable size of whichever view there is.
    std::array<int, 2> viewSize() const;
    void saveScreenshot();
    // Reads the drawn frame back and writes it as a PNG file; false when it could not.
    bool writeFramePicture(const std::string& path);

    HostLaunchSettings settings_;
    std::unique_ptr<HostView> view_;
    std::unique_ptr<MTLView> metalView_;
    EAGLViewEngine viewEngine_;
    std::thread gameThread_;
    std::thread renderThread_;
    std::atomic<bool> displayLinkRunning_ { false };
    std::atomic<bool> viewReady_ { false };
    std::atomic<long> presentedFrames_ { 0 };
    std::atomic<bool> screenshotWritten_ { true };
    std::atomic<bool> frameDriverFinished_ { false };
    // The pictures asked for, each with the drawn frame it shows.
    std::mutex framePicturesLock_;
    std::vector<std::pair<std::string, std::int64_t>> framePictures_;
    int viewWidth_ = 0;
    int viewHeight_ = 0;
    // Touch-screen fingers by SDL's id: their last view positions.
    std::map<std::int64_t, std::array<float, 2>> touchPositions_;
    std::unique_ptr<SteppedClock> steppedClock_;
    std::unique_ptr<ScriptedInput> scriptedInput_;
    std::unique_ptr<InputScriptRunner> scriptRunner_;
    // Frames drawn so far, the boot's frame included (game thread).
    std::int64_t drawnFrames_ = 1;
    // Whether the game thread has begun its frames (the boot's step comes before them).
    std::atomic<bool> gameFramesBegun_ { false };
};
