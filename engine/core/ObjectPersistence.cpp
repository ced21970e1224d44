/*
 * Turns an Object's property store into saved text and back, in a keyed text form and a positional
 * binary form. The text pair works through a StringMap: serialize fills it by name and recurses
 * into bound children and list elements, and deserialize looks entries up by name, so a property
 * without an entry keeps its value. The binary pair shares binaryFields, since field order is what
 * tells the reader which value comes next. saveToStore and loadFromStore pass the text form
 * through the function pointers that setObjectStoreAccess installs. Restoring runs setters and so
 * listeners, which is why both readers work from copied names and fetch the property store again
 * between stages.
 */
#include "engine/core/ObjectPersistence.h"

#include "engine/core/BinaryWriteBuffer.h"
#include "engine/core/BlobCodec.h"
#include "engine/core/Object.h"
#include "engine/core/ReadStream.h"
#include "engine/core/StringUtils.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <climits>
#include <cstdio>
#include <set>
#include <vector>

namespace {

// Null until the first setObjectStoreAccess call, which is how objectStoreAccess tells that
// nothing is installed. Afterwards it points at the static inside storeAccessStorage.
std::atomic<ObjectStoreAccess*> storeAccessSlot { nullptr };

// A function-local static is built on first use, so an install made from another file's static
// initializer works whatever order the files are initialized in.
ObjectStoreAccess& storeAccessStorage()
{
    static ObjectStoreAccess access;
    return access;
}

// Both texts are written with '.' whatever the process locale, so saves read back anywhere.
std::string formatDoubleText(double value)
{
    return doubleToString(value);
}

// As "%f": six decimals.
std::string formatFloatText(float value)
{
    // The longest double in fixed form has 309 digits before the point, so with sign, point and
    // six decimals it fits in 400 bytes and to_chars cannot run out of room here. Example:
    // 0.1234567f is written as "0.123457".
    char buffer[400];
    const auto result
        = std::to_chars(buffer, buffer + sizeof(buffer), static_cast<double>(value), std::chars_format::fixed, 6);
    // to_chars writes no terminating NUL, so the end of the text comes from result.ptr.
    return std::string(buffer, result.ptr);
}

// An unsigned base-10 conversion (strtoull: white space, optional sign, digits; saturating)
// taken as signed. False for a text without digits, which leaves the property alone.
bool parseInt64Text(std::string_view text, std::int64_t& value)
{
    std::size_t i = 0;
    // The range '\t' to '\r' covers tab, line feed, vertical tab, form feed and carriage return.
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    std::uint64_t magnitude = 0;
    bool any = false;
    bool overflow = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        any = true;
        const std::uint64_t digit = static_cast<std::uint64_t>(text[i] - '0');
        // Tests before multiplying, because the product itself would wrap. With
        // 1844674407370955161 read so far, a next digit 5 gives exactly UINT64_MAX and passes,
        // while a 6 lowers the limit to 1844674407370955160 and counts as overflow.
        if (magnitude > (UINT64_MAX - digit) / 10) {
            overflow = true;
        } else {
            magnitude = magnitude * 10 + digit;
        }
    }
    if (!any) {
        return false;
    }
    // Overflow wins over the sign: a text beyond the unsigned range, with or without '-', becomes
    // UINT64_MAX and so comes out as -1.
    if (overflow) {
        magnitude = UINT64_MAX;
    } else if (negative) {
        // Negation modulo 2^64, so "-5" becomes 2^64 - 5, which the cast below turns into -5.
        magnitude = 0 - magnitude;
    }
    value = static_cast<std::int64_t>(magnitude);
    return true;
}

