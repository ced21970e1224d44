// DataItems: the numbered repeats of a data-tree node, as (index, value) pairs in ascending
// index order. The first `blockSize` live in one vector that grows as vectors do; the rest in
// further blocks of `blockSize` each, so that a long list never needs one large block nor a
// copy of itself to grow. Repeats are added in order (the next index after the last), which
// appends; an index out of order is inserted at its place, which lays the items out again.
// The first block is a DataBlock whose header also holds the further blocks, so a node without
// repeats holds only a null pointer and a short list costs one allocation (exactly sized when
// `reserve` is told the count). References to items are invalidated when an item is added, as
// with a vector.
#pragma once

#include "engine/resources/DataBlock.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

template <class Node> class DataItems {
public:
    using value_type = std::pair<std::int32_t, Node>;

private:
    using Block = std::vector<value_type>;

    template <bool isConst> class Cursor {
    public:
        using Owner = std::conditional_t<isConst, const DataItems, DataItems>;
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = DataItems::value_type;
        using difference_type = std::ptrdiff_t;
        using reference = std::conditional_t<isConst, const value_type&, value_type&>;
        using pointer = std::conditional_t<isConst, const value_type*, value_type*>;

        Cursor() = default;
        Cursor(Owner* owner, std::size_t position)
            : owner_(owner)
            , position_(position)
        {
        }
        operator Cursor<true>() const requires(!isConst) { return Cursor<true>(owner_, position_); }

        reference operator*() const { return owner_->at(position_); }
        pointer operator->() const { return &owner_->at(position_); }
        Cursor& operator++()
        {
            ++position_;
            return *this;
        }
        Cursor operator++(int)
        {
            Cursor before = *this;
            ++position_;
            return before;
        }
        Cursor& operator--()
        {
            --position_;
            return *this;
        }
        Cursor operator--(int)
        {
            Cursor before = *this;
            --position_;
            return before;
        }
        bool operator==(const Cursor& other) const { return position_ == other.position_ && owner_ == other.owner_; }
        bool operator!=(const Cursor& other) const { return !(*this == other); }

    private:
        Owner* owner_ = nullptr;
        std::size_t position_ = 0;
    };

public:
    using iterator = Cursor<false>;
    using const_iterator = Cursor<true>;

    DataItems() = default;
    DataItems(const DataItems& other) = default;
    DataItems(DataItems&& other) noexcept = default;
    DataItems& operator=(const DataItems& other) = default;
    DataItems& operator=(DataItems&& other) noexcept = default;
    ~DataItems() = default;

    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, size()); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

    std::size_t size() const
    {
        if (!head_.allocated()) {
            return 0;
        }
        const std::vector<Block>& blocks = head_.extra();
        return head_.size() + (blocks.empty() ? 0 : (blocks.size() - 1) * blockSize + blocks.back().size());
    }
    bool empty() const { return head_.size() == 0; }
    void clear() { head_.release(); }
    // Room for `count` items in all in the first block (up to its size), so that adding up to that
    // many allocates once.
    void reserve(std::size_t count) { head_.reserve(count < blockSize ? count : blockSize); }

    iterator find(std::int32_t index)
    {
        const std::size_t position = lowerPosition(index);
        const std::size_t count = size();
        return iterator(this, position < count && at(position).first == index ? position : count);
    }
    const_iterator find(std::int32_t index) const
    {
        const std::size_t position = lowerPosition(index);
        const std::size_t count = size();
        return const_iterator(this, position < count && at(position).first == index ? position : count);
    }
    std::size_t count(std::int32_t index) const { return find(index) != end() ? 1 : 0; }

    // Whether an index comes after every item held.
    bool isPastLast(std::int32_t index) const { return empty() || last().first < index; }

    // The value of the index, added (from `value`) at its place when missing.
    template <class Value> Node& obtain(std::int32_t index, Value&& value)
    {
        if (isPastLast(index)) {
            return append(index, std::forward<Value>(value));
        }
        const std::size_t position = lowerPosition(index);
        if (at(position).first == index) {
            return at(position).second;
        }
        // Out of order: the items are laid out again with the new one at its place.
        std::vector<value_type> all;
        all.reserve(size() + 1);
        for (std::size_t i = 0; i < head_.size(); ++i) {
            all.push_back(std::move(head_[i]));
        }
        for (Block& block : head_.extra()) {
            for (value_type& entry : block) {
                all.push_back(std::move(entry));
            }
        }
        all.emplace(all.begin() + static_cast<std::ptrdiff_t>(position), index, std::forward<Value>(value));
        clear();
        for (value_type& entry : all) {
            append(entry.first, std::move(entry.second));
        }
        return at(position).second;
    }

    // Adds the item numbered one past the count (the next of a list numbered 1, 2, 3 ... without
    // gaps, which the caller knows), made from `arguments` in its place (an empty node when there
    // are none).
    template <class... Arguments> Node& appendNext(Arguments&&... arguments)
    {
        return append(static_cast<std::int32_t>(size()) + 1, std::forward<Arguments>(arguments)...);
    }

private:
    static constexpr std::size_t blockSize = 256;

    value_type& at(std::size_t position)
    {
        if (position < blockSize) {
            return head_[position];
        }
        const std::size_t rest = position - blockSize;
        return head_.extra()[rest / blockSize][rest % blockSize];
    }
    const value_type& at(std::size_t position) const
    {
        if (position < blockSize) {
            return head_[position];
        }
        const std::size_t rest = position - blockSize;
        return head_.extra()[rest / blockSize][rest % blockSize];
    }

    const value_type& last() const { return head_.extra().empty() ? head_.back() : head_.extra().back().back(); }

    template <class... Arguments> Node& append(std::int32_t index, Arguments&&... arguments)
    {
        if (head_.size() < blockSize) {
            if (head_.size() == head_.capacity()) {
                // Doubling, never past the first block's size.
                head_.reserve(head_.size() == 0 ? 4 : std::min(2 * head_.size(), blockSize));
            }
            return head_
                .emplaceBack(std::piecewise_construct, std::forward_as_tuple(index),
                    std::forward_as_tuple(std::forward<Arguments>(arguments)...))
                .second;
        }
        std::vector<Block>& blocks = head_.extra();
        if (blocks.empty() || blocks.back().size() == blockSize) {
            blocks.emplace_back().reserve(blockSize);
        }
        return blocks.back()
            .emplace_back(std::piecewise_construct, std::forward_as_tuple(index),
                std::forward_as_tuple(std::forward<Arguments>(arguments)...))
            .second;
    }

    // The position of the first item whose index is not below `index`.
    std::size_t lowerPosition(std::int32_t index) const
    {
        const std::size_t count = size();
        if (isPastLast(index)) {
            return count;
        }
        // Items numbered 1, 2, 3 ... without gaps: the index gives the place.
        const auto dense = static_cast<std::size_t>(index) - 1;
        if (index >= 1 && dense < count && at(dense).first == index) {
            return dense;
        }
        std::size_t low = 0;
        std::size_t high = count;
        while (low < high) {
            const std::size_t middle = low + (high - low) / 2;
            if (at(middle).first < index) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        return low;
    }

    // The first `blockSize` items; its header holds the rest in blocks, every one but the last
    // full.
    DataBlock<value_type, std::vector<Block>> head_;
};
