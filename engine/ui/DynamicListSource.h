// DynamicListSource: what a dynamic list reads of the observable collection whose items it shows.
#pragma once

#include "engine/core/Functor.h"
#include "engine/core/ReferenceObject.h"

#include <cstdint>
#include <vector>

class Object;

// The collections live above the toolkit; an adapter there fills this in. The list holds the
// source weakly: a source that dies reads as no collection. Listeners are the collection's own
// property listeners, so a functor bound to the list is removed with removeListenersOf.
class DynamicListSource : public ReferenceObject {
public:
    // The name of the collection's count property.
    static constexpr const char* sizeProperty = "size";

    ~DynamicListSource() override = default;

    // The items in collection order; empty once the collection is gone.
    virtual std::vector<Object*> getItems() const = 0;
    // The collection's "size" property.
    virtual std::int32_t getSize() const = 0;
    // The property-set listener, called after every change of a collection property.
    virtual void addPropertiesListener(const Functor& listener) = 0;
    virtual bool hasPropertiesListener(const ReferenceObject* target) const = 0;
    // A listener of the "size" property, called with the new count (an int argument).
    virtual void addSizeListener(const Functor& listener) = 0;
    // Removes every property listener bound to the target, of every name and the property-set
    // ones.
    virtual void removeListenersOf(const ReferenceObject* target) = 0;
};