// The live value of a record as its text-form value.
std::string propertyText(const Object& object, const std::string& name, const PropertyRecord& record)
{
    // Reads through the typed getters and not from record.value, because for a bound property the
    // current value is in the bound variable. The case matches the record's own type, so the
    // getter does not fall back to its default.
    switch (record.type) {
    case PropertyType::Int:
        return intToString(object.getIntProperty(name));
    case PropertyType::Int64:
        return int64ToString(object.getInt64Property(name));
    case PropertyType::Float:
        return formatFloatText(object.getFloatProperty(name));
    case PropertyType::Double:
        return formatDoubleText(object.getDoubleProperty(name));
    case PropertyType::String:
        return object.getStringProperty(name);
    case PropertyType::BigNumber:
        return object.getBigNumberProperty(name).toString();
    case PropertyType::None:
        break;
    }
    return {};
}

void restoreProperty(Object& object, const std::string& name, PropertyType type, const std::string& text)
{
    // The type comes from the live record, not from the text, which carries none. Passing false
    // for force lets an unchanged value pass without a notification and leaves read-only
    // properties alone.
    switch (type) {
    case PropertyType::Int:
        object.setIntProperty(name, parseInt(text), false);
        break;
    case PropertyType::Int64: {
        std::int64_t value = 0;
        if (parseInt64Text(text, value)) {
            object.setInt64Property(name, value, false);
        }
        break;
    }
    case PropertyType::Float:
        object.setFloatProperty(name, parseFloat(text), false);
        break;
    case PropertyType::Double:
        object.setDoubleProperty(name, parseDouble(text), false);
        break;
    case PropertyType::String:
        object.setStringProperty(name, text, false);
        break;
    case PropertyType::BigNumber:
        object.setBigNumberProperty(name, BigNumber::fromString(text), false);
        break;
    case PropertyType::None:
        break;
    }
}

// A list count from outside, bounded by the entries that could hold its elements.
std::size_t boundedCount(const StringMap& map, const std::string& key)
{
    // A missing, zero or negative count gives 0, which the callers treat as an empty list.
    const auto found = map.find(key);
    if (found == map.end()) {
        return 0;
    }
    const int count = parseInt(found->second);
    if (count <= 0) {
        return 0;
    }
    // A list of three saves four entries, its count and three elements, so a true count of 3
    // passes whole. A count of 1000000 in a map of ten entries is cut to 10, which keeps the
    // caller's loops short.
    return std::min(static_cast<std::size_t>(count), map.size());
}

std::int32_t bindVersionOf(const PropertyStore& store, const std::string& name)
{
    // A name without a recorded bind version counts as version 1.
    const auto found = store.bindVersions.find(name);
    return found == store.bindVersions.end() ? 1 : found->second;
}

// One field of the binary form: a persistent property or a live bound child.
struct BinaryField {
    std::string name;
    // Points into the PropertyStore's own map, so the field must be used before a listener can
    // erase the record. deserializeBinary copies name and type out for that reason.
    const PropertyRecord* record = nullptr; // null: a bound child
    Object* child = nullptr;
};

// The fields of every version up to `maxVersion`, by version then name.
std::map<std::int32_t, std::vector<BinaryField>> binaryFields(const PropertyStore& store, std::int32_t maxVersion)
{
    // Keyed by name, then 0 for a property and 1 for a child: a property and a child of the
    // same name each keep their own field, the property's first.
    using FieldKey = std::pair<std::string, int>;
    // The nested ordered maps do the sorting. With properties "hp" (version 1) and "gold" (version
    // 2) and a child "bag" (version 1), the order is bag, hp, gold, and a maxVersion of 1 stops
    // after hp.
    std::map<std::int32_t, std::map<FieldKey, BinaryField>> byVersion;
    for (const auto& [name, record] : store.properties) {
        if (record.isPersistent() && record.version <= maxVersion) {
            byVersion[record.version][FieldKey { name, 0 }] = BinaryField { name, &record, nullptr };
        }
    }
    for (const auto& [name, child] : store.boundObjects) {
        // A bound child that is gone gets no field at all, so writer and reader need the same
        // children alive to agree on positions.
        Object* live = child.get();
        const std::int32_t version = bindVersionOf(store, name);
        if (live != nullptr && version <= maxVersion) {
            byVersion[version][FieldKey { name, 1 }] = BinaryField { name, nullptr, live };
        }
    }
    std::map<std::int32_t, std::vector<BinaryField>> result;
    for (auto& [version, fields] : byVersion) {
        auto& list = result[version];
        for (auto& [key, field] : fields) {
            list.push_back(std::move(field));
        }
    }
    return result;
}

} // namespace

