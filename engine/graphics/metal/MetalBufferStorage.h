// MetalBufferStorage: the Metal buffers behind a vertex, index or uniform buffer: up to three
// copies used in turn, shared or private storage with its staging copy, and reuse of a large
// enough buffer.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace mtl {
class Buffer;
}

// Only the copy at `ringIndex` is used by every operation. Buffers come from the Metal
// driver's device; without a Metal driver nothing is made. Used under the graphics lock.
class MetalBufferStorage {
public:
    static constexpr int maxCopies = 3;

    // Releases the three buffers and zeroes their sizes (options and ring stay).
    void release();
    // Releases, then private storage for usage 2 (static), shared otherwise.
    void setUsage(std::uint8_t usage);
    // Replaces or refills the current copy with `length` bytes (`bytes` null: uninitialised)
    // and returns its CPU contents, or null where the caller has nothing to write (private
    // storage filled from `bytes`, length 0, no device). A shared copy of the same size is
    // refilled in place; with `allowLarger`, so is a larger one.
    void* update(const void* bytes, std::uint32_t length, bool allowLarger = false);
    // With private storage, copies the staging buffer into a private one.
    void unmap();
    // Copies the current (shared staging) buffer into a new private one through a blit of
    // the frame's command buffer, or of a command buffer of its own committed at once.
    void copyToPrivate();
    // At most three copies.
    void setRingCount(int count);
    // The next copy: ringIndex + 1 while below the ring count, else 0.
    void advanceRing();

    mtl::Buffer* current() const { return buffers[static_cast<std::size_t>(ringIndex)].get(); }
    std::uint32_t currentSize() const { return sizes[static_cast<std::size_t>(ringIndex)]; }

    std::array<std::shared_ptr<mtl::Buffer>, maxCopies> buffers;
    std::uint32_t resourceOptions = 0;
    std::array<std::uint32_t, maxCopies> sizes {};
    std::int16_t ringCount = 0;
    std::int16_t ringIndex = 0;
};
