// DataBlock: the storage of a data-tree node's children or repeats. One allocation holds a small
// header (count, capacity and an optional `Extra` value) followed by the elements, so that a
// list costs one block however it is reached, and an empty list holds only a null pointer.
//
// Elements are added at the end; a full block grows by doubling (from `firstCapacity`), moving
// its elements, unless `reserve` has made room for an exact count first. Copies are exact in
// size. As with a vector, pointers and references to elements are invalidated when the block
// grows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

struct DataBlockNoExtra { };

template <class T, class Extra = DataBlockNoExtra> class DataBlock {
public:
    DataBlock() = default;
    DataBlock(const DataBlock& other)
    {
        if (other.size() != 0) {
            allocate(other.size(), Extra(other.header_->extra));
            for (std::size_t i = 0; i < other.size(); ++i) {
                ::new (data() + i) T(other.data()[i]);
                ++header_->size;
            }
        }
    }
    DataBlock(DataBlock&& other) noexcept
        : header_(std::exchange(other.header_, nullptr))
    {
    }
    DataBlock& operator=(const DataBlock& other)
    {
        if (this != &other) {
            DataBlock copy(other);
            swap(copy);
        }
        return *this;
    }
    DataBlock& operator=(DataBlock&& other) noexcept
    {
        if (this != &other) {
            release();
            header_ = std::exchange(other.header_, nullptr);
        }
        return *this;
    }
    ~DataBlock() { release(); }

    void swap(DataBlock& other) noexcept { std::swap(header_, other.header_); }

    bool allocated() const { return header_ != nullptr; }
    std::size_t size() const { return header_ != nullptr ? header_->size : 0; }
    std::size_t capacity() const { return header_ != nullptr ? header_->capacity : 0; }
    T* data() { return header_ != nullptr ? elementsOf(header_) : nullptr; }
    const T* data() const { return header_ != nullptr ? elementsOf(header_) : nullptr; }
    T& operator[](std::size_t index) { return data()[index]; }
    const T& operator[](std::size_t index) const { return data()[index]; }
    T& back() { return data()[size() - 1]; }
    const T& back() const { return data()[size() - 1]; }

    // The extra value of the header; the block must be allocated.
    Extra& extra() { return header_->extra; }
    const Extra& extra() const { return header_->extra; }

    // Room for at least `count` elements without growing again.
    void reserve(std::size_t count)
    {
        if (count > capacity()) {
            regrow(count);
        }
    }

    template <class... Arguments> T& emplaceBack(Arguments&&... arguments)
    {
        if (size() == capacity()) {
            regrow(capacity() < firstCapacity ? firstCapacity : 2 * capacity());
        }
        T* slot = ::new (data() + header_->size) T(std::forward<Arguments>(arguments)...);
        ++header_->size;
        return *slot;
    }

    void release() noexcept
    {
        if (header_ == nullptr) {
            return;
        }
        T* elements = elementsOf(header_);
        for (std::size_t i = 0; i < header_->size; ++i) {
            elements[i].~T();
        }
        header_->~Header();
        ::operator delete(static_cast<void*>(header_));
        header_ = nullptr;
    }

private:
    // Room made for the first element: most nodes that have children or repeats have a few.
    static constexpr std::size_t firstCapacity = 4;

    struct Header {
        std::uint32_t size = 0;
        std::uint32_t capacity = 0;
        [[no_unique_address]] Extra extra;
    };
    // Functions rather than constants, so that the element type may still be incomplete where
    // the block is declared (a node holds blocks of entries that hold nodes).
    static constexpr std::size_t elementOffset()
    {
        static_assert(alignof(T) <= alignof(std::max_align_t));
        return (sizeof(Header) + alignof(T) - 1) / alignof(T) * alignof(T);
    }

    static T* elementsOf(Header* header)
    {
        return std::launder(reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(header) + elementOffset()));
    }
    static const T* elementsOf(const Header* header)
    {
        return std::launder(
            reinterpret_cast<const T*>(reinterpret_cast<const unsigned char*>(header) + elementOffset()));
    }

    void allocate(std::size_t count, Extra&& extra)
    {
        void* memory = ::operator new(elementOffset() + count * sizeof(T));
        header_ = ::new (memory) Header { 0, static_cast<std::uint32_t>(count), std::move(extra) };
    }

    void regrow(std::size_t count)
    {
        Header* old = std::exchange(header_, nullptr);
        allocate(count, old != nullptr ? std::move(old->extra) : Extra {});
        if (old == nullptr) {
            return;
        }
        T* from = elementsOf(old);
        T* to = data();
        for (std::size_t i = 0; i < old->size; ++i) {
            ::new (to + i) T(std::move(from[i]));
            from[i].~T();
        }
        header_->size = old->size;
        old->~Header();
        ::operator delete(static_cast<void*>(old));
    }

    Header* header_ = nullptr;
};
