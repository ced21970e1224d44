/*
 * Checks an address and starts the desktop's opener program with it as a child process. The
 * address check comes first, then the desktop flag, which is off until set and is atomic so that
 * threads may share it. Success means that the program was started, not that it showed the page.
 */
#include "engine/platform/host/HostUrlOpener.h"

#include "engine/core/Log.h"

#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <string_view>
#include <system_error>
#include <thread>

extern char** environ;

namespace {

constexpr std::string_view secureScheme = "https://";

std::atomic<bool>& desktop()
{
    static std::atomic<bool> available { false };
    return available;
}

} // namespace

void HostUrlOpener::setDesktopAvailable(bool available)
{
    desktop() = available;
}

bool HostUrlOpener::desktopAvailable()
{
    return desktop().load();
}

bool HostUrlOpener::isAcceptable(const std::string& address)
{
    if (address.size() <= secureScheme.size() || address.compare(0, secureScheme.size(), secureScheme) != 0)
        return false;
    for (const char c : address) {
        // Where char is signed, bytes from 0x80 up would be negative and wrongly count as control
        // characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= ' ' || byte == 0x7F)
            return false;
    }
    return true;
}

bool HostUrlOpener::open(const std::string& address)
{
    if (!isAcceptable(address)) {
        logMessage("HostUrlOpener::open - refusing an address that is not a plain https address");
        return false;
    }
    if (!desktopAvailable()) {
        logMessage("HostUrlOpener::open - no desktop to open %s", address.c_str());
        return false;
    }
    // The argument array needs writable characters, hence the local copies.
    std::string program = openerProgram;
    std::string argument = address;
    char* argv[] = { program.data(), argument.data(), nullptr };
    pid_t child = 0;
    // Failure comes back as the result, not through errno.
    const int result = posix_spawnp(&child, openerProgram, nullptr, nullptr, argv, environ);
    if (result != 0) {
        logMessage("HostUrlOpener::open - %s could not be started", openerProgram);
        return false;
    }
    // The opener hands the address to the browser and ends. A detached thread waits for it, so
    // the caller is not blocked and no finished opener is left behind as a zombie process.
    try {
        std::thread([child] {
            int status = 0;
            (void)waitpid(child, &status, 0);
        }).detach();
    } catch (const std::system_error&) {
        logMessage("HostUrlOpener::open - no thread to wait for %s; it is left to the process", openerProgram);
    }
    return true;
}
