/*
 * Keeps the last address and the last store page id apart under one lock, so opening one leaves
 * the other unchanged; the getters return copies, which stay valid when a later open overwrites
 * the stored value.
 */
#include "engine/platform/host/HostBrowser.h"

#include "engine/core/Log.h"

void HostBrowser::openAddress(const std::string& address)
{
    std::lock_guard<std::mutex> guard(lock_);
    lastAddress_ = address;
    appendLog("HostBrowser::openAddress - Would open %s", address.c_str());
}

void HostBrowser::openStorePage(const std::string& appId)
{
    std::lock_guard<std::mutex> guard(lock_);
    lastStorePage_ = appId;
    appendLog("HostBrowser::openStorePage - Would show the store page of %s", appId.c_str());
}

std::string HostBrowser::lastAddress()
{
    std::lock_guard<std::mutex> guard(lock_);
    return lastAddress_;
}

std::string HostBrowser::lastStorePage()
{
    std::lock_guard<std::mutex> guard(lock_);
    return lastStorePage_;
}