void setObjectStoreAccess(ObjectStoreAccess access)
{
    // The struct is filled before its address is published, so after the first install a non-null
    // slot leads to the installed functions.
    storeAccessStorage() = access;
    storeAccessSlot.store(&storeAccessStorage());
}

ObjectStoreAccess objectStoreAccess()
{
    ObjectStoreAccess* access = storeAccessSlot.load();
    // Returns a copy, with both members null when nothing was installed. Callers test the member
    // they need before calling it.
    return access == nullptr ? ObjectStoreAccess {} : *access;
}

void Object::saveToStore(const std::string& key)
{
    // Without a setString function the object is not even serialized, and the call has no effect.
    const ObjectStoreAccess access = objectStoreAccess();
    if (access.setString != nullptr) {
        access.setString(key, serialize());
    }
}

void Object::loadFromStore(const std::string& key)
{
    const ObjectStoreAccess access = objectStoreAccess();
    if (access.getString != nullptr) {
        // An empty text, the store's answer for an absent key, makes deserialize return at once,
        // so the object keeps its present state and lists.
        deserialize(access.getString(key));
    }
}

std::string Object::serialize()
{
    PropertyStore* store = getPropertyStore();
    if (store == nullptr) {
        return {};
    }
    // Properties, children and lists share this one flat map, and insert_or_assign lets a later
    // entry replace an earlier one of the same name. Names therefore have to differ across the
    // groups, including names built from a list name and an index.
    StringMap map;
    for (const auto& [name, record] : store->properties) {
        if (record.isPersistent()) {
            map.insert_or_assign(name, propertyText(*this, name, record));
        }
    }
    for (const auto& [name, child] : store->boundObjects) {
        if (Object* live = child.get()) {
            map.insert_or_assign(name, live->serialize());
        }
    }
    for (const auto& [name, list] : store->boundObjectLists) {
        if (list == nullptr) {
            continue;
        }
        // The count goes under the bare list name and each element under name plus index: a list
        // "slots" holding 7 and 9 gives slots=2, slots0=7, slots1=9.
        map.insert_or_assign(name, intToString(static_cast<int>(list->size())));
        for (std::size_t i = 0; i < list->size(); ++i) {
            Object* element = (*list)[i];
            // A null element is saved as an empty text, so the elements after it keep their
            // indexes.
            map.insert_or_assign(
                name + intToString(static_cast<int>(i)), element != nullptr ? element->serialize() : std::string());
        }
    }
    for (const auto& [name, list] : store->boundIntLists) {
        if (list == nullptr) {
            continue;
        }
        map.insert_or_assign(name, intToString(static_cast<int>(list->size())));
        for (std::size_t i = 0; i < list->size(); ++i) {
            map.insert_or_assign(name + intToString(static_cast<int>(i)), intToString((*list)[i]));
        }
    }
    for (const auto& [name, list] : store->boundFloatLists) {
        if (list == nullptr) {
            continue;
        }
        map.insert_or_assign(name, intToString(static_cast<int>(list->size())));
        for (std::size_t i = 0; i < list->size(); ++i) {
            map.insert_or_assign(name + intToString(static_cast<int>(i)), formatFloatText((*list)[i]));
        }
    }
    // An object with nothing to save gives an empty string, which deserialize takes as "leave
    // everything alone".
    if (map.empty()) {
        return {};
    }
    return packStringMap(map);
}

