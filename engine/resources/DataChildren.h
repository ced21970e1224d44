// DataChildren: the named children of a data-tree node, kept in one block in the order they
// were added, with a name index through which lookups and iteration run in byte-wise order of
// the names (as an ordered map would).
//
// Each entry carries one slot of the index: entry i's `byName` is the position of the i-th name
// in byte-wise order, so the index costs no allocation of its own, a lookup is a binary search
// and adding a name moves only index slots, never the values. Iterators and references are
// invalidated when a child is added, as with a vector; values are never moved otherwise. The
// entries live in one DataBlock: a node without children holds only a null pointer, and a node
// with children costs one allocation (exactly sized when `reserve` is told their count).
#pragma once

#include "engine/core/ShortText.h"
#include "engine/resources/DataBlock.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

template <class Node> class DataChildren {
public:
    using value_type = std::pair<std::string, Node>;

private:
    struct Entry {
        // The name and the node made from `arguments` (an empty node when there are none).
        template <class... Arguments>
        explicit Entry(std::string_view name, Arguments&&... arguments)
            : named(std::piecewise_construct, std::forward_as_tuple(name),
                std::forward_as_tuple(std::forward<Arguments>(arguments)...))
        {
        }

        value_type named;
        std::uint32_t byName = 0;
    };

    template <bool isConst> class Cursor {
    public:
        using Owner = std::conditional_t<isConst, const DataChildren, DataChildren>;
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = DataChildren::value_type;
        using difference_type = std::ptrdiff_t;
        using reference = std::conditional_t<isConst, const value_type&, value_type&>;
        using pointer = std::conditional_t<isConst, const value_type*, value_type*>;

        Cursor() = default;
        Cursor(Owner* owner, std::size_t rank)
            : owner_(owner)
            , rank_(rank)
        {
        }
        // A mutable cursor converts to a constant one.
        operator Cursor<true>() const requires(!isConst) { return Cursor<true>(owner_, rank_); }

        reference operator*() const { return owner_->byRank(rank_); }
        pointer operator->() const { return &**this; }
        Cursor& operator++()
        {
            ++rank_;
            return *this;
        }
        Cursor operator++(int)
        {
            Cursor before = *this;
            ++rank_;
            return before;
        }
        Cursor& operator--()
        {
            --rank_;
            return *this;
        }
        Cursor operator--(int)
        {
            Cursor before = *this;
            --rank_;
            return before;
        }
        bool operator==(const Cursor& other) const { return rank_ == other.rank_ && owner_ == other.owner_; }
        bool operator!=(const Cursor& other) const { return !(*this == other); }

    private:
        Owner* owner_ = nullptr;
        std::size_t rank_ = 0;
    };

public:
    using iterator = Cursor<false>;
    using const_iterator = Cursor<true>;

    DataChildren() = default;
    DataChildren(const DataChildren& other) = default;
    DataChildren(DataChildren&& other) noexcept = default;
    DataChildren& operator=(const DataChildren& other) = default;
    DataChildren& operator=(DataChildren&& other) noexcept = default;
    ~DataChildren() = default;

    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, size()); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return size() == 0; }
    void clear() { entries_.release(); }
    // Room for `count` children in all, so that adding up to that many allocates once.
    void reserve(std::size_t count) { entries_.reserve(count); }

    iterator find(std::string_view name)
    {
        const std::size_t rank = lowerRank(name);
        return iterator(this, rank < size() && compareShortText(nameAt(rank), name) == 0 ? rank : size());
    }
    const_iterator find(std::string_view name) const
    {
        const std::size_t rank = lowerRank(name);
        return const_iterator(this, rank < size() && compareShortText(nameAt(rank), name) == 0 ? rank : size());
    }
    std::size_t count(std::string_view name) const { return find(name) != end() ? 1 : 0; }

    // The value of the name, or null.
    Node* findValue(std::string_view name)
    {
        const std::size_t rank = lowerRank(name);
        return rank < size() && compareShortText(nameAt(rank), name) == 0 ? &byRank(rank).second : nullptr;
    }
    const Node* findValue(std::string_view name) const
    {
        const std::size_t rank = lowerRank(name);
        return rank < size() && compareShortText(nameAt(rank), name) == 0 ? &byRank(rank).second : nullptr;
    }

    // The value of the name, added (from `value`) when missing; whether it was added.
    template <class Value> std::pair<Node*, bool> tryEmplace(std::string_view name, Value&& value)
    {
        const std::size_t rank = lowerRank(name);
        if (rank < size() && compareShortText(nameAt(rank), name) == 0) {
            return { &byRank(rank).second, false };
        }
        DataBlock<Entry>& entries = entries_;
        const auto added = static_cast<std::uint32_t>(entries.size());
        Entry& entry = entries.emplaceBack(name, std::forward<Value>(value));
        // The index slots from the new name's rank on move up by one.
        for (std::size_t i = entries.size() - 1; i > rank; --i) {
            entries[i].byName = entries[i - 1].byName;
        }
        entries[rank].byName = added;
        return { &entry.named.second, true };
    }

    // Adds a child whose name comes after every name held, which the caller knows (children
    // taken from a list already in byte-wise order of distinct names): no search, no comparison.
    // The child is made from `arguments` in its place (an empty node when there are none).
    template <class... Arguments> Node& appendInOrder(std::string_view name, Arguments&&... arguments)
    {
        const auto added = static_cast<std::uint32_t>(entries_.size());
        Entry& entry = entries_.emplaceBack(name, std::forward<Arguments>(arguments)...);
        entry.byName = added;
        return entry.named.second;
    }

private:
    value_type& byRank(std::size_t rank) { return entries_[entries_[rank].byName].named; }
    const value_type& byRank(std::size_t rank) const { return entries_[entries_[rank].byName].named; }
    std::string_view nameAt(std::size_t rank) const { return byRank(rank).first; }

    // The rank of the first name not before `name`.
    std::size_t lowerRank(std::string_view name) const
    {
        std::size_t low = 0;
        std::size_t high = size();
        while (low < high) {
            const std::size_t middle = low + (high - low) / 2;
            if (compareShortText(nameAt(middle), name) < 0) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        return low;
    }

    DataBlock<Entry> entries_;
};
