/*
 * Implements object identity, deferred deletion and the plain pointers one object keeps to others.
 * setChild and setWatchedPointer subscribe the holder to the target's "deleted" property; the
 * target's destructor sets it to its own id, and the holder's callbacks null the pointers whose
 * object has that id. Deferred objects wait in one queue that runPendingDeletions drains, while
 * the destructor blanks the entry of an object that dies earlier.
 */
#include "engine/core/Object.h"

#include <cstdio>
#include <utility>

Object::Object()
{
    id = ++nextId_;
}

Object::~Object()
{
    if (queued != 0) {
        // Deleted by other means while queued: the walk must not delete it a second time.
        for (Object*& entry : pendingList()) {
            // Blanked rather than erased: erasing would shift later entries under the index of a
            // running runPendingDeletions, which would then skip one.
            if (entry == this) {
                entry = nullptr;
            }
        }
    }
    if (propertyStore) {
        // Virtual calls made from here on resolve to Object's own versions, because the subclass
        // part is already destroyed; subclass overrides of these methods do not run.
        releaseReferences();
        removePropertiesListener(nullptr);
        setIntProperty("deleted", id, true);
        disposeProperties();
        propertyStore.reset();
    }
    if (!engineStopped.load(std::memory_order_acquire)) {
        for (ObjectDeathHookFunction hook : deathHooks) {
            if (hook != nullptr) {
                hook(this);
            }
        }
    }
    // The ReferenceObject destructor now nulls every weak reference to this object.
}

void Object::destroy(bool deferred)
{
    // A queued object also ignores a later destroy(false) and stays alive until the queue is
    // drained.
    if (destroyed != 0) {
        return;
    }
    destroyed = 1;
    if (deferred) {
        queued = 1;
        pendingList().push_back(this);
    } else {
        // The object is gone when this returns, so neither this method nor its caller may touch it
        // afterwards.
        delete this;
    }
}

void Object::destroyLater()
{
    destroy(true);
}

std::string Object::toString() const
{
    char address[64];
    std::snprintf(address, sizeof(address), "%p", static_cast<const void*>(this));
    std::string text = address;
    text += ':';
    text += className;
    return text;
}

std::string Object::getClassName() const
{
    return className;
}

void Object::applyData(Data*) { }

bool Object::setState(int16_t newState)
{
    state = newState;
    return true;
}

int Object::getState() const
{
    return state;
}

std::string Object::getIdString() const
{
    return std::to_string(id);
}

Object* Object::createListItem(const std::string&)
{
    return new Object(); // owned by the bound list that asked for it
}

void Object::onDeserialized() { }

void Object::runPendingDeletions()
{
    // Indexing (not iterators): destructors may append to the queue during the walk, and the
    // objects they append die in this same walk.
    for (size_t index = 0; index < pendingList().size(); ++index) {
        // The entry is emptied and queued reset before the delete, so the destructor does not
        // search the queue for itself.
        Object* doomed = std::exchange(pendingList()[index], nullptr);
        if (doomed != nullptr) {
            doomed->queued = 0;
            delete doomed;
        }
    }
    pendingList().clear();
}

void Object::setDeathHook(ObjectDeathHook slot, ObjectDeathHookFunction hook)
{
    auto index = static_cast<int>(slot);
    if (index >= 0 && index < static_cast<int>(ObjectDeathHook::Count)) {
        deathHooks[index] = hook;
    }
}

ObjectDeathHookFunction Object::getDeathHook(ObjectDeathHook slot)
{
    auto index = static_cast<int>(slot);
    if (index >= 0 && index < static_cast<int>(ObjectDeathHook::Count)) {
        return deathHooks[index];
    }
    return nullptr;
}

void Object::resetForTests()
{
    // Must come before the restart of the ids: the "deleted" callbacks match by id, and a queued
    // object could otherwise share its id with a new one.
    runPendingDeletions();
    nextId_ = 1000;
    engineStopped.store(false);
    currentPropertySender_ = nullptr;
    currentPropertiesSender_ = nullptr;
}

