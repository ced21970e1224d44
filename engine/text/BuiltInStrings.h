// BuiltInStrings: the built-in English texts of every string id, as rows and as the
// registration pass that lays them into the string table.
#pragma once

#include <cstdint>
#include <span>

struct BuiltInString {
    std::int32_t id;
    // The key as the table gives it (upper case); the string table stores it normalised.
    const char* key;
    const char* text;
};

class BuiltInStrings {
public:
    // One row per id, 0 to StringId::BUILT_IN_COUNT - 1, in id order.
    static std::span<const BuiltInString> rows();
    // The registrations of one pass in their order: every row, with three ids registered
    // twice (the later registration stands). The currency symbol is among them but is
    // registered by the string table's start-up only.
    static std::span<const BuiltInString> registrations();
};
