// Assert: the one way the engine and the game stop the program on a broken invariant.
//
// `KM_ASSERT(condition, "Class::method - text")` checks a state that only a fault in our own
// code can reach. It stays on in every build type: when the condition fails it logs one line in
// the system's format, naming the file, the line and the failed condition, and ends the process
// at once (abort), so a debugger or a death test sees where. It is never used on anything that
// came from outside (files, packets, saves, user input): those are validated and refused.
#pragma once

// Logs "<text> (<file>:<line>: <condition>)" to the console and standard error, then aborts.
[[noreturn]] void stopOnBrokenInvariant(const char* file, int line, const char* condition, const char* text);

#define KM_ASSERT(condition, text)                                                                                     \
    do {                                                                                                               \
        if (!(condition)) [[unlikely]]                                                                                 \
            stopOnBrokenInvariant(__FILE__, __LINE__, #condition, text);                                               \
    } while (false)
