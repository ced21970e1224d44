// FixedPool: a pool of equal-sized records in heap blocks that grow by whole blocks and are
// recycled through a free list, and the seven process-wide particle pools.
#pragma once

#include "engine/effects/Particle.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A block is one heap allocation of a leading 64-bit header word (0) and `count` records; the
// free list is threaded through each free record's first pointer-sized word. Pools never
// shrink. Game thread only.
class FixedPool {
public:
    // The header word of a record allocated outside every pool (by a subclass that makes its
    // own records); returning such a record frees its allocation.
    static constexpr std::uint64_t foreignMark = 0x1029384774839201ull;

    FixedPool(
        std::string poolName, std::size_t recordBytes, std::int32_t firstBlockCount, std::int32_t laterBlockCount);
    ~FixedPool();
    FixedPool(const FixedPool&) = delete;
    FixedPool& operator=(const FixedPool&) = delete;

    // A record (contents left as they were); null only when a block count is 0.
    void* take();
    // Pushes the record back. With `acceptForeign`, a record that carries the foreign mark and
    // lies in no block is freed instead.
    void give(void* record, bool acceptForeign);
    bool contains(const void* record) const;

    const std::string& name() const { return name_; }
    std::int32_t inUse() const { return inUse_; }
    std::int32_t capacity() const;
    std::size_t blockCount() const { return blocks_.size(); }
    // Frees every block. For tests, when no record is in use.
    void resetForTests();

private:
    struct FreeDeleter {
        void operator()(void* p) const;
    };
    struct Block {
        std::unique_ptr<std::uint8_t, FreeDeleter> memory;
        std::int32_t count = 0;
    };
    void grow();

    std::string name_;
    std::size_t recordBytes_;
    std::int32_t firstCount_;
    std::int32_t laterCount_;
    std::vector<Block> blocks_;
    std::int32_t inUse_ = 0;
    void* freeHead_ = nullptr;
};

// A simple particle record made outside the pools, carrying the foreign mark; the common
// removal code frees it. Zeroed.
Particle* newForeignParticleRecord();

// The process-wide pools of the particle systems.
struct ParticlePools {
    static constexpr int animationClassCount = 5;
    // Entries per keyframe block of each class.
    static constexpr std::int32_t animationClassSizes[animationClassCount] = { 8, 16, 32, 64, 128 };

    FixedPool particles { "ParticleMemoryPool", sizeof(Particle), 3276, 819 };
    FixedPool advancedParticles { "AdvancedParticleMemoryPool", sizeof(AdvancedParticle), 4096, 1024 };
    FixedPool animations8 { "AdvancedParticleAnimation8MemoryPool", 8 * sizeof(ParticleAnimation), 409, 409 };
    FixedPool animations16 { "AdvancedParticleAnimation16MemoryPool", 16 * sizeof(ParticleAnimation), 204, 204 };
    FixedPool animations32 { "AdvancedParticleAnimation32MemoryPool", 32 * sizeof(ParticleAnimation), 102, 102 };
    FixedPool animations64 { "AdvancedParticleAnimation64MemoryPool", 64 * sizeof(ParticleAnimation), 25, 25 };
    FixedPool animations128 { "AdvancedParticleAnimation128MemoryPool", 128 * sizeof(ParticleAnimation), 12, 12 };

    // The keyframe pool of a capacity class (8..128), or null for any other capacity.
    FixedPool* animationPool(int capacity);
    // Frees every block of every pool. For tests, when no particle lives.
    void resetForTests();
};
ParticlePools& particlePools();

// Returns the particle's keyframe block to the pool of its capacity and clears the pointer.
void releaseAnimationBlock(AdvancedParticle& particle);
// Makes the particle's keyframe block hold at least `count` entries (at most 128): the
// smallest block class that holds them, the entries copied over, the old block returned.
// False when `count` is above 128 (the block is then grown to 128).
bool reserveParticleAnimations(AdvancedParticle& particle, int count);
// Adds an entry after the entries still waiting and before the running ones, growing the
// block first; false (nothing added) when the particle already holds 128 entries.
bool addParticleAnimation(AdvancedParticle& particle, const ParticleAnimation& entry);
