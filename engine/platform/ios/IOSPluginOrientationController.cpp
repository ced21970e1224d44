/*
 * Works out the orientation from the view's shape and turns the view by exchanging its width and
 * height. The constructor loads the saved mask and the package's mask, then picks the starting
 * orientation from the launch size. Once `setViewHooks` has supplied a size hook, the live view is
 * measured instead. `applyPendingRotation` acts on the pending flag and needs both hooks.
 */
#include "engine/platform/ios/IOSPluginOrientationController.h"

#include "engine/core/Log.h"

#include <array>
#include <charconv>
#include <string_view>

namespace {

// What the package's information dictionary lists under "UISupportedInterfaceOrientations".
constexpr std::array<std::string_view, 3> packageOrientations = { "UIInterfaceOrientationPortrait",
    "UIInterfaceOrientationLandscapeRight", "UIInterfaceOrientationLandscapeLeft" };

// Platform values, not mask bits: they go through `toEngineOrientation` before being tested
// against a mask.
constexpr int platformPortrait = 1;
constexpr int platformLandscapeLeft = 3;

std::int32_t maskOfEntry(std::string_view entry)
{
    if (entry == "UIInterfaceOrientationPortrait")
        return OrientationController::PORTRAIT;
    if (entry == "UIInterfaceOrientationLandscapeRight")
        return OrientationController::LANDSCAPE_RIGHT;
    if (entry == "UIInterfaceOrientationLandscapeLeft")
        return OrientationController::LANDSCAPE_LEFT;
    // An unknown entry adds no bits to the mask it is combined into.
    return 0;
}

// Both "data" and "data/" give "data/"; an empty folder stays empty, which leaves the file name
// relative to the working directory.
std::string folderPath(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace

IOSPluginOrientationController::IOSPluginOrientationController(
    std::string dataFolder, int launchWidth, int launchHeight)
    : defaults_(folderPath(std::move(dataFolder)) + defaultsFile, false)
    , launchWidth_(launchWidth)
    , launchHeight_(launchHeight)
{
    className = "IOSPluginOrientationController";
    setOrientations(savedPreference(), readSupportedOrientations());
    const std::int32_t statusBar = toEngineOrientation(deviceOrientation());
    // If the launch shape is not among the preferred orientations, the whole preferred mask is
    // taken, which may hold more than one bit.
    currentOrientation = (statusBar & preferredOrientations) != 0 ? statusBar : preferredOrientations.load();
}

OrientationController* IOSPluginOrientationController::getInstance(
    const std::string& dataFolder, int launchWidth, int launchHeight)
{
    // The arguments count only on the first call; later calls return the installed controller
    // whatever they pass.
    if (OrientationController* existing = OrientationController::instance(); existing != nullptr)
        return existing;
    OrientationController::install(
        std::make_unique<IOSPluginOrientationController>(dataFolder, launchWidth, launchHeight));
    return OrientationController::instance();
}

std::int32_t IOSPluginOrientationController::readSupportedOrientations()
{
    static const std::int32_t supported = [] {
        std::int32_t mask = 0;
        for (std::string_view entry : packageOrientations)
            mask |= maskOfEntry(entry);
        return mask;
    }();
    return supported;
}

int IOSPluginOrientationController::platformOrientationOfView(int width, int height)
{
    // 1024 x 768 gives 3 and 768 x 1024 gives 1. A square counts as tall, and so does the default
    // launch size of 0 x 0.
    return width > height ? platformLandscapeLeft : platformPortrait;
}

void IOSPluginOrientationController::setViewHooks(ViewHooks hooks)
{
    std::lock_guard<std::mutex> hold(hooksLock_);
    hooks_ = std::move(hooks);
}

int IOSPluginOrientationController::deviceOrientation() const
{
    // The size hook runs while this lock is held, so it must not call `setViewHooks` or this
    // method.
    std::lock_guard<std::mutex> hold(hooksLock_);
    if (!hooks_.size)
        return platformOrientationOfView(launchWidth_, launchHeight_);
    const std::array<int, 2> size = hooks_.size();
    return platformOrientationOfView(size[0], size[1]);
}

std::int32_t IOSPluginOrientationController::savedPreference()
{
    const auto text = defaults_.get(preferenceKey);
    if (!text.has_value())
        return NO_PREFERENCE;
    std::int32_t value = NO_PREFERENCE;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    // The whole text has to be one number that fits: "4" is accepted, while "4x", an empty text or
    // an overflowing value counts as no preference.
    if (error != std::errc() || end != text->data() + text->size()) {
        logMessage("IOSPluginOrientationController::savedPreference - ignoring a damaged preference");
        return NO_PREFERENCE;
    }
    return value;
}

void IOSPluginOrientationController::clearSavedPreference()
{
    defaults_.remove(preferenceKey);
}

bool IOSPluginOrientationController::hasSavedPreference()
{
    return savedPreference() != NO_PREFERENCE;
}

void IOSPluginOrientationController::savePreference(std::int32_t mask)
{
    if (!defaults_.set(preferenceKey, std::to_string(mask)))
        logMessage("IOSPluginOrientationController::savePreference - the preference was not written");
}

void IOSPluginOrientationController::applyPendingRotation()
{
    // Reads and clears the flag in one step, so one request causes at most one resize. The request
    // is used up even when the hooks are not set yet.
    if (!rotationPending.exchange(false))
        return;
    ViewHooks hooks;
    {
        // The hooks are copied and called without the lock, so a resize that leads back to
        // `deviceOrientation` does not deadlock.
        std::lock_guard<std::mutex> hold(hooksLock_);
        hooks = hooks_;
    }
    if (!hooks.size || !hooks.resize)
        return;
    const std::array<int, 2> size = hooks.size();
    const std::int32_t shape = toEngineOrientation(platformOrientationOfView(size[0], size[1]));
    // With a portrait-only mask, a 1024 x 768 view is asked to become 768 x 1024; a view whose
    // shape the mask allows is left as it is.
    if ((preferredOrientations & shape) == 0)
        hooks.resize(size[1], size[0]);
}
