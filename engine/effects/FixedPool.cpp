/*
 * Hands out equal-sized records from heap blocks and takes them back through a list linked inside
 * the free records themselves, and manages the keyframe blocks of advanced particles on top of
 * such pools. take grows the pool when the list is empty, and give pushes to the head, so the last
 * record returned is the next one out. Adding a keyframe first reserves room, which may move the
 * entries to a block of a larger class and give the old one back.
 */
#include "engine/effects/FixedPool.h"

#include "engine/core/Assert.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

constexpr std::size_t headerBytes = sizeof(std::uint64_t);

void*& freeLink(void* record)
{
    return *static_cast<void**>(record);
}

} // namespace

void FixedPool::FreeDeleter::operator()(void* p) const
{
    // The blocks come from calloc, so they must go back through free and not delete.
    std::free(p);
}

FixedPool::FixedPool(
    std::string poolName, std::size_t recordBytes, std::int32_t firstBlockCount, std::int32_t laterBlockCount)
    : name_(std::move(poolName))
    , recordBytes_(recordBytes)
    , firstCount_(firstBlockCount)
    , laterCount_(laterBlockCount)
{
}

FixedPool::~FixedPool() = default;

std::int32_t FixedPool::capacity() const
{
    std::int32_t total = 0;
    for (const Block& block : blocks_)
        total += block.count;
    return total;
}

void FixedPool::grow()
{
    KM_ASSERT(freeHead_ == nullptr, "FixedPool::grow - the free list is not empty");
    if (firstCount_ <= 0 || laterCount_ <= 0)
        return;
    // A pool set up with 3276 and 819 has a capacity of 3276 after its first growth and 4095 after
    // its second.
    const std::int32_t count = blocks_.empty() ? firstCount_ : laterCount_;
    auto* memory
        = static_cast<std::uint8_t*>(std::calloc(1, headerBytes + recordBytes_ * static_cast<std::size_t>(count)));
    KM_ASSERT(memory != nullptr, "FixedPool::grow - out of memory");
    blocks_.push_back(Block { std::unique_ptr<std::uint8_t, FreeDeleter>(memory), count });
    std::uint8_t* first = memory + headerBytes;
    // Address order, the first record at the head.
    for (std::int32_t i = count - 1; i >= 0; --i) {
        void* record = first + recordBytes_ * static_cast<std::size_t>(i);
        // With three records the loop links 2 to nothing, 1 to 2 and 0 to 1, so successive takes
        // walk forward through memory.
        freeLink(record) = freeHead_;
        freeHead_ = record;
    }
}

void* FixedPool::take()
{
    if (freeHead_ == nullptr)
        grow();
    if (freeHead_ == nullptr)
        return nullptr;
    void* record = freeHead_;
    // The link must be read before the record is handed out, since the caller may overwrite it.
    // Past that first word the record still holds what its last user left.
    freeHead_ = freeLink(record);
    // The next take reads the next free record's link: fetched now, it arrives while the
    // caller fills this one (free records are often cold: a pool that grew with a burst).
    if (freeHead_ != nullptr)
        __builtin_prefetch(freeHead_, 1, 3);
    ++inUse_;
    return record;
}

bool FixedPool::contains(const void* record) const
{
    const auto* address = static_cast<const std::uint8_t*>(record);
    for (const Block& block : blocks_) {
        const std::uint8_t* first = block.memory.get() + headerBytes;
        const std::uint8_t* end = first + recordBytes_ * static_cast<std::size_t>(block.count);
        if (address >= first && address < end)
            return true;
    }
    return false;
}

void FixedPool::give(void* record, bool acceptForeign)
{
    if (record == nullptr)
        return;
    if (acceptForeign) {
        std::uint64_t header = 0;
        auto* base = static_cast<std::uint8_t*>(record) - headerBytes;
        std::memcpy(&header, base, sizeof header);
        // The eight bytes before a pooled record are the block header only for the first record;
        // for the others they are the tail of the record before, which could happen to equal the
        // mark. contains settles that, and its scan of the blocks is needed only when the mark
        // matches.
        if (header == foreignMark && !contains(record)) {
            header = 0;
            std::memcpy(base, &header, sizeof header);
            // The allocation starts at the header, so base and not record is freed. inUse_ is left
            // alone because take never counted this record.
            std::free(base);
            return;
        }
    }
    --inUse_;
    freeLink(record) = freeHead_;
    freeHead_ = record;
}

