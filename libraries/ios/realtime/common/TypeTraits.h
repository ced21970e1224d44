// Helpers::TypeTraits: the type code and array dimensions that a C++ type maps to.
#pragma once

#include "libraries/ios/realtime/common/Types.h"

#include <type_traits>

namespace Nexus::Common {

class JString;
class Hashtable;
class Object;

namespace Helpers {

// Detection goes by the nested DictionaryTag type: without it the specialization below drops out
// and this false case remains. The class must be complete when the trait is first used, because
// the answer is fixed from then on.
template <class T, class = void> struct IsDictionary : std::false_type {
};
template <class T> struct IsDictionary<T, std::void_t<typename T::DictionaryTag>> : std::true_type {
};

// A registered custom value class declares `static constexpr nByte CUSTOM_TYPE_CODE`.
template <class T, class = void> struct IsCustomType : std::false_type {
};
template <class T> struct IsCustomType<T, std::void_t<decltype(T::CUSTOM_TYPE_CODE)>> : std::true_type {
};

template <class T> struct TypeTraits {
    // Picks the code at compile time by exact type, ignoring const and volatile at the top level.
    // A pointer takes the code of what it points to, so int, int* and int** all give 'i' and only
    // dimensions() tells them apart. The static_assert depends on U, so it fires only for a type
    // that matches no branch, such as plain char.
    static constexpr nByte typeCode()
    {
        using U = std::remove_cv_t<T>;
        if constexpr (std::is_same_v<U, nByte>)
            return TypeCode::BYTE;
        else if constexpr (std::is_same_v<U, bool>)
            return TypeCode::BOOLEAN;
        else if constexpr (std::is_same_v<U, short>)
            return TypeCode::SHORT;
        else if constexpr (std::is_same_v<U, int>)
            return TypeCode::INTEGER;
        else if constexpr (std::is_same_v<U, long long>)
            return TypeCode::LONG;
        else if constexpr (std::is_same_v<U, float>)
            return TypeCode::FLOAT;
        else if constexpr (std::is_same_v<U, double>)
            return TypeCode::DOUBLE;
        else if constexpr (std::is_same_v<U, JString>)
            return TypeCode::STRING;
        else if constexpr (std::is_same_v<U, Hashtable>)
            return TypeCode::HASHTABLE;
        else if constexpr (std::is_same_v<U, Object>)
            return TypeCode::OBJECT;
        else if constexpr (IsDictionary<U>::value)
            return TypeCode::DICTIONARY;
        else if constexpr (IsCustomType<U>::value)
            return TypeCode::CUSTOM;
        else if constexpr (std::is_pointer_v<U>)
            return TypeTraits<std::remove_pointer_t<U>>::typeCode();
        else
            static_assert(sizeof(U) == 0, "type has no realtime type code");
    }
    // One pointer level is removed first, so a custom class and a pointer to it give the same
    // code. A type without a code gives 0.
    static constexpr nByte customTypeCode()
    {
        using U = std::remove_cv_t<std::remove_pointer_t<T>>;
        if constexpr (IsCustomType<U>::value)
            return U::CUSTOM_TYPE_CODE;
        else
            return 0;
    }
    // One dimension per pointer level (int* is a one-dimensional int array).
    static constexpr unsigned int dimensions()
    {
        // For int** this is 1 + (1 + 0) = 2.
        if constexpr (std::is_pointer_v<T>)
            return 1 + TypeTraits<std::remove_pointer_t<T>>::dimensions();
        else
            return 0;
    }
};

} // namespace Helpers
} // namespace Nexus::Common
