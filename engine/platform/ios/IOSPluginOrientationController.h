// IOSPluginOrientationController: the platform's orientation controller: the saved
// preference in the user defaults, the package's orientations, and the rotation request
// that reshapes the view.
#pragma once

#include "engine/platform/OrientationController.h"
#include "engine/platform/host/HostKeyValueStore.h"

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

// The view's shape stands for the status-bar and device orientation here: a wide view is
// landscape (code 4), a tall one portrait (1). A rotation request exchanges the view's width
// and height when the preferred mask excludes its shape; the resize then reports the new
// orientation like any other resize.
class IOSPluginOrientationController : public OrientationController {
public:
    static constexpr const char* preferenceKey = "preferred_orientation";
    // The user-defaults file of this controller in the data folder.
    static constexpr const char* defaultsFile = "orientation_defaults.kv";

    // The view's drawable size, and the request to give it a new one (main thread).
    struct ViewHooks {
        std::function<std::array<int, 2>()> size;
        std::function<void(int width, int height)> resize;
    };

    // `launchWidth` x `launchHeight`: the view's size the launch asks for, its shape until the
    // view exists.
    IOSPluginOrientationController(std::string dataFolder, int launchWidth = 0, int launchHeight = 0);

    // Creates and installs the process's controller on first use.
    static OrientationController* getInstance(const std::string& dataFolder, int launchWidth, int launchHeight);
    // The package's orientations (all three are listed).
    static std::int32_t readSupportedOrientations();
    // The platform orientation value of a view of that size (3 wide, 1 tall).
    static int platformOrientationOfView(int width, int height);

    void setViewHooks(ViewHooks hooks);
    // The platform orientation value of the device (the view's shape, else the launch's).
    int deviceOrientation() const;

    void clearSavedPreference() override;
    bool hasSavedPreference() override;
    void applyPendingRotation() override;
    void savePreference(std::int32_t mask) override;

private:
    std::int32_t savedPreference();

    HostKeyValueStore defaults_;
    int launchWidth_ = 0;
    int launchHeight_ = 0;
    mutable std::mutex hooksLock_;
    ViewHooks hooks_;
};
