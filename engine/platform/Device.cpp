/*
 * Keeps the process-wide device facts in static storage and owns the one installed device object.
 * Numbers and flags sit in atomics, while the strings and the vibrate reader share one struct
 * guarded by textLock. classForMachineName maps a machine name to a model class; setDeviceClass
 * looks up that class's tier and memory and hands both to the particle systems. The facts can be
 * read with no device installed, whereas the free forwarding functions need one to have an effect.
 */
#include "engine/platform/Device.h"

#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"
#include "engine/effects/ParticleIndexBuffer.h"
#include "engine/text/TextField.h"

#include <functional>

namespace {

struct DeviceTexts {
    std::string systemVersion;
    std::string deviceName;
    std::string deviceIdentifier;
    // The player's "Vibrate" setting; unset reads as on, the setting's default.
    std::function<bool()> vibrateSetting;
};

// Callers hold Device::textLock while they use the result. As a function-local static it is built
// on first use, whatever the order of static initialisation.
DeviceTexts& texts()
{
    static DeviceTexts values;
    return values;
}

// Leading decimal digits of a version part; 0 when none (bounded to stay in range).
std::int64_t leadingNumber(std::string_view part)
{
    std::int64_t value = 0;
    for (char c : part) {
        if (c < '0' || c > '9')
            break;
        // The test comes before the digit is added, so the result never passes 999999999 and
        // further digits are dropped. A part such as "15b2" gives 15.
        if (value < 100000000)
            value = value * 10 + (c - '0');
    }
    return value;
}

// The views point into the text, which must outlive them. There is at least one part: an empty
// text gives one empty part, and "14." gives "14" and an empty one.
std::vector<std::string_view> splitDots(std::string_view text)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = text.find('.', start);
        if (dot == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, dot - start));
        start = dot + 1;
    }
}

void deleteDevice(Event* event)
{
    (void)event;
    Device::install(nullptr);
}

} // namespace

INITIALIZER(Device, { GlobalEvents::addEventListener(GlobalEvent::applicationTeardown, Functor(&deleteDevice)); }, {});

// Plain text fields draw their quads from the particle systems' shared index buffer (at
// least 5000 quads, the fields' default capacity; a field beyond it, or any field while the
// buffer does not exist, uses indices of its own).
INITIALIZER(
    TextFieldQuadIndices, { textFieldHooks().sharedQuadIndexBuffer = [] { return particleIndexBuffer(); }; },
    { textFieldHooks().sharedQuadIndexBuffer = nullptr; });

// The position is the model class that classForMachineName returns, so rows must keep their order.
// Row 0 also serves classes outside the table.
const std::array<std::pair<std::int32_t, std::int32_t>, Device::CLASS_COUNT> Device::classTable = { {
    { 0, 0 },
    { 1, 256 },
    { 1, 256 },
    { 1, 256 },
    { 1, 512 },
    { 1, 256 },
    { 1, 256 },
    { 1, 256 },
    { 1, 256 },
    { 1, 256 },
    { 2, 512 },
    { 2, 512 },
    { 2, 512 },
    { 2, 1024 },
    { 3, 1024 },
    { 2, 512 },
    { 3, 1024 },
    { 0, 0 },
    { 0, 0 },
    { 4, 1024 },
    { 4, 1024 },
    { 5, 1024 },
    { 6, 2048 },
    { 5, 1024 },
    { 5, 2048 },
    { 7, 4096 },
    { 7, 2048 },
    { 6, 2048 },
    { 8, 2048 },
    { 8, 2048 },
    { 9, 2048 },
    { 7, 2048 },
    { 8, 4096 },
    { 9, 4096 },
    { 9, 3072 },
    { 7, 2048 },
    { 10, 2048 },
    { 11, 2048 },
} };

Device::Device() = default;

Device::~Device()
{
    Device* self = this;
    // Clears the pointer only if it names this object, so destroying a device that install turned
    // down leaves the installed one in place.
    instance_.compare_exchange_strong(self, nullptr);
}

