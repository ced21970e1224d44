// Recording listeners and a registry-resetting fixture shared by the object kernel tests.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Object.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// An object whose methods record what they were called with, and may run a scripted action.
class Recorder : public Object {
public:
    explicit Recorder(std::string recorderName = "recorder")
        : name(std::move(recorderName))
    {
        className = "Recorder";
    }

    void onVoid() { record("void"); }
    void onInt(int32_t value) { record("int:" + std::to_string(value)); }
    void onInt64(int64_t value) { record("int64:" + std::to_string(value)); }
    void onFloat(float value) { record("float:" + std::to_string(value)); }
    void onDouble(double value) { record("double:" + std::to_string(value)); }
    void onBigNumber(BigNumber value) { record("big:" + value.toString()); }
    void onString(const std::string& value) { record("string:" + value); }
    void onEvent(Event* event) { record("event:" + std::to_string(event->type)); }

    void record(const std::string& what)
    {
        calls.push_back(name + "/" + what);
        if (action) {
            action();
        }
    }

    std::string name;
    std::vector<std::string> calls;
    // Runs after every recorded call (may be empty).
    std::function<void()> action;
};

// Resets the process-wide object state around each test.
class ObjectKernelTest : public ::testing::Test {
protected:
    void SetUp() override { Object::resetForTests(); }
    void TearDown() override { Object::resetForTests(); }
};
