/*
 * A fresh application data object holds -1 in its three time stamps, and stamps set by name come
 * back through serialize and deserialize.
 */
#include "engine/platform/CorvaneApplicationData.h"

#include <gtest/gtest.h>

namespace {

TEST(CorvaneApplicationDataTest, AFreshObjectHoldsMinusOneInEveryStamp)
{
    CorvaneApplicationData data;
    for (const char* name : { "lastFirebaseLoginTime", "lastFirebaseUploadTime", "lastSavedOnFirebase" })
        EXPECT_EQ(data.getIntProperty(name), -1) << name;
}

TEST(CorvaneApplicationDataTest, TheStampsTravelThroughTheObjectsSavedForm)
{
    CorvaneApplicationData saved;
    saved.setIntProperty("lastFirebaseUploadTime", 1700000000);
    saved.setIntProperty("lastSavedOnFirebase", 42);
    CorvaneApplicationData restored;
    restored.deserialize(saved.serialize());
    EXPECT_EQ(restored.lastFirebaseUploadTime, 1700000000);
    EXPECT_EQ(restored.lastSavedOnFirebase, 42);
    // This stamp was not set before saving, so -1 has to survive the round trip beside the two
    // real values.
    EXPECT_EQ(restored.lastFirebaseLoginTime, -1);
}

} // namespace
