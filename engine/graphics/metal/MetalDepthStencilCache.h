// MetalDepthStencilCache: the process-wide cache of Metal depth-stencil states by their 64-bit
// key, an open-addressing table with quadratic probing that grows through a list of sizes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace mtl {
class Device;
struct DepthStencilState;
} // namespace mtl

// The key of a draw's depth-stencil state: bit 0 depth write, bits 1-3 the depth compare code
// (7 always while the depth test is off), bits 4-21 the six stencil operation codes, bits
// 32-39 the stencil read mask, 40-47 the write mask, 48-55 the stencil compare code (7 while
// the stencil test is off). Used on the render thread under the graphics lock.
class MetalDepthStencilCache {
public:
    static constexpr std::array<std::size_t, 10> sizes { 101, 251, 503, 1009, 2503, 5003, 10007, 20011, 40009, 100003 };
    static constexpr std::size_t initialSizeIndex = 3;
    // A table is rebuilt at the next size when this many times its size probes find no place.
    static constexpr std::size_t probeFactor = 3;

    static MetalDepthStencilCache& instance();

    // The key of a pipeline state word (the render state's 64-bit word).
    static std::uint64_t keyOf(std::uint64_t stateWord);
    // The state of the key, made from `device` on a miss. A table at its largest size with
    // no free probe leaves the state uncached (logged); the caller still gets it.
    const mtl::DepthStencilState* stateFor(std::uint64_t key, mtl::Device& device);

    std::size_t size() const { return entries_.size(); }
    std::size_t count() const { return count_; }
    // Back to the empty table of the initial size. For tests (and a new device).
    void reset();
    // Test support: rebuilds the table at the size of that index (entries kept).
    void resizeForTests(std::size_t sizeIndex);
    // Test support: the table grows no further than the size of that index.
    void limitSizeForTests(std::size_t sizeIndex) { largestSizeIndex_ = sizeIndex; }

private:
    struct Entry {
        std::uint64_t key = 0;
        std::shared_ptr<mtl::DepthStencilState> state;
    };

    MetalDepthStencilCache();
    // The entry holding the key, or the free entry it would take; null when every probe of
    // the table is taken by other keys.
    Entry* find(std::uint64_t key);
    bool grow();

    std::vector<Entry> entries_;
    std::size_t sizeIndex_ = initialSizeIndex;
    std::size_t largestSizeIndex_ = sizes.size() - 1;
    std::size_t count_ = 0;
    // States that found no place in the largest table; kept alive for their encoders.
    std::vector<std::shared_ptr<mtl::DepthStencilState>> uncached_;
};