void Object::deserialize(const std::string& text)
{
    // Returns before onDeserialized, so that hook runs after a restore from a non-empty text and
    // not for an absent one.
    if (text.empty() || getPropertyStore() == nullptr) {
        return;
    }
    StringMap map = unpackStringMap(text);

    // Names and types first: the setters run listeners, which may change the store.
    std::vector<std::pair<std::string, PropertyType>> persistent;
    for (const auto& [name, record] : getPropertyStore()->properties) {
        if (record.isPersistent()) {
            persistent.emplace_back(name, record.type);
        }
    }
    for (const auto& [name, type] : persistent) {
        const auto found = map.find(name);
        if (found != map.end()) {
            // Copied because the erase below destroys the entry, and erased so that no later stage
            // takes the same text again.
            const std::string value = found->second;
            map.erase(found);
            restoreProperty(*this, name, type, value);
        }
    }

    // Fetched again because the setters above ran listeners, which may have changed the store.
    PropertyStore* store = getPropertyStore();
    if (store == nullptr) {
        return;
    }
    // Copied with weak pointers: restoring one child can run code that destroys another or changes
    // the bindings, and a child destroyed meanwhile then reads as null.
    std::vector<std::pair<std::string, WeakPointer<Object>>> children(
        store->boundObjects.begin(), store->boundObjects.end());
    for (auto& [name, child] : children) {
        Object* live = child.get();
        const auto found = map.find(name);
        if (live != nullptr && found != map.end()) {
            const std::string value = found->second;
            map.erase(found);
            live->deserialize(value);
        }
    }

    store = getPropertyStore();
    if (store == nullptr) {
        return;
    }
    // Copies the map of names and list pointers, not the lists, so the loop outlives changes to
    // the bindings while the pushes and erases below still reach the bound vectors.
    const auto objectLists = store->boundObjectLists;
    for (const auto& [name, list] : objectLists) {
        if (list == nullptr) {
            continue;
        }
        const std::size_t count = boundedCount(map, name);
        while (list->size() < count) {
            // A null from createListItem ends the growth, and the list stays shorter than the
            // saved count. The element loop below runs to the list's real size for that reason.
            Object* item = createListItem(name);
            if (item == nullptr) {
                break;
            }
            list->push_back(item);
        }
        while (list->size() > count) {
            // Surplus elements go from the front: with five live and a count of 3, the first two
            // are destroyed and the other three take the saved texts 0 to 2. Erasing before
            // destroy keeps the list from holding a pointer to an element under destruction.
            Object* first = list->front();
            list->erase(list->begin());
            if (first != nullptr) {
                first->destroy(true);
            }
        }
        for (std::size_t i = 0; i < list->size(); ++i) {
            const auto found = map.find(name + intToString(static_cast<int>(i)));
            if (found != map.end()) {
                const std::string value = found->second;
                map.erase(found);
                if (Object* element = (*list)[i]) {
                    element->deserialize(value);
                }
            }
        }
    }

    const auto intLists = store->boundIntLists;
    for (const auto& [name, list] : intLists) {
        if (list == nullptr) {
            continue;
        }
        // Number lists are rebuilt from nothing, so a list without a saved count ends up empty.
        list->clear();
        const std::size_t count = boundedCount(map, name);
        for (std::size_t i = 0; i < count; ++i) {
            const auto found = map.find(name + intToString(static_cast<int>(i)));
            // A missing index is skipped without a placeholder: a count of 3 with only entries 0
            // and 2 gives a list of two numbers.
            if (found != map.end()) {
                list->push_back(parseInt(found->second));
            }
        }
    }

    const auto floatLists = store->boundFloatLists;
    for (const auto& [name, list] : floatLists) {
        if (list == nullptr) {
            continue;
        }
        list->clear();
        const std::size_t count = boundedCount(map, name);
        for (std::size_t i = 0; i < count; ++i) {
            const auto found = map.find(name + intToString(static_cast<int>(i)));
            if (found != map.end()) {
                list->push_back(parseFloat(found->second));
            }
        }
    }

    onDeserialized();
}

