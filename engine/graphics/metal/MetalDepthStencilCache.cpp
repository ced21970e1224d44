/*
 * Turns the depth and stencil part of a pipeline state word into a Metal state object and keeps it
 * for reuse. keyOf packs the relevant fields into a key, stateFor looks the key up by quadratic
 * probing, and on a miss descriptorOf unpacks the same key to create the state. The key layout is
 * therefore shared by both functions and must change in both together. The cache owns the states
 * and hands out raw pointers, which stay good when the table grows because only the owning
 * pointers move, but not across a reset unless something else holds the state.
 */
#include "engine/graphics/metal/MetalDepthStencilCache.h"

#include "engine/core/Log.h"
#include "engine/graphics/PipelineState.h"
#include "engine/platform/host/MetalDevice.h"

namespace {

using namespace PipelineState; // the record's field names
constexpr std::uint64_t codeMask = 7;

// Key fields.
constexpr int keyCompareShift = 1;
constexpr int keyOpsShift = 4;
constexpr int keyReadMaskShift = 32;
constexpr int keyWriteMaskShift = 40;
constexpr int keyStencilCompareShift = 48;

// The engine's stencil operation codes (0 keep, 1 replace, 2 incr, 3 decr, 4 invert,
// 5 incr-wrap, 6 decr-wrap, 7 zero) as Metal operations.
constexpr std::array<mtl::StencilOperation, 8> stencilOperations { mtl::StencilOperation::Keep,
    mtl::StencilOperation::Replace, mtl::StencilOperation::IncrementClamp, mtl::StencilOperation::DecrementClamp,
    mtl::StencilOperation::Invert, mtl::StencilOperation::IncrementWrap, mtl::StencilOperation::DecrementWrap,
    mtl::StencilOperation::Zero };

mtl::StencilOperation operationAt(std::uint64_t key, int field)
{
    // Fields 0 to 2 are the front face and 3 to 5 the back face. Field 4 is read at shift 4 + 12 =
    // 16, and the 3-bit mask keeps the index within the eight table entries.
    return stencilOperations[static_cast<std::size_t>((key >> (keyOpsShift + 3 * field)) & codeMask)];
}

mtl::DepthStencilDescriptor descriptorOf(std::uint64_t key)
{
    mtl::DepthStencilDescriptor descriptor;
    descriptor.depthWriteEnabled = (key & 1u) != 0;
    // The code is cast without a table, so the engine's compare codes must have the same numbers
    // as mtl::CompareFunction.
    descriptor.depthCompareFunction = static_cast<mtl::CompareFunction>((key >> keyCompareShift) & codeMask);
    descriptor.hasStencil = true;
    for (int face = 0; face < 2; ++face) {
        mtl::StencilDescriptor& stencil = face == 0 ? descriptor.frontFaceStencil : descriptor.backFaceStencil;
        // Both faces share the compare function and the masks; only their operations differ.
        stencil.stencilCompareFunction = static_cast<mtl::CompareFunction>((key >> keyStencilCompareShift) & codeMask);
        stencil.stencilFailureOperation = operationAt(key, face * 3);
        stencil.depthFailureOperation = operationAt(key, face * 3 + 1);
        stencil.depthStencilPassOperation = operationAt(key, face * 3 + 2);
        stencil.readMask = static_cast<std::uint32_t>((key >> keyReadMaskShift) & BYTE_MASK);
        stencil.writeMask = static_cast<std::uint32_t>((key >> keyWriteMaskShift) & BYTE_MASK);
    }
    return descriptor;
}

} // namespace

MetalDepthStencilCache& MetalDepthStencilCache::instance()
{
    static MetalDepthStencilCache cache;
    return cache;
}

MetalDepthStencilCache::MetalDepthStencilCache()
{
    reset();
}