void Device::install(std::unique_ptr<Device> device)
{
    if (device == nullptr) {
        // The pointer is cleared before the deletion, so instance() already gives null while the
        // destructor runs.
        delete instance_.exchange(nullptr);
        return;
    }
    Device* none = nullptr;
    // Ownership passes only when the slot was empty; otherwise the unique_ptr still holds the new
    // object and deletes it on return.
    if (instance_.compare_exchange_strong(none, device.get()))
        device.release(); // owned through instance_ until it is replaced by null
}

std::int32_t Device::deviceType()
{
    const std::int32_t type = deviceType_.load();
    return type >= 0 ? type : isTabletValue();
}

void Device::setDeviceType(std::int32_t type)
{
    const bool known = type >= DEVICE_TYPE_PHONE && type <= DEVICE_TYPE_POINTER;
    deviceType_ = known ? type : -1;
}

void Device::setFormFactor(bool tablet, bool phone, bool haptics)
{
    isTablet_ = tablet;
    isPhone_ = phone;
    hasHaptics_ = haptics;
}

// One lock covers all the texts and the vibrate reader. It is not recursive, so code holding it
// must not call the accessors that take it.
std::mutex& Device::textLock()
{
    static std::mutex lock;
    return lock;
}

std::string Device::systemVersion()
{
    std::lock_guard<std::mutex> hold(textLock());
    return texts().systemVersion;
}

std::string Device::deviceName()
{
    std::lock_guard<std::mutex> hold(textLock());
    return texts().deviceName;
}

std::string Device::deviceIdentifier()
{
    std::lock_guard<std::mutex> hold(textLock());
    return texts().deviceIdentifier;
}

void Device::setSystemVersion(std::string text)
{
    std::lock_guard<std::mutex> hold(textLock());
    texts().systemVersion = std::move(text);
}

void Device::setDeviceName(std::string text)
{
    std::lock_guard<std::mutex> hold(textLock());
    texts().deviceName = std::move(text);
}

void Device::setDeviceIdentifier(std::string text)
{
    std::lock_guard<std::mutex> hold(textLock());
    texts().deviceIdentifier = std::move(text);
}

void Device::setVibrateSetting(std::function<bool()> reader)
{
    std::lock_guard<std::mutex> hold(textLock());
    texts().vibrateSetting = std::move(reader);
}

bool Device::vibrateSettingOn()
{
    // The reader is copied out and called after the lock is released, so it may use the text
    // accessors without deadlock and a slow one does not hold up other threads.
    std::function<bool()> reader;
    {
        std::lock_guard<std::mutex> hold(textLock());
        reader = texts().vibrateSetting;
    }
    return !reader || reader();
}

void setDeviceIdleTimerEnabled(bool enabled)
{
    if (Device* device = Device::instance(); device != nullptr)
        device->setIdleTimerEnabled(enabled);
}

void playDeviceHapticFeedback(int kind)
{
    if (Device* device = Device::instance(); device != nullptr)
        device->playHapticFeedback(kind);
}

void Device::setDeviceClass(std::int32_t modelClass)
{
    // A class outside the table takes row 0, which is tier 0 and 0 MB. Class 14, for example,
    // takes tier 3 and 1024 MB.
    const std::int32_t row = modelClass >= 0 && modelClass < CLASS_COUNT ? modelClass : 0;
    deviceClass_ = modelClass;
    performanceTier_ = classTable[static_cast<std::size_t>(row)].first;
    memoryMegabytes_ = classTable[static_cast<std::size_t>(row)].second;
    // The particle systems size their quad limit and vertex buffer sets by these.
    particleDeviceClass() = ParticleDeviceClass { performanceTier_.load(), memoryMegabytes_.load() };
}

bool Device::matchesMachineName(std::string_view machine, std::string_view key)
{
    if (machine == key)
        return true;
    // The comma keeps apart families that share leading digits: "iPad11,3" does not match "iPad1",
    // because the character after the key is "1".
    return machine.size() > key.size() && machine.substr(0, key.size()) == key && machine[key.size()] == ',';
}

