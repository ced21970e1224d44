// HostBrowser: the host's stand-in for the system browser and the store page: it records and
// logs the last address it was asked to open and starts no program.
#pragma once

#include <mutex>
#include <string>

class HostBrowser {
public:
    void openAddress(const std::string& address);
    void openStorePage(const std::string& appId);
    std::string lastAddress();
    std::string lastStorePage();

private:
    std::mutex lock_;
    std::string lastAddress_;
    std::string lastStorePage_;
};
