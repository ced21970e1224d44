// CatalogueTable: the owning list of a compiled-in catalogue's entries, looked up by index.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// Entries are Objects: destroyed at once through their destroy operation.
template <typename T> struct DestroyEntryNow {
    void operator()(T* entry) const { entry->destroy(false); }
};
template <typename T> using CatalogueEntry = std::unique_ptr<T, DestroyEntryNow<T>>;

template <typename T> class CatalogueTable {
public:
    // The entry of the index, or null (empty slots, negative indices, past the end).
    T* at(int32_t index) const
    {
        if (index < 0 || static_cast<size_t>(index) >= entries.size()) {
            return nullptr;
        }
        return entries[static_cast<size_t>(index)].get();
    }
    // Destroys every entry; an entry's destruction never sees a half-emptied table.
    void release()
    {
        std::vector<CatalogueEntry<T>> old = std::move(entries);
        entries.clear();
        old.clear();
    }

    std::vector<CatalogueEntry<T>> entries;
};
