/*
 * Stores the items of the latest `present` and counts the calls under one lock; the getters return
 * copies, which later sheets do not change.
 */
#include "engine/platform/host/HostShareSheet.h"

HostShareSheet& HostShareSheet::instance()
{
    static HostShareSheet sheet;
    return sheet;
}

void HostShareSheet::resetForTests()
{
    HostShareSheet& sheet = instance();
    std::lock_guard<std::mutex> hold(sheet.lock_);
    sheet.items_.clear();
    sheet.presented_ = 0;
}

void HostShareSheet::present(std::vector<Item> items)
{
    std::lock_guard<std::mutex> hold(lock_);
    items_ = std::move(items);
    // A sheet with no items counts as well.
    ++presented_;
}

std::vector<HostShareSheet::Item> HostShareSheet::lastItems() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return items_;
}

int HostShareSheet::presentedCount() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return presented_;
}
