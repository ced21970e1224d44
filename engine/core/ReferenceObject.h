// ReferenceObject: the root of every engine object, clearing its weak references when it dies.
#pragma once

#include "engine/core/WeakReference.h"

// Keeps the intrusive list of the WeakReference records that point at it (most recently
// linked first). Its destructor clears every record, so each holder then reads null; the
// records themselves belong to their holders and are not freed.
class ReferenceObject {
public:
    ReferenceObject() = default;
    // The weak references belong to this object's identity: a copy starts with none.
    ReferenceObject(const ReferenceObject&)
        : ReferenceObject()
    {
    }
    ReferenceObject& operator=(const ReferenceObject&) { return *this; }
    virtual ~ReferenceObject();

    // The last step of unlinking the only record.
    void clearWeakReferenceHead() { weakReferences = nullptr; }

    // Number of records linked to this object (walks the list; for tests and diagnostics).
    int countWeakReferences() const;

    // First record pointing at this object, or null.
    WeakReference* weakReferences = nullptr;
};

inline void WeakReference::set(ReferenceObject* newTarget)
{
    reset();
    if (newTarget == nullptr) {
        return;
    }
    target = newTarget;
    previous = nullptr;
    next = newTarget->weakReferences;
    if (next != nullptr) {
        next->previous = this;
    }
    newTarget->weakReferences = this;
}

inline void WeakReference::reset()
{
    if (target == nullptr) {
        return;
    }
    if (previous != nullptr) {
        previous->next = next;
        if (next != nullptr) {
            next->previous = previous;
        }
    } else if (next != nullptr) {
        target->weakReferences = next;
        next->previous = nullptr;
    } else {
        target->clearWeakReferenceHead();
    }
    target = nullptr;
    previous = nullptr;
    next = nullptr;
}