void FixedPool::resetForTests()
{
    blocks_.clear();
    freeHead_ = nullptr;
    inUse_ = 0;
}

Particle* newForeignParticleRecord()
{
    auto* base = static_cast<std::uint8_t*>(std::calloc(1, headerBytes + sizeof(Particle)));
    KM_ASSERT(base != nullptr, "newForeignParticleRecord - out of memory");
    const std::uint64_t mark = FixedPool::foreignMark;
    std::memcpy(base, &mark, sizeof mark);
    return new (base + headerBytes) Particle();
}

FixedPool* ParticlePools::animationPool(int capacity)
{
    switch (capacity) {
    case 8:
        return &animations8;
    case 16:
        return &animations16;
    case 32:
        return &animations32;
    case 64:
        return &animations64;
    case 128:
        return &animations128;
    default:
        return nullptr;
    }
}

void ParticlePools::resetForTests()
{
    for (FixedPool* pool :
        { &particles, &advancedParticles, &animations8, &animations16, &animations32, &animations64, &animations128 })
        pool->resetForTests();
}

ParticlePools& particlePools()
{
    // Never destroyed: particle systems may outlive static destruction order.
    static ParticlePools* pools = new ParticlePools();
    return *pools;
}

void releaseAnimationBlock(AdvancedParticle& particle)
{
    if (particle.animations == nullptr) {
        particle.animationCapacity = 0;
        return;
    }
    FixedPool* pool = particlePools().animationPool(particle.animationCapacity);
    KM_ASSERT(pool != nullptr, "ParticleSystem::releaseAnimationBlock - a keyframe block of no capacity class");
    pool->give(particle.animations, false);
    particle.animations = nullptr;
    particle.animationCapacity = 0;
    particle.animationCount = 0;
    particle.pendingCount = 0;
}

bool reserveParticleAnimations(AdvancedParticle& particle, int count)
{
    const bool fits = count <= AdvancedParticle::maxAnimations;
    if (count > AdvancedParticle::maxAnimations)
        count = AdvancedParticle::maxAnimations;
    if (count <= particle.animationCapacity && particle.animations != nullptr)
        return fits;
    if (count <= 0)
        return fits;
    // Takes the first class that is large enough, which is also the smallest because the sizes
    // ascend: 9 entries get a block of 16.
    int capacity = 0;
    for (std::int32_t size : ParticlePools::animationClassSizes) {
        if (size >= count) {
            capacity = size;
            break;
        }
    }
    FixedPool* pool = particlePools().animationPool(capacity);
    auto* block = static_cast<ParticleAnimation*>(pool->take());
    KM_ASSERT(block != nullptr, "reserveParticleAnimations - the keyframe pool gave nothing");
    const int kept = particle.animations != nullptr ? particle.animationCount : 0;
    if (kept > 0)
        std::memcpy(block, particle.animations, sizeof(ParticleAnimation) * static_cast<std::size_t>(kept));
    // releaseAnimationBlock zeroes both counts, so they are saved here and written back once the
    // new block is in place.
    const std::uint8_t count8 = particle.animationCount;
    const std::uint8_t pending8 = particle.pendingCount;
    releaseAnimationBlock(particle);
    particle.animations = block;
    particle.animationCapacity = static_cast<std::uint8_t>(capacity);
    particle.animationCount = kept > 0 ? count8 : 0;
    particle.pendingCount = kept > 0 ? pending8 : 0;
    return fits;
}

bool addParticleAnimation(AdvancedParticle& particle, const ParticleAnimation& entry)
{
    const int count = particle.animations != nullptr ? particle.animationCount : 0;
    if (count >= AdvancedParticle::maxAnimations)
        return false;
    // This may replace the block, so the entries pointer is read only afterwards.
    reserveParticleAnimations(particle, count + 1);
    ParticleAnimation* entries = particle.animations;
    // Entries below pendingCount are waiting and those from it on are running. With 3 entries of
    // which 1 waits, the new one goes to index 1, the two running ones move to 2 and 3, and
    // pendingCount becomes 2.
    const int at = particle.pendingCount < count ? particle.pendingCount : count;
    std::memmove(&entries[at + 1], &entries[at], sizeof(ParticleAnimation) * static_cast<std::size_t>(count - at));
    entries[at] = entry;
    particle.animationCount = static_cast<std::uint8_t>(count + 1);
    particle.pendingCount = static_cast<std::uint8_t>(at + 1);
    return true;
}
