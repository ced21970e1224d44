// CorvaneApplicationData: the application's persistent time stamps of the online save
// service (last sign-in, last upload, last save there).
#pragma once

#include "engine/core/Object.h"

#include <cstdint>
#include <string>

// One instance for the process; the save store keeps it under "CorvaneApplication.data"
// through the store's application hooks.
class CorvaneApplicationData : public Object {
public:
    static constexpr const char* storeKey = "CorvaneApplication.data";

    CorvaneApplicationData();

    static CorvaneApplicationData& instance();
    // Every stamp back to -1. For tests.
    static void resetForTests();

    std::int32_t lastFirebaseLoginTime = -1;
    std::int32_t lastFirebaseUploadTime = -1;
    std::int32_t lastSavedOnFirebase = -1;
};
