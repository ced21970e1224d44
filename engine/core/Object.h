// Object: the base of nearly every engine and game class: identity, deferred deletion and
// named typed properties with change listeners, children and watched pointers.
//
// Identity. Every object takes the next id of a process-wide counter (the first object gets
// 1001; ids are never reused), keeps a 16-bit state code for its subclass (-1 = none) and the
// name of its most derived class (each constructor stores its own literal in `className`).
//
// Lifetime. Objects are created with `new`. `destroy(false)` deletes at once; `destroy(true)`
// (or `destroyLater`) marks the object destroyed and queues it in `Object::pendingDeletions()`,
// which takes ownership; `Object::runPendingDeletions` (called by the application once per
// frame and at the end of each match turn) deletes the queue front to back, objects queued
// during the walk included. A destroyed object stays whole until then; a second destroy is
// ignored. An object deleted by other means while queued takes itself out of the queue.
//
// Destruction, in order: when the object has a property store, (1) its children and watched
// pointers are released, (2) its property-set listeners are dropped, (3) its int property
// "deleted" is set to its id with force, so every holder hears of the death while the object
// is still whole, (4) its properties and listener tables are disposed; then, unless
// `engineStopped` is set, the death hooks run (animators stop the object's animations,
// delay managers cancel calls bound to it); finally the ReferenceObject part nulls every weak
// reference to it.
//
// Properties. Six types (int, int64, float, double, string, BigNumber), each owned (the store
// keeps the value) or bound to a variable of the owner (the store reads and writes it). Adds
// and binds always notify; sets notify only when the value differs from the live value or
// from the value the listeners were last told (force notifies anyway; NaN never equals
// anything). Read-only properties ignore sets without force; with force the listeners hear
// the value while the stored value stays. Listeners are Functors: per-name listeners receive
// the value converted to their argument kind (see Functor.cpp), property-set listeners are
// called without argument after every per-name notification. The listener tables are
// SnapshotMaps, so listeners may add and remove listeners, set further properties and destroy
// objects while a notification runs: each walk calls exactly the listeners present when it
// began. The store is created by the first operation that writes; read, set and remove
// operations without a store do nothing and answer the empty value.
//
// Children and watched pointers. `setChild` and `setWatchedPointer` keep plain pointers to
// other objects and listen to their "deleted" property, nulling the pointer when the object
// dies; `releaseReferences` (run first by the destructor) stops listening.
//
// Threads: not synchronised; objects are created, changed and destroyed by one thread at a
// time (the game thread once the engine runs).
#pragma once

#include "engine/core/BigNumber.h"
#include "engine/core/Functor.h"
#include "engine/core/PropertyStore.h"
#include "engine/core/ReferenceObject.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Data;

// Set by the render thread once it has destroyed the application and broadcast
// GlobalEvent::applicationGone; never cleared. Afterwards dying objects no longer touch the engine's registries.
inline std::atomic<bool> engineStopped { false };

// Registries that must forget a dying object, run in this order by the destructor unless
// `engineStopped` is set. The units that own those registries install their hooks.
enum class ObjectDeathHook : int {
    Animators = 0, // stop the object's animations, delayed ones included
    DelayedCalls = 1, // cancel every delayed call bound to the object
    Count = 2,
};
using ObjectDeathHookFunction = void (*)(class Object* dying);

// A remembered property record for sets of one name and type on a hot path. It is looked up
// again when the store has erased a record since, when it holds a record of another type (or
// the slot is new).
struct PropertySlot {
    PropertyRecord* record = nullptr;
    const PropertyStore* store = nullptr;
    uint64_t erasures = 0;
};

class Object : public ReferenceObject {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object() override;

    // --- identity and lifetime ---------------------------------------------------------

    // Deletes at once, or queues in `pendingDeletions` when `deferred`; only the first call
    // has an effect. The object must have been created with `new`.
    virtual void destroy(bool deferred);
    virtual void destroyLater();
    // The address ("%p"), ":" and the class name.
    virtual std::string toString() const;
    virtual std::string getClassName() const;
    // Configures the object from a layout or scene document node; nothing in Object.
    virtual void applyData(Data* node);
    // Stores the state and answers true; subclasses run state machines and answer whether the
    // state changed.
    virtual bool setState(int16_t newState);
    virtual int getState() const;
    // The id as signed decimal text.
    virtual std::string getIdString() const;
    // A new plain Object to grow the bound object list `listName` while restoring.
    virtual Object* createListItem(const std::string& listName);
    // Called at the end of deserialize; nothing in Object.
    virtual void onDeserialized();

    int32_t getId() const { return id; }
    bool isDestroyed() const { return destroyed != 0; }

    // --- the property store --------------------------------------------------------------

    virtual void createPropertyStore();
    // Properties, bound objects and lists created afterwards record this version.
    virtual void setPropertyVersion(int32_t version);
    // Removes every property (a live object keeps "deleted" = -1) and clears both listener
    // tables.
    virtual void disposeProperties();
    virtual void refreshAllProperties();
    // Re-sets every property whose name begins with `prefix` to its recorded value (listeners
    // hear only real changes), refreshes the live bound children of such names and empties
    // such bound int and float lists.
    virtual void refreshProperties(std::string_view prefix);
    // Erases the property and its listeners, or else the bound object of that name.
    virtual void removeProperty(std::string_view name);
    // Drops every listener and property; a live object gets "deleted" = -1 again.
    virtual void removeAllProperties();

