// Helpers::Thread: detached worker threads and the calling thread's id.
#pragma once

#include <thread>

namespace Nexus::Common::Helpers {

class Thread {
public:
    using ThreadID = std::thread::id;
    using Callback = void (*)(void* argument);

    // What a detached thread runs; allocated through MemoryManagement and owned by that thread.
    struct CallbackInfo {
        Callback callback = nullptr;
        void* argument = nullptr;
        bool callbackSet = false;
    };

    // Runs callback(argument) on a new detached thread. Returns 0 on success (also for a null
    // callback, which starts nothing), else the thread creation's error code.
    static int startDetached(Callback callback, void* argument);
    // The calling thread's id; a default-constructed id names no thread.
    static ThreadID getLocalThreadID()
    {
        // Cached per thread: the memory pools' lock asks for it on every allocation.
        thread_local const ThreadID id = std::this_thread::get_id();
        return id;
    }
};

} // namespace Nexus::Common::Helpers
