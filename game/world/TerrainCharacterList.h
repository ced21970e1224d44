// TerrainCharacterList: the terrain's characters in the order they joined, with a membership
// test that does not search the list.
//
// The simulation walks the list in order (never the membership index, whose order follows
// addresses); the index only answers whether a character is still listed, so a pass over a
// copy of the list can skip one that left meanwhile without searching for it. A character is
// listed at most once.
//
// Threads: the game thread only.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <unordered_set>
#include <vector>

class ITerrainCharacter;

class TerrainCharacterList {
public:
    using Entries = std::vector<ITerrainCharacter*>;
    using const_iterator = Entries::const_iterator;

    TerrainCharacterList() = default;
    TerrainCharacterList(std::initializer_list<ITerrainCharacter*> entries) { assign(entries.begin(), entries.end()); }
    TerrainCharacterList& operator=(std::initializer_list<ITerrainCharacter*> entries)
    {
        assign(entries.begin(), entries.end());
        return *this;
    }
    TerrainCharacterList& operator=(const Entries& entries)
    {
        assign(entries.begin(), entries.end());
        return *this;
    }

    // The list in order; a copy of it is how a pass that may change the list walks it.
    operator const Entries&() const { return entries_; }
    const Entries& entries() const { return entries_; }

    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    ITerrainCharacter* operator[](std::size_t index) const { return entries_[index]; }
    ITerrainCharacter* front() const { return entries_.front(); }
    ITerrainCharacter* back() const { return entries_.back(); }

    // Whether the character is listed (no search of the list).
    bool contains(const ITerrainCharacter* character) const { return members_.contains(character); }

    // Appends the character; a listed one or null stays as it is.
    void push_back(ITerrainCharacter* character)
    {
        if (character != nullptr && members_.insert(character).second) {
            entries_.push_back(character);
        }
    }
    // Takes the character out of the list, keeping the order of the rest.
    void erase(const ITerrainCharacter* character)
    {
        if (members_.erase(character) == 0) {
            return;
        }
        std::erase(entries_, character);
    }
    void clear()
    {
        entries_.clear();
        members_.clear();
    }

private:
    template <typename Iterator> void assign(Iterator from, Iterator to)
    {
        clear();
        for (; from != to; ++from) {
            push_back(*from);
        }
    }

    Entries entries_;
    std::unordered_set<const ITerrainCharacter*> members_;
};
