// MemoryManagement::AllocatorInterface: the interface of the realtime client's two allocators.
#pragma once

#include <cstddef>

namespace Nexus::Common::MemoryManagement {

namespace Internal {
class MemoryPoolManager;
}

// Blocks are untyped byte ranges; every block goes back to the allocator that gave it out.
class AllocatorInterface {
public:
    AllocatorInterface() = default;
    AllocatorInterface(const AllocatorInterface&) = delete;
    AllocatorInterface& operator=(const AllocatorInterface&) = delete;
    virtual ~AllocatorInterface() = default;

    virtual void setGrowthLimit(std::size_t bytes) = 0;
    // A block of at least `bytes` bytes (16-byte aligned), or null for 0 bytes or when memory runs out.
    virtual void* allocate(std::size_t bytes) = 0;
    // Null is ignored.
    virtual void free(void* block) = 0;
    virtual void* reallocate(void* block, std::size_t bytes) = 0;

    // The process-wide pool manager, created on first use (thread-safe) and never destroyed, so that
    // blocks released by other objects' destructors at process exit stay valid to release.
    static Internal::MemoryPoolManager& get();
};

} // namespace Nexus::Common::MemoryManagement