// --- children and watched pointers -----------------------------------------------------------

Functor Object::childDeletedListener()
{
    return Functor(this, &Object::onChildDeleted);
}

Functor Object::watchedPointerDeletedListener()
{
    return Functor(this, &Object::onWatchedPointerDeleted);
}

Object* Object::getChild(std::string_view name) const
{
    if (!propertyStore) {
        return nullptr;
    }
    auto found = propertyStore->children.find(name);
    return found == propertyStore->children.end() ? nullptr : found->second;
}

void Object::setChild(std::string_view name, Object* child)
{
    createPropertyStore();
    auto& children = propertyStore->children;
    auto entry = children.find(name);
    if (entry == children.end()) {
        entry = children.emplace(std::string(name), nullptr).first;
    } else if (entry->second != nullptr) {
        // The entry is emptied before the scan so that it does not count as a remaining holder.
        Object* previous = std::exchange(entry->second, nullptr);
        bool stillHeld = false;
        for (const auto& [otherName, held] : children) {
            if (held == previous) {
                stillHeld = true;
                break;
            }
        }
        // One listener serves all names, and removing it drops every equal one. If an object is
        // held as "a" and "b", replacing "a" must keep the listener, or "b" would dangle after the
        // object's death.
        if (!stillHeld) {
            previous->removePropertyListener("deleted", childDeletedListener());
        }
    }
    entry->second = child;
    if (child != nullptr) {
        // An object held under two names is subscribed twice; the second callback finds the
        // pointers already null and changes nothing.
        child->addPropertyListener("deleted", childDeletedListener());
    }
}

void Object::setWatchedPointer(Object** variable, Object* value)
{
    if (*variable == value) {
        return;
    }
    createPropertyStore();
    auto& watched = propertyStore->watchedPointers;
    if (Object* previous = *variable; previous != nullptr) {
        watched.erase(variable);
        bool stillWatched = false;
        for (Object** other : watched) {
            // Variables nulled by a death remain in the set, hence the null test before the id is
            // read.
            if (*other != nullptr && (*other)->id == previous->id) {
                stillWatched = true;
                break;
            }
        }
        if (!stillWatched) {
            previous->removePropertyListener("deleted", watchedPointerDeletedListener());
        }
    }
    *variable = value;
    if (value != nullptr) {
        // The variable's address is stored, not the object, so the callbacks can null the owner's
        // field itself.
        watched.insert(variable);
        value->addPropertyListener("deleted", watchedPointerDeletedListener());
    }
}

void Object::onChildDeleted(int32_t deadId)
{
    if (!propertyStore) {
        return;
    }
    // Goes through all entries without stopping at a match, since several names may hold the same
    // object. Reading held->id is valid because the notification comes from within that object's
    // destructor.
    for (auto& [name, held] : propertyStore->children) {
        if (held != nullptr && held->id == deadId) {
            held = nullptr;
        }
    }
}

void Object::onWatchedPointerDeleted(int32_t deadId)
{
    if (!propertyStore) {
        return;
    }
    for (Object** variable : propertyStore->watchedPointers) {
        if (*variable != nullptr && (*variable)->id == deadId) {
            *variable = nullptr;
        }
    }
}

void Object::releaseReferences()
{
    if (!propertyStore) {
        return;
    }
    for (auto& [name, held] : propertyStore->children) {
        if (held != nullptr) {
            // Nulled before unsubscribing. No check for other holders is needed as in setChild,
            // because every entry is being released.
            Object* released = std::exchange(held, nullptr);
            released->removePropertyListener("deleted", childDeletedListener());
        }
    }
    for (Object** variable : propertyStore->watchedPointers) {
        if (*variable != nullptr) {
            Object* released = std::exchange(*variable, nullptr);
            released->removePropertyListener("deleted", watchedPointerDeletedListener());
        }
    }
}
