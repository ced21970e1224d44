/*
 * Defines each thread's batch state and the step that gives its kept lock back.
 */
#include "libraries/ios/realtime/common/BatchScope.h"

#include "libraries/ios/realtime/common/Spinlock.h"

namespace Nexus::Common::MemoryManagement::Internal {

constinit thread_local BatchState tBatch;

// The batch must hold a lock, as heldLock is used unchecked.
void releaseBatchLock(BatchState& batch)
{
    auto* lock = static_cast<Helpers::Spinlock*>(batch.heldLock);
    batch.heldLock = nullptr;
    batch.operations = 0;
    lock->unlock();
}

} // namespace Nexus::Common::MemoryManagement::Internal
