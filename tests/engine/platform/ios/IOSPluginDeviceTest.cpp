/*
 * Checks how the iOS device object turns a set of host facts into what the game asks about: class,
 * tier, name, identifier, languages and haptics. Each test hands facts to an IOSPluginDevice and
 * then reads the results, partly through static Device getters and partly from the object itself.
 * The static side is shared by the whole process, so the fixture resets it before and after each
 * test. The last two tests build the facts from a data folder instead.
 */
#include "engine/platform/ios/IOSPluginDevice.h"

#include "tests/engine/platform/PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

class IOSPluginDeviceTest : public ::testing::Test {
protected:
    void SetUp() override { Device::resetForTests(); }
    void TearDown() override { Device::resetForTests(); }

    // Baseline facts for a phone whose machine name has no class of its own. The advertising
    // identifier is left unset, so a test that needs one sets it on its own copy.
    static HostDeviceFacts phone()
    {
        HostDeviceFacts facts;
        facts.idiom = 0;
        facts.machine = "iPhone99,1";
        facts.model = "iPhone";
        facts.systemVersion = "12.1";
        // The three escaped bytes are the UTF-8 form of the curly apostrophe. The device name is
        // expected back with a plain ASCII one, so the name is normalised on the way in.
        facts.deviceName = "Ann\xE2\x80\x99s phone";
        facts.vendorIdentifier = "11111111-2222-3333-4444-555555555555";
        facts.localisations = { "en", "de-DE", "zh-Hans" };
        facts.preferredLocalisation = "de-DE";
        return facts;
    }
};

TEST_F(IOSPluginDeviceTest, AnUnknownPhoneFallsBackToClassThirty)
{
    // Constructing the object is enough for the static getters to answer from its facts;
    // Device::install is not needed for that.
    IOSPluginDevice device(phone());
    EXPECT_EQ(Device::deviceClass(), 30);
    EXPECT_EQ(Device::performanceTier(), 9);
    EXPECT_EQ(Device::memoryMegabytes(), 2048);
    EXPECT_FALSE(Device::isTablet());
    EXPECT_TRUE(Device::isPhone());
    EXPECT_TRUE(Device::hasHaptics());
    EXPECT_EQ(Device::deviceName(), "Ann's phone");
}

TEST_F(IOSPluginDeviceTest, AnAdvertisingIdentifierOfZerosGivesTheVendorIdentifier)
{
    HostDeviceFacts facts = phone();
    facts.advertisingIdentifier = "00000000-0000-0000-0000-000000000000";
    IOSPluginDevice device(facts);
    EXPECT_EQ(Device::deviceIdentifier(), facts.vendorIdentifier);
}

TEST_F(IOSPluginDeviceTest, LanguagesComeFromTheLocalisations)
{
    IOSPluginDevice device(phone());
    EXPECT_EQ(device.getPreferredLanguage(), 5);
    // The codes keep the order of the localisations: en gives 0, de-DE gives 5, zh-Hans gives 3.
    EXPECT_EQ(device.getAvailableLanguages(), (std::vector<std::int32_t> { 0, 5, 3 }));
    EXPECT_TRUE(device.isLanguageAvailable(5));
    EXPECT_TRUE(device.isLanguageAvailable(3));
    EXPECT_FALSE(device.isLanguageAvailable(4));
    EXPECT_FALSE(device.isLanguageAvailable(12));
}

TEST_F(IOSPluginDeviceTest, HapticsPlayOnlyTheirKinds)
{
    IOSPluginDevice device(phone());
    // Kind 3 is ignored without an error and leaves the counter alone, while kind 1 raises it.
    device.playHapticFeedback(3);
    EXPECT_EQ(device.hapticsPlayed(), 0);
    device.playHapticFeedback(1);
    EXPECT_EQ(device.hapticsPlayed(), 1);
    device.copyToClipboard("code");
    EXPECT_EQ(device.clipboardText(), "code");
}

TEST_F(IOSPluginDeviceTest, HapticsFollowThePlayersVibrateSetting)
{
    IOSPluginDevice device(phone());
    bool vibrate = false;
    // The callback is asked at each play, not once, so flipping the local takes effect at the next
    // call. It refers to a local variable and must not be called after the test ends.
    Device::setVibrateSetting([&vibrate] { return vibrate; });
    device.playHapticFeedback(0);
    EXPECT_EQ(device.hapticsPlayed(), 0) << "the setting is off";
    vibrate = true;
    device.playHapticFeedback(0);
    EXPECT_EQ(device.hapticsPlayed(), 1);
    Device::setVibrateSetting({});
    device.playHapticFeedback(4);
    EXPECT_EQ(device.hapticsPlayed(), 2) << "without a profile the setting reads as on";
}

TEST_F(IOSPluginDeviceTest, StaticForwardersReachTheDeviceObject)
{
    setDeviceIdleTimerEnabled(false);
    playDeviceHapticFeedback(1); // no device yet: nothing happens
    auto owned = std::make_unique<IOSPluginDevice>(phone());
    // The raw pointer stays usable after the move because ownership passes to Device while the
    // object stays where it is.
    IOSPluginDevice* device = owned.get();
    Device::install(std::move(owned)); // the fixture's reset deletes it
    setDeviceIdleTimerEnabled(false);
    EXPECT_FALSE(device->idleTimerEnabled);
    setDeviceIdleTimerEnabled(true);
    EXPECT_TRUE(device->idleTimerEnabled);
    playDeviceHapticFeedback(1);
    playDeviceHapticFeedback(3);
    EXPECT_EQ(device->hapticsPlayed(), 1);
}

TEST_F(IOSPluginDeviceTest, TheHostKeepsItsIdentifierInTheDataFolder)
{
    const std::string folder = testDataFolder();
    const HostDeviceFacts first = HostDeviceFacts::ofThisHost(folder);
    const HostDeviceFacts second = HostDeviceFacts::ofThisHost(folder);
    EXPECT_EQ(first.vendorIdentifier.size(), 36u);
    EXPECT_EQ(first.vendorIdentifier, second.vendorIdentifier);
    EXPECT_EQ(first.idiom, 1) << "the desktop plays as a tablet";
}

TEST_F(IOSPluginDeviceTest, ADirectoryInPlaceOfTheIdentifierFileGivesAFreshIdentifier)
{
    const std::string folder = testDataFolder();
    // The inner folder keeps the blocking directory from being empty, so a plain remove of the
    // path would fail. The identifier must then be made without the file, and the directory must
    // survive.
    std::filesystem::create_directories(folder + "/device_identifier.txt/inside");
    const HostDeviceFacts facts = HostDeviceFacts::ofThisHost(folder);
    EXPECT_EQ(facts.vendorIdentifier.size(), 36u);
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/device_identifier.txt/inside"));
}

} // namespace