    // Bindings used by persistence. Lists are held, not owned.
    virtual void bindObject(std::string_view name, Object* child);
    virtual void bindObjectList(std::string_view name, std::vector<Object*>* list);
    virtual void bindIntList(std::string_view name, std::vector<int32_t>* list);
    virtual void bindFloatList(std::string_view name, std::vector<float>* list);

    // add: creates the property (owned). A name holding another type is left alone; a name of
    // the same type is replaced only with `overwrite` (a bound one keeps its variable
    // unwritten). Always notifies, even with an unchanged value.
    virtual void addIntProperty(std::string_view name, int32_t value, bool overwrite = true);
    virtual void addInt64Property(std::string_view name, int64_t value, bool overwrite = true);
    virtual void addFloatProperty(std::string_view name, float value, bool overwrite = true);
    virtual void addDoubleProperty(std::string_view name, double value, bool overwrite = true);
    virtual void addBigNumberProperty(std::string_view name, BigNumber value, bool overwrite = true);
    virtual void addStringProperty(std::string_view name, const std::string& value, bool overwrite = true);

    // bind: writes `value` into `*variable` and makes the property live in it. A name holding
    // another type is left alone. The variable must outlive the binding.
    virtual void bindIntProperty(
        std::string_view name, int32_t* variable, int32_t value, bool persistent = false, bool readOnly = false);
    virtual void bindInt64Property(
        std::string_view name, int64_t* variable, int64_t value, bool persistent = false, bool readOnly = false);
    virtual void bindFloatProperty(
        std::string_view name, float* variable, float value, bool persistent = false, bool readOnly = false);
    virtual void bindDoubleProperty(
        std::string_view name, double* variable, double value, bool persistent = false, bool readOnly = false);
    virtual void bindBigNumberProperty(
        std::string_view name, BigNumber* variable, BigNumber value, bool persistent = false, bool readOnly = false);
    virtual void bindStringProperty(std::string_view name, std::string* variable, const std::string& value,
        bool persistent = false, bool readOnly = false);

    // set: nothing without such a property of that type; see the file comment.
    virtual void setIntProperty(std::string_view name, int32_t value, bool force = false);
    virtual void setInt64Property(std::string_view name, int64_t value, bool force = false);
    virtual void setFloatProperty(std::string_view name, float value, bool force = false);
    // setFloatProperty through a slot the caller keeps for that name (the same slot always
    // with the same name): the same effect without the look-up after the first set.
    virtual void setFloatPropertyInSlot(PropertySlot& slot, std::string_view name, float value, bool force = false);
    // The same for setIntProperty.
    virtual void setIntPropertyInSlot(PropertySlot& slot, std::string_view name, int32_t value, bool force = false);
    virtual void setDoubleProperty(std::string_view name, double value, bool force = false);
    virtual void setBigNumberProperty(std::string_view name, BigNumber value, bool force = false);
    virtual void setStringProperty(std::string_view name, const std::string& value, bool force = false);

    // get: the live value; the empty value without such a property of that type.
    virtual int32_t getIntProperty(std::string_view name) const;
    virtual int64_t getInt64Property(std::string_view name) const;
    virtual float getFloatProperty(std::string_view name) const;
    virtual double getDoubleProperty(std::string_view name) const;
    virtual BigNumber getBigNumberProperty(std::string_view name) const;
    // An int, int64, float or double property as a double; 0 for other types and missing names.
    virtual double getNumberProperty(std::string_view name) const;
    virtual std::string getStringProperty(std::string_view name) const;

    // The address of the record's own value field of its type (not the bound variable), valid
    // until the property is removed; null without such a property.
    const void* getPropertyValuePointer(std::string_view name) const;
    // Whether a property of that name exists (any type).
    bool hasProperty(std::string_view name) const;
    // The store, or null before first use (for persistence and tests).
    PropertyStore* getPropertyStore() const { return propertyStore.get(); }

    // --- listeners -------------------------------------------------------------------------

    // Calls the property-set listeners (no-argument kind only).
    virtual void notifyPropertiesChanged();
    // Per-type notification: per-name listeners with the converted value, then
    // notifyPropertiesChanged. Overrides that still want listeners to hear call the base.
    virtual void onIntPropertyChanged(std::string_view name, int32_t value);
    virtual void onInt64PropertyChanged(std::string_view name, int64_t value);
    virtual void onFloatPropertyChanged(std::string_view name, float value);
    virtual void onDoublePropertyChanged(std::string_view name, double value);
    virtual void onBigNumberPropertyChanged(std::string_view name, BigNumber value);
    virtual void onStringPropertyChanged(std::string_view name, const std::string& value);

