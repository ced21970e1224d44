// JVector: the realtime client's growable array template, storage from MemoryManagement.
#pragma once

#include "libraries/ios/realtime/common/JString.h"
#include "libraries/ios/realtime/common/Logger.h"
#include "libraries/ios/realtime/common/MemoryManagement.h"

#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

namespace Nexus::Common {

class Hashtable;

// Elements below the size are constructed; the rest of the capacity is raw memory. addElement grows
// the capacity by the increment (by one element when the increment is 0). An index at or above the
// size is a caller fault: it is logged as "JVector: Index Out Of Bounds" and stops the program.
template <class T> class JVector : public Base {
public:
    using ToString::toString;

    explicit JVector(unsigned int initialCapacity = 0, unsigned int capacityIncrement = 1)
        : mIncrement(capacityIncrement)
    {
        ensureCapacity(initialCapacity);
    }
    JVector(const JVector& other)
        : Base(other)
        , mIncrement(other.mIncrement)
    {
        ensureCapacity(other.mCapacity);
        for (unsigned int i = 0; i < other.mSize; ++i)
            new (mpData + i) T(other.mpData[i]);
        mSize = other.mSize;
    }
    JVector(JVector&& other) noexcept
        : Base(other)
        , mSize(std::exchange(other.mSize, 0))
        , mCapacity(std::exchange(other.mCapacity, 0))
        , mIncrement(other.mIncrement)
        , mpData(std::exchange(other.mpData, nullptr))
    {
    }
    ~JVector() override
    {
        removeAllElements();
        MemoryManagement::deallocateBlock(mpData);
    }

    JVector& operator=(const JVector& other)
    {
        if (this == &other)
            return *this;
        if (mSize || mCapacity < other.mCapacity) {
            removeAllElements();
            MemoryManagement::deallocateBlock(mpData);
            mpData = nullptr;
            mCapacity = 0;
            ensureCapacity(other.mCapacity);
        }
        mIncrement = other.mIncrement;
        for (unsigned int i = 0; i < other.mSize; ++i)
            new (mpData + i) T(other.mpData[i]);
        mSize = other.mSize;
        return *this;
    }
    JVector& operator=(JVector&& other) noexcept
    {
        if (this != &other) {
            removeAllElements();
            MemoryManagement::deallocateBlock(mpData);
            mSize = std::exchange(other.mSize, 0);
            mCapacity = std::exchange(other.mCapacity, 0);
            mIncrement = other.mIncrement;
            mpData = std::exchange(other.mpData, nullptr);
        }
        return *this;
    }

    // Appends a copy.
    void addElement(const T& element)
    {
        if (mSize == mCapacity) {
            // Copy first: `element` may live in this vector's storage, which is about to move.
            T copy(element);
            ensureCapacity(mCapacity + (mIncrement ? mIncrement : 1));
            new (mpData + mSize) T(std::move(copy));
        } else
            new (mpData + mSize) T(element);
        ++mSize;
    }
    void addElement(T&& element)
    {
        if (mSize == mCapacity) {
            T moved(std::move(element));
            ensureCapacity(mCapacity + (mIncrement ? mIncrement : 1));
            new (mpData + mSize) T(std::move(moved));
        } else
            new (mpData + mSize) T(std::move(element));
        ++mSize;
    }
    void setElementAt(const T& element, unsigned int index)
    {
        verifyIndex(index);
        mpData[index] = element;
    }

    const T& getElementAt(unsigned int index) const
    {
        verifyIndex(index);
        return mpData[index];
    }
    T& getElementAt(unsigned int index)
    {
        verifyIndex(index);
        return mpData[index];
    }
    const T& operator[](unsigned int index) const { return getElementAt(index); }
    T& operator[](unsigned int index) { return getElementAt(index); }

    // The first index whose element equals `element`, or -1.
    int getIndexOf(const T& element) const
    {
        for (unsigned int i = 0; i < mSize; ++i)
            if (mpData[i] == element)
                return static_cast<int>(i);
        return -1;
    }
    bool contains(const T& element) const { return getIndexOf(element) >= 0; }

    unsigned int getSize() const { return mSize; }
    unsigned int getCapacity() const { return mCapacity; }
    unsigned int getCapacityIncrement() const { return mIncrement; }

    // Destroys every element; the capacity stays.
    void removeAllElements()
    {
        // Every element was constructed as a T: the qualified call skips the virtual dispatch.
        for (unsigned int i = mSize; i-- > 0;)
            mpData[i].T::~T();
        mSize = 0;
    }

    // Grows the storage to at least `capacity` elements, moving the elements over.
    void ensureCapacity(unsigned int capacity)
    {
        if (mCapacity >= capacity)
            return;
        auto* data = static_cast<T*>(MemoryManagement::allocateBlock(static_cast<std::size_t>(capacity) * sizeof(T)));
        if (!data)
            std::abort();
        for (unsigned int i = 0; i < mSize; ++i) {
            new (data + i) T(std::move(mpData[i]));
            mpData[i].~T();
        }
        MemoryManagement::deallocateBlock(mpData);
        mpData = data;
        mCapacity = capacity;
    }

    void verifyIndex(unsigned int index) const
    {
        if (index >= mSize) {
            NEXUS_COMMON_LOG_ERROR("verifyIndex", L"JVector: Index Out Of Bounds");
            std::abort();
        }
    }

    const T* begin() const { return mpData; }
    const T* end() const { return mpData + mSize; }
    T* begin() { return mpData; }
    T* end() { return mpData + mSize; }

    // "[" + the elements' texts (without type prefixes) separated by ", " + "]".
    JString& toString(JString& retStr, bool = false) const override
    {
        retStr += L"[";
        for (unsigned int i = 0; i < mSize; ++i) {
            if (i)
                retStr += L", ";
            if constexpr (std::is_base_of_v<ToString, T>)
                mpData[i].toString(retStr, false);
            else if constexpr (std::is_pointer_v<
                                   T> && std::is_base_of_v<ToString, std::remove_cv_t<std::remove_pointer_t<T>>>) {
                if (mpData[i])
                    mpData[i]->toString(retStr, false);
                else
                    retStr += L"NULL";
            } else
                retStr += mpData[i];
        }
        retStr += L"]";
        return retStr;
    }

private:
    friend class Hashtable;

    // Sets the size to 0 without destroying anything: for an owner that has destroyed every
    // element itself.
    void forgetElements() { mSize = 0; }
    // Appends a default-constructed element; the capacity must have room for it.
    T& addDefaultElement()
    {
        T* element = new (mpData + mSize) T();
        ++mSize;
        return *element;
    }
    // Destroys the last element.
    void removeLastElement() { mpData[--mSize].T::~T(); }

    unsigned int mSize = 0;
    unsigned int mCapacity = 0;
    unsigned int mIncrement = 1;
    T* mpData = nullptr;
};

} // namespace Nexus::Common
