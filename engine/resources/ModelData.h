// ModelData: the shared model resources by name, as far as their keep-loaded marks go.
#pragma once

#include <string>
#include <string_view>

// A model marked kept is never unloaded when its use count reaches zero. Until the model
// resources themselves exist the marks are only recorded (one per name, not counted).
//
// Threads: the game thread.
class ModelData {
public:
    static void keepLoaded(std::string_view name);
    // Clears the mark (the resource unloads once nothing uses it).
    static void releaseKeep(std::string_view name);
    static bool isKeptLoaded(std::string_view name);
    // Clears every mark. For tests.
    static void resetForTests();
};