std::int32_t Device::classForMachineName(std::string_view machine, bool padIdiom)
{
    // An exact row needs the whole name, which gives the two iPhone1 models classes of their own.
    // The other rows take a whole family.
    struct Row {
        const char* key;
        bool exact;
        std::int32_t modelClass;
    };
    static constexpr Row rows[] = {
        { "iPhone1,1", true, 1 },
        { "iPhone1,2", true, 2 },
        { "iPhone2", false, 3 },
        { "iPhone3", false, 4 },
        { "iPhone4", false, 12 },
        { "iPhone5", false, 14 },
        { "iPhone6", false, 19 },
        { "iPhone7", false, 21 },
        { "iPhone8", false, 22 },
        { "iPhone9", false, 26 },
        { "iPhone10", false, 28 },
        { "iPhone11", false, 30 },
        { "iPhone12", false, 36 },
        { "iPhone13", false, 37 },
        { "iPod1", false, 5 },
        { "iPod2", false, 6 },
        { "iPod3", false, 7 },
        { "iPod4", false, 8 },
        { "iPod5", false, 15 },
        { "iPod7", false, 23 },
        { "iPod9", false, 35 },
        { "iPad1", false, 9 },
        { "iPad2", false, 11 },
    };
    for (const Row& row : rows) {
        if (row.exact ? machine == row.key : matchesMachineName(machine, row.key))
            return row.modelClass;
    }
    // Some families are split by model: "iPad3,4" to "iPad3,6" get class 16 with tier 3, the rest
    // class 13 with tier 2.
    if (matchesMachineName(machine, "iPad3"))
        return machine == "iPad3,4" || machine == "iPad3,5" || machine == "iPad3,6" ? 16 : 13;
    if (matchesMachineName(machine, "iPad4"))
        return 20;
    if (matchesMachineName(machine, "iPad5"))
        return 24;
    if (matchesMachineName(machine, "iPad6"))
        return machine == "iPad6,11" || machine == "iPad6,12" ? 27 : 25;
    if (matchesMachineName(machine, "iPad7"))
        return machine == "iPad7,5" || machine == "iPad7,6" ? 31 : 32;
    if (matchesMachineName(machine, "iPad8"))
        return 33;
    if (matchesMachineName(machine, "iPad11"))
        return 34;
    if (machine == "i386" || machine == "x86_64")
        return 10;
    // An unlisted name lands on tier 9 either way, with 4096 MB for the tablet idiom and 2048 MB
    // otherwise.
    return padIdiom ? 33 : 30;
}

bool Device::isOSVersionAtLeast(std::string_view version)
{
    // The local copy keeps the text alive for the views that the comparison splits out of it.
    const std::string system = systemVersion();
    return isOSVersionAtLeast(system, version);
}

bool Device::isOSVersionAtLeast(std::string_view system, std::string_view version)
{
    const std::vector<std::string_view> have = splitDots(system);
    const std::vector<std::string_view> want = splitDots(version);
    const std::size_t common = have.size() < want.size() ? have.size() : want.size();
    // The first differing part decides, compared as numbers: "10.0" is above "9.3" because 10 > 9,
    // although it sorts lower as text.
    for (std::size_t i = 0; i < common; ++i) {
        const std::int64_t a = leadingNumber(have[i]);
        const std::int64_t b = leadingNumber(want[i]);
        if (a != b)
            return a > b;
    }
    // Reached when the shared parts are equal: "13.4" is not at least "13.4.1", but "13.4.1" is at
    // least "13.4".
    return have.size() >= want.size();
}

void Device::resetForTests()
{
    install(nullptr);
    deviceClass_ = 0;
    // Set directly, because setDeviceClass(0) would give tier 0 and 0 MB instead of the starting
    // values.
    performanceTier_ = 1;
    memoryMegabytes_ = 512;
    setFormFactor(false, false, false);
    deviceType_ = -1;
    setSystemVersion({});
    setDeviceName({});
    setDeviceIdentifier({});
    setVibrateSetting({});
}