std::uint64_t MetalDepthStencilCache::keyOf(std::uint64_t word)
{
    // A disabled test is stored as "always", so words that differ only in the unused compare code
    // share one state. With depth write on and the depth test off, the low four bits are 1 + (7 <<
    // 1) = 15.
    const std::uint64_t depthCompare
        = (word & DEPTH_TEST) != 0 ? (word >> DEPTH_COMPARE_SHIFT) & codeMask : COMPARE_ALWAYS;
    const std::uint64_t stencilCompare
        = (word & STENCIL_TEST) != 0 ? (word >> STENCIL_COMPARE_SHIFT) & BYTE_MASK : COMPARE_ALWAYS;
    return (word & DEPTH_WRITE) | (depthCompare << keyCompareShift)
        | (((word & STENCIL_OPS_MASK) >> FRONT_STENCIL_FAIL_SHIFT) << keyOpsShift)
        | (((word >> STENCIL_READ_MASK_SHIFT) & BYTE_MASK) << keyReadMaskShift)
        | (((word >> STENCIL_WRITE_MASK_SHIFT) & BYTE_MASK) << keyWriteMaskShift)
        | (stencilCompare << keyStencilCompareShift);
}

void MetalDepthStencilCache::reset()
{
    sizeIndex_ = initialSizeIndex;
    // This also lifts a limit set by limitSizeForTests.
    largestSizeIndex_ = sizes.size() - 1;
    entries_.assign(sizes[sizeIndex_], Entry {});
    count_ = 0;
    uncached_.clear();
}

MetalDepthStencilCache::Entry* MetalDepthStencilCache::find(std::uint64_t key)
{
    const std::size_t size = entries_.size();
    for (std::size_t i = 0; i < probeFactor * size; ++i) {
        // In a table of 101, key 205 tries slots 3, 4, 7 and 12 in turn. The sizes are prime, so
        // the squares reach only about half the slots, and null can come back while free slots
        // remain.
        Entry& entry = entries_[static_cast<std::size_t>((key + static_cast<std::uint64_t>(i) * i) % size)];
        // An empty state pointer marks a free slot, not the key value. Entries are not removed
        // singly, so the first free slot proves the key absent.
        if (entry.state == nullptr || entry.key == key)
            return &entry;
    }
    return nullptr;
}

bool MetalDepthStencilCache::grow()
{
    if (sizeIndex_ + 1 > largestSizeIndex_)
        return false;
    resizeForTests(sizeIndex_ + 1);
    return true;
}

void MetalDepthStencilCache::resizeForTests(std::size_t sizeIndex)
{
    // Slots depend on the table size, so each entry is placed afresh. This invalidates Entry
    // pointers taken earlier, which is why stateFor calls find again after grow.
    std::vector<Entry> old = std::move(entries_);
    sizeIndex_ = sizeIndex < sizes.size() ? sizeIndex : sizes.size() - 1;
    entries_.assign(sizes[sizeIndex_], Entry {});
    count_ = 0;
    for (Entry& entry : old) {
        if (entry.state == nullptr)
            continue;
        if (Entry* slot = find(entry.key)) {
            *slot = std::move(entry);
            ++count_;
        } else {
            // The state leaves the table but stays alive, since a pointer to it may already have
            // been handed out.
            uncached_.push_back(std::move(entry.state));
        }
    }
}

const mtl::DepthStencilState* MetalDepthStencilCache::stateFor(std::uint64_t key, mtl::Device& device)
{
    Entry* entry = find(key);
    while (entry == nullptr && grow())
        entry = find(key);
    if (entry != nullptr && entry->state != nullptr)
        return entry->state.get();
    // The state is created only after growth has settled, so the slot found above is still the
    // right one to fill.
    std::shared_ptr<mtl::DepthStencilState> state = device.newDepthStencilState(descriptorOf(key));
    if (entry == nullptr) {
        logMessage("MetalDepthStencilCache::stateFor - no place for key %016llx in %zu entries, state left uncached",
            static_cast<unsigned long long>(key), entries_.size());
        uncached_.push_back(state);
        return state.get();
    }
    entry->key = key;
    entry->state = std::move(state);
    ++count_;
    return entry->state.get();
}
