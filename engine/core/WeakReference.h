// WeakReference: the non-owning link to a ReferenceObject that reads null once its target dies.
#pragma once

class ReferenceObject;

// A record {target, previous, next} linked into its target's intrusive list. The holder owns
// the record; the target only clears it when it dies. Records are never shared: copying a
// record links the copy separately into the same target's list.
//
// Not synchronised: linking, unlinking and the death of targets happen on one thread at a
// time (the game thread once the engine runs).
class WeakReference {
public:
    WeakReference() = default;
    explicit WeakReference(ReferenceObject* target) { set(target); }
    WeakReference(const WeakReference& other) { set(other.target); }
    WeakReference& operator=(const WeakReference& other)
    {
        if (this != &other) {
            set(other.target);
        }
        return *this;
    }
    ~WeakReference() { reset(); }

    // Refer to `newTarget` (null allowed): unlinks from the old target, then links at the
    // front of the new target's list. O(1).
    inline void set(ReferenceObject* newTarget);
    // Unlink and clear; an empty record stays unchanged. O(1).
    inline void reset();

    ReferenceObject* get() const { return target; }
    bool isNull() const { return target == nullptr; }
    explicit operator bool() const { return target != nullptr; }

    // The raw links, visible for tests and for the ReferenceObject destructor.
    ReferenceObject* target = nullptr;
    WeakReference* previous = nullptr;
    WeakReference* next = nullptr;
};

// A typed view over a WeakReference: `get()` returns the target as T, or null once it died.
// T must derive (non-virtually) from ReferenceObject.
template <typename T> class WeakPointer {
public:
    WeakPointer() = default;
    explicit WeakPointer(T* object) { set(object); }

    void set(T* object)
    {
        pointer = object;
        reference.set(object);
    }
    void reset()
    {
        pointer = nullptr;
        reference.reset();
    }
    // The stored pointer while the target lives, else null.
    T* get() const { return reference.isNull() ? nullptr : pointer; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return !reference.isNull(); }
    WeakPointer& operator=(T* object)
    {
        set(object);
        return *this;
    }

private:
    T* pointer = nullptr;
    WeakReference reference;
};

// The inline bodies of set and reset need the complete ReferenceObject.
#include "engine/core/ReferenceObject.h"