    // First removes the property-set listener of the functor's bound object (every one for a
    // plain function), then appends.
    virtual void addPropertiesListener(const Functor& listener);
    // Appends; the same functor added twice is called twice.
    virtual void addPropertyListener(std::string_view name, const Functor& listener);
    // Removes the listeners bound to `target` (all when null) of every name, and the
    // property-set listeners of `target`.
    virtual void removeAllPropertyListeners(const ReferenceObject* target);
    // Removes every listener of the name equal to `listener`.
    virtual void removePropertyListener(std::string_view name, const Functor& listener);
    // Removes the name's listeners bound to `target` (all when null).
    virtual void removePropertyListenersOf(std::string_view name, const ReferenceObject* target);
    // Removes the property-set listeners bound to `target` (all when null).
    virtual void removePropertiesListener(const ReferenceObject* target);
    virtual bool hasPropertyListener(std::string_view name) const;
    // A null target matches plain functions.
    virtual bool hasPropertyListenerOf(std::string_view name, const ReferenceObject* target) const;
    virtual bool hasPropertiesListener(const ReferenceObject* target) const;

    // --- children and watched pointers -----------------------------------------------------

    virtual Object* getChild(std::string_view name) const;
    // Holds `child` (null allowed) under the name and listens to its "deleted".
    virtual void setChild(std::string_view name, Object* child);
    // Sets `*variable` and listens to the new object's "deleted", nulling `*variable` when it
    // dies. The variable must stay valid until releaseReferences (normally a field of this).
    virtual void setWatchedPointer(Object** variable, Object* value);
    virtual void onChildDeleted(int32_t deadId);
    virtual void onWatchedPointerDeleted(int32_t deadId);
    // Nulls every child and watched pointer and stops listening to them.
    virtual void releaseReferences();

    // --- persistence (text form, save store, binary form) --------------------------------

    virtual void saveToStore(const std::string& key);
    virtual void loadFromStore(const std::string& key);
    virtual std::string serialize();
    virtual void deserialize(const std::string& text);
    virtual std::string serializeBinary();
    // `count` below 0 stands for the store's current version.
    virtual void deserializeBinary(const std::string& text, int32_t count);

    // --- process-wide state ------------------------------------------------------------------

    // Deletes every queued object, front to back, including objects queued by the deletions
    // themselves, then empties the queue.
    static void runPendingDeletions();
    // Installs (or with null removes) the hook of one registry.
    static void setDeathHook(ObjectDeathHook slot, ObjectDeathHookFunction hook);
    static ObjectDeathHookFunction getDeathHook(ObjectDeathHook slot);
    // For test fixtures: deletes the queued objects, restarts ids at 1001, clears
    // `engineStopped` and both senders. Death hooks stay installed.
    static void resetForTests();

    // Objects destroyed with deferral, owned until runPendingDeletions deletes them (an entry
    // is null once its object was deleted otherwise).
    static const std::vector<Object*>& pendingDeletions() { return pendingList(); }
    // The object whose per-name / property-set listeners are being called (set before each
    // call, not reset afterwards).
    static Object* currentPropertySender() { return currentPropertySender_; }
    static Object* currentPropertiesSender() { return currentPropertiesSender_; }

protected:
    // Meaning is the subclass's; -1 means no state.
    int16_t state = -1;
    uint8_t destroyed = 0;
    // Set while the object waits in pendingDeletions.
    uint8_t queued = 0;
    int32_t id = 0;
    // The most derived class's name; each constructor stores its own literal.
    const char* className = "Object";
    std::unique_ptr<PropertyStore> propertyStore;

private:
    template <typename T> void addProperty(std::string_view name, const T& value, bool overwrite);
    template <typename T>
    void bindProperty(std::string_view name, T* variable, const T& value, bool persistent, bool readOnly);
    template <typename T> void setProperty(std::string_view name, const T& value, bool force);
    template <typename T> void setPropertyInSlot(PropertySlot& slot, std::string_view name, const T& value, bool force);
    template <typename T> void setRecord(PropertyRecord& record, std::string_view name, const T& value, bool force);
    template <typename T> T getProperty(std::string_view name) const;
    template <typename T> void notifyChanged(PropertyRecord& record, std::string_view name, const T& value);
    template <typename T> void notifyListeners(std::string_view name, const T& value);
    void refreshRecord(const std::string& name);
    Functor childDeletedListener();
    Functor watchedPointerDeletedListener();

    // The last id handed out; the next object gets nextId_ + 1. Atomic: the main and render
    // threads build objects too (tick dispatchers, the top layer) while the game thread runs.
    inline static std::atomic<int32_t> nextId_ { 1000 };
    // The deferred-deletion queue. It is never destroyed: objects still queued when the process
    // ends stay owned by it rather than lost with a destroyed list.
    static std::vector<Object*>& pendingList()
    {
        static auto* queue = new std::vector<Object*>();
        return *queue;
    }
    inline static Object* currentPropertySender_ = nullptr;
    inline static Object* currentPropertiesSender_ = nullptr;
    inline static ObjectDeathHookFunction deathHooks[static_cast<int>(ObjectDeathHook::Count)] = {};
};
