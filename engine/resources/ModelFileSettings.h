// ModelFileSettings: the per-path settings of model files (pickable, unlit and the reader
// values), kept for the process.
#pragma once

#include <string>
#include <string_view>

struct ModelFileSettings {
    std::string name;
    bool pickable = false;
    bool unlit = false;
    float value0 = 0.0f;
    float value1 = 1.0f;
    float value2 = 0.0f;

    // The settings of a path, made with defaults when missing. The record lives for the
    // process (until a test reset).
    static ModelFileSettings& of(std::string_view path);
    static void resetForTest();
};
