/*
 * Walks the list of weak references from its head, to detach each record on destruction or to
 * count them.
 */
#include "engine/core/ReferenceObject.h"

ReferenceObject::~ReferenceObject()
{
    WeakReference* record = weakReferences;
    while (record != nullptr) {
        // Saved first, because the record's own link is nulled below.
        WeakReference* following = record->next;
        record->target = nullptr;
        record->previous = nullptr;
        record->next = nullptr;
        record = following;
    }
    weakReferences = nullptr;
}

int ReferenceObject::countWeakReferences() const
{
    int count = 0;
    for (const WeakReference* record = weakReferences; record != nullptr; record = record->next) {
        ++count;
    }
    return count;
}
