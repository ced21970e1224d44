// The link between object persistence and the save store: `Object::saveToStore` and
// `Object::loadFromStore` read and write the store through these functions, which the save
// store installs when it is part of the program.
//
// Object persistence, the two saved forms of an object (property persistence):
// - Text form (`serialize` / `deserialize`): a packed string map (BlobCodec.h) of
//   property name -> value text for the persistent properties, binding name -> the child's own
//   text for live bound children, list name -> count and list name + index -> element for
//   bound object, int and float lists. Value texts: int "%d", int64 "%lld", float "%f",
//   double 20 significant digits ("%.20g"), string as is, BigNumber its storage text.
//   Restoring sets each property without force, so only real changes notify and read-only
//   properties are not restored.
// - Binary form (`serializeBinary` / `deserializeBinary`): Base64 of the persistent fields
//   grouped by version ascending and by name inside a group: int 4 bytes, int64 8, float 4,
//   double 8 (little-endian), string bytes + NUL, bound child its own binary text + NUL;
//   BigNumbers have no field. No header, counts or lengths.
//
// Both readers take outside data: counts are bounded by the entries actually present, and the
// binary reader stops at the first field the data does not hold whole, leaving the rest of
// the object as it was.
#pragma once

#include <string>

struct ObjectStoreAccess {
    // The value text stored under the key in the store's current section ("" when absent).
    std::string (*getString)(const std::string& key) = nullptr;
    // Stores the text under the key in the store's current section.
    void (*setString)(const std::string& key, const std::string& value) = nullptr;
};

// Installs the save store's access (a null member disables that direction).
void setObjectStoreAccess(ObjectStoreAccess access);
ObjectStoreAccess objectStoreAccess();
