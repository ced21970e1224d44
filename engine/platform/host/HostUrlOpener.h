// HostUrlOpener: hands a secure web address to the desktop's opener of addresses.
#pragma once

#include <string>

// Only "https://" addresses without control characters or spaces are handed on, as one
// argument of the opener program (never through a shell). Without a desktop (headless runs)
// the address is only logged.
class HostUrlOpener {
public:
    static constexpr const char* openerProgram = "xdg-open";

    // Whether a desktop session is there to open addresses (a window was opened).
    static void setDesktopAvailable(bool available);
    static bool desktopAvailable();
    // True when the address was handed to the opener.
    static bool open(const std::string& address);
    static bool isAcceptable(const std::string& address);
};
