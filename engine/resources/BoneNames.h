// BoneNames: the process-wide registry of bone names, shared by every reader of skeletons so
// that one name has one id whichever reader registers it first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Removes the exporter's "Bip" prefix: in a name of at least four characters that begins
// with "Bip", those three letters, the digits after them and one space after the digits go;
// a name this leaves empty becomes "Root". An empty name stays empty; a bare "Bip" stays.
std::string normalizeBoneName(std::string_view name);
// The id of the name, appended to the registry when it is new. Ids count from 0 upwards.
std::int32_t registerBoneName(std::string_view name);
// The id of a registered name, or -1.
std::int32_t findBoneNameId(std::string_view name);

// Access to the registry for readers that size per-id tables and for test fixtures.
class BoneNames {
public:
    // Number of registered names (one past the largest id).
    static std::int32_t count();
    // The name of an id ("" for an unknown id).
    static std::string nameOf(std::int32_t id);
    // Forgets every name (test fixtures only).
    static void resetForTest();
};