std::string Object::serializeBinary()
{
    PropertyStore* store = getPropertyStore();
    if (store == nullptr) {
        return {};
    }
    BinaryWriteBuffer buffer;
    // INT32_MAX takes in the fields of every version, while the reader can stop at an older one.
    // Since groups are in ascending version order, older data is a leading part of the newer
    // layout.
    for (const auto& [version, fields] : binaryFields(*store, INT32_MAX)) {
        for (const BinaryField& field : fields) {
            if (field.record == nullptr) {
                // The child's text is Base64, which holds no NUL byte, so the terminator marks its
                // end without doubt.
                buffer.appendString(field.child->serializeBinary());
                continue;
            }
            switch (field.record->type) {
            case PropertyType::Int:
                buffer.appendInt32(getIntProperty(field.name));
                break;
            case PropertyType::Int64:
                buffer.appendInt64(getInt64Property(field.name));
                break;
            case PropertyType::Float:
                buffer.appendFloat(getFloatProperty(field.name));
                break;
            case PropertyType::Double:
                buffer.appendDouble(getDoubleProperty(field.name));
                break;
            case PropertyType::String:
                buffer.appendString(getStringProperty(field.name));
                break;
            case PropertyType::BigNumber:
            case PropertyType::None:
                break;
            }
        }
    }
    return buffer.toBase64();
}

void Object::deserializeBinary(const std::string& text, int32_t count)
{
    PropertyStore* store = getPropertyStore();
    if (text.empty() || store == nullptr) {
        return;
    }
    // A negative count means the store's current version. Bound children are read this way, each
    // by its own store's version and not the parent's.
    if (count < 0) {
        count = store->version;
    }
    ReadStream stream;
    stream.loadBase64(text);

    // Collected once with copies of names and types: the setters run listeners.
    struct Field {
        std::string name;
        PropertyType type;
        bool child;
    };
    std::vector<Field> plan;
    for (const auto& [version, fields] : binaryFields(*store, count)) {
        if (version < 1) {
            continue;
        }
        for (const BinaryField& field : fields) {
            plan.push_back({ field.name, field.record != nullptr ? field.record->type : PropertyType::None,
                field.record == nullptr });
        }
    }

    const auto has = [&stream](std::int32_t bytes) { return stream.remaining() >= bytes; };
    // Looks for the terminator before readCString is called, so an unterminated string at the end
    // of the data stops the restore instead of being read.
    const auto hasCString = [&stream]() {
        const std::uint8_t* end = stream.data() + stream.size();
        return std::find(stream.cursor(), end, std::uint8_t { 0 }) != end;
    };
    for (const Field& field : plan) {
        if (field.child) {
            if (!hasCString()) {
                return;
            }
            // The text is read before the child is looked up, so the stream moves past it even
            // when a listener has unbound or destroyed that child since the plan was made.
            // Otherwise the next field would start at the wrong byte.
            const std::string childText = stream.readCString();
            PropertyStore* current = getPropertyStore();
            if (current == nullptr) {
                return;
            }
            const auto bound = current->boundObjects.find(field.name);
            if (bound != current->boundObjects.end()) {
                if (Object* live = bound->second.get()) {
                    live->deserializeBinary(childText, -1);
                }
            }
            continue;
        }
        switch (field.type) {
        case PropertyType::Int:
            if (!has(4)) {
                return;
            }
            setIntProperty(field.name, stream.readInt32(), false);
            break;
        case PropertyType::Int64:
            if (!has(8)) {
                return;
            }
            setInt64Property(field.name, stream.readInt64(), false);
            break;
        case PropertyType::Float:
            if (!has(4)) {
                return;
            }
            setFloatProperty(field.name, stream.readFloat(), false);
            break;
        case PropertyType::Double:
            if (!has(8)) {
                return;
            }
            setDoubleProperty(field.name, stream.readDouble(), false);
            break;
        case PropertyType::String:
            if (!hasCString()) {
                return;
            }
            setStringProperty(field.name, stream.readCString(), false);
            break;
        // These types take no bytes, matching the writer, so the stream stays where it is.
        case PropertyType::BigNumber:
        case PropertyType::None:
            break;
        }
    }
}
