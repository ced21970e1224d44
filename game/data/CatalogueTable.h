// CatalogueTable: the owning list of a compiled-in catalogue's entries, looked up by index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Entries are Objects: destroyed at once through their destroy operation.
template <typename T> struct DestroyEntryNow {
    void operator()(T* entry) const { entry->destroy(false); }
};
template <typename T> using CatalogueEntry = std::unique_ptr<T, DestroyEntryNow<T>>;

// The row of a compiled-in table with that id, or null.
template <typename Row, size_t N> const Row* findRow(const Row (&rows)[N], int32_t id)
{
    for (const Row& row : rows) {
        if (row.id == id) {
            return &row;
        }
    }
    return nullptr;
}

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
    // Replaces the entries by make(id) for ids 0 to lastId (null places included).
    template <typename Make> void fill(int32_t lastId, Make make)
    {
        release();
        for (int32_t id = 0; id <= lastId; ++id) {
            entries.emplace_back(make(id));
        }
    }
    int32_t size() const { return static_cast<int32_t>(entries.size()); }
    // Destroys every entry; an entry's destruction never sees a half-emptied table.
    void release()
    {
        std::vector<CatalogueEntry<T>> old = std::move(entries);
        entries.clear();
        old.clear();
    }

    std::vector<CatalogueEntry<T>> entries;
};
