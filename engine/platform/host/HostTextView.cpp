/*
 * Tracks which views are being edited and calls the process-wide text input hooks when that state
 * changes.
 */
#include "engine/platform/host/HostTextView.h"

#include <cmath>
#include <mutex>

namespace {

struct Hooks {
    std::mutex lock;
    HostTextView::TextInputHooks hooks;
};

Hooks& hooks()
{
    static Hooks shared;
    return shared;
}

HostTextView::TextInputHooks currentHooks()
{
    // Returns a copy, so a hook runs after the lock is released and may itself install other hooks
    // without deadlock.
    std::lock_guard hold(hooks().lock);
    return hooks().hooks;
}

} // namespace

void HostTextView::setTextInputHooks(TextInputHooks installed)
{
    std::lock_guard hold(hooks().lock);
    hooks().hooks = std::move(installed);
}

bool HostTextView::becomeFirstResponder()
{
    if (firstResponder_)
        return false;
    // Set before the hook runs, so a nested call from the hook returns false instead of starting
    // input twice.
    firstResponder_ = true;
    if (const TextInputHooks installed = currentHooks(); installed.start)
        installed.start(static_cast<int>(std::lround(frame[0])), static_cast<int>(std::lround(frame[1])),
            static_cast<int>(std::lround(frame[2])), static_cast<int>(std::lround(frame[3])));
    return true;
}

bool HostTextView::resignFirstResponder()
{
    if (!firstResponder_)
        return false;
    firstResponder_ = false;
    if (const TextInputHooks installed = currentHooks(); installed.stop)
        installed.stop();
    return true;
}
