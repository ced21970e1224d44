/*
 * Machine names are mapped to numeric device classes, and the class in turn selects a performance
 * tier and a memory size. The tests also cover the comparison of system versions and the device
 * type, which follows the form factor until one is set. All of this is static state in Device, and
 * the tier and memory are passed on to the particle code, so tests that change it reset it.
 */
#include "engine/platform/Device.h"

#include "engine/effects/ParticleIndexBuffer.h"

#include <gtest/gtest.h>

namespace {

TEST(DeviceTest, MachineNamesMapToTheirModelClasses)
{
    struct Case {
        const char* machine;
        bool pad;
        int modelClass;
    };
    // Names sharing a start must not be confused: iPhone10,3 gives 28 and iPhone1,2 gives 2. The
    // part after the comma counts as well, since iPad7,6 gives 31 and iPad7,1 gives 32.
    for (const Case c :
        { Case { "iPhone10,3", false, 28 }, Case { "iPhone1,2", false, 2 }, Case { "iPhone1,1", false, 1 },
            Case { "iPad11,6", true, 34 }, Case { "iPad1,1", true, 9 }, Case { "iPad6,11", true, 27 },
            Case { "iPad6,3", true, 25 }, Case { "iPad3,5", true, 16 }, Case { "iPad3,1", true, 13 },
            Case { "iPad7,6", true, 31 }, Case { "iPad7,1", true, 32 }, Case { "x86_64", false, 10 },
            Case { "iPhone99,1", false, 30 }, Case { "Pixel", true, 33 }, Case { "iPhone2", false, 3 } }) {
        EXPECT_EQ(Device::classForMachineName(c.machine, c.pad), c.modelClass) << c.machine;
    }
}

TEST(DeviceTest, TheClassRowGivesTierAndMemory)
{
    Device::setDeviceClass(30);
    EXPECT_EQ(Device::performanceTier(), 9);
    EXPECT_EQ(Device::memoryMegabytes(), 2048);
    EXPECT_EQ(particleDeviceClass().performanceTier, 9) << "the particle systems hear of the class";
    EXPECT_EQ(particleDeviceClass().memoryMegabytes, 2048);
    Device::setDeviceClass(17);
    EXPECT_EQ(Device::performanceTier(), 0);
    Device::setDeviceClass(99);
    // The unknown number is kept as it was given; only the lookup of tier and memory falls back to
    // row 0.
    EXPECT_EQ(Device::deviceClass(), 99);
    EXPECT_EQ(Device::performanceTier(), 0) << "an unknown class reads row 0";
    Device::resetForTests();
    // The particle code holds its own copy of the class values, so it needs a reset of its own.
    resetParticleIndexBufferForTests();
    EXPECT_EQ(Device::performanceTier(), 1);
    EXPECT_EQ(Device::memoryMegabytes(), 512);
}

TEST(DeviceTest, ComparesSystemVersionsPartByPart)
{
    struct Case {
        const char* system;
        const char* asked;
        bool atLeast;
    };
    // A part missing from the system version makes it lower, so 10 fails against 10.0, while an
    // extra part, as in 10.0.1, does no harm.
    for (const Case c : { Case { "10.0", "10.0", true }, Case { "9.3.5", "10.0", false }, Case { "14.2", "6.0", true },
             Case { "10.0.1", "10.0", true }, Case { "10", "10.0", false }, Case { "6.1.0-18-amd64", "6.0", true },
             Case { "", "6.0", false }, Case { "11.x", "11.0", true } }) {
        EXPECT_EQ(Device::isOSVersionAtLeast(c.system, c.asked), c.atLeast) << c.system << " vs " << c.asked;
    }
}

TEST(DeviceTest, AMachineNameMatchesOnlyWholeOrBeforeAComma)
{
    EXPECT_TRUE(Device::matchesMachineName("iPad1", "iPad1"));
    EXPECT_TRUE(Device::matchesMachineName("iPad1,2", "iPad1"));
    // The text starts with iPad1, but the next character is a 1 and not a comma, so it is a
    // different model.
    EXPECT_FALSE(Device::matchesMachineName("iPad11,2", "iPad1"));
    EXPECT_FALSE(Device::matchesMachineName("iPad", "iPad1"));
}

} // namespace

namespace {

TEST(DeviceTest, TheDeviceTypeFollowsTheFormFactorUntilSet)
{
    Device::resetForTests();
    struct Case {
        bool tablet;
        std::int32_t set; // -1: not set
        std::int32_t expected;
    };
    const Case cases[] = {
        { false, -1, Device::DEVICE_TYPE_PHONE },
        { true, -1, Device::DEVICE_TYPE_TABLET },
        { true, Device::DEVICE_TYPE_POINTER, Device::DEVICE_TYPE_POINTER },
        { false, Device::DEVICE_TYPE_TABLET, Device::DEVICE_TYPE_TABLET },
        { true, Device::DEVICE_TYPE_PHONE, Device::DEVICE_TYPE_PHONE },
        // Unknown types go back to following the form factor.
        { true, 3, Device::DEVICE_TYPE_TABLET },
        { false, -7, Device::DEVICE_TYPE_PHONE },
    };
    for (const Case& c : cases) {
        // Forgets the type set by the case before, so that the form factor decides again.
        Device::setDeviceType(-1);
        Device::setFormFactor(c.tablet, !c.tablet, false);
        if (c.set != -1)
            Device::setDeviceType(c.set);
        EXPECT_EQ(Device::deviceType(), c.expected) << c.tablet << " " << c.set;
    }
    Device::setDeviceType(Device::DEVICE_TYPE_POINTER);
    Device::resetForTests();
    EXPECT_EQ(Device::deviceType(), Device::DEVICE_TYPE_PHONE) << "the reset forgets a set type";
}

} // namespace
