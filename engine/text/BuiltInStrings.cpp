/*
 * Expands one list of strings into two constant tables by including it twice under different
 * macros; a repeated entry becomes nothing in the first table and a row in the second.
 */
#include "engine/text/BuiltInStrings.h"

#include "engine/text/StringIds.h"

#include <array>

namespace {

constexpr BuiltInString rowTable[] = {
#define KM_STRING(key, text) { StringId::key, #key, text },
#define KM_STRING_REPEAT(key, text)
#include "engine/text/BuiltInStringList.h"
#undef KM_STRING
#undef KM_STRING_REPEAT
};

constexpr BuiltInString registrationTable[] = {
#define KM_STRING(key, text) { StringId::key, #key, text },
#define KM_STRING_REPEAT(key, text) { StringId::key, #key, text },
#include "engine/text/BuiltInStringList.h"
#undef KM_STRING
#undef KM_STRING_REPEAT
};

static_assert(std::size(rowTable) == StringId::BUILT_IN_COUNT);

// Makes the compiler reject a list whose order differs from the ids, so that an id can serve as
// the index of its row.
constexpr bool rowsAreInIdOrder()
{
    for (std::size_t i = 0; i < std::size(rowTable); ++i) {
        if (rowTable[i].id != static_cast<std::int32_t>(i))
            return false;
    }
    return true;
}
static_assert(rowsAreInIdOrder());

} // namespace

std::span<const BuiltInString> BuiltInStrings::rows()
{
    return rowTable;
}

std::span<const BuiltInString> BuiltInStrings::registrations()
{
    return registrationTable;
}
