/*
 * Writes the failure line to the log, then to standard error, flushing stdout and stderr because
 * abort need not flush buffered streams.
 */
#include "engine/core/Assert.h"

#include "engine/core/Log.h"

#include <cstdio>
#include <cstdlib>

void stopOnBrokenInvariant(const char* file, int line, const char* condition, const char* text)
{
    logMessage("%s (%s:%d: %s)", text, file, line, condition);
    std::fflush(stdout);
    // Death tests and crash logs read standard error.
    std::fprintf(stderr, "%s (%s:%d: %s)\n", text, file, line, condition);
    std::fflush(stderr);
    std::abort();
}
