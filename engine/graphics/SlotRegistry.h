// The slot registry that gives every live GPU object of one kind a 16-bit slot number.
#pragma once

#include "engine/core/Log.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <vector>

// A table of object pointers with the lowest free slot kept in `nextFree`. Made with 1024
// empty slots; when the last free slot is taken the table doubles. Slots are 16-bit, so at
// most 65536 objects of a kind are alive at once: a further registration is refused (logged,
// no slot), and the object lives on without one.
template <typename T> class SlotRegistry {
public:
    static constexpr std::size_t initialSize = 1024;
    static constexpr std::size_t maxSlots = 65536;
    // What an object refused a slot keeps as its slot number: removing it finds another
    // object (or nothing) there and leaves the slot alone.
    static constexpr std::uint16_t noSlot = 0xFFFF;

    // `keepSlotZero`: slot 0 belongs to the driver's object (textures and framebuffers); it is
    // emptied only when that object itself dies (graphics destroyed), so that no stale pointer
    // stays in it, and the next driver's object, made first, takes it again.
    explicit SlotRegistry(bool keepSlotZero = false)
        : keepSlotZero_(keepSlotZero)
        , slots_(initialSize, nullptr)
    {
    }

    // Stores the object at the lowest free slot and returns that slot; none (logged) when
    // every one of the 65536 slots is taken.
    std::optional<std::uint16_t> add(T* object)
    {
        const std::size_t slot = static_cast<std::size_t>(nextFree_);
        if (slot >= slots_.size()) {
            logMessage("SlotRegistry::add - all %zu slots are taken: the object gets no slot", maxSlots);
            return std::nullopt;
        }
        slots_[slot] = object;
        std::size_t next = slot + 1;
        while (next < slots_.size() && slots_[next] != nullptr)
            ++next;
        if (next >= slots_.size()) {
            next = slots_.size();
            if (slots_.size() < maxSlots)
                slots_.resize(slots_.size() * 2, nullptr);
        }
        nextFree_ = static_cast<std::int32_t>(next);
        return static_cast<std::uint16_t>(slot);
    }

    // Empties the slot when it holds `object` (which is going away); a freed slot below
    // `nextFree` becomes the next one handed out.
    void remove(std::uint16_t slot, const T* object)
    {
        if (slot >= slots_.size() || slots_[slot] != object)
            return;
        slots_[slot] = nullptr;
        if (slot < nextFree_)
            nextFree_ = slot;
    }

    T* at(std::size_t slot) const { return slot < slots_.size() ? slots_[slot] : nullptr; }
    std::size_t size() const { return slots_.size(); }
    std::int32_t nextFree() const { return nextFree_; }

    // Test support: back to 1024 empty slots.
    void reset()
    {
        slots_.assign(initialSize, nullptr);
        nextFree_ = 0;
    }

private:
    [[maybe_unused]] bool keepSlotZero_;
    std::int32_t nextFree_ = 0;
    std::vector<T*> slots_;
};

// The process-wide registry of a kind, made on first use and never destroyed: GPU objects
// held by other process-wide state (shared index buffers, light-volume meshes, texture
// tables) are destroyed at exit in no fixed order against it, and each takes itself out of
// the registry then. Its table stays reachable from here until the process ends.
template <typename T> class LastingSlotRegistry {
public:
    explicit LastingSlotRegistry(bool keepSlotZero = false)
        : registry_(::new (static_cast<void*>(storage_)) SlotRegistry<T>(keepSlotZero))
    {
    }
    LastingSlotRegistry(const LastingSlotRegistry&) = delete;
    LastingSlotRegistry& operator=(const LastingSlotRegistry&) = delete;
    ~LastingSlotRegistry() = default;
    SlotRegistry<T>& get() { return *registry_; }

private:
    alignas(SlotRegistry<T>) unsigned char storage_[sizeof(SlotRegistry<T>)];
    SlotRegistry<T>* registry_;
};
