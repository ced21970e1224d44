/*
 * Keeps a mutex-guarded stack of teardown functions and empties it at exit, when the static
 * ExitRun is destroyed. An entry leaves the stack before its function runs, so a nested runAll
 * would not run it again.
 */
#include "engine/core/ProcessSingletons.h"

#include <new>

namespace {

// Runs the process owner's teardowns when the statics are destroyed at exit.
struct ExitRun {
    ProcessSingletons* owner;
    ~ExitRun() { owner->runAll(); }
};

ProcessSingletons* buildOwner()
{
    // Raw static storage runs no destructor, so the owner and its mutex stay usable after the exit
    // run.
    alignas(ProcessSingletons) static unsigned char storage[sizeof(ProcessSingletons)];
    return ::new (static_cast<void*>(storage)) ProcessSingletons;
}

} // namespace

ProcessSingletons& ProcessSingletons::process()
{
    static ProcessSingletons* const owner = buildOwner();
    static const ExitRun exitRun { owner };
    return *exitRun.owner;
}

void ProcessSingletons::add(const char* name, Teardown teardown)
{
    if (teardown == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> hold(lock_);
    // Only the pointer to the name is kept, so its text must stay alive while the entry is listed.
    entries_.push_back(Entry { name, teardown });
}

void ProcessSingletons::runAll()
{
    // The list is read afresh each round, so a teardown added by a running one goes next.
    for (;;) {
        Teardown teardown = nullptr;
        {
            std::lock_guard<std::mutex> hold(lock_);
            if (entries_.empty()) {
                return;
            }
            teardown = entries_.back().teardown;
            entries_.pop_back();
        }
        // Outside the lock: a teardown may register another singleton.
        teardown();
    }
}

std::vector<std::string> ProcessSingletons::names() const
{
    std::lock_guard<std::mutex> hold(lock_);
    std::vector<std::string> result;
    result.reserve(entries_.size());
    for (const Entry& entry : entries_) {
        result.emplace_back(entry.name);
    }
    return result;
}
