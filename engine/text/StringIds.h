// StringIds: the names of the built-in string ids, one constant per row of the built-in table.
#pragma once

#include <cstdint>

// StringId::LABEL_OK is 0, StringId::LABEL_CANCEL 1, and so on in the table's order; the ids
// are part of the interface between the subsystems, so code names them through these.
namespace StringId {
enum : std::int32_t {
#define KM_STRING(key, text) key,
#define KM_STRING_REPEAT(key, text)
#include "engine/text/BuiltInStringList.h"
#undef KM_STRING
#undef KM_STRING_REPEAT
    // The number of built-in rows (ids 0 .. BUILT_IN_COUNT - 1).
    BUILT_IN_COUNT
};
} // namespace StringId
