/*
 * Starts detached pthreads. The callback and its argument travel in a heap record that the
 * starting thread fills before pthread_create and the new thread frees once the callback has
 * returned.
 */
#include "libraries/ios/realtime/common/Thread.h"

#include "libraries/ios/realtime/common/MemoryManagement.h"

#include <pthread.h>

namespace Nexus::Common::Helpers {

namespace {
void* runCallback(void* record)
{
    auto* info = static_cast<Thread::CallbackInfo*>(record);
    if (info->callbackSet && info->callback)
        info->callback(info->argument);
    MemoryManagement::deallocate(info);
    return nullptr;
}
} // namespace

int Thread::startDetached(Callback callback, void* argument)
{
    if (!callback)
        return 0;
    CallbackInfo* info = MemoryManagement::allocate<CallbackInfo>();
    info->callback = callback;
    info->argument = argument;
    info->callbackSet = true;
    pthread_t thread {};
    const int created = pthread_create(&thread, nullptr, &runCallback, info);
    if (created != 0) {
        // No thread took over the record, so it still has to be freed here.
        MemoryManagement::deallocate(info);
        return created;
    }
    return pthread_detach(thread);
}

} // namespace Nexus::Common::Helpers
